/*
 * Supplies what the shared line import needs for stock transfers: texts and template, grid
 * columns, and the staging and importing calls. openFor gives the opened dialog its draft and
 * callback. A sheet is staged under the logged-in operator's name, importStaged then adds lines to
 * that draft, and linesImported notifies the opener.
 */
#include "stock/TransferImportDialog.h"

#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/stock/TransferImport.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

namespace jxc {

namespace {

LineImportDialog::Texts texts() {
    LineImportDialog::Texts t;
    t.caption = QStringLiteral("库存调拨单导入");
    t.notes = {QStringLiteral("模板中标题为红色的列,要求必须输入！")};
    t.secondTitle = QStringLiteral("选择要导入的 商品");
    t.templateFile = QStringLiteral("库存调拨单模板.xls");
    t.templateTitles = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                        QStringLiteral("规格型号"), QStringLiteral("颜色"),     QStringLiteral("数量")};
    // Zero-based positions in templateTitles: 0 is 商品编号, 1 is 商品名称 and 5 is 数量. Reordering the
    // titles means changing these too.
    t.requiredColumns = {0, 1, 5};
    return t;
}

QList<GridColumn> columns() {
    return {GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
            GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称")),
            GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位")),
            GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
            GridColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), GridColumn::Quantity)};
}

}  // namespace

TransferImportDialog::TransferImportDialog(QWidget* parent) : LineImportDialog(texts(), columns(), parent) {}

LineImportDialog::Staged TransferImportDialog::stageSheet(const ImportSheet& sheet) {
    const TransferImportCount c = stageTransferImport(sheet, login().operatorName);
    return {c.read, c.failed};
}

void TransferImportDialog::openFor(const DocumentTarget& target, std::function<void()> imported) {
    // The lambda captures by reference and moves from `imported`, so it has to run before openFor
    // returns, and only once.
    WindowRegistry::open<TransferImportDialog>(QStringLiteral("TF_Kcdb_Import"), [&](TransferImportDialog& d) {
        d.target_ = target;
        d.imported_ = std::move(imported);
    });
}

bool TransferImportDialog::importStaged() {
    if (!target_.draft) return false;
    DocumentDraft& draft = *target_.draft;
    return attempt([&] { importTransferLines(draft); });
}

void TransferImportDialog::linesImported() {
    // Calling an empty std::function throws, so a dialog without a callback skips it.
    if (imported_) imported_();
}

}  // namespace jxc
