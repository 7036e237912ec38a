#include "purchasing/ReceiptLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/Refusal.h"
#include "engine/purchasing/QuotationQueries.h"
#include "engine/purchasing/QuotationService.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "purchasing/PartnerDetails.h"
#include "purchasing/ReceiptWindow.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jxc {

namespace {
ReceiptWindow* receiptWindow() {
    return WindowRegistry::exists(QStringLiteral("TF_Cgjh"))
               ? &WindowRegistry::get<ReceiptWindow>(QStringLiteral("TF_Cgjh"))
               : nullptr;
}
}  // namespace

QString receiptWarehouseSn() {
    ReceiptWindow* w = receiptWindow();
    return w ? w->warehouseSn() : QString();
}

QString receiptNumber() {
    ReceiptWindow* w = receiptWindow();
    return w ? w->number() : QString();
}

QString receiptSupplierSn() {
    ReceiptWindow* w = receiptWindow();
    return w ? w->supplierSn() : QString();
}

void refreshReceiptLines() {
    if (ReceiptWindow* w = receiptWindow()) w->refreshLines();
}

QString ReceiptLineDialog::quotationSupplierSn() const { return receiptSupplierSn(); }
QString ReceiptLineEditDialog::quotationSupplierSn() const { return receiptSupplierSn(); }
QString ReceiptEntryLineDialog::quotationSupplierSn() const { return receiptSupplierSn(); }

double defaultPurchasePrice(const QString& goodsSn) { return defaultPurchasePrice(goodsSn, login().cs_cgdj); }

ReceiptLineDialog::ReceiptLineDialog(QWidget* parent)
    : LineDialog(LineDocument::Receipt, QStringLiteral("商品信息(采购进货)"), parent) {
    addQuotationPage();
    historyGrid->contextMenu()->addAction(QStringLiteral("查询(&Z)"), this,
                                          [this] { ReceiptHistorySearch::openFor(this); });
}

void ReceiptLineDialog::open(const ReceiptLineRequest& request) {
    WindowRegistry::open<ReceiptLineDialog>(QStringLiteral("TF_Cgjh_Sele"),
                                            [&](ReceiptLineDialog& d) { d.setRequest(request); });
}

void ReceiptLineDialog::FormActivate() {
    const ReceiptLineRequest& r = request_;
    const QString goods = r.goodsSn;
    QString stock;
    if (r.purpose == ReceiptLineRequest::Picker)
        stock = r.allWarehousesStock ? getStockQtyAll(receiptWarehouseSn(), goods, QStringLiteral("all"))
                                     : getStockQty(receiptWarehouseSn(), goods);
    else
        stock = getStockQtyAll(QString(), goods, QStringLiteral("all"));
    showGoods(goods, stock);
    tgpjjj->setValue(r.purpose == ReceiptLineRequest::SupplierQuote ? r.quotedPrice : defaultPurchasePrice(goods));
    if (r.purpose == ReceiptLineRequest::Quotation) {
        if (const auto quoted = quotationPrice(QuotationSide::Supplier, r.quotationId)) tgpjjj->setValue(*quoted);
    }
    txlh->clear();
}

bool ReceiptLineDialog::storeLine(double price, double quantity, const QString& serials) {
    DraftLine line;
    line.goodsSn = goodsSn();
    line.price = price;
    line.quantity = quantity;
    line.serials = serials;
    switch (request_.purpose) {
        case ReceiptLineRequest::Receipt:
        case ReceiptLineRequest::SupplierQuote: {
            // A goods quoted in the supplier details goes onto the receipt being entered underneath.
            ReceiptWindow* w = receiptWindow();
            return w && w->draft().isOpen() && attempt([&] { w->draft().add(line); });
        }
        case ReceiptLineRequest::Quotation: {
            // The line starts the next receipt: the open one takes it, or the window opened next.
            ReceiptWindow& w = WindowRegistry::get<ReceiptWindow>(QStringLiteral("TF_Cgjh"));
            if (w.draft().isOpen()) {
                w.handOverLine(line);
            } else {
                QString number;
                if (!attempt([&] { number = addQuotedReceiptLine(goodsSn(), price, quantity, serials, login()); }))
                    return false;
                w.handOverDraft(number);
            }
            request_ = {};
            return true;
        }
        case ReceiptLineRequest::Picker:
            addPickedGoods(goodsSn(), price, quantity, serials, login().operatorName);
            return true;
    }
    return false;
}

