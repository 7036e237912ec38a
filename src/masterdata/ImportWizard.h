#pragma once
// The Excel import wizard every master-data import shares: an introduction with the template,
// an optional step of the wizard's own (the goods' class), the mapping of the workbook's columns
// to the target table's fields (jxc_importchk, matched through the catalogue jxc_import), and the
// preview (jxc_importdata) whose ticked rows are imported, with the closing summary.

#include "engine/masterdata/ImportService.h"
#include "ui/JxcDialog.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QVBoxLayout;

namespace jxc {

class ImportPreviewModel;

class ImportWizard : public JxcDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption;         // window caption
        QString introTitle;
        QString notes;           // usage notes of the introduction
        QString targetTable;     // jxc_goods, jxc_khxx ...
        QString templateFile;    // file name in 模板文件/
        QString previewTitle;    // caption of step 3 before "（共N条记录）"
        QString previewColumn;   // caption of the display column
        bool classStep = false;  // a step of the wizard's own between introduction and mapping
    };
    ImportWizard(const Texts& texts, QWidget* parent = nullptr);

    void FormActivate() override;

    enum Page { Intro, OwnStep, Mapping, Preview };
    Page currentPage() const;

    QStackedWidget* pages;
    QLabel* linkTemplate;
    QPushButton *btnStart, *btnExit;
    QWidget* ownStep;          // the subclass fills its layout
    QVBoxLayout* ownLayout;
    QPushButton *btnPriv2, *btnExit2, *btnNext2;
    QGroupBox* mappingGroup;
    QTableWidget* mappingTable;
    QHBoxLayout* mappingOptions;  // the subclass's check boxes of step 2
    QPushButton *btnOpen, *btnPrev3, *btnNext3, *btnExit3;
    QGroupBox* previewGroup;
    // The preview's rows (tick, picture, display text, status) as read from jxc_importdata: a model
    // over the rows read, so that 200,000 rows show without an item each.
    QTableView* previewTable;
    ImportPreviewModel* previewModel;
    QCheckBox* chkAll;
    QHBoxLayout* previewOptions;  // the subclass's check boxes of step 3
    QPushButton *btnPrev4, *btnImport, *btnExit4;

    // The buttons' actions, for the window and for tests.
    void btnStartClick();
    void btnNext2Click();
    // Opens a workbook (asking for it when `path` is empty) and appends its columns to the mapping.
    bool openWorkbook(const QString& path = QString());
    void btnNext3Click();
    void btnImportClick();
    void openTemplate();

    // Mapping rows: tick and field of row `row` of the grid.
    void setMapping(int row, bool ticked, const QString& fieldId);
    void setPreviewTick(int row, bool ticked);
    // What the preview shows: its rows, and the text of a cell (column 2 the display text, 3 the status).
    int previewRowCount() const;
    QString previewText(int row, int col) const;

    const ImportSheet& sheet() const { return sheet_; }
    // From this many sheet or preview rows on, the preview's and the import's bars show at once.
    static constexpr int kBarAtOnceRows = 2000;
    // A workbook this large shows the bar of its reading at once.
    static constexpr qint64 kBarAtOnceBytes = 1024 * 1024;

signals:
    void imported();

protected:
    virtual void startSteps() {}
    // Leaving the wizard's own step; false keeps it.
    virtual bool leaveClassStep() { return true; }
    // Both write aside while this thread follows them with `follow` (a bar with 取消).
    virtual int buildPreview(const StepReport& follow) = 0;
    virtual ImportSummary runImport(const StepReport& follow) = 0;
    void showPage(Page page);
    void reloadMapping();
    void reloadPreview();
    Texts texts_;
    ImportSheet sheet_;

private:
    bool filling_ = false;
};

}  // namespace jxc
