#include "support/x11_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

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

// The test process itself dies with whatever ran it (ctest, a shell): its
// own children then die with it in turn.
[[maybe_unused]] const bool kDiesWithItsParent = [] {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return true;
}();

// The environment of this process with DISPLAY replaced.
std::vector<std::string> EnvironmentWith(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    }
    env.push_back("DISPLAY=" + display);
    return env;
}

std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// `name` searched along PATH, as the shell finds a command.
std::string ResolveCommand(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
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

struct SpawnRequest {
    std::vector<std::string> argv;
    std::string display;
    std::string outPath, errPath;  // "" for /dev/null
    std::string cwd;               // "" for this process's
    int passFd = -1;               // handed to the child as descriptor 3
    bool obeyFilePermissions = false;
};

// Starts the request's program in a process group of its own that dies
// with this process. Between fork and exec the child only makes
// async-signal-safe calls: everything is prepared before.
pid_t Spawn(SpawnRequest r) {
    std::vector<std::string> env = EnvironmentWith(r.display);
    std::vector<char*> cargv = CStrings(r.argv);
    std::vector<char*> cenv = CStrings(env);
    const std::string path = ResolveCommand(r.argv[0]);
    const int in = HighDescriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
    auto output = [](const std::string& p) {
        return HighDescriptor(
            open(p.empty() ? "/dev/null" : p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    };
    const int out = output(r.outPath), err = output(r.errPath);
    const int pass = r.passFd >= 0 ? HighDescriptor(fcntl(r.passFd, F_DUPFD_CLOEXEC, 0)) : -1;
    const pid_t parent = getpid();
    pid_t pid = -1;
    if (in >= 0 && out >= 0 && err >= 0 && (r.passFd < 0 || pass >= 0)) pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the line above took effect.
        if (getppid() != parent) _exit(127);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        if (pass >= 0 && dup2(pass, 3) < 0) _exit(127);
        if (!r.cwd.empty() && chdir(r.cwd.c_str()) != 0) _exit(127);
        if (r.obeyFilePermissions) {
            // Out of the bounding set, the powers are gone after exec even
            // for root.
            prctl(PR_CAPBSET_DROP, 1 /* CAP_DAC_OVERRIDE */);
            prctl(PR_CAPBSET_DROP, 2 /* CAP_DAC_READ_SEARCH */);
        }
        execve(path.c_str(), cargv.data(), cenv.data());
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);  // also from here, so a kill right away finds the group
    for (int fd : {in, out, err, pass})
        if (fd >= 0) close(fd);
    return pid;
}

// Waits for `pid` up to `timeout`. Once it ended, `*ended` is set and its
// exit code returned (nullopt with `*signal` set when a signal ended it).
std::optional<int> WaitPid(pid_t pid, std::chrono::milliseconds timeout, bool* ended, int* signal = nullptr) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            *ended = true;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (signal && WIFSIGNALED(status)) *signal = WTERMSIG(status);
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

// Kills `pid`'s whole group (whatever it started too) and reaps `pid`
// unless that already happened.
void KillGroup(pid_t pid, bool reaped = false) {
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    if (reaped) return;
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempPath(const std::string& tag) {
    static int counter = 0;
    return "/tmp/oglw-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + tag;
}

bool DisplayAnswers(const std::string& display) {
    return RunCommand({"xdpyinfo"}, display).status == 0;
}

// Whether a window manager takes a window mapped now: it sets the
// window's WM_STATE within a while.
bool ManagesNewWindows(const std::string& display) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return false;
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, probe, PropertyChangeMask);
    XMapWindow(dpy, probe);
    XFlush(dpy);
    bool managed = false;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!managed && std::chrono::steady_clock::now() < deadline) {
        while (!managed && XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            managed = e.type == PropertyNotify && e.xproperty.atom == wmState && e.xproperty.state == PropertyNewValue;
        }
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        if (!managed) poll(&p, 1, 50);
    }
    XDestroyWindow(dpy, probe);
    XCloseDisplay(dpy);
    return managed;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

int ShiftOf(uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

void XServer::Start(const std::function<std::vector<std::string>(const std::string& displayFd)>& command) {
    // Another server may take the display this one picked at the same
    // moment; this one then fails, and tries again.
    for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        SpawnRequest request;
        request.argv = command("3");
        request.passFd = fds[1];
        pid_ = Spawn(request);
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + kStartCeiling;
        while (pid_ > 0 && number.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fds[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, (int)left.count()) <= 0) break;
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;  // it ended without a display
            number.append(buffer, (size_t)n);
        }
        close(fds[0]);
        if (pid_ > 0 && number.find('\n') != std::string::npos) {
            display_ = ":" + number.substr(0, number.find('\n'));
            if (WaitUntil([&] { return DisplayAnswers(display_); }, kStartCeiling)) return;
        }
        KillGroup(pid_);
        pid_ = -1;
        display_.clear();
    }
}

