// One table of user scenarios, driven the same way against our paddleball on
// X11, the 32-bit Windows build of the same sources under Wine, and our
// paddleball on the native Wayland backend: the keys typed into the options
// dialog, the screen's size, the pictures in the folder. Each run records
// what a person sees (the dialog's and the boxes' size and place, where the
// keyboard focus starts and where each Tab moves it, what Space and Enter
// do, the game window's geometry, the first frame's pixels, the exit code),
// and the records of Wine and of Wayland must each agree with ours on X11,
// except for the differences docs/win32-differences.md lists, which must
// stay exactly as listed there. The table is printed, and written to
// scenario-table.md in this test's build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "support/demo_view.h"
#include "support/dialog_keys.h"
#include "support/wayland_harness.h"
#include "support/wine.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

// The program a scenario runs: the demo, or the text example, whose bitmap
// font writes a line with spaces.
enum class App { Paddleball, Text };

struct Scenario {
    const char* name;
    const char* screen;
    bool withBall;                  // Ball1.bmp is in the folder (paddle_small.bmp always is)
    std::vector<std::string> keys;  // typed once the dialog takes the keys
    bool walkFocus;                 // before them, Tab once round the dialog, watching the focus
    const char* outcome;            // what ours on X11 must show: the table's anchor
    const char* endKey = "Escape";  // how the user ends the game: Escape held, or "alt+F4"
    bool windowManager = false;     // on X11, under openbox (on Wayland the compositor is one anyway)
    int refreshHz = 0;              // the Wayland output's refresh; Xvfb's screen has none to choose
    App app = App::Paddleball;
};

constexpr const char* kGame = "game, Escape ends it";
constexpr const char* kGameClosed = "game, Alt+F4 ends it";
constexpr const char* kBox = "message box, Enter closes it";
constexpr const char* kEnded = "ended";
constexpr const char* kAltF4 = "alt+F4";

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> table = {
        {"Enter on an 800 x 600 screen", "800x600x24", true, OptionsDialogKeyNames(0, true, true), false, kGame},
        {"Space at once", "800x600x24", true, {"space"}, false, kGame},
        {"Tab round the dialog, then windowed", "1024x768x24", true, OptionsDialogKeyNames(0, false, true), true,
         kGame},
        {"Windowed with x4", "1024x768x24", true, OptionsDialogKeyNames(4, false, true), false, kGame},
        // No 800 x 600 mode there: full screen keeps the desktop's, the picture scaled.
        {"Enter on a 1024 x 768 screen", "1024x768x24", true, OptionsDialogKeyNames(0, true, true), false, kGame},
        {"Tab, Enter", "1024x768x24", true, {"Tab", "Return"}, false, kEnded},
        {"Escape", "1024x768x24", true, {"Escape"}, false, kEnded},
        {"Windowed without Ball1.bmp", "1024x768x24", false, OptionsDialogKeyNames(0, false, true), false, kBox},
        {"Alt+F4 at the dialog", "1024x768x24", true, {kAltF4}, false, kEnded},
        {"Windowed, Alt+F4 in the game", "1024x768x24", true, OptionsDialogKeyNames(0, false, true), false, kGameClosed,
         kAltF4},
        {"Windowed under a window manager", "1024x768x24", true, OptionsDialogKeyNames(0, false, true), false, kGame,
         "Escape", true},
        {"Enter on an 800 x 600 screen at 144 Hz", "800x600x24", true, OptionsDialogKeyNames(0, true, true), false,
         kGame, "Escape", false, 144},
        {"A text line with spaces", "800x600x24", true, {"space"}, false, kGame, "Escape", false, 0, App::Text},
    };
    return table;
}

// The dialog's controls as the framework places them, in client pixels.
struct Control {
    const char* name;
    int x, y, width, height;
};
const Control kControls[] = {
    {"Ok", 41, 76, 77, 23},           {"Cancel", 120, 76, 77, 23}, {"Anti-Aliasing", 90, 10, 100, 16},
    {"Full Screen", 90, 37, 100, 15}, {"VSync", 90, 54, 100, 15},
};

// What a person sees, as text, quantity by quantity ("" when it never came).
using Seen = std::map<std::string, std::string>;

std::string Geometry(const WindowGeometry& g) {
    std::ostringstream out;
    out << g.width << " x " << g.height << " at (" << g.x << ", " << g.y << ")";
    return out.str();
}

