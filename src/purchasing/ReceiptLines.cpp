/*
 * Fills and stores the line dialogs of a purchase receipt. An opener passes its receipt, request
 * or row id through the setup callback of WindowRegistry::open; FormActivate() reads those members
 * to fill the fields, and storeLine() writes the entry back to where the line belongs: the draft,
 * the operator's picked goods, a pending receipt or a hand-over callback. The members must
 * therefore be set before FormActivate() runs. A small search dialog works beside them and looks
 * up a past document in a line dialog's history.
 */
#include "purchasing/ReceiptLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/Refusal.h"
#include "engine/purchasing/QuotationQueries.h"
#include "engine/purchasing/QuotationService.h"
#include "engine/purchasing/ReceiptQueries.h"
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

QString ReceiptLineDialog::quotationSupplierSn() const { return request_.target.partnerSn; }
// A picked row takes the supplier from the receipt its opener passed. A pending line's supplier is
// known once FormActivate() has read the row.
QString ReceiptLineEditDialog::quotationSupplierSn() const {
    return scratchRow_ ? receipt_.partnerSn : pendingSupplierSn_;
}
QString ReceiptEntryLineDialog::quotationSupplierSn() const { return receipt_.partnerSn; }

// Shorthand for callers without a parameter at hand: it passes the cs_cgdj of the current login to
// the two-argument overload.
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

// Fills the dialog from request_. The picker shows the stock of the receipt's warehouse or the
// total, as its opener asked; the other purposes ask for the total with an empty warehouse.
void ReceiptLineDialog::FormActivate() {
    const ReceiptLineRequest& r = request_;
    const QString goods = r.goodsSn;
    QString stock;
    if (r.purpose == ReceiptLineRequest::Picker)
        stock = r.allWarehousesStock ? getStockQtyAll(r.target.warehouseSn, goods, QStringLiteral("all"))
                                     : getStockQty(r.target.warehouseSn, goods);
    else
        stock = getStockQtyAll(QString(), goods, QStringLiteral("all"));
    showGoods(goods, stock);
    // The starting price is the supplier's quoted price or else the goods' default. For a
    // quotation the default is set first and then replaced, so it remains when quotationPrice()
    // finds no price.
    tgpjjj->setValue(r.purpose == ReceiptLineRequest::SupplierQuote ? r.quotedPrice : defaultPurchasePrice(goods));
    if (r.purpose == ReceiptLineRequest::Quotation) {
        if (const auto quoted = quotationPrice(QuotationSide::Supplier, r.quotationId)) tgpjjj->setValue(*quoted);
    }
    // A new line starts without serials, unlike the edit dialogs, which load those stored with the
    // line.
    txlh->clear();
}

// Sends the entered line to the place the request's purpose names. The result says whether it was
// taken; a refused line returns false.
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
            DocumentDraft* receipt = request_.target.draft;
            // The tests run left to right: without a draft, or with one that is not open, add() is
            // not reached and the result is false.
            return receipt && receipt->isOpen() && attempt([&] { receipt->add(line); });
        }
        case ReceiptLineRequest::Quotation:
            // The line starts the next receipt, where the opener takes it.
            if (request_.handOver && !request_.handOver(line)) return false;
            // Resetting the request lets go of the callback and whatever it refers to, so the same
            // quotation line is not handed over a second time.
            request_ = {};
            return true;
        // A picked goods is kept under the operator's name, and the draft is left alone here.
        // ReceiptLineEditDialog reads such rows back with pickedGoods().
        case ReceiptLineRequest::Picker:
            addPickedGoods(goodsSn(), price, quantity, serials, login().operatorName);
            return true;
    }
    return false;
}

