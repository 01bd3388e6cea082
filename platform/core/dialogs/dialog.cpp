// Modal boxes: creation, the modal loop, EndDialog and the default dialog
// handling every box's window procedure falls back on.
#include "dialog.h"

#include <algorithm>

#include "controls.h"
#include "test_control.h"
#include "trace.h"

namespace oglw::plat {
namespace {

const char kDialogClass[] = "#32770";
const testctl::ModalScript* modalScript = nullptr;

void RegisterDialogClasses() {
    RegisterSystemClass(kDialogClass, DialogWindowProc);
    RegisterControlClasses();
}

// The predefined classes exist from the start, as on the desktop, so a
// program may create controls without a box.
[[maybe_unused]] const bool kClassesRegistered = (RegisterDialogClasses(), true);

// The top-left corner that centres a window of `width` x `height` in the
// work area.
POINT CentreInWorkArea(int width, int height) {
    RECT area{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
}

// Leaves the loop's owner as the loop found it, and lets the box go.
void FinishModal(HWND box, DialogData* data) {
    if (data->ownerDisabled && IsWindow(data->owner)) EnableWindow(data->owner, TRUE);
    data->ownerDisabled = false;
    for (HWND child : ChildrenOf(box)) CloseComboList(child);
}

// Pumps until the box ends. Messages for every window keep flowing; the
// box's own keys and pointer go through the dialog keyboard interface.
// A quit message does not take the box away before the user has seen it
// (an error box shown while a quit is pending would vanish unread): it is
// held, and posted again once the box has ended, for the program's loop.
void ModalLoop(HWND box, DialogData* data) {
    bool quitHeld = false;
    MSG quit{};
    while (!data->ended && !data->destroyed) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                if (!quitHeld) quit = msg;
                quitHeld = true;
                continue;
            }
            if (!HandleDialogMessage(box, msg)) DispatchMessageA(&msg);
            continue;
        }
        if (modalScript != nullptr && modalScript->deliverNext(box)) continue;
        WaitMessage();
    }
    if (!quitHeld) return;
    // Its window may be gone meanwhile (or the post fail): the quit is not
    // lost, it goes to the thread.
    if (quit.hwnd == nullptr || !PostMessageA(quit.hwnd, WM_QUIT, quit.wParam, quit.lParam))
        PostQuitMessage((int)quit.wParam);
}

// The control a box gives the focus to when the box itself receives it: the
// one that had it when the box was last deactivated, else the first visible,
// enabled tab stop, else the first visible, enabled control.
HWND FocusTarget(HWND box, DialogData* data) {
    if (IsControlOf(box, data->savedFocus) && IsWindowVisible(data->savedFocus) && IsWindowEnabled(data->savedFocus))
        return data->savedFocus;
    if (HWND stop = NextTabStop(box, nullptr, false)) return stop;
    for (HWND child : ChildrenOf(box))
        if (IsWindowVisible(child) && IsWindowEnabled(child)) return child;
    return nullptr;
}

// DefDlgProc: what a box does with a message its procedure left alone.
LRESULT DefaultDialogMessage(HWND box, DialogData* data, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                // Remembered, so that coming back puts the focus where it was.
                if (IsControlOf(box, GetFocus())) data->savedFocus = GetFocus();
                return 0;
            }
            // Activated: the window takes the focus (DefWindowProc), and the
            // box hands it on to a control when it arrives (WM_SETFOCUS).
            return DefWindowProcA(box, message, wParam, lParam);
        case WM_SETFOCUS:
            // A procedure that answered 0 to WM_INITDIALOG kept the manager
            // from placing the focus then; once shown and active, the box
            // still never keeps the focus for itself while it has a control
            // to give it to. An ended box leaves the focus alone.
            if (!data->ended) {
                if (HWND target = FocusTarget(box, data)) {
                    data->savedFocus = nullptr;
                    SetFocus(target);
                }
            }
            return 0;
        case WM_CLOSE: {
            // Never destroyed here: a box ends through EndDialog. The close
            // box stands for the Cancel button, when there is one to press.
            // A Cancel handler that closes the box in turn closes it once: a
            // box that did not end then (EndDialog failing) stays up, rather
            // than pressing Cancel again without end.
            HWND cancel = GetDlgItem(box, IDCANCEL);
            if (data->ended || data->cancelling || cancel == nullptr || !IsWindowEnabled(cancel)) return 0;
            data->cancelling = true;
            SendMessageToWindow(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
            // The handler may have destroyed the box, and its record with it.
            if (DialogData* still = DialogOf(box)) still->cancelling = false;
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_GETFONT:
            return (LRESULT)data->font;
        default:
            return DefWindowProcA(box, message, wParam, lParam);
    }
}

}  // namespace

