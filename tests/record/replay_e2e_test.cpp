// Real runs of paddleball recorded where a player plays them (Xvfb driven
// with xdotool, native Wayland under sway, the 32-bit Windows build under
// Wine) and replayed on the headless desktop and on X11: every frame's hash
// equal, and a replay that meets a changed picture, a changed game or a
// damaged recording stops with one line and its exit code.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <utility>

#include <oglw/record/format.h>

#include "support/demo_view.h"
#include "support/dialog_keys.h"
#include "support/dialog_look.h"
#include "support/wayland_harness.h"
#include "support/wine.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

constexpr int kDiverged = 3;  // REPLAY_DIVERGED
constexpr int kUnusable = 4;  // REPLAY_UNUSABLE_FILE
// The frames a recorded run holds at the least: the replays look past frame 100.
constexpr int kFramesToRecord = 150;

// A folder of its own for each test program's files, removed at the end.
const fs::path& Scratch() {
    static const fs::path dir = [] {
        std::string pattern = BinaryDir() + "/tests/record/replay_XXXXXX";
        if (!mkdtemp(pattern.data())) return fs::path();
        std::atexit([] { fs::remove_all(Scratch()); });
        return fs::path(pattern);
    }();
    return dir;
}

std::string Paddleball() {
    return DemoDir() + "/paddleball";
}

// How a replay ended.
struct Replay {
    std::optional<int> code;
    std::string err;
    int frames = -1, hashesEqual = -1;  // from the whole run's line

    bool Whole() const { return code == 0 && frames > 0 && err.find("the whole run replayed") != std::string::npos; }
};

Replay Finish(Program& app) {
    Replay r;
    r.code = app.Wait(kStartCeiling);
    r.err = app.Stderr();
    std::smatch m;
    if (std::regex_search(r.err, m, std::regex("(\\d+) frames, (\\d+) frame hashes equal"))) {
        r.frames = std::stoi(m[1]);
        r.hashesEqual = std::stoi(m[2]);
    }
    return r;
}

// Replays `recording` with `program` in `folder` on the headless desktop (no
// display in its environment); `more` is added to its environment.
Replay ReplayHeadless(const fs::path& recording, const std::string& program = Paddleball(),
                      const std::string& folder = DemoDir(), const EnvironmentChanges& more = {}) {
    EnvironmentChanges environment = {"DISPLAY", "WAYLAND_DISPLAY", "OGLW_BACKEND",
                                      "OGLW_REPLAY=" + recording.string()};
    environment.insert(environment.end(), more.begin(), more.end());
    Program app(program, {}, "", folder, Launch{.environment = environment});
    return Finish(app);
}

// Replays `recording` on a fresh X server of `screen`, its window shown.
Replay ReplayOnX11(const fs::path& recording, const std::string& screen = "800x600x24") {
    Xvfb x(screen);
    if (!x.ok()) return {};
    Program app(Paddleball(), {}, x.display(), DemoDir(), Launch{.environment = {"OGLW_REPLAY=" + recording.string()}});
    return Finish(app);
}

// The paddle moved both ways by the mouse, the ball bouncing meanwhile.
template <typename Move, typename Paddle>
std::string PlayWithTheMouse(Move move, Paddle paddle) {
    PaddlePosition game{100};
    if (!StartPaddleAt(game.position, move, paddle)) return "the paddle never followed the mouse";
    return FollowSteps(game, {200, -150, 300, -250, 120, 90}, move, paddle);
}

// Waits until the ball has been seen in `frames` places, one after another
// (it moves every frame, so as many frames at least have been drawn), and
// says whether it was. A run recorded on a busy machine then still holds the
// frames the replays look at.
bool SeeTheBallMove(const std::string& display, int frames) {
    int seen = 0;
    std::pair<int, int> last{-1, -1};
    return WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(display);
            if (!shot) return false;
            std::pair<int, int> corner{shot->width, shot->height};
            for (int y = 0; y < std::min(shot->height, 540); ++y)
                for (int x = 0; x < shot->width; ++x)
                    if (IsBall(shot->At(x, y))) corner = std::min(corner, std::pair<int, int>{y, x});
            if (corner.first < shot->height && corner != last) {
                last = corner;
                ++seen;
            }
            return seen >= frames;
        },
        4 * kEventCeiling);
}

