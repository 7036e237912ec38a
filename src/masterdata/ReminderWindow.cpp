/*
 * Runs the reminder window with its three tabs, sales to collect, goods reminders and low stock,
 * and the two dialogs that change them. Each tab has its own grid and its own search method, which
 * reads that tab's criteria and replaces the rows. The first tab is set up when the window is
 * activated, the other two whenever they are shown. The dialogs get a search method of the window
 * as their follow-up, so the list is queried again. Export and print work on the grid of the
 * current tab.
 */
#include "masterdata/ReminderWindow.h"

#include "datalayer/Clock.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerService.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// Gives the amount columns one common format. The four columns built with it leave `sum` at its
// default, so they are all summed.
GridColumn money(const char* field, const char* caption, bool sum = true) {
    return cols::documentAmount(field, caption, kMoney, sum);
}

// Common first columns of three grids. The reminder and alarm grids change the footer of entries 0
// and 1 by position, so the code must stay first and the name second.
QList<GridColumn> goodsColumns() {
    return {
        GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, {}, false, true, 130),
        GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), GridColumn::Text, {}, false, false, 50),
        GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), GridColumn::Text, {}, false, false, 80),
        GridColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), GridColumn::Text, {}, false, false, 50),
    };
}

// Start of the default period: on the 17th of a month the search runs from the 1st to the 17th.
// The date is taken from Clock, like the end of the period.
QDate monthStart() { return QDate(Clock::today().year(), Clock::today().month(), 1); }
}  // namespace

