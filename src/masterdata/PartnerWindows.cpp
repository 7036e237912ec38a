/*
 * Builds the customer and supplier list window and the dialog that adds or modifies one partner,
 * with a single set of code for both kinds. The PartnerKind given at construction decides
 * captions, column names and window class names, and it goes along with the service calls. The
 * list opens its dialogs by class name and reloads after a change, a copy or an import. A modify
 * or delete identifies its partner by code plus the id of the row that was shown. The editor fills
 * itself in FormActivate and gathers its fields into one PartnerFields in save.
 */
#include "masterdata/PartnerWindows.h"

#include "masterdata/PartnerDialogs.h"

#include "datalayer/Db.h"
#include "ui/Attempt.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include <tuple>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace jxc {

namespace {
bool isCustomer(PartnerKind k) { return k == PartnerKind::Customer; }
QString word(PartnerKind k) { return isCustomer(k) ? QStringLiteral("客户") : QStringLiteral("供货商"); }
}  // namespace

// The add and modify names are this name plus a suffix, so a customer has TF_Khgl, TF_Khgl_Add and
// TF_Khgl_Modi. Changing the name here changes all three.
QString partnerListClass(PartnerKind kind) { return isCustomer(kind) ? QStringLiteral("TF_Khgl") : QStringLiteral("TF_Ghsgl"); }
QString partnerAddClass(PartnerKind kind) { return partnerListClass(kind) + QStringLiteral("_Add"); }
QString partnerModiClass(PartnerKind kind) { return partnerListClass(kind) + QStringLiteral("_Modi"); }

// ---- list ----------------------------------------------------------------------------------

PartnerList::PartnerList(PartnerKind kind, QWidget* parent)
    : ListWindow(parent, Add | Modify | Delete | Find | Copy | Import | Export | Print | Exit), kind_(kind) {
    const PartnerInfo& p = partnerInfo(kind);
    setWindowTitle(word(kind) + QStringLiteral("信息"));
    resize(900, 480);
    lblKey->setText(QStringLiteral("请输入") + word(kind) + QStringLiteral("的相关信息进行查询："));
    KeyFilter::install(tkey);
    const bool c = isCustomer(kind);
    // Field names come from PartnerInfo, with two exceptions. The region is z_name for both kinds,
    // and the balance is kh_lwje for a customer but ghs_lwje2 for a supplier.
    grid->setColumns({
        GridColumn(p.col("name"), word(kind) + QStringLiteral("名称"), GridColumn::Text, {}, false, true, 160),
        GridColumn(p.col("lxr"), QStringLiteral("联系人"), GridColumn::Text, {}, false, false, 80),
        GridColumn(p.col("tele"), QStringLiteral("联系电话"), GridColumn::Text, {}, false, false, 110),
        GridColumn(p.typeColumn, word(kind) + QStringLiteral("类型"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), GridColumn::Text, {}, false, false, 90),
        GridColumn(c ? QStringLiteral("kh_lwje") : QStringLiteral("ghs_lwje2"), c ? QStringLiteral("我方应收金额") : QStringLiteral("我方应付金额"),
                   GridColumn::Money, QStringLiteral("￥,0.00;-￥,0.00"), false, false, 110),
        GridColumn(p.col("address"), QStringLiteral("联系地址"), GridColumn::Text, {}, false, false, 140),
        GridColumn(p.col("default"), c ? QStringLiteral("默认客户") : QStringLiteral("默认供货商"), GridColumn::Check, {}, false, false, 70),
        GridColumn(p.col("forbid"), QStringLiteral("禁用"), GridColumn::Check, {}, false, false, 50),
        GridColumn(p.col("note"), QStringLiteral("备注"), GridColumn::Text, {}, false, false, 120),
    });
    // The code and the jm field are searched although neither is a column above, so a row can
    // match on something the user does not see in it.
    grid->setFilterFields({p.sn(), p.col("name"), p.col("jm"), p.col("lxr"), p.col("tele"), p.col("address")});
    addMenuAction(QStringLiteral("增加(&T)"), [this] { runTool(Add); });
    addMenuAction(QStringLiteral("修改(&U)"), [this] { runTool(Modify); });
    addMenuAction(QStringLiteral("删除(&V)"), [this] { runTool(Delete); });
    actForbid = addMenuAction(QStringLiteral("禁用(&W)"), [this] { toggleForbid(); });
    actForbid->setCheckable(true);
    addMenuAction(QStringLiteral("查找(&X)"), [this] { runTool(Find); });
    addMenuAction(QStringLiteral("全部(&Y)"), [this] { showAll(); });
    addMenuAction(QStringLiteral("打印(&Z)"), [this] { runTool(Print); });
    // The tick shows whether the partner under the menu is disabled.
    connect(popupMenu, &QMenu::aboutToShow, this, [this] {
        // Without a current row the tick is left as it was, which does no harm because
        // toggleForbid returns at once in that case. An empty value converts to 0 and shows as not
        // ticked.
        if (grid->currentRow() >= 0) actForbid->setChecked(grid->value(grid->currentRow(), partnerInfo(kind_).col("forbid")).toInt() != 0);
    });
    auto* hint = new QLabel(QStringLiteral("(被“禁用”的") + word(kind) + QStringLiteral("，做") +
                                (c ? QStringLiteral("销售") : QStringLiteral("进货")) + QStringLiteral("操作时将不再显示)"),
                            this);
    // The hint has the window as its parent from its creation, so the window deletes it whether or
    // not there is a search row to hold it.
    if (searchLayout) searchLayout->addWidget(hint);
}

