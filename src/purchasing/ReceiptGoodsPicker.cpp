/*
 * Collects goods for one purchase receipt and adds them to its draft in a single step at the end.
 * A picked or newly created goods goes to the line dialog with the receipt as target, and chosen
 * rows are edited through a second dialog. The receipt stored by the opener also supplies the
 * warehouse and supplier to the base picker, so it has to be set before the lists are loaded.
 */
#include "purchasing/ReceiptGoodsPicker.h"

#include "datalayer/Db.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/ReceiptLines.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>

namespace jxc {

namespace {

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

}  // namespace

ReceiptGoodsPicker::ReceiptGoodsPicker(QWidget* parent) : GoodsPicker(QStringLiteral("增加商品(采购进货)"), parent) {
    cxGridRecent = new Grid(this);
    GridColumn code = column("g_sn", "商品编号", GridColumn::Text, 90);
    // The footer of the code column counts the listed goods.
    code.footerCount = true;
    cxGridRecent->setColumns({code, column("name", "商品名称", GridColumn::Text, 200),
                              column("sl", "数量", GridColumn::Quantity), column("dj", "单价", GridColumn::Money),
                              column("dwname", "单位"), column("ggname", "规格"), column("colorname", "颜色"),
                              column("kdrq", "进货日期")});
    // The jm field can be searched although no column shows it.
    cxGridRecent->setFilterFields({QStringLiteral("g_sn"), QStringLiteral("name"), QStringLiteral("jm")});
    addListPage(cxGridRecent, QStringLiteral("最近进货"), [this](bool byFrequency) { loadRecent(byFrequency); });
}

void ReceiptGoodsPicker::openFor(const DocumentTarget& receipt) {
    WindowRegistry::open<ReceiptGoodsPicker>(QStringLiteral("TF_Cgjh_Add"),
                                             [&](ReceiptGoodsPicker& picker) { picker.receipt_ = receipt; });
}

void ReceiptGoodsPicker::loadRecent(bool byFrequency) {
    // The goods of the last 100 purchase ledger rows, with the highest price, quantity and date among them.
    cxGridRecent->setRows(recentlyPurchasedGoods(byFrequency));
}

QString ReceiptGoodsPicker::warehouseSn() const { return receipt_.warehouseSn; }

QString ReceiptGoodsPicker::partnerSn() const { return receipt_.partnerSn; }

void ReceiptGoodsPicker::pickGoods(const QString& goodsSn) {
    ReceiptLineRequest r;
    r.purpose = ReceiptLineRequest::Picker;
    r.goodsSn = goodsSn;
    r.target = receipt_;
    // Clearing the checkbox asks for stock across all warehouses; ticking it leaves the request at
    // false.
    r.allWarehousesStock = !chkCk->isChecked();
    ReceiptLineDialog::open(r);
}

void ReceiptGoodsPicker::modifyChosen(qint64 id) { ReceiptLineEditDialog::openPickedRow(receipt_, id); }

void ReceiptGoodsPicker::addNewGoods() {
    // The receipt is captured by value, so the callback neither depends on this picker still
    // existing nor changes target if receipt_ is replaced meanwhile.
    openNewGoods([receipt = receipt_](const QString& goodsSn, const QString&) {
        ReceiptLineRequest r;
        r.purpose = ReceiptLineRequest::Picker;
        r.goodsSn = goodsSn;
        r.target = receipt;
        ReceiptLineDialog::open(r);
    });
}

void ReceiptGoodsPicker::commitChosen() {
    // Without a receipt the closed draft refuses, and the chosen goods stay.
    DocumentDraft none;
    // The draft is dereferenced only when there is one; otherwise the local draft stands in for
    // it.
    addPickedToReceipt(receipt_.draft ? *receipt_.draft : none);
}

}  // namespace jxc
