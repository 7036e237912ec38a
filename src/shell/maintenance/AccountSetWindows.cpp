/*
 * Lists the account sets and opens the dialogs that add, change, back up or restore one. While the
 * list is open the main database connection is closed and the account set connection takes its
 * place; done() swaps them back. The dialogs work on the code stored by editRecord, so it has to
 * be set before FormActivate reads the record and before save() runs. The ztgl functions do the
 * actual work, and a change to a set goes through a dialog's save() or through deleteRecord.
 */
#include "shell/maintenance/AccountSetWindows.h"

#include "datalayer/Refusal.h"
#include "ui/Attempt.h"

#include "datalayer/Db.h"
#include "engine/admin/AccountSetService.h"
#include "engine/admin/BackupService.h"
#include "shell/ShellArt.h"
#include "shell/admin/Backup.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "ui/Buttons.h"
#include "ui/FileDialogs.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/RefusalContext.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

// ---------------------------------------------------------------- list

AccountSetWindow::AccountSetWindow(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Exit, false) {
    setWindowTitle(QStringLiteral("帐套管理"));
    setWindowIcon(art::featureIcon(QStringLiteral("cards")));
    resize(640, 400);
    btnBackRestore = new QToolButton(this);
    btnBackRestore->setProperty("role", QStringLiteral("push"));
    btnBackRestore->setText(QStringLiteral("备份恢复"));
    btnBackRestore->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnBackRestore);
    menu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"), this, &AccountSetWindow::backupClick);
    menu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"), this, &AccountSetWindow::restoreClick);
    btnBackRestore->setMenu(menu);
    // Inserted at the index of btn_Dele, which places the menu button directly before it.
    toolbarLayout->insertWidget(toolbarLayout->indexOf(btn_Dele), btnBackRestore);
    // A second name for the base class's grid, not another widget; code using either one changes
    // the same list.
    cxGrid_Xtzt = grid;

    // Gives the columns a common width of 100, which the name column then raises to 160. Captions
    // are decoded as UTF-8 because they hold Chinese text, while field names are plain ASCII.
    auto col = [](const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.kind = kind;
        c.width = 100;
        return c;
    };
    GridColumn name = col("zt_name", "帐套名称");
    name.width = 160;
    grid->setColumns({col("zt_sn", "编号"), name, col("zt_default", "默认帐套", GridColumn::Check),
                      col("zt_forbid", "是否禁用", GridColumn::Check), col("zt_note", "备注")});
}

void AccountSetWindow::FormActivate() {
    // The books are managed with the main connection closed; it comes back when this closes.
    if (Db::isConnected()) Db::closeDatabase();
    // Connected before the base activation, so that anything the base loads through ztgl already
    // finds its database open.
    connectZtDatabase();
    ListWindow::FormActivate();
}

// The account set connection is closed before the main one returns. The main database is reopened
// under Db::currentFileName(), so that name must still be known after closeDatabase(); an existing
// connection is left alone.
void AccountSetWindow::done(int result) {
    closeZtDatabase();
    if (!Db::isConnected()) Db::connectDatabase(Db::currentFileName());
    ListWindow::done(result);
}

void AccountSetWindow::loadList() {
    grid->setRows(ztgl::listSets());
    // Filling the grid can leave it without a current row. The first one is then chosen, so the
    // toolbar actions have a set to work on.
    if (grid->currentRow() < 0 && grid->rowCount() > 0) grid->setCurrentRow(0);
}

void AccountSetWindow::openList() { reload(); }

// Without a current row the first row stands in, the same one loadList would select. Callers that
// change data therefore act on row 0 in that case, not on nothing.
QString AccountSetWindow::currentSn() const {
    if (grid->rowCount() == 0) return QString();
    const int row = grid->currentRow() >= 0 ? grid->currentRow() : 0;
    return grid->text(row, QStringLiteral("zt_sn"));
}

void AccountSetWindow::selectSn(const QString& sn) { selectKey(QStringLiteral("zt_sn"), sn); }

// Needs no current set, so it bypasses openSetDialog and also works on an empty list.
void AccountSetWindow::addRecord() { openEditor(QStringLiteral("TF_Ztgl_Add"), QStringLiteral("zt_sn")); }

void AccountSetWindow::modifyRecord() { openSetDialog<AccountSetEditor>(QStringLiteral("TF_Ztgl_Modi")); }

