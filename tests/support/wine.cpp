// Wine prefixes for the Windows builds' programs, one per test program.
#include "support/wine.h"

#include "support/support.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace oglw::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Quiet, and no first-run offers to install Mono or Gecko.
const char kWineDebug[] = "WINEDEBUG=-all";
const char kDllOverrides[] = "WINEDLLOVERRIDES=mscoree,mshtml=";
// The games render as fast as they can on Mesa's software renderer, which
// takes every core it finds; two are plenty for a test, and leave the rest
// to the suites running beside it.
const char kRendererThreads[] = "LP_NUM_THREADS=2";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string PrefixPath() {
    static const std::string path = PrivateTempDir() + "/wine";
    return path;
}

// `argv` with the prefix's environment, through env(1), since programs
// start with this process's environment.
std::vector<std::string> WithWineEnvironment(const std::vector<std::string>& argv) {
    std::vector<std::string> out{"env", "WINEPREFIX=" + PrefixPath(), kWineDebug, kDllOverrides, kRendererThreads};
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

// The processes that run in this program's prefix: each carries the
// prefix in its environment (Wine's own services, winedevice.exe among them,
// inherit it from the wine that started the server).
std::vector<pid_t> PrefixProcesses() {
    const std::string wanted = "WINEPREFIX=" + PrefixPath();
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        std::string variable;
        while (std::getline(environ, variable, '\0'))
            if (variable == wanted) {
                found.push_back((pid_t)std::stol(name));
                break;
            }
    }
    return found;
}

// Ends the prefix's server and every process in the prefix. The server
// kills its clients, but a service it was starting as it went (Wine starts
// them detached, so they die with no process group of ours) can stay,
// waiting for a server that is gone: those are killed here.
void StopServer(const std::string& display) {
    RunCommand(WithWineEnvironment({"wineserver", "-k"}), display, 30s);
    RunCommand(WithWineEnvironment({"wineserver", "-w"}), display, 30s);
    WaitUntil(
        [] {
            const std::vector<pid_t> left = PrefixProcesses();
            for (pid_t pid : left) kill(pid, SIGKILL);
            return left.empty();
        },
        30s);
}

void RemovePrefix() {
    StopServer("");
    std::error_code ignored;
    fs::remove_all(PrefixPath(), ignored);
}

// Makes the prefix once per test program (Wine takes tens of seconds over
// it on a busy machine) and has it removed at exit.
bool PreparePrefix(const std::string& display) {
    static std::mutex mutex;
    static bool ready = false;
    std::lock_guard lock(mutex);
    if (ready) return true;
    std::error_code ignored;
    fs::remove_all(PrefixPath(), ignored);
    CommandResult r = RunCommand(WithWineEnvironment({"wineboot", "--init"}), display, 300s);
    // The server writes the registry out as it ends.
    StopServer(display);
    ready = r.status == 0 && fs::exists(PrefixPath() + "/system.reg");
    if (ready) std::atexit(RemovePrefix);
    return ready;
}

}  // namespace

WindowsBuild FindWindowsBuild(const std::string& preset) {
    std::string root = Environment("OGLW_WINDOWS_BUILDS");
    if (root.empty()) root = std::string(OGLW_SOURCE_DIR) + "/build";
    WindowsBuild build{preset, root + "/" + preset + "/demo"};
    if (!fs::exists(build.Exe())) build.demoDir.clear();
    return build;
}

std::string WhyWindowsBuildCannotRun(const WindowsBuild& build) {
    if (build.demoDir.empty())
        return "no " + build.preset + " build of paddleball.exe: cmake --preset " + build.preset +
               " && cmake --build --preset " + build.preset + " (scripts/test builds it)";
    if (RunCommand({"sh", "-c", "command -v wine && command -v wineserver"}, "", 10s).status != 0)
        return "Wine is not installed (scripts/test installs it)";
    return "";
}

bool WindowsBuildsRequired() {
    std::string value = Environment("OGLW_REQUIRE_WINDOWS_BUILDS");
    return !value.empty() && value != "0";
}

Wine::Wine(const std::string& display) : display_(display) {
    ok_ = PreparePrefix(display_);
}

Wine::~Wine() {
    StopServer(display_);
}

std::unique_ptr<Program> Wine::Start(const std::string& exe, const std::string& directory,
                                     const std::vector<std::string>& args, const Launch& launch) const {
    std::vector<std::string> argv = WithWineEnvironment({"wine", exe});
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Program>(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), display_,
                                     directory, launch);
}

}  // namespace oglw::test
