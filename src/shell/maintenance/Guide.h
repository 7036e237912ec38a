/*
 * Declares a dialog that walks the user through five numbered panels. Its child widgets are
 * public, so code outside the class can reach them directly. The single pointers start null and
 * the lists start empty, so a widget can be used only after it has been assigned.
 */
#pragma once
// Setup wizard: five steps from the choice of use to the opening stock or first purchase.

#include "ui/JxcDialog.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace jxc {

class GuideWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit GuideWindow(QWidget* parent = nullptr);

    QWidget* RzPanel1 = nullptr;
    QWidget* RzPanel2 = nullptr;
    QWidget* RzPanel3 = nullptr;
    QWidget* RzPanel4 = nullptr;
    QWidget* RzPanel5 = nullptr;
    QList<QLabel*> titleLabels;  // LTop1 .. LTop5
    QList<QLabel*> footLabels;   // lFoot1, LFoot2 .. LFoot5

    QRadioButton* rData = nullptr;
    QRadioButton* rUse = nullptr;
    QPushButton* btnOK1 = nullptr;

    QLineEdit* tname = nullptr;
    QLineEdit* tjc = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QPushButton* btnPrev2 = nullptr;
    QPushButton* btnNext2 = nullptr;

    QRadioButton* rClear1 = nullptr;
    QRadioButton* rClear2 = nullptr;
    QRadioButton* rClear3 = nullptr;
    QRadioButton* rClear4 = nullptr;
    QPushButton* btnUrl = nullptr;
    QPushButton* btnPrev3 = nullptr;
    QPushButton* btnNext3 = nullptr;

    QList<QPushButton*> setButtons;  // btnSet1 .. btnSet7
    QPushButton* btnPrev4 = nullptr;
    QPushButton* btnNext4 = nullptr;

    QRadioButton* rSele51 = nullptr;
    QRadioButton* rSele52 = nullptr;
    QPushButton* btnPrev5 = nullptr;
    QPushButton* btnNext5 = nullptr;

    void FormActivate() override;
    void showStep(int step);  // 1..5
    int currentStep() const;
    void btnOK1Click();
    void btnNext2Click();
    void btnNext3Click();
    void btnNext5Click();

private:
    // The panel is the return value; body is a pointer to a pointer, which lets the same call hand
    // back a second widget.
    QWidget* makePanel(int step, const QString& note, QWidget** body);
    // Holds plain pointers, so destroying the list deletes none of the widgets.
    QList<QWidget*> panels_;
    QStackedWidget* stack_ = nullptr;
};

}  // namespace jxc
