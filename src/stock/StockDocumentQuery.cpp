/*
 * Builds and runs the query tab over saved stock documents, for transfers in one mode and for
 * losses and overflows in the other. The radio buttons hold the chosen view, and search(), the
 * detail grids, preview and printing read it from there. search() turns the date boxes and filter
 * fields into a DocFilter, fills the grid of the view and ends in refreshDetail(), which loads the
 * lower grid for the current row. The two dialogs at the end supply the filter fields: ask() shows
 * one, then applyAdvanced() copies its choice() and searches again.
 */
#include "stock/StockDocumentQuery.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/Lists.h"
#include "engine/stock/StockDocumentQueries.h"
#include "stock/StockCommon.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DateMenu.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Stacks a list, a caption and a detail grid in one page. The layout reparents all three to the
// new widget, so they live and die with the page although they were created with another parent.
// Stretch 3 to 2 divides the height: of 500 spare pixels the list gets about 300 and the detail
// about 200.
QWidget* twoGrids(Grid* top, QLabel* caption, Grid* bottom, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(top, 3);
    l->addWidget(caption);
    l->addWidget(bottom, 2);
    return w;
}

// Takes the column by value and returns the changed copy, so it can wrap a column inside a
// setColumns() list. Each grid here puts it on its first column, which then carries the row count
// in the footer.
GridColumn counted(GridColumn c) {
    c.footerCount = true;
    return c;
}

}  // namespace

