// The dialog manager: modal boxes (dialogs from templates and message
// boxes), their loop, keyboard interface and painting.
#pragma once

#include <string>

#include "window.h"

namespace oglw::plat {

// The dialog manager's record behind Window::dialogData of a box.
struct DialogData {
    DLGPROC procedure = nullptr;
    LPARAM initParam = 0;
    bool ready = false;  // the procedure is called from WM_INITDIALOG on
    bool ended = false;
    INT_PTR result = 0;
    HWND owner = nullptr;
    bool ownerDisabled = false;  // the loop disabled the owner, and enables it again
    HWND capture = nullptr;      // the control the pointer went down on
    HWND savedFocus = nullptr;   // the control that had the focus when the box was deactivated
    HFONT font = nullptr;        // DS_SETFONT font, made for the box; null: the system font
    bool altDown = false;
    bool running = false;    // inside RunModalBox
    bool destroyed = false;  // the window went while the loop ran
    bool cancelling = false;  // the close box's Cancel command is being handled
};

DialogData* DialogOf(HWND window);

// -- the system font (dialog_units.cpp) --------------------------------------
// The font of boxes without DS_SETFONT: fontconfig's face for "System" at the
// size whose cell is 16 pixels, as Windows' system font.
struct FontMetrics {
    std::string face;  // the face name asked for
    int emPixels = 0;
    int averageWidth = 0;  // the dialog base unit: width of the average letter
    int cellHeight = 0;    // ascent + descent
};
const FontMetrics& SystemFontMetrics();
// Metrics of `face` at an em of `emPixels` (cached).
FontMetrics MeasureFont(const std::string& face, int emPixels, int weight);
// Width in pixels of `text` in `face` at `emPixels`.
int MeasureTextWidth(const std::string& face, int emPixels, int weight, const std::string& text);
// The font a window draws in: its WM_SETFONT font, else the system font.
PaintFont PaintFontOf(HFONT font, std::string* faceStore);
int FontEmPixels(HFONT font);
std::string FontFaceName(HFONT font);
int FontWeight(HFONT font);

// -- boxes (dialog.cpp) -------------------------------------------------------
// Whether the test's scripted user has said no box can come up now.
bool ScriptSaysUnavailable();

// Parameters of a box made without a template (message boxes).
struct BoxSetup {
    HWND owner = nullptr;
    const char* title = "";
    DWORD style = 0;  // WS_* and DS_* of the box
    DWORD exStyle = 0;
    int clientWidth = 0, clientHeight = 0;
    bool centred = true;  // in the work area; otherwise the window's corner is at x, y
    int x = 0, y = 0;
    HFONT font = nullptr;  // given to the box, which deletes it when it goes
    DLGPROC procedure = nullptr;
    LPARAM initParam = 0;
    HINSTANCE instance = nullptr;
};
// Makes the box window, hidden, without calling
// the procedure. Null when it cannot be made.
HWND CreateBox(const BoxSetup& setup);
// Sends WM_INITDIALOG, shows the box, runs the modal loop until EndDialog,
// then destroys the box and answers the EndDialog value.
INT_PTR RunModalBox(HWND box);
// The creating window procedure of every box; DefDlgProc's part.
LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// -- keyboard and pointer (dialog_keys.cpp) ------------------------------------
// Whether `window` is a window inside `box` (a control), not the box itself.
bool IsControlOf(HWND box, HWND window);
// The next (or previous) WS_TABSTOP control after `from` in creation order,
// wrapping; from a window outside the box, the first (or last). Null if none.
HWND NextTabStop(HWND box, HWND from, bool backwards);
// The push button Enter presses: the focused push button, else the box's
// default push button. Null when there is none.
HWND DefaultButton(HWND box);
// Handles the dialog keys and routes the pointer to the control under it;
// true when `msg` was taken.
bool HandleDialogMessage(HWND box, const MSG& msg);

// -- painting (dialog_paint.cpp) ------------------------------------------------
void PaintBox(HWND box);

}  // namespace oglw::plat
