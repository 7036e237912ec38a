/*
 * Fills and stores the two line dialogs of the sales return, one that adds a line and one that
 * changes it. FormActivate takes its input from the shared login state, such as the goods code,
 * edit mode and row id, so the opener must set those before the dialog is shown. storeLine then
 * inserts an added line into the scratch table jxc_tempspxf, or updates a changed one in the table
 * it was read from.
 */
#include "sales/SalesReturnLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "sales/SalesReturn.h"
#include "ui/CodeCombo.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace jxc {

namespace {

// Gives an empty code when no return window exists, so both dialogs can ask for stock without
// checking for it.
QString returnWarehouseSn() {
    TF_Xsth* w = returnWindow();
    return w ? w->comCk->currentCode() : QString();
}

}  // namespace

// With cs_xsdj at "1" the last retail price wins if there is one; otherwise the preset g_sj is
// used. The test is for empty text, so a recorded "0" still returns price 0.
double defaultReturnPrice(const QString& goodsSn) {
    if (login().cs_xsdj == QLatin1String("1")) {
        const QString last = getLastRetailPrice(goodsSn);
        if (!last.isEmpty()) return toNumber(last);
    }
    return toNumber(getFieldValue(QStringLiteral("select g_sj from jxc_goods where g_sn=? order by id limit 1"), {goodsSn}));
}

TF_Xsth_Sele::TF_Xsth_Sele(QWidget* parent) : LineDialog(QStringLiteral("增加商品(销售退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
}

void TF_Xsth_Sele::FormActivate() {
    LoginState& s = login();
    const QString goods = s.currentGoodsSn;
    // The picker hands over the stock of the return's warehouse.
    showGoods(goods, s.differenceMode.isEmpty() ? getStockQty(returnWarehouseSn(), goods) : s.differenceMode);
    // Used up here, or the next activation would show this stock figure for other goods.
    s.differenceMode.clear();
    tgpjjj->setValue(defaultReturnPrice(goods));
    tgpjjj->setEnabled(isOn(s.cs_xgdj));
    tsl->setValue(1);
    txlh->clear();
}

bool TF_Xsth_Sele::storeLine(double price, double quantity, const QString& serials) {
    const LoginState& s = login();
    if (s.lineCallerMode != QLatin1String("xsth_add")) return false;
    execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) values (?,?,?,?,1,?,?)"),
            {goodsSn(), price, quantity, round4(price * quantity), s.operatorName, serials});
    return true;
}

TF_Xsth_Modi::TF_Xsth_Modi(QWidget* parent) : LineDialog(QStringLiteral("修改商品(销售退货)"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
}

void TF_Xsth_Modi::FormActivate() {
    const LoginState& s = login();
    // Kept for storeLine, which must update the table the row came from. Both queries below rename
    // their columns to dj and sl, so the boxes are filled the same way from either.
    scratchRow_ = s.lineEditMode == QLatin1String("xsth_add");
    rowId_ = s.payingDocumentNo.toLongLong();
    const Rows r = scratchRow_ ? openSelect(QStringLiteral("select g_sn,ts_dj as dj,ts_sl as sl,g_xlh from jxc_tempspxf "
                                                           "where id=? and a_name=?"),
                                            {rowId_, s.operatorName})
                               : openSelect(QStringLiteral("select g_sn,th_dj as dj,th_sl as sl,g_xlh from jxc_xsthsp "
                                                           "where id=? and a_name=?"),
                                            {rowId_, s.operatorName});
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    showGoods(goods, getStockQty(returnWarehouseSn(), goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("dj")));
    tgpjjj->setEnabled(isOn(s.cs_xgdj));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

bool TF_Xsth_Modi::storeLine(double price, double quantity, const QString& serials) {
    const QString operatorName = login().operatorName;
    // A scratch row stores plain price x quantity. In jxc_xsthsp the rate counts too: price 100,
    // rate 0.9 and quantity 2 give 180 in both amount columns, and a null rate counts as 1.
    if (scratchRow_)
        execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,g_xlh=? where id=? and a_name=?"),
                {price, quantity, round4(price * quantity), serials, rowId_, operatorName});
    else
        // A discounted sale line keeps its rate: the amount is price x rate x quantity.
        execSQL(QStringLiteral("update jxc_xsthsp set th_dj=?,th_sl=?,th_zje=round(?*coalesce(th_dzl,1)*?,4),"
                               "th_zhje=round(?*coalesce(th_dzl,1)*?,4),g_xlh=? where id=? and a_name=?"),
                {price, quantity, price, quantity, price, quantity, serials, rowId_, operatorName});
    return true;
}

}  // namespace jxc
