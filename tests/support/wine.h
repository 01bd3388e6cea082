// The Windows builds' programs under Wine, on a test's X server, driven as
// our own programs are: Program, xdotool, screenshots.
//
// Each test program gets a fresh Wine prefix of its own, made on first use
// and removed when the program ends; every Wine process of it (the program,
// the server and the services Wine starts) ends with the Wine object of the
// test that started it.
#pragma once

#include <memory>
#include <string>

#include "support/x11_harness.h"

namespace oglw::test {

// A Windows build of the framework: the presets windows-x86 (the 32-bit
// target the framework was designed for) and windows-x64.
struct WindowsBuild {
    std::string preset;
    std::string demoDir;  // its paddleball.exe and the two pictures; empty when not built
    std::string Exe() const { return demoDir + "/paddleball.exe"; }
};

// The build of `preset` under OGLW_WINDOWS_BUILDS (scripts/test sets it),
// else under the source tree's build/ folder, where the presets put it.
WindowsBuild FindWindowsBuild(const std::string& preset);

// Why `build` cannot run here (not built, no Wine), or "" when it can.
std::string WhyWindowsBuildCannotRun(const WindowsBuild& build);

// Whether a Windows build that cannot run fails the test (OGLW_REQUIRE_WINDOWS_BUILDS,
// set by scripts/test) rather than skipping it.
bool WindowsBuildsRequired();

// Wine for one test on one display.
class Wine {
public:
    explicit Wine(const std::string& display);
    // Ends every process of the prefix (wineserver -k) and waits for the server.
    ~Wine();
    Wine(const Wine&) = delete;
    Wine& operator=(const Wine&) = delete;

    // Whether the prefix is ready (made on first use, which takes a while).
    bool ok() const { return ok_; }
    // `exe` under wine with `args`, in `directory`; the program sees
    // `launch`'s environment.
    std::unique_ptr<Program> Start(const std::string& exe, const std::string& directory,
                                   const std::vector<std::string>& args = {}, const Launch& launch = {}) const;

private:
    std::string display_;
    bool ok_ = false;
};

}  // namespace oglw::test

// Skips the test, or fails it where the Windows builds are required, when
// `build` (a WindowsBuild) cannot run here.
#define OGLW_REQUIRE_WINDOWS_BUILD(build)                                              \
    do {                                                                               \
        const std::string oglwWhy = ::oglw::test::WhyWindowsBuildCannotRun(build);     \
        if (!oglwWhy.empty()) {                                                        \
            if (::oglw::test::WindowsBuildsRequired()) FAIL() << oglwWhy;              \
            GTEST_SKIP() << oglwWhy << " (set OGLW_REQUIRE_WINDOWS_BUILDS=1 to fail)"; \
        }                                                                              \
    } while (0)
