/*
 * Runs the assembly desk window, where draft_ holds the sheet being entered. A successful login
 * leads through beginWork to FormActivate, which takes back a left sheet or starts a new one. From
 * then on commands go to the desk engine with the number and operator from sheet(), and
 * reloadSheet reads the rows back into the grid. Submitting and saving share btn_ZhtjClick, told
 * apart by submitMode, and a successful finish starts the next sheet through initValue. The header
 * boxes are kept with the draft by headerKeeper_, and closing the window settles what becomes of
 * the draft.
 */
#include "assemblydesk/SheetWindow.h"

#include "assemblydesk/DeskDialogs.h"
#include "assemblydesk/HeldSheetQuery.h"
#include "assemblydesk/SheetPrint.h"
#include "assemblydesk/TemplateWindows.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "engine/admin/AdminService.h"
#include "engine/admin/LoginService.h"
#include "engine/assemblydesk/DeskPosting.h"
#include "engine/assemblydesk/DeskTemplates.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerService.h"
#include "ui/PartnerPanel.h"
#include "shell/Login.h"
#include "shell/PasswordDialog.h"
#include "shell/Skin.h"
#include "shell/Startup.h"
#include "shell/maintenance/ReportDesign.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/FileDialogs.h"
#include "ui/Grid.h"
#include "ui/LeftDocument.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

namespace {

// NoFocus leaves the keyboard focus in the grid when a bar button is clicked; the commitEdit call
// wired up in buildTopBar relies on that.
QToolButton* barButton(QWidget* parent, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(84);
    return b;
}

}  // namespace

SheetWindow::SheetWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(kProductTitle);
    setKeyPreview(true);
    auto* layout = new QVBoxLayout(this);
    look::windowMargins(layout);
    // Each builder appends to the window's layout, so the order of the calls is the order on
    // screen. The header keeper comes after them because it watches boxes that buildHeader
    // creates.
    buildTopBar();
    buildHeader();
    buildGrid();
    buildStatusBar();
    // The sheet keeps its header with its draft; a customer's code and name are kept together.
    headerKeeper_ = new HeaderKeeper(
        this, [this] { return &draft_; }, [this] { return draftHeader(); });
    // The date box is not in this list: a new date goes to the draft at once through
    // dateCgChanged, and showSheetDate reads it back from there.
    headerKeeper_->watch({tkh, comUser, comCk, comYhzh, tnote});
    built_ = true;
}

SheetWindow::~SheetWindow() = default;

