// Private Wayland compositors for the tests, and what the tests do on them:
// keys, the pointer, sway's window tree and screenshots.
#include "support/wayland_harness.h"

#include <glob.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/support.h"

namespace oglw::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const char kSwayPrefix[] = "oglw-sway-";

// The first path matching `pattern`, or "".
std::string FirstMatch(const std::string& pattern) {
    glob_t g{};
    std::string found;
    if (glob(pattern.c_str(), 0, nullptr, &g) == 0 && g.gl_pathc > 0) found = g.gl_pathv[0];
    globfree(&g);
    return found;
}

std::string Tail(const std::string& text, size_t bytes) {
    return text.size() <= bytes ? text : "..." + text.substr(text.size() - bytes);
}

// A test process killed outright leaves its compositor's directory behind
// (the compositor itself dies with it); the directory names its process.
void RemoveLeftoverDirectories() {
    RemoveFoldersOfEndedProcesses("/tmp", kSwayPrefix);
}

// A fresh directory under /tmp named for this process.
std::string MakeDirectory(const std::string& prefix) {
    std::string dir = "/tmp/" + prefix + std::to_string(getpid()) + "-XXXXXX";
    return mkdtemp(dir.data()) ? dir : "";
}

// Decodes a binary PPM (P6, maximum 255), as grim writes it.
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

Sway::Sway() : Sway(Options{}) {}

Sway::Sway(const Options& options) {
    ok_ = Start(options);
    if (!ok_) {
        keyboard_.reset();
        sway_.reset();
    }
}

Sway::~Sway() {
    keyboard_.reset();
    if (sway_) sway_->Stop(1s);
    sway_.reset();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool Sway::Start(const Options& options) {
    RemoveLeftoverDirectories();
    dir_ = MakeDirectory(kSwayPrefix);
    if (dir_.empty()) {
        error_ = std::string("mkdtemp: ") + std::strerror(errno);
        return false;
    }
    runtimeDir_ = dir_ + "/runtime";
    // The compositor runs as nobody when the tests run as root: its runtime
    // directory must be its own, and the test (root) reaches it anyway.
    chmod(dir_.c_str(), 0755);
    mkdir(runtimeDir_.c_str(), 0700);
    if (geteuid() == 0 && chown(runtimeDir_.c_str(), kNobody, kNobody) != 0) {
        error_ = "chown " + runtimeDir_ + ": " + std::strerror(errno);
        return false;
    }
    const std::string config = dir_ + "/config", started = dir_ + "/started", log = dir_ + "/sway.log";
    const std::string xdisplayFile = runtimeDir_ + "/xdisplay";
    std::ofstream out(config);
    out << "output HEADLESS-1 resolution " << options.width << "x" << options.height;
    if (options.refreshHz > 0) out << "@" << options.refreshHz << "Hz";
    out << " position 0 0\n";
    // A seat that only ever has virtual devices gets no configuration of its
    // own, and sway 1.7 then activates no pointer constraint at all; this is
    // its default for every seat made explicit.
    out << "seat * pointer_constraint enable\n";
    if (options.xwayland) {
        // Once XWayland answers, it lets this process's user in (it admits
        // only the compositor's user otherwise), then its display is written down.
        const passwd* self = getpwuid(geteuid());
        const std::string client = self ? self->pw_name : std::to_string(geteuid());
        std::ofstream(started) << "#!/bin/sh\n"
                               << "xhost +si:localuser:" << client << " >/dev/null 2>&1 || exit 1\n"
                               << "echo \"$DISPLAY\" > " << xdisplayFile << ".new\n"
                               << "mv " << xdisplayFile << ".new " << xdisplayFile << "\n";
        chmod(started.c_str(), 0755);
        // No focus from the pointer: the tests move it across windows whose
        // focus they check.
        out << "xwayland force\n"
            << "focus_follows_mouse no\n"
            << "exec " << started << "\n";
    } else {
        out << "xwayland disable\n"
            << "focus_on_window_activation focus\n";
    }
    out.close();
    chmod(config.c_str(), 0644);

    Process::Options compositor;
    compositor.argv = {"sway", "-c", config};
    compositor.environment = {"XDG_RUNTIME_DIR=" + runtimeDir_,
                              "HOME=" + runtimeDir_,
                              "WLR_BACKENDS=headless",
                              "WLR_RENDERER=pixman",
                              "WLR_HEADLESS_OUTPUTS=1",
                              "WLR_LIBINPUT_NO_DEVICES=1",
                              "LANG=C.UTF-8",
                              "WAYLAND_DISPLAY",
                              "WAYLAND_SOCKET",
                              "DISPLAY",
                              "SWAYSOCK"};
    compositor.outPath = compositor.errPath = log;
    compositor.asUnprivilegedUser = true;
    sway_ = std::make_unique<Process>(compositor);
    const bool up = sway_->ok() && WaitUntil(
                                       [&] {
                                           if (!sway_->Running()) return true;
                                           const std::string socket = FirstMatch(runtimeDir_ + "/wayland-[0-9]");
                                           ipcSocket_ = FirstMatch(runtimeDir_ + "/sway-ipc.*.sock");
                                           if (socket.empty() || ipcSocket_.empty()) return false;
                                           if (options.xwayland && !fs::exists(xdisplayFile)) return false;
                                           socketName_ = socket.substr(socket.rfind('/') + 1);
                                           return Run({"swaymsg", "-t", "get_version"}, 5s).status == 0;
                                       },
                                       kStartCeiling);
    if (options.xwayland) {
        std::istringstream words(ReadWholeFile(xdisplayFile));
        words >> display_;
    }
    if (!up || !sway_->Running() || socketName_.empty() || (options.xwayland && display_.empty())) {
        error_ = std::string("sway did not come up") + (options.xwayland ? " with XWayland" : "") +
                 "; its log: " + Tail(ReadWholeFile(log), 3000);
        return false;
    }
    // wtype's keyboard exists only while it runs: without one always there,
    // a short wtype's keys would be gone before a client had its keyboard,
    // and a keyboard that comes and goes takes the focus with it.
    Process::Options keeper;
    keeper.argv = {"wtype", "-s", "36000000", ""};
    keeper.environment = ClientEnvironment();
    keyboard_ = std::make_unique<Process>(keeper);
    if (!keyboard_->ok() || !WaitUntil(
                                [&] {
                                    CommandResult r = Run({"swaymsg", "-t", "get_seats"}, 5s);
                                    return r.out.find("\"keyboard\"") != std::string::npos;
                                },
                                kEventCeiling)) {
        error_ = "the seat did not get wtype's keyboard";
        return false;
    }
    return true;
}

void Sway::KillCompositor() {
    keyboard_.reset();
    if (sway_) sway_->Kill();
}

EnvironmentChanges Sway::ClientEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + runtimeDir_,
            "WAYLAND_DISPLAY=" + socketName_,
            "SWAYSOCK=" + ipcSocket_,
            display_.empty() ? "DISPLAY" : "DISPLAY=" + display_,
            "WAYLAND_SOCKET",
            "OGLW_BACKEND"};
}

