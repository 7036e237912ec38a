/*
 * Gathers goods for a loan and writes them into the loan document. Picked goods first collect as
 * the operator's rows in jxc_tempspxf; committing copies them to jxc_jhgl under the number of the
 * lending window, which is then refreshed. The line dialog adds or edits single rows, in
 * jxc_tempspxf for the picker or in jxc_jhgl for the document itself. Picker and dialog share no
 * direct parameters: goods, stock text and caller mode pass through the login state, so they must
 * be set before the dialog is shown.
 */
#include "sales/KhjhglAdd.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "sales/KhjhglJh.h"
#include "sales/LoanCommon.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"
#include "ui/Look.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace jxc {

namespace {

const QString kBadQuantity = QStringLiteral("数量不能为0或负数，重新输入！");

// Looked up afresh on every call, and the result may be null, so callers test it before use.
TF_Khjhgl_Jh* lendingWindow() { return WindowRegistry::windowAs<TF_Khjhgl_Jh>(QStringLiteral("TF_Khjhgl_Jh")); }
TF_Khjhgl_Jh_Add* picker() { return WindowRegistry::windowAs<TF_Khjhgl_Jh_Add>(QStringLiteral("TF_Khjhgl_Jh_Add")); }

}  // namespace

TF_Khjhgl_Jh_Add::TF_Khjhgl_Jh_Add(QWidget* parent) : GoodsPicker(QStringLiteral("增加借货商品"), parent) {
    // No price column: a loan is not priced.
    for (Grid* g : {cxGridGoods, cxGridClass}) {
        // A copy of the model's columns is edited and set back as a whole. Columns without a field
        // name go together with the money ones.
        QList<GridColumn> columns = g->model()->columns();
        columns.removeIf([](const GridColumn& c) { return c.field.isEmpty() || c.kind == GridColumn::Money; });
        for (GridColumn& c : columns) {
            if (c.field == QLatin1String("gg_name")) c.caption = QStringLiteral("规格型号");
            if (c.field == QLatin1String("kc_sl")) c.caption = QStringLiteral("库存");
            if (c.field == QLatin1String("g_sn") && c.footerCount) c.footerCaption = QStringLiteral("商品数：");
        }
        g->setColumns(columns);
    }
    setChosenColumns({loans::counted("g_name", "商品名称", 180), loans::text("dw_name", "单位"),
                      loans::qty("ts_sl", "数量"), loans::text("g_xlh", "序列号", 140)});
    setCloseQuestion(QStringLiteral("所选商品还未保存，是否保存？"));
    // Only the goods with a stock row in the lending window's warehouse.
    chkCk->hide();
    chkGhs->hide();
    btnNew->hide();
}

// The hidden box cannot be ticked by the user, so each activation turns it on again once the base
// has done its own work.
void TF_Khjhgl_Jh_Add::FormActivate() {
    GoodsPicker::FormActivate();
    chkCk->setChecked(true);
}

QString TF_Khjhgl_Jh_Add::warehouseSn() const { return lendingWindow() ? lendingWindow()->warehouseSn() : QString(); }

// The stock text travels in differenceMode, which the dialog reads when it activates; it is
// cleared afterwards so that it does not linger in the shared login state.
void TF_Khjhgl_Jh_Add::pickGoods(const QString& goodsSn) {
    LoginState& s = login();
    s.currentGoodsSn = goodsSn;
    s.differenceMode = currentList() ? currentList()->currentText(QStringLiteral("kc_sl")) : QString();
    WindowRegistry::showModal(QStringLiteral("TF_Khjhgl_Jh_Sele"));
    s.differenceMode.clear();
}

void TF_Khjhgl_Jh_Add::modifyChosen(qint64 id) {
    LoginState& s = login();
    // Any mode other than jh_modi sends the dialog to the picker's jxc_tempspxf row instead of a
    // jxc_jhgl line.
    s.lineCallerMode = QStringLiteral("jh_add");
    s.currentGoodsSn = getFieldValue(QStringLiteral("select g_sn from jxc_tempspxf where id=?"), {id});
    WindowRegistry::showModal(QStringLiteral("TF_Khjhgl_Jh_Modi"));
}

