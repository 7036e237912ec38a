/*
 * Imports purchase lines from a spreadsheet into a receipt draft. The base dialog gets its wording
 * and columns from the two helpers here, then calls back to stage a sheet, import the staged rows
 * and report completion. Staging is separate from importing: rows are first stored under the
 * operator's name, and only the later step touches the draft.
 */
#include "purchasing/ReceiptImportDialog.h"

#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptImport.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

namespace jxc {

namespace {

LineImportDialog::Texts texts() {
    LineImportDialog::Texts t;
    t.caption = QStringLiteral("采购单据导入");
    t.notes = {QStringLiteral("模板中标题为红色的列,要求必须输入！")};
    t.secondTitle = QStringLiteral("选择要导入的 商品");
    t.templateFile = QStringLiteral("采购进货单模板.xls");
    t.templateTitles = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                        QStringLiteral("规格型号"), QStringLiteral("颜色"),     QStringLiteral("单价"),
                        QStringLiteral("数量")};
    // Zero-based positions in templateTitles: 0 is 商品编号 and 6 is 数量. Reordering the titles means
    // changing these too.
    t.requiredColumns = {0, 6};
    return t;
}

QList<GridColumn> columns() {
    return {
        GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
        GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称")),
        GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位")),
        GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
        GridColumn(QStringLiteral("ts_dj"), QStringLiteral("单价"), GridColumn::Money, QStringLiteral(",0.00;-,0.00")),
        GridColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), GridColumn::Quantity)};
}

}  // namespace

ReceiptImportDialog::ReceiptImportDialog(QWidget* parent) : LineImportDialog(texts(), columns(), parent) {}

void ReceiptImportDialog::openFor(const DocumentTarget& receipt, std::function<void()> imported) {
    WindowRegistry::open<ReceiptImportDialog>(QStringLiteral("TF_Cgjh_Import"), [&](ReceiptImportDialog& d) {
        d.receipt_ = receipt;
        // Moving empties the parameter, so this setup may run only once per call.
        d.imported_ = std::move(imported);
    });
}

LineImportDialog::Staged ReceiptImportDialog::stageSheet(const ImportSheet& sheet) {
    const ReceiptImportCount c = stageReceiptImport(sheet, login().operatorName);
    return {c.read, c.failed};
}

bool ReceiptImportDialog::importStaged() {
    // Without a receipt the closed draft refuses, and the checked rows stay.
    DocumentDraft none;
    DocumentDraft& receipt = receipt_.draft ? *receipt_.draft : none;
    // False means the import was refused or failed.
    return attempt([&] { importReceiptLines(receipt); });
}

void ReceiptImportDialog::linesImported() {
    // The callback is optional, and calling an empty std::function would throw.
    if (imported_) imported_();
}

}  // namespace jxc
