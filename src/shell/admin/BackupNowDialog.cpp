/*
 * Backs up the database in use from a one-page dialog that offers just the folder and the backup
 * on exit. Activation fills the boxes from the stored settings, the registered check tests the
 * folder, and save() stores the choices before it copies. The copying, the info panel and the
 * folder chooser are shared with the larger backup window, so a change to those helpers shows in
 * both.
 */
#include "shell/admin/BackupNowDialog.h"

#include "datalayer/Refusal.h"
#include "engine/admin/BackupService.h"
#include "shell/ShellArt.h"
#include "shell/admin/Backup.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/RefusalContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace jxc {

BackupNowDialog::BackupNowDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("备份当前数据库"));
    setWindowIcon(art::featureIcon(QStringLiteral("movement")));
    resize(460, 260);
    cxPage = new QTabWidget(this);
    cxTab1 = new QWidget(cxPage);
    auto* g1 = new QGridLayout(cxTab1);
    g1->addWidget(new QLabel(QStringLiteral("备份路径："), cxTab1), 0, 0);
    tPath = new QLineEdit(cxTab1);
    g1->addWidget(tPath, 0, 1);
    btnBack = look::chooserButton(cxTab1);
    g1->addWidget(btnBack, 0, 2);
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), cxTab1);
    g1->addWidget(chkExit, 1, 0, 1, 2);
    Image1 = new QToolButton(cxTab1);
    Image1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    g1->addWidget(Image1, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral("备份进度："), cxTab1), 2, 0);
    progressBar = new QProgressBar(cxTab1);
    g1->addWidget(progressBar, 2, 1, 1, 2);
    // The panel comes back hidden and takes a grid row of its own; the Image1 button below brings
    // it up.
    RzPanel_Msg = makeBackupInfoPanel(cxTab1, &btnClose);
    g1->addWidget(RzPanel_Msg, 3, 0, 1, 3);
    g1->setColumnStretch(1, 1);
    g1->setRowStretch(4, 1);
    cxPage->addTab(cxTab1, QStringLiteral("备份数据"));
    body->addWidget(cxPage, 1);

    attachFolderChooser(tPath, btnBack);
    connect(Image1, &QToolButton::clicked, RzPanel_Msg, &QWidget::show);
    addEngineCheck([this] { requireBackupFolder(tPath->text()); }, tPath);
}

// Clears the boxes first, so that without stored settings the dialog opens empty instead of
// showing the input of its last use.
void BackupNowDialog::FormActivate() {
    cxPage->setCurrentWidget(cxTab1);
    tPath->clear();
    progressBar->resetFormat();
    progressBar->setValue(0);
    chkExit->setChecked(false);
    RzPanel_Msg->hide();
    const BackupSettings s = loadBackupSettings();
    if (s.exists) {
        tPath->setText(s.path);
        chkExit->setChecked(s.onExit);
    }
}

QString BackupNowDialog::save() {
    // As typed: a folder's name may begin or end with spaces.
    const QString folder = tPath->text();
    // The automatic backup and its interval are not shown here: they keep their stored values.
    BackupSettings s = loadBackupSettings();
    s.path = folder;
    s.onExit = chkExit->isChecked();
    // Saved ahead of the copy: if the copy fails or is cancelled, the new folder and exit choice
    // stay stored.
    saveBackupSettings(s);
    const QString file = backupFollowedBy(this, progressBar, folder);
    // Reached only after a complete copy, because failures leave by exception with the bar at 0.
    // The bar is set to its end in one go, without a timer.
    progressBar->setValue(100);
    msg::info(QStringLiteral("备份完成！"));
    return file;
}

}  // namespace jxc