ReminderWindow::ReminderWindow(QWidget* parent) : QueryWindow(parent, QStringLiteral("提醒时间："), Export | Print | Exit) {
    setWindowTitle(QStringLiteral("事件提醒管理"));
    resize(940, 580);
    cxPage = new QTabWidget(this);
    // The base has placed its query page directly in the window. It is taken out of that layout
    // here, which does not delete it, and becomes the first tab further down.
    mainLayout->removeWidget(queryPage);
    mainLayout->addWidget(cxPage, 1);
    look::windowMargins(mainLayout);

    // Tab 1: sales to collect, on the base's query page.
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { reprintSale(); });
    btn_Modi = addToolButton(QStringLiteral("修改"), [this] { modifyReminderDate(); });
    // The position is taken before anything is inserted. Caption, name box and chooser button then
    // go in at that index and the next two, which puts them in this order in front of the search
    // button.
    const int at = period->row->indexOf(period->btnSearch);
    tKhName = new QLineEdit(queryPage);
    KeyFilter::install(tKhName);
    btnGhsSele = look::chooserButton(queryPage);
    period->row->insertWidget(at, new QLabel(QStringLiteral("客户名称："), queryPage));
    period->row->insertWidget(at + 1, tKhName);
    period->row->insertWidget(at + 2, btnGhsSele);
    grid->setColumns({
        GridColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), GridColumn::Text, {}, false, true, 120),
        GridColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), GridColumn::Text, {}, false, false, 110),
        GridColumn(QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), GridColumn::Text, {}, false, false, 90),
        money("yfje", "应收金额"),
        money("ls_sfje", "实收金额"),
        money("ls_yhje", "优惠金额"),
        money("wfje", "欠款金额"),
        GridColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), GridColumn::Text, {}, false, false, 70),
        GridColumn(QStringLiteral("ls_ckrq"), QStringLiteral("提醒日期"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("ls_note"), QStringLiteral("备注"), GridColumn::Text, {}, false, false, 120),
    });
    grid->contextMenu()->addAction(QStringLiteral("修改(&X)"), this, [this] { modifyReminderDate(); });
    grid->contextMenu()->addAction(QStringLiteral("查看单据(&Y)"), this, [this] { reprintSale(); });
    grid->contextMenu()->addAction(QStringLiteral("导出到Excel(&E)"), this, [this] { exportList(); });
    grid->contextMenu()->addAction(QStringLiteral("打印(&Z)"), this, [this] { printList(); });

    RzPanel_Kh = new QFrame(queryPage);
    RzPanel_Kh->setFrameShape(QFrame::StyledPanel);
    auto* kl = new QVBoxLayout(RzPanel_Kh);
    customerGrid = new Grid(RzPanel_Kh);
    customerGrid->setColumns({
        GridColumn(QStringLiteral("kh_sn"), QStringLiteral("编号"), GridColumn::Text, {}, false, false, 70),
        GridColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), GridColumn::Text, {}, false, false, 130),
        GridColumn(QStringLiteral("kh_lxr"), QStringLiteral("联系人"), GridColumn::Text, {}, false, false, 70),
        GridColumn(QStringLiteral("kh_tele"), QStringLiteral("联系电话"), GridColumn::Text, {}, false, false, 100),
        GridColumn(QStringLiteral("kh_address"), QStringLiteral("联系地址"), GridColumn::Text, {}, false, false, 160),
    });
    // Typing finds a customer by name, kh_jm or code. kh_jm is not a column of this grid, and
    // contact, phone and address are shown but not searched.
    customerGrid->setFilterFields({QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")});
    kl->addWidget(customerGrid);
    auto* kb = new QHBoxLayout;
    chkKhAll = new QCheckBox(QStringLiteral("查询全部客户"), RzPanel_Kh);
    kb->addWidget(chkKhAll);
    kb->addStretch();
    btnOK2 = plainButton(QStringLiteral("确定(F5)"), RzPanel_Kh);
    btnExit2 = plainButton(QStringLiteral("退出(Esc)"), RzPanel_Kh);
    kb->addWidget(btnOK2);
    kb->addWidget(btnExit2);
    kl->addLayout(kb);
    RzPanel_Kh->setMinimumHeight(180);
    RzPanel_Kh->hide();
    pageLayout->insertWidget(1, RzPanel_Kh);
    cxPage->addTab(queryPage, QStringLiteral("我方收款提醒"));

    // Tab 2: goods reminders.
    auto* tab2 = new QWidget(cxPage);
    auto* t2 = new QVBoxLayout(tab2);
    look::windowMargins(t2);
    auto* strip2 = new QVBoxLayout;
    auto* tools2 = new QHBoxLayout;
    btn_Add = plainButton(QStringLiteral("增加"), tab2);
    btnModi2 = plainButton(QStringLiteral("修改"), tab2);
    btn_Dele = plainButton(QStringLiteral("删除"), tab2);
    auto* export2 = plainButton(QStringLiteral("导出"), tab2);
    auto* print2 = plainButton(QStringLiteral("打印"), tab2);
    auto* exit2 = plainButton(QStringLiteral("退出"), tab2);
    for (QPushButton* b : {btn_Add, btnModi2, btn_Dele, export2, print2, exit2}) tools2->addWidget(b);
    tools2->addStretch();
    strip2->addLayout(tools2);
    period2 = new PeriodBar(QStringLiteral("提醒时间："), [this] { search(); }, tab2);
    strip2->addWidget(period2);
    auto* find2 = new QHBoxLayout;
    find2->addWidget(new QLabel(QStringLiteral("输入商品或事件信息进行查询："), tab2));
    tname2 = new QLineEdit(tab2);
    KeyFilter::install(tname2);
    find2->addWidget(tname2, 1);
    strip2->addLayout(find2);
    t2->addWidget(look::toolStrip(tab2, strip2));
    reminderGrid = new Grid(tab2);
    QList<GridColumn> rc = goodsColumns();
    // goodsColumns() puts the footer count under the name; here it moves to the code column, and
    // the name's is switched off so the count does not appear twice.
    rc[0].footerCount = true;
    rc[1].footerCount = false;
    rc << GridColumn(QStringLiteral("tx_sj"), QStringLiteral("提醒时间"), GridColumn::Text, {}, false, false, 100)
       << GridColumn(QStringLiteral("txdx"), QStringLiteral("提醒对象"), GridColumn::Text, {}, false, false, 80)
       << GridColumn(QStringLiteral("tx_note"), QStringLiteral("提醒内容"), GridColumn::Text, {}, false, false, 200);
    reminderGrid->setColumns(rc);
    reminderGrid->contextMenu()->addAction(QStringLiteral("增加(&W)"), this, [this] { addGoodsReminder(); });
    reminderGrid->contextMenu()->addAction(QStringLiteral("修改(&X)"), this, [this] { modifyGoodsReminder(); });
    reminderGrid->contextMenu()->addAction(QStringLiteral("删除(&Y)"), this, [this] { deleteGoodsReminder(); });
    reminderGrid->contextMenu()->addAction(QStringLiteral("导出到Excel(&E)"), this, [this] { exportList(); });
    reminderGrid->contextMenu()->addAction(QStringLiteral("打印(&Z)"), this, [this] { printList(); });
    t2->addWidget(reminderGrid, 1);
    cxPage->addTab(tab2, QStringLiteral("商品事件提醒"));

    // Tab 3: the stock alarm.
    auto* tab3 = new QWidget(cxPage);
    auto* t3 = new QVBoxLayout(tab3);
    look::windowMargins(t3);
    auto* strip3 = new QVBoxLayout;
    auto* tools3 = new QHBoxLayout;
    auto* export3 = plainButton(QStringLiteral("导出"), tab3);
    auto* print3 = plainButton(QStringLiteral("打印"), tab3);
    auto* exit3 = plainButton(QStringLiteral("退出"), tab3);
    for (QPushButton* b : {export3, print3, exit3}) tools3->addWidget(b);
    tools3->addStretch();
    strip3->addLayout(tools3);
    auto* find3 = new QHBoxLayout;
    find3->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询："), tab3));
    tkey = new QLineEdit(tab3);
    KeyFilter::install(tkey);
    find3->addWidget(tkey, 1);
    find3->addWidget(new QLabel(QStringLiteral("当前仓库："), tab3));
    comCk = new QComboBox(tab3);
    comCk->setMinimumWidth(120);
    find3->addWidget(comCk);
    btnSearch3 = plainButton(QStringLiteral("查询(F2)"), tab3);
    find3->addWidget(btnSearch3);
    strip3->addLayout(find3);
    t3->addWidget(look::toolStrip(tab3, strip3));
    alarmGrid = new Grid(tab3);
    QList<GridColumn> ac = goodsColumns();
    // The same move of the footer count as in the reminder grid.
    ac[0].footerCount = true;
    ac[1].footerCount = false;
    ac << GridColumn(QStringLiteral("kc"), QStringLiteral("当前库存"), GridColumn::Quantity, {}, false, false, 80)
       << GridColumn(QStringLiteral("g_zdkc"), QStringLiteral("最低库存"), GridColumn::Quantity, {}, false, false, 80);
    alarmGrid->setColumns(ac);
    alarmGrid->contextMenu()->addAction(QStringLiteral("导出到Excel(&E)"), this, [this] { exportList(); });
    alarmGrid->contextMenu()->addAction(QStringLiteral("打印(&Z)"), this, [this] { printList(); });
    t3->addWidget(alarmGrid, 1);
    cxPage->addTab(tab3, QStringLiteral("商品库存量报警"));

    chkTc = new QCheckBox(QStringLiteral("程序启动时不再弹出本窗口"), this);
    mainLayout->addWidget(chkTc);

    // Connected only after the tabs are in place. A QTabWidget emits currentChanged when its first
    // tab is added, and tabShown should not run while the window is still being built.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) { tabShown(i); });
    connect(btnGhsSele, &QPushButton::clicked, this, [this] { showCustomerChooser(); });
    // The text for all customers is an entry of the window and no customer's name. Turning it into
    // an empty filter keeps the chooser from searching for it and coming up empty.
    customerGrid->attachSearchBox(
        tKhName, [](const QString& text) { return text == reminderText::kAllCustomers ? QString() : text; });
    // textEdited comes from the user's typing and not from setText, so putting a chosen name into
    // the box does not open the panel again.
    connect(tKhName, &QLineEdit::textEdited, this, [this] { showCustomerChooser(); });
    connect(btnOK2, &QPushButton::clicked, this, [this] { chooseCustomer(); });
    connect(btnExit2, &QPushButton::clicked, RzPanel_Kh, &QWidget::hide);
    connect(customerGrid, &Grid::rowDoubleClicked, this, [this](int) { chooseCustomer(); });
    // clicked is not emitted by setChecked, so the reset in showCustomerChooser does not get here.
    // Taking the tick away by hand changes nothing.
    connect(chkKhAll, &QCheckBox::clicked, this, [this](bool on) {
        if (on) chooseAllCustomers();
    });
    for (QPushButton* b : {export2, export3}) connect(b, &QPushButton::clicked, this, [this] { exportList(); });
    for (QPushButton* b : {print2, print3}) connect(b, &QPushButton::clicked, this, [this] { printList(); });
    for (QPushButton* b : {exit2, exit3}) connect(b, &QPushButton::clicked, this, &QDialog::close);
    connect(btn_Add, &QPushButton::clicked, this, [this] { addGoodsReminder(); });
    connect(btnModi2, &QPushButton::clicked, this, [this] { modifyGoodsReminder(); });
    connect(btn_Dele, &QPushButton::clicked, this, [this] { deleteGoodsReminder(); });
    connect(btnSearch3, &QPushButton::clicked, this, [this] { search(); });
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        // Clearing and refilling the box changes its index too. The flag holds those changes back,
        // so no search runs on a half-filled list.
        if (!fillingWarehouses_) searchAlarm();
    });
}