// Plays paddleball on `display` from its options dialog: full screen without
// vsync (a choice other than the dialog's first, so a replay that shows the
// dialog shows it changed), the mouse both ways, then the ball seen moving for the frames a recording
// must hold. Empty when all went as it should; else what went wrong.
std::string PlayFullScreen(const std::string& display) {
    SendKeys(display, OptionsDialogKeyNames(0, true, false));
    auto move = [&](int dx) {
        MoveMouseRelative(display, dx, 0);
        return true;
    };
    auto paddle = [&] {
        std::optional<Screenshot> shot = TakeScreenshot(display);
        return shot ? PaddleLeft(*shot, 0, 560, 800) : -1;
    };
    const std::string played = PlayWithTheMouse(move, paddle);
    if (!played.empty()) return played;
    return SeeTheBallMove(display, kFramesToRecord) ? "" : "the ball stopped moving";
}

// A player's run of paddleball on Xvfb, recorded with a hash of every frame:
// the dialog answered with its keys (full screen, no vsync), the mouse
// moved, Escape.
const fs::path& RecordedOnX11() {
    static const fs::path path = [] {
        const fs::path file = Scratch() / "x11.rec";
        Xvfb x("800x600x24");
        Program app(Paddleball(), {}, x.display(), DemoDir(),
                    Launch{.environment = {"OGLW_RECORD=" + file.string(), "OGLW_RECORD_HASH_EVERY=1"}});
        const std::string dialog = WaitForWindow(x.display(), kCaption);
        if (dialog.empty() || !FocusForTyping(x.display(), dialog)) return fs::path();
        const std::string played = PlayFullScreen(x.display());
        KeyDown(x.display(), "Escape");
        const std::optional<int> code = app.Wait(kEventCeiling);
        KeyUp(x.display(), "Escape");
        if (!played.empty() || code != 0) {
            ADD_FAILURE() << "the recorded run: " << played << " " << app.Diagnostics();
            return fs::path();
        }
        return file;
    }();
    return path;
}

// paddleball windowed on a headless sway's native Wayland, recorded with a
// hash of every frame: the dialog's keys, some frames of the bouncing
// ball, Escape.
fs::path RecordOnWayland(std::string* diagnostics) {
    const fs::path file = Scratch() / "wayland.rec";
    Sway sway;
    if (!sway.ok()) {
        *diagnostics = sway.error();
        return {};
    }
    Program app(Paddleball(), {}, sway, DemoDir(),
                Launch{.environment = {"OGLW_RECORD=" + file.string(), "OGLW_RECORD_HASH_EVERY=1"}});
    const bool dialog =
        sway.WaitForView(app.pid(), [](const View& v) { return v.focused && v.width < 300; }).has_value();
    if (dialog) sway.Keys(OptionsDialogKeyNames(0, false, true));
    const std::optional<View> game =
        dialog ? sway.WaitForView(app.pid(), [](const View& v) { return v.focused && v.width >= 800; }) : std::nullopt;
    const bool drawn = game && WaitUntil(
                                   [&] {
                                       std::optional<Screenshot> shot = sway.TakeScreenshot();
                                       return shot && CountPixels(*shot, game->x, game->y, 800, 540, IsBall) > 50;
                                   },
                                   kEventCeiling);
    std::optional<int> code;
    if (drawn) {
        std::unique_ptr<Process> escape = sway.HoldKey("Escape");
        code = app.Wait(kEventCeiling);
    }
    *diagnostics = app.Diagnostics();
    return code == 0 ? file : fs::path();
}