StockDocumentQuery::StockDocumentQuery(Mode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    tdate1 = new QDateEdit(this);
    tdate2 = new QDateEdit(this);
    for (QDateEdit* d : {tdate1, tdate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    // The callback reaches radio buttons and grids that do not exist yet at this point, so it must
    // not run before the constructor has finished.
    btnMenu = look::menuButton(this, new DateMenu(
                                         tdate1, tdate2, [this] { search(); }, this));
    top->addWidget(new QLabel(loss() ? QStringLiteral("日期：") : QStringLiteral("调拨日期："), this));
    top->addWidget(tdate1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(tdate2);
    top->addWidget(btnMenu);
    // comType exists only in loss mode and stays null for transfers, which is why other methods
    // test it before use. Its order matters: overflow() takes index 1 as 商品报溢.
    if (loss()) {
        comType = new QComboBox(this);
        comType->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
        top->addWidget(new QLabel(QStringLiteral("单据类型："), this));
        top->addWidget(comType);
    }
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    // Checked before the toggled handlers are connected below, so building the tab starts no
    // search. The three buttons are exclusive because they share one parent.
    rDjb->setChecked(true);
    for (QRadioButton* r : {rDjb, rHzb, rMxb}) top->addWidget(r);
    top->addStretch();
    layout->addLayout(top);

    auto* tools = new QHBoxLayout;
    btnSearch = plainButton(QStringLiteral("查询(F2)"), this);
    btn_ChaKan = plainButton(QStringLiteral("查看单据"), this);
    btn_Dele = plainButton(QStringLiteral("高级查询"), this);
    btn_Exit = plainButton(QStringLiteral("退出"), this);
    tools->addWidget(btnSearch);
    tools->addWidget(btn_ChaKan);
    tools->addWidget(btn_Dele);
    // btn_Export stays null in loss mode; the connection below depends on that test.
    if (!loss()) {
        btn_Export = plainButton(QStringLiteral("导出"), this);
        tools->addWidget(btn_Export);
    }
    tools->addWidget(btn_Exit);
    tools->addStretch();
    layout->addLayout(tools);

    views = new QStackedWidget(this);
    gridDjb = new Grid(this);
    gridDjbLines = new Grid(this);
    gridHzb = new Grid(this);
    gridHzbLines = new Grid(this);
    gridMxb = new Grid(this);
    ghsname = new QLabel(QStringLiteral("单据详细信息："), this);
    gname = new QLabel(loss() ? QStringLiteral("商品明细：") : QStringLiteral("单据详细信息："), this);
    // setLossColumns() reads comType through overflow(), so the combo box must already be filled
    // here. Its first entry is current at this point, which gives the loss captions.
    if (loss()) {
        setLossColumns();
    } else {
        // The field names are used again as keys: refreshDetail() reads gl_djh, g_sn and g_name,
        // and preview() reads gl_djh, db_dbrq, u_name, dcck and drck. A renamed or removed column
        // has to be followed up there.
        gridDjb->setColumns({counted(cols::text("gl_djh", "单据号", 130)), cols::text("dcck", "调出仓库"),
                             cols::text("drck", "调入仓库"), cols::text("db_dbrq", "调拨日期", 90),
                             cols::text("u_name", "经办人"), cols::text("a_name", "操作员"),
                             cols::text("db_note", "备注", 160)});
        gridDjbLines->setColumns({counted(cols::text("g_sn", "商品编号", 90)), cols::text("g_name", "商品名称", 180),
                                  cols::quantity("db_sl", "数量"), cols::text("dw_name", "单位"),
                                  cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色")});
        gridHzb->setColumns({counted(cols::text("g_sn", "商品编号", 90)), cols::text("g_name", "商品名称", 180),
                             cols::quantity("sl", "调拨数量"), cols::text("dw_name", "单位"),
                             cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色"),
                             cols::text("g_bz", "备注")});
        gridHzbLines->setColumns({counted(cols::text("gl_djh", "调拨单号", 130)), cols::text("g_sn", "商品编号"),
                                  cols::quantity("db_sl", "调拨数量"), cols::text("dcck", "调出仓库"),
                                  cols::text("drck", "调入仓库"), cols::text("db_dbrq", "调拨日期"),
                                  cols::text("u_name", "经办人"), cols::text("a_name", "操作员"),
                                  cols::text("db_note", "备注")});
        gridMxb->setColumns({counted(cols::text("db_dbrq", "调拨日期", 90)), cols::text("gl_djh", "调拨单号", 130),
                             cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称", 160),
                             cols::text("dcck", "调出仓库"), cols::text("drck", "调入仓库"),
                             cols::quantity("db_sl", "调拨数量"), cols::text("u_name", "经办人"),
                             cols::text("a_name", "操作员"), cols::text("db_note", "备注")});
    }
    // The order of the pages is fixed: search() selects 0 for documents, 1 for the summary and 2
    // for the lines.
    views->addWidget(twoGrids(gridDjb, ghsname, gridDjbLines, views));
    views->addWidget(twoGrids(gridHzb, gname, gridHzbLines, views));
    views->addWidget(gridMxb);
    layout->addWidget(views, 1);

    connect(btnSearch, &QPushButton::clicked, this, &StockDocumentQuery::search);
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { preview(); });
    connect(btn_Dele, &QPushButton::clicked, this, &StockDocumentQuery::advanced);
    connect(btn_Exit, &QPushButton::clicked, this, &StockDocumentQuery::closeRequested);
    if (btn_Export) connect(btn_Export, &QPushButton::clicked, this, [this] { currentList()->exportWithDialog(); });
    // Choosing another view fires toggled twice, once for the button going off and once for the
    // one going on. Only the second is acted on, so one change gives one search.
    for (QRadioButton* r : {rDjb, rHzb, rMxb})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (!on) return;
            // For transfers a change of view drops the advanced filters. For losses and overflows
            // they stay until enter() or the next advanced search.
            if (!loss()) filterOut.clear(), filterIn.clear(), filterStaff.clear();
            search();
        });
    if (comType) connect(comType, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(gridDjb, &Grid::currentRowChanged, this, [this](int) { refreshDetail(); });
    connect(gridHzb, &Grid::currentRowChanged, this, [this](int) { refreshDetail(); });
    // These are the grids whose rows carry a document number. In the summary view that is the
    // lower grid, since a goods row can stand for several documents.
    for (Grid* g : {gridDjb, gridHzbLines, gridMxb})
        connect(g, &Grid::rowDoubleClicked, this, [this](int) { preview(); });
    // A double click on a goods row of the transfer summary previews the document of the current
    // row in the lower grid, which refreshDetail() sets to the first one.
    if (!loss()) connect(gridHzb, &Grid::rowDoubleClicked, this, [this](int) { preview(); });
    for (Grid* g : {gridDjb, gridHzb, gridMxb}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
            QMenu menu;
            menu.addAction(QStringLiteral("打印(&Z)"), this, [this] { printList(); });
            menu.exec(g->mapToGlobal(p));
        });
    }
}

// Sets the columns of all five grids for the kind chosen in comType. Captions are put together
// from the kind and a suffix, so 单号 becomes 报损单号 or 报溢单号. search() calls this each time in loss
// mode, which keeps the captions in step with the combo box.
void StockDocumentQuery::setLossColumns() {
    const QString noun = overflow() ? QStringLiteral("报溢") : QStringLiteral("报损");
    // Replaces the caption of a column, so the columns passed in are created with an empty one. It
    // holds noun by reference and must not outlive this method.
    auto named = [&noun](GridColumn c, const char* suffix) {
        c.caption = noun + QString::fromUtf8(suffix);
        return c;
    };
    gridDjb->setColumns({counted(named(cols::text("gl_djh", "", 130), "单号")), named(cols::text("rq", "", 90), "日期"),
                         cols::text("u_name", "经办人"), cols::text("a_name", "操作员"),
                         cols::text("ck_name", "仓库名称"), cols::text("dnote", "备注", 160)});
    gridDjbLines->setColumns({counted(cols::text("g_sn", "商品编号", 90)), cols::text("g_name", "商品名称", 160),
                              cols::text("gc_name", "商品类别"), cols::quantity("sl", "数量"),
                              amountColumn("dj", "单价"), amountColumn("zje", "总金额", true),
                              cols::text("dw_name", "单位"), cols::text("gg_name", "规格型号"),
                              cols::text("color_name", "颜色"), cols::text("dnote", "备注")});
    gridHzb->setColumns({counted(cols::text("g_sn", "商品编号", 90)), cols::text("g_name", "商品名称", 160),
                         named(cols::quantity("sl", ""), "数量"), cols::text("dw_name", "单位"),
                         cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色"),
                         cols::text("g_bz", "备注")});
    gridHzbLines->setColumns(
        {counted(named(cols::text("gl_djh", "", 130), "单号")), named(cols::text("rq", ""), "日期"),
         cols::text("g_sn", "商品编号"), named(cols::quantity("sl", ""), "数量"), amountColumn("dj", "单价"),
         amountColumn("zje", "总金额", true), cols::text("ck_name", "仓库名称"), cols::text("u_name", "经办人"),
         cols::text("a_name", "操作员"), cols::text("dnote", "备注")});
    gridMxb->setColumns({counted(named(cols::text("rq", "", 90), "日期")), named(cols::text("gl_djh", "", 130), "单号"),
                         cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称", 160),
                         named(cols::quantity("sl", ""), "数量"), cols::text("ck_name", "仓库名称"),
                         cols::text("u_name", "经办人"), cols::text("a_name", "操作员"), cols::text("dnote", "备注")});
}

// False for transfers, where there is no combo box.
bool StockDocumentQuery::overflow() const { return comType && comType->currentIndex() == 1; }

// The main list of the chosen view, which is what printing and exporting work on. In the summary
// view this is the goods list, while preview() uses the document lines below it.
Grid* StockDocumentQuery::currentList() const {
    if (rHzb->isChecked()) return gridHzb;
    if (rMxb->isChecked()) return gridMxb;
    return gridDjb;
}

// Resets the tab each time it is shown: on the 15th of a month the range runs from the 1st to the
// 15th, and the view is the document list. In loss mode the kind and the advanced filters are
// reset as well.
void StockDocumentQuery::enter() {
    const QDate today = Clock::today();
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    // With signals blocked, resetting the view and the kind does not start searches of its own;
    // the single search at the end then sees all the new values together. comType is null for
    // transfers, hence the test.
    for (QWidget* w : std::initializer_list<QWidget*>{rDjb, comType})
        if (w) w->blockSignals(true);
    rDjb->setChecked(true);
    if (loss()) {
        comType->setCurrentIndex(0);
        filterCk.clear();
        filterStaff.clear();
        stocktakingOnly = false;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{rDjb, comType})
        if (w) w->blockSignals(false);
    search();
}

// Collects the current date boxes and filter fields for the engine queries. Staff applies to both
// modes; the warehouse fields are set only for the mode in use, one for a loss or overflow and an
// out and in pair for a transfer.
stockdocs::DocFilter StockDocumentQuery::filter() const {
    stockdocs::DocFilter f;
    f.from = tdate1->date();
    f.to = tdate2->date();
    f.staffSn = filterStaff;
    if (loss()) {
        f.warehouseSn = filterCk;
        f.stocktakingOnly = stocktakingOnly;
    } else {
        f.outSn = filterOut;
        f.inSn = filterIn;
    }
    return f;
}

LossKind StockDocumentQuery::lossKind() const { return overflow() ? LossKind::Overflow : LossKind::Loss; }

// Reloads the chosen view. Every trigger ends here: the button, the date menu, a change of view or
// kind, the advanced dialog and entering the tab.
void StockDocumentQuery::search() {
    views->setCurrentIndex(rHzb->isChecked() ? 1 : rMxb->isChecked() ? 2 : 0);
    const stockdocs::View view = rDjb->isChecked()   ? stockdocs::View::Documents
                                 : rHzb->isChecked() ? stockdocs::View::Summary
                                                     : stockdocs::View::Lines;
    Grid* shown = rDjb->isChecked() ? gridDjb : rHzb->isChecked() ? gridHzb : gridMxb;
    if (loss()) {
        // Has to come before the rows are set, because the kind may have changed since the last
        // search.
        setLossColumns();
        shown->setRows(stockdocs::lossList(lossKind(), view, filter()));
    } else {
        shown->setRows(stockdocs::transferList(view, filter()));
    }
    Grid* list = currentList();
    // Lists with a detail grid get a current row when they have none, so that the detail is not
    // left empty. The line view has no detail and is left as it is.
    if (list != gridMxb && list->rowCount() > 0 && list->currentRow() < 0) list->setCurrentRow(0);
    // Called directly as well as from currentRowChanged, so the detail is also renewed when the
    // new rows leave the current row number as it was, and cleared when the list is empty.
    refreshDetail();
}

// Loads the lower grid for the current row of the document or goods list; the line view has none,
// so nothing happens there. Without a current row the caption loses its number or name and the
// lower grid is emptied, so no lines of an earlier choice remain.
void StockDocumentQuery::refreshDetail() {
    if (rDjb->isChecked()) {
        const QString n = gridDjb->currentRow() < 0 ? QString() : gridDjb->currentText(QStringLiteral("gl_djh"));
        ghsname->setText(QStringLiteral("单据详细信息：") + n);
        if (n.isEmpty()) {
            gridDjbLines->clear();
            return;
        }
        gridDjbLines->setRows(loss() ? stockdocs::lossDocumentLines(lossKind(), n)
                                     : stockdocs::transferDocumentLines(n));
    } else if (rHzb->isChecked()) {
        const bool any = gridHzb->currentRow() >= 0;
        gname->setText((loss() ? QStringLiteral("商品明细：") : QStringLiteral("单据详细信息：")) +
                       (any ? gridHzb->currentText(QStringLiteral("g_name")) : QString()));
        if (!any) {
            gridHzbLines->clear();
            return;
        }
        const QString goods = gridHzb->currentText(QStringLiteral("g_sn"));
        // The goods code narrows the query, while filter() applies the same kind of conditions as
        // the summary above: period, warehouse and staff.
        gridHzbLines->setRows(loss() ? stockdocs::lossGoodsLines(lossKind(), filter(), goods)
                                     : stockdocs::transferGoodsLines(filter(), goods));
        // preview() needs a current row in this grid, so the first document is chosen in advance.
        if (gridHzbLines->rowCount() > 0) gridHzbLines->setCurrentRow(0);
    }
}

// Takes the document number from the current row of the grid that lists documents in this view,
// then loads the template, sets its variables and adds the lines. Returns false without a current
// row or when the template does not load; otherwise the result is that of the report preview.
bool StockDocumentQuery::preview() {
    Grid* list = rDjb->isChecked() ? gridDjb : rHzb->isChecked() ? gridHzbLines : gridMxb;
    if (list->rowCount() == 0 || list->currentRow() < 0) return false;
    const QString n = list->currentText(QStringLiteral("gl_djh"));
    Report report;
    if (!loss()) {
        if (!report.load(QString::fromLatin1(kTransferTemplate))) return false;
        // A transfer's heading comes straight from the chosen row. This works in each view because
        // all three grids used here have these columns.
        report.setVariable(QStringLiteral("jhDate"), list->currentText(QStringLiteral("db_dbrq")));
        report.setVariable(QStringLiteral("uName"), list->currentText(QStringLiteral("u_name")));
        report.setVariable(QStringLiteral("ckOut"), list->currentText(QStringLiteral("dcck")));
        report.setVariable(QStringLiteral("ckIn"), list->currentText(QStringLiteral("drck")));
        report.setLines(stockdocs::transferDocumentLines(n));
        return report.preview();
    }
    if (!report.load(QString::fromLatin1(kLossTemplate))) return false;
    report.setVariable(QStringLiteral("title"),
                       overflow() ? QStringLiteral("商品报溢单") : QStringLiteral("商品报损单"));
    // A loss or overflow reads its heading by document number instead of from the grid; the kind
    // is passed along to select between the two.
    const Rows h = stockdocs::lossHeader(lossKind(), n);
    report.setVariable(QStringLiteral("jhDate"), h.text(0, QStringLiteral("rq")));
    report.setVariable(QStringLiteral("aName"), h.text(0, QStringLiteral("a_name")));
    report.setVariable(QStringLiteral("ckName"), h.text(0, QStringLiteral("ck_name")));
    report.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    report.setVariable(QStringLiteral("dNote"), h.text(0, QStringLiteral("dnote")));
    report.setLines(stockdocs::lossDocumentLines(lossKind(), n));
    return report.preview();
}

// A cancelled dialog leaves the filters and the shown rows untouched.
void StockDocumentQuery::advanced() {
    if (!(loss() ? LossOverflowSearchDialog::ask(overflow()) : TransferSearchDialog::ask())) return;
    applyAdvanced();
}

// Reads the choices from the registered dialog without opening it. The registry name must be the
// same as in the dialog's ask(), because that is how the same dialog is found again.
void StockDocumentQuery::applyAdvanced() {
    if (loss()) {
        const StockSearchChoice c =
            WindowRegistry::get<LossOverflowSearchDialog>(QStringLiteral("TF_Bsby_Cx")).choice();
        filterCk = c.warehouseSn;
        filterStaff = c.staffSn;
        stocktakingOnly = c.stocktakingOnly;
    } else {
        const StockSearchChoice c = WindowRegistry::get<TransferSearchDialog>(QStringLiteral("TF_Kcdb_Cx")).choice();
        filterOut = c.warehouseSn;
        filterIn = c.inWarehouseSn;
        filterStaff = c.staffSn;
    }
    search();
}

// Prints the main list of the view with the period in the title, such as 商品报溢汇总表 followed by the
// two dates. The view number indexes both name tables, so their order must stay documents,
// summary, lines.
bool StockDocumentQuery::printList() {
    const int view = rHzb->isChecked() ? 1 : rMxb->isChecked() ? 2 : 0;
    QString title;
    if (loss()) {
        static const char* names[] = {"单据表", "汇总表", "明细表"};
        title = (overflow() ? QStringLiteral("商品报溢") : QStringLiteral("商品报损")) + QString::fromUtf8(names[view]);
    } else {
        static const char* names[] = {"库存调拨货品单据表", "库存调拨货品汇总表", "库存调拨货品明细表"};
        title = QString::fromUtf8(names[view]);
    }
    return currentList()->printList(title + QStringLiteral("  查询日期：") + Clock::dateText(tdate1->date()) +
                                    QStringLiteral(" 至 ") + Clock::dateText(tdate2->date()));
}

// ---------------------------------------------------------------- advanced search dialogs

namespace {

// Puts 所有仓库 ahead of the real warehouses and selects it, so a freshly filled box sets no
// condition.
void fillAllWarehouses(CodeCombo* box) {
    fillCxComboBoxSn(box, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    box->setCurrentIndex(0);
}

void fillAllStaff(CodeCombo* box) {
    fillCxComboBoxWhere2(box, lists::staff(StaffDuty::Stock), QStringLiteral("u_name"), QStringLiteral("所有经办人"),
                         QStringLiteral("u_sn"));
    box->setCurrentIndex(0);
}

}  // namespace

TransferSearchDialog::TransferSearchDialog(QWidget* parent) : ChoiceDialog(QStringLiteral("库存调拨查询"), parent) {
    auto* grid = new QGridLayout;
    comCk = new CodeCombo(this);
    comCk2 = new CodeCombo(this);
    comUser = new CodeCombo(this);
    grid->addWidget(new QLabel(QStringLiteral("调出仓库："), this), 0, 0);
    grid->addWidget(comCk, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("调入仓库："), this), 1, 0);
    grid->addWidget(comCk2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("经 办 人："), this), 2, 0);
    grid->addWidget(comUser, 2, 1);
    grid->setColumnMinimumWidth(1, 180);
    body->addLayout(grid);
}

