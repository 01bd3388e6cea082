// A changed display mode outlives the process on X, so from the first
// change on every way out puts the saved mode back: terminate() and exit()
// directly, the ending signals and any death no handler sees through a
// watchdog process that holds the saved mode and its own X connection.
// The watchdog may be gone itself (killed by the user, say): whatever would
// have asked it then restores the mode itself, and a message to its closed
// socket fails quietly instead of raising SIGPIPE. Stopped, it holds up
// nothing: the program never waits for it without a limit.
// A program that handles one of the ending signals itself keeps its
// handler: the guard calls it, and the program decides what follows.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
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

// Messages between the program and the watchdog, one byte each.
constexpr char kChanged = 'C';     // the mode differs from the saved one
constexpr char kRestored = 'R';    // the program put it back itself
constexpr char kRestoreNow = 'X';  // restore now and answer (from a signal handler)
constexpr char kDone = 'k';        // answer: the saved mode is on the screen
constexpr char kFailed = 'f';      // answer: it could not be put back

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// How long an ending signal waits for the watchdog's answer, and how long
// the program's own last-resort restore may take before the signal ends
// the process anyway (a crashed process may hang in it).
constexpr int kAnswerMilliseconds = 3000;
constexpr unsigned kOwnRestoreSeconds = 3;
// How long the program waits at its end for a watchdog that still has the
// mode to restore (the program could not): it may be stopped, or slow.
constexpr int kLastRestoreMilliseconds = 3000;

// False when the byte could not be sent (no watchdog, or it died).
bool SendByte(int fd, char c) {
    if (fd < 0) return false;
    for (;;) {
        if (send(fd, &c, 1, MSG_NOSIGNAL) == 1) return true;
        if (errno != EINTR) return false;
    }
}

// The watchdog's life: it follows the program's messages and, when the
// program is gone with the mode still changed, restores it.
[[noreturn]] void WatchdogMain(int channel, const std::string& displayName, const SavedMode& saved) {
    // Only the program's ending should end the watchdog, not the keys that
    // end the program from its terminal (the program restores those itself).
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    // The program's handlers are the program's: none runs in the watchdog.
    for (struct sigaction& before : S().guard.before) before.sa_handler = SIG_DFL, before.sa_flags = 0;
    // A broken connection of its own ends the watchdog quietly.
    XSetIOErrorHandler([](Display*) -> int { _exit(0); });
    auto restore = [&] {
        Display* d = XOpenDisplay(displayName.c_str());
        if (!d) return false;
        const bool ok = ApplySavedMode(d, saved);
        XCloseDisplay(d);
        return ok;
    };
    bool changed = true;
    char c;
    for (;;) {
        ssize_t n = recv(channel, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program is gone
        if (c == kChanged) changed = true;
        if (c == kRestored) changed = false;
        if (c == kRestoreNow) {
            if (changed && restore()) changed = false;
            SendByte(channel, changed ? kFailed : kDone);
        }
    }
    if (changed) restore();
    _exit(0);
}

// The watchdog must hold no descriptor of the program's (the X connection
// above all: the server would keep the program's windows while it lives).
void CloseInheritedDescriptors(int keep) {
    if (keep > 3) close_range(3, (unsigned)keep - 1, 0);
    close_range((unsigned)keep + 1, ~0U, 0);
}

// Forks the watchdog, holding the saved mode and its end of a socket pair.
void StartWatchdog(const std::string& displayName, const SavedMode& saved) {
    // A socket pair, not pipes: a send to a dead peer can be told not to
    // raise SIGPIPE.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        CloseInheritedDescriptors(pair[1]);
        WatchdogMain(pair[1], displayName, saved);
    }
    close(pair[1]);
    if (pid < 0) {
        close(pair[0]);
        return;
    }
    S().guard.watchdog = pid;
    S().guard.socket = pair[0];
}

