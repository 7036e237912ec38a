/*
 * Lists lent goods on three tabs, each a list above the details of its current row, and starts the
 * dialogs that act on them. A search builds a LoanFilter in filterFor from the tab's period, the
 * typed text and the shared members customerSn_, warehouseSn_, staffSn_ and includeReturned_,
 * fills the upper grid and then the lower one. Because the tabs share these members, they must be
 * set or cleared before a search runs. The first tab also keeps its last filter, so that it can be
 * shown again after a lending or a sale.
 */
#include "sales/LoanWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/PartnerService.h"
#include "sales/LoanActionDialogs.h"
#include "sales/LoanCommon.h"
#include "sales/LoanSearchDialog.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/PartnerPanel.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

using namespace loans;

namespace {

// Serves both as the text shown in the customer box and as a marker: chooseAllCustomers writes it
// there, and filterFor recognises it and sets no customer text.
const QString kAllCustomers = QStringLiteral("全部客户");

// Columns for the detail grids of the second and third tabs. The counted column is the first one
// in either case: the customer when it is shown, otherwise the document number. The per-customer
// tab leaves the customer out, since its upper row already names it.
QList<GridColumn> lineColumns(bool withCustomer) {
    QList<GridColumn> c;
    if (withCustomer) c << counted("kh_name", "客户名称", 140);
    GridColumn number = withCustomer ? text("gl_djh", "单据号", 130) : counted("gl_djh", "单据号", 130);
    c << number << text("jh_rq", "借货日期", 90) << text("g_sn", "商品编号", 90) << text("g_name", "商品名称", 170)
      << money("kc_cbj", "单价") << qty("jh_sl", "数量") << money("zje", "总金额", true)
      << text("ck_name", "出货仓库", 90) << text("u_name", "经办人", 70) << text("a_name", "操作员", 70)
      << text("jh_note", "备注", 120) << hidden("id");
    return c;
}

QLabel* detailLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    look::emphasise(l);
    return l;
}

QHBoxLayout* detailCaption(const QString& caption, QLabel* label, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(label);
    row->addStretch();
    return row;
}

// The search bar's own box (and button) go before 查询(F2).
void addToBar(PeriodBar* bar, QWidget* w, int stretch = 0) {
    // The index is taken from the end, so widgets keep the order of the calls. With 6 items in the
    // row the first goes to index 4; the row then has 7, and the next goes to index 5, right after
    // it.
    bar->row->insertWidget(bar->row->count() - 2, w, stretch);
}

// A tab of its own: 退出, 打印, 高级查询 and 查看单据 above the period bar, with a box to search by
// (and the customer chooser when asked).
struct ListTab {
    // The widgets belong to their Qt parents, so this struct merely carries pointers and can be
    // copied and dropped freely.
    QWidget* page = nullptr;
    QVBoxLayout* layout = nullptr;
    PeriodBar* period = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* exit = nullptr;
    QPushButton* print = nullptr;
    QPushButton* advanced = nullptr;
    QPushButton* view = nullptr;
    // Stays null on a tab built without a chooser, so it must not be connected there.
    QPushButton* chooser = nullptr;
};

