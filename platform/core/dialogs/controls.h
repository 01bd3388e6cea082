// The predefined control classes: BUTTON (push button, default push button,
// auto check box), COMBOBOX (drop-down list) and STATIC (left text, and the
// message box's icon). Each control keeps its state in a ControlState behind
// its window's userData; the dialog manager reads it to route the pointer
// and to build paint lists.
#pragma once

#include <string>
#include <vector>

#include "window.h"

namespace oglw::plat {

// Sets the icon a SS_ICON static shows: wParam is an MB_ICON* value. The
// layer's own message, for the message box.
constexpr UINT STM_SETICONKIND = WM_USER + 0x70;

enum class ControlType { PushButton, DefPushButton, CheckBox, ComboBox, Static, Icon };

struct ControlState {
    ControlType type = ControlType::Static;
    // Buttons
    bool checked = false;
    bool pressed = false;   // drawn pushed in: the pointer or Space holds it
    bool tracking = false;  // the left button went down on it and is still down
    // Combo box
    std::vector<std::string> items;
    int selection = -1;
    bool dropped = false;
    int hot = -1;  // highlighted row of the open list
    // The height the combo was created with, list included; its window
    // keeps only the closed field's height, as on the desktop.
    int droppedHeight = 0;
    // Icon
    int iconKind = 0;
};

// Registers BUTTON, COMBOBOX and STATIC; later calls do nothing.
void RegisterControlClasses();

// The state of a control made by one of the classes above, else null.
ControlState* ControlOf(HWND window);

// Where the pointer hits a control, in its parent's client coordinates.
RECT ControlHitRect(const WindowObject& control);
// The rectangle of a combo box's open list, in its parent's client coordinates.
RECT ComboListRect(const WindowObject& combo);
int ComboItemHeight(const WindowObject& combo);
// The pixel em height of the font a control draws in.
int ControlFontPixels(const WindowObject& control);

// Closes the list of an open combo box (focus left it, the dialog ended).
void CloseComboList(HWND combo);

}  // namespace oglw::plat
