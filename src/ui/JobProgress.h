#pragma once
// The progress every long job of a window shows: a bar that follows the job and 取消 (or Esc),
// shown once the job has run a moment (or at once), the program repainting and answering meanwhile.

#include "datalayer/JobSteps.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace jxc {

class JobProgress {
public:
    // `total` steps (0: not known yet, the bar moves to and fro); `atOnce` shows the bar from the start.
    JobProgress(QWidget* parent, int total, bool atOnce, const QString& title = QStringLiteral("打印"));
    ~JobProgress();
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    // Reports `done` steps; false once the user stopped the job. The window follows the job a few
    // times a second, and the program handles its events meanwhile.
    bool step(int done, const QString& label);
    void setTotal(int total) { total_ = total; }
    bool cancelled() const;
    // For a job the engine runs: each step it reports (of its own total, 0: not known) moves the
    // bar under `label`; its answer stops the job.
    StepReport reporter(const QString& label);
    // For work written aside and followed here (writeAside): until the bar shows, the program
    // repaints and runs its timers but takes no input; each step (of its own total, 0: not known)
    // then moves the bar under `label`, and its answer stops the work.
    StepReport asideReporter(const QString& label);
    // Whether the bar is on the screen yet.
    bool shown() const { return dialog_ != nullptr; }

    // How long a job runs before its bar shows. A job that holds the program until then shows it
    // within 0.2 s of its start; one that lets the program repaint meanwhile (a search, an export's
    // thread) waits longer, so that a short one shows no bar at all (repaintsMeanwhile()).
    static constexpr qint64 kShowAfterMs = 150;
    static constexpr qint64 kShowAfterRepaintingMs = 200;
    void repaintsMeanwhile() { showAfter_ = kShowAfterRepaintingMs; }
    // What a posting kept waiting by another program's write shows once the wait lasts
    // (Db::setWriterWait): a bar with 取消 over the active window until the wait ends.
    static std::function<std::function<bool()>()> writerWait();
    // Test aid: every bar from now on shows at its first step (a test's job is short).
    static void showAtOnceForTests(bool on);

private:
    QWidget* parent_;
    int total_;
    bool atOnce_;
    QString title_;
    QElapsedTimer timer_;
    qint64 shownAt_ = -1;
    qint64 showAfter_ = kShowAfterMs;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace jxc