// Builds the upper part of a tab. The page is not yet in `pages` when this returns: placeListTab
// fills in the grids and adds it. Return in the name box and the exit, advanced and view buttons
// are connected later, in the window's constructor.
ListTab listTab(QTabWidget* pages, const QString& nameCaption, bool chooser, const std::function<void()>& search) {
    ListTab t;
    t.page = new QWidget(pages);
    t.layout = new QVBoxLayout(t.page);
    auto* bar = new QHBoxLayout;
    t.exit = plainButton(QStringLiteral("退出"), t.page);
    t.print = plainButton(QStringLiteral("打印"), t.page);
    t.advanced = plainButton(QStringLiteral("高级查询"), t.page);
    t.view = plainButton(QStringLiteral("查看单据"), t.page);
    for (QPushButton* b : {t.exit, t.print, t.advanced, t.view}) bar->addWidget(b);
    bar->addStretch();
    auto* strip = new QVBoxLayout;
    strip->addLayout(bar);
    t.period = new PeriodBar(QStringLiteral("查询时间："), search, t.page);
    addToBar(t.period, new QLabel(nameCaption, t.page));
    t.name = new QLineEdit(t.page);
    t.name->setPlaceholderText(QStringLiteral("回车键开始查询"));
    KeyFilter::install(t.name);
    addToBar(t.period, t.name, 1);
    if (chooser) {
        t.chooser = look::chooserButton(t.page);
        addToBar(t.period, t.chooser);
    }
    strip->addWidget(t.period);
    t.layout->addWidget(look::toolStrip(t.page, strip));
    return t;
}

// A tab's list above the details of its current row (the details' caption between them), the tab
// added as `title`, `rowChanged` run when the list's row changes, and the tab's 打印 menu: each entry
// prints the list or the details as a list titled with the tab's period.
struct ListPrint {
    const char* action;
    // True prints the lower grid, false the upper one.
    bool details;
    const char* title;
};
struct ListTabGrids {
    Grid* list = nullptr;
    QLabel* label = nullptr;
    Grid* detail = nullptr;
};
// Completes a page made by listTab. The stretches 3 and 2 share the spare height, so the list gets
// about three fifths of it and the details two fifths.
ListTabGrids placeListTab(QTabWidget* pages, const ListTab& t, const QString& title, const QList<GridColumn>& columns,
                          const QString& caption, const QList<GridColumn>& detailColumns,
                          const std::function<void()>& rowChanged, std::initializer_list<ListPrint> prints) {
    Grid* list = new Grid(t.page);
    list->setColumns(columns);
    QLabel* label = detailLabel(t.page);
    Grid* detail = new Grid(t.page);
    detail->setColumns(detailColumns);
    t.layout->addWidget(list, 3);
    t.layout->addLayout(detailCaption(caption, label, t.page));
    t.layout->addWidget(detail, 2);
    pages->addTab(t.page, title);
    // The lambda holds its own copy of rowChanged, because the function passed in ends with the
    // call. The page is the context object, so the connection ends with the page.
    QObject::connect(list, &Grid::currentRowChanged, t.page, [rowChanged](int) { rowChanged(); });
    auto* menu = new QMenu(t.print);
    for (const ListPrint& p : prints) {
        const QString heading = QString::fromUtf8(p.title);
        // Everything is captured by value, since `t` and `prints` may be gone when the entry is
        // used. The period texts are read at that moment, so the heading shows the dates then in
        // the bar, as in 借货客户统计, the start date, 至 and the end date.
        menu->addAction(QString::fromUtf8(p.action), t.print,
                        [grid = p.details ? detail : list, heading, period = t.period] {
                            grid->printList(heading + period->fromText() + QStringLiteral(" 至 ") + period->toText());
                        });
    }
    t.print->setMenu(menu);
    return {list, label, detail};
}

}  // namespace