// A Windows build under Wine on Xvfb, recorded as a player plays
// it: full screen, the mouse, Escape.
fs::path RecordUnderWine(const WindowsBuild& build, std::string* diagnostics) {
    const fs::path file = Scratch() / (build.preset + ".rec");
    Xvfb x("800x600x24");
    Wine wine(x.display());
    if (!x.ok() || !wine.ok()) return {};
    // Wine's own drive for the Unix root, as a Windows program names a file.
    std::unique_ptr<Program> app =
        wine.Start(build.Exe(), build.demoDir, {},
                   Launch{.environment = {"OGLW_RECORD=Z:" + file.string(), "OGLW_RECORD_HASH_EVERY=1"}});
    const std::string dialog = WaitForWindow(x.display(), kCaption, 2 * kStartCeiling);
    if (dialog.empty() || !FocusForTyping(x.display(), dialog)) {
        *diagnostics = app->Diagnostics();
        return {};
    }
    const std::string played = PlayFullScreen(x.display());
    KeyDown(x.display(), "Escape");
    const std::optional<int> code = app->Wait(2 * kEventCeiling);
    KeyUp(x.display(), "Escape");
    *diagnostics = played + " " + app->Diagnostics();
    return played.empty() && code == 0 ? file : fs::path();
}

// What a replay on X11 shows of a box: the screen and the box's client area.
struct SeenBox {
    Screenshot shot;
    WindowGeometry client;
    bool HasInk(const Box& b) const { return oglw::test::HasInk(shot, client.x, client.y, b); }
};

// Waits until a window with the framework's caption, narrower than a game's,
// shows what `shows` looks for. The replay is held (SIGSTOP) while each
// screenshot is taken and judged, so a box that is up for a moment only is
// not missed on a busy machine; it goes on afterwards however this ends.
template <typename Shows>
std::optional<SeenBox> SeeABox(Program& app, const std::string& display, Shows shows) {
    std::optional<SeenBox> seen;
    WaitUntil(
        [&] {
            for (const std::string& window : FindWindows(display, kCaption)) {
                const std::optional<WindowGeometry> client = GetWindowGeometry(display, window);
                if (!client || client->width >= 400) continue;
                kill(app.pid(), SIGSTOP);
                const std::optional<Screenshot> shot = TakeScreenshot(display);
                kill(app.pid(), SIGCONT);
                if (shot && shows(SeenBox{*shot, *client})) seen = SeenBox{*shot, *client};
                if (seen) return true;
            }
            return false;
        },
        kStartCeiling);
    kill(app.pid(), SIGCONT);
    return seen;
}

std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A recording's bytes, changed inside, written with their checksum made to
// match again: the replay judges the change, not the damage.
void WriteResealed(const fs::path& path, std::vector<char> bytes) {
    const uint64_t sum = oglw::record::Fnv1a(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + size_t(i)] = char(sum >> (8 * i));
    WriteAll(path, bytes);
}

// The calls of a recording; none when it does not read.
oglw::record::Recording Parse(const std::vector<char>& bytes) {
    oglw::record::Recording parsed;
    std::string error;
    if (!oglw::record::ParseRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &parsed, &error))
        ADD_FAILURE() << error;
    return parsed;
}

