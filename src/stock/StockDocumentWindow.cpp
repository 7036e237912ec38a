/*
 * Provides the common window for stock documents: an entry tab with header boxes and a grid of
 * goods lines, and optionally a query tab. A Page description supplies the texts, tools, header
 * layout and the names of the picker and line editor. startDocument() prepares the boxes, then
 * adding, changing and deleting work on the lines through the document target. refreshLines()
 * reloads the grid and adjusts the controls that depend on whether there are lines. Saving,
 * numbering and the document target rest on DocumentWindow.
 */
#include "stock/StockDocumentWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "engine/masterdata/ShopService.h"
#include "engine/stock/StockPosting.h"
#include "stock/StockCommon.h"
#include "stock/StockDocumentQuery.h"
#include "stock/StockLines.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

StockDocumentWindow::StockDocumentWindow(const DocKind& kind, const Page& page, QWidget* parent)
    : DocumentWindow(kind, parent), page_(page) {
    const DocumentTabs tabs = documentTabs(this, page.title, 900, 600);
    cxPage = tabs.tabs;
    cxTab1 = tabs.entry;
    QVBoxLayout* p1 = tabs.entryLayout;
    // A copy, so the page description stays unchanged. The document number is shown once: in the
    // tool row when there is no heading, otherwise beside the heading, where gldjh is pointed at a
    // new label.
    LineToolsSpec toolSpec = page.tools;
    toolSpec.number = page.heading.isEmpty();
    tools = lineTools(cxTab1, p1, toolSpec);
    addPrintActions(
        tools.printMenu, this, [this] { printDj(); }, [this] { previewDj(); });
    gldjh = tools.number;
    if (!page.heading.isEmpty()) {
        auto* title = new QHBoxLayout;
        heading_ = new QLabel(page.heading, cxTab1);
        heading_->setStyleSheet(QStringLiteral("font-size:16pt; font-weight:bold;"));
        title->addStretch();
        title->addWidget(heading_);
        title->addStretch();
        title->addWidget(new QLabel(QStringLiteral("单号："), cxTab1));
        gldjh = new QLabel(cxTab1);
        look::emphasise(gldjh);
        title->addWidget(gldjh);
        p1->addLayout(title);
    }

    HeaderSpec layout = page.header;
    layout.externalNumber = false;
    buildHeader(cxTab1, p1, layout, StaffDuty::Stock);
    // These are shortcuts to the boxes that buildHeader() has just created, so they can only be
    // taken after that call.
    comCk = header.warehouse;
    dateCg = header.date;
    comUser = header.staff;
    btnUser = header.chooseStaff;
    tnote = header.note;

    cxGrid = new Grid(cxTab1);
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    p1->addWidget(cxGrid, 1);
    cxPage->addTab(cxTab1, page.entryTab);

    connect(btnAddOld, &QPushButton::clicked, this, &StockDocumentWindow::btnAddOldClick);
    connect(btnModi, &QPushButton::clicked, this, &StockDocumentWindow::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &StockDocumentWindow::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(cxGrid, &QWidget::customContextMenuRequested, this, &StockDocumentWindow::showLineMenu);
}

// Meant to be called once, after the constructor has added the entry tab: the handler takes index
// 1 for the query tab. Showing that tab calls enter(), which resets its range and searches, except
// while the window is being filled.
void StockDocumentWindow::addQueryTab(StockDocumentQuery* query, const QString& caption) {
    cxTab2 = query;
    cxPage->addTab(cxTab2, caption);
    connect(cxTab2, &StockDocumentQuery::closeRequested, this, &QDialog::close);
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (!filling() && i == 1) cxTab2->enter();
    });
}

// Adding is possible at any time; changing, deleting and printing are disabled while the grid is
// empty.
void StockDocumentWindow::showLineMenu(const QPoint& at) {
    const bool lines = cxGrid->rowCount() > 0;
    QMenu menu;
    menu.addAction(QStringLiteral("增加商品(&W)"), this, &StockDocumentWindow::btnAddOldClick);
    menu.addAction(QStringLiteral("修改商品(&X)"), this, &StockDocumentWindow::btnModiClick)->setEnabled(lines);
    menu.addAction(QStringLiteral("删除商品(&Y)"), this, &StockDocumentWindow::btnDelClick)->setEnabled(lines);
    QMenu* print = menu.addMenu(QStringLiteral("打印单据(&Z)"));
    print->setEnabled(lines);
    print->addAction(QStringLiteral("打印单据(&Y)"), this, [this] { printDj(); });
    print->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewDj(); });
    menu.exec(cxGrid->mapToGlobal(at));
}