LoanWindow::LoanWindow(QWidget* parent) : QueryWindow(parent, QStringLiteral("查询时间："), Print | Exit) {
    setWindowTitle(QStringLiteral("客户借货管理"));
    resize(1100, 680);

    // ---- 借货列表: the base's strip, period and grid
    btn_Khjh = addToolButton(QStringLiteral("客户借货"), [this] { btn_KhjhClick(); });
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
    btn_Khhh = addToolButton(QStringLiteral("客户还货"), [this] { btn_KhhhClick(); });
    btn_Jzxs = addToolButton(QStringLiteral("借转销售"), [this] { btn_JzxsClick(); });
    btn_Gjcx = addToolButton(QStringLiteral("高级查询"), [this] { btn_GjcxClick(); });
    addToBar(period, new QLabel(QStringLiteral("客户名称："), this));
    tKhName1 = new QLineEdit(this);
    tKhName1->setPlaceholderText(QStringLiteral("回车键开始查询"));
    KeyFilter::install(tKhName1);
    addToBar(period, tKhName1, 1);
    auto* kh1 = look::chooserButton(this);
    addToBar(period, kh1);

    // The base's grid gets a second name here; it is the same widget and not a further one.
    cxGrid1 = grid;
    GridColumn name1 = counted("kh_name", "客户名称", 140);
    // The hidden id and kh_sn must stay in this list: selectedLoanLineId reads the first, and
    // taking back or selling reads the second to set the customer condition.
    cxGrid1->setColumns({name1, text("jh_rq", "借出日期", 90), text("gl_djh", "单据号", 130),
                         text("g_sn", "商品编号", 90), text("g_name", "商品名称", 170),
                         text("gg_name", "商品规格", 100), money("kc_cbj", "单价"), qty("jh_sl", "借出数量"),
                         money("zje", "总金额", true), text("ck_name", "出货仓库", 90), text("u_name", "经办人", 70),
                         text("a_name", "操作员", 70), text("jh_note", "备注", 120), hidden("id"), hidden("kh_sn")});
    khjh2Label = detailLabel(queryPage);
    pageLayout->addLayout(detailCaption(QStringLiteral("商品还货明细："), khjh2Label, queryPage));
    cxGrid2 = new Grid(queryPage);
    cxGrid2->setColumns({counted("gl_djh", "单据号", 130), text("jh_rq", "还货日期", 90), text("g_sn", "商品编号", 90),
                         text("g_name", "商品名称", 170), text("dw_name", "单位", 50), money("jh_dj", "单价"),
                         qty("sl", "数量"), money("zje", "总金额", true), text("u_name", "经办人", 70),
                         text("a_name", "操作员", 70), text("jh_note", "备注", 160)});
    pageLayout->addWidget(cxGrid2, 2);
    QMenu* menu1 = cxGrid1->contextMenu();
    menu1->addAction(QStringLiteral("还货(&Y)"), this, [this] { btn_KhhhClick(); });
    menu1->addAction(QStringLiteral("销售(&Z)"), this, [this] { btn_JzxsClick(); });
    connect(cxGrid1, &Grid::currentRowChanged, this, [this](int) { setKhjh2Value(); });

    cxPage = new QTabWidget(this);
    // The base has placed queryPage straight in the main layout. It is taken out there before it
    // becomes the first tab, and the tab widget takes its place in the layout.
    mainLayout->removeWidget(queryPage);
    cxPage->addTab(queryPage, QStringLiteral("借货列表"));
    mainLayout->addWidget(cxPage, 1);

    // ---- 按客户显示
    const ListTab tab2 = listTab(cxPage, QStringLiteral("客户名称："), true, [this] { btnSearch2Click(); });
    cxTab2 = tab2.page;
    period2 = tab2.period;
    tKhName2 = tab2.name;
    // The hidden khsn identifies the customer of a row; setKhjh4Value puts it into the filter for
    // the details.
    const ListTabGrids grids2 =
        placeListTab(cxPage, tab2, QStringLiteral("按客户显示"),
                     {counted("khname", "客户名称", 180), text("khlxr", "联系人", 90), qty("jhsl", "借货数量"),
                      money("jhje", "借货金额", true), money("khlwje", "往来金额", true), hidden("khsn")},
                     QStringLiteral("客户借货明细："), lineColumns(false), [this] { setKhjh4Value(); },
                     {{"客户借货列表(&Y)", false, "借货客户统计  "}, {"客户借货明细(&Z)", true, "客户借货统计  "}});
    cxGrid3 = grids2.list;
    khjh4Label = grids2.label;
    cxGrid4 = grids2.detail;

    // ---- 按商品销售
    const ListTab tab3 = listTab(cxPage, QStringLiteral("商品名称或编号："), false, [this] { btnSearch3Click(); });
    cxTab3 = tab3.page;
    period3 = tab3.period;
    tKhName3 = tab3.name;
    const ListTabGrids grids3 =
        placeListTab(cxPage, tab3, QStringLiteral("按商品销售"),
                     {counted("gsn", "商品编号", 100), text("gname", "商品名称", 200), text("dwname", "单位", 60),
                      text("ggname", "商品规格", 120), qty("jhsl", "借货数量")},
                     QStringLiteral("商品借明细："), lineColumns(true), [this] { setKhjh6Value(); },
                     {{"商品借货列表(&Y)", false, "借货商品统计  "}, {"商品借货明细(&Z)", true, "客户借货统计  "}});
    cxGrid5 = grids3.list;
    khjh6Label = grids3.label;
    cxGrid6 = grids3.detail;

    // ---- customer panel
    RzPanel_Kh = new PartnerPanel(PartnerKind::Customer, {}, this, PartnerPanel::Modify);
    chkKhAll = new QCheckBox(QStringLiteral("查询全部客户"), RzPanel_Kh);
    // Puts the checkbox above the rest of the panel. The static_cast is not checked at run time,
    // so the panel's layout has to remain a QBoxLayout.
    static_cast<QBoxLayout*>(RzPanel_Kh->layout())->insertWidget(0, chkKhAll);
    cxGridKh = RzPanel_Kh->grid;
    btnModi2 = RzPanel_Kh->btnModi;
    btnOK2 = RzPanel_Kh->btnOK;
    btnExit2 = RzPanel_Kh->btnExit;
    mainLayout->addWidget(RzPanel_Kh);

    // The first tab is absent here because its buttons got their handlers from addToolButton.
    for (const ListTab& t : {tab2, tab3}) {
        connect(t.exit, &QPushButton::clicked, this, &QDialog::close);
        connect(t.advanced, &QPushButton::clicked, this, &LoanWindow::btn_GjcxClick);
        connect(t.view, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    }
    // The third tab has no chooser button, so its null pointer is kept out of this list.
    for (QPushButton* b : {kh1, tab2.chooser}) connect(b, &QPushButton::clicked, this, &LoanWindow::showKhPanel);
    connect(tKhName1, &QLineEdit::returnPressed, this, &LoanWindow::btnSearch1Click);
    connect(tKhName2, &QLineEdit::returnPressed, this, &LoanWindow::btnSearch2Click);
    connect(tKhName3, &QLineEdit::returnPressed, this, &LoanWindow::btnSearch3Click);
    // Typing opens the panel and narrows it to the typed text. searchCustomer fills the box with
    // setText, which does not emit textEdited, so a choice does not open the panel again.
    connect(tKhName1, &QLineEdit::textEdited, this, [this](const QString& t) {
        showKhPanel();
        RzPanel_Kh->showFiltered(t);
    });
    connect(RzPanel_Kh, &PartnerPanel::chosen, this, [this](const QString& sn, const QString& name) {
        // Must come before the search, because filterFor reads customerSn_.
        customerSn_ = sn;
        searchCustomer(name);
    });
    connect(chkKhAll, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the tick does nothing; the lists stay as they are.
        if (on) chooseAllCustomers();
    });
    connect(cxPage, &QTabWidget::currentChanged, this, &LoanWindow::changeTab);
}

