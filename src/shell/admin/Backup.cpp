/*
 * Backs up the database in use and restores it from a chosen file, in one window with a page for
 * each. The current page steers the flow: the input checks, confirmSave() and save() look at
 * cxPage to choose between the two. Both jobs run inside runOnBar(), which rethrows failures, so
 * the steps after a job are reached only when it succeeded. Timer1 then fills the bar to its end.
 * A restore also reloads the login state, because the old one describes the replaced database. The
 * info panel, the folder chooser and the backup runner are free functions, so another window can
 * share them.
 */
#include "shell/admin/Backup.h"

#include "shell/ShellServices.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "engine/admin/BackupService.h"
#include "shell/ShellArt.h"
#include "ui/Attempt.h"
#include "ui/FileDialogs.h"
#include "ui/JobProgress.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/RefusalContext.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace jxc {

// JobCancelled must be caught before the catch-all, or the bar would never say 已取消. Both handlers
// rethrow, so callers have to expect the exception and must not count on code after this call.
void runOnBar(QProgressBar* bar, const std::function<void()>& job) {
    // A cancelled run leaves its text as the bar's format; without the reset the next run would
    // still read 已取消.
    bar->resetFormat();
    bar->setValue(0);
    try {
        job();
    } catch (const JobCancelled&) {
        bar->setValue(0);
        bar->setFormat(QStringLiteral("已取消"));
        throw;
    } catch (...) {
        bar->setValue(0);
        throw;
    }
}

QString backupFollowedBy(QWidget* window, QProgressBar* bar, const QString& folder) {
    QString file;
    runOnBar(bar, [&] {
        // Lives inside the lambda, so on an exception it is destroyed before the handlers of
        // runOnBar touch the bar.
        JobProgress job(window, 0, largeDatabase(), QStringLiteral("备份"));
        const StepReport follow = job.reporter(QStringLiteral("正在备份……"));
        // Feeds two displays from one report: the window's bar and the job's own progress. A total
        // of 0 leaves the bar as it is and avoids a division by zero; 3 of 8 gives 300 / 8 = 37.
        // The answer of follow goes back to the caller, so it must not be dropped.
        const StepReport report = [&](qint64 done, qint64 total) {
            if (total > 0) bar->setValue(int(done * 100 / total));
            return follow(done, total);
        };
        file = withRefusalContext(QStringLiteral("备份失败！"), [&] { return backupDatabase(folder, report); });
    });
    return file;
}

// Returns the panel hidden; the window shows it from its info button. The close button is handed
// out through closeButton, which must not be null, and belongs to the panel.
QFrame* makeBackupInfoPanel(QWidget* parent, QPushButton** closeButton) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(panel);
    auto* text = new QLabel(QStringLiteral("自动进行备份的“时间间隔”是指软件持续运行的时间，从软件启动时开始计算，"
                                           "软件重新启动后重新从零开始计算。"),
                            panel);
    text->setWordWrap(true);
    l->addWidget(text);
    *closeButton = new QPushButton(QStringLiteral("关闭(Esc)"), panel);
    (*closeButton)->setAutoDefault(false);
    l->addWidget(*closeButton, 0, Qt::AlignRight);
    panel->hide();
    QObject::connect(*closeButton, &QPushButton::clicked, panel, &QWidget::hide);
    return panel;
}

void attachFolderChooser(QLineEdit* path, QPushButton* browse) {
    QObject::connect(browse, &QPushButton::clicked, path, [path] {
        const QString dir = files::folder(path->window(), QStringLiteral("选择备份目录"), path->text());
        // An empty result means no folder was chosen, and the path already in the box stays.
        if (!dir.isEmpty()) path->setText(QDir::toNativeSeparators(dir));
    });
}