// Refilling puts every box back on its "所有..." entry, so choices have to be read with choice()
// before the dialog is activated again.
void TransferSearchDialog::FormActivate() {
    fillAllWarehouses(comCk);
    fillAllWarehouses(comCk2);
    fillAllStaff(comUser);
}

// The first entries ("所有...") carry no code and mean no condition.
static QString searchCode(const CodeCombo* c) {
    // The extra entry has a marker code of its own. Passed on as it is, the marker would be taken
    // for a real warehouse or staff code; an empty string is what the filters treat as no
    // condition.
    return c->currentCode() == kExtraEntryCode ? QString() : c->currentCode();
}

// The flag is cleared before the dialog runs, because the registered dialog may still hold the
// result of an earlier use. Closing it without confirm() therefore counts as cancelled.
bool TransferSearchDialog::ask() {
    const QString name = QStringLiteral("TF_Kcdb_Cx");
    TransferSearchDialog& d = WindowRegistry::get<TransferSearchDialog>(name);
    d.confirmed_ = false;
    ChoiceDialog::run(name);
    return d.confirmed_;
}

StockSearchChoice TransferSearchDialog::choice() const {
    // stocktakingOnly is not named and keeps its default of false. Designated initialisers must
    // follow the order in which the fields are declared.
    return {.warehouseSn = searchCode(comCk), .inWarehouseSn = searchCode(comCk2), .staffSn = searchCode(comUser)};
}

