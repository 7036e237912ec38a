#pragma once
// 采购单据导入: reads receipt lines from an Excel workbook into the receipt being entered. Step
// one opens the workbook and checks its rows, step two lists them with their status, 导入(F5)
// adds the importable ones. The receipt window keeps its opening command hidden.

#include "ui/LineImportDialog.h"

namespace jxc {

class ReceiptImportDialog : public LineImportDialog {
    Q_OBJECT
public:
    explicit ReceiptImportDialog(QWidget* parent = nullptr);

protected:
    Staged stageSheet(const ImportSheet& sheet) override;
    bool importStaged() override;
    void linesImported() override;
};

}  // namespace jxc
