/*
 * Drives four windows over the desk:: services: a list of templates with their lines, a dialog for
 * a template's name, note and flags, an editor of a template's lines, and a picker of slots. The
 * list hands the number and header row id it shows to the services, so that a template deleted or
 * remade meanwhile is refused rather than mistaken for the one on screen. The editor and the
 * picker change working rows found by number and operator; a template's own lines are written when
 * the editor saves through the properties dialog. Windows are opened through WindowRegistry,
 * filled by start() or a stored callback, and report back through a callback that makes the opener
 * read its data again.
 */
#include "assemblydesk/TemplateWindows.h"

#include "assemblydesk/DeskDialogs.h"
#include "assemblydesk/PartColumns.h"
#include "assemblydesk/SheetPrint.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// Flags arrive as text. "True" and "1" count as set; other text counts as not set, including empty
// text and "true" in lower case.
bool isTrue(const QString& bit) { return bit == QLatin1String("True") || bit == QLatin1String("1"); }

// The configuration-sheet print of a template's or edited template's lines with the template's note.
void previewLines(const Rows& lines, const QString& note) {
    Report r;
    if (loadSheetPrint(r, lines, note)) r.preview();
}

}  // namespace

// ---------------------------------------------------------------- manager

TemplateManager::TemplateManager(QWidget* parent) : QueryWindow(parent, QStringLiteral("查询日期："), Export | Exit) {
    setWindowTitle(QStringLiteral("模板配置管理"));
    setKeyPreview(true);
    resize(1000, 620);
    btn_Add = addToolButton(QStringLiteral("增加"), [this] { btn_AddClick(); });
    btn_Modi = addToolButton(QStringLiteral("修改"), [this] { btn_ModiClick(); });
    btn_Dele = addToolButton(QStringLiteral("删除"), [this] { btn_DeleClick(); });
    btn_Import = addToolButton(QStringLiteral("导入"), [this] { btnSeleClick(); });
    btn_Yulan = addToolButton(QStringLiteral("预览"), [this] { previewTemplate(); });
    tMbName1 = new QLineEdit(this);
    tMbName1->setToolTip(QStringLiteral("回车键开始查询"));
    KeyFilter::install(tMbName1);
    btnSele = plainButton(QStringLiteral("选择该模板(F5)"), this);
    period->row->addWidget(new QLabel(QStringLiteral("输入模板信息查询："), this));
    period->row->addWidget(tMbName1, 1);
    period->row->addWidget(btnSele);
    // Typing alone does not search; the query runs on Enter and takes the text as it is then.
    connect(tMbName1, &QLineEdit::returnPressed, this, &TemplateManager::runQuery);
    connect(btnSele, &QPushButton::clicked, this, &TemplateManager::btnSeleClick);

    GridColumn number = cols::text("gl_djh", "模板编号", 130, true);
    number.footerCaption = QStringLiteral("模板数：");
    GridColumn gy(QStringLiteral("mb_gy"), QStringLiteral("公用模板"), GridColumn::Check);
    GridColumn mr(QStringLiteral("mb_mr"), QStringLiteral("默认模板"), GridColumn::Check);
    grid->setColumns({number, cols::text("mb_rq", "创建日期", 90), cols::text("mb_name", "模板名称", 180),
                      cols::money("mb_hjje", "配件总金额", kMoney, true, 110), gy, mr,
                      cols::text("a_name", "操作员", 80), cols::text("mb_note", "备注", 160)});
    // Moving through the list loads the lines of the row arrived at, so the lower grid follows
    // without a command of its own.
    connect(grid, &Grid::currentRowChanged, this, &TemplateManager::showLines);
    connect(grid, &Grid::rowDoubleClicked, this, &TemplateManager::btnSeleClick);

    lblMb = new QLabel(this);
    look::inform(lblMb);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("单据的详细信息："), this));
    row->addWidget(lblMb, 1);
    pageLayout->addLayout(row);
    gridLines = new Grid(this);
    gridLines->setColumns(
        QList<GridColumn>{cols::text("gl_djh", "模板编号", 120, true), cols::text("gc_name", "分类名称", 90)} +
        partLineColumns("mb_dj", "mb_sl", "mb_zje"));
    // The lines get as much room as the list above them, and never less than a few rows.
    gridLines->setMinimumRows(5);
    pageLayout->addWidget(gridLines, 1);
    pageLayout->setStretchFactor(grid, 1);

    // The grid's own context menu is reused: its stock entries are cleared and the template
    // commands put in their place.
    popup = grid->contextMenu();
    popup->clear();
    popup->addAction(QStringLiteral("预览模板(&R)"), this, &TemplateManager::previewTemplate);
    popup->addAction(QStringLiteral("模板导入(&S)"), this, &TemplateManager::btnSeleClick);
    popup->addSeparator();
    popup->addAction(QStringLiteral("复制模板(&T)"), this, &TemplateManager::copyTemplate);
    QAction* paste = popup->addAction(QStringLiteral("粘贴模板(&U)"), this, &TemplateManager::pasteTemplate);
    QAction* pub = popup->addAction(QStringLiteral("设为公共模板(&V)"), this, &TemplateManager::togglePublic);
    QAction* def = popup->addAction(QStringLiteral("设为默认模板(&W)"), this, &TemplateManager::toggleDefault);
    popup->addSeparator();
    popup->addAction(QStringLiteral("新建模板(&X)"), this, &TemplateManager::btn_AddClick);
    popup->addAction(QStringLiteral("修改模板(&Y)"), this, &TemplateManager::btn_ModiClick);
    popup->addAction(QStringLiteral("删除模板(&Z)"), this, &TemplateManager::btn_DeleClick);
    // The captions and enabled states depend on the current row and on whether a copy is waiting,
    // so they are worked out as the menu opens. The flag test is the same one togglePublic and
    // toggleDefault make: a row with mb_gy "True" offers 取消公共模板, and choosing it passes false to
    // setPublic.
    connect(popup, &QMenu::aboutToShow, this, [this, paste, pub, def] {
        paste->setEnabled(!copiedNumber.isEmpty());
        pub->setText(isTrue(grid->currentText(QStringLiteral("mb_gy"))) ? QStringLiteral("取消公共模板(&V)")
                                                                        : QStringLiteral("设为公共模板(&V)"));
        def->setText(isTrue(grid->currentText(QStringLiteral("mb_mr"))) ? QStringLiteral("取消默认模板(&W)")
                                                                        : QStringLiteral("设为默认模板(&W)"));
        // The default flag of the built-in template cannot be switched from here; its public flag
        // has no such limit in this menu.
        def->setEnabled(currentNumber() != desk::kBuiltInTemplate);
    });
}

