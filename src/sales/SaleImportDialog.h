#pragma once
// The sale window's hidden imports: 销售单数据导入 reads sale lines from an Excel workbook laid
// out like the sales template; 选择要导入到当前销售单的采购进货单据 copies the lines of an audited
// purchase receipt into the sale (or transfer sale) being entered.

#include "ui/ChoiceDialog.h"
#include "ui/LineImportDialog.h"

#include <QPointer>

class QLineEdit;

namespace jxc {

class DocumentWindow;
class Grid;

class SaleImportDialog : public LineImportDialog {
    Q_OBJECT
public:
    explicit SaleImportDialog(QWidget* parent = nullptr);

protected:
    Staged stageSheet(const ImportSheet& sheet) override;
    bool importStaged() override;
    void linesImported() override;
};

// Copies a receipt's lines into the document of `target` (a sale, or a transfer sale).
class SaleReceiptImportDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit SaleReceiptImportDialog(QWidget* parent = nullptr);
    static void importInto(DocumentWindow* target, bool transferSale);
    void FormActivate() override;

    QLineEdit* tkey = nullptr;
    QPushButton* btnCx = nullptr;
    Grid* cxGrid = nullptr;

    void btnCxClick();

protected:
    void confirm() override;
    void cancel() override {}

private:
    QPointer<DocumentWindow> target_;
    bool transferSale_ = false;
};

}  // namespace jxc
