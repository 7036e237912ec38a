/*
 * Shows a frameless modal picture with a line of text that changes once a second, then closes
 * itself after about three seconds. Showing the window starts the sequence, and each timeout moves
 * step_ on until the last one permits the close. Until then closeEvent turns every close request
 * away.
 */
#include "shell/SplashScreen.h"

#include "shell/ShellArt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace jxc {

namespace {
const char* const kTexts[] = {"正在装载系统......", "正在设置环境参数......", "系统即将启动......"};
}

SplashScreen::SplashScreen(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(702, 322);
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 702, 322);
    Image1->setPixmap(art::splashPicture(QSize(702, 322)));

    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setGeometry(40, 262, 420, 28);
    lMsg->setStyleSheet(QStringLiteral("color:#ffffff; font-size:14px; background:transparent;"));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &SplashScreen::Timer1Timer);

    // Centres in the area left free by task bars: an area of 1920 x 1040 at 0,0 has its centre at
    // 959,519, which puts the window at 608,358.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

void SplashScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // restarting then would go back to the first text.
    if (!event->spontaneous()) FormActivate();
}

void SplashScreen::FormActivate() {
    Timer1->start(1000);
    lMsg->setText(QString::fromUtf8(kTexts[0]));
    step_ = 1;
}

void SplashScreen::Timer1Timer() {
    if (step_ == 3) {
        Timer1->stop();
        // Set before close(), because closeEvent runs inside that call and would otherwise ignore
        // it.
        closing_ = true;
        close();
    } else if (step_ == 2) {
        lMsg->setText(QString::fromUtf8(kTexts[2]));
        step_ = 3;
    } else if (step_ == 1) {
        lMsg->setText(QString::fromUtf8(kTexts[1]));
        step_ = 2;
    }
}

// The splash takes no input: only its own timer closes it.
void SplashScreen::keyPressEvent(QKeyEvent* event) { event->accept(); }

void SplashScreen::closeEvent(QCloseEvent* event) {
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

}  // namespace jxc
