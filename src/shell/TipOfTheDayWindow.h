/*
 * Declares the tip dialog, which keeps the id of the tip on display and finds the previous or next
 * one from it.
 */
#pragma once
// Tip of the day.

#include "ui/JxcDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace jxc {

class TipOfTheDayWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit TipOfTheDayWindow(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* lMsg = nullptr;
    QCheckBox* chkDisp = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnExit = nullptr;

    QString tipId() const { return tipId_; }

    void FormActivate() override;
    void btnNextClick();
    void btnPrevClick();
    void btnExitClick();

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showTipRow(const QString& id, const QString& text);
    // Has an effect only while the window is visible.
    void fitText();
    void storeCheckBox();
    // "0" stands for no tip displayed yet; FormActivate returns to it at each activation.
    QString tipId_ = QStringLiteral("0");
};

}  // namespace jxc
