/*
 * Turns a difference between receivable and received into a booking mode, and posts a pending sale
 * once it is audited. ask() prepares the difference dialog, runs it and returns the mode that
 * confirm() left in answer_; an empty mode means cancelled. The audit dialog reads the document
 * and its version in FormActivate(), and btnOKClick() hands that version, the typed amount and, if
 * the amounts differ, the answer of ask() to auditPendingSale().
 */
#include "sales/SaleDifferenceDialog.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/SaleQueries.h"
#include "ui/Attempt.h"
#include "ui/MoneyBox.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc {

SaleDifferenceDialog::SaleDifferenceDialog(QWidget* parent) : ChoiceDialog(QStringLiteral("差额处理"), parent) {
    QGroupBox* group = addGroup(QStringLiteral("差额处理选项"));
    group->layout()->addWidget(new QLabel(QStringLiteral("请在下面选项中对差额的处理做出选择："), group));
    rYfk = addChoice(group, QStringLiteral("从客户预付款中扣除"));
    rYh = addChoice(group, QStringLiteral("该单据对用户优惠"));
    rQk = addChoice(group, QStringLiteral("该单据客户欠款"));
    auto* dateRow = new QHBoxLayout;
    lDate = new QLabel(QStringLiteral("还款提醒时间："), group);
    dateTx = new QDateEdit(group);
    dateTx->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateTx->setCalendarPopup(true);
    dateRow->addWidget(lDate);
    dateRow->addWidget(dateTx);
    dateRow->addStretch();
    // The cast relies on addGroup() giving the group a QVBoxLayout; with another layout type this
    // line must change too.
    static_cast<QVBoxLayout*>(group->layout())->addLayout(dateRow);
    rQk->setChecked(true);
    // The reminder belongs to a debt only.
    connect(rQk, &QRadioButton::toggled, dateTx, &QWidget::setEnabled);
}

// The sign of d decides what the buttons offer. With 100 receivable and 80 received, d is 20 and
// all three choices show the amount 20. With 120 received, d is -20: the advance and the reminder
// date are hidden, and the other two buttons become 客户预存 and 我方得利, again with 20.
void SaleDifferenceDialog::prepare(double d) {
    const QString amount = moneyText(d > 0 ? d : -d);
    const bool under = d > 0;
    rYfk->setVisible(under);
    lDate->setVisible(under);
    dateTx->setVisible(under);
    if (under) {
        rYfk->setText(QStringLiteral("从客户预付款中扣除") + amount + QStringLiteral("元"));
        rYh->setText(QStringLiteral("该单据对用户优惠") + amount + QStringLiteral("元"));
        rQk->setText(QStringLiteral("该单据客户欠款") + amount + QStringLiteral("元"));
    } else {
        rYh->setText(QStringLiteral("该单据客户预存") + amount + QStringLiteral("元"));
        rQk->setText(QStringLiteral("该单据我方得利") + amount + QStringLiteral("元"));
    }
    dateTx->setDate(Clock::today());
    // Set directly, because toggled is not emitted when rQk keeps its state, so the connection
    // alone would not bring the field in line.
    dateTx->setEnabled(rQk->isChecked());
}

void SaleDifferenceDialog::confirm() {
    // A checked but hidden rYfk does not count; with the other two unchecked it ends in the cancel
    // branch. The mode follows the button and not its caption: for an overpayment 客户预存 is returned
    // as kSaleDiscount and 我方得利 as kSaleDebt, so the mode alone does not tell the direction of the
    // difference.
    if (rYfk->isChecked() && rYfk->isVisibleTo(this))
        answer_ = QString::fromLatin1(kSaleAdvance);
    else if (rYh->isChecked())
        answer_ = QString::fromLatin1(kSaleDiscount);
    else if (rQk->isChecked())
        answer_ = QString::fromLatin1(kSaleDebt);
    else {
        btnCancelClick();  // nothing chosen
        return;
    }
    accept();
}

void SaleDifferenceDialog::cancel() { answer_.clear(); }

SaleDifferenceDialog::Answer SaleDifferenceDialog::ask(double difference) {
    auto* d = &WindowRegistry::get<SaleDifferenceDialog>(QStringLiteral("TF_Spxs_Save_Cecl"));
    // Cleared before the dialog opens, so that a run ending without confirm() still returns the
    // empty mode.
    d->answer_.clear();
    // A test chooses its answer before: the preparation keeps it.
    const int chosen = d->choice();
    const QDate date = d->dateTx->date();
    // Outside tests each run starts on the debt and not on the previous choice, which could be the
    // advance that prepare() hides for an overpayment.
    if (!WindowRegistry::testMode()) d->rQk->setChecked(true);
    d->prepare(difference);
    if (WindowRegistry::testMode()) {
        d->setChoice(chosen);
        // prepare() has just set the date to today, so the saved one is put back.
        d->dateTx->setDate(date);
    }
    run(QStringLiteral("TF_Spxs_Save_Cecl"));
    // The date is filled in even for a cancelled dialog, so callers must judge the answer by
    // differenceMode.
    return {d->answer_, d->dateTx->date().toString(QStringLiteral("yyyy-MM-dd"))};
}

