// The standard keyboard and mouse data formats, and the test a program's own
// copy of them must pass.
#include <algorithm>
#include <array>
#include <iterator>

#include "dinput_devices.h"

namespace oglw::plat::dinput {
namespace {

constexpr DWORD kAnyAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE;
constexpr DWORD kAnyButton = DIDFT_BUTTON | DIDFT_ANYINSTANCE;

// DIMOUSESTATE: X, Y, optional wheel, two buttons, two optional buttons.
DIOBJECTDATAFORMAT mouseObjects[] = {
    {&GUID_XAxis, 0, kAnyAxis, 0},
    {&GUID_YAxis, 4, kAnyAxis, 0},
    {&GUID_ZAxis, 8, DIDFT_OPTIONAL | kAnyAxis, 0},
    {nullptr, 12, kAnyButton, 0},
    {nullptr, 13, kAnyButton, 0},
    {nullptr, 14, DIDFT_OPTIONAL | kAnyButton, 0},
    {nullptr, 15, DIDFT_OPTIONAL | kAnyButton, 0},
};

// One optional key button per key code, at the offset of its code.
std::array<DIOBJECTDATAFORMAT, 256> MakeKeyboardObjects() {
    std::array<DIOBJECTDATAFORMAT, 256> objects{};
    for (DWORD code = 0; code < objects.size(); ++code)
        objects[code] = {&GUID_Key, code, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(code), 0};
    return objects;
}
std::array<DIOBJECTDATAFORMAT, 256> keyboardObjects = MakeKeyboardObjects();

const DIDATAFORMAT keyboardFormat = {
    sizeof(DIDATAFORMAT),  sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, static_cast<DWORD>(keyboardObjects.size()),
    keyboardObjects.data()};
const DIDATAFORMAT mouseFormat = {sizeof(DIDATAFORMAT),
                                  sizeof(DIOBJECTDATAFORMAT),
                                  DIDF_RELAXIS,
                                  sizeof(DIMOUSESTATE),
                                  static_cast<DWORD>(std::size(mouseObjects)),
                                  mouseObjects};

// An object's GUID may be null ("any object of this type").
bool SameObjectGuid(const GUID* a, const GUID* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return SameGuid(*a, *b);
}

bool SameObject(const DIOBJECTDATAFORMAT& a, const DIOBJECTDATAFORMAT& b) {
    return SameObjectGuid(a.pguid, b.pguid) && a.dwOfs == b.dwOfs && a.dwType == b.dwType && a.dwFlags == b.dwFlags;
}

const DIDATAFORMAT& StandardFormat(InputDevice kind) {
    return kind == InputDevice::Keyboard ? keyboardFormat : mouseFormat;
}

}  // namespace

bool SameGuid(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::equal(std::begin(a.Data4), std::end(a.Data4), std::begin(b.Data4));
}

bool IsStandardFormat(InputDevice kind, const DIDATAFORMAT& format) {
    const DIDATAFORMAT& standard = StandardFormat(kind);
    // The header fields first: they say how many objects there are and how
    // far apart, so the objects are only read once those are known to match.
    if (format.dwSize != standard.dwSize || format.dwObjSize != standard.dwObjSize ||
        format.dwFlags != standard.dwFlags || format.dwDataSize != standard.dwDataSize ||
        format.dwNumObjs != standard.dwNumObjs || format.rgodf == nullptr)
        return false;
    for (DWORD i = 0; i < standard.dwNumObjs; ++i)
        if (!SameObject(format.rgodf[i], standard.rgodf[i])) return false;
    return true;
}

}  // namespace oglw::plat::dinput
