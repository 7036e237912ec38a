/*
 * Shows one staff member at a time: the purchase and sales documents, the goods lines of the
 * current document, four totals, a memo and a dated journal. The window turns on staffSn_, the key
 * of the person shown: choosePerson() sets it, and the queries, the memo and the journal all read
 * it. FormActivate() resets the window and picks the first person, choosePerson() runs runQuery(),
 * and that fills the documents and goes on to loadLines(). Memo and journal are read later, when
 * their tab is entered. Journal entries are written by JournalDialog, which is opened with
 * loadJournal() as the follow-up that refreshes the grid.
 */
#include "masterdata/SalespersonWindow.h"

#include "datalayer/Clock.h"
#include "engine/masterdata/DeskService.h"
#include "engine/masterdata/ShopService.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// A total as the desk shows it: "0" without documents.
QString totalText(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// Wraps content in a titled box and returns the box for the caller to place. Adding content to the
// layout makes the box its parent, whatever parent it was created with, so it is shown, hidden and
// destroyed with the box.
QGroupBox* captioned(const QString& caption, QWidget* content, QWidget* parent) {
    auto* g = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(content);
    return g;
}
}  // namespace

// Builds the widgets from top to bottom and connects the signals last, so adding tabs or filling
// columns here does not reach slots whose widgets do not exist yet.
SalespersonWindow::SalespersonWindow(QWidget* parent) : QueryWindow(parent, QString(), Exit) {
    setWindowTitle(QStringLiteral("业务员管理"));
    resize(900, 600);
    // Positions 0 and 1 put the caption and the search box ahead of what the toolbar already
    // holds.
    toolbarLayout->insertWidget(0, new QLabel(QStringLiteral("输入业务员姓名："), this));
    tkey = new QLineEdit(this);
    tkey->setFixedWidth(160);
    KeyFilter::install(tkey);
    toolbarLayout->insertWidget(1, tkey);
    btnSearch = addToolButton(QStringLiteral("查询"), [this] { showChooser(); });
    btnYwygl = addToolButton(QStringLiteral("业务员管理"), [this] { openStaffList(); });
    menuYwyyj = new QMenu(this);
    // u_name is created further down. That works because the lambdas read it only when an entry is
    // chosen, so they pass the name on display at that moment.
    menuYwyyj->addAction(QStringLiteral("采购业绩(&Y)"), this,
                         [this] { open::staffPurchaseStatistics(u_name->text()); });
    menuYwyyj->addAction(QStringLiteral("销售业绩(&Z)"), this, [this] { open::staffSalesStatistics(u_name->text()); });
    btnYwyyj = addToolButton(QStringLiteral("业务员业绩"), [this] {
        // The point (0, height) is the button's lower left corner, so the menu drops down directly
        // below it.
        menuYwyyj->popup(btnYwyyj->mapToGlobal(QPoint(0, btnYwyyj->height())));
    });

    // The person and the four totals.
    auto* info = new QGroupBox(QStringLiteral("业务员信息"), queryPage);
    auto* il = new QGridLayout(info);
    // Places a caption and its value label as a pair and hands the label back through the
    // reference to the member. Each logical column takes two grid columns: field(1, 3) puts the
    // caption in column 6 and the value in column 7.
    const auto field = [&](int row, int col, const QString& caption, QLabel*& label) {
        il->addWidget(new QLabel(caption, info), row, col * 2);
        label = new QLabel(info);
        label->setMinimumWidth(120);
        il->addWidget(label, row, col * 2 + 1);
    };
    field(0, 0, QStringLiteral("员工姓名："), u_name);
    field(0, 1, QStringLiteral("员工职务："), u_duty);
    field(0, 2, QStringLiteral("联系电话："), u_tele);
    field(0, 3, QStringLiteral("联系地址："), u_address);
    field(1, 0, QStringLiteral("采购金额："), cgje);
    field(1, 1, QStringLiteral("我方已付："), wfyf);
    field(1, 2, QStringLiteral("销售金额："), xsje);
    field(1, 3, QStringLiteral("客户已付："), khyf);
    for (QLabel* l : {cgje, wfyf, xsje, khyf}) look::emphasise(l, false);
    // Column 7 holds the last value label of both rows, the address above; it takes the spare
    // width, so the other pairs stay together on the left.
    il->setColumnStretch(7, 1);

    // The staff chooser, hidden until 查询 or typing.
    RzPanel_Ywy = new QFrame(queryPage);
    RzPanel_Ywy->setFrameShape(QFrame::StyledPanel);
    auto* cl = new QVBoxLayout(RzPanel_Ywy);
    userGrid = new Grid(RzPanel_Ywy);
    userGrid->setColumns({
        GridColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), GridColumn::Text, {}, false, false, 110),
        GridColumn(QStringLiteral("u_duty"), QStringLiteral("职务"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("u_tele"), QStringLiteral("联系电话"), GridColumn::Text, {}, false, false, 110),
        GridColumn(QStringLiteral("u_address"), QStringLiteral("联系地址"), GridColumn::Text, {}, false, false, 180),
    });
    // The search also covers u_jm and u_sn, which are not among the columns, so a row can match on
    // text the user does not see.
    userGrid->setFilterFields({QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_sn")});
    cl->addWidget(userGrid);
    auto* cb = new QHBoxLayout;
    cb->addStretch();
    btnGhs1OK = plainButton(QStringLiteral("确定(F5)"), RzPanel_Ywy);
    btnGhs1Exit = plainButton(QStringLiteral("退出(Esc)"), RzPanel_Ywy);
    cb->addWidget(btnGhs1OK);
    cb->addWidget(btnGhs1Exit);
    cl->addLayout(cb);
    RzPanel_Ywy->setMinimumHeight(200);
    RzPanel_Ywy->hide();

    // Page 1: the documents and the lines of the current one; page 2: memo and journal.
    cxPage = new QTabWidget(queryPage);
    // The grid comes from the base class and already sits in pageLayout. It is taken out here
    // because captioned() moves it into the splitter on page 1.
    pageLayout->removeWidget(grid);
    auto* docs = new QSplitter(Qt::Horizontal, cxPage);
    grid->setColumns({
        GridColumn(QStringLiteral("djh"), QStringLiteral("单据号"), GridColumn::Text, {}, false, true, 120),
        GridColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), GridColumn::Text, {}, false, false, 80),
        cols::documentAmount("yfje", "应付金额", kMoney, true),
        cols::documentAmount("sfje", "实付金额", kMoney, true),
        GridColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), GridColumn::Text, {}, false, false, 70),
        GridColumn(QStringLiteral("zflx"), QStringLiteral("单据类型"), GridColumn::Text, {}, false, false, 80),
    });
    docs->addWidget(captioned(QStringLiteral("采购/销售情况"), grid, docs));
    lineGrid = new Grid(docs);
    lineGrid->setColumns({
        GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumn::Text, {}, false, false, 80),
        GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, {}, false, false, 110),
        GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), GridColumn::Text, {}, false, false, 40),
        GridColumn(QStringLiteral("dj"), QStringLiteral("单价"), GridColumn::Money, {}, false, false, 60),
        GridColumn(QStringLiteral("sl"), QStringLiteral("数量"), GridColumn::Quantity, {}, true, false, 50),
        GridColumn(QStringLiteral("zje"), QStringLiteral("总金额"), GridColumn::Money, {}, true, false, 70),
    });
    docs->addWidget(captioned(QStringLiteral("详细内容"), lineGrid, docs));
    docs->setStretchFactor(0, 3);
    docs->setStretchFactor(1, 2);
    cxPage->addTab(docs, QStringLiteral("单据记录"));
    grid->contextMenu()->addAction(QStringLiteral("查看单据(&Z)"), this, [this] { reprintCurrent(); });

    auto* memoPage = new QSplitter(Qt::Horizontal, cxPage);
    auto* memoBox = new QWidget(memoPage);
    auto* ml = new QVBoxLayout(memoBox);
    tnote = new QPlainTextEdit(memoBox);
    ml->addWidget(tnote, 1);
    btnSave = plainButton(QStringLiteral("保存"), memoBox);
    auto* sr = new QHBoxLayout;
    sr->addStretch();
    sr->addWidget(btnSave);
    ml->addLayout(sr);
    memoPage->addWidget(captioned(QStringLiteral("备注"), memoBox, memoPage));
    auto* logBox = new QWidget(memoPage);
    auto* ll = new QVBoxLayout(logBox);
    journalGrid = new Grid(logBox);
    journalGrid->setColumns({
        GridColumn(QStringLiteral("rz_rq"), QStringLiteral("日期"), GridColumn::Text, {}, false, true, 90),
        GridColumn(QStringLiteral("rz_note"), QStringLiteral("内容"), GridColumn::Text, {}, false, false, 260),
    });
    ll->addWidget(journalGrid, 1);
    auto* jr = new QHBoxLayout;
    jr->addStretch();
    btnAdd = plainButton(QStringLiteral("增加"), logBox);
    btnModi = plainButton(QStringLiteral("修改"), logBox);
    btnDele = plainButton(QStringLiteral("删除"), logBox);
    for (QPushButton* b : {btnAdd, btnModi, btnDele}) jr->addWidget(b);
    ll->addLayout(jr);
    memoPage->addWidget(captioned(QStringLiteral("日志"), logBox, memoPage));
    cxPage->addTab(memoPage, QStringLiteral("备注/日志"));

    pageLayout->addWidget(info);
    // The chooser stands between the person and the tabs, so showing it pushes the tabs down
    // instead of covering them. Only the tabs have a stretch factor.
    pageLayout->addWidget(RzPanel_Ywy);
    pageLayout->addWidget(cxPage, 1);

    userGrid->attachSearchBox(tkey);
    // textEdited fires for the user's typing but not for changes made by code, so the
    // tkey->clear() in FormActivate() does not open the chooser.
    connect(tkey, &QLineEdit::textEdited, this, [this] { showChooser(); });
    connect(btnGhs1OK, &QPushButton::clicked, this, [this] { choosePerson(); });
    connect(btnGhs1Exit, &QPushButton::clicked, this, [this] { hideChooser(); });
    connect(userGrid, &Grid::rowDoubleClicked, this, [this](int) { choosePerson(); });
    connect(grid, &Grid::currentRowChanged, this, [this](int) { loadLines(); });
    connect(grid, &Grid::rowDoubleClicked, this, [this](int) { reprintCurrent(); });
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) { tabShown(index); });
    connect(btnSave, &QPushButton::clicked, this, [this] { saveMemo(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { addJournal(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { modifyJournal(); });
    connect(btnDele, &QPushButton::clicked, this, [this] { deleteJournal(); });
}

// Starts afresh on each activation. staffSn_ is emptied before the staff are loaded, so with no
// staff at all the window belongs to nobody and the memo and journal actions return at once.
void SalespersonWindow::FormActivate() {
    cxPage->setCurrentIndex(0);
    tkey->clear();
    for (QLabel* l : {u_name, u_duty, u_tele, u_address, cgje, wfyf, xsje, khyf}) l->clear();
    tnote->clear();
    staffSn_.clear();
    // The filter is dropped before the rows are counted, so an earlier search cannot hide staff or
    // change who comes first.
    userGrid->setQuickFilter(QString());
    userGrid->setRows(staffList());
    if (userGrid->rowCount() > 0) {
        userGrid->setCurrentRow(0);
        choosePerson();
    } else {
        grid->clear();
        lineGrid->clear();
    }
}

void SalespersonWindow::showChooser() {
    RzPanel_Ywy->show();
    userGrid->view()->setFocus();
}

void SalespersonWindow::hideChooser() { RzPanel_Ywy->hide(); }

// Makes the chooser's current row the person shown; without a current row nothing changes.
// staffSn_ has to be switched before the search, since runQuery() takes the person from it, and
// the old value is kept so that a stopped search can put it back.
void SalespersonWindow::choosePerson() {
    const int row = userGrid->currentRow();
    if (row < 0) return;
    // Memo and journal are loaded only when their tab is entered. Staying on that tab would leave
    // the previous person's memo in tnote, and saveMemo() would then store it under the new
    // staffSn_.
    cxPage->setCurrentIndex(0);
    hideChooser();
    // The person's documents, read with a progress and 取消 should they take a while; stopped, the
    // window stays on the person it showed.
    const QString shown = std::exchange(staffSn_, userGrid->text(row, QStringLiteral("u_sn")));
    if (!searchWithProgress(this, [this] { runQuery(); })) {
        staffSn_ = shown;
        return;
    }
    // The labels change only once the search has completed, so after a stopped one they still
    // match the restored staffSn_. The statistics menu also takes its name from u_name.
    u_name->setText(userGrid->text(row, QStringLiteral("u_name")));
    u_duty->setText(userGrid->text(row, QStringLiteral("u_duty")));
    u_tele->setText(userGrid->text(row, QStringLiteral("u_tele")));
    u_address->setText(userGrid->text(row, QStringLiteral("u_address")));
}

// Reads the documents of staffSn_ and derives the four totals from those same rows, so the totals
// and the grid cannot disagree. With nobody chosen it only empties the lines.
void SalespersonWindow::runQuery() {
    if (staffSn_.isEmpty()) {
        lineGrid->clear();
        return;
    }
    // Reading and adding up come before any widget is touched; if the read is broken off here, the
    // grids still hold the previous person's rows.
    const Rows documents = deskDocuments(staffSn_);
    const DeskTotals t = deskTotals(documents);
    lineGrid->clear();
    grid->setRows(documents);
    if (grid->rowCount() == 0) {
        // Without documents there is no row to select and no lines to load, so the totals are set
        // to the text that totalText() gives for zero.
        for (QLabel* l : {cgje, wfyf, xsje, khyf}) l->setText(QStringLiteral("0"));
        return;
    }
    grid->setCurrentRow(0);
    // Called directly, so the lines are filled whether or not setCurrentRow() reports a change of
    // row.
    loadLines();
    // totalText() writes two decimals and then strips zeros only at the end: 1200 becomes
    // "1200.00" and then "1200", keeping the zeros before the point, while 1250.5 becomes
    // "1250.50" and then "1250.5".
    cgje->setText(totalText(t.purchaseDue));
    wfyf->setText(totalText(t.purchasePaid));
    xsje->setText(totalText(t.salesDue));
    khyf->setText(totalText(t.salesPaid));
}

// Follows the current document: it looks up the lines by the document number in djh and empties
// the grid when no row is current, so lines never stay behind without their document.
void SalespersonWindow::loadLines() {
    if (grid->currentRow() < 0) {
        lineGrid->clear();
        return;
    }
    lineGrid->setRows(deskLines(grid->currentText(QStringLiteral("djh"))));
}

// Serves both the double click and the context menu. It acts only while page 1 is in front and a
// document is current.
void SalespersonWindow::reprintCurrent() {
    if (cxPage->currentIndex() != 0 || grid->currentRow() < 0) return;
    open::documentReprint(grid->currentText(QStringLiteral("djh")));
}

// Loads memo and journal on each entry to the second tab. The memo is read again every time, so
// text typed but not saved is replaced when the user leaves the tab and returns.
void SalespersonWindow::tabShown(int index) {
    if (index != 1 || staffSn_.isEmpty()) return;
    tnote->setPlainText(staffMemo(staffSn_));
    loadJournal();
}

void SalespersonWindow::loadJournal() { journalGrid->setRows(journalEntries(staffSn_)); }

void SalespersonWindow::saveMemo() {
    if (staffSn_.isEmpty()) return;
    attempt([&] { saveStaffMemo(staffSn_, tnote->toPlainText()); });
}

// Adding needs a person but no journal row. The -1 fills the place of the entry id, since there is
// no entry yet; JournalDialog::save() does not read id_ when adding.
void SalespersonWindow::addJournal() {
    if (staffSn_.isEmpty()) return;
    EditDialog::openOn<JournalDialog>(QStringLiteral("TF_Ywyrz_Add"), this, &SalespersonWindow::loadJournal, staffSn_, -1);
}

void SalespersonWindow::modifyJournal() {
    // A current row is enough of a check here, as the journal rows were loaded for a chosen
    // person. The id comes from the row's data although the grid has no column for it.
    if (journalGrid->currentRow() < 0) return;
    EditDialog::openOn<JournalDialog>(QStringLiteral("TF_Ywyrz_Modi"), this, &SalespersonWindow::loadJournal, staffSn_,
                                      journalGrid->currentText(QStringLiteral("id")).toInt());
}

void SalespersonWindow::deleteJournal() {
    if (journalGrid->currentRow() < 0) return;
    if (!msg::ask(journalText::kDeleteQuestion, msg::Answer::No)) return;
    const int id = journalGrid->currentText(QStringLiteral("id")).toInt();
    // The journal is read again only if the deletion went through; otherwise the grid keeps its
    // rows and its current row.
    if (attempt([&] { deleteJournalEntry(id); })) loadJournal();
}

void SalespersonWindow::openStaffList() {
    WindowRegistry::showModal(QStringLiteral("TF_User"));
    // The chooser lists the staff as the list left them; the person shown stays.
    userGrid->setRows(staffList());
}

// While the chooser is open it takes Esc and F5 for itself, so Esc closes only the panel.
// Returning true marks the key as handled; other keys, and these two when the panel is hidden, go
// to the base class.
bool SalespersonWindow::FormKeyDown(QKeyEvent* event) {
    if (RzPanel_Ywy->isVisible()) {
        if (event->key() == Qt::Key_Escape) {
            hideChooser();
            return true;
        }
        if (event->key() == Qt::Key_F5) {
            choosePerson();
            return true;
        }
    }
    return QueryWindow::FormKeyDown(event);
}

// ---- journal dialogs -----------------------------------------------------------------------

JournalDialog::JournalDialog(bool modify, QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")), modify_(modify) {
    setWindowTitle(QStringLiteral("业务员日志"));
    resize(400, 280);
    auto* form = new QFormLayout;
    tdate = new QDateEdit(this);
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    form->addRow(QStringLiteral("日志日期："), tdate);
    body->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("日志内容"), this);
    auto* gl = new QVBoxLayout(group);
    tnote = new QPlainTextEdit(group);
    gl->addWidget(tnote);
    body->addWidget(group, 1);
    // The note is trimmed for this test only, so one made of spaces and line breaks counts as
    // empty. save() does not test again and stores the text as typed.
    addCheck([this] { return !tnote->toPlainText().trimmed().isEmpty(); }, journalText::kNoNote, tnote);
}

// Fills the fields from the stored entry when modifying, or with today and an empty note when
// adding. id_ must be set before this runs in the modifying case.
void JournalDialog::FormActivate() {
    if (modify_) {
        const JournalEntry e = journalEntry(id_);
        const QDate d = QDate::fromString(e.date, QStringLiteral("yyyy-MM-dd"));
        // A stored date that does not parse, such as 2024-02-30, is shown as today, and confirming
        // the dialog then stores today's date.
        tdate->setDate(d.isValid() ? d : Clock::today());
        tnote->setPlainText(e.note);
    } else {
        tdate->setDate(Clock::today());
        tnote->clear();
    }
    tnote->setFocus();
}

// Returns the id of the entry as text in both cases: the known one after a change, the one
// addJournalEntry() gives after adding. staffSn_ matters only when adding; a change finds its
// entry by id_ alone.
QString JournalDialog::save() {
    const QString date = Clock::dateText(tdate->date());
    if (modify_) {
        modifyJournalEntry(id_, date, tnote->toPlainText());
        return QString::number(id_);
    }
    return QString::number(addJournalEntry(staffSn_, date, tnote->toPlainText()));
}

}  // namespace jxc
