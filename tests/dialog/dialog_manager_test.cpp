// The dialog manager with a template that lists its own controls, and the
// messages of the predefined controls.
#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"

using namespace oglw::headless;

namespace {

// Builds a DLGTEMPLATE in memory as a resource compiler lays it out.
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, const char* title, WORD points, const char* face, short cx, short cy) {
        DLGTEMPLATE header{style, 0, 0, 0, 0, cx, cy};
        Append(&header, sizeof(header));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(title);
        if (style & DS_SETFONT) {
            Word(points);
            Text(face);
        }
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classOrdinal, const char* title) {
        while (bytes_.size() % 4) bytes_.push_back(0);
        DLGITEMTEMPLATE item{(DWORD)(style | WS_CHILD | WS_VISIBLE), 0, x, y, cx, cy, id};
        Append(&item, sizeof(item));
        Word(0xFFFF);
        Word(classOrdinal);
        Text(title);
        Word(0);  // no creation data
        WORD count;
        std::memcpy(&count, bytes_.data() + offsetof(DLGTEMPLATE, cdit), sizeof(count));
        ++count;
        std::memcpy(bytes_.data() + offsetof(DLGTEMPLATE, cdit), &count, sizeof(count));
    }
    const DLGTEMPLATE* Get() {
        aligned_.assign((bytes_.size() + 3) / 4, 0);
        std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
        return reinterpret_cast<const DLGTEMPLATE*>(aligned_.data());
    }

private:
    void Append(const void* data, size_t size) {
        auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void Word(WORD w) { Append(&w, sizeof(w)); }
    void Text(const char* text) {
        for (const char* c = text; *c; ++c) Word((WORD)(unsigned char)*c);
        Word(0);
    }
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> aligned_;
};

struct Observed {
    std::string title, buttonText;
    HWND focusAfterInit = nullptr;
    HWND firstTabStop = nullptr;
    WPARAM command = 0;
    HWND sender = nullptr;
    RECT client{};
};
Observed observed;

INT_PTR CALLBACK GoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    char text[64] = {};
    switch (message) {
        case WM_INITDIALOG:
            GetWindowTextA(dialog, text, sizeof(text));
            observed.title = text;
            GetWindowTextA(GetDlgItem(dialog, IDOK), text, sizeof(text));
            observed.buttonText = text;
            observed.firstTabStop = (HWND)wParam;
            GetClientRect(dialog, &observed.client);
            EXPECT_EQ(lParam, 1234);
            return TRUE;  // the manager puts the focus on the first tab stop
        case WM_COMMAND:
            observed.command = wParam;
            observed.sender = (HWND)lParam;
            if (LOWORD(wParam) == IDOK) EndDialog(dialog, 42);
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CALLBACK FocusProbeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        observed.focusAfterInit = GetFocus();
        EndDialog(dialog, 5);
        return TRUE;
    }
    return GoProc(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, ATemplateWithItsControlsRunsUntilEndDialogAndAnswersItsValue) {
    TemplateBuilder t(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_CAPTION | WS_SYSMENU, "Go box", 8, "MS Sans Serif",
                      120, 60);
    t.Item(WS_TABSTOP, 4, 4, 60, 12, 7, 0x82, "label");
    t.Item(WS_TABSTOP | BS_AUTOCHECKBOX, 4, 20, 60, 12, 8, 0x80, "check");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 40, 50, 14, IDOK, 0x80, "Go");
    observed = {};
    QueueDialogKeys({VK_TAB, VK_SPACE, VK_RETURN});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, GoProc, 1234), 42);
    EXPECT_EQ(observed.title, "Go box");
    EXPECT_EQ(observed.buttonText, "Go");
    EXPECT_GT(observed.client.right, 0);
    EXPECT_GT(observed.client.bottom, 0);
    // Enter on the focused check box still presses the default button.
    EXPECT_EQ(observed.command, MAKEWPARAM(IDOK, BN_CLICKED));
    EXPECT_NE(observed.sender, nullptr);
    EXPECT_NE(observed.sender, observed.firstTabStop);
}

// A procedure whose Cancel closes the box and leaves the close to the
// manager: the close box presses Cancel once, not again from the close its
// own Cancel sent.
int cancelCommands = 0;
INT_PTR CALLBACK CancelClosesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        if (++cancelCommands < 100) SendMessageA(dialog, WM_CLOSE, 0, 0);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DialogTest, TheCloseBoxPressesCancelOnceEvenWhenCancelClosesTheBox) {
    TemplateBuilder t(WS_CAPTION | WS_SYSMENU | DS_CENTER, "Loop", 0, "", 100, 50);
    t.Item(WS_TABSTOP | BS_PUSHBUTTON, 50, 4, 40, 14, IDCANCEL, 0x80, "Cancel");
    cancelCommands = 0;
    // The scripted user then gives up on the box that stayed up, and ends it.
    QueueDialogActions({CloseBoxAction()});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, CancelClosesProc, 0), IDCANCEL);
    EXPECT_EQ(cancelCommands, 2);  // the scripted close box, and the give-up's
}

