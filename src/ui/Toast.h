#pragma once
// The toast: slides up at the bottom right, rests about three seconds, slides away. Never takes focus.

#include <QDateTime>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace jxc {

class Toast : public QWidget {
    Q_OBJECT
public:
    explicit Toast(QWidget* parent = nullptr);

    QFrame* RzPanel_Tips = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    QString tipMsg;
    int Step = 1;
    int speed = 2;
    QDateTime ShowBeginTime;

    void FormActivate();
    void Timer1Timer();
    void Timer2Timer();

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows `text` in the one toast of the program and returns at once.
void showTip(const QString& text);
// The program's toast (created on first use).
Toast* tipsWindow();

}  // namespace jxc