ReceiptHistorySearch::ReceiptHistorySearch(QWidget* parent)
    : SearchDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("选择单据"));
    tdjh = addBox(QStringLiteral("单据号："), 32);
    KeyFilter::install(tdjh);
    // The search has one box, so texts.at(0) is the document number. The dialog pointer is tested
    // before it is used, and a missing dialog is refused with the same message as an unknown
    // number.
    setSearch([this](const QStringList& texts) {
        refuseIf(!dialog_ || !dialog_->takeHistoryDocument(texts.at(0)),
                 QStringLiteral("列表中没有该数据,请重新输入！"));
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

// Shares its window name with openPendingLine(), so both setters assign scratchRow_, rowId_ and
// receipt_ together; a field left out could keep the value of the other mode.
void ReceiptLineEditDialog::openPickedRow(const DocumentTarget& receipt, qint64 id) {
    WindowRegistry::open<ReceiptLineEditDialog>(QStringLiteral("TF_Cgjh_Modi"),
                                                [&](ReceiptLineEditDialog& d) { d.editPickedRow(receipt, id); });
}

void ReceiptLineEditDialog::openPendingLine(qint64 id) {
    WindowRegistry::open<ReceiptLineEditDialog>(QStringLiteral("TF_Cgjh_Modi"),
                                                [&](ReceiptLineEditDialog& d) { d.editPendingLine(id); });
}

void ReceiptLineEditDialog::editPickedRow(const DocumentTarget& receipt, qint64 id) {
    scratchRow_ = true;
    rowId_ = id;
    receipt_ = receipt;
}

void ReceiptLineEditDialog::editPendingLine(qint64 id) {
    scratchRow_ = false;
    rowId_ = id;
    receipt_ = {};
}

// Loads the row from the source scratchRow_ selects. It also keeps the pending receipt's number
// and supplier, which storeLine() and quotationSupplierSn() use later; for a picked row both are
// emptied.
void ReceiptLineEditDialog::FormActivate() {
    const LoginState& s = login();
    const Rows r = scratchRow_ ? pickedGoods(rowId_, s.operatorName) : pendingReceiptLine(rowId_);
    pendingNumber_ = scratchRow_ ? QString() : r.text(0, QStringLiteral("gl_djh"));
    // A pending receipt's line shows that receipt's stock and quotations, not the one being entered.
    pendingSupplierSn_ = scratchRow_ ? QString() : r.text(0, QStringLiteral("ghs_sn"));
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    const QString warehouse = scratchRow_ ? receipt_.warehouseSn : r.text(0, QStringLiteral("ck_sn"));
    showGoods(goods, getStockQty(warehouse, goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("dj")));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

// Writes to the same source FormActivate() read from. A pending line needs its receipt's number as
// well as the row id, hence pendingNumber_.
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

void ReceiptEntryLineDialog::open(const DocumentTarget& receipt, qint64 id) {
    WindowRegistry::open<ReceiptEntryLineDialog>(QStringLiteral("TF_Cgjh_Modi2"), [&](ReceiptEntryLineDialog& d) {
        d.receipt_ = receipt;
        d.rowId_ = id;
    });
}

// Reads the line from the draft itself, not from the receipt window's grid. Without a draft a
// blank DraftLine fills the fields.
void ReceiptEntryLineDialog::FormActivate() {
    const DraftLine l = receipt_.draft ? receipt_.draft->line(rowId_) : DraftLine();
    showGoods(l.goodsSn, getStockQty(receipt_.warehouseSn, l.goodsSn));
    tgpjjj->setValue(l.price);
    tsl->setValue(int(l.quantity));
    txlh->setPlainText(l.serials);
}

bool ReceiptEntryLineDialog::storeLine(double price, double quantity, const QString& serials) {
    DocumentDraft* receipt = receipt_.draft;
    if (!receipt) return true;
    // The line is built anew from the dialog's fields and handed to modify() as a whole, with
    // rowId_ naming the line it replaces.
    DraftLine l;
    l.goodsSn = goodsSn();
    l.price = price;
    l.quantity = quantity;
    l.serials = serials;
    // Refused when the receipt lost its number: the dialog stays.
    return attempt([&] { receipt->modify(rowId_, l); });
}

}  // namespace jxc
