// The boxes a replay shows and answers (shown_boxes.h). A box is pressed from
// inside its own modal loop: a message posted to the dialog (or, for a message
// box, whose procedure is the system's, to a hidden window of ours) comes back
// round after round until the box is visible and painted and the moment a
// watcher is given has passed; then the button's command goes to the box as
// the button itself would send it.
#include <oglw/record/shown_boxes.h>

#include <cstring>

#include <oglw/record/recorder.h>
#include <oglw/shell/options_dialog.h>
#include <oglw/shell/shell.h>

#ifndef _WIN32
#include <oglw/desktop.h>
#endif

namespace oglw::record {
namespace {

// In the application's own range of messages (WM_APP and up), which no
// dialog manager uses.
constexpr UINT kAnswerMessage = 0x8000 + 0x26;
constexpr char kHelperClass[] = "oglw replay boxes";

// At the recorded pace the box stays up this long before it is answered, so
// a watcher sees it; unthrottled it is answered as soon as it is up.
DWORD Moment() {
    return session.paced ? 1500 : 0;
}

// One box waiting to be answered.
struct Pending {
    HWND box = nullptr;
    int button = 0;
    DWORD upSince = 0;  // GetTickCount when first seen up; 0 not yet
    bool pressed = false;
};

// Presses the button once the box is up and the moment has passed; false
// while it is still to come.
bool PressIfUp(Pending& p) {
    if (p.pressed) return true;
    if (!IsWindow(p.box) || !IsWindowVisible(p.box)) return false;
    if (p.upSince == 0) {
        UpdateWindow(p.box);  // painted before anyone presses anything
        p.upSince = GetTickCount() | 1;
        return false;
    }
    if (GetTickCount() - p.upSince < Moment()) return false;
    p.pressed = true;
    SendMessageA(p.box, WM_COMMAND, MAKEWPARAM(p.button, BN_CLICKED), (LPARAM)GetDlgItem(p.box, p.button));
    return true;
}

// Another round later: a short rest, so the loop neither spins nor keeps the
// box from painting.
void Again(HWND target) {
    Sleep(10);
    PostMessageA(target, kAnswerMessage, 0, 0);
}

// -- the options dialog -------------------------------------------------------

struct OptionsAnswer {
    DLGPROC procedure = nullptr;
    OptionsChoices choices;
    Pending pending;
};
OptionsAnswer options;

INT_PTR CALLBACK AnsweringOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAnswerMessage) {
        if (!PressIfUp(options.pending)) Again(dialog);
        return TRUE;
    }
    const INT_PTR handled = options.procedure(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        // The controls exist now and the dialog is not shown yet: it comes
        // up with the recorded choices.
        SetOptionsChoices(options.choices.fullScreen, options.choices.vsync, options.choices.sampleCount);
        options.pending.box = dialog;
        PostMessageA(dialog, kAnswerMessage, 0, 0);
    }
    return handled;
}

// -- message boxes --------------------------------------------------------------

struct BoxAnswer {
    std::string caption;
    HWND helper = nullptr;
    Pending pending;
};
BoxAnswer box;

bool TitleIs(HWND window, const std::string& title) {
    char text[256] = {};
    GetWindowTextA(window, text, int(sizeof text));
    return title == text;
}

LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kAnswerMessage) return DefWindowProcA(window, message, wParam, lParam);
    // The box is the thread's active window once it is shown (the game's
    // window may carry the same caption). Its button is not looked for:
    // a box's buttons need not carry their answers as ids, while its
    // procedure ends it on the answer's command all the same.
    if (box.pending.box == nullptr) {
        HWND active = GetActiveWindow();
        if (active != nullptr && active != window && active != FrameworkState.window && TitleIs(active, box.caption))
            box.pending.box = active;
    }
    if (box.pending.box == nullptr || !PressIfUp(box.pending)) Again(window);
    return 0;
}

}  // namespace

bool ShowsBoxes() {
#ifdef _WIN32
    return true;
#else
    return std::strcmp(oglw::plat::BackendName(), "headless") != 0;
#endif
}

int32_t ShowOptionsDialogAnswered(int32_t (*show)(DLGPROC procedure), DLGPROC procedure, const OptionsChoices& choices,
                                  int32_t button) {
    options = OptionsAnswer{procedure, choices, Pending{nullptr, button, 0, false}};
    const int32_t result = show(AnsweringOptionsProc);
    options = OptionsAnswer{};
    return result;
}

int ShowMessageBoxAnswered(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int answer) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA helperClass = {};
    helperClass.cbSize = sizeof helperClass;
    helperClass.lpfnWndProc = HelperProc;
    helperClass.hInstance = instance;
    helperClass.lpszClassName = kHelperClass;
    RegisterClassExA(&helperClass);
    // Hidden and never shown: it only receives the rounds.
    HWND helper = CreateWindowExA(0, kHelperClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    box = BoxAnswer{caption != nullptr ? caption : "Error", helper, Pending{nullptr, answer, 0, false}};
    if (helper != nullptr) PostMessageA(helper, kAnswerMessage, 0, 0);
    const int ended = MessageBoxA(owner, text, caption, type);
    if (helper != nullptr) DestroyWindow(helper);
    UnregisterClassA(kHelperClass, instance);
    box = BoxAnswer{};
    return ended;
}

}  // namespace oglw::record
