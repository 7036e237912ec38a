/*
 * Staff and warehouse lists, each with a search dialog and an editor, and a picker that puts a
 * staff member into a document's handler box. A search dialog passes its texts to the list's
 * filterData(), and loadList() then reads them back by position for the engine query, so the order
 * of the four values has to agree in all three places. An editor is given the row's code and id
 * before it opens, fills its boxes in FormActivate() and returns the code from save(). The picker
 * needs pickFor() before it opens, which records the box and the duty it is for; confirm() refills
 * that box for the same duty.
 */
#include "masterdata/StaffWindows.h"

#include "ui/Attempt.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace jxc {

namespace {
// Shared by StaffList and HandlerPicker, so a change here shows in both. The windows also read
// u_sn and id from the rows; these are not among the columns, so they have to come with the data.
QList<GridColumn> staffColumns() {
    return {
        GridColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), GridColumn::Text, {}, false, true, 110),
        GridColumn(QStringLiteral("u_duty"), QStringLiteral("所任职务"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("u_tc"), QStringLiteral("提成比例"), GridColumn::Number, QStringLiteral("0.00%"), false, false, 80),
        GridColumn(QStringLiteral("u_tele"), QStringLiteral("联系电话"), GridColumn::Text, {}, false, false, 110),
        GridColumn(QStringLiteral("u_address"), QStringLiteral("联系地址"), GridColumn::Text, {}, false, false, 150),
        GridColumn(QStringLiteral("u_note"), QStringLiteral("备注"), GridColumn::Text, {}, false, false, 120),
    };
}
// u_jm is searched although it is not a column, so a row can match a key that is nowhere to be
// seen in it. The commission and the note are not searched.
const QStringList kStaffFilter{QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_duty"),
                               QStringLiteral("u_tele"), QStringLiteral("u_address")};
}  // namespace

// ---- staff list ----------------------------------------------------------------------------

StaffList::StaffList(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Find | ShowAll | Print | Exit) {
    setWindowTitle(QStringLiteral("员工信息"));
    resize(760, 420);
    lblKey->setText(QStringLiteral("请输入员工的相关信息进行查询："));
    KeyFilter::install(tkey);
    grid->setColumns(staffColumns());
    grid->setFilterFields(kStaffFilter);
    setFilterAsYouType(false);
    addStandardMenu();
}

// The positions are those filterData() stores: 0 name, 1 duty, 2 telephone, 3 address.
void StaffList::loadList() { grid->setRows(staffList({searchValue(0), searchValue(1), searchValue(2), searchValue(3)})); }

void StaffList::findRecord() { WindowRegistry::showModal(QStringLiteral("TF_User_Search")); }

void StaffList::filterData(const QString& name, const QString& duty, const QString& tele, const QString& address) {
    filterBy({name, duty, tele, address});
}

StaffSearchDialog::StaffSearchDialog(QWidget* parent) : SearchDialog(parent) {
    setWindowTitle(QStringLiteral("员工查询"));
    tname = addBox(QStringLiteral("员工姓名："), 16);
    tduty = addBox(QStringLiteral("所任职务："), 16);
    ttele = addBox(QStringLiteral("联系电话："), 32);
    taddress = addBox(QStringLiteral("联系地址："), 64);
    // t holds the texts in the order of the addBox() calls above, so moving a box means changing
    // the indexes here. The list is looked up by its registered name when the search runs, and the
    // dialog keeps no pointer to it.
    setSearch([](const QStringList& t) {
        WindowRegistry::get<StaffList>(QStringLiteral("TF_User")).filterData(t[0], t[1], t[2], t[3]);
    });
}
QString StaffList::currentSn() const { return grid->currentText(QStringLiteral("u_sn")); }
void StaffList::addRecord() { openEditor(QStringLiteral("TF_User_Add"), QStringLiteral("u_sn")); }

void StaffList::modifyRecord() {
    openEditorOn<StaffEditor>(QStringLiteral("TF_User_Modi"), QStringLiteral("u_sn"), currentSn(), currentRowId());
}

// Whether the person can be deleted is checked before the question, so a refused deletion is never
// put to the user. A refusal reloads the list, while answering no leaves it as it is. The deletion
// has its own attempt(), because it can still fail after the check has passed.
void StaffList::deleteRecord() {
    const QString sn = currentSn();
    const qint64 shown = currentRowId();
    if (!attempt([&] { checkStaffDeletable(sn, shown); })) return reload();
    if (!msg::ask(staffText::kDeleteQuestion, msg::Answer::No)) return;
    attempt([&] { deleteStaff(sn, shown); });
    reload();
}

// ---- staff add and modify ------------------------------------------------------------------

