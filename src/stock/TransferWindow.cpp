/*
 * Adapts the shared stock document window to a transfer, which has two warehouses instead of one.
 * The constructor reassigns the base's warehouse box so that comCk is the out side and comCk2 the
 * in side, and the methods below rely on that. The boxes are read into a DraftHeader to keep the
 * entry, or into a TransferForm that transferInput turns into what postTransfer takes.
 */
#include "stock/TransferWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "engine/stock/StockDocumentLines.h"
#include "engine/stock/StockPosting.h"
#include "stock/StockCommon.h"
#include "stock/StockDocumentQuery.h"
#include "stock/TransferImportDialog.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace jxc {

TransferWindow::TransferWindow(QWidget* parent)
    : StockDocumentWindow(*docKindByPrefix(QStringLiteral("DB")),
                          {.title = QStringLiteral("库存调拨"),
                           .entryTab = QStringLiteral("库存调拨单"),
                           .header = {.first = QStringLiteral("调出仓库："),
                                      .firstField = new CodeCombo,
                                      .warehouse = QStringLiteral("调入仓库："),
                                      .date = QStringLiteral("调拨日期：")},
                           .picker = QStringLiteral("TF_Kcdb_Add"),
                           .lineEditor = QStringLiteral("TF_Kcdb_Modi")},
                          parent) {
    // The lines come from the out warehouse, the first field.
    comCk2 = comCk;
    // Has to follow the line above: comCk still pointed to the in warehouse box there, and
    // overwriting it first would lose that pointer. The cast relies on firstField being built as a
    // CodeCombo in the header above.
    comCk = static_cast<CodeCombo*>(firstField());

    btnInOut = plainButton(QStringLiteral("导入、导出"), cxTab1);
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    auto* inOut = new QMenu(btnInOut);
    inOut->addAction(QStringLiteral("从Excel导入库存调拨单(&E)"), this, [this] { importFromExcel(); });
    inOut->addAction(QStringLiteral("导出库存调拨单到Excel(&X)"), this, [this] { cxGrid->exportWithDialog(); });
    btnInOut->setMenu(inOut);
    btnInOut->hide();
    // Goes directly to the right of btnCancel. If that button were not in the row, indexOf would
    // give -1 and the new one would land at position 0.
    tools.row->insertWidget(tools.row->indexOf(btnCancel) + 1, btnInOut);

    cxGrid->setColumns({cols::text("g_name", "商品名称", 240, true), cols::text("dw_name", "单位", 60),
                        cols::text("gg_name", "规格型号", 160), cols::text("color_name", "颜色", 70),
                        cols::quantity("db_sl"), cols::hidden("id"), cols::hidden("g_sn")});
    addQueryTab(new StockDocumentQuery(StockDocumentQuery::Mode::Transfer, cxPage), QStringLiteral("库存调拨查询"));
    // After the swap above, comCk here is the out warehouse box.
    keepHeaderOn({comCk});
}

Rows TransferWindow::documentLines() const { return stocklines::transferLines(draft()); }

void TransferWindow::startHeader() {
    cxTab2->filterOut.clear();
    cxTab2->filterIn.clear();
    cxTab2->filterStaff.clear();
    fillWarehouses(comCk2);
    // Presets the second warehouse in the list: with three items index 1 is chosen, with one or
    // none the box is left without a choice.
    comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : -1);
    // The note stays: a new transfer starts with the note of the previous one.
}

DraftHeader TransferWindow::draftHeader() const {
    DraftHeader h = StockDocumentWindow::draftHeader();
    // Replaces whatever the base put into warehouseSn. The two codes must keep the same roles as
    // in showDraftHeader, or a kept transfer would come back with its direction reversed.
    h.warehouseSn = comCk->currentCode();
    h.toWarehouseSn = comCk2->currentCode();
    return h;
}

void TransferWindow::showDraftHeader(const DraftHeader& kept) {
    // The base goes first because the lines below correct what it shows; called last, it would put
    // the out warehouse into the in box again.
    StockDocumentWindow::showDraftHeader(kept);
    // The out warehouse is the first field; the base showed warehouseSn in header.warehouse, the in
    // one. A warehouse gone since shows none, so the save asks for one instead of using another.
    comCk->setCurrentIndex(comCk->indexOfCode(kept.warehouseSn));
    comCk2->setCurrentIndex(comCk2->indexOfCode(kept.toWarehouseSn));
}

TransferForm TransferWindow::form() const {
    TransferForm f;
    fillForm(f);
    f.outWarehouseName = comCk->currentText();
    f.outWarehouseSn = comCk->currentCode();
    f.inWarehouseName = comCk2->currentText();
    f.inWarehouseSn = comCk2->currentCode();
    return f;
}

// The result is dropped here; post() reads the form and calls transferInput again, so it posts
// what the boxes hold at that moment.
void TransferWindow::checkInput() { transferInput(form()); }

QString TransferWindow::saveQuestion() const { return QStringLiteral("单据保存后不能再修改，是否确认保存！"); }

void TransferWindow::post(const SaveAnswer&) { postTransfer(draft(), transferInput(form()), login()); }

void TransferWindow::importFromExcel() {
    TransferImportDialog::openFor(lineTarget(), [this] { refreshLines(); });
}

// Both boxes must name different warehouses before printing; the outcome of attempt is the answer,
// so a refusal stops the print.
bool TransferWindow::mayPrint() {
    return attempt([this] { requireDistinctWarehouses(chosenWarehouse(comCk), chosenWarehouse(comCk2)); });
}

void TransferWindow::fillReport(Report& report) {
    report.setVariable(QStringLiteral("jhDate"), Clock::dateText(dateCg->date()));
    report.setVariable(QStringLiteral("uName"), comUser->currentText().trimmed());
    report.setVariable(QStringLiteral("ckOut"), comCk->currentText().trimmed());
    report.setVariable(QStringLiteral("ckIn"), comCk2->currentText().trimmed());
}

}  // namespace jxc
