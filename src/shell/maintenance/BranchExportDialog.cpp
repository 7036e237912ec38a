/*
 * Exports the branch's data for a chosen period into a folder and shows the progress. FormActivate
 * first makes sure that a branch is set up, and only then unlocks the buttons and fills in the
 * defaults. save() passes the folder and both dates to exportBranch, whose percent callback drives
 * the window's bar and the job dialog together.
 */
#include "shell/maintenance/BranchExportDialog.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Refusal.h"
#include "engine/admin/BackupService.h"
#include "engine/admin/MaintenanceService.h"
#include "shell/ShellArt.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/FileDialogs.h"
#include "ui/JobProgress.h"
#include "ui/MessageService.h"

#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace jxc {

BranchExportDialog::BranchExportDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("数据导出"));
    setWindowIcon(art::featureIcon(QStringLiteral("supplier")));
    resize(460, 220);
    auto* form = new QFormLayout;
    auto* dates = new QHBoxLayout;
    tdate1 = new QDateEdit(this);
    tdate2 = new QDateEdit(this);
    for (QDateEdit* d : {tdate1, tdate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    dates->addWidget(tdate1);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(tdate2);
    dates->addStretch();
    form->addRow(QStringLiteral("导出时间："), dates);
    auto* path = new QHBoxLayout;
    tpath = new QLineEdit(this);
    btnLiulan = plainButton(QStringLiteral("浏览"), this);
    path->addWidget(tpath, 1);
    path->addWidget(btnLiulan);
    form->addRow(QStringLiteral("导出路径："), path);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    form->addRow(QStringLiteral("导出进度："), progressBar);
    body->addLayout(form);
    Ldcrq = new QLabel(QStringLiteral("最后一次导出时间为："), this);
    body->addWidget(Ldcrq);
    connect(btnLiulan, &QPushButton::clicked, this, &BranchExportDialog::btnLiulanClick);
    // The check converts and trims the path exactly as save() does; keep the two alike, or a
    // folder other than the one written to would be checked.
    addEngineCheck([this] { checkExportFolder(QDir::fromNativeSeparators(tpath->text().trimmed())); }, tpath);
}

// Both buttons are locked before requireBranch is tried. If it fails, the method returns with them
// still locked and the other fields untouched, so no export can be started from the button.
void BranchExportDialog::FormActivate() {
    btnOK->setEnabled(false);
    btnLiulan->setEnabled(false);
    BranchRow b;
    if (!attempt([&] { b = requireBranch(); })) return;
    btnOK->setEnabled(true);
    btnLiulan->setEnabled(true);
    Ldcrq->setText(QStringLiteral("最后一次导出时间为：") + b.exportDate);
    setWindowTitle(QStringLiteral("数据导出(分店编号:") + b.sn + QStringLiteral("分店名称:") + b.name + QStringLiteral(")"));
    // The default period is a single day, today to today.
    tdate1->setDate(Clock::today());
    tdate2->setDate(Clock::today());
    tpath->setText(QDir::toNativeSeparators(appHome() + QLatin1Char('/')));
    progressBar->setValue(0);
}

void BranchExportDialog::btnLiulanClick() {
    const QString folder = files::folder(this, QStringLiteral("选择导出路径"), tpath->text());
    // Cancelling the chooser gives an empty string and keeps the path that is already there.
    if (!folder.isEmpty()) tpath->setText(QDir::toNativeSeparators(folder));
}

// lastFile_ is emptied before the export and set only after exportBranch returns, so an exception
// on the way leaves it empty and skips the success message.
QString BranchExportDialog::save() {
    lastFile_.clear();
    progressBar->setValue(0);
    // The window's bar shows how far the export is; the job's dialog keeps the program answering
    // and offers 取消.
    JobProgress job(this, 100, largeDatabase(), QStringLiteral("数据导出"));
    const QString file = exportBranch(QDir::fromNativeSeparators(tpath->text().trimmed()), tdate1->date(),
                                      tdate2->date(), [this, &job](int percent) {
                                          progressBar->setValue(percent);
                                          // The answer of job.step goes back to exportBranch,
                                          // which lets 取消 in the job dialog reach the export.
                                          return job.step(percent, QStringLiteral("正在导出……"));
                                      });
    lastFile_ = file;
    msg::info(QStringLiteral("备份完成！"));
    return file;
}

}  // namespace jxc
