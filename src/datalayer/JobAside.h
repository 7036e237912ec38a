#pragma once
// Work that needs no connection of the thread that starts it (a copy through connections of its own,
// a file's removal, a layout, keys folded from rows in memory), run on a thread of its own through
// the data layer's one way of working aside (datalayer/WorkAside.h): followed here (workAside) or
// answered later on the main thread (JobAside). The engine's and the windows' way to it.

#include "datalayer/JobSteps.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace jxc {

// What such work is handed: its stop, set once it is stopped (it ends at its next look, throwing
// JobCancelled or returning), and where it says how far it is (false once stopped); it never waits.
using AsideWork = std::function<void(const std::atomic<bool>& stop, const StepReport& step)>;

// Runs `work` on a thread of its own while this thread calls `follow` every 20 ms with how far the
// work said it is (0 of 0 until it says); `follow` repaints and answers there. `follow` false stops
// the work; once it has ended (the program repainting meanwhile), JobCancelled is thrown. Otherwise
// what `work` threw is thrown here. The thread has ended when it returns.
void workAside(const AsideWork& work, const StepReport& follow);

struct AsideJob;

// Work on a thread of its own whose answer comes later: `done` runs on the program's main thread,
// from its event loop, with what `work` threw (null when nothing). A newer start() or cancel() stops
// the work before it, and its `done` never runs; so does the end of its JobAside. Only the main
// thread starts, stops or follows one.
class JobAside {
public:
    JobAside() = default;
    ~JobAside();
    JobAside(const JobAside&) = delete;
    JobAside& operator=(const JobAside&) = delete;
    // `lowPriority`: the thread runs ten nice steps below the program, so it yields to the program's
    // other threads (a backup while people work).
    void start(AsideWork work, std::function<void(std::exception_ptr)> done, bool lowPriority = false);
    void cancel();
    // Started, and neither answered nor stopped.
    bool running() const;
    // Follows the running work here until it ends, as workAside does: `follow` every 20 ms with how far
    // it is, false stopping it (its `done` then never runs). False when it was stopped; its `done`
    // otherwise still comes through the event loop.
    bool follow(const StepReport& follow);

private:
    std::shared_ptr<AsideJob> job_;
};

namespace Db {
// How many threads started through a JobAside have not yet ended, and a wait until none has (at
// most `timeoutMs`, -1: no limit; false when some still run): the program's end waits for the
// threads its closed windows stopped, so none outlives it. Test aid: a hold that keeps each, and
// workAside's work, from starting until released (a stop still ends it).
int jobsAsideRunning();
bool waitForJobsAside(int timeoutMs = -1);
void holdJobsAside(bool held);
// Test aid: called on the work's thread at each step it says it has reached, before the step's
// answer: a test holds the work there (a program killed, or another one writing, halfway through
// it). Empty: none.
void setJobsAsideStepHook(std::function<void(qint64 done, qint64 total)> hook);
}  // namespace Db

}  // namespace jxc
