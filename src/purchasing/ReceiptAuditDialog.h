#pragma once
// 单据审核确认: shows the pending receipt chosen on the receipt window's second tab, lets the user
// set the paid amount and the remark, and posts it (审核通过, F5).

#include "ui/ChoiceDialog.h"

#include <QByteArray>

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

    // Shows the dialog auditing pending receipt `number`, whose header row the pending list showed as
    // `shownRow` (its id): the audit posts that document only.
    static void open(const QString& number, qint64 shownRow);
    void audit(const QString& number, qint64 shownRow) {
        number_ = number;
        shownRow_ = shownRow;
    }
    void FormActivate() override;
    // 审核通过; false when nothing was posted.
    bool btnOKClick();

protected:
    void confirm() override { btnOKClick(); }
    void cancel() override {}  // nothing is posted

private:
    QString number_;
    qint64 shownRow_ = 0;
    QByteArray version_;  // of the document shown (viewPending)
    double payable_ = 0;
};

}  // namespace jxc
