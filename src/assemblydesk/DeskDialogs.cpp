/*
 * Fills the lines of a slot grid and settles the amount due on a sheet. SlotCells sends each cell
 * edit straight to the engine and then shows the row as stored, so the grid holds no unsaved
 * entries of its own. The part picker and the warranty list receive a LineTarget, write their
 * choice to that line through the engine, and run its callback so that the opener reloads. The
 * settlement dialog writes nothing itself and only hands a checked amount back to its caller.
 * Engine calls that may refuse run inside attempt, and in the dialogs a refusal leaves the window
 * open.
 */
#include "assemblydesk/DeskDialogs.h"

#include "datalayer/Money.h"
#include "engine/assemblydesk/DeskPosting.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/assemblydesk/DeskTemplates.h"
#include "ui/AddNewEntry.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/MoneyBox.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace jxc {

namespace {

const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

QString amountText(double v) { return QString::number(round4(v), 'f', 2); }

// The tree node of a class code, invalid when none.
QModelIndex nodeOf(GoodsClassModel* model, const QString& classSn, const QModelIndex& parent = {}) {
    // Walks depth first, testing each node before its children, and stops at the first match. The
    // default parent is the invalid index, which stands for the root of the tree. An empty class
    // code matches no node, so a line without a class gets the invalid index.
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        if (!classSn.isEmpty() && model->snAt(i) == classSn) return i;
        const QModelIndex below = nodeOf(model, classSn, i);
        if (below.isValid()) return below;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- slot cells

SlotCells::SlotCells(Grid* grid, std::function<desk::RowsOf()> rows, std::function<void()> reload, QObject* parent)
    : QObject(parent), grid_(grid), rows_(std::move(rows)), reload_(std::move(reload)) {
    // The line totals stand out as the footer's sums do.
    grid_->setCellColour([](int, const QString& field) {
        // An invalid QColor leaves the other cells without a colour of their own.
        return field == QLatin1String("pz_zje") ? look::emphasisColour() : QColor();
    });
    connect(grid_, &Grid::cellEdited, this, &SlotCells::cellEdited);
    connect(grid_, &Grid::cellButtonClicked, this, [this](int row, const QString&) {
        // pickPart works on the current row, so the row whose button was clicked has to become
        // current first.
        grid_->setCurrentRow(row);
        pickPart();
    });
    // 新增保修说明... opens the warranty texts for the line: its 确定 puts a text into the line, a text
    // added there and left without 确定 goes into the line, and nothing added leaves the line's own.
    attachAddNewEntry(
        grid_, QStringLiteral("bx_mc"), desk::kNewWarrantyEntry,
        [this](int row, std::function<void()> answered, std::function<void()> closed) {
            // The target normally carries the plain reload as its callback. Here it is replaced,
            // so that the cell's pending add-new choice is answered before the grid is read again.
            LineTarget to = target(row);
            to.changed = [this, answered = std::move(answered)] {
                answered();
                reload_();
            };
            WarrantyList::openFor(to, std::move(closed), grid_->text(row, QStringLiteral("bx_mc")));
            return true;
        },
        [this] { reloadWarranties(); });
}

QList<GridColumn> SlotCells::columns(const QString& countCaption) {
    GridColumn name = cols::text("gc_name", "配件名称", 110, true);
    name.footerCaption = countCaption;
    // The spin box takes its limits from the engine's constants.
    GridColumn quantity = cols::edited(cols::quantity("pz_sl", "数量"),
                                       CellEditor::spin(desk::kMinQuantity, desk::kMaxQuantity));
    quantity.width = 70;
    // The line total has no editor: it comes from the stored row after a price or quantity was
    // written. The id is hidden but must stay, since every edit finds its line through it.
    return {cols::hidden("id"),
            name,
            cols::edited(cols::text("g_name", "规格型号", 260), CellEditor::button()),
            cols::edited(cols::money("pz_dj", "单价", kMoney, false, 100), CellEditor::money(6)),
            quantity,
            cols::money("pz_zje", "金额", kMoney, true, 110),
            cols::edited(cols::text("bx_mc", "保修说明", 200), CellEditor::list())};
}

qint64 SlotCells::currentId() const { return grid_->currentText(QStringLiteral("id")).toLongLong(); }

QString SlotCells::currentClassSn() const { return grid_->currentText(QStringLiteral("gc_sn")); }

// The rows are asked for at each call, not kept from construction, so the dialog works on whatever
// the grid's owner is editing at that moment.
LineTarget SlotCells::target(int row) const {
    return {rows_(), grid_->text(row, QStringLiteral("id")).toLongLong(), grid_->text(row, QStringLiteral("gc_sn")),
            reload_};
}

void SlotCells::reloadWarranties() {
    QStringList texts;
    const Rows r = desk::warrantyTexts(true);
    for (int i = 0; i < r.count(); ++i) texts << r.text(i, QStringLiteral("bx_mc"));
    grid_->setEditItems(QStringLiteral("bx_mc"), texts);
}

// Reads this one line back by its id and replaces only its row, so the rest of the grid is not
// reloaded.
void SlotCells::showStored(int row) {
    grid_->updateRow(row, desk::sheetRow(rows_(), grid_->text(row, QStringLiteral("id")).toLongLong()));
}

// Chooses the engine call by field name. A field without a branch writes nothing, and its row is
// simply shown as stored again. Listeners of rowShown can rely on the row being refreshed before
// the signal, after a refused engine call as well.
void SlotCells::cellEdited(int row, const QString& field, const QVariant& value) {
    const desk::RowsOf rows = rows_();
    const qint64 id = grid_->text(row, QStringLiteral("id")).toLongLong();
    bool stored = true;
    if (field == QLatin1String("pz_dj")) {
        bool ok = false;
        // The conversion follows the C locale without group separators: "12.5" gives 12.5, while
        // an empty text, "abc" or "1,200" fails. Without the flag these would be stored as a price
        // of 0.
        const double price = value.toString().toDouble(&ok);
        if (!ok) {
            msg::info(QStringLiteral("请输入正确的单价！"));
            grid_->refuseEdit();
            return;
        }
        stored = attempt([&] { desk::setPrice(rows, id, price); });
    } else if (field == QLatin1String("pz_sl")) {
        stored = attempt([&] { desk::setQuantity(rows, id, value.toInt()); });
    } else if (field == QLatin1String("bx_mc")) {
        stored = attempt([&] { desk::setWarranty(rows, id, value.toString()); });
    }
    // A refusal keeps the stored value, and the keyboard stays on the cell.
    if (!stored) grid_->refuseEdit();
    showStored(row);
    emit rowShown();
}

void SlotCells::pickPart() {
    // With no current line there is no id or class to hand to the picker.
    if (grid_->currentRow() < 0) return;
    PartPicker::openFor(target(grid_->currentRow()));
}

// ---------------------------------------------------------------- settlement

SettlementDialog::SettlementDialog(QWidget* parent)
    : ChoiceDialog(QStringLiteral("配置结算单"), parent, QStringLiteral("确定F5"), QStringLiteral("取消Esc")) {
    auto* grid = new QGridLayout;
    yfje = new QLabel(this);
    tsfje = new QLineEdit(this);
    tyhje = new QLineEdit(this);
    for (QLineEdit* box : {tsfje, tyhje}) {
        // Ten characters typed; the amount due proposed shows whole, so it settles as it is.
        limitTyping(box, 10, new QDoubleValidator(-9999999, 9999999, 2));
        look::emphasise(box);
    }
    look::emphasise(yfje);
    grid->addWidget(new QLabel(QStringLiteral("应收金额："), this), 0, 0);
    grid->addWidget(yfje, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("结算金额："), this), 1, 0);
    grid->addWidget(tsfje, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("优惠金额："), this), 2, 0);
    grid->addWidget(tyhje, 2, 1);
    body->addLayout(grid);
    // Each box follows the other as it is typed in (setText emits no textEdited: no loop).
    connect(tsfje, &QLineEdit::textEdited, this,
            [this] { tyhje->setText(amountText(due_ - toNumber(tsfje->text()))); });
    connect(tyhje, &QLineEdit::textEdited, this,
            [this] { tsfje->setText(amountText(due_ - toNumber(tyhje->text()))); });
}