void ReminderWindow::FormActivate() {
    chkTc->setChecked(reminderPopupOff());
    {
        // The return to the first tab is kept from tabShown by blocking the signal. The first tab
        // is prepared by the lines that follow, in the order the search needs: period and customer
        // box first, query last.
        const QSignalBlocker block(cxPage);
        cxPage->setCurrentIndex(0);
    }
    period->setRange(monthStart(), Clock::today());
    tKhName->clear();
    RzPanel_Kh->hide();
    customerGrid->setRows(activePartnerList(PartnerKind::Customer));
    searchReceivables();
}

void ReminderWindow::hideEvent(QHideEvent* event) {
    // The choice is stored whenever the window is hidden, whichever way it was closed. A failure
    // ends inside attempt, so the base still gets its event.
    attempt([&] { setReminderPopupOff(chkTc->isChecked()); });
    QueryWindow::hideEvent(event);
}

// Tabs 1 and 2 start over each time they are shown: default criteria, then a fresh query. Index 0
// is not handled, so the first tab keeps its criteria and rows when the user comes back to it.
void ReminderWindow::tabShown(int index) {
    if (index == 1) {
        period2->setRange(monthStart(), Clock::today());
        tname2->clear();
        searchReminders();
    } else if (index == 2) {
        fillingWarehouses_ = true;
        comCk->clear();
        // The item data is what searchAlarm passes on: "-1" for all warehouses, otherwise the
        // warehouse code from column 0. The text shown is column 1.
        comCk->addItem(reminderText::kAllWarehouses, QStringLiteral("-1"));
        const Rows r = lists::warehouses();
        for (int i = 0; i < r.count(); ++i) comCk->addItem(r.text(i, 1), r.text(i, 0));
        comCk->setCurrentIndex(0);
        // The flag is dropped before the call below, so filling the box leads to exactly one
        // search from here, and a later choice by the user searches again.
        fillingWarehouses_ = false;
        tkey->clear();
        searchAlarm();
    }
}