std::string Colour(uint32_t p) {
    std::ostringstream out;
    out << "(" << Red(p) << ", " << Green(p) << ", " << Blue(p) << ")";
    return out.str();
}

// The program a scenario runs: ours, or the Windows build's `build`.
std::string ProgramOf(const Scenario& s, const WindowsBuild* build) {
    if (build != nullptr)
        return s.app == App::Text ? (fs::path(build->demoDir).parent_path() / "examples/text/text.exe").string()
                                  : build->Exe();
    return BinaryDir() + (s.app == App::Text ? "/examples/text/text" : "/demo/paddleball");
}

// A desktop the scenarios are played on, with the program on it: what the
// table's user types and looks at there.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Why the desktop or the program did not come up; "" when they did.
    virtual std::string Problem() const = 0;
    virtual Program& App() = 0;
    // The program's shown windows with the framework's caption: an id and
    // the client area on the screen.
    virtual std::vector<std::pair<std::string, WindowGeometry>> Windows() = 0;
    // Makes window `id` take the keys sent next; false when it never did.
    virtual bool Focus(const std::string& id) = 0;
    virtual void Keys(const std::vector<std::string>& keys) = 0;
    virtual std::optional<Screenshot> Shot() = 0;
    // Whether the program still runs and shows window `id`: a wait for
    // something of a window that went gives up at once.
    bool Shows(const std::string& id) {
        if (!App().Running()) return false;
        const auto windows = Windows();
        return std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.first == id; });
    }
    // Escape held down, for the game to see in its keyboard's state, and let go.
    virtual void HoldEscape() = 0;
    virtual void ReleaseEscape() = 0;
};

// Ours, or a Windows build under Wine, on a private Xvfb: driven with
// xdotool, looked at with xwd.
class X11Desktop : public Desktop {
public:
    X11Desktop(const Scenario& s, const WindowsBuild* build, const std::string& folder) : x_(s.screen) {
        if (!x_.ok()) return;
        if (s.windowManager && !(managed_ = x_.StartWindowManager())) return;
        if (build != nullptr) {
            wine_ = std::make_unique<Wine>(x_.display());
            if (wine_->ok()) app_ = wine_->Start(ProgramOf(s, build), folder);
        } else {
            app_ = std::make_unique<Program>(ProgramOf(s, nullptr), std::vector<std::string>{}, x_.display(), folder);
        }
    }
    std::string Problem() const override {
        return !x_.ok()               ? "no X server"
               : !app_ && !managed_   ? "no window manager"
               : wine_ && !wine_->ok() ? "no Wine prefix"
                                       : "";
    }
    Program& App() override { return *app_; }
    std::vector<std::pair<std::string, WindowGeometry>> Windows() override {
        std::vector<std::pair<std::string, WindowGeometry>> found;
        for (const std::string& id : FindWindows(x_.display(), kCaption))
            if (std::optional<WindowGeometry> g = GetWindowGeometry(x_.display(), id)) found.emplace_back(id, *g);
        return found;
    }
    bool Focus(const std::string& id) override { return FocusForTyping(x_.display(), id); }
    void Keys(const std::vector<std::string>& keys) override { SendKeys(x_.display(), keys); }
    std::optional<Screenshot> Shot() override { return TakeScreenshot(x_.display()); }
    void HoldEscape() override { KeyDown(x_.display(), "Escape"); }
    void ReleaseEscape() override { KeyUp(x_.display(), "Escape"); }

private:
    Xvfb x_;
    bool managed_ = false;
    std::unique_ptr<Wine> wine_;
    std::unique_ptr<Program> app_;
};

