/*
 * Lets the user browse suppliers and customers and the contracts kept for each, and add, change,
 * delete or open them. One tree widget shows each level in turn, and position_ records which: "0"
 * for the start, a two-letter kind for a list of partners, and the kind followed by a partner
 * number or "all" for contracts. The buttons and the double click decide by position_ what they
 * act on, and after a change they load the level again. ContractDialog edits a single contract and
 * leaves the storing to the contract service.
 */
#include "purchasing/ContractWindows.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/purchasing/ContractQueries.h"
#include "engine/purchasing/ContractService.h"
#include "ui/Buttons.h"
#include "ui/Attempt.h"
#include "ui/CodeCombo.h"
#include "ui/FileDialogs.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Values kept on an item's first column. Each level fills only what its actions need: counts on
// the first two levels, and date, staff and contract number on contract items.
enum Role { KindRole = Qt::UserRole, CodeRole, CountRole, DateRole, StaffRole, NumberRole, RowRole };

// Anything but "kh" counts as supplier.
ContractSide sideOf(const QString& kind) {
    return kind == QLatin1String("kh") ? ContractSide::Customer : ContractSide::Supplier;
}

QString levelMessage(const char* what) {
    // %1 takes the name of the refused operation.
    return QStringLiteral("请选择并打开“供货商/客户”列表或“供货商合同/客户合同”列表才能进行%1操作！")
        .arg(QString::fromUtf8(what));
}

}  // namespace

ContractWindow::ContractWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("合同管理"));
    resize(820, 560);
    auto* outer = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    btn_Add = plainButton(QStringLiteral("增加"), this);
    btn_Modi = plainButton(QStringLiteral("修改"), this);
    btn_Dele = plainButton(QStringLiteral("删除"), this);
    btn_Back = plainButton(QStringLiteral("后退"), this);
    btn_Search = plainButton(QStringLiteral("查找"), this);
    btn_Exit = plainButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele, btn_Back, btn_Search, btn_Exit}) tools->addWidget(b);
    tools->addStretch();
    outer->addLayout(tools);

    searchPanel = new QWidget(this);
    auto* sp = new QHBoxLayout(searchPanel);
    sp->setContentsMargins(0, 0, 0, 0);
    sp->addWidget(new QLabel(QStringLiteral("合同名称："), searchPanel));
    tKey = new QLineEdit(searchPanel);
    KeyFilter::install(tKey);
    sp->addWidget(tKey, 1);
    comFw = new QComboBox(searchPanel);
    comFw->addItems({QStringLiteral("所有供货商合同"), QStringLiteral("所有客户合同")});
    sp->addWidget(comFw);
    btnSearch = plainButton(QStringLiteral("开始查找"), searchPanel);
    sp->addWidget(btnSearch);
    sp->addWidget(look::hideButton(searchPanel));
    outer->addWidget(searchPanel);

    auto* head = new QHBoxLayout;
    title = new QLabel(this);
    title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    title2 = new QLabel(this);
    htsm = new QLabel(this);
    jbr = new QLabel(this);
    for (QLabel* l : {title, title2, htsm, jbr}) head->addWidget(l);
    head->addStretch();
    outer->addLayout(head);
    listView_Ht = new QTreeWidget(this);
    listView_Ht->setRootIsDecorated(false);
    listView_Ht->setAlternatingRowColors(true);
    outer->addWidget(listView_Ht, 1);

    connect(btn_Add, &QPushButton::clicked, this, &ContractWindow::btnAddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &ContractWindow::btnModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &ContractWindow::btnDeleClick);
    connect(btn_Back, &QPushButton::clicked, this, &ContractWindow::btnBackClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    // The panel starts with an empty name and the supplier range whether it is being opened or
    // closed, so an earlier search is not kept.
    connect(btn_Search, &QPushButton::clicked, this, [this] {
        searchPanel->setVisible(!searchPanel->isVisible());
        tKey->clear();
        comFw->setCurrentIndex(0);
    });
    connect(btnSearch, &QPushButton::clicked, this, &ContractWindow::showSearchResult);
    connect(listView_Ht, &QTreeWidget::itemDoubleClicked, this, [this] { openItem(); });
    // This also fires on keyboard moves and can fire when the list is cleared, which is why
    // itemClicked() checks for a missing item.
    connect(listView_Ht, &QTreeWidget::currentItemChanged, this, [this] { itemClicked(); });
}