void TemplateManager::openFor(std::function<void(const QString&, ShownRow)> import) {
    WindowRegistry::open<TemplateManager>(QStringLiteral("TF_Mbgl"),
                                          [&](TemplateManager& w) { w.import_ = std::move(import); });
}

void TemplateManager::FormActivate() {
    // A copied template does not outlast the next activation. The name filter is emptied before
    // the base class is activated, so whatever the base does there finds it blank. copiedRow_ may
    // stay, because pasteTemplate looks at copiedNumber first.
    copiedNumber.clear();
    tMbName1->clear();
    QueryWindow::FormActivate();
}

QString TemplateManager::currentNumber() const { return grid->currentText(QStringLiteral("gl_djh")); }

// Gives 0 when the text is empty or not a number.
qint64 TemplateManager::currentRowId() const { return grid->currentText(QStringLiteral("id")).toLongLong(); }

bool TemplateManager::onShownRow(const std::function<void(const QString&, qint64)>& act) {
    if (grid->rowCount() == 0) return false;
    // Number and id are taken from the same row before `act` runs. A number can be used again for
    // another template, so the id is what tells the two apart.
    const QString n = currentNumber();
    const qint64 shown = currentRowId();
    // `act` returns nothing, so it refuses by throwing; attempt() turns that into false.
    if (attempt([&] { act(n, shown); })) return true;
    // Refused (another desk deleted the template, or made another under its number): the list shows
    // what there is now.
    runQuery();
    return false;
}

void TemplateManager::runQuery() {
    // Read before setRows replaces the rows, so that the same template can be made current again
    // afterwards.
    const QString keep = currentNumber();
    grid->setRows(desk::templates(period->fromText(), period->toText(), tMbName1->text()));
    selectTemplate(keep);
}

