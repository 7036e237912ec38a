/*
 * Runs a stocktake from the count sheets to the corrected stock. The sheets, ticks and counts live
 * behind the stocktake functions; the grids here show what was last read and are filled again
 * after a change. StocktakingWindow lists the sheets still open and the counts of the past,
 * CountSheetDialog enters the counts of one sheet, and StocktakingWizard holds the ticked sheets
 * under the operator's name, shows the differences and corrects the stock. CountEditor is the
 * panel in which all three take a count. What the wizard holds must be released again, which it
 * does on stepping back, on opening and on closing.
 */
#include "stock/StocktakingWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/Lists.h"
#include "engine/stock/StockQueries.h"
#include "engine/stock/StocktakingPosting.h"
#include "engine/stock/StocktakingQueries.h"
#include "stock/StockCommon.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/GoodsClassSide.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

// A text column whose footer shows the number of rows instead of a sum. The footer caption goes
// through fromUtf8 because the callers pass Chinese text as plain char literals.
GridColumn countCol(const char* field, const char* caption, const char* footer, int width = 110) {
    GridColumn c = gridColumn(field, caption, GridColumn::Text, width);
    c.footerCount = true;
    c.footerCaption = QString::fromUtf8(footer);
    return c;
}

// Gives the chosen code for a query. The "all" entry that fillWarehouses adds has kExtraEntryCode
// as its code, which belongs to no warehouse; it becomes an empty string here so that it isn't
// searched for as if it were a real one.
QString codeOrEmpty(const CodeCombo* box) {
    const QString c = box->currentCode();
    return c == kExtraEntryCode ? QString() : c;
}

// Filters use withAll, which puts 所有仓库 in front. A count sheet belongs to one warehouse, so
// CountSheetDialog fills its box without that entry. Both ways end on the first entry, so an
// earlier choice is lost on refilling.
void fillWarehouses(CodeCombo* box, bool withAll) {
    if (withAll)
        fillCxComboBoxSn(box, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                         QStringLiteral("ck_sn"));
    else
        fillComboBoxSn(box, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("ck_sn"));
    box->setCurrentIndex(0);
}

void fillOperators(CodeCombo* box) {
    fillCxComboBoxSn(box, lists::operators(), QStringLiteral("a_name"), QStringLiteral("所有操作员"),
                     QStringLiteral("a_sn"));
    box->setCurrentIndex(0);
}

// Unlike codeOrEmpty this returns the shown name, not the code: sheets are matched by operator
// name here. The code is looked at only to recognise the 所有操作员 entry, which gives an empty string.
QString operatorOrEmpty(const CodeCombo* box) {
    return box->currentCode() == kExtraEntryCode ? QString() : box->currentText();
}

// The count sheet layout "库存盘点单".
void previewCountSheet(const QString& number, const QString& date, const QString& op, const QString& warehouse,
                       const QString& note) {
    // Names in square brackets are filled from setVariable, or from a field of the line inside the
    // row marked data-band="lines", which is repeated for each line. sum_pd_sl and sum_kc_sl get
    // no variable below, so Report has to work them out from the lines.
    Report r;
    r.setTemplateHtml(
        QStringLiteral(
            "<h2 align=center>库存盘点单</h2><p>日期：[jhDate]　盘点仓库：[ckName]　单号：[number]</p>"
            "<table border=1 cellspacing=0 cellpadding=2 width=100%><tr><th>商品编号</th><th>商品名称</th><th>单位</th>"
            "<th>商品规格</th><th>商品类别</th><th>盘点数量</th><th>库存数量</th></tr>"
            "<tr "
            "data-band=\"lines\"><td>[g_sn]</td><td>[g_name]</td><td>[dw_name]</td><td>[gg_name]</td><td>[gc_name]</td>"
            "<td>[pd_sl]</td><td>[kc_sl]</td></tr><tr><td>合计</td><td></td><td></td><td></td><td></"
            "td><td>[sum_pd_sl]</td>"
            "<td>[sum_kc_sl]</td></tr></table><p>备注：[dNote]</p><p>操作员：[aName]</p>"),
        QStringLiteral("kcpd"));
    r.setVariable(QStringLiteral("jhDate"), date);
    r.setVariable(QStringLiteral("aName"), op);
    r.setVariable(QStringLiteral("ckName"), warehouse);
    r.setVariable(QStringLiteral("dNote"), note);
    r.setVariable(QStringLiteral("number"), number);
    // The lines are read again by sheet number, so the print shows what is stored now and doesn't
    // depend on what a grid has loaded.
    r.setLines(stocktake::sheetLines(number));
    r.preview();
}

}  // namespace

// Builds the panel hidden. It handles only 退出 and the Enter key itself; what 确定 does is connected
// by the window that owns the panel, since the sheet entry may have to add a line where the others
// change one. The third caption varies: the stock quantity for the desk and the sheet entry, the
// sheet number for the wizard.
CountEditor::CountEditor(const QString& thirdCaption, QWidget* parent) : QWidget(parent) {
    auto* form = new QGridLayout(this);
    form->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 0);
    lblSn = new QLabel(this);
    form->addWidget(lblSn, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 2);
    lblName = new QLabel(this);
    form->addWidget(lblName, 0, 3);
    form->addWidget(new QLabel(thirdCaption, this), 1, 0);
    lblThird = new QLabel(this);
    form->addWidget(lblThird, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("盘点数量："), this), 1, 2);
    tpdsl = new QLineEdit(this);
    tpdsl->setMaxLength(7);
    // Whole numbers from 0 to 9999999, which matches the length limit of seven characters. A minus
    // sign or a decimal point can't be typed.
    tpdsl->setValidator(new QIntValidator(0, 9999999, tpdsl));
    look::emphasise(tpdsl);
    form->addWidget(tpdsl, 1, 3);
    btnOk2 = plainButton(QStringLiteral("确定"), this);
    btnExit2 = plainButton(QStringLiteral("退出"), this);
    form->addWidget(btnOk2, 1, 4);
    form->addWidget(btnExit2, 1, 5);
    form->setColumnStretch(3, 1);
    connect(btnExit2, &QPushButton::clicked, this, &QWidget::hide);
    // QLineEdit emits returnPressed only while the validator accepts the text, so Enter in an
    // empty field does nothing. A click on 确定 has no such check.
    connect(tpdsl, &QLineEdit::returnPressed, btnOk2, &QPushButton::click);
    hide();
}

// ================================================================ desk

void CountEditor::editRow(const Grid* grid, int row, const QString& thirdField) {
    // The id decides which stored line storeCount changes; the labels are only for the eye. It is
    // read from the row although no column shows it, so the query behind the grid has to deliver
    // it. thirdField names the field for the third label, kc_sl for the desk and gl_djh for the
    // wizard.
    lineId = grid->value(row, QStringLiteral("id")).toInt();
    lblSn->setText(grid->text(row, QStringLiteral("g_sn")));
    lblName->setText(grid->text(row, QStringLiteral("g_name")));
    lblThird->setText(grid->text(row, thirdField));
    tpdsl->setText(grid->text(row, QStringLiteral("pd_sl")));
    show();
    tpdsl->setFocus();
    // With the old count selected, the first digit typed replaces it.
    tpdsl->selectAll();
}

// Writes the typed count to the line editRow chose. The null pointer stands where CountSheetDialog
// passes a note, as this panel has none to give. When the change fails, the panel stays open with
// the typed value and the caller gets false, so it must not reload its lists.
bool CountEditor::storeCount() {
    const double counted = tpdsl->text().trimmed().toDouble();
    if (!attempt([&] { stocktake::changeCount(lineId, counted, nullptr, holder); })) return false;
    hide();
    return true;
}

