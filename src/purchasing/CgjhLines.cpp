/*
 * Takes price, quantity and serial numbers for a goods on a purchase receipt, and changes lines
 * that exist already. Each dialog loads its fields in FormActivate() from the login state and the
 * database, and storeLine() writes the entered values to the place that matches how the dialog was
 * opened. That place is the scratch table, a pending receipt, or the receipt being entered, which
 * is reached through its window. The free functions give the other purchasing windows the open
 * receipt's number and warehouse and a goods' default price.
 */
#include "purchasing/CgjhLines.h"

#include "datalayer/Db.h"
#include "datalayer/Refusal.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "purchasing/Cgjh.h"
#include "engine/purchasing/QuotationService.h"
#include "ui/Attempt.h"
#include "purchasing/PartnerCard.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace jxc {

namespace {
// Null means there is no receipt window. Callers have to handle that: the two getters below answer
// with an empty text, and storeLine() reports that nothing was stored.
TF_Cgjh* receiptWindow() {
    return WindowRegistry::exists(QStringLiteral("TF_Cgjh")) ? WindowRegistry::windowAs<TF_Cgjh>(QStringLiteral("TF_Cgjh"))
                                                              : nullptr;
}
}  // namespace

QString receiptWarehouseSn() {
    TF_Cgjh* w = receiptWindow();
    return w ? w->comCk->currentCode() : QString();
}

QString receiptNumber() {
    TF_Cgjh* w = receiptWindow();
    return w ? w->number() : QString();
}

// The price column follows the setting cs_cgdj: "1" reads g_scjj, "2" reads g_jj, and any other
// value, an empty one included, reads g_pjjj. The column name comes from these fixed literals
// because a column cannot be bound as a query parameter; the goods number is bound.
double defaultPurchasePrice(const QString& goodsSn) {
    const QString mode = login().cs_cgdj;
    const char* column = mode == QLatin1String("1") ? "g_scjj" : mode == QLatin1String("2") ? "g_jj" : "g_pjjj";
    return toNumber(getFieldValue(QStringLiteral("select ") + QLatin1String(column) +
                                      QStringLiteral(" from jxc_goods where g_sn=? order by id limit 1"),
                                  {goodsSn}));
}

TF_Cgjh_Sele::TF_Cgjh_Sele(QWidget* parent) : LineDialog(QStringLiteral("商品信息(采购进货)"), parent) {
    addQuotationPage();
    // The mode "jh" makes TF_Cgjh_Sele_Search fill this dialog; "th" would send the found price
    // and quantity to TF_Cgth_Sele.
    historyGrid->contextMenu()->addAction(QStringLiteral("查询(&Z)"), this, [] {
        login().callerMode = QStringLiteral("jh");
        WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Sele_Search"));
    });
}

// lineCallerMode decides what is shown. From the goods picker the stock is that of the receipt's
// warehouse, with partnerSearchText "all" choosing the wider query; from elsewhere the query gets
// no warehouse. The price is the goods' default unless the caller brings a quotation.
void TF_Cgjh_Sele::FormActivate() {
    const LoginState& s = login();
    const QString goods = s.currentGoodsSn;
    QString stock;
    if (s.lineCallerMode == QLatin1String("cgjh_add"))
        stock = s.partnerSearchText == QLatin1String("all") ? getStockQtyAll(receiptWarehouseSn(), goods, QStringLiteral("all"))
                                                             : getStockQty(receiptWarehouseSn(), goods);
    else
        stock = getStockQtyAll(QString(), goods, QStringLiteral("all"));
    showGoods(goods, stock);
    tgpjjj->setValue(s.lineCallerMode == QLatin1String("3") ? quotedPriceInSupplierDetails() : defaultPurchasePrice(goods));
    // From the quotations window: the quoted price of the supplier quotation handed over.
    if (s.lineCallerMode == QLatin1String("bjgl")) {
        // In this mode payingDocumentNo carries the id of a jxc_ghsbj row. If no price is found,
        // the default set above stays.
        const QString quoted =
            getFieldValue(QStringLiteral("select gb_bj from jxc_ghsbj where id=?"), {s.payingDocumentNo.toLongLong()});
        if (!quoted.isEmpty()) tgpjjj->setValue(toNumber(quoted));
    }
    txlh->clear();
}

// Returns true only in the branches that stored or handed over the line; an unknown lineCallerMode
// stores nothing and returns false.
bool TF_Cgjh_Sele::storeLine(double price, double quantity, const QString& serials) {
    const LoginState& s = login();
    // A goods quoted in the supplier details goes onto the receipt being entered underneath.
    DraftLine line;
    line.goodsSn = goodsSn();
    line.price = price;
    line.quantity = quantity;
    line.serials = serials;
    if (s.lineCallerMode == QLatin1String("cgjh") || s.lineCallerMode == QLatin1String("3")) {
        TF_Cgjh* w = receiptWindow();
        // A line can be added only while the receipt window has an open draft.
        if (!w || !w->draft().isOpen()) return false;
        if (!attempt([&] { w->draft().add(line); })) return false;
        return true;
    }
    if (s.lineCallerMode == QLatin1String("bjgl")) {
        // The line starts the next receipt: the open one takes it, or the window opened next.
        TF_Cgjh* w = WindowRegistry::windowAs<TF_Cgjh>(QStringLiteral("TF_Cgjh"));
        if (w && w->draft().isOpen()) {
            w->handOverLine(line);
        } else {
            QString number;
            // Without an open draft the line is written first and yields a receipt number, which
            // an existing window then takes over as its draft.
            if (!attempt([&] { number = addQuotedReceiptLine(goodsSn(), price, quantity, serials, login()); }))
                return false;
            if (w) w->handOverDraft(number);
        }
        // The mode is cleared only after success, so a refused line leaves it in place and can be
        // stored again from the same dialog.
        login().lineCallerMode.clear();
        login().documentMode = QStringLiteral("0");
        return true;
    }
    if (s.lineCallerMode == QLatin1String("cgjh_add")) {
        // The line total is stored along with price and quantity: 4 pieces at 2.50 give ts_zje 10.
        // The operator's name marks whose scratch row it is, and later reads and updates filter on
        // it.
        execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) "
                               "values (?,?,?,?,1,?,?)"),
                {goodsSn(), price, quantity, round4(price * quantity), s.operatorName, serials});
        return true;
    }
    return false;
}