void ReminderWindow::runQuery() {
    // Picks the query by the current tab. A missing tab widget and an index other than 1 or 2 both
    // lead to the receivables.
    switch (cxPage ? cxPage->currentIndex() : 0) {
    case 1: searchReminders(); break;
    case 2: searchAlarm(); break;
    default: searchReceivables(); break;
    }
}

// The customer box is passed exactly as it reads, so after 查询全部客户 the query receives the text for
// all customers, not an empty one.
void ReminderWindow::searchReceivables() { grid->setRows(receivablesDue(period->fromText(), period->toText(), tKhName->text())); }

void ReminderWindow::searchReminders() {
    reminderGrid->setRows(goodsReminders(period2->fromText(), period2->toText(), tname2->text()));
}

void ReminderWindow::searchAlarm() { alarmGrid->setRows(stockAlarm(comCk->currentData().toString(), tkey->text())); }

void ReminderWindow::showCustomerChooser() {
    // The tick is removed at each opening, so ticking it is a new click and triggers
    // chooseAllCustomers even if that was the last choice.
    chkKhAll->setChecked(false);
    RzPanel_Kh->show();
}

// Without a current row the typed text stays in the box and the search runs with it, so a name can
// also be searched without picking a customer.
void ReminderWindow::chooseCustomer() {
    if (customerGrid->currentRow() >= 0) tKhName->setText(customerGrid->currentText(QStringLiteral("kh_name")));
    RzPanel_Kh->hide();
    searchReceivables();
}

void ReminderWindow::chooseAllCustomers() {
    tKhName->setText(reminderText::kAllCustomers);
    RzPanel_Kh->hide();
    searchReceivables();
}

void ReminderWindow::modifyReminderDate() {
    if (grid->currentRow() < 0) return;
    // The dialog works by the sale's id, not by its document number. searchReceivables is passed
    // along so the grid can show the new date.
    EditDialog::openOn<DocumentReminderDialog>(QStringLiteral("TF_Sjtxgl_Modi1"), this,
                                               &ReminderWindow::searchReceivables,
                                               grid->currentText(QStringLiteral("id")).toInt());
}