// Puts the window back to its starting state and searches the first tab. The search comes last,
// since it reads the period, the name box, the conditions and the customer that the lines before
// it reset.
void LoanWindow::FormActivate() {
    // The page still changes while the signals are blocked, but changeTab is not called for it.
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
    khjh2Label->clear();
    const QDate today = Clock::today();
    period->setRange(QDate(today.year(), today.month(), 1), today);
    tKhName1->clear();
    RzPanel_Kh->hide();
    RzPanel_Kh->reload();
    clearConditions();
    customerSn_.clear();
    btnSearch1Click();
}

// customerSn_ is not included, so callers that start afresh clear it themselves.
void LoanWindow::clearConditions() {
    warehouseSn_.clear();
    staffSn_.clear();
    includeReturned_ = false;
}

// The second and third tabs start afresh whenever they are entered: month to date, empty box, no
// conditions, then a search. Going back to the first tab returns at once, so its rows, text and
// period are still those of its last search.
void LoanWindow::changeTab(int index) {
    if (index == 0) return;
    const QDate today = Clock::today();
    PeriodBar* bar = index == 1 ? period2 : period3;
    bar->setRange(QDate(today.year(), today.month(), 1), today);
    (index == 1 ? tKhName2 : tKhName3)->clear();
    clearConditions();
    customerSn_.clear();
    RzPanel_Kh->hide();
    index == 1 ? btnSearch2Click() : btnSearch3Click();
}

