/*
 * Shows the stock movements of one goods item over a period, with its stock per warehouse in a
 * second grid below. openFor stores the goods code, FormActivate refills the warehouse list, and
 * runQuery reads code, dates and warehouse to fill both grids. The kind menu only narrows rows
 * already loaded. Viewing a document takes its number from the current row, and the letters it
 * starts with decide between the split or bundle preview built here and the general reprint.
 */
#include "stock/GoodsLedgerWindow.h"

#include "ui/WindowRegistry.h"

#include "datalayer/Db.h"
#include "engine/documents/DocumentReprint.h"
#include "engine/masterdata/Lists.h"
#include "engine/stock/SplitBundleLines.h"
#include "engine/stock/StockQueries.h"
#include "ui/CodeCombo.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Money columns get the ￥ format, whose second part is for negative amounts; other kinds keep an
// empty display format.
GridColumn col(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0,
               bool sum = false) {
    GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), kind, {}, sum, false, width);
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral("￥,0.00;-￥,0.00");
    return c;
}

// The field stays among the grid's columns without being displayed; its name doubles as the
// caption.
GridColumn hidden(const char* field) {
    GridColumn c = col(field, field);
    c.visible = false;
    return c;
}

// The split and bundle documents print their header goods and their lines.
bool previewSplitOrBundle(const QString& djh) {
    // A number that does not start with CF is taken as a bundle, so callers must pass only CF and
    // KB numbers.
    const bool split = djh.startsWith(QLatin1String("CF"));
    const Rows h = conversion::documentHeader(split, djh);
    Report r;
    if (!r.load(split ? QStringLiteral("cfd") : QStringLiteral("kbd"))) return false;
    const double qty = h.number(0, QStringLiteral("sl"));
    const double cost = h.number(0, QStringLiteral("cbj"));
    r.setVariable(QStringLiteral("jhDate"), h.text(0, QStringLiteral("rq")));
    r.setVariable(QStringLiteral("aName"), h.text(0, QStringLiteral("a_name")));
    r.setVariable(QStringLiteral("ckName"), h.text(0, QStringLiteral("ck_name")));
    r.setVariable(QStringLiteral("uName"), h.text(0, QStringLiteral("u_name")));
    r.setVariable(QStringLiteral("gName"), h.text(0, QStringLiteral("g_name")));
    r.setVariable(QStringLiteral("gSn"), h.text(0, QStringLiteral("g_sn")));
    r.setVariable(QStringLiteral("dwName"), h.text(0, QStringLiteral("dw_name")));
    r.setVariable(QStringLiteral("ggName"), h.text(0, QStringLiteral("gg_name")));
    r.setVariable(QStringLiteral("colorName"), h.text(0, QStringLiteral("color_name")));
    r.setVariable(QStringLiteral("tScrq"), h.text(0, QStringLiteral("t_scrq")));
    r.setVariable(QStringLiteral("cfCbj"), h.text(0, QStringLiteral("cbj")));
    r.setVariable(QStringLiteral("cfSl"), h.text(0, QStringLiteral("sl")));
    // The quantity is rounded to a whole number before multiplying: 2.6 at a cost of 10 prints
    // 30.00, while cfSl prints the quantity as read.
    r.setVariable(QStringLiteral("cfZje"), QString::number(qRound64(qty) * cost, 'f', 2));
    r.setVariable(QStringLiteral("cfNote"), h.text(0, QStringLiteral("note")));
    r.setLines(conversion::documentLines(split, djh));
    return r.preview();
}

}  // namespace

