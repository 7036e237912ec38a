/*
 * Takes one payment from or to a partner and posts it as a voucher, asking how to treat the rest
 * when the amount falls short of the debt. open() stores partner, document and callback through
 * prepare(), and FormActivate() then loads the debt, the choices and the open documents from them.
 * On saving, confirmSave() settles the mode that save() puts into the voucher. An empty document
 * means the payment concerns the partner as a whole. Two small choice dialogs return their answers
 * through fields that are reset before each run.
 */
#include "accounts/VoucherWindow.h"

#include "accounts/AccountWindows.h"
#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/accounts/Vouchers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/masterdata/ShopService.h"
#include "ui/AddNewEntry.h"
#include "ui/CodeCombo.h"
#include "ui/DigitBoxes.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc {

using namespace acct;

namespace {
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
// Every supplier-or-customer choice below goes through this test; whatever is not the supplier
// side gets the customer wording.
bool supplier(const AccountSide& s) { return s.side == Side::Supplier; }
}  // namespace

VoucherWindow::VoucherWindow(Side side, QWidget* parent) : EditDialog(parent), side_(sideOf(side)) {
    const bool pay = supplier(side_);
    setWindowTitle(pay ? QStringLiteral("付款单(供货商)") : QStringLiteral("收款单(客户)"));
    auto* top = new QHBoxLayout;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    ghsname = new QLabel(this);
    look::emphasise(ghsname);
    qkje = new QLabel(this);
    look::emphasise(qkje);
    tfkje = new QDoubleSpinBox(this);
    tfkje->setDecimals(2);
    // Negative values are allowed so that a negative outstanding amount can be shown as it is; the
    // check added further down still refuses to save it.
    tfkje->setRange(-99999999, 99999999);
    comFkfs = new CodeCombo(this);
    comYhzh = new CodeCombo(this);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(32);
    ldjh = new QLabel(this);
    look::emphasise(ldjh);
    tdate = new QDateEdit(this);
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    comUser = new CodeCombo(this);
    left->addRow(pay ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), ghsname);
    left->addRow(QStringLiteral("欠款金额："), qkje);
    left->addRow(pay ? QStringLiteral("付款金额：") : QStringLiteral("收款金额："), tfkje);
    left->addRow(pay ? QStringLiteral("付款方式：") : QStringLiteral("收款方式："), comFkfs);
    // Kept as a member because FormActivate() shows or hides the caption together with its box.
    LYhzh = new QLabel(pay ? QStringLiteral("付款账户：") : QStringLiteral("收款账户："), this);
    left->addRow(LYhzh, comYhzh);
    right->addRow(QStringLiteral("单        号："), ldjh);
    right->addRow(pay ? QStringLiteral("付款日期：") : QStringLiteral("收款日期："), tdate);
    right->addRow(QStringLiteral("经  办  人："), comUser);
    right->addRow(QStringLiteral("附加说明："), tnote);
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    body->addLayout(top);
    auto* group = new QGroupBox(pay ? QStringLiteral("将会自动补齐差额的单据(说明：此处只对采购单进行差额处理)")
                                    : QStringLiteral("将会自动补齐差额的单据(说明：此处只对销售单进行差额处理)"),
                                this);
    auto* groupLayout = new QVBoxLayout(group);
    cxGrid = new Grid(group);
    GridColumn count = cols::text("djh", "单据编号", 130, true);
    count.footerCaption = QStringLiteral("单据数量:");
    cxGrid->setColumns({count, cols::documentAmount("yfje", pay ? "应付金额" : "应收金额", kMoney, true),
                        cols::documentAmount("sfje", pay ? "实付金额" : "实收金额", kMoney, true),
                        cols::documentAmount("yhje", "优惠金额", kMoney, true),
                        cols::documentAmount("wfje", "欠款金额", kMoney, true)});
    groupLayout->addWidget(cxGrid);
    body->addWidget(group, 1);
    btnPrin = addRowButton(
        QStringLiteral("打印(F8)"), Qt::Key_F8, [this] { btnPrinClick(); }, true);
    // The amount must be above zero after rounding to four places: 0.01 passes, while 0 and -5 are
    // refused with the side's own text.
    addCheck([this] { return round4(tfkje->value()) > 0; }, QString::fromUtf8(side_.amountRefusal), tfkje);
    // The number depends on the voucher date, so choosing another day works out a new one for the
    // label.
    connect(tdate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        ldjh->setText(getDjhByDate(c(side_.voucherTable), c(side_.voucherNumber), c(side_.voucherPrefix),
                                   d.toString(QStringLiteral("yyyy-MM-dd"))));
    });
    // The account list refills nothing itself: the box is filled again once it has closed.
    attachAddNewEntry(
        comFkfs, paymentText::kAddNewEntry,
        [](QComboBox* box, std::function<void()> closed) { return open::pickPaymentMethod(box, std::move(closed)); },
        [](QComboBox* box) { fillPaymentMethodBox(box); });
    // The account list is opened without the box, so the refill goes through fillAccounts(), the
    // same routine FormActivate() uses.
    attachAddNewEntry(
        comYhzh, accountText::kAddNewEntry,
        [](QComboBox*, std::function<void()> closed) { return open::accountList(std::move(closed)); },
        [this](QComboBox*) { fillAccounts(); });
    // posted is set before the callback runs, so the callback already finds it true. The callback
    // may be empty.
    connect(this, &EditDialog::saved, this, [this] {
        posted = true;
        if (afterSave) afterSave();
    });
    resize(720, 460);
}

