/*
 * Builds the dialogs around the customer and supplier windows, with a kind value choosing the
 * captions, columns and engine calls. The type and region lists edit entries in a panel below the
 * grid and hand a choice back to the opener's box. The search dialog passes its texts to the
 * registered partner list, the copy dialog announces the new partner by signal, and the import and
 * contact dialogs pass their input to the engine. Changes made in the list and copy windows run
 * through attempt, and a failed one leaves the window open. registerPartnerDialogs has to run
 * before these dialogs can be opened by class name.
 */
#include "masterdata/PartnerDialogs.h"

#include "datalayer/Clock.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerImport.h"
#include "masterdata/PartnerWindows.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The kind is treated as two-valued throughout: whatever is not Customer gets the supplier wording
// and classes, and other() swaps the two.
bool isCustomer(PartnerKind k) { return k == PartnerKind::Customer; }
QString word(PartnerKind k) { return isCustomer(k) ? QStringLiteral("客户") : QStringLiteral("供货商"); }
PartnerKind other(PartnerKind k) { return isCustomer(k) ? PartnerKind::Supplier : PartnerKind::Customer; }
}  // namespace

QString partnerListEntryClass(PartnerListKind kind) {
    switch (kind) {
    case PartnerListKind::CustomerType: return QStringLiteral("TF_Khgl_Type");
    case PartnerListKind::SupplierType: return QStringLiteral("TF_Ghsgl_Type");
    case PartnerListKind::Zone: break;
    }
    return QStringLiteral("TF_Zone");
}
// These three names extend the list window's own, so TF_Khgl gives TF_Khgl_Search. The contact-log
// names below have a different stem and are spelled out.
QString partnerSearchClass(PartnerKind kind) { return partnerListClass(kind) + QStringLiteral("_Search"); }
QString partnerCopyClass(PartnerKind kind) { return partnerListClass(kind) + QStringLiteral("_Copy"); }
QString partnerImportClass(PartnerKind kind) { return partnerListClass(kind) + QStringLiteral("_Import"); }
QString contactAddClass(PartnerKind kind) { return isCustomer(kind) ? QStringLiteral("TF_Khlx_Add") : QStringLiteral("TF_Ghslx_Add"); }
QString contactModiClass(PartnerKind kind) { return isCustomer(kind) ? QStringLiteral("TF_Khlx_Modi") : QStringLiteral("TF_Ghslx_Modi"); }

void fillPartnerListBox(QComboBox* box, PartnerListKind kind) {
    // Signals are blocked so that handlers on the box do not take the clearing and refilling for a
    // choice by the user. The box ends on the blank entry, and a caller that wants another one
    // selects it afterwards.
    box->blockSignals(true);
    box->clear();
    box->addItem(QString());
    box->addItems(partnerListNames(kind));
    box->setCurrentIndex(0);
    // The block is lifted unconditionally, so a block set by the caller does not last beyond this
    // call.
    box->blockSignals(false);
}

// ---- type and region lists -----------------------------------------------------------------

PartnerListEntryWindow::PartnerListEntryWindow(PartnerListKind kind, QWidget* parent)
    : ListWindow(parent, Add | Modify | Delete | Exit, false), kind_(kind) {
    const PartnerListInfo& l = partnerListInfo(kind);
    setWindowTitle(QStringLiteral("基本资料设置"));
    resize(460, 400);
    btn_Add->setText(QStringLiteral("添加"));
    // The name column's header is the panel label without its last character, so a change to
    // nameLabel shows in both places.
    grid->setColumns({
        GridColumn(l.snColumn, QStringLiteral("编号"), GridColumn::Text, {}, false, true, 90),
        GridColumn(l.nameColumn, l.nameLabel.chopped(1), GridColumn::Text, {}, false, false, 180),
        GridColumn(l.defaultColumn, QStringLiteral("默认选择"), GridColumn::Check, {}, false, false, 80),
    });
    tabs = new QTabWidget(this);
    // The base window has already placed the grid in mainLayout; it is taken out before the tab
    // page becomes its parent.
    mainLayout->removeWidget(grid);
    tabs->addTab(grid, l.tabCaption);
    mainLayout->addWidget(tabs, 1);

    RzPanel_Operate = new QFrame(this);
    RzPanel_Operate->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(RzPanel_Operate);
    row->addWidget(new QLabel(l.nameLabel, RzPanel_Operate));
    tname = new QLineEdit(RzPanel_Operate);
    // Type names drop typed punctuation; region names keep it.
    if (kind == PartnerListKind::Zone) tname->setMaxLength(l.maxLength);
    else EditDialog::limitText(tname, l.maxLength, true);
    row->addWidget(tname, 1);
    chkDefault = new QCheckBox(QStringLiteral("默认选择"), RzPanel_Operate);
    row->addWidget(chkDefault);
    btnOK = new QPushButton(QStringLiteral("确定"), RzPanel_Operate);
    btnExit2 = new QPushButton(QStringLiteral("退出"), RzPanel_Operate);
    for (QPushButton* b : {btnOK, btnExit2}) {
        // Auto-default buttons in a dialog react to Enter, so without this Enter in the name box
        // could press one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    mainLayout->addWidget(RzPanel_Operate);
    RzPanel_Operate->hide();
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit2, &QPushButton::clicked, this, [this] { hidePanel(); });
    // 退出 hands the choice back; Esc and the close box do not.
    disconnect(btn_Exit, nullptr, this, nullptr);
    // The base window's handlers on this button are disconnected first; otherwise they would run
    // alongside exitWithChoice.
    connect(btn_Exit, &QPushButton::clicked, this, [this] { exitWithChoice(); });
}

