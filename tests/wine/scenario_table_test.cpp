// One table of user scenarios, driven the same way against our paddleball on
// X11 and the 32-bit Windows build of the same sources under Wine: the keys
// typed into the options dialog, the screen's size, the pictures in the
// folder. Each run records what a person sees (the dialog's and the boxes'
// size and place, where the keyboard focus starts and where each Tab moves
// it, what Space and Enter do, the game window's geometry, the first frame's
// pixels, the exit code), and the two records must agree, except for the
// differences docs/win32-differences.md lists, which must stay exactly as
// listed there. The table is printed, and written to scenario-table.md in
// this test's build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "support/demo_view.h"
#include "support/dialog_keys.h"
#include "support/wine.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

struct Scenario {
    const char* name;
    const char* screen;
    bool withBall;                  // Ball1.bmp is in the folder (paddle_small.bmp always is)
    std::vector<std::string> keys;  // typed once the dialog takes the keys
    bool walkFocus;                 // before them, Tab once round the dialog, watching the focus
};

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> table = {
        {"Enter on an 800 x 600 screen", "800x600x24", true, OptionsDialogKeyNames(0, true, true), false},
        {"Space at once", "800x600x24", true, {"space"}, false},
        {"Tab round the dialog, then windowed", "1024x768x24", true, OptionsDialogKeyNames(0, false, true), true},
        {"Windowed with x4", "1024x768x24", true, OptionsDialogKeyNames(4, false, true), false},
        {"Enter on a 1024 x 768 screen", "1024x768x24", true, OptionsDialogKeyNames(0, true, true), false},
        {"Tab, Enter", "1024x768x24", true, {"Tab", "Return"}, false},
        {"Escape", "1024x768x24", true, {"Escape"}, false},
        {"Windowed without Ball1.bmp", "1024x768x24", false, OptionsDialogKeyNames(0, false, true), false},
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

// The pixels of a window's client area in a screenshot.
std::vector<uint32_t> Crop(const Screenshot& shot, const WindowGeometry& g) {
    std::vector<uint32_t> out;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) out.push_back(shot.At(x, y));
    return out;
}

