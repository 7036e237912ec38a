#pragma once
// Base of every feature window: runs FormActivate() when shown and when the focus comes back
// from a window that was not modal over it (not after its own modal dialog or message closes).

#include <QDialog>

class QKeyEvent;

namespace jxc {

class JxcDialog : public QDialog {
    Q_OBJECT
public:
    explicit JxcDialog(QWidget* parent = nullptr);

    // Builds the window's working state; called on show and on activation.
    virtual void FormActivate() {}

    // Called before a modal dialog or message is opened over `over`: the window under it keeps
    // its state when the modal one closes.
    static void noteModalChildOpening(QWidget* over);

protected:
    // Window-wide keys; return true when handled. Esc closes by default.
    virtual bool FormKeyDown(QKeyEvent* event);
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool justShown_ = false;
    bool skipNextActivate_ = false;
};

}  // namespace jxc