// Ours on the native Wayland backend, under a headless sway whose one
// output has the scenario's screen size: driven with wtype, looked at with
// grim and in sway's window tree.
class WaylandDesktop : public Desktop {
public:
    WaylandDesktop(const Scenario& s, const std::string& folder) : sway_(OptionsFor(s)) {
        if (sway_.ok()) app_ = std::make_unique<Program>(ProgramOf(s, nullptr), std::vector<std::string>{}, sway_, folder);
    }
    std::string Problem() const override { return sway_.ok() ? "" : sway_.error(); }
    Program& App() override { return *app_; }
    std::vector<std::pair<std::string, WindowGeometry>> Windows() override {
        std::vector<std::pair<std::string, WindowGeometry>> found;
        for (const View& v : sway_.Views())
            if (v.pid == app_->pid() && v.visible && v.title == kCaption)
                found.emplace_back(std::to_string(v.id), WindowGeometry{v.x, v.y, v.width, v.height});
        return found;
    }
    // The compositor gives the focus; a window that does not get it cannot
    // take it, nor one that went.
    bool Focus(const std::string& id) override {
        bool focused = false;
        WaitUntil(
            [&] {
                bool shown = false;
                for (const View& v : sway_.Views())
                    if (std::to_string(v.id) == id) {
                        shown = true;
                        focused = v.focused;
                    }
                return focused || !shown || !app_->Running();
            },
            15s);
        return focused;
    }
    void Keys(const std::vector<std::string>& keys) override { sway_.Keys(keys); }
    std::optional<Screenshot> Shot() override { return sway_.TakeScreenshot(); }
    void HoldEscape() override { escape_ = sway_.HoldKey("Escape"); }
    void ReleaseEscape() override { escape_.reset(); }

private:
    static Sway::Options OptionsFor(const Scenario& s) {
        Sway::Options options;
        std::sscanf(s.screen, "%dx%d", &options.width, &options.height);
        options.refreshHz = s.refreshHz;
        return options;
    }
    Sway sway_;
    std::unique_ptr<Program> app_;
    std::unique_ptr<Process> escape_;
};

// The pixels of a window's client area in a screenshot.
std::vector<uint32_t> Crop(const Screenshot& shot, const WindowGeometry& g) {
    std::vector<uint32_t> out;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) out.push_back(shot.At(x, y));
    return out;
}

// The dialog `id` once its drawing has settled (two screenshots in a row
// agree), after it has changed from `before` when that is given; nothing
// once the dialog went.
std::optional<std::vector<uint32_t>> SettledDialog(Desktop& desktop, const std::string& id, const WindowGeometry& g,
                                                   const std::vector<uint32_t>* before) {
    std::optional<std::vector<uint32_t>> last, settled;
    WaitUntil(
        [&] {
            if (!desktop.Shows(id)) return true;
            std::optional<Screenshot> shot = desktop.Shot();
            if (!shot) return false;
            std::vector<uint32_t> now = Crop(*shot, g);
            bool same = last && *last == now;
            last = now;
            if (same && (before == nullptr || now != *before)) settled = now;
            return settled.has_value();
        },
        10s);
    return settled;
}

// The controls whose inside changed between two pictures of the dialog.
// Their insides (3 pixels in from the edge) hold the focus marks: the dotted
// rectangle, the highlighted selection; the edges also show which button is
// the default one, which moves with the focus too.
std::vector<std::string> ChangedControls(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    std::vector<std::string> changed;
    for (const Control& c : kControls) {
        int differing = 0;
        for (int y = c.y + 3; y < c.y + c.height - 3; ++y)
            for (int x = c.x + 3; x < c.x + c.width - 3; ++x)
                differing += a[(size_t)(y * width + x)] != b[(size_t)(y * width + x)];
        if (differing >= 4) changed.push_back(c.name);
    }
    return changed;
}

std::string Join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

// The other control of a change that touched two, one of them `known`.
std::string Other(const std::vector<std::string>& change, const std::string& known) {
    std::string other = "none";
    for (const std::string& c : change)
        if (c != known) other = c;
    return other;
}

// Tab five times, once round the dialog's five tab stops and so back to the
// start. Each Tab changes the control the focus leaves and the one it
// reaches: the focus after Tab k is the control the k-th and the (k+1)-th
// changes share; the focus at the start is the first change's other one,
// and the last Tab's other one is where the focus ends.
void WalkFocus(Desktop& desktop, const std::string& id, const WindowGeometry& dialog, Seen* seen) {
    std::optional<std::vector<uint32_t>> shot = SettledDialog(desktop, id, dialog, nullptr);
    std::vector<std::vector<std::string>> changes;
    for (int tab = 0; tab < 5 && shot; ++tab) {
        desktop.Keys({"Tab"});
        std::optional<std::vector<uint32_t>> next = SettledDialog(desktop, id, dialog, &*shot);
        if (!next) break;
        changes.push_back(ChangedControls(*shot, *next, dialog.width));
        shot = next;
    }
    if (changes.size() < 5) {
        seen->emplace("focus after each Tab", "a Tab changed nothing");
        return;
    }
    std::vector<std::string> order;
    for (size_t k = 0; k + 1 < changes.size(); ++k) {
        std::vector<std::string> both;
        for (const std::string& c : changes[k])
            if (std::find(changes[k + 1].begin(), changes[k + 1].end(), c) != changes[k + 1].end()) both.push_back(c);
        order.push_back(both.size() == 1 ? both[0] : "{" + Join(both, ", ") + "}");
    }
    order.push_back(Other(changes.back(), order.back()));
    seen->emplace("focus at the start", Other(changes.front(), order.front()));
    seen->emplace("focus after each Tab", Join(order, ", "));
}

