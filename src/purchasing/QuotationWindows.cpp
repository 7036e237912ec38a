/*
 * Keeps the price quotations of two sides, our prices to customers and the suppliers' prices to
 * us, with QuotationSide telling them apart throughout. QuotationWindow lists them on two tabs and
 * searches again after each change. New quotations go through QuotationGoodsPicker: picking goods
 * opens QuotationPriceDialog, which stores the priced goods as a picked line, and committing the
 * picker saves the picked lines for one party. An existing quotation goes straight to the price
 * dialog. CustomerQuotationSearch only collects criteria, which the customer tab uses for a single
 * search.
 */
#include "purchasing/QuotationWindows.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/purchasing/QuotationQueries.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/ReceiptWindow.h"
#include "ui/Buttons.h"
#include "ui/Attempt.h"
#include "ui/CodeCombo.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace jxc {

namespace {

const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
// Both a display text and a marker: the tick box writes it into the name box, and the search
// recognises it there and drops the party filter. Both sides must use this same constant.
const QString kAllCustomers = QStringLiteral("全部客户");
const QString kAllSuppliers = QStringLiteral("全部供货商");

GridColumn money(const char* field, const char* caption) { return cols::money(field, caption, kMoney); }

QDateEdit* dateBox(QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QString day(const QDateEdit* d) { return d->date().toString(QStringLiteral("yyyy-MM-dd")); }

// A chooser panel: a grid of partners with its two buttons (and a tick box when given).
QFrame* chooserPanel(QWidget* parent, Grid*& grid, QPushButton*& ok, QPushButton*& exit, QCheckBox** all,
                     const QString& allText, const QList<GridColumn>& columns) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* l = new QVBoxLayout(panel);
    auto* top = new QHBoxLayout;
    // Callers that need one particular party pass null for `all` and get no tick box; the two list
    // tabs pass a pointer because they can also search every party.
    if (all) {
        *all = new QCheckBox(allText, panel);
        top->addWidget(*all);
    }
    top->addStretch();
    ok = plainButton(QStringLiteral("确定(F5)"), panel);
    exit = plainButton(QStringLiteral("退出(Esc)"), panel);
    top->addWidget(ok);
    top->addWidget(exit);
    l->addLayout(top);
    grid = new Grid(panel);
    grid->setColumns(columns);
    l->addWidget(grid);
    panel->setMinimumHeight(200);
    // Starts hidden; the callers show it from the chooser button or when the user types into the
    // name box.
    panel->hide();
    return panel;
}

// The last column is hidden but has to stay, because partyFilter() names it as one of the fields
// to match on.
QList<GridColumn> partyColumns(bool customer) {
    if (customer)
        return {cols::text("kh_sn", "编号", 70, true),     cols::text("kh_name", "客户名称", 160),
                cols::text("kh_lxr", "联系人", 80),        cols::text("kh_tele", "联系电话", 110),
                cols::text("kh_address", "联系地址", 180), cols::hidden("kh_jm")};
    return {cols::text("ghs_sn", "编号", 70, true),     cols::text("ghs_name", "供货商名称", 160),
            cols::text("ghs_lxr", "联系人", 80),        cols::text("ghs_tele", "联系电话", 110),
            cols::text("ghs_address", "联系地址", 180), cols::hidden("ghs_jm")};
}

// The fields a typed text is matched against. Each must exist among the grid's columns, so a
// column list with fewer columns, like the one in CustomerQuotationSearch, still carries these
// three.
QStringList partyFilter(bool customer) {
    return customer ? QStringList{QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")}
                    : QStringList{QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")};
}

}  // namespace

// ---- quotations window

QuotationWindow::QuotationWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("报价管理"));
    resize(1000, 620);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);

    // One pass builds one tab. The widgets live in locals first, which the lambdas capture, and
    // are stored in the members of their side at the end of the pass.
    for (bool customer : {true, false}) {
        auto* tab = new QWidget(cxPage);
        auto* l = new QVBoxLayout(tab);
        auto* tools = new QHBoxLayout;
        auto* add = plainButton(QStringLiteral("增加报价"), tab);
        auto* modi = plainButton(QStringLiteral("修改"), tab);
        auto* dele = plainButton(QStringLiteral("删除单据"), tab);
        auto* exp = plainButton(QStringLiteral("导出"), tab);
        auto* prin = plainButton(QStringLiteral("打印"), tab);
        auto* exit = plainButton(QStringLiteral("退出"), tab);
        for (QPushButton* b : {add, modi, dele, exp, prin}) tools->addWidget(b);
        // Only the customer side has an advanced search, so btn_ChaKan is set in the first pass
        // and connected once, after the loop.
        if (customer) {
            btn_ChaKan = plainButton(QStringLiteral("高级查询"), tab);
            tools->addWidget(btn_ChaKan);
        }
        tools->addWidget(exit);
        tools->addStretch();
        l->addLayout(tools);
        auto* crit = new QHBoxLayout;
        crit->addWidget(new QLabel(QStringLiteral("查询日期："), tab));
        QDateEdit* d1 = dateBox(tab);
        QDateEdit* d2 = dateBox(tab);
        crit->addWidget(d1);
        crit->addWidget(new QLabel(QStringLiteral("至"), tab));
        crit->addWidget(d2);
        auto* menu = plainButton(QString(), tab);
        menu->setFixedWidth(28);
        crit->addWidget(menu);
        crit->addWidget(new QLabel(customer ? QStringLiteral("按客户名称：") : QStringLiteral("按供货商名称："), tab));
        auto* name = new QLineEdit(tab);
        KeyFilter::install(name);
        crit->addWidget(name, 1);
        auto* sele = look::chooserButton(tab);
        crit->addWidget(sele);
        crit->addWidget(new QLabel(QStringLiteral("按商品信息："), tab));
        auto* sp = new QLineEdit(tab);
        KeyFilter::install(sp);
        crit->addWidget(sp, 1);
        auto* search = plainButton(QStringLiteral("查询(F2)"), tab);
        crit->addWidget(search);
        l->addLayout(crit);
        auto* grid = new Grid(tab);
        QList<GridColumn> cols;
        if (customer)
            cols = {cols::text("kh_name", "客户名称", 140, true),
                    cols::text("g_sn", "商品编号", 90),
                    cols::text("g_name", "商品名称", 160),
                    cols::text("dw_name", "单位", 50),
                    cols::text("gg_name", "规格型号", 100),
                    cols::text("color_name", "颜色", 60),
                    cols::text("kb_bjrq", "报价日期", 90),
                    money("kb_bj", "我方报价"),
                    money("g_jj", "预设进价"),
                    money("g_sj", "预设售价"),
                    cols::text("u_name", "报价人", 70),
                    cols::text("kb_note", "备注", 120),
                    cols::hidden("id")};
        else
            cols = {cols::text("ghs_name", "供货商名称", 140, true),
                    cols::text("g_sn", "商品编号", 90),
                    cols::text("g_name", "商品名称", 160),
                    cols::text("gb_bjrq", "报价日期", 90),
                    money("gb_bj", "供货商报价"),
                    money("g_jj", "预设进价"),
                    money("g_sj", "预设售价"),
                    cols::text("dw_name", "单位", 50),
                    cols::text("gg_name", "规格型号", 100),
                    cols::text("color_name", "颜色", 60),
                    cols::text("gb_note", "备注", 120),
                    cols::hidden("id")};
        // Both column lists end with the hidden id, the key of the quotation. Modifying, deleting
        // and handing a row to a sale or receipt read it from the current row, so it cannot be
        // dropped from the list.
        grid->setColumns(cols);
        QCheckBox* all = nullptr;
        Grid* partyGrid = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* panelExit = nullptr;
        QFrame* panel = chooserPanel(tab, partyGrid, ok, panelExit, &all,
                                     customer ? QStringLiteral("查询全部客户") : QStringLiteral("查询全部供货商"),
                                     partyColumns(customer));
        partyGrid->setFilterFields(partyFilter(customer));
        l->addWidget(panel);
        l->addWidget(grid, 1);
        // Captured by value in the lambdas below, since the loop variable is gone by the time a
        // button is clicked.
        const QuotationSide side = customer ? QuotationSide::Customer : QuotationSide::Supplier;
        QMenu* m = grid->contextMenu();
        m->addAction(QStringLiteral("增加报价(&W)"), this, [this, side] { addQuote(side); });
        m->addAction(QStringLiteral("修改报价(&X)"), this, [this, side] { modifyQuote(side); });
        m->addAction(QStringLiteral("删除报价(&Y)"), this, [this, side] { deleteQuote(side); });
        if (customer)
            m->addAction(QStringLiteral("销售(&Z)"), this, [this] { toSale(); });
        else
            m->addAction(QStringLiteral("进货(&Z)"), this, [this] { toReceipt(); });
        // The searches work on the members (dates, boxes, grid), which are assigned at the end of
        // this pass, so this must not be called while the tab is still being built.
        auto searchTab = [this, customer] { customer ? searchCustomerQuotes() : searchSupplierQuotes(); };
        menu->setMenu(new DateMenu(d1, d2, searchTab, menu));
        connect(add, &QPushButton::clicked, this, [this, side] { addQuote(side); });
        connect(modi, &QPushButton::clicked, this, [this, side] { modifyQuote(side); });
        connect(dele, &QPushButton::clicked, this, [this, side] { deleteQuote(side); });
        connect(exp, &QPushButton::clicked, grid, [grid] { grid->exportWithDialog(); });
        connect(prin, &QPushButton::clicked, this, [this, side] { printQuotes(side); });
        connect(exit, &QPushButton::clicked, this, &QDialog::close);
        connect(search, &QPushButton::clicked, this, searchTab);
        connect(sele, &QPushButton::clicked, this, [panel, all, partyGrid, customer] {
            // The button reads the party list afresh on each click, so a partner added in the
            // meantime turns up; typing into the box, below, reuses the rows already there.
            partyGrid->setRows((customer ? openKhList() : openGhsList()));
            all->blockSignals(true);
            // Unticked on each showing so that it can be ticked again: toggled is emitted on a
            // change, and a box left ticked from last time would turn off at the click and start
            // no search.
            all->setChecked(false);
            all->blockSignals(false);
            panel->show();
        });
        partyGrid->attachSearchBox(name);
        // textEdited is emitted for the user's typing but not for setText(), so filling in the
        // chosen name or the text for all parties does not bring the panel back.
        connect(name, &QLineEdit::textEdited, this, [panel, all, partyGrid, customer] {
            // Queries only while the grid has no rows, which spares a database read per keystroke.
            if (partyGrid->rowCount() == 0) partyGrid->setRows((customer ? openKhList() : openGhsList()));
            all->blockSignals(true);
            all->setChecked(false);
            all->blockSignals(false);
            panel->show();
        });
        connect(ok, &QPushButton::clicked, this, [this, customer] { customer ? chooseCustomer() : chooseSupplier(); });
        connect(partyGrid, &Grid::rowDoubleClicked, this,
                [this, customer](int) { customer ? chooseCustomer() : chooseSupplier(); });
        connect(panelExit, &QPushButton::clicked, panel, &QWidget::hide);
        connect(all, &QCheckBox::toggled, this, [this, name, panel, customer, searchTab](bool on) {
            // Unticking has no effect of its own; the name box keeps its text until the user
            // changes it or picks a party.
            if (!on) return;
            // The text has to be in the box before searchTab() runs, as the search takes its party
            // from there.
            name->setText(customer ? kAllCustomers : kAllSuppliers);
            panel->hide();
            searchTab();
        });
        if (customer) {
            // From here on the methods can reach this tab. The members come in parallel sets, so a
            // widget added to the tab needs its assignment in both branches if both sides use it.
            cxTab1 = tab;
            tdate11 = d1, tdate12 = d2, tname1 = name, tsp1 = sp, btnSele1 = sele, btnSearch1 = search;
            btn_Add = add, btn_Modi = modi, btn_Dele = dele, btn_Export = exp, btn_Prin = prin, btn_Exit = exit;
            cxGrid1 = grid, RzPanelKh = panel, chkKhAll = all, cxGridKh = partyGrid, btnKhOk = ok,
            btnKhExit = panelExit;
            cxPage->addTab(tab, QStringLiteral("我方报价"));
        } else {
            cxTab2 = tab;
            tdate21 = d1, tdate22 = d2, tname2 = name, tsp2 = sp, btnSele2 = sele, btnSearch2 = search;
            btn_Add2 = add, btn_Modi2 = modi, btn_Dele2 = dele, btn_Export2 = exp, btn_Prin2 = prin, btn_Exit2 = exit;
            cxGrid2 = grid, RzPanel_Ghs = panel, chkGhsAll = all, cxGridGhs = partyGrid, btnGhs2OK = ok,
            btnGhs2Exit = panelExit;
            cxPage->addTab(tab, QStringLiteral("供货商报价"));
        }
    }
    connect(btn_ChaKan, &QPushButton::clicked, this, &QuotationWindow::advancedSearch);
    // Index 1 is the supplier tab because the loop adds it second. Each switch to it resets its
    // dates and boxes and searches; switching back leaves the customer tab as it was.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) showSupplierTab();
    });
}

