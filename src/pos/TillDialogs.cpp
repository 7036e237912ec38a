/*
 * Runs the till's dialogs for payment, rounding off, choosing a member, held sales, the lock and
 * the hand-over. They are opened through the WindowRegistry, which lets the opening function set
 * the dialog's data and, except for the lock, a callback to the till. Work is done in save() or,
 * for held sales, in the toolbar actions, and the outcome returns through the callback. Payment,
 * member choice and hand-over call back from the accepted signal instead of from save(), so the
 * till moves on after the dialog has closed.
 */
#include "pos/TillDialogs.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/pos/TillQueries.h"
#include "engine/pos/TillSettings.h"
#include "pos/Receipt.h"
#include "pos/TillBoxes.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace jxc {

namespace {

// The validator is a child of the box and is deleted with it. An empty text passes, so callers
// must cope with one.
QLineEdit* digitsBox(QWidget* parent, int length) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(length);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

QString yuan(double v) { return moneyText(v) + QStringLiteral("元"); }

}  // namespace

// ---- 付款 ----

TillPaymentDialog::TillPaymentDialog(QWidget* parent) : EditDialog(parent) {
    setWindowTitle(QStringLiteral("付款"));
    look::windowMargins(static_cast<QBoxLayout*>(layout()));
    auto* form = new QFormLayout;
    yfje = new QLabel(this);
    tfkje = new QLineEdit(this);
    // Four places match the precision setRoundingOff() keeps; no length limit is given.
    takePlainDecimals(tfkje, 4);
    tzlje = new QLabel(this);
    tmlje = new QLabel(QStringLiteral("0"), this);
    note = new QLabel(this);
    QFont big = yfje->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    for (QWidget* w : {static_cast<QWidget*>(yfje), static_cast<QWidget*>(tfkje), static_cast<QWidget*>(tzlje)})
        w->setFont(big);
    look::emphasise(yfje);
    look::emphasise(tzlje);
    form->addRow(QStringLiteral("应付金额："), yfje);
    form->addRow(QStringLiteral("付款金额："), tfkje);
    form->addRow(QStringLiteral("找零金额："), tzlje);
    form->addRow(QStringLiteral("抹零金额："), tmlje);
    form->addRow(QString(), note);
    body->addLayout(form);
    auto* printRow = new QHBoxLayout;
    chkPrint = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
    // Two digits allow up to 99 copies. The box may be left empty or at 0, and save() then prints
    // one copy.
    txp = digitsBox(this, 2);
    txp->setText(QStringLiteral("1"));
    txp->setMaximumWidth(50);
    printRow->addWidget(chkPrint);
    printRow->addWidget(txp);
    printRow->addWidget(new QLabel(QStringLiteral("份"), this));
    printRow->addStretch(1);
    body->addLayout(printRow);
    btnSave = btnOK;
    btnExit = btnCancel;
    addRowButton(
        QStringLiteral("抹零(F3)"), Qt::Key_F3, [this] { openRoundingOff(); }, true);
    bindKey(Qt::Key_F2, [this] { tfkje->setFocus(); });
    // F4 switches printing on and moves to the copy count; pressing it again does not clear the
    // tick.
    bindKey(Qt::Key_F4, [this] {
        chkPrint->setChecked(true);
        txp->setFocus();
    });
    // textChanged also fires when the code sets a different text, so filling in the amount due
    // refreshes the change as typing does.
    connect(tfkje, &QLineEdit::textChanged, this, [this] { updateChange(); });
    connect(tfkje, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
    // The till goes on (next sale, or closes) once the dialog is closed.
    connect(this, &QDialog::accepted, this, [this] {
        // Without a posted sale there is nothing to report. The result is copied and posted_
        // cleared before the callback runs, so a callback that starts the next sale does not meet
        // the old result.
        if (!posted_) return;
        const till::TillSaleResult r = *posted_;
        posted_.reset();
        if (paid_) paid_(r);
    });
}

// The dialog keeps a pointer to the sale, not a copy, so the draft must stay alive until save()
// has posted it. The context is copied.
void TillPaymentDialog::open(DocumentDraft& sale, const till::SaleContext& context, Paid paid) {
    WindowRegistry::open<TillPaymentDialog>(QStringLiteral("TF_Posxs_Fk"), [&](TillPaymentDialog& d) {
        d.sale_ = &sale;
        d.context_ = context;
        d.paid_ = std::move(paid);
    });
}

// Once a sale is posted sale_ is null, and a further activation leaves the figures alone.
// Otherwise the payment starts afresh: no rounding off, the printer settings' defaults, and the
// full amount due offered as tendered and selected, so that typing replaces it.
void TillPaymentDialog::FormActivate() {
    if (!sale_) return;
    // A setting that is empty, unreadable or negative counts as no decimals.
    const int decimals = qMax(0, login().cs_posfkws.toInt());
    due_ = till::amountDue(till::saleTotal(*sale_), decimals);
    roundingOff_ = 0;
    yfje->setText(moneyText(due_));
    tmlje->setText(QStringLiteral("0"));
    note->clear();
    const till::PrinterSettings printer = till::printerSettings();
    chkPrint->setChecked(printer.printAfterPayment);
    txp->setText(QString::number(printer.copyCount()));
    tfkje->setText(moneyText(due_));
    tfkje->setFocus();
    tfkje->selectAll();
}

// The rounding-off counts as if it had been paid: with 103.50 due, 0.50 rounded off and 110
// tendered, the change is 110 + 0.50 - 103.50 = 7.00. The figure is negative while too little is
// tendered.
void TillPaymentDialog::updateChange() { tzlje->setText(moneyFixed(toNumber(tfkje->text()) + roundingOff_ - due_, 2)); }

void TillPaymentDialog::setRoundingOff(double amount) {
    roundingOff_ = round4(amount);
    tmlje->setText(moneyText(roundingOff_));
    tfkje->setText(moneyText(due_ - roundingOff_));
    note->setText(QStringLiteral("抹零金额") + moneyText(roundingOff_) + QStringLiteral("元"));
    // Needed besides the textChanged handler, which does not run when the text stays the same.
    // With 100 due and 95 already typed, rounding off 5 writes 95 again, yet the change must go
    // from -5.00 to 0.00.
    updateChange();
}

// Passes the full amount due, not the already reduced one, so a second rounding-off replaces the
// first instead of adding to it.
void TillPaymentDialog::openRoundingOff() {
    RoundingOffDialog::open(due_, [this](double amount) { setRoundingOff(amount); });
}

QString TillPaymentDialog::save() {
    if (!sale_) return {};
    till::TillPayment p;
    // Copies the context into the SaleContext part of the payment; the fields set below are the
    // payment's own.
    static_cast<till::SaleContext&>(p) = context_;
    p.tendered = toNumber(tfkje->text());
    p.roundingOff = roundingOff_;
    // Read in the same way as in FormActivate(), so the sale is posted with the number of decimals
    // the shown amount was worked out with.
    p.decimals = qMax(0, login().cs_posfkws.toInt());
    const till::TillSaleResult r = till::postTillSale(*sale_, p, login());
    // Reached only when posting did not throw: a refused sale keeps its pointer and can be
    // confirmed again, while a posted one cannot be posted twice.
    sale_ = nullptr;
    // Kept for the accepted handler, which passes it to the till after closing.
    posted_ = r;
    // The sale is posted: a receipt that fails shows why and the payment still closes.
    if (chkPrint->isChecked()) attempt([&] { printReceipt(r.number, p, r, qMax(1, txp->text().toInt())); });
    return r.number;
}

// ---- 抹零操作 ----

RoundingOffDialog::RoundingOffDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("抹零操作"));
    auto* form = new QFormLayout;
    fkje = new QLabel(this);
    look::emphasise(fkje);
    tmlje = new QLineEdit(this);
    // Two places and six characters: 999.99 uses them all.
    takePlainDecimals(tmlje, 2, 6);
    form->addRow(QStringLiteral("消费金额："), fkje);
    form->addRow(QStringLiteral("抹零金额："), tmlje);
    body->addLayout(form);
    btnSave = btnOK;
    connect(tmlje, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
    // The lambda reads due_ and the box when the check runs, not when the dialog is built, so it
    // tests against the amount prepare() set for this opening.
    addEngineCheck([this] { till::checkRoundingOff(toNumber(tmlje->text()), due_, login().operatorName); });
}