// A single insert-select turns every gathered row of this operator into a line flagged 'j', with
// ts_sl becoming jh_sl. Ordering by id inserts the lines in the order they were gathered.
void TF_Khjhgl_Jh_Add::commitChosen() {
    // Dated the day they are gathered, whatever date the document shows.
    execSQL(QStringLiteral("insert into jxc_jhgl (gl_djh,jh_sl,jh_rq,jh_flag,g_sn,a_name,g_xlh) select "
                           "?,ts_sl,?,'j',g_sn,a_name,g_xlh from jxc_tempspxf where a_name=? order by id"),
            {lendingWindow() ? lendingWindow()->number() : QString(), Clock::todayText(), login().operatorName});
}

void TF_Khjhgl_Jh_Add::afterCommit() {
    TF_Khjhgl_Jh* w = lendingWindow();
    if (!w) return;
    w->refreshLines();
}

// ---------------------------------------------------------------- line dialogs

LoanLineDialog::LoanLineDialog(bool editor, const QString& caption, QWidget* parent)
    : LineDialog(caption, parent), editor_(editor) {
    tgpjjj->hide();
    priceCaption->hide();
    // QTabWidget only takes the page out and does not delete it; the remaining tabs move down one
    // index.
    pages->removeTab(0);  // the purchase history belongs to the receipt's dialogs
    tsl->setRange(0, 99999);
    look::emphasise(tsl);
    zeroQuantityMessage = kBadQuantity;
}

// A new line starts at quantity 1 with no serials. An editor loads its row from the table the
// caller mode points to and keeps the id in rowId_, so storeLine writes to the row that was
// loaded.
void LoanLineDialog::FormActivate() {
    const LoginState& s = login();
    documentLine_ = editor_ && s.lineCallerMode == QLatin1String("jh_modi");
    if (!editor_) {
        showGoods(s.currentGoodsSn, s.differenceMode);
        tsl->setValue(1);
        txlh->clear();
        return;
    }
    Rows r;
    if (documentLine_) {
        TF_Khjhgl_Jh* w = lendingWindow();
        rowId_ = w ? w->cxGrid->currentText(QStringLiteral("id")).toLongLong() : 0;
        r = openSelect(QStringLiteral("select g_sn,jh_sl as sl,g_xlh from jxc_jhgl where id=? and a_name=?"),
                       {rowId_, s.operatorName});
    } else {
        TF_Khjhgl_Jh_Add* p = picker();
        // Zero stands for no picker; the query then looks for id 0.
        rowId_ = p ? p->cxGridChosen->currentText(QStringLiteral("id")).toLongLong() : 0;
        r = openSelect(QStringLiteral("select g_sn,ts_sl as sl,g_xlh from jxc_tempspxf where id=? and a_name=?"),
                       {rowId_, s.operatorName});
    }
    // When the row is not found, the goods named in the login state are shown instead.
    const QString goods = r.isEmpty() ? s.currentGoodsSn : r.text(0, QStringLiteral("g_sn"));
    TF_Khjhgl_Jh* w = lendingWindow();
    showGoods(goods, getStockQty(w ? w->warehouseSn() : QString(), goods));
    // The quantity is rounded to a whole number, so a stored 2.6 shows as 3.
    tsl->setValue(qRound(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

// The price argument is unnamed because loans carry none; new rows store 0 for both price and
// total.
bool LoanLineDialog::storeLine(double, double quantity, const QString& serials) {
    const QString who = login().operatorName;
    if (!editor_) {
        execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) "
                               "values (?,0,?,0,1,?,?)"),
                {goodsSn(), quantity, who, serials});
        return true;
    }
    // The conditions protect the document: only the operator's own 'j' line whose ck_sn is still
    // null or empty is changed.
    if (documentLine_)
        execSQL(QStringLiteral("update jxc_jhgl set jh_sl=?,g_xlh=? where id=? and a_name=? and jh_flag='j' and "
                               "(ck_sn is null or ck_sn='')"),
                {quantity, serials, rowId_, who});
    else
        execSQL(QStringLiteral("update jxc_tempspxf set ts_sl=?,g_xlh=? where id=? and a_name=?"),
                {quantity, serials, rowId_, who});
    return true;
}

}  // namespace jxc
