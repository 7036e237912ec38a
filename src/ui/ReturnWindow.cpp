/*
 * Assembles the entry tab and the query tab that the return windows share, leaving what a return
 * contains to virtual methods. The entry tab's widgets are made once, kept in entry_ and reached
 * through the members assigned from it. On the query tab a newly checked radio leads to
 * searchViews(), which fills the view from the derived window's queries, and a row change in an
 * upper list refreshes the rows below it. While activating_ is set, neither searches nor date
 * changes are acted on.
 */
#include "ui/ReturnWindow.h"

#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Report.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

// The pure virtual handlers are reached only through lambdas that run on a later click or key,
// because a direct call from this constructor would come before the derived part of the window
// exists.
ReturnWindow::ReturnWindow(const DocKind& kind, const Parts& layout, QWidget* parent) : DocumentWindow(kind, parent) {
    setWindowTitle(layout.title);
    resize(1000, 660);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);
    cxTab1 = new QWidget(cxPage);
    entryLayout_ = new QVBoxLayout(cxTab1);
    entry_ = returnEntry(cxTab1, entryLayout_, layout.entry);
    // The document window's parts: its number, header values, target and payment read them.
    tools = entry_.tools;
    header = entry_.head;
    pay = entry_.pay;
    account = entry_.account;
    btnAddOld = entry_.tools.add;
    btnZdth = entry_.wholeReturn;
    btnModi = entry_.tools.modify;
    btnDel = entry_.tools.remove;
    btnPrin = entry_.tools.print;
    btnOK = entry_.tools.save;
    btnCancel = entry_.tools.exit;
    addPrintActions(
        entry_.tools.printMenu, this, [this] { printDj(1); }, [this] { previewDj(); });
    btnSeleGhs = entry_.head.choosePartner;
    comCk = entry_.head.warehouse;
    dateCg = entry_.head.date;
    comUser = entry_.head.staff;
    btnUser = entry_.head.chooseStaff;
    tnote = entry_.head.note;
    btnDetail = entry_.detail;
    cxGrid = entry_.lines;
    lineActions_ = addLineActions(
        cxGrid, this, [this] { btnAddOldClick(); }, [this] { btnModiClick(); }, [this] { btnDelClick(); });
    lFlag = entry_.pay.flag;
    RzPanel_Yhzh = entry_.pay.accountPanel;
    comYhzh = entry_.pay.account;
    cxPage->addTab(cxTab1, layout.entryCaption);
    cxTab2 = new QWidget(cxPage);
    cxPage->addTab(cxTab2, QStringLiteral("退货查询"));

    connect(btnOK, &QPushButton::clicked, this, &ReturnWindow::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(btnAddOld, &QPushButton::clicked, this, [this] { btnAddOldClick(); });
    connect(btnZdth, &QPushButton::clicked, this, [this] { btnZdthClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    // A date set while the window activates or is being filled, or before the return has a number,
    // is not passed on to changeDate().
    connect(dateCg, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!activating_ && !filling() && !number().isEmpty()) changeDate(d);
    });
}

// The line grid must already sit directly in entryLayout_: indexOf() gives -1 for a widget the
// layout does not hold, and insertWidget() would then append the chooser at the bottom.
void ReturnWindow::setChooser(QWidget* chooser) {
    chooser_ = chooser;
    entryLayout_->insertWidget(entryLayout_->indexOf(cxGrid), chooser);
}

// A second action for the same key replaces the first. FormKeyDown() deals with F5, F9 and Esc
// before it looks here, so an action set for one of them does not run.
void ReturnWindow::onKey(int key, const std::function<void()>& action) { keys_.insert(key, action); }

void ReturnWindow::setLineButtons() { entry_.tools.showForLines(cxGrid->rowCount() > 0); }

// A window on screen keeps its empty return for further entry, and a draft with lines is not
// discarded here.
void ReturnWindow::giveBackUnshown() {
    if (!isVisible() && draft().isOpen() && lineCount() == 0) runService([&] { draft().discard(); });
}

QString ReturnWindow::saveQuestion() const {
    return QStringLiteral("单据保存后不能再修改，是否确认保存？\n\n管理员可以在往来账目中整单删除错误的单据！");
}

// With the chooser open the button only takes the partner, so saving needs another click once the
// chooser is hidden.
void ReturnWindow::btnOKClick() {
    if (chooser_ && chooser_->isVisible()) {
        choosePartner();
        return;
    }
    save();
}

bool ReturnWindow::printDj(int copies) {
    return printDraft([this](Report& r) { fillEntryReport(r); }, copies);
}

// A preview takes the same path as a print, with 0 as its number of copies, so both show the same
// figures.
bool ReturnWindow::previewDj() { return printDj(0); }

namespace {

// A view of a list over the rows of its chosen entry, with the caption of the chosen one between.
QWidget* listOverRows(QWidget* parent, Grid*& top, QLabel*& chosen, Grid*& rows, const QList<GridColumn>& topColumns,
                      const QString& caption, const QList<GridColumn>& rowColumns) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    top = new Grid(page);
    top->setColumns(topColumns);
    // Stretch 3 here against 2 for the lower grid shares the height about 3:2, for example 300 and
    // 200 of 500 pixels.
    layout->addWidget(top, 3);
    chosen = new QLabel(page);
    if (caption.isEmpty()) {
        layout->addWidget(chosen);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, page));
        row->addWidget(chosen, 1);
        layout->addLayout(row);
    }
    rows = new Grid(page);
    rows->setColumns(rowColumns);
    layout->addWidget(rows, 2);
    return page;
}

