/*
 * Declares a dialog that drives itself: showEvent calls FormActivate, and Timer1 then calls
 * Timer1Timer until the window closes.
 */
#pragma once
// The splash: three timed texts, then it closes itself.

#include <QDialog>

class QLabel;
class QTimer;

namespace jxc {

class SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* lMsg = nullptr;
    QTimer* Timer1 = nullptr;
    int step() const { return step_; }

    void FormActivate();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent*) override {}

private:
    // 0 until first shown, then the number of texts displayed so far, 1 to 3.
    int step_ = 0;
    // Lets closeEvent through; set just before the timer's own close().
    bool closing_ = false;
};

}  // namespace jxc