void ReminderWindow::reprintSale() {
    if (grid->currentRow() < 0) return;
    open::documentReprint(grid->currentText(QStringLiteral("gl_djh")));
}

void ReminderWindow::addGoodsReminder() {
    // Adding and modifying use the same editor class under two window names. Only the modify call
    // passes an id, since a new reminder has none yet.
    EditDialog::openOn<ReminderEditor>(QStringLiteral("TF_Sjtxgl_Add"), this, &ReminderWindow::searchReminders);
}

void ReminderWindow::modifyGoodsReminder() {
    if (reminderGrid->currentRow() < 0) return;
    EditDialog::openOn<ReminderEditor>(QStringLiteral("TF_Sjtxgl_Modi"), this, &ReminderWindow::searchReminders,
                                       reminderGrid->currentText(QStringLiteral("id")).toInt());
}

void ReminderWindow::deleteGoodsReminder() {
    if (reminderGrid->currentRow() < 0) return;
    if (!msg::ask(reminderText::kDeleteQuestion, msg::Answer::No)) return;
    const int id = reminderGrid->currentText(QStringLiteral("id")).toInt();
    // The query runs again only if the deletion succeeded; after a failure the grid keeps its rows
    // and its current line.
    if (attempt([&] { deleteReminder(id); })) searchReminders();
}

// Single place that ties a tab index to its grid, used by both export and print. The indexes
// follow the order of the addTab calls in the constructor.
Grid* ReminderWindow::shownGrid() const {
    switch (cxPage->currentIndex()) {
    case 1: return reminderGrid;
    case 2: return alarmGrid;
    default: return grid;
    }
}

void ReminderWindow::exportList() { shownGrid()->exportWithDialog(); }

void ReminderWindow::printList() {
    // Indexed by the tab number, so a tab that is moved or inserted needs its title moved here
    // too.
    static const char* const kTitles[] = {"我方收款提醒", "商品事件提醒记录", "库存报警商品"};
    const int tab = cxPage->currentIndex();
    const QString printed = QStringLiteral("打印日期：") + Clock::nowText();
    QStringList lines;
    // The first header line names the criteria of the printed tab: the period for the first two,
    // the warehouse for the alarm. The print time follows as the second line.
    if (tab == 0) lines << QStringLiteral("提醒日期：") + period->fromText() + QStringLiteral(" 至 ") + period->toText();
    if (tab == 1) lines << QStringLiteral("提醒日期：") + period2->fromText() + QStringLiteral(" 至 ") + period2->toText();
    if (tab == 2) lines << QStringLiteral("当前仓库：") + comCk->currentText();
    lines << printed;
    // The receivables and the goods reminders are numbered; the alarm list is not.
    shownGrid()->printList(QString::fromUtf8(kTitles[tab]), lines, tab != 2);
}

bool ReminderWindow::FormKeyDown(QKeyEvent* event) {
    // While the customer panel is open on the first tab, Esc closes just the panel and F5 takes
    // the customer. Returning true marks the key as used, so the base does not act on it as well.
    // In other states the base handles the key.
    if (RzPanel_Kh->isVisible() && cxPage->currentIndex() == 0) {
        if (event->key() == Qt::Key_Escape) {
            RzPanel_Kh->hide();
            return true;
        }
        if (event->key() == Qt::Key_F5) {
            chooseCustomer();
            return true;
        }
    }
    return QueryWindow::FormKeyDown(event);
}

// ---- new reminder date of a sale -----------------------------------------------------------

DocumentReminderDialog::DocumentReminderDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("修改单据提醒时间"));
    resize(360, 320);
    auto* group = new QGroupBox(QStringLiteral("单据信息"), this);
    auto* form = new QFormLayout(group);
    // The label is taken as a reference to the pointer, so each call both adds a form row and sets
    // the member that FormActivate fills later.
    const auto row = [&](const QString& caption, QLabel*& label) {
        label = new QLabel(group);
        form->addRow(caption, label);
    };
    row(QStringLiteral("单据号："), djh);
    row(QStringLiteral("开单日期："), xsrq);
    row(QStringLiteral("客户名称："), khName);
    row(QStringLiteral("应收金额："), yfje);
    row(QStringLiteral("实收金额："), sfje);
    row(QStringLiteral("优惠金额："), yhje);
    row(QStringLiteral("欠款金额："), wfje);
    row(QStringLiteral("原提醒时间："), oldDate);
    body->addWidget(group);
    auto* dateRow = new QFormLayout;
    tdate = new QDateEdit(this);
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    dateRow->addRow(QStringLiteral("新提醒时间："), tdate);
    body->addLayout(dateRow);
}