void PartnerListEntryWindow::FormActivate() {
    // A panel left open when the window was last closed is put away, and the add and modify
    // buttons come back to life.
    hidePanel();
    ListWindow::FormActivate();
}

void PartnerListEntryWindow::setTarget(QComboBox* box) {
    target_.setTarget(box);
    if (box) pickFrom(partnerListInfo(kind_).nameColumn, target_.shownChoice());
}

void PartnerListEntryWindow::loadList() { grid->setRows(partnerListEntries(kind_)); }

void PartnerListEntryWindow::showPanel(const QString& name, bool isDefault) {
    tname->setText(name);
    chkDefault->setChecked(isDefault);
    RzPanel_Operate->show();
    // With both buttons disabled, neither can replace editSn_ and editRow_ while the panel is
    // open; hidePanel enables them again.
    btn_Add->setEnabled(false);
    btn_Modi->setEnabled(false);
    tname->setFocus();
}

void PartnerListEntryWindow::hidePanel() {
    RzPanel_Operate->hide();
    btn_Add->setEnabled(true);
    btn_Modi->setEnabled(true);
}

void PartnerListEntryWindow::addRecord() {
    // The empty key is the mode flag: btnOKClick adds when it is empty and modifies otherwise.
    editSn_.clear();
    showPanel(QString(), false);
}

void PartnerListEntryWindow::modifyRecord() {
    const PartnerListInfo& l = partnerListInfo(kind_);
    // Key and row id are remembered now, so the save goes to the entry the panel was opened for
    // even if the selection moves in the meantime.
    editSn_ = grid->currentText(l.snColumn);
    editRow_ = currentRowId();
    showPanel(grid->currentText(l.nameColumn), grid->value(grid->currentRow(), l.defaultColumn).toInt() != 0);
}

bool PartnerListEntryWindow::btnOKClick() {
    const PartnerListInfo& l = partnerListInfo(kind_);
    if (tname->text().trimmed().isEmpty()) {
        msg::info(l.noName);
        tname->setFocus();
        return false;
    }
    // An add writes the new key into this local copy, so selectKey below works the same for both
    // modes and editSn_ stays as it was.
    QString sn = editSn_;
    const bool ok = attempt([&] {
        if (sn.isEmpty()) sn = addPartnerListEntry(kind_, tname->text(), chkDefault->isChecked());
        else
            modifyPartnerListEntry(kind_, sn, editRow_, tname->text(), chkDefault->isChecked());
    });
    // The panel stays open with the typed text, so the user can correct it and try again.
    if (!ok) return false;
    // The reload must precede selectKey, since a new entry has no row before it.
    reload();
    selectKey(l.snColumn, sn);
    hidePanel();
    return true;
}

void PartnerListEntryWindow::deleteRecord() {
    const PartnerListInfo& l = partnerListInfo(kind_);
    const QString sn = grid->currentText(l.snColumn);
    const qint64 shown = currentRowId();
    // The check runs before the question, so the user is not asked to confirm a delete that would
    // be refused. After a refusal the grid is reloaded from the current data.
    if (!attempt([&] { checkPartnerListEntryDeletable(kind_, sn, shown); })) return reload();
    if (!msg::ask(l.deleteQuestion, msg::Answer::No, QStringLiteral("系统提示"))) return;
    // The result is ignored because the grid is reloaded either way. sn and shown were read before
    // the question, so they still mean the row the user started from.
    attempt([&] { deletePartnerListEntry(kind_, sn, shown); });
    reload();
}

void PartnerListEntryWindow::exitWithChoice() {
    const int row = grid->highlightedRow();
    // The name is settled before the refill, because fillPartnerListBox empties the box and with
    // it the choice it was showing.
    const QString name = row < 0 ? target_.shownChoice() : grid->text(row, partnerListInfo(kind_).nameColumn);
    target_.refillTarget([this](QComboBox* box) { fillPartnerListBox(box, kind_); }, name);
    // The target is dropped only after the refill, which still needs it.
    target_.clearTarget();
    close();
}

