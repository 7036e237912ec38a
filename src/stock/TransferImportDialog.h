#pragma once
// 库存调拨单导入: reads transfer lines from an Excel workbook into the transfer being entered. Step
// one opens the workbook and checks its rows, step two lists them with their status, 导入(F5)
// adds the importable ones. The transfer window keeps its opening command hidden.

#include "ui/LineImportDialog.h"

#include <functional>

namespace jxc {

class TransferImportDialog : public LineImportDialog {
    Q_OBJECT
public:
    explicit TransferImportDialog(QWidget* parent = nullptr);

    // The transfer the lines go to: its number now, and what shows them once imported.
    struct Target {
        std::function<QString()> number;
        std::function<void()> imported;
    };
    // Opens TF_Kcdb_Import for the transfer.
    static void openFor(Target target);

protected:
    Staged stageSheet(const ImportSheet& sheet) override;
    bool importStaged() override;
    void linesImported() override;

private:
    Target target_;
};

}  // namespace jxc
