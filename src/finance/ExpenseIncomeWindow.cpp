/*
 * Lists totals by type for a period, with the entries of the current type below, and opens the
 * dialogs that add expenses and income and the window that maintains their types. runQuery fills
 * the totals and then calls detailSearch, which takes type and side from the current totals row.
 * The flag initialising_ mutes the row and staff signals while the totals and boxes are filled. An
 * entry dialog offers the types of one side, and the type window refills that dialog's box after
 * adding or deleting.
 */
#include "finance/ExpenseIncomeWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "engine/finance/FinanceQueries.h"
#include "finance/FinanceForms.h"
#include "ui/AddNewEntry.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
const QString kAddNewType = QStringLiteral("增加新类型");

}  // namespace

ExpenseIncomeWindow::ExpenseIncomeWindow(QWidget* parent)
    : QueryWindow(parent, QStringLiteral("查询日期："), Print | Exit) {
    setWindowTitle(QStringLiteral("财务报表管理--费用及收入"));
    resize(860, 580);
    btn_Zjfy = addToolButton(QStringLiteral("增加费用"), [this] { addEntry(false); });
    btn_Zjsr = addToolButton(QStringLiteral("增加收入"), [this] { addEntry(true); });
    comFy = new QComboBox(period);
    // The positions matter: runQuery takes 1 as expense and 2 as income, and the context menu sets
    // the same numbers.
    comFy->addItems({QStringLiteral("全部项目"), QStringLiteral("费用"), QStringLiteral("收入")});
    period->row->addWidget(new QLabel(QStringLiteral("项目类型："), period));
    period->row->addWidget(comFy);
    period->row->addStretch(1);
    // The search button after the type.
    period->row->removeWidget(period->btnSearch);
    // The last item is the stretch added above, so inserting at count() - 1 puts the button just
    // before it: with 6 items the button takes index 5 and the stretch moves to 6.
    period->row->insertWidget(period->row->count() - 1, period->btnSearch);

    cxGrid1View = grid;
    GridColumn name = cols::text("fy_lx", "项目名称", 200, true);
    name.footerCaption = QStringLiteral("项目数：");
    grid->setColumns({name, cols::money("fyje", "总金额", kMoney, true, 140), cols::text("fysc", "项目类型", 90),
                      cols::text("fy_note", "附加说明", 260)});
    connect(grid, &Grid::currentRowChanged, this, [this](int) {
        // Filling the grid can move the current row; runQuery makes one detail search itself when
        // the rows are in.
        if (!initialising_) detailSearch();
    });
    connect(grid->view(), &QTableView::clicked, this, [this] { detailSearch(); });
    QMenu* menu = grid->contextMenu();
    menu->addSeparator();
    menu->addAction(QStringLiteral("只显示费用(&W)"), this, [this] {
        comFy->setCurrentIndex(1);
        search();
    });
    menu->addAction(QStringLiteral("只显示收入(&X)"), this, [this] {
        comFy->setCurrentIndex(2);
        search();
    });
    menu->addAction(QStringLiteral("显示所有(&Y)"), this, [this] {
        comFy->setCurrentIndex(0);
        search();
    });
    menu->addAction(QStringLiteral("增加费用(&Z)"), this, [this] { addEntry(false); });

    auto* detailRow = new QHBoxLayout;
    fymx = new QLabel(queryPage);
    look::inform(fymx, true);
    comUser = new QComboBox(queryPage);
    comUser->setMinimumWidth(110);
    btnSearch2 = plainButton(QStringLiteral("查询(F3)"), queryPage);
    detailRow->addWidget(fymx);
    detailRow->addStretch(1);
    detailRow->addWidget(new QLabel(QStringLiteral("业务员名称："), queryPage));
    detailRow->addWidget(comUser);
    detailRow->addWidget(btnSearch2);
    pageLayout->addLayout(detailRow);
    cxGrid2View = new Grid(queryPage);
    cxGrid2View->setColumns({
        cols::hidden("id"),
        cols::text("fy_rq", "日期", 100, true),
        cols::money("fy_je", "金额", kMoney, true, 120),
        cols::text("u_name", "经办人", 90),
        cols::text("a_name", "操作员", 90),
        cols::text("fy_note", "备注", 260),
        cols::hidden("fy_lx"),
        cols::hidden("u_sn"),
        cols::hidden("fy_sc"),
    });
    cxGrid2View->contextMenu()->addSeparator();
    cxGrid2View->contextMenu()->addAction(QStringLiteral("查看单据(&Z)"), this, [this] { btnChakanClick(); });
    pageLayout->addWidget(cxGrid2View, 2);
    // Reloads the entries alone; the staff choice has no part in the totals.
    connect(btnSearch2, &QPushButton::clicked, this, [this] { detailSearch(); });
    connect(comUser, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!initialising_) detailSearch();
    });
    bindKey(Qt::Key_F3, [this] { detailSearch(); });

    printMenu = new QMenu(this);
    printMenu->addAction(QStringLiteral("费用及收入统计表(&Y)"), this, [this] { printTotals(); });
    printMenu->addAction(QStringLiteral("费用及收入明细表(&Z)"), this, [this] { printEntries(); });
}

