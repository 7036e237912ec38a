/*
 * Lets the user export the data of this branch for a span of dates into a chosen folder, with a
 * progress bar. FormActivate reads the branch first and switches the buttons off if there is none;
 * otherwise it fills in the dates, path and last export time. btnOK2Click hands these inputs to
 * exportBranch and keeps the resulting file name in lastFile_.
 */
#include "shell/maintenance/FdExport.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "shell/maintenance/MaintenanceService.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "shell/ShellArt.h"
#include "ui/FileDialogs.h"
#include "ui/MessageService.h"

#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_FdExport::TF_FdExport(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("数据导出"));
    setWindowIcon(art::featureIcon(QStringLiteral("supplier")));
    resize(460, 220);
    auto* layout = new QVBoxLayout(this);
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
    btnLiulan = new QPushButton(QStringLiteral("浏览"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the path field
    // could press one of them. Turning it off on all three leaves the export to a click or F5.
    btnLiulan->setAutoDefault(false);
    path->addWidget(tpath, 1);
    path->addWidget(btnLiulan);
    form->addRow(QStringLiteral("导出路径："), path);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    form->addRow(QStringLiteral("导出进度："), progressBar);
    layout->addLayout(form);
    Ldcrq = new QLabel(QStringLiteral("最后一次导出时间为："), this);
    layout->addWidget(Ldcrq);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK2 = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnExit2 = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnOK2->setAutoDefault(false);
    btnExit2->setAutoDefault(false);
    buttons->addWidget(btnOK2);
    buttons->addWidget(btnExit2);
    layout->addLayout(buttons);
    connect(btnLiulan, &QPushButton::clicked, this, &TF_FdExport::btnLiulanClick);
    connect(btnOK2, &QPushButton::clicked, this, &TF_FdExport::btnOK2Click);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::close);

    bindKey(Qt::Key_F5, [this] { btnOK2Click(); });
}

// Without a branch the remaining fields are left as they were and nothing can be started. The
// buttons are switched on again explicitly, so a later activation recovers once a branch exists.
void TF_FdExport::FormActivate() {
    const BranchRow b = loadBranch();
    if (!b.exists) {
        btnOK2->setEnabled(false);
        btnLiulan->setEnabled(false);
        msg::info(QStringLiteral("分店信息不存在，不能导出！"));
        return;
    }
    btnOK2->setEnabled(true);
    btnLiulan->setEnabled(true);
    Ldcrq->setText(QStringLiteral("最后一次导出时间为：") + b.exportDate);
    setWindowTitle(QStringLiteral("数据导出(分店编号:") + b.sn + QStringLiteral("分店名称:") + b.name + QStringLiteral(")"));
    // Both ends start at today, which makes a single day the default span.
    tdate1->setDate(Clock::today());
    tdate2->setDate(Clock::today());
    tpath->setText(QDir::toNativeSeparators(appHome() + QLatin1Char('/')));
    progressBar->setValue(0);
}

void TF_FdExport::btnLiulanClick() {
    // An empty result means that no folder was chosen, and the path typed before is kept.
    const QString folder = files::folder(this, QStringLiteral("选择导出路径"), tpath->text());
    if (!folder.isEmpty()) tpath->setText(QDir::toNativeSeparators(folder));
}

void TF_FdExport::btnOK2Click() {
    // F5 calls this method directly and is not stopped by a disabled button, so the state is
    // checked here as well.
    if (!btnOK2->isEnabled()) return;
    // Cleared before any other check, so that after a refused or failed export lastFile_ does not
    // still name an earlier file.
    lastFile_.clear();
    if (tpath->text().trimmed().isEmpty()) {
        msg::info(QStringLiteral("导出路径不能为空，请重新输入！"));
        return;
    }
    progressBar->setValue(0);
    QString error;
    // The path is shown with native separators and turned back to forward slashes here. The
    // callback gets increments, not totals: steps of 30 and then 20 leave the bar at 50.
    const QString file = exportBranch(QDir::fromNativeSeparators(tpath->text().trimmed()), tdate1->date(), tdate2->date(),
                                      &error, [this](int step) { progressBar->setValue(progressBar->value() + step); });
    // An empty file name signals failure, with the reason in error; the dialog stays open so the
    // inputs can be corrected.
    if (file.isEmpty()) {
        msg::info(error);
        return;
    }
    lastFile_ = file;
    msg::info(QStringLiteral("备份完成！"));
    close();
}

}  // namespace jxc
