// End-to-end helpers for a Wayland desktop: a private sway compositor on its
// headless backend with XWayland, started as an unprivileged user, keys
// through the virtual-keyboard protocol (wtype), pointer motion and buttons
// through the virtual-pointer protocol (our virtual_pointer client) and
// screenshots with grim.
//
// X programs under test reach the compositor's XWayland through display();
// the X helpers of x11_harness.h (Program, FindWindow, GetWindowGeometry)
// work on it unchanged. Nothing here is specific to XWayland but that
// display: a native Wayland client is started with WaylandEnvironment().
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/x11_harness.h"

namespace oglw::test {

// A process of the harness: its own process group, ended (the whole group)
// when the object goes away, and killed by the kernel when the test process
// dies first, however it dies.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> argv;
        std::vector<std::string> environment;  // the whole environment
        uid_t uid = (uid_t)-1;                 // run as this user; -1: as we are
        gid_t gid = (gid_t)-1;
        bool pipeStdin = false;   // a pipe for Write(); else /dev/null
        bool pipeStdout = false;  // a pipe for ReadLine(); else `outputPath`
        std::string outputPath;   // standard output and error; "" for /dev/null
    };
    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool Running();
    // Waits for the end; the exit code, or nullopt on time-out or a signal.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // SIGTERM to the group, SIGKILL after a grace period; reaps the child.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(3));
    bool Write(const std::string& text);
    // The next line of standard output, without its newline; nullopt on
    // time-out or end of output.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::optional<int> exitCode_;
    int stdin_ = -1, stdout_ = -1;
    std::string pending_;  // read but not yet returned
};

// sway on its headless backend (one output, pixman rendering) with XWayland.
// As root it runs as the system user "oglw-sway", made on first use; its
// runtime directory is private to that user, as sway wants.
class Sway {
public:
    explicit Sway(int width = 1024, int height = 768);
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    bool ok() const { return !display_.empty(); }
    // Why the compositor did not come up, with the end of its log.
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }  // XWayland's, ":1"
    const std::string& waylandDisplay() const { return wayland_; }
    const std::string& runtimeDir() const { return runtimeDir_; }
    // This process's environment with the compositor's sockets in it.
    std::vector<std::string> WaylandEnvironment() const;

    // Runs a Wayland client to its end (wtype, grim, swaymsg).
    CommandResult RunClient(const std::vector<std::string>& argv,
                            std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // swaymsg with these arguments; its JSON answer.
    CommandResult Message(const std::vector<std::string>& args) const;
    // The whole output, from grim.
    std::optional<Screenshot> TakeScreenshot() const;

    // Keys by their xkbcommon names ("Tab", "space", "Return", "Escape"),
    // pressed and released one after the other.
    void TypeKeys(const std::vector<std::string>& keys) const;
    // Presses `key`, holds it for `hold` and releases it.
    void HoldKey(const std::string& key, std::chrono::milliseconds hold) const;

private:
    bool Start(int width, int height);
    bool SeatHas(const char* capability) const;

    std::unique_ptr<ChildProcess> compositor_;
    std::unique_ptr<ChildProcess> keyboard_;
    std::string runtimeDir_, display_, wayland_, error_, logPath_;
};

// The test's mouse: a virtual pointer on the compositor's seat that lives
// as long as the object, so the seat keeps its pointer between moves.
class VirtualPointer {
public:
    explicit VirtualPointer(const Sway& sway);
    bool ok() const { return ready_; }
    // Relative motion, as a mouse makes it: the compositor sends its clients
    // relative-pointer events and moves its cursor.
    bool Move(double dx, double dy);
    // button: "left", "right" or "middle".
    bool Button(const std::string& button, bool down);
    bool Click(const std::string& button) { return Button(button, true) && Button(button, false); }
    bool Scroll(int clicks);

private:
    bool Command(const std::string& line);
    std::unique_ptr<ChildProcess> client_;
    bool ready_ = false;
};

// Where the virtual-pointer client was built.
std::string VirtualPointerPath();

}  // namespace oglw::test
