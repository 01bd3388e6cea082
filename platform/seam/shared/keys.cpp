// The key tables the X11 and Wayland backends share: key symbols to
// virtual-key codes, key codes to DirectInput codes.
#include "keys.h"

#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <iterator>

#include <oglw/dinput.h>
#include <oglw/win32.h>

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

// evdev codes past the main block and their DirectInput codes. Where the
// kernel and DirectInput name a key differently, the pair follows the USB
// usage both come from (the kernel's KEY_KPCOMMA is the keypad's "Keypad
// Comma" usage, which Windows reports as the Brazilian keypad's ABNT_C2).
// No Linux keyboard driver reports the NEC PC-98, Japan AX or J-3100 keys
// (DIK_AT, DIK_COLON, DIK_UNDERLINE, DIK_STOP, DIK_AX, DIK_UNLABELED), so
// they have no row.
struct EvdevDik {
    unsigned evdev;
    int dik;
};
constexpr EvdevDik kExtended[] = {
    {KEY_ZENKAKUHANKAKU, DIK_KANJI},
    {KEY_RO, DIK_ABNT_C1},
    {KEY_HENKAN, DIK_CONVERT},
    {KEY_KATAKANAHIRAGANA, DIK_KANA},
    {KEY_MUHENKAN, DIK_NOCONVERT},
    {KEY_KPJPCOMMA, DIK_NUMPADCOMMA},
    {KEY_KPENTER, DIK_NUMPADENTER},
    {KEY_RIGHTCTRL, DIK_RCONTROL},
    {KEY_KPSLASH, DIK_DIVIDE},
    {KEY_SYSRQ, DIK_SYSRQ},
    {KEY_RIGHTALT, DIK_RMENU},
    {KEY_HOME, DIK_HOME},
    {KEY_UP, DIK_UP},
    {KEY_PAGEUP, DIK_PRIOR},
    {KEY_LEFT, DIK_LEFT},
    {KEY_RIGHT, DIK_RIGHT},
    {KEY_END, DIK_END},
    {KEY_DOWN, DIK_DOWN},
    {KEY_PAGEDOWN, DIK_NEXT},
    {KEY_INSERT, DIK_INSERT},
    {KEY_DELETE, DIK_DELETE},
    {KEY_MUTE, DIK_MUTE},
    {KEY_VOLUMEDOWN, DIK_VOLUMEDOWN},
    {KEY_VOLUMEUP, DIK_VOLUMEUP},
    {KEY_POWER, DIK_POWER},
    {KEY_KPEQUAL, DIK_NUMPADEQUALS},
    {KEY_PAUSE, DIK_PAUSE},
    {KEY_KPCOMMA, DIK_ABNT_C2},
    {KEY_YEN, DIK_YEN},
    {KEY_LEFTMETA, DIK_LWIN},
    {KEY_RIGHTMETA, DIK_RWIN},
    {KEY_COMPOSE, DIK_APPS},
    {KEY_STOP, DIK_WEBSTOP},  // the browser's Stop
    {KEY_CALC, DIK_CALCULATOR},
    {KEY_SLEEP, DIK_SLEEP},
    {KEY_WAKEUP, DIK_WAKE},
    {KEY_MAIL, DIK_MAIL},
    {KEY_BOOKMARKS, DIK_WEBFAVORITES},
    {KEY_COMPUTER, DIK_MYCOMPUTER},
    {KEY_BACK, DIK_WEBBACK},
    {KEY_FORWARD, DIK_WEBFORWARD},
    {KEY_NEXTSONG, DIK_NEXTTRACK},
    {KEY_PLAYPAUSE, DIK_PLAYPAUSE},
    {KEY_PREVIOUSSONG, DIK_PREVTRACK},
    {KEY_STOPCD, DIK_MEDIASTOP},
    {KEY_HOMEPAGE, DIK_WEBHOME},
    {KEY_REFRESH, DIK_WEBREFRESH},
    {KEY_F13, DIK_F13},
    {KEY_F14, DIK_F14},
    {KEY_F15, DIK_F15},
    {KEY_SEARCH, DIK_WEBSEARCH},
    {KEY_MEDIA, DIK_MEDIASELECT},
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
    // Escape to keypad '.', then the 102nd key, F11 and F12: the first
    // scan-code set and evdev agree on these.
    if ((evdev >= KEY_ESC && evdev <= KEY_KPDOT) || (evdev >= KEY_102ND && evdev <= KEY_F12)) return (int)evdev;
    for (const auto& k : kExtended)
        if (k.evdev == evdev) return k.dik;
    return 0;
}

}  // namespace oglw::plat