// Searches the rows already loaded in the history grid and does not query the database. The first
// row with the number wins if a receipt holds the goods more than once. int() cuts the quantity to
// a whole number for the spin box, so 3.8 becomes 3. False means the dialog was left unchanged.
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

TF_Cgjh_Sele_Search::TF_Cgjh_Sele_Search(QWidget* parent)
    : SearchDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("选择单据"));
    tdjh = addBox(QStringLiteral("单据号："), 32);
    KeyFilter::install(tdjh);
    setSearch([this](const QStringList& texts) {
        // caller_ picks the line dialog that gets the values. A dialog that does not exist is
        // passed on as null and ends in the same refusal as an unknown number.
        const QString opener = caller_ == QLatin1String("th") ? QStringLiteral("TF_Cgth_Sele") : QStringLiteral("TF_Cgjh_Sele");
        auto* dialog = WindowRegistry::exists(opener) ? WindowRegistry::windowAs<LineDialog>(opener) : nullptr;
        refuseIf(!takeReceiptFromHistory(dialog, texts.at(0)), QStringLiteral("列表中没有该数据,请重新输入！"));
    });
}

// The caller is copied and the shared field cleared at once, so the value does not linger for the
// next window that reads callerMode, such as TF_Cgjh_Modi.
void TF_Cgjh_Sele_Search::FormActivate() {
    caller_ = login().callerMode;
    login().callerMode.clear();
    SearchDialog::FormActivate();
}

TF_Cgjh_Modi::TF_Cgjh_Modi(QWidget* parent) : LineDialog(QStringLiteral("商品信息"), parent) {
    addQuotationPage();
}

// Edits either a scratch row or a line of a pending receipt. Both queries name their price and
// quantity dj and sl, so the code below them serves both. The choice and the row id are kept in
// members, and storeLine() writes back to the same row whatever happens to the login state
// meanwhile.
void TF_Cgjh_Modi::FormActivate() {
    const LoginState& s = login();
    scratchRow_ = s.callerMode == QLatin1String("cgjh_add");
    rowId_ = s.payingDocumentNo.toLongLong();
    const Rows r = scratchRow_
                       ? openSelect(QStringLiteral("select g_sn,ts_dj as dj,ts_sl as sl,g_xlh from jxc_tempspxf "
                                                   "where id=? and a_name=?"),
                                    {rowId_, s.operatorName})
                       : openSelect(QStringLiteral("select a.g_sn,a.sh_dj as dj,a.sh_sl as sl,a.g_xlh,b.ck_sn from "
                                                   "jxc_shsp a left join jxc_shdj b on a.gl_djh=b.gl_djh where a.id=?"),
                                    {rowId_});
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    // A scratch row is read without a warehouse, so the receipt window supplies it; a pending line
    // uses the warehouse of its own document.
    const QString warehouse = scratchRow_ ? receiptWarehouseSn() : r.text(0, QStringLiteral("ck_sn"));
    showGoods(goods, getStockQty(warehouse, goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("dj")));
    tsl->setValue(int(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

bool TF_Cgjh_Modi::storeLine(double price, double quantity, const QString& serials) {
    if (scratchRow_)
        execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,g_xlh=? where id=? and a_name=?"),
                {price, quantity, round4(price * quantity), serials, rowId_, login().operatorName});
    else
        execSQL(QStringLiteral("update jxc_shsp set sh_dj=?,sh_sl=?,sh_zje=?,g_xlh=? where id=?"),
                {price, quantity, round4(price * quantity), serials, rowId_});
    return true;
}

TF_Cgjh_Modi2::TF_Cgjh_Modi2(QWidget* parent) : LineDialog(QStringLiteral("商品信息"), parent) {
    addQuotationPage();
}

// Loads a line of the receipt being entered, from jxc_jhsp. The operator's name is part of the
// condition, so the id alone does not reach another operator's line.
void TF_Cgjh_Modi2::FormActivate() {
    rowId_ = login().payingDocumentNo.toLongLong();
    const Rows r = openSelect(QStringLiteral("select g_sn,jh_dj,jh_sl,g_xlh from jxc_jhsp where id=? and a_name=?"),
                              {rowId_, login().operatorName});
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    showGoods(goods, getStockQty(receiptWarehouseSn(), goods));
    tgpjjj->setValue(r.number(0, QStringLiteral("jh_dj")));
    tsl->setValue(int(r.number(0, QStringLiteral("jh_sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

// The receipt number is read from the window at the moment of saving. With no receipt window it is
// empty, and the update looks for lines whose j_sn is empty.
bool TF_Cgjh_Modi2::storeLine(double price, double quantity, const QString& serials) {
    execSQL(QStringLiteral("update jxc_jhsp set jh_dj=?,jh_sl=?,jh_zje=?,g_xlh=? where j_sn=? and id=? and a_name=?"),
            {price, quantity, round4(price * quantity), serials, receiptNumber(), rowId_, login().operatorName});
    return true;
}

}  // namespace jxc
