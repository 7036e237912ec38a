/*
 * Collects stock document lines in two stages: picked goods first gather in the operator's scratch
 * rows, and confirming the picker copies those into the open draft. The picker passes a goods code
 * or a row id to a line dialog, which keeps it until FormActivate fills the boxes; storeLine then
 * writes to the scratch rows or straight to the draft. FormActivate reads what openFor,
 * openOnGoods or openOnLine stored, so the target has to be set first. Loss and overflow share the
 * same windows and differ only by the draft's kind.
 */
#include "stock/StockLines.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/stock/StockDocumentLines.h"
#include "stock/StockCommon.h"
#include "ui/Attempt.h"
#include "ui/KeyFilter.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// The document the picker or dialog works on; opened without one it adds nowhere.
DocumentDraft& documentOf(const DocumentTarget& target) {
    // Callers pass the result as an argument, so the exception leaves before a line is copied or
    // changed.
    if (!target.draft || !target.draft->isOpen()) throw DbError(QStringLiteral("没有正在录入的单据"));
    return *target.draft;
}

// Kinds are compared by address, not by content. A target without an open draft counts as a loss,
// so the titles fall back to 报损.
bool isOverflow(const DocumentTarget& target) {
    return target.draft && target.draft->isOpen() && &target.draft->kind() == &lossDocKind(LossKind::Overflow);
}

}  // namespace

StockGoodsPicker::StockGoodsPicker(bool transfer, QWidget* parent)
    : GoodsPicker(transfer ? QStringLiteral("增加商品(库存调拨)") : QStringLiteral("增加商品(商品报损)"), parent),
      transfer_(transfer) {
    setCloseQuestion(QStringLiteral("所选商品还未保存，是否保存？"));
    if (transfer)
        setPriceColumn(QStringLiteral("g_sj"), QStringLiteral("零售价"));
    else
        setPriceColumn(QStringLiteral("g_jj"), QStringLiteral("参考进价"));
    // The order of appending is the order of the columns: a transfer has 颜色 before the quantity, a
    // loss or overflow ends with 备注 instead.
    QList<GridColumn> chosen{cols::text("g_name", "商品名称", 180), cols::text("dw_name", "单位"),
                             cols::text("gg_name", "规格型号")};
    if (transfer) chosen << cols::text("color_name", "颜色");
    chosen << cols::quantity("ts_sl", "数量") << cols::text("g_xlh", "序列号", 120);
    if (!transfer) chosen << cols::text("ts_note", "备注", 120);
    setChosenColumns(chosen);
    // Only the goods the document's warehouse holds a row of: the filter is always on.
    startWithWarehouseFilter(true);
    chkCk->hide();
    chkGhs->hide();
    btnNew->hide();
}

void StockGoodsPicker::openFor(const DocumentTarget& target) { target_ = target; }

void StockGoodsPicker::FormActivate() {
    // Set at each showing, because one picker serves both losses and overflows and the constructor
    // has no target to ask.
    if (!transfer_)
        setWindowTitle(isOverflow(target_) ? QStringLiteral("增加商品(商品报溢)")
                                           : QStringLiteral("增加商品(商品报损)"));
    GoodsPicker::FormActivate();
}

QString StockGoodsPicker::warehouseSn() const { return target_.warehouseSn; }

void StockGoodsPicker::pickGoods(const QString& goodsSn) {
    const QString name = transfer_ ? QStringLiteral("TF_Kcdb_Sele") : QStringLiteral("TF_Bsby_Sele");
    // The stock travels as the text the list shows; it is empty when there is no current list.
    const QString stock = currentList() ? currentList()->currentText(QStringLiteral("kc_sl")) : QString();
    WindowRegistry::open<StockLineDialog>(name, [&](StockLineDialog& d) { d.openOnGoods(target_, goodsSn, stock); });
}