// Builds both tabs and connects them but reads no data; the lists are filled by FormActivate and,
// for the history, by switching to its tab.
StocktakingWindow::StocktakingWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("库存盘点"));
    resize(940, 640);
    auto* layout = new QVBoxLayout(this);
    cxTab = new QTabWidget(this);
    layout->addWidget(cxTab);

    // ---- tab 1
    cxTab1 = new QWidget(cxTab);
    auto* t1 = new QVBoxLayout(cxTab1);
    btnChakan = plainButton(QStringLiteral("查看单据"), cxTab1);
    btnPandian = plainButton(QStringLiteral("开始盘点"), cxTab1);
    btnExit = plainButton(QStringLiteral("退出"), cxTab1);
    t1->addLayout(toolRow({btnChakan, btnPandian, btnExit}));
    auto* sheetBox = new QGroupBox(QStringLiteral("盘点单列表(列表中显示的是所有未修正库存前 的盘点单)"), cxTab1);
    auto* sb = new QVBoxLayout(sheetBox);
    btnChaxun = plainButton(QStringLiteral("高级查询"), sheetBox);
    btnAddPdd = plainButton(QStringLiteral("新增盘点单"), sheetBox);
    btnModiPdd = plainButton(QStringLiteral("修改盘点单"), sheetBox);
    btnDelePdd = plainButton(QStringLiteral("删除盘点单"), sheetBox);
    sb->addLayout(toolRow({btnChaxun, btnAddPdd, btnModiPdd, btnDelePdd}));
    sheetGrid = new Grid(sheetBox);
    sheetGrid->setColumns(
        {countCol("gl_djh", "盘点单号", "合计：", 130), gridColumn("rq", "日期", GridColumn::Text, 90),
         gridColumn("ckname", "仓库名称", GridColumn::Text, 100), gridColumn("aname", "操作员", GridColumn::Text, 80),
         gridColumn("djsl", "商品条数", GridColumn::Quantity, 70, true),
         gridColumn("pdsl", "商品数量", GridColumn::Quantity, 70, true),
         gridColumn("dnote", "备注", GridColumn::Text, 200)});
    sb->addWidget(sheetGrid);
    t1->addWidget(sheetBox, 1);
    auto* lineBox = new QGroupBox(cxTab1);
    auto* lb = new QVBoxLayout(lineBox);
    auto* lineBar = new QHBoxLayout;
    lineBar->addWidget(new QLabel(QStringLiteral("盘点单号："), lineBox));
    lblDjh = new QLabel(lineBox);
    lineBar->addWidget(lblDjh);
    lineBar->addStretch();
    btnAdd = plainButton(QStringLiteral("新增商品"), lineBox);
    btnModi = plainButton(QStringLiteral("修改商品"), lineBox);
    btnDele = plainButton(QStringLiteral("删除商品"), lineBox);
    btnImport = plainButton(QStringLiteral("盘点机导入"), lineBox);
    btnImport->hide();
    for (QPushButton* b : {btnAdd, btnModi, btnDele}) lineBar->addWidget(b);
    lb->addLayout(lineBar);
    lineGrid = new Grid(lineBox);
    lineGrid->setColumns(
        {countCol("g_sn", "商品编号", "合计：", 110), gridColumn("g_name", "商品名称", GridColumn::Text, 160),
         gridColumn("gc_name", "商品类别", GridColumn::Text, 90), gridColumn("dw_name", "单位", GridColumn::Text, 50),
         gridColumn("gg_name", "商品规格", GridColumn::Text, 100),
         gridColumn("kc_sl", "库存数量", GridColumn::Quantity, 70, true),
         gridColumn("pd_sl", "盘点数量", GridColumn::Quantity, 70, true)});
    lb->addWidget(lineGrid);
    RzPanel_Input = new CountEditor(QStringLiteral("库存数量："), lineBox);
    lb->addWidget(RzPanel_Input);
    t1->addWidget(lineBox, 1);
    cxTab->addTab(cxTab1, QStringLiteral("盘点列表"));

    // ---- tab 2
    cxTab2 = new QWidget(cxTab);
    auto* t2 = new QVBoxLayout(cxTab2);
    btn_ChaKan = plainButton(QStringLiteral("查看单据"), cxTab2);
    btn_Dele = plainButton(QStringLiteral("打印"), cxTab2);
    btn_Exit = plainButton(QStringLiteral("退出"), cxTab2);
    t2->addLayout(toolRow({btn_ChaKan, btn_Dele, btn_Exit}));
    // The bar calls this callback for its search, which is why btnSearch1 has no connect of its
    // own below.
    period = new PeriodBar(
        QStringLiteral("查询日期："), [this] { btnSearch1Click(); }, cxTab2);
    btnSearch1 = period->btnSearch;
    btnSearch1->setText(QStringLiteral("查询"));
    // Each insertion lands just before the last two items of the bar, and the count grows by one
    // each time, so the four widgets keep their order. With 6 items at first they go to positions
    // 4, 5, 6 and 7.
    period->row->insertWidget(period->row->count() - 2, new QLabel(QStringLiteral("仓库名称："), cxTab2));
    comCk = new CodeCombo(cxTab2);
    period->row->insertWidget(period->row->count() - 2, comCk);
    period->row->insertWidget(period->row->count() - 2, new QLabel(QStringLiteral("操作员："), cxTab2));
    comUser = new CodeCombo(cxTab2);
    period->row->insertWidget(period->row->count() - 2, comUser);
    t2->addWidget(period);
    historyGrid = new Grid(cxTab2);
    historyGrid->setColumns(
        {countCol("gl_djh", "盘点单号", "合计：", 130), gridColumn("pd_rq", "盘点日期", GridColumn::Text, 90),
         gridColumn("g_sn", "商品编号", GridColumn::Text, 100), gridColumn("g_name", "商品名称", GridColumn::Text, 150),
         gridColumn("gc_name", "商品类别", GridColumn::Text, 80), gridColumn("dw_name", "单位", GridColumn::Text, 50),
         gridColumn("gg_name", "商品规格", GridColumn::Text, 90),
         gridColumn("pd_sl", "盘点数量", GridColumn::Quantity, 70, true),
         gridColumn("kc_sl", "库存数量", GridColumn::Quantity, 70, true),
         gridColumn("cysl", "数量差值", GridColumn::Quantity, 70),
         gridColumn("ck_name", "仓库名称", GridColumn::Text, 90)});
    t2->addWidget(historyGrid, 1);
    cxTab->addTab(cxTab2, QStringLiteral("历史盘点查询"));

    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnChakan, &QPushButton::clicked, this, [this] { btnChakanClick(); });
    connect(btnPandian, &QPushButton::clicked, this, [this] { btnPandianClick(); });
    connect(btnChaxun, &QPushButton::clicked, this, [this] { btnChaxunClick(); });
    connect(btnAddPdd, &QPushButton::clicked, this, [this] { btnAddPddClick(); });
    connect(btnModiPdd, &QPushButton::clicked, this, [this] { btnModiPddClick(); });
    connect(btnDelePdd, &QPushButton::clicked, this, [this] { btnDelePddClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDele, &QPushButton::clicked, this, [this] { btnDeleClick(); });
    connect(RzPanel_Input->btnOk2, &QPushButton::clicked, this, [this] { btnOk2Click(); });
    // The lower list follows the current sheet. Reselecting a row after a reload, as btnOk2Click
    // does, therefore also loads its lines.
    connect(sheetGrid, &Grid::currentRowChanged, this, [this] { showLines(); });
    connect(sheetGrid, &Grid::rowDoubleClicked, this, [this] { btnAddClick(); });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    connect(historyGrid, &Grid::rowDoubleClicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_Dele, &QPushButton::clicked, this, [this] { btn_DeleClick(); });
    // Only the history tab, index 1, reads on being shown. Each switch to it sets the filters back
    // to their defaults; the index has to follow the order of the addTab calls.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) enterHistory();
    });
    QMenu* sheetMenu = sheetGrid->contextMenu();
    sheetMenu->addAction(QStringLiteral("添加(&W)"), this, [this] { btnAddPddClick(); });
    sheetMenu->addAction(QStringLiteral("修改(&X)"), this, [this] { btnModiPddClick(); });
    sheetMenu->addAction(QStringLiteral("删除(&Y)"), this, [this] { btnDelePddClick(); });
    sheetMenu->addAction(QStringLiteral("盘盈盘亏(&Z)"), this, [this] { btnPandianClick(); });
    QMenu* lineMenu = lineGrid->contextMenu();
    lineMenu->addAction(QStringLiteral("增加商品(&X)"), this, [this] { btnAddClick(); });
    lineMenu->addAction(QStringLiteral("修改商品(&Y)"), this, [this] { btnModiClick(); });
    lineMenu->addAction(QStringLiteral("删除商品(&Z)"), this, [this] { btnDeleClick(); });
}

