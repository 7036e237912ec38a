// The account windows' partner pickers and the account tab's jumps to the documents and payments.

#include "accounts/AccountWindows.h"
#include "accounts/AnalysisTab.h"
#include "engine/masterdata/PartnerService.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/PickPanel.h"
#include "ui/QueryWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace jxc {

using namespace acct;

namespace {

PartnerKind kindOf(Side side) { return side == Side::Supplier ? PartnerKind::Supplier : PartnerKind::Customer; }

}  // namespace

void AccountWindow::buildPickers() {
    const bool sup = side_.side == Side::Supplier;
    // The customer lists count their rows.
    const QList<GridColumn> columns = PickPanel::partnerColumns(sup, !sup);
    const QStringList fields{c(side_.partnerName), c(sup ? "ghs_jm" : "kh_jm")};
    RzPanel_Ghs =
        new PickPanel(this, columns, fields, sup ? QStringLiteral("查询全部供货商") : QStringLiteral("查询全部客户"));
    chkGhsAll = RzPanel_Ghs->chkAll;
    chkGhsCurr = RzPanel_Ghs->addCurrentListBox(sup ? QStringLiteral("查询当前列表中的供货商")
                                                    : QStringLiteral("查询当前列表中的客户"));
    RzPanel_Ghs->addModifyButton();
    RzPanel_Ghs->attach(tGhsName, btnGhsSele);
    KeyFilter::install(tGhsName);

    // One panel serves the partner box of every other tab, each with its own picker button.
    RzPanel_Ghs1 = new PickPanel(this, columns, fields);
    RzPanel_Ghs1->addModifyButton();
    for (AnalysisTab* t : findChildren<AnalysisTab*>()) {
        QPushButton* button = look::chooserButton(t);
        t->period->row->insertWidget(t->period->row->indexOf(t->partnerBox) + 1, button);
        RzPanel_Ghs1->attach(t->partnerBox, button);
        KeyFilter::install(t->partnerBox);
        // Every search the tab starts hides the list (F2 and the tab's entry hide it as well).
        connect(t, &AnalysisTab::searching, RzPanel_Ghs1, &QWidget::hide);
    }

    for (PickPanel* panel : {RzPanel_Ghs, RzPanel_Ghs1}) {
        connect(panel, &PickPanel::chosen, this, [this, panel](int row) { partnerPicked(panel, row); });
        connect(panel, &PickPanel::modifyRequested, this, [this, panel](int row) { modifyPartner(panel, row); });
    }
    // Both words stand for every partner; the supplier side searches with them at once, the
    // customer side leaves the search to the user.
    const auto everyPartner = [this](const QString& word) {
        tGhsName->setText(word);
        if (side_.side == Side::Supplier)
            search();
        else
            grid->setQuickFilter(QString());
    };
    connect(RzPanel_Ghs, &PickPanel::allChosen, this, [this, sup, everyPartner] {
        everyPartner(sup ? QStringLiteral("全部供货商") : QStringLiteral("全部客户"));
    });
    connect(RzPanel_Ghs, &PickPanel::currentListChosen, this, [this, sup, everyPartner] {
        everyPartner(sup ? QStringLiteral("当前列表供货商") : QStringLiteral("当前客户"));
    });
}

void AccountWindow::reloadPickers() {
    const Rows rows = activePartnerList(kindOf(side_.side));
    RzPanel_Ghs->setRows(rows);
    RzPanel_Ghs1->setRows(rows);
}

void AccountWindow::hidePickers() {
    RzPanel_Ghs->hide();
    RzPanel_Ghs1->hide();
}

void AccountWindow::partnerPicked(PickPanel* panel, int row) {
    const QString name = panel->grid->text(row, c(side_.partnerName));
    if (panel == RzPanel_Ghs) {
        tGhsName->setText(name);
        search();
        return;
    }
    auto* tab = cxPage ? qobject_cast<AnalysisTab*>(cxPage->currentWidget()) : nullptr;
    if (!tab) return;
    tab->partnerBox->setText(name);
    // The supplier's payments and events narrow what they found to the partner; the other tabs
    // search for it.
    if (side_.side == Side::Supplier && (tab == cxTab5 || tab == cxTab6))
        tab->summary->setQuickFilter(name);
    else
        search();
}

void AccountWindow::modifyPartner(PickPanel* panel, int row) {
    const QString sn = panel->grid->text(row, c(side_.partnerCode));
    open::partnerEditor(kindOf(side_.side), sn, [this](const QString&) { reloadPickers(); });
    reloadPickers();
}

bool AccountWindow::FormKeyDown(QKeyEvent* event) {
    // While a picker shows, Esc, F5 and F9 are its own (the first tab's picker first).
    if (RzPanel_Ghs->handleKey(event->key()) || RzPanel_Ghs1->handleKey(event->key())) return true;
    return QueryWindow::FormKeyDown(event);
}

void AccountWindow::buildJumps() {
    if (!cxTab4) return;
    const bool sup = side_.side == Side::Supplier;
    const QString documents = sup ? QStringLiteral("采购明细") : QStringLiteral("销售明细");
    const QString payments = sup ? QStringLiteral("付款明细") : QStringLiteral("回款明细");
    const QString docPrefix = c(side_.docPrefix), returnPrefix = c(side_.returnPrefix);
    btn_Xsmx = cxTab4->addTool(documents, [this, docPrefix] { jumpToDocuments(docPrefix); });
    btn_Thmx = cxTab4->addTool(QStringLiteral("退货明细"), [this, returnPrefix] { jumpToDocuments(returnPrefix); });
    btn_Hkmx = cxTab4->addTool(payments, [this] { jumpToPayments(); });
    // Built but shown by nothing: the tab's own tools stay as they are.
    for (QPushButton* b : {btn_Xsmx, btn_Thmx, btn_Hkmx}) b->hide();
    if (sup) return;
    // The customer side also has them, hidden, in the summary grids' menu.
    for (AnalysisTab* t : {cxTab2, cxTab4}) {
        if (!t) continue;
        QMenu* menu = t->summary->contextMenu();
        menu->addAction(documents + QStringLiteral("(&X)"), this, [this, docPrefix] { jumpToDocuments(docPrefix); })
            ->setVisible(false);
        menu->addAction(QStringLiteral("退货明细(&Y)"), this, [this, returnPrefix] { jumpToDocuments(returnPrefix); })
            ->setVisible(false);
        menu->addAction(payments + QStringLiteral("(&Z)"), this, [this] { jumpToPayments(); })->setVisible(false);
    }
}

void AccountWindow::jumpToDocuments(const QString& prefix) {
    auto* from = cxPage ? qobject_cast<AnalysisTab*>(cxPage->currentWidget()) : nullptr;
    if (!from) return;
    period->setRange(from->period->from(), from->period->to());
    tGhsName->setText(from->partnerBox->text());
    cxPage->setCurrentWidget(cxTab1);
    search();
    filterKind(prefix);
}

void AccountWindow::jumpToPayments() {
    auto* from = cxPage ? qobject_cast<AnalysisTab*>(cxPage->currentWidget()) : nullptr;
    if (!from || !cxTab5 || from == cxTab5) return;
    // The payments tab keeps what it is handed (its entry searches with it).
    paymentsRequested_ = true;
    cxTab5->period->setRange(from->period->from(), from->period->to());
    cxTab5->partnerBox->setText(from->partnerBox->text());
    cxPage->setCurrentWidget(cxTab5);
}

}  // namespace jxc