// Asks the watchdog to restore and waits for its answer; false when there
// is no watchdog, it died, did not answer in time or could not restore.
bool WatchdogRestored() {
    if (!SendByte(S().guard.socket, kRestoreNow)) return false;
    pollfd answer{S().guard.socket, POLLIN, 0};
    int ready;
    while ((ready = poll(&answer, 1, kAnswerMilliseconds)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return false;
    char c = 0;
    return recv(S().guard.socket, &c, 1, 0) == 1 && c == kDone;
}

// Ends the process with the signal that is being handled, the way its
// default action would.
[[noreturn]] void EndWithSignal(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);  // a signal whose default is to be ignored
}

void OnRestoreDeadline(int) {
    EndWithSignal(S().guard.endingSignal);
}

// The last resort, with no watchdog to ask: restore on a connection of
// this process's own. The process may be in any state (a crash inside the
// allocator, say), so a deadline ends it with its signal if this hangs,
// and a connection that breaks does the same.
void RestoreHere(int sig) {
    S().guard.endingSignal = sig;
    struct sigaction deadline {};
    deadline.sa_handler = OnRestoreDeadline;
    sigemptyset(&deadline.sa_mask);
    sigaction(SIGALRM, &deadline, nullptr);
    alarm(kOwnRestoreSeconds);
    XSetIOErrorHandler([](Display*) -> int { EndWithSignal(S().guard.endingSignal); });
    if (Display* d = XOpenDisplay(S().guard.displayName)) {
        ApplySavedMode(d, S().guard.saved);
        XCloseDisplay(d);
    }
    alarm(0);
}

void RestoreAtExit() {
    if (S().guard.changed) RestoreModeNow();
    StopModeGuard();
}

// A handler of the program's own, installed before the guard's.
bool ProgramHandles(const struct sigaction& before) {
    if (before.sa_flags & SA_SIGINFO) return before.sa_sigaction != nullptr;
    return before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN;
}

// Calls the program's handler as the kernel would have: with its mask
// (and the signal itself unless it asked otherwise) blocked, and, for a
// handler that asked to be reset, only once.
void CallProgramHandler(int sig, siginfo_t* info, void* context) {
    const struct sigaction before = S().guard.before[sig];
    if (before.sa_flags & SA_RESETHAND) {
        S().guard.before[sig].sa_handler = SIG_DFL;
        S().guard.before[sig].sa_flags = 0;
    }
    sigset_t mask = before.sa_mask, previous;
    if (!(before.sa_flags & SA_NODEFER)) sigaddset(&mask, sig);
    pthread_sigmask(SIG_BLOCK, &mask, &previous);
    if (before.sa_flags & SA_SIGINFO) {
        before.sa_sigaction(sig, info, context);
    } else {
        before.sa_handler(sig);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// A fault: the process is failing, whatever its own handler then does.
bool IsFault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT;
}

// From a signal handler the watchdog, with its own connection, does the
// restoring while this waits a moment; without one, this process does it.
// A signal the program handles itself goes on to its handler, as if the
// guard were not there. A request to end (SIGTERM, SIGINT, ...) goes there
// first and the program decides: a handler that returns keeps the process
// and the guard going, one that ends it leaves the mode to the watchdog or
// the restore at exit. A fault restores first, while the process still can.
void OnEndingSignal(int sig, siginfo_t* info, void* context) {
    const bool programHandles = ProgramHandles(S().guard.before[sig]);
    if (programHandles && !IsFault(sig)) {
        CallProgramHandler(sig, info, context);
        return;
    }
    // Without a handler of the program's, a second one while this restores
    // ends the process at once.
    if (!programHandles) signal(sig, SIG_DFL);
    if (S().guard.changed) {
        if (!WatchdogRestored()) RestoreHere(sig);
        S().guard.changed = 0;
    }
    if (programHandles) {
        CallProgramHandler(sig, info, context);
        return;
    }
    // The default action again, so the process ends as the signal meant.
    EndWithSignal(sig);
}

// Restores at exit and on the ending signals; once per process.
void InstallHandlers() {
    if (S().guard.installed) return;
    S().guard.installed = true;
    std::atexit(RestoreAtExit);
    struct sigaction action {};
    action.sa_sigaction = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    for (int sig : kEndingSignals) {
        struct sigaction& before = S().guard.before[sig];
        sigaction(sig, nullptr, &before);
        // A signal the program chose to ignore stays ignored.
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

// Whether `pid` ended within `milliseconds`; reaped if it did.
bool Reaped(pid_t pid, int milliseconds) {
    for (int waited = 0;; waited += 10) {
        const pid_t ended = waitpid(pid, nullptr, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) return true;
        if (waited >= milliseconds) return false;
        usleep(10 * 1000);
    }
}

}  // namespace

void GuardModeChange(const std::string& displayName, const SavedMode& saved) {
    InstallHandlers();
    // A watchdog left from an earlier change holds that change's saved mode.
    StopModeGuard();
    S().guard.saved = saved;
    const size_t length = std::min(displayName.size(), sizeof S().guard.displayName - 1);
    std::memcpy(S().guard.displayName, displayName.data(), length);
    S().guard.displayName[length] = '\0';
    S().guard.changed = 1;
    StartWatchdog(displayName, saved);
}

void GuardModeRestored() {
    S().guard.changed = 0;
    SendByte(S().guard.socket, kRestored);
}

void StopModeGuard() {
    if (S().guard.watchdog < 0) return;
    const pid_t watchdog = S().guard.watchdog;
    S().guard.watchdog = -1;
    if (!S().guard.changed) SendByte(S().guard.socket, kRestored);
    close(S().guard.socket);
    S().guard.socket = -1;
    if (!S().guard.changed) {
        // The mode is back: the watchdog has nothing left to do, and ends
        // now even if it cannot run (stopped, or starved of time).
        kill(watchdog, SIGKILL);
        waitpid(watchdog, nullptr, 0);
        return;
    }
    // The mode could not be put back here: the closed socket tells the
    // watchdog to do it. A watchdog that does not end in time is left to it;
    // it restores whenever it runs again.
    Reaped(watchdog, kLastRestoreMilliseconds);
}

}  // namespace oglw::plat::x11
