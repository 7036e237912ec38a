/*
 * Runs the repair desk on two tabs: the first lists customers' sales with the repair orders of the
 * selected customer below, the second lists repair orders with the part lines of the selected one.
 * The filter menus and the customer panel go through runQuery(), which picks the search of the
 * open tab; the search fills the upper grid and then setWxd2() or setWxd4() fills the lower one.
 * Both tabs share customerSn_, which stays in force over later searches, and filterMode_, which a
 * search uses once and clears.
 */
#include "sales/RepairWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/sales/RepairPosting.h"
#include "engine/sales/RepairQueries.h"
#include "ui/PartnerPanel.h"
#include "sales/RepairOrderWindow.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/DocumentForm.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

const QString kAmount = QStringLiteral("￥,0.00;-￥,0.00");

GridColumn text(const char* field, const char* caption, int width = 0, bool count = false) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption));
    c.width = width;
    c.footerCount = count;
    return c;
}

// Sums in the footer unless told otherwise; the unit price column passes false, as a total of unit
// prices would say nothing.
GridColumn money(const char* field, const char* caption, bool sum = true) {
    return GridColumn(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Money, kAmount, sum);
}

// An amount of a sale or a repair order in their lists.
GridColumn documentMoney(const char* field, const char* caption) {
    return cols::documentAmount(field, caption, kAmount, true);
}

// Keeps a key such as kh_sn among the columns without showing it. The caption merely repeats the
// field name, since no header displays it.
GridColumn hidden(const char* field) {
    GridColumn c{QLatin1String(field), QLatin1String(field)};
    c.visible = false;
    return c;
}

QLineEdit* numberBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(16);
    box->setMinimumWidth(130);
    KeyFilter::install(box);
    return box;
}

// Read-only because the name is display only: the searches filter by customerSn_, so typing a name
// here would change nothing.
QLineEdit* nameBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setMinimumWidth(140);
    return box;
}

}  // namespace