// Every activation starts over on the customer tab with empty criteria and the current month so
// far: on 17 May the period is 1 May to 17 May. The supplier tab is not touched here, as
// showSupplierTab() prepares it when it is selected.
void QuotationWindow::FormActivate() {
    cxPage->blockSignals(true);
    cxPage->setCurrentWidget(cxTab1);
    cxPage->blockSignals(false);
    const QDate today = Clock::today();
    tdate11->setDate(QDate(today.year(), today.month(), 1));
    tdate12->setDate(today);
    tname1->clear();
    tsp1->clear();
    // Must be emptied before the search below, which would otherwise apply criteria left in them.
    goodsFilter.clear();
    staffFilter.clear();
    RzPanelKh->hide();
    searchCustomerQuotes();
}

void QuotationWindow::showSupplierTab() {
    const QDate today = Clock::today();
    tdate21->setDate(QDate(today.year(), today.month(), 1));
    tdate22->setDate(today);
    tname2->clear();
    tsp2->clear();
    RzPanel_Ghs->hide();
    searchSupplierQuotes();
}

// Combines the tab's visible boxes with the criteria of the advanced search. Goods and staff from
// the advanced search last for one search: both are cleared here, so the next F2 goes by the boxes
// alone.
void QuotationWindow::searchCustomerQuotes() {
    QString goods = filterText(tsp1->text().trimmed());
    // The advanced goods text takes precedence over the box for goods, whose own text stays as it
    // was.
    if (!goodsFilter.isEmpty()) goods = filterText(goodsFilter);
    goodsFilter.clear();
    QString party = filterText(tname1->text().trimmed());
    // An empty party means no restriction by customer.
    if (party == kAllCustomers) party.clear();
    cxGrid1->setRows(customerQuotations(tdate11->date(), tdate12->date(), goods, party, staffFilter));
    // Cleared after the query, since it is passed directly, while goodsFilter could go earlier
    // because its text had been copied into `goods`.
    staffFilter.clear();
}

