// COMBOBOX as a drop-down list: a closed field showing the selection and,
// when open, the list of items below it.
#include <algorithm>

#include "controls.h"

namespace oglw::plat {
namespace {

int Count(const ControlState& state) {
    // Signed on purpose: for an empty list, Count - 1 has to be -1 and not a huge unsigned number.
    return (int)state.items.size();
}

void Notify(HWND combo, WORD code) {
    WindowObject* control = FindWindowObject(combo);
    if (control == nullptr) return;
    HWND parent = control->parent;
    // The message is sent, not posted, so the parent's handler has run by the time this returns.
    // Callers update the state first, so that the handler reads the new values.
    SendMessageToWindow(parent, WM_COMMAND, MAKEWPARAM(control->id, code), (LPARAM)combo);
}

// A selection made by the user: the parent hears of a change.
void Select(HWND combo, ControlState* state, int index) {
    index = std::clamp(index, 0, Count(*state) - 1);
    // Choosing the row already selected sends nothing. CB_SETCURSEL and WM_SETTEXT set the
    // selection without coming through here, so a program's own changes are not reported back to
    // it.
    if (Count(*state) == 0 || index == state->selection) return;
    state->selection = index;
    RequestRepaint(combo);
    Notify(combo, CBN_SELCHANGE);
}

void Drop(HWND combo, ControlState* state, bool open) {
    // Closing a closed list does nothing, so the several paths that close it (focus loss, Escape,
    // CloseComboList) give one CBN_CLOSEUP between them.
    if (state->dropped == open) return;
    state->dropped = open;
    // The highlight starts on the selected row, and closing throws away one that was not chosen.
    // Whoever wants to keep the highlighted row must therefore call Select before Drop.
    state->hot = state->selection;
    RequestRepaint(combo);
    Notify(combo, open ? CBN_DROPDOWN : CBN_CLOSEUP);
}

// The row of the open list under a point in the combo's own coordinates, or -1.
int RowAt(const WindowObject& combo, const ControlState& state, int x, int y) {
    RECT list = ComboListRect(combo);
    // The list is in the parent's coordinates, the point in the combo's, hence the subtraction;
    // the 1 skips the frame line. With a field 22 high and rows of 15, row 0 covers y = 23 to 37,
    // and y = 40 gives (40 - 23) / 15 = row 1.
    int top = list.top - combo.rect.top + 1;
    int width = combo.rect.right - combo.rect.left;
    if (x < 0 || x >= width || y < top || y >= list.bottom - combo.rect.top - 1) return -1;
    int row = (y - top) / ComboItemHeight(combo);
    // The list may be taller than its items; the blank space below the last one is no row.
    return row < Count(state) ? row : -1;
}

bool InField(const WindowObject& combo, int x, int y) {
    return x >= 0 && x < combo.rect.right - combo.rect.left && y >= 0 && y < combo.rect.bottom - combo.rect.top;
}

// The window keeps the closed field's height: one row of the font and a frame.
void FitFieldToFont(HWND window, WindowObject* combo) {
    // The 6 pixels added here are taken off again by CB_GETITEMHEIGHT for the field: rows of 15
    // make a field of 21. The two places must change together.
    combo->rect.bottom = combo->rect.top + ComboItemHeight(*combo) + 6;
    RequestRepaint(window);
}

LRESULT KeyDown(HWND combo, ControlState* state, WPARAM key, bool alt) {
    int last = Count(*state) - 1;
    // In an open list the keys move only the highlight, and the parent hears nothing until a row
    // is taken. In a closed one each step changes the selection itself and is reported.
    int current = state->dropped ? state->hot : state->selection;
    int target = current;
    switch (key) {
        case VK_F4:
            // Taken before Drop, which sets the highlight back to the selection.
            if (state->dropped) Select(combo, state, state->hot);
            Drop(combo, state, !state->dropped);
            return 0;
        case VK_UP:
        case VK_DOWN:
            if (alt) {
                if (state->dropped) Select(combo, state, state->hot);
                Drop(combo, state, !state->dropped);
                return 0;
            }
            // With nothing selected (-1) and items present, both directions land on row 0: Up
            // through max(-2, 0), Down through min(0, last). At either end the row stays put;
            // there is no wrapping.
            target = key == VK_UP ? std::max(current - 1, 0) : std::min(current + 1, last);
            break;
        case VK_LEFT:
            target = std::max(current - 1, 0);
            break;
        case VK_RIGHT:
            target = std::min(current + 1, last);
            break;
        case VK_HOME:
        // Page Up and Page Down go straight to the ends, like Home and End.
        case VK_PRIOR:
            target = 0;
            break;
        case VK_END:
        case VK_NEXT:
            target = last;
            break;
        case VK_RETURN:
            if (state->dropped) {
                Select(combo, state, state->hot);
                Drop(combo, state, false);
            }
            return 0;
        case VK_ESCAPE:
            // Closes without Select, so the selection stays what it was before the list opened.
            Drop(combo, state, false);
            return 0;
        default:
            return 0;
    }
    // An empty list has no row to move to, and the clamp below needs an upper bound that is not
    // under 0.
    if (last < 0) return 0;
    if (state->dropped) {
        state->hot = std::clamp(target, 0, last);
        RequestRepaint(combo);
    } else {
        Select(combo, state, target);
    }
    return 0;
}

// CB_INSERTSTRING (and CB_ADDSTRING at the end): the selection moves with its row.
LRESULT InsertString(HWND combo, ControlState* state, WPARAM wParam, LPARAM lParam) {
    // Going through the signed type turns the (WPARAM)-1 that CB_ADDSTRING passes back into -1,
    // which means the end of the list. An index equal to the count is valid too and also appends.
    int index = (int)(INT_PTR)wParam;
    if (index == -1) index = Count(*state);
    if (index < 0 || index > Count(*state)) return CB_ERR;
    const char* text = reinterpret_cast<const char*>(lParam);
    // The text is copied into the item, so the caller's buffer need not outlive the message; null
    // is stored as an empty item.
    state->items.insert(state->items.begin() + index, text != nullptr ? text : "");
    // Keeps the same item selected: with row 2 selected, inserting at 1 moves the selection to 3,
    // inserting at 3 leaves it at 2. With no selection, -1 is below every valid index and stays.
    if (state->selection >= index) ++state->selection;
    RequestRepaint(combo);
    return index;
}

}  // namespace

void CloseComboList(HWND combo) {
    ControlState* state = ControlOf(combo);
    // FinishModal passes every child of a box, so other controls and windows without control state
    // must be let through untouched.
    if (state != nullptr && state->type == ControlType::ComboBox) Drop(combo, state, false);
}

LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* combo = FindWindowObject(window);
    if (message == WM_NCCREATE && combo != nullptr) {
        auto* state = new ControlState;
        state->type = ControlType::ComboBox;
        // The creation height includes the list and has to be saved now: WM_CREATE shrinks the
        // window to the closed field, and the figure would be lost.
        state->droppedHeight = reinterpret_cast<const CREATESTRUCTA*>(lParam)->cy;
        combo->userData = reinterpret_cast<LONG_PTR>(state);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    ControlState* state = ControlOf(window);
    if (combo == nullptr || state == nullptr) return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
        case WM_NCDESTROY:
            // This procedure does not go through CommonMessage, so it frees its own record; the
            // cleared userData makes ControlOf return null afterwards.
            delete state;
            combo->userData = 0;
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_CREATE:
            FitFieldToFont(window, combo);
            return 0;
        case WM_SETFONT:
            combo->font = (HFONT)wParam;
            // The row height depends on the font, so the field is fitted again; the list's place
            // follows because ComboListRect works it out on each call.
            FitFieldToFont(window, combo);
            return 0;
        case WM_GETFONT:
            return (LRESULT)combo->font;
        case WM_SETTEXT: {
            // A drop-down list shows only its items: the text selects the
            // item that matches it; no text changes nothing.
            const char* text = reinterpret_cast<const char*>(lParam);
            if (text == nullptr) return TRUE;
            auto found = std::find(state->items.begin(), state->items.end(), text);
            if (found == state->items.end()) return CB_ERR;
            // The match is exact, case included. Like CB_SETCURSEL, this does not notify the
            // parent.
            state->selection = (int)(found - state->items.begin());
            RequestRepaint(window);
            return TRUE;
        }
        case WM_GETDLGCODE:
            // Asks the dialog manager to leave the arrow keys to the combo instead of moving the
            // focus with them.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case CB_ADDSTRING:
            return InsertString(window, state, (WPARAM)-1, lParam);
        case CB_INSERTSTRING:
            return InsertString(window, state, wParam, lParam);
        case CB_RESETCONTENT:
            state->items.clear();
            state->selection = state->hot = -1;
            RequestRepaint(window);
            return 0;
        case CB_GETCOUNT:
            return Count(*state);
        case CB_GETCURSEL:
            return state->selection;
        case CB_SETCURSEL: {
            int index = (int)(INT_PTR)wParam;
            bool valid = index >= 0 && index < Count(*state);
            // An index outside the list clears the selection and answers CB_ERR; passing -1 is the
            // usual way to clear it, so that answer is then no failure.
            state->selection = valid ? index : -1;
            RequestRepaint(window);
            return valid ? index : CB_ERR;
        }
        case CB_SHOWDROPDOWN:
            Drop(window, state, wParam != 0);
            return TRUE;
        case CB_GETITEMHEIGHT:
            // An index of -1 asks for the field's height instead of a list row's.
            return (INT_PTR)wParam == -1 ? combo->rect.bottom - combo->rect.top - 6 : ComboItemHeight(*combo);
        case CB_GETDROPPEDSTATE:
            return state->dropped ? TRUE : FALSE;
        case WM_KEYDOWN:
            // Bit 29 of a key message's lParam is set while Alt is held down.
            return KeyDown(window, state, wParam, (lParam & (1 << 29)) != 0);
        case WM_SYSKEYDOWN:
            // Alt+Up and Alt+Down open and close the list; other system keys
            // (Alt+F4) are the window's.
            if (wParam == VK_UP || wParam == VK_DOWN) return KeyDown(window, state, wParam, true);
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_SETFOCUS:
            RequestRepaint(window);
            return 0;
        case WM_KILLFOCUS:
            // Losing the focus drops the highlight without selecting it.
            Drop(window, state, false);
            RequestRepaint(window);
            return 0;
        case WM_LBUTTONDOWN: {
            int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            if (!combo->enabled) return 0;
            if (state->dropped) {
                // Outside the list and the field the list closes; on the
                // field it closes too, as a second press of the arrow.
                if (RowAt(*combo, *state, x, y) < 0) Drop(window, state, false);
                // A press on a row only keeps the list open; the row is taken when the button
                // comes up.
                return 0;
            }
            if (!InField(*combo, x, y)) return 0;
            SetFocus(window);
            Drop(window, state, true);
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (!state->dropped) return 0;
            int row = RowAt(*combo, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // Moving off the rows keeps the last highlight, so the keyboard can go on from there.
            if (row >= 0 && row != state->hot) {
                state->hot = row;
                RequestRepaint(window);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!state->dropped) return 0;
            int row = RowAt(*combo, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // The release that ends the opening click lands on the field, which is no row, so the
            // list stays open.
            if (row < 0) return 0;
            // Selecting first means the parent gets CBN_SELCHANGE before CBN_CLOSEUP; taking the
            // row already selected sends only the second.
            Select(window, state, row);
            Drop(window, state, false);
            return 0;
        }
        case WM_ENABLE:
            RequestRepaint(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace oglw::plat