StaffEditor::StaffEditor(bool modify, QWidget* parent) : EditDialog(parent), modify_(modify) {
    setWindowTitle(modify ? QStringLiteral("修改员工") : QStringLiteral("增加员工"));
    resize(440, 330);
    auto* group = new QGroupBox(QStringLiteral("员工信息"), this);
    auto* form = new QFormLayout(group);
    tname = new QLineEdit(group);
    tname->setMaxLength(16);
    tduty = new QLineEdit(group);
    tduty->setMaxLength(16);
    ttc = new QDoubleSpinBox(group);
    ttc->setDecimals(2);
    // The value is the percentage itself: 5 means 5%, not 0.05. The highest rate that can be
    // entered is 99.99%.
    ttc->setRange(0, 99.99);
    ttc->setSuffix(QStringLiteral("%"));
    ttele = new QLineEdit(group);
    ttele->setMaxLength(32);
    taddress = new QLineEdit(group);
    taddress->setMaxLength(64);
    tnote = new QLineEdit(group);
    tnote->setMaxLength(100);
    form->addRow(QStringLiteral("员工姓名："), tname);
    form->addRow(QStringLiteral("所任职务："), tduty);
    auto* tcRow = new QHBoxLayout;
    tcRow->addWidget(ttc);
    tcRow->addWidget(new QLabel(QStringLiteral("（例如,输入5表示提成5%）"), group));
    form->addRow(QStringLiteral("提成比例："), tcRow);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(QStringLiteral("备注："), tnote);
    auto* duties = new QGroupBox(QStringLiteral("业务权限"), group);
    auto* dl = new QHBoxLayout(duties);
    // The captions come from dutyName(), keyed by the same StaffDuty values that the handler box
    // is filled by.
    chkCg = new QCheckBox(staffText::dutyName(StaffDuty::Purchase), duties);
    chkXs = new QCheckBox(staffText::dutyName(StaffDuty::Sales), duties);
    chkKc = new QCheckBox(staffText::dutyName(StaffDuty::Stock), duties);
    dl->addWidget(chkCg);
    dl->addWidget(chkXs);
    dl->addWidget(chkKc);
    form->addRow(duties);
    body->addWidget(group);
    // A name of spaces alone counts as missing. Only the test trims; save() passes the name on as
    // typed.
    addCheck([this] { return !tname->text().trimmed().isEmpty(); }, staffText::kNoName, tname);
}

// When adding, a default StaffFields empties the boxes of what the last opening left in them. When
// modifying, sn_ must have been set before this runs.
void StaffEditor::FormActivate() {
    const StaffFields f = modify_ ? staffFields(sn_) : StaffFields{};
    tname->setText(f.name);
    tduty->setText(f.duty);
    // The commission is kept as text. An empty or unreadable text converts to 0, so the box then
    // shows 0.00%.
    ttc->setValue(f.commission.toDouble());
    ttele->setText(f.tele);
    taddress->setText(f.address);
    tnote->setText(f.note);
    chkCg->setChecked(f.cg);
    chkXs->setChecked(f.xs);
    chkKc->setChecked(f.kc);
    tname->setFocus();
}

QString StaffEditor::save() {
    StaffFields f;
    f.name = tname->text();
    f.duty = tduty->text();
    f.commission = QString::number(ttc->value(), 'f', 2);
    f.tele = ttele->text();
    f.address = taddress->text();
    f.note = tnote->text();
    f.cg = chkCg->isChecked();
    f.xs = chkXs->isChecked();
    f.kc = chkKc->isChecked();
    if (!modify_) return addStaff(f);
    modifyStaff(sn_, row_, f);
    return sn_;
}

// ---- picker --------------------------------------------------------------------------------

void fillHandlerBox(QComboBox* box, StaffDuty duty, const QString& name) {
    // Not silently: the document keeps its header as the box changes.
    box->clear();
    for (const auto& [sn, n] : staffWithDuty(duty)) box->addItem(n, sn);
    box->addItem(staffText::kAddNewEntry, QStringLiteral("-1"));
    // Set explicitly because Qt can select the first item by itself when an empty box is filled.
    // An empty name, or one that is not among the duty's staff, gives -1 and leaves nobody chosen;
    // confirm() relies on that.
    box->setCurrentIndex(name.isEmpty() ? -1 : box->findText(name));
}

HandlerPicker::HandlerPicker(QWidget* parent) : ListWindow(parent, Exit) {
    setWindowTitle(QStringLiteral("选择经办人"));
    resize(700, 400);
    lblKey->setText(QStringLiteral("请输入员工信息查询："));
    KeyFilter::install(tkey);
    grid->setColumns(staffColumns());
    grid->setFilterFields(kStaffFilter);
    btnOk = addToolButton(QStringLiteral("确定(F5)"), [this] { confirm(); });
    addToolButton(QStringLiteral("添加(F8)"), [this] { addRecord(); });
    addToolButton(QStringLiteral("修改(F9)"), [this] { modifyRecord(); });
    btn_Exit->setText(QStringLiteral("取消(Esc)"));
}

