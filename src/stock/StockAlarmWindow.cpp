/*
 * Shows the goods that stockquery::alarmList returns for a search key and warehouse, with the
 * movements of the current goods below. FormActivate resets the filters, then btnCxClick fills the
 * upper grid and ends by calling btnSearch1Click, which fills the lower one. The resetting_ flag
 * silences the combo and grid signals while code changes those controls, so one user action gives
 * one pass. The minimum-stock dialog and the batch window are opened through their static openFor,
 * which stores the goods in the window's members for its FormActivate to read. Saving a minimum
 * calls back into btnCxClick, so the list is read again.
 */
#include "stock/StockAlarmWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/Lists.h"
#include "engine/stock/ReferenceService.h"
#include "engine/stock/StockQueries.h"
#include "stock/ReferenceListWindow.h"
#include "stock/StockCommon.h"
#include "stock/StockQueryWindow.h"
#include "ui/CodeCombo.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

StockAlarmWindow::StockAlarmWindow(QWidget* parent) : QueryWindow(parent, QString(), Export | Print | Exit) {
    setWindowTitle(QStringLiteral("库存报警查询"));
    resize(920, 640);
    btnCx = addToolButton(QStringLiteral("查询(F2)"), [this] { btnCxClick(); });
    btnModi1 = addToolButton(QStringLiteral("修改数量"), [this] { btnModi1Click(); });
    btnJhck = addToolButton(QStringLiteral("进货参考"), [this] { ReferenceListWindow::openOn(true, this); });
    btnThck = addToolButton(QStringLiteral("退货参考"), [this] { ReferenceListWindow::openOn(false, this); });
    btnKcpc = addToolButton(QStringLiteral("库存批次"), [this] { btnKcpcClick(); });
    btnKcpc->hide();
    QHBoxLayout* filters = addFilterRow();
    filters->addWidget(new QLabel(QStringLiteral("商品编号、名称或简码："), this));
    tkey = new QLineEdit(this);
    KeyFilter::install(tkey);
    filters->addWidget(tkey, 1);
    filters->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    comCk = new CodeCombo(this);
    comCk->setMinimumWidth(110);
    filters->addWidget(comCk);
    // The index also changes when FormActivate refills the combo. Without the flag the list would
    // be queried before the key and the period are reset.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!resetting_) btnCxClick();
    });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { btnCxClick(); });

    // Only a second name for the base window's grid, not another widget, so columns and rows set
    // through grid belong to cxGrid1 as well.
    cxGrid1 = grid;
    GridColumn code = gridColumn("g_sn", "商品编号", GridColumn::Text, 100);
    code.footerCount = true;
    code.footerCaption = QStringLiteral("商品合计：");
    grid->setColumns({code, gridColumn("g_name", "商品名称", GridColumn::Text, 160),
                      gridColumn("dw_name", "单位", GridColumn::Text, 50),
                      gridColumn("gg_name", "商品规格", GridColumn::Text, 100), cols::hidden("color_name"),
                      gridColumn("kc", "当前库存", GridColumn::Quantity, 80),
                      gridColumn("g_zdkc", "最低库存", GridColumn::Quantity, 80),
                      gridColumn("g_sccs", "生产厂商", GridColumn::Text, 100)});
    // Moving through the list reloads the movements. Row changes caused by setRows are ignored
    // because btnCxClick reloads them once itself afterwards.
    connect(grid, &Grid::currentRowChanged, this, [this] {
        if (!resetting_) btnSearch1Click();
    });
    QMenu* menu = grid->contextMenu();
    menu->addAction(QStringLiteral("添加到进货参考(&Y)"), this, [this] {
        // The menu can be opened on an empty list, where there is no goods code to pass on. Both
        // entries make the same call and differ only in the key, jadd or tadd, that names the
        // target list.
        if (grid->rowCount())
            referenceEntry(grid->currentText(QStringLiteral("g_sn")), QStringLiteral("jadd"),
                           QStringLiteral("参考中已存在该商品，是否修改数量？"), this);
    });
    menu->addAction(QStringLiteral("添加到退货参考(&Z)"), this, [this] {
        if (grid->rowCount())
            referenceEntry(grid->currentText(QStringLiteral("g_sn")), QStringLiteral("tadd"),
                           QStringLiteral("参考中已存在该商品，是否修改数量？"), this);
    });

    khmsg = new QLabel(queryPage);
    khmsg->setStyleSheet(QStringLiteral("font-weight: bold;"));
    detailPeriod = new PeriodBar(
        QStringLiteral("查询日期："), [this] { btnSearch1Click(); }, queryPage);
    detailPeriod->btnSearch->setText(QStringLiteral("查询"));
    // Position 0 puts the goods name in front of the period's own controls, on the same row.
    detailPeriod->row->insertWidget(0, khmsg);
    pageLayout->addWidget(detailPeriod);
    cxGrid2 = new Grid(queryPage);
    GridColumn date = gridColumn("rq", "日期", GridColumn::Text, 90);
    date.footerCount = true;
    date.footerCaption = QStringLiteral("单据合计：");
    // Only rksl and cksl are summed in the footer; the hidden columns stay in the grid without
    // being shown.
    cxGrid2->setColumns(
        {date, gridColumn("djh", "单据号", GridColumn::Text, 120), gridColumn("dnote", "说明", GridColumn::Text, 80),
         gridColumn("ghskh", "供货商/客户", GridColumn::Text, 120),
         gridColumn("rksl", "入库数", GridColumn::Quantity, 60, true),
         gridColumn("cksl", "出库数", GridColumn::Quantity, 60, true), cols::hidden("ck_sn"),
         gridColumn("ck_name", "仓库", GridColumn::Text, 80), gridColumn("u_name", "经办人", GridColumn::Text, 70),
         gridColumn("a_name", "操作员", GridColumn::Text, 70), cols::hidden("g_sn"), cols::hidden("xh")});
    pageLayout->addWidget(cxGrid2, 2);
}

