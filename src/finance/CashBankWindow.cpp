/*
 * Shows the accounts in an upper grid and the journal of the current one below, and posts
 * withdrawals, deposits and transfers from dialogs. Choosing an account or a staff member starts a
 * search, and runQuery reads the account, period and staff from the controls to fill the journal.
 * After a dialog the accounts are reloaded with signals blocked, so the journal stays until the
 * next search. The dialogs clear their inputs on activation, and save() packs them into a struct
 * that goes to the posting functions with the login.
 */
#include "finance/CashBankWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "engine/finance/CashPosting.h"
#include "engine/finance/FinanceQueries.h"
#include "finance/FinanceForms.h"
#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The section after the semicolon is for negative amounts and puts the minus before the currency
// sign.
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
}

CashBankWindow::CashBankWindow(QWidget* parent) : QueryWindow(parent, QStringLiteral("查询日期："), Print | Exit) {
    setWindowTitle(QStringLiteral("财务报表管理--现金银行"));
    resize(860, 560);
    btn_Chuk = addToolButton(QStringLiteral("出款"), [this] { openDialog(QStringLiteral("TF_Xjyh_Ck")); });
    btn_Rukuan = addToolButton(QStringLiteral("进款"), [this] { openDialog(QStringLiteral("TF_Xjyh_Jk")); });
    btn_Yhzz = addToolButton(QStringLiteral("银行转账"), [this] { openDialog(QStringLiteral("TF_Xjyh_Zz")); });
    btn_Qcjz = addToolButton(QStringLiteral("期初建账"), [this] { open::accountList([this] { loadAccounts(); }); });

    cxGrid1View = new Grid(queryPage);
    cxGrid1View->setColumns({
        cols::hidden("id"),
        cols::hidden("yh_sn"),
        cols::hidden("yh_type"),
        cols::text("yh_name", "项目名称", 200),
        cols::money("yh_zje", "累计金额", kMoney, true, 160),
        cols::text("yh_note", "附加说明", 300),
    });
    // The accounts above the period bar and the journal.
    stripLayout->removeWidget(period);
    pageLayout->insertWidget(1, cxGrid1View, 2);
    pageLayout->insertWidget(2, period);
    // Covers moves by keyboard as well; loadAccounts blocks this signal while it refills the grid.
    connect(cxGrid1View, &Grid::currentRowChanged, this, [this](int) { search(); });
    // A click on the account already chosen searches again too.
    connect(cxGrid1View->view(), &QTableView::clicked, this, [this] { search(); });

    comUser = new QComboBox(period);
    comUser->setMinimumWidth(110);
    btnPrin2 = plainButton(QStringLiteral("打印明细(F3)"), period);
    connect(btnPrin2, &QPushButton::clicked, this, [this] { printJournal(); });
    fymx = new QLabel(period);
    look::inform(fymx, true);
    period->row->addWidget(new QLabel(QStringLiteral("业务员名称："), period));
    period->row->addWidget(comUser);
    period->row->addWidget(btnPrin2);
    period->row->addWidget(fymx);
    period->row->addStretch(1);
    connect(comUser, &QComboBox::currentIndexChanged, this, [this](int) { search(); });

    // The journal is the base window's own grid under a second name, so runQuery and printJournal
    // can write grid.
    cxGrid2View = grid;
    grid->setColumns({
        cols::hidden("id"),
        cols::text("xj_rq", "日期", 100, true),
        cols::text("gl_djh", "单据号", 140),
        cols::text("xj_dlx", "单据类型", 100),
        cols::money("xj_je", "金额", kMoney, true, 110),
        cols::text("u_name", "经办人", 80),
        cols::text("ghs_name", "供货商/客户", 140),
        cols::text("xj_note", "备注", 200),
        cols::hidden("ghs_sn"),
        cols::hidden("ck_name"),
        cols::hidden("xj_kmmc"),
        cols::hidden("a_name"),
    });
    bindKey(Qt::Key_F3, [this] { printJournal(); });
}

// Accounts and staff are filled before the base activation, because a search started there reads
// both. The box is silenced while it fills; otherwise its index changes would start searches
// before the accounts are loaded.
void CashBankWindow::FormActivate() {
    comUser->blockSignals(true);
    fillStaffBox(comUser, true);
    comUser->blockSignals(false);
    loadAccounts();
    QueryWindow::FormActivate();
}

void CashBankWindow::loadAccounts() {
    // The journal keeps its rows until the next search.
    const int row = cxGrid1View->currentRow();
    // The former state is put back at the end instead of plain false, so a caller that had blocked
    // the grid itself keeps it blocked.
    const bool blocked = cxGrid1View->blockSignals(true);
    cxGrid1View->setRows(finance::accountList());
    // Keeps the position, not the account, and clamps it: row 4 with 3 accounts left becomes 2,
    // and -1 (no row) becomes 0.
    if (cxGrid1View->rowCount() > 0) cxGrid1View->setCurrentRow(qBound(0, row, cxGrid1View->rowCount() - 1));
    cxGrid1View->blockSignals(blocked);
}

// With no current account the name is empty and the caption reads []明细. Index 0 of the staff box
// passes an empty name instead of its caption. The staff is passed by name here, while the dialogs
// post what chosenStaffSn gives.
void CashBankWindow::runQuery() {
    const int row = cxGrid1View->currentRow();
    const QString account = row >= 0 ? cxGrid1View->text(row, QStringLiteral("yh_name")) : QString();
    fymx->setText(QStringLiteral("[") + account + QStringLiteral("]明细"));
    grid->setRows(finance::accountJournal(account, period->from(), period->to(),
                                          comUser->currentIndex() > 0 ? comUser->currentText() : QString()));
}

