// OGLW_TRACE: a line on stderr for each call the system refused, with its
// reason, and nothing at all without the variable.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "support/process.h"
#include "support/support.h"
#include "support/x11_harness.h"

namespace {

using namespace oglw::test;

struct TraceRun {
    std::optional<int> status;
    std::string out, err;
};

// trace_app in `mode`, from a fresh folder, on `display` (none: empty).
TraceRun TraceApp(const std::string& mode, const std::string& display, const EnvironmentChanges& environment) {
    const std::string folder = TempDir("failure_trace_" + mode);
    Program app(BinaryDir() + "/tests/platform/trace_app", {mode}, display, folder, Launch{.environment = environment});
    TraceRun run;
    run.status = app.Wait(kEventCeiling);
    run.out = app.Stdout();
    run.err = app.Stderr();
    return run;
}

TEST(FailureTrace, FilesAndFaultsSayWhatFailedAndWhy) {
    const TraceRun traced = TraceApp("files", "", {"OGLW_TRACE=1"});
    EXPECT_EQ(traced.status, 0);
    EXPECT_EQ(traced.out, "0 0 0 0\n");
    EXPECT_EQ(traced.err,
              "oglw: CreateFileA(\"missing.bmp\"): No such file or directory\n"
              "oglw: CreateFileA(\".\"): not a regular file\n"
              "oglw: DeleteFileA(\"missing.bmp\"): No such file or directory\n"
              "oglw: GlobalAlloc: fails, as the test asked (call 1)\n");

    // Without the variable, or with it at 0, the same run writes nothing.
    for (const EnvironmentChanges& off : {EnvironmentChanges{"OGLW_TRACE"}, EnvironmentChanges{"OGLW_TRACE=0"}}) {
        const TraceRun quiet = TraceApp("files", "", off);
        EXPECT_EQ(quiet.status, 0);
        EXPECT_EQ(quiet.out, traced.out);
        EXPECT_EQ(quiet.err, "") << off[0];
    }
}

// A window manager that died leaves its check window's id on the root
// window; asking that window for its own property is an X error.
TEST(FailureTrace, AnXErrorNamesTheRequestTheResourceAndTheError) {
    Xvfb x("800x600x24");
    ASSERT_TRUE(x.ok());
    Display* d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    const Window gone = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(d, gone);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(d, root, check, XA_WINDOW, 32, PropModeReplace, (const unsigned char*)&gone, 1);
    XSync(d, False);

    const TraceRun traced = TraceApp("x11", x.display(), {"OGLW_TRACE=1"});
    EXPECT_EQ(traced.status, 0);
    EXPECT_EQ(traced.out, "1 800 600\n");  // no manager: the whole screen
    char line[128];
    std::snprintf(line, sizeof line, "oglw: X_GetProperty(0x%lx): BadWindow (invalid Window parameter)\n",
                  (unsigned long)gone);
    EXPECT_EQ(traced.err, line);

    const TraceRun quiet = TraceApp("x11", x.display(), {"OGLW_TRACE"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, traced.out);
    EXPECT_EQ(quiet.err, "");
    XCloseDisplay(d);
}

}  // namespace