// Every activation starts from all warehouses, an empty key and the current month, so nothing
// typed earlier carries over. The list is queried once, after all the filters are in place.
void StockAlarmWindow::FormActivate() {
    resetting_ = true;
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    tkey->clear();
    // The period runs from the first of this month to today: on 17 May it is 1 May to 17 May, and
    // on the first of a month it is that single day.
    detailPeriod->setRange(QDate(Clock::today().year(), Clock::today().month(), 1), Clock::today());
    resetting_ = false;
    btnCxClick();
}

void StockAlarmWindow::btnCxClick() {
    const QString code = comCk->currentCode();
    // The entry 所有仓库 has the code kExtraEntryCode, which is no warehouse. It is turned into an
    // empty code here, and the ledger query and the batch window do the same.
    const stockquery::Query q = stockquery::alarmList(tkey->text(), code == kExtraEntryCode ? QString() : code);
    // Held only around setRows, since a row change while the grid fills would run the ledger query
    // in addition to the call below.
    resetting_ = true;
    grid->setRows(q.rows());
    resetting_ = false;
    // Called for an empty list too, so that the name and movements of the goods shown before do
    // not stay on screen.
    btnSearch1Click();
}

void StockAlarmWindow::btnSearch1Click() {
    // With rows but no current one (-1) the first row is used. With no rows a current row of -1
    // stays -1, and both the goods code and the name shown become empty.
    const int row = grid->currentRow() < 0 && grid->rowCount() ? 0 : grid->currentRow();
    const QString goods = row < 0 ? QString() : grid->text(row, QStringLiteral("g_sn"));
    khmsg->setText(row < 0 ? QString() : grid->text(row, QStringLiteral("g_name")));
    const QString code = comCk->currentCode();
    const stockquery::Query q = stockquery::ledger(goods, detailPeriod->fromText(), detailPeriod->toText(),
                                                   code == kExtraEntryCode ? QString() : code, 4);
    cxGrid2->setRows(q.rows());
}

void StockAlarmWindow::btnModi1Click() {
    // The minimum is stored per goods, as setMinimumStock takes no warehouse, so the change is
    // offered only while all warehouses are chosen. With a single warehouse chosen the button does
    // nothing and gives no message.
    if (!grid->rowCount() || comCk->currentCode() != kExtraEntryCode) return;
    const int row = grid->currentRow() < 0 ? 0 : grid->currentRow();
    // The callback reruns the whole query instead of patching the row, because a new minimum can
    // change which goods belong in the list. It captures this window, which must therefore still
    // exist when the dialog saves.
    MinimumStockDialog::openFor(this, grid->text(row, QStringLiteral("g_sn")), [this] { btnCxClick(); });
}

void StockAlarmWindow::printList() {
    if (!grid->rowCount()) return;
    grid->printList(QStringLiteral("库存报警商品　当前仓库：") + comCk->currentText() + QStringLiteral("　打印日期：") +
                    Clock::todayText());
}

// ---------------------------------------------------------------- minimum stock

MinimumStockDialog::MinimumStockDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("修改商品库存下限"));
    // The card is a local helper. Its labels belong to the dialog and its layout passes to body
    // below, so both outlive it. The order of the calls is the order of the rows.
    GoodsCard card(this);
    gsn = card.value(QStringLiteral("商品编号："));
    gname = card.value(QStringLiteral("商品名称："));
    ggname = card.value(QStringLiteral("商品规格："));
    dwname = card.value(QStringLiteral("单位："));
    colorname = card.value(QStringLiteral("颜色："));
    gkc = card.value(QStringLiteral("当前库存："));
    gbz = card.value(QStringLiteral("备注："));
    gzdkc = card.value(QStringLiteral("库存下限："));
    tsl = card.quantity(new QLabel(QStringLiteral("新库存下限："), this));
    body->addLayout(card.form);
    addRequired(tsl, QStringLiteral("新库存下限必须填写！"));
    // The callback is tested first because calling an empty std::function throws.
    connect(this, &EditDialog::saved, this, [this] {
        if (saved_) saved_();
    });
    resize(340, 300);
}

