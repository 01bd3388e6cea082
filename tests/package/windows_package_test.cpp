// The Windows builds' SDK as a game's authors use it: the build's .zip
// (cpack) unpacked into a scratch folder, a game built outside the tree
// against it for Windows with CMake (find_package(oglw)) and with
// pkg-config, and both programs run under Wine: under their own caption,
// from the dialog and from the command line, full screen on a screen
// without an 800 x 600 mode (scaled, between black bars), and without their
// picture, when they end with exit code 1 and the error on stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/dialog_keys.h"
#include "support/support.h"
#include "support/wine.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

struct Target {
    const char* name;  // the test's
    const char* preset;
    const char* triplet;  // the mingw-w64 compilers' prefix
    const char* toolchain;
};

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.preset;
}

// The consumer game's own caption, on its dialog, window and boxes.
constexpr char kGameCaption[] = "Consumer game";

// Builds and the first Wine start are slow on a busy machine.
constexpr std::chrono::seconds kBuildCeiling{600};

class WindowsPackage : public ::testing::TestWithParam<Target> {};

// Runs `argv` and fails the test with its output when it does not succeed.
#define RUN_OR_FAIL(environment, ...)                                                   \
    do {                                                                                \
        const CommandResult oglwRun = RunWith(environment, __VA_ARGS__, kBuildCeiling); \
        ASSERT_EQ(oglwRun.status, 0) << oglwRun.out;                                    \
    } while (0)