// A row that is already current is kept, and an empty grid stays without one.
void selectFirst(Grid* grid) {
    if (grid->rowCount() > 0 && grid->currentRow() < 0) grid->setCurrentRow(0);
}

}  // namespace

void ReturnWindow::buildViews(QBoxLayout* radios, QBoxLayout* into, const ViewColumns& columns) {
    partnerField_ = columns.partnerField;
    rDjb = new QRadioButton(QStringLiteral("单据表"), cxTab2);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), cxTab2);
    rMxb = new QRadioButton(QStringLiteral("明细表"), cxTab2);
    // Checked before the signals are connected, so this does not start a search while the stack
    // and grids are still null.
    rDjb->setChecked(true);
    for (QRadioButton* r : {rDjb, rHzb, rMxb}) {
        radios->addWidget(r);
        // Switching views toggles two radios, one off and one on; testing `on` makes that a single
        // search.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) searchViews();
        });
    }
    // The order of the addWidget() calls fixes the page numbers searchViews() uses: 0 documents, 1
    // goods, 2 ledger.
    Views& v = views_;
    v.stack = new QStackedWidget(cxTab2);
    v.stack->addWidget(listOverRows(v.stack, v.documents, v.chosenDocument, v.lines, columns.documents,
                                    columns.linesCaption, columns.lines));
    v.stack->addWidget(listOverRows(v.stack, v.goods, v.chosenGoods, v.goodsRows, columns.goods,
                                    columns.goodsRowsCaption, columns.goodsRows));
    v.ledger = new Grid(v.stack);
    v.ledger->setColumns(columns.ledger);
    v.stack->addWidget(v.ledger);
    into->addWidget(v.stack, 1);
    connect(v.documents, &Grid::currentRowChanged, this, [this](int) { showChosenLines(); });
    connect(v.goods, &Grid::currentRowChanged, this, [this](int) { showChosenGoodsRows(); });
}

void ReturnWindow::searchViews() {
    if (activating_) return;
    if (rHzb->isChecked()) {
        views_.stack->setCurrentIndex(1);
        views_.goods->setRows(goodsFound());
        selectFirst(views_.goods);
        // Called directly as well as through currentRowChanged, so the lower grid matches the new
        // list even if the current row number stayed the same or the list came back empty.
        showChosenGoodsRows();
    } else if (rMxb->isChecked()) {
        views_.stack->setCurrentIndex(2);
        views_.ledger->setRows(ledgerFound());
    } else {
        views_.stack->setCurrentIndex(0);
        views_.documents->setRows(documentsFound());
        selectFirst(views_.documents);
        showChosenLines();
    }
}

void ReturnWindow::showChosenLines() {
    Grid* g = views_.documents;
    // With no document chosen, the caption and lines are emptied so that those of an earlier
    // choice do not stay on screen.
    if (g->currentRow() < 0) {
        views_.chosenDocument->clear();
        views_.lines->clear();
        return;
    }
    const QString n = g->currentText(QStringLiteral("gl_djh"));
    views_.chosenDocument->setText(n + QStringLiteral("  ") + g->currentText(partnerField_));
    views_.lines->setRows(linesOf(n));
}

void ReturnWindow::showChosenGoodsRows() {
    Grid* g = views_.goods;
    if (g->currentRow() < 0) {
        views_.chosenGoods->clear();
        views_.goodsRows->clear();
        return;
    }
    views_.chosenGoods->setText(g->currentText(QStringLiteral("g_name")));
    // The name is only the caption; the rows are looked up by g_sn, so two goods sharing a name
    // stay apart.
    views_.goodsRows->setRows(goodsRowsOf(g->currentText(QStringLiteral("g_sn"))));
    // Gives chosenReturnRow() a row to point at in this view without a further click.
    selectFirst(views_.goodsRows);
}

Grid* ReturnWindow::chosenReturnRow() const {
    // In the goods view the return comes from the lower grid, since a row of the upper one stands
    // for goods and not for a single return. Callers must expect null when the list is empty or
    // has no current row.
    Grid* g = rDjb->isChecked() ? views_.documents : rHzb->isChecked() ? views_.goodsRows : views_.ledger;
    return g->rowCount() > 0 && g->currentRow() >= 0 ? g : nullptr;
}

bool ReturnWindow::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    // The chooser is asked first, so a key it takes, F5 or Esc included, neither saves nor closes
    // the window.
    if (chooserKey(key)) return true;
    switch (key) {
        case Qt::Key_F5:
            // On the query tab F5 is still consumed but saves nothing.
            if (cxPage->currentWidget() == cxTab1) save();
            return true;
        case Qt::Key_F9:
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
    }
    if (const auto action = keys_.constFind(key); action != keys_.constEnd()) {
        (*action)();
        return true;
    }
    return DocumentWindow::FormKeyDown(event);
}

}  // namespace jxc
