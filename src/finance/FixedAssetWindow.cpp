/*
 * Shows the fixed-asset total, the opening amount and the movements of a period, and opens three
 * dialogs that post new movements. The rows come from runQuery, which combines the period with the
 * kind filter, while the two amounts in the toolbar come from setQczcLabel. Both are separate
 * reads, so the callbacks given with the dialogs refresh the labels and the list together. The
 * dialogs collect the input and hand it, with the login, to the engine's posting functions.
 */
#include "finance/FixedAssetWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/finance/FinanceQueries.h"
#include "engine/finance/FixedAssetPosting.h"
#include "finance/FinanceForms.h"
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
#include <QVBoxLayout>

namespace jxc {

FixedAssetWindow::FixedAssetWindow(QWidget* parent) : QueryWindow(parent, QStringLiteral("查询日期："), Print | Exit) {
    setWindowTitle(QStringLiteral("财务报表管理--固定资产"));
    resize(820, 520);
    // The list shows a posted movement at once.
    btn_Zczj = addToolButton(QStringLiteral("资产增加"), [this] {
        showDialogThen(QStringLiteral("TF_Gdzc_Zj"), this, [this] {
            setQczcLabel();
            search();
        });
    });
    btn_Zcjs = addToolButton(QStringLiteral("资产减少"), [this] {
        showDialogThen(QStringLiteral("TF_Gdzc_Js"), this, [this] {
            setQczcLabel();
            search();
        });
    });
    // The opening entry goes through its own method because it has a check to pass before its
    // dialog may open.
    btn_Zcjz = addToolButton(QStringLiteral("期初建账"), [this] { btn_ZcjzClick(); });
    gdzcze = new QLabel(this);
    qcje = new QLabel(this);
    look::emphasise(gdzcze);
    look::emphasise(qcje);
    toolbarLayout->addWidget(gdzcze);
    toolbarLayout->addSpacing(16);
    toolbarLayout->addWidget(qcje);
    auto* caption = new QLabel(QStringLiteral("固定资产明细"), period);
    look::inform(caption, true);
    period->row->addStretch(1);
    period->row->addWidget(caption);
    grid->setColumns({
        cols::hidden("id"),
        cols::text("zc_rq", "发生日期", 110, true),
        cols::text("zc_lx", "类型", 100),
        cols::money("zc_je", "金额", QStringLiteral("￥,0.00;-￥,0.00"), true, 130),
        cols::text("u_name", "经办人", 90),
        cols::text("zc_note", "附加说明", 280),
        cols::hidden("a_name"),
    });
    // The three entries change only the kind filter. The period stays as set, so a filtered list
    // still covers the same days.
    QMenu* menu = grid->contextMenu();
    menu->addSeparator();
    menu->addAction(QStringLiteral("显示增加资产(&X)"), this, [this] { showKind(QStringLiteral("资产增加")); });
    menu->addAction(QStringLiteral("显示减少资产(&Y)"), this, [this] { showKind(QStringLiteral("资产减少")); });
    menu->addAction(QStringLiteral("显示所有(&Z)"), this, [this] { showKind(QString()); });
}

void FixedAssetWindow::FormActivate() {
    // The filter is cleared before the base activation, so that a query run from there already
    // sees the movements of both kinds.
    kind.clear();
    setQczcLabel();
    QueryWindow::FormActivate();
}

void FixedAssetWindow::showKind(const QString& k) {
    kind = k;
    search();
}

void FixedAssetWindow::setQczcLabel() {
    // The totals take neither period nor kind: narrowing the list to one month or to 资产减少 leaves
    // both amounts as they are.
    const finance::AssetTotals t = finance::assetTotals();
    gdzcze->setText(QStringLiteral("固定资产总额：") + moneyText(t.total) + QStringLiteral("元"));
    qcje->setText(QStringLiteral("期初金额：") + moneyText(t.opening) + QStringLiteral("元"));
}

void FixedAssetWindow::runQuery() { grid->setRows(finance::assetMovements(period->from(), period->to(), kind)); }

void FixedAssetWindow::btn_ZcjzClick() {
    // The check comes before the dialog, so a refusal ends here and nobody types an amount in
    // vain.
    if (!attempt([] { finance::checkAssetOpeningAllowed(); })) return;
    showDialogThen(QStringLiteral("TF_Gdzc_Qc"), this, [this] {
        setQczcLabel();
        search();
    });
}

void FixedAssetWindow::printList() {
    // The report receives the finished label texts, caption and 元 included, so it prints the
    // totals last shown and reads none anew.
    previewListReport(QStringLiteral("gdzcmx"), grid,
                      {{QStringLiteral("gdzcze"), gdzcze->text()},
                       {QStringLiteral("qcje"), qcje->text()},
                       {QStringLiteral("date1"), period->fromText()},
                       {QStringLiteral("date2"), period->toText()}});
}

// One class serves both directions. The flag is fixed at construction and selects the title, the
// amount's caption and the posting function.
AssetMovementDialog::AssetMovementDialog(bool reduction, QWidget* parent)
    : FinanceDialog(parent), reduction_(reduction) {
    setWindowTitle(reduction ? QStringLiteral("减少资产") : QStringLiteral("资产增加"));
    resize(380, 200);
    tfyje = financeAmountBox(this);
    comUser = new QComboBox(this);
    tnote = noteBox(this, 100, true);
    form->addRow(reduction ? QStringLiteral("减少金额：") : QStringLiteral("增加金额："), tfyje);
    form->addRow(QStringLiteral("经办人："), comUser);
    form->addRow(QStringLiteral("附加说明："), tnote);
}

void AssetMovementDialog::FormActivate() {
    fillStaffBox(comUser);
    tfyje->setValue(0);
    tnote->clear();
    tfyje->setFocus();
    tfyje->selectAll();
}

QString AssetMovementDialog::save() {
    // The amount goes on exactly as entered in both cases. The direction lies only in which
    // function posts it, not in a sign.
    const finance::AssetMovement m{tfyje->value(), chosenStaffSn(comUser), tnote->text()};
    if (reduction_)
        finance::postAssetReduction(m, login());
    else
        finance::postAssetIncrease(m, login());
    return QString();
}

AssetOpeningDialog::AssetOpeningDialog(QWidget* parent) : FinanceDialog(parent) {
    setWindowTitle(QStringLiteral("固定资产期初建账"));
    resize(340, 140);
    tfyje = financeAmountBox(this);
    form->addRow(QStringLiteral("期初金额："), tfyje);
    // The message hangs on the saved signal, so it belongs to the finished save and save() itself
    // stays silent.
    connect(this, &EditDialog::saved, this, [] { msg::info(QStringLiteral("保存成功！")); });
}

void AssetOpeningDialog::FormActivate() {
    tfyje->setValue(0);
    tfyje->setFocus();
    tfyje->selectAll();
}

QString AssetOpeningDialog::save() {
    finance::postAssetOpening(tfyje->value(), login());
    return QString();
}

}  // namespace jxc