// Each activation starts again at the top level with the search panel hidden, whatever was shown
// before.
void ContractWindow::FormActivate() {
    searchPanel->hide();
    title2->clear();
    htsm->clear();
    jbr->clear();
    showLevel0();
}

// The kind stored on each of the two items becomes position_ when openItem() goes one level down.
void ContractWindow::showLevel0() {
    position_ = QStringLiteral("0");
    title->setText(QStringLiteral("供货商或客户"));
    listView_Ht->clear();
    listView_Ht->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("数目")});
    const QString suppliers = QString::number(partnerCount(ContractSide::Supplier));
    const QString customers = QString::number(partnerCount(ContractSide::Customer));
    for (const auto& [caption, count, kind] : {std::tuple{QStringLiteral("供货商"), suppliers, QStringLiteral("gs")},
                                               std::tuple{QStringLiteral("客户"), customers, QStringLiteral("kh")}}) {
        auto* item = new QTreeWidgetItem(listView_Ht, {caption, count});
        item->setData(0, KindRole, kind);
        item->setData(0, CountRole, count);
    }
}

// The two-letter kind alone is the position of a partner list; other methods recognise this level
// by position_.size() == 2, so kinds must stay two characters long.
void ContractWindow::showLevel1(const QString& kind) {
    position_ = kind;
    const bool supplier = kind == QLatin1String("gs");
    title->setText(supplier ? QStringLiteral("供货商") : QStringLiteral("客户"));
    listView_Ht->clear();
    listView_Ht->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("合同数目")});
    const Rows rows = partnersWithContractCount(supplier ? ContractSide::Supplier : ContractSide::Customer);
    for (int i = 0; i < rows.count(); ++i) {
        auto* item = new QTreeWidgetItem(
            listView_Ht, {rows.text(i, QStringLiteral("dwname")), rows.text(i, QStringLiteral("htsl"))});
        item->setData(0, KindRole, kind);
        item->setData(0, CodeRole, rows.text(i, QStringLiteral("dwsn")));
        // The row id is kept beside the partner number because deleting passes both, naming the
        // very record that was on the screen.
        item->setData(0, RowRole, rows.value(i, QStringLiteral("id")).toLongLong());
        item->setData(0, CountRole, rows.text(i, QStringLiteral("htsl")));
    }
}

// Shared by a partner's list and the search result, so opening, modifying and deleting find the
// same values on an item in either list. The kind comes from the caller, the rest from the row.
void ContractWindow::addContractItems(const Rows& rows, const QString& kind) {
    for (int i = 0; i < rows.count(); ++i) {
        auto* item = new QTreeWidgetItem(
            listView_Ht, {rows.text(i, QStringLiteral("ht_name")), rows.text(i, QStringLiteral("ht_rq")),
                          rows.text(i, QStringLiteral("u_name"))});
        item->setData(0, KindRole, kind);
        item->setData(0, NumberRole, rows.text(i, QStringLiteral("ht_sn")));
        item->setData(0, RowRole, rows.value(i, QStringLiteral("id")).toLongLong());
        item->setData(0, CodeRole, rows.text(i, QStringLiteral("dwsn")));
        item->setData(0, DateRole, rows.text(i, QStringLiteral("ht_rq")));
        item->setData(0, StaffRole, rows.text(i, QStringLiteral("u_name")));
    }
}

