/*
 * Fills and stores the two line dialogs of a customer return. Each open() hands over the return
 * with the goods or row to work on, FormActivate loads the fields from that, and storeLine writes
 * the entered values. A new line goes to the operator's staged rows; a changed one goes back to
 * where it came from, staged rows or draft, as scratchRow_ says. defaultReturnPrice supplies the
 * opening price of a new line.
 */
#include "sales/CustomerReturnLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/CustomerReturnQueries.h"
#include "sales/SaleLineDialog.h"
#include "ui/Attempt.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace jxc {

double defaultReturnPrice(const QString& goodsSn) {
    if (login().cs_xsdj == QLatin1String("1")) {
        const QString last = getLastRetailPrice(goodsSn);
        // A goods without a recorded last price falls back to its retail price even with cs_xsdj
        // at "1": a last price of "12.5" gives 12.5, an empty one goes on to the last line.
        if (!last.isEmpty()) return toNumber(last);
    }
    return salesquery::retailPrice(goodsSn);
}

CustomerReturnAddLineDialog::CustomerReturnAddLineDialog(QWidget* parent)
    : LineDialog(LineDocument::CustomerReturn, QStringLiteral("增加商品(销售退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
    // What the goods were sold for, not what they were bought for; a sale's row gives the price
    // and quantity going back.
    useSalesHistoryPage(*this);
    addSalesHistoryTake(*this);
}

void CustomerReturnAddLineDialog::open(const DocumentTarget& target, const QString& goodsSn, const QString& stockText) {
    WindowRegistry::open<CustomerReturnAddLineDialog>(QStringLiteral("TF_Xsth_Sele"),
                                                      [&](CustomerReturnAddLineDialog& d) {
                                                          // FormActivate reads these three members, so they
                                                          // are handed over at each opening; otherwise values
                                                          // of an earlier goods could be shown.
                                                          d.target_ = target;
                                                          d.goodsSn_ = goodsSn;
                                                          d.stockText_ = stockText;
                                                      });
}

void CustomerReturnAddLineDialog::FormActivate() {
    const LoginState& s = login();
    const QString goods = goodsSn_;
    // The picker hands over the stock of the return's warehouse.
    showGoods(goods, stockText_.isEmpty() ? getStockQty(target_.warehouseSn, goods) : stockText_);
    showSalesHistory(*this, goods);
    tgpjjj->setValue(defaultReturnPrice(goods));
    tgpjjj->setEnabled(isOn(s.cs_xgdj));
    tsl->setValue(1);
    txlh->clear();
}

bool CustomerReturnAddLineDialog::storeLine(double price, double quantity, const QString& serials) {
    // The row carries the operator's name, which the edit dialog passes along with the row id to
    // read or update a staged row.
    returnquery::addChosenRow(goodsSn(), price, quantity, serials, login().operatorName);
    return true;
}

CustomerReturnEditLineDialog::CustomerReturnEditLineDialog(QWidget* parent)
    : LineDialog(LineDocument::CustomerReturn, QStringLiteral("修改商品(销售退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
    // This dialog changes a line, as the sale's does: no list of the goods' receipts.
    pages->removeTab(pages->indexOf(historyGrid));
}

void CustomerReturnEditLineDialog::open(const DocumentTarget& target, bool scratchRow, qint64 rowId) {
    WindowRegistry::open<CustomerReturnEditLineDialog>(QStringLiteral("TF_Xsth_Modi"),
                                                       [&](CustomerReturnEditLineDialog& d) {
                                                           d.target_ = target;
                                                           d.scratchRow_ = scratchRow;
                                                           d.rowId_ = rowId;
                                                       });
}

void CustomerReturnEditLineDialog::FormActivate() {
    const LoginState& s = login();
    DraftLine l;
    // A staged row is copied into a DraftLine, so that both sources fill the fields below in the
    // same way.
    if (scratchRow_) {
        const Rows r = returnquery::chosenRow(rowId_, s.operatorName);
        l.goodsSn = r.text(0, QStringLiteral("g_sn"));
        l.price = r.number(0, QStringLiteral("dj"));
        l.quantity = r.number(0, QStringLiteral("sl"));
        l.serials = r.text(0, QStringLiteral("g_xlh"));
    } else {
        l = target_.draft->line(rowId_);
    }
    showGoods(l.goodsSn, getStockQty(target_.warehouseSn, l.goodsSn));
    tgpjjj->setValue(l.price);
    tgpjjj->setEnabled(isOn(s.cs_xgdj));
    tsl->setValue(int(l.quantity));
    txlh->setPlainText(l.serials);
}

bool CustomerReturnEditLineDialog::storeLine(double price, double quantity, const QString& serials) {
    if (scratchRow_) {
        returnquery::updateChosenRow(rowId_, price, quantity, serials, login().operatorName);
        return true;
    }
    // A line of a discounted sale keeps its rate: amount = price x rate x quantity.
    DraftLine l = target_.draft->line(rowId_);
    // The entered values go onto a line just read from the draft, so its other fields are handed
    // back as they were.
    l.price = price;
    l.quantity = quantity;
    l.serials = serials;
    // If the draft refuses the change, attempt gives false, and the dialog is told that the line
    // was not stored.
    return attempt([&] { target_.draft->modify(rowId_, l); });
}

}  // namespace jxc