void SheetWindow::buildTopBar() {
    auto* row = new QHBoxLayout;
    btn_Hb = barButton(this, QStringLiteral("交班(F3)"), QStringLiteral("快捷键F3"));
    btn_Mb = barButton(this, QStringLiteral("导入模板(F4)"), QStringLiteral("快捷键F4"));
    btn_Djcx = barButton(this, QStringLiteral("单据查询(F5)"), QStringLiteral("快捷键F5"));
    btn_Zhtj = barButton(this, QStringLiteral("提交单据(F6)"), QStringLiteral("快捷键F6"));
    btn_Bqjl = barButton(this, QStringLiteral("便签记录(F7)"), QStringLiteral("快捷键F7"));
    btn_Qtgn = barButton(this, QStringLiteral("其他功能(F8)"), QStringLiteral("快捷键F8"));
    btn_Exit = barButton(this, QStringLiteral("退出(Esc)"), QStringLiteral("快捷键Esc"));
    for (QToolButton* b : {btn_Hb, btn_Mb, btn_Djcx, btn_Zhtj, btn_Bqjl, btn_Qtgn, btn_Exit}) {
        row->addWidget(b);
        // The bar takes no focus, so a cell being edited is entered before the bar's command.
        connect(b, &QToolButton::pressed, this, [this] { cxGrid1View->commitEdit(); });
    }
    row->addStretch();
    connect(btn_Hb, &QToolButton::clicked, this, &SheetWindow::btn_HbClick);
    connect(btn_Mb, &QToolButton::clicked, this, &SheetWindow::btn_MbClick);
    connect(btn_Djcx, &QToolButton::clicked, this, &SheetWindow::btn_DjcxClick);
    connect(btn_Zhtj, &QToolButton::clicked, this, &SheetWindow::btn_ZhtjClick);
    connect(btn_Bqjl, &QToolButton::clicked, this, [] { WindowRegistry::showModal(QStringLiteral("TF_Bqjl")); });
    connect(btn_Exit, &QToolButton::clicked, this, &SheetWindow::close);

    PopupMenu_Qtgn = new QMenu(this);
    PopupMenu_Qtgn->addAction(QStringLiteral("保存配置单(不提交)(&U)"), this, &SheetWindow::btnRSaveClick);
    PopupMenu_Qtgn->addAction(QStringLiteral("预览配置单(&V)"), this, &SheetWindow::previewSheet);
    PopupMenu_Qtgn->addAction(QStringLiteral("导出Excel(&E)"), this, &SheetWindow::exportSheet);
    PopupMenu_Qtgn->addAction(QStringLiteral("保存为模板(&W)"), this, &SheetWindow::btnRMbClick);
    PopupMenu_Qtgn->addSeparator();
    PopupMenu_Qtgn->addAction(QStringLiteral("修改密码(&X)"), this,
                              [] { PasswordDialog::openForOperator(); });
    PopupMenu_Qtgn->addAction(QStringLiteral("编辑模板配件(&Y)"), this, &SheetWindow::btnRPjClick);
    PopupMenu_Qtgn->addAction(QStringLiteral("编辑配置打印模板(&Z)"), this, &SheetWindow::btnREditMbClick);
    // The menu opens at the button's lower left corner. F8 clicks this same button, so key and
    // mouse bring it up in the same place.
    connect(btn_Qtgn, &QToolButton::clicked, this,
            [this] { PopupMenu_Qtgn->popup(btn_Qtgn->mapToGlobal(QPoint(0, btn_Qtgn->height()))); });
    // layout() is typed as a plain QLayout; the cast holds because the constructor gave the window
    // a QVBoxLayout. The other builders depend on this too.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void SheetWindow::buildHeader() {
    auto* grid = new QGridLayout;
    gldjh = new QLabel(this);
    look::emphasise(gldjh);
    comUser = new CodeCombo(this);
    comCk = new CodeCombo(this);
    dateCg = new QDateEdit(this);
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    tkh = new QLineEdit(this);
    tkh->setMaxLength(32);
    tkh->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    btnSeleKh = look::chooserButton(this);
    comYhzh = new CodeCombo(this);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(32);
    KeyFilter::install(tnote);
    // The header is laid out before the login and its lists are read after it (and again for every
    // sheet), so no name is cut.
    for (CodeCombo* box : {comUser, comCk, comYhzh}) box->showEveryEntryWhole();
    // The back office adds and removes staff, warehouses and accounts while the desk runs: the lists
    // are read again as they drop down and when the desk comes back to the front.
    comUser->refillOnOpen(
        [this] { fillComboBoxSn(comUser, lists::staff(), QStringLiteral("u_name"), QStringLiteral("u_sn")); });
    comCk->refillOnOpen(
        [this] { fillComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("ck_sn")); });
    comYhzh->refillOnOpen(
        [this] { fillComboBoxSn(comYhzh, lists::accounts(), QStringLiteral("yh_name"), QStringLiteral("yh_sn")); });

    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    grid->addWidget(label("单据编号："), 0, 0);
    grid->addWidget(gldjh, 0, 1);
    grid->addWidget(label("装机顾问："), 0, 2);
    grid->addWidget(comUser, 0, 3);
    grid->addWidget(label("仓库："), 0, 4);
    grid->addWidget(comCk, 0, 5);
    grid->addWidget(label("单据日期："), 0, 6);
    grid->addWidget(dateCg, 0, 7);
    grid->addWidget(label("客户名称："), 1, 0);
    grid->addLayout(look::tight({tkh, btnSeleKh}), 1, 1);
    grid->addWidget(label("付款方式："), 1, 2);
    grid->addWidget(comYhzh, 1, 3);
    grid->addWidget(label("备注信息："), 1, 4);
    // Spans columns 5 to 7, so the second header row ends level with the date box above.
    grid->addWidget(tnote, 1, 5, 1, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 2);
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);

    RzPanelKh = new PartnerPanel(PartnerKind::Customer, {}, this,
                                 PartnerPanel::Modify | PartnerPanel::Add | PartnerPanel::Search);
    RzPanelKh->keepEveryCharacter();  // O'Brien电脑 and 100% are found as typed
    btnKhDel = plainButton(QStringLiteral("删除"), RzPanelKh);
    // Inserting at count - 1 puts the button before the row's last item: with 5 items it goes in
    // at index 4 and the old last item stays last.
    if (auto* row = RzPanelKh->findChild<QHBoxLayout*>()) row->insertWidget(row->count() - 1, btnKhDel);
    RzPanelKh->hide();
    // The panel asks for the customer code through a function, so it gets the value at that
    // moment, not the one from when the window was built.
    RzPanelKh->attach(tkh, btnSeleKh, [this] { return customerSn; });
    connect(RzPanelKh, &PartnerPanel::chosen, this, &SheetWindow::chooseCustomer);
    connect(btnKhDel, &QPushButton::clicked, this, &SheetWindow::deleteCustomer);
    static_cast<QVBoxLayout*>(layout())->addWidget(RzPanelKh);

    // This signal also fires when code sets the date, which is why showSheetDate blocks it.
    connect(dateCg, &QDateEdit::dateChanged, this, &SheetWindow::dateCgChanged);
}

