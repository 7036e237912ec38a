#pragma once
// 采购单据导入: reads receipt lines from an Excel workbook into the receipt being entered. Step
// one opens the workbook and checks its rows, step two lists them with their status, 导入(F5)
// adds the importable ones to the receipt its opener handed over. The receipt window keeps its
// opening command hidden.

#include "ui/DocumentTarget.h"
#include "ui/LineImportDialog.h"

#include <functional>

namespace jxc {

class ReceiptImportDialog : public LineImportDialog {
    Q_OBJECT
public:
    explicit ReceiptImportDialog(QWidget* parent = nullptr);
    // Shows the import for `receipt`; `imported` runs once lines were added to its draft.
    static void openFor(const DocumentTarget& receipt, std::function<void()> imported);

protected:
    Staged stageSheet(const ImportSheet& sheet) override;
    bool importStaged() override;
    void linesImported() override;

private:
    DocumentTarget receipt_;
    std::function<void()> imported_;
};

}  // namespace jxc