XServer::~XServer() {
    KillGroup(wm_);
    Kill();
}

Xvfb::Xvfb(const std::string& screen) {
    Start([&](const std::string& displayFd) {
        return std::vector<std::string>{"Xvfb", "-displayfd", displayFd, "-screen", "0",
                                        screen, "-nolisten",  "tcp",     "-noreset"};
    });
}

namespace {

const char kDummyDriver[] = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// Two modes the program's full screen and the desktop use, at 60 Hz, and no
// input devices: xdotool's XTEST events need none.
const char kDummyConfig[] = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768" "800x600"
  EndSubSection
EndSection
)";

}  // namespace

bool XorgDummy::Available() {
    struct stat st;
    return stat(kDummyDriver, &st) == 0 && RunCommand({"sh", "-c", "command -v Xorg"}, ":0").status == 0;
}

XorgDummy::XorgDummy() : configPath_(TempPath("xorg.conf")) {
    std::ofstream(configPath_) << kDummyConfig;
    Start([&](const std::string& displayFd) {
        return std::vector<std::string>{"Xorg",      "-displayfd",  displayFd,   "-config",
                                        configPath_, "-noreset",    "-nolisten", "tcp",
                                        "-sharevts", "-novtswitch", "-logfile",  configPath_ + ".log"};
    });
}

XorgDummy::~XorgDummy() {
    Kill();
    unlink(configPath_.c_str());
    unlink((configPath_ + ".log").c_str());
}

std::string XorgDummy::CurrentMode() const {
    CommandResult r = RunCommand({"xrandr", "--current"}, display());
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find('*') == std::string::npos) continue;
        std::istringstream fields(line);
        std::string mode;
        fields >> mode;
        return mode;
    }
    return "";
}

void XServer::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        bool ended = false;
        WaitPid(pid_, 10s, &ended);
        KillGroup(pid_, ended);
        pid_ = -1;
    }
}

bool XServer::StartWindowManager() {
    if (RunCommand({"sh", "-c", "command -v openbox"}, display_).status != 0) return false;
    SpawnRequest request;
    request.argv = {"openbox", "--sm-disable"};
    request.display = display_;
    wm_ = Spawn(request);
    // The manager is up once it manages a window mapped now. It announces
    // itself earlier, while it still sets itself up, and a window mapped in
    // that moment may never be managed at all.
    return WaitUntil([&] { return ManagesNewWindows(display_); }, kStartCeiling);
}

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& display,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    std::string out = TempPath("cmd");
    SpawnRequest request;
    request.argv = argv;
    request.display = display;
    request.outPath = out;
    pid_t pid = Spawn(request);
    if (pid <= 0) return result;
    bool ended = false;
    std::optional<int> code = WaitPid(pid, timeout, &ended);
    KillGroup(pid, ended);
    result.status = code.value_or(-1);
    result.out = ReadWholeFile(out);
    unlink(out.c_str());
    return result;
}

Program::Program(const std::string& path, const std::vector<std::string>& args, const std::string& display,
                 const std::string& workingDirectory, const Launch& launch)
    : outPath_(TempPath("out")), errPath_(TempPath("err")) {
    SpawnRequest request;
    request.argv = {path};
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.display = display;
    request.outPath = outPath_;
    request.errPath = errPath_;
    request.cwd = workingDirectory;
    request.obeyFilePermissions = launch.obeyFilePermissions;
    pid_ = Spawn(request);
}

Program::~Program() {
    // The group too: what the program started may outlive it.
    KillGroup(pid_, ended_);
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
}