// The counterpart for suppliers, going by the boxes of its tab alone: there is no advanced search
// and no staff criterion on this side.
void QuotationWindow::searchSupplierQuotes() {
    QString party = filterText(tname2->text().trimmed());
    if (party == kAllSuppliers) party.clear();
    cxGrid2->setRows(supplierQuotations(tdate21->date(), tdate22->date(), filterText(tsp2->text().trimmed()), party));
}

void QuotationWindow::chooseCustomer() {
    // Without a current row there is no name to take; the panel then stays open for another try.
    if (cxGridKh->currentRow() < 0) return;
    // Only the name is taken over, not the number, because the quotation search filters by the
    // text in the box.
    tname1->setText(cxGridKh->currentText(QStringLiteral("kh_name")));
    RzPanelKh->hide();
    searchCustomerQuotes();
}

void QuotationWindow::chooseSupplier() {
    if (cxGridGhs->currentRow() < 0) return;
    tname2->setText(cxGridGhs->currentText(QStringLiteral("ghs_name")));
    RzPanel_Ghs->hide();
    searchSupplierQuotes();
}

void QuotationWindow::addQuote(QuotationSide side) {
    const bool customer = side == QuotationSide::Customer;
    // Modal, so the line below runs once the picker is closed. The list is then read again whether
    // or not anything was saved.
    WindowRegistry::showModal(customer ? QStringLiteral("TF_Bjgl_Add") : QStringLiteral("TF_Bjgl_Add2"));
    customer ? searchCustomerQuotes() : searchSupplierQuotes();
}