void ContractWindow::showLevel2(const QString& kindOfList, const QString& partnerSn) {
    // A copy: openItem() passes position_ itself, which changes on the next line.
    const QString kind = kindOfList;
    // For kind "gs" and partner "0012" this gives "gs0012", and position_.mid(2) returns "0012"
    // when the list is loaded again or a contract is added.
    position_ = kind + partnerSn;
    const bool supplier = kind == QLatin1String("gs");
    listView_Ht->clear();
    listView_Ht->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("加入日期"), QStringLiteral("经办人")});
    const Rows rows = contractsOfPartner(supplier ? ContractSide::Supplier : ContractSide::Customer, partnerSn);
    addContractItems(rows, kind);
}

// The range is recognised by its caption, so the text compared here must stay equal to the entry
// put into comFw; any other text searches the supplier contracts. The suffix "all" stands where a
// partner number would be and marks the list as belonging to no single partner.
void ContractWindow::showSearchResult() {
    const bool customer = comFw->currentText() == QStringLiteral("所有客户合同");
    const QString kind = customer ? QStringLiteral("kh") : QStringLiteral("gs");
    position_ = kind + QStringLiteral("all");
    title->setText(comFw->currentText());
    const QString key = filterText(tKey->text().trimmed());
    listView_Ht->clear();
    listView_Ht->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("加入日期"), QStringLiteral("经办人")});
    const Rows rows = contractsNamed(customer ? ContractSide::Customer : ContractSide::Supplier, key);
    addContractItems(rows, kind);
}

// Matches the whole text of the first column and takes the first hit. Making the item current also
// updates the labels through itemClicked(). The method returns false and leaves the selection
// alone if nothing matches.
bool ContractWindow::selectItem(const QString& text) {
    for (int i = 0; i < listView_Ht->topLevelItemCount(); ++i)
        if (listView_Ht->topLevelItem(i)->text(0) == text) {
            listView_Ht->setCurrentItem(listView_Ht->topLevelItem(i));
            return true;
        }
    return false;
}

// Refreshes the labels above the list for the current item. The clerk's label is emptied first
// because only contract items fill it again.
void ContractWindow::itemClicked() {
    QTreeWidgetItem* item = listView_Ht->currentItem();
    if (!item) return;
    title2->setText(item->text(0));
    jbr->clear();
    if (position_ == QLatin1String("0"))
        htsm->setText(QStringLiteral("供货商数目：") + item->data(0, CountRole).toString());
    else if (position_.size() == 2)
        htsm->setText(QStringLiteral("合同数目：") + item->data(0, CountRole).toString());
    else {
        htsm->setText(QStringLiteral("加入日期：") + item->data(0, DateRole).toString());
        jbr->setText(QStringLiteral("经办人：") + item->data(0, StaffRole).toString());
    }
}

// Goes one level down: from the start to the partners, from a partner to its contracts, and from a
// contract to its file.
void ContractWindow::openItem() {
    QTreeWidgetItem* item = listView_Ht->currentItem();
    if (!item) return;
    if (position_ == QLatin1String("0")) {
        showLevel1(item->data(0, KindRole).toString());
        return;
    }
    if (position_.size() == 2) {
        // The title must be taken before showLevel2(), which clears the list and with it deletes
        // the item.
        title->setText(item->text(0));
        showLevel2(position_, item->data(0, CodeRole).toString());
        return;
    }
    const QString path = contractPath(sideOf(kindOf()), item->data(0, NumberRole).toString());
    // An empty path opens nothing. A stored path may use native separators, while
    // QUrl::fromLocalFile() is given forward slashes.
    if (!path.isEmpty()) files::openExternally(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)));
}

// A partner's contracts and a search result both lead back to the partner list of the same kind,
// and that list leads to the start.
void ContractWindow::btnBackClick() {
    if (position_ == QLatin1String("0")) return;
    if (position_.size() == 2) {
        showLevel0();
        return;
    }
    showLevel1(kindOf());
}

