/*
 * Shows one pending receipt and posts it with the paid amount and remark the user leaves in the
 * dialog. The opening call stores the number and row id, activation reads the document together
 * with its version, and the confirm step sends all of these to the posting engine with the edited
 * values. The version must come from the same read that filled the labels, so that the audit names
 * exactly the document the user saw.
 */
#include "purchasing/ReceiptAuditDialog.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/PaymentDifferenceDialog.h"
#include "ui/Attempt.h"
#include "ui/MessageService.h"
#include "ui/MoneyBox.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

ReceiptAuditDialog::ReceiptAuditDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("单据审核确认"), parent, QStringLiteral("审核通过(F5)")) {
    resize(520, 300);
    auto* group = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto* g = new QGridLayout(group);
    auto value = [group] {
        auto* l = new QLabel(group);
        l->setMinimumWidth(140);
        return l;
    };
    djh = value();
    rq = value();
    uname = value();
    yfje = value();
    ghsname = value();
    ckname = value();
    aname = value();
    djh2 = value();
    const QList<QPair<QString, QLabel*>> cells{
        {QStringLiteral("单据编号："), djh},     {QStringLiteral("供  货  商："), ghsname},
        {QStringLiteral("开单日期："), rq},      {QStringLiteral("仓库名称："), ckname},
        {QStringLiteral("经  办  人："), uname}, {QStringLiteral("操  作  员："), aname},
        {QStringLiteral("应付金额："), yfje},    {QStringLiteral("原始单号："), djh2}};
    // Two caption and value pairs share a grid row, so the list above reads left to right. For
    // example, i = 3 lands in row 1 with its caption in column 2 and its value in column 3. Eight
    // cells fill rows 0 to 3, which is why the paid amount starts at row 4.
    for (int i = 0; i < cells.size(); ++i) {
        g->addWidget(new QLabel(cells[i].first, group), i / 2, (i % 2) * 2, Qt::AlignRight);
        g->addWidget(cells[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The pending document's paid amount shows whole, however large; ten characters are typed.
    tsfje = new MoneyBox(group, 10, true);
    auto* paidRow = new QHBoxLayout;
    paidRow->addWidget(tsfje, 1);
    paidRow->addWidget(new QLabel(QStringLiteral("元"), group));
    g->addWidget(new QLabel(QStringLiteral("实付金额："), group), 4, 0, Qt::AlignRight);
    g->addLayout(paidRow, 4, 1);
    tnote = new QLineEdit(group);
    tnote->setMaxLength(64);
    g->addWidget(new QLabel(QStringLiteral("单据备注："), group), 5, 0, Qt::AlignRight);
    g->addWidget(tnote, 5, 1, 1, 3);
    body->addWidget(group);
}

void ReceiptAuditDialog::open(const QString& number, qint64 shownRow) {
    WindowRegistry::open<ReceiptAuditDialog>(QStringLiteral("TF_Cgjh_Check"),
                                             [&](ReceiptAuditDialog& d) { d.audit(number, shownRow); });
}

// Needs number_ set by audit() beforehand. Each run overwrites the paid amount and remark with the
// stored ones, so edits not yet posted are lost if it runs again.
void ReceiptAuditDialog::FormActivate() {
    // What the dialog shows is what 审核通过 posts: the version read with it.
    const PendingView v = viewPending(number_, pendingReceiptHeader);
    const Rows& h = v.header;
    version_ = v.version;
    djh->setText(number_);
    rq->setText(h.text(0, QStringLiteral("sh_rq")));
    uname->setText(h.text(0, QStringLiteral("u_name")));
    // Kept as a number because btnOKClick compares the paid amount with it; the label holds only
    // formatted text.
    payable_ = h.number(0, QStringLiteral("sh_yfje"));
    yfje->setText(moneyFixed(payable_));
    ghsname->setText(h.text(0, QStringLiteral("ghs_name")));
    ckname->setText(h.text(0, QStringLiteral("ck_name")));
    aname->setText(h.text(0, QStringLiteral("a_name")));
    djh2->setText(h.text(0, QStringLiteral("gl_djh2")));
    tsfje->setValue(h.number(0, QStringLiteral("sh_sfje")));
    tnote->setText(h.text(0, QStringLiteral("sh_note")));
}

bool ReceiptAuditDialog::btnOKClick() {
    ReceiptAudit audit;
    audit.number = number_;
    audit.shownRow = shownRow_;
    audit.shownVersion = version_;
    audit.paid = tsfje->value();
    // The cut comes after filtering, so the remark stays within 64 characters whatever the filter
    // returns.
    audit.remark = filterText(tnote->text().trimmed()).left(64);
    const double difference = -amountDifference(audit.paid, payable_);
    if (difference > 0) {
        audit.differenceMode = PaymentDifferenceDialog::ask(moneyText(difference));
        // An empty mode means no way of treating the difference was chosen. The dialog still
        // closes, but false tells the caller that nothing was posted.
        if (audit.differenceMode.isEmpty()) {
            accept();
            return false;
        }
    }
    // A failed posting returns before accept(), so the dialog is not closed here and the typed
    // amount and remark remain.
    if (!attempt([&] { auditPendingReceipt(audit, login()); })) return false;
    accept();
    return true;
}

}  // namespace jxc
