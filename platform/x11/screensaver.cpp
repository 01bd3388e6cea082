// The screen saver and monitor power-down: the program is asked shortly
// before either would start, and may keep it from starting.
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "dpms_query.h"
#include "x11.h"

namespace oglw::plat::x11 {
namespace {

// How long before a timeout the program is asked: a check landing a little
// late still comes before the server acts.
constexpr long kLeadMs = 2000;
// Idle time below this since the last check means the user was back.
constexpr long kMinCheckMs = 250;
// Each check is three round trips to the server and poll_events runs every
// frame, so the server is asked only when a timeout may be near, and at
// least this often in case its settings changed.
constexpr long kRecheckMs = 1000;

using Clock = SaverState::Clock;

// Seconds until the saver starts and until the monitor powers down, 0 for
// never.
void Timeouts(long* saverMs, long* powerMs) {
    Display* d = Conn().display;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
    *saverMs = timeout > 0 ? timeout * 1000L : 0;
    *powerMs = Conn().dpms ? DpmsFirstTimeoutMs(d) : 0;
}

// Asks the program whether `command` may start; true when it may. What its
// window procedures asked of the server meanwhile goes out now, not at the
// next poll.
bool Ask(WPARAM command) {
    const bool allowed = InputScreenSaverStarting(command);
    XFlush(Conn().display);
    return allowed;
}

}  // namespace

void ResetScreenSaverState() {
    S().saver = SaverState{};
}

void InhibitScreenSaver(bool inhibit) {
    Display* d = Conn().display;
    if (!d || Conn().lost || S().saver.inhibited == inhibit) return;
    S().saver.inhibited = inhibit;
    // Suspension ends by itself when the connection closes, so nothing of it
    // outlives the program; the server also holds back power-down meanwhile.
    if (Conn().screenSaverExt)
        XScreenSaverSuspend(d, inhibit ? True : False);
    else if (inhibit)
        XResetScreenSaver(d);
    XFlush(d);
}

// Asks the server how long the user has been idle and acts on it: the
// milliseconds until the next moment a timeout may be due, -1 for none.
static int QueryScreenSaver(bool mayAsk) {
    Display* d = Conn().display;
    if (!d || Conn().lost || !Conn().screenSaverExt || S().saver.inhibited) return -1;
    long saverMs = 0, powerMs = 0;
    Timeouts(&saverMs, &powerMs);
    if (saverMs == 0 && powerMs == 0) return -1;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return -1;
    XScreenSaverQueryInfo(d, Conn().root, info);
    const long idle = (long)info->idle;
    const bool saverOn = info->state == ScreenSaverOn;
    XFree(info);

    if ((unsigned long)idle < S().saver.lastIdle) S().saver.saverAnswered = S().saver.powerAnswered = false;
    S().saver.lastIdle = (unsigned long)idle;

    const bool due = (saverMs > 0 && !saverOn && !S().saver.saverAnswered && idle + kLeadMs >= saverMs) ||
                     (powerMs > 0 && !S().saver.powerAnswered && idle + kLeadMs >= powerMs);
    // Outside poll_events the program cannot be asked: come back soon.
    if (due && !mayAsk) return (int)kMinCheckMs;
    bool reset = false;
    if (saverMs > 0 && !saverOn && !S().saver.saverAnswered && idle + kLeadMs >= saverMs) {
        if (Ask(SC_SCREENSAVE))
            S().saver.saverAnswered = true;
        else
            reset = true;
    }
    if (!reset && powerMs > 0 && !S().saver.powerAnswered && idle + kLeadMs >= powerMs) {
        if (Ask(SC_MONITORPOWER))
            S().saver.powerAnswered = true;
        else
            reset = true;
    }
    if (reset) {
        // Both timers count from the last input; starting them over is the
        // refusal, and no server setting is changed.
        XResetScreenSaver(d);
        XFlush(d);
        S().saver.lastIdle = 0;
        return (int)std::max(kMinCheckMs,
                             std::min(saverMs ? saverMs : LONG_MAX, powerMs ? powerMs : LONG_MAX) - kLeadMs);
    }
    // The next moment one of them would be due.
    long next = LONG_MAX;
    if (saverMs > 0 && !S().saver.saverAnswered) next = std::min(next, saverMs - kLeadMs - idle);
    if (powerMs > 0 && !S().saver.powerAnswered) next = std::min(next, powerMs - kLeadMs - idle);
    if (next == LONG_MAX) return -1;  // both answered: the next input starts over
    return (int)std::clamp(next, kMinCheckMs, (long)INT_MAX);
}

int CheckScreenSaver(bool mayAsk) {
    const Clock::time_point now = Clock::now();
    if (now < S().saver.nextQuery) {
        if (!S().saver.watching) return -1;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(S().saver.due - now).count();
        return (int)std::max<long long>(left, 1);
    }
    const int wait = QueryScreenSaver(mayAsk);
    S().saver.watching = wait >= 0;
    S().saver.due = now + std::chrono::milliseconds(std::max(wait, 0));
    S().saver.nextQuery = now + std::chrono::milliseconds(wait < 0 ? kRecheckMs : std::min<long>(wait, kRecheckMs));
    return wait;
}

}  // namespace oglw::plat::x11
