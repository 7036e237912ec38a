#pragma once
// The save dialog of the purchase receipt (audited or pending) and the difference dialog that
// asks how an underpayment is booked. Both hand their answers back in the login state:
// saveChoice (1 audited, 0 pending, 2 nothing) and differenceMode ("qk", "yh", "yfk" or "").

#include "ui/JxcDialog.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace jxc {

class TF_Cgjh_Save_Cecl : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Save_Cecl(QWidget* parent = nullptr);
    QRadioButton* rYfk = nullptr;
    QRadioButton* rYh = nullptr;
    QRadioButton* rQk = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Captions with the amount, 该单据我方欠款 chosen.
    void setDifference(const QString& difference);
    void btnOKClick();
    void btnCancelClick();
    // Opens the dialog over the caller and returns differenceMode ("" when cancelled).
    static QString ask(const QString& difference);
};

class TF_Cgjh_Save : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Save(QWidget* parent = nullptr);
    QRadioButton* rChk = nullptr;
    QRadioButton* rNoChk = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Payable and paid of the receipt being saved.
    double payable = 0;
    double paid = 0;

    void btnOKClick();
    void btnCancelClick();
    // Opens the dialog and returns saveChoice.
    static int ask(double payable, double paid);
};

// Shows a choice dialog modally. In the registry's test mode nothing blocks: the dialog is
// confirmed at once with the choice the test set on it.
void runChoiceDialog(const QString& className, const std::function<void()>& confirm);

}  // namespace jxc
