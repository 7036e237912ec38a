#pragma once
// The main window of the assembly desk: the PC configuration sheet (装机配置单) being built for one
// customer, one line per slot. The sheet's number is reserved from the moment it is started; its
// rows are this operator's working rows under that number. Holding or submitting it starts the
// next sheet.

#include "engine/assemblydesk/DeskPosting.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/documents/DocumentDraft.h"
#include "ui/JxcDialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace jxc {

class CodeCombo;
class Grid;
class HeaderKeeper;
class PartnerPanel;

class SheetWindow : public JxcDialog {
    Q_OBJECT
public:
    explicit SheetWindow(QWidget* parent = nullptr);
    ~SheetWindow() override;

    // Top bar.
    QToolButton* btn_Hb = nullptr;    // F3 shift change
    QToolButton* btn_Mb = nullptr;    // F4 templates
    QToolButton* btn_Djcx = nullptr;  // F5 held sheets
    QToolButton* btn_Zhtj = nullptr;  // F6 submit
    QToolButton* btn_Bqjl = nullptr;  // F7 notepad
    QToolButton* btn_Qtgn = nullptr;  // F8 more
    QToolButton* btn_Exit = nullptr;  // Esc
    QMenu* PopupMenu_Qtgn = nullptr;
    QMenu* barPopupMenu1 = nullptr;  // the grid's right-button menu

    // Header.
    QLabel* gldjh = nullptr;
    CodeCombo* comUser = nullptr;
    CodeCombo* comCk = nullptr;
    QDateEdit* dateCg = nullptr;
    QLineEdit* tkh = nullptr;
    QPushButton* btnSeleKh = nullptr;
    CodeCombo* comYhzh = nullptr;
    QLineEdit* tnote = nullptr;

    // The sheet, edited in its cells (规格型号 with the part picker's button, 单价, 数量, 保修说明).
    Grid* cxGrid1View = nullptr;
    class SlotCells* cells = nullptr;

    // Customer panel.
    PartnerPanel* RzPanelKh = nullptr;
    QPushButton* btnKhDel = nullptr;

    QLabel* RzStatusPane_Rj = nullptr;
    QLabel* RzStatusPane_Admin = nullptr;
    QLabel* RzClockStatus1 = nullptr;

    QString submitMode = QStringLiteral("1");
    QString customerSn;  // the customer of the sheet

    void FormActivate() override;
    // After the login (tests: instead of it): the first sheet is built.
    void beginWork();
    // The next sheet after a submission or hold: the default template with zero values.
    void initValue();
    desk::RowsOf sheet() const;
    // What the window shows, as desk::sheetInput() takes it (the settlement not yet in).
    desk::SheetForm form() const;
    // The header as shown (the customer's code and the name as typed, 装机顾问, warehouse, 付款方式,
    // note), which the sheet keeps with its draft so that a sheet taken back shows it again; its day
    // is its number's.
    DraftHeader draftHeader() const;
    const DocumentDraft& draft() const { return draft_; }
    // Reads the sheet's rows again; keeps the current line.
    void reloadSheet();
    qint64 currentLineId() const;
    QString currentClassSn() const;

    void btn_HbClick();
    void btn_MbClick();  // import a template
    void btn_DjcxClick();
    void btn_ZhtjClick();
    void btnRSaveClick();  // hold
    void previewSheet();
    bool printSheetToPdf(const QString& path);
    void exportSheet();
    void btnRMbClick();  // save as template
    void btnRPjClick();  // edit slots
    // Opens the print template of the sheet in the report designer.
    bool btnREditMbClick();
    class ReportDesignDialog* designer = nullptr;
    void btnRQk2Click();  // clear the current line
    void btnRQkall2Click();
    void dateCgChanged();
    void pickPart();
    void chooseCustomer(const QString& sn, const QString& name);
    void deleteCustomer();
    // Loads the template into the sheet, replacing its rows (after the question).
    void importTemplate(const QString& templateNumber, ShownRow shownRow = {});
    // The warranty texts of the 保修说明 cells' list, the add-new entry first.
    void reloadWarranties();
    // 装机顾问, 仓库 and 付款方式 read again (as their lists drop down, and when the desk comes back
    // to the front), each keeping the entry chosen.
    void refillHeaderLists();

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    // Back at the front (from the back office too): the header's lists are read again.
    void becameActive() override;

private:
    void buildTopBar();
    void buildHeader();
    void buildGrid();
    void buildStatusBar();
    void FormShow();
    void afterLogin();
    void startSheet(desk::TemplateValues values);
    // The date box shows the sheet's day (its number's).
    void showSheetDate();
    void resetHeader();
    void showDraftHeader(const DraftHeader& kept);
    bool sheetHasRows() const;
    bool fillReport(class Report& report);

    DocumentDraft draft_;
    HeaderKeeper* headerKeeper_ = nullptr;
    QString operator_;
    bool firstShowDone_ = false;
    bool loggedIn_ = false;
    bool built_ = false;
    bool exitConfirmed_ = false;
};

}  // namespace jxc