TEST_P(WindowsPackage, AGameBuiltAgainstTheUnpackedZipRunsUnderWine) {
    const Target& target = GetParam();
    const WindowsBuild build = FindWindowsBuild(target.preset);
    OGLW_REQUIRE_WINDOWS_BUILD(build);
    const fs::path buildDir = fs::path(build.demoDir).parent_path();
    const fs::path work = TempDir(std::string("windows-package-") + target.preset);
    const std::string source = OGLW_SOURCE_DIR;

    // The .zip, and the SDK inside it.
    RUN_OR_FAIL({},
                {"cpack", "--config", (buildDir / "CPackConfig.cmake").string(), "-B", (work / "packages").string()});
    fs::path zip;
    for (const auto& entry : fs::directory_iterator(work / "packages"))
        if (entry.path().extension() == ".zip") zip = entry.path();
    ASSERT_FALSE(zip.empty()) << "cpack made no .zip";
    fs::create_directories(work / "sdk");
    RUN_OR_FAIL({}, {"cmake", "-E", "chdir", (work / "sdk").string(), "cmake", "-E", "tar", "xf", zip.string()});
    const fs::path sdk = work / "sdk" / zip.stem();
    for (const char* file :
         {"include/oglw/win32.h", "include/oglw/shell/shell.h", "include/oglw/version.h", "lib/liboglw_framework.a",
          "lib/liboglw_entry.a", "lib/cmake/oglw/oglwConfig.cmake", "lib/pkgconfig/oglw.pc"})
        EXPECT_TRUE(fs::exists(sdk / file)) << file << " is not in " << zip;
    EXPECT_FALSE(fs::exists(sdk / "include/oglw/headless")) << "the Windows SDK has no headless desktop";

    // With CMake: the toolchain's search is rooted in the compiler's folder,
    // so the package is named by its folder.
    const fs::path cmakeBuild = work / "cmake";
    RUN_OR_FAIL({}, {"cmake", "-S", source + "/tests/package/consumer", "-B", cmakeBuild.string(),
                     "-DCMAKE_TOOLCHAIN_FILE=" + source + "/cmake/toolchains/" + target.toolchain,
                     "-DCMAKE_BUILD_TYPE=Release", "-Doglw_DIR=" + (sdk / "lib/cmake/oglw").string()});
    RUN_OR_FAIL({}, {"cmake", "--build", cmakeBuild.string(), "-j", "4"});
    // With pkg-config: the cross compiler, the SDK's module, and the C++
    // runtime linked in, so the program needs only system DLLs.
    const CommandResult flags =
        RunWith({"PKG_CONFIG_PATH=" + (sdk / "lib/pkgconfig").string(), "PKG_CONFIG_LIBDIR=/nonexistent"},
                {"pkg-config", "--cflags", "--libs", "oglw"});
    ASSERT_EQ(flags.status, 0) << flags.out;
    const fs::path pcGame = work / "pkg-config-game.exe";
    RUN_OR_FAIL({}, {"sh", "-c",
                     std::string(target.triplet) + "-g++-win32 -std=c++20 -static -mwindows -o " + pcGame.string() +
                         " " + source + "/tests/package/consumer/game.cpp " + flags.out});

    // The game runs from the folder of its picture.
    fs::copy_file(source + "/tests/package/consumer/picture.bmp", work / "picture.bmp");
    const fs::path empty = work / "no-picture";
    fs::create_directories(empty);

    // No 800 x 600 mode on it: full screen is scaled.
    Xvfb x("1280x720x24");
    ASSERT_TRUE(x.ok());
    Wine wine(x.display());
    ASSERT_TRUE(wine.ok());
    for (const fs::path& game : {cmakeBuild / "game.exe", pcGame}) {
        SCOPED_TRACE(game.string());
        ASSERT_TRUE(fs::exists(game));
        {
            // Its options dialog under its own caption; windowed, the game
            // draws its three frames and quits.
            std::unique_ptr<Program> app = wine.Start(game.string(), work.string());
            const std::string dialog = WaitForWindow(x.display(), kGameCaption, 2 * kStartCeiling);
            ASSERT_FALSE(dialog.empty()) << app->Diagnostics();
            ASSERT_TRUE(FocusForTyping(x.display(), dialog));
            SendKeys(x.display(), OptionsDialogKeyNames(0, false, true));
            EXPECT_EQ(app->Wait(2 * kStartCeiling), std::optional<int>(0)) << app->Diagnostics();
        }
        {
            // Started from the command line: no dialog, the same end.
            std::unique_ptr<Program> app = wine.Start(game.string(), work.string(), {"--windowed", "--samples", "4"});
            EXPECT_EQ(app->Wait(2 * kStartCeiling), std::optional<int>(0)) << app->Diagnostics();
        }
        {
            // Full screen, staying until Escape: the screen keeps its mode,
            // the picture fills 960 x 720 from x = 160 in the game's clear
            // colour, and black bars are at the sides.
            std::unique_ptr<Program> app = wine.Start(game.string(), work.string(), {"--fullscreen", "stay"});
            const std::string window = WaitForWindow(x.display(), kGameCaption, 2 * kStartCeiling);
            ASSERT_FALSE(window.empty()) << app->Diagnostics();
            auto clearColour = [](uint32_t p) { return Near(p, 0, 128, 255); };
            auto black = [](uint32_t p) { return Near(p, 0, 0, 0); };
            std::optional<Screenshot> shot;
            ASSERT_TRUE(WaitUntil(
                [&] {
                    shot = TakeScreenshot(x.display());
                    return shot && shot->width == 1280 && shot->height == 720 && clearColour(shot->At(640, 360));
                },
                2 * kStartCeiling))
                << app->Diagnostics();
            for (int y : {5, 360, 715}) {
                for (int xAt : {5, 158, 1122, 1274}) EXPECT_TRUE(black(shot->At(xAt, y))) << xAt << ", " << y;
                for (int xAt : {165, 640, 1115}) EXPECT_TRUE(clearColour(shot->At(xAt, y))) << xAt << ", " << y;
            }
            ASSERT_TRUE(FocusForTyping(x.display(), window));
            // Held: the game reads Escape from the keyboard's state each frame.
            KeyDown(x.display(), "Escape");
            const std::optional<int> code = app->Wait(2 * kStartCeiling);
            KeyUp(x.display(), "Escape");
            EXPECT_EQ(code, std::optional<int>(0)) << app->Diagnostics();
        }
        {
            // Without its picture: the error box, then exit code 1 and the
            // box's text on stderr.
            std::unique_ptr<Program> app = wine.Start(game.string(), empty.string(), {"--windowed"});
            const std::string box = WaitForWindow(x.display(), kGameCaption, 2 * kStartCeiling);
            ASSERT_FALSE(box.empty()) << app->Diagnostics();
            ASSERT_TRUE(FocusForTyping(x.display(), box));
            SendKeys(x.display(), {"Return"});
            EXPECT_EQ(app->Wait(2 * kStartCeiling), std::optional<int>(1)) << app->Diagnostics();
            EXPECT_NE(app->Stderr().find("Can't load texture file"), std::string::npos) << app->Diagnostics();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, WindowsPackage,
                         ::testing::Values(Target{"x86", "windows-x86", "i686-w64-mingw32", "mingw-i686.cmake"},
                                           Target{"x64", "windows-x64", "x86_64-w64-mingw32", "mingw-x86_64.cmake"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