void QuotationWindow::modifyQuote(QuotationSide side) {
    const bool customer = side == QuotationSide::Customer;
    Grid* g = customer ? cxGrid1 : cxGrid2;
    if (g->rowCount() == 0 || g->currentRow() < 0) return;
    // The Row value tells the dialog what the id refers to, here a saved quotation of the given
    // side and not a line picked for a new one.
    QuotationPriceDialog::openReprice(
        side, customer ? QuotationPriceDialog::Row::CustomerQuotation : QuotationPriceDialog::Row::SupplierQuotation,
        g->currentText(QStringLiteral("id")).toLongLong(), g->currentText(QStringLiteral("g_sn")));
    // Taken before the new search replaces the rows. The position is restored, not the quotation:
    // with row 4 current and four rows left, 4 < 4 fails and the selection stays as the search
    // left it.
    const int row = g->currentRow();
    customer ? searchCustomerQuotes() : searchSupplierQuotes();
    if (row < g->rowCount()) g->setCurrentRow(row);
}

void QuotationWindow::deleteQuote(QuotationSide side) {
    const bool customer = side == QuotationSide::Customer;
    Grid* g = customer ? cxGrid1 : cxGrid2;
    if (g->rowCount() == 0 || g->currentRow() < 0) return;
    if (!msg::ask(customer ? QStringLiteral("您确定要删除该客户报价信息吗！")
                           : QStringLiteral("您确定要删除该供货商报价信息吗！"),
                  msg::Answer::No))
        return;
    // The id is read before the list is filled again, after which the current row may be a
    // different quotation.
    const qint64 id = g->currentText(QStringLiteral("id")).toLongLong();
    attempt([&] { deleteQuotation(side, id); });
    // Runs whatever came of the attempt, so that the list shows what is stored now.
    customer ? searchCustomerQuotes() : searchSupplierQuotes();
}

