// The processes a test starts: servers, compositors, the programs under test
// and the commands that look at them.
//
// Every process started here runs in a process group of its own, is killed
// with its whole group when its object goes away, and dies with the test
// process however that ends (the kernel's parent-death signal), so nothing
// outlives the test: not after a crash, a time-out or a killed ctest.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace oglw::test {

// Ceilings of the waits: far beyond what a busy two-core machine needs, so
// a slow run is slower, never red. A wait reaches its ceiling only when
// what it waits for is not coming.
inline constexpr std::chrono::seconds kStartCeiling{60};  // a server, a program's first window
inline constexpr std::chrono::seconds kEventCeiling{30};  // anything a running program does

// The exit code of a program the sanitizers end (a leak, a memory error,
// undefined behaviour), given to every process started here: other than
// any a program gives itself (1 after its error box), so a leak is never
// taken for the program's own failure.
inline constexpr int kSanitizerExitCode = 23;

// Changes to this process's environment: "NAME=value" sets NAME, "NAME"
// alone removes it.
using EnvironmentChanges = std::vector<std::string>;

// Applies `changes` to this process's own environment.
void ApplyEnvironment(const EnvironmentChanges& changes);

class Process {
public:
    struct Options {
        std::vector<std::string> argv;  // argv[0] is searched along PATH
        EnvironmentChanges environment{};
        std::string workingDirectory;  // empty: this process's
        std::string outPath, errPath;  // standard output and error; empty: /dev/null
        bool pipeStdin = false;        // a pipe for Write(); else /dev/null
        bool pipeStdout = false;       // a pipe for ReadLine(); else outPath
        int passFd = -1;               // handed to the child as descriptor 3
        // As root, run as nobody (sway refuses root).
        bool asUnprivilegedUser = false;
        // Without the power to read and write past file permissions that a
        // root user has, so an unreadable file is unreadable to it too.
        bool obeyFilePermissions = false;
    };
    explicit Process(const Options& options);
    ~Process();  // Kill()
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool Running();
    // Waits for the end; the exit code, or nullopt on time-out or when a
    // signal ended it.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // The signal that ended the process, 0 while it runs or when it exited.
    int EndingSignal() const { return signal_; }
    // SIGTERM to the group, SIGKILL after `grace`; reaps the process.
    void Stop(std::chrono::milliseconds grace);
    // SIGKILL to the group now; reaps the process.
    void Kill();
    bool Write(const std::string& text);
    // The next line of standard output, without its newline; nullopt on
    // time-out or end of output.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::optional<int> exitCode_;
    int signal_ = 0;
    int stdin_ = -1, stdout_ = -1;
    std::string pending_;  // read but not yet returned
};

// Output of a finished command.
struct CommandResult {
    int status = -1;  // exit code, or -1 when it did not end normally
    std::string out;
};

// Runs `argv` with `environment` applied and waits for it, collecting its
// standard output; killed with its group after `timeout`.
CommandResult RunWith(const EnvironmentChanges& environment, const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout = kEventCeiling, const std::string& workingDirectory = "");

// Where programs are started: the environment that puts them on a display
// or a compositor.
class Session {
public:
    virtual ~Session() = default;
    virtual EnvironmentChanges ClientEnvironment() const = 0;
};

// How a program is started.
struct Launch {
    // See Process::Options.
    bool obeyFilePermissions = false;
    // Applied after the session's.
    EnvironmentChanges environment{};
    // The sanitizers may end it (a fault it does not handle itself, in a
    // sanitizer build); otherwise that ending fails the test.
    bool sanitizerEndingExpected = false;
};

// A program under test, started in a working directory with its standard
// output and error collected in files; killed when the object goes away.
class Program {
public:
    // On the X display `display` (":93").
    Program(const std::string& path, const std::vector<std::string>& args, const std::string& display,
            const std::string& workingDirectory, const Launch& launch = {});
    Program(const std::string& path, const std::vector<std::string>& args, const Session& session,
            const std::string& workingDirectory, const Launch& launch = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return process_->pid(); }
    bool Running() { return process_->Running(); }
    // Waits for the program to end; returns its exit code, or nullopt on
    // time-out or when a signal ended it. An end by the sanitizers fails
    // the test with their report, unless the launch expected it.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // The signal that ended the program, 0 while it runs or when it exited.
    int EndingSignal() const { return process_->EndingSignal(); }
    std::string Stdout() const;
    std::string Stderr() const;
    std::string Diagnostics() const { return Stdout() + Stderr(); }
    // Processor time (user + system) used so far, from /proc.
    std::chrono::milliseconds CpuTime() const;

private:
    Program(const std::string& path, const std::vector<std::string>& args, const EnvironmentChanges& environment,
            const std::string& workingDirectory, const Launch& launch);

    std::string path_, outPath_, errPath_;
    bool sanitizerEndingExpected_ = false, sanitizerEndingReported_ = false;
    std::optional<Process> process_;
};

// The processes whose parent is `pid`.
std::vector<pid_t> ChildProcesses(pid_t pid);

// Polls `condition` every 20 ms until it holds or `timeout` passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace oglw::test
