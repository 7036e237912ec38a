#pragma once
// The sale window's hidden imports: 销售单数据导入 reads sale lines from an Excel workbook laid
// out like the sales template; 选择要导入到当前销售单的采购进货单据 copies the lines of an audited
// purchase receipt into the sale (or transfer sale) being entered. Both add to the draft their
// opener hands over and tell the opener through its callback.

#include "ui/ChoiceDialog.h"
#include "ui/DocumentTarget.h"
#include "ui/LineImportDialog.h"

#include <functional>

class QLineEdit;

namespace jxc {

class Grid;

class SaleImportDialog : public LineImportDialog {
    Q_OBJECT
public:
    explicit SaleImportDialog(QWidget* parent = nullptr);
    // Shows the import for `sale`; `imported` runs once lines were added to its draft.
    static void openFor(const DocumentTarget& sale, std::function<void()> imported);

protected:
    Staged stageSheet(const ImportSheet& sheet) override;
    bool importStaged() override;
    void linesImported() override;

private:
    DocumentTarget sale_;
    std::function<void()> imported_;
};

// Copies a receipt's lines into the document `target` enters (a sale, or a transfer sale).
class SaleReceiptImportDialog : public ChoiceDialog {
    Q_OBJECT
public:
    explicit SaleReceiptImportDialog(QWidget* parent = nullptr);
    // Shows the receipts; the chosen one's lines go into `target`'s draft, then `imported` runs.
    static void importInto(const DocumentTarget& target, bool transferSale, std::function<void()> imported);
    void FormActivate() override;

    QLineEdit* tkey = nullptr;
    QPushButton* btnCx = nullptr;
    Grid* cxGrid = nullptr;

    void btnCxClick();

protected:
    void confirm() override;
    void cancel() override {}

private:
    DocumentTarget target_;
    bool transferSale_ = false;
    std::function<void()> imported_;
};

}  // namespace jxc