bool ScriptSaysUnavailable() {
    return modalScript != nullptr && modalScript->unavailable();
}

DialogData* DialogOf(HWND window) {
    WindowObject* object = FindWindowObject(window);
    if (object == nullptr || object->windowClass == nullptr || object->windowClass->procedure != DialogWindowProc)
        return nullptr;
    return static_cast<DialogData*>(object->dialogData);
}

void testctl::SetModalScript(const ModalScript* script) {
    modalScript = script;
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* object = FindWindowObject(window);
    if (message == WM_NCCREATE && object != nullptr) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        object->dialogData = create->lpCreateParams;
        object->painter = PaintBox;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    DialogData* data = DialogOf(window);
    if (data == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // A running loop still reads the record; it frees it when it ends.
        object->dialogData = nullptr;
        if (data->font != nullptr) DeleteObject(data->font);
        data->font = nullptr;
        if (data->running) {
            data->destroyed = true;
        } else {
            delete data;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // The procedure sees nothing before WM_INITDIALOG is due, so a box that
    // cannot be made never calls it.
    if (data->ready && data->procedure != nullptr) {
        INT_PTR handled = data->procedure(window, message, wParam, lParam);
        if (handled != 0) return (LRESULT)handled;
        // A procedure that destroyed its box took the record with it.
        data = DialogOf(window);
        if (data == nullptr) return 0;
    }
    return DefaultDialogMessage(window, data, message, wParam, lParam);
}

HWND CreateBox(const BoxSetup& setup) {
    RegisterDialogClasses();
    DWORD style = (setup.style & ~(DWORD)(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    DWORD exStyle = setup.exStyle | WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    Insets frame = FrameInsets(style, exStyle);
    int width = setup.clientWidth + frame.left + frame.right;
    int height = setup.clientHeight + frame.top + frame.bottom;
    POINT at = setup.centred ? CentreInWorkArea(width, height) : POINT{setup.x, setup.y};
    auto* data = new DialogData;
    data->font = setup.font;
    data->procedure = setup.procedure;
    data->initParam = setup.initParam;
    data->owner = setup.owner;
    HWND box = CreateWindowExA(exStyle, kDialogClass, setup.title, style, at.x, at.y, width, height, setup.owner,
                               nullptr, setup.instance, data);
    // Without a window no WM_NCCREATE took the record over.
    if (box == nullptr || DialogOf(box) != data) {
        if (box != nullptr) DestroyWindow(box);
        if (setup.font != nullptr) DeleteObject(setup.font);
        delete data;
        return nullptr;
    }
    return box;
}

INT_PTR RunModalBox(HWND box) {
    DialogData* data = DialogOf(box);
    if (data == nullptr) return -1;
    data->running = true;
    if (data->owner != nullptr && IsWindowEnabled(data->owner)) {
        EnableWindow(data->owner, FALSE);
        data->ownerDisabled = true;
    }

    data->ready = true;
    HWND first = NextTabStop(box, nullptr, false);
    LRESULT wantsFocus = SendMessageToWindow(box, WM_INITDIALOG, (WPARAM)first, data->initParam);
    if (!data->destroyed && !data->ended) {
        HWND placed = GetFocus();
        ShowWindow(box, SW_SHOWNORMAL);
        SetForegroundWindow(box);
        // Controls made by WM_INITDIALOG itself count for the first tab stop.
        if (first == nullptr) first = NextTabStop(box, nullptr, false);
        if (wantsFocus != 0 && first != nullptr) {
            SetFocus(first);
        } else if (IsControlOf(box, placed)) {
            // A procedure that answered 0 placed the focus itself.
            SetFocus(placed);
        } else if (!IsControlOf(box, GetFocus())) {
            // Nor did the activation place it: the box takes it and hands it
            // on to its first tab stop, as on any later activation.
            SetFocus(box);
        }
        RequestRepaint(box);
        if (modalScript != nullptr) modalScript->modalChanged(box, true);
        ModalLoop(box, data);
        if (modalScript != nullptr) modalScript->modalChanged(box, false);
    }

    INT_PTR result = data->ended ? data->result : 0;
    FinishModal(box, data);
    data->running = false;
    if (data->destroyed) {
        delete data;  // someone destroyed the box while it ran
    } else {
        DestroyWindow(box);
    }
    return result;
}

}  // namespace oglw::plat

using namespace oglw::plat;

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    if (EnterCall("EndDialog")) return FALSE;
    DialogData* data = DialogOf(dialog);
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only marks the box: the loop lets it go once the message being handled
    // returns, so its controls can still be read until then.
    data->ended = true;
    data->result = result;
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}