// Every opening starts on the sheet list with no filter, whatever the last 高级查询 left. The tab's
// signals are blocked so that moving it back here doesn't run the tab handler.
void StocktakingWindow::FormActivate() {
    const QSignalBlocker block(cxTab);
    cxTab->setCurrentWidget(cxTab1);
    sheetFilter_ = {};
    RzPanel_Input->hide();
    openSheets();
}

// Reads the sheets with the filter now in force. showLines is called outright so that the lower
// list also empties when no sheet is left.
void StocktakingWindow::openSheets() {
    sheetGrid->setRows(stocktake::openSheets(sheetFilter_));
    showLines();
}

void StocktakingWindow::showLines() {
    if (!sheetGrid->rowCount()) {
        lblDjh->clear();
        lineGrid->clear();
        return;
    }
    // With no current row yet, -1, the first row counts as chosen. The same rule is used by the
    // other actions that take a row this way, so the label, the lines and the action mean the same
    // sheet.
    const int row = sheetGrid->currentRow() < 0 ? 0 : sheetGrid->currentRow();
    lblDjh->setText(sheetGrid->text(row, QStringLiteral("gl_djh")));
    lineGrid->setRows(stocktake::sheetLines(lblDjh->text()));
}

// The filter is kept in sheetFilter_ and so still applies to later reloads, after a deletion or a
// changed count, until the window is activated again.
void StocktakingWindow::btnChaxunClick() {
    sheetFilter_ = CountSheetSearchDialog::ask(this);
    openSheets();
}

// "modi" with a sheet in the list hands that sheet to the entry dialog; any other call leaves the
// optional empty, which the dialog takes as a request for a new sheet.
void StocktakingWindow::openEntry(const QString& mode) {
    std::optional<CountSheetDialog::OpenSheet> sheet;
    if (mode == QLatin1String("modi") && sheetGrid->rowCount()) {
        const int row = sheetGrid->currentRow() < 0 ? 0 : sheetGrid->currentRow();
        // The row's date has to be text in the form yyyy-MM-dd; QDate::fromString gives an invalid
        // date for anything else. The values are copied, so the dialog doesn't depend on the grid
        // being reloaded.
        sheet = CountSheetDialog::OpenSheet{
            QDate::fromString(sheetGrid->text(row, QStringLiteral("rq")), QStringLiteral("yyyy-MM-dd")),
            sheetGrid->text(row, QStringLiteral("gl_djh")), sheetGrid->text(row, QStringLiteral("aname")),
            sheetGrid->text(row, QStringLiteral("dnote")), sheetGrid->text(row, QStringLiteral("ckname"))};
    }
    // The list follows the dialog's closing too (a test's dialog stays open after this returns).
    CountSheetDialog::openFor(this, sheet, [this] { openSheets(); });
    openSheets();
}

void StocktakingWindow::btnAddPddClick() { openEntry(QStringLiteral("add")); }

void StocktakingWindow::btnModiPddClick() {
    if (sheetGrid->rowCount()) openEntry(QStringLiteral("modi"));
}

// Goods are added in the entry dialog of the current sheet, so this opens the same thing as
// changing the sheet. It also serves a double click on a sheet. Without a sheet nothing opens,
// rather than a new sheet being started.
void StocktakingWindow::btnAddClick() {
    if (sheetGrid->rowCount()) openEntry(QStringLiteral("modi"));
}

void StocktakingWindow::btnDelePddClick() {
    if (!sheetGrid->rowCount()) return;
    if (!msg::ask(QStringLiteral("是否要删除该盘点单据？"), msg::Answer::No)) return;
    const QString number = sheetGrid->currentText(QStringLiteral("gl_djh"));
    // The list is read again only after a successful deletion; openSheets then also replaces the
    // lines of the sheet that is gone.
    if (attempt([&] { stocktake::deleteSheet(number); })) openSheets();
}

// Changes one count in place, in the panel under the lines, without opening the entry dialog. Both
// grids are tested because a line has meaning only under a sheet.
void StocktakingWindow::btnModiClick() {
    if (!lineGrid->rowCount() || !sheetGrid->rowCount()) return;
    RzPanel_Input->editRow(lineGrid, lineGrid->currentRow() < 0 ? 0 : lineGrid->currentRow(), QStringLiteral("kc_sl"));
}

void StocktakingWindow::btnOk2Click() {
    if (!RzPanel_Input->storeCount()) return;
    // The reload may move the current row, so its index is kept and set again afterwards. The
    // range test covers a shorter list: index 3 is restored among 5 sheets but not among 3, whose
    // last index is 2.
    const int sheetRow = sheetGrid->currentRow();
    openSheets();
    if (sheetRow >= 0 && sheetRow < sheetGrid->rowCount()) sheetGrid->setCurrentRow(sheetRow);
}

void StocktakingWindow::btnDeleClick() {
    if (!lineGrid->rowCount()) return;
    if (!msg::ask(QStringLiteral("是否要删除该商品？"), msg::Answer::No)) return;
    const int id =
        lineGrid->value(lineGrid->currentRow() < 0 ? 0 : lineGrid->currentRow(), QStringLiteral("id")).toInt();
    // The whole sheet list is reloaded, not just the lines, because its rows carry the number of
    // goods and the total count of each sheet.
    if (attempt([&] { stocktake::deleteCountLine(id); })) openSheets();
}

void StocktakingWindow::btnPandianClick() {
    WindowRegistry::open<StocktakingWizard>(QStringLiteral("TF_Kcpd_Pd"),
                                            [this](StocktakingWizard& w) { JxcDialog::noteModalChild(this, &w); });
    // The wizard releases what it still holds as it closes; the list shows the sheets left open.
    openSheets();
}

void StocktakingWindow::btnChakanClick() {
    if (!sheetGrid->rowCount()) return;
    const int row = sheetGrid->currentRow() < 0 ? 0 : sheetGrid->currentRow();
    previewCountSheet(sheetGrid->text(row, QStringLiteral("gl_djh")), sheetGrid->text(row, QStringLiteral("rq")),
                      sheetGrid->text(row, QStringLiteral("aname")), sheetGrid->text(row, QStringLiteral("ckname")),
                      sheetGrid->text(row, QStringLiteral("dnote")));
}