// Makes the template with this number current. When the number is not in the list, because it was
// deleted or falls outside the period or the name filter, the current row stays where the grid has
// it.
void TemplateManager::selectTemplate(const QString& number) {
    for (int i = 0; i < grid->rowCount(); ++i)
        if (grid->text(i, QStringLiteral("gl_djh")) == number) grid->setCurrentRow(i);
    // Called whether or not a row matched, since the current row may not have changed and the grid
    // then has no reason to signal. An emptied list also gets its details cleared this way.
    showLines();
}

void TemplateManager::showLines() {
    // With no row there is no number to look up, and the previous template's name and lines would
    // otherwise stay on screen.
    if (grid->rowCount() == 0) {
        lblMb->clear();
        gridLines->clear();
        return;
    }
    lblMb->setText(currentNumber() + QLatin1Char(' ') + grid->currentText(QStringLiteral("mb_name")));
    gridLines->setRows(desk::templateLines(currentNumber()));
}

void TemplateManager::btn_AddClick() {
    const QString op = login().operatorName;
    TemplatePropsDialog::openNew([this, op](const desk::TemplateProps& p) {
        // The list is read again before selectTemplate, which can find the new number only once
        // its row is there. If createTemplate throws, neither step runs and the list stays as it
        // was.
        const QString n = desk::createTemplate(p, op);
        runQuery();
        selectTemplate(n);
        return n;
    });
}

void TemplateManager::btn_ModiClick() {
    onShownRow([this](const QString& n, qint64 shown) {
        // Checked before the editor opens, so a row that is out of date leads to a message and a
        // fresh list instead of an editor. The editor gets the same id and checks with it again
        // when loading and saving.
        desk::requireShownTemplate(n, shown);
        // The editor calls this after saving and also when it is left without saving, so the list
        // is read again in both cases.
        const auto after = [this] { runQuery(); };
        TemplateEditor::openFor(n, after, shown);
    });
}

void TemplateManager::btn_DeleClick() {
    if (grid->rowCount() == 0) return;
    const QString n = currentNumber();
    // Asked before the question, so that the user does not confirm a deletion that would be turned
    // down anyway.
    if (!attempt([&] { desk::checkTemplateDeletable(n); })) return;
    // Taken before the question is shown: what is deleted is the row the user was looking at when
    // asked.
    const qint64 shown = currentRowId();
    if (!msg::ask(QStringLiteral("您确定要删除该模板信息吗！"), msg::Answer::No)) return;
    attempt([&] { desk::deleteTemplate(n, shown); });
    // Runs after a refusal too, since the list may then be out of date.
    runQuery();
}

// Reached from the button, the toolbar, F5, a double click and the menu, so the question is asked
// here, once for them. 否 is the preset answer because the import overwrites the sheet.
void TemplateManager::btnSeleClick() {
    if (grid->rowCount() == 0) return;
    if (!msg::ask(QStringLiteral("导入的模板内容将覆盖在主窗口中显示的当前配置单信息，\r\n\r\n确定要导入该模板吗？"),
                  msg::Answer::No))
        return;
    // The template the row shows, checked once 是 is answered; the sheet's load checks it again.
    onShownRow([this](const QString& n, qint64 shown) {
        desk::requireShownTemplate(n, shown);
        // The manager closes before the import starts, so the sheet loads with this window out of
        // the way. A refusal by requireShownTemplate comes earlier and leaves the manager open
        // with its list refreshed.
        accept();
        if (import_) import_(n, shown);
    });
}

void TemplateManager::previewTemplate() {
    // Read from the row before onShownRow, because a refusal there replaces the rows.
    const QString note = grid->currentText(QStringLiteral("mb_note"));
    Rows lines;
    // Fetching the lines can be refused and happens inside; the preview itself runs outside, so
    // that trouble with the report does not count as a refused template. On an empty list
    // onShownRow gives false and no preview opens.
    if (onShownRow([&](const QString& n, qint64 shown) { lines = desk::printableTemplateLines(n, shown); }))
        previewLines(lines, note);
}

// exportList() leads here, so the window's export writes the lines of the current template, not
// the list of templates.
void TemplateManager::exportLines() {
    if (gridLines->rowCount() > 0) gridLines->exportWithDialog();
}