PendingSaleAuditDialog::PendingSaleAuditDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("单据审核确认"), parent, QStringLiteral("审核通过(F5)")) {
    resize(540, 320);
    auto* group = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto* g = new QGridLayout(group);
    auto value = [group] {
        auto* l = new QLabel(group);
        l->setMinimumWidth(150);
        return l;
    };
    djh = value();
    khname = value();
    rq = value();
    ckname = value();
    uname = value();
    aname = value();
    yfje = value();
    djh2 = value();
    const QList<QPair<QString, QLabel*>> cells{
        {QStringLiteral("单据编号："), djh},     {QStringLiteral("客户名称："), khname},
        {QStringLiteral("开单日期："), rq},      {QStringLiteral("仓库名称："), ckname},
        {QStringLiteral("经  办  人："), uname}, {QStringLiteral("操  作  员："), aname},
        {QStringLiteral("应收金额："), yfje},    {QStringLiteral("原始单号："), djh2}};
    // Two caption and value pairs share a grid row: cell 5 (操作员) goes to row 5 / 2 = 2, with its
    // caption in column 2 and its value in column 3. The eight cells fill rows 0 to 3, which is
    // why the paid amount and the remark below use rows 4 and 5; more cells would move those.
    for (int i = 0; i < cells.size(); ++i) {
        g->addWidget(new QLabel(cells[i].first, group), i / 2, (i % 2) * 2, Qt::AlignRight);
        g->addWidget(cells[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The pending document's paid amount shows whole, however large; ten characters are typed.
    tssje = new MoneyBox(group, 10, true);
    auto* paidRow = new QHBoxLayout;
    paidRow->addWidget(tssje, 1);
    paidRow->addWidget(new QLabel(QStringLiteral("元"), group));
    g->addWidget(new QLabel(QStringLiteral("实收金额："), group), 4, 0, Qt::AlignRight);
    g->addLayout(paidRow, 4, 1);
    tnote = new QLineEdit(group);
    tnote->setMaxLength(32);
    g->addWidget(new QLabel(QStringLiteral("单据备注："), group), 5, 0, Qt::AlignRight);
    g->addWidget(tnote, 5, 1, 1, 3);
    body->addWidget(group);
}

void PendingSaleAuditDialog::audit(const QString& number, qint64 shownRow) {
    WindowRegistry::open<PendingSaleAuditDialog>(QStringLiteral("TF_Spxs_Check"), [&](PendingSaleAuditDialog& d) {
        d.number_ = number;
        d.shownRow_ = shownRow;
    });
}

void PendingSaleAuditDialog::FormActivate() {
    // What the dialog shows is what 审核通过 posts: the version read with it.
    const PendingView v = viewPending(number_, pendingSaleHeader);
    const Rows& h = v.header;
    version_ = v.version;
    djh->setText(number_);
    khname->setText(h.text(0, QStringLiteral("kh_name")));
    rq->setText(h.text(0, QStringLiteral("sh_rq")));
    ckname->setText(h.text(0, QStringLiteral("ck_name")));
    uname->setText(h.text(0, QStringLiteral("u_name")));
    aname->setText(h.text(0, QStringLiteral("a_name")));
    // The receivable is what the lines come to, as the audit books it.
    receivable_ = v.linesTotal;
    yfje->setText(moneyFixed(receivable_));
    djh2->setText(h.text(0, QStringLiteral("gl_djh2")));
    // Starts from the paid amount stored with the document; what stands here at 审核通过 is what gets
    // posted.
    tssje->setValue(h.number(0, QStringLiteral("sh_sfje")));
    tnote->setText(h.text(0, QStringLiteral("sh_note")));
}

// The dialog is closed on each path, also after a failed posting, so only the return value tells
// whether the sale was posted.
bool PendingSaleAuditDialog::btnOKClick() {
    SaleAudit audit;
    audit.number = number_;
    audit.shownRow = shownRow_;
    audit.shownVersion = version_;
    audit.received = tssje->value();
    audit.remark = filterText2(tnote->text().trimmed());
    const double d = saleDifference(receivable_, audit.received);
    // Equal amounts skip the question and leave differenceMode and reminderDate at their defaults;
    // a shortfall and an overpayment both need an answer before posting.
    if (d != 0) {
        const SaleDifferenceDialog::Answer answer = SaleDifferenceDialog::ask(d);
        audit.differenceMode = answer.differenceMode;
        audit.reminderDate = answer.reminderDate;
        if (audit.differenceMode.isEmpty()) {
            accept();  // cancelled: nothing is posted
            return false;
        }
    }
    const bool done = attempt([&] { auditPendingSale(audit, login()); });
    accept();
    return done;
}

}  // namespace jxc
