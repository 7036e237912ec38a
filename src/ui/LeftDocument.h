#pragma once
// The question that offers an operator back a document of a kind that they left in a program that
// ended (killed, crashed): "上次程序意外退出时，单据…还有…条商品未保存，是否恢复该单据？". Its default is
// 否, which keeps the document (its number and lines) for the next opening; 是 takes it into this
// program. The document windows ask it as they start a document, and so does every window that
// enters a document of its own (the split and bundle pages).

#include "engine/documents/DocumentDraft.h"

#include <QString>

namespace jxc {

struct LeftDocumentOffer {
    bool asked = false;   // there was such a document, and the question was asked
    DocumentDraft draft;  // open when the operator took it back
};

// Asks about the oldest document of `kind` that `operatorName` left; nothing is asked when there is
// none. The draft stays closed on 否 and when another program of the operator took it back first.
// Throws DbError when the drafts cannot be read.
LeftDocumentOffer offerLeftDocument(const DocKind& kind, const QString& operatorName);

}  // namespace jxc
