/*
 * Three list windows (accounts, payment methods, document remarks) work over the engine's
 * masterdata functions, which hold the data; the windows keep just the picked target and the key
 * of the record being edited. A list opens its dialogs by registered name, so
 * registerShopWindows() has to run before any of them can be opened. For a modify, the list hands
 * the dialog the row's code and id, FormActivate() then fills the boxes from the engine, and
 * save() writes them back and returns the record's code. The payment and remark lists also serve
 * as pickers: the opener calls setTarget() first, and the choice goes back into that box on
 * closing.
 */
#include "masterdata/ShopWindows.h"

#include "engine/masterdata/Lists.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// Both limits are ten characters long as text, 9999999.99 and -999999.99; the minus sign takes one
// place, so the negative side has one digit fewer. The currency sign is a prefix of the box and
// does not count.
QDoubleSpinBox* moneyBox(QWidget* parent) {
    auto* b = new QDoubleSpinBox(parent);
    b->setDecimals(2);
    // At most ten characters as typed.
    b->setRange(-999999.99, 9999999.99);
    b->setPrefix(QStringLiteral("￥"));
    return b;
}
}  // namespace

// ---- cash and bank accounts ----------------------------------------------------------------

BankAccountWindow::BankAccountWindow(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Exit, false) {
    setWindowTitle(QStringLiteral("现金银行期初建账"));
    resize(640, 380);
    btnQcje = addToolButton(QStringLiteral("期初金额"), [this] { openingAmount(); });
    GridColumn sn(QStringLiteral("yh_sn"), QStringLiteral("编号"), GridColumn::Text, {}, false, false, 70);
    GridColumn type(QStringLiteral("yh_type"), QStringLiteral("账户类型"), GridColumn::Text, {}, false, true, 120);
    grid->setColumns({
        sn,
        type,
        GridColumn(QStringLiteral("yh_name"), QStringLiteral("账户名称"), GridColumn::Text, {}, false, false, 120),
        GridColumn(QStringLiteral("yh_zje"), QStringLiteral("期初金额"), GridColumn::Money, kMoney, false, false, 110),
        GridColumn(QStringLiteral("yh_note"), QStringLiteral("备注"), GridColumn::Text, {}, false, false, 160),
    });
}

void BankAccountWindow::loadList() { grid->setRows(accountList()); }
QString BankAccountWindow::currentSn() const { return grid->currentText(QStringLiteral("yh_sn")); }
void BankAccountWindow::addRecord() { openEditor(QStringLiteral("TF_Yhzh_Add"), QStringLiteral("yh_sn")); }

// The cash account is recognised by the name in the row, not by its code, and is turned away
// before an editor opens.
void BankAccountWindow::modifyRecord() {
    if (grid->currentText(QStringLiteral("yh_name")) == kCashAccountName) {
        msg::info(accountText::kCashNoModify);
        return;
    }
    openEditorOn<AccountEditor>(QStringLiteral("TF_Yhzh_Modi"), QStringLiteral("yh_sn"), currentSn(), currentRowId());
}

// The refusals come before the question, so nobody is asked to confirm a deletion that cannot
// happen. The code and row id are noted at the start, and the same pair is used after the question
// has been answered.
void BankAccountWindow::deleteRecord() {
    const QString sn = currentSn();
    const qint64 shown = currentRowId();
    if (grid->currentText(QStringLiteral("yh_name")) == kCashAccountName) {
        msg::info(accountText::kCashNoDelete);
        return;
    }
    // Journal rows name the account: it stays while they do.
    if (accountHasJournal(sn)) {
        msg::info(accountText::kUsedNoDelete);
        return;
    }
    if (!msg::ask(accountText::kDeleteQuestion, msg::Answer::No)) return;
    attempt([&] { deleteAccount(sn, shown); });
    // Runs whether or not the deletion succeeded, so the list shows what is stored now.
    reload();
}

