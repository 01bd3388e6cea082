#include "keys.h"

#include <X11/keysym.h>

#include <iterator>

#include "dinput.h"
#include "win32.h"

namespace oglw::plat {
namespace {

struct KeysymVk {
    unsigned long keysym;
    int vk;
};

// Keys the dialogs and boxes act on, and the usual editing and modifier keys.
constexpr KeysymVk kKeysymVk[] = {
    {XK_BackSpace, VK_BACK},  {XK_Tab, VK_TAB},       {XK_ISO_Left_Tab, VK_TAB},  {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_space, VK_SPACE},       {XK_KP_Space, VK_SPACE},
    {XK_Shift_L, VK_SHIFT},   {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},      {XK_Alt_R, VK_MENU},    {XK_Prior, VK_PRIOR},       {XK_Next, VK_NEXT},
    {XK_End, VK_END},         {XK_Home, VK_HOME},     {XK_Left, VK_LEFT},         {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},     {XK_Down, VK_DOWN},     {XK_KP_Left, VK_LEFT},      {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},  {XK_KP_Down, VK_DOWN},  {XK_KP_Home, VK_HOME},      {XK_KP_End, VK_END},
    {XK_KP_Prior, VK_PRIOR},  {XK_KP_Next, VK_NEXT},  {XK_Insert, 0x2D},          {XK_Delete, 0x2E},
    {XK_KP_Insert, 0x2D},     {XK_KP_Delete, 0x2E},
};

// evdev codes past the main block and their DirectInput codes.
struct EvdevDik {
    unsigned evdev;
    int dik;
};
constexpr EvdevDik kExtended[] = {
    {96, DIK_NUMPADENTER},  // KEY_KPENTER
    {97, DIK_RCONTROL},     // KEY_RIGHTCTRL
    {98, DIK_DIVIDE},       // KEY_KPSLASH
    {99, 0xB7},             // KEY_SYSRQ: print screen
    {100, DIK_RMENU},       // KEY_RIGHTALT
    {102, DIK_HOME},
    {103, DIK_UP},
    {104, DIK_PRIOR},
    {105, DIK_LEFT},
    {106, DIK_RIGHT},
    {107, DIK_END},
    {108, DIK_DOWN},
    {109, DIK_NEXT},
    {110, DIK_INSERT},
    {111, DIK_DELETE},
    {113, 0xA0},  // KEY_MUTE
    {114, 0xAE},  // KEY_VOLUMEDOWN
    {115, 0xB0},  // KEY_VOLUMEUP
    {116, 0xDE},  // KEY_POWER
    {117, 0x8D},  // KEY_KPEQUAL
    {119, 0xC5},  // KEY_PAUSE
    {121, 0xB3},  // KEY_KPCOMMA
    {125, DIK_LWIN},
    {126, DIK_RWIN},
    {127, DIK_APPS},
    {142, 0xDF},  // KEY_SLEEP
    {183, 0x64},
    {184, 0x65},
    {185, 0x66},  // F13 to F15
};

}  // namespace

int VirtualKeyFromKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + (int)(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return 'A' + (int)(keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9) return '0' + (int)(keysym - XK_0);
    if (keysym >= XK_F1 && keysym <= XK_F12) return 0x70 + (int)(keysym - XK_F1);
    for (const auto& k : kKeysymVk)
        if (k.keysym == keysym) return k.vk;
    return 0;
}

int DikFromXKeycode(unsigned keycode) {
    if (keycode < 8) return 0;
    const unsigned evdev = keycode - 8;
    // Escape (1) to keypad '.' (83), then the 102nd key, F11 and F12: the
    // first scan-code set and evdev agree on these.
    if ((evdev >= 1 && evdev <= 83) || (evdev >= 86 && evdev <= 88)) return (int)evdev;
    for (const auto& k : kExtended)
        if (k.evdev == evdev) return k.dik;
    return 0;
}

}  // namespace oglw::plat
