/*
 * Slides a small notice up from the bottom right corner of the screen, holds it for a few seconds
 * and slides it out again. showTip() reuses one window; Timer1 drives the rise and the wait, then
 * hands over to Timer2 for the descent. Both count their phases in the same Step, so only one of
 * them may run at a time.
 */
#include "ui/Toast.h"

#include "datalayer/Clock.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The platform's timers tick no faster than about 15 ms; the slide keeps that pace.
constexpr int kTickMs = 15;

QRect workArea() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1366, 768);
}
}  // namespace

Toast::Toast(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("系统提示"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The 22 is the height of the title label, which leaves 76 for the panel.
    setFixedSize(194, 76 + 22);
    setObjectName(QStringLiteral("Toast"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("  系统提示"), this);
    title->setObjectName(QStringLiteral("tipsTitle"));
    title->setFixedHeight(22);
    title->setProperty("role", QStringLiteral("toastTitle"));
    root->addWidget(title);

    RzPanel_Tips = new QFrame(this);
    RzPanel_Tips->setObjectName(QStringLiteral("RzPanel_Tips"));
    RzPanel_Tips->setFrameShape(QFrame::Panel);
    RzPanel_Tips->setFrameShadow(QFrame::Sunken);
    auto* inner = new QVBoxLayout(RzPanel_Tips);
    inner->setContentsMargins(8, 4, 8, 4);
    Label1 = new QLabel(RzPanel_Tips);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    inner->addWidget(Label1);
    root->addWidget(RzPanel_Tips, 1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &Toast::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(kTickMs);
    connect(Timer2, &QTimer::timeout, this, &Toast::Timer2Timer);
}

void Toast::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, and the slide does not restart for
    // them.
    if (!event->spontaneous()) FormActivate();
}

void Toast::FormActivate() {
    // A new tip may arrive during the descent, so Timer2 is stopped before Step is reset for
    // Timer1.
    Timer2->stop();
    Timer1->start();
    const QRect area = workArea();
    // QRect::right() is left + width - 1, so on a 1366x768 area this gives x = 1171 and y = 768,
    // just below the visible part.
    move(area.right() + 1 - width() - 1, area.bottom() + 1);
    raise();
    Label1->setText(QString(tipMsg).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Step = 1;
    speed = 2;
}

void Toast::Timer1Timer() {
    const QRect area = workArea();
    if (Step == 1) {
        move(area.right() + 1 - width() - 1, y() - speed);
        // From 768 the window climbs 2 pixels a tick to 668, which takes 50 ticks or about 750 ms.
        if (y() <= area.bottom() + 1 - 100) {
            ShowBeginTime = Clock::now();
            Step = 2;
        }
    } else if (Step == 2) {
        // secsTo() gives whole seconds, so the wait ends once 3 have passed.
        if (ShowBeginTime.secsTo(Clock::now()) > 2) Step = 3;
    } else if (Step == 3) {
        Timer1->stop();
        Timer2->start();
        // Timer2Timer() starts from Step 1 as well.
        Step = 1;
    }
}

void Toast::Timer2Timer() {
    const QRect area = workArea();
    if (Step == 1) {
        move(area.right() + 1 - width() - 1, y() + speed);
        if (y() >= area.bottom() + 1) Step = 2;
    } else if (Step == 2) {
        Step = 3;
    } else if (Step == 3) {
        Timer2->stop();
        hide();
    }
}

Toast* tipsWindow() {
    static QPointer<Toast> tips;
    // The QPointer turns null if the window is deleted, and the next tip then makes a new one.
    if (!tips) tips = new Toast();
    return tips;
}

void showTip(const QString& text) {
    Toast* t = tipsWindow();
    // The text must be set before show(), whose event runs FormActivate() and reads it. A visible
    // window gets no such event, so the slide is restarted by hand.
    t->tipMsg = text;
    if (t->isVisible()) {
        t->FormActivate();
    } else {
        t->show();
    }
}

}  // namespace jxc
