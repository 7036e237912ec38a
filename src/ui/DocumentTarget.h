#pragma once
// What a goods picker, a line dialog or an import adds lines to: the document its opener is
// entering, handed over when it opens them (nothing finds a window by its name). The draft gives
// the number, the operator and the kind; the engine functions that write lines take the draft and
// check inside their transaction that its number is still reserved for it.

#include <QString>

namespace jxc {

class DocumentDraft;

struct DocumentTarget {
    DocumentDraft* draft = nullptr;
    QString warehouseSn;  // the warehouse the lines leave or enter
    QString partnerSn;    // the document's supplier or customer, "" when it has none
};

}  // namespace jxc