void VoucherWindow::open(Side side, const QString& partnerSn, const QString& document, std::function<void()> saved) {
    // The lambda refers to the caller's arguments and moves the callback out, so it must run once,
    // before open() returns.
    WindowRegistry::open<VoucherWindow>(QLatin1String(windowNames(side).voucher),
                                        [&](VoucherWindow& w) { w.prepare(partnerSn, document, std::move(saved)); });
}

// Only stores the request; nothing on screen changes until FormActivate() reads these fields, so
// this has to come first.
void VoucherWindow::prepare(const QString& partnerSn, const QString& document, std::function<void()> saved) {
    afterSave = std::move(saved);
    partnerSn_ = partnerSn;
    document_ = document;
    posted = false;
}

// Rebuilds the whole form from the stored partner and document, discarding anything typed before.
// outstanding_ is read here once and stays the figure confirmSave() compares with, even if the
// debt changes while the window is open.
void VoucherWindow::FormActivate() {
    posted = false;
    ghsname->setText(partnerNameOf(side_, partnerSn_));
    outstanding_ = outstandingOf(side_, partnerSn_, document_);
    const LoginState& who = login();
    // Only the texts "0" and "False" hide the account box; any other value, an empty one included,
    // leaves it visible.
    accountHidden_ = who.cs_xjyh == QLatin1String("0") || who.cs_xjyh == QLatin1String("False");
    LYhzh->setVisible(!accountHidden_);
    comYhzh->setVisible(!accountHidden_);
    qkje->setText(moneyText(outstanding_));
    // Proposes paying the full debt, so saving without a change needs no difference handling.
    tfkje->setValue(outstanding_);
    tdate->setDate(Clock::today());
    // Set explicitly because setDate() emits no dateChanged when the date is already today, and
    // the label would then keep its old number.
    ldjh->setText(getDjh(c(side_.voucherTable), c(side_.voucherNumber), c(side_.voucherPrefix)));
    tnote->clear();
    comUser->clear();
    const Rows staffRows = lists::staff(supplier(side_) ? StaffDuty::Purchase : StaffDuty::Sales);
    for (int i = 0; i < staffRows.count(); ++i)
        if (!staffRows.text(i, QStringLiteral("u_name")).isEmpty())
            comUser->addCodeItem(staffRows.text(i, QStringLiteral("u_name")),
                                 staffRows.text(i, QStringLiteral("u_sn")));
    // The add-new entries first; the first method and the first account are chosen.
    fillPaymentMethodBox(comFkfs);
    // Index 0 is the add-new entry, so index 1 is the first real method. With only the add-new
    // entry present, nothing is selected.
    comFkfs->setCurrentIndex(comFkfs->count() > 1 ? 1 : -1);
    fillAccounts();
    comYhzh->setCurrentIndex(comYhzh->count() > 1 ? 1 : -1);
    cxGrid->setRows(openDocumentRows(side_, partnerSn_));
    // Focus and selection together let the first keystroke replace the proposed amount.
    tfkje->setFocus();
    tfkje->selectAll();
}

// Shows the account name and keeps yh_sn as its code. save() relies on the add-new entry being at
// index 0.
void VoucherWindow::fillAccounts() {
    fillCxComboBoxSn(comYhzh, lists::accounts(), QStringLiteral("yh_name"), accountText::kAddNewEntry,
                     QStringLiteral("yh_sn"));
}

