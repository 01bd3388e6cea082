#include "wayland_native/wayland_session.h"

#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace oglw::test {
namespace {

using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempPath(const std::string& tag) {
    static int counter = 0;
    return "/tmp/oglw-wl-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + tag;
}

// This process's environment with `changes` applied ("NAME=value" sets, "NAME" removes).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& c : changes) replaced = replaced || nameOf(c) == nameOf(entry);
        if (!replaced) env.push_back(entry);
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

std::optional<int> WaitPid(pid_t pid, std::chrono::milliseconds timeout, bool* ended) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            *ended = true;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return std::nullopt;
        }
        if (r < 0) {
            *ended = true;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

// The first path matching `pattern`, or "".
std::string FirstMatch(const std::string& pattern) {
    glob_t g{};
    std::string found;
    if (glob(pattern.c_str(), 0, nullptr, &g) == 0 && g.gl_pathc > 0) found = g.gl_pathv[0];
    globfree(&g);
    return found;
}

// "P6" from grim: width, height, 255, then RGB triples.
std::optional<Screenshot> ParsePpm(const std::string& data) {
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    if (magic != "P6" || width <= 0 || height <= 0 || max != 255) return std::nullopt;
    in.get();
    const size_t start = (size_t)in.tellg();
    if (data.size() < start + (size_t)width * height * 3) return std::nullopt;
    Screenshot shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize((size_t)width * height);
    const auto* p = reinterpret_cast<const uint8_t*>(data.data() + start);
    for (size_t i = 0; i < shot.pixels.size(); ++i, p += 3) shot.pixels[i] = (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
    return shot;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const Options& options) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = EnvironmentWith(options.environment);
    std::vector<char*> cargv = CStrings(args);
    std::vector<char*> cenv = CStrings(env);
    const std::string out = options.outPath.empty() ? "/dev/null" : options.outPath;
    const std::string err = options.errPath.empty() ? "/dev/null" : options.errPath;
    const bool dropRoot = options.asUnprivilegedUser && geteuid() == 0;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0) _exit(127);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(127);
        if (dropRoot && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                         setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(127);
        // After the change of user, which clears it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        execvpe(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);  // also from here, so a kill right away finds the group
    pid_ = pid;
}

Child::~Child() {
    Kill();
}

bool Child::Running() {
    if (ended_ || pid_ <= 0) return false;
    exitCode_ = WaitPid(pid_, 0ms, &ended_);
    return !ended_;
}

std::optional<int> Child::Wait(std::chrono::milliseconds timeout) {
    if (!ended_ && pid_ > 0) exitCode_ = WaitPid(pid_, timeout, &ended_);
    return ended_ ? exitCode_ : std::nullopt;
}

void Child::Kill() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);  // what it started too
    if (!ended_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
    }
}

CommandResult RunWith(const std::vector<std::string>& environment, const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout, const std::string& workingDirectory) {
    CommandResult result;
    Child::Options options;
    options.environment = environment;
    options.outPath = TempPath("out");
    options.workingDirectory = workingDirectory;
    Child child(argv, options);
    result.status = child.Wait(timeout).value_or(-1);
    child.Kill();
    result.out = ReadWholeFile(options.outPath);
    unlink(options.outPath.c_str());
    return result;
}

SwaySession::SwaySession(int width, int height) {
    char pattern[] = "/tmp/oglw-sway-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    runtimeDir_ = dir_ + "/runtime";
    const bool root = geteuid() == 0;
    // The compositor runs as nobody when the tests run as root: its files
    // must be its own, and the test (root) reaches them anyway.
    chmod(dir_.c_str(), 0755);
    mkdir(runtimeDir_.c_str(), 0700);
    if (root && chown(runtimeDir_.c_str(), kNobody, kNobody) != 0) return;
    const std::string config = dir_ + "/config";
    std::ofstream(config) << "output HEADLESS-1 resolution " << width << "x" << height << " position 0 0\n"
                          << "xwayland disable\n"
                          << "focus_on_window_activation focus\n";
    chmod(config.c_str(), 0644);

    Child::Options options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtimeDir_,
                           "HOME=" + dir_,
                           "WLR_BACKENDS=headless",
                           "WLR_RENDERER=pixman",
                           "WLR_LIBINPUT_NO_DEVICES=1",
                           "WAYLAND_DISPLAY",
                           "DISPLAY",
                           "SWAYSOCK"};
    options.errPath = dir_ + "/sway.log";
    options.asUnprivilegedUser = true;
    sway_ = std::make_unique<Child>(std::vector<std::string>{"sway", "-c", config}, options);
    if (!sway_->ok()) return;
    const bool up = WaitUntil(
        [&] {
            if (!sway_->Running()) return true;
            const std::string socket = FirstMatch(runtimeDir_ + "/wayland-[0-9]");
            ipcSocket_ = FirstMatch(runtimeDir_ + "/sway-ipc.*.sock");
            if (socket.empty() || ipcSocket_.empty()) return false;
            socketName_ = socket.substr(socket.rfind('/') + 1);
            return Run({"swaymsg", "-t", "get_version"}, 5s).status == 0;
        },
        20s);
    if (!up || !sway_->Running()) return;
    // wtype's keyboard exists only while it runs: without one always there,
    // a short wtype's keys would be gone before a client had its keyboard.
    Child::Options keeper;
    keeper.environment = ClientEnvironment();
    keyboard_ = std::make_unique<Child>(std::vector<std::string>{"wtype", "-s", "36000000", ""}, keeper);
    ok_ = keyboard_->ok() && WaitUntil(
                                 [&] {
                                     CommandResult r = Run({"swaymsg", "-t", "get_seats"}, 5s);
                                     return r.out.find("\"keyboard\"") != std::string::npos;
                                 },
                                 10s);
}

