#pragma once
// The save dialog of the purchase receipt (audited or pending) and the difference dialog that
// asks how an underpayment is booked. Both return their answers: the save choice (1 audited,
// 0 pending, 2 nothing) and how the difference is booked ("qk", "yh", "yfk" or "").

#include "ui/ChoiceDialog.h"

class QRadioButton;

namespace jxc {

class PaymentDifferenceDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit PaymentDifferenceDialog(QWidget* parent = nullptr);
    QRadioButton* rYfk = nullptr;
    QRadioButton* rYh = nullptr;
    QRadioButton* rQk = nullptr;

    // Captions with the amount, 该单据我方欠款 chosen.
    void setDifference(const QString& difference);
    // Opens the dialog over the caller and returns how the difference is booked ("" when cancelled).
    static QString ask(const QString& difference);

protected:
    void confirm() override;
    void cancel() override;

private:
    QString answer_;
};

class ReceiptSaveDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit ReceiptSaveDialog(QWidget* parent = nullptr);
    QRadioButton* rChk = nullptr;
    QRadioButton* rNoChk = nullptr;

    // Payable and paid of the receipt being saved.
    double payable = 0;
    double paid = 0;

    // What the operator chose: 1 audited, 0 pending, 2 cancelled, and how the difference is booked.
    struct Answer {
        int choice = 2;
        QString differenceMode;
    };
    // Opens the dialog at 已审核状态 and returns the choice.
    static Answer ask(double payable, double paid);

protected:
    void confirm() override;
    void cancel() override;

private:
    Answer answer_;  // what confirm() settled, returned by ask()
};

}  // namespace jxc