void TemplateManager::copyTemplate() {
    if (grid->rowCount() == 0) return;
    // A copy remembers just the number and the row id; the template's content is not read until
    // the paste.
    copiedNumber = currentNumber();
    copiedRow_ = currentRowId();
}

void TemplateManager::pasteTemplate() {
    if (grid->rowCount() == 0 || copiedNumber.isEmpty()) return;
    const QString from = copiedNumber;
    const qint64 copied = copiedRow_;
    const QString op = login().operatorName;
    attempt([&] { desk::pasteTemplate(from, op, copied); });
    // One copy serves one paste: the number is dropped even if the paste was refused, and the menu
    // entry is greyed until something is copied again.
    copiedNumber.clear();
    runQuery();
}

// The switches set what the menu offered for the row shown (设为… or 取消…), not the flag's opposite
// whatever another desk made it meanwhile.
void TemplateManager::togglePublic() {
    // Worked out from the row as shown, before any service call. With mb_gy "1" this is false, and
    // setPublic gets false even if another desk has cleared the flag in the meantime.
    const bool isPublic = !isTrue(grid->currentText(QStringLiteral("mb_gy")));
    // The list is read again here after a success; after a refusal onShownRow has already done it.
    if (onShownRow([isPublic](const QString& n, qint64 shown) { desk::setPublic(n, isPublic, shown); })) runQuery();
}

void TemplateManager::toggleDefault() {
    const bool isDefault = !isTrue(grid->currentText(QStringLiteral("mb_mr")));
    if (onShownRow([isDefault](const QString& n, qint64 shown) { desk::setDefault(n, isDefault, shown); })) runQuery();
}

bool TemplateManager::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnSeleClick();
        // True marks the key as handled, and the base class does not see F5.
        return true;
    }
    return QueryWindow::FormKeyDown(event);
}

// ---------------------------------------------------------------- properties

TemplatePropsDialog::TemplatePropsDialog(QWidget* parent) : EditDialog(parent) {
    setWindowTitle(QStringLiteral("配置单模板保存设置"));
    auto* grid = new QGridLayout;
    tname = new QLineEdit(this);
    tname->setMaxLength(100);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(200);
    grid->addWidget(new QLabel(QStringLiteral("模板名称："), this), 0, 0);
    grid->addWidget(tname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("模板说明："), this), 1, 0);
    grid->addWidget(tnote, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("说明："), this), 2, 0, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("1、所有操作员登录后都可以看到的模板，称为公用模板。\n"
                                              "2、该操作员登录系统后，自己设置的默认模板将自动导入主窗口。"),
                               this),
                    2, 1);
    body->addLayout(grid);
    chkGy = new QCheckBox(QStringLiteral("设置该模板为公用模板"), this);
    chkMr = new QCheckBox(QStringLiteral("设置为当前操作员的默认模板"), this);
    body->addWidget(chkGy);
    body->addWidget(chkMr);
    // The checks read the fields when they run, not now, so they judge what was typed last. The
    // length limits above only stop the typing; the engine has its own say on name and note.
    addEngineCheck([this] { desk::checkTemplateName(tname->text()); }, tname);
    addEngineCheck([this] { desk::checkTemplateNote(tnote->text()); }, tnote);
    resize(520, 260);
}

desk::TemplateProps TemplatePropsDialog::props() const {
    desk::TemplateProps p;
    // Name and note go over exactly as typed, without trimming.
    p.name = tname->text();
    p.note = tnote->text();
    p.isPublic = chkGy->isChecked();
    p.isDefault = chkMr->isChecked();
    return p;
}

void TemplatePropsDialog::openNew(std::function<QString(const desk::TemplateProps&)> create) {
    desk::TemplateProps fresh;
    // A new template starts as public and not as the operator's default; name and note start
    // empty.
    fresh.isPublic = true;
    fresh.isDefault = false;
    WindowRegistry::open<TemplatePropsDialog>(QStringLiteral("TF_Mbgl_Add"), [&](TemplatePropsDialog& d) {
        d.start(fresh, [create = std::move(create)](const desk::TemplateProps& p) {
            // The success message follows the creation: if `create` throws, it is not shown. The
            // number is kept so that it can be returned after the message.
            const QString n = create(p);
            msg::info(QStringLiteral("模板创建成功！"));
            return n;
        });
    });
}

