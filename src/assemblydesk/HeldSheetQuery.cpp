/*
 * Shows the stored sheets of a period in an upper grid and the lines of the current one in a lower
 * grid. runQuery fills the upper grid from the period and the search text and then calls
 * showLines, which also runs when the current row changes. Deleting and submitting take the number
 * and hid of the current row, hand them to the desk engine inside attempt, and then query again so
 * that both grids follow the stored state. Viewing reads the lines afresh and changes nothing.
 */
#include "assemblydesk/HeldSheetQuery.h"

#include "assemblydesk/PartColumns.h"
#include "assemblydesk/SheetPrint.h"

#include "datalayer/LoginState.h"
#include "engine/assemblydesk/DeskPosting.h"
#include "engine/masterdata/PartnerService.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The part after the semicolon is for negative amounts and puts the minus ahead of the currency
// sign, so -1234.5 reads -￥1,234.50.
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
}

HeldSheetQuery::HeldSheetQuery(QWidget* parent) : QueryWindow(parent, QStringLiteral("查询日期："), Export | Exit) {
    setWindowTitle(QStringLiteral("暂存配置单据查询"));
    resize(1000, 620);
    btn_Dele = addToolButton(QStringLiteral("删除"), [this] { btn_DeleClick(); });
    btn_Zjtj = addToolButton(QStringLiteral("装机提交"), [this] { btn_ZjtjClick(); });
    btn_Yulan = addToolButton(QStringLiteral("查看"), [this] { btn_YulanClick(); });
    tMbName1 = new QLineEdit(this);
    tMbName1->setToolTip(QStringLiteral("回车键开始查询"));
    KeyFilter::install(tMbName1);
    period->row->addWidget(new QLabel(QStringLiteral("按客户信息信息/单据号查询："), this));
    period->row->addWidget(tMbName1, 1);
    // Enter in the search box runs the same runQuery that follows a delete or a submit, so the
    // text typed here also narrows those later queries.
    connect(tMbName1, &QLineEdit::returnPressed, this, &HeldSheetQuery::runQuery);

    GridColumn number = cols::text("gl_djh", "单据号", 130, true);
    number.footerCaption = QStringLiteral("单据数：");
    grid->setColumns(
        {number, cols::text("pz_xsrq", "开单日期", 90), cols::documentAmount("pz_yfje", "应收金额", kMoney, true),
         cols::documentAmount("pz_sfje", "实收金额", kMoney, true),
         cols::documentAmount("pz_yhje", "优惠金额", kMoney, true), cols::text("kh_name", "客户名称", 120),
         cols::text("ck_name", "仓库名称", 90), cols::text("u_name", "经办人", 70), cols::text("a_name", "操作员", 70),
         cols::text("pzflag", "状态", 80), cols::text("pz_note", "备注", 120)});
    connect(grid, &Grid::currentRowChanged, this, &HeldSheetQuery::showLines);
    connect(grid, &Grid::rowDoubleClicked, this, &HeldSheetQuery::btn_YulanClick);

    lblDjh = new QLabel(this);
    look::inform(lblDjh);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("配置单内容明细："), this));
    row->addWidget(lblDjh, 1);
    pageLayout->addLayout(row);
    gridLines = new Grid(this);
    GridColumn cls = cols::text("gc_name", "分类名称", 90, true);
    cls.footerCaption = QStringLiteral("单据数：");
    // The three names tell the shared part columns which fields of this window's line rows hold
    // price, quantity and total; the class column is put in front of them.
    gridLines->setColumns(QList<GridColumn>{cls} + partLineColumns("pz_dj", "pz_sl", "pz_zje"));
    // The lines get as much room as the list above them, and never less than a few rows.
    gridLines->setMinimumRows(5);
    pageLayout->addWidget(gridLines, 1);
    pageLayout->setStretchFactor(grid, 1);

    popup = grid->contextMenu();
    // popup points at the grid's own menu, not a new one. It is emptied first so that just the
    // entries added below appear.
    popup->clear();
    popup->addAction(QStringLiteral("装机提交(&X)"), this, &HeldSheetQuery::btn_ZjtjClick);
    popup->addSeparator();
    popup->addAction(QStringLiteral("删除单据(&Y)"), this, &HeldSheetQuery::btn_DeleClick);
    popup->addAction(QStringLiteral("查看单据(&Z)"), this, &HeldSheetQuery::btn_YulanClick);
    popup->addAction(QStringLiteral("导出Excel(&E)"), this, &HeldSheetQuery::exportList);
}

// The search text is emptied before the base class activates, so anything that runs there no
// longer sees text from an earlier visit.
void HeldSheetQuery::FormActivate() {
    tMbName1->clear();
    QueryWindow::FormActivate();
}

QString HeldSheetQuery::currentNumber() const { return grid->currentText(QStringLiteral("gl_djh")); }

void HeldSheetQuery::runQuery() {
    // Cleared here because showLines returns early on an empty list without touching the label,
    // which would otherwise go on showing the previous number.
    lblDjh->clear();
    grid->setRows(desk::heldSheets(period->fromText(), period->toText(), tMbName1->text()));
    // Called directly so that the lower grid is also emptied when the query finds nothing.
    showLines();
}

void HeldSheetQuery::showLines() {
    if (grid->rowCount() == 0) {
        gridLines->clear();
        return;
    }
    lblDjh->setText(currentNumber());
    gridLines->setRows(desk::sheetDocumentLines(currentNumber()));
}

void HeldSheetQuery::btn_DeleClick() {
    if (grid->rowCount() == 0) return;
    // The document the row shows, not whichever holds its number by the time the question is answered.
    const QString n = currentNumber();
    const qint64 shown = grid->currentText(QStringLiteral("hid")).toLongLong();
    if (!msg::ask(QStringLiteral("您确定要删除该模板信息吗！"), msg::Answer::No)) return;
    attempt([&] { desk::deleteHeldSheet(n, shown); });
    // Runs whether or not the delete went through, so the list shows what is stored now.
    runQuery();
}

void HeldSheetQuery::btn_ZjtjClick() {
    if (grid->rowCount() == 0) return;
    const QString n = currentNumber();
    // The hid goes along with the number, as in btn_DeleClick, so the engine gets the identity of
    // the row that was shown and not just its number.
    const qint64 shown = grid->currentText(QStringLiteral("hid")).toLongLong();
    attempt([&] { desk::postHeldSheet(n, login(), shown); });
    runQuery();
}

void HeldSheetQuery::btn_YulanClick() {
    if (grid->rowCount() == 0) return;
    Report r;
    // Note and customer name come from the list row, while the telephone is looked up by the
    // customer's code. A failed load ends here without a preview.
    if (!loadSheetPrint(r, desk::sheetDocumentLines(currentNumber()), grid->currentText(QStringLiteral("pz_note")),
                        grid->currentText(QStringLiteral("kh_name")),
                        partnerCard(PartnerKind::Customer, grid->currentText(QStringLiteral("kh_sn"))).tele))
        return;
    r.preview();
}

}  // namespace jxc