bool takeReceiptFromHistory(LineDialog* dialog, const QString& number) {
    Grid* h = dialog ? dialog->historyGrid : nullptr;
    if (!h || number.isEmpty()) return false;
    for (int r = 0; r < h->rowCount(); ++r) {
        if (h->text(r, QStringLiteral("j_sn")) != number) continue;
        dialog->tgpjjj->setValue(h->value(r, QStringLiteral("jh_dj")).toDouble());
        dialog->tsl->setValue(int(h->value(r, QStringLiteral("jh_sl")).toDouble()));
        return true;
    }
    return false;
}

ReceiptHistorySearch::ReceiptHistorySearch(QWidget* parent)
    : SearchDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("选择单据"));
    tdjh = addBox(QStringLiteral("单据号："), 32);
    KeyFilter::install(tdjh);
    setSearch([this](const QStringList& texts) {
        refuseIf(!takeReceiptFromHistory(dialog_, texts.at(0)), QStringLiteral("列表中没有该数据,请重新输入！"));
    });
}

void ReceiptHistorySearch::openFor(LineDialog* dialog) {
    WindowRegistry::open<ReceiptHistorySearch>(QStringLiteral("TF_Cgjh_Sele_Search"),
                                               [&](ReceiptHistorySearch& s) { s.searchIn(dialog); });
}

ReceiptLineEditDialog::ReceiptLineEditDialog(QWidget* parent)
    : LineDialog(LineDocument::Receipt, QStringLiteral("商品信息"), parent) {
    addQuotationPage();
}

void ReceiptLineEditDialog::openPickedRow(qint64 id) {
    WindowRegistry::open<ReceiptLineEditDialog>(QStringLiteral("TF_Cgjh_Modi"),
                                                [&](ReceiptLineEditDialog& d) { d.editPickedRow(id); });
}

void ReceiptLineEditDialog::openPendingLine(qint64 id) {
    WindowRegistry::open<ReceiptLineEditDialog>(QStringLiteral("TF_Cgjh_Modi"),
                                                [&](ReceiptLineEditDialog& d) { d.editPendingLine(id); });
}

void ReceiptLineEditDialog::editPickedRow(qint64 id) {
    scratchRow_ = true;
    rowId_ = id;
}

void ReceiptLineEditDialog::editPendingLine(qint64 id) {
    scratchRow_ = false;
    rowId_ = id;
}

void ReceiptLineEditDialog::FormActivate() {
    const LoginState& s = login();
    const Rows r = scratchRow_ ? pickedGoods(rowId_, s.operatorName) : pendingReceiptLine(rowId_);
    pendingNumber_ = scratchRow_ ? QString() : r.text(0, QStringLiteral("gl_djh"));
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    const QString warehouse = scratchRow_ ? receiptWarehouseSn() : r.text(0, QStringLiteral("ck_sn"));
    showGoods(goods, getStockQty(warehouse, goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("dj")));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

bool ReceiptLineEditDialog::storeLine(double price, double quantity, const QString& serials) {
    if (scratchRow_)
        setPickedGoods(rowId_, price, quantity, serials, login().operatorName);
    else
        setPendingReceiptLine(pendingNumber_, rowId_, price, quantity, serials);
    return true;
}

ReceiptEntryLineDialog::ReceiptEntryLineDialog(QWidget* parent)
    : LineDialog(LineDocument::Receipt, QStringLiteral("商品信息"), parent) {
    addQuotationPage();
}

void ReceiptEntryLineDialog::open(qint64 id) {
    WindowRegistry::open<ReceiptEntryLineDialog>(QStringLiteral("TF_Cgjh_Modi2"),
                                                 [&](ReceiptEntryLineDialog& d) { d.rowId_ = id; });
}

void ReceiptEntryLineDialog::FormActivate() {
    const Rows r = receiptEntryLine(rowId_, login().operatorName);
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    showGoods(goods, getStockQty(receiptWarehouseSn(), goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("jh_dj")));
    tsl->setValue(int(r.number(0, QStringLiteral("jh_sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

bool ReceiptEntryLineDialog::storeLine(double price, double quantity, const QString& serials) {
    setReceiptEntryLine(receiptNumber(), rowId_, price, quantity, serials, login().operatorName);
    return true;
}

}  // namespace jxc