void TemplatePropsDialog::openEdit(const QString& number, std::function<void(const desk::TemplateProps&)> save) {
    // The stored properties are read before the dialog opens, so it appears already filled.
    const Rows h = desk::templateHeader(number);
    desk::TemplateProps shown;
    shown.name = h.text(0, QStringLiteral("mb_name"));
    shown.note = h.text(0, QStringLiteral("mb_note"));
    shown.isPublic = isTrue(h.text(0, QStringLiteral("mb_gy")));
    shown.isDefault = isTrue(h.text(0, QStringLiteral("mb_mr")));
    WindowRegistry::open<TemplatePropsDialog>(QStringLiteral("TF_Mbgl_Modi2"), [&](TemplatePropsDialog& d) {
        d.start(shown, [number, save = std::move(save)](const desk::TemplateProps& p) {
            save(p);
            // The template keeps its number; it is returned because start() expects a function
            // that gives one, as creating does.
            return number;
        });
    });
}

void TemplatePropsDialog::start(const desk::TemplateProps& shown,
                                std::function<QString(const desk::TemplateProps&)> save) {
    // Fields and callback are set together, so text or a target left from an earlier use is
    // replaced.
    tname->setText(shown.name);
    tnote->setText(shown.note);
    chkGy->setChecked(shown.isPublic);
    chkMr->setChecked(shown.isDefault);
    save_ = std::move(save);
}

// Without a callback from start() nothing is written and the result is empty.
QString TemplatePropsDialog::save() { return save_ ? save_(props()) : QString(); }

// ---------------------------------------------------------------- editor

TemplateEditor::TemplateEditor(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("模板修改"));
    setKeyPreview(true);
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    btn_Add = plainButton(QStringLiteral("增加"), this);
    btn_Dele = plainButton(QStringLiteral("删除"), this);
    btn_Exit = plainButton(QStringLiteral("退出"), this);
    btn_Save = plainButton(QStringLiteral("保存"), this);
    btn_Yulan = plainButton(QStringLiteral("预览"), this);
    btn_Export = plainButton(QStringLiteral("导出"), this);
    btn_Up = plainButton(QStringLiteral("向上"), this);
    btn_Down = plainButton(QStringLiteral("向下"), this);
    toolRow(layout, {btn_Add, btn_Dele, btn_Exit, btn_Save, btn_Yulan, btn_Export, btn_Up, btn_Down});
    auto* head = new QHBoxLayout;
    gldjh = new QLabel(this);
    lblName = new QLabel(this);
    lblTotal = new QLabel(this);
    look::emphasise(lblTotal);
    head->addWidget(new QLabel(QStringLiteral("模板编号："), this));
    head->addWidget(gldjh);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("模板名称："), this));
    head->addWidget(lblName, 1);
    head->addWidget(new QLabel(QStringLiteral("模板总金额："), this));
    head->addWidget(lblTotal);
    layout->addLayout(head);
    cxGrid1View = new Grid(this);
    cxGrid1View->setColumns(SlotCells::columns(QStringLiteral("记录数：")));
    layout->addWidget(cxGrid1View, 1);
    // The cells are given functions rather than values: rows_ is still blank while the window is
    // built and gets its number and operator in start(). The second function lets them have the
    // grid read again.
    cells = new SlotCells(
        cxGrid1View, [this] { return rows_; }, [this] { reload(); }, this);
    // The total is of the rows as they are now, after every edit.
    connect(cells, &SlotCells::rowShown, this, [this] { lblTotal->setText(moneyText(desk::sheetDue(rows_))); });
    // The slot editor writes straight into the same working rows, so this grid catches up when
    // that editor calls back on closing.
    connect(btn_Add, &QPushButton::clicked, this, [this] { SlotEditor::openFor(rows_, [this] { reload(); }); });
    connect(btn_Dele, &QPushButton::clicked, this, &TemplateEditor::btn_DeleClick);
    // Leaving goes through the reject() below, which also closes the working rows.
    connect(btn_Exit, &QPushButton::clicked, this, &TemplateEditor::reject);
    connect(btn_Save, &QPushButton::clicked, this, &TemplateEditor::btn_SaveClick);
    connect(btn_Yulan, &QPushButton::clicked, this, &TemplateEditor::previewTemplate);
    connect(btn_Export, &QPushButton::clicked, this, [this] {
        if (cxGrid1View->rowCount() > 0) cxGrid1View->exportWithDialog();
    });
    connect(btn_Up, &QPushButton::clicked, this, [this] { move(true); });
    connect(btn_Down, &QPushButton::clicked, this, [this] { move(false); });
}

