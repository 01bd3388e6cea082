// Every DirectInput key name from end to end on X11 under Xvfb: xdotool
// holds the key down by its X keycode, and the real shell's keyboard
// reports exactly that name's code, then nothing once it is released.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <oglw/dinput.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "support/dialog_keys.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

// Checks the key codes in two steps that share one table. The first test compares the table's
// names with those read out of the header, so a name cannot be added on one side alone. The second
// starts an X server and the key-printing application, gets past its options dialog, then presses
// and releases the keys one by one and matches each line the application prints against the
// table's code. Presses must not overlap, because the application prints the whole set of held
// keys and a second key would change the line.
struct KeyRow {
    const char* name;
    int dik;
    unsigned evdev;  // the Linux key; 0 where no Linux keyboard has it
};

// The # operator takes the argument unexpanded while the second use expands it, so one argument
// yields both the header's spelling and its value: ROW(DIK_ESCAPE, KEY_ESC) becomes {
// "DIK_ESCAPE", 1, 1 }.
#define ROW(name, evdev) \
    { #name, name, evdev }
// A name may appear once only, but codes and Linux keys may repeat: DIK_BACK and DIK_BACKSPACE
// both press KEY_BACKSPACE. A row with 0 is still needed for the name comparison though it is
// never pressed, and adding or removing one changes the 6 subtracted at the end of the key test.
const KeyRow kKeys[] = {
    ROW(DIK_ESCAPE, KEY_ESC),
    ROW(DIK_1, KEY_1),
    ROW(DIK_2, KEY_2),
    ROW(DIK_3, KEY_3),
    ROW(DIK_4, KEY_4),
    ROW(DIK_5, KEY_5),
    ROW(DIK_6, KEY_6),
    ROW(DIK_7, KEY_7),
    ROW(DIK_8, KEY_8),
    ROW(DIK_9, KEY_9),
    ROW(DIK_0, KEY_0),
    ROW(DIK_MINUS, KEY_MINUS),
    ROW(DIK_EQUALS, KEY_EQUAL),
    ROW(DIK_BACK, KEY_BACKSPACE),
    ROW(DIK_TAB, KEY_TAB),
    ROW(DIK_Q, KEY_Q),
    ROW(DIK_W, KEY_W),
    ROW(DIK_E, KEY_E),
    ROW(DIK_R, KEY_R),
    ROW(DIK_T, KEY_T),
    ROW(DIK_Y, KEY_Y),
    ROW(DIK_U, KEY_U),
    ROW(DIK_I, KEY_I),
    ROW(DIK_O, KEY_O),
    ROW(DIK_P, KEY_P),
    ROW(DIK_LBRACKET, KEY_LEFTBRACE),
    ROW(DIK_RBRACKET, KEY_RIGHTBRACE),
    ROW(DIK_RETURN, KEY_ENTER),
    ROW(DIK_LCONTROL, KEY_LEFTCTRL),
    ROW(DIK_A, KEY_A),
    ROW(DIK_S, KEY_S),
    ROW(DIK_D, KEY_D),
    ROW(DIK_F, KEY_F),
    ROW(DIK_G, KEY_G),
    ROW(DIK_H, KEY_H),
    ROW(DIK_J, KEY_J),
    ROW(DIK_K, KEY_K),
    ROW(DIK_L, KEY_L),
    ROW(DIK_SEMICOLON, KEY_SEMICOLON),
    ROW(DIK_APOSTROPHE, KEY_APOSTROPHE),
    ROW(DIK_GRAVE, KEY_GRAVE),
    ROW(DIK_LSHIFT, KEY_LEFTSHIFT),
    ROW(DIK_BACKSLASH, KEY_BACKSLASH),
    ROW(DIK_Z, KEY_Z),
    ROW(DIK_X, KEY_X),
    ROW(DIK_C, KEY_C),
    ROW(DIK_V, KEY_V),
    ROW(DIK_B, KEY_B),
    ROW(DIK_N, KEY_N),
    ROW(DIK_M, KEY_M),
    ROW(DIK_COMMA, KEY_COMMA),
    ROW(DIK_PERIOD, KEY_DOT),
    ROW(DIK_SLASH, KEY_SLASH),
    ROW(DIK_RSHIFT, KEY_RIGHTSHIFT),
    ROW(DIK_MULTIPLY, KEY_KPASTERISK),
    ROW(DIK_LMENU, KEY_LEFTALT),
    ROW(DIK_SPACE, KEY_SPACE),
    ROW(DIK_CAPITAL, KEY_CAPSLOCK),
    ROW(DIK_F1, KEY_F1),
    ROW(DIK_F2, KEY_F2),
    ROW(DIK_F3, KEY_F3),
    ROW(DIK_F4, KEY_F4),
    ROW(DIK_F5, KEY_F5),
    ROW(DIK_F6, KEY_F6),
    ROW(DIK_F7, KEY_F7),
    ROW(DIK_F8, KEY_F8),
    ROW(DIK_F9, KEY_F9),
    ROW(DIK_F10, KEY_F10),
    ROW(DIK_NUMLOCK, KEY_NUMLOCK),
    ROW(DIK_SCROLL, KEY_SCROLLLOCK),
    ROW(DIK_NUMPAD7, KEY_KP7),
    ROW(DIK_NUMPAD8, KEY_KP8),
    ROW(DIK_NUMPAD9, KEY_KP9),
    ROW(DIK_SUBTRACT, KEY_KPMINUS),
    ROW(DIK_NUMPAD4, KEY_KP4),
    ROW(DIK_NUMPAD5, KEY_KP5),
    ROW(DIK_NUMPAD6, KEY_KP6),
    ROW(DIK_ADD, KEY_KPPLUS),
    ROW(DIK_NUMPAD1, KEY_KP1),
    ROW(DIK_NUMPAD2, KEY_KP2),
    ROW(DIK_NUMPAD3, KEY_KP3),
    ROW(DIK_NUMPAD0, KEY_KP0),
    ROW(DIK_DECIMAL, KEY_KPDOT),
    ROW(DIK_OEM_102, KEY_102ND),
    ROW(DIK_F11, KEY_F11),
    ROW(DIK_F12, KEY_F12),
    ROW(DIK_F13, KEY_F13),
    ROW(DIK_F14, KEY_F14),
    ROW(DIK_F15, KEY_F15),
    ROW(DIK_KANA, KEY_KATAKANAHIRAGANA),
    ROW(DIK_ABNT_C1, KEY_RO),
    ROW(DIK_CONVERT, KEY_HENKAN),
    ROW(DIK_NOCONVERT, KEY_MUHENKAN),
    ROW(DIK_YEN, KEY_YEN),
    ROW(DIK_ABNT_C2, KEY_KPCOMMA),
    ROW(DIK_NUMPADEQUALS, KEY_KPEQUAL),
    ROW(DIK_PREVTRACK, KEY_PREVIOUSSONG),
    ROW(DIK_AT, 0),
    ROW(DIK_COLON, 0),
    ROW(DIK_UNDERLINE, 0),
    ROW(DIK_KANJI, KEY_ZENKAKUHANKAKU),
    ROW(DIK_STOP, 0),
    ROW(DIK_AX, 0),
    ROW(DIK_UNLABELED, 0),
    ROW(DIK_NEXTTRACK, KEY_NEXTSONG),
    ROW(DIK_NUMPADENTER, KEY_KPENTER),
    ROW(DIK_RCONTROL, KEY_RIGHTCTRL),
    ROW(DIK_MUTE, KEY_MUTE),
    ROW(DIK_CALCULATOR, KEY_CALC),
    ROW(DIK_PLAYPAUSE, KEY_PLAYPAUSE),
    ROW(DIK_MEDIASTOP, KEY_STOPCD),
    ROW(DIK_VOLUMEDOWN, KEY_VOLUMEDOWN),
    ROW(DIK_VOLUMEUP, KEY_VOLUMEUP),
    ROW(DIK_WEBHOME, KEY_HOMEPAGE),
    ROW(DIK_NUMPADCOMMA, KEY_KPJPCOMMA),
    ROW(DIK_DIVIDE, KEY_KPSLASH),
    ROW(DIK_SYSRQ, KEY_SYSRQ),
    ROW(DIK_RMENU, KEY_RIGHTALT),
    ROW(DIK_PAUSE, KEY_PAUSE),
    ROW(DIK_HOME, KEY_HOME),
    ROW(DIK_UP, KEY_UP),
    ROW(DIK_PRIOR, KEY_PAGEUP),
    ROW(DIK_LEFT, KEY_LEFT),
    ROW(DIK_RIGHT, KEY_RIGHT),
    ROW(DIK_END, KEY_END),
    ROW(DIK_DOWN, KEY_DOWN),
    ROW(DIK_NEXT, KEY_PAGEDOWN),
    ROW(DIK_INSERT, KEY_INSERT),
    ROW(DIK_DELETE, KEY_DELETE),
    ROW(DIK_LWIN, KEY_LEFTMETA),
    ROW(DIK_RWIN, KEY_RIGHTMETA),
    ROW(DIK_APPS, KEY_COMPOSE),
    ROW(DIK_POWER, KEY_POWER),
    ROW(DIK_SLEEP, KEY_SLEEP),
    ROW(DIK_WAKE, KEY_WAKEUP),
    ROW(DIK_WEBSEARCH, KEY_SEARCH),
    ROW(DIK_WEBFAVORITES, KEY_BOOKMARKS),
    ROW(DIK_WEBREFRESH, KEY_REFRESH),
    ROW(DIK_WEBSTOP, KEY_STOP),
    ROW(DIK_WEBFORWARD, KEY_FORWARD),
    ROW(DIK_WEBBACK, KEY_BACK),
    ROW(DIK_MYCOMPUTER, KEY_COMPUTER),
    ROW(DIK_MAIL, KEY_MAIL),
    ROW(DIK_MEDIASELECT, KEY_MEDIA),
    // The other names of the same keys.
    ROW(DIK_BACKSPACE, KEY_BACKSPACE),
    ROW(DIK_NUMPADSTAR, KEY_KPASTERISK),
    ROW(DIK_LALT, KEY_LEFTALT),
    ROW(DIK_CAPSLOCK, KEY_CAPSLOCK),
    ROW(DIK_NUMPADMINUS, KEY_KPMINUS),
    ROW(DIK_NUMPADPLUS, KEY_KPPLUS),
    ROW(DIK_NUMPADPERIOD, KEY_KPDOT),
    ROW(DIK_NUMPADSLASH, KEY_KPSLASH),
    ROW(DIK_RALT, KEY_RIGHTALT),
    ROW(DIK_UPARROW, KEY_UP),
    ROW(DIK_PGUP, KEY_PAGEUP),
    ROW(DIK_LEFTARROW, KEY_LEFT),
    ROW(DIK_RIGHTARROW, KEY_RIGHT),
    ROW(DIK_DOWNARROW, KEY_DOWN),
    ROW(DIK_PGDN, KEY_PAGEDOWN),
    ROW(DIK_CIRCUMFLEX, KEY_PREVIOUSSONG),
};
#undef ROW

// The names dinput.h defines, read from the header itself.
std::set<std::string> HeaderKeyNames() {
    // The path is a macro that the build has to define. If the file cannot be opened, the loop
    // ends at once and the set comes back empty, which the caller's count check reports.
    std::ifstream header(OGLW_DINPUT_HEADER);
    std::set<std::string> names;
    // The name must start the line after a single space and be followed by another space, so an
    // indented or tab-separated definition would not be collected.
    const std::regex define(R"(^#define (DIK_\w+) )");
    std::smatch m;
    for (std::string line; std::getline(header, line);)
        if (std::regex_search(line, m, define)) names.insert(m[1]);
    return names;
}

}  // namespace