void RoundingOffDialog::open(double due, std::function<void(double)> accepted) {
    WindowRegistry::open<RoundingOffDialog>(QStringLiteral("TF_Posxs_Ml"),
                                            [&](RoundingOffDialog& d) { d.prepare(due, std::move(accepted)); });
}

// Starts each opening at 0 with the text selected, so the first digit typed replaces it and an
// earlier rounding-off does not show.
void RoundingOffDialog::prepare(double due, std::function<void(double)> accepted) {
    due_ = due;
    accepted_ = std::move(accepted);
    fkje->setText(moneyText(due));
    tmlje->setText(QStringLiteral("0"));
    tmlje->selectAll();
}

// The amount is handed over from within save(), before this dialog has closed; the payment dialog
// behind it updates at once.
QString RoundingOffDialog::save() {
    if (accepted_) accepted_(toNumber(tmlje->text()));
    return QString();
}

// ---- 选择会员 ----

MemberDialog::MemberDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)")) {
    setWindowTitle(QStringLiteral("选择会员"));
    look::windowMargins(static_cast<QBoxLayout*>(layout()));
    auto* hint = new QLabel(QStringLiteral("若会员编号为空，则删除已选会员"), this);
    look::inform(hint);
    body->addWidget(hint);
    auto* form = new QFormLayout;
    tbh = digitsBox(this, 12);
    tpwd = digitsBox(this, 12);
    tpwd->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("请输入会员编号："), tbh);
    form->addRow(QStringLiteral("请输入会员密码："), tpwd);
    body->addLayout(form);
    btnSave = btnOK;
    connect(tbh, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
    connect(tpwd, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
    // The till goes on with the member once the dialog has closed.
    connect(this, &QDialog::accepted, this, [this] {
        // An empty member_ is a valid answer and tells the till to drop its member. Cancelling
        // does not emit accepted, so the callback is not run and the till's member stays.
        if (chosen_) chosen_(member_);
    });
}

void MemberDialog::open(std::function<void(const std::optional<till::Member>&)> chosen) {
    WindowRegistry::open<MemberDialog>(QStringLiteral("TF_Posxs_SeleHy"),
                                       [&](MemberDialog& d) { d.chosen_ = std::move(chosen); });
}

// Number, password and result are cleared on activation, so nothing entered for one customer is
// left for the next.
void MemberDialog::FormActivate() {
    tbh->clear();
    tpwd->clear();
    member_.reset();
    tbh->setFocus();
}

QString MemberDialog::save() {
    // An empty number removes the member chosen before.
    member_.reset();
    // member_ is already empty here, so a lookup that throws leaves no member from an earlier
    // attempt.
    if (!tbh->text().trimmed().isEmpty()) member_ = till::findMember(tbh->text(), tpwd->text());
    return QString();
}

// ---- 解挂 ----

HeldSalesWindow::HeldSalesWindow(QWidget* parent) : QueryWindow(parent, QStringLiteral("查询时间"), 0) {
    setWindowTitle(QStringLiteral("解挂"));
    tkey = new QLineEdit(this);
    KeyFilter::install(tkey);
    // The label goes in at the search button's position and the box one further, which pushes the
    // button two places on and keeps it behind the text it searches for.
    const int searchAt = period->row->indexOf(period->btnSearch);
    period->row->insertWidget(searchAt, new QLabel(QStringLiteral("按会员编号或姓名查询："), this));
    period->row->insertWidget(searchAt + 1, tkey, 1);
    cxGridView = grid;
    cxGridView->setColumns({cols::text("gl_djh", "单据编号", 140, true), cols::text("pos_xsrq", "挂单日期", 160),
                            cols::documentAmount("pos_yfje", "应付金额", QStringLiteral("￥,0.00;-￥,0.00"), true),
                            cols::text("a_name", "操作员", 90), cols::text("hybh", "会员编号", 90),
                            cols::text("hyname", "会员姓名", 90)});
    detailLabel = new QLabel(QStringLiteral("单据的详细信息"), queryPage);
    look::inform(detailLabel);
    pageLayout->addWidget(detailLabel);
    cxGridDetail = new Grid(queryPage);
    cxGridDetail->setColumns({cols::text("g_sn", "商品编号", 110, true), cols::text("g_name", "商品名称", 180),
                              cols::money("pos_dj", "单价", "￥,0.00;-￥,0.00"),
                              cols::money("pos_dzl", "折扣", "0.00;-0.00"),
                              cols::money("dhdj", "折后单价", "￥,0.00;-￥,0.00"), cols::quantity("pos_sl", "数量"),
                              cols::money("pos_zje", "金额", "￥,0.00;-￥,0.00", true)});
    pageLayout->addWidget(cxGridDetail, 1);
    // With the detail grid at 1, the list of sales gets twice its share of the spare height.
    pageLayout->setStretchFactor(grid, 2);
    addToolButton(QStringLiteral("解挂F5"), [this] { recallCurrent(); });
    auto* printMenu = new QMenu(this);
    printMenu->addAction(QStringLiteral("汇总表(&Y)"), this, [this] { printSummary(); });
    printMenu->addAction(QStringLiteral("明细表(&Z)"), this, [this] { printLines(); });
    // The button's own action is empty because the work is done by the two entries of its menu.
    addToolButton(QStringLiteral("打印"), [] {})->setMenu(printMenu);
    addToolButton(QStringLiteral("删除F3"), [this] { deleteCurrent(); });
    addToolButton(QStringLiteral("退出Esc"), [this] { reject(); });
    connect(cxGridView, &Grid::currentRowChanged, this, [this](int) {
        // While runQuery() fills the list, changes of the current row are ignored; it has already
        // read the lines of the first sale and shows them itself.
        if (!listing_) showDetail();
    });
    bindKey(Qt::Key_F3, [this] { deleteCurrent(); });
    bindKey(Qt::Key_F5, [this] { recallCurrent(); });
    resize(820, 560);
}

// The callback gets the document number and row id and returns whether the till took the sale
// over; recallCurrent() closes the window only on true.
void HeldSalesWindow::open(std::function<bool(const QString&, qint64)> recall) {
    WindowRegistry::open<HeldSalesWindow>(QStringLiteral("TF_Posxs_Jg"),
                                          [&](HeldSalesWindow& w) { w.recall_ = std::move(recall); });
}

void HeldSalesWindow::FormActivate() {
    // Each opening lists every held sale of the day: an earlier search text would hide them.
    tkey->clear();
    QueryWindow::FormActivate();
}

DatePeriod HeldSalesWindow::initialPeriod() const { return DatePeriod::Today; }

void HeldSalesWindow::runQuery() {
    // Both lists are read before either is shown, so that a stopped search leaves the window as it was.
    const Rows sales = till::heldSales(period->from(), period->to(), tkey->text());
    // The first sale's lines are fetched because row 0 becomes the current one below. An empty
    // list gives an empty number, for which no lines are queried.
    const QString first = sales.isEmpty() ? QString() : sales.text(0, QStringLiteral("gl_djh"));
    const Rows lines = first.isEmpty() ? Rows() : till::heldSaleLines(first);
    // Without this flag, setting the rows and the current row could run showDetail() and read the
    // same lines again.
    listing_ = true;
    cxGridView->setRows(sales);
    if (cxGridView->rowCount() > 0) cxGridView->setCurrentRow(0);
    listing_ = false;
    setDetail(first, lines);
}

// With no current row the number stays empty, and setDetail() clears the lower grid.
void HeldSalesWindow::showDetail() {
    const int row = cxGridView->currentRow();
    const QString number = row < 0 ? QString() : cxGridView->text(row, QStringLiteral("gl_djh"));
    setDetail(number, number.isEmpty() ? Rows() : till::heldSaleLines(number));
}

// An empty number means that no sale is selected: the heading loses its number and the lines of
// the previous sale are removed.
void HeldSalesWindow::setDetail(const QString& number, const Rows& lines) {
    if (number.isEmpty()) {
        detailLabel->setText(QStringLiteral("单据的详细信息"));
        cxGridDetail->clear();
        return;
    }
    detailLabel->setText(QStringLiteral("单据 %1 的详细信息").arg(number));
    cxGridDetail->setRows(lines);
}

void HeldSalesWindow::recallCurrent() {
    const int row = cxGridView->currentRow();
    if (row < 0) return;
    // The held sale the row shows: a refused recall (it is gone, or another till's sale holds its
    // number now) leaves the list open, read again.
    const QString number = cxGridView->text(row, QStringLiteral("gl_djh"));
    const qint64 shown = cxGridView->text(row, QStringLiteral("id")).toLongLong();
    if (!recall_ || !recall_(number, shown)) {
        search();
        return;
    }
    // The window closes first, so the success message appears after it has gone.
    accept();
    msg::info(QStringLiteral("解挂成功！"));
}

void HeldSalesWindow::deleteCurrent() {
    const int row = cxGridView->currentRow();
    if (row < 0) return;
    // The held sale the row shows, not whichever holds its number by the time the question is answered.
    const QString number = cxGridView->text(row, QStringLiteral("gl_djh"));
    const qint64 shown = cxGridView->text(row, QStringLiteral("id")).toLongLong();
    if (!msg::ask(QStringLiteral("您确定要删除单据信息吗！"), msg::Answer::No)) return;
    attempt([&] { till::deleteHeldSale(number, shown); });
    // Read again after a refused deletion too, so the list shows what is stored now.
    search();
}

// Queries again with the period and search text as they stand, so the print follows those boxes
// even if they were changed after the last search.
void HeldSalesWindow::printSummary() {
    Report report;
    if (!report.load(QStringLiteral("posjghzb"))) return;
    const Rows rows = till::heldSales(period->from(), period->to(), tkey->text());
    report.setVariable(QStringLiteral("date1"), period->fromText());
    report.setVariable(QStringLiteral("date2"), period->toText());
    report.setVariable(QStringLiteral("printTime"), Clock::nowText());
    report.setVariable(QStringLiteral("count"), QString::number(rows.count()));
    report.setLines(rows);
    report.preview();
}

// Prints the sale of the current row only. The two dates are the window's search period, not dates
// of the sale.
void HeldSalesWindow::printLines() {
    const int row = cxGridView->currentRow();
    if (row < 0) return;
    Report report;
    if (!report.load(QStringLiteral("posjgmxb"))) return;
    const QString number = cxGridView->text(row, QStringLiteral("gl_djh"));
    const Rows rows = till::heldSaleLines(number);
    report.setVariable(QStringLiteral("number"), number);
    report.setVariable(QStringLiteral("date1"), period->fromText());
    report.setVariable(QStringLiteral("date2"), period->toText());
    report.setVariable(QStringLiteral("printTime"), Clock::nowText());
    report.setVariable(QStringLiteral("count"), QString::number(rows.count()));
    report.setLines(rows);
    report.preview();
}

// ---- 解除锁定 ----

TillLockWindow::TillLockWindow(QWidget* parent) : EditDialog(parent, QStringLiteral("解锁(F5)"), QString()) {
    setWindowTitle(QStringLiteral("解除锁定"));
    // Without a frame there is no title bar and so no close button on it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* form = new QFormLayout;
    lAdmin = new QLabel(this);
    look::emphasise(lAdmin);
    tpwd = new QLineEdit(this);
    tpwd->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("当前操作员："), lAdmin);
    form->addRow(QStringLiteral("操作员密码："), tpwd);
    body->addLayout(form);
    btnOk = btnOK;
    addCheck(
        [this] {
            // A wrong password empties the box for another try. The operator is read from the
            // login at each check, the same name FormActivate() shows.
            if (till::unlockPassword(login().operatorName, tpwd->text())) return true;
            tpwd->clear();
            return false;
        },
        QStringLiteral("用户密码错误，请重新输入！"), tpwd);
    connect(tpwd, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
}

// locked_ is what holds the dialog open: reject() and closeEvent() refuse while it is set, and
// save() releases it.
void TillLockWindow::lockTill() {
    WindowRegistry::open<TillLockWindow>(QStringLiteral("TF_PosXs_Lock"), [](TillLockWindow& w) { w.locked_ = true; });
}

void TillLockWindow::FormActivate() {
    lAdmin->setText(login().operatorName);
    tpwd->clear();
    tpwd->setFocus();
}

QString TillLockWindow::save() {
    // Has to be cleared before the dialog closes, since closeEvent() ignores a close while it is
    // set.
    locked_ = false;
    return login().operatorName;
}

bool TillLockWindow::FormKeyDown(QKeyEvent* event) {
    // Only the password opens the till again.
    if (event->key() == Qt::Key_Escape) return true;
    return EditDialog::FormKeyDown(event);
}

// QDialog routes a cancel through reject(), so this also stops paths that do not pass
// FormKeyDown().
void TillLockWindow::reject() {
    if (!locked_) EditDialog::reject();
}

// Covers a close asked for by the window system, such as Alt+F4.
void TillLockWindow::closeEvent(QCloseEvent* event) {
    if (locked_)
        event->ignore();
    else
        EditDialog::closeEvent(event);
}

// ---- 交班小票 ----

HandOverWindow::HandOverWindow(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定交班(F5)"), QStringLiteral("取消交班(Esc)")) {
    setWindowTitle(QStringLiteral("交班小票"));
    QVBoxLayout* root = body;
    look::windowMargins(static_cast<QBoxLayout*>(layout()));
    auto* grid = new QGridLayout;
    int row = 0;
    // Creates the label and stores it in the member passed by reference. Column 1 means grid
    // columns 2 and 3, and the row advances only after it, so calls must alternate between 0 and
    // 1. The eleventh entry, ycke2, stands alone on the left of the sixth row.
    auto add = [&](const char* text, QLabel*& label, int column) {
        label = new QLabel(this);
        look::emphasise(label, false);
        grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, column * 2);
        grid->addWidget(label, row, column * 2 + 1);
        if (column == 1) ++row;
    };
    add("收银员：", a_name, 0);
    add("当班时间：", dbsj, 1);
    add("销售金额：", xsje, 0);
    add("现金金额：", xj, 1);
    add("储值卡额：", czk, 0);
    add("信用卡额：", yhk, 1);
    add("代金券额：", djq, 0);
    add("退货金额：", thje, 1);
    add("入款金额：", rkje, 0);
    add("已出款额：", ycke, 1);
    add("应出款额：", ycke2, 0);
    look::emphasise(ycke2);
    root->addLayout(grid);
    chkPrin = new QCheckBox(QStringLiteral("打印交班小票(F2)"), this);
    root->addWidget(chkPrin);
    bindKey(Qt::Key_F2, [this] { chkPrin->setChecked(!chkPrin->isChecked()); });
    // Recorded: the slip prints and the till closes once the dialog has closed, so a slip that
    // fails to print cannot have the hand-over recorded twice.
    connect(this, &QDialog::accepted, this, [this] {
        // The slip goes first because the callback lets the till close.
        if (chkPrin->isChecked()) printSlip();
        if (confirmed_) confirmed_();
    });
}