void StockGoodsPicker::modifyChosen(qint64 id) {
    openStockLineEditor(transfer_ ? QStringLiteral("TF_Kcdb_Modi") : QStringLiteral("TF_Bsby_Modi"), target_, id,
                        false);
}

void StockGoodsPicker::commitChosen() { stocklines::copyPicked(documentOf(target_)); }

// ---------------------------------------------------------------- line dialogs

StockLineDialog::StockLineDialog(bool transfer, bool editor, const QString& caption, QWidget* parent)
    : LineDialog(transfer ? LineDocument::Transfer : LineDocument::LossOverflow, caption, parent),
      transfer_(transfer),
      editor_(editor) {
    tgpjjj->hide();
    priceCaption->hide();
    pages->removeTab(0);  // the purchase history belongs to the receipt's dialogs
    tsl->setRange(0, 99999);
    if (!transfer) {
        // Created for loss and overflow only. For a transfer the pointer stays null, so each later
        // use tests it first.
        tnote = new QLineEdit(this);
        tnote->setMaxLength(64);
        KeyFilter::install(tnote);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("备注："), this));
        row->addWidget(tnote, 1);
        static_cast<QVBoxLayout*>(layout())->insertLayout(2, row);
    }
}

void StockLineDialog::openOnGoods(const DocumentTarget& target, const QString& goodsSn, const QString& stock) {
    target_ = target;
    pickedGoods_ = goodsSn;
    pickedStock_ = stock;
    if (!transfer_)
        setWindowTitle(isOverflow(target) ? QStringLiteral("商品信息(商品报溢)")
                                          : QStringLiteral("商品信息(商品报损)"));
}

void StockLineDialog::openOnLine(const DocumentTarget& target, qint64 id, bool documentLine) {
    target_ = target;
    rowId_ = id;
    // Only an editor can work on a document line; an adding dialog keeps this false whatever the
    // opener passes.
    documentLine_ = editor_ && documentLine;
}

void openStockLineEditor(const QString& className, const DocumentTarget& target, qint64 id, bool documentLine) {
    WindowRegistry::open<StockLineDialog>(className,
                                          [&](StockLineDialog& d) { d.openOnLine(target, id, documentLine); });
}

void StockLineDialog::FormActivate() {
    const LoginState& s = login();
    if (!editor_) {
        showGoods(pickedGoods_, pickedStock_);
        tsl->setValue(1);
        txlh->clear();
        return;  // the loss note keeps the previous line's text
    }
    // The row comes from one of three places: the operator's scratch rows, the draft's line, or an
    // empty result when a document line is asked for without a draft.
    const Rows r = !documentLine_  ? stocklines::pickedLine(rowId_, s.operatorName)
                   : target_.draft ? stocklines::documentLine(*target_.draft, rowId_)
                                   : Rows();
    const QString goods = r.text(0, QStringLiteral("g_sn"));
    // The opener gave only a row id, so the stock is looked up here for the target's warehouse.
    showGoods(goods, getStockQty(target_.warehouseSn, goods));
    // The stored quantity is rounded to a whole number, so 2.6 is shown as 3.
    tsl->setValue(qRound(r.number(0, QStringLiteral("sl"))));
    txlh->setPlainText(r.text(0, QStringLiteral("g_xlh")));
    if (tnote) tnote->setText(r.text(0, QStringLiteral("dnote")));
}

bool StockLineDialog::storeLine(double, double quantity, const QString& serials) {
    const QString who = login().operatorName;
    // Without a note box, as in a transfer, an empty note is stored.
    const QString note = tnote ? filterText2(tnote->text().trimmed()) : QString();
    return attempt([&] {
        if (!editor_)
            stocklines::addPicked(goodsSn(), quantity, note, serials, who);
        else if (!documentLine_)
            stocklines::changePicked(rowId_, quantity, note, serials, who);
        else
            stocklines::changeDocumentLine(documentOf(target_), rowId_, quantity, note, serials);
    });
}

}  // namespace jxc
