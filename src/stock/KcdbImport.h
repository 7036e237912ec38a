#pragma once
// 库存调拨单导入: reads transfer lines from an Excel workbook into the transfer being entered. Step
// one opens the workbook and checks its rows, step two lists them with their status, 导入(F5)
// adds the importable ones. The transfer window keeps its opening command hidden.

#include "ui/JxcDialog.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace jxc {

class Grid;

class TF_Kcdb_Import : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Import(QWidget* parent = nullptr);
    void FormActivate() override;

    QStackedWidget* pages = nullptr;
    QLabel* linkTemplate = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnExit = nullptr;
    Grid* checkGrid = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExit2 = nullptr;

    int rowsRead() const { return read_; }
    int rowsFailed() const { return failed_; }

    // 打开文件(F2); asks for the file when `path` is empty.
    bool openWorkbook(const QString& path = QString());
    void btnNextClick();
    void btnPrevClick();
    // 导入(F5); false when nothing was imported.
    bool btnImportClick();
    void openTemplate();

private:
    void reset();
    int read_ = 0;
    int failed_ = 0;
};

}  // namespace jxc