TEST(RecordAndReplay, ARunOnX11ReplaysHeadlessAndOnX11WithEveryFrameEqual) {
    const fs::path recording = RecordedOnX11();
    ASSERT_FALSE(recording.empty());
    for (const Replay& r : {ReplayHeadless(recording), ReplayOnX11(recording), ReplayOnX11(recording, "1024x768x24")}) {
        EXPECT_TRUE(r.Whole()) << r.err;
        EXPECT_EQ(r.hashesEqual, r.frames) << r.err;  // every frame was hashed, and every hash equal
        EXPECT_GT(r.frames, 100) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// On a real display the replay shows the dialog with the recorded choices
// (full screen, no vsync: not the dialog's first ones) and presses Ok
// itself; the run then replays frame for frame.
TEST(RecordAndReplay, AReplayOnX11ShowsTheDialogWithTheRecordedChoices) {
    const fs::path recording = RecordedOnX11();
    ASSERT_FALSE(recording.empty());
    Xvfb x("1024x768x24");
    ASSERT_TRUE(x.ok());
    Program app(Paddleball(), {}, x.display(), DemoDir(),
                Launch{.environment = {"OGLW_REPLAY=" + recording.string(), "OGLW_REPLAY_PACE=recorded"}});
    const std::optional<SeenBox> dialog =
        SeeABox(app, x.display(), [](const SeenBox& seen) { return seen.HasInk(kLabel) && seen.HasInk(kOkText); });
    ASSERT_TRUE(dialog.has_value()) << app.Diagnostics();
    EXPECT_TRUE(dialog->HasInk(kFullScreenMark));
    EXPECT_FALSE(dialog->HasInk(kVsyncMark));
    const Replay r = Finish(app);
    EXPECT_TRUE(r.Whole()) << r.err;
    EXPECT_EQ(r.hashesEqual, r.frames) << r.err;
}

// A run that ends in an error box (a picture missing): on X11 the replay
// shows the box and answers it, and ends with the recorded exit code, as
// it does unshown on the headless desktop.
TEST(RecordAndReplay, ARunEndingInAnErrorBoxReplaysWithTheBoxShown) {
    const fs::path folder = Scratch() / "no_ball";
    fs::create_directories(folder);
    fs::copy_file(fs::path(DemoDir()) / "paddle_small.bmp", folder / "paddle_small.bmp",
                  fs::copy_options::overwrite_existing);
    const fs::path recording = Scratch() / "error_box.rec";
    auto errorIcon = [](const SeenBox& seen) {
        const Box icon{12, 12, 44, 44};  // the box's icon, top left in its client area
        for (int cy = icon.top; cy < icon.bottom; ++cy)
            for (int cx = icon.left; cx < icon.right; ++cx) {
                const uint32_t p = seen.shot.At(seen.client.x + cx, seen.client.y + cy);
                if (Red(p) > 160 && Green(p) < 80 && Blue(p) < 80) return true;
            }
        return false;
    };
    {
        Xvfb x("800x600x24");
        ASSERT_TRUE(x.ok());
        Program app(Paddleball(), {}, x.display(), folder.string(),
                    Launch{.environment = {"OGLW_RECORD=" + recording.string()}});
        const std::string dialog = WaitForWindow(x.display(), kCaption);
        ASSERT_TRUE(!dialog.empty() && FocusForTyping(x.display(), dialog)) << app.Diagnostics();
        SendKeys(x.display(), {"Return"});
        ASSERT_TRUE(SeeABox(app, x.display(), errorIcon).has_value()) << app.Diagnostics();
        const std::string box = FindWindow(x.display(), kCaption);
        ASSERT_TRUE(!box.empty() && FocusForTyping(x.display(), box)) << app.Diagnostics();
        SendKeys(x.display(), {"Return"});
        ASSERT_EQ(app.Wait(kEventCeiling), 1) << app.Diagnostics();
    }
    Xvfb x("800x600x24");
    ASSERT_TRUE(x.ok());
    Program app(Paddleball(), {}, x.display(), folder.string(),
                Launch{.environment = {"OGLW_REPLAY=" + recording.string(), "OGLW_REPLAY_PACE=recorded"}});
    EXPECT_TRUE(SeeABox(app, x.display(), errorIcon).has_value()) << app.Diagnostics();
    for (const Replay& r : {Finish(app), ReplayHeadless(recording, Paddleball(), folder.string())}) {
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find("whole run replayed: 0 frames, 0 frame hashes equal; ending with the recorded exit code 1"),
                  std::string::npos)
            << r.err;
    }
}

// A recorded choice the shown dialog cannot hold (a sample count its list
// does not offer) ends the dialog otherwise than recorded: the replay stops.
TEST(RecordAndReplay, ADialogThatCannotHoldTheRecordedChoiceStopsTheReplay) {
    const fs::path recording = RecordedOnX11();
    ASSERT_FALSE(recording.empty());
    std::vector<char> bytes = ReadAll(recording);
    const oglw::record::Recording parsed = Parse(bytes);
    ASSERT_FALSE(parsed.records.empty());
    ASSERT_EQ(parsed.records.front().kind, oglw::record::Kind::Options);
    bytes[parsed.records.front().offset + 9] = 16;  // the samples, after the kind, the result and four flags
    const fs::path changed = Scratch() / "sixteen_samples.rec";
    WriteResealed(changed, bytes);

    const Replay r = ReplayOnX11(changed);
    EXPECT_EQ(r.code, kDiverged) << r.err;
    EXPECT_NE(r.err.find("the options dialog shown at call #1 in frame 0 ends Ok: full screen on, vsync off, "
                         "multisampling off, 0 samples where the recording holds Ok: full screen on, vsync off, "
                         "multisampling off, 16 samples"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(RecordAndReplay, ARunOnNativeWaylandReplaysOnX11AndHeadless) {
    std::string diagnostics;
    const fs::path recording = RecordOnWayland(&diagnostics);
    ASSERT_FALSE(recording.empty()) << diagnostics;
    for (const Replay& r : {ReplayOnX11(recording, "1024x768x24"), ReplayHeadless(recording)}) {
        EXPECT_TRUE(r.Whole()) << r.err;
        EXPECT_EQ(r.hashesEqual, r.frames) << r.err;
    }
}

TEST(RecordAndReplayWine, ARunOfThe32BitWindowsBuildReplaysOnLinux) {
    const WindowsBuild build = FindWindowsBuild("windows-x86");
    OGLW_REQUIRE_WINDOWS_BUILD(build);
    std::string diagnostics;
    const fs::path recording = RecordUnderWine(build, &diagnostics);
    ASSERT_FALSE(recording.empty()) << diagnostics;
    // Every call the Windows build learned replays on ours, to the recorded
    // exit code. The 32-bit build draws on the i386 Mesa, which rounds the
    // clear colour otherwise than ours (docs/recording.md): the recording
    // says so, and the replay compares no frame, saying why, once.
    const Replay r = ReplayHeadless(recording);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("oglw replay: frame hashes are not compared: recorded by a 32-bit build, replayed by a "
                         "64-bit one"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("frames, frame hashes not compared; ending with the recorded exit code 0"), std::string::npos)
        << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("replayed: [1-9][0-9]{2,} frames"))) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    // Compared all the same, they differ from the first frame.
    const Replay checked = ReplayHeadless(recording, Paddleball(), DemoDir(), {"OGLW_REPLAY_FRAMES=checked"});
    EXPECT_EQ(checked.code, kDiverged) << checked.err;
    EXPECT_NE(checked.err.find("frame 0 differs from the recording"), std::string::npos) << checked.err;
}

// The 64-bit build runs on the same Mesa as ours: its run under Wine
// replays on Linux frame for frame.
TEST(RecordAndReplayWine, ARunOfThe64BitWindowsBuildReplaysOnLinuxWithEveryFrameEqual) {
    const WindowsBuild build = FindWindowsBuild("windows-x64");
    OGLW_REQUIRE_WINDOWS_BUILD(build);
    std::string diagnostics;
    const fs::path recording = RecordUnderWine(build, &diagnostics);
    ASSERT_FALSE(recording.empty()) << diagnostics;
    const Replay r = ReplayHeadless(recording);
    EXPECT_TRUE(r.Whole()) << r.err;
    EXPECT_EQ(r.hashesEqual, r.frames) << r.err;
    EXPECT_GT(r.frames, 100) << r.err;
}

TEST(RecordAndReplay, AChangedPictureStopsTheReplayAtTheFile) {
    const fs::path recording = RecordedOnX11();
    ASSERT_FALSE(recording.empty());
    const fs::path folder = Scratch() / "changed_picture";
    fs::create_directories(folder);
    for (const char* name : {"Ball1.bmp", "paddle_small.bmp"})
        fs::copy_file(fs::path(DemoDir()) / name, folder / name, fs::copy_options::overwrite_existing);
    std::vector<char> ball = ReadAll(folder / "Ball1.bmp");
    ball[ball.size() - 7] ^= 0x40;  // one pixel a shade off
    WriteAll(folder / "Ball1.bmp", ball);

    const Replay r = ReplayHeadless(recording, Paddleball(), folder.string());
    EXPECT_EQ(r.code, kDiverged) << r.err;
    EXPECT_NE(r.err.find("Ball1.bmp differs from the recorded one"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("in frame 0"), std::string::npos) << r.err;  // before any frame drew the ball

    fs::remove(folder / "Ball1.bmp");
    const Replay missing = ReplayHeadless(recording, Paddleball(), folder.string());
    EXPECT_EQ(missing.code, kDiverged) << missing.err;
    EXPECT_NE(missing.err.find("Ball1.bmp cannot be read"), std::string::npos) << missing.err;
}

TEST(RecordAndReplay, AGameWithAChangedRuleStopsAtTheFirstFrameThatDiffers) {
    const fs::path recording = RecordedOnX11();
    ASSERT_FALSE(recording.empty());
    const Replay r = ReplayHeadless(recording, BinaryDir() + "/tests/record/changed_rule_paddleball");
    EXPECT_EQ(r.code, kDiverged) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("frame 100 differs from the recording: recorded [0-9a-f]{16}, "
                                                    "found [0-9a-f]{16}; the last call that matched: #[0-9]+, ")))
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(RecordAndReplay, ADamagedOrForeignRecordingIsRefusedWithOneLine) {
    const fs::path recording = RecordedOnX11();
    ASSERT_FALSE(recording.empty());
    const std::vector<char> bytes = ReadAll(recording);
    struct Case {
        const char* name;
        std::vector<char> bytes;
        const char* reason;
    };
    std::vector<char> flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x01;
    const std::vector<Case> cases = {
        {"half", std::vector<char>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), "truncated at byte"},
        {"all but its checksum", std::vector<char>(bytes.begin(), bytes.end() - 8), "truncated at byte"},
        {"one bit flipped", flipped, "corrupted: its checksum does not match"},
        {"empty", {}, "not a recording of a run"},
        {"a picture", ReadAll(fs::path(DemoDir()) / "Ball1.bmp"), "not a recording of a run"},
    };
    for (const Case& c : cases) {
        const fs::path file = Scratch() / (std::string(c.name) + ".rec");
        WriteAll(file, c.bytes);
        const Replay r = ReplayHeadless(file);
        EXPECT_EQ(r.code, kUnusable) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    }
    const Replay none = ReplayHeadless(Scratch() / "no such recording.rec");
    EXPECT_EQ(none.code, kUnusable) << none.err;
    EXPECT_NE(none.err.find("cannot open it"), std::string::npos) << none.err;
}

// A recording made on another renderer (its name changed in the header)
// replays call for call without comparing frames, and says why; the setting
// compares them all the same, and they are equal, since ours drew both.
TEST(RecordAndReplay, ARecordingOfAnotherRendererReplaysWithoutComparingFrames) {
    const fs::path recording = RecordedOnX11();
    ASSERT_FALSE(recording.empty());
    std::vector<char> bytes = ReadAll(recording);
    const oglw::record::Recording parsed = Parse(bytes);
    ASSERT_FALSE(parsed.header.renderer.name.empty());
    // The renderer's name follows the fixed fields, the backend's name and the vendor's.
    const size_t vendor = 8 + 2 + 6 + 2 + 1 + parsed.header.backend.size() + 12;
    const size_t name = vendor + 1 + parsed.header.renderer.vendor.size() + 1;
    bytes[name] = bytes[name] == 'X' ? 'Y' : 'X';
    const fs::path other = Scratch() / "other_renderer.rec";
    WriteResealed(other, bytes);

    const Replay r = ReplayHeadless(other);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("frame hashes are not compared: recorded on [^\\n]*, replayed on "
                                                    "[^\\n]*, which draw other pixels")))
        << r.err;
    EXPECT_NE(r.err.find("frame hashes not compared; ending with the recorded exit code 0"), std::string::npos) << r.err;
    const Replay checked = ReplayHeadless(other, Paddleball(), DemoDir(), {"OGLW_REPLAY_FRAMES=checked"});
    EXPECT_TRUE(checked.Whole()) << checked.err;
    EXPECT_EQ(checked.hashesEqual, checked.frames) << checked.err;
}

}  // namespace