GoodsLedgerWindow::GoodsLedgerWindow(QWidget* parent)
    : QueryWindow(parent, QStringLiteral("查询日期："), Export | Exit) {
    setWindowTitle(QStringLiteral("商品库存明细表"));
    resize(960, 620);
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
    // The handler is empty because the menu set below does the work: each entry passes its prefix
    // to filterByKind, and 所有单据 passes an empty one.
    btn_Filter = addToolButton(QStringLiteral("单据过滤"), [] {});
    auto* kinds = new QMenu(this);
    const QList<QPair<QString, QString>> items{{QStringLiteral("进货入库单(&Q)"), QStringLiteral("CJ")},
                                               {QStringLiteral("退货出库单(&R)"), QStringLiteral("CT")},
                                               {QStringLiteral("出货出库单(&S)"), QStringLiteral("XS")},
                                               {QStringLiteral("退货入库单(&T)"), QStringLiteral("XT")},
                                               {QStringLiteral("库存调拨单(&U)"), QStringLiteral("DB")},
                                               {QStringLiteral("商品报损单(&V)"), QStringLiteral("BS")},
                                               {QStringLiteral("商品报溢单(&W)"), QStringLiteral("BY")},
                                               {QStringLiteral("商品拆分单(&X)"), QStringLiteral("CF")},
                                               {QStringLiteral("商品捆绑单(&Y)"), QStringLiteral("KB")},
                                               {QStringLiteral("所有单据(&Z)"), QString()}};
    for (const auto& item : items) {
        const QString prefix = item.second;
        kinds->addAction(item.first, this, [this, prefix] { filterByKind(prefix); });
    }
    btn_Filter->setMenu(kinds);
    // Both inserts aim two places before the end. In a row of 6 items the label lands at 4; the
    // row then holds 7, so the warehouse box lands at 5, right behind the label and ahead of the
    // last two.
    period->row->insertWidget(period->row->count() - 2, new QLabel(QStringLiteral("仓库："), this));
    comCk = new CodeCombo(this);
    comCk->setMinimumWidth(110);
    period->row->insertWidget(period->row->count() - 2, comCk);
    period->btnSearch->setText(QStringLiteral("查询"));

    // A second name for the base's grid, not another grid.
    cxGrid1 = grid;
    // The footer under this column shows a count of documents, not a sum.
    GridColumn date = col("rq", "日期", GridColumn::Text, 90);
    date.footerCount = true;
    date.footerCaption = QStringLiteral("单据合计：");
    grid->setColumns(
        {date, col("djh", "单据号", GridColumn::Text, 120), col("dnote", "说明", GridColumn::Text, 160),
         col("ghskh", "供货商/客户", GridColumn::Text, 120), col("rksl", "入库数", GridColumn::Quantity, 60, true),
         col("cksl", "出库数", GridColumn::Quantity, 60, true), col("dj", "单价", GridColumn::Money, 80),
         col("zje", "总金额", GridColumn::Money, 90), hidden("ck_sn"), col("ck_name", "仓库名称", GridColumn::Text, 80),
         col("u_name", "经办人", GridColumn::Text, 70), col("a_name", "操作员", GridColumn::Text, 70), hidden("g_sn")});
    connect(grid, &Grid::rowDoubleClicked, this, [this] { btn_ChaKanClick(); });

    cxGrid2 = new Grid(queryPage);
    GridColumn stock = col("kc_sl", "当前库存", GridColumn::Quantity, 80, true);
    GridColumn colour = col("color_name", "颜色");
    colour.visible = false;
    cxGrid2->setColumns(
        {col("g_sn", "商品编号", GridColumn::Text, 100), col("g_name", "商品名称", GridColumn::Text, 160),
         col("ck_name", "所在仓库", GridColumn::Text, 100), stock, col("dw_name", "单位", GridColumn::Text, 50),
         col("gg_name", "商品规格", GridColumn::Text, 100), colour});
    pageLayout->addWidget(cxGrid2, 1);
}

// runQuery searches by goodsSn_, so it must be set before the first search. Without an opener no
// modal child is noted.
void GoodsLedgerWindow::openFor(const QString& goodsSn, const QString& goodsName, QWidget* opener) {
    WindowRegistry::open<GoodsLedgerWindow>(QStringLiteral("TF_Kccx_Mx"), [&](GoodsLedgerWindow& w) {
        w.goodsSn_ = goodsSn;
        w.setWindowTitle(QStringLiteral("商品库存明细表(") + goodsName + QStringLiteral(")"));
        if (opener) JxcDialog::noteModalChild(opener, &w);
    });
}

// The list is filled and set to its first entry before the base activates, so a search finds a
// valid choice. A warehouse picked in an earlier showing is dropped.
void GoodsLedgerWindow::FormActivate() {
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    QueryWindow::FormActivate();
}

void GoodsLedgerWindow::runQuery() {
    const QString goods = goodsSn_;
    const QString code = comCk->currentCode();
    const stockquery::Query q =
        stockquery::ledger(goods, period->fromText(), period->toText(), code == kExtraEntryCode ? QString() : code);
    // Drops the kind chosen for the previous rows, so a new search starts with every document kind
    // visible.
    grid->setQuickFilter(QString());
    grid->setRows(q.rows());
    // Takes the goods code alone: neither the dates nor the chosen warehouse narrows the lower
    // grid.
    cxGrid2->setRows(stockquery::warehouseStock(goods).rows());
}

void GoodsLedgerWindow::filterByKind(const QString& prefix) {
    // Restricts the quick filter to the document number, so that letters such as CF in a note or a
    // name do not match. An empty prefix brings all rows back.
    grid->model()->setFilterFields({QStringLiteral("djh")});
    grid->setQuickFilter(prefix);
}

void GoodsLedgerWindow::btn_ChaKanClick() {
    // Also reached by a double click; an empty list or no current row leaves nothing to view.
    if (!grid->rowCount() || grid->currentRow() < 0) return;
    const QString djh = grid->currentText(QStringLiteral("djh"));
    // These two kinds use the preview built above and return, so they never reach the reprint
    // below.
    if (djh.startsWith(QLatin1String("CF")) || djh.startsWith(QLatin1String("KB"))) {
        previewSplitOrBundle(djh);
        return;
    }
    // Numbers without a template open nothing, and neither do those starting with GF or KF, even
    // if a template exists for them.
    if (reprint::templateFor(djh).isEmpty() || djh.startsWith(QLatin1String("GF")) ||
        djh.startsWith(QLatin1String("KF")))
        return;
    open::documentReprint(djh);
}

}  // namespace jxc