void HandOverWindow::open(std::function<void()> confirmed) {
    WindowRegistry::open<HandOverWindow>(QStringLiteral("TF_Posxs_Hb"),
                                         [&](HandOverWindow& w) { w.confirmed_ = std::move(confirmed); });
}

void HandOverWindow::FormActivate() {
    const QDateTime now = Clock::now();
    // The same moment serves for finding the shift's start and as its end, so no gap opens between
    // the two calls. The summary is kept, and the labels, the slip and save() all use this one set
    // of figures.
    summary_ = till::shiftSummary(login().operatorName, till::shiftStart(login().operatorName, now), now);
    a_name->setText(summary_.cashier);
    dbsj->setText(Clock::dateTimeText(summary_.start) + QStringLiteral(" 至 ") + Clock::dateTimeText(summary_.end));
    xsje->setText(yuan(summary_.sales));
    xj->setText(yuan(summary_.cash));
    czk->setText(yuan(summary_.storedValue));
    yhk->setText(yuan(summary_.bankCard));
    djq->setText(yuan(summary_.voucher));
    thje->setText(yuan(summary_.returns));
    rkje->setText(yuan(summary_.cashIn));
    ycke->setText(yuan(summary_.cashOut));
    ycke2->setText(yuan(summary_.toHandOver()));
}

void HandOverWindow::printSlip() { printHandOverSlip(summary_); }

// Records the figures shown since activation without working them out again, so the recorded end
// is the time on screen, not the time of confirming.
QString HandOverWindow::save() {
    // The next shift starts where this one ends, however often the till is opened meanwhile.
    till::recordHandOver(summary_);
    return QString();
}

}  // namespace jxc
