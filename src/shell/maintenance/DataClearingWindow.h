#pragma once
// Data clearing: rebuild groups of tables or delete the business records of a period, after an
// optional copy of the database; or hand over to the setup wizard.

#include "ui/JxcDialog.h"

class QDateEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace jxc {

class DataClearingWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit DataClearingWindow(QWidget* parent = nullptr);

    QWidget* RzPanel1 = nullptr;
    QRadioButton* rSele11 = nullptr;
    QRadioButton* rSele12 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;
    QWidget* RzPanel2 = nullptr;
    QRadioButton* rSele21 = nullptr;
    QRadioButton* rSele22 = nullptr;
    QRadioButton* rSele23 = nullptr;
    QRadioButton* rSele24 = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit2 = nullptr;

    void FormActivate() override;
    void btnOkClick();
    void btnOK2Click();

private:
    // False when the user stopped after a failed copy.
    bool backup();
    void updateDates();
};

}  // namespace jxc
