#include "sales/SalesSearchDialog.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/PartnerService.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/QueryWindow.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

SalesSearchDialog::SalesSearchDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("查询(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("查找"));
    resize(420, 220);
    auto* form = new QGridLayout;
    tkh = new QLineEdit(this);
    KeyFilter::install(tkh);
    btnGhs = look::chooserButton(this);
    auto* khRow = new QHBoxLayout;
    khRow->setSpacing(2);
    khRow->addWidget(tkh, 1);
    khRow->addWidget(btnGhs);
    tdate1 = new QDateEdit(this);
    tdate2 = new QDateEdit(this);
    for (QDateEdit* d : {tdate1, tdate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(tdate1, 1);
    dates->addWidget(new QLabel(QStringLiteral("至："), this));
    dates->addWidget(tdate2, 1);
    comCk = new CodeCombo(this);
    comAdmin = new CodeCombo(this);
    form->addWidget(new QLabel(QStringLiteral("客户名称："), this), 0, 0);
    form->addLayout(khRow, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("开单日期："), this), 1, 0);
    form->addLayout(dates, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 2, 0);
    form->addWidget(comCk, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 3, 0);
    form->addWidget(comAdmin, 3, 1);
    form->setColumnStretch(1, 1);
    body->addLayout(form);
    connect(btnGhs, &QPushButton::clicked, this, &SalesSearchDialog::btnGhsClick);
}

void SalesSearchDialog::FormActivate() {
    const QDate today = Clock::today();
    tdate1->setDate(today.addMonths(-1).addDays(1 - today.day()));
    tdate2->setDate(today);
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    fillCxComboBoxSn(comAdmin, lists::operators(), QStringLiteral("a_name"), QStringLiteral("所有操作员"),
                     QStringLiteral("a_sn"));
    comAdmin->setCurrentIndex(0);
    tkh->clear();
    tkh->setFocus();
}

DocFilter SalesSearchDialog::filter() const {
    DocFilter f;
    f.advanced = true;
    f.from = tdate1->date();
    f.to = tdate2->date();
    f.key = filterText(tkh->text().trimmed());
    f.warehouseSn = comCk->currentCode();
    if (comAdmin->currentCode() != kExtraEntryCode) f.operatorName = comAdmin->currentText();
    return f;
}

void SalesSearchDialog::run(std::function<void(const DocFilter&)> search) {
    auto* dialog = WindowRegistry::windowAs<SalesSearchDialog>(QStringLiteral("TF_Xsth_Search"));
    if (!dialog) return;
    dialog->search_ = std::move(search);
    WindowRegistry::showModal(QStringLiteral("TF_Xsth_Search"));
}

QString SalesSearchDialog::save() {
    if (search_) search_(filter());
    return QString();
}

void SalesSearchDialog::btnGhsClick() { WindowRegistry::showModal(QStringLiteral("TF_Xsth_Search_KhSele")); }

SalesSearchCustomerList::SalesSearchCustomerList(QWidget* parent)
    : PartnerChooserDialog(PartnerKind::Customer, parent) {
    setWindowTitle(QStringLiteral("选择客户"));
    resize(620, 320);
    clearWithoutChoice = true;
    target = [] {
        auto* search = WindowRegistry::windowAs<SalesSearchDialog>(QStringLiteral("TF_Xsth_Search"));
        return search ? search->tkh : nullptr;
    };
}

void SalesSearchCustomerList::FormActivate() {
    PartnerChooserDialog::FormActivate();
    if (QWidget* search = WindowRegistry::exists(QStringLiteral("TF_Xsth_Search"))
                              ? WindowRegistry::window(QStringLiteral("TF_Xsth_Search"))
                              : nullptr)
        move(search->mapToGlobal(QPoint(-80, 45)));
}

}  // namespace jxc