void SheetWindow::buildGrid() {
    cxGrid1View = new Grid(this);
    cxGrid1View->setColumns(SlotCells::columns(QStringLiteral("配件数：")));
    static_cast<QVBoxLayout*>(layout())->addWidget(cxGrid1View, 1);
    // The cells get two functions: one names the rows to edit, read anew at each call so that it
    // follows draft_ when the sheet is replaced, and one reloads the window from the stored rows.
    cells = new SlotCells(
        cxGrid1View, [this] { return sheet(); }, [this] { reloadSheet(); }, this);

    barPopupMenu1 = cxGrid1View->contextMenu();
    // As the menu belongs to the grid, its former entries are removed before the sheet's commands
    // go in.
    barPopupMenu1->clear();
    barPopupMenu1->addAction(QStringLiteral("提交单据(&S)"), this, &SheetWindow::btn_ZhtjClick);
    barPopupMenu1->addAction(QStringLiteral("保存配置单(不提交)(&T)"), this, &SheetWindow::btnRSaveClick);
    barPopupMenu1->addAction(QStringLiteral("预览配置单(&U)"), this, &SheetWindow::previewSheet);
    barPopupMenu1->addSeparator();
    barPopupMenu1->addAction(QStringLiteral("清空当前配件(&V)"), this, &SheetWindow::btnRQk2Click);
    barPopupMenu1->addAction(QStringLiteral("清空整个单据(&W)"), this, &SheetWindow::btnRQkall2Click);
    barPopupMenu1->addSeparator();
    barPopupMenu1->addAction(QStringLiteral("编辑模板配件(&X)"), this, &SheetWindow::btnRPjClick);
    barPopupMenu1->addSeparator();
    barPopupMenu1->addAction(QStringLiteral("导入模板(&Y)"), this, &SheetWindow::btn_MbClick);
    barPopupMenu1->addAction(QStringLiteral("保存为模板(&Z)"), this, &SheetWindow::btnRMbClick);
    barPopupMenu1->addAction(QStringLiteral("导出Excel表格(&E)"), this, &SheetWindow::exportSheet);
}