void DocumentReminderDialog::FormActivate() {
    // The sale is read anew by its id instead of being copied from the list. If it is no longer
    // found, the text fields become empty rather than keeping those of an earlier sale.
    const Rows r = saleToCollect(saleId_);
    const auto money = [&](const char* c) { return r.isEmpty() ? QString() : QString::number(r.number(0, QLatin1String(c)), 'f', 2); };
    djh->setText(r.isEmpty() ? QString() : r.text(0, QStringLiteral("gl_djh")));
    xsrq->setText(r.isEmpty() ? QString() : r.text(0, QStringLiteral("ls_xsrq")));
    khName->setText(r.isEmpty() ? QString() : r.text(0, QStringLiteral("kh_name")));
    const double due = r.isEmpty() ? 0 : r.number(0, QStringLiteral("ls_yfje"));
    const double paid = r.isEmpty() ? 0 : r.number(0, QStringLiteral("ls_sfje"));
    const double discount = r.isEmpty() ? 0 : r.number(0, QStringLiteral("ls_yhje"));
    // ls_yfje is used as the amount after discount, so the discount is added back for display.
    // With ls_yfje 95, ls_yhje 5 and ls_sfje 60 this shows 100.00.
    yfje->setText(QString::number(due + discount, 'f', 2));
    sfje->setText(money("ls_sfje"));
    yhje->setText(money("ls_yhje"));
    // The debt is taken from the amount after discount, 95 - 60 = 35.00 in the same example. That
    // agrees with the other lines of the form: 100 less 5 discount less 60 paid.
    wfje->setText(QString::number(due - paid, 'f', 2));
    oldDate->setText(r.isEmpty() ? QString() : r.text(0, QStringLiteral("ls_ckrq")));
    // The new date starts at today; the stored one is shown only in the label above it.
    tdate->setDate(Clock::today());
}

QString DocumentReminderDialog::save() {
    setSaleReminderDate(saleId_, Clock::dateText(tdate->date()));
    return QString::number(saleId_);
}

// ---- goods reminder ------------------------------------------------------------------------

