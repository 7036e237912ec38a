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

// One line of goods at a price and quantity (and discount rate).
DraftLine draftLine(const QString& goodsSn, double price, double quantity, double rate = 1,
                    const QString& serials = QString());

}  // namespace jxc::test