void SheetWindow::buildStatusBar() {
    auto* row = new QHBoxLayout;
    RzStatusPane_Rj = new QLabel(QStringLiteral("Zorvek软件"), this);
    RzStatusPane_Admin = new QLabel(this);
    RzClockStatus1 = new QLabel(this);
    row->addWidget(RzStatusPane_Rj);
    row->addWidget(RzStatusPane_Admin);
    row->addWidget(RzClockStatus1);
    row->addWidget(new QLabel(QStringLiteral("按F2键锁定屏幕"), this));
    row->addWidget(new QLabel(QStringLiteral("按F1键查看帮助文档"), this), 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this,
            [this] { RzClockStatus1->setText(Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))); });
    // One tick per 1000 ms; the label stays empty until the first tick, a second after the window
    // is built.
    clock->start(1000);
}

void SheetWindow::showEvent(QShowEvent* event) {
    JxcDialog::showEvent(event);
    // A zero timer runs FormShow from the event loop once this show event has been handled, so the
    // login does not open in the middle of it. Two show events may queue it twice, which is why
    // FormShow tests the flag again.
    if (!firstShowDone_) QTimer::singleShot(0, this, &SheetWindow::FormShow);
}

void SheetWindow::FormShow() {
    if (firstShowDone_) return;
    firstShowDone_ = true;
    WindowRegistry::window(QStringLiteral("TF_Skin"));
    ChangeSkin(storedSkin());
    // Connected before the login opens, so that the first login already fills the status bar.
    connect(&WindowRegistry::get<LoginDialog>(QStringLiteral("TF_Login")), &LoginDialog::loggedIn, this,
            [this](const QString& admin, const QString& software) {
                RzStatusPane_Admin->setText(admin);
                RzStatusPane_Rj->setText(software);
            });
    JxcDialog::noteModalChildOpening(this);
    LoginDialog::openFor(LoginDialog::Reason::Start, this, [this] { afterLogin(); });
}

void SheetWindow::afterLogin() {
    if (!WindowRegistry::get<LoginDialog>(QStringLiteral("TF_Login")).succeeded()) return;  // the login ends the program
    beginWork();
}

// Sets firstShowDone_ as well, so that when work begins without FormShow having run, a later show
// event does not bring up the login.
void SheetWindow::beginWork() {
    firstShowDone_ = true;
    loggedIn_ = true;
    FormActivate();
}

void SheetWindow::FormActivate() {
    if (!loggedIn_ || draft_.isOpen()) return;  // the sheet on screen survives every dialog
    // Loaded before the title is built and before resetHeader asks for the default customer and
    // warehouse.
    loadSystemParams();
    setWindowTitle(kProductTitle + QStringLiteral(" 前台装机端 [") + companyInfo().shortName +
                   QStringLiteral("] 2012V1"));
    // A sheet the operator left with parts on it in a desk that ended comes back first, if they say so.
    operator_ = login().operatorName;
    if (std::optional<DocumentDraft> left =
            offerLeftDocument(entryKind(EntryKind::DeskSheet), operator_, OfferedAgain::NextStart)) {
        draft_ = *left;
        headerKeeper_->hold();
        // Its header as typed, over the defaults (none kept: an older sheet keeps the defaults).
        {
            // The guard covers just this block, where resetHeader writes the boxes; those writes
            // are the program's, not the operator's.
            HeaderKeeper::Filling filling(headerKeeper_);
            resetHeader();
        }
        headerKeeper_->showKept([this](const DraftHeader& kept) { showDraftHeader(kept); });
        // The date comes from the draft, as the kept header carries none.
        showSheetDate();
        reloadSheet();
        return;
    }
    startSheet(desk::TemplateValues::Kept);
}

// The sheet after a finished one starts with template values at Zero, whereas the first sheet
// after login and an imported template use Kept.
void SheetWindow::initValue() { startSheet(desk::TemplateValues::Zero); }

