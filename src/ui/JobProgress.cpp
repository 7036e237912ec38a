/*
 * Shows a modal progress dialog for a running job and tells the job whether to go on. The job
 * calls step repeatedly, directly or through a reporter; step creates the dialog late, refreshes
 * it and returns false once the user has cancelled. A job that ends before the delay shows no
 * dialog.
 */
#include "ui/JobProgress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace jxc {

namespace {
bool g_atOnce = false;
}

void JobProgress::showAtOnceForTests(bool on) { g_atOnce = on; }

JobProgress::JobProgress(QWidget* parent, int total, bool atOnce, const QString& title)
    : parent_(parent), total_(total), atOnce_(atOnce), title_(title) {
    timer_.start();
}

JobProgress::~JobProgress() = default;

bool JobProgress::step(int done, const QString& label) {
    const qint64 now = timer_.elapsed();
    if (!dialog_ && (atOnce_ || g_atOnce || now > showAfter_)) {
        dialog_ = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, total_, parent_);
        dialog_->setWindowTitle(title_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        // Reaching the maximum would otherwise hide the dialog, though a later step may raise the
        // total again.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        // Esc rejects the dialog, which hides it without the close event that cancels it: the job stops as with 取消.
        QObject::connect(dialog_.get(), &QDialog::rejected, dialog_.get(), &QProgressDialog::cancel);
        dialog_->show();
        shownAt_ = -1;
    }
    // Redraws at most every 100 ms, except for the first and final steps; with a total of 0 every
    // step redraws.
    if (dialog_ && (shownAt_ < 0 || now - shownAt_ >= 100 || done >= total_)) {
        shownAt_ = now;
        dialog_->setLabelText(label);
        dialog_->setMaximum(total_);
        dialog_->setValue(std::min(done, total_));
        QCoreApplication::processEvents();
    }
    return !cancelled();
}

StepReport JobProgress::reporter(const QString& label) {
    // Captures this, so the reporter must not outlive the JobProgress.
    return [this, label](qint64 done, qint64 total) {
        // A long job's steps are scaled to the bar's range.
        const qint64 scale = std::max<qint64>(1, total / 1000000 + 1);
        setTotal(int(total / scale));
        return step(int(done / scale), label);
    };
}

StepReport JobProgress::asideReporter(const QString& label) {
    return [this, label](qint64 done, qint64 total) {
        // Until the dialog shows, step handles no events; this keeps windows painting while
        // holding back clicks and keys.
        if (!shown()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        setTotal(int(std::max<qint64>(total, 0)));
        return step(int(done), label);
    };
}

bool JobProgress::cancelled() const { return dialog_ && dialog_->wasCanceled(); }

std::function<std::function<bool()>()> JobProgress::writerWait() {
    return [] {
        // The returned function owns the bar, so the dialog goes with its last copy.
        auto bar = std::make_shared<JobProgress>(QApplication::activeWindow(), 0, true, QStringLiteral("等待写入"));
        return [bar] { return bar->step(0, QStringLiteral("正在等待其他程序完成写入……")); };
    };
}

}  // namespace jxc
