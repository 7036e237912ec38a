/*
 * Brings lines from outside into a sale's draft, either from an Excel sheet or from a purchase
 * receipt. For a sheet, the base dialog calls stageSheet to check the rows under the operator's
 * name, importStaged to move them into the draft, and linesImported to tell the opener. For a
 * receipt, the user searches a list and confirm copies the lines of the current row. The openers
 * hand each dialog its target and callback through WindowRegistry, and the draft stays the
 * opener's: the dialogs just point to it.
 */
#include "sales/SaleImportDialog.h"

#include "datalayer/LoginState.h"
#include "engine/sales/SaleImport.h"
#include "engine/sales/SaleQueries.h"
#include "engine/documents/DocumentDraft.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jxc {

namespace {

LineImportDialog::Texts importTexts() {
    LineImportDialog::Texts t;
    t.caption = QStringLiteral("销售单数据导入");
    t.notes = {QStringLiteral("操作说明："),
               QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和%1中的数据格式一致。"),
               QStringLiteral("否则，会导致导入操作失败。"),
               QStringLiteral("2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个"),
               QStringLiteral("操作步骤的面板。"),
               QStringLiteral("3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。"),
               QStringLiteral("此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮"),
               QStringLiteral("导入正确的数据记录。"),
               QStringLiteral("4、导入操作完成。点击“完成”按钮，结束当前导入操作。")};
    t.secondTitle = QStringLiteral("选择要导入的 供货商");
    t.templateFile = QStringLiteral("商品销售单模板.xls");
    t.templateTitles = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                        QStringLiteral("规格型号"), QStringLiteral("颜色"),     QStringLiteral("单价"),
                        QStringLiteral("打折率"),   QStringLiteral("数量")};
    // Zero-based positions in templateTitles: 0 is 商品编号, 5 单价, 6 打折率 and 7 数量. When a title is
    // added or moved, these numbers must move with it.
    t.requiredColumns = {0, 5, 6, 7};
    t.statusField = QStringLiteral("ghs_sn");
    t.textStatus = true;
    t.letterKeys = true;
    return t;
}

// These columns do not match the workbook titles position by position, because 颜色 has no column
// here: 单价 is title 5 but grid column 4.
QList<GridColumn> importColumns() {
    const QString money = QStringLiteral(",0.00;-,0.00");
    return {GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
            GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称")),
            GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位")),
            GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
            GridColumn(QStringLiteral("ts_dj"), QStringLiteral("单价"), GridColumn::Money, money),
            GridColumn(QStringLiteral("ts_dzl"), QStringLiteral("折扣"), GridColumn::Number),
            GridColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), GridColumn::Quantity)};
}

GridColumn receiptAmount(const char* field, const char* caption) {
    return cols::documentAmount(field, caption, QStringLiteral(",0.00;-,0.00"));
}

// Captions hold Chinese text and must be decoded as UTF-8; for the plain ASCII field names
// QLatin1String is enough.
GridColumn column(const char* field, const char* caption, int width, GridColumn::Kind kind = GridColumn::Text) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind,
                 kind == GridColumn::Money ? QStringLiteral(",0.00;-,0.00") : QString());
    c.width = width;
    return c;
}

}  // namespace

// ---- Excel import ----------------------------------------------------------------------------

SaleImportDialog::SaleImportDialog(QWidget* parent) : LineImportDialog(importTexts(), importColumns(), parent) {}

// Both the target and the callback are replaced at each opening, so a dialog used again cannot add
// to the sale of an earlier opening.
void SaleImportDialog::openFor(const DocumentTarget& sale, std::function<void()> imported) {
    WindowRegistry::open<SaleImportDialog>(QStringLiteral("TF_Spxs_Import"), [&](SaleImportDialog& d) {
        d.sale_ = sale;
        d.imported_ = std::move(imported);
    });
}

LineImportDialog::Staged SaleImportDialog::stageSheet(const ImportSheet& sheet) {
    const SaleImportCount c = stageSaleImport(sheet, login().operatorName);
    return {c.read, c.failed};
}

