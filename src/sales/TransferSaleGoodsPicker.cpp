/*
 * Lets the user choose goods for a transfer sale and collects them as staged rows before they join
 * the document. openFor() stores the target sale, whose warehouse decides which goods and stock
 * are listed. Picking goods opens the line dialog, which stages a row; the chosen list reads the
 * staged rows of the current operator, and commitChosen() moves them into the target's draft.
 */
#include "sales/TransferSaleGoodsPicker.h"

#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/sales/SaleQueries.h"
#include "engine/sales/TransferSaleQueries.h"
#include "sales/TransferSaleLineDialog.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace jxc {

namespace {

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

}  // namespace

TransferSaleGoodsPicker::TransferSaleGoodsPicker(QWidget* parent)
    : GoodsPicker(QStringLiteral("添加调货商品(调货销售)"), parent) {
    setPriceColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"));
    setFrequency(QStringLiteral("g_xspl"), QStringLiteral("按商品销售频率排序(&X)"));
    setFilterCaptions(QStringLiteral("只显示所选仓库的商品信息"), QString());
    startWithWarehouseFilter(true);
    chkGhs->hide();
    GridColumn qty = column("ts_sl", "数量", GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn amount = column("ts_zje", "总金额", GridColumn::Money);
    amount.footerSum = true;
    qty.width = 60;
    amount.width = 90;
    // In these staged rows ts_dzl carries the transfer price, so it is shown as money.
    GridColumn transferPrice = column("ts_dzl", "调货价", GridColumn::Money, 80);
    GridColumn salePrice = column("ts_dj", "销售价", GridColumn::Money, 80);
    setChosenColumns({column("g_name", "商品名称", GridColumn::Text, 160),
                      column("dw_name", "单位", GridColumn::Text, 50), column("gg_name", "规格", GridColumn::Text, 90),
                      column("ghs_name", "供货商名称", GridColumn::Text, 120), transferPrice, salePrice, qty, amount,
                      column("g_xlh", "序列号", GridColumn::Text, 120)});

    cxGridRecent = new Grid(this);
    GridColumn code = column("g_sn", "商品编号", GridColumn::Text, 90);
    code.footerCount = true;
    cxGridRecent->setColumns({code, column("g_name", "商品名称", GridColumn::Text, 200), column("dw_name", "单位"),
                              column("gg_name", "规格型号"), column("color_name", "颜色"),
                              column("gl_kdrq", "进货日期", GridColumn::Text, 90)});
    // The quick filter also searches g_jm, which has no column in this list, so a row can match on
    // text the user does not see.
    cxGridRecent->setFilterFields({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")});
    addListPage(cxGridRecent, QStringLiteral("最近进货"), [this](bool) { loadRecent(); });
}

// The target must be set through here, since the warehouse filter, the line dialogs and the final
// commit depend on it.
void TransferSaleGoodsPicker::openFor(const DocumentTarget& target) {
    WindowRegistry::open<TransferSaleGoodsPicker>(QStringLiteral("TF_Thxs_Add"),
                                                  [&](TransferSaleGoodsPicker& p) { p.target_ = target; });
}

void TransferSaleGoodsPicker::FormActivate() {
    // Both options start on: the warehouse's goods, most often sold first.
    {
        // The signal is blocked so that ticking the option does not set off its handler before the
        // base activation below has run.
        const QSignalBlocker block(actByFrequency);
        actByFrequency->setChecked(true);
    }
    // Runs after the option is set, so the base class starts from the ticked state.
    GoodsPicker::FormActivate();
}

QString TransferSaleGoodsPicker::warehouseSn() const { return target_.warehouseSn; }

Rows TransferSaleGoodsPicker::chosenRows() const { return stagedTransferLines(login().operatorName); }

void TransferSaleGoodsPicker::loadRecent() {
    // The goods of the newest 100 purchase ledger rows that the warehouse holds, most often bought first.
    cxGridRecent->setRows(recentlyMovedGoods(true, warehouseSn()));
    // Applied again after loading, so text already typed in the search box also narrows the new
    // rows.
    cxGridRecent->setQuickFilter(tkey->text().trimmed());
}

void TransferSaleGoodsPicker::pickGoods(const QString& goodsSn) {
    // The picker has several list pages, so the stock figure is read from the page in front, where
    // the goods were picked.
    Grid* list = currentList();
    TransferSaleLineAddDialog::openToStage(
        target_, goodsSn, moneyText(list->value(list->currentRow(), QStringLiteral("kc_sl")).toDouble()));
}

// The row id finds the staged line; the goods code goes along from the selected row of the chosen
// list.
void TransferSaleGoodsPicker::modifyChosen(qint64 id) {
    TransferSaleLineEditDialog::openStagedRow(target_, id, cxGridChosen->currentText(QStringLiteral("g_sn")));
}

void TransferSaleGoodsPicker::addNewGoods() {
    // The new goods goes on as a staged row, over the creation dialog.
    openNewGoods([target = target_](const QString& goodsSn, const QString& openingStock) {
        // Uses a copy of the target, so the callback does not depend on the picker when the
        // creation dialog reports back.
        TransferSaleLineAddDialog::openToStage(target, goodsSn, openingStock);
    });
}

// Does nothing when the target has no draft to receive the rows.
void TransferSaleGoodsPicker::commitChosen() {
    // Only the operator's own staged rows: another operator's picker keeps its rows.
    if (target_.draft) addStagedLinesToTransferSale(*target_.draft);
}

}  // namespace jxc