// The flag covers the base activation too, so filling the staff box starts no detail search
// against old totals.
void ExpenseIncomeWindow::FormActivate() {
    initialising_ = true;
    comFy->setCurrentIndex(0);
    fillStaffBox(comUser, true);
    QueryWindow::FormActivate();
    initialising_ = false;
}

void ExpenseIncomeWindow::runQuery() {
    std::optional<finance::EntrySide> side;
    if (comFy->currentIndex() == 1) side = finance::EntrySide::Expense;
    if (comFy->currentIndex() == 2) side = finance::EntrySide::Income;
    // Restored rather than set to false, because a search made during FormActivate must leave the
    // flag set for it.
    const bool was = initialising_;
    initialising_ = true;
    grid->setRows(finance::entryTotals(period->from(), period->to(), side));
    initialising_ = was;
    // Called directly, past the flag, so the entries follow the new totals even when the current
    // row number did not change or no row is left.
    detailSearch();
}

void ExpenseIncomeWindow::detailSearch() {
    const int row = grid->currentRow();
    const QString type = row >= 0 ? grid->text(row, QStringLiteral("fy_lx")) : QString();
    fymx->setText(QStringLiteral("[") + type + QStringLiteral("]明细"));
    // Empties the list so that entries of a type no longer shown don't remain under the caption
    // []明细.
    if (row < 0) {
        cxGrid2View->clear();
        return;
    }
    // The side goes with the type name, since the totals can list expenses and income together.
    cxGrid2View->setRows(finance::entryList(period->from(), period->to(), type, grid->text(row, QStringLiteral("fysc")),
                                            chosenStaffSn(comUser)));
}

void ExpenseIncomeWindow::addEntry(bool income) {
    showDialogThen(income ? QStringLiteral("TF_Fyjsr_Add1") : QStringLiteral("TF_Fyjsr_Add"), this, [this] {
        // The position is taken before search() refills the grid and put back if it still exists:
        // row 3 is restored with 5 rows but not with 3. It is a position, so a newly listed type
        // can move another type onto it.
        const int row = grid->currentRow();
        search();
        if (row >= 0 && row < grid->rowCount()) grid->setCurrentRow(row);
    });
}

bool ExpenseIncomeWindow::btnChakanClick() {
    const int row = cxGrid2View->currentRow();
    if (row < 0) return false;
    const auto voucher = finance::entryVoucher(cxGrid2View->text(row, QStringLiteral("id")).toInt(), login());
    // Dereferenced only after the test, so an entry without a voucher gives false and opens no
    // preview.
    return voucher && previewVoucher(*voucher);
}

void ExpenseIncomeWindow::printList() { printMenu->popup(btn_Prin->mapToGlobal(QPoint(0, btn_Prin->height()))); }

void ExpenseIncomeWindow::printTotals() {
    previewListReport(QStringLiteral("fysrtj"), grid,
                      {{QStringLiteral("date1"), period->fromText()}, {QStringLiteral("date2"), period->toText()}});
}

// Prints what the lower grid holds, so just the entries of the type and staff last loaded there.
void ExpenseIncomeWindow::printEntries() {
    previewListReport(QStringLiteral("fysrmx"), cxGrid2View,
                      {{QStringLiteral("date1"), period->fromText()}, {QStringLiteral("date2"), period->toText()}});
}

// ---- entry dialogs ------------------------------------------------------------------------------

ExpenseEntryDialog::ExpenseEntryDialog(finance::EntrySide side, QWidget* parent) : FinanceDialog(parent), side_(side) {
    const bool income = side == finance::EntrySide::Income;
    setWindowTitle(income ? QStringLiteral("增加收入") : QStringLiteral("增加费用"));
    resize(420, 260);
    comFy = new QComboBox(this);
    tfyje = financeAmountBox(this);
    comUser = new QComboBox(this);
    comYhzh = new QComboBox(this);
    tnote = noteBox(this, 50, true);
    form->addRow(QStringLiteral("名称："), comFy);
    form->addRow(income ? QStringLiteral("收入金额：") : QStringLiteral("费用金额："), tfyje);
    form->addRow(QStringLiteral("经办人："), comUser);
    form->addRow(income ? QStringLiteral("收入账户：") : QStringLiteral("付款账户："), comYhzh);
    form->addRow(QStringLiteral("备注："), tnote);
    addPrintButton([this] { btnPrinClick(); });
    // A type added in the list is chosen; a list closed without one gives the choice before back.
    attachAddNewEntry(
        comFy, kAddNewType,
        [this](QComboBox*, std::function<void()> closed) {
            // The closing callback is handed on, since the box can get its former choice back only
            // after the type window has closed.
            EntryTypeWindow::openFor(this, side_, std::move(closed));
            return true;
        },
        [this](QComboBox*) { fillTypes(); });
}

