#pragma once
// A document the operator left in a program that ended (killed, crashed) is never discarded for
// them: the window of its kind asks, once an opening, whether to take it back. The default is 否,
// which keeps the document for the next opening, so no answer loses a line.

#include "engine/documents/DocumentDraft.h"

#include <QObject>

#include <functional>
#include <initializer_list>
#include <optional>

namespace jxc {

// When a document 否 keeps is offered again: the next opening of the window, or the next start of
// the program that asks as it starts (the desk).
enum class OfferedAgain { NextOpening, NextStart };

// "上次程序意外退出时，单据XS…（远航网吧，2026-12-15）还有2条商品未保存，是否恢复该单据？" and when 否
// offers it again: the number, the partner kept with its header (left out when it has none) and the
// day of the number. One left open at a normal exit (the desk's changed sheet) is asked about as
// "上次退出时，单据…（…）还有2条商品未提交，是否恢复该单据？".
QString leftDocumentQuestion(const LeftDraft& left, OfferedAgain again);

// Asks leftDocumentQuestion() about the oldest document of `kind` that `operatorName` left; 是 takes
// it back into this program (with its number, lines and kept header) and returns it. None when
// there is none, on 否, or when another program of the operator took it first.
std::optional<DocumentDraft> offerLeftDocument(const DocKind& kind, const QString& operatorName,
                                               OfferedAgain again = OfferedAgain::NextOpening);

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

// Keeps the header a window shows with its draft (DocumentDraft::setHeader), so that a document
// taken back after a crash is the whole document as typed: a change of a watched control (or a
// call of changed()) is kept once the handler that made it is done, so that a partner's code and
// name go together; what equals the header kept last is not written again. Used by the document
// windows, the split and bundle pages, the till and the desk.
class HeaderKeeper : public QObject {
public:
    // `draft` is the draft open now (null or closed: nothing is kept), `read` the header as shown,
    // `paused` true while the window fills its fields (none: never).
    HeaderKeeper(QObject* parent, std::function<DocumentDraft*()> draft, std::function<DraftHeader()> read,
                 std::function<bool()> paused = {});
    // Changes of these controls change the header (line edits, combo boxes, spin boxes, buttons).
    void watch(std::initializer_list<QWidget*> controls);
    // The header changed: kept once the change is done.
    void changed();
    // Keeps a change that waits now.
    void keepNow();
    // A new draft opened: the header it shows (its defaults) is kept, and every change from now on.
    void started();
    // The draft open now was taken back and shows its defaults until showKept(): nothing is kept
    // meanwhile, whatever runs before it (a message's event loop, a timer), so the header it kept
    // stays until it shows.
    void hold();
    // The draft open now may have kept a header (taken back after a crash, or still open): `show`
    // shows it, while no change is taken for the user's; none kept (a new draft, or one of an older
    // version) leaves what the window shows. Then what shows is kept, and every change from now on
    // (a hold ends). Returns the kept header.
    std::optional<DraftHeader> showKept(const std::function<void(const DraftHeader&)>& show);
    // While a window fills its header fields, their changes are no user's edits.
    class Filling {
    public:
        explicit Filling(HeaderKeeper* k) : k_(k) { ++k_->filling_; }
        ~Filling() { --k_->filling_; }

    private:
        HeaderKeeper* k_;
    };

private:
    int filling_ = 0;
    std::function<DocumentDraft*()> draft_;
    std::function<DraftHeader()> read_;
    std::function<bool()> paused_;
    class QTimer* timer_ = nullptr;
    std::optional<DraftHeader> kept_;
    bool held_ = false;
};

// The question on closing a window whose document has lines, "当前单据还未保存，是否保存？" (Enter
// saves): 是 runs `save`, 否 `discard`, 取消 neither. True when the window may close: after 否, or
// after 是 when the save happened.
bool askToCloseDocument(const std::function<bool()>& save, const std::function<void()>& discard);

}  // namespace jxc
