/*
 * Picks goods for a loan draft and edits its lines, with the document passed in explicitly as a
 * target holding the draft and its warehouse. The picker collects chosen rows, adds them to the
 * draft on commit and then runs the caller's callback so the caller can react. The line dialog
 * serves both stages: it adds or edits chosen rows, or edits a line already in the draft. Its
 * static open functions fill in the fields that FormActivate and storeLine later depend on, so the
 * dialog should be opened through them.
 */
#include "sales/LendingLines.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "engine/sales/LoanPosting.h"
#include "engine/sales/LoanQueries.h"
#include "sales/LoanCommon.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace jxc {

LendingGoodsPicker::LendingGoodsPicker(QWidget* parent) : GoodsPicker(QStringLiteral("增加借货商品"), parent) {
    // No price column: a loan is not priced.
    for (Grid* g : {cxGridGoods, cxGridClass}) {
        QList<GridColumn> columns = g->model()->columns();
        // Drops columns that have no field name as well as the money columns, working on a copy
        // that is set back as a whole below.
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
    startWithWarehouseFilter(true);
    chkCk->hide();
    chkGhs->hide();
    btnNew->hide();
}

// The callback is moved into the picker, so the setup lambda may run only once per call. The
// target is replaced on each opening, which keeps a previous document's draft from being used.
void LendingGoodsPicker::openFor(const DocumentTarget& target, std::function<void()> added) {
    WindowRegistry::open<LendingGoodsPicker>(QStringLiteral("TF_Khjhgl_Jh_Add"), [&](LendingGoodsPicker& p) {
        p.target_ = target;
        p.added_ = std::move(added);
    });
}

QString LendingGoodsPicker::warehouseSn() const { return target_.warehouseSn; }

void LendingGoodsPicker::pickGoods(const QString& goodsSn) {
    // Without a current list the dialog gets an empty stock text.
    LoanLineDialog::openNew(goodsSn, currentList() ? currentList()->currentText(QStringLiteral("kc_sl")) : QString());
}

void LendingGoodsPicker::modifyChosen(qint64 id) {
    // False marks the id as a chosen row, not a draft line, and so decides which table functions
    // the dialog uses to load and store it.
    LoanLineDialog::openEdit(target_, false, id, loanquery::chosenGoods(id));
}

void LendingGoodsPicker::commitChosen() {
    // Dated the day they are gathered, whatever date the document shows.
    if (target_.draft) loanquery::addChosenLines(*target_.draft, Clock::todayText());
}

void LendingGoodsPicker::afterCommit() {
    // Calling an empty std::function throws, so a picker opened without a callback skips this.
    if (added_) added_();
}

// ---------------------------------------------------------------- line dialogs

LoanLineDialog::LoanLineDialog(bool editor, const QString& caption, QWidget* parent)
    : LineDialog(LineDocument::Lending, caption, parent), editor_(editor) {
    tgpjjj->hide();
    priceCaption->hide();
    pages->removeTab(0);  // the purchase history belongs to the receipt's dialogs
    tsl->setRange(0, 99999);
    look::emphasise(tsl);
}

// Target, row id and documentLine_ stay unset here, since a dialog for a new line reads none of
// them.
void LoanLineDialog::openNew(const QString& goodsSn, const QString& stockText) {
    WindowRegistry::open<LoanLineDialog>(QStringLiteral("TF_Khjhgl_Jh_Sele"), [&](LoanLineDialog& d) {
        d.goodsSn_ = goodsSn;
        d.stockText_ = stockText;
    });
}

// The goods code is a fallback, shown when the row itself cannot be loaded.
void LoanLineDialog::openEdit(const DocumentTarget& target, bool documentLine, qint64 rowId, const QString& goodsSn) {
    WindowRegistry::open<LoanLineDialog>(QStringLiteral("TF_Khjhgl_Jh_Modi"), [&](LoanLineDialog& d) {
        d.target_ = target;
        d.documentLine_ = documentLine;
        d.rowId_ = rowId;
        d.goodsSn_ = goodsSn;
    });
}

void LoanLineDialog::FormActivate() {
    const LoginState& s = login();
    if (!editor_) {
        showGoods(goodsSn_, stockText_);
        tsl->setValue(1);
        txlh->clear();
        return;
    }
    // The rows stay empty when a draft line is asked for without a draft; the goods passed to
    // openEdit are then shown.
    Rows r;
    if (!documentLine_)
        r = loanquery::chosenRowForEdit(rowId_, s.operatorName);
    else if (target_.draft)
        r = loanquery::lendingLineForEdit(*target_.draft, rowId_);
    const QString goods = r.isEmpty() ? goodsSn_ : r.text(0, QStringLiteral("g_sn"));
    // Stock is looked up for the target's warehouse at activation, whereas a new line shows the
    // text handed over from the picker's list.
    showGoods(goods, getStockQty(target_.warehouseSn, goods));
    // Rounded to a whole number: a stored 2.6 shows as 3.
    tsl->setValue(qRound(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
}

// Chosen rows are written under the operator's name, while a draft line is addressed through its
// draft. The price argument is ignored, as loans have none.
bool LoanLineDialog::storeLine(double, double quantity, const QString& serials) {
    const QString who = login().operatorName;
    if (!editor_) {
        loanquery::addChosenRow(goodsSn(), quantity, serials, who);
        return true;
    }
    if (!documentLine_) {
        loanquery::updateChosenRow(rowId_, quantity, serials, who);
        return true;
    }
    // With no draft the left side is already true and nothing is written; otherwise the outcome of
    // attempt becomes the result, so a refused update is reported to the caller.
    return !target_.draft || attempt([&] { loanquery::updateLendingLine(*target_.draft, rowId_, quantity, serials); });
}

}  // namespace jxc