RepairWindow::RepairWindow(QWidget* parent) : QueryWindow(parent, QStringLiteral("查询时间："), Export | Exit) {
    setWindowTitle(QStringLiteral("维修管理"));
    resize(1040, 680);

    // First tab: the base's strip, period and grid.
    btn_ChaKan = addToolButton(QStringLiteral("查看"), [this] { previewSale(); });
    btn_Add = addToolButton(QStringLiteral("新增客户"), [this] { addCustomer(); });
    // The click action is empty because the button gets a menu from filterMenu() below.
    btn_GuoLv = addToolButton(QStringLiteral("客户过滤"), [] {});
    // Both tabs use the same two modes, but each search reads them its own way: btnSearch1Click()
    // selects customers by them, btnSearch2Click() the kind of repair order.
    auto filterMenu = [this](QPushButton* button) {
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("售后维修客户(&Y)"), this, [this] { filterCustomers(QStringLiteral("sh")); });
        menu->addAction(QStringLiteral("维修业务客户(&Z)"), this, [this] { filterCustomers(QStringLiteral("wx")); });
        button->setMenu(menu);
    };
    filterMenu(btn_GuoLv);
    // Taken before anything is inserted, so the customer and number boxes land in front of the
    // search button. If the button is at 4, the five widgets take 4 to 8 and the button moves to
    // 9.
    const int searchAt1 = period->row->indexOf(period->btnSearch);
    tKhName1 = nameBox(this);
    btnKhSele = look::chooserButton(this);
    tdjh1 = numberBox(this);
    int at = searchAt1;
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(QStringLiteral("客户名称："), this), tKhName1,
                                                      btnKhSele, new QLabel(QStringLiteral("销售单号："), this), tdjh1})
        period->row->insertWidget(at++, w);

    // The base's own grid under a second name, not a new one.
    cxGrid11 = grid;
    cxGrid11->setColumns({text("kh_name", "客户名称", 140, true), text("gl_djh", "销售单号", 130),
                          text("ls_xsrq", "日期", 90), documentMoney("yfje", "营收金额"),
                          documentMoney("ls_sfje", "实收金额"), documentMoney("ls_yhje", "优惠金额"),
                          documentMoney("wfje", "欠款金额"), text("u_name", "经办人", 70),
                          text("a_name", "操作员", 70), text("ls_note", "备注", 140), hidden("kh_sn")});
    auto* lowerBar = new QHBoxLayout;
    lowerBar->addWidget(new QLabel(QStringLiteral("客户名称："), queryPage));
    khname = new QLabel(queryPage);
    look::inform(khname, true);
    lowerBar->addWidget(khname, 1);
    btnAdd = plainButton(QStringLiteral("添加"), queryPage);
    btnTab2Chakan = plainButton(QStringLiteral("查看"), queryPage);
    btnDele = plainButton(QStringLiteral("删除"), queryPage);
    btnPrin = plainButton(QStringLiteral("打印"), queryPage);
    for (QPushButton* b : {btnAdd, btnTab2Chakan, btnDele, btnPrin}) lowerBar->addWidget(b);
    pageLayout->addLayout(lowerBar);
    cxGrid12 = new Grid(queryPage);
    GridColumn orderNo = text("gl_djh", "维修单编号", 140, true);
    cxGrid12->setColumns({orderNo, text("wx_xsrq", "维修日期", 90), documentMoney("wx_pjfy", "配件费用"),
                          documentMoney("wx_wxfy", "维修费用"), documentMoney("wx_hjfy", "本单合计费用"), text("a_name", "操作员", 70),
                          text("u_name", "经办人", 70), text("wx_note", "备注", 160), hidden("kh_sn")});
    pageLayout->addWidget(cxGrid12, 2);
    // The base's page has to leave the main layout before the tab widget takes it over; the tab
    // widget then fills that place in the layout.
    mainLayout->removeWidget(queryPage);
    cxPage = new QTabWidget(this);
    cxTab1 = queryPage;
    cxPage->addTab(cxTab1, QStringLiteral("故障维修管理"));

    // Second tab.
    cxTab2 = new QWidget(cxPage);
    auto* page2 = new QVBoxLayout(cxTab2);
    look::windowMargins(page2);
    auto* strip2 = new QVBoxLayout;
    auto* tools2 = new QHBoxLayout;
    btn_ChaKan2 = plainButton(QStringLiteral("查看"), cxTab2);
    btn_Prin2 = plainButton(QStringLiteral("打印"), cxTab2);
    btn_Export2 = plainButton(QStringLiteral("导出"), cxTab2);
    btn_Gulv2 = plainButton(QStringLiteral("客户过滤"), cxTab2);
    btn_Exit2 = plainButton(QStringLiteral("退出"), cxTab2);
    filterMenu(btn_Gulv2);
    for (QPushButton* b : {btn_ChaKan2, btn_Gulv2, btn_Export2, btn_Prin2, btn_Exit2}) tools2->addWidget(b);
    tools2->addStretch();
    strip2->addLayout(tools2);
    // This tab has its own period, independent of the base's `period` on the first tab.
    period2 = new PeriodBar(
        QStringLiteral("查询时间："), [this] { btnSearch2Click(); }, cxTab2);
    tKhName2 = nameBox(cxTab2);
    btnKhSele2 = look::chooserButton(cxTab2);
    tdjh2 = numberBox(cxTab2);
    at = period2->row->indexOf(period2->btnSearch);
    for (QWidget* w :
         std::initializer_list<QWidget*>{new QLabel(QStringLiteral("客户名称："), cxTab2), tKhName2, btnKhSele2,
                                         new QLabel(QStringLiteral("维修单号："), cxTab2), tdjh2})
        period2->row->insertWidget(at++, w);
    strip2->addWidget(period2);
    page2->addWidget(look::toolStrip(cxTab2, strip2));
    cxGrid21 = new Grid(cxTab2);
    cxGrid21->setColumns({text("kh_name", "客户名称", 140, true), text("gl_djh", "维修单号", 140),
                          text("wx_xsrq", "维修日期", 90), documentMoney("wx_pjfy", "配件费用"),
                          documentMoney("wx_wxfy", "维修费用"), documentMoney("wx_hjfy", "本单合计费用"), text("u_name", "经办人", 70), text("a_name", "操作员", 70),
                          text("wx_note", "备注", 160)});
    page2->addWidget(cxGrid21, 3);
    auto* caption2 = new QHBoxLayout;
    caption2->addWidget(new QLabel(QStringLiteral("维修单编号："), cxTab2));
    wxdbh = new QLabel(cxTab2);
    look::inform(wxdbh, true);
    caption2->addWidget(wxdbh, 1);
    page2->addLayout(caption2);
    cxGrid22 = new Grid(cxTab2);
    GridColumn qty(QStringLiteral("wx_sl"), QStringLiteral("数量"), GridColumn::Quantity);
    qty.footerSum = true;
    cxGrid22->setColumns({text("g_sn", "配件编号", 90, true), text("g_name", "名称", 180),
                          text("gg_name", "规格型号", 120), text("color_name", "颜色", 60), text("dw_name", "单位", 50),
                          money("wx_dj", "单价", false), qty, money("wx_zje", "总金额"), text("g_xlh", "序列号", 160)});
    page2->addWidget(cxGrid22, 2);
    // Must stay the second page: the code tells the tabs apart by comparing the current index with
    // 1.
    cxPage->addTab(cxTab2, QStringLiteral("维修记录查询"));
    mainLayout->addWidget(cxPage, 1);

    // Customer picker panel, shown under the tabs while a customer is being chosen.
    RzPanelKh = new PartnerPanel(PartnerKind::Customer, {}, this);
    // These members point at the panel's own widgets, so a change through them changes the panel.
    tkey = RzPanelKh->tkey;
    tkey->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    cxGridKh = RzPanelKh->grid;
    btnKhOK = RzPanelKh->btnOK;
    btnKhModi = RzPanelKh->btnModi;
    btnKhAdd = RzPanelKh->btnAdd;
    btnKhExit = RzPanelKh->btnExit;
    RzPanelKh->setMinimumHeight(240);
    RzPanelKh->hide();
    mainLayout->addWidget(RzPanelKh, 1);

    // Opening the second tab starts it afresh. Going back to the first runs no search, so its rows
    // stay as they were loaded.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (!activating_ && index == 1) secondTabOpened();
    });
    connect(cxGrid11, &Grid::currentRowChanged, this, [this] { setWxd2(); });
    connect(cxGrid11, &Grid::rowDoubleClicked, this, [this](int) { previewSale(); });
    connect(cxGrid12, &Grid::rowDoubleClicked, this, [this](int) { previewRepair(false); });
    connect(cxGrid21, &Grid::currentRowChanged, this, [this] { setWxd4(); });
    connect(btnKhSele, &QPushButton::clicked, this, &RepairWindow::showKhPanel);
    connect(btnKhSele2, &QPushButton::clicked, this, &RepairWindow::showKhPanel);
    connect(RzPanelKh, &PartnerPanel::chosen, this, &RepairWindow::customerChosen);
    connect(btnAdd, &QPushButton::clicked, this, &RepairWindow::btnAddClick);
    connect(btnTab2Chakan, &QPushButton::clicked, this, [this] { previewRepair(false); });
    connect(btnDele, &QPushButton::clicked, this, [this] { btnDeleClick(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { printRepairList(false); });
    connect(btn_ChaKan2, &QPushButton::clicked, this, [this] { previewRepair(true); });
    connect(btn_Prin2, &QPushButton::clicked, this, [this] { printRepairList(true); });
    connect(btn_Export2, &QPushButton::clicked, this, [this] { exportList(); });
    connect(btn_Exit2, &QPushButton::clicked, this, &QDialog::close);
    connect(tdjh1, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
    connect(tdjh2, &QLineEdit::returnPressed, this, [this] { btnSearch2Click(); });
}

// Every showing starts on the first tab with this month and no customer, number or mode. These
// have to be reset before btnSearch1Click(), which reads them. The second tab's boxes are left
// alone here because secondTabOpened() clears them.
void RepairWindow::FormActivate() {
    activating_ = true;
    filterMode_.clear();
    RzPanelKh->hide();
    cxPage->setCurrentIndex(0);
    tKhName1->clear();
    customerSn_.clear();
    tdjh1->clear();
    period->setPeriod(DatePeriod::ThisMonth);
    btnSearch1Click();
    cxGridKh->setRows(openKhList());
    activating_ = false;
    cxGrid11->view()->setFocus();
}

// The filter menus and the customer choice come through here, so each acts on the tab that is
// open.
void RepairWindow::runQuery() {
    if (cxPage && cxPage->currentIndex() == 1)
        btnSearch2Click();
    else
        btnSearch1Click();
}

// With mode "wx" the period, number and customer are not used at all; otherwise they all narrow
// the sales, and "sh" is passed on as a flag.
void RepairWindow::btnSearch1Click() {
    khname->clear();
    if (filterMode_ == QLatin1String("wx")) {
        // Customers without any document yet: new or repair-only customers.
        cxGrid11->setRows(repairquery::customersWithoutSales());
    } else {
        repairquery::RepairFilter f;
        f.from = period->from();
        f.to = period->to();
        f.numberText = filterText(tdjh1->text().trimmed());
        f.customerSn = customerSn_;
        cxGrid11->setRows(repairquery::customerSales(f, filterMode_ == QLatin1String("sh")));
    }
    // The mode holds for one search. After the "sh" menu entry the flag is true; pressing Enter in
    // the number box next searches with it false.
    filterMode_.clear();
    // Called directly because khname was cleared above and has to be filled again even if the grid
    // reports no change of row.
    setWxd2();
}

// Ties the lower list to the customer of the selected row, not to the sale: two sales of one
// customer show the same repair orders.
void RepairWindow::setWxd2() {
    showDetailOf(
        cxGrid11, khname, cxGrid12, [this] { return cxGrid11->currentText(QStringLiteral("kh_name")); },
        [this] { return repairquery::customerRepairs(cxGrid11->currentText(QStringLiteral("kh_sn"))); });
}

// Drops the customer chosen on the first tab, so this list starts with the orders of all customers
// for this month.
void RepairWindow::secondTabOpened() {
    tKhName2->clear();
    tdjh2->clear();
    customerSn_.clear();
    period2->setPeriod(DatePeriod::ThisMonth);
    btnSearch2Click();
}

void RepairWindow::btnSearch2Click() {
    wxdbh->clear();
    // Number, period and customer apply together with the kind below, unlike the first tab, where
    // "wx" sets them aside.
    repairquery::RepairFilter f;
    f.from = period2->from();
    f.to = period2->to();
    f.numberText = filterText(tdjh2->text().trimmed());
    f.customerSn = customerSn_;
    // On this tab the filter means orders with a labour fee ("wx") or with parts ("sh").
    const repairquery::RepairKind kind = filterMode_ == QLatin1String("wx")   ? repairquery::RepairKind::WithLabour
                                         : filterMode_ == QLatin1String("sh") ? repairquery::RepairKind::WithParts
                                                                              : repairquery::RepairKind::Any;
    cxGrid21->setRows(repairquery::repairOrders(f, kind));
    filterMode_.clear();
    setWxd4();
}

// The number is read once and captured by value, so the heading and the part lines belong to the
// same order. The second grid follows the order, where setWxd2() follows the customer.
void RepairWindow::setWxd4() {
    const QString number = cxGrid21->currentText(QStringLiteral("gl_djh"));
    showDetailOf(
        cxGrid21, wxdbh, cxGrid22, [number] { return number; }, [number] { return repairquery::partLines(number); });
}

void RepairWindow::filterCustomers(const QString& mode) {
    const bool second = cxPage->currentIndex() == 1;
    (second ? tKhName2 : tKhName1)->clear();
    (second ? tdjh2 : tdjh1)->clear();
    // Set just before the search because each search clears it at its end; the number box is
    // emptied first, as the search reads it.
    filterMode_ = mode;
    runQuery();
}

void RepairWindow::showKhPanel() { RzPanelKh->open(customerSn_); }

void RepairWindow::btnKhOKClick() { RzPanelKh->choose(); }

// Only `sn` filters; the name is for display. The search runs at once, with the period and number
// already entered on the open tab.
void RepairWindow::customerChosen(const QString& sn, const QString& name) {
    customerSn_ = sn;
    (cxPage->currentIndex() == 1 ? tKhName2 : tKhName1)->setText(name);
    runQuery();
}

void RepairWindow::btnKhModiClick() { RzPanelKh->modifyPartner(); }

void RepairWindow::addCustomer() {
    if (!open::partnerEditor(PartnerKind::Customer, QString())) return;
    // A cancelled editor changes nothing, and a hidden panel is not reloaded here.
    if (RzPanelKh->isVisible()) RzPanelKh->reload();
}

// Needs just kh_sn and kh_name of the row, so a customer from the "wx" list, who has no sale, can
// be given a repair order too. setWxd2() then reads that customer's orders again.
void RepairWindow::btnAddClick() {
    if (cxGrid11->rowCount() == 0 || cxGrid11->currentRow() < 0) return;
    // The row's customer becomes the filter of later searches too.
    customerSn_ = cxGrid11->currentText(QStringLiteral("kh_sn"));
    RepairOrderWindow::openFor(customerSn_, cxGrid11->currentText(QStringLiteral("kh_name")));
    setWxd2();
}

// Returns true only when the deletion went through; no selected row, a declined question and a
// refusal all give false.
bool RepairWindow::btnDeleClick() {
    if (cxGrid12->rowCount() == 0 || cxGrid12->currentRow() < 0) return false;
    // The order the row shows, not whichever holds its number by the time the question is answered.
    const QString number = cxGrid12->currentText(QStringLiteral("gl_djh"));
    const qint64 shown = cxGrid12->currentText(QStringLiteral("hid")).toLongLong();
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的单据吗！"), msg::Answer::No)) return false;
    const bool done = attempt([&] { deleteRepairOrder(number, login(), shown); });
    // Reloaded after a refusal as well, since the list may then be out of date.
    setWxd2();
    return done;
}

// Used by both tabs, with the list chosen by `secondTab`. The template is loaded first, so without
// it no query runs.
bool RepairWindow::previewRepair(bool secondTab) {
    Grid* list = secondTab ? cxGrid21 : cxGrid12;
    if (list->rowCount() == 0 || list->currentRow() < 0) return false;
    const QString number = list->currentText(QStringLiteral("gl_djh"));
    Report report;
    if (!report.load(QStringLiteral("wxd"))) return false;
    // The header is read again by number instead of being taken from the grid, so the preview
    // shows the order as stored now.
    const Rows h = repairquery::repairOrder(number);
    report.setVariable(QStringLiteral("gldjh"), number);
    report.setVariable(QStringLiteral("khName"), h.text(0, QStringLiteral("kh_name")));
    // The day of the preview, not the order's wx_xsrq.
    report.setVariable(QStringLiteral("jhDate"), Clock::todayText());
    report.setVariable(QStringLiteral("Note"), h.text(0, QStringLiteral("wx_note")));
    report.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    // The three fees are fixed to two decimals before getDxMoney() converts them, so 120.5 goes in
    // as 120.50.
    report.setVariable(QStringLiteral("wxfy"), getDxMoney(moneyFixed(h.number(0, QStringLiteral("wx_wxfy")), 2)));
    report.setVariable(QStringLiteral("pjfy"), getDxMoney(moneyFixed(h.number(0, QStringLiteral("wx_pjfy")), 2)));
    report.setVariable(QStringLiteral("zjfy"), getDxMoney(moneyFixed(h.number(0, QStringLiteral("wx_hjfy")), 2)));
    report.setLines(repairquery::partLines(number));
    return report.preview();
}

// Serves the toolbar button and a double click on the upper list; it opens the sale, while
// previewRepair() handles the repair orders.
bool RepairWindow::previewSale() {
    if (cxGrid11->rowCount() == 0 || cxGrid11->currentRow() < 0) return false;
    // A customer row of the 维修业务客户 list has no document.
    const QString number = cxGrid11->currentText(QStringLiteral("gl_djh"));
    if (number.isEmpty()) return false;
    return open::documentReprint(number);
}

// Prints the whole list, so rows are enough and none has to be selected.
bool RepairWindow::printRepairList(bool secondTab) {
    Grid* list = secondTab ? cxGrid21 : cxGrid12;
    if (list->rowCount() == 0) return false;
    QString title = QStringLiteral("故障维修记录");
    // The first tab's lower list belongs to one customer, who is named in the title; the second
    // tab's list can hold orders of several.
    if (!secondTab) title += QStringLiteral("  客户名称：") + cxGrid11->currentText(QStringLiteral("kh_name"));
    return list->printList(title);
}

// Exports the upper list of the open tab; the detail grids below are not exported. An empty list
// opens no dialog.
void RepairWindow::exportList() {
    Grid* list = cxPage->currentIndex() == 1 ? cxGrid21 : cxGrid11;
    if (list->rowCount() > 0) list->exportWithDialog();
}

bool RepairWindow::FormKeyDown(QKeyEvent* event) {
    // The customer panel gets the key first; the window's own shortcuts see only what it leaves.
    if (RzPanelKh->handleKey(event->key())) return true;
    return QueryWindow::FormKeyDown(event);
}

}  // namespace jxc
