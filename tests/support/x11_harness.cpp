// X servers for the tests, xdotool's input, window lookups and xwd's
// screenshots decoded.
#include "support/x11_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/support.h"

namespace oglw::test {
namespace {

using namespace std::chrono_literals;

bool DisplayAnswers(const std::string& display) {
    return RunCommand({"xdpyinfo"}, display).status == 0;
}

// Whether a window manager takes a window mapped now: it sets the window's
// WM_STATE within a while. The probe is made on `dpy`, a connection the
// server keeps open while it runs: the server hands a closed connection's
// window ids to the next client that connects, and a manager that has not
// yet caught up with the probe's end would take that client's first window
// for the probe and leave it where the probe was.
bool ManagesNewWindows(Display* dpy) {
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
            managed = e.type == PropertyNotify && e.xproperty.window == probe && e.xproperty.atom == wmState &&
                      e.xproperty.state == PropertyNewValue;
        }
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        if (!managed) poll(&p, 1, 50);
    }
    XDestroyWindow(dpy, probe);
    XSync(dpy, True);  // the probe's events are dropped with it
    return managed;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

// The position of a colour mask's lowest bit.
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
    for (int attempt = 0; attempt < 3 && !server_; ++attempt) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        Process::Options options;
        options.argv = command("3");
        options.environment = {"DISPLAY="};
        options.passFd = fds[1];
        server_ = std::make_unique<Process>(options);
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + kStartCeiling;
        while (server_->ok() && number.find('\n') == std::string::npos) {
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
        if (server_->ok() && number.find('\n') != std::string::npos) {
            display_ = ":" + number.substr(0, number.find('\n'));
            if (WaitUntil([&] { return DisplayAnswers(display_); }, kStartCeiling)) return;
        }
        server_.reset();
        display_.clear();
    }
}

XServer::~XServer() {
    CloseProbe();
    wm_.reset();
    Kill();
}

void XServer::CloseProbe() {
    if (wmProbe_) XCloseDisplay(wmProbe_);
    wmProbe_ = nullptr;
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
    CloseProbe();  // before its server goes, which Xlib would take for a fatal error
    if (!server_) return;
    server_->Stop(10s);
    server_.reset();
}

bool XServer::StartWindowManager() {
    if (RunCommand({"sh", "-c", "command -v openbox"}, display_).status != 0) return false;
    Process::Options options;
    options.argv = {"openbox", "--sm-disable"};
    options.environment = {"DISPLAY=" + display_};
    wm_ = std::make_unique<Process>(options);
    // The manager is up once it manages a window mapped now. It announces
    // itself earlier, while it still sets itself up, and a window mapped in
    // that moment may never be managed at all.
    if (!wmProbe_) wmProbe_ = XOpenDisplay(display_.c_str());
    if (!wmProbe_) return false;
    return WaitUntil([&] { return ManagesNewWindows(wmProbe_); }, kStartCeiling);
}

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& display,
                         std::chrono::milliseconds timeout) {
    return RunWith({"DISPLAY=" + display}, argv, timeout);
}

std::string FindWindow(const std::string& display, const std::string& title) {
    const std::vector<std::string> ids = FindWindows(display, title);
    return ids.empty() ? "" : ids.front();
}

std::string WaitForWindow(const std::string& display, const std::string& title, std::chrono::milliseconds timeout) {
    std::string id;
    WaitUntil([&] { return !(id = FindWindow(display, title)).empty(); }, timeout);
    return id;
}

bool PointerGrabbed(const std::string& display) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return false;
    const int result = XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                    None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(dpy, CurrentTime);
    XCloseDisplay(dpy);
    return result == AlreadyGrabbed;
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
    bool focused = false;
    WaitUntil(
        [&] {
            CommandResult r = RunCommand({"xdotool", "getwindowfocus"}, display);
            focused = r.status == 0 && r.out.substr(0, r.out.find('\n')) == window;
            // A window that is gone never takes the focus.
            return focused || !GetWindowGeometry(display, window);
        },
        timeout);
    return focused;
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
    XStoreName(dpy, window_, "Another program");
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
    // A window that goes meanwhile (its program ended) is an answer, false,
    // not an X error that ends the test's process.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window w = (Window)std::stoul(window);
    XMapRaised(dpy, w);
    XSync(dpy, False);
    // Focus only once it is viewable again; no wait for one that is gone.
    bool viewable = false;
    WaitUntil(
        [&] {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy, w, &a)) return true;
            viewable = a.map_state == IsViewable;
            return viewable;
        },
        kEventCeiling);
    if (viewable) XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);
    XSetErrorHandler(previous);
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

std::string DemoDir() {
    return BinaryDir() + "/demo";
}

std::vector<std::string> FindWindows(const std::string& display, const std::string& title) {
    CommandResult r =
        RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, display, kEventCeiling);
    std::vector<std::string> ids;
    if (r.status != 0) return ids;
    std::istringstream lines(r.out);
    for (std::string id; std::getline(lines, id);)
        if (!id.empty()) ids.push_back(id);
    return ids;
}

bool FocusForTyping(const std::string& display, const std::string& window) {
    if (WaitForFocus(display, window, 0s)) return true;
    return BringBackWindow(display, window) && WaitForFocus(display, window, kEventCeiling);
}

}  // namespace oglw::test
