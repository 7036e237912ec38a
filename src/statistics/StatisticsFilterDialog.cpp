/*
 * Provides the small filter dialogs of the statistics windows and registers each variant under its
 * own name. One dialog asks for partner, warehouse, staff member and document kind, and calls back
 * only when confirmed; the other asks for region and partner type, and calls back however it is
 * closed. Callers open them by name through openFilter and openRegionType and pass the callback
 * along. registerFilterDialogs has to run before that, since it ties the names to the dialogs.
 */
#include "statistics/StatisticsFilterDialog.h"

#include "engine/masterdata/Lists.h"
#include "ui/PartnerPanel.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>

namespace jxc {

namespace {
// Lists filled as a dialog shows are at least as wide as their longest entry, and the dialog with
// them (a shown dialog takes its controls' minimum, not their preferred size).
void showEntriesWhole(std::initializer_list<QComboBox*> boxes) {
    for (QComboBox* box : boxes) {
        // The staff list is null in dialogs built without a staff caption.
        if (!box) continue;
        int longest = 0;
        for (int i = 0; i < box->count(); ++i)
            longest = std::max(longest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QSize room(longest, box->fontMetrics().height());
        // The style adds frame and arrow to the text size. If the longest entry needs 120 pixels,
        // the minimum width is those 120 plus whatever the current style needs around them.
        box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, room, box).width());
    }
}
}  // namespace

