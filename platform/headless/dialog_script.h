// The headless desktop's user in dialogs and message boxes: what they type
// and click when a box is up.
//
// Each Queue call adds one turn: the actions of one user for one box. A turn
// is taken by the next dialog or message box that runs its modal loop (a box
// opened inside another takes the turn after), and its actions are delivered
// one at a time whenever the loop has nothing else to do, through the same
// key, pointer and close-box events a real desktop delivers. A box whose turn
// runs out, or that has none, is closed with its close box (and, if that does
// not end it, ended with IDCANCEL), with one line on stderr saying so, so a
// test never hangs on a box it did not expect.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <oglw/headless/test_program.h>
#include <oglw/win32.h>

namespace oglw::headless {

// One key press and release: a virtual-key code (VK_TAB, VK_SPACE,
// VK_RETURN, VK_DOWN, 'A', ...), with Shift or Alt held.
struct DialogKey {
    DialogKey(int vk, bool shift = false, bool alt = false) : virtualKey(vk), withShift(shift), withAlt(alt) {}
    int virtualKey;
    bool withShift;
    bool withAlt;
};
// The key with Shift held, and with Alt held.
inline DialogKey ShiftKey(int vk) {
    return DialogKey(vk, true, false);
}
inline DialogKey AltKey(int vk) {
    return DialogKey(vk, false, true);
}

// One action of a turn; made by the four functions below it.
struct DialogAction {
    enum Kind { Key, Click, ClickControl, CloseBox } kind = Key;
    DialogKey key{0};
    int x = 0, y = 0;   // Click: the box's client coordinates (may lie below it, on an open list)
    int controlId = 0;  // ClickControl: the centre of the box's control with this id
};
// The key pressed and released.
DialogAction KeyAction(DialogKey key);
// A left click at the box's client coordinates (x, y).
DialogAction ClickAction(int x, int y);
// A left click on the centre of the box's control with this id; a box
// without one gets nothing but a line on stderr.
DialogAction ClickControlAction(int id);
// A click on the box's caption close box.
DialogAction CloseBoxAction();

// A turn that types these keys, in order.
void QueueDialogKeys(std::initializer_list<DialogKey> keys);
// A turn of any actions, in order.
void QueueDialogActions(const std::vector<DialogAction>& actions);
// A turn that clicks the caption's close box.
void QueueDialogClose();
// A turn for a message box: a click on the button that answers `answer`
// (IDOK, IDYES, IDNO, IDCANCEL, ...).
void QueueMessageBoxAnswer(int answer);

// The keys a user types into the framework's start-up options dialog to
// choose `sampleCount` samples per pixel (0 for "(None)", 2, 4, 6 or 8; other
// counts take the entry below them, and 8 at most), full screen and vertical
// sync, ending with Enter for Ok. They follow the dialog as it opens: the
// focus on Ok, Tab moving it on through Cancel, the sample list, Full Screen
// and VSync, the list at "(None)" and both boxes checked. The defaults are
// Enter alone. The one sequence every test that answers the dialog types.
std::vector<DialogKey> OptionsDialogKeys(int sampleCount, bool fullScreen, bool vsync);
// A turn that answers the options dialog with those keys.
void QueueOptionsDialog(int sampleCount, bool fullScreen, bool vsync);

// While set, DialogBoxIndirectParamA cannot make its box (message boxes
// still come up).
void SetDialogUnavailable(bool unavailable);

// What the script saw: one record per box that ran its loop, in order
// (kept until ResetDialogScript or Reset).
struct ShownBox {
    std::string title;
    std::string text;  // a message box's text; empty for dialogs
};
// Every box seen so far, in the order they came up.
const std::vector<ShownBox>& ShownBoxes();

// No turns, boxes available, nothing seen.
void ResetDialogScript();
// Makes the dialog manager's modal loops ask this script, changing nothing
// else. The desktop does it as it starts, so a program on it that scripts
// nothing still has its boxes closed.
void InstallDialogScript();

}  // namespace oglw::headless