// The setup hands over the goods and the callback before FormActivate needs them. The callback is
// moved out of the parameter, so the setup can pass it on only once.
void MinimumStockDialog::openFor(QWidget* opener, const QString& goodsSn, std::function<void()> saved) {
    WindowRegistry::open<MinimumStockDialog>(QStringLiteral("TF_Kcbj_Modi"), [&](MinimumStockDialog& d) {
        d.goodsSn_ = goodsSn;
        d.saved_ = std::move(saved);
        JxcDialog::noteModalChild(opener, &d);
    });
}

void MinimumStockDialog::FormActivate() {
    showFields(reference::goodsCard(goodsSn_), {{gsn, "g_sn"},
                                                {gname, "g_name"},
                                                {ggname, "gg_name"},
                                                {dwname, "dw_name"},
                                                {colorname, "color_name"},
                                                {gkc, "g_kc"},
                                                {gbz, "g_bz"},
                                                {gzdkc, "g_zdkc"}});
    // The box starts at 1, not at the present minimum, which is shown just above it. The text is
    // selected, so the first digit typed replaces it.
    tsl->setText(QStringLiteral("1"));
    tsl->setFocus();
    tsl->selectAll();
}

QString MinimumStockDialog::save() {
    // The goods code is taken from the label on the card, so the minimum goes to the goods the
    // operator sees. The box's validator limits the number to 0 to 99999, which fits an int.
    stockquery::setMinimumStock(gsn->text(), tsl->text().trimmed().toInt());
    return gsn->text();
}

}  // namespace jxc

namespace jxc {

// With an empty list the batch window still opens, with an empty goods code. The combo itself is
// passed so that openFor can take both the name and the code of the warehouse.
void StockAlarmWindow::btnKcpcClick() {
    GoodsBatchWindow::openFor(this, grid->rowCount() ? grid->currentText(QStringLiteral("g_sn")) : QString(), comCk);
}

// ---------------------------------------------------------------- batch window

GoodsBatchWindow::GoodsBatchWindow(QWidget* parent) : QueryWindow(parent, QString(), Exit) {
    setWindowTitle(QStringLiteral("商品批次信息"));
    resize(640, 420);
    btn_Exit->setText(QStringLiteral("退出(Esc)"));
    auto* facts = new QGridLayout;
    // Each fact takes two grid columns, caption then value: column 1 puts its caption in grid
    // column 2 and its value in grid column 3. The value label is returned for FormActivate to
    // fill.
    auto fact = [&](int row, int column, const char* caption) {
        facts->addWidget(new QLabel(QString::fromUtf8(caption), this), row, column * 2);
        auto* value = new QLabel(this);
        value->setMinimumWidth(150);
        facts->addWidget(value, row, column * 2 + 1);
        return value;
    };
    gsn = fact(0, 0, "商品编号：");
    gname = fact(0, 1, "商品名称：");
    dwname = fact(1, 0, "单位：");
    ggname = fact(1, 1, "规格型号：");
    ckname = fact(2, 0, "所在仓库：");
    facts->setColumnStretch(3, 1);
    stripLayout->addLayout(facts);
    GridColumn code = gridColumn("g_sn", "商品编号", GridColumn::Text, 100);
    code.footerCount = true;
    grid->setColumns({code, gridColumn("g_name", "商品名称", GridColumn::Text, 160),
                      gridColumn("t_jhrq", "进货日期", GridColumn::Text, 90),
                      gridColumn("t_sl", "库存数量", GridColumn::Quantity, 80),
                      gridColumn("t_scrq", "生产日期", GridColumn::Text, 90)});
}

// Name and code are copied from the combo at opening, so a later change there does not reach this
// window. For the extra entry the name is kept for display while the code stays empty. A null
// combo leaves both empty.
void GoodsBatchWindow::openFor(QWidget* opener, const QString& goodsSn, const CodeCombo* warehouses) {
    WindowRegistry::open<GoodsBatchWindow>(QStringLiteral("TF_Kccx_Pc"), [&](GoodsBatchWindow& w) {
        w.goodsSn_ = goodsSn;
        w.warehouseName_ = warehouses ? warehouses->currentText() : QString();
        w.warehouseSn_ =
            warehouses && warehouses->currentCode() != kExtraEntryCode ? warehouses->currentCode() : QString();
        if (opener) JxcDialog::noteModalChild(opener, &w);
    });
}

// Goods that are not found blank the four goods labels, so no text from an earlier showing
// remains. The batches are queried by the code passed in, whether or not the card was found.
void GoodsBatchWindow::FormActivate() {
    const QString goods = goodsSn_;
    const Rows g = reference::goodsCard(goods);
    gsn->setText(g.isEmpty() ? QString() : g.text(0, QStringLiteral("g_sn")));
    gname->setText(g.isEmpty() ? QString() : g.text(0, QStringLiteral("g_name")));
    dwname->setText(g.isEmpty() ? QString() : g.text(0, QStringLiteral("dw_name")));
    ggname->setText(g.isEmpty() ? QString() : g.text(0, QStringLiteral("gg_name")));
    ckname->setText(warehouseName_);
    grid->setRows(stockquery::goodsBatches(goods, warehouseSn_));
}

}  // namespace jxc