// The cash account is not refused here as it is in modifyRecord(), so its opening amount can be
// set through this dialog while it has no journal rows. Without a current row nothing happens.
void BankAccountWindow::openingAmount() {
    if (grid->currentRow() < 0) return;
    const QString sn = currentSn();
    if (accountHasJournal(sn)) {
        msg::info(accountText::kHasJournal);
        return;
    }
    openEditorOn<OpeningBalanceDialog>(QStringLiteral("TF_Yhzh_Qcjz"), QStringLiteral("yh_sn"), sn, currentRowId());
}

// One class serves both adding and modifying. The mode is fixed at construction, and
// registerShopWindows() registers one name for each mode.
AccountEditor::AccountEditor(bool modify, QWidget* parent)
    : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")), modify_(modify) {
    setWindowTitle(modify ? QStringLiteral("修改银行账户") : QStringLiteral("增加银行账户"));
    resize(380, 230);
    auto* group = new QGroupBox(QStringLiteral("账户信息"), this);
    auto* form = new QFormLayout(group);
    ttype = new QLineEdit(group);
    ttype->setMaxLength(32);
    tname = new QLineEdit(group);
    tname->setMaxLength(16);
    tzje = moneyBox(group);
    tnote = new QLineEdit(group);
    tnote->setMaxLength(64);
    form->addRow(QStringLiteral("账户类型："), ttype);
    form->addRow(QStringLiteral("账户名称："), tname);
    form->addRow(QStringLiteral("期初余额："), tzje);
    form->addRow(QStringLiteral("备注："), tnote);
    body->addWidget(group);
    addRequired(tname, accountText::kNoName);
    addRequired(ttype, accountText::kNoType);
}

// When adding, a default AccountFields overwrites whatever the boxes held from the previous
// opening. When modifying, editRecord() must have set sn_ by now, because the fields are read by
// that code.
void AccountEditor::FormActivate() {
    const AccountFields f = modify_ ? accountFields(sn_) : AccountFields{};
    ttype->setText(f.type);
    tname->setText(f.name);
    tzje->setValue(f.balance);
    tnote->setText(f.note);
    // An account the journal names keeps its name and balance.
    lockWhenInUse({tname, tzje}, modify_ && accountHasJournal(sn_));
    ttype->setFocus();
}

// Returns the account's code in both modes: the one addAccount() gives for a new account, or the
// unchanged sn_ after a modify. The texts are passed on as typed.
QString AccountEditor::save() {
    AccountFields f;
    f.type = ttype->text();
    f.name = tname->text();
    f.note = tnote->text();
    f.balance = tzje->value();
    if (!modify_) return addAccount(f);
    modifyAccount(sn_, row_, f);
    return sn_;
}

OpeningBalanceDialog::OpeningBalanceDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("期初金额"));
    resize(320, 150);
    auto* form = new QFormLayout;
    yhzh = new QLabel(this);
    tfyje = moneyBox(this);
    form->addRow(QStringLiteral("银行账户："), yhzh);
    form->addRow(QStringLiteral("期初金额："), tfyje);
    body->addLayout(form);
}

// The amount starts at 0 and not at the balance on file, so confirming without typing passes 0 to
// the engine. The label shows the name only, to tell the user which account is meant.
void OpeningBalanceDialog::FormActivate() {
    yhzh->setText(accountFields(sn_).name);
    tfyje->setValue(0);
    tfyje->setFocus();
}

QString OpeningBalanceDialog::save() {
    setAccountOpeningBalance(sn_, row_, tfyje->value());
    return sn_;
}

// ---- payment methods -----------------------------------------------------------------------

PaymentMethodList::PaymentMethodList(QWidget* parent) : ListWindow(parent, Add | Delete | Exit, false) {
    setWindowTitle(QStringLiteral("付款方式"));
    resize(420, 340);
    grid->setColumns({
        GridColumn(QStringLiteral("fk_sn"), QStringLiteral("编号"), GridColumn::Text, {}, false, true, 90),
        GridColumn(QStringLiteral("fk_name"), QStringLiteral("付款方式"), GridColumn::Text, {}, false, false, 200),
    });
}

// The target is set first because shownChoice() reads the text from it. A null box replaces the
// earlier target too, and then no row is searched for.
void PaymentMethodList::setTarget(QComboBox* box) {
    target_.setTarget(box);
    if (box) pickFrom(QStringLiteral("fk_name"), target_.shownChoice());
}