// ---- advanced search -----------------------------------------------------------------------

PartnerSearchDialog::PartnerSearchDialog(PartnerKind kind, QWidget* parent) : SearchDialog(parent) {
    setWindowTitle(word(kind) + QStringLiteral("查找"));
    tname = addBox(word(kind) + QStringLiteral("名称："), 64);
    tlxr = addBox(QStringLiteral("联系人："), 16);
    ttele = addBox(QStringLiteral("联系电话："), 32);
    taddress = addBox(QStringLiteral("联系地址："), 64);
    // The texts arrive in the order of the addBox calls, so t[0] is the name and t[3] the address;
    // moving a box means renumbering here. The search acts on the list window registered for the
    // same kind.
    setSearch([kind](const QStringList& t) {
        WindowRegistry::get<PartnerList>(partnerListClass(kind)).filterData(t[0], t[1], t[2], t[3]);
    });
}

// ---- copy from the other kind --------------------------------------------------------------

PartnerCopyDialog::PartnerCopyDialog(PartnerKind to, QWidget* parent) : ListWindow(parent, Exit), to_(to) {
    // Columns, captions and rows come from the source kind, while to_ is the kind that is created:
    // a dialog made for Customer lists suppliers.
    const PartnerKind from = other(to);
    const PartnerInfo& p = partnerInfo(from);
    setWindowTitle(isCustomer(to) ? QStringLiteral("复制供货商信息到客户资料") : QStringLiteral("复制客户资料到供货商信息"));
    resize(760, 420);
    lblKey->setText(QStringLiteral("输入") + word(from) + QStringLiteral("信息查找："));
    KeyFilter::install(tkey);
    grid->setColumns({
        GridColumn(p.col("name"), word(from) + QStringLiteral("名称"), GridColumn::Text, {}, false, true, 150),
        GridColumn(p.col("lxr"), QStringLiteral("联系人"), GridColumn::Text, {}, false, false, 80),
        GridColumn(p.col("tele"), QStringLiteral("联系电话"), GridColumn::Text, {}, false, false, 110),
        GridColumn(p.col("address"), QStringLiteral("联系地址"), GridColumn::Text, {}, false, false, 150),
        GridColumn(p.typeColumn, word(from) + QStringLiteral("类型"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), GridColumn::Text, {}, false, false, 90),
    });
    // The jm column can be searched though it is not shown; address, type and region are shown but
    // not searched.
    grid->setFilterFields({p.col("jm"), p.col("name"), p.col("lxr"), p.col("tele")});
    // With no current row the button closes the window, whereas F5 and a double click end in
    // copyRecord, which then does nothing.
    btnOK = addToolButton(QStringLiteral("确定(F5)"), [this] {
        if (grid->currentRow() < 0) close();
        else copyRecord();
    });
    btn_Exit->setText(QStringLiteral("退出(Esc)"));
    bindKey(Qt::Key_F5, [this] { copyRecord(); });
}

void PartnerCopyDialog::loadList() { grid->setRows(activePartnerList(other(to_))); }

void PartnerCopyDialog::copyRecord() {
    if (grid->currentRow() < 0) return;
    const QString from = grid->currentText(partnerInfo(other(to_)).sn());
    QString sn;
    // sn is filled only when the copy succeeds; on failure no signal is sent and the list stays
    // open for another choice.
    if (!attempt([&] { sn = copyPartner(to_, from); })) return;
    // Listeners get the new partner's key, not the source's, and get it before the window closes.
    emit copied(sn);
    close();
}

// ---- import --------------------------------------------------------------------------------

namespace {
ImportWizard::Texts importTexts(PartnerKind kind) {
    ImportWizard::Texts t;
    const bool c = isCustomer(kind);
    t.caption = c ? QStringLiteral("导入客户数据") : QStringLiteral("导入供货商信息");
    t.introTitle = c ? QStringLiteral("客户资料导入功能使用说明") : QStringLiteral("供货商资料导入功能使用说明");
    t.notes = QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称。\n\n") + word(kind) +
              QStringLiteral("名称、联系人、联系电话、") + word(kind) +
              QStringLiteral("类型、所属地区、联系地址、备注与软件提供的模板相同时会自动对应。\n\n说明：不能导入重复的") + word(kind) +
              QStringLiteral("名称。");
    t.targetTable = partnerInfo(kind).table;
    // The file name is built from the kind's word, so customers get 客户模板.xlsx; a template has to
    // be stored under exactly that name.
    t.templateFile = word(kind) + QStringLiteral("模板.xlsx");
    t.previewTitle = QStringLiteral("选择要导入的 ") + (c ? QStringLiteral("客户资料") : QStringLiteral("供货商资料"));
    t.previewColumn = word(kind) + QStringLiteral("名称");
    return t;
}
}  // namespace