// The dialog once its drawing has settled (two screenshots in a row agree),
// after it has changed from `before` when that is given.
std::optional<std::vector<uint32_t>> SettledDialog(const std::string& display, const WindowGeometry& g,
                                                   const std::vector<uint32_t>* before) {
    std::optional<std::vector<uint32_t>> last, settled;
    WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(display);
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
void WalkFocus(const std::string& display, const WindowGeometry& dialog, Seen* seen) {
    std::optional<std::vector<uint32_t>> shot = SettledDialog(display, dialog, nullptr);
    std::vector<std::vector<std::string>> changes;
    for (int tab = 0; tab < 5 && shot; ++tab) {
        SendKeys(display, {"Tab"});
        std::optional<std::vector<uint32_t>> next = SettledDialog(display, dialog, &*shot);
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

// The first frame as far as it stands still: the field's colour, and the
// paddle, which waits at the left end until the mouse moves.
bool LookAtTheGame(const std::string& display, const WindowGeometry& g, Seen* seen) {
    std::optional<Screenshot> shot;
    bool drawn = WaitUntil(
        [&] {
            shot = TakeScreenshot(display);
            return shot && IsBackground(shot->At(g.x + 400, g.y + 20)) && PaddleLeft(*shot, g.x, g.y + 560, 800) >= 0 &&
                   CountPixels(*shot, g.x, g.y + 540, 130, 40, IsBall) == 0 &&
                   CountPixels(*shot, g.x, g.y, 800, 540, IsBall) > 50;
        },
        30s);
    if (!drawn) return false;
    // The field's colour: the commonest of a row the paddle never reaches.
    std::map<uint32_t, int> counts;
    for (int x = 0; x < 800; ++x) ++counts[shot->At(g.x + x, g.y + 300)];
    uint32_t field =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    seen->emplace("field colour", Colour(field));
    std::ostringstream paddle;
    paddle << "left edge " << PaddleLeft(*shot, g.x, g.y + 560, 800) << ", "
           << CountPixels(*shot, g.x, g.y + 540, 130, 40, IsPaddle) << " pixels";
    seen->emplace("paddle", paddle.str());
    seen->emplace("ball drawn", "yes");
    return true;
}

// Plays `s` against our program (`build` null) or a Windows build under Wine.
Seen Play(const Scenario& s, const WindowsBuild* build) {
    Seen seen;
    const std::string side = build != nullptr ? build->preset : "ours";
    std::string folder = build != nullptr ? build->demoDir : BinaryDir() + "/demo";
    if (!s.withBall) {
        fs::path dir = fs::path(BinaryDir()) / "tests/wine" / ("without-ball-" + side);
        fs::create_directories(dir);
        fs::copy_file(folder + "/paddle_small.bmp", dir / "paddle_small.bmp", fs::copy_options::overwrite_existing);
        fs::remove(dir / "Ball1.bmp");
        folder = dir.string();
    }

    Xvfb x(s.screen);
    if (!x.ok()) return {{"outcome", "no X server"}};
    std::unique_ptr<Wine> wine;
    std::unique_ptr<Program> app;
    if (build != nullptr) {
        wine = std::make_unique<Wine>(x.display());
        if (!wine->ok()) return {{"outcome", "no Wine prefix"}};
        app = wine->Start(build->Exe(), folder);
    } else {
        app = std::make_unique<Program>(BinaryDir() + "/demo/paddleball", std::vector<std::string>{}, x.display(),
                                        folder);
    }

    std::string dialog;
    std::optional<WindowGeometry> dialogGeometry;
    if (!WaitUntil(
            [&] {
                dialog = FindWindow(x.display(), kCaption);
                return !dialog.empty() && (dialogGeometry = GetWindowGeometry(x.display(), dialog));
            },
            90s))
        return {{"outcome", "no dialog"}};
    seen["dialog"] = Geometry(*dialogGeometry);
    if (!FocusForTyping(x.display(), dialog)) seen["dialog"] += ", never took the keys";
    if (s.walkFocus) WalkFocus(x.display(), *dialogGeometry, &seen);
    SendKeys(x.display(), s.keys);

    // Then one of three things: the game draws, a box comes up, or the
    // program ends; a box or the game is ended as a user would.
    std::string outcome = "nothing";
    WaitUntil(
        [&] {
            if (!app->Running()) return (outcome = "ended"), true;
            for (const std::string& id : FindWindows(x.display(), kCaption)) {
                if (id == dialog) continue;
                std::optional<WindowGeometry> g = GetWindowGeometry(x.display(), id);
                if (!g) continue;
                // A full-screen window that gave up the screen is left 1 x 1.
                if (g->width < 50 || g->height < 30) continue;
                if (g->width < 400 && g->height < 200) {
                    seen["message box"] = Geometry(*g);
                    if (FocusForTyping(x.display(), id)) SendKeys(x.display(), {"Return"});
                    return (outcome = "message box, Enter closes it"), true;
                }
                if (g->width == 800 && g->height == 600 && LookAtTheGame(x.display(), *g, &seen)) {
                    seen["game window"] = Geometry(*g);
                    FocusForTyping(x.display(), id);
                    KeyDown(x.display(), "Escape");
                    return (outcome = "game, Escape ends it"), true;
                }
            }
            return false;
        },
        60s);
    seen["outcome"] = outcome;
    std::optional<int> code = app->Wait(30s);
    KeyUp(x.display(), "Escape");
    seen["exit code"] = code ? std::to_string(*code) : "none";
    return seen;
}

// A difference the two keep, and why: the page docs/win32-differences.md
// gives the whole reason. The table holds each to exactly these values.
struct KnownDifference {
    const char* quantity;
    const char* ours;
    const char* wine;
    const char* why;
};
const char kBoxLayout[] =
    "a message box's layout is not documented and differs between Windows versions; ours keeps its own";
const KnownDifference kKnown[] = {
    {"message box", "252 x 91 at (386, 348)", "219 x 80 at (402, 353)", kBoxLayout},  // Can't change screen resolution
    {"message box", "199 x 91 at (412, 348)", "169 x 80 at (427, 353)", kBoxLayout},  // Can't load texture file
    {"field colour", "(51, 64, 76)", "(51, 64, 77)",
     "the 32-bit Mesa under the 32-bit Wine rounds 0.3 x 255 up, the 64-bit one down; the Windows x64 build "
     "shows ours"},
};

const KnownDifference* Known(const std::string& quantity, const std::string& ours, const std::string& wine) {
    for (const KnownDifference& k : kKnown)
        if (quantity == k.quantity && ours == k.ours && wine == k.wine) return &k;
    return nullptr;
}

std::string Cell(const Seen& seen, const std::string& quantity) {
    auto found = seen.find(quantity);
    return found == seen.end() ? "-" : found->second;
}

class ScenarioTable : public ::testing::Test {
protected:
    void SetUp() override { OGLW_REQUIRE_WINDOWS_BUILD(build); }
    WindowsBuild build = FindWindowsBuild("windows-x86");
};

TEST_F(ScenarioTable, OursAndTheWindowsBuildUnderWineShowTheSame) {
    std::ostringstream table;
    table << "| Scenario | What a person sees | Ours on X11 | windows-x86 on Wine | |\n|---|---|---|---|---|\n";
    for (const Scenario& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        Seen ours = Play(s, nullptr);
        Seen wine = Play(s, &build);
        std::vector<std::string> quantities;
        for (const Seen* seen : {&ours, &wine})
            for (const auto& [quantity, value] : *seen)
                if (std::find(quantities.begin(), quantities.end(), quantity) == quantities.end())
                    quantities.push_back(quantity);
        for (const std::string& q : quantities) {
            std::string a = Cell(ours, q), b = Cell(wine, q);
            const KnownDifference* known = a == b ? nullptr : Known(q, a, b);
            EXPECT_TRUE(a == b || known != nullptr)
                << q << ": ours " << a << ", Wine " << b
                << " (a new difference: mend it, or document it in docs/win32-differences.md and here)";
            table << "| " << s.name << " | " << q << " | " << a << " | " << b << " | "
                  << (a == b             ? "same"
                      : known != nullptr ? std::string("kept: ") + known->why
                                         : "DIFFERENT")
                  << " |\n";
        }
    }
    std::cout << table.str();
    std::ofstream(BinaryDir() + "/tests/wine/scenario-table.md") << table.str();
}

// The field colour follows the GL driver's build, not the Win32: the 64-bit
// Windows build on the 64-bit Wine (and so the 64-bit Mesa) shows exactly
// what ours does.
TEST_F(ScenarioTable, TheFieldColourOfThe64BitBuildIsOurs) {
    WindowsBuild x64 = FindWindowsBuild("windows-x64");
    OGLW_REQUIRE_WINDOWS_BUILD(x64);
    const Scenario& fullScreen = Scenarios()[0];
    Seen ours = Play(fullScreen, nullptr);
    Seen wine = Play(fullScreen, &x64);
    ASSERT_NE(Cell(ours, "field colour"), "-");
    EXPECT_EQ(Cell(wine, "field colour"), Cell(ours, "field colour"));
}

}  // namespace
