// End-to-end helpers for Wayland desktops: a private sway on its headless
// backend (with XWayland when a test asks for it) and a private headless
// weston, programs started on them (process.h's Program), keys from wtype,
// the pointer from our virtual-pointer client, the compositor's view of its
// windows from sway's IPC tree, and screenshots from grim or weston's
// screenshooter.
//
// X programs under test reach sway's XWayland through display(); the X
// helpers of x11_harness.h (FindWindow, GetWindowGeometry, ...) work on it
// unchanged. A native Wayland client is started with the compositor as its
// Session.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/x11_harness.h"

namespace oglw::test {

// What sway shows of one window: the client area on the screen, and states.
struct View {
    long id = 0;  // sway's container id, the window's for as long as it is shown
    std::string title;
    int pid = 0;
    int x = 0, y = 0, width = 0, height = 0;  // the client area in output pixels
    bool focused = false;
    bool fullscreen = false;
    bool inhibitsIdle = false;
    bool visible = false;
};

// A compositor the tests start programs on. Its ClientEnvironment() is a
// Wayland session with no X display (but XWayland's, where there is one),
// so the layer picks its backend by itself.
class Compositor : public Session {};

// sway on its headless backend: one output, pixman rendering, no input
// devices but the test's own. It refuses to run as root: as root it runs as
// nobody, in a private runtime directory.
class Sway : public Compositor {
public:
    struct Options {
        int width = 1024, height = 768;  // the output, in pixels
        int refreshHz = 0;               // the output's refresh; 0 for the compositor's own (60)
        bool xwayland = false;           // with XWayland, on display()
    };
    Sway();  // 1024 x 768, no XWayland
    explicit Sway(const Options& options);
    ~Sway() override;
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    bool ok() const { return ok_; }
    // Why the compositor did not come up, with the end of its log.
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }        // XWayland's (":1"); empty without it
    const std::string& socketName() const { return socketName_; }  // WAYLAND_DISPLAY
    EnvironmentChanges ClientEnvironment() const override;

    // Runs a client of the compositor to its end (swaymsg, grim, wtype).
    CommandResult Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = kEventCeiling) const;
    // A sway command ("workspace 2", "[pid=42] kill"); true when sway took it.
    bool Command(const std::string& command) const;

    std::vector<View> Views() const;
    std::optional<View> ViewOf(pid_t pid) const;  // the program's one shown window
    // Waits for `pid`'s one window to satisfy `condition` and to keep its
    // place for a quarter of a second.
    // `meanwhile` runs at every look (a test's own event loop).
    std::optional<View> WaitForView(pid_t pid, const std::function<bool(const View&)>& condition,
                                    std::chrono::milliseconds timeout = kEventCeiling,
                                    const std::function<void()>& meanwhile = {}) const;
    std::string OutputMode() const;  // "1024x768", the output's current mode

    // The whole output, from grim. The headless output has no cursor
    // plane: the compositor draws its cursor into the picture, as the user
    // sees it (with or without grim's -c).
    std::optional<Screenshot> TakeScreenshot() const;

    // wtype: key names as keysyms ("Tab", "space", "Return", "Down", "F4"),
    // "shift+Tab" for a key with Shift held, pressed and released in turn.
    void Keys(const std::vector<std::string>& keys) const;
    // A key held down while the object lives.
    std::unique_ptr<Process> HoldKey(const std::string& key) const;
    // Presses `key`, holds it for `hold` and releases it.
    void HoldKey(const std::string& key, std::chrono::milliseconds hold) const;

    // Ends the compositor now (tests of a vanishing display).
    void KillCompositor();

private:
    bool Start(const Options& options);

    std::string dir_;         // config, home, logs
    std::string runtimeDir_;  // XDG_RUNTIME_DIR, the compositor's
    std::string socketName_, ipcSocket_, display_, error_;
    std::unique_ptr<Process> sway_;
    std::unique_ptr<Process> keyboard_;  // keeps the seat's keyboard while wtype's come and go
    bool ok_ = false;
};

// weston on its headless backend, with its screenshooter: no xdg-decoration,
// no virtual keyboard, so its windows draw their own frames and take no keys.
class Weston : public Compositor {
public:
    explicit Weston(int width = 1024, int height = 768);
    ~Weston() override;
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    bool ok() const { return ok_; }
    EnvironmentChanges ClientEnvironment() const override;
    std::optional<Screenshot> TakeScreenshot() const;

private:
    std::string dir_, runtimeDir_, socketName_;
    std::unique_ptr<Process> weston_;
    bool ok_ = false;
};

// The test's mouse: a virtual pointer on sway's seat that lives as long as
// the object, so the seat keeps its pointer between moves.
class VirtualPointer {
public:
    explicit VirtualPointer(const Sway& sway);
    bool ok() const { return ready_; }
    // Relative motion, as a mouse makes it: the compositor sends its clients
    // relative-pointer events and moves its cursor.
    bool Move(double dx, double dy);
    // Puts the compositor's cursor on a point of the output: into the
    // top-left corner (the output holds it there), then by (x, y) from
    // there. A pointer confined to a window goes from the window's corner.
    bool MoveTo(int x, int y) { return Move(-10000, -10000) && Move(x, y); }
    // button: "left", "right" or "middle".
    bool Button(const std::string& button, bool down);
    bool Click(const std::string& button) { return Button(button, true) && Button(button, false); }
    bool Scroll(int clicks);

private:
    bool Command(const std::string& line);
    std::unique_ptr<Process> client_;
    bool ready_ = false;
};

// Whether `shot` shows the pointer's arrow in the rectangle: the pure black
// and white of the usual cursor themes' arrow, where nothing else has both.
bool ShowsCursorIn(const Screenshot& shot, int left, int top, int width, int height);
// Whether it shows the arrow with its tip at (x, y).
bool ShowsCursorAt(const Screenshot& shot, int x, int y);

// Where the virtual-pointer client was built.
std::string VirtualPointerPath();

}  // namespace oglw::test
