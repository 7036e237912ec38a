#pragma once
// 库存调拨单导入: reads transfer lines from an Excel workbook into the transfer being entered. Step
// one opens the workbook and checks its rows, step two lists them with their status, 导入(F5)
// adds the importable ones. The transfer window keeps its opening command hidden.

#include "ui/DocumentTarget.h"
#include "ui/LineImportDialog.h"

#include <functional>

namespace jxc {

class TransferImportDialog : public LineImportDialog {
    Q_OBJECT
public:
    explicit TransferImportDialog(QWidget* parent = nullptr);

    // Opens TF_Kcdb_Import on the transfer being entered (its draft); `imported` shows its lines
    // once they are added.
    static void openFor(const DocumentTarget& target, std::function<void()> imported);

protected:
    Staged stageSheet(const ImportSheet& sheet) override;
    bool importStaged() override;
    void linesImported() override;

private:
    DocumentTarget target_;
    std::function<void()> imported_;
};

}  // namespace jxc
