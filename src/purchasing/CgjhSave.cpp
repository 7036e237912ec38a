/*
 * Asks how a purchase receipt is to be saved and, when an audited one is paid short, how the
 * difference is booked. A caller uses the static ask(), which presets the answer to "nothing",
 * shows the dialog through runChoiceDialog() and reads the answer back from the login state. The
 * save dialog opens the difference dialog from its own OK handler, so both answers are ready when
 * TF_Cgjh_Save::ask() returns.
 */
#include "purchasing/CgjhSave.h"

#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc {

namespace {

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    // Qt makes push buttons in a dialog auto-default, so Enter would press one; here confirming is
    // left to a click or the bound keys.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// confirm() runs after the dialog has been shown and is expected to write the answer. The final
// hide() makes sure the window is gone even if confirm() did not close it.
void runChoiceDialog(const QString& className, const std::function<void()>& confirm) {
    WindowRegistry::showModal(className);
    if (WindowRegistry::testMode()) {
        confirm();
        if (QDialog* w = WindowRegistry::window(className)) w->hide();
    }
}

TF_Cgjh_Save_Cecl::TF_Cgjh_Save_Cecl(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("差额处理"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("差额处理选项"), this);
    auto* g = new QVBoxLayout(group);
    g->addWidget(new QLabel(QStringLiteral("采购进货的实付金额小于应付金额，\n请在下面选项中对差额的处理做出选择："), group));
    rYfk = new QRadioButton(QStringLiteral("从我方的预付款中扣除"), group);
    rYh = new QRadioButton(QStringLiteral("该单据对我方优惠"), group);
    rQk = new QRadioButton(QStringLiteral("该单据我方欠款"), group);
    rQk->setChecked(true);
    g->addWidget(rYfk);
    g->addWidget(rYh);
    g->addWidget(rQk);
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = button(QStringLiteral("确定(F5)"), this);
    btnCancel = button(QStringLiteral("取消(Esc)"), this);
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgjh_Save_Cecl::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Cgjh_Save_Cecl::btnCancelClick);
    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
    bindKey(Qt::Key_Escape, [this] { btnCancelClick(); });
}

// Besides the captions this resets the choice to the debt option, so one made in an earlier
// showing does not carry over.
void TF_Cgjh_Save_Cecl::setDifference(const QString& difference) {
    rYfk->setText(QStringLiteral("从我方的预付款中扣除") + difference + QStringLiteral("元"));
    rYh->setText(QStringLiteral("该单据对我方优惠") + difference + QStringLiteral("元"));
    rQk->setText(QStringLiteral("该单据我方欠款") + difference + QStringLiteral("元"));
    rQk->setChecked(true);
}

// The answer must be in the login state before accept() ends the dialog, because ask() reads it
// from there. Debt, the preset option, is also the fallback.
void TF_Cgjh_Save_Cecl::btnOKClick() {
    LoginState& s = login();
    if (rYfk->isChecked())
        s.differenceMode = QStringLiteral("yfk");
    else if (rYh->isChecked())
        s.differenceMode = QStringLiteral("yh");
    else
        s.differenceMode = QStringLiteral("qk");
    accept();
}

void TF_Cgjh_Save_Cecl::btnCancelClick() {
    login().differenceMode.clear();
    reject();
}

QString TF_Cgjh_Save_Cecl::ask(const QString& difference) {
    auto* d = WindowRegistry::windowAs<TF_Cgjh_Save_Cecl>(QStringLiteral("TF_Cgjh_Save_Cecl"));
    if (!d) return QString();
    // Cleared before showing, so a dialog closed by its title bar, which does not pass through
    // btnCancelClick(), also counts as cancelled.
    login().differenceMode.clear();
    // A test chooses its answer before; the captions and the default must not undo it.
    if (!WindowRegistry::testMode()) d->setDifference(difference);
    runChoiceDialog(QStringLiteral("TF_Cgjh_Save_Cecl"), [d] { d->btnOKClick(); });
    return login().differenceMode;
}

TF_Cgjh_Save::TF_Cgjh_Save(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("保存提示"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("说明：\n1.已审核状态单据保存后，不允许再修改\n"
                                                "2.未审核状态的单据不影响库存量和账务，允许修改。"),
                                 this));
    auto* group = new QGroupBox(QStringLiteral("设置单据状态"), this);
    auto* g = new QHBoxLayout(group);
    rChk = new QRadioButton(QStringLiteral("已审核状态"), group);
    rNoChk = new QRadioButton(QStringLiteral("未审核状态"), group);
    rChk->setChecked(true);
    g->addWidget(rChk);
    g->addWidget(rNoChk);
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnCancel = button(QStringLiteral("取消(Esc)"), this);
    btnOK = button(QStringLiteral("确定(F5)"), this);
    row->addWidget(btnCancel);
    row->addWidget(btnOK);
    layout->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgjh_Save::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Cgjh_Save::btnCancelClick);
    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
    bindKey(Qt::Key_Escape, [this] { btnCancelClick(); });
}

// Both answers start at "nothing" and are raised only by an explicit yes. Refusing the
// confirmation still closes the dialog with accept(), so callers must judge by saveChoice and not
// by the dialog result.
void TF_Cgjh_Save::btnOKClick() {
    LoginState& s = login();
    const double difference = -amountDifference(paid, payable);  // payable - paid
    s.saveChoice = 2;
    s.differenceMode.clear();
    if (rChk->isChecked()) {
        // With 100 payable and 80 paid the difference is 20 and the question is asked. Paid in
        // full or overpaid gives 0 or less, and differenceMode stays empty.
        if (difference > 0) TF_Cgjh_Save_Cecl::ask(moneyText(difference));
        if (msg::ask(QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！\n\n"
                                    "或者在系统设置中启用单据审核功能！")))
            s.saveChoice = 1;
    } else if (msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\n\n处于“未审核”状态的采购单，"
                                       "可以在“待审核采\n\n购单(订单)”面板中，进行修改及审核操作！"))) {
        // A pending receipt skips the difference question, so differenceMode stays empty even when
        // it is paid short.
        s.saveChoice = 0;
    }
    accept();
}

void TF_Cgjh_Save::btnCancelClick() {
    login().saveChoice = 2;
    reject();
}

// The amounts must be set before the dialog is shown, since btnOKClick() works out the difference
// from them. The preset 2 covers any way of closing that writes no answer, and a missing dialog
// gives 2 as well.
int TF_Cgjh_Save::ask(double payable, double paid) {
    auto* d = WindowRegistry::windowAs<TF_Cgjh_Save>(QStringLiteral("TF_Cgjh_Save"));
    if (!d) return 2;
    d->payable = payable;
    d->paid = paid;
    login().saveChoice = 2;
    runChoiceDialog(QStringLiteral("TF_Cgjh_Save"), [d] { d->btnOKClick(); });
    return login().saveChoice;
}

}  // namespace jxc