void ContractWindow::btnAddClick() {
    // A search result names no partner: contracts are added to one partner's list.
    if (position_ == QLatin1String("0") || position_.endsWith(QLatin1String("all")))
        return msg::info(levelMessage("添加"));
    const bool supplier = kindOf() == QLatin1String("gs");
    if (position_.size() == 2) {
        // An empty partner number asks the editor for a new partner; btnModiClick() passes the
        // number of the selected one.
        open::partnerEditor(supplier ? PartnerKind::Supplier : PartnerKind::Customer, QString());
        showLevel1(kindOf());
        return;
    }
    // On the contract level the partner comes from position_, so adding works with an empty list
    // and no selected item. The empty contract number puts the dialog into add mode.
    ContractDialog::open(sideOf(kindOf()), position_.mid(2), QString());
    showLevel2(kindOf(), position_.mid(2));
}

// The level is checked before the selection, so the start level explains itself with a message,
// while a missing selection further down does nothing.
void ContractWindow::btnModiClick() {
    QTreeWidgetItem* item = listView_Ht->currentItem();
    if (position_ == QLatin1String("0")) return msg::info(levelMessage("修改"));
    if (!item) return;
    const bool supplier = kindOf() == QLatin1String("gs");
    if (position_.size() == 2) {
        open::partnerEditor(supplier ? PartnerKind::Supplier : PartnerKind::Customer,
                            item->data(0, CodeRole).toString());
        showLevel1(kindOf());
        return;
    }
    // An existing contract is identified by its own number, so no partner is passed; that also
    // makes this work from a search result.
    ContractDialog::open(sideOf(kindOf()), QString(), item->data(0, NumberRole).toString());
    // A search result has to be refreshed by searching again, because "all" is not a partner
    // number that showLevel2() could look up.
    position_.endsWith(QLatin1String("all")) ? showSearchResult() : showLevel2(kindOf(), position_.mid(2));
}

// Deletes a partner or a contract, depending on the level. Item data is read before the list is
// loaded again, since that deletes the items.
void ContractWindow::btnDeleClick() {
    QTreeWidgetItem* item = listView_Ht->currentItem();
    if (position_ == QLatin1String("0")) return msg::info(levelMessage("删除"));
    if (!item) return;
    const bool supplier = kindOf() == QLatin1String("gs");
    if (position_.size() == 2) {
        const QString code = item->data(0, CodeRole).toString();
        const qint64 shownPartner = item->data(0, RowRole).toLongLong();
        // Checked before the question, so the user is not asked to confirm a deletion that would
        // be refused. After a refusal the list is loaded again to show the current state.
        if (!attempt([&] { checkContractPartnerDeletable(sideOf(kindOf()), code, shownPartner); }))
            return showLevel1(kindOf());
        // No is the preset answer, so a hasty Enter deletes nothing.
        if (!msg::ask(supplier ? QStringLiteral("您确定要删除该供货商吗！") : QStringLiteral("您确定要删除该客户吗！"),
                      msg::Answer::No))
            return;
        // The partner service makes its own checks of every document table as well.
        attempt([&] { deletePartner(supplier ? PartnerKind::Supplier : PartnerKind::Customer, code, shownPartner); });
        showLevel1(kindOf());
        return;
    }
    const qint64 shown = item->data(0, RowRole).toLongLong();
    if (!msg::ask(QStringLiteral("您确定要删除该合同吗！"), msg::Answer::No)) return;
    attempt([&] { deleteContract(sideOf(kindOf()), item->data(0, NumberRole).toString(), shown); });
    // The list is loaded again whether or not the deletion succeeded, so it shows what the
    // database holds now.
    position_.endsWith(QLatin1String("all")) ? showSearchResult() : showLevel2(kindOf(), position_.mid(2));
}

// ---- add and modify dialogs