TEST_F(DialogTest, AnInitDialogThatAnswersTrueGivesTheFocusToTheFirstTabStop) {
    TemplateBuilder t(WS_CAPTION | DS_CENTER, "Focus", 0, "", 100, 50);
    t.Item(WS_TABSTOP | BS_PUSHBUTTON, 4, 4, 40, 14, 9, 0x80, "First");
    t.Item(WS_TABSTOP | BS_PUSHBUTTON, 50, 4, 40, 14, IDCANCEL, 0x80, "Cancel");
    observed = {};
    QueueDialogKeys({VK_ESCAPE});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, FocusProbeProc, 1234), 5);
    EXPECT_NE(observed.focusAfterInit, nullptr);
    EXPECT_EQ(observed.focusAfterInit, observed.firstTabStop);
}

// A procedure that answers 0 to WM_INITDIALOG keeps the manager from placing
// the focus then; once the box is shown and active it gives the focus to its
// first visible, enabled tab stop all the same, and when it is deactivated
// and activated again, back to the control that had it.
struct FocusRecord {
    HWND afterInit = nullptr;
    HWND atEscape = nullptr;
    LRESULT checkAtEscape = -1;
    HWND disabled = nullptr, hidden = nullptr, expected = nullptr, other = nullptr;
    bool placeItself = false;
    bool switchAwayOnCheck = false;
};
FocusRecord focus;

INT_PTR CALLBACK ZeroInitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            focus.disabled = GetDlgItem(dialog, 10);
            focus.hidden = GetDlgItem(dialog, 11);
            focus.expected = GetDlgItem(dialog, 12);
            focus.other = GetDlgItem(dialog, 13);
            EnableWindow(focus.disabled, FALSE);
            ShowWindow(focus.hidden, SW_HIDE);
            if (focus.placeItself) SetFocus(focus.other);
            focus.afterInit = GetFocus();
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                focus.atEscape = GetFocus();
                focus.checkAtEscape = SendMessageA(focus.other, BM_GETCHECK, 0, 0);
                EndDialog(dialog, 3);
            } else if (LOWORD(wParam) == 13 && focus.switchAwayOnCheck) {
                // The user goes to another program and comes back.
                FocusOtherApplication();
                Focus(dialog);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

class DialogFocusTest : public DialogTest {
protected:
    INT_PTR Run(std::initializer_list<DialogKey> keys) {
        // A static first (no tab stop), then a tab stop made disabled and one
        // made hidden by WM_INITDIALOG, then the two the focus may go to.
        TemplateBuilder t(WS_CAPTION | DS_CENTER, "Focus", 0, "", 120, 80);
        t.Item(0, 4, 4, 40, 10, 9, 0x82, "label");
        t.Item(WS_TABSTOP | BS_PUSHBUTTON, 4, 16, 40, 14, 10, 0x80, "Disabled");
        t.Item(WS_TABSTOP | BS_PUSHBUTTON, 50, 16, 40, 14, 11, 0x80, "Hidden");
        t.Item(WS_TABSTOP | BS_PUSHBUTTON, 4, 34, 40, 14, 12, 0x80, "First");
        t.Item(WS_TABSTOP | BS_AUTOCHECKBOX, 4, 52, 60, 12, 13, 0x80, "Check");
        QueueDialogKeys(keys);
        return DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, ZeroInitProc, 0);
    }
    void SetUp() override {
        DialogTest::SetUp();
        focus = {};
    }
};

TEST_F(DialogFocusTest, AZeroFromInitDialogPlacesNothingButTheShownBoxGivesTheFirstUsableTabStopTheFocus) {
    EXPECT_EQ(Run({VK_ESCAPE}), 3);
    EXPECT_EQ(focus.afterInit, nullptr);
    ASSERT_NE(focus.expected, nullptr);
    EXPECT_EQ(focus.atEscape, focus.expected);
}

TEST_F(DialogFocusTest, TabAndSpaceStartFromThatControl) {
    // Tab: from "First" to the check box, which Space checks; Tab again wraps
    // past the disabled and hidden buttons back to "First".
    EXPECT_EQ(Run({VK_TAB, VK_SPACE, VK_TAB, VK_ESCAPE}), 3);
    EXPECT_EQ(focus.checkAtEscape, BST_CHECKED);
    EXPECT_EQ(focus.atEscape, focus.expected);
}