// Prints the rows already in the grid without a new search; the heading comes from the boxes. With
// an empty name box on the customer tab and May's dates it reads "(全部客户)报价表  统计日期：2024-05-01 至
// 2024-05-31".
bool QuotationWindow::printQuotes(QuotationSide side) {
    const bool customer = side == QuotationSide::Customer;
    QString party = (customer ? tname1 : tname2)->text().trimmed();
    if (party.isEmpty()) party = customer ? kAllCustomers : kAllSuppliers;
    const QString title = QStringLiteral("(") + party + QStringLiteral(")报价表  统计日期：") +
                          day(customer ? tdate11 : tdate21) + QStringLiteral(" 至 ") +
                          day(customer ? tdate12 : tdate22);
    return (customer ? cxGrid1 : cxGrid2)->printList(title);
}

void QuotationWindow::advancedSearch() {
    const std::optional<CustomerQuotationSearch::Criteria> c = CustomerQuotationSearch::ask();
    // Cancelled: the list and its criteria stay as they are. Confirming with empty criteria is
    // different and searches without them.
    if (!c) return;
    // The customer goes into the visible box and replaces its text, even with nothing. Staff and
    // goods have no such effect on the boxes, so they travel in the two filter members, which must
    // be set before the search consumes them.
    tname1->setText(c->customer);
    staffFilter = c->staffSn;
    goodsFilter = c->goods;
    searchCustomerQuotes();
}

void QuotationWindow::toSale() {
    if (cxGrid1->rowCount() == 0 || cxGrid1->currentRow() < 0) return;
    // The quotation's id goes along with the goods number, as the same goods can have several
    // quotations.
    open::quotedSaleLine(cxGrid1->currentText(QStringLiteral("g_sn")),
                         cxGrid1->currentText(QStringLiteral("id")).toLongLong());
}

void QuotationWindow::toReceipt() {
    if (cxGrid2->rowCount() == 0 || cxGrid2->currentRow() < 0) return;
    ReceiptWindow::openForQuotation(cxGrid2->currentText(QStringLiteral("g_sn")),
                                    cxGrid2->currentText(QStringLiteral("id")).toLongLong());
}

bool QuotationWindow::FormKeyDown(QKeyEvent* event) {
    const bool customer = cxPage->currentWidget() == cxTab1;
    switch (event->key()) {
        case Qt::Key_F2:
            customer ? searchCustomerQuotes() : searchSupplierQuotes();
            return true;
        case Qt::Key_F5:
            // F5 counts as handled even with the panel hidden, so it goes no further to the base
            // class.
            if (RzPanelKh->isVisible()) chooseCustomer();
            return true;
        case Qt::Key_Escape:
            // Escape works in two steps: with the customer chooser open it only closes that, and
            // the next press closes the window.
            if (RzPanelKh->isVisible()) {
                RzPanelKh->hide();
                return true;
            }
            close();
            return true;
        default:
            return JxcDialog::FormKeyDown(event);
    }
}

// ---- entry dialogs

