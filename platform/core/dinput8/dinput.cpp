// DirectInput8Create and IDirectInput8A, with DirectInput's identifiers.
#include "dinput_devices.h"
#include "trace.h"

// Identifiers with DirectInput's values, so a program's own tables compare equal.
const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_XAxis = {0xA36D02E0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_YAxis = {0xA36D02E1, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_ZAxis = {0xA36D02E2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Button = {0xA36D02F0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Key = {0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace oglw::plat::dinput {

// {00000000-0000-0000-C000-000000000046}
const GUID kIUnknownIid = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// The device that `guid` names; false for any but the system keyboard and mouse.
bool KindOfGuid(const GUID& guid, InputDevice* kind) {
    if (SameGuid(guid, GUID_SysKeyboard)) {
        *kind = InputDevice::Keyboard;
        return true;
    }
    if (SameGuid(guid, GUID_SysMouse)) {
        *kind = InputDevice::Mouse;
        return true;
    }
    return false;
}

class DirectInput final : public Unknown<IDirectInput8A, IID_IDirectInput8A> {
public:
    HRESULT CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) override {
        if (device != nullptr) *device = nullptr;
        if (EnterCall("IDirectInput8A::CreateDevice")) return DIERR_GENERIC;
        if (device == nullptr) return E_POINTER;
        if (outer != nullptr) return DIERR_INVALIDPARAM;  // devices are not aggregated
        InputDevice kind;
        if (!KindOfGuid(guid, &kind)) return DIERR_DEVICENOTREG;
        *device = CreateSystemDevice(kind);
        return *device != nullptr ? DI_OK : DIERR_DEVICENOTREG;
    }
};

}  // namespace
}  // namespace oglw::plat::dinput

HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out, LPUNKNOWN outer) {
    using namespace oglw::plat;
    if (out != nullptr) *out = nullptr;
    if (EnterCall("DirectInput8Create")) return DIERR_GENERIC;
    if (out == nullptr) return E_POINTER;
    if (instance == nullptr) return DIERR_INVALIDPARAM;
    // Older numbers belong to earlier interfaces this library does not
    // offer; newer ones ask for a DirectInput that does not exist yet.
    if (version < DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (outer != nullptr) return DIERR_INVALIDPARAM;
    if (!dinput::SameGuid(iid, IID_IDirectInput8A)) return DIERR_NOINTERFACE;
    *out = static_cast<IDirectInput8A*>(new dinput::DirectInput);
    return DI_OK;
}