PeriodBar* LoanWindow::currentPeriod() const {
    switch (cxPage->currentIndex()) {
        case 1:
            return period2;
        case 2:
            return period3;
        default:
            return period;
    }
}

void LoanWindow::runQuery() {
    // cxPage is null until the constructor has made the tabs; that counts as the first tab.
    switch (cxPage ? cxPage->currentIndex() : 0) {
        case 1:
            btnSearch2Click();
            break;
        case 2:
            btnSearch3Click();
            break;
        default:
            btnSearch1Click();
    }
}

// Fills the conditions common to the three tabs. The chosen number and the typed text are both
// handed on. Callers whose box holds no customer, or whose row names one, pass an empty text.
loanquery::LoanFilter LoanWindow::filterFor(PeriodBar* bar, const QString& typedCustomer) const {
    loanquery::LoanFilter f;
    f.from = bar->from();
    f.to = bar->to();
    f.warehouseSn = warehouseSn_;
    f.staffSn = staffSn_;
    f.includeReturned = includeReturned_;
    f.customerSn = customerSn_;
    const QString name = filterText(typedCustomer.trimmed());
    if (name != kAllCustomers) f.customerText = name;
    return f;
}

void LoanWindow::reloadFirstTab() {
    // Uses the kept filter instead of building a new one, because btnSearch1Click empties the
    // warehouse and staff once they are used. Before the first search there is no filter and
    // nothing happens.
    if (lastFilter1_) cxGrid1->setRows(loanquery::loanLines(*lastFilter1_));
}

// Searches the first tab and keeps the filter. After an advanced search for one warehouse, for
// example, the kept filter still names it while warehouseSn_ is empty again, so the next 查询 covers
// all warehouses. includeReturned_ is not reset here and holds for later searches as well.
void LoanWindow::btnSearch1Click() {
    lastFilter1_ = filterFor(period, tKhName1->text());
    cxGrid1->setRows(loanquery::loanLines(*lastFilter1_));
    if (cxGrid1->rowCount() > 0)
        setKhjh2Value();
    else {
        // With no loan lines there is no goods to show, so the details and label of the previous
        // search are removed.
        cxGrid2->clear();
        khjh2Label->clear();
    }
    // The warehouse and staff of an advanced search serve one search of this tab.
    warehouseSn_.clear();
    staffSn_.clear();
}

void LoanWindow::setKhjh2Value() {
    if (cxGrid1->currentRow() < 0) return;
    khjh2Label->setText(cxGrid1->currentText(QStringLiteral("kh_name")) + QStringLiteral("  ") +
                        cxGrid1->currentText(QStringLiteral("g_name")));
    // The take-back rows are looked up by goods number alone, without customer or period, so two
    // loan lines of the same goods show the same rows below.
    cxGrid2->setRows(loanquery::takeBacksOfGoods(cxGrid1->currentText(QStringLiteral("g_sn"))));
}

void LoanWindow::btnSearch2Click() {
    cxGrid3->setRows(loanquery::loansByCustomer(filterFor(period2, tKhName2->text())));
    setKhjh4Value();
}

