#include "support/sway_harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace oglw::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

ChildProcess::Options ChildOptions(std::vector<std::string> argv, std::vector<std::string> environment) {
    ChildProcess::Options options;
    options.argv = std::move(argv);
    options.environment = std::move(environment);
    return options;
}

// The system user the compositor runs as when the tests run as root.
const char kSwayUser[] = "oglw-sway";

std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> ThisEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

// `env` with NAME=value set, replacing what was there.
void SetVariable(std::vector<std::string>* env, const std::string& name, const std::string& value) {
    const std::string prefix = name + "=";
    std::erase_if(*env, [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
    env->push_back(prefix + value);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Tail(const std::string& text, size_t bytes) {
    return text.size() <= bytes ? text : "..." + text.substr(text.size() - bytes);
}

struct Account {
    uid_t uid;
    gid_t gid;
    std::string name;
};

std::optional<Account> LookUp(const char* name) {
    passwd* pw = getpwnam(name);
    if (!pw) return std::nullopt;
    return Account{pw->pw_uid, pw->pw_gid, pw->pw_name};
}

// sway refuses to run as root: as root the compositor gets a system user of
// its own (made once, kept for later runs); otherwise it runs as we do.
std::optional<Account> CompositorAccount(std::string* error) {
    if (geteuid() != 0) {
        passwd* pw = getpwuid(geteuid());
        return Account{geteuid(), getegid(), pw ? pw->pw_name : std::to_string(geteuid())};
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (auto account = LookUp(kSwayUser)) return account;
        // Suites running side by side may make it at the same moment; one
        // wins, the others find it on the next look.
        ChildProcess useradd(ChildOptions({"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                                           "--shell", "/usr/sbin/nologin", kSwayUser},
                                          ThisEnvironment()));
        useradd.Wait(30s);
        if (!LookUp(kSwayUser)) std::this_thread::sleep_for(200ms);
    }
    *error = std::string("could not make the system user ") + kSwayUser;
    return std::nullopt;
}

// A test process killed outright leaves its compositor's directory behind
// (the compositor itself dies with it); the directory names its process.
void RemoveLeftoverDirectories() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("oglw-sway-", 0) != 0) continue;
        const pid_t owner = (pid_t)std::atol(name.c_str() + 10);
        if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), error);
    }
}

// Decodes grim's binary PPM (P6, maximum 255).
std::optional<Screenshot> DecodePpm(const std::string& data) {
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return std::nullopt;
    in.get();  // the one whitespace byte before the pixels
    const size_t start = (size_t)in.tellg();
    if (data.size() < start + (size_t)width * (size_t)height * 3) return std::nullopt;
    Screenshot shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize((size_t)width * (size_t)height);
    const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + start;
    for (uint32_t& pixel : shot.pixels) {
        pixel = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | (uint32_t)p[2];
        p += 3;
    }
    return shot;
}

}  // namespace

// ---------------------------------------------------------------------------

