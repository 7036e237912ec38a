/*
 * Shows a frameless, fixed-size picture dialog that closes on a mouse press. A press on the
 * picture is caught by the event filter, and one on the rest of the dialog reaches
 * mousePressEvent.
 */
#include "shell/About.h"

#include "shell/ShellArt.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace jxc {

AboutDialog::AboutDialog(QWidget* parent) : JxcDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("关于软件"));
    // The picture size depends on this one: 606 - 2*(2+2) = 598 and 277 - 2*(2+2) = 269, so change
    // them together.
    setFixedSize(606, 277);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(2, 2, 2, 2);
    Image1 = new QLabel(panel);
    Image1->setPixmap(art::aboutPicture(QSize(598, 269)));  // inside the 2px frame and 2px margin
    Image1->installEventFilter(this);
    pl->addWidget(Image1);
    root->addWidget(panel);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        close();
        // Consumes the press so that it does not travel on to mousePressEvent and close the dialog
        // again.
        return true;
    }
    return JxcDialog::eventFilter(watched, event);
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

}  // namespace jxc
