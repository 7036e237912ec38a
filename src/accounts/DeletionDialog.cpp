#include "accounts/DeletionDialog.h"

#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/accounts/Deletions.h"
#include "ui/Attempt.h"
#include "ui/JobProgress.h"
#include "ui/Look.h"
#include "ui/Toast.h"
#include "ui/WindowRegistry.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace jxc {

DeletionDialog::DeletionDialog(bool supplier, QWidget* parent) : EditDialog(parent) {
    setWindowTitle(QStringLiteral("删除原因"));
    QVBoxLayout* main = body;
    lTitle = new QLabel(this);
    ldjh = new QLabel(this);
    look::emphasise(ldjh);
    auto* head = new QHBoxLayout;
    head->addWidget(lTitle);
    head->addWidget(ldjh, 1);
    main->addLayout(head);
    auto* form = new QFormLayout;
    lghs = new QLabel(this);
    lyfje = new QLabel(this);
    lsfje = new QLabel(this);
    form->addRow(supplier ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), lghs);
    form->addRow(supplier ? QStringLiteral("应付金额：") : QStringLiteral("应收金额："), lyfje);
    form->addRow(supplier ? QStringLiteral("实付金额：") : QStringLiteral("实收金额："), lsfje);
    main->addLayout(form);
    main->addWidget(new QLabel(QStringLiteral("请在下面输入删除原因（原因将存入系统日志）："), this));
    tnote = new QPlainTextEdit(this);
    main->addWidget(tnote, 1);
    lsm = new QLabel(this);
    lsm->setWordWrap(true);
    look::inform(lsm);
    main->addWidget(lsm);
    addEngineCheck([this] { acct::requireDeletionReason(reason()); }, tnote);
    connect(this, &EditDialog::saved, this, [this] {
        deleted = true;
        showTip(QStringLiteral("信息删除成功！"));
        if (afterDelete) afterDelete();
    });
    resize(460, 330);
}

void DeletionDialog::open(const QString& className, const QString& number, qint64 shownRow,
                          std::function<void()> deleted) {
    acct::DeletionFacts f;
    if (!attempt([&] { f = acct::checkDeletable(number, shownRow, login()); })) {
        // Refused, the row may be stale (deleted or changed by another program): the list reads again.
        if (deleted) deleted();
        return;
    }
    WindowRegistry::open<DeletionDialog>(className, [&](DeletionDialog& d) { d.showFacts(f, std::move(deleted)); });
}

void DeletionDialog::showFacts(const acct::DeletionFacts& f, std::function<void()> deleted) {
    afterDelete = std::move(deleted);
    shown = f;
    lTitle->setText(f.title);
    ldjh->setText(f.number);
    lghs->setText(f.partnerName);
    lyfje->setText(moneyText(f.due));
    lsfje->setText(moneyText(f.paid));
    lsm->setText(f.explanation);
    this->deleted = false;
}

void DeletionDialog::FormActivate() {
    tnote->clear();
    tnote->setFocus();
}

// The 200 characters the log keeps of a reason.
QString DeletionDialog::reason() const { return tnote->toPlainText().trimmed().left(200); }

QString DeletionDialog::save() {
    try {
        // A document of thousands of lines is deleted aside, followed by a bar with 取消 (nothing is
        // deleted when stopped); the program repaints meanwhile but takes no input until the bar shows.
        JobProgress bar(this, 0, false, QStringLiteral("删除"));
        bar.repaintsMeanwhile();
        acct::deleteDocument(shown, reason(), login(), bar.asideReporter(QStringLiteral("正在删除单据……")));
    } catch (const Refusal&) {
        // Gone or changed meanwhile: the list behind reads again, and the refusal is shown.
        if (afterDelete) afterDelete();
        throw;
    }
    return ldjh->text();
}

}  // namespace jxc