ContractDialog::ContractDialog(bool modify, QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")), modify_(modify) {
    setWindowTitle(modify ? QStringLiteral("修改合同") : QStringLiteral("增加合同"));
    resize(460, 200);
    auto* grid = new QGridLayout;
    body->addLayout(grid);
    tname = new QLineEdit(this);
    tname->setMaxLength(30);
    tpath = new QLineEdit(this);
    tpath->setMaxLength(128);
    btnOpen = look::chooserButton(this);
    comUser = new CodeCombo(this);
    tdate = new QDateEdit(this);
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    grid->addWidget(new QLabel(QStringLiteral("合同名称："), this), 0, 0);
    grid->addWidget(tname, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("合同位置："), this), 1, 0);
    grid->addWidget(tpath, 1, 1);
    grid->addWidget(btnOpen, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("经办人："), this), 2, 0);
    grid->addWidget(comUser, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("加入时间："), this), 3, 0);
    grid->addWidget(tdate, 3, 1, 1, 2);
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString f = files::openFile(this, QStringLiteral("选择合同文件"), QStringLiteral("所有文件 (*)"));
        // A cancelled file choice returns an empty name and must not wipe the path already
        // entered.
        if (!f.isEmpty()) tpath->setText(QDir::toNativeSeparators(f));
    });
    connect(this, &EditDialog::saved, this, [this] {
        // The callback is optional, and calling an empty std::function would throw.
        if (onSaved_) onSaved_();
    });
}

void ContractDialog::open(ContractSide side, const QString& partnerSn, const QString& htSn,
                          std::function<void()> saved) {
    // The contract number alone decides the mode: empty means add, anything else means modify. The
    // two modes use separate window names, each opened with its own title and behaviour.
    const bool modify = !htSn.isEmpty();
    WindowRegistry::open<ContractDialog>(modify ? QStringLiteral("TF_Htgl_Modi") : QStringLiteral("TF_Htgl_Add"),
                                         [&](ContractDialog& d) {
                                             d.side_ = side;
                                             // code_ has two meanings: the contract number when
                                             // modifying, the partner number when adding.
                                             // FormActivate() and save() must therefore look at
                                             // modify_ before they use it.
                                             d.code_ = modify ? htSn : partnerSn;
                                             // Set on every opening, so the callback of an earlier
                                             // caller is replaced and does not run for this one.
                                             d.onSaved_ = std::move(saved);
                                         });
}

// The staff list is filled before the record is read, because the clerk is later selected by
// searching this list for the name. Adding starts with today's date, empty fields and the first
// clerk.
void ContractDialog::FormActivate() {
    fillCxComboBoxWhere(comUser, lists::staff(), QStringLiteral("u_name"), QString(), QStringLiteral("u_sn"));
    comUser->setCurrentIndex(0);
    if (!modify_) {
        tdate->setDate(Clock::today());
        tname->clear();
        tpath->clear();
        return;
    }
    const Rows r = contractRecord(side_, code_);
    // The format must match the one save() writes; a text that does not fit gives an invalid date.
    tdate->setDate(QDate::fromString(r.text(0, QStringLiteral("ht_rq")), QStringLiteral("yyyy-MM-dd")));
    tpath->setText(r.text(0, QStringLiteral("ht_path")));
    tname->setText(r.text(0, QStringLiteral("ht_name")));
    // findText() gives -1 for a name that is not in the list, which leaves no clerk selected
    // instead of keeping the first one.
    comUser->setCurrentIndex(comUser->findText(r.text(0, QStringLiteral("u_name"))));
}

// Returns the contract number under which the record can be found: the result of addContract() for
// a new contract, the unchanged code_ for a modified one. When modifying, the number goes to the
// service as an argument of its own.
QString ContractDialog::save() {
    Contract c;
    c.side = side_;
    c.partnerSn = code_;
    c.name = tname->text();
    c.sourcePath = tpath->text().trimmed();
    c.staffSn = comUser->currentCode();
    c.date = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!modify_) return addContract(c);
    modifyContract(c.side, code_, c);
    return code_;
}

}  // namespace jxc
