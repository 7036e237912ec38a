#pragma once
// 单据审核确认: shows the pending receipt chosen on the receipt window's second tab, lets the user
// set the paid amount and the remark, and posts it (审核通过, F5).

#include "ui/ChoiceDialog.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace jxc {

class ReceiptAuditDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit ReceiptAuditDialog(QWidget* parent = nullptr);

    QLabel* djh = nullptr;
    QLabel* rq = nullptr;
    QLabel* uname = nullptr;
    QLabel* yfje = nullptr;
    QLabel* ghsname = nullptr;
    QLabel* ckname = nullptr;
    QLabel* aname = nullptr;
    QLabel* djh2 = nullptr;
    QDoubleSpinBox* tsfje = nullptr;
    QLineEdit* tnote = nullptr;

    // The pending receipt the dialog shows next.
    // Shows the dialog auditing pending receipt `number`.
    static void open(const QString& number);
    void audit(const QString& number) { number_ = number; }
    void FormActivate() override;
    // 审核通过; false when nothing was posted.
    bool btnOKClick();

protected:
    void confirm() override { btnOKClick(); }
    void cancel() override {}  // nothing is posted

private:
    QString number_;
    double payable_ = 0;
};

}  // namespace jxc
