// End-to-end helpers: a private Xvfb, programs started on it (process.h),
// xdotool input, window lookups and screenshots read back pixel by pixel.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

struct _XDisplay;  // Xlib's Display

namespace oglw::test {

// A private X server on a display it picks itself (-displayfd), ended when
// the object goes away.
class XServer {
public:
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return server_ != nullptr; }
    const std::string& display() const { return display_; }  // ":93"
    pid_t pid() const { return server_ ? server_->pid() : -1; }
    // Starts openbox on this display; returns false when it is not installed.
    bool StartWindowManager();
    // Ends the server now (tests of a vanishing display).
    void Kill();

protected:
    XServer() = default;
    // Starts the server whose command line `command` gives for the number
    // of the descriptor on which it is to write its display number.
    void Start(const std::function<std::vector<std::string>(const std::string& displayFd)>& command);

private:
    void CloseProbe();

    std::string display_;
    std::unique_ptr<Process> server_;
    std::unique_ptr<Process> wm_;
    _XDisplay* wmProbe_ = nullptr;  // held open while the server runs (see ManagesNewWindows)
};

// Xvfb, whose one screen size cannot change.
class Xvfb : public XServer {
public:
    // `screen` as Xvfb takes it, e.g. "800x600x24".
    explicit Xvfb(const std::string& screen = "1024x768x24");
};

// Xorg with the dummy video driver: a 1024 x 768 desktop whose display mode
// really switches (to 800 x 600 among others), as a monitor's does.
class XorgDummy : public XServer {
public:
    XorgDummy();
    ~XorgDummy();
    // Whether Xorg and its dummy driver are installed.
    static bool Available();
    // The current mode as xrandr reports it, e.g. "1024x768"; empty on failure.
    std::string CurrentMode() const;

private:
    std::string configPath_;
};

// Runs `argv` on `display` and waits for it; killed after `timeout`.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& display,
                         std::chrono::milliseconds timeout = kEventCeiling);

// Every visible window whose name is exactly `title`, as X window ids in
// decimal, in xdotool's order; empty when there is none.
std::vector<std::string> FindWindows(const std::string& display, const std::string& title);
// The first of them; empty when there is none.
std::string FindWindow(const std::string& display, const std::string& title);
// Waits for such a window to be shown; its id, or empty at the ceiling.
std::string WaitForWindow(const std::string& display, const std::string& title,
                          std::chrono::milliseconds timeout = kStartCeiling);

// Waits until `window` (from FindWindow) holds the keyboard focus, so keys
// sent next reach it; false when it did not get the focus in time.
bool WaitForFocus(const std::string& display, const std::string& window,
                  std::chrono::milliseconds timeout = kEventCeiling);

// Whether some client holds the pointer grabbed: a grab of our own is
// refused (one that is given is let go at once).
bool PointerGrabbed(const std::string& display);

// Whether top-level window `lower` lies below `upper` in the stacking order
// (both X window ids in decimal, as FindWindow gives them).
bool StackedBelow(const std::string& display, const std::string& lower, const std::string& upper);

// Geometry of a window as the X server reports it: the client area in root
// coordinates (xwininfo's absolute position, width and height).
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
std::optional<WindowGeometry> GetWindowGeometry(const std::string& display, const std::string& window);

// xdotool: keys ("Tab", "space", "Return", "Escape"), relative motion, clicks.
void SendKeys(const std::string& display, const std::vector<std::string>& keys);
void KeyDown(const std::string& display, const std::string& key);
void KeyUp(const std::string& display, const std::string& key);
void MoveMouseRelative(const std::string& display, int dx, int dy);
void MoveMouse(const std::string& display, int x, int y);
void Click(const std::string& display, int button);

// Another program's window ("Another program", 100 x 100) that takes the
// keyboard focus, as a user switching to it would; gone with the object.
class OtherWindow {
public:
    explicit OtherWindow(const std::string& display);
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    bool ok() const { return display_ != nullptr; }
    std::string id() const { return std::to_string(window_); }

private:
    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

// Maps, raises and focuses `window` (from FindWindow), as a user coming
// back to it from a taskbar does.
bool BringBackWindow(const std::string& display, const std::string& window);

// Asks the window manager to close `window` (_NET_CLOSE_WINDOW), as its
// close button does; the manager then sends the window WM_DELETE_WINDOW.
bool RequestWindowClose(const std::string& display, const std::string& window);

// A screenshot of the whole screen, from xwd.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top
    uint32_t At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
    // Writes the picture as a binary PPM (for looking at a failure).
    bool SavePpm(const std::string& path) const;
};
std::optional<Screenshot> TakeScreenshot(const std::string& display);

// Colour helpers.
inline int Red(uint32_t p) {
    return (int)((p >> 16) & 0xFF);
}
inline int Green(uint32_t p) {
    return (int)((p >> 8) & 0xFF);
}
inline int Blue(uint32_t p) {
    return (int)(p & 0xFF);
}
// Whether `p` is within `tolerance` of (r, g, b) in every channel.
bool Near(uint32_t p, int r, int g, int b, int tolerance = 8);

// The build's folder of test programs (for a test to find its helper binary).
std::string BinaryDir();
// The build's folder of the demo: paddleball and its two pictures.
std::string DemoDir();

// Makes sure `window` takes the keys sent next: when it does not hold the
// keyboard focus, gives it the focus (as a click on its caption would) and
// waits until it has it. Without a window manager our layer places the focus
// itself; Wine leaves it to the pointer. False when it never got it.
bool FocusForTyping(const std::string& display, const std::string& window);

}  // namespace oglw::test