SwaySession::~SwaySession() {
    keyboard_.reset();
    sway_.reset();
    if (!dir_.empty()) RunWith({}, {"rm", "-rf", dir_}, 10s);
}

void SwaySession::KillCompositor() {
    keyboard_.reset();
    if (sway_) sway_->Kill();
}

std::vector<std::string> SwaySession::ClientEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + runtimeDir_,
            "WAYLAND_DISPLAY=" + socketName_,
            "SWAYSOCK=" + ipcSocket_,
            "DISPLAY",
            "WAYLAND_SOCKET",
            "OGLW_BACKEND"};
}

CommandResult SwaySession::Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
    return RunWith(
        {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=" + socketName_, "SWAYSOCK=" + ipcSocket_, "DISPLAY"}, argv,
        timeout);
}

bool SwaySession::Command(const std::string& command) const {
    CommandResult r = Run({"swaymsg", command}, 10s);
    return r.status == 0;
}

std::vector<View> SwaySession::Views() const {
    // One line per window: the client area is the container's window rect.
    const char* filter =
        R"(.. | objects | select(.type? == "con" or .type? == "floating_con") | select(.pid? != null) | )"
        R"([.pid, .rect.x + .window_rect.x, .rect.y + .window_rect.y, .window_rect.width, .window_rect.height, )"
        R"((.focused|tostring), (.fullscreen_mode|tostring), (.inhibit_idle|tostring), (.visible|tostring), .name])"
        R"( | @tsv)";
    CommandResult r = Run({"sh", "-c", std::string("swaymsg -r -t get_tree | jq -r '") + filter + "'"}, 10s);
    std::vector<View> views;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        View v;
        std::string focused, fullscreen, inhibits, visible;
        if (!(fields >> v.pid >> v.x >> v.y >> v.width >> v.height >> focused >> fullscreen >> inhibits >> visible))
            continue;
        std::getline(fields >> std::ws, v.title);
        v.focused = focused == "true";
        v.fullscreen = fullscreen != "0";
        v.inhibitsIdle = inhibits == "true";
        v.visible = visible == "true";
        views.push_back(v);
    }
    return views;
}

std::optional<View> SwaySession::ViewOf(pid_t pid) const {
    std::optional<View> found;
    for (const View& v : Views())
        if (v.pid == pid) found = v;
    return found;
}

std::optional<View> SwaySession::WaitForView(pid_t pid, const std::function<bool(const View&)>& condition,
                                             std::chrono::milliseconds timeout,
                                             const std::function<void()>& meanwhile) const {
    // Sway may place a window again right after mapping it (once its frame
    // is decided): the view counts once it has kept its place for a while.
    auto samePlace = [](const View& a, const View& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.fullscreen == b.fullscreen;
    };
    std::optional<View> view, settled;
    auto since = std::chrono::steady_clock::now();
    if (WaitUntil(
            [&] {
                if (meanwhile) meanwhile();
                view = ViewOf(pid);
                if (!view || !condition(*view)) {
                    settled.reset();
                    return false;
                }
                const auto now = std::chrono::steady_clock::now();
                if (!settled || !samePlace(*settled, *view)) {
                    settled = view;
                    since = now;
                }
                return now - since >= 250ms;
            },
            timeout))
        return view;
    return std::nullopt;
}