// The duty is kept for the refill in confirm(). The target is set before shownChoice() is asked,
// since the name to start on is read from it.
void HandlerPicker::pickFor(QComboBox* box, StaffDuty duty) {
    target_.setTarget(box);
    duty_ = duty;
    if (box) pickFrom(QStringLiteral("u_name"), target_.shownChoice());
}

// Lists staff without regard to duty_, so someone can be picked who lacks the duty the box is for;
// confirm() deals with that case.
void HandlerPicker::loadList() { grid->setRows(staffList()); }
void HandlerPicker::addRecord() { openEditor(QStringLiteral("TF_User_Add"), QStringLiteral("u_sn")); }

// A double click confirms; 修改 is F9.
void HandlerPicker::modifyRecord() {
    const int row = grid->highlightedRow();
    if (row < 0) return;
    // The code and id are taken from the highlighted row, the same one confirm() would take.
    openEditorOn<StaffEditor>(QStringLiteral("TF_User_Modi"), QStringLiteral("u_sn"),
                              grid->text(row, QStringLiteral("u_sn")),
                              grid->value(row, QStringLiteral("id")).toLongLong());
}

// After the refill, an index below 0 means the chosen person was not among the staff with this
// duty. For example, someone with only the sales duty picked for a purchase box is not found by
// fillHandlerBox(), so the box is left with nobody and the message says why. The picker closes in
// every case.
void HandlerPicker::confirm() {
    const int row = grid->highlightedRow();
    const QString name = row < 0 ? QString() : grid->text(row, QStringLiteral("u_name"));
    // No row highlighted: nobody is taken, as when the picker is left.
    if (QComboBox* box = name.isEmpty() ? nullptr : target_.target()) {
        target_.refillTarget([this](QComboBox* b) { fillHandlerBox(b, duty_); }, name);
        if (box->currentIndex() < 0) msg::info(staffText::lacksDuty(name, duty_));
    }
    close();
}

// Returning true marks the key as handled. F5, F8 and F9 work wherever the focus is and do the
// same as their buttons; other keys go to the base class.
bool HandlerPicker::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter on a row confirms it, as a double click does.
            if (focusWidget() != grid->view() || grid->currentRow() < 0) return ListWindow::FormKeyDown(event);
            confirm();
            return true;
        case Qt::Key_F5:
            confirm();
            return true;
        case Qt::Key_F8:
            addRecord();
            return true;
        case Qt::Key_F9:
            modifyRecord();
            return true;
        default:
            return ListWindow::FormKeyDown(event);
    }
}

// ---- warehouses ----------------------------------------------------------------------------

WarehouseList::WarehouseList(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Find | Print | Exit) {
    setWindowTitle(QStringLiteral("仓库管理"));
    resize(780, 420);
    lblKey->setText(QStringLiteral("请输入仓库的相关信息进行查询："));
    KeyFilter::install(tkey);
    grid->setColumns({
        GridColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), GridColumn::Text, {}, false, true, 130),
        GridColumn(QStringLiteral("ck_fzr"), QStringLiteral("负责人"), GridColumn::Text, {}, false, false, 80),
        GridColumn(QStringLiteral("ck_tele"), QStringLiteral("联系电话"), GridColumn::Text, {}, false, false, 110),
        GridColumn(QStringLiteral("ck_address"), QStringLiteral("仓库地址"), GridColumn::Text, {}, false, false, 140),
        GridColumn(QStringLiteral("ck_default"), QStringLiteral("默认仓库"), GridColumn::Check, {}, false, false, 70),
        GridColumn(QStringLiteral("ck_pos"), QStringLiteral("默认POS仓库"), GridColumn::Check, {}, false, false, 90),
        GridColumn(QStringLiteral("ck_note"), QStringLiteral("备注"), GridColumn::Text, {}, false, false, 120),
    });
    // As with the staff, ck_jm is searched without being shown. ck_sn is not a column either, yet
    // currentSn() reads it from the row.
    grid->setFilterFields({QStringLiteral("ck_name"), QStringLiteral("ck_jm"), QStringLiteral("ck_fzr"),
                           QStringLiteral("ck_tele"), QStringLiteral("ck_address")});
    setFilterAsYouType(false);
    addStandardMenu();
}

// The positions are those of filterData(): 0 name, 1 person in charge, 2 telephone, 3 address.
void WarehouseList::loadList() {
    grid->setRows(warehouseList({searchValue(0), searchValue(1), searchValue(2), searchValue(3)}));
}