void PaymentMethodList::loadList() { grid->setRows(paymentMethodList()); }
void PaymentMethodList::addRecord() { openEditor(QStringLiteral("TF_Fkfs_Add"), QStringLiteral("fk_sn")); }

void PaymentMethodList::deleteRecord() {
    // Vouchers keep the method's name as text and no table refers to the row itself, so a
    // method can always go; the vouchers that name it keep their text.
    if (!msg::ask(paymentText::kDeleteQuestion, msg::Answer::No)) return;
    const QString sn = grid->currentText(QStringLiteral("fk_sn"));
    attempt([&] { deletePaymentMethod(sn, currentRowId()); });
    reload();
}

// The box is refilled and not merely set, since methods may have been added or deleted while this
// list was open; the clicked name is then chosen in it. The name is read before anything else
// changes. Without a highlighted row the window stays open.
void PaymentMethodList::rowDoubleClicked() {
    const int row = grid->highlightedRow();
    if (row < 0) return;
    const QString name = grid->text(row, QStringLiteral("fk_name"));
    target_.refillTarget([](QComboBox* box) { fillPaymentMethodBox(box); }, name);
    // Forgotten after use, so that a later opening without setTarget() does not write into this
    // box again.
    target_.clearTarget();
    close();
}

PaymentMethodAddDialog::PaymentMethodAddDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("增加付款方式"));
    resize(320, 120);
    auto* form = new QFormLayout;
    tname = new QLineEdit(this);
    limitText(tname, 32, true);
    form->addRow(QStringLiteral("付款方式："), tname);
    body->addLayout(form);
    addRequired(tname, paymentText::kNoName);
}

void PaymentMethodAddDialog::FormActivate() { tname->setFocus(); }

// Unlike the account boxes, the text goes through storedText() before it is stored.
QString PaymentMethodAddDialog::save() { return addPaymentMethod(storedText(tname, TextRule::Filter)); }

// ---- document remarks ----------------------------------------------------------------------

DocumentRemarkList::DocumentRemarkList(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Exit, false) {
    setWindowTitle(QStringLiteral("单据备注信息设置"));
    resize(520, 400);
    btn_Add->setText(QStringLiteral("新增"));
    btn_Exit->setText(QStringLiteral("取消"));
    btnOK = addToolButton(QStringLiteral("确定"), [this] { confirm(); });
    grid->setColumns({
        GridColumn(QStringLiteral("dj_sn"), QStringLiteral("编号"), GridColumn::Text, {}, false, true, 90),
        GridColumn(QStringLiteral("dj_name"), QStringLiteral("内容"), GridColumn::Text, {}, false, false, 320),
    });
    // The common remarks and the notes typed on purchase receipts, on tabs at the bottom.
    cxPage = new QTabWidget(this);
    cxPage->setTabPosition(QTabWidget::South);
    // The grid already sits in the window's main layout. It is taken out before the tab widget
    // adopts it, and the tab widget then fills its place with all the stretch.
    mainLayout->removeWidget(grid);
    cxPage->addTab(grid, QStringLiteral("单据常用备注信息"));
    historyGrid = new Grid(cxPage);
    historyGrid->setColumns({GridColumn(QStringLiteral("j_note"), QStringLiteral("内容"), GridColumn::Text, {}, false, true, 380)});
    // This must stay the second tab, because confirm() takes index 1 to mean the history.
    cxPage->addTab(historyGrid, QStringLiteral("单据备注录入历史"));
    mainLayout->addWidget(cxPage, 1);
}

// Each opening starts on the common remarks, and the tab is switched before the base class
// activates so that its grid is the one in view by then. The history is read again each time, as
// new notes may have been typed since.
void DocumentRemarkList::FormActivate() {
    cxPage->setCurrentIndex(0);
    ListWindow::FormActivate();
    historyGrid->setRows(remarkHistory());
}

// The box is held by a QPointer, which turns null if the box is destroyed while the picker is
// open; confirm() tests for that. The text is trimmed only for finding the matching row, and the
// box itself is not changed.
void DocumentRemarkList::setTarget(QLineEdit* box) {
    target_ = box;
    if (box) pickFrom(QStringLiteral("dj_name"), box->text().trimmed());
}

