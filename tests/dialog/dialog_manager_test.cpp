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