ChildProcess::ChildProcess(const Options& o) {
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a forked child of a threaded process.
    std::vector<std::string> argv = o.argv, env = o.environment;
    std::vector<char*> cargv = CStrings(argv), cenv = CStrings(env);
    const std::string output = o.outputPath.empty() ? "/dev/null" : o.outputPath;
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (o.pipeStdin && pipe2(in, O_CLOEXEC) != 0) return;
    if (o.pipeStdout && pipe2(out, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        if (o.gid != (gid_t)-1 && (setgroups(0, nullptr) != 0 || setgid(o.gid) != 0)) _exit(126);
        if (o.uid != (uid_t)-1 && setuid(o.uid) != 0) _exit(126);
        // After the change of user, which clears it: the child dies with us.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);  // we died before the line above
        const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        dup2(o.pipeStdin ? in[0] : devNull, 0);
        dup2(o.pipeStdout ? out[1] : (log >= 0 ? log : devNull), 1);
        dup2(log >= 0 ? log : devNull, 2);
        execvpe(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    if (o.pipeStdin) {
        close(in[0]);
        stdin_ = in[1];
    }
    if (o.pipeStdout) {
        close(out[1]);
        stdout_ = out[0];
    }
    if (pid_ < 0) pid_ = -1;
}

ChildProcess::~ChildProcess() {
    Stop(1s);
    if (stdin_ >= 0) close(stdin_);
    if (stdout_ >= 0) close(stdout_);
}

bool ChildProcess::Running() {
    return pid_ > 0 && !ended_ && !Wait(0ms) && !ended_;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ended_) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            ended_ = true;
            if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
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

void ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) return;
    // The group too: whatever the child started (sway's XWayland) goes with it.
    kill(-pid_, SIGTERM);
    if (!ended_) {
        kill(pid_, SIGTERM);
        Wait(grace);
    }
    kill(-pid_, SIGKILL);
    if (!ended_) {
        kill(pid_, SIGKILL);
        Wait(5s);
    }
}

bool ChildProcess::Write(const std::string& text) {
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

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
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

// ---------------------------------------------------------------------------

Sway::Sway(int width, int height) {
    if (!Start(width, height)) {
        display_.clear();
        keyboard_.reset();
        compositor_.reset();
    }
}

Sway::~Sway() {
    keyboard_.reset();
    compositor_.reset();
    if (!runtimeDir_.empty()) {
        std::error_code ignored;
        fs::remove_all(runtimeDir_, ignored);
    }
}

bool Sway::Start(int width, int height) {
    std::optional<Account> account = CompositorAccount(&error_);
    if (!account) return false;
    const passwd* self = getpwuid(geteuid());
    const std::string client = self ? self->pw_name : std::to_string(geteuid());

    RemoveLeftoverDirectories();
    std::string dir = "/tmp/oglw-sway-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(dir.data())) {
        error_ = std::string("mkdtemp: ") + std::strerror(errno);
        return false;
    }
    runtimeDir_ = dir;
    const std::string config = runtimeDir_ + "/config", started = runtimeDir_ + "/started";
    logPath_ = runtimeDir_ + "/sway.log";
    // Once XWayland answers, it lets this process's user in (it admits only
    // the compositor's user otherwise), then the sockets are written down.
    std::ofstream(started) << "#!/bin/sh\n"
                           << "xhost +si:localuser:" << client << " >/dev/null 2>&1 || exit 1\n"
                           << "echo \"$DISPLAY $WAYLAND_DISPLAY\" > " << runtimeDir_ << "/displays.new\n"
                           << "mv " << runtimeDir_ << "/displays.new " << runtimeDir_ << "/displays\n";
    // No focus from the pointer: the tests move it across windows whose
    // focus they check.
    std::ofstream(config) << "output HEADLESS-1 resolution " << width << "x" << height << " position 0 0\n"
                          << "xwayland force\n"
                          << "focus_follows_mouse no\n"
                          << "exec " << started << "\n";
    // The runtime directory belongs to the compositor's user alone.
    for (const std::string& path : {runtimeDir_, config, started})
        if (chown(path.c_str(), account->uid, account->gid) != 0) {
            error_ = "chown " + path + ": " + std::strerror(errno);
            return false;
        }
    chmod(runtimeDir_.c_str(), 0700);
    chmod(started.c_str(), 0755);

    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                    "HOME=" + runtimeDir_,
                                    "XDG_RUNTIME_DIR=" + runtimeDir_,
                                    "WLR_BACKENDS=headless",
                                    "WLR_RENDERER=pixman",
                                    "WLR_HEADLESS_OUTPUTS=1",
                                    "WLR_LIBINPUT_NO_DEVICES=1",
                                    "LANG=C.UTF-8"};
    ChildProcess::Options sway = ChildOptions({"sway", "-c", config, "-d"}, env);
    sway.uid = account->uid;
    sway.gid = account->gid;
    sway.outputPath = logPath_;
    compositor_ = std::make_unique<ChildProcess>(sway);
    std::string sockets;
    const bool up = WaitUntil(
        [&] {
            sockets = ReadWholeFile(runtimeDir_ + "/displays");
            return !sockets.empty() || !compositor_->Running();
        },
        60s);
    std::istringstream words(sockets);
    words >> display_ >> wayland_;
    if (!up || display_.empty() || wayland_.empty()) {
        error_ = "sway did not come up with XWayland; its log: " + Tail(ReadWholeFile(logPath_), 3000);
        return false;
    }
    // The seat's keyboard, plugged in for the whole run: a keyboard that
    // comes and goes with every typed key takes the focus with it.
    keyboard_ = std::make_unique<ChildProcess>(ChildOptions({"wtype", "-s", "86400000"}, WaylandEnvironment()));
    if (!WaitUntil([&] { return SeatHas("keyboard") || !keyboard_->Running(); }, 30s) || !SeatHas("keyboard")) {
        error_ = "the seat did not get wtype's keyboard";
        return false;
    }
    return true;
}