void DocumentRemarkList::loadList() { grid->setRows(remarkList()); }

// Adding and modifying share one registered dialog, so the empty code is passed explicitly. It
// replaces the code left by an earlier modify, and the editor takes an empty code to mean a new
// remark.
void DocumentRemarkList::addRecord() {
    openEditorOn<DocumentRemarkEditor>(QStringLiteral("TF_Djbz_Add"), QStringLiteral("dj_sn"), QString());
}

void DocumentRemarkList::modifyRecord() {
    openEditorOn<DocumentRemarkEditor>(QStringLiteral("TF_Djbz_Add"), QStringLiteral("dj_sn"),
                                       grid->currentText(QStringLiteral("dj_sn")), currentRowId());
}

void DocumentRemarkList::deleteRecord() {
    // Documents copy a remark as text; nothing refers to the row.
    if (!msg::ask(remarkText::kDeleteQuestion, msg::Answer::No)) return;
    const QString sn = grid->currentText(QStringLiteral("dj_sn"));
    attempt([&] { deleteRemark(sn, currentRowId()); });
    reload();
}

// The shown tab decides both the grid and the column: with the history in front and its row 2
// highlighted, j_note of row 2 is taken, otherwise dj_name from the common remarks.
void DocumentRemarkList::confirm() {
    const bool history = cxPage->currentIndex() == 1;
    Grid* shown = history ? historyGrid : grid;
    const int row = shown->highlightedRow();
    // No row highlighted: the note stays as it is.
    if (target_ && row >= 0)
        target_->setText(shown->text(row, history ? QStringLiteral("j_note") : QStringLiteral("dj_name")));
    // Cleared even when nothing was taken, so the next opening without a target writes nowhere.
    target_.clear();
    close();
}

// No title is set here, because it depends on whether a remark is being added or modified, which
// is known only in FormActivate().
DocumentRemarkEditor::DocumentRemarkEditor(QWidget* parent) : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")) {
    resize(380, 120);
    auto* form = new QFormLayout;
    tname = new QLineEdit(this);
    limitText(tname, kRemarkLength, true);
    form->addRow(QStringLiteral("内容："), tname);
    body->addLayout(form);
    addRequired(tname, remarkText::kNoText);
}

void DocumentRemarkEditor::FormActivate() {
    if (sn_.isEmpty()) {
        setWindowTitle(QStringLiteral("增加常用备注信息"));
        tname->clear();
    } else {
        setWindowTitle(QStringLiteral("修改常用备注信息"));
        tname->setText(remarkOf(sn_));
    }
    tname->setFocus();
}

// The mode is decided by the same test on sn_ as in FormActivate(), so title and action agree. The
// text is prepared once for both paths.
QString DocumentRemarkEditor::save() {
    const QString text = storedText(tname, TextRule::Filter);
    if (sn_.isEmpty()) return addRemark(text);
    modifyRemark(sn_, row_, text);
    return sn_;
}

// The names must match the strings that the lists pass when opening a dialog. AccountEditor needs
// factory functions because its constructor takes the mode as an argument, while TF_Djbz_Add is
// registered once and serves both modes.
void registerShopWindows() {
    WindowRegistry::registerClass<BankAccountWindow>(QStringLiteral("TF_Yhzh"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Yhzh_Add"), [] { return new AccountEditor(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Yhzh_Modi"), [] { return new AccountEditor(true); });
    WindowRegistry::registerClass<OpeningBalanceDialog>(QStringLiteral("TF_Yhzh_Qcjz"));
    WindowRegistry::registerClass<PaymentMethodList>(QStringLiteral("TF_Fkfs"));
    WindowRegistry::registerClass<PaymentMethodAddDialog>(QStringLiteral("TF_Fkfs_Add"));
    WindowRegistry::registerClass<DocumentRemarkList>(QStringLiteral("TF_Djbz"));
    WindowRegistry::registerClass<DocumentRemarkEditor>(QStringLiteral("TF_Djbz_Add"));
}

}  // namespace jxc