// Shows the loan lines of the customer in the current row, under the period and conditions of the
// tab.
void LoanWindow::setKhjh4Value() {
    showDetailOf(
        cxGrid3, khjh4Label, cxGrid4, [this] { return cxGrid3->currentText(QStringLiteral("khname")); },
        [this] {
            // The typed text is left out because the row already settles the customer: its khsn
            // replaces the customerSn_ that filterFor put in.
            loanquery::LoanFilter f = filterFor(period2, QString());
            f.customerSn = cxGrid3->currentText(QStringLiteral("khsn"));
            return loanquery::loanLines(f);
        });
}

void LoanWindow::btnSearch3Click() {
    // This tab's box holds goods, so its text goes in as the second argument and not as customer
    // text. A customer from the advanced search still applies through customerSn_.
    cxGrid5->setRows(loanquery::loansByGoods(filterFor(period3, QString()), filterText(tKhName3->text().trimmed())));
    setKhjh6Value();
}

void LoanWindow::setKhjh6Value() {
    showDetailOf(
        cxGrid5, khjh6Label, cxGrid6, [this] { return cxGrid5->currentText(QStringLiteral("gname")); },
        [this] {
            // The goods number of the row narrows the same filter that produced the list above.
            return loanquery::loanLines(filterFor(period3, QString()), cxGrid5->currentText(QStringLiteral("gsn")));
        });
}

// Reads the first tab's grid whichever tab is showing. Callers take 0 as no line and do nothing.
qint64 LoanWindow::selectedLoanLineId() const {
    if (cxGrid1->rowCount() == 0 || cxGrid1->currentRow() < 0) return 0;
    return cxGrid1->currentText(QStringLiteral("id")).toLongLong();
}

void LoanWindow::btn_KhjhClick() {
    // The call is modal, so the list and the customer panel are read again after the lending
    // window has closed.
    WindowRegistry::showModal(QStringLiteral("TF_Khjhgl_Jh"));
    reloadFirstTab();
    RzPanel_Kh->reload();
}

void LoanWindow::btn_KhhhClick() {
    if (selectedLoanLineId() == 0) return;
    // Narrows the search below to the customer of this line, so after a take-back the list shows
    // this customer's loans for the period in the bar.
    customerSn_ = cxGrid1->currentText(QStringLiteral("kh_sn"));
    LoanTakeBackDialog::openOn(selectedLoanLineId());
    btnSearch1Click();
}

void LoanWindow::btn_JzxsClick() {
    if (selectedLoanLineId() == 0) return;
    // Does not affect the reload below, which uses the filter of the last search; the new customer
    // counts from the next search on.
    customerSn_ = cxGrid1->currentText(QStringLiteral("kh_sn"));
    LoanSaleDialog::openOn(selectedLoanLineId());
    reloadFirstTab();
}

void LoanWindow::btn_GjcxClick() {
    LoanSearchDialog& cx = WindowRegistry::get<LoanSearchDialog>(QStringLiteral("TF_Khjhgl_Cx"));
    // Drops a confirmation left from an earlier showing, so that the check after the run tells
    // about this one.
    cx.takeConfirmed();
    ChoiceDialog::run(QStringLiteral("TF_Khjhgl_Cx"));
    // Taken over before the confirmation is checked, so a cancelled dialog changes the customer
    // condition too; it becomes empty when none was picked.
    customerSn_ = cx.customerSn();
    if (!cx.takeConfirmed()) return;
    applyAdvancedSearch();
}