BackupWindow::BackupWindow(QWidget* parent) : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("备份/恢复数据库"));
    setWindowIcon(art::featureIcon(QStringLiteral("movement")));
    resize(460, 260);
    cxPage = new QTabWidget(this);

    cxTab1 = new QWidget(cxPage);
    auto* g1 = new QGridLayout(cxTab1);
    g1->addWidget(new QLabel(QStringLiteral("备份路径："), cxTab1), 0, 0);
    tPath = new QLineEdit(cxTab1);
    g1->addWidget(tPath, 0, 1, 1, 3);
    g1->setColumnStretch(1, 1);
    btnBack = look::chooserButton(cxTab1);
    g1->addWidget(btnBack, 0, 4);
    chkAuto = new QCheckBox(QStringLiteral("自动备份"), cxTab1);
    g1->addWidget(chkAuto, 1, 0);
    // The interval reads as one phrase: 每隔 [n] 小时备份一次.
    auto* every = new QHBoxLayout;
    every->setSpacing(6);
    every->addWidget(new QLabel(QStringLiteral("每隔"), cxTab1));
    tsj = new QSpinBox(cxTab1);
    tsj->setRange(1, 24);
    tsj->setValue(1);
    tsj->setFixedWidth(64);
    every->addWidget(tsj);
    every->addWidget(new QLabel(QStringLiteral("小时备份一次"), cxTab1));
    every->addStretch();
    g1->addLayout(every, 1, 1, 1, 3);
    Image1 = new QToolButton(cxTab1);
    Image1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    g1->addWidget(Image1, 1, 4);
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), cxTab1);
    g1->addWidget(chkExit, 2, 0, 1, 4);
    g1->addWidget(new QLabel(QStringLiteral("备份进度："), cxTab1), 3, 0);
    progressBar = new QProgressBar(cxTab1);
    g1->addWidget(progressBar, 3, 1, 1, 4);
    RzPanel_Msg = makeBackupInfoPanel(cxTab1, &btnClose);
    g1->addWidget(RzPanel_Msg, 4, 0, 1, 5);
    g1->setRowStretch(5, 1);
    cxPage->addTab(cxTab1, QStringLiteral("备份数据"));

    cxTab2 = new QWidget(cxPage);
    auto* g2 = new QGridLayout(cxTab2);
    g2->addWidget(new QLabel(QStringLiteral("恢复文件："), cxTab2), 0, 0);
    tPath1 = new QLineEdit(cxTab2);
    g2->addWidget(tPath1, 0, 1);
    btnRestore = look::chooserButton(cxTab2);
    g2->addWidget(btnRestore, 0, 2);
    g2->addWidget(new QLabel(QStringLiteral("恢复进度："), cxTab2), 1, 0);
    progressBar1 = new QProgressBar(cxTab2);
    g2->addWidget(progressBar1, 1, 1, 1, 2);
    g2->setRowStretch(2, 1);
    cxPage->addTab(cxTab2, QStringLiteral("恢复数据"));
    body->addWidget(cxPage, 1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);

    // clicked fires for the user's clicks but not for setChecked(), which is why FormActivate()
    // sets the enabled state of tsj itself.
    connect(chkAuto, &QCheckBox::clicked, this, [this] { tsj->setEnabled(chkAuto->isChecked()); });
    attachFolderChooser(tPath, btnBack);
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        const QString file = files::openFile(this, QStringLiteral("选择备份文件"), QStringLiteral("备份文件 (*.DAT *.dat);;所有文件 (*)"), tPath1->text());
        if (!file.isEmpty()) tPath1->setText(QDir::toNativeSeparators(file));
    });
    connect(Image1, &QToolButton::clicked, RzPanel_Msg, &QWidget::show);
    // Coming to the restore page starts it afresh: a file chosen earlier is forgotten and must be
    // picked again before a restore.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (cxPage->widget(index) == cxTab2) {
            tPath1->clear();
            progressBar1->resetFormat();
            progressBar1->setValue(0);
        }
    });
    // Runs the bar of the current page up to 100 in steps of 20 and then stops itself. A bar at 50
    // goes 70, 90, 100, the last step capped by qMin.
    connect(Timer1, &QTimer::timeout, this, [this] {
        QProgressBar* bar = cxPage->currentWidget() == cxTab2 ? progressBar1 : progressBar;
        bar->setValue(qMin(100, bar->value() + 20));
        if (bar->value() >= 100) Timer1->stop();
    });

    // The page shown decides what OK does: back up, or restore from the chosen file.
    const auto onRestorePage = [this] { return cxPage->currentWidget() == cxTab2; };
    // Both checks are registered for good, and each one does nothing while the other page is
    // shown. onRestorePage is a local of this constructor, so the checks must hold it by copy.
    addEngineCheck([=, this] { if (!onRestorePage()) requireBackupFolder(tPath->text()); }, tPath);
    addEngineCheck([=, this] { if (onRestorePage()) requireRestoreFile(tPath1->text()); }, tPath1);
}

// Sets defaults first and lays the stored settings over them, so without stored settings the
// window shows an empty path, both boxes off and 1 hour. Nothing from the previous showing
// survives in these fields.
void BackupWindow::FormActivate() {
    cxPage->setCurrentWidget(cxTab1);
    tPath->clear();
    tsj->setEnabled(false);
    tsj->setValue(1);
    chkAuto->setChecked(false);
    chkExit->setChecked(false);
    Timer1->stop();
    progressBar->resetFormat();
    progressBar->setValue(0);
    progressBar1->resetFormat();
    RzPanel_Msg->hide();
    const BackupSettings s = loadBackupSettings();
    if (s.exists) {
        tPath->setText(s.path);
        chkAuto->setChecked(s.autoBackup);
        chkExit->setChecked(s.onExit);
        // The spin box keeps to its range of 1 to 24, so a stored 0 would show as 1 and 30 as 24.
        tsj->setValue(s.hours);
        tsj->setEnabled(chkAuto->isChecked());
    }
}