QuotationGoodsPicker::QuotationGoodsPicker(QuotationSide side, QWidget* parent)
    : GoodsPicker(QStringLiteral("添加报价商品"), parent), side_(side) {
    const bool customer = side == QuotationSide::Customer;
    // The base class brings the goods list and the list of chosen goods. What follows adapts these
    // to quotations and adds the party, the note and, for customers, the staff member.
    setPriceColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"));
    btnNew->hide();
    chkCk->hide();
    chkGhs->hide();
    GridColumn code(QStringLiteral("g_sn"), QStringLiteral("商品编号"));
    code.footerCount = true;
    GridColumn name(QStringLiteral("g_name"), QStringLiteral("商品名称"));
    name.width = 220;
    setChosenColumns(
        {code, name, GridColumn(QStringLiteral("ts_dj"), QStringLiteral("报价"), GridColumn::Money, kMoney)});

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), this));
    tParty = new QLineEdit(this);
    KeyFilter::install(tParty);
    row->addWidget(tParty, 2);
    btnSearch = look::chooserButton(this);
    row->addWidget(btnSearch);
    // The staff box exists for customer quotations alone, which is why later code tests comUser
    // before using it.
    if (customer) {
        row->addWidget(new QLabel(QStringLiteral("报  价  人："), this));
        comUser = new CodeCombo(this);
        row->addWidget(comUser, 1);
    }
    row->addWidget(new QLabel(QStringLiteral("备        注："), this));
    tnote = new QLineEdit(this);
    tnote->setMaxLength(64);
    KeyFilter::install(tnote);
    row->addWidget(tnote, 2);
    QCheckBox* none = nullptr;
    Q_UNUSED(none);
    partyPanel = chooserPanel(this, partyGrid, btnPartyOk, btnPartyExit, nullptr, QString(), partyColumns(customer));
    partyGrid->setFilterFields(partyFilter(customer));
    // Above the 确定 row: the party, staff and note of the quotations, and the party chooser.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        // Inserting at count() - 1 places an item just before the last one. With three items the
        // row goes to index 2; the count is then 4 and the panel goes to index 3, below the row
        // and still above the last item.
        box->insertLayout(box->count() - 1, row);
        box->insertWidget(box->count() - 1, partyPanel);
    }
    connect(btnSearch, &QPushButton::clicked, partyPanel, &QWidget::show);
    partyGrid->attachSearchBox(tParty);
    connect(tParty, &QLineEdit::textEdited, partyPanel, &QWidget::show);
    connect(btnPartyOk, &QPushButton::clicked, this, &QuotationGoodsPicker::choosePartyRow);
    connect(partyGrid, &Grid::rowDoubleClicked, this, [this](int) { choosePartyRow(); });
    connect(btnPartyExit, &QPushButton::clicked, partyPanel, &QWidget::hide);
}

void QuotationGoodsPicker::FormActivate() {
    // The base class prepares its goods lists first; then the party, note and chooser are reset,
    // so no party carries over from an earlier entry.
    GoodsPicker::FormActivate();
    const bool customer = side_ == QuotationSide::Customer;
    partySn.clear();
    tParty->clear();
    tnote->clear();
    partyPanel->hide();
    partyGrid->setRows((customer ? openKhList() : openGhsList()));
    if (comUser) {
        fillCxComboBoxWhere(comUser, lists::staff(), QStringLiteral("u_name"), QString(), QStringLiteral("u_sn"));
        comUser->setCurrentIndex(0);
    }
}