void SheetWindow::showSheetDate() {
    // Without the block, setDate would emit dateChanged and dateCgChanged would try to move the
    // draft to the date it already has. With no open draft the box shows today.
    dateCg->blockSignals(true);
    dateCg->setDate(draft_.isOpen() ? draft_.date() : Clock::today());
    dateCg->blockSignals(false);
}

// Puts the boxes back to their defaults but leaves draft_ and the date alone. Callers wrap it in a
// HeaderKeeper::Filling.
void SheetWindow::resetHeader() {
    RzPanelKh->hide();
    tnote->clear();
    // "1" submits and "0" holds; btnRSaveClick sets "0" just for the length of its own call.
    submitMode = QStringLiteral("1");
    // The code and the name shown are set as a pair, because form() reads the code from customerSn
    // and the name from the box.
    customerSn = getDefaultKhSn();
    tkh->setText(getDefaultKhName());
    RzPanelKh->tkey->clear();
    comUser->blockSignals(true);
    comUser->refill();
    // The first entry is the default; -1 leaves the box without a choice when the list is empty.
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    comUser->blockSignals(false);
    comCk->refill();
    // findText gives -1 when the default warehouse is not in the list, so none is chosen rather
    // than some other one.
    comCk->setCurrentIndex(comCk->findText(getDefaultCkName()));
    comYhzh->refill();
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    reloadWarranties();
}

void SheetWindow::refillHeaderLists() {
    // Nothing is read before the login, though the window may become active earlier.
    if (!loggedIn_) return;
    // Read again, not chosen (a refill signals no change): the sheet neither changes nor keeps its header.
    for (CodeCombo* box : {comUser, comCk, comYhzh}) box->refill();
}

void SheetWindow::becameActive() { refillHeaderLists(); }

void SheetWindow::startSheet(desk::TemplateValues values) {
    operator_ = login().operatorName;
    {
        HeaderKeeper::Filling filling(headerKeeper_);
        resetHeader();
    }
    // The default header is the start's, kept with the new sheet: only what differs is a change.
    attempt([&] {
        // Discarding and starting share one attempt: if discardSheet throws, the next line is not
        // reached and draft_ is not replaced. draftHeader() is read after resetHeader, so it
        // carries the defaults.
        if (draft_.isOpen()) desk::discardSheet(draft_);
        draft_ = desk::startSheet(Clock::today(), operator_, desk::defaultTemplate(operator_), values, draftHeader());
    });
    headerKeeper_->started();
    showSheetDate();
    reloadSheet();
}

// Built from the draft at each call and best not stored across steps, since leaving a taken number
// or handing the sheet over may change what it names.
desk::RowsOf SheetWindow::sheet() const { return {draft_.number(), draft_.operatorName()}; }

// Brings number and rows on screen in line with the stored sheet. Commands that change rows call
// it even after a failed attempt, so the grid does not go on showing a change that was not stored.
// Without an open draft the grid becomes empty.
void SheetWindow::reloadSheet() {
    if (draft_.isOpen()) draft_.sync();
    gldjh->setText(draft_.number());
    // Read before setRows, so that the operator's place in the list can be restored.
    const int row = cxGrid1View->currentRow();
    cxGrid1View->setRows(draft_.isOpen() ? desk::sheetRows(sheet()) : Rows());
    // The old row is clamped to the new list: with 5 rows left, row 7 becomes row 4, and -1 for no
    // row becomes 0.
    if (cxGrid1View->rowCount() > 0) cxGrid1View->setCurrentRow(qBound(0, row, cxGrid1View->rowCount() - 1));
}

qint64 SheetWindow::currentLineId() const { return cells->currentId(); }

QString SheetWindow::currentClassSn() const { return cells->currentClassSn(); }

// Counts the rows in the grid, not the stored ones, so preview, PDF and export reload first.
bool SheetWindow::sheetHasRows() const { return cxGrid1View->rowCount() > 0; }

