#pragma once
// The one way the data layer follows work on another thread (DbAside.cpp): a job (WorkerJob) that a
// Worker runs (DbInternals.h) or a thread of its own runs (runFollowed), and the loop by which the
// thread that handed it over follows it with its progress and 取消 (followJob). The data layer's
// own: the engine and the windows follow a long job through a StepReport, and start work aside
// through datalayer/JobAside.h.

#include "datalayer/JobSteps.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

struct sqlite3;

namespace jxc::dbi {

class Worker;

// One piece of work handed to a Worker or to a thread of its own, and what the thread that follows
// it sees of it.
struct WorkerJob {
    virtual ~WorkerJob() = default;
    std::function<void(Worker&)> work;
    // On the worker thread, under its lock, once the work has ended unless it was stopped.
    std::function<void(const std::shared_ptr<WorkerJob>& job)> ended;
    // Called with `mutex` held when the job is stopped (a wait of the work's own to end).
    std::function<void()> onStop;
    // Whether a stop interrupts the statement running (sqlite3_interrupt); a job that is not
    // interrupted is stopped between SQLite's steps (the worker's progress handler) or statements.
    bool interruptOnStop = true;
    // The worker's alone: a stop ends the statement running at SQLite's next progress call.
    bool progressStops = false;

    std::mutex mutex;
    std::condition_variable changed;  // the follower's: ended, asked, went on; the work's: answered, stopped
    bool finished = false;
    bool committing = false;  // past the last stop: a stop comes too late
    bool asked = false;       // the work waits for the follower's answer (ask)
    bool ticked = false;      // a statement went on since the follower last looked
    std::atomic<bool> stop{false};
    sqlite3* h = nullptr;  // the connection a stop interrupts, while the work runs
    std::exception_ptr error;
    // How far the work is (done of total), as it says.
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};

    // On the worker thread: tells the follower how far the work is and waits for its answer;
    // false once the job is stopped.
    bool ask(qint64 doneNow, qint64 totalNow);
    // On the worker thread: a statement goes on; the follower looks, the work does not wait.
    void tick();
    // Stops the job (its statement interrupted unless the commit is under way); `mutex` held.
    void stopLocked();
    // On the job's thread: the connection a stop interrupts from now on (null: none).
    void setHandle(sqlite3* handle) {
        std::lock_guard<std::mutex> lock(mutex);
        h = handle;
    }
};

// How a thread follows a job (followJob).
struct Following {
    int everyMs = 10;
    // A job its follower stopped ends in JobCancelled, whatever it did. False: as it ended, its work
    // saying what a stop left (a load whose last step was done stays loaded).
    bool stopCancels = true;
    // While a stopped job ends, the follower repaints without the user's input (the job's bar is
    // still up). False: it waits (a copy stops at its next step, a few pages on).
    bool turnWhileEnding = true;
};

// The one way a thread follows a job on another thread: `tick` is called every `how.everyMs`, and
// whenever the job asks or goes on, until the job ends; the thread repaints and answers there.
// `tick` false (or what it throws) stops the job, unless its commit is under way; the job then ends
// within milliseconds. Throws what `tick` threw, JobCancelled when stopped (see Following), else what
// the job threw.
void followJob(WorkerJob& job, const Following& how, const std::function<bool()>& tick);
// Work that needs no worker's connection (a copy, a load, a check through connections of its own)
// run on a thread of its own while this thread follows it (followJob): `work` is the job's. The
// thread has ended when it returns.
void runFollowed(WorkerJob& job, const std::function<void()>& work, const Following& how,
                 const std::function<bool()>& tick);

// Test aid: how many waits for another program's lock the workers' connections have begun (a job
// that waits there when a test stops it).
int lockWaitsBegun();

}  // namespace jxc::dbi