StatisticsFilterDialog::StatisticsFilterDialog(const Fields& fields, QWidget* parent)
    : JxcDialog(parent), staffAll_(fields.staffAll) {
    setWindowTitle(fields.caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    tGhs = new QLineEdit(this);
    btnSearch = look::chooserButton(this);
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(tGhs, 1);
    partnerRow->addWidget(btnSearch);
    form->addRow(fields.partnerCaption, partnerRow);
    comCk = new CodeCombo(this);
    form->addRow(QStringLiteral("仓        库："), comCk);
    // Without a staff caption comUser stays null, so code that uses it has to check first.
    if (!fields.staffCaption.isEmpty()) {
        comUser = new CodeCombo(this);
        form->addRow(fields.staffCaption, comUser);
    }
    comDj = new QComboBox(this);
    comDj->addItem(QStringLiteral("所有单据"));
    comDj->addItems(fields.kinds);
    form->addRow(QStringLiteral("单      据："), comDj);
    layout->addLayout(form);
    partners = new PartnerPanel(fields.partner, {}, this, 0);
    partners->attach(tGhs, btnSearch);
    partners->hide();
    layout->addWidget(partners, 1);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layout->addLayout(buttonRow({btnOk, btnExit}));
    connect(partners, &PartnerPanel::chosen, this, [this](const QString& sn, const QString& name) {
        partnerSn_ = sn;
        // setText does not emit textEdited, so putting the name in here does not wipe the number
        // stored just before.
        tGhs->setText(name);
    });
    // Typing again forgets the pick: only a name taken from the list is a picked partner.
    connect(tGhs, &QLineEdit::textEdited, this, [this] { partnerSn_.clear(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { confirm(); });
    // Leaving this way skips confirmed_, so the calling window keeps its previous filter.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 200);
}

void StatisticsFilterDialog::FormActivate() {
    // The partner starts empty each time. The number has to be cleared along with the text, since
    // clearing the field from code does not emit textEdited.
    partnerSn_.clear();
    tGhs->clear();
    tGhs->setFocus();
    partners->hide();
    // The lists are read again on each activation, so changed warehouses and staff show up. Entry
    // 0 means no restriction, and answer relies on that position.
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    if (comUser) {
        fillCxComboBoxSn(comUser, lists::staff(), QStringLiteral("u_name"), staffAll_, QStringLiteral("u_sn"));
        comUser->setCurrentIndex(0);
    }
    // Has to come after the filling, as it measures the entries present at that moment.
    showEntriesWhole({comCk, comUser, comDj});
}

// A list left on entry 0 leaves its fields empty, which means no restriction. Text typed without
// picking a partner is returned in partnerText alone, with partnerSn empty.
FilterAnswer StatisticsFilterDialog::answer() const {
    FilterAnswer a;
    a.partnerSn = partnerSn_;
    a.partnerText = tGhs->text().trimmed();
    if (comCk->currentIndex() > 0) {
        a.warehouseSn = comCk->currentCode();
        a.warehouseName = comCk->currentText();
    }
    if (comUser && comUser->currentIndex() > 0) a.staffName = comUser->currentText();
    // The kind is derived from the displayed text, so the captions given in registerFilterDialogs
    // must be ones that stats::kindOf knows.
    a.kind = stats::kindOf(comDj->currentText());
    return a;
}

void StatisticsFilterDialog::confirm() {
    // The answer is taken before the dialog closes, and the callback runs after accept, so the
    // search it starts does not run behind an open dialog.
    const FilterAnswer a = answer();
    accept();
    if (confirmed_) confirmed_(a);
}

bool StatisticsFilterDialog::FormKeyDown(QKeyEvent* event) {
    // A visible partner list gets the key first, so keys it handles do not reach the dialog. F5
    // confirms only if the list left it unhandled.
    if (partners->isVisible() && partners->handleKey(event->key())) return true;
    if (event->key() == Qt::Key_F5) {
        confirm();
        return true;
    }
    return false;
}

}  // namespace jxc

namespace jxc {

bool openFilter(const QString& className, std::function<void(const FilterAnswer&)> confirmed) {
    // The name selects which registered variant opens. The callback is moved into the dialog, so
    // this setup function can hand it over only once.
    WindowRegistry::open<StatisticsFilterDialog>(
        className, [&](StatisticsFilterDialog& d) { d.onConfirmed(std::move(confirmed)); });
    return true;
}

RegionTypeDialog::RegionTypeDialog(PartnerKind kind, QWidget* parent) : JxcDialog(parent), kind_(kind) {
    setWindowTitle(QStringLiteral("高级查询"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    comDq = new CodeCombo(this);
    comLx = new CodeCombo(this);
    form->addRow(QStringLiteral("所属地区："), comDq);
    // The partner kind decides the caption here and, in FormActivate, which list of types is
    // loaded.
    form->addRow(kind == PartnerKind::Supplier ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型："), comLx);
    layout->addLayout(form);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layout->addLayout(buttonRow({btnOk, btnExit}));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // finished is emitted for both accept and reject, so the callback also runs after Esc, with
    // whatever the lists show then. It gets the displayed names, not the codes, and an empty
    // string for a list left on its first entry.
    connect(this, &QDialog::finished, this, [this] {
        if (closed_)
            closed_(comDq->currentIndex() > 0 ? comDq->currentText() : QString(),
                   comLx->currentIndex() > 0 ? comLx->currentText() : QString());
    });
    bindKey(Qt::Key_F5, [this] { accept(); });
}

void RegionTypeDialog::FormActivate() {
    const PartnerListInfo& zone = partnerListInfo(PartnerListKind::Zone);
    // The column names in type must belong to the same list as the entries loaded below, so both
    // places make the same choice by kind_.
    const PartnerListInfo& type =
        partnerListInfo(kind_ == PartnerKind::Supplier ? PartnerListKind::SupplierType : PartnerListKind::CustomerType);
    fillCxComboBoxSn(comDq, partnerListEntries(PartnerListKind::Zone), zone.nameColumn, QStringLiteral("所有地区"),
                     zone.snColumn);
    fillCxComboBoxSn(comLx,
                     partnerListEntries(kind_ == PartnerKind::Supplier ? PartnerListKind::SupplierType
                                                                       : PartnerListKind::CustomerType),
                     type.nameColumn, QStringLiteral("所有类型"), type.snColumn);
    comDq->setCurrentIndex(0);
    comLx->setCurrentIndex(0);
    showEntriesWhole({comDq, comLx});
}

bool openRegionType(const QString& className, std::function<void(const QString&, const QString&)> closed) {
    WindowRegistry::open<RegionTypeDialog>(className, [&](RegionTypeDialog& d) { d.onClosed(std::move(closed)); });
    return true;
}

void registerFilterDialogs() {
    WindowRegistry::registerWindow(QStringLiteral("TF_Spxstj_Ghs"),
                                   [] { return new RegionTypeDialog(PartnerKind::Supplier); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Spxstj_Kh"),
                                   [] { return new RegionTypeDialog(PartnerKind::Customer); });
    // The factory runs later, when the dialog is opened. It must capture the fields by value,
    // because f refers to a temporary that is gone once add returns.
    const auto add = [](const QString& name, const StatisticsFilterDialog::Fields& f) {
        WindowRegistry::registerWindow(name, [f] { return new StatisticsFilterDialog(f); });
    };
    const QString purchase = QStringLiteral("进货单"), returns = QStringLiteral("退货单"),
                  sale = QStringLiteral("销售单"), voucher = QStringLiteral("付款单");
    // The values are positional: title, partner kind, partner caption, staff caption, first staff
    // entry, document kinds.
    add(QStringLiteral("TF_Spcgtj_Cx"), {QStringLiteral("查找"),
                                         PartnerKind::Supplier,
                                         QStringLiteral("供 货 商："),
                                         QStringLiteral("经 办 人："),
                                         QStringLiteral("所有业务员"),
                                         {purchase, returns}});
    add(QStringLiteral("TF_Ywycgtj_Cx"), {QStringLiteral("查找"),
                                          PartnerKind::Supplier,
                                          QStringLiteral("供 货 商："),
                                          QStringLiteral("业 务 员："),
                                          QStringLiteral("所有业务员"),
                                          {purchase, returns, voucher}});
    // The empty staff caption leaves the staff list out. The sales window takes its staff member
    // from its own toolbar list instead.
    add(QStringLiteral("TF_Ywyxstj_Cx"), {QStringLiteral("查询"),
                                          PartnerKind::Customer,
                                          QStringLiteral("客户名称："),
                                          QString(),
                                          QString(),
                                          {sale, returns, voucher}});
    add(QStringLiteral("TF_Spxstj_Cx"), {QStringLiteral("过滤"),
                                         PartnerKind::Customer,
                                         QStringLiteral("客户名称："),
                                         QStringLiteral("经 办 人："),
                                         QStringLiteral("所有员工"),
                                         {sale, returns}});
}

}  // namespace jxc
