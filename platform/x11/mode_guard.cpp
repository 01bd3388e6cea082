// A changed display mode outlives the process on X, so from the first
// change on every way out puts the saved mode back: terminate() and exit()
// directly, the ending signals and any death no handler sees through a
// watchdog process that holds the saved mode and its own X connection.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "modes.h"
#include "x11.h"

namespace oglw::plat::x11 {
namespace {

// Messages to the watchdog, one byte each.
constexpr char kChanged = 'C';     // the mode differs from the saved one
constexpr char kRestored = 'R';    // the program put it back itself
constexpr char kRestoreNow = 'X';  // restore now and answer (from a signal handler)
constexpr char kDone = 'k';

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Guard {
    bool installed = false;  // atexit and signal handlers in place
    pid_t watchdog = -1;
    int toWatchdog = -1;    // write end
    int fromWatchdog = -1;  // read end
    volatile sig_atomic_t changed = 0;
};
Guard gGuard;

void WriteByte(int fd, char c) {
    if (fd < 0) return;
    while (write(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void WatchdogMain(int commands, int answers, const std::string& displayName, const SavedMode& saved) {
    // Only the program's ending should end the watchdog, not the keys that
    // end the program from its terminal (the program restores those itself).
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    // A broken connection of its own ends the watchdog quietly.
    XSetIOErrorHandler([](Display*) -> int { _exit(0); });
    bool changed = true;
    char c;
    for (;;) {
        ssize_t n = read(commands, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program is gone
        if (c == kChanged) changed = true;
        if (c == kRestored) changed = false;
        if (c == kRestoreNow) {
            if (changed) {
                if (Display* d = XOpenDisplay(displayName.c_str())) {
                    if (ApplySavedMode(d, saved)) changed = false;
                    XCloseDisplay(d);
                }
            }
            WriteByte(answers, kDone);
        }
    }
    if (changed) {
        if (Display* d = XOpenDisplay(displayName.c_str())) {
            ApplySavedMode(d, saved);
            XCloseDisplay(d);
        }
    }
    _exit(0);
}

// The watchdog must hold no descriptor of the program's (the X connection
// above all: the server would keep the program's windows while it lives).
void CloseInheritedDescriptors(int keepA, int keepB) {
    const unsigned low = (unsigned)std::min(keepA, keepB), high = (unsigned)std::max(keepA, keepB);
    if (low > 3) close_range(3, low - 1, 0);
    if (high > low + 1) close_range(low + 1, high - 1, 0);
    close_range(high + 1, ~0U, 0);
}

void StartWatchdog(const std::string& displayName, const SavedMode& saved) {
    int commands[2], answers[2];
    if (pipe2(commands, O_CLOEXEC) != 0) return;
    if (pipe2(answers, O_CLOEXEC) != 0) {
        close(commands[0]);
        close(commands[1]);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        CloseInheritedDescriptors(commands[0], answers[1]);
        WatchdogMain(commands[0], answers[1], displayName, saved);
    }
    close(commands[0]);
    close(answers[1]);
    if (pid < 0) {
        close(commands[1]);
        close(answers[0]);
        return;
    }
    gGuard.watchdog = pid;
    gGuard.toWatchdog = commands[1];
    gGuard.fromWatchdog = answers[0];
}

void RestoreAtExit() {
    if (gGuard.changed) RestoreModeNow();
    StopModeGuard();
}

// From a signal handler only descriptors are safe to touch: the watchdog,
// with its own connection, does the restoring while this waits a moment.
void OnEndingSignal(int sig) {
    const int savedErrno = errno;
    if (gGuard.changed) {
        if (gGuard.toWatchdog >= 0) {
            WriteByte(gGuard.toWatchdog, kRestoreNow);
            pollfd answer{gGuard.fromWatchdog, POLLIN, 0};
            if (poll(&answer, 1, 3000) > 0) {
                char c;
                [[maybe_unused]] ssize_t n = read(gGuard.fromWatchdog, &c, 1);
            }
        } else if (sig != SIGSEGV && sig != SIGBUS && sig != SIGILL && sig != SIGFPE) {
            RestoreModeNow();  // no watchdog: the last resort, on this connection
        }
        gGuard.changed = 0;
    }
    errno = savedErrno;
    // The default action again, so the process ends as the signal meant.
    signal(sig, SIG_DFL);
    raise(sig);
}

void InstallHandlers() {
    if (gGuard.installed) return;
    gGuard.installed = true;
    std::atexit(RestoreAtExit);
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : kEndingSignals) {
        struct sigaction previous {};
        sigaction(sig, nullptr, &previous);
        // A signal the program chose to ignore stays ignored.
        if (previous.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

}  // namespace

void GuardModeChange(const std::string& displayName, const SavedMode& saved) {
    InstallHandlers();
    // A watchdog left from an earlier change holds that change's saved mode.
    StopModeGuard();
    gGuard.changed = 1;
    StartWatchdog(displayName, saved);
}

void GuardModeRestored() {
    gGuard.changed = 0;
    WriteByte(gGuard.toWatchdog, kRestored);
}

void StopModeGuard() {
    if (gGuard.watchdog < 0) return;
    if (!gGuard.changed) WriteByte(gGuard.toWatchdog, kRestored);
    close(gGuard.toWatchdog);
    close(gGuard.fromWatchdog);
    waitpid(gGuard.watchdog, nullptr, 0);
    gGuard.watchdog = -1;
    gGuard.toWatchdog = gGuard.fromWatchdog = -1;
}

}  // namespace oglw::plat::x11
