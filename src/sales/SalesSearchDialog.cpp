/*
 * Collects search conditions for a list of sales documents and passes them to a callback supplied
 * by that list. run() stores the callback in the dialog, and save() builds a DocFilter from the
 * boxes and calls it, so the dialog knows nothing about the list it serves. The customer box can
 * be typed in or filled from SalesSearchCustomerList, which writes into the box it was given and
 * places itself relative to the search dialog.
 */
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
    criteria_ = searchCriteria(this, form, QStringLiteral("客户名称："), QStringLiteral("仓库名称："),
                               QStringLiteral("操  作  员："));
    // These members point at the widgets criteria_ holds, so criteria_.reset() also resets what
    // filter() reads through them.
    tkh = criteria_.partner;
    btnGhs = criteria_.choosePartner;
    tdate1 = criteria_.from;
    tdate2 = criteria_.to;
    comCk = criteria_.warehouse;
    comAdmin = criteria_.operatorBox;
    body->addLayout(form);
    connect(btnGhs, &QPushButton::clicked, this, &SalesSearchDialog::btnGhsClick);
}

void SalesSearchDialog::FormActivate() { criteria_.reset(); }

DocFilter SalesSearchDialog::filter() const {
    DocFilter f;
    f.advanced = true;
    f.from = tdate1->date();
    f.to = tdate2->date();
    f.key = filterText(tkh->text().trimmed());
    f.warehouseSn = comCk->currentCode();
    // The operator is matched by the displayed name, not the code. The extra entry leaves
    // operatorName empty, which means every operator.
    if (comAdmin->currentCode() != kExtraEntryCode) f.operatorName = comAdmin->currentText();
    return f;
}

void SalesSearchDialog::run(std::function<void(const DocFilter&)> search) {
    WindowRegistry::open<SalesSearchDialog>(QStringLiteral("TF_Xsth_Search"),
                                            [&](SalesSearchDialog& d) { d.search_ = std::move(search); });
}

QString SalesSearchDialog::save() {
    if (search_) search_(filter());
    return QString();
}

void SalesSearchDialog::btnGhsClick() { SalesSearchCustomerList::chooseFor(this, tkh); }

SalesSearchCustomerList::SalesSearchCustomerList(QWidget* parent)
    : PartnerChooserDialog(PartnerKind::Customer, parent) {
    setWindowTitle(QStringLiteral("选择客户"));
    resize(620, 320);
    clearWithoutChoice = true;
}

void SalesSearchCustomerList::chooseFor(QWidget* search, QLineEdit* box) {
    WindowRegistry::open<SalesSearchCustomerList>(QStringLiteral("TF_Xsth_Search_KhSele"),
                                                  [&](SalesSearchCustomerList& l) {
                                                      // Only the pointer is captured, so the box must
                                                      // still exist when a customer is chosen.
                                                      l.target = [box] { return box; };
                                                      l.under_ = search;
                                                  });
}

void SalesSearchCustomerList::FormActivate() {
    // The base activation comes first and the move last, so this position stands: 80 pixels left
    // of and 45 below the search dialog's top left corner.
    PartnerChooserDialog::FormActivate();
    if (under_) move(under_->mapToGlobal(QPoint(-80, 45)));
}

}  // namespace jxc
