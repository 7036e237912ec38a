/*
 * Runs the dialogs that take price, quantity and serial numbers for goods being returned. The
 * static openers put the target and the goods or row id into the dialog, FormActivate fills the
 * fields from them, and storeLine writes the entry back. A new pick and a changed pick go to the
 * operator's picked rows, while a line already in the return is changed in the target's draft.
 */
#include "purchasing/PurchaseReturnLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/ReceiptLines.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace jxc {

PurchaseReturnLineDialog::PurchaseReturnLineDialog(QWidget* parent)
    : LineDialog(LineDocument::PurchaseReturn, QStringLiteral("商品信息(采购退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
    addQuotationPage();
}

void PurchaseReturnLineDialog::open(const DocumentTarget& target, const QString& goodsSn) {
    WindowRegistry::open<PurchaseReturnLineDialog>(QStringLiteral("TF_Cgth_Sele"), [&](PurchaseReturnLineDialog& d) {
        d.target_ = target;
        d.pickedSn_ = goodsSn;
    });
}

void PurchaseReturnLineDialog::FormActivate() {
    const QString goods = pickedSn_;
    // Stock is asked for with no warehouse and "all" here, while the edit dialog below shows that
    // of the return's own warehouse.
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

void PurchaseReturnLineEditDialog::openReturnLine(const DocumentTarget& target, qint64 id) {
    WindowRegistry::open<PurchaseReturnLineEditDialog>(
        QStringLiteral("TF_Cgth_Modi"), [&](PurchaseReturnLineEditDialog& d) { d.edit(target, true, id); });
}

void PurchaseReturnLineEditDialog::openPickedRow(const DocumentTarget& target, qint64 id) {
    WindowRegistry::open<PurchaseReturnLineEditDialog>(
        QStringLiteral("TF_Cgth_Modi"), [&](PurchaseReturnLineEditDialog& d) { d.edit(target, false, id); });
}

// Keeps what FormActivate and storeLine need: returnLine_ decides in both whether id_ means a
// draft line or a picked row, so the two are set together.
void PurchaseReturnLineEditDialog::edit(const DocumentTarget& target, bool returnLine, qint64 id) {
    target_ = target;
    returnLine_ = returnLine;
    id_ = id;
}

void PurchaseReturnLineEditDialog::FormActivate() {
    DraftLine l;
    if (returnLine_) {
        l = target_.draft->line(id_);
    } else {
        // The picked row is looked up with the operator's name as well and copied into a
        // DraftLine, so the fields below are filled the same way for both sources.
        const Rows r = pickedGoods(id_, login().operatorName);
        l.goodsSn = r.text(0, QStringLiteral("g_sn"));
        l.price = r.number(0, QStringLiteral("dj"));
        l.quantity = r.number(0, QStringLiteral("sl"));
        l.serials = r.text(0, QStringLiteral("g_xlh"));
    }
    showGoods(l.goodsSn, getStockQty(target_.warehouseSn, l.goodsSn));
    tgpjjj->setValue(l.price);
    tsl->setValue(int(l.quantity));
    txlh->setPlainText(l.serials);
}

bool PurchaseReturnLineEditDialog::storeLine(double price, double quantity, const QString& serials) {
    if (!returnLine_) {
        setPickedReturnGoods(id_, price, quantity, serials, login().operatorName);
        return true;
    }
    // The line is read again and three fields replaced, so the goods and whatever else it holds go
    // back unchanged.
    DraftLine l = target_.draft->line(id_);
    l.price = price;
    l.quantity = quantity;
    l.serials = serials;
    return attempt([&] { target_.draft->modify(id_, l); });
}

}  // namespace jxc