ReminderEditor::ReminderEditor(bool modify, QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")), modify_(modify) {
    setWindowTitle(modify ? QStringLiteral("修改商品提醒") : QStringLiteral("添加商品提醒"));
    resize(560, 420);
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(new QLabel(QStringLiteral("提醒商品："), this));
    tname = new QLineEdit(this);
    goodsRow->addWidget(tname, 1);
    btnGhsSele = look::chooserButton(this);
    goodsRow->addWidget(btnGhsSele);
    body->addLayout(goodsRow);

    RzPanel_Goods = new QFrame(this);
    RzPanel_Goods->setFrameShape(QFrame::StyledPanel);
    auto* gl = new QVBoxLayout(RzPanel_Goods);
    goodsGrid = new Grid(RzPanel_Goods);
    QList<GridColumn> gc = goodsColumns();
    gc << GridColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), GridColumn::Text, {}, false, false, 100);
    goodsGrid->setColumns(gc);
    goodsGrid->setFilterFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    gl->addWidget(goodsGrid);
    auto* gb = new QHBoxLayout;
    gb->addStretch();
    btnSele = plainButton(QStringLiteral("确定(F5)"), RzPanel_Goods);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), RzPanel_Goods);
    gb->addWidget(btnSele);
    gb->addWidget(btnExit);
    gl->addLayout(gb);
    RzPanel_Goods->setMinimumHeight(200);
    RzPanel_Goods->hide();
    body->addWidget(RzPanel_Goods, 1);

    auto* group = new QGroupBox(QStringLiteral("提醒设置"), this);
    auto* form = new QFormLayout(group);
    tnote = new QPlainTextEdit(group);
    tnote->setFixedHeight(70);
    form->addRow(QStringLiteral("提醒内容："), tnote);
    comTxfs = new QComboBox(group);
    comTxfs->addItems({QStringLiteral("提醒一次"), QStringLiteral("每日提醒"), QStringLiteral("每周提醒"), QStringLiteral("每月提醒")});
    form->addRow(QStringLiteral("提醒方式："), comTxfs);
    comAdmin = new QComboBox(group);
    form->addRow(QStringLiteral("提醒对象："), comAdmin);
    // The inputs for date, weekdays and day of month share one form row, and kindChanged shows the
    // one that fits. The zero margins keep the row in line with the others.
    auto* panels = new QWidget(group);
    auto* stack = new QHBoxLayout(panels);
    stack->setContentsMargins(0, 0, 0, 0);
    panelDate = new QWidget(panels);
    auto* dl = new QHBoxLayout(panelDate);
    dl->setContentsMargins(0, 0, 0, 0);
    tdate = new QDateEdit(panelDate);
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    dl->addWidget(tdate);
    dl->addStretch();
    panelWeek = new QWidget(panels);
    auto* wl = new QHBoxLayout(panelWeek);
    wl->setContentsMargins(0, 0, 0, 0);
    static const char* const kDays[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // Box i stands for weekday i + 1, so chk[0] is Monday as 1 and chk[6] is Sunday as 7.
    // FormActivate and save() both count this way.
    for (int i = 0; i < 7; ++i) {
        chk[i] = new QCheckBox(QString::fromUtf8(kDays[i]), panelWeek);
        wl->addWidget(chk[i]);
    }
    wl->addStretch();
    panelDay = new QWidget(panels);
    auto* yl = new QHBoxLayout(panelDay);
    yl->setContentsMargins(0, 0, 0, 0);
    comYue = new QComboBox(panelDay);
    // Entries have two digits, 01 to 31, because FormActivate looks up a two-character piece of
    // the stored time among them. save() gets the day from the index plus one.
    for (int d = 1; d <= 31; ++d) comYue->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    yl->addWidget(comYue);
    yl->addWidget(new QLabel(QStringLiteral("日"), panelDay));
    yl->addStretch();
    for (QWidget* p : {panelDate, panelWeek, panelDay}) stack->addWidget(p);
    panels->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The date's caption stands in the captions' column, under 提醒对象：.
    timeCaption = new QLabel(QStringLiteral("提醒时间："), group);
    form->addRow(timeCaption, panels);
    body->addWidget(group);
    body->addStretch();  // the settings stay together at the top while the goods list is hidden

    // The check looks at the goods code, not at the name in the box. A name that was typed but not
    // picked from the panel leaves the code empty and is refused.
    addCheck([this] { return !goodsSn.trimmed().isEmpty(); }, reminderText::kNoGoods, tname);
    addCheck([this] { return !tnote->toPlainText().trimmed().isEmpty(); }, reminderText::kNoNote, tnote);

    connect(comTxfs, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    connect(btnGhsSele, &QPushButton::clicked, this, [this] { showGoodsPanel(); });
    // A typed name chooses nothing: the goods come from the panel.
    goodsGrid->attachSearchBox(tname);
    // Typing invalidates the earlier choice, since the name might no longer belong to the code.
    // chooseGoods fills the box with setText, which does not emit textEdited, so the code it has
    // just set survives.
    connect(tname, &QLineEdit::textEdited, this, [this] {
        goodsSn.clear();
        showGoodsPanel();
    });
    connect(btnSele, &QPushButton::clicked, this, [this] { chooseGoods(); });
    connect(btnExit, &QPushButton::clicked, RzPanel_Goods, &QWidget::hide);
    connect(goodsGrid, &Grid::rowDoubleClicked, this, [this](int) { chooseGoods(); });
}

void ReminderEditor::showGoodsPanel() { RzPanel_Goods->show(); }

// Code and name are taken from the same row, so they stay a pair. Without a current row both
// remain as they are and the panel simply closes.
void ReminderEditor::chooseGoods() {
    if (goodsGrid->currentRow() >= 0) {
        goodsSn = goodsGrid->currentText(QStringLiteral("g_sn"));
        tname->setText(goodsGrid->currentText(QStringLiteral("g_name")));
    }
    RzPanel_Goods->hide();
}

void ReminderEditor::kindChanged() {
    // The list index plus one is the reminder kind, so the entries of comTxfs must keep the order
    // of the ReminderKind values. For 每日提醒 none of the tests holds, and the caption and all three
    // inputs are hidden.
    const int kind = comTxfs->currentIndex() + 1;
    panelDate->setVisible(kind == int(ReminderKind::Once));
    timeCaption->setVisible(kind == int(ReminderKind::Once));
    panelWeek->setVisible(kind == int(ReminderKind::Weekly));
    panelDay->setVisible(kind == int(ReminderKind::Monthly));
}

void ReminderEditor::FormActivate() {
    comAdmin->clear();
    comAdmin->addItem(reminderText::kEverybody, QStringLiteral("-1"));
    const Rows admins = lists::operators();
    // The operator's code is kept as item data and the name is shown. The entry for everybody
    // carries "-1" and stays at index 0, the position used as the default below.
    for (int i = 0; i < admins.count(); ++i) comAdmin->addItem(admins.text(i, 1), admins.text(i, 0));
    // Set for both modes; when modifying, a stored one-time date replaces it further down.
    tdate->setDate(Clock::today());
    RzPanel_Goods->hide();
    // Removes the filter left by an earlier search, which would otherwise hide goods in the new
    // list.
    goodsGrid->setQuickFilter(QString());
    // Every goods for the goods panel: a progress and 取消 should they take a while.
    searchWithProgress(this, [this] { goodsGrid->setRows(activeGoodsBrief()); });
    if (!modify_) {
        comTxfs->setCurrentIndex(0);
        comAdmin->setCurrentIndex(0);
        goodsSn.clear();
        tname->clear();
        tnote->clear();
    } else {
        const Rows r = reminderRecord(id_);
        goodsSn = r.isEmpty() ? QString() : r.text(0, QStringLiteral("g_sn"));
        tname->setText(r.isEmpty() ? QString() : r.text(0, QStringLiteral("g_name")));
        tnote->setPlainText(r.isEmpty() ? QString() : r.text(0, QStringLiteral("tx_note")));
        const int kind = r.isEmpty() ? 1 : r.value(0, QStringLiteral("tx_fs")).toInt();
        // Kinds 1 to 4 become indexes 0 to 3, and a stored value outside that range is drawn to
        // the nearest end, so 0 gives index 0. A reminder that is not found counts as kind 1.
        comTxfs->setCurrentIndex(qBound(0, kind - 1, 3));
        const QString time = r.isEmpty() ? QString() : r.text(0, QStringLiteral("tx_sj"));
        if (kind == int(ReminderKind::Once)) {
            const QDate d = QDate::fromString(time, QStringLiteral("yyyy-MM-dd"));
            // A text that is not a date in this format leaves today's date in place.
            if (d.isValid()) tdate->setDate(d);
        } else if (kind == int(ReminderKind::Weekly)) {
            // A day is ticked when its digit occurs somewhere in the stored text: with 1, 3 and 5
            // in it, Monday, Wednesday and Friday are ticked. The other boxes are unticked by the
            // same loop.
            for (int i = 0; i < 7; ++i) chk[i]->setChecked(time.contains(QString::number(i + 1)));
        } else if (kind == int(ReminderKind::Monthly)) {
            // The day is the third and fourth character of the stored text. If they read 15, index
            // 14 is chosen; if the list has no such entry, findText returns -1 and max turns that
            // into the first day.
            comYue->setCurrentIndex(std::max(0, comYue->findText(time.mid(2, 2))));
        }
        // A stored operator who is no longer in the list is not found, and -1 becomes index 0, the
        // entry for everybody.
        comAdmin->setCurrentIndex(r.isEmpty() ? 0 : std::max(0, comAdmin->findData(r.text(0, QStringLiteral("tx_dx")))));
    }
    // Called directly because currentIndexChanged is not emitted when the index was already right,
    // for instance at the first showing with index 0.
    kindChanged();
    tname->setFocus();
}

QString ReminderEditor::save() {
    ReminderFields f;
    f.goodsSn = goodsSn;
    f.target = comAdmin->currentData().toString();
    f.kind = ReminderKind(comTxfs->currentIndex() + 1);
    QList<int> days;
    for (int i = 0; i < 7; ++i)
        if (chk[i]->isChecked()) days << i + 1;
    // The date, the weekdays and the day of month are all handed over whatever the kind, and the
    // kind goes with them so the time text can be built to fit it. Index 14 in the day list is
    // sent as 15.
    f.time = reminderTimeText(f.kind, Clock::dateText(tdate->date()), days, comYue->currentIndex() + 1);
    f.note = tnote->toPlainText();
    // A change keeps the id given by the opener and returns it; a new reminder returns the id from
    // addReminder. In both cases the caller gets the id of the saved reminder as text.
    if (modify_) {
        modifyReminder(id_, f);
        return QString::number(id_);
    }
    return QString::number(addReminder(f));
}

}  // namespace jxc
