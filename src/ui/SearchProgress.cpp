#include "ui/SearchProgress.h"

#include "datalayer/Db.h"
#include "ui/JobProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace jxc {

bool searchWithProgress(QWidget* window, const std::function<void()>& search) {
    const QString label = QStringLiteral("正在查询，请稍候……");
    JobProgress progress(window, 0, false, QStringLiteral("查询"));
    progress.repaintsMeanwhile();
    QElapsedTimer turned;
    turned.start();
    StatementsAside aside([&] {
        // Until the progress shows, the window repaints but takes no input: a click would start
        // another search of the window under this one.
        if (!progress.shown() && turned.elapsed() >= 50) {
            turned.restart();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return progress.step(0, label);
    });
    if (!aside.outermost()) {
        search();
        return true;
    }
    try {
        search();
    } catch (const JobCancelled&) {
        return false;
    }
    if (progress.shown()) {
        progress.setTotal(1);
        progress.step(1, label);
    }
    return true;
}

}  // namespace jxc
