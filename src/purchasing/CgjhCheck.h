#pragma once
// 单据审核确认: shows the pending receipt chosen on the receipt window's second tab, lets the user
// set the paid amount and the remark, and posts it (审核通过, F5).

#include "ui/JxcDialog.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class TF_Cgjh_Check : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(QWidget* parent = nullptr);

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
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormActivate() override;
    // 审核通过; false when nothing was posted.
    bool btnOKClick();

private:
    QString number_;
    double payable_ = 0;
};

}  // namespace jxc
