/*
 * Shows the log entries of a period, highest id first, narrowed by a text sought in the note and
 * in the operator's name, and lets operators with the right clear the log. The search button, F2
 * and the callback given to the date menu all lead to search, which builds its query from the
 * widgets as they stand. FormActivate therefore sets the dates and the key before it runs the
 * first search.
 */
#include "shell/admin/ViewLog.h"

#include "ui/DateMenu.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/TextHelpers.h"
#include "shell/admin/AdminService.h"
#include "shell/admin/AdminUi.h"
#include "shell/admin/RightsTree.h"
#include "shell/ShellArt.h"
#include "shell/WindowLook.h"
#include "shell/maintenance/DocumentQuery.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

namespace {
// Looks the position up by caption, so the two checks of this right share one source and hold no
// fixed number.
int clearRightPosition() { return rightPosition(QStringLiteral("qtcz"), QStringLiteral("清除日志")); }
}  // namespace

TF_ViewLog::TF_ViewLog(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("查看日志"));
    setWindowIcon(art::featureIcon(QStringLiteral("docsearch")));
    resize(700, 420);
    auto* layout = new QVBoxLayout(this);
    look::windowMargins(layout);
    auto* tools = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    btn_Dele = new QPushButton(QStringLiteral("清空"), this);
    btn_Exit = new QPushButton(QStringLiteral("退出"), this);
    // Keeps Enter, pressed in the key box for instance, from triggering the clear button.
    btn_Dele->setAutoDefault(false);
    btn_Exit->setAutoDefault(false);
    bar->addWidget(btn_Dele);
    bar->addWidget(btn_Exit);
    bar->addStretch();
    tools->addLayout(bar);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("日志记录的时间段："), this));
    tdate11 = new QDateEdit(this);
    tdate12 = new QDateEdit(this);
    for (QDateEdit* d : {tdate11, tdate12}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    dates->addWidget(tdate11);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(tdate12);
    btnMenu1 = new QPushButton(QStringLiteral("▼"), this);
    btnMenu1->setAutoDefault(false);
    dates->addWidget(btnMenu1);
    btnSearch1 = new QPushButton(QStringLiteral("查询(F2)"), this);
    btnSearch1->setAutoDefault(false);
    dates->addWidget(btnSearch1);
    dates->addStretch();
    tools->addLayout(dates);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("输入日志记录的相关内容进行查询："), this));
    // The key is matched literally against the notes as stored, so every character may be typed.
    tname = new QLineEdit(this);
    keyRow->addWidget(tname, 1);
    tools->addLayout(keyRow);
    layout->addWidget(look::toolStrip(this, tools));
    cxGrid1 = new Grid(this);
    cxGrid1->setColumns({
        GridColumn(QStringLiteral("log_time"), QStringLiteral("日志日期"), GridColumn::Text, {}, false, true, 150),
        GridColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), GridColumn::Text, {}, false, false, 100),
        GridColumn(QStringLiteral("log_note"), QStringLiteral("日志内容"), GridColumn::Text, {}, false, false, 380),
    });
    look::fillWidth(cxGrid1);
    layout->addWidget(cxGrid1, 1);

    // The menu gets both date boxes and a callback that runs search. It must be created after the
    // boxes, whose pointers it receives.
    PopupMenu_Date = new DateMenu(tdate11, tdate12, [this] { search(); }, this);
    connect(btnMenu1, &QPushButton::clicked, this, [this] {
        // The point lies 26 pixels below the button's top left corner in the button's own
        // coordinates; mapToGlobal turns it into the screen position that popup expects.
        PopupMenu_Date->popup(btnMenu1->mapToGlobal(QPoint(0, 26)));
    });
    connect(btnSearch1, &QPushButton::clicked, this, &TF_ViewLog::search);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_ViewLog::deleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);

    bindKey(Qt::Key_F2, [this] { search(); });
}

void TF_ViewLog::FormActivate() {
    // Decided anew at each activation, so the button follows the rights in force when the window
    // is opened.
    btn_Dele->setVisible(hasRight(QStringLiteral("qtcz"), clearRightPosition()));
    const QDate today = Clock::today();
    // The period starts as the current month up to today: on 17 May it runs from 1 May to 17 May.
    tdate11->setDate(QDate(today.year(), today.month(), 1));
    tdate12->setDate(today);
    tname->clear();
    search();
}

void TF_ViewLog::search() {
    const QString like = docquery::likeContains(tname->text().trimmed());
    // A date without a time sorts before the times of that day, so entries from midnight on are
    // included.
    const QString d1 = tdate11->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The period ends at the last second of its last day.
    const QString d2 = tdate12->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // The C++ text '\\' reaches the database as a single backslash, which marks an escaped
    // wildcard in the pattern. The values are bound in the order of the question marks: start,
    // end, then the same pattern twice, for the note and for the name.
    cxGrid1->open(QStringLiteral("select * from jxc_log where log_time>=? and log_time<=?"
                                 " and (log_note like ? escape '\\' or a_name like ? escape '\\') order by id desc"),
                  {d1, d2, like, like});
}

// item has to be the number of a DatePeriod value, as the cast does not check it.
void TF_ViewLog::applyDateMenu(int item) { PopupMenu_Date->choose(static_cast<DatePeriod>(item)); }

void TF_ViewLog::deleClick() {
    // The button's visibility dates from the last activation; this test holds whatever the button
    // shows.
    if (!hasRight(QStringLiteral("qtcz"), clearRightPosition())) {
        msg::info(QStringLiteral("您没有权限进行") + QStringLiteral("清除日志！"));
        return;
    }
    // The rows counted are those of the last search, while clearLog takes neither period nor key:
    // the search result decides whether clearing may start, not which entries go.
    if (cxGrid1->rowCount() == 0) return;
    if (!msg::ask(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"), msg::Answer::No)) return;
    clearLog();
    // Reads the list again, so the grid does not keep showing entries that are gone.
    search();
}

}  // namespace jxc