std::string SwaySession::OutputMode() const {
    CommandResult r =
        Run({"sh", "-c", "swaymsg -r -t get_outputs | jq -r '.[0].current_mode | \"\\(.width)x\\(.height)\"'"}, 10s);
    return r.out.substr(0, r.out.find('\n'));
}

std::optional<Screenshot> SwaySession::TakeScreenshot() const {
    const std::string path = TempPath("shot.ppm");
    CommandResult r = Run({"grim", "-t", "ppm", path}, 10s);
    std::string data = ReadWholeFile(path);
    unlink(path.c_str());
    if (r.status != 0) return std::nullopt;
    return ParsePpm(data);
}

void SwaySession::Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> argv{"wtype", "-d", "60"};
    for (const std::string& key : keys) {
        const size_t plus = key.find('+');
        if (plus == std::string::npos) {
            argv.insert(argv.end(), {"-k", key});
            continue;
        }
        const std::string modifier = key.substr(0, plus);
        argv.insert(argv.end(), {"-M", modifier, "-k", key.substr(plus + 1), "-m", modifier});
    }
    Run(argv);
}

std::unique_ptr<Child> SwaySession::HoldKey(const std::string& key) const {
    Child::Options options;
    options.environment = ClientEnvironment();
    // Pressed, then held for as long as anyone waits; the release comes
    // when the object ends the process and its keyboard goes.
    return std::make_unique<Child>(std::vector<std::string>{"wtype", "-P", key, "-s", "36000000"}, options);
}

WestonSession::WestonSession(int width, int height) {
    char pattern[] = "/tmp/oglw-weston-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    runtimeDir_ = dir_ + "/runtime";
    mkdir(runtimeDir_.c_str(), 0700);
    socketName_ = "wayland-oglw";
    Child::Options options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + dir_, "WAYLAND_DISPLAY", "DISPLAY"};
    options.errPath = dir_ + "/weston.log";
    // --debug offers the screenshooter; no idle time: the output never blanks.
    weston_ = std::make_unique<Child>(
        std::vector<std::string>{"weston", "--backend=headless-backend.so", "--use-pixman",
                                 "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                                 "--socket=" + socketName_, "--debug", "--idle-time=0"},
        options);
    ok_ =
        weston_->ok() &&
        WaitUntil([&] { return !weston_->Running() || !FirstMatch(runtimeDir_ + "/" + socketName_ + ".lock").empty(); },
                  20s) &&
        weston_->Running();
}

WestonSession::~WestonSession() {
    weston_.reset();
    if (!dir_.empty()) RunWith({}, {"rm", "-rf", dir_}, 10s);
}

std::vector<std::string> WestonSession::ClientEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=" + socketName_, "DISPLAY", "WAYLAND_SOCKET",
            "OGLW_BACKEND"};
}

std::optional<Screenshot> WestonSession::TakeScreenshot() const {
    // The screenshooter writes a PNG named for the time into its folder.
    const std::string folder = TempPath("shots");
    mkdir(folder.c_str(), 0755);
    std::optional<Screenshot> shot;
    if (RunWith(ClientEnvironment(), {"weston-screenshooter"}, 10s, folder).status == 0) {
        const std::string png = FirstMatch(folder + "/wayland-screenshot-*.png");
        const std::string ppm = folder + "/shot.ppm";
        if (!png.empty() && RunWith({}, {"convert", png, "ppm:" + ppm}, 10s).status == 0)
            shot = ParsePpm(ReadWholeFile(ppm));
    }
    RunWith({}, {"rm", "-rf", folder}, 10s);
    return shot;
}

SessionProgram::SessionProgram(const Compositor& session, const std::string& path, const std::vector<std::string>& args,
                               const std::string& workingDirectory, const std::vector<std::string>& extraEnvironment)
    : outPath_(TempPath("out")), errPath_(TempPath("err")) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    Child::Options options;
    options.environment = session.ClientEnvironment();
    options.environment.insert(options.environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    options.workingDirectory = workingDirectory;
    options.outPath = outPath_;
    options.errPath = errPath_;
    child_ = std::make_unique<Child>(argv, options);
}

SessionProgram::~SessionProgram() {
    child_.reset();
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
}

std::string SessionProgram::Stdout() const {
    return ReadWholeFile(outPath_);
}
std::string SessionProgram::Stderr() const {
    return ReadWholeFile(errPath_);
}

std::chrono::milliseconds SessionProgram::CpuTime() const {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(child_->pid()) + "/stat");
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

}  // namespace oglw::test
