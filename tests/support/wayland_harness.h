// End-to-end helpers for the native Wayland backend: a private headless sway,
// programs started on it, keys from wtype, the compositor's view of its
// windows from its IPC tree, and screenshots from grim; and a private
// headless weston, a compositor that leaves the windows' frames to them.
//
// Every process started here runs in its own process group, is killed with
// it when its object goes away, and is killed by the kernel if the test
// process dies first (PR_SET_PDEATHSIG), so nothing outlives a test.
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

// A process of the test's: output to files, its own process group.
class Child {
public:
    struct Options {
        std::vector<std::string> environment;  // "NAME=value" sets, "NAME" removes, over this process's
        std::string workingDirectory;          // empty: this process's
        std::string outPath, errPath;          // empty: /dev/null
        bool asUnprivilegedUser = false;       // drop root to nobody first (sway refuses root)
    };
    Child(const std::vector<std::string>& argv, const Options& options);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool Running();
    // The exit code, or nullopt on time-out or when a signal ended it.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    void Kill();  // the whole group, now

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::optional<int> exitCode_;
};

// What sway shows of one window: the client area on the screen, and states.
struct View {
    std::string title;
    int pid = 0;
    int x = 0, y = 0, width = 0, height = 0;  // the client area in output pixels
    bool focused = false;
    bool fullscreen = false;
    bool inhibitsIdle = false;
    bool visible = false;
};

// Runs `argv` to its end with `environment` applied to this process's.
CommandResult RunWith(const std::vector<std::string>& environment, const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20),
                      const std::string& workingDirectory = "");

// A compositor the tests start programs on.
class Compositor {
public:
    virtual ~Compositor() = default;
    // The environment of programs on it: a Wayland session with no X
    // display, so the layer picks its Wayland backend by itself.
    virtual std::vector<std::string> ClientEnvironment() const = 0;
};

class SwaySession : public Compositor {
public:
    // A headless output of `width` x `height` pixels.
    explicit SwaySession(int width = 1024, int height = 768);
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    bool ok() const { return ok_; }
    const std::string& socketName() const { return socketName_; }  // WAYLAND_DISPLAY
    std::vector<std::string> ClientEnvironment() const override;

    CommandResult Run(const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // A sway command ("workspace 2", "[pid=42] kill"); true when sway took it.
    bool Command(const std::string& command) const;

    std::vector<View> Views() const;
    std::optional<View> ViewOf(pid_t pid) const;  // the program's one shown window
    // Waits for `pid`'s one window to satisfy `condition` and to keep its
    // place for a quarter of a second.
    // `meanwhile` runs at every look (a test's own event loop).
    std::optional<View> WaitForView(pid_t pid, const std::function<bool(const View&)>& condition,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(15),
                                    const std::function<void()>& meanwhile = {}) const;
    std::string OutputMode() const;  // "1024x768", the output's current mode

    std::optional<Screenshot> TakeScreenshot() const;

    // wtype: key names as keysyms ("Tab", "space", "Return", "Down", "F4"),
    // "shift+Tab" for a key with Shift held.
    void Keys(const std::vector<std::string>& keys) const;
    // A key held down while the object lives.
    std::unique_ptr<Child> HoldKey(const std::string& key) const;

    // Ends the compositor now (tests of a vanishing display).
    void KillCompositor();

private:
    std::string dir_;         // config, home, logs
    std::string runtimeDir_;  // XDG_RUNTIME_DIR, the compositor's
    std::string socketName_, ipcSocket_;
    std::unique_ptr<Child> sway_;
    std::unique_ptr<Child> keyboard_;  // keeps the seat's keyboard while wtype's come and go
    bool ok_ = false;
};

// weston on its headless backend, with its screenshooter: no xdg-decoration,
// no virtual keyboard, so its windows draw their own frames and take no keys.
class WestonSession : public Compositor {
public:
    explicit WestonSession(int width = 1024, int height = 768);
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    bool ok() const { return ok_; }
    std::vector<std::string> ClientEnvironment() const override;
    std::optional<Screenshot> TakeScreenshot() const;

private:
    std::string dir_, runtimeDir_, socketName_;
    std::unique_ptr<Child> weston_;
    bool ok_ = false;
};

// A program on a compositor, its standard output and error collected.
class SessionProgram {
public:
    SessionProgram(const Compositor& session, const std::string& path, const std::vector<std::string>& args,
                   const std::string& workingDirectory, const std::vector<std::string>& extraEnvironment = {});
    ~SessionProgram();

    pid_t pid() const { return child_->pid(); }
    bool Running() { return child_->Running(); }
    std::optional<int> Wait(std::chrono::milliseconds timeout) { return child_->Wait(timeout); }
    std::string Stdout() const;
    std::string Stderr() const;
    std::string Diagnostics() const { return Stdout() + Stderr(); }
    std::chrono::milliseconds CpuTime() const;

private:
    std::string outPath_, errPath_;
    std::unique_ptr<Child> child_;
};

}  // namespace oglw::test
