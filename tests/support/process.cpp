// Starting, watching and ending the test's processes.
#include "support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/support.h"

extern char** environ;

namespace oglw::test {
namespace {

using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;
constexpr int kCapDacOverride = 1;    // CAP_DAC_OVERRIDE
constexpr int kCapDacReadSearch = 2;  // CAP_DAC_READ_SEARCH

// The test process itself dies with whatever ran it (ctest, a shell): its
// own children then die with it in turn.
[[maybe_unused]] const bool kDiesWithItsParent = [] {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return true;
}();

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// This process's environment with `changes` applied.
std::vector<std::string> EnvironmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool changed = false;
        for (const std::string& c : changes) changed = changed || NameOf(c) == NameOf(entry);
        if (!changed) env.push_back(entry);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// `name` searched along the PATH of `env`, as the shell finds a command.
std::string ResolveCommand(const std::string& name, const std::vector<std::string>& env) {
    if (name.find('/') != std::string::npos) return name;
    std::string path = "/usr/bin:/bin";
    for (const std::string& e : env)
        if (e.rfind("PATH=", 0) == 0) path = e.substr(5);
    std::istringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return name;
}

// A descriptor at 10 or above, close-on-exec, so the child's dup2 onto 0 to
// 3 never overwrites one it still has to copy.
int HighDescriptor(int fd) {
    if (fd < 0) return -1;
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return high;
}

int OpenOutput(const std::string& path) {
    return HighDescriptor(
        open(path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

// Both ends of a close-on-exec pipe, high; false when there is none.
bool HighPipe(int ends[2]) {
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0) return false;
    ends[0] = HighDescriptor(raw[0]);
    ends[1] = HighDescriptor(raw[1]);
    return ends[0] >= 0 && ends[1] >= 0;
}

void CloseAll(std::initializer_list<int> fds) {
    for (int fd : fds)
        if (fd >= 0) close(fd);
}

// The sanitizers' options of `env` with their own exit code added (ASan's
// covers its leak check and halting undefined behaviour too).
void WithSanitizerExitCode(std::vector<std::string>* env) {
    const std::string name = "ASAN_OPTIONS=", code = "exitcode=" + std::to_string(kSanitizerExitCode);
    for (std::string& entry : *env)
        if (entry.rfind(name, 0) == 0) {
            entry += (entry.size() > name.size() ? ":" : "") + code;
            return;
        }
    env->push_back(name + code);
}

}  // namespace

void ApplyEnvironment(const EnvironmentChanges& changes) {
    for (const std::string& change : changes) {
        const size_t eq = change.find('=');
        if (eq == std::string::npos)
            unsetenv(change.c_str());
        else
            setenv(change.substr(0, eq).c_str(), change.substr(eq + 1).c_str(), 1);
    }
}

// Everything the child needs is made before fork: after it, the child only
// makes calls that are safe in a forked child of a threaded process.
Process::Process(const Options& o) {
    if (o.argv.empty()) return;
    std::vector<std::string> argv = o.argv;
    std::vector<std::string> env = EnvironmentWith(o.environment);
    WithSanitizerExitCode(&env);
    const std::string path = ResolveCommand(argv[0], env);
    std::vector<char*> cargv = CStrings(argv), cenv = CStrings(env);
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (o.pipeStdin ? !HighPipe(in) : (in[0] = HighDescriptor(open("/dev/null", O_RDONLY | O_CLOEXEC))) < 0) return;
    if (o.pipeStdout ? !HighPipe(out) : (out[1] = OpenOutput(o.outPath)) < 0) {
        CloseAll({in[0], in[1]});
        return;
    }
    // One file for both when they are the same: two opens would write over
    // each other.
    const int err = !o.errPath.empty() && o.errPath == o.outPath && !o.pipeStdout
                        ? HighDescriptor(fcntl(out[1], F_DUPFD_CLOEXEC, 0))
                        : OpenOutput(o.errPath);
    const int pass = o.passFd >= 0 ? HighDescriptor(fcntl(o.passFd, F_DUPFD_CLOEXEC, 0)) : -1;
    const bool dropRoot = o.asUnprivilegedUser && geteuid() == 0;
    const pid_t parent = getpid();
    pid_t pid = -1;
    if (err >= 0 && (o.passFd < 0 || pass >= 0)) pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err, 2) < 0) _exit(127);
        if (pass >= 0 && dup2(pass, 3) < 0) _exit(127);
        if (!o.workingDirectory.empty() && chdir(o.workingDirectory.c_str()) != 0) _exit(127);
        if (dropRoot && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                         setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(126);
        if (o.obeyFilePermissions) {
            // Out of the bounding set, the powers are gone after exec even
            // for root.
            prctl(PR_CAPBSET_DROP, kCapDacOverride);
            prctl(PR_CAPBSET_DROP, kCapDacReadSearch);
        }
        // After the change of user, which clears it: the child dies with us.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the line above took effect.
        if (getppid() != parent) _exit(127);
        execve(path.c_str(), cargv.data(), cenv.data());
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);  // also from here, so a kill right away finds the group
    CloseAll({in[0], out[1], err, pass});
    stdin_ = in[1];
    stdout_ = out[0];
    pid_ = pid > 0 ? pid : -1;
}

Process::~Process() {
    Kill();
    CloseAll({stdin_, stdout_});
}

bool Process::Running() {
    return pid_ > 0 && !ended_ && !Wait(0ms) && !ended_;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ended_) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            ended_ = true;
            if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
        } else if (r < 0 && errno != EINTR) {
            ended_ = true;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    return exitCode_;
}