void StockDocumentWindow::openOnQueryTab(const QString& name) {
    WindowRegistry::open<StockDocumentWindow>(name, [](StockDocumentWindow& w) {
        // A window without a query tab simply opens on its entry tab.
        if (w.cxTab2) w.cxPage->setCurrentWidget(w.cxTab2);
    });
}

QString StockDocumentWindow::warehouseSn() const { return comCk->currentCode(); }

// The document's target with the warehouse selected at this moment, so the picker and the line
// editor work with what the header shows.
DocumentTarget StockDocumentWindow::lineTarget() {
    DocumentTarget t = target();
    t.warehouseSn = warehouseSn();
    return t;
}

void StockDocumentWindow::startDocument() {
    // Lives until the end of the method, so handlers that test filling() ignore the changes made
    // to the boxes and tabs here.
    Filling filling(this);
    startHeader();
    dateCg->setDate(Clock::today());
    fillStaffBox(comUser, StaffDuty::Stock);
    fillWarehouseBox(comCk);
    cxPage->setCurrentWidget(cxTab1);
}

void StockDocumentWindow::showNumber(const QString& n) { gldjh->setText(n); }

void StockDocumentWindow::refreshLines() {
    cxGrid->setRows(documentLines());
    const bool lines = cxGrid->rowCount() > 0;
    tools.showForLines(lines);
    // The first header field is locked from the first line on and released when the last line is
    // gone, so it cannot change under lines already entered.
    page_.header.firstField->setEnabled(!lines);
}

// Needs at least one warehouse, as the picker is opened for the warehouse chosen in the header.
// The grid is read again after the picker, and with lines present the focus moves on to the staff
// box.
void StockDocumentWindow::btnAddOldClick() {
    if (comCk->count() == 0) {
        msg::info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    WindowRegistry::open<StockGoodsPicker>(page_.picker, [&](StockGoodsPicker& p) { p.openFor(lineTarget()); });
    refreshLines();
    if (cxGrid->rowCount() > 0) comUser->setFocus();
}

void StockDocumentWindow::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0) return;
    // The line is identified by its id from the grid, not by its row number.
    openStockLineEditor(page_.lineEditor, lineTarget(), cxGrid->currentText(QStringLiteral("id")).toLongLong(), true);
    refreshLines();
}

void StockDocumentWindow::btnDelClick() { deleteCurrentLine(cxGrid); }

// Copies the entries that stock documents share. The warehouse is not among them;
// chosenWarehouse() gives its code for a combo box.
void StockDocumentWindow::fillForm(StockDocumentForm& form) const {
    form.lineCount = lineCount();
    form.staffName = comUser->currentText();
    form.staffSn = comUser->currentCode();
    form.date = dateCg->date();
    form.note = tnote->text();
}

// An empty box gives an empty code, whatever currentCode() would return for it.
QString StockDocumentWindow::chosenWarehouse(const CodeCombo* combo) {
    return combo->currentText().isEmpty() ? QString() : combo->currentCode();
}

// Checks mayPrint() before anything is built. The callback then sets the report variables through
// fillReport() and adds the current document lines.
bool StockDocumentWindow::printDocument(int copies) {
    if (!mayPrint()) return false;
    return printDraft(
        [this](Report& report) {
            fillReport(report);
            report.setLines(documentLines());
        },
        copies);
}

bool StockDocumentWindow::FormKeyDown(QKeyEvent* event) {
    const bool entry = cxPage->currentWidget() == cxTab1;
    if (entryTabKey(
            event, entry, [this] { save(); }, [this] { btnAddOldClick(); }, [this] { cxTab2->search(); }))
        return true;
    // F3 changes and F4 deletes the current line, on pages that use these keys. On the query tab
    // they are consumed without effect and do not reach the base class.
    if (page_.lineKeys && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F4)) {
        if (entry) event->key() == Qt::Key_F3 ? btnModiClick() : btnDelClick();
        return true;
    }
    return DocumentWindow::FormKeyDown(event);
}

}  // namespace jxc