// The code is read once, before any message appears, so the set that was checked and asked about
// is the one deleted. The refusal comes first, which spares the user a confirmation that could not
// be carried out. The question defaults to No.
void AccountSetWindow::deleteRecord() {
    const QString sn = currentSn();
    const QString refusal = ztgl::deleteRefusal(sn);
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    if (!msg::ask(QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\n\n确定要删除所选的帐套信息吗？"), msg::Answer::No)) return;
    attempt([&] { ztgl::deleteSet(sn); });
    // Reloads whether or not the deletion went through, so the list shows what is stored now.
    reload();
}

// Dialog only has to be a type that className can be treated as: the shared AccountSetCopyDialog
// serves both the backup and the restore name. The template is defined in this source file, so
// other files cannot instantiate it. An empty list returns without opening anything.
template <class Dialog>
void AccountSetWindow::openSetDialog(const QString& className) {
    const QString sn = currentSn();
    if (sn.isEmpty()) return;
    openEditorOn<Dialog>(className, QStringLiteral("zt_sn"), sn);
}

void AccountSetWindow::backupClick() { openSetDialog<AccountSetCopyDialog>(QStringLiteral("TF_Ztgl_BackUp")); }

void AccountSetWindow::restoreClick() {
    const QString refusal = ztgl::restoreRefusal(currentSn());
    // A refusal is shown only when there is a set it can refer to. With an empty list the call
    // falls through to openSetDialog, which returns silently.
    if (!currentSn().isEmpty() && !refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    openSetDialog<AccountSetCopyDialog>(QStringLiteral("TF_Ztgl_Restore"));
}

// ---------------------------------------------------------------- add / modify

AccountSetEditor::AccountSetEditor(bool modify, QWidget* parent) : EditDialog(parent), modify_(modify) {
    setWindowTitle(modify ? QStringLiteral("修改帐套") : QStringLiteral("建立新帐套"));
    setWindowIcon(art::featureIcon(QStringLiteral("cards")));
    resize(380, 170);
    QVBoxLayout* layout = body;
    auto* form = new QFormLayout;
    tname = new QLineEdit(this);
    tname->setMaxLength(32);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(32);
    form->addRow(QStringLiteral("帐套名称："), tname);
    form->addRow(QStringLiteral("帐套备注："), tnote);
    auto* flags = new QHBoxLayout;
    flags->setSpacing(24);
    // Both buttons share one parent, so Qt's auto-exclusion lets at most one be on: choosing 禁用帐套
    // clears 默认帐套 and the other way round.
    chkDefault = new QRadioButton(QStringLiteral("默认帐套"), this);
    chkForbid = new QRadioButton(QStringLiteral("禁用帐套"), this);
    flags->addWidget(chkDefault);
    flags->addWidget(chkForbid);
    flags->addStretch();
    // Under the boxes, in line with them.
    form->addRow(QString(), flags);
    layout->addLayout(form);
    layout->addStretch(1);
    // The rule for a valid name stays in the engine; the form only passes on the current text.
    addEngineCheck([this] { ztgl::requireSetName(tname->text()); }, tname);
}

void AccountSetEditor::FormActivate() {
    // Exclusive, yet both may be off: clearing needs the group released for a moment.
    chkDefault->setAutoExclusive(false);
    chkForbid->setAutoExclusive(false);
    if (!modify_) {
        tname->clear();
        tnote->clear();
        chkDefault->setChecked(false);
        chkForbid->setChecked(false);
    } else {
        const ztgl::AccountSet s = ztgl::findSet(setSn_);
        tname->setText(s.name);
        tnote->setText(s.note);
        chkDefault->setChecked(s.isDefault);
        // Default wins when a record carries both flags: isDefault and forbidden both true shows
        // only 默认帐套 checked, and saving then passes false for forbidden.
        chkForbid->setChecked(s.forbidden && !s.isDefault);
        // The built-in set keeps its name and note and cannot be forbidden, but it can still be
        // made the default. The locked fields keep their loaded text, which save() passes on
        // unchanged.
        const bool builtIn = setSn_ == QLatin1String(ztgl::kBuiltInSet);
        tname->setEnabled(!builtIn);
        tnote->setEnabled(!builtIn);
        chkForbid->setEnabled(!builtIn);
    }
    // Exclusion is switched back on only after both states are set; from here the user's clicks
    // follow the one-at-a-time rule again.
    chkDefault->setAutoExclusive(true);
    chkForbid->setAutoExclusive(true);
    tname->setFocus();
}

// A modification returns the code it was given, since that does not change here; an addition
// returns what addSet hands back.
QString AccountSetEditor::save() {
    if (!modify_) return ztgl::addSet(tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked());
    ztgl::modifySet(setSn_, tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked());
    return setSn_;
}

// ---------------------------------------------------------------- backup / restore

AccountSetCopyDialog::AccountSetCopyDialog(bool restore, QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")), restore_(restore) {
    setWindowTitle(restore ? QStringLiteral("从备份文件恢复帐套数据") : QStringLiteral("帐套数据备份到文件"));
    setWindowIcon(art::featureIcon(QStringLiteral("cards")));
    resize(420, 220);
    QVBoxLayout* layout = body;
    auto* group = new QGroupBox(QStringLiteral("帐套信息"), this);
    auto* gl = new QFormLayout(group);
    ztname = new QLabel(group);
    ztnote = new QLabel(group);
    gl->addRow(QStringLiteral("帐套名称："), ztname);
    gl->addRow(QStringLiteral("帐套备注："), ztnote);
    layout->addWidget(group);
    auto* form = new QFormLayout;
    auto* path = new QHBoxLayout;
    tPath = new QLineEdit(this);
    // Read-only, so the path can only come from the chooser button.
    tPath->setReadOnly(true);
    btnBack = look::chooserButton(this);
    path->addWidget(tPath, 1);
    path->addWidget(btnBack);
    form->addRow(restore ? QStringLiteral("恢复文件：") : QStringLiteral("备份位置："), path);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    form->addRow(restore ? QStringLiteral("恢复进度：") : QStringLiteral("备份进度："), progressBar);
    layout->addLayout(form);
    // The base dialog's cancel button under a second name; no extra button is created.
    btnExit = btnCancel;
    // The lambda runs long after the constructor has returned, so restore is captured by value.
    // Restoring needs a usable file, backing up a usable folder.
    addEngineCheck([this, restore] { restore ? requireRestoreFile(tPath->text()) : requireBackupFolder(tPath->text()); });
    connect(btnBack, &QPushButton::clicked, this, &AccountSetCopyDialog::btnBackClick);
    // Completion is shown here because save() itself moves the bar no further than 20 for a
    // backup.
    connect(this, &EditDialog::saved, this, [this] {
        progressBar->setValue(100);
        msg::info(restore_ ? QStringLiteral("恢复完成！") : QStringLiteral("备份完成！"));
    });
}

// Clears the path and puts the bar back to its default text and 0, so nothing from an earlier run
// remains, then loads the name and note of the set in setSn_.
void AccountSetCopyDialog::FormActivate() {
    tPath->clear();
    progressBar->resetFormat();
    progressBar->setValue(0);
    const ztgl::AccountSet s = ztgl::findSet(setSn_);
    ztname->setText(s.name);
    ztnote->setText(s.note);
}

void AccountSetCopyDialog::btnBackClick() {
    const QString chosen = restore_ ? files::openFile(this, QStringLiteral("选择帐套备份文件"),
                                                      QStringLiteral("备份文件 (*.DAT *.dat);;所有文件 (*)"))
                                    : files::folder(this, QStringLiteral("选择备份目录"));
    // An empty result means nothing was chosen, and the earlier path stays. The path is shown with
    // native separators; save() converts it back.
    if (!chosen.isEmpty()) tPath->setText(QDir::toNativeSeparators(chosen));
}

// lastFile_ is emptied first and filled only after the engine call returns, so a run that ends in
// an exception leaves it empty. After a restore it holds the source file, after a backup the path
// backupSet returned.
QString AccountSetCopyDialog::save() {
    lastFile_.clear();
    const QString path = QDir::fromNativeSeparators(tPath->text());
    runOnBar(progressBar, [&] {
        if (restore_) {
            // The restore of the database in use, into the set's file: the bar follows its parts, 取消
            // leaves the set as it was, and its refusals read as that restore's.
            JobProgress job(this, 0, largeFile(path), QStringLiteral("恢复"));
            const StepReport follow = job.reporter(QStringLiteral("正在恢复……"));
            ztgl::restoreSet(setSn_, path, [&](qint64 done, qint64 total) {
                // A total of 0 is skipped to avoid dividing by it. Multiplying before dividing
                // keeps the integer result useful: 50 of 200 gives 5000 / 200 = 25, where 50 / 200
                // would give 0.
                if (total > 0) progressBar->setValue(int(done * 100 / total));
                // The reporter's answer is passed back to restoreSet; this is how 取消 reaches the
                // running restore.
                return follow(done, total);
            });
            lastFile_ = path;
        } else {
            // backupSet is given no progress callback, so a fixed mark shows that work has begun.
            progressBar->setValue(20);
            lastFile_ = withRefusalContext(QStringLiteral("备份失败："), [&] { return ztgl::backupSet(setSn_, path); });
        }
    });
    return setSn_;
}

}  // namespace jxc