void TemplateEditor::openFor(const QString& number, std::function<void()> after, ShownRow shownRow) {
    WindowRegistry::open<TemplateEditor>(QStringLiteral("TF_Mbgl_Modi"),
                                         [&](TemplateEditor& w) { w.start(number, std::move(after), shownRow); });
}

void TemplateEditor::start(const QString& number, std::function<void()> after, ShownRow shownRow) {
    // The working rows are found by template number and operator together, so two operators
    // editing one template have separate rows.
    rows_ = {number, login().operatorName};
    shownRow_ = shownRow;
    after_ = std::move(after);
    const Rows h = desk::templateHeader(number);
    gldjh->setText(number);
    lblName->setText(h.text(0, QStringLiteral("mb_name")));
    // Must come before reload(), which shows whatever the working rows hold.
    attempt([&] { desk::openTemplateForEditing(rows_, shownRow_); });
    cells->reloadWarranties();
    reload();
}

qint64 TemplateEditor::currentId() const { return cxGrid1View->currentText(QStringLiteral("id")).toLongLong(); }

void TemplateEditor::reload() {
    // The position is kept, not the line. After deleting the last of five lines, row is 4 and four
    // lines remain, so qBound(0, 4, 3) gives 3, the new last line. The count is tested first
    // because with no rows the upper bound would be -1, below the lower one.
    const int row = cxGrid1View->currentRow();
    const Rows sheet = desk::sheetRows(rows_);
    cxGrid1View->setRows(sheet);
    if (cxGrid1View->rowCount() > 0) cxGrid1View->setCurrentRow(qBound(0, row, cxGrid1View->rowCount() - 1));
    // What a sheet loaded from the template as saved now would charge.
    lblTotal->setText(moneyText(desk::sheetDue(sheet)));
}

void TemplateEditor::btn_DeleClick() {
    if (cxGrid1View->rowCount() == 0) return;
    if (!msg::ask(QStringLiteral("您确定要删除该信息吗！"), msg::Answer::No)) return;
    const qint64 id = currentId();
    // Takes the line out of the working rows; the template itself changes on saving.
    attempt([&] { desk::removeSlot(rows_, id); });
    reload();
}

void TemplateEditor::move(bool up) {
    if (cxGrid1View->rowCount() == 0) return;
    const qint64 id = currentId();
    // Stays false when the service refuses or reports no move, and then the position kept by
    // reload() is already right.
    bool moved = false;
    attempt([&] { moved = desk::moveSlot(rows_, id, up); });
    reload();
    if (!moved) return;
    // reload() restores the position, which now belongs to another line. If the line at index 2
    // has gone to index 1, the cursor still stands at 2, and this search by id takes it to 1, so
    // that repeated clicks keep moving the same line.
    for (int i = 0; i < cxGrid1View->rowCount(); ++i)
        if (cxGrid1View->text(i, QStringLiteral("id")).toLongLong() == id) cxGrid1View->setCurrentRow(i);
}

void TemplateEditor::btn_SaveClick() {
    // A template without lines is not saved.
    if (cxGrid1View->rowCount() == 0) return;
    // Copied by value, since the properties dialog calls back later and must save the rows and
    // header that were being edited at the click.
    const desk::RowsOf rows = rows_;
    const ShownRow shown = shownRow_;
    TemplatePropsDialog::openEdit(rows.number, [this, rows, shown](const desk::TemplateProps& p) {
        // Lines and properties go to the service in one call. If it throws, the editor stays open
        // with the working rows. On success accept() closes the window without passing through
        // reject(), so the closing step there is not run for a saved edit.
        desk::saveTemplateEdits(rows, p, shown);
        accept();
        if (after_) after_();
    });
}

void TemplateEditor::previewTemplate() {
    if (cxGrid1View->rowCount() == 0) return;
    // Shows the lines with their unsaved edits, but the note as stored, because a new note is
    // entered only while saving.
    previewLines(desk::sheetRows(rows_), desk::templateHeader(rows_.number).text(0, QStringLiteral("mb_note")));
}

