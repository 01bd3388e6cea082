// The headless desktop's events: the user actions the script queues, run on
// the program's thread when it polls, as a display connection's events are.
#include <algorithm>
#include <iterator>

#include "state.h"

namespace oglw::plat::headless {

void QueueUserAction(Action action) {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.actions.push_back(std::move(action));
    }
    s.arrived.notify_all();
}

// Raw input queued so far, taken out of turn: the other actions stay queued.
void PollRawInput() {
    State& s = S();
    std::deque<Action> due;
    {
        std::lock_guard lock(s.mutex);
        auto raw =
            std::stable_partition(s.actions.begin(), s.actions.end(), [](const Action& a) { return !a.rawInput; });
        std::move(raw, s.actions.end(), std::back_inserter(due));
        s.actions.erase(raw, s.actions.end());
    }
    for (Action& action : due) action.run();
}

// Runs the user actions queued so far, in order. The ones queued meanwhile
// wait for the next poll, except raw input: this poll takes that too, as a
// poll of a display connection takes what the connection holds.
void PollEvents() {
    State& s = S();
    std::deque<Action> due;
    {
        std::lock_guard lock(s.mutex);
        due.swap(s.actions);
        s.woken = false;
    }
    for (Action& action : due) action.run();
    PollRawInput();
}

void WaitEvents() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    s.arrived.wait(lock, [&] { return !s.actions.empty() || s.woken; });
    s.woken = false;
}

void WakeEvents() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.woken = true;
    }
    s.arrived.notify_all();
}

}  // namespace oglw::plat::headless