// A history row is one counted goods, but the print shows the whole sheet the row belongs to.
// a_name and pd_note are read from the row though no column shows them, so countedHistory has to
// deliver both.
void StocktakingWindow::btn_ChaKanClick() {
    if (!historyGrid->rowCount()) return;
    const int row = historyGrid->currentRow() < 0 ? 0 : historyGrid->currentRow();
    previewCountSheet(historyGrid->text(row, QStringLiteral("gl_djh")), historyGrid->text(row, QStringLiteral("pd_rq")),
                      historyGrid->text(row, QStringLiteral("a_name")),
                      historyGrid->text(row, QStringLiteral("ck_name")),
                      historyGrid->text(row, QStringLiteral("pd_note")));
}

// Despite its name this prints: btn_Dele is the 打印 button. The heading is put together from the
// period, warehouse and operator fields above the list.
void StocktakingWindow::btn_DeleClick() {
    if (!historyGrid->rowCount()) return;
    historyGrid->printList(QStringLiteral("历史盘点查询　") + period->fromText() + QStringLiteral(" 至 ") +
                           period->toText() + QStringLiteral("　仓库：") + comCk->currentText() +
                           QStringLiteral("　操作员：") + comUser->currentText());
}

// The boxes and the period must be set before the search, which reads them. The period runs from
// the first of the current month to today: on the 17th it covers the 1st to the 17th.
void StocktakingWindow::enterHistory() {
    fillWarehouses(comCk, true);
    fillOperators(comUser);
    period->setRange(QDate(Clock::today().year(), Clock::today().month(), 1), Clock::today());
    btnSearch1Click();
}

// The warehouse is passed by code and the operator by name, with an empty string for either "all"
// entry.
void StocktakingWindow::btnSearch1Click() {
    historyGrid->setRows(
        stocktake::countedHistory(period->from(), period->to(), codeOrEmpty(comCk), operatorOrEmpty(comUser)));
}

// ================================================================ advanced query

CountSheetSearchDialog::CountSheetSearchDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("盘点单查询"));
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 0, 0);
    comCk = new CodeCombo(this);
    form->addWidget(comCk, 0, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("操作员："), this), 1, 0);
    comUser = new CodeCombo(this);
    form->addWidget(comUser, 1, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("查询时间："), this), 2, 0);
    tdate1 = new QDateEdit(this);
    tdate2 = new QDateEdit(this);
    for (QDateEdit* d : {tdate1, tdate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    form->addWidget(tdate1, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("至"), this), 2, 2);
    form->addWidget(tdate2, 2, 3);
    body->addLayout(form);
    // The base class's two buttons under this dialog's own names; btnOk and btnOK differ only in
    // the case of one letter and are the same button.
    btnOk = btnOK;
    btnExit = btnCancel;
    resize(360, 160);
}

QString CountSheetSearchDialog::save() {
    // Nothing to keep: the opener reads the fields however the dialog closed.
    return QString();
}

// Gets the registered dialog, opens it, and reads its fields once open has returned. They can't be
// read earlier, because FormActivate sets the defaults as the dialog opens. The caller gets a
// complete filter, always limited to a period, even when the user changed nothing: then it means
// this month up to today, all warehouses and all operators.
stocktake::SheetFilter CountSheetSearchDialog::ask(QWidget* opener) {
    const QString name = QStringLiteral("TF_Kcpd_Cx");
    auto& d = WindowRegistry::get<CountSheetSearchDialog>(name);
    WindowRegistry::open<CountSheetSearchDialog>(
        name, [&](CountSheetSearchDialog& w) { JxcDialog::noteModalChild(opener, &w); });
    stocktake::SheetFilter f;
    f.byPeriod = true;
    f.from = d.tdate1->date();
    f.to = d.tdate2->date();
    f.warehouseSn = codeOrEmpty(d.comCk);
    f.sheetOperator = operatorOrEmpty(d.comUser);
    return f;
}

// Each opening starts from the defaults again; the dialog doesn't show the filter of the last
// search.
void CountSheetSearchDialog::FormActivate() {
    tdate1->setDate(QDate(Clock::today().year(), Clock::today().month(), 1));
    tdate2->setDate(Clock::today());
    fillWarehouses(comCk, true);
    fillOperators(comUser);
}

// ================================================================ wizard