// Returns false to stop the save. With 500 outstanding, an amount of 500 or more keeps the
// paid-in-full mode, while 380 leaves a shortfall of 120 and opens the difference dialog. The mode
// is reset first, so a choice made in an abandoned attempt does not carry over.
bool VoucherWindow::confirmSave() {
    mode_ = QString::fromLatin1(kPaidInFull);
    const double p = round4(tfkje->value());
    if (compareMoney(p, outstanding_) < 0) {
        const bool documentLevel = !document_.isEmpty();
        const Side s = side_.side;
        const double shortfall = round4(outstanding_ - p);
        // Whether a write-off or the advance can be offered is looked up at this moment, for this
        // shortfall; the dialog itself only enables or disables the options.
        mode_ = VoucherDifferenceDialog::ask(s, documentLevel, shortfall, writeOffOffered(side_, partnerSn_),
                                             advanceCovers(side_, partnerSn_, shortfall));
        // An empty mode means the difference dialog was left without an answer, so the voucher is
        // not saved.
        if (mode_.isEmpty()) return false;
    }
    return msg::ask(QStringLiteral("单据保存后不能修改，是否确认保存？\r\n\r\n管理员可以在往来账目中删除错误的单据！"),
                    msg::Answer::Yes);
}

// Relies on confirmSave() having set mode_. The number returned is the one postVoucher() reports;
// the number shown in the label is not passed along.
QString VoucherWindow::save() {
    Voucher v;
    v.partnerSn = partnerSn_;
    v.document = document_;
    v.amount = round4(tfkje->value());
    v.mode = mode_;
    v.date = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Index 0 is the add-new entry and -1 is no selection; both give an empty method, so the
    // entry's caption is never stored as one.
    v.method = comFkfs->currentIndex() > 0 ? comFkfs->currentText() : QString();
    // A hidden account box pays from the first account.
    const int account = accountHidden_ ? 1 : comYhzh->currentIndex();
    // The upper bound matters for the hidden box, whose index is fixed at 1: with no accounts the
    // box holds one entry, 1 < 1 fails and the account stays empty.
    v.account = account > 0 && account < comYhzh->count() ? comYhzh->itemText(account) : QString();
    v.staffSn = comUser->currentCode();
    v.note = tnote->text().trimmed();
    return postVoucher(side_, v, login()).number;
}

