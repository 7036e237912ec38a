/*
 * Holds the helpers the finance windows share. The box fillers read the staff and account lists
 * through the engine and leave the first entry chosen, and the dialog base hangs an empty form
 * layout in its body for the subclasses to fill. The voucher functions copy prepared values into a
 * report, and one of them goes on to preview it.
 */
#include "finance/FinanceForms.h"

#include "datalayer/Db.h"
#include "engine/finance/FinanceQueries.h"
#include "ui/DigitBoxes.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace jxc {

void fillStaffBox(QComboBox* box, bool allEntry) {
    // Signals stay blocked until the first entry is chosen, so no slot reacts to a half-filled
    // list or takes the refill for a choice by the user.
    box->blockSignals(true);
    box->clear();
    if (allEntry) box->addItem(QStringLiteral("所有员工"), QStringLiteral("-1"));
    const Rows staff = finance::staffList();
    for (int i = 0; i < staff.count(); ++i)
        box->addItem(staff.text(i, QStringLiteral("u_name")), staff.text(i, QStringLiteral("u_sn")));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    box->blockSignals(false);
}

QString chosenStaffSn(const QComboBox* box) {
    const QString sn = box->currentData().toString();
    // An empty box gives invalid data, which turns into "" as well, so callers need one test for
    // both cases.
    return sn == QLatin1String("-1") ? QString() : sn;
}

void fillAccountBox(QComboBox* box) {
    box->blockSignals(true);
    box->clear();
    const Rows accounts = finance::accountList();
    // Accounts carry no item data, so a dialog has to read the chosen one by its text.
    for (int i = 0; i < accounts.count(); ++i) box->addItem(accounts.text(i, QStringLiteral("yh_name")));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    box->blockSignals(false);
}

QDoubleSpinBox* financeAmountBox(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    // Ten characters at most: 9999999.99.
    box->setRange(-9999999.99, 9999999.99);
    box->setDecimals(2);
    box->setPrefix(QStringLiteral("￥"));
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setGroupSeparatorShown(true);
    box->setMinimumWidth(140);
    return box;
}

QLineEdit* noteBox(QWidget* parent, int maxLength, bool dropPunctuation) {
    auto* box = new QLineEdit(parent);
    EditDialog::limitText(box, maxLength, dropPunctuation);
    return box;
}

FinanceDialog::FinanceDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("增加(F5)"), QStringLiteral("退出(Esc)")) {
    form = new QFormLayout;
    body->addLayout(form);
}

void FinanceDialog::addPrintButton(std::function<void()> print) {
    btnPrin = addRowButton(QStringLiteral("打印(F4)"), Qt::Key_F4, std::move(print));
}

void showDialogThen(const QString& className, QObject* context, std::function<void()> after) {
    QDialog* dialog = WindowRegistry::window(className);
    if (!dialog) return;
    // Connected before the dialog is shown, since it may finish inside showModal. The connection
    // is single-shot: if the same dialog is shown again, an earlier callback does not run a second
    // time.
    QObject::connect(
        dialog, &QDialog::finished, context, [after = std::move(after)](int) { after(); }, Qt::SingleShotConnection);
    WindowRegistry::showModal(className);
}

bool loadVoucher(Report& report, const finance::VoucherData& voucher) {
    if (!report.load(QStringLiteral("fkpz"))) return false;
    // Cleared before the new values go in, so no variable that came with the report stays among
    // them.
    report.clearVariables();
    for (const auto& [name, value] : voucher.variables) report.setVariable(name, value);
    setDigitBoxes(report, voucher.amount);
    return true;
}

bool previewVoucher(const finance::VoucherData& voucher) {
    Report report;
    return loadVoucher(report, voucher) && report.preview();
}

}  // namespace jxc