void WarehouseList::findRecord() { WindowRegistry::showModal(QStringLiteral("TF_Ckgl_Search")); }

void WarehouseList::filterData(const QString& name, const QString& fzr, const QString& tele, const QString& address) {
    filterBy({name, fzr, tele, address});
}

WarehouseSearchDialog::WarehouseSearchDialog(QWidget* parent)
    : SearchDialog(parent, QStringLiteral("查询(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("仓库查找"));
    // The boxes keep the last search's texts.
    setClearOnOpen(false);
    tname = addBox(QStringLiteral("仓库名称："), 32);
    tfzr = addBox(QStringLiteral("负责人："), 16);
    ttele = addBox(QStringLiteral("联系电话："), 32);
    taddress = addBox(QStringLiteral("仓库地址："), 32);
    // The indexes follow the order of the addBox() calls, and the list is found by its registered
    // name when the search runs.
    setSearch([](const QStringList& t) {
        WindowRegistry::get<WarehouseList>(QStringLiteral("TF_Ckgl")).filterData(t[0], t[1], t[2], t[3]);
    });
}
QString WarehouseList::currentSn() const { return grid->currentText(QStringLiteral("ck_sn")); }
void WarehouseList::addRecord() { openEditor(QStringLiteral("TF_Ckgl_Add"), QStringLiteral("ck_sn")); }

void WarehouseList::modifyRecord() {
    openEditorOn<WarehouseEditor>(QStringLiteral("TF_Ckgl_Modi"), QStringLiteral("ck_sn"), currentSn(), currentRowId());
}

void WarehouseList::deleteRecord() {
    // The question comes first, even when the warehouse is then refused.
    if (!msg::ask(warehouseText::kDeleteQuestion, msg::Answer::No)) return;
    const QString sn = currentSn();
    const qint64 shown = currentRowId();
    // Unlike for staff there is no check beforehand: a refusal comes out of deleteWarehouse()
    // itself and is handled by attempt(). The list is reloaded either way.
    attempt([&] { deleteWarehouse(sn, shown); });
    reload();
}

WarehouseEditor::WarehouseEditor(bool modify, QWidget* parent)
    : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")), modify_(modify) {
    setWindowTitle(modify ? QStringLiteral("修改仓库") : QStringLiteral("增加仓库"));
    resize(420, 260);
    auto* group = new QGroupBox(QStringLiteral("仓库信息"), this);
    auto* form = new QFormLayout(group);
    tname = new QLineEdit(group);
    tname->setMaxLength(32);
    tfzr = new QLineEdit(group);
    tfzr->setMaxLength(16);
    ttele = new QLineEdit(group);
    ttele->setMaxLength(32);
    taddress = new QLineEdit(group);
    taddress->setMaxLength(32);
    tnote = new QLineEdit(group);
    tnote->setMaxLength(64);
    // The two flags are separate, so one warehouse can be the default, the POS default, both or
    // neither.
    chkDefault = new QCheckBox(QStringLiteral("默认仓库"), group);
    chkPos = new QCheckBox(QStringLiteral("默认POS仓库"), group);
    form->addRow(QStringLiteral("仓库名称："), tname);
    form->addRow(QStringLiteral("负责人："), tfzr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("仓库地址："), taddress);
    form->addRow(QStringLiteral("备注："), tnote);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addWidget(chkPos);
    flags->addStretch();
    form->addRow(QString(), flags);
    body->addWidget(group);
    // Spaces alone do not count as a name.
    addCheck([this] { return !tname->text().trimmed().isEmpty(); }, warehouseText::kNoName, tname);
}

// A default WarehouseFields clears the boxes for a new warehouse, since the dialog may still hold
// the last one's values.
void WarehouseEditor::FormActivate() {
    const WarehouseFields f = modify_ ? warehouseFields(sn_) : WarehouseFields{};
    tname->setText(f.name);
    tfzr->setText(f.fzr);
    ttele->setText(f.tele);
    taddress->setText(f.address);
    tnote->setText(f.note);
    chkDefault->setChecked(f.isDefault);
    chkPos->setChecked(f.pos);
    tname->setFocus();
}

// Returns the new code from addWarehouse(), or sn_ after a modify, where the row id goes along
// with the code.
QString WarehouseEditor::save() {
    WarehouseFields f;
    f.name = tname->text();
    f.fzr = tfzr->text();
    f.tele = ttele->text();
    f.address = taddress->text();
    f.note = tnote->text();
    f.isDefault = chkDefault->isChecked();
    f.pos = chkPos->isChecked();
    if (!modify_) return addWarehouse(f);
    modifyWarehouse(sn_, row_, f);
    return sn_;
}

}  // namespace jxc