PartnerImportWizard::PartnerImportWizard(PartnerKind kind, QWidget* parent) : ImportWizard(importTexts(kind), parent), kind_(kind) {
    auto* note = new QLabel(QStringLiteral("说明：不能导入重复的") + word(kind) + QStringLiteral("名称"), this);
    previewOptions->addWidget(note);
    previewOptions->addStretch(1);
}

int PartnerImportWizard::buildPreview(const StepReport& follow) {
    // Preview and import each build a new PartnerImport from sheet_, so nothing kept inside that
    // object passes from one step to the other. The chkAll state goes only to the preview.
    return PartnerImport(kind_, sheet_).buildPreview(chkAll->isChecked(), follow);
}

ImportSummary PartnerImportWizard::runImport(const StepReport& follow) {
    return PartnerImport(kind_, sheet_).run(follow);
}

// ---- contact logs --------------------------------------------------------------------------

ContactLogDialog::ContactLogDialog(PartnerKind kind, bool modify, QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")), kind_(kind), modify_(modify) {
    setWindowTitle(word(kind) + QStringLiteral("联系记录"));
    resize(420, 300);
    auto* form = new QFormLayout;
    comUser = new QComboBox(this);
    tdate = new QDateEdit(this);
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    form->addRow(QStringLiteral("联系人："), comUser);
    form->addRow(QStringLiteral("联系时间："), tdate);
    body->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("联系内容"), this);
    auto* gl = new QVBoxLayout(group);
    tnote = new QPlainTextEdit(group);
    gl->addWidget(tnote);
    body->addWidget(group, 1);
    // A note of blanks alone counts as empty, but save passes an accepted note on untrimmed.
    addCheck([this] { return !tnote->toPlainText().trimmed().isEmpty(); }, contactText::kNoNote, tnote);
    // Index -1 is what FormActivate leaves when there is no staff member to select, so such an
    // entry cannot be saved before one is chosen.
    addCheck([this] { return comUser->currentIndex() >= 0; }, contactText::kNoStaff, comUser);
}

void ContactLogDialog::FormActivate() {
    // Staff are read again at each activation, and the clear keeps them from being listed twice.
    // Column 1 is the shown text and column 0 the item data, which findData and save rely on.
    comUser->clear();
    const Rows staff = lists::staff();
    for (int i = 0; i < staff.count(); ++i) comUser->addItem(staff.text(i, 1), staff.text(i, 0));
    if (!modify_) {
        tdate->setDate(Clock::today());
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        tnote->clear();
    } else {
        // The entry is loaded by id_, so editRecord must be called before the dialog is activated.
        const ContactLogEntry e = contactLog(kind_, id_);
        const QDate d = QDate::fromString(e.date, QStringLiteral("yyyy-MM-dd"));
        // A stored date that does not match the pattern exactly, for example one followed by a
        // time, falls back to today, and saving then writes today's date.
        tdate->setDate(d.isValid() ? d : Clock::today());
        tnote->setPlainText(e.note);
        // findData returns -1 for a staff member who is no longer listed, so the box stays empty
        // and the user has to choose someone.
        comUser->setCurrentIndex(e.found ? comUser->findData(e.userSn) : -1);
    }
    tnote->setFocus();
}

QString ContactLogDialog::save() {
    const QString date = Clock::dateText(tdate->date());
    const QString userSn = comUser->currentData().toString();
    if (modify_) {
        modifyContactLog(kind_, id_, date, tnote->toPlainText(), userSn);
        return QString::number(id_);
    }
    addContactLog(kind_, partnerSn_, date, tnote->toPlainText(), userSn);
    // An add has no key to report and returns an empty string; a modify returns its id as text.
    return QString();
}

void registerPartnerDialogs() {
    // Each pass copies k into its factories, and the class-name functions keep the registered
    // names equal to those used for opening.
    for (PartnerListKind k : {PartnerListKind::CustomerType, PartnerListKind::SupplierType, PartnerListKind::Zone})
        WindowRegistry::registerWindow(partnerListEntryClass(k), [k] { return new PartnerListEntryWindow(k); });
    for (PartnerKind k : {PartnerKind::Customer, PartnerKind::Supplier}) {
        WindowRegistry::registerWindow(partnerSearchClass(k), [k] { return new PartnerSearchDialog(k); });
        WindowRegistry::registerWindow(partnerCopyClass(k), [k] { return new PartnerCopyDialog(k); });
        WindowRegistry::registerWindow(partnerImportClass(k), [k] { return new PartnerImportWizard(k); });
        WindowRegistry::registerWindow(contactAddClass(k), [k] { return new ContactLogDialog(k, false); });
        WindowRegistry::registerWindow(contactModiClass(k), [k] { return new ContactLogDialog(k, true); });
    }
}

}  // namespace jxc