TEST(KeyTable, EveryNameOfTheHeaderHasARow) {
    std::set<std::string> rows;
    // insert answers false in second when the name is already there, which catches a row pasted
    // twice; the set alone would hide it.
    for (const KeyRow& row : kKeys) EXPECT_TRUE(rows.insert(row.name).second) << row.name << " twice";
    std::set<std::string> names = HeaderKeyNames();
    // A floor on the count tells a header that was not read, or a pattern that no longer matches,
    // apart from a single missing row.
    EXPECT_GT(names.size(), 140u);
    // Equality works in both directions: it fails for a header name without a row and for a row
    // whose name the header does not define.
    EXPECT_EQ(names, rows);
}

TEST(KeyTable, XdotoolHoldsEachKeyAndTheKeyboardReportsItsCode) {
    Xvfb x{"800x600x24"};
    ASSERT_TRUE(x.ok());
    Program app(BinaryDir() + "/tests/input/keys_app", {}, x.display(), BinaryDir());
    std::string dialog;
    // The lambda stores each answer in dialog while polling, so the window found by the last poll
    // is still there for the focus wait.
    ASSERT_TRUE(WaitUntil([&] { return !(dialog = FindWindow(x.display(), kCaption)).empty(); }, 15s));
    WaitForFocus(x.display(), dialog);
    SendKeys(x.display(), OptionsDialogKeyNames(0, true, true));  // full screen on this 800 x 600 screen

    // The next "keys" line printed after `from`, or "" when none came.
    size_t from = 0;
    // The lambda keeps its place in from between calls, so lines are handed out once each and in
    // order, even when one was printed before the call.
    auto nextKeys = [&]() -> std::string {
        std::string line;
        WaitUntil(
            [&] {
                // The output is fetched whole on each poll and searched from the saved place,
                // since the application may have printed more in the meantime.
                const std::string out = app.Stdout();
                for (size_t at = out.find("keys ", from); at != std::string::npos; at = out.find("keys ", at + 1)) {
                    const size_t end = out.find('\n', at);
                    // A line without its newline may be only partly written: "keys 3" could still
                    // become "keys 30". The poll gives up and tries again with fresh output.
                    if (end == std::string::npos) return false;
                    // Only a match at the start of a line counts.
                    if (at != 0 && out[at - 1] != '\n') continue;
                    line = out.substr(at, end - at);
                    // The next search starts after the newline. With the output "foreground
                    // 1\nkeys none\n" the match is at 13, the newline at 22, and from becomes 23.
                    from = end + 1;
                    return true;
                }
                return false;
            },
            10s);
        // After a timeout line is still empty, and that is how the callers learn that nothing
        // came.
        return line;
    };
    ASSERT_TRUE(WaitUntil([&] { return app.Stdout().find("foreground 1\n") != std::string::npos; }, 15s))
        << app.Stdout() << app.Stderr();
    // The application's first update prints a line even with no key held. It has to be consumed
    // here, or it would be taken for the answer to the first press.
    ASSERT_EQ(nextKeys(), "keys none");

    int pressed = 0;
    for (const KeyRow& row : kKeys) {
        if (row.evdev == 0) continue;
        SCOPED_TRACE(row.name);
        // X keycodes are evdev codes + 8. xdotool takes a number for a keycode
        // unless it names a key, as a single digit does: the one keycode
        // below 10, Escape's 9, goes by its key name.
        const unsigned code = row.evdev + 8;
        // KEY_ESC is 1 and gives 9, so it goes by name; KEY_1 is 2 and gives 10, which is passed
        // as the text "10".
        const std::string keycode = code < 10 ? "Escape" : std::to_string(code);
        KeyDown(x.display(), keycode);
        const std::string down = nextKeys();
        // The whole line is compared, so an extra key reported along with the right one fails too.
        EXPECT_EQ(down, "keys " + std::to_string(row.dik));
        KeyUp(x.display(), keycode);
        // Waiting for the release line as well would add a second 10 s timeout for each key that
        // does not arrive.
        if (!down.empty()) {  // a key never seen down is not awaited up
            EXPECT_EQ(nextKeys(), "keys none");
        }
        ++pressed;
    }
    // Counts the keys tried, not those that passed, so a row that is skipped because its evdev
    // value is 0 by mistake shows up here.
    EXPECT_EQ(pressed, (int)std::size(kKeys) - 6);  // all but the six keys no Linux keyboard has
}
