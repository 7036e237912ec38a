#include "sales/CustomerReturnLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "engine/sales/CustomerReturnQueries.h"
#include "sales/CustomerReturnWindow.h"
#include "ui/CodeCombo.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace jxc {

namespace {

QString returnWarehouseSn() {
    CustomerReturnWindow* w = returnWindow();
    return w ? w->comCk->currentCode() : QString();
}

}  // namespace

double defaultReturnPrice(const QString& goodsSn) {
    if (login().cs_xsdj == QLatin1String("1")) {
        const QString last = getLastRetailPrice(goodsSn);
        if (!last.isEmpty()) return toNumber(last);
    }
    return salesquery::retailPrice(goodsSn);
}

CustomerReturnAddLineDialog::CustomerReturnAddLineDialog(QWidget* parent)
    : LineDialog(LineDocument::CustomerReturn, QStringLiteral("增加商品(销售退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
}

void CustomerReturnAddLineDialog::open(const QString& goodsSn, const QString& stockText) {
    WindowRegistry::open<CustomerReturnAddLineDialog>(QStringLiteral("TF_Xsth_Sele"),
                                                      [&](CustomerReturnAddLineDialog& d) {
                                                          d.goodsSn_ = goodsSn;
                                                          d.stockText_ = stockText;
                                                      });
}

void CustomerReturnAddLineDialog::FormActivate() {
    const LoginState& s = login();
    const QString goods = goodsSn_;
    // The picker hands over the stock of the return's warehouse.
    showGoods(goods, stockText_.isEmpty() ? getStockQty(returnWarehouseSn(), goods) : stockText_);
    tgpjjj->setValue(defaultReturnPrice(goods));
    tgpjjj->setEnabled(isOn(s.cs_xgdj));
    tsl->setValue(1);
    txlh->clear();
}

bool CustomerReturnAddLineDialog::storeLine(double price, double quantity, const QString& serials) {
    returnquery::addChosenRow(goodsSn(), price, quantity, serials, login().operatorName);
    return true;
}

CustomerReturnEditLineDialog::CustomerReturnEditLineDialog(QWidget* parent)
    : LineDialog(LineDocument::CustomerReturn, QStringLiteral("修改商品(销售退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
}

void CustomerReturnEditLineDialog::open(bool scratchRow, qint64 rowId) {
    WindowRegistry::open<CustomerReturnEditLineDialog>(QStringLiteral("TF_Xsth_Modi"),
                                                       [&](CustomerReturnEditLineDialog& d) {
                                                           d.scratchRow_ = scratchRow;
                                                           d.rowId_ = rowId;
                                                       });
}

void CustomerReturnEditLineDialog::FormActivate() {
    const LoginState& s = login();
    const Rows r = returnquery::lineForEdit(scratchRow_, rowId_, s.operatorName);
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    showGoods(goods, getStockQty(returnWarehouseSn(), goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("dj")));
    tgpjjj->setEnabled(isOn(s.cs_xgdj));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

bool CustomerReturnEditLineDialog::storeLine(double price, double quantity, const QString& serials) {
    const QString operatorName = login().operatorName;
    if (scratchRow_)
        returnquery::updateChosenRow(rowId_, price, quantity, serials, operatorName);
    else
        returnquery::updateReturnLine(rowId_, price, quantity, serials, operatorName);
    return true;
}

}  // namespace jxc