void SheetWindow::reloadWarranties() { cells->reloadWarranties(); }

void SheetWindow::pickPart() { cells->pickPart(); }

void SheetWindow::btnRQk2Click() {
    if (!sheetHasRows()) return;
    attempt([&] { desk::clearLine(sheet(), currentLineId()); });
    reloadSheet();
}

void SheetWindow::btnRQkall2Click() {
    if (!sheetHasRows()) return;
    if (!msg::ask(QStringLiteral("您确定要清除整个单据吗！"), msg::Answer::No)) return;
    attempt([&] { desk::clearAllLines(sheet()); });
    reloadSheet();
}

void SheetWindow::dateCgChanged() {
    // With no open draft there is nothing to move, and the date box keeps what was picked.
    if (!draft_.isOpen()) return;
    attempt([&] { desk::moveSheetToDate(draft_, dateCg->date()); });
    reloadSheet();
}

void SheetWindow::btn_HbClick() {
    LoginDialog::openFor(LoginDialog::Reason::ShiftChange, this, [this] {
        // The sheet on screen goes on with the operator now logged in.
        if (draft_.isOpen() && login().operatorName != draft_.operatorName())
            attempt([&] { desk::handOverSheet(draft_, login().operatorName); });
        // Set after the comparison above, which works from the draft's operator and not from this
        // field.
        operator_ = login().operatorName;
        reloadSheet();
    });
}

void SheetWindow::btn_MbClick() {
    TemplateManager::openFor([this](const QString& number, ShownRow shown) { importTemplate(number, shown); });
}

void SheetWindow::importTemplate(const QString& templateNumber, ShownRow shownRow) {
    attempt([&] { desk::loadTemplate(sheet(), templateNumber, desk::TemplateValues::Kept, shownRow); });
    reloadSheet();
}

void SheetWindow::btn_DjcxClick() { WindowRegistry::showModal(QStringLiteral("TF_Qtdjcx")); }

void SheetWindow::btnRSaveClick() {
    // The mode goes back to "1" after the call because btn_ZhtjClick has several early returns,
    // such as a cancelled settlement; without that, the next submit would hold the sheet instead.
    submitMode = QStringLiteral("0");
    btn_ZhtjClick();
    submitMode = QStringLiteral("1");
}

void SheetWindow::btn_ZhtjClick() {
    if (!draft_.isOpen()) return;
    // Another program may have changed what the rows are (a class gone or renamed): the grid shows
    // them again before anything is counted or asked.
    reloadSheet();
    // Taken once at the start, so the choice stays fixed through the dialogs and calls that
    // follow.
    const bool hold = submitMode == QLatin1String("0");
    // Read after the reload, so lineCount is the number of rows now stored.
    desk::SheetForm f = form();
    // Checked before the settlement asks anything.
    if (!attempt([&] { desk::sheetInput(f); })) return;
    // A number stored meanwhile by a program that does not reserve its numbers is left first.
    bool moved = false;
    if (!attempt([&] { moved = draft_.leaveTakenNumber(); })) return;
    // sheet() now names the new number, so the window is reloaded before the amount due is worked
    // out and shown.
    if (moved) reloadSheet();
    const double due = desk::sheetDue(sheet());
    // settle writes its result into f.settled. When it returns false the function ends with the
    // draft still open and the header untouched.
    if (!SettlementDialog::settle(due, &f.settled)) return;
    // Run a second time because f now also carries the settlement; the first run served just as
    // the early check.
    const desk::SheetHeader h = desk::sheetInput(f);
    const bool stockTest = desk::stockTestApplies(login());
    if (!attempt([&] {
            desk::finishSheet(draft_, h, hold ? desk::SheetEnd::Hold : desk::SheetEnd::Submit, stockTest, login());
        })) {
        // After a failure the sheet and its header stay on screen for another try; only a finished
        // sheet goes on to initValue.
        reloadSheet();
        return;
    }
    initValue();
}

