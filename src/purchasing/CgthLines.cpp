/*
 * Takes and changes the price, quantity and serial numbers of goods on a purchase return. The
 * selecting dialog starts from the goods number in the login state and adds a picked row; the
 * modifying dialog is first told which row to edit, loads it on activation and writes it back to
 * the same place. The return window supplies the document number and the warehouse through two
 * free functions.
 */
#include "purchasing/CgthLines.h"

#include "datalayer/Db.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "purchasing/Cgth.h"
#include "purchasing/CgjhLines.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace jxc {

namespace {

TF_Cgth* returnWindow() {
    return WindowRegistry::exists(QStringLiteral("TF_Cgth")) ? WindowRegistry::windowAs<TF_Cgth>(QStringLiteral("TF_Cgth"))
                                                              : nullptr;
}

}  // namespace

QString purchaseReturnNumber() {
    TF_Cgth* w = returnWindow();
    return w ? w->number() : QString();
}

QString purchaseReturnWarehouseSn() {
    TF_Cgth* w = returnWindow();
    return w ? w->comCk->currentCode() : QString();
}

TF_Cgth_Sele::TF_Cgth_Sele(QWidget* parent) : LineDialog(QStringLiteral("商品信息(采购退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
    addQuotationPage();
}

void TF_Cgth_Sele::FormActivate() {
    const LoginState& s = login();
    const QString goods = s.currentGoodsSn;
    // No warehouse is passed here, unlike in TF_Cgth_Modi, which asks for the stock of the
    // return's own warehouse.
    showGoods(goods, getStockQtyAll(QString(), goods, QStringLiteral("all")));
    // The purchase default only prefills the field; what the user leaves there reaches storeLine()
    // as the return price.
    tgpjjj->setValue(defaultPurchasePrice(goods));
    txlh->clear();
}

bool TF_Cgth_Sele::storeLine(double price, double quantity, const QString& serials) {
    addPickedReturnGoods(goodsSn(), price, quantity, serials, login().operatorName);
    return true;
}

TF_Cgth_Modi::TF_Cgth_Modi(QWidget* parent) : LineDialog(QStringLiteral("商品信息"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
}

// This or editPickedRow() has to be called before the dialog is shown: they set only the row and
// its kind, and the loading happens in FormActivate().
void TF_Cgth_Modi::editReturnLine(qint64 id) {
    returnLine_ = true;
    id_ = id;
}

void TF_Cgth_Modi::editPickedRow(qint64 id) {
    returnLine_ = false;
    id_ = id;
}

void TF_Cgth_Modi::FormActivate() {
    const QString who = login().operatorName;
    // Both queries deliver g_sn, dj, sl and g_xlh, so the fields are filled the same way for
    // either kind of row.
    const Rows r = returnLine_ ? returnEntryLine(id_, who) : pickedGoods(id_, who);
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    showGoods(goods, getStockQty(purchaseReturnWarehouseSn(), goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("dj")));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

// The flag that chose the query in FormActivate() also chooses the update, so an id is not applied
// to the wrong kind of row.
bool TF_Cgth_Modi::storeLine(double price, double quantity, const QString& serials) {
    if (returnLine_)
        setReturnEntryLine(id_, price, quantity, serials, login().operatorName);
    else
        setPickedReturnGoods(id_, price, quantity, serials, login().operatorName);
    return true;
}

}  // namespace jxc