StocktakingWizard::StocktakingWizard(QWidget* parent) : JxcDialog(parent) {
    // Four panels share one stack, but the user walks through three steps: 1, 2 and 4. Panel 3,
    // the goods not yet counted, is a side trip opened from a button or a menu and left with 返回,
    // which is why the text on panel 4 calls itself 第三步.
    setWindowTitle(QStringLiteral("盘盈盘亏"));
    resize(860, 600);
    auto* layout = new QVBoxLayout(this);
    steps = new QStackedWidget(this);
    layout->addWidget(steps);

    // Step 1
    RzPanel_Step1 = new QWidget(steps);
    auto* s1 = new QVBoxLayout(RzPanel_Step1);
    auto* hint1 =
        new QLabel(QStringLiteral("第一步：根据查询条件，查询出相应的盘点单，然后再列表中选择要盘点的单号。可以多选，"
                                  "但至少要选择一个盘点单。"),
                   RzPanel_Step1);
    hint1->setWordWrap(true);
    s1->addWidget(hint1);
    auto* g1 = new QGroupBox(QStringLiteral("选择盘点单"), RzPanel_Step1);
    auto* g1l = new QVBoxLayout(g1);
    auto* f1 = new QHBoxLayout;
    f1->addWidget(new QLabel(QStringLiteral("仓库名称："), g1));
    comCk = new CodeCombo(g1);
    f1->addWidget(comCk);
    f1->addWidget(new QLabel(QStringLiteral("操作员："), g1));
    comUser = new CodeCombo(g1);
    f1->addWidget(comUser);
    btnSearch1 = plainButton(QStringLiteral("查询"), g1);
    f1->addWidget(btnSearch1);
    f1->addStretch();
    g1l->addLayout(f1);
    step1Grid = new Grid(g1);
    GridColumn tick = gridColumn("pd_status", "选择", GridColumn::Check, 40);
    step1Grid->setColumns(
        {tick, countCol("gl_djh", "盘点单号", "单据合计：", 130), gridColumn("pd_rq", "日期", GridColumn::Text, 90),
         gridColumn("ck_name", "仓库名称", GridColumn::Text, 100), gridColumn("a_name", "操作员", GridColumn::Text, 80),
         gridColumn("sp_sl", "商品条数", GridColumn::Quantity, 70, true),
         gridColumn("pd_sl", "商品数量", GridColumn::Quantity, 70, true)});
    g1l->addWidget(step1Grid);
    s1->addWidget(g1, 1);
    btnNext1 = plainButton(QStringLiteral("下一步"), RzPanel_Step1);
    btnExit1 = plainButton(QStringLiteral("退出"), RzPanel_Step1);
    s1->addLayout(buttonRow({btnNext1, btnExit1}));
    steps->addWidget(RzPanel_Step1);

    // Step 2
    RzPanel_Step2 = new QWidget(steps);
    auto* s2 = new QVBoxLayout(RzPanel_Step2);
    step2Group = new QGroupBox(RzPanel_Step2);
    auto* g2l = new QVBoxLayout(step2Group);
    step2Grid = new Grid(step2Group);
    step2Grid->setColumns(
        {countCol("g_sn", "商品编号", "记录数：", 110), gridColumn("g_name", "商品名称", GridColumn::Text, 160),
         gridColumn("dw_name", "单位", GridColumn::Text, 50), gridColumn("gg_name", "商品规格", GridColumn::Text, 100),
         gridColumn("pd_sl", "盘点数量", GridColumn::Quantity, 70, true),
         gridColumn("ck_name", "仓库名称", GridColumn::Text, 100)});
    g2l->addWidget(step2Grid);
    RzPanel_Input = new CountEditor(QStringLiteral("盘点单号："), step2Group);
    g2l->addWidget(RzPanel_Input);
    s2->addWidget(step2Group, 1);
    auto* b2 = new QHBoxLayout;
    btnWpsp = plainButton(QStringLiteral("未盘商品"), RzPanel_Step2);
    b2->addWidget(btnWpsp);
    b2->addStretch();
    btnPrev2 = plainButton(QStringLiteral("上一步"), RzPanel_Step2);
    btnNext2 = plainButton(QStringLiteral("下一步"), RzPanel_Step2);
    btnExit2 = plainButton(QStringLiteral("退出"), RzPanel_Step2);
    for (QPushButton* b : {btnPrev2, btnNext2, btnExit2}) b2->addWidget(b);
    s2->addLayout(b2);
    steps->addWidget(RzPanel_Step2);

    // Step 3
    RzPanel_Step3 = new QWidget(steps);
    auto* s3 = new QVBoxLayout(RzPanel_Step3);
    auto* g3 = new QGroupBox(QStringLiteral("未盘商品列表"), RzPanel_Step3);
    auto* g3l = new QVBoxLayout(g3);
    step3Grid = new Grid(g3);
    step3Grid->setColumns(
        {countCol("g_sn", "商品编号", "记录数：", 110), gridColumn("g_name", "商品名称", GridColumn::Text, 160),
         gridColumn("dw_name", "单位", GridColumn::Text, 50), gridColumn("gg_name", "商品规格", GridColumn::Text, 100),
         gridColumn("kc_sl", "库存数量", GridColumn::Quantity, 70, true),
         gridColumn("ck_name", "仓库名称", GridColumn::Text, 100)});
    g3l->addWidget(step3Grid);
    s3->addWidget(g3, 1);
    btnPrin3 = plainButton(QStringLiteral("打印"), RzPanel_Step3);
    btnPrev3 = plainButton(QStringLiteral("返回"), RzPanel_Step3);
    s3->addLayout(buttonRow({btnPrin3, btnPrev3}));
    steps->addWidget(RzPanel_Step3);

    // Step 4
    RzPanel_Step4 = new QWidget(steps);
    auto* s4 = new QVBoxLayout(RzPanel_Step4);
    s4->addWidget(new QLabel(QStringLiteral("第三步：盘点数量-库存数量=差异数量。核对无误后点击“修正库存”，"
                                            "把库存数量修正为盘点数量。"),
                             RzPanel_Step4));
    auto* g4 = new QGroupBox(QStringLiteral("盘点差异表"), RzPanel_Step4);
    auto* g4l = new QVBoxLayout(g4);
    step4Grid = new Grid(g4);
    step4Grid->setColumns(
        {countCol("g_sn", "商品编号", "记录数：", 110), gridColumn("g_name", "商品名称", GridColumn::Text, 150),
         gridColumn("dw_name", "单位", GridColumn::Text, 50), gridColumn("gg_name", "商品规格", GridColumn::Text, 90),
         gridColumn("pd_sl", "盘点数量", GridColumn::Quantity, 70, true),
         gridColumn("kc_sl", "库存数量", GridColumn::Quantity, 70, true),
         gridColumn("cysl", "差异数量", GridColumn::Quantity, 70, true),
         gridColumn("ck_name", "所在仓库", GridColumn::Text, 90)});
    g4l->addWidget(step4Grid);
    s4->addWidget(g4, 1);
    auto* b4 = new QHBoxLayout;
    btnPrin4 = plainButton(QStringLiteral("打印"), RzPanel_Step4);
    b4->addWidget(btnPrin4);
    b4->addStretch();
    btnPrev4 = plainButton(QStringLiteral("上一步"), RzPanel_Step4);
    btnXzkc = plainButton(QStringLiteral("修正库存"), RzPanel_Step4);
    btnExit4 = plainButton(QStringLiteral("退出"), RzPanel_Step4);
    for (QPushButton* b : {btnPrev4, btnXzkc, btnExit4}) b4->addWidget(b);
    s4->addLayout(b4);
    steps->addWidget(RzPanel_Step4);

    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    // Column 0 is the tick column, so the tick must stay first in setColumns above. A click on
    // another column only selects the row, while a double click on a row toggles it as well.
    connect(step1Grid->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == 0) toggleTick(i.row());
    });
    connect(step1Grid, &Grid::rowDoubleClicked, this, [this](int row) { toggleTick(row); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { btnNext1Click(); });
    connect(btnPrev2, &QPushButton::clicked, this, [this] { btnPrev2Click(); });
    connect(btnNext2, &QPushButton::clicked, this, [this] { btnNext2Click(); });
    connect(btnWpsp, &QPushButton::clicked, this, [this] { showUncounted(); });
    // Goes back to the panel from which the uncounted list was opened; step 2 serves if none was
    // noted.
    connect(btnPrev3, &QPushButton::clicked, this,
            [this] { steps->setCurrentWidget(stepBeforeUncounted_ ? stepBeforeUncounted_ : RzPanel_Step2); });
    // Stepping back from the differences keeps the sheets held, as step 2 works on them. Only
    // btnPrev2Click, which returns to the choice of sheets, releases them.
    connect(btnPrev4, &QPushButton::clicked, this, [this] { steps->setCurrentWidget(RzPanel_Step2); });
    connect(btnXzkc, &QPushButton::clicked, this, [this] { btnXzkcClick(); });
    connect(RzPanel_Input->btnOk2, &QPushButton::clicked, this, [this] { btnOk2Click(); });
    connect(step2Grid, &Grid::rowDoubleClicked, this, [this] { editCount(); });
    for (QPushButton* b : {btnExit1, btnExit2, btnExit4}) connect(b, &QPushButton::clicked, this, &QDialog::close);
    connect(btnPrin3, &QPushButton::clicked, this, [this] {
        if (step3Grid->rowCount()) step3Grid->printList(QStringLiteral("未盘商品信息　打印日期：") + Clock::nowText());
    });
    connect(btnPrin4, &QPushButton::clicked, this, [this] {
        if (step4Grid->rowCount()) step4Grid->printList(QStringLiteral("库存盘点差异"));
    });
    // The menu is the same on three grids, but a count can be changed only on panel 2: editCount
    // takes the current row of step2Grid, which can't be seen from the other panels.
    for (Grid* g : {step2Grid, step3Grid, step4Grid}) {
        g->contextMenu()->addAction(QStringLiteral("修改数量(&Y)"), this, [this] {
            if (steps->currentWidget() == RzPanel_Step2) editCount();
        });
        g->contextMenu()->addAction(QStringLiteral("未盘数量(&Z)"), this, [this] { showUncounted(); });
    }
    // Closing the wizard gives back the sheets it still holds.
    connect(this, &QDialog::finished, this, [] { stocktake::releaseHeld(login().operatorName); });
}