// Collects what the window shows, except for settled, which btn_ZhtjClick has the settlement fill
// in later.
desk::SheetForm SheetWindow::form() const {
    desk::SheetForm f;
    f.lineCount = cxGrid1View->rowCount();
    f.customerSn = customerSn;
    f.customerName = tkh->text();
    f.staffSn = comUser->currentCode();
    f.warehouseSn = comCk->currentCode();
    f.date = dateCg->date();
    // The account goes by its displayed text, unlike staff and warehouse, which go by code;
    // showDraftHeader therefore looks it up with findText.
    f.account = comYhzh->currentText();
    f.note = tnote->text();
    return f;
}

// Goes through form() so that the kept header and the submitted one are read from the same boxes.
// The date and line count are left out.
DraftHeader SheetWindow::draftHeader() const {
    const desk::SheetForm f = form();
    DraftHeader h;
    h.partnerSn = f.customerSn;
    h.partnerName = f.customerName;
    h.staffSn = f.staffSn;
    h.warehouseSn = f.warehouseSn;
    h.account = f.account;
    h.note = f.note;
    return h;
}

void SheetWindow::showDraftHeader(const DraftHeader& kept) {
    // The customer box as typed: a name that is not the chosen customer's is refused on submitting,
    // as it was before.
    customerSn = kept.partnerSn;
    tkh->setText(kept.partnerName);
    // A staff member or warehouse gone since shows none, so that submitting asks for one (装机顾问,
    // 仓库) instead of taking another.
    comUser->setCurrentIndex(comUser->indexOfCode(kept.staffSn));
    comCk->setCurrentIndex(comCk->indexOfCode(kept.warehouseSn));
    // Unlike the two boxes above, an empty or vanished account leaves the default that resetHeader
    // chose instead of showing none.
    if (const int i = comYhzh->findText(kept.account); !kept.account.isEmpty() && i >= 0) comYhzh->setCurrentIndex(i);
    tnote->setText(kept.note);
}

// The name is printed as it stands in the box, while the telephone is looked up by customerSn.
bool SheetWindow::fillReport(Report& report) {
    return loadSheetPrint(report, desk::sheetRows(sheet()), tnote->text().trimmed(), tkh->text().trimmed(),
                          partnerCard(PartnerKind::Customer, customerSn).tele);
}

void SheetWindow::previewSheet() {
    reloadSheet();
    if (!sheetHasRows()) return;
    Report r;
    if (fillReport(r)) r.preview();
}

bool SheetWindow::printSheetToPdf(const QString& path) {
    reloadSheet();
    if (!sheetHasRows()) return false;
    Report r;
    // False covers an empty sheet, a template that does not load and a failed PDF; the PDF is not
    // tried unless the report was filled.
    return fillReport(r) && r.printToPdf(path);
}

void SheetWindow::exportSheet() {
    reloadSheet();
    if (!sheetHasRows()) return;
    cxGrid1View->exportWithDialog();
}

void SheetWindow::btnRMbClick() {
    // Captured by value: the function given to the dialog keeps its own copy, so it does not
    // depend on this call's locals and goes on naming the sheet that was open when the dialog was
    // asked for.
    const desk::RowsOf rows = sheet();
    TemplatePropsDialog::openNew([rows](const desk::TemplateProps& p) { return desk::saveSheetAsTemplate(p, rows); });
}

bool SheetWindow::btnREditMbClick() {
    // Created on first use and then reused; the window is its parent and so deletes it.
    if (!designer) designer = new ReportDesignDialog(this);
    if (!designer->loadTemplate(homePath(QStringLiteral("report/pzmb.html")))) return false;
    JxcDialog::noteModalChild(this, designer);
    // show() returns at once, so a test can go on with the open designer, while exec() waits until
    // it is closed.
    if (WindowRegistry::testMode())
        designer->show();
    else
        designer->exec();
    return true;
}