// The game's window: the field's shape, 800 x 600 or scaled to a screen.
bool IsGameWindow(const WindowGeometry& g) {
    return g.width >= 800 && g.height >= 600 && g.width * 3 == g.height * 4;
}

// The first frame as far as it stands still: the field's colour, and the
// paddle, which waits at the left end until the mouse moves. Read in field
// units: a frame scaled to the screen is sampled at the field's points. A
// window that goes meanwhile (the game's, before an error box) is given up
// at once: waiting out the ceiling for it would leave the box that follows
// too little of the scenario's time.
bool LookAtTheGame(Desktop& desktop, const std::string& id, const WindowGeometry& g, Seen* seen) {
    std::optional<Screenshot> shot;
    auto at = [&](int fx, int fy) { return shot->At(g.x + fx * g.width / 800, g.y + fy * g.height / 600); };
    auto count = [&](int left, int top, int width, int height, bool (*is)(uint32_t)) {
        int n = 0;
        for (int fy = top; fy < top + height; ++fy)
            for (int fx = left; fx < left + width; ++fx) n += is(at(fx, fy));
        return n;
    };
    auto paddleLeft = [&] {
        for (int fx = 0; fx < 800; ++fx)
            if (IsPaddle(at(fx, 560))) return fx;
        return -1;
    };
    bool gone = false;
    bool drawn = WaitUntil(
        [&] {
            if ((gone = !desktop.Shows(id))) return true;
            shot = desktop.Shot();
            return shot && IsBackground(at(400, 20)) && paddleLeft() >= 0 && count(0, 540, 130, 40, IsBall) == 0 &&
                   count(0, 0, 800, 540, IsBall) > 50;
        },
        30s);
    if (!drawn || gone) return false;
    // The field's colour: the commonest of a row the paddle never reaches.
    std::map<uint32_t, int> counts;
    for (int fx = 0; fx < 800; ++fx) ++counts[at(fx, 300)];
    uint32_t field =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    seen->emplace("field colour", Colour(field));
    std::ostringstream paddle;
    paddle << "left edge " << paddleLeft() << ", " << count(0, 540, 130, 40, IsPaddle) << " pixels";
    seen->emplace("paddle", paddle.str());
    seen->emplace("ball drawn", "yes");
    return true;
}

// The text example's line in its bitmap font ("A bitmap font: Courier New,
// 24 pixels, bold", written at the field's (40, 560)) as words: runs of
// inked columns with a gap wider than any between two letters of a word
// (Courier New's letters sit in 14-pixel cells, a space is a whole cell).
// The faces differ between the sides, the words do not. Given up at once
// when the window goes, as the game's look is.
bool LookAtTheText(Desktop& desktop, const std::string& id, const WindowGeometry& g, Seen* seen) {
    std::optional<Screenshot> shot;
    auto at = [&](int fx, int fy) { return shot->At(g.x + fx * g.width / 800, g.y + fy * g.height / 600); };
    int words = 0;
    bool gone = false;
    bool drawn = WaitUntil(
        [&] {
            if ((gone = !desktop.Shows(id))) return true;
            shot = desktop.Shot();
            if (!shot) return false;
            const uint32_t background = at(790, 590);
            auto inked = [&](int fx) {
                for (int fy = 530; fy < 590; ++fy) {
                    const uint32_t p = at(fx, fy);
                    if (std::abs(Red(p) - Red(background)) + std::abs(Green(p) - Green(background)) +
                            std::abs(Blue(p) - Blue(background)) >
                        90)
                        return true;
                }
                return false;
            };
            words = 0;
            int gap = 1000;
            for (int fx = 0; fx < 800; ++fx) {
                if (!inked(fx)) {
                    ++gap;
                    continue;
                }
                if (gap > 8) ++words;
                gap = 0;
            }
            return words > 0;
        },
        30s);
    if (!drawn || gone) return false;
    seen->emplace("bitmap text", std::to_string(words) + (words == 1 ? " word" : " words"));
    return true;
}

