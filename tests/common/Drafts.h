#pragma once
// Drafts for tests that post documents under numbers of their choosing: the draft holds the number
// as the window that drew it would (reserved in this program's session for the logged-in
// operator), and takes its lines through the draft.

#include "engine/documents/DocumentDraft.h"

#include <QList>
#include <QString>

namespace jxc::test {

// A draft of the kind of `number` (its first two letters) holding that number.
DocumentDraft draftNumbered(const QString& number);

// A draft `number` of `kind` that `operatorName` left in a program that ended: reserved under a
// session no program holds, as a killed program leaves it (its lines are the test's to write).
void leaveDraft(const DocKind& kind, const QString& number, const QString& operatorName = QStringLiteral("admin"));
// The header the program that left the draft `number` of `kind` kept with it (written through the
// draft, which is left again under a session no program holds).
void keepLeftHeader(const DocKind& kind, const QString& number, const DraftHeader& header,
                    const QString& operatorName = QStringLiteral("admin"));
// What a window asks its operator about such a document of `lines` lines, kept with `partner` in
// its header ("" for none); `atStart` for the desk, which asks as it starts; `atExit` for one its
// program left open at a normal exit rather than at a crash.
QString leftDocumentQuestion(const QString& number, int lines, const QString& partner = QString(), bool atStart = false,
                             bool atExit = false);

// One line of goods at a price and quantity (and discount rate).
DraftLine draftLine(const QString& goodsSn, double price, double quantity, double rate = 1,
                    const QString& serials = QString());

}  // namespace jxc::test
