// The standard keyboard and mouse data formats, as the program's own data:
// DirectInput compares them with its own field by field.
#include <oglw/input/input.h>

namespace {

const DWORD kAnyAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE;
const DWORD kAnyButton = DIDFT_BUTTON | DIDFT_ANYINSTANCE;

// DIMOUSESTATE: X at 0, Y at 4, optional wheel at 8, buttons at 12 and 13,
// optional buttons at 14 and 15.
DIOBJECTDATAFORMAT mouseObjects[7] = {
    {&GUID_XAxis, 0, kAnyAxis, 0},
    {&GUID_YAxis, 4, kAnyAxis, 0},
    {&GUID_ZAxis, 8, DIDFT_OPTIONAL | kAnyAxis, 0},
    {nullptr, 12, kAnyButton, 0},
    {nullptr, 13, kAnyButton, 0},
    {nullptr, 14, DIDFT_OPTIONAL | kAnyButton, 0},
    {nullptr, 15, DIDFT_OPTIONAL | kAnyButton, 0},
};

// One optional key button per key code, at the offset of its code.
struct KeyboardObjects {
    DIOBJECTDATAFORMAT objects[256];
};

constexpr KeyboardObjects MakeKeyboardObjects() {
    KeyboardObjects table = {};
    for (DWORD code = 0; code < 256; ++code) {
        table.objects[code].pguid = &GUID_Key;
        table.objects[code].dwOfs = code;
        table.objects[code].dwType = DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(code);
        table.objects[code].dwFlags = 0;
    }
    return table;
}

KeyboardObjects keyboardObjects = MakeKeyboardObjects();

}  // namespace

const DIDATAFORMAT keyboardDataFormat = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, 256, keyboardObjects.objects,
};

const DIDATAFORMAT mouseDataFormat = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, sizeof(DIMOUSESTATE), 7, mouseObjects,
};
