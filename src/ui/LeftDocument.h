#pragma once
// A document the operator left in a program that ended (killed, crashed) is never discarded for
// them: the window of its kind asks, once an opening, whether to take it back. The default is 否,
// which keeps the document for the next opening, so no answer loses a line.

#include "engine/documents/DocumentDraft.h"

#include <functional>
#include <optional>

namespace jxc {

// Asks "上次程序意外退出时，单据…还有…条商品未保存，是否恢复该单据？" about the oldest document of `kind`
// that `operatorName` left; 是 takes it back into this program (with its number and lines) and
// returns it. None when there is none, on 否, or when another program of the operator took it first.
std::optional<DocumentDraft> offerLeftDocument(const DocKind& kind, const QString& operatorName);

// A window's offer: asked at most once between its opening and its closing, so that 否 holds until
// the next opening (the document windows, the split and bundle pages).
class LeftDocumentOffer {
public:
    // offerLeftDocument(), unless this opening asked already or there is no such document.
    std::optional<DocumentDraft> offer(const DocKind& kind, const QString& operatorName);
    // The window was closed: its next opening asks again.
    void windowClosed() { offered_ = false; }

private:
    bool offered_ = false;
};

// The question on closing a window whose document has lines, "当前单据还未保存，是否保存？" (Enter
// saves): 是 runs `save`, 否 `discard`, 取消 neither. True when the window may close: after 否, or
// after 是 when the save happened.
bool askToCloseDocument(const std::function<bool()>& save, const std::function<void()>& discard);

}  // namespace jxc