void SheetWindow::btnRPjClick() {
    SlotEditor::openFor(sheet(), [this] { reloadSheet(); });
}

void SheetWindow::chooseCustomer(const QString& sn, const QString& name) {
    customerSn = sn;
    tkh->setText(name);
}

void SheetWindow::deleteCustomer() {
    // Only the customer the user sees highlighted, as 确定 and 修改 take it.
    const int row = RzPanelKh->grid->highlightedRow();
    // With no highlighted row the code stays empty and the next line returns.
    const QString sn = row < 0 ? QString() : RzPanelKh->grid->text(row, QStringLiteral("kh_sn"));
    if (sn.isEmpty()) return;
    const qint64 shown = RzPanelKh->grid->value(row, QStringLiteral("id")).toLongLong();
    // Checked before the question, so the user is not asked to confirm a delete that would be
    // refused. The panel is reloaded then, since its row may be out of date.
    if (!attempt([&] { checkPartnerDeletable(PartnerKind::Customer, sn, shown); })) return RzPanelKh->reload();
    if (!msg::ask(partnerInfo(PartnerKind::Customer).deleteQuestion, msg::Answer::No)) return;
    attempt([&] { deletePartner(PartnerKind::Customer, sn, shown); });
    RzPanelKh->reload();
}

// Returns true when the key has been used. While the customer panel is open, F5, F8, Esc and the
// keys without a case of their own go to it; F1 to F4, F6 and F7 keep their window commands.
bool SheetWindow::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F1:
            files::openExternally(QUrl::fromLocalFile(homePath(QStringLiteral("readme.htm"))));
            return true;
        case Qt::Key_F2:
            WindowRegistry::showModal(QStringLiteral("TF_Xtsd"));
            return true;
        case Qt::Key_F3:
            btn_HbClick();
            return true;
        case Qt::Key_F4:
            btn_MbClick();
            return true;
        case Qt::Key_F5:
            // The panel's answer is returned as it is, so a key it does not take is left unused
            // and does not open the query window behind it.
            if (RzPanelKh->isVisible()) return RzPanelKh->handleKey(event->key());
            btn_DjcxClick();
            return true;
        case Qt::Key_F6:
            btn_ZhtjClick();
            return true;
        case Qt::Key_F7:
            WindowRegistry::showModal(QStringLiteral("TF_Bqjl"));
            return true;
        case Qt::Key_F8:
            if (RzPanelKh->isVisible()) return RzPanelKh->handleKey(event->key());
            // click() also emits pressed, so a cell being edited is entered before the menu opens.
            btn_Qtgn->click();
            return true;
        case Qt::Key_Escape:
            if (RzPanelKh->isVisible()) return RzPanelKh->handleKey(event->key());
            close();
            return true;
        default:
            return RzPanelKh->isVisible() && RzPanelKh->handleKey(event->key());
    }
}

// Sent through close() so that a rejected dialog also meets the question and the draft handling in
// closeEvent.
void SheetWindow::reject() { close(); }

// Accepts or ignores the event itself. QDialog's own handler would call reject(), which here leads
// back to close().
void SheetWindow::closeEvent(QCloseEvent* event) {
    // Before the login there is no sheet to settle, and once the exit is confirmed a further close
    // event passes without asking again.
    if (exitConfirmed_ || !loggedIn_) {
        event->accept();
        return;
    }
    if (!msg::ask(QStringLiteral("是否要退出系统？"), msg::Answer::Yes)) {
        event->ignore();
        return;
    }
    // Set before the remaining steps, so a close event raised while the program ends takes the
    // short way above.
    exitConfirmed_ = true;
    // A sheet nobody changed goes with its number; a changed one waits for the next start.
    headerKeeper_->keepNow();
    attempt([&] { desk::leaveSheetAtExit(draft_); });
    writeLog(QStringLiteral("退出系统"));
    event->accept();
    terminateProgram();
}

}  // namespace jxc
