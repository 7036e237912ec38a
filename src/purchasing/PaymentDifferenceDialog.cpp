/*
 * Asks how the unpaid part of a purchase receipt is booked and turns the chosen radio button into
 * a short code. ask clears the previous answer, prepares the captions, runs the dialog and returns
 * what confirm stored.
 */
#include "purchasing/PaymentDifferenceDialog.h"

#include "datalayer/Money.h"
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

// Each caption is built anew from its fixed text, so repeated calls do not pile up amounts:
// "12.50" gives 该单据我方欠款12.50元.
void PaymentDifferenceDialog::setDifference(const QString& difference) {
    rYfk->setText(QStringLiteral("从我方的预付款中扣除") + difference + QStringLiteral("元"));
    rYh->setText(QStringLiteral("该单据对我方优惠") + difference + QStringLiteral("元"));
    rQk->setText(QStringLiteral("该单据我方欠款") + difference + QStringLiteral("元"));
    rQk->setChecked(true);
}

void PaymentDifferenceDialog::confirm() {
    // 欠款 is the fallback, so a confirmed dialog does not return an empty answer.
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
    // Cleared before the dialog runs, so an answer from an earlier call cannot be returned when
    // this one ends without confirm.
    d->answer_.clear();
    // A test chooses its answer before; the captions and the default must not undo it.
    if (!WindowRegistry::testMode()) d->setDifference(difference);
    run(QStringLiteral("TF_Cgjh_Save_Cecl"));
    return d->answer_;
}

}  // namespace jxc