TEST_F(DialogFocusTest, AProcedureThatPlacedTheFocusItselfKeepsIt) {
    focus.placeItself = true;
    EXPECT_EQ(Run({VK_ESCAPE}), 3);
    EXPECT_EQ(focus.afterInit, focus.other);
    EXPECT_EQ(focus.atEscape, focus.other);
}

TEST_F(DialogFocusTest, ComingBackFromAnotherProgramPutsTheFocusBackWhereItWas) {
    focus.switchAwayOnCheck = true;
    EXPECT_EQ(Run({VK_TAB, VK_SPACE, VK_ESCAPE}), 3);
    EXPECT_EQ(focus.checkAtEscape, BST_CHECKED);
    EXPECT_EQ(focus.atEscape, focus.other);
}

// The controls' messages, on controls made outside any dialog.
class ControlTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = ParentProc;
        windowClass.lpszClassName = "ControlParent";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        parent = CreateWindowExA(0, "ControlParent", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        notifications.clear();
    }
    static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND) notifications.push_back({wParam, (HWND)lParam});
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND Make(const char* className, DWORD style, const char* text = "") {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 100, 150, parent,
                               (HMENU)(INT_PTR)5, nullptr, nullptr);
    }
    HWND parent = nullptr;
    struct Notification {
        WPARAM wParam;
        HWND sender;
    };
    static std::vector<Notification> notifications;
};
std::vector<ControlTest::Notification> ControlTest::notifications;

TEST_F(ControlTest, ComboBoxInsertsAppendsAndSelectsWithinItsItems) {
    HWND combo = Make("COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP);
    ASSERT_NE(combo, nullptr);
    struct Step {
        UINT message;
        WPARAM wParam;
        const char* text;
        LRESULT answer;
    };
    const Step steps[] = {
        {CB_GETCURSEL, 0, nullptr, CB_ERR},                                    // nothing selected at first
        {CB_INSERTSTRING, (WPARAM)-1, "b", 0},                                 // -1 appends
        {CB_INSERTSTRING, (WPARAM)-1, "c", 1}, {CB_SETCURSEL, 1, nullptr, 1},  // "c"
        {CB_INSERTSTRING, 0, "a", 0},                                          // before the selection: it moves along
        {CB_GETCURSEL, 0, nullptr, 2},         {CB_INSERTSTRING, 9, "far", CB_ERR},  // past the end
        {CB_GETCOUNT, 0, nullptr, 3},          {CB_SETCURSEL, 3, nullptr, CB_ERR},  // out of range clears the selection
        {CB_GETCURSEL, 0, nullptr, CB_ERR},    {CB_SETCURSEL, (WPARAM)-5, nullptr, CB_ERR},
        {CB_SETCURSEL, 0, nullptr, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << std::hex << s.message << " " << std::dec << (int)(INT_PTR)s.wParam);
        EXPECT_EQ(SendMessageA(combo, s.message, s.wParam, (LPARAM)s.text), s.answer);
    }
    EXPECT_TRUE(notifications.empty());  // programmatic changes are not the user's
}

TEST_F(ControlTest, CheckBoxesAndButtonsTellTheParentOfClicksWithTheirHandle) {
    HWND box = Make("BUTTON", BS_AUTOCHECKBOX | BS_VCENTER | BS_LEFT, "box");
    HWND push = Make("BUTTON", BS_PUSHBUTTON, "push");
    ASSERT_TRUE(box && push);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(notifications.empty());

    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);  // a push button has no check
    EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageA(push, BM_CLICK, 0, 0);
    ASSERT_EQ(notifications.size(), 2u);
    EXPECT_EQ(notifications[0].wParam, MAKEWPARAM(5, BN_CLICKED));
    EXPECT_EQ(notifications[0].sender, box);
    EXPECT_EQ(notifications[1].sender, push);
}

TEST_F(ControlTest, ControlsKeepTheirTextAndFont) {
    HWND label = Make("STATIC", SS_LEFT, "Anti-Aliasing :");
    ASSERT_NE(label, nullptr);
    SendMessageA(label, WM_SETFONT, (WPARAM)FrameworkState.dialogFont, 0);
    EXPECT_EQ((HFONT)SendMessageA(label, WM_GETFONT, 0, 0), FrameworkState.dialogFont);
    SendMessageA(label, WM_SETTEXT, 0, (LPARAM) "other");
    char text[32] = {};
    EXPECT_EQ(GetWindowTextA(label, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "other");
}

}  // namespace