// Plays `s` on `desktop`, where the program has been started.
Seen Play(const Scenario& s, Desktop& desktop) {
    if (const std::string problem = desktop.Problem(); !problem.empty()) return {{"outcome", problem}};
    Program& app = desktop.App();
    // A window counts where it has kept its place over two looks: a
    // compositor may place a window again right after showing it.
    std::map<std::string, WindowGeometry> lastLook;
    auto settled = [&](const std::string& id, const WindowGeometry& g) {
        auto before = lastLook.find(id);
        const bool same = before != lastLook.end() && Geometry(before->second) == Geometry(g);
        lastLook[id] = g;
        return same;
    };

    std::string dialog;
    std::optional<WindowGeometry> dialogGeometry;
    WaitUntil(
        [&] {
            if (!app.Running()) return true;
            std::vector<std::pair<std::string, WindowGeometry>> windows = desktop.Windows();
            if (windows.empty() || !settled(windows[0].first, windows[0].second)) return false;
            dialog = windows[0].first;
            dialogGeometry = windows[0].second;
            return true;
        },
        90s);
    if (!dialogGeometry) return {{"outcome", app.Running() ? "no dialog" : "ended before its dialog"}};
    Seen seen;
    seen["dialog"] = Geometry(*dialogGeometry);
    if (!desktop.Focus(dialog)) seen["dialog"] += ", never took the keys";
    if (s.walkFocus) WalkFocus(desktop, dialog, *dialogGeometry, &seen);
    desktop.Keys(s.keys);

    // Then one of three things: the game draws, a box comes up, or the
    // program ends; a box or the game is ended as a user would.
    std::string outcome = "nothing";
    WaitUntil(
        [&] {
            if (!app.Running()) return (outcome = kEnded), true;
            for (const auto& [id, g] : desktop.Windows()) {
                if (id == dialog || !settled(id, g)) continue;
                // A full-screen window that gave up the screen is left 1 x 1.
                if (g.width < 50 || g.height < 30) continue;
                if (g.width < 400 && g.height < 200) {
                    seen["message box"] = Geometry(g);
                    if (desktop.Focus(id)) desktop.Keys({"Return"});
                    return (outcome = kBox), true;
                }
                if (IsGameWindow(g) && (s.app == App::Text ? LookAtTheText(desktop, id, g, &seen)
                                                           : LookAtTheGame(desktop, id, g, &seen))) {
                    seen["game window"] = Geometry(g);
                    desktop.Focus(id);
                    // Alt+F4 is a message to the window; Escape is read from
                    // the keyboard's state each frame, so it is held.
                    if (s.endKey == std::string(kAltF4)) {
                        desktop.Keys({kAltF4});
                        return (outcome = kGameClosed), true;
                    }
                    desktop.HoldEscape();
                    return (outcome = kGame), true;
                }
            }
            return false;
        },
        60s);
    seen["outcome"] = outcome;
    std::optional<int> code = app.Wait(30s);
    desktop.ReleaseEscape();
    // No code: a signal ended it, or it still runs; the table tells which.
    seen["exit code"] = code                   ? std::to_string(*code)
                        : app.EndingSignal() != 0 ? "signal " + std::to_string(app.EndingSignal())
                                                  : "none (still running)";
    return seen;
}

// The folder a side's program starts in: its demo folder, or a copy of it
// without the ball's picture.
std::string FolderFor(const Scenario& s, const std::string& demoDir, const std::string& side) {
    if (s.app == App::Text) return (fs::path(demoDir).parent_path() / "examples/text").string();
    if (s.withBall) return demoDir;
    fs::path dir = fs::path(BinaryDir()) / "tests/wine" / ("without-ball-" + side);
    fs::create_directories(dir);
    fs::copy_file(demoDir + "/paddle_small.bmp", dir / "paddle_small.bmp", fs::copy_options::overwrite_existing);
    fs::remove(dir / "Ball1.bmp");
    return dir.string();
}

// The table's three sides, each played once per scenario and kept for the
// tests that compare them.
enum Side { kOursOnX11, kWine, kWayland, kSides };
const char* const kSideNames[kSides] = {"Ours on X11", "windows-x86 on Wine", "Ours on Wayland"};
std::map<size_t, Seen> played[kSides];