void TemplateEditor::reject() {
    // Unsaved changes lived only in the working rows.
    if (!rows_.number.isEmpty()) attempt([&] { desk::closeTemplateEditing(rows_); });
    JxcDialog::reject();
    if (after_) after_();
}

// ---------------------------------------------------------------- slots

SlotEditor::SlotEditor(QWidget* parent) : ChoiceDialog(QStringLiteral("添加新配件"), parent) {
    resize(720, 480);
    auto* row = new QHBoxLayout;
    auto* left = new QGroupBox(QStringLiteral("所有可选配件"), this);
    auto* leftLayout = new QVBoxLayout(left);
    tree = new GoodsClassTree(left);
    // Editing is off so that a double click adds the class as a slot instead of renaming it.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(tree);
    auto* middle = new QVBoxLayout;
    btnRight = plainButton(QStringLiteral("→"), this);
    btnLeft = plainButton(QStringLiteral("←"), this);
    middle->addStretch();
    middle->addWidget(btnRight);
    middle->addWidget(btnLeft);
    middle->addStretch();
    auto* right = new QGroupBox(QStringLiteral("当前模板中已选配件清单"), this);
    auto* rightLayout = new QVBoxLayout(right);
    grid = new Grid(right);
    // The id stays hidden but is needed: btnLeftClick tells the service by it which slot to
    // remove.
    grid->setColumns(
        {cols::hidden("id"), cols::text("gc_sn", "类别编号", 100, true), cols::text("gc_name", "配件名称", 160)});
    rightLayout->addWidget(grid);
    row->addWidget(left, 1);
    row->addLayout(middle);
    row->addWidget(right, 1);
    body->addLayout(row, 1);
    connect(btnRight, &QPushButton::clicked, this, &SlotEditor::btnRightClick);
    connect(tree, &QTreeView::doubleClicked, this, &SlotEditor::btnRightClick);
    connect(btnLeft, &QPushButton::clicked, this, &SlotEditor::btnLeftClick);
    connect(grid, &Grid::rowDoubleClicked, this, &SlotEditor::btnLeftClick);
}

void SlotEditor::confirm() {
    accept();
    if (after_) after_();
}

// Slots are already written when the user cancels, so the opener has to read its rows again here
// just as after confirm().
void SlotEditor::cancel() {
    if (after_) after_();
}

void SlotEditor::openFor(const desk::RowsOf& rows, std::function<void()> after) {
    WindowRegistry::open<SlotEditor>(QStringLiteral("TF_Mbgl_Addpj"),
                                     [&](SlotEditor& w) { w.start(rows, std::move(after)); });
}

void SlotEditor::start(const desk::RowsOf& rows, std::function<void()> after) {
    rows_ = rows;
    after_ = std::move(after);
    tree->reload();
    // With no current index btnRightClick returns at once, so a class chosen in an earlier use
    // cannot be added by accident.
    tree->setCurrentIndex({});
    // The parts' class opens unfolded; nothing is chosen until a class is clicked.
    const QList<QStandardItem*> parts =
        tree->classModel()->findItems(QStringLiteral("电脑配件"), Qt::MatchFixedString | Qt::MatchRecursive);
    if (!parts.isEmpty()) tree->expandRecursively(parts.first()->index());
    reload();
}

void SlotEditor::reload() { grid->setRows(desk::sheetRows(rows_)); }

void SlotEditor::btnRightClick() {
    const QModelIndex i = tree->currentIndex();
    // Nothing chosen in the tree, as right after opening.
    if (!i.isValid()) return;
    const QString sn = tree->classModel()->snAt(i);
    // Only a class without sub-classes makes a slot.
    if (!desk::isLeafClass(sn)) return;
    attempt([&] { desk::addSlot(rows_, sn); });
    // Read again whether the slot was added or refused, so the right side shows the rows as
    // stored.
    reload();
}

// Removes the current slot without a question, unlike the editor's delete button; a double click
// on the row does the same.
void SlotEditor::btnLeftClick() {
    if (grid->rowCount() == 0) return;
    const qint64 id = grid->currentText(QStringLiteral("id")).toLongLong();
    attempt([&] { desk::removeSlot(rows_, id); });
    reload();
}

}  // namespace jxc
