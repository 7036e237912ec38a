#include "purchasing/CgthLines.h"

#include "datalayer/Db.h"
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
    showGoods(goods, getStockQtyAll(QString(), goods, QStringLiteral("all")));
    tgpjjj->setValue(defaultPurchasePrice(goods));
    txlh->clear();
}

bool TF_Cgth_Sele::storeLine(double price, double quantity, const QString& serials) {
    execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) values (?,?,?,?,1,?,?)"),
            {goodsSn(), round4(price), round4(quantity), round4(price * quantity), login().operatorName, serials});
    return true;
}

TF_Cgth_Modi::TF_Cgth_Modi(QWidget* parent) : LineDialog(QStringLiteral("商品信息"), parent) {
    priceCaption->setText(QStringLiteral("退货单价："));
}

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
    const Rows r = returnLine_ ? openSelect(QStringLiteral("select g_sn,th_dj as dj,th_sl as sl,g_xlh from jxc_thsp "
                                                           "where id=? and a_name=?"),
                                            {id_, who})
                               : openSelect(QStringLiteral("select g_sn,ts_dj as dj,ts_sl as sl,g_xlh from jxc_tempspxf "
                                                           "where id=? and a_name=?"),
                                            {id_, who});
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    showGoods(goods, getStockQty(purchaseReturnWarehouseSn(), goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("dj")));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

bool TF_Cgth_Modi::storeLine(double price, double quantity, const QString& serials) {
    const QVariantList values{round4(price), round4(quantity), round4(price * quantity), serials, id_, login().operatorName};
    if (returnLine_)
        execSQL(QStringLiteral("update jxc_thsp set th_dj=?,th_sl=?,th_zje=?,g_xlh=? where id=? and a_name=?"), values);
    else
        execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,g_xlh=? where id=? and a_name=?"), values);
    return true;
}

}  // namespace jxc
