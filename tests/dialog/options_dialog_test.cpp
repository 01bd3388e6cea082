// The start-up options dialog on the headless desktop, answered by a
// scripted user with the keyboard and the mouse.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include <oglw/shell/options_dialog.h>
#include "support/dialog_keys.h"

using namespace oglw::headless;

namespace {

struct Options {
    int32_t fullScreen, vsync, multisample;
    uint32_t sampleCount;
};

bool operator==(const Options& a, const Options& b) {
    return a.fullScreen == b.fullScreen && a.vsync == b.vsync && a.multisample == b.multisample &&
           a.sampleCount == b.sampleCount;
}

std::ostream& operator<<(std::ostream& out, const Options& o) {
    return out << "{fullScreen " << o.fullScreen << ", vsync " << o.vsync << ", multisample " << o.multisample
               << ", sampleCount " << o.sampleCount << "}";
}

Options CurrentOptions() {
    return {FrameworkState.fullScreen, FrameworkState.vsync, FrameworkState.multisample, FrameworkState.sampleCount};
}

const Options kStart = {0, 1, 0, 4};

int32_t RunShellDialog() {
    return ShowOptionsDialog(-1, -1, 200, 103, OptionsDialogProc, WS_CAPTION | WS_SYSMENU, 1);
}

struct UserCase {
    const char* name;
    std::vector<DialogAction> actions;
    int32_t result;
    Options options;
};

DialogAction K(int vk) {
    return KeyAction(vk);
}

// Centres of the controls, in the dialog's client coordinates.
constexpr int kOkX = 41 + 38, kButtonY = 76 + 11;
constexpr int kCancelX = 120 + 38;
constexpr int kBoxX = 90 + 8, kFullScreenY = 37 + 7, kVsyncY = 54 + 7;
constexpr int kComboX = 90 + 40, kComboY = 10 + 8;

// A click on row `row` of the open sample list, placed once the desktop is up.
constexpr int kListRowMark = -1000;
DialogAction ClickListRow(int row) {
    return ClickAction(kComboX, kListRowMark - row);
}

// A combo box like the dialog's, made on its own with the dialog font, tells
// where its list's rows lie: under the closed field, one row height apart.
int ListRowCentreY(int row) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "ProbeParent";
    RegisterClassExA(&windowClass);
    HWND parent = CreateWindowExA(0, "ProbeParent", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND combo = CreateComboBox(90, 10, 100, 150, parent, nullptr, 3, WS_TABSTOP | CBS_DROPDOWNLIST);
    RECT field{};
    GetWindowRect(combo, &field);
    int rowHeight = (int)SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
    DestroyWindow(parent);
    UnregisterClassA("ProbeParent", nullptr);
    return 10 + (field.bottom - field.top) + 1 + row * rowHeight + rowHeight / 2;
}

class OptionsDialogUser : public DialogTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(OptionsDialogUser, LeavesTheResultAndTheOptionsTheUserChose) {
    const UserCase& c = GetParam();
    std::vector<DialogAction> actions = c.actions;
    for (DialogAction& action : actions)
        if (action.kind == DialogAction::Click && action.y <= kListRowMark)
            action.y = ListRowCentreY(kListRowMark - action.y);
    QueueDialogActions(actions);
    EXPECT_EQ(RunShellDialog(), c.result);
    EXPECT_EQ(CurrentOptions(), c.options);
    EXPECT_TRUE(ShownBoxes().size() == 1 && ShownBoxes()[0].title == oglw::test::kCaption);
}

// The dialog's procedure answers 0 to WM_INITDIALOG, yet once shown and
// active the box gives the focus to its first tab stop: Ok. Tab order: Ok,
// Cancel, combo box, Full Screen, VSync.
INSTANTIATE_TEST_SUITE_P(
    Keys, OptionsDialogUser,
    ::testing::Values(
        UserCase{"SpacePressesTheFocusedOk", {K(VK_SPACE)}, 2, {1, 1, 0, 0}},
        // Ok ends the dialog there: a click on Full Screen and on Ok after it reaches nothing.
        UserCase{"EnterPressesOk",
                 {K(VK_RETURN), ClickAction(kBoxX, kFullScreenY), ClickAction(kOkX, kButtonY)},
                 2,
                 {1, 1, 0, 0}},
        UserCase{"TabThenSpaceClearsFullScreen",
                 {K(VK_TAB), K(VK_TAB), K(VK_TAB), K(VK_SPACE), K(VK_RETURN)},
                 2,
                 {0, 1, 0, 0}},
        UserCase{"TabWrapsFromVSyncToOk",
                 {K(VK_TAB), K(VK_TAB), K(VK_TAB), K(VK_TAB), K(VK_TAB), K(VK_SPACE)},
                 2,
                 {1, 1, 0, 0}},
        UserCase{"X2", {K(VK_TAB), K(VK_TAB), K(VK_RIGHT), K(VK_RETURN)}, 2, {1, 1, 1, 2}},
        UserCase{"UpStopsAtTheFirstItem", {K(VK_TAB), K(VK_TAB), K(VK_UP), K(VK_RETURN)}, 2, {1, 1, 0, 0}},
        UserCase{
            "ShiftTabWrapsFromOkToVSync", {KeyAction(ShiftKey(VK_TAB)), K(VK_SPACE), K(VK_RETURN)}, 2, {1, 0, 0, 0}},
        UserCase{"OpenListTakesEnterThenEnterPressesOk",
                 {K(VK_TAB), K(VK_TAB), KeyAction(AltKey(VK_DOWN)), K(VK_DOWN), K(VK_DOWN), K(VK_RETURN), K(VK_RETURN)},
                 2,
                 {1, 1, 1, 4}},
        UserCase{"EscapeClosesAnOpenListOnly",
                 {K(VK_TAB), K(VK_TAB), KeyAction(VK_F4), K(VK_DOWN), K(VK_ESCAPE), K(VK_RETURN)},
                 2,
                 {1, 1, 0, 0}},
        // Cancel ends the dialog there: the click on Ok after it reaches nothing.
        UserCase{"CancelKeepsTheOptions", {K(VK_TAB), K(VK_SPACE), ClickAction(kOkX, kButtonY)}, 1, kStart},
        UserCase{"EnterOnTheFocusedCancelCancels", {K(VK_TAB), K(VK_RETURN), ClickAction(kOkX, kButtonY)}, 1, kStart},
        UserCase{"EscapeKeepsTheOptions", {K(VK_TAB), K(VK_TAB), K(VK_DOWN), K(VK_ESCAPE)}, 1, kStart},
        UserCase{"CloseBoxKeepsTheOptions", {K(VK_TAB), K(VK_TAB), K(VK_DOWN), CloseBoxAction()}, 1, kStart},
        // Alt+F4 closes the box as its close box does, from any control
        // (the combo box's own F4 opens its list only without Alt).
        UserCase{"AltF4KeepsTheOptions", {KeyAction(AltKey(VK_F4)), ClickAction(kOkX, kButtonY)}, 1, kStart},
        UserCase{"AltF4OnTheComboBoxKeepsTheOptions", {K(VK_TAB), K(VK_TAB), K(VK_DOWN), KeyAction(AltKey(VK_F4))},
                 1, kStart}),
    [](const ::testing::TestParamInfo<UserCase>& info) { return std::string(info.param.name); });

// The one sequence every test types to choose the options, checked against
// what the dialog writes for each of them.
struct Choice {
    int sampleCount;
    bool fullScreen, vsync;
};

class OptionsDialogKeys : public DialogTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(OptionsDialogKeys, AnswerTheDialogWithTheOptionsAskedFor) {
    const Choice& c = GetParam();
    QueueOptionsDialog(c.sampleCount, c.fullScreen, c.vsync);
    EXPECT_EQ(RunShellDialog(), 2);
    EXPECT_EQ(CurrentOptions(), (Options{c.fullScreen, c.vsync, c.sampleCount > 0, (uint32_t)c.sampleCount}));
}

INSTANTIATE_TEST_SUITE_P(Choices, OptionsDialogKeys,
                         ::testing::Values(Choice{0, true, true}, Choice{0, false, true}, Choice{8, false, false},
                                           Choice{2, true, false}, Choice{6, false, true}, Choice{4, true, true}),
                         [](const ::testing::TestParamInfo<Choice>& info) {
                             const Choice& c = info.param;
                             return "X" + std::to_string(c.sampleCount) + (c.fullScreen ? "FullScreen" : "Windowed") +
                                    (c.vsync ? "VSync" : "NoVSync");
                         });

INSTANTIATE_TEST_SUITE_P(
    Pointer, OptionsDialogUser,
    ::testing::Values(
        UserCase{"ClickOk",
                 {ClickAction(kOkX, kButtonY), ClickAction(kBoxX, kFullScreenY), ClickAction(kOkX, kButtonY)},
                 2,
                 {1, 1, 0, 0}},
        UserCase{"ClickCancel", {ClickAction(kCancelX, kButtonY), ClickAction(kOkX, kButtonY)}, 1, kStart},
        // The list opens below the combo box, past the dialog's bottom edge:
        // rows start under the closed field.
        UserCase{"PickX6FromTheListAndClearFullScreen",
                 {ClickAction(kBoxX, kFullScreenY), ClickAction(kComboX, kComboY), ClickListRow(3),
                  ClickAction(kOkX, kButtonY)},
                 2,
                 {0, 1, 1, 6}},
        UserCase{"ClickOutsideTheOpenListClosesIt",
                 {ClickAction(kComboX, kComboY), ClickAction(10, 60), ClickAction(kBoxX, kVsyncY),
                  ClickAction(kOkX, kButtonY)},
                 2,
                 {1, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<UserCase>& info) { return std::string(info.param.name); });

// Enter and Escape arrive as commands from the buttons' handles, as clicks do.
struct Command {
    WPARAM wParam;
    HWND sender;
};
std::vector<Command> commands;

INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands.push_back({wParam, (HWND)lParam});
    return OptionsDialogProc(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, EnterAndEscapeReachTheProcedureAsCommandsFromTheButtons) {
    struct Case {
        int key;
        int id;
        HWND* button;
        int32_t result;
    };
    for (const Case& c : {Case{VK_RETURN, IDOK, &okButton, 2}, Case{VK_ESCAPE, IDCANCEL, &cancelButton, 1}}) {
        commands.clear();
        QueueDialogKeys({c.key});
        EXPECT_EQ(ShowOptionsDialog(-1, -1, 200, 103, RecordingProc, WS_CAPTION | WS_SYSMENU, 1), c.result);
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands[0].wParam, MAKEWPARAM(c.id, BN_CLICKED));
        EXPECT_NE(*c.button, nullptr);
        EXPECT_EQ(commands[0].sender, *c.button);
    }
}

// The box that cannot be made: the procedure is never called and the result
// says the dialog never came up.
int procedureCalls = 0;
INT_PTR CALLBACK CountingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ++procedureCalls;
    return OptionsDialogProc(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, ADialogThatCannotBeMadeGivesZeroWithoutCallingTheProcedure) {
    const std::vector<std::pair<const char*, void (*)()>> ways = {
        {"DialogBoxIndirectParamA fails", [] { FailNthCall("DialogBoxIndirectParamA", 1); }},
        {"its window cannot be made", [] { FailNthCall("CreateWindowExA", 1); }},
        {"the desktop has no dialogs", [] { SetDialogUnavailable(true); }},
    };
    for (const auto& [why, arrange] : ways) {
        SCOPED_TRACE(why);
        procedureCalls = 0;
        dialogResult = 7;
        arrange();
        EXPECT_EQ(ShowOptionsDialog(-1, -1, 200, 103, CountingProc, WS_CAPTION | WS_SYSMENU, 1), 0);
        EXPECT_EQ(procedureCalls, 0);
        EXPECT_EQ(CurrentOptions(), kStart);
        EXPECT_TRUE(ShownBoxes().empty());
        SetDialogUnavailable(false);
    }
}

// The anti-aliasing list as the person sees it opened: its five items'
// texts, in their order.
TEST_F(DialogTest, TheOpenedAntiAliasingListShowsItsItemsTexts) {
    // From Ok past Cancel to the list, opened and closed with Alt+Down/Up.
    QueueDialogKeys({VK_TAB, VK_TAB, AltKey(VK_DOWN), AltKey(VK_UP), VK_ESCAPE});
    EXPECT_EQ(RunShellDialog(), 1);
    EXPECT_EQ(LastOpenList(), (std::vector<std::string>{"(None)", "x2", "x4", "x6", "x8"}));
}

// EndDialog failing on every call: whatever ends the dialog, the box is
// taken away and the start-up goes on as after a close, with the options
// as they were; nothing presses Cancel without end.
TEST_F(DialogTest, ADialogThatCannotBeEndedIsTakenAwayAsClosed) {
    const std::vector<std::pair<const char*, std::vector<DialogAction>>> ways = {
        {"Escape", {K(VK_ESCAPE)}},
        {"the close box", {CloseBoxAction()}},
        {"a click on Cancel", {ClickAction(kCancelX, kButtonY)}},
        {"Ok with other options", {K(VK_TAB), K(VK_TAB), K(VK_DOWN), K(VK_TAB), K(VK_SPACE), K(VK_RETURN)}},
    };
    for (const auto& [how, actions] : ways) {
        SCOPED_TRACE(how);
        ResetDialogScript();
        FailCallsFrom("EndDialog", 1);
        QueueDialogActions(actions);
        EXPECT_EQ(RunShellDialog(), 1);
        EXPECT_EQ(CurrentOptions(), kStart);
        ClearFaults();
        EXPECT_EQ(ShownBoxes().size(), 1u);
    }
}

// A control that cannot be made leaves a null handle; a command without a
// sender (Enter with no default button, here on the combo box, where Tab
// takes the focus from Cancel, the first tab stop left) is not taken for
// that button.
TEST_F(DialogTest, WithoutItsOkButtonTheDialogIsNotAcceptedByACommandWithoutSender) {
    FailNthCall("CreateWindowExA", 2);  // the box is the first, Ok the second
    QueueDialogKeys({VK_TAB, VK_RETURN, VK_ESCAPE});
    EXPECT_EQ(RunShellDialog(), 1);
    EXPECT_EQ(okButton, nullptr);
    EXPECT_NE(cancelButton, nullptr);
    EXPECT_EQ(CurrentOptions(), kStart);
}

// What the template says, read back after the dialog ran.
TEST_F(DialogTest, TheTemplateHoldsTheStyleTheSizeInDialogUnitsAndThreeZeroWords) {
    SetDesktopSize(1024, 768);
    QueueDialogKeys({VK_ESCAPE});
    ASSERT_EQ(RunShellDialog(), 1);

    LONG units = GetDialogBaseUnits();
    int32_t bx = LOWORD(units), by = HIWORD(units);
    ASSERT_GT(bx, 0);
    ASSERT_GT(by, 0);
    const DLGTEMPLATE& t = optionsTemplate.header;
    EXPECT_EQ(t.style, 0x10C80B84u);
    EXPECT_EQ(t.dwExtendedStyle, 0u);
    EXPECT_EQ(t.cdit, 0);
    EXPECT_EQ(t.cx, 200 * 4 / bx);
    EXPECT_EQ(t.cy, 103 * 8 / by);
    // Centred on 1024 x 768 before the conversion: 412, 332.
    EXPECT_EQ(t.x, 412 * 4 / bx);
    EXPECT_EQ(t.y, 332 * 8 / by);
    EXPECT_EQ(optionsTemplate.menu, 0);
    EXPECT_EQ(optionsTemplate.windowClass, 0);
    EXPECT_EQ(optionsTemplate.title, 0);
    static_assert(sizeof(OptionsTemplateRecord) == 24 && alignof(OptionsTemplateRecord) == 4);
    static_assert(offsetof(OptionsTemplateRecord, menu) == 18);
}

TEST_F(DialogTest, SizesBeyondTheTemplatesSixteenBitsAreHeldAtItsEdge) {
    QueueDialogKeys({VK_ESCAPE});
    ASSERT_EQ(ShowOptionsDialog(0, 0, 100000, 103, OptionsDialogProc, WS_CAPTION | WS_SYSMENU, 0), 1);
    EXPECT_EQ(optionsTemplate.header.cx, 32767);
    EXPECT_EQ(optionsTemplate.header.x, 0);
}

TEST(DialogUnits, PixelsBecomeDialogUnitsByTruncatingDivision) {
    struct Case {
        int32_t value, base, x, y;
    };
    for (const Case& c : {Case{200, 8, 100, 200}, Case{103, 16, 25, 51}, Case{-7, 8, -3, -7}, Case{5, 0, 20, 40},
                          Case{INT32_MAX, 1, INT32_MAX, INT32_MAX}, Case{INT32_MIN, 2, INT32_MIN, INT32_MIN}}) {
        SCOPED_TRACE(::testing::Message() << c.value << " / " << c.base);
        EXPECT_EQ(PixelsToDialogUnitsX(c.value, c.base), c.x);
        EXPECT_EQ(PixelsToDialogUnitsY(c.value, c.base), c.y);
    }
}

// The dialog is centred in the work area, whatever the template's position,
// with the client size its dialog units give.
RECT shownWindow{}, shownClient{};
INT_PTR CALLBACK GeometryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        GetWindowRect(dialog, &shownWindow);
        GetClientRect(dialog, &shownClient);
    }
    return OptionsDialogProc(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, TheBoxIsCentredInTheWorkAreaEvenOnAScreenSmallerThanIt) {
    struct Case {
        int width, height;
        RECT work;
    };
    for (const Case& c : {Case{1024, 768, RECT{0, 0, 1024, 728}}, Case{150, 80, RECT{0, 0, 150, 80}}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        Reset();
        SetDesktopSize(c.width, c.height);
        SetWorkArea(c.work);
        QueueDialogKeys({VK_ESCAPE});
        ASSERT_EQ(ShowOptionsDialog(-1, -1, 200, 103, GeometryProc, WS_CAPTION | WS_SYSMENU, 1), 1);

        LONG units = GetDialogBaseUnits();
        EXPECT_NEAR(shownClient.right, optionsTemplate.header.cx * LOWORD(units) / 4.0, 1.0);
        EXPECT_NEAR(shownClient.bottom, optionsTemplate.header.cy * HIWORD(units) / 8.0, 1.0);
        EXPECT_NEAR((shownWindow.left + shownWindow.right) / 2.0, (c.work.left + c.work.right) / 2.0, 1.0);
        EXPECT_NEAR((shownWindow.top + shownWindow.bottom) / 2.0, (c.work.top + c.work.bottom) / 2.0, 1.0);
        // A screen narrower than the dialog centres it with both sides
        // overhanging: the template's position is negative, not far away.
        if (c.width < 200) {
            EXPECT_EQ(optionsTemplate.header.x, PixelsToDialogUnitsX((c.width - 200) / 2, LOWORD(units)));
            EXPECT_LT(optionsTemplate.header.y, 0);
        }
    }
}

// What the user reads: every control made with the dialog font (not the
// system's) and its own text, the caption the program's.
struct ControlLook {
    HWND control;
    std::string text;
    HFONT font;
};
std::vector<ControlLook> shownControls;
std::string shownCaption;

std::string TextOf(HWND window) {
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

INT_PTR CALLBACK LookingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = OptionsDialogProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        shownCaption = TextOf(dialog);
        for (HWND control : {okButton, cancelButton, GetDlgItem(dialog, 0), sampleCombo, fullScreenBox, vsyncBox})
            shownControls.push_back({control, TextOf(control), (HFONT)SendMessageA(control, WM_GETFONT, 0, 0)});
    }
    return result;
}

TEST_F(DialogTest, EveryControlShowsItsTextInTheDialogFont) {
    QueueDialogKeys({VK_ESCAPE});
    ASSERT_EQ(ShowOptionsDialog(-1, -1, 200, 103, LookingProc, WS_CAPTION | WS_SYSMENU, 1), 1);
    EXPECT_EQ(shownCaption, oglw::test::kCaption);
    // The sample list's field shows its selection, not a text of its own.
    const char* const texts[] = {"Ok", "Cancel", "Anti-Aliasing :", nullptr, "Full Screen", "VSync"};
    ASSERT_EQ(shownControls.size(), std::size(texts));
    for (size_t i = 0; i < shownControls.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(shownControls[i].control, nullptr);
        if (texts[i] != nullptr) {
            EXPECT_EQ(shownControls[i].text, texts[i]);
        }
        EXPECT_EQ(shownControls[i].font, FrameworkState.dialogFont);
    }
}

}  // namespace