bool Program::Running() {
    if (ended_) return false;
    exitCode_ = WaitPid(pid_, 0ms, &ended_, &signal_);
    return !ended_;
}

std::optional<int> Program::Wait(std::chrono::milliseconds timeout) {
    if (!ended_) exitCode_ = WaitPid(pid_, timeout, &ended_, &signal_);
    return ended_ ? exitCode_ : std::nullopt;
}

std::string Program::Stdout() const {
    return ReadWholeFile(outPath_);
}
std::string Program::Stderr() const {
    return ReadWholeFile(errPath_);
}

std::chrono::milliseconds Program::CpuTime() const {
    std::string stat = ReadWholeFile("/proc/" + std::to_string(pid_) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::chrono::milliseconds(-1);
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    long ticks = sysconf(_SC_CLK_TCK);
    return std::chrono::milliseconds((utime + stime) * 1000 / ticks);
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

std::string FindWindow(const std::string& display, const std::string& title) {
    CommandResult r = RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, display);
    if (r.status != 0) return "";
    std::istringstream lines(r.out);
    std::string id;
    std::getline(lines, id);
    return id;
}

std::string WaitForWindow(const std::string& display, const std::string& title, std::chrono::milliseconds timeout) {
    std::string id;
    WaitUntil([&] { return !(id = FindWindow(display, title)).empty(); }, timeout);
    return id;
}

bool StackedBelow(const std::string& display, const std::string& lower, const std::string& upper) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int lowerAt = -1, upperAt = -1;
    // The root's children from the bottom of the stack to its top; with a
    // manager, a client's position is its frame's.
    auto topLevel = [&](Window w) {
        for (;;) {
            Window r = 0, p = 0, *c = nullptr;
            unsigned n = 0;
            if (!XQueryTree(dpy, w, &r, &p, &c, &n)) return (Window)0;
            if (c) XFree(c);
            if (p == r) return w;
            w = p;
        }
    };
    const Window low = topLevel((Window)std::stoul(lower)), high = topLevel((Window)std::stoul(upper));
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == low) lowerAt = (int)i;
            if (children[i] == high) upperAt = (int)i;
        }
        if (children) XFree(children);
    }
    XCloseDisplay(dpy);
    return lowerAt >= 0 && upperAt >= 0 && lowerAt < upperAt;
}

bool WaitForFocus(const std::string& display, const std::string& window, std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
            CommandResult r = RunCommand({"xdotool", "getwindowfocus"}, display);
            return r.status == 0 && r.out.substr(0, r.out.find('\n')) == window;
        },
        timeout);
}

std::optional<WindowGeometry> GetWindowGeometry(const std::string& display, const std::string& window) {
    CommandResult r = RunCommand({"xwininfo", "-id", window}, display);
    if (r.status != 0) return std::nullopt;
    WindowGeometry g;
    int found = 0;
    std::istringstream lines(r.out);
    std::string line;
    auto value = [&](const char* key, int* out) {
        size_t at = line.find(key);
        if (at == std::string::npos) return;
        *out = std::stoi(line.substr(at + std::strlen(key)));
        ++found;
    };
    while (std::getline(lines, line)) {
        value("Absolute upper-left X:", &g.x);
        value("Absolute upper-left Y:", &g.y);
        value("Width:", &g.width);
        value("Height:", &g.height);
    }
    if (found < 4) return std::nullopt;
    return g;
}

void SendKeys(const std::string& display, const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "60"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    RunCommand(argv, display);
}

void KeyDown(const std::string& display, const std::string& key) {
    RunCommand({"xdotool", "keydown", key}, display);
}
void KeyUp(const std::string& display, const std::string& key) {
    RunCommand({"xdotool", "keyup", key}, display);
}

void MoveMouseRelative(const std::string& display, int dx, int dy) {
    RunCommand({"xdotool", "mousemove_relative", "--", std::to_string(dx), std::to_string(dy)}, display);
}

void MoveMouse(const std::string& display, int x, int y) {
    RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, display);
}

void Click(const std::string& display, int button) {
    RunCommand({"xdotool", "click", std::to_string(button)}, display);
}