// Prepares a fresh run. Sheets still held under this operator are released first, for instance
// when an earlier run ended without closing the wizard; only then are the open sheets searched.
void StocktakingWizard::FormActivate() {
    stocktake::releaseHeld(login().operatorName);
    fillWarehouses(comCk, true);
    fillOperators(comUser);
    steps->setCurrentWidget(RzPanel_Step1);
    RzPanel_Input->hide();
    // btnXzkcClick disables the button after a correction; a new run needs it back.
    btnXzkc->setEnabled(true);
    btnSearch1Click();
}

// Works in two steps: searchOpenSheets makes the operator's selection for the two filters, and
// wizardSheets reads it back for the grid. Both use the same operator name. If the first fails,
// the list stays as it was.
void StocktakingWizard::btnSearch1Click() {
    const QString op = login().operatorName;
    if (!attempt([&] { stocktake::searchOpenSheets(op, codeOrEmpty(comCk), operatorOrEmpty(comUser)); })) return;
    step1Grid->setRows(stocktake::wizardSheets(op));
}

// Turns the tick of one sheet over. The tick is kept by stocktake and not by the grid, so the
// change is written first and the list read again: pd_status 0 is stored as ticked, any other
// value as not ticked. The row is made current again because the reload may move it. A row outside
// the list is ignored.
void StocktakingWizard::toggleTick(int row) {
    if (row < 0 || row >= step1Grid->rowCount()) return;
    const QString number = step1Grid->text(row, QStringLiteral("gl_djh"));
    const bool ticked = step1Grid->value(row, QStringLiteral("pd_status")).toInt() != 0;
    const QString op = login().operatorName;
    if (!attempt([&] { stocktake::setTicked(op, number, !ticked); })) return;
    step1Grid->setRows(stocktake::wizardSheets(op));
    step1Grid->setCurrentRow(row);
}

void StocktakingWizard::btnNext1Click() {
    const QString op = login().operatorName;
    // Counted before holdTicked works on the ticks, so the title of step 2 gives the number that
    // was chosen. The wizard goes on only when the hold succeeds; otherwise it stays on step 1.
    const int ticked = stocktake::tickedCount(op);
    if (!attempt([&] { stocktake::holdTicked(op); })) return;
    step2Group->setTitle(QStringLiteral("所选盘点商品(共选中了") + QString::number(ticked) +
                         QStringLiteral("个盘点单，下列为已选盘点单的汇总记录)"));
    openStep2();
    steps->setCurrentWidget(RzPanel_Step2);
}

// Shows the lines of the sheets this operator holds. It is used on entering step 2 and after a
// changed count.
void StocktakingWizard::openStep2() { step2Grid->setRows(stocktake::heldLines(login().operatorName)); }

// Gives the sheets back before a new choice is made. The input panel is hidden because it may
// still show a line of a sheet that is no longer held.
void StocktakingWizard::btnPrev2Click() {
    stocktake::releaseHeld(login().operatorName);
    RzPanel_Input->hide();
    steps->setCurrentWidget(RzPanel_Step1);
}

void StocktakingWizard::editCount() {
    if (!step2Grid->rowCount()) return;
    // storeCount passes holder on to changeCount, so that the change is made in the name of the
    // operator who holds the sheet. It has to be set before the count is stored; the desk's own
    // panel leaves it at its default.
    RzPanel_Input->holder = login().operatorName;
    RzPanel_Input->editRow(step2Grid, step2Grid->currentRow() < 0 ? 0 : step2Grid->currentRow(),
                           QStringLiteral("gl_djh"));
}

// Only step 2 is read again here; btnNext2Click fetches the differences anew each time, so a
// changed count reaches step 4 by itself.
void StocktakingWizard::btnOk2Click() {
    if (!RzPanel_Input->storeCount()) return;
    openStep2();
}

void StocktakingWizard::showUncounted() {
    // Every stock row of an active goods that no held line of this wizard counts: 196,000 on a large
    // shop, read aside with a progress; stopped, the wizard stays where it was.
    Rows rows;
    if (!searchWithProgress(this, [&] { rows = stocktake::uncountedStock(login().operatorName); })) return;
    // Asked for again while panel 3 is already showing, the remembered panel is kept. Opened from
    // step 4 and then once more from the menu on panel 3, 返回 still leads to step 4; without this
    // test it would lead to panel 3 itself, which has no other way on.
    stepBeforeUncounted_ = steps->currentWidget() == RzPanel_Step3 ? stepBeforeUncounted_ : steps->currentWidget();
    step3Grid->setRows(rows);
    steps->setCurrentWidget(RzPanel_Step3);
}

// The differences are computed on each visit, so they take in the counts changed in step 2 since
// the last one.
void StocktakingWizard::btnNext2Click() {
    step4Grid->setRows(stocktake::differences(login().operatorName));
    steps->setCurrentWidget(RzPanel_Step4);
}

// Corrects the stock after a confirmation, then shows the corrected lines again. correctStock gets
// only the operator, not the rows of the grid, so it works on what is kept under that name. On
// failure nothing on the panel changes and the button stays usable for another try.
void StocktakingWizard::btnXzkcClick() {
    if (!msg::ask(QStringLiteral("建议在修正库存之前先备份数据库，以免数据丢失。\r\n\r\n现在就对库存进行修正吗？"),
                  msg::Answer::No))
        return;
    QVariantList ids;
    // The ids are the link between the rows seen before the correction and the same rows
    // afterwards: differencesOf reads exactly these lines again. With an empty list that read is
    // left out and the grid stays empty.
    for (int r = 0; r < step4Grid->rowCount(); ++r) ids << step4Grid->value(r, QStringLiteral("id"));
    const QString op = login().operatorName;
    if (!attempt([&] { stocktake::correctStock(op); })) return;
    // The corrected lines stay in the table with the stock they now show.
    if (!ids.isEmpty()) step4Grid->setRows(stocktake::differencesOf(ids));
    msg::info(QStringLiteral("库存现在完成！"));
    // Blocks a second correction in the same run. Going back to step 2 and forward again doesn't
    // enable the button; only FormActivate does.
    btnXzkc->setEnabled(false);
}

// ================================================================ count sheet entry

