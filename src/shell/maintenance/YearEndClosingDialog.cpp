/*
 * Lets the user pick a finished year, closes it through closeYear and lists the years closed so
 * far. FormActivate sets the range of years and fills the grid, and showPeriod keeps the date
 * label in step with the spin box. On confirmation save does the closing, and the saved handler
 * then reloads the history. The dialog stays open after a closing, so the refreshed list can be
 * read or exported.
 */
#include "shell/maintenance/YearEndClosingDialog.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Refusal.h"
#include "engine/admin/MaintenanceService.h"
#include "shell/ShellArt.h"
#include "ui/Look.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jxc {

YearEndClosingDialog::YearEndClosingDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("年终结算"));
    setWindowIcon(art::featureIcon(QStringLiteral("calendar")));
    resize(960, 520);
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    look::windowMargins(layout);
    auto* tools = new QVBoxLayout;
    auto* note = new QLabel(QStringLiteral("年终结算前一定要备份数据库。\n"
                                           "年终结算将把一年的营业数据合并为一条汇总记录，并删除该年的营业数据，\n"
                                           "结算后该年的营业数据将不能再被查询，系统运行速度也会加快。\n"
                                           "提示：结算时需要较长时间，请耐心等待。"),
                            this);
    tools->addWidget(note);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("结算年份："), this));
    tyear = new QSpinBox(this);
    tyear->setMinimum(2000);
    row->addWidget(tyear);
    row->addWidget(new QLabel(QStringLiteral("结算时间："), this));
    ldate = new QLabel(this);
    row->addWidget(ldate);
    row->addStretch();
    // The OK / exit buttons of the base sit in the tool strip, beside the export.
    btnExport = new QPushButton(QStringLiteral("导出(F3)"), this);
    btnExport->setAutoDefault(false);
    btnExit = btnCancel;
    // Both buttons must leave the base's button layout before they are added to the tool strip
    // row, since a widget may be managed by one layout at a time.
    buttonLayout->removeWidget(btnOK);
    buttonLayout->removeWidget(btnExit);
    for (QPushButton* b : {btnOK, btnExport, btnExit}) row->addWidget(b);
    tools->addLayout(row);
    body->addWidget(look::toolStrip(this, tools));

    cxGrid1 = new Grid(this);
    QList<GridColumn> cols;
    auto add = [&](const char* field, const char* caption, GridColumn::Kind kind, bool sum) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.kind = kind;
        c.footerSum = sum;
        cols << c;
    };
    add("nj_year", "结算年份", GridColumn::Text, false);
    cols.last().footerCount = true;
    add("nj_jsrq", "结算日期", GridColumn::Text, false);
    add("nj_cgds", "采购单数", GridColumn::Number, true);
    add("nj_cgthds", "采购退货单数", GridColumn::Number, true);
    add("cgsl", "总计采购数量", GridColumn::Quantity, true);
    add("cgje", "总计采购金额", GridColumn::Money, true);
    add("nj_xsds", "销售单数", GridColumn::Number, true);
    add("nj_xsthds", "销售退货单数", GridColumn::Number, true);
    add("xssl", "总计销售数量", GridColumn::Quantity, true);
    add("xsje", "总计销售金额", GridColumn::Money, true);
    add("nj_dbds", "调拨单数", GridColumn::Number, true);
    add("nj_dbsl", "调拨数量", GridColumn::Quantity, true);
    add("nj_bsds", "报损单数", GridColumn::Number, true);
    add("nj_byds", "报溢单数", GridColumn::Number, true);
    add("nj_bssl", "报损数量", GridColumn::Quantity, true);
    add("nj_bsje", "报损金额", GridColumn::Money, true);
    add("nj_bysl", "报溢数量", GridColumn::Quantity, true);
    add("nj_byje", "报溢金额", GridColumn::Money, true);
    cxGrid1->setColumns(cols);
    body->addWidget(cxGrid1, 1);
    layout->removeItem(buttonLayout);  // left empty: the buttons moved to the tool strip

    // The preset answer is No, because closing removes the year's documents and a stray Enter must
    // not start it.
    setConfirmation(QStringLiteral("您确定要进行年终结算吗！"), msg::Answer::No);
    // The history is reloaded before the message, so the new summary row is already in the grid
    // behind it.
    connect(this, &EditDialog::saved, this, [this] {
        cxGrid1->setRows(yearHistory());
        msg::info(QStringLiteral("结算完成！"));
    });
    connect(tyear, &QSpinBox::valueChanged, this, &YearEndClosingDialog::showPeriod);
    connect(btnExport, &QPushButton::clicked, this, &YearEndClosingDialog::btnExportClick);
    bindKey(Qt::Key_F3, [this] { btnExportClick(); });
}

void YearEndClosingDialog::FormActivate() {
    // The running year cannot be closed yet: offer the last finished one.
    const int last = Clock::today().year() - 1;
    // The upper limit never drops below the minimum of 2000. With a clock in 2025 the limit and
    // the offered year are both 2024; with a clock in 2000, last is 1999 and the spin box holds
    // the value at 2000.
    tyear->setMaximum(std::max(2000, last));
    tyear->setValue(last);
    // Called directly because valueChanged is not emitted when the year is the one already shown,
    // which would leave the label unset.
    showPeriod();
    cxGrid1->setRows(yearHistory());
}

void YearEndClosingDialog::showPeriod() {
    const QString y = QString::number(tyear->value());
    ldate->setText(y + QStringLiteral("-01-01至") + y + QStringLiteral("-12-31"));
}

// Runs the closing for the chosen year and returns that year. Only DbError is turned into a
// Refusal; other exceptions pass through unchanged. The text tells the user that no data was
// changed, so closeYear has to leave everything as it was when it throws DbError.
QString YearEndClosingDialog::save() {
    const QString year = QString::number(tyear->value());
    try {
        closeYear(year);
    } catch (const DbError& e) {
        throw Refusal(QStringLiteral("年终结算失败，数据没有任何改动：") + userMessage(e));
    }
    return year;
}

bool YearEndClosingDialog::btnExportClick() { return cxGrid1->exportWithDialog(); }

}  // namespace jxc
