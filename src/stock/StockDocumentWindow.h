#pragma once
// What the stock documents entered line by line and posted at once share (库存调拨, 商品报损/报溢):
// tab 1 is the tool row, the header (the window's own first field | warehouse | date; 经办人 |
// 备注), the lines from the goods picker and their editor; tab 2 is the query of saved documents.
// The document is a draft of the window's kind (DocumentWindow): the picker, the line editor and the
// import take it from the window (lineTarget()). The first field is locked while the document has
// lines. A window adds its own first field, its lines, its form and input function (checkInput),
// its save question (askSave), its posting of the draft (post), its printed variables.

#include "ui/DocumentForm.h"
#include "ui/DocumentWindow.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jxc {

class CodeCombo;
class Grid;
class Report;
class Rows;
class StockDocumentQuery;
struct StockDocumentForm;

class StockDocumentWindow : public DocumentWindow {
    Q_OBJECT
public:
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    StockDocumentQuery* cxTab2 = nullptr;
    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    CodeCombo* comCk = nullptr;  // the warehouse the lines are picked from
    CodeCombo* comUser = nullptr;
    QPushButton* btnUser = nullptr;
    QLineEdit* tnote = nullptr;
    Grid* cxGrid = nullptr;
    QPushButton*& btnAddOld = tools.add;
    QPushButton*& btnModi = tools.modify;
    QPushButton*& btnDel = tools.remove;
    QPushButton*& btnPrin = tools.print;
    QPushButton*& btnOK = tools.save;
    QPushButton*& btnCancel = tools.exit;

    QString warehouseSn() const;
    // Opens the registered window `name` on its query tab.
    static void openOnQueryTab(const QString& name);
    void btnAddOldClick();
    void btnModiClick();
    void btnDelClick();
    bool printDj() { return printDocument(1); }
    bool previewDj() { return printDocument(0); }
    void refreshLines() override;

protected:
    struct Page {
        QString title = {};
        QString entryTab = {};
        LineToolsSpec tools = {};
        QString heading = {};     // a title row above the header with the number at its right
        HeaderSpec header = {};   // its warehouse is comCk unless the window says otherwise
        QString picker = {};      // the goods picker's registry name
        QString lineEditor = {};  // the line editor's registry name
        bool lineKeys = false;  // F3 modifies, F4 deletes a line
    };
    // A window entering documents of `kind` (it prints through the kind's template).
    StockDocumentWindow(const DocKind& kind, const Page& page, QWidget* parent);
    // The query tab, after the entry tab.
    void addQueryTab(StockDocumentQuery* query, const QString& caption);

    // The operator's lines under the number, as the grid and the printout show them.
    virtual Rows documentLines() const = 0;
    // Header defaults of the window's own fields, before the shared ones are filled.
    virtual void startHeader() {}
    // The document the picker, the line editor and the import work on: the draft and the warehouse
    // the lines come from (warehouseSn()).
    DocumentTarget lineTarget();
    // The shared part of the window's form: line count, staff, date and note as shown.
    void fillForm(StockDocumentForm& form) const;
    // The combo's code, or empty when nothing is chosen.
    static QString chosenWarehouse(const CodeCombo* combo);
    // The window's own printed variables.
    virtual void fillReport(Report& report) = 0;
    // False (after saying why) when the document may not be printed as it stands.
    virtual bool mayPrint() { return true; }

    void startDocument() override;
    void showNumber(const QString& number) override;
    bool FormKeyDown(QKeyEvent* event) override;

    // The window's own first field (header.firstField).
    QWidget* firstField() const { return page_.header.firstField; }

    QLabel* heading_ = nullptr;

private:
    bool printDocument(int copies);
    void showLineMenu(const QPoint& at);
    Page page_;
};

}  // namespace jxc