CountSheetDialog::CountSheetDialog(QWidget* parent) : JxcDialog(parent) {
    // Two goods lists at the top feed the counted lines below. Each way of changing what the upper
    // lists show, by tab, class or warehouse, ends in refreshGoods.
    setWindowTitle(QStringLiteral("录入盘点商品"));
    resize(900, 640);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QGroupBox(QStringLiteral("盘点信息"), this);
    auto* hf = new QGridLayout(head);
    hf->addWidget(new QLabel(QStringLiteral("盘点单号："), head), 0, 0);
    gldjh = new QLabel(head);
    hf->addWidget(gldjh, 0, 1);
    hf->addWidget(new QLabel(QStringLiteral("盘点仓库："), head), 0, 2);
    comCk = new CodeCombo(head);
    hf->addWidget(comCk, 0, 3);
    hf->addWidget(new QLabel(QStringLiteral("盘点日期："), head), 0, 4);
    datePd = new QDateEdit(head);
    datePd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    datePd->setCalendarPopup(true);
    hf->addWidget(datePd, 0, 5);
    hf->addWidget(new QLabel(QStringLiteral("操作员："), head), 0, 6);
    aname = new QLabel(head);
    hf->addWidget(aname, 0, 7);
    hf->addWidget(new QLabel(QStringLiteral("备注："), head), 1, 0);
    tnote = new QLineEdit(head);
    tnote->setMaxLength(200);
    hf->addWidget(tnote, 1, 1, 1, 7);
    auto* hint =
        new QLabel(QStringLiteral("提示：盘点前请选择仓库，盘点中不能更换仓库和日期，在没有修正库存之前请勿有采购进货、"
                                  "销售等能改变库存数量的操作，不然会造成库存数量不准。"),
                   head);
    hint->setWordWrap(true);
    look::emphasise(hint, false);
    hf->addWidget(hint, 2, 0, 1, 8);
    hf->setColumnStretch(3, 1);
    layout->addWidget(head);

    auto* goodsBox = new QGroupBox(QStringLiteral("库存商品"), this);
    auto* gb = new QVBoxLayout(goodsBox);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("商品编号："), goodsBox));
    tkey = new QLineEdit(goodsBox);
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setToolTip(tkey->placeholderText());
    KeyFilter::install(tkey);
    keyRow->addWidget(tkey, 1);
    btnOK = plainButton(QStringLiteral("确定"), goodsBox);
    keyRow->addWidget(btnOK);
    gb->addLayout(keyRow);
    auto* goodsRow = new QHBoxLayout;
    // 操作历史 is a grid; a click in the tree or a row made current in the grid lists the class.
    sideTabs = new GoodsClassSide(
        {.history = GoodsClassSide::History::Grid, .treeFollow = GoodsClassSide::Follow::Click}, goodsBox);
    classTree = sideTabs->tree;
    classList = sideTabs->historyGrid;
    sideTabs->setMaximumWidth(220);
    goodsRow->addWidget(sideTabs);
    cxTab = new QTabWidget(goodsBox);
    // Both tabs get the same columns and fields, so btnOKClick and the search field can work with
    // whichever grid shownGoods returns.
    auto makeGoodsGrid = [this](QWidget* parent) {
        auto* g = new Grid(parent);
        g->setColumns({countCol("g_sn", "商品编号", "合计：", 110),
                       gridColumn("g_name", "商品名称", GridColumn::Text, 160),
                       gridColumn("dw_name", "单位", GridColumn::Text, 50),
                       gridColumn("gg_name", "商品规格", GridColumn::Text, 100),
                       gridColumn("kc_sl", "库存数量", GridColumn::Quantity, 70)});
        // These are the three things the search field's hint promises: name, short code and
        // number. g_jm is searched though no column shows it.
        g->setFilterFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
        // Goods already on this sheet are red.
        g->setCellColour([g](int row, const QString&) {
            return g->text(row, QStringLiteral("gsn")).isEmpty() ? QColor() : look::emphasisColour();
        });
        return g;
    };
    goodsGrid = makeGoodsGrid(cxTab);
    classGoodsGrid = makeGoodsGrid(cxTab);
    cxTab->addTab(goodsGrid, QStringLiteral("商品清单"));
    cxTab->addTab(classGoodsGrid, QStringLiteral("商品列表"));
    goodsRow->addWidget(cxTab, 1);
    gb->addLayout(goodsRow, 1);
    layout->addWidget(goodsBox, 3);

    auto* linesBox = new QGroupBox(QStringLiteral("已盘商品"), this);
    auto* lb = new QVBoxLayout(linesBox);
    lineGrid = new Grid(linesBox);
    GridColumn counted = gridColumn("pd_sl", "盘点数量", GridColumn::Quantity, 80);
    lineGrid->setColumns({countCol("g_sn", "商品编号", "合计：", 110),
                          gridColumn("g_name", "商品名称", GridColumn::Text, 160),
                          gridColumn("dw_name", "单位", GridColumn::Text, 50),
                          gridColumn("kc_sl", "库存数量", GridColumn::Quantity, 80), counted});
    // The counted quantity stands out in red.
    lineGrid->setCellColour(
        [](int, const QString& field) { return field == QLatin1String("pd_sl") ? look::emphasisColour() : QColor(); });
    lb->addWidget(lineGrid, 1);
    RzPanel_Input = new CountEditor(QStringLiteral("库存数量："), linesBox);
    lb->addWidget(RzPanel_Input);
    btnModi = plainButton(QStringLiteral("修改"), linesBox);
    btnDel = plainButton(QStringLiteral("删除"), linesBox);
    btnExit = plainButton(QStringLiteral("取消"), linesBox);
    lb->addLayout(buttonRow({btnModi, btnDel, btnExit}));
    layout->addWidget(linesBox, 2);

    // Filters the rows already loaded, without a new query, and only in the grid now visible. The
    // other grid takes up the same text when its tab is chosen, because refreshGoods applies it
    // again.
    connect(tkey, &QLineEdit::textEdited, this,
            [this](const QString& t) { shownGoods()->setQuickFilter(t.trimmed()); });
    // FormActivate moves the tabs and refills the boxes, and each of these changes would start a
    // query on half-set fields. initialising_ holds them back here and in the three handlers
    // below; FormActivate then refreshes once.
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        if (!initialising_) refreshGoods();
    });
    connect(sideTabs, &GoodsClassSide::treeChosen, this, [this] {
        if (!initialising_) refreshGoods();
    });
    connect(sideTabs, &GoodsClassSide::historyChosen, this, [this] {
        if (!initialising_) refreshGoods();
    });
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!initialising_) refreshGoods();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(goodsGrid, &Grid::rowDoubleClicked, this, [this] { btnOKClick(); });
    connect(classGoodsGrid, &Grid::rowDoubleClicked, this, [this] { btnOKClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(lineGrid, &Grid::rowDoubleClicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(RzPanel_Input->btnOk2, &QPushButton::clicked, this, [this] { btnOk2Click(); });
    // Tells the opener, whichever way the dialog was closed. The test is needed because calling an
    // empty std::function throws, and closed_ is set only by openFor.
    connect(this, &QDialog::finished, this, [this] {
        if (closed_) closed_();
    });
}

// Index 0 is 商品清单, as added first in the constructor; the other tab lists the goods of one class.
Grid* CountSheetDialog::shownGoods() const { return cxTab->currentIndex() == 0 ? goodsGrid : classGoodsGrid; }

QString CountSheetDialog::classSn() const { return sideTabs->currentClassSn(); }

// The sheet and the callback are handed over while the dialog is being opened, as FormActivate
// needs sheet_ to tell a new sheet from an existing one. An empty optional is assigned too, so the
// sheet of an earlier opening doesn't stay behind.
void CountSheetDialog::openFor(QWidget* opener, const std::optional<OpenSheet>& sheet, std::function<void()> closed) {
    WindowRegistry::open<CountSheetDialog>(QStringLiteral("TF_Kcpd_Add"), [&](CountSheetDialog& d) {
        d.sheet_ = sheet;
        d.closed_ = std::move(closed);
        JxcDialog::noteModalChild(opener, &d);
    });
}

// Sets up the dialog for an existing or a new sheet. The order counts: the warehouse box must be
// filled before an entry is looked up in it, and number, warehouse and class must stand before
// refreshGoods and openLines read by them. The guard is lifted last.
void CountSheetDialog::FormActivate() {
    initialising_ = true;
    cxTab->setCurrentIndex(0);
    sideTabs->setCurrentIndex(0);
    mode_.clear();
    RzPanel_Input->hide();
    fillWarehouses(comCk, false);
    if (sheet_) {
        datePd->setDate(sheet_->date);
        gldjh->setText(sheet_->number);
        aname->setText(sheet_->sheetOperator);
        tnote->setText(sheet_->note);
        // The sheet list gives the warehouse only by name, so the entry is found by its text.
        // findText returns -1 for an unknown name, which leaves the box without a choice.
        // Warehouse and date are then locked, as an existing sheet keeps both.
        comCk->setCurrentIndex(comCk->findText(sheet_->warehouseName));
        comCk->setEnabled(false);
        datePd->setEnabled(false);
        newSheet_ = false;
    } else {
        datePd->setDate(Clock::today());
        // A proposal only: btnOk2Click replaces it with the number addCountLine returns once the
        // first line is stored.
        gldjh->setText(stocktake::newSheetNumber(Clock::now()));
        aname->setText(login().operatorName);
        comCk->setCurrentIndex(0);
        comCk->setEnabled(true);
        datePd->setEnabled(true);
        // A new sheet starts empty: no note or search left from the last one.
        tnote->clear();
        newSheet_ = true;
    }
    tkey->clear();
    sideTabs->reload();
    refreshGoods();
    openLines();
    initialising_ = false;
}

// Reloads the visible goods list for the sheet, the warehouse and, on the second tab, the class.
// The sheet number goes along so that goods already counted on it can be marked. The typed search
// text is applied again to the new rows.
void CountSheetDialog::refreshGoods() {
    Grid* g = shownGoods();
    const bool byClass = g == classGoodsGrid;
    // The warehouse's goods, read with a progress and 取消 should they take a while.
    searchWithProgress(this, [&] {
        g->setRows(
            stocktake::countableGoods(gldjh->text(), comCk->currentCode(), byClass, byClass ? classSn() : QString()));
        g->setQuickFilter(tkey->text().trimmed());
    });
}

void CountSheetDialog::openLines() {
    lineGrid->setRows(stocktake::entryLines(gldjh->text()));
    // From the first line on the sheet is bound to its warehouse and date. This only locks: when
    // the last line is deleted the two fields stay as they are until the dialog is activated
    // again.
    if (lineGrid->rowCount()) {
        comCk->setEnabled(false);
        datePd->setEnabled(false);
    }
}

// Takes the current goods into the sheet. A goods has one line per sheet, so one already there is
// changed after a question and not added twice. lineOfGoods gives 0 for a goods without a line: 0
// becomes an empty text and leads to adding, while 57 becomes "57" and leads to changing.
void CountSheetDialog::btnOKClick() {
    Grid* g = shownGoods();
    if (!g->rowCount()) return;
    const int row = g->currentRow() < 0 ? 0 : g->currentRow();
    const QString goods = g->text(row, QStringLiteral("g_sn"));
    const QString name = g->text(row, QStringLiteral("g_name"));
    const int line = stocktake::lineOfGoods(gldjh->text(), goods);
    const QString lineId = line ? QString::number(line) : QString();
    if (!lineId.isEmpty()) {
        if (!msg::ask(QStringLiteral("\"") + name + QStringLiteral("\"在仓库\"") + comCk->currentText() +
                          QStringLiteral("\"中已经存在，是否要修改盘点数量?"),
                      msg::Answer::Yes))
            return;
        // btnModiClick edits the current line, so the line found has to be made current first.
        for (int r = 0; r < lineGrid->rowCount(); ++r)
            if (lineGrid->text(r, QStringLiteral("id")) == lineId) lineGrid->setCurrentRow(r);
        btnModiClick();
        return;
    }
    mode_ = QStringLiteral("add");
    // A new line has no id yet, so the goods number is remembered for btnOk2Click. Moving to
    // another row in the goods list while the panel is open therefore doesn't change which goods
    // is counted.
    goodsSn_ = goods;
    RzPanel_Input->lblSn->setText(goods);
    RzPanel_Input->lblName->setText(name);
    RzPanel_Input->lblThird->setText(g->text(row, QStringLiteral("kc_sl")));
    // The stock is offered as the count, rounded because the field takes whole numbers only: a
    // stock of 12.6 is offered as 13. The label above keeps the figure as the grid shows it.
    RzPanel_Input->tpdsl->setText(QString::number(qRound64(g->value(row, QStringLiteral("kc_sl")).toDouble())));
    RzPanel_Input->show();
    RzPanel_Input->tpdsl->setFocus();
    RzPanel_Input->tpdsl->selectAll();
}

// Fills the panel from the current line and switches btnOk2Click to changing. The id must be set
// here, since it alone tells changeCount which line is meant.
void CountSheetDialog::btnModiClick() {
    if (!lineGrid->rowCount()) return;
    const int row = lineGrid->currentRow() < 0 ? 0 : lineGrid->currentRow();
    mode_ = QStringLiteral("modi");
    RzPanel_Input->lineId = lineGrid->value(row, QStringLiteral("id")).toInt();
    RzPanel_Input->lblSn->setText(lineGrid->text(row, QStringLiteral("g_sn")));
    RzPanel_Input->lblName->setText(lineGrid->text(row, QStringLiteral("g_name")));
    RzPanel_Input->lblThird->setText(lineGrid->text(row, QStringLiteral("kc_sl")));
    RzPanel_Input->tpdsl->setText(lineGrid->text(row, QStringLiteral("pd_sl")));
    RzPanel_Input->show();
    RzPanel_Input->tpdsl->setFocus();
    RzPanel_Input->tpdsl->selectAll();
}

void CountSheetDialog::btnDelClick() {
    if (!lineGrid->rowCount()) return;
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"), msg::Answer::No)) return;
    const int id =
        lineGrid->value(lineGrid->currentRow() < 0 ? 0 : lineGrid->currentRow(), QStringLiteral("id")).toInt();
    if (!attempt([&] { stocktake::deleteCountLine(id); })) return;
    // Both lists are read again: the line disappears below, and the goods loses its red mark above
    // because its gsn comes back empty.
    openLines();
    refreshGoods();
}

// Stores the count the panel holds. mode_ says how: btnOKClick sets "add" and btnModiClick "modi";
// with neither set nothing is written. After a failure the panel stays open with its entry, and
// the lists aren't reloaded.
void CountSheetDialog::btnOk2Click() {
    if (RzPanel_Input->tpdsl->text().trimmed().isEmpty()) {
        msg::info(QStringLiteral("盘点数量必须填写！"));
        return;
    }
    const double counted = RzPanel_Input->tpdsl->text().trimmed().toDouble();
    const QString note = tnote->text();
    bool ok = false;
    if (mode_ == QLatin1String("add")) {
        // The values are matched to CountLine by position, and nearly all are texts, so a swapped
        // pair would compile unnoticed. Keep the order of the struct.
        stocktake::CountLine line{
            gldjh->text(), comCk->currentCode(), Clock::dateText(datePd->date()), goodsSn_, counted,
            note,          aname->text()};
        stocktake::AddedLine added;
        // The flag is true only for the first line of a new sheet. With the first goods it is
        // true, newSheet_ then becomes false, and the second goods is added to the same sheet.
        ok = attempt([&] { added = stocktake::addCountLine(line, newSheet_ && lineGrid->rowCount() == 0); });
        if (ok) {
            // The stored number may differ from the proposed one. It has to be in the label before
            // openLines and refreshGoods run, as both read the sheet by the label's text.
            gldjh->setText(added.number);
            newSheet_ = false;
        }
    } else if (mode_ == QLatin1String("modi")) {
        // Here the note goes along with the count, where CountEditor::storeCount passes null. The
        // note field is read nowhere else in this dialog, so an edited note is stored only
        // together with a count.
        ok = attempt([&] { stocktake::changeCount(RzPanel_Input->lineId, counted, &note); });
    }
    if (!ok) return;
    openLines();
    refreshGoods();
    RzPanel_Input->hide();
}

}  // namespace jxc
