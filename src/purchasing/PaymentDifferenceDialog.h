#pragma once
// The difference dialog of the purchase receipt: asked when less is paid than is payable, by the
// receipt's save (ui/DocumentSaveDialog.h) and by the audit of a pending receipt; returns how the
// difference is booked ("qk", "yh", "yfk", or "" when cancelled).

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

}  // namespace jxc
