/*
 * Shows the operation log for a period and a keyword, and lets operators with the right empty it.
 * The base window supplies the period bar and the grid; this class adds the keyword row and the
 * clear button. Searching ends in runQuery(), which replaces the grid's rows.
 */
#include "shell/admin/LogWindow.h"

#include "datalayer/Lookups.h"
#include "datalayer/TextHelpers.h"
#include "engine/admin/AdminService.h"
#include "engine/admin/RightsTree.h"
#include "shell/ShellArt.h"
#include "ui/MessageService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jxc {

namespace {
// One place for the lookup, so hiding the button and refusing the click test the same right.
int clearRightPosition() { return rightPosition(QStringLiteral("qtcz"), QStringLiteral("清除日志")); }
}  // namespace

LogWindow::LogWindow(QWidget* parent) : QueryWindow(parent, QStringLiteral("日志记录的时间段："), Exit) {
    setWindowTitle(QStringLiteral("查看日志"));
    setWindowIcon(art::featureIcon(QStringLiteral("docsearch")));
    resize(700, 420);
    btn_Dele = addToolButton(QStringLiteral("清空"), [this] { deleClick(); });
    tdate11 = period->tdate1;
    tdate12 = period->tdate2;
    btnSearch1 = period->btnSearch;
    QHBoxLayout* keyRow = addFilterRow();
    keyRow->addWidget(new QLabel(QStringLiteral("输入日志记录的相关内容进行查询："), this));
    // The key is matched literally against the notes as stored, so every character may be typed.
    tname = new QLineEdit(this);
    keyRow->addWidget(tname, 1);
    cxGrid1 = grid;
    grid->setColumns({
        GridColumn(QStringLiteral("log_time"), QStringLiteral("日志日期"), GridColumn::Text, {}, false, true, 150),
        GridColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), GridColumn::Text, {}, false, false, 100),
        GridColumn(QStringLiteral("log_note"), QStringLiteral("日志内容"), GridColumn::Text, {}, false, false, 380),
    });
}

// The keyword is emptied before the base class runs, so a query started there cannot use the old
// one. The focus is set last so that it stays in the keyword box.
void LogWindow::FormActivate() {
    btn_Dele->setVisible(hasRight(QStringLiteral("qtcz"), clearRightPosition()));
    tname->clear();
    QueryWindow::FormActivate();
    tname->setFocus();
}

void LogWindow::runQuery() { grid->setRows(operationLog(period->from(), period->to(), tname->text().trimmed())); }

// The number is cast unchecked, so it must be a DatePeriod value.
void LogWindow::applyDateMenu(int item) { period->menu->choose(static_cast<DatePeriod>(item)); }

// Tests the right again, because this public method can be called without the button. An empty
// grid ends it without a question. clearLog() takes neither period nor keyword: the whole log
// goes, not just the rows listed.
void LogWindow::deleClick() {
    if (!hasRight(QStringLiteral("qtcz"), clearRightPosition())) {
        msg::info(QStringLiteral("您没有权限进行") + QStringLiteral("清除日志！"));
        return;
    }
    if (grid->rowCount() == 0) return;
    if (!msg::ask(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"), msg::Answer::No)) return;
    clearLog();
    search();
}

}  // namespace jxc