void PartnerList::loadList() {
    // The display copy of a supplier's balance follows the postings.
    grid->setRows(partnerList(kind_, {searchValue(0), searchValue(1), searchValue(2), searchValue(3)}));
}

// The order here must stay the one loadList reads back with searchValue(0) to searchValue(3):
// name, contact, phone, address. Swapping two of them in one place would search the wrong column.
void PartnerList::filterData(const QString& name, const QString& lxr, const QString& tele, const QString& address) {
    filterBy({name, lxr, tele, address});
}

void PartnerList::findRecord() { WindowRegistry::showModal(partnerSearchClass(kind_)); }

void PartnerList::copyRecord() {
    WindowRegistry::open<PartnerCopyDialog>(partnerCopyClass(kind_), [this](PartnerCopyDialog& copy) {
        // Qt::UniqueConnection keeps a second opening of the same dialog object from connecting
        // twice, which would run the slot twice for one copy. It works with member functions but
        // not with lambdas, so partnerCopied has to stay a member.
        connect(&copy, &PartnerCopyDialog::copied, this, &PartnerList::partnerCopied, Qt::UniqueConnection);
    });
}

void PartnerList::partnerCopied(const QString& sn) {
    // The reload comes first because the copied partner must be in the grid before its row can be
    // selected.
    reload();
    selectKey(partnerInfo(kind_).sn(), sn);
}

void PartnerList::importRecords() {
    WindowRegistry::open<ImportWizard>(partnerImportClass(kind_), [this](ImportWizard& wizard) {
        connect(&wizard, &ImportWizard::imported, this, &PartnerList::reload, Qt::UniqueConnection);
    });
}

QString PartnerList::currentSn() const { return grid->currentText(partnerInfo(kind_).sn()); }

void PartnerList::addRecord() { openEditor(partnerAddClass(kind_), partnerInfo(kind_).sn()); }

void PartnerList::modifyRecord() {
    // The code and the row id fit PartnerEditor::editRecord, and the editor passes both on to
    // modifyPartner when it saves.
    openEditorOn<PartnerEditor>(partnerModiClass(kind_), partnerInfo(kind_).sn(), currentSn(), currentRowId());
}

// The check runs before the question, so the user is not asked about a partner that cannot go.
// Code and row id are read once at the start, and both service calls get the same pair, whatever
// becomes current while the question is open. A failed check and a tried deletion both end in a
// reload; a declined question leaves the list as it is.
void PartnerList::deleteRecord() {
    const QString sn = currentSn();
    const qint64 shown = currentRowId();
    if (!attempt([&] { checkPartnerDeletable(kind_, sn, shown); })) return reload();
    if (!msg::ask(partnerInfo(kind_).deleteQuestion, msg::Answer::No)) return;
    attempt([&] { deletePartner(kind_, sn, shown); });
    reload();
}

