// BUTTON and STATIC, the class registration and what all controls share.
#include "controls.h"

#include <algorithm>

#include "dialog.h"

namespace oglw::plat {

// Defined with the combo box's own code. It is declared outside the unnamed namespace so that it
// names that same function; RegisterControlClasses and ControlOf both need its address.
LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// The kind of button a BUTTON window of `style` is.
ControlType ButtonType(DWORD style) {
    // Only the type bits are compared, so other style flags do not disturb the choice. Both check
    // box styles give one ControlType; Click goes back to the style to tell which of them toggles
    // by itself. Any other type is handled as a plain push button.
    switch (style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            return ControlType::DefPushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return ControlType::CheckBox;
        default:
            return ControlType::PushButton;
    }
}

// The right and bottom edges lie outside: a rectangle from 0 to 75 holds x = 0 to 74, so two
// adjoining rectangles never both claim a point.
bool PointInRect(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The pointer in the control's own client coordinates is inside it.
bool PointerInside(const WindowObject& control, LPARAM lParam) {
    // The control's rect is in its parent's coordinates while the pointer is in the control's own,
    // so only the size is taken from it.
    int w = control.rect.right - control.rect.left, h = control.rect.bottom - control.rect.top;
    return PointInRect(RECT{0, 0, w, h}, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

void SetPressed(HWND window, ControlState* state, bool pressed) {
    // Mouse moves during a held press come through here again and again; only a real change costs
    // a repaint.
    if (state->pressed == pressed) return;
    state->pressed = pressed;
    RequestRepaint(window);
}

// A click: an auto check box toggles, and the parent hears of it.
void Click(HWND window) {
    WindowObject* control = FindWindowObject(window);
    ControlState* state = ControlOf(window);
    if (control == nullptr || state == nullptr) return;
    // A plain BS_CHECKBOX does not toggle here: its parent decides and sends BM_SETCHECK. The
    // toggle comes before the notification, so a handler that asks for the check already gets the
    // new value.
    if ((control->style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        state->checked = !state->checked;
        RequestRepaint(window);
    }
    // The parent's handler may destroy this control, so what the message needs is read first and
    // nothing of the control is touched after sending.
    HWND parent = control->parent;
    int id = control->id;
    SendMessageToWindow(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)window);
}

// What every control does alike: its state goes with the window, text and
// font are kept, the focus and enabling repaint it. `handled` says whether
// the message was one of these.
LRESULT CommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
        // Frees the record that AttachState made. Clearing userData makes ControlOf return null
        // from here on, and the message is reported as not handled so that it still reaches
        // DefWindowProcA.
        case WM_NCDESTROY: {
            WindowObject* control = FindWindowObject(window);
            if (control != nullptr) {
                delete reinterpret_cast<ControlState*>(control->userData);
                control->userData = 0;
            }
            *handled = false;
            return 0;
        }
        case WM_SETFONT:
            // The control keeps the handle only; it does not delete the font, not even when it is
            // destroyed itself.
            if (WindowObject* control = FindWindowObject(window)) control->font = (HFONT)wParam;
            if (LOWORD(lParam) != 0) RequestRepaint(window);
            return 0;
        case WM_GETFONT:
            if (WindowObject* control = FindWindowObject(window)) return (LRESULT)control->font;
            return 0;
        case WM_SETTEXT: {
            // The default handling stores the text, so it runs before the repaint is requested.
            LRESULT result = DefWindowProcA(window, message, wParam, lParam);
            RequestRepaint(window);
            return result;
        }
        case WM_SETFOCUS:
        case WM_ENABLE:
            RequestRepaint(window);
            return 0;
        case WM_KILLFOCUS:
            RequestRepaint(window);
            *handled = false;  // a held button lets go too
            return 0;
        default:
            *handled = false;
            return 0;
    }
}

// Gives a new control its state record, behind its window's userData.
ControlState* AttachState(HWND window, ControlType type) {
    // The window owns the record from here on, until CommonMessage deletes it at WM_NCDESTROY.
    WindowObject* control = FindWindowObject(window);
    if (control == nullptr) return nullptr;
    auto* state = new ControlState;
    state->type = type;
    control->userData = reinterpret_cast<LONG_PTR>(state);
    return state;
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Creation comes before the shared handling because there is no state yet; the type is taken
    // from the style the window is being created with.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        AttachState(window, ButtonType((DWORD)create->style));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    bool handled = false;
    LRESULT common = CommonMessage(window, message, wParam, lParam, &handled);
    if (handled) return common;
    ControlState* state = ControlOf(window);
    WindowObject* control = FindWindowObject(window);
    // Reached with no state during WM_NCDESTROY, once CommonMessage has freed it; the default
    // procedure then finishes the message.
    if (state == nullptr || control == nullptr) return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
        case WM_GETDLGCODE:
            if (state->type == ControlType::CheckBox) return DLGC_BUTTON;
            // The dialog code tells a dialog manager which push button is the default one, so it
            // follows the current type, which BM_SETSTYLE can change.
            return DLGC_BUTTON |
                   (state->type == ControlType::DefPushButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case BM_GETCHECK:
            return state->checked ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            if (state->type == ControlType::CheckBox) {
                // Only the BST_CHECKED bit counts; there is no third state to store.
                state->checked = (wParam & BST_CHECKED) != 0;
                RequestRepaint(window);
            }
            return 0;
        case BM_GETSTATE:
            return (state->checked ? BST_CHECKED : 0) | (state->pressed ? BST_PUSHED : 0) |
                   (GetFocus() == window ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPressed(window, state, wParam != 0);
            return 0;
        case BM_SETSTYLE:
            // The low 16 bits hold the button's own style and are replaced; the window style bits
            // above them stay. With style 0x50010000, a wParam of 1 gives 0x50010001, and the type
            // becomes DefPushButton.
            control->style = (control->style & ~(DWORD)0xFFFF) | (DWORD)(wParam & 0xFFFF);
            state->type = ButtonType(control->style);
            if (LOWORD(lParam) != 0) RequestRepaint(window);
            return 0;
        case BM_CLICK:
            Click(window);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) SetPressed(window, state, true);
            return 0;
        case WM_KEYUP:
            // The click comes when Space is released, not when it goes down. While the mouse holds
            // the button, Space is ignored, so one press cannot give two clicks. The button is
            // released first because the parent may destroy it during Click.
            if (wParam == VK_SPACE && state->pressed && !state->tracking) {
                SetPressed(window, state, false);
                Click(window);
            }
            return 0;
        case WM_KILLFOCUS:
            // With tracking off, a later WM_LBUTTONUP returns early, so a press interrupted by
            // losing the focus never becomes a click.
            state->tracking = false;
            SetPressed(window, state, false);
            return 0;
        case WM_LBUTTONDOWN:
            if (!control->enabled) return 0;
            SetFocus(window);
            state->tracking = true;
            SetPressed(window, state, true);
            return 0;
        case WM_MOUSEMOVE:
            // Sliding off the button lets it up but keeps tracking, so sliding back presses it in
            // again.
            if (state->tracking) SetPressed(window, state, PointerInside(*control, lParam));
            return 0;
        case WM_LBUTTONUP:
            if (!state->tracking) return 0;
            state->tracking = false;
            SetPressed(window, state, false);
            // Letting go outside the button cancels the click. Click stays last, as the control
            // may be gone when it returns.
            if (PointerInside(*control, lParam)) Click(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The low five bits of a static's style are its type, a number and not separate flags, so
        // they are compared as a whole.
        bool icon = ((DWORD)create->style & 0x1F) == SS_ICON;
        AttachState(window, icon ? ControlType::Icon : ControlType::Static);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    bool handled = false;
    LRESULT common = CommonMessage(window, message, wParam, lParam, &handled);
    if (handled) return common;
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case STM_SETICONKIND:
            if (ControlState* state = ControlOf(window)) state->iconKind = (int)wParam;
            RequestRepaint(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

// A class added here needs its procedure in ControlOf's test as well, or its windows count as
// having no control state.
void RegisterControlClasses() {
    RegisterSystemClass("BUTTON", ButtonProc);
    RegisterSystemClass("COMBOBOX", ComboBoxProc);
    RegisterSystemClass("STATIC", StaticProc);
}

ControlState* ControlOf(HWND window) {
    WindowObject* control = FindWindowObject(window);
    if (control == nullptr || control->windowClass == nullptr) return nullptr;
    WNDPROC proc = control->windowClass->procedure;
    // Another class may keep anything in userData, so the cast is made only for windows whose
    // class uses one of these three procedures.
    if (proc != ButtonProc && proc != ComboBoxProc && proc != StaticProc) return nullptr;
    return reinterpret_cast<ControlState*>(control->userData);
}

int ControlFontPixels(const WindowObject& control) {
    return FontEmPixels(control.font);
}

RECT ControlHitRect(const WindowObject& control) {
    // For a combo box this is the closed field alone; the open list hangs below it and is found
    // through ComboListRect.
    return control.rect;
}

RECT ComboListRect(const WindowObject& combo) {
    ControlState* state = ControlOf(combo.handle);
    int full = state != nullptr ? state->droppedHeight : 0;
    // droppedHeight counts from the top of the field, not from the top of the list. A field from
    // 10 to 32 with a dropped height of 100 gives a list from 32 to 110, 78 pixels high.
    RECT list{combo.rect.left, combo.rect.bottom, combo.rect.right, combo.rect.top + full};
    // A window too short for its list still shows one row.
    int minimum = ComboItemHeight(combo) + 2;
    // With 15-pixel rows the minimum is 17: one row and a one-pixel frame line above and below,
    // the same lines RowAt leaves out.
    if (list.bottom - list.top < minimum) list.bottom = list.top + minimum;
    return list;
}

int ComboItemHeight(const WindowObject& combo) {
    // One text cell and two pixels of space: a cell of 13 gives rows of 15. The field height, the
    // list and the hit test all build on this value.
    return MeasureFont(FontFaceName(combo.font), ControlFontPixels(combo), FW_NORMAL).cellHeight + 2;
}

}  // namespace oglw::plat