void CashBankWindow::openDialog(const QString& className) {
    // The balances the posting moved; the journal waits for the next search.
    showDialogThen(className, this, [this] { loadAccounts(); });
}

void CashBankWindow::printList() {
    if (cxGrid1View->rowCount() == 0) return;
    previewListReport(QStringLiteral("xjyhzh"), cxGrid1View);
}

// The title is the caption left by the last search; staff and dates are read from the controls at
// the moment of printing.
void CashBankWindow::printJournal() {
    previewListReport(QStringLiteral("xjyhmx"), grid,
                      {{QStringLiteral("title"), fymx->text()},
                       {QStringLiteral("uName"), comUser->currentText()},
                       {QStringLiteral("date1"), period->fromText()},
                       {QStringLiteral("date2"), period->toText()}});
}

// ---- withdrawal and deposit -------------------------------------------------------------------

CashMovementDialog::CashMovementDialog(bool deposit, QWidget* parent) : FinanceDialog(parent), deposit_(deposit) {
    // The flag chooses the wording here; save and btnPrinClick read deposit_ to choose the posting
    // and the voucher kind.
    setWindowTitle(deposit ? QStringLiteral("进款") : QStringLiteral("出款"));
    resize(420, 240);
    comYhzh = new QComboBox(this);
    comUser = new QComboBox(this);
    tfyje = financeAmountBox(this);
    tnote = noteBox(this, 100, false);
    form->addRow(deposit ? QStringLiteral("进款账户：") : QStringLiteral("出款账户："), comYhzh);
    form->addRow(QStringLiteral("经  办  人："), comUser);
    form->addRow(deposit ? QStringLiteral("进款金额：") : QStringLiteral("出款金额："), tfyje);
    form->addRow(QStringLiteral("备        注："), tnote);
    auto* hint = new QLabel(deposit ? QStringLiteral("(进款：如还款，转款等款项收入的项目。)")
                                    : QStringLiteral("(出款：如借款，转款等款项支出的项目。)"),
                            this);
    look::inform(hint);
    body->addWidget(hint);
    addPrintButton([this] { btnPrinClick(); });
}

// Resets the inputs at activation so that nothing from an earlier entry stays. The amount is
// focused and selected so that typing replaces the 0.
void CashMovementDialog::FormActivate() {
    fillAccountBox(comYhzh);
    fillStaffBox(comUser);
    tnote->clear();
    tfyje->setValue(0);
    tfyje->setFocus();
    tfyje->selectAll();
}

QString CashMovementDialog::save() {
    // Filled by position: account, amount, staff, note.
    const finance::CashMovement m{comYhzh->currentText(), tfyje->value(), chosenStaffSn(comUser), tnote->text()};
    if (deposit_)
        finance::postDeposit(m, login());
    else
        finance::postWithdrawal(m, login());
    return m.account;
}

// Previews what the fields hold now and posts nothing. A deposit to 现金 gives a receipt whose item
// reads 现金(进款); a withdrawal gives a payment with 现金(出款).
bool CashMovementDialog::btnPrinClick() {
    const QString account = comYhzh->currentText();
    return previewVoucher(
        finance::voucherData(deposit_ ? finance::VoucherKind::Receipt : finance::VoucherKind::Payment,
                             account + (deposit_ ? QStringLiteral("(进款)") : QStringLiteral("(出款)")), account,
                             tfyje->value(), comUser->currentText(), tnote->text(), login()));
}

// ---- transfer -----------------------------------------------------------------------------------

TransferDialog::TransferDialog(QWidget* parent) : FinanceDialog(parent) {
    setWindowTitle(QStringLiteral("转账"));
    resize(420, 270);
    comYhzh = new QComboBox(this);
    comYhzh1 = new QComboBox(this);
    comUser = new QComboBox(this);
    tfyje = financeAmountBox(this);
    tnote = noteBox(this, 100, false);
    form->addRow(QStringLiteral("转出账户："), comYhzh);
    form->addRow(QStringLiteral("转入账户："), comYhzh1);
    form->addRow(QStringLiteral("经  办  人："), comUser);
    form->addRow(QStringLiteral("出款金额："), tfyje);
    form->addRow(QStringLiteral("备        注："), tnote);
    auto* hint = new QLabel(QStringLiteral("(出款：如借款，转款等款项支出的项目。)"), this);
    look::inform(hint);
    body->addWidget(hint);
}

void TransferDialog::FormActivate() {
    // Both account boxes get the same list; comYhzh is the source and comYhzh1 the target.
    fillAccountBox(comYhzh);
    fillAccountBox(comYhzh1);
    fillStaffBox(comUser);
    tnote->clear();
    tfyje->setValue(0);
    tfyje->setFocus();
    tfyje->selectAll();
}

QString TransferDialog::save() {
    // Source first, then target: both are plain strings, so swapping them would compile and turn
    // the transfer round.
    const finance::AccountTransfer t{comYhzh->currentText(), comYhzh1->currentText(), tfyje->value(),
                                     chosenStaffSn(comUser), tnote->text()};
    finance::postAccountTransfer(t, login());
    return t.fromAccount;
}

}  // namespace jxc