// Sets the name and the number together. This is the one place that fills partySn, so a name that
// was merely typed leaves the number as it was.
void QuotationGoodsPicker::choosePartyRow() {
    if (partyGrid->highlightedRow() < 0) return;
    const bool customer = side_ == QuotationSide::Customer;
    tParty->setText(partyGrid->currentText(customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name")));
    partySn = partyGrid->currentText(customer ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn"));
    partyPanel->hide();
}

// Nothing is stored here: the price dialog adds the goods to the picked lines itself when its
// price is confirmed.
void QuotationGoodsPicker::pickGoods(const QString& goodsSn) { QuotationPriceDialog::openPrice(side_, goodsSn); }

void QuotationGoodsPicker::modifyChosen(qint64 id) {
    // Here the id is that of a picked line, not of a quotation. The dialog also needs the goods
    // number to show name and preset prices, so it is looked up among the operator's picked goods.
    QuotationPriceDialog::openReprice(side_, QuotationPriceDialog::Row::Picked, id,
                                      pickedGoods(id, login().operatorName).text(0, QStringLiteral("g_sn")));
}

void QuotationGoodsPicker::commitChosen() {
    // Receives the text as well as the number, since the text may have been typed over after a
    // party was chosen. It has to come before the save, which goes by the number alone.
    checkQuotationParty(side_, tParty->text(), partySn);
    // One party, staff member, note and date apply to the whole batch; the date is today's from
    // Clock. Supplier quotations pass an empty staff code.
    saveQuotations(side_, partySn, comUser ? comUser->currentCode() : QString(), tnote->text(),
                   Clock::today().toString(QStringLiteral("yyyy-MM-dd")), login());
}

bool QuotationGoodsPicker::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3) {
        btnModiClick();
        return true;
    }
    return GoodsPicker::FormKeyDown(event);
}

// ---- price dialogs

QuotationPriceDialog::QuotationPriceDialog(bool modify, QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")), modify_(modify) {
    setWindowTitle(QStringLiteral("报价商品信息"));
    auto* grid = new QGridLayout;
    body->addLayout(grid);
    gsn = new QLabel(this);
    gname = new QLabel(this);
    gjj = new QLabel(this);
    gsj = new QLabel(this);
    grid->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 0);
    grid->addWidget(gsn, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品名称："), this), 1, 0);
    grid->addWidget(gname, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("预设进价："), this), 2, 0);
    grid->addWidget(gjj, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("预设售价："), this), 3, 0);
    grid->addWidget(gsj, 3, 1);
    lBj = new QLabel(QStringLiteral("我方报价："), this);
    tgsj = new MoneyBox(this, 8);
    tgsj->setPrefix(QStringLiteral("￥"));
    auto* price = new QHBoxLayout;
    price->addWidget(tgsj, 1);
    price->addWidget(new QLabel(QStringLiteral("元"), this));
    grid->addWidget(lBj, 4, 0);
    grid->addLayout(price, 4, 1);
}

void QuotationPriceDialog::openPrice(QuotationSide side, const QString& goodsSn) {
    // Row::Picked and id 0 merely fill the parameters: this key's dialog is not in modify mode,
    // and neither FormActivate() nor save() looks at them then.
    WindowRegistry::open<QuotationPriceDialog>(
        QStringLiteral("TF_Bjgl_Sele"), [&](QuotationPriceDialog& d) { d.price(side, Row::Picked, 0, goodsSn); });
}

void QuotationPriceDialog::openReprice(QuotationSide side, Row row, qint64 id, const QString& goodsSn) {
    WindowRegistry::open<QuotationPriceDialog>(QStringLiteral("TF_Bjgl_Modi"),
                                               [&](QuotationPriceDialog& d) { d.price(side, row, id, goodsSn); });
}

// Only remembers what is to be priced. FormActivate() loads the goods and the price from these
// fields, so they have to be set before the dialog is activated.
void QuotationPriceDialog::price(QuotationSide side, Row row, qint64 id, const QString& goodsSn) {
    row_ = row;
    rowId_ = id;
    goodsSn_ = goodsSn;
    lBj->setText(side == QuotationSide::Customer ? QStringLiteral("我方报价：") : QStringLiteral("供货商报价："));
}

void QuotationPriceDialog::FormActivate() {
    const Rows g = goodsBySn(goodsSn_);
    gsn->setText(goodsSn_);
    gname->setText(g.text(0, QStringLiteral("g_name")));
    gjj->setText(g.text(0, QStringLiteral("g_jj")));
    gsj->setText(g.text(0, QStringLiteral("g_sj")));
    // A new quotation is offered the preset selling price on either side: goods with a g_sj of
    // 12.50 start at 12.50.
    double price = g.number(0, QStringLiteral("g_sj"));
    if (modify_) {
        // When changing a price the current one is offered, read from where `row_` says it is
        // kept. A saved quotation that yields no price is offered as 0.
        price = row_ == Row::CustomerQuotation   ? quotationPrice(QuotationSide::Customer, rowId_).value_or(0)
                : row_ == Row::SupplierQuotation ? quotationPrice(QuotationSide::Supplier, rowId_).value_or(0)
                                                 : pickedPrice(rowId_);
    }
    tgsj->setValue(price);
    tgsj->setFocus();
    // With the whole amount selected, typing replaces the suggested price at once.
    tgsj->selectAll();
}

// The price goes back to the place FormActivate() read it from: a new picked line, a saved
// quotation of either side, or an existing picked line. A further Row value would need its branch
// in both methods, as the last one here takes everything else for a picked line.
QString QuotationPriceDialog::save() {
    const double price = tgsj->value();
    if (!modify_)
        addQuotedGoods(goodsSn_, price, login());
    else if (row_ == Row::CustomerQuotation)
        setQuotationPrice(QuotationSide::Customer, rowId_, price);
    else if (row_ == Row::SupplierQuotation)
        setQuotationPrice(QuotationSide::Supplier, rowId_, price);
    else
        setQuotedGoodsPrice(rowId_, price);
    return goodsSn_;
}