const Seen& PlayedOn(Side side, size_t index, const WindowsBuild* build = nullptr) {
    auto found = played[side].find(index);
    if (found != played[side].end()) return found->second;
    const Scenario& s = Scenarios()[index];
    const std::string ourDemo = DemoDir();
    Seen seen;
    if (side == kWayland) {
        WaylandDesktop desktop(s, FolderFor(s, ourDemo, "wayland"));
        seen = Play(s, desktop);
    } else {
        const std::string name = build != nullptr ? build->preset : "ours";
        X11Desktop desktop(s, build, FolderFor(s, build != nullptr ? build->demoDir : ourDemo, name));
        seen = Play(s, desktop);
    }
    return played[side][index] = seen;
}

// A difference a side keeps from ours on X11 (in one scenario, or in all
// when `scenario` is null), and why: the page docs/win32-differences.md
// gives the whole reason. The table holds each to exactly these values.
struct KnownDifference {
    const char* scenario;
    const char* quantity;
    const char* ours;
    const char* theirs;
    const char* why;
};

const char kBoxLayout[] =
    "a message box's layout is not documented and differs between Windows versions; ours keeps its own";
const KnownDifference kKnownOnWine[] = {
    {nullptr, "message box", "199 x 91 at (412, 348)", "169 x 80 at (427, 353)",
     kBoxLayout},  // Can't load texture file
    {"A text line with spaces", "bitmap text", "8 words", "1 word",
     "Wine's wglUseFontBitmapsA makes the space's list without its advance (the raster position moves by -0.4, "
     "not by the space's cell increment); Windows' advances, as ours does"},
    {nullptr, "field colour", "(51, 64, 76)", "(51, 64, 77)",
     "the 32-bit Mesa under the 32-bit Wine rounds 0.3 x 255 up, the 64-bit one down; the Windows x64 build "
     "shows ours"},
};

// Where ours on X11 puts a window as Windows does (the program's position,
// or centred with its frame for DS_CENTER), sway centres the client area
// alone on the output.
const char kPlaced[] =
    "the compositor places windows: sway centres a fixed-size window's client area on the output, its title "
    "bar aside, whatever position the program gave";
// Wayland offers 800 x 600 as an emulated mode, so the full-screen game
// there takes the mode and the compositor scales its frame; ours and Wine,
// without the mode, scale it themselves. The same picture: only the filter
// at the paddle's edges differs.
const char kScaledByTheCompositor[] =
    "the output's 800 x 600 mode is emulated: the compositor scales the frame, where ours scales it itself; "
    "their filters blend the paddle's edge pixels differently";
const KnownDifference kKnownOnWayland[] = {
    {nullptr, "dialog", "200 x 102 at (412, 342)", "200 x 102 at (412, 333)", kPlaced},
    {nullptr, "dialog", "200 x 102 at (300, 258)", "200 x 102 at (300, 249)", kPlaced},
    {nullptr, "game window", "800 x 600 at (115, 106)", "800 x 600 at (112, 84)", kPlaced},  // windowed
    {nullptr, "message box", "199 x 91 at (412, 348)", "199 x 91 at (412, 338)", kPlaced},   // Can't load texture file
    // Read at the field's points of the frame scaled by 1.28.
    {"Enter on a 1024 x 768 screen", "paddle", "left edge 0, 2322 pixels", "left edge 0, 2420 pixels",
     kScaledByTheCompositor},
};

template <size_t N>
const KnownDifference* Known(const KnownDifference (&known)[N], const Scenario& s, const std::string& quantity,
                             const std::string& ours, const std::string& theirs) {
    for (const KnownDifference& k : known)
        if ((k.scenario == nullptr || s.name == std::string(k.scenario)) && quantity == k.quantity && ours == k.ours &&
            theirs == k.theirs)
            return &k;
    return nullptr;
}

std::string Cell(const Seen& seen, const std::string& quantity) {
    auto found = seen.find(quantity);
    return found == seen.end() ? "-" : found->second;
}

// Every quantity a scenario showed on any side played so far, in order of
// first sight.
std::vector<std::string> Quantities(size_t index) {
    std::vector<std::string> quantities;
    for (const auto& side : played)
        if (auto found = side.find(index); found != side.end())
            for (const auto& [quantity, value] : found->second)
                if (std::find(quantities.begin(), quantities.end(), quantity) == quantities.end())
                    quantities.push_back(quantity);
    return quantities;
}

