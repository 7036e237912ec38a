#pragma once
// The two-panel Excel import of document lines (receipt, transfer, sale): step one opens a workbook
// laid out like the window's template and checks its rows into the operator's scratch rows
// (jxc_tempspxf) with a status (0 correct, 1 differs, 2 refused) and a note; step two lists them;
// 导入(F5) adds the importable ones to the document being entered and shows the counts. A window
// derives with its texts, the review grid's columns, and the two services it runs.

#include "datalayer/ImportSheet.h"
#include "ui/JxcDialog.h"

#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace jxc {

class Grid;
struct GridColumn;

class LineImportDialog : public JxcDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption;
        // Lines of the first panel under "第一步：准备导入数据"; the line holding "%1" carries the
        // template link in its place (without one, the link stands on a line of its own).
        QStringList notes;
        QString secondTitle;            // title of the review panel
        QString templateFile;           // file name in 模板文件/
        QStringList templateTitles;     // first row of the template
        QList<int> requiredColumns;     // template columns that must be filled (titles in bold)
        QString statusField = QStringLiteral("ts_dzl");  // scratch column holding the status
        bool textStatus = false;        // the status is stored as text '0', '1', '2'
        bool letterKeys = false;        // N and P alone go to the next and previous panel
    };
    LineImportDialog(const Texts& texts, const QList<GridColumn>& reviewColumns, QWidget* parent = nullptr);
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

    // 打开文件(F2); asks for the file when `path` is empty. A workbook without a sheet named like
    // the file is refused.
    bool openWorkbook(const QString& path = QString());
    void btnNextClick();
    void btnPrevClick();
    // 导入(F5); false when nothing was imported.
    bool btnImportClick();
    void openTemplate();

protected:
    struct Staged {
        int read = 0;
        int failed = 0;
    };
    // Replaces the operator's scratch rows by the sheet's checked rows (one transaction).
    virtual Staged stageSheet(const ImportSheet& sheet) = 0;
    // Adds the importable scratch rows to the document being entered and clears the scratch rows
    // (one transaction, through attempt()); false when refused or there is no document.
    virtual bool importStaged() = 0;
    // After the closing message: the opener shows its new lines.
    virtual void linesImported() {}

private:
    void reset();
    Texts texts_;
    int read_ = 0;
    int failed_ = 0;
};

}  // namespace jxc