// ---- advanced search

CustomerQuotationSearch::CustomerQuotationSearch(QWidget* parent)
    : ChoiceDialog(QStringLiteral("我方报价高级查询"), parent, QStringLiteral("确定(F5)"),
                   QStringLiteral("退出(Esc)")) {
    QVBoxLayout* l = body;
    auto* grid = new QGridLayout;
    comUser = new CodeCombo(this);
    tspxx = new QLineEdit(this);
    KeyFilter::install(tspxx);
    tKh = new QLineEdit(this);
    KeyFilter::install(tKh);
    btnSearch = look::chooserButton(this);
    grid->addWidget(new QLabel(QStringLiteral("操 作员："), this), 0, 0);
    grid->addWidget(comUser, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("商品信息："), this), 1, 0);
    grid->addWidget(tspxx, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("客户名称："), this), 2, 0);
    grid->addWidget(tKh, 2, 1);
    grid->addWidget(btnSearch, 2, 2);
    l->addLayout(grid);
    // Uses a shorter column list than the other choosers but keeps the hidden kh_jm for the filter
    // fields set below.
    RzPanel_Kh = chooserPanel(
        this, cxGridKh, btnOk2, btnExit2, nullptr, QString(),
        {cols::text("kh_sn", "客户编号", 80, true), cols::text("kh_name", "客户名称", 180), cols::hidden("kh_jm")});
    btnOk2->setText(QStringLiteral("确定"));
    btnExit2->setText(QStringLiteral("退出"));
    cxGridKh->setFilterFields(partyFilter(true));
    l->addWidget(RzPanel_Kh);
    // The base class has buttons whose names differ from these only in case or wording; both names
    // refer to the same widgets.
    btnOk = btnOK;
    btnExit = btnCancel;
    connect(btnSearch, &QPushButton::clicked, RzPanel_Kh, &QWidget::show);
    cxGridKh->attachSearchBox(tKh);
    connect(tKh, &QLineEdit::textEdited, RzPanel_Kh, &QWidget::show);
    // Picking a row is a typing aid only: the criteria take the text of the box, so a name typed
    // by hand serves as well.
    auto choose = [this] {
        if (cxGridKh->currentRow() < 0) return;
        tKh->setText(cxGridKh->currentText(QStringLiteral("kh_name")));
        RzPanel_Kh->hide();
    };
    connect(btnOk2, &QPushButton::clicked, this, choose);
    connect(cxGridKh, &Grid::rowDoubleClicked, this, choose);
    connect(btnExit2, &QPushButton::clicked, RzPanel_Kh, &QWidget::hide);
}

void CustomerQuotationSearch::FormActivate() {
    // Reset on each opening, so that an earlier confirmation cannot count for this one.
    confirmed_ = false;
    // Adds an entry for all staff to the list; ask() turns its special code into an empty filter.
    fillCxComboBoxWhere2(comUser, lists::staff(), QStringLiteral("u_name"), QStringLiteral("所有报价人"),
                         QStringLiteral("u_sn"));
    comUser->setCurrentIndex(0);
    cxGridKh->setRows(openKhList());
    RzPanel_Kh->hide();
    tKh->setFocus();
}

std::optional<CustomerQuotationSearch::Criteria> CustomerQuotationSearch::ask() {
    // Taken before the window is shown and read after it closes, so the criteria come straight
    // from the widgets and the window must outlive its own closing.
    auto& d = WindowRegistry::get<CustomerQuotationSearch>(QStringLiteral("TF_Bjgl_Cx"));
    WindowRegistry::showModal(QStringLiteral("TF_Bjgl_Cx"));
    if (!d.confirmed()) return std::nullopt;
    // An empty staff code means no restriction. The extra entry's code must not reach the query,
    // where it would be compared with real staff numbers.
    return Criteria{d.tKh->text(), d.comUser->currentCode() == kExtraEntryCode ? QString() : d.comUser->currentCode(),
                    d.tspxx->text().trimmed()};
}

void CustomerQuotationSearch::btnOkClick() { btnOKClick(); }

void CustomerQuotationSearch::confirm() {
    // Set before accept() ends the modal call, because ask() tests it as soon as that call
    // returns.
    confirmed_ = true;
    accept();
}

void CustomerQuotationSearch::cancel() { confirmed_ = false; }

}  // namespace jxc