// The flag is set before accept() ends the dialog, so that ask() finds it when run() returns.
void TransferSearchDialog::confirm() {
    confirmed_ = true;
    accept();
}

void TransferSearchDialog::cancel() { confirmed_ = false; }

LossOverflowSearchDialog::LossOverflowSearchDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("库存报损查询"), parent) {
    auto* grid = new QGridLayout;
    ckLabel = new QLabel(QStringLiteral("报损仓库："), this);
    comCk = new CodeCombo(this);
    comUser = new CodeCombo(this);
    chkPd = new QCheckBox(QStringLiteral("只查询盘点报损商品"), this);
    grid->addWidget(ckLabel, 0, 0);
    grid->addWidget(comCk, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("经 办 人："), this), 1, 0);
    grid->addWidget(comUser, 1, 1);
    grid->addWidget(chkPd, 2, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 180);
    body->addLayout(grid);
}

// One dialog serves both kinds, so the title, the warehouse label and the check box text are
// rewritten before each run. The texts given in the constructor are those for a loss.
void LossOverflowSearchDialog::setKind(bool overflow) {
    setWindowTitle(overflow ? QStringLiteral("库存报溢查询") : QStringLiteral("库存报损查询"));
    ckLabel->setText(overflow ? QStringLiteral("报溢仓库：") : QStringLiteral("报损仓库："));
    chkPd->setText(overflow ? QStringLiteral("只查询盘点报溢商品") : QStringLiteral("只查询盘点报损商品"));
}

void LossOverflowSearchDialog::FormActivate() {
    fillAllWarehouses(comCk);
    fillAllStaff(comUser);
}

// setKind() comes before run(), so the dialog never appears with the texts of the other kind.
bool LossOverflowSearchDialog::ask(bool overflow) {
    const QString name = QStringLiteral("TF_Bsby_Cx");
    LossOverflowSearchDialog& d = WindowRegistry::get<LossOverflowSearchDialog>(name);
    d.setKind(overflow);
    d.confirmed_ = false;
    ChoiceDialog::run(name);
    return d.confirmed_;
}

StockSearchChoice LossOverflowSearchDialog::choice() const {
    // A loss or overflow has one warehouse: no in warehouse.
    return {.warehouseSn = searchCode(comCk),
            .inWarehouseSn = QString(),
            .staffSn = searchCode(comUser),
            .stocktakingOnly = chkPd->isChecked()};
}

void LossOverflowSearchDialog::confirm() {
    confirmed_ = true;
    accept();
}

void LossOverflowSearchDialog::cancel() { confirmed_ = false; }

}  // namespace jxc