void ExpenseEntryDialog::FormActivate() {
    fillAccountBox(comYhzh);
    fillStaffBox(comUser);
    fillTypes();
    tnote->clear();
    tfyje->setValue(0);
    tfyje->setFocus();
    tfyje->selectAll();
}

// Position 0 is the entry for adding a type, so real types start at 1. With types A and B, the
// name B selects 2, an empty or unknown name selects 1, and with no types the box is left at -1.
void ExpenseEntryDialog::fillTypes(const QString& name) {
    comFy->clear();
    comFy->addItem(kAddNewType);
    const Rows types = finance::entryTypes(side_);
    for (int i = 0; i < types.count(); ++i) comFy->addItem(types.text(i, QStringLiteral("fy_lx")));
    const int at = name.isEmpty() ? -1 : comFy->findText(name);
    comFy->setCurrentIndex(at > 0 ? at : (comFy->count() > 1 ? 1 : -1));
}

// Positions 0 and -1 give an empty name, so the caption for adding a type is not posted as one.
QString ExpenseEntryDialog::chosenType() const { return comFy->currentIndex() > 0 ? comFy->currentText() : QString(); }

QString ExpenseEntryDialog::save() {
    const finance::ExpenseEntry e{
        side_, chosenType(), tfyje->value(), chosenStaffSn(comUser), comYhzh->currentText(), tnote->text()};
    finance::postExpenseEntry(e, login());
    return e.typeName;
}

bool ExpenseEntryDialog::btnPrinClick() {
    return previewVoucher(finance::voucherData(
        side_ == finance::EntrySide::Income ? finance::VoucherKind::Receipt : finance::VoucherKind::Payment,
        chosenType(), comYhzh->currentText(), tfyje->value(), comUser->currentText(), tnote->text(), login()));
}

// ---- type list ----------------------------------------------------------------------------------

EntryTypeWindow::EntryTypeWindow(QWidget* parent) : ListWindow(parent, Add | Delete | Exit, false) {
    setWindowTitle(QStringLiteral("类型"));
    resize(460, 360);
    auto* form = new QFormLayout;
    tname = noteBox(this, 64, true);
    tnote = noteBox(this, 128, true);
    form->addRow(QStringLiteral("类型名称："), tname);
    form->addRow(QStringLiteral("附加说明："), tnote);
    // The fields between the tools and the list.
    mainLayout->insertLayout(1, form);
    grid->setColumns(
        {cols::hidden("id"), cols::text("fy_lx", "类型名称", 180), cols::text("fy_note", "附加说明", 220)});
    setDeleteGuard({QStringLiteral("id"),
                    {},
                    {},
                    {},
                    QStringLiteral("您确定要删除该类型信息吗！"),
                    [this](const QString& id, qint64) {
                        // If the deletion throws, the next line is not reached and the opener
                        // keeps its list. After a deletion the box drops the type and goes to the
                        // first one left.
                        finance::deleteEntryType(id.toInt());
                        if (opener_) opener_->fillTypes();
                    }});
}

void EntryTypeWindow::openFor(ExpenseEntryDialog* opener, finance::EntrySide side, std::function<void()> closed) {
    // side_ has to be set before the list is loaded, since loadList reads it; opener_ is the
    // dialog whose type box is refilled.
    WindowRegistry::open<EntryTypeWindow>(QStringLiteral("TF_Fylx"), [&](EntryTypeWindow& types) {
        types.opener_ = opener;
        types.side_ = side;
        noteModalChild(opener, &types);
        if (closed) whenClosed(&types, std::move(closed));
    });
}

void EntryTypeWindow::FormActivate() {
    tname->clear();
    tnote->clear();
    ListWindow::FormActivate();
    // Comes after the base activation, so the focus ends on the name.
    tname->setFocus();
}

void EntryTypeWindow::loadList() { grid->setRows(finance::entryTypes(side_)); }

void EntryTypeWindow::btn_AddClick() {
    QString added;
    // A failed or empty result leaves the typed text in place for another try. The name returned
    // by the engine, not the text typed, is what the opener then selects.
    if (!attempt([&] { added = finance::addEntryType(side_, tname->text(), tnote->text()); }) || added.isEmpty()) return;
    if (opener_) opener_->fillTypes(added);
    tname->clear();
    tnote->clear();
    reload();
}

}  // namespace jxc