// Resets everything an earlier opening may have left, above all the confirmed flag. The proposal
// is full settlement: for a due of 100 the boxes show 100.00 and 0.00, and typing 95 as the
// settled amount turns the discount into 5.00. The proposed amount is selected, so typing replaces
// it.
void SettlementDialog::start(double due) {
    due_ = round4(due);
    confirmed_ = false;
    yfje->setText(amountText(due_));
    tsfje->setText(amountText(due_));
    tyhje->setText(amountText(0));
    tsfje->selectAll();
    tsfje->setFocus();
}

// Opens the dialog and keeps its address from the setup callback, because the answer is read from
// its boxes after the open call. The caller's amount is written only on confirmation and stays
// untouched on a cancel.
bool SettlementDialog::settle(double due, double* settled) {
    SettlementDialog* dlg = nullptr;
    WindowRegistry::open<SettlementDialog>(QStringLiteral("TF_Fukuan"), [&](SettlementDialog& d) {
        d.start(due);
        dlg = &d;
    });
    if (WindowRegistry::testMode() && dlg->isVisible()) {
        if (dlg->testCancel) {
            dlg->btnCancelClick();
        } else {
            // A negative value means unset and leaves the proposed due in place. Otherwise both
            // boxes are filled by hand, since setText does not trigger the link between them: a
            // due of 100 with 80 set gives a discount of 20.00.
            if (dlg->testSettled >= 0) {
                dlg->tsfje->setText(amountText(dlg->testSettled));
                dlg->tyhje->setText(amountText(due - dlg->testSettled));
            }
            dlg->btnOKClick();
        }
    }
    if (!dlg->confirmed_) return false;
    *settled = round4(toNumber(dlg->tsfje->text()));
    return true;
}