CommandResult Sway::Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
    return RunWith(ClientEnvironment(), argv, timeout);
}

bool Sway::Command(const std::string& command) const {
    return Run({"swaymsg", command}, kEventCeiling).status == 0;
}

std::vector<View> Sway::Views() const {
    // One line per window: the client area is the container's window rect.
    const char* filter =
        R"(.. | objects | select(.type? == "con" or .type? == "floating_con") | select(.pid? != null) | )"
        R"([.id, .pid, .rect.x + .window_rect.x, .rect.y + .window_rect.y, .window_rect.width, .window_rect.height, )"
        R"((.focused|tostring), (.fullscreen_mode|tostring), (.inhibit_idle|tostring), (.visible|tostring), .name])"
        R"( | @tsv)";
    CommandResult r = Run({"sh", "-c", std::string("swaymsg -r -t get_tree | jq -r '") + filter + "'"}, kEventCeiling);
    std::vector<View> views;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        View v;
        std::string focused, fullscreen, inhibits, visible;
        if (!(fields >> v.id >> v.pid >> v.x >> v.y >> v.width >> v.height >> focused >> fullscreen >> inhibits >>
              visible))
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

std::optional<View> Sway::ViewOf(pid_t pid) const {
    std::optional<View> found;
    for (const View& v : Views())
        if (v.pid == pid) found = v;
    return found;
}

std::optional<View> Sway::WaitForView(pid_t pid, const std::function<bool(const View&)>& condition,
                                      std::chrono::milliseconds timeout, const std::function<void()>& meanwhile) const {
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

std::string Sway::OutputMode() const {
    CommandResult r =
        Run({"sh", "-c", "swaymsg -r -t get_outputs | jq -r '.[0].current_mode | \"\\(.width)x\\(.height)\"'"},
            kEventCeiling);
    return r.out.substr(0, r.out.find('\n'));
}

std::optional<Screenshot> Sway::TakeScreenshot() const {
    const std::string path = TempPath("shot.ppm");
    CommandResult r = Run({"grim", "-t", "ppm", path}, kEventCeiling);
    std::string data = ReadWholeFile(path);
    unlink(path.c_str());
    if (r.status != 0) return std::nullopt;
    return DecodePpm(data);
}

void Sway::Keys(const std::vector<std::string>& keys) const {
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

std::unique_ptr<Process> Sway::HoldKey(const std::string& key) const {
    Process::Options options;
    // Pressed, then held for as long as anyone waits; the release comes
    // when the object ends the process and its keyboard goes.
    options.argv = {"wtype", "-P", key, "-s", "36000000"};
    options.environment = ClientEnvironment();
    return std::make_unique<Process>(options);
}

void Sway::HoldKey(const std::string& key, std::chrono::milliseconds hold) const {
    Run({"wtype", "-P", key, "-s", std::to_string(hold.count()), "-p", key});
}

// ---------------------------------------------------------------------------

Weston::Weston(int width, int height) {
    dir_ = MakeDirectory("oglw-weston-");
    if (dir_.empty()) return;
    runtimeDir_ = dir_ + "/runtime";
    mkdir(runtimeDir_.c_str(), 0700);
    socketName_ = "wayland-oglw";
    Process::Options options;
    // --debug offers the screenshooter; no idle time: the output never blanks.
    options.argv = {"weston",
                    "--backend=headless-backend.so",
                    "--use-pixman",
                    "--width=" + std::to_string(width),
                    "--height=" + std::to_string(height),
                    "--socket=" + socketName_,
                    "--debug",
                    "--idle-time=0"};
    options.environment = {"XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + dir_, "WAYLAND_DISPLAY", "DISPLAY"};
    options.errPath = dir_ + "/weston.log";
    weston_ = std::make_unique<Process>(options);
    ok_ =
        weston_->ok() &&
        WaitUntil([&] { return !weston_->Running() || !FirstMatch(runtimeDir_ + "/" + socketName_ + ".lock").empty(); },
                  kStartCeiling) &&
        weston_->Running();
}

Weston::~Weston() {
    weston_.reset();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

EnvironmentChanges Weston::ClientEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=" + socketName_, "DISPLAY", "WAYLAND_SOCKET",
            "OGLW_BACKEND"};
}

std::optional<Screenshot> Weston::TakeScreenshot() const {
    // The screenshooter writes a PNG named for the time into its folder.
    const std::string folder = TempPath("shots");
    mkdir(folder.c_str(), 0755);
    std::optional<Screenshot> shot;
    if (RunWith(ClientEnvironment(), {"weston-screenshooter"}, kEventCeiling, folder).status == 0) {
        const std::string png = FirstMatch(folder + "/wayland-screenshot-*.png");
        const std::string ppm = folder + "/shot.ppm";
        if (!png.empty() && RunWith({}, {"convert", png, "ppm:" + ppm}, kEventCeiling).status == 0)
            shot = DecodePpm(ReadWholeFile(ppm));
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return shot;
}

// ---------------------------------------------------------------------------

bool ShowsCursorIn(const Screenshot& shot, int left, int top, int width, int height) {
    int black = 0, white = 0;
    for (int py = std::max(0, top); py < std::min(shot.height, top + height); ++py)
        for (int px = std::max(0, left); px < std::min(shot.width, left + width); ++px) {
            const uint32_t p = shot.At(px, py);
            black += Near(p, 0, 0, 0, 8);
            white += Near(p, 255, 255, 255, 8);
        }
    return black >= 8 && white >= 8;
}

bool ShowsCursorAt(const Screenshot& shot, int x, int y) {
    // The arrow of a 24-pixel theme lies right of and below its tip.
    return ShowsCursorIn(shot, x - 1, y - 1, 25, 25);
}

std::string VirtualPointerPath() {
    return BinaryDir() + "/tests/wayland/virtual_pointer";
}

VirtualPointer::VirtualPointer(const Sway& sway) {
    Process::Options options;
    options.argv = {VirtualPointerPath()};
    options.environment = sway.ClientEnvironment();
    options.pipeStdin = options.pipeStdout = true;
    client_ = std::make_unique<Process>(options);
    std::optional<std::string> first = client_->ReadLine(30s);
    ready_ = first && *first == "ready";
}

bool VirtualPointer::Command(const std::string& line) {
    if (!ready_ || !client_->Write(line + "\n")) return false;
    std::optional<std::string> answer = client_->ReadLine(kEventCeiling);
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
