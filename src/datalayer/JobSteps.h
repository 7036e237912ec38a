#pragma once
// How a long job (an export, a backup, a copy) tells how far it is and learns that the user
// stopped it, without knowing about windows: the window hands it a StepReport that shows the
// progress and keeps the program answering.

#include <QtGlobal>

#include <exception>
#include <functional>

namespace jxc {

// `done` of `total` steps; false once the user stopped the job. An empty report is never stopped.
using StepReport = std::function<bool(qint64 done, qint64 total)>;

// A job the user stopped: nothing of it was left behind, and nobody is told more.
class JobCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Calls `report` when there is one; throws JobCancelled when it says stop.
inline void reportStep(const StepReport& report, qint64 done, qint64 total) {
    if (report && !report(done, total)) throw JobCancelled();
}

}  // namespace jxc