// Compares `side` with ours on X11, scenario by scenario: each difference
// must be a known one.
template <size_t N>
void ExpectTheSame(Side side, const KnownDifference (&known)[N], const WindowsBuild* build = nullptr) {
    for (size_t i = 0; i < Scenarios().size(); ++i) {
        const Scenario& s = Scenarios()[i];
        SCOPED_TRACE(s.name);
        const Seen& ours = PlayedOn(kOursOnX11, i);
        // Agreement alone would pass two sides that both failed.
        ASSERT_EQ(Cell(ours, "outcome"), s.outcome);
        // A run that ended in the error box is a failed run.
        ASSERT_EQ(Cell(ours, "exit code"), s.outcome == kBox ? "1" : "0");
        const Seen& theirs = PlayedOn(side, i, build);
        for (const std::string& q : Quantities(i)) {
            const std::string a = Cell(ours, q), b = Cell(theirs, q);
            EXPECT_TRUE(a == b || Known(known, s, q, a, b) != nullptr)
                << q << ": ours on X11 " << a << ", " << kSideNames[side] << " " << b
                << " (a new difference: mend it, or document it in docs/win32-differences.md and here)";
        }
    }
}

// The table of every side played so far, printed and written down.
void WriteTable() {
    std::ostringstream table;
    table << "| Scenario | What a person sees | " << kSideNames[kOursOnX11];
    for (Side side : {kWine, kWayland})
        if (!played[side].empty()) table << " | " << kSideNames[side] << " | ";
    table << " |\n|---|---|---";
    for (Side side : {kWine, kWayland})
        if (!played[side].empty()) table << "|---|---";
    table << "|\n";
    for (size_t i = 0; i < Scenarios().size(); ++i) {
        const Scenario& s = Scenarios()[i];
        const Seen& ours = played[kOursOnX11][i];
        for (const std::string& q : Quantities(i)) {
            const std::string a = Cell(ours, q);
            table << "| " << s.name << " | " << q << " | " << a;
            auto column = [&](Side side, auto& known) {
                if (played[side].empty()) return;
                const std::string b = Cell(played[side][i], q);
                const KnownDifference* k = a == b ? nullptr : Known(known, s, q, a, b);
                table << " | " << b << " | "
                      << (a == b         ? "same"
                          : k != nullptr ? std::string("kept: ") + k->why
                                         : "DIFFERENT");
            };
            column(kWine, kKnownOnWine);
            column(kWayland, kKnownOnWayland);
            table << " |\n";
        }
    }
    std::cout << table.str();
    std::ofstream(BinaryDir() + "/tests/wine/scenario-table.md") << table.str();
}

class ScenarioTable : public ::testing::Test {
protected:
    void SetUp() override { OGLW_REQUIRE_WINDOWS_BUILD(build); }
    WindowsBuild build = FindWindowsBuild("windows-x86");
};

TEST_F(ScenarioTable, OursAndTheWindowsBuildUnderWineShowTheSame) {
    ExpectTheSame(kWine, kKnownOnWine, &build);
    WriteTable();
}

// The field colour follows the GL driver's build, not the Win32: the 64-bit
// Windows build on the 64-bit Wine (and so the 64-bit Mesa) shows exactly
// what ours does.
TEST_F(ScenarioTable, TheFieldColourOfThe64BitBuildIsOurs) {
    WindowsBuild x64 = FindWindowsBuild("windows-x64");
    OGLW_REQUIRE_WINDOWS_BUILD(x64);
    const Scenario& fullScreen = Scenarios()[0];
    const Seen& ours = PlayedOn(kOursOnX11, 0);
    X11Desktop desktop(fullScreen, &x64, x64.demoDir);
    Seen wine = Play(fullScreen, desktop);
    ASSERT_NE(Cell(ours, "field colour"), "-");
    EXPECT_EQ(Cell(wine, "field colour"), Cell(ours, "field colour"));
}

// The same scenarios on the native Wayland backend, under a headless sway
// with the scenario's screen as its output; it needs no Windows build.
TEST(ScenarioTableOnWayland, OursOnWaylandShowsWhatOursOnX11Shows) {
    ExpectTheSame(kWayland, kKnownOnWayland);
    WriteTable();
}

}  // namespace