std::vector<std::string> Sway::WaylandEnvironment() const {
    std::vector<std::string> env = ThisEnvironment();
    SetVariable(&env, "XDG_RUNTIME_DIR", runtimeDir_);
    SetVariable(&env, "WAYLAND_DISPLAY", wayland_);
    SetVariable(&env, "DISPLAY", display_);
    return env;
}

CommandResult Sway::RunClient(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
    CommandResult result;
    ChildProcess::Options options = ChildOptions(argv, WaylandEnvironment());
    options.pipeStdout = true;
    ChildProcess child(options);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Read as it comes, so a large answer (a screenshot) never fills the pipe.
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<std::string> line = child.ReadLine(100ms);
        if (line) {
            out += *line + "\n";
            continue;
        }
        if (!child.Running()) {
            while (std::optional<std::string> rest = child.ReadLine(0ms)) out += *rest + "\n";
            break;
        }
    }
    result.status = child.Wait(0ms).value_or(-1);
    result.out = out;
    return result;
}

CommandResult Sway::Message(const std::vector<std::string>& args) const {
    std::string socket;
    for (const auto& entry : fs::directory_iterator(runtimeDir_))
        if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) socket = entry.path().string();
    std::vector<std::string> argv{"swaymsg", "-s", socket};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunClient(argv, 10s);
}

bool Sway::SeatHas(const char* capability) const {
    // wl_seat's capability bits.
    const int bit = std::strcmp(capability, "pointer") == 0 ? 1 : 2;
    CommandResult r = Message({"-t", "get_seats"});
    const size_t at = r.out.find("\"capabilities\":");
    return r.status == 0 && at != std::string::npos && (std::atoi(r.out.c_str() + at + 15) & bit) != 0;
}

std::optional<Screenshot> Sway::TakeScreenshot() const {
    const std::string path = "/tmp/oglw-grim-" + std::to_string(getpid()) + ".ppm";
    CommandResult r = RunClient({"grim", "-t", "ppm", path}, 20s);
    const std::string data = ReadWholeFile(path);
    unlink(path.c_str());
    if (r.status != 0) return std::nullopt;
    return DecodePpm(data);
}

void Sway::TypeKeys(const std::vector<std::string>& keys) const {
    std::vector<std::string> argv{"wtype"};
    for (const std::string& key : keys) {
        if (argv.size() > 1) argv.insert(argv.end(), {"-s", "60"});
        argv.insert(argv.end(), {"-k", key});
    }
    RunClient(argv);
}

void Sway::HoldKey(const std::string& key, std::chrono::milliseconds hold) const {
    RunClient({"wtype", "-P", key, "-s", std::to_string(hold.count()), "-p", key});
}

// ---------------------------------------------------------------------------

std::string VirtualPointerPath() {
    return BinaryDir() + "/tests/wayland/virtual_pointer";
}

VirtualPointer::VirtualPointer(const Sway& sway) {
    ChildProcess::Options options = ChildOptions({VirtualPointerPath()}, sway.WaylandEnvironment());
    options.pipeStdin = options.pipeStdout = true;
    client_ = std::make_unique<ChildProcess>(options);
    std::optional<std::string> first = client_->ReadLine(30s);
    ready_ = first && *first == "ready";
}

bool VirtualPointer::Command(const std::string& line) {
    if (!ready_ || !client_->Write(line + "\n")) return false;
    std::optional<std::string> answer = client_->ReadLine(20s);
    return answer && *answer == "ok";
}

bool VirtualPointer::Move(double dx, double dy) {
    std::ostringstream line;
    line << "motion " << dx << " " << dy;
    return Command(line.str());
}

bool VirtualPointer::Button(const std::string& button, bool down) {
    return Command("button " + button + (down ? " down" : " up"));
}

bool VirtualPointer::Scroll(int clicks) {
    return Command("scroll " + std::to_string(clicks));
}

}  // namespace oglw::test
