#pragma once
// Base of every feature window: runs FormActivate() when shown and when the focus comes back
// from a window that was not modal over it (not after its own modal dialog or message closes,
// nor after a dialog opened from one of those, nor when the program as a whole gets the focus
// back). Sees keys before its controls.

#include <QDialog>
#include <QHash>

#include <functional>

class QKeyEvent;

namespace jxc {

class JxcDialog : public QDialog {
    Q_OBJECT
public:
    explicit JxcDialog(QWidget* parent = nullptr);

    // Builds the window's working state; called on show and on activation.
    virtual void FormActivate() {}

    // Marks `child` as modal over `opener` (the active window when null) for its next showing,
    // for windows shown without a modal loop (the registry's test mode). Windows shown with
    // exec() are recognised without this.
    static void noteModalChild(QWidget* opener, QWidget* child);
    // The same for the next window shown, when the caller does not hold it (file and print
    // dialogs): called right before it is opened over `over`.
    static void noteModalChildOpening(QWidget* over);
    // The window a preview or box the program opens now stands over: the modal one on top, else the
    // window last shown or activated. Not QApplication::activeWindow(): the desktop names a window
    // active a moment after it showed, and a print from it meanwhile would open over the window below.
    static QWidget* windowOnTop();

    // For top-level windows that are not JxcDialogs (the main window): call while handling
    // QEvent::WindowActivate; true when the focus came from a window that was not modal over
    // `window`, directly or through the dialogs between them, i.e. when the activation handler
    // should run.
    static bool activationFromOutside(QWidget* window);
    // Test aid: called with the window each time its activation runs again (activatedAgain()).
    static void setActivatedAgainHook(std::function<void(JxcDialog*)> hook);

    // The shared keys: F5 save/confirm, F2, F8, F9 and the like run the bound action.
    // Esc closes the window unless bound to something else.
    void bindKey(int key, std::function<void()> action);

    // Makes `window` fit into `room` (the screen's work area less the window frame): a minimum,
    // fixed size or size larger than the room shrinks to it, and a window whose controls need
    // more than the room gets them in a scrolling area. Every JxcDialog does this as it is shown.
    static void fitInto(QWidget* window, const QSize& room);
    // The room on the window's screen.
    static QSize screenRoom(const QWidget* window);

    // Whether the window sees keys before its controls (on by default).
    void setKeyPreview(bool on) { keyPreview_ = on; }
    bool keyPreview() const { return keyPreview_; }

protected:
    // Window-wide keys; return true when handled. Runs bound keys; Esc closes by default.
    virtual bool FormKeyDown(QKeyEvent* event);
    // The focus came back from a window that was not modal over this one; runs FormActivate().
    virtual void activatedAgain() { FormActivate(); }
    // The window became the active one, from wherever the focus came (its own dialog, another
    // window, another program): for reading again what other programs may have changed (a list's
    // entries), never for the window's working state, which FormActivate() builds.
    virtual void becameActive() {}
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ActivationTracker;
    bool justShown_ = false;
    bool keyPreview_ = true;
    QHash<int, std::function<void()>> keyActions_;
};

}  // namespace jxc