// Prints what the form shows at this moment, saved or not, and changes no data. If the template
// cannot be loaded, it stops before setting any variable.
void VoucherWindow::btnPrinClick() {
    const bool pay = supplier(side_);
    const LoginState& who = login();
    const PartnerCardFacts partner = partnerCard(pay ? PartnerKind::Supplier : PartnerKind::Customer, partnerSn_);
    const double amount = round4(tfkje->value());
    Report report;
    if (!report.load(pay ? QStringLiteral("ghsfukuan") : QStringLiteral("khsk"))) return;
    report.clearVariables();
    // Prefix of the partner variables, giving ghsName or khName and so on; the templates must use
    // the same names.
    const QString who2 = pay ? QStringLiteral("ghs") : QStringLiteral("kh");
    report.setVariable(QStringLiteral("bTitle"),
                       who.companyShortName + (pay ? QStringLiteral("付款单") : QStringLiteral("收款单")));
    report.setVariable(QStringLiteral("comName"), who.companyName);
    report.setVariable(QStringLiteral("comTele"), who.companyTele);
    report.setVariable(QStringLiteral("comAddress"), who.companyAddress);
    report.setVariable(who2 + QStringLiteral("Name"), partner.name);
    report.setVariable(who2 + QStringLiteral("Tele"), partner.tele);
    report.setVariable(who2 + QStringLiteral("Address"), partner.address);
    report.setVariable(QStringLiteral("Date"), tdate->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setVariable(QStringLiteral("aname"), who.operatorName);
    report.setVariable(QStringLiteral("uname"), comUser->currentText());
    report.setVariable(QStringLiteral("djh"), ldjh->text());
    report.setVariable(QStringLiteral("fkfs"), comFkfs->currentText());
    report.setVariable(QStringLiteral("pnote"), tnote->text());
    // This text and the digit boxes both come from the same rounded amount, so the two cannot
    // disagree on the printout.
    report.setVariable(QStringLiteral("sf"), getDxMoney(moneyText(amount)));
    setDigitBoxes(report, amount);
    report.preview();
}

VoucherChoiceDialog::VoucherChoiceDialog(Side side, QWidget* parent)
    : ChoiceDialog(supplier(sideOf(side)) ? QStringLiteral("选择付款方式") : QStringLiteral("选择收款方式"), parent),
      side_(sideOf(side)) {
    const bool pay = supplier(side_);
    QGroupBox* g = addGroup(pay ? QStringLiteral("付款方式") : QStringLiteral("收款方式"));
    rZd = addChoice(g, pay ? QStringLiteral("自动分配付款单") : QStringLiteral("自动分配收款单"));
    rFk = addChoice(g, pay ? QStringLiteral("为单据付款") : QStringLiteral("为单据收款"));
}

// Three outcomes: nullopt when cancelled, true for automatic distribution, false for paying this
// document. Callers must test for a value first, since false is a real answer.
std::optional<bool> VoucherChoiceDialog::ask(Side side, const QString& number) {
    const QString name = QLatin1String(windowNames(side).choice);
    auto& d = WindowRegistry::get<VoucherChoiceDialog>(name);
    d.setDocument(number);
    run(name);
    if (!d.chosen) return std::nullopt;
    return d.spread;
}

// Runs before each showing, so the caption names the current document and an answer left from an
// earlier run is cleared.
void VoucherChoiceDialog::setDocument(const QString& number) {
    rFk->setText(QStringLiteral("为单据") + number + QString::fromUtf8(side_.payWord));
    setChoice(1);
    chosen = false;
}

// Both results are stored before accept() closes the dialog, because ask() reads them as soon as
// run() returns.
void VoucherChoiceDialog::confirm() {
    spread = rZd->isChecked();
    chosen = true;
    accept();
}

void VoucherChoiceDialog::cancel() { chosen = false; }

// The level is fixed at construction because it decides which options exist: the advance option is
// created only for a single document, so other methods must test rYfk before using it. Captions
// start empty, as they contain the shortfall that prepare() fills in.
VoucherDifferenceDialog::VoucherDifferenceDialog(Side side, bool documentLevel, QWidget* parent)
    : ChoiceDialog(QStringLiteral("差额处理"), parent), side_(sideOf(side)), documentLevel_(documentLevel) {
    const bool pay = supplier(side_);
    auto* text = new QLabel((pay ? (documentLevel ? QStringLiteral("付款金额小于该单据欠款金额，")
                                                  : QStringLiteral("付款金额小于我方欠款金额，"))
                                 : QStringLiteral("收款金额小于该单据欠款金额，")) +
                                QStringLiteral("\n请在下面选项中对差额的处理做出选择："),
                            this);
    body->addWidget(text);
    QGroupBox* g = addGroup(QStringLiteral("差额处理选项"));
    if (documentLevel) rYfk = addChoice(g, QString());
    rYh = addChoice(g, QString());
    rQk = addChoice(g, QString());
}

QString VoucherDifferenceDialog::ask(Side side, bool documentLevel, double shortfall, bool writeOffOffered,
                                     bool advanceOffered) {
    // Each level has its own registry name, so a dialog built for one level is not used for the
    // other.
    const QString name =
        QLatin1String(documentLevel ? windowNames(side).documentDifference : windowNames(side).partnerDifference);
    auto& d = WindowRegistry::get<VoucherDifferenceDialog>(name);
    d.prepare(shortfall, writeOffOffered, advanceOffered);
    run(name);
    return d.mode;
}

// Must run before each showing: it writes the shortfall into every caption, sets which options are
// available and clears the last answer.
void VoucherDifferenceDialog::prepare(double shortfall, bool writeOffOffered, bool advanceOffered) {
    const bool pay = supplier(side_);
    const QString d = moneyText(shortfall);
    if (rYfk) {
        rYfk->setText((pay ? QStringLiteral("从我方预付款中扣除") : QStringLiteral("从客户预付款中扣除")) + d +
                      QStringLiteral("元"));
        rYfk->setEnabled(advanceOffered);
    }
    if (pay)
        rYh->setText((documentLevel_ ? QStringLiteral("该单据对我方欠款") : QStringLiteral("对我方欠款")) + d +
                     QStringLiteral("元进行核销"));
    else
        rYh->setText(QStringLiteral("该单据对客户欠款") + d + QStringLiteral("元进行核销"));
    // A write-off can always be chosen for a single document; for the partner as a whole it
    // depends on writeOffOffered.
    rYh->setEnabled(documentLevel_ || writeOffOffered);
    if (pay)
        rQk->setText((documentLevel_ ? QStringLiteral("该单据我方欠款") : QStringLiteral("我方欠款")) + d +
                     QStringLiteral("元"));
    else
        rQk->setText(QStringLiteral("该单据客户欠款") + d + QStringLiteral("元"));
    // Keeping the debt is the one option never disabled here, so the preselected choice can always
    // be confirmed.
    rQk->setChecked(true);
    mode.clear();
}

// Turns the checked option into the mode text for the voucher. Keeping the debt is the fallback
// when neither of the other options is checked.
void VoucherDifferenceDialog::confirm() {
    if (rYfk && rYfk->isChecked())
        mode = QString::fromLatin1(kFromAdvance);
    else if (rYh->isChecked())
        mode = QString::fromLatin1(kWriteOff);
    else
        mode = QString::fromLatin1(kKeepDebt);
    accept();
}

// The empty mode travels back through ask() and makes confirmSave() give up the save.
void VoucherDifferenceDialog::cancel() { mode.clear(); }

}  // namespace jxc