OtherWindow::OtherWindow(const std::string& display) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return;
    display_ = dpy;
    window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 100, 100, 0, 0, 0);
    XSelectInput(dpy, window_, StructureNotifyMask);
    XMapRaised(dpy, window_);
    // The focus can be given only once the window is viewable.
    for (XEvent e;;) {
        XNextEvent(dpy, &e);
        if (e.type == MapNotify) break;
    }
    XSetInputFocus(dpy, window_, RevertToParent, CurrentTime);
    XSync(dpy, False);
}

OtherWindow::~OtherWindow() {
    if (display_ == nullptr) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

bool BringBackWindow(const std::string& display, const std::string& window) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return false;
    Window w = (Window)std::stoul(window);
    XMapRaised(dpy, w);
    XSync(dpy, False);
    // Focus only once it is viewable again.
    bool viewable = WaitUntil(
        [&] {
            XWindowAttributes a;
            return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
        },
        kEventCeiling);
    if (viewable) XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return viewable;
}

bool RequestWindowClose(const std::string& display, const std::string& window) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)std::stoul(window);
    event.xclient.message_type = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // a request from a pager or taskbar
    Status sent =
        XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XCloseDisplay(dpy);
    return sent != 0;
}

std::optional<Screenshot> TakeScreenshot(const std::string& display) {
    std::string path = TempPath("xwd");
    CommandResult r = RunCommand({"sh", "-c", "xwd -root -silent > " + path}, display);
    std::string data = ReadWholeFile(path);
    unlink(path.c_str());
    if (r.status != 0 || data.size() < 100) return std::nullopt;
    const uint8_t* h = reinterpret_cast<const uint8_t*>(data.data());
    uint32_t headerSize = BigEndian32(h + 0);
    uint32_t format = BigEndian32(h + 8);
    uint32_t width = BigEndian32(h + 16), height = BigEndian32(h + 20);
    uint32_t byteOrder = BigEndian32(h + 28);
    uint32_t bitsPerPixel = BigEndian32(h + 44), bytesPerLine = BigEndian32(h + 48);
    uint32_t redMask = BigEndian32(h + 56), greenMask = BigEndian32(h + 60), blueMask = BigEndian32(h + 64);
    uint32_t colours = BigEndian32(h + 76);
    size_t start = (size_t)headerSize + (size_t)colours * 12;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
        start + (size_t)bytesPerLine * height > data.size())
        return std::nullopt;
    Screenshot shot;
    shot.width = (int)width;
    shot.height = (int)height;
    shot.pixels.resize((size_t)width * height);
    size_t bytes = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = h + start + (size_t)y * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bytes;
            uint32_t v = 0;
            for (size_t i = 0; i < bytes; ++i) v |= (uint32_t)p[i] << (byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i));
            uint32_t r8 = (v & redMask) >> ShiftOf(redMask);
            uint32_t g8 = (v & greenMask) >> ShiftOf(greenMask);
            uint32_t b8 = (v & blueMask) >> ShiftOf(blueMask);
            shot.pixels[(size_t)y * width + x] = r8 << 16 | g8 << 8 | b8;
        }
    }
    return shot;
}

bool Screenshot::SavePpm(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (uint32_t p : pixels) {
        unsigned char rgb[3] = {(unsigned char)Red(p), (unsigned char)Green(p), (unsigned char)Blue(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    return true;
}

bool Near(uint32_t p, int r, int g, int b, int tolerance) {
    return std::abs(Red(p) - r) <= tolerance && std::abs(Green(p) - g) <= tolerance &&
           std::abs(Blue(p) - b) <= tolerance;
}

std::string BinaryDir() {
    return OGLW_BINARY_DIR;
}

}  // namespace oglw::test

namespace oglw::test {

std::vector<std::string> FindWindows(const std::string& display, const std::string& title) {
    CommandResult r = RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, display, 5s);
    std::vector<std::string> ids;
    if (r.status != 0) return ids;
    std::istringstream lines(r.out);
    for (std::string id; std::getline(lines, id);)
        if (!id.empty()) ids.push_back(id);
    return ids;
}

bool FocusForTyping(const std::string& display, const std::string& window) {
    if (WaitForFocus(display, window, 0s)) return true;
    return BringBackWindow(display, window) && WaitForFocus(display, window, 10s);
}

}  // namespace oglw::test
