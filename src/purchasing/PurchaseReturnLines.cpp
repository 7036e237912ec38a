#include "purchasing/PurchaseReturnLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/ReceiptLines.h"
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

PurchaseReturnWindow* returnWindow() {
    return WindowRegistry::exists(QStringLiteral("TF_Cgth"))
               ? &WindowRegistry::get<PurchaseReturnWindow>(QStringLiteral("TF_Cgth"))
               : nullptr;
}

}  // namespace

QString purchaseReturnNumber() {
    PurchaseReturnWindow* w = returnWindow();
    return w ? w->number() : QString();
}

QString purchaseReturnWarehouseSn() {
    PurchaseReturnWindow* w = returnWindow();
    return w ? w->warehouseSn() : QString();
}

QString purchaseReturnSupplierSn() {
    PurchaseReturnWindow* w = returnWindow();
    return w ? w->supplierSn() : QString();
}

QString PurchaseReturnLineDialog::quotationSupplierSn() const { return purchaseReturnSupplierSn(); }

PurchaseReturnLineDialog::PurchaseReturnLineDialog(QWidget* parent)
    : LineDialog(LineDocument::PurchaseReturn, QStringLiteral("商品信息(采购退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
    addQuotationPage();
}

void PurchaseReturnLineDialog::open(const QString& goodsSn) {
    WindowRegistry::open<PurchaseReturnLineDialog>(QStringLiteral("TF_Cgth_Sele"),
                                                   [&](PurchaseReturnLineDialog& d) { d.pickedSn_ = goodsSn; });
}

void PurchaseReturnLineDialog::FormActivate() {
    const QString goods = pickedSn_;
    showGoods(goods, getStockQtyAll(QString(), goods, QStringLiteral("all")));
    tgpjjj->setValue(defaultPurchasePrice(goods));
    txlh->clear();
}

bool PurchaseReturnLineDialog::storeLine(double price, double quantity, const QString& serials) {
    addPickedReturnGoods(goodsSn(), price, quantity, serials, login().operatorName);
    return true;
}

PurchaseReturnLineEditDialog::PurchaseReturnLineEditDialog(QWidget* parent)
    : LineDialog(LineDocument::PurchaseReturn, QStringLiteral("商品信息"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
}

void PurchaseReturnLineEditDialog::openReturnLine(qint64 id) {
    WindowRegistry::open<PurchaseReturnLineEditDialog>(QStringLiteral("TF_Cgth_Modi"),
                                                       [&](PurchaseReturnLineEditDialog& d) { d.edit(true, id); });
}

void PurchaseReturnLineEditDialog::openPickedRow(qint64 id) {
    WindowRegistry::open<PurchaseReturnLineEditDialog>(QStringLiteral("TF_Cgth_Modi"),
                                                       [&](PurchaseReturnLineEditDialog& d) { d.edit(false, id); });
}

void PurchaseReturnLineEditDialog::edit(bool returnLine, qint64 id) {
    returnLine_ = returnLine;
    id_ = id;
}

void PurchaseReturnLineEditDialog::FormActivate() {
    const QString who = login().operatorName;
    const Rows r = returnLine_ ? returnEntryLine(id_, who) : pickedGoods(id_, who);
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    showGoods(goods, getStockQty(purchaseReturnWarehouseSn(), goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("dj")));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

bool PurchaseReturnLineEditDialog::storeLine(double price, double quantity, const QString& serials) {
    if (returnLine_)
        setReturnEntryLine(id_, price, quantity, serials, login().operatorName);
    else
        setPickedReturnGoods(id_, price, quantity, serials, login().operatorName);
    return true;
}

}  // namespace jxc