bool SaleImportDialog::importStaged() {
    // Without a sale the closed draft refuses, and the checked rows stay.
    DocumentDraft none;
    // A reference, not a copy, so that the lines land in the opener's own draft. `none` has to be
    // declared before it and live until the import returns, since the reference may point to it.
    DocumentDraft& sale = sale_.draft ? *sale_.draft : none;
    return attempt([&] { importSaleLines(sale); });
}

// The callback is optional: calling an empty std::function would throw std::bad_function_call.
void SaleImportDialog::linesImported() {
    if (imported_) imported_();
}

// ---- purchase receipt into the sale ----------------------------------------------------------

SaleReceiptImportDialog::SaleReceiptImportDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("选择要导入到当前销售单的采购进货单据"), parent) {
    resize(900, 480);
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入单据信息进行查找(F2)："), this));
    tkey = new QLineEdit(this);
    tkey->setMaxLength(32);
    KeyFilter::install(tkey);
    top->addWidget(tkey, 1);
    btnCx = plainButton(QStringLiteral("查找"), this);
    top->addWidget(btnCx);
    body->addLayout(top);
    cxGrid = new Grid(this);
    cxGrid->setToolTip(QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
    GridColumn supplier = column("ghs_name", "供货商名称", 160);
    supplier.footerCount = true;
    supplier.footerCaption = QStringLiteral("单据数：");
    cxGrid->setColumns(
        {supplier, column("j_jhrq", "开单日期", 90), column("j_sn", "单据号", 120),
         receiptAmount("j_yfje", "应付金额"), receiptAmount("j_sfje", "实付金额"), receiptAmount("wfje", "欠款金额"),
         receiptAmount("j_yhje", "优惠金额"),
         column("u_name", "经办人", 70), column("a_name", "操作员", 70), column("j_note", "备注", 140)});
    // ghs_jm is searched although no column shows it, so the rows of receiptsToImport() must carry
    // that field for a match on it.
    cxGrid->setFilterFields({QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("j_sn"),
                             QStringLiteral("u_name"), QStringLiteral("a_name")});
    body->addWidget(cxGrid, 1);
    connect(btnCx, &QPushButton::clicked, this, &SaleReceiptImportDialog::btnCxClick);
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnOKClick(); });
    bindKey(Qt::Key_F2, [this] { btnCxClick(); });
}

// Clears the search box and the filter together. The filter follows the box only when btnCxClick
// runs, so clearing one alone would leave a shortened list under an empty box.
void SaleReceiptImportDialog::FormActivate() {
    tkey->clear();
    cxGrid->setQuickFilter(QString());
    cxGrid->setRows(receiptsToImport());
    if (cxGrid->rowCount() > 0) cxGrid->setCurrentRow(0);
}

// Filters the rows already loaded and reads nothing again. The first remaining row then becomes
// current, so that the receipt confirm() takes is one the user can see.
void SaleReceiptImportDialog::btnCxClick() {
    cxGrid->setQuickFilter(tkey->text().trimmed());
    if (cxGrid->rowCount() > 0) cxGrid->setCurrentRow(0);
}

void SaleReceiptImportDialog::importInto(const DocumentTarget& target, bool transferSale,
                                         std::function<void()> imported) {
    WindowRegistry::open<SaleReceiptImportDialog>(QStringLiteral("TF_Spxs_Cgd_Import"),
                                                  [&](SaleReceiptImportDialog& d) {
                                                      d.target_ = target;
                                                      d.transferSale_ = transferSale;
                                                      d.imported_ = std::move(imported);
                                                  });
}

// Imports when a receipt is current and the target has a draft; otherwise the dialog just closes.
// A failed import returns before accept(), which leaves the list open for another choice, and the
// callback runs after a successful import.
void SaleReceiptImportDialog::confirm() {
    const QString receipt = cxGrid->currentRow() < 0 ? QString() : cxGrid->currentText(QStringLiteral("j_sn"));
    const bool transferSale = transferSale_;
    if (!receipt.isEmpty() && target_.draft) {
        DocumentDraft& draft = *target_.draft;
        if (!attempt([&] { importReceiptIntoSale(receipt, draft, transferSale); })) return;
        if (imported_) imported_();
    }
    accept();
}

}  // namespace jxc