void Process::Stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) return;
    // The group too: whatever the process started (sway's XWayland) goes with it.
    kill(-pid_, SIGTERM);
    if (!ended_) {
        kill(pid_, SIGTERM);
        Wait(grace);
    }
    Kill();
}

void Process::Kill() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);  // what it started too, even once it has been reaped
    if (ended_) return;
    kill(pid_, SIGKILL);
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    ended_ = true;
    if (r == pid_ && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    if (r == pid_ && WIFSIGNALED(status)) signal_ = WTERMSIG(status);
}

bool Process::Write(const std::string& text) {
    if (stdin_ < 0) return false;
    const sigset_t pipeOnly = [] {
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGPIPE);
        return s;
    }();
    // A child that ended gives EPIPE instead of ending this process.
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(stdin_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    timespec zero{};
    while (sigtimedwait(&pipeOnly, nullptr, &zero) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return done == text.size();
}

std::optional<std::string> Process::ReadLine(std::chrono::milliseconds timeout) {
    if (stdout_ < 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{stdout_, POLLIN, 0};
        const int r = poll(&fd, 1, (int)left.count());
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return std::nullopt;
        char buffer[512];
        const ssize_t n = read(stdout_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;  // the child closed its output
        pending_.append(buffer, (size_t)n);
    }
}

CommandResult RunWith(const EnvironmentChanges& environment, const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout, const std::string& workingDirectory) {
    CommandResult result;
    Process::Options options;
    options.argv = argv;
    options.environment = environment;
    options.workingDirectory = workingDirectory;
    options.outPath = TempPath("cmd");
    {
        Process command(options);
        if (!command.ok()) return result;
        result.status = command.Wait(timeout).value_or(-1);
    }
    result.out = ReadWholeFile(options.outPath);
    unlink(options.outPath.c_str());
    return result;
}

Program::Program(const std::string& path, const std::vector<std::string>& args, const std::string& display,
                 const std::string& workingDirectory, const Launch& launch)
    : Program(path, args, EnvironmentChanges{"DISPLAY=" + display}, workingDirectory, launch) {}

Program::Program(const std::string& path, const std::vector<std::string>& args, const Session& session,
                 const std::string& workingDirectory, const Launch& launch)
    : Program(path, args, session.ClientEnvironment(), workingDirectory, launch) {}

Program::Program(const std::string& path, const std::vector<std::string>& args, const EnvironmentChanges& environment,
                 const std::string& workingDirectory, const Launch& launch)
    : path_(path),
      outPath_(TempPath("out")),
      errPath_(TempPath("err")),
      sanitizerEndingExpected_(launch.sanitizerEndingExpected) {
    Process::Options options;
    options.argv = {path};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.environment = environment;
    options.environment.insert(options.environment.end(), launch.environment.begin(), launch.environment.end());
    options.workingDirectory = workingDirectory;
    options.outPath = outPath_;
    options.errPath = errPath_;
    options.obeyFilePermissions = launch.obeyFilePermissions;
    process_.emplace(options);
}

Program::~Program() {
    // The group too: what the program started may outlive it.
    process_.reset();
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
}

std::optional<int> Program::Wait(std::chrono::milliseconds timeout) {
    const std::optional<int> code = process_->Wait(timeout);
    if (code == kSanitizerExitCode && !sanitizerEndingExpected_ && !sanitizerEndingReported_) {
        sanitizerEndingReported_ = true;
        ADD_FAILURE() << path_ << " was ended by the sanitizers (exit code " << kSanitizerExitCode
                      << ": a leak, a memory error or undefined behaviour), not by itself; their report:\n"
                      << Stderr();
    }
    return code;
}

std::string Program::Stdout() const {
    return ReadWholeFile(outPath_);
}
std::string Program::Stderr() const {
    return ReadWholeFile(errPath_);
}

std::chrono::milliseconds Program::CpuTime() const {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid()) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::chrono::milliseconds(-1);
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return std::chrono::milliseconds((utime + stime) * 1000 / sysconf(_SC_CLK_TCK));
}

std::vector<pid_t> ChildProcesses(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadWholeFile(entry.path().string() + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long parent = 0;
        if (fields >> state >> parent && parent == pid) children.push_back((pid_t)std::stol(name));
    }
    return children;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace oglw::test