void LoanWindow::applyAdvancedSearch() {
    const LoanSearchDialog::Criteria c =
        WindowRegistry::get<LoanSearchDialog>(QStringLiteral("TF_Khjhgl_Cx")).criteria();
    customerSn_ = c.customerSn;
    // The first tab uses warehouse and staff for one search and then clears them. On the other two
    // they stay, because filterFor runs again for the details whenever the current row changes.
    warehouseSn_ = c.warehouseSn;
    staffSn_ = c.staffSn;
    includeReturned_ = c.includeReturned;
    PeriodBar* bar = currentPeriod();
    bar->setRange(c.from, c.to);
    switch (cxPage->currentIndex()) {
        case 1:
            tKhName2->setText(c.customerText);
            btnSearch2Click();
            break;
        case 2:
            // The customer text has no box on this tab and is not used; a customer picked from the
            // list still counts through customerSn_.
            btnSearch3Click();
            break;
        default:
            tKhName1->setText(c.customerText);
            btnSearch1Click();
    }
}

// Previews the loan document of the current line in the visible tab: the lower grid on the second
// and third tabs, the loan lines on the first. Returns false without a line or when the report
// cannot be loaded, otherwise the result of the preview.
bool LoanWindow::btn_ChaKanClick() {
    Grid* g = cxPage->currentIndex() == 1 ? cxGrid4 : cxPage->currentIndex() == 2 ? cxGrid6 : cxGrid1;
    if (g->rowCount() == 0 || g->currentRow() < 0) return false;
    const QString number = g->currentText(QStringLiteral("gl_djh"));
    Report report;
    if (!report.load(QStringLiteral("khjh"))) return false;
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    const Rows head = loanquery::lendingHead(number);
    // Pairs of report variable and column of the head row. A new variable in the report needs its
    // pair here.
    const QList<QPair<const char*, const char*>> fields{
        {"ckName", "ck_name"}, {"jhDate", "jh_rq"}, {"Note", "jh_note"},   {"uName", "u_name"},
        {"khName", "kh_name"}, {"khLxr", "kh_lxr"}, {"khTele", "kh_tele"}, {"khAddress", "kh_address"}};
    for (const auto& f : fields) report.setVariable(QLatin1String(f.first), head.text(0, QLatin1String(f.second)));
    report.setLines(loanquery::lendingPrintLines(number));
    return report.preview();
}

void LoanWindow::printList() {
    switch (cxPage->currentIndex()) {
        case 1:
        case 2:
            break;  // their 打印 buttons drop their own menus
        default:
            if (cxGrid1->rowCount() > 0)
                cxGrid1->printList(QStringLiteral("客户借货统计  ") + period->fromText() + QStringLiteral(" 至 ") +
                                   period->toText());
    }
}

void LoanWindow::showKhPanel() {
    // The box is unticked each time the panel shows, so that the next click ticks it and emits
    // toggled(true). Left ticked, a click would untick it and no search would run.
    chkKhAll->blockSignals(true);
    chkKhAll->setChecked(false);
    chkKhAll->blockSignals(false);
    // With the search it has, over the customers read again as it shows.
    RzPanel_Kh->showFiltered(RzPanel_Kh->tkey->text());
}

void LoanWindow::chooseCustomer() { RzPanel_Kh->choose(); }

void LoanWindow::chooseAllCustomers() {
    customerSn_.clear();
    searchCustomer(kAllCustomers);
}

// Expects customerSn_ to be set or cleared already. From the third tab it fills and searches the
// first tab's box, without changing the visible tab.
void LoanWindow::searchCustomer(const QString& name) {
    RzPanel_Kh->hide();
    if (cxPage->currentIndex() == 1) {
        tKhName2->setText(name);
        btnSearch2Click();
    } else {
        tKhName1->setText(name);
        btnSearch1Click();
    }
}

void LoanWindow::modifyCustomer() { RzPanel_Kh->modifyPartner(); }

bool LoanWindow::FormKeyDown(QKeyEvent* event) {
    // The panel's Esc, F5 and F9; F2 stays the search of the tab.
    const int key = event->key();
    // The panel is asked first; a key it does not take goes on to the base like the others.
    if ((key == Qt::Key_Escape || key == Qt::Key_F5 || key == Qt::Key_F9) && RzPanel_Kh->handleKey(key)) return true;
    return QueryWindow::FormKeyDown(event);
}

}  // namespace jxc
