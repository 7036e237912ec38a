/*
 * Asks how a purchase receipt is to be saved and, when less was paid than is due, how the
 * shortfall is booked. ReceiptSaveDialog::ask() sets the amounts and runs the dialog; its
 * confirm() may open PaymentDifferenceDialog on top and then asks for a final yes. Both dialogs
 * are fetched by name from WindowRegistry and keep their result in answer_, which ask() resets
 * before running and reads afterwards.
 */
#include "purchasing/ReceiptSaveDialog.h"

#include <utility>

#include "datalayer/Money.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc {

PaymentDifferenceDialog::PaymentDifferenceDialog(QWidget* parent) : ChoiceDialog(QStringLiteral("差额处理"), parent) {
    QGroupBox* group = addGroup(QStringLiteral("差额处理选项"));
    group->layout()->addWidget(
        new QLabel(QStringLiteral("采购进货的实付金额小于应付金额，\n请在下面选项中对差额的处理做出选择："), group));
    rYfk = addChoice(group, QStringLiteral("从我方的预付款中扣除"));
    rYh = addChoice(group, QStringLiteral("该单据对我方优惠"));
    rQk = addChoice(group, QStringLiteral("该单据我方欠款"));
    rQk->setChecked(true);
}

// Writes the amount into the three captions and goes back to the debt choice, so a choice from an
// earlier receipt does not carry over.
void PaymentDifferenceDialog::setDifference(const QString& difference) {
    rYfk->setText(QStringLiteral("从我方的预付款中扣除") + difference + QStringLiteral("元"));
    rYh->setText(QStringLiteral("该单据对我方优惠") + difference + QStringLiteral("元"));
    rQk->setText(QStringLiteral("该单据我方欠款") + difference + QStringLiteral("元"));
    rQk->setChecked(true);
}

// Translates the checked button into the code the posting receives. Debt (qk) is the fallback when
// neither of the other two is checked.
void PaymentDifferenceDialog::confirm() {
    if (rYfk->isChecked())
        answer_ = QStringLiteral("yfk");
    else if (rYh->isChecked())
        answer_ = QStringLiteral("yh");
    else
        answer_ = QStringLiteral("qk");
    accept();
}

void PaymentDifferenceDialog::cancel() { answer_.clear(); }

QString PaymentDifferenceDialog::ask(const QString& difference) {
    auto* d = &WindowRegistry::get<PaymentDifferenceDialog>(QStringLiteral("TF_Cgjh_Save_Cecl"));
    // Emptied before the dialog runs, so that an answer from an earlier call cannot be returned
    // for this one.
    d->answer_.clear();
    // A test chooses its answer before; the captions and the default must not undo it.
    if (!WindowRegistry::testMode()) d->setDifference(difference);
    run(QStringLiteral("TF_Cgjh_Save_Cecl"));
    return d->answer_;
}

ReceiptSaveDialog::ReceiptSaveDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("保存提示"), parent, QStringLiteral("确定(F5)")) {
    body->addWidget(new QLabel(QStringLiteral("说明：\n1.已审核状态单据保存后，不允许再修改\n"
                                              "2.未审核状态的单据不影响库存量和账务，允许修改。"),
                               this));
    QGroupBox* group = addGroup(QStringLiteral("设置单据状态"), Qt::Horizontal);
    rChk = addChoice(group, QStringLiteral("已审核状态"));
    rNoChk = addChoice(group, QStringLiteral("未审核状态"));
}

// Settles answer_ from the chosen state. The choice starts at 2 and changes after a yes to the
// final question, so a no closes the dialog with 2.
void ReceiptSaveDialog::confirm() {
    // The sign is turned so that a shortfall is positive: payable 100 and paid 80 give 20 and
    // raise the difference question, while paid 120 gives -20 and does not.
    const double difference = -amountDifference(paid, payable);  // payable - paid
    answer_ = Answer{};
    if (rChk->isChecked()) {
        if (difference > 0) answer_.differenceMode = PaymentDifferenceDialog::ask(moneyText(difference));
        if (msg::ask(
                QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！\n\n"
                               "或者在系统设置中启用单据审核功能！"),
                msg::Answer::Yes))
            answer_.choice = 1;
    } else if (msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\n\n处于“未审核”状态的采购单，"
                                       "可以在“待审核采\n\n购单(订单)”面板中，进行修改及审核操作！"),
                        msg::Answer::Yes)) {
        // A pending receipt is not asked about the difference here, so differenceMode stays empty.
        answer_.choice = 0;
    }
    accept();
}

void ReceiptSaveDialog::cancel() { answer_ = Answer{}; }

ReceiptSaveDialog::Answer ReceiptSaveDialog::ask(double payable, double paid) {
    auto* d = &WindowRegistry::get<ReceiptSaveDialog>(QStringLiteral("TF_Cgjh_Save"));
    // The amounts must be in place before run(), because confirm() computes the difference from
    // them.
    d->payable = payable;
    d->paid = paid;
    d->answer_ = Answer{};
    run(QStringLiteral("TF_Cgjh_Save"));
    // Every save starts at 已审核状态: a pending save is chosen each time, never inherited.
    d->rChk->setChecked(true);
    // Returns the answer and leaves the default (choice 2, no mode) behind, so nothing of this
    // save stays in the dialog.
    return std::exchange(d->answer_, Answer{});
}

}  // namespace jxc