void SettlementDialog::confirm() {
    // What is settled lies between nothing and the amount due; the rest is the discount.
    const double settled = round4(toNumber(tsfje->text()));
    // A refused amount leaves the dialog open and the flag unset. This is the one place that sets
    // the flag, so settle reports success only for an amount that passed the check.
    if (!attempt([&] { desk::checkSettled(settled, due_); })) return;
    confirmed_ = true;
    accept();
}

// ---------------------------------------------------------------- part picker

PartPicker::PartPicker(QWidget* parent) : ListWindow(parent, 0) {
    setWindowTitle(QStringLiteral("配件选择"));
    setKeyPreview(true);
    resize(940, 560);
    btnOk = addToolButton(QStringLiteral("确定选择(F5)"), [this] { btnOkClick(); });
    lblKey->setText(QStringLiteral("输入配件名称或简码进行查找："));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    btnSearch->setText(QStringLiteral("查找"));
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), this);
    searchLayout->addWidget(chkJy);
    auto* classes = new QGroupBox(QStringLiteral("配件类别列表"), this);
    auto* inClasses = new QVBoxLayout(classes);
    tree = new GoodsClassTree(classes);
    // Classes can only be chosen here, not renamed in the tree.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inClasses->addWidget(tree);
    putBesideGrid(classes, QStringLiteral("商品列表"), 225);
    GridColumn code = cols::text("g_sn", "商品编码", 100);
    code.footerCount = true;
    grid->setColumns({code, cols::text("g_name", "商品名称", 200), cols::text("gg_name", "规格型号", 140),
                      cols::money("g_sj", "售价", QStringLiteral("￥,0.00;￥-,0.00"), false, 90),
                      cols::text("g_bz", "备注", 120)});
    connect(tree, &QTreeView::clicked, this, [this](const QModelIndex& i) { showClass(tree->classModel()->snAt(i)); });
}

void PartPicker::openFor(const LineTarget& target) {
    WindowRegistry::open<PartPicker>(QStringLiteral("TF_Pjxz"), [&](PartPicker& d) { d.start(target); });
}

// Prepares the picker for one line: the class tree is read afresh, the search box emptied, and the
// line's own class selected and listed.
void PartPicker::start(const LineTarget& target) {
    target_ = target;
    tree->reload();
    // With signals blocked, emptying the box is not announced to its listeners as a new search
    // text.
    tkey->blockSignals(true);
    tkey->clear();
    tkey->blockSignals(false);
    // Read aside: until the answer the list shows nothing rather than the last opening's parts.
    grid->clear();
    const QModelIndex node = nodeOf(tree->classModel(), target.classSn);
    if (node.isValid()) {
        // Making a node current does not emit clicked, so the goods are read once, by the
        // showClass call below. That call runs even when the class has no node in the tree.
        tree->setCurrentIndex(node);
        tree->expand(node);
    }
    showClass(target.classSn);
}

// The class is remembered so that loadList can read the same goods again. A search leaves it
// unchanged, so a later reload returns to the class and not to the search result.
void PartPicker::showClass(const QString& classSn) {
    classShown_ = classSn;
    grid->setWindowed(desk::pickerGoodsWindow(classSn));
}

void PartPicker::loadList() { showClass(classShown_); }

// Searched off the typing path: the list answers when the search has read its first page.
void PartPicker::search() { grid->searchWindowed(desk::pickerGoodsWindow(QString()), searchText()); }

void PartPicker::btnOkClick() {
    // Only the part the user sees highlighted, of the class still being read if one is.
    grid->finishSetting();
    const int row = grid->highlightedRow();
    // Nothing highlighted means nothing to pick, and the picker stays open.
    if (row < 0) return;
    const QString goods = grid->text(row, QStringLiteral("g_sn"));
    if (!attempt([&] { desk::pickPart(target_.rows, target_.id, goods); })) return;
    // The picker closes before the opener reloads, the reverse of the warranty list's order.
    accept();
    if (target_.changed) target_.changed();
}

bool PartPicker::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnOkClick();
        return true;
    }
    return ListWindow::FormKeyDown(event);
}

// ---------------------------------------------------------------- warranty texts

