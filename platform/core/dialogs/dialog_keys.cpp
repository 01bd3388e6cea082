// The dialog keyboard interface and the pointer inside a box: Tab and
// Shift+Tab through the tab stops, Enter for the default push button, Escape
// for IDCANCEL, everything else to the focused control; pointer messages go
// to the control under the pointer, or to the one that holds it.
#include <algorithm>

#include "controls.h"
#include "dialog.h"

namespace oglw::plat {
namespace {

// Also true for the box itself, which IsControlOf then rules out. A window with no top-level
// object counts as outside.
bool InBox(HWND box, HWND window) {
    WindowObject* top = TopLevelOf(window);
    return top != nullptr && top->handle == box;
}

bool IsPushButton(HWND window) {
    ControlState* state = ControlOf(window);
    return state != nullptr && (state->type == ControlType::PushButton || state->type == ControlType::DefPushButton);
}

bool IsPointerMessage(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ||
           message == WM_MBUTTONDOWN || message == WM_MBUTTONUP;
}

// RoutePointer asks this before hit testing, so while a list is open the pointer goes to its combo
// box even over another control. The first dropped one in child order wins.
HWND OpenCombo(HWND box) {
    for (HWND child : ChildrenOf(box)) {
        ControlState* state = ControlOf(child);
        if (state != nullptr && state->type == ControlType::ComboBox && state->dropped) return child;
    }
    return nullptr;
}

// The control under a point of the box's client area. Statics let the
// pointer through, as on the desktop.
HWND ControlAt(HWND box, int x, int y) {
    for (HWND child : ChildrenOf(box)) {
        WindowObject* control = FindWindowObject(child);
        ControlState* state = ControlOf(child);
        if (control == nullptr || !control->visible || state == nullptr) continue;
        if (state->type == ControlType::Static || state->type == ControlType::Icon) continue;
        RECT hit = ControlHitRect(*control);
        // Right and bottom edges are excluded, so two controls that share an edge never both claim
        // a point on it.
        if (x >= hit.left && x < hit.right && y >= hit.top && y < hit.bottom) return child;
    }
    return nullptr;
}

// Pointer messages arrive for the window under the pointer, in its client
// coordinates; the box decides which control gets them, in the box's.
void RoutePointer(HWND box, DialogData* data, const MSG& msg) {
    int x = GET_X_LPARAM(msg.lParam), y = GET_Y_LPARAM(msg.lParam);
    // Climbs from the window that got the message, adding each child's offset until the box is
    // reached. A point (3, 4) in a control at (10, 20) becomes (13, 24); a message for the box
    // itself keeps its coordinates.
    for (WindowObject* w = FindWindowObject(msg.hwnd); w != nullptr && w->handle != box && w->isChild();
         w = FindWindowObject(w->parent)) {
        x += w->rect.left;
        y += w->rect.top;
    }
    // The order matters: the control that took the press keeps the pointer until the release, then
    // an open list has it, and only then does the position decide. IsWindow drops a holder
    // destroyed in the meantime.
    HWND target = data->capture;
    if (target == nullptr || !IsWindow(target)) target = OpenCombo(box);
    if (target == nullptr) target = ControlAt(box, x, y);
    // A press on an empty part of the box stores null here. The release clears the holder before
    // it is delivered, but target is already chosen, so the control that was pressed still gets
    // the button-up.
    if (msg.message == WM_LBUTTONDOWN) data->capture = target;
    if (msg.message == WM_LBUTTONUP) data->capture = nullptr;
    WindowObject* control = FindWindowObject(target);
    if (control == nullptr) return;
    // Back into the control's own coordinates: (13, 24) for a control at (10, 20) gives (3, 4).
    // While a control holds the pointer these can be negative or lie beyond its size.
    LPARAM local = MAKELPARAM(x - control->rect.left, y - control->rect.top);
    SendMessageToWindow(target, msg.message, msg.wParam, local);
}

void SendCommand(HWND box, int id, HWND button) {
    SendMessageToWindow(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
}

bool KeyDown(HWND box, DialogData* data, const MSG& msg) {
    HWND focus = GetFocus();
    bool focusInBox = IsControlOf(box, focus);
    // Bit 29 is the context code of a key message, set while Alt is down. Alt itself never reaches
    // a control, so the state kept in altDown is passed on this way.
    LPARAM keyData = msg.lParam | (data->altDown ? (LPARAM)1 << 29 : 0);
    ControlState* focused = focusInBox ? ControlOf(focus) : nullptr;

    // An open list takes every key: Enter and Escape close it.
    if (focused != nullptr && focused->type == ControlType::ComboBox && focused->dropped) {
        SendMessageToWindow(focus, msg.message, msg.wParam, keyData);
        return true;
    }
    // Only Tab consults this answer; Enter and Escape are handled by the box whatever the control
    // wants. With the focus elsewhere, 0 leaves Tab to the box.
    LRESULT code = focusInBox ? SendMessageToWindow(focus, WM_GETDLGCODE, msg.wParam, (LPARAM)&msg) : 0;
    switch (msg.wParam) {
        case VK_TAB:
            // Leaves the switch, so the Tab is sent to the focused control at the end of the
            // function.
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
            if (HWND next = NextTabStop(box, focusInBox ? focus : nullptr, ShiftKeyDown())) SetFocus(next);
            return true;
        case VK_RETURN: {
            HWND button = DefaultButton(box);
            // Without a default button Enter still gives IDOK, with a null button handle. A
            // disabled default button swallows the key instead.
            if (button == nullptr) {
                SendCommand(box, IDOK, nullptr);
            } else if (IsWindowEnabled(button)) {
                SendCommand(box, GetWindowLongA(button, GWL_ID), button);
            }
            return true;
        }
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(box, IDCANCEL);
            // A box without an IDCANCEL control can still be cancelled by Escape; a disabled one
            // blocks it, and the key counts as taken either way.
            if (cancel == nullptr || IsWindowEnabled(cancel)) SendCommand(box, IDCANCEL, cancel);
            return true;
        }
        default:
            break;
    }
    if (!focusInBox) return false;
    SendMessageToWindow(focus, msg.message, msg.wParam, keyData);
    return true;
}

}  // namespace

bool IsControlOf(HWND box, HWND window) {
    return window != nullptr && window != box && InBox(box, window);
}

HWND NextTabStop(HWND box, HWND from, bool backwards) {
    std::vector<HWND> stops;
    for (HWND child : ChildrenOf(box)) {
        WindowObject* control = FindWindowObject(child);
        if (control != nullptr && control->visible && control->enabled && (control->style & WS_TABSTOP))
            stops.push_back(child);
    }
    if (stops.empty()) return nullptr;
    auto at = std::find(stops.begin(), stops.end(), from);
    // Also the way in when from is null, or is a control that is hidden, disabled or no tab stop.
    if (at == stops.end()) return backwards ? stops.back() : stops.front();
    size_t index = (size_t)(at - stops.begin());
    size_t count = stops.size();
    // Adding count - 1 instead of subtracting 1 keeps the unsigned index from wrapping below zero.
    // With three stops, going back from index 0 gives (0 + 2) % 3 = 2, and going on from 2 gives
    // 0. A single stop yields itself.
    return stops[backwards ? (index + count - 1) % count : (index + 1) % count];
}

HWND DefaultButton(HWND box) {
    HWND focus = GetFocus();
    if (IsControlOf(box, focus) && IsPushButton(focus)) return focus;
    // A disabled or hidden default button is returned too; KeyDown checks whether it is enabled
    // before sending its command.
    for (HWND child : ChildrenOf(box)) {
        ControlState* state = ControlOf(child);
        if (state != nullptr && state->type == ControlType::DefPushButton) return child;
    }
    return nullptr;
}

bool HandleDialogMessage(HWND box, const MSG& msg) {
    DialogData* data = DialogOf(box);
    if (data == nullptr || !InBox(box, msg.hwnd)) return false;
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (msg.wParam == VK_MENU) {
                data->altDown = true;
                return true;
            }
            return KeyDown(box, data, msg);
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            if (msg.wParam == VK_MENU) {
                data->altDown = false;
                return true;
            }
            // The focus is read afresh, so the release may go to another control than the press
            // did, for instance after Tab has moved the focus.
            HWND focus = GetFocus();
            if (!IsControlOf(box, focus)) return false;
            SendMessageToWindow(focus, msg.message, msg.wParam, msg.lParam);
            return true;
        }
        default:
            break;
    }
    if (IsPointerMessage(msg.message)) {
        RoutePointer(box, data, msg);
        return true;
    }
    return false;
}

}  // namespace oglw::plat

BOOL WINAPI IsDialogMessageA(HWND dialog, MSG* msg) {
    using namespace oglw::plat;
    if (msg == nullptr || DialogOf(dialog) == nullptr) return FALSE;
    WindowObject* top = TopLevelOf(msg->hwnd);
    if (top == nullptr || top->handle != dialog) return FALSE;
    // A message for the box that the dialog keys and pointer routing leave alone is dispatched
    // here. TRUE therefore means fully dealt with, and the caller must not dispatch it again.
    if (!HandleDialogMessage(dialog, *msg)) DispatchMessageA(msg);
    return TRUE;
}