QString BackupWindow::save() { return cxPage->currentWidget() == cxTab2 ? restore() : backup(); }

// Lets a backup through without a question. A restore must first pass the check of its file and
// then be confirmed; each false returned here ends the attempt before the database is touched.
bool BackupWindow::confirmSave() {
    if (cxPage->currentWidget() != cxTab2) return true;
    QString refusal;
    {
        // The chosen file is copied and read whole to be checked: a large one takes seconds, and its
        // bar shows at once (until a bar shows the program handles no event).
        JobProgress job(this, 0, largeFile(tPath1->text()), QStringLiteral("恢复"));
        // The progress ends with this block, so it is gone before the refusal or the question
        // appears.
        const StepReport follow = job.reporter(QStringLiteral("正在检查恢复文件……"));
        if (!attempt([&] { refusal = restoreRefusal(tPath1->text(), follow); })) return false;
    }
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return false;
    }
    return msg::ask(QStringLiteral("恢复将用所选文件覆盖当前数据库，当前数据将全部被替换，确认恢复吗？"), msg::Answer::No);
}

QString BackupWindow::backup() {
    // As typed: a folder's name may begin or end with spaces.
    const QString folder = tPath->text();
    BackupSettings s;
    s.autoBackup = chkAuto->isChecked();
    s.onExit = chkExit->isChecked();
    s.hours = tsj->value();
    s.path = folder;
    // Stored before the copy starts, so a backup that fails or is cancelled still leaves the new
    // settings in force.
    saveBackupSettings(s);

    LoginState& st = login();
    // The login state holds the switches as text, "1" or "0", and reloadLoginAfterRestore()
    // compares with the same "1".
    st.back_auto = s.autoBackup ? QStringLiteral("1") : QStringLiteral("0");
    st.back_exit = s.onExit ? QStringLiteral("1") : QStringLiteral("0");
    st.back_sj = s.hours;
    // Turning automatic backup off stops a timer that is already running.
    applyAutoBackupTimer(s.autoBackup, s.hours);

    // Throws on failure or cancel, so the timer and the success message are reached only with a
    // finished file.
    const QString file = backupFollowedBy(this, progressBar, folder);
    Timer1->start();
    msg::info(QStringLiteral("备份完成！"));
    return file;
}

QString BackupWindow::restore() {
    const QString file = tPath1->text();
    // Every part goes a step at a time or on a thread: the bar follows them, and 取消 stops the
    // restore before anything is changed (until the load has committed).
    runOnBar(progressBar1, [&] {
        // One of the two being large is enough, since a restore deals with the chosen file as well
        // as the current database.
        JobProgress job(this, 0, largeFile(file) || largeDatabase(), QStringLiteral("恢复"));
        const StepReport follow = job.reporter(QStringLiteral("正在恢复……"));
        restoreDatabase(file, [&](qint64 done, qint64 total) {
            if (total > 0) progressBar1->setValue(int(done * 100 / total));
            return follow(done, total);
        });
    });
    Timer1->start();
    msg::info(QStringLiteral("恢复完成！"));
    // Comes last, since it may ask for a new login, and is skipped when the restore threw.
    reloadLoginAfterRestore();
    return file;
}

// The parameters must be loaded before the timer is set, or it would run on values from before the
// restore. With back_auto "1" and back_sj 2 the timer is switched on with 2 hours.
void reloadLoginAfterRestore() {
    loadSystemParams();
    LoginState& s = login();
    applyAutoBackupTimer(s.back_auto == QLatin1String("1"), s.back_sj);
    keepOperatorOrLogInAgain(QStringLiteral("当前操作员在恢复的数据库中不存在，请重新登录！"));
}

// isVisible() is also false while the panel's page is not the current one, so on the restore page
// Esc goes straight to the base class even if the panel was left open.
bool BackupWindow::FormKeyDown(QKeyEvent* event) {
    // Esc closes the message panel first, the window only when the panel is gone.
    if (event->key() == Qt::Key_Escape && RzPanel_Msg->isVisible()) {
        RzPanel_Msg->hide();
        return true;
    }
    return EditDialog::FormKeyDown(event);
}

}  // namespace jxc