WarrantyList::WarrantyList(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Exit, false) {
    setWindowTitle(QStringLiteral("保修说明"));
    resize(520, 380);
    btnOK = addToolButton(QStringLiteral("确定"), [this] { btnOKClick(); });
    GridColumn mr(QStringLiteral("bx_mr"), QStringLiteral("默认"), GridColumn::Check);
    grid->setColumns({cols::hidden("id"), cols::text("bx_mc", "保修说明", 340, true), mr});
    // Rows are identified by their id, and the removal itself goes through the engine.
    setDeleteGuard(
        {QStringLiteral("id"), {}, {}, {}, QStringLiteral("您确定要删除该信息吗！"), [](const QString& id, qint64) {
             desk::deleteWarranty(id.toLongLong());
         }});
}

void WarrantyList::openFor(const LineTarget& target, std::function<void()> closed, const QString& lineText) {
    // The target is set before the user can press 确定, which writes to the line it names.
    WindowRegistry::open<WarrantyList>(QStringLiteral("TF_Bxsm"), [&](WarrantyList& d) {
        d.target_ = target;
        d.pickFrom(QStringLiteral("bx_mc"), lineText);
        if (closed) whenClosed(&d, std::move(closed));
    });
}

void WarrantyList::loadList() { grid->setRows(desk::warrantyTexts(false)); }

void WarrantyList::addRecord() { WarrantyEditor::openFor(QStringLiteral("TF_Bxsm_Add"), 0, this); }

void WarrantyList::modifyRecord() {
    WarrantyEditor::openFor(QStringLiteral("TF_Bxsm_Modi"), grid->currentText(QStringLiteral("id")).toLongLong(), this);
}

void WarrantyList::btnOKClick() {
    const int row = grid->highlightedRow();
    // Without a highlighted text the button closes the list as a cancel, so the line keeps the
    // text it has.
    if (row < 0) {
        reject();
        return;
    }
    const QString text = grid->text(row, QStringLiteral("bx_mc"));
    if (!attempt([&] { desk::setWarranty(target_.rows, target_.id, text); })) return;
    // Before closing: the line has its text when the opener learns that the list has closed.
    if (target_.changed) target_.changed();
    accept();
}

WarrantyEditor::WarrantyEditor(QWidget* parent)
    : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")) {
    auto* row = new QHBoxLayout;
    tname = new QLineEdit(this);
    tname->setMaxLength(200);
    row->addWidget(new QLabel(QStringLiteral("内容："), this));
    row->addWidget(tname, 1);
    body->addLayout(row);
    chkMr = new QCheckBox(QStringLiteral("设置为默认选择"), this);
    body->addWidget(chkMr);
    body->addWidget(new QLabel(QStringLiteral("默认选择指：选择配件后，自动选择的保修说明"), this));
    // The rule for a valid text belongs to the engine and is registered here as a check, so save
    // does not repeat it.
    addEngineCheck([this] { desk::checkWarrantyText(tname->text()); }, tname);
    resize(480, 180);
}

void WarrantyEditor::openFor(const QString& className, qint64 id, ListWindow* list) {
    WindowRegistry::open<WarrantyEditor>(className, [&](WarrantyEditor& d) {
        d.start(id);
        if (list) list->listenTo(&d, QStringLiteral("id"));
    });
}

void WarrantyEditor::FormActivate() { tname->setFocus(); }

// An id of 0 starts an empty, unticked form for a new text. For another id the form is cleared
// first and then filled from the stored texts, so an id no longer among them leaves it empty.
void WarrantyEditor::start(qint64 id) {
    setWindowTitle(id == 0 ? QStringLiteral("增加保修说明") : QStringLiteral("修改保修说明"));
    id_ = id;
    tname->clear();
    chkMr->setChecked(false);
    if (id != 0) {
        const Rows r = desk::warrantyTexts(false);
        for (int i = 0; i < r.count(); ++i)
            if (r.value(i, QStringLiteral("id")).toLongLong() == id) {
                tname->setText(r.text(i, QStringLiteral("bx_mc")));
                // The flag is accepted as the text "True" or as a nonzero number. Both tests are
                // needed: "True" converts to the number 0, and a stored 1 does not equal the text.
                chkMr->setChecked(r.text(i, QStringLiteral("bx_mr")) == QLatin1String("True") ||
                                  r.value(i, QStringLiteral("bx_mr")).toInt() != 0);
            }
    }
}

QString WarrantyEditor::save() {
    // The engine's id replaces the old one, so a new text changes from 0 to its stored id and a
    // further save from this form would address the same record. The id is also returned, as text.
    id_ = desk::saveWarranty(id_, tname->text(), chkMr->isChecked());
    return QString::number(id_);
}

}  // namespace jxc