void PartnerList::toggleForbid() {
    if (grid->currentRow() < 0) return;
    const QString sn = currentSn();
    // The menu item has just toggled its tick: the tick is the new state.
    const bool forbid = actForbid->isChecked();
    const qint64 shown = currentRowId();
    attempt([&] { setPartnerForbidden(kind_, sn, shown, forbid); });
    // The reload also runs after a failure, so the grid goes back to the stored state, and the
    // next opening of the menu sets the tick from it.
    reload();
}

// ---- add and modify ------------------------------------------------------------------------

PartnerEditor::PartnerEditor(PartnerKind kind, bool modify, QWidget* parent)
    : EditDialog(parent), kind_(kind), modify_(modify) {
    const bool c = isCustomer(kind);
    setWindowTitle(modify ? QStringLiteral("修改") + word(kind) : (c ? QStringLiteral("增加客户") : QStringLiteral("添加供货商")));
    resize(520, 400);
    auto* group = new QGroupBox(word(kind) + QStringLiteral("信息"), this);
    auto* form = new QFormLayout(group);
    tname = new QLineEdit(group);
    tname->setMaxLength(64);
    comType = new QComboBox(group);
    comZone = new QComboBox(group);
    tlxr = new QLineEdit(group);
    tlxr->setMaxLength(16);
    ttele = new QLineEdit(group);
    ttele->setMaxLength(32);
    tlwje = new QDoubleSpinBox(group);
    tlwje->setDecimals(2);
    // A QDoubleSpinBox stops at 99.99 by default and silently limits what setValue gives it, so
    // the range has to be set before FormActivate puts a stored amount in. Negative opening
    // amounts are accepted.
    tlwje->setRange(-999999999.99, 999999999.99);
    tlwje->setPrefix(QStringLiteral("￥"));
    taddress = new QLineEdit(group);
    taddress->setMaxLength(64);
    tnote = new QPlainTextEdit(group);
    tnote->setFixedHeight(60);
    chkDefault = new QCheckBox(c ? QStringLiteral("默认客户") : QStringLiteral("默认供货商"), group);
    chkForbid = new QCheckBox(QStringLiteral("禁用"), group);
    form->addRow(word(kind) + QStringLiteral("名称："), tname);
    btnType = look::chooserButton(group);
    btnZone = look::chooserButton(group);
    auto* typeRow = new QHBoxLayout;
    auto* zoneRow = new QHBoxLayout;
    for (auto [row, box, button] : {std::tuple{typeRow, comType, btnType}, std::tuple{zoneRow, comZone, btnZone}}) {
        // In a dialog Enter can press an auto-default button; without this line it could open the
        // type or region list while the user is filling in the form.
        button->setAutoDefault(false);
        row->addWidget(box, 1);
        row->addWidget(button);
    }
    form->addRow(word(kind) + QStringLiteral("类型："), typeRow);
    form->addRow(QStringLiteral("所属地区："), zoneRow);
    const PartnerListKind typeKind = c ? PartnerListKind::CustomerType : PartnerListKind::SupplierType;
    connect(btnType, &QPushButton::clicked, this, [this, typeKind] { openListEntries(typeKind, comType); });
    connect(btnZone, &QPushButton::clicked, this, [this] { openListEntries(PartnerListKind::Zone, comZone); });
    form->addRow(QStringLiteral("联系人："), tlxr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(c ? QStringLiteral("期初应收：") : QStringLiteral("期初应付："), tlwje);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(QStringLiteral("备注："), tnote);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addWidget(chkForbid);
    flags->addStretch();
    form->addRow(QString(), flags);
    body->addWidget(group);
    // A customer gets the hint in both modes, a supplier only when being added. Modifying a
    // supplier therefore keeps the 400 pixel height set above.
    if (c || !modify) {
        auto* hint = new QLabel(c ? QStringLiteral("(期初应收:新增此客户时,此客户目前欠我方的货款金额.)")
                                  : QStringLiteral("(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.)"),
                                this);
        body->addWidget(hint);
        // The hint's line comes on top of the form: the note box keeps its three lines.
        resize(520, 440);
    }
    // The test trims, so a name of blanks is refused; save() itself passes the text on as it was
    // typed.
    addCheck([this] { return !tname->text().trimmed().isEmpty(); }, partnerInfo(kind).noName, tname);
}

// The two combo boxes sit inside nested row layouts, so their rows are found by asking the layout
// in each field cell whether it contains one of them. Hiding the row takes its caption along. The
// hidden boxes still exist, and FormActivate and save() go on filling and reading them; that is
// how the stored values get back to the service.
void PartnerEditor::hideClassification() {
    chkForbid->hide();
    auto* form = qobject_cast<QFormLayout*>(comType->parentWidget()->layout());
    if (!form) return;
    for (int r = form->rowCount() - 1; r >= 0; --r) {
        QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
        if (field && field->layout() &&
            (field->layout()->indexOf(comType) >= 0 || field->layout()->indexOf(comZone) >= 0))
            form->setRowVisible(r, false);
    }
}

void PartnerEditor::openListEntries(PartnerListKind kind, QComboBox* box) {
    WindowRegistry::open<PartnerListEntryWindow>(partnerListEntryClass(kind),
                                                 [box](PartnerListEntryWindow& list) { list.setTarget(box); });
}

// Refills both boxes from scratch, with an empty entry at index 0 that stands for no type or no
// region. FormActivate relies on that position when the stored name is empty.
void PartnerEditor::fillLists() {
    const PartnerListKind type = isCustomer(kind_) ? PartnerListKind::CustomerType : PartnerListKind::SupplierType;
    comType->clear();
    comType->addItem(QString());
    comType->addItems(partnerListNames(type));
    comZone->clear();
    comZone->addItem(QString());
    comZone->addItems(partnerListNames(PartnerListKind::Zone));
}

void PartnerEditor::FormActivate() {
    // The lists must be filled before the fields, because clearing a combo box drops its
    // selection. When adding, f keeps its defaults, and writing them into the fields removes what
    // an earlier showing left there.
    fillLists();
    PartnerFields f;
    bool locked = false;
    if (modify_) {
        f = partnerFields(kind_, sn);
        // A row id handed over by a list is kept, so the save refers to the row the user saw. Only
        // 0 is replaced by the row just read.
        if (row == 0) row = f.row;
        locked = partnerLocked(kind_, sn);
    }
    tname->setText(f.name);
    tlxr->setText(f.lxr);
    ttele->setText(f.tele);
    taddress->setText(f.address);
    tnote->setPlainText(f.note);
    tlwje->setValue(f.opening);
    comType->setCurrentIndex(f.typeName.isEmpty() ? 0 : comType->findText(f.typeName));
    comZone->setCurrentIndex(f.zoneName.isEmpty() ? 0 : comZone->findText(f.zoneName));
    chkDefault->setChecked(f.isDefault);
    chkForbid->setChecked(f.forbid);
    // For a locked partner the name and the opening amount cannot be edited, while the rest stays
    // open. Both calls run on each activation, so a partner that is not locked gets the fields
    // enabled again.
    tname->setEnabled(!locked);
    tlwje->setEnabled(!locked);
    tname->setFocus();
}

// Disabled and hidden fields are read like the others, so a locked name or opening amount is sent
// back as it was loaded. The result is the partner's code: the one addPartner returns for a new
// partner, the known one after a change.
QString PartnerEditor::save() {
    PartnerFields f;
    f.name = tname->text();
    f.lxr = tlxr->text();
    f.tele = ttele->text();
    f.address = taddress->text();
    f.note = tnote->toPlainText();
    f.typeName = comType->currentText();
    f.zoneName = comZone->currentText();
    f.isDefault = chkDefault->isChecked();
    f.forbid = chkForbid->isChecked();
    f.opening = tlwje->value();
    if (!modify_) return addPartner(kind_, f);
    modifyPartner(kind_, sn, row, f);
    return sn;
}

}  // namespace jxc
