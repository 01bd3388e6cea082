// The platform's DirectInput 8 on the headless desktop: creation, devices,
// data formats, cooperative levels, acquisition and what the devices gather.
#include <gtest/gtest.h>

#include <oglw/headless/input_script.h>

#include <climits>
#include <cstring>
#include <vector>

#include <oglw/input/input.h>
#include "input_fixture.h"
#include <oglw/shell/shell.h>

namespace oglw::test {
namespace {

using headless::MoveMouse;
using headless::PressButton;
using headless::PressKey;
using headless::ReleaseButton;
using headless::ReleaseKey;
using headless::TurnWheel;

const GUID kUnknownDevice = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Releases a COM-style interface at the end of a scope.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref() {
        if (p != nullptr) p->Release();
    }
    T* operator->() const { return p; }
};

// A deep copy of a data format: same content, every pointer different.
struct FormatCopy {
    explicit FormatCopy(const DIDATAFORMAT& source)
        : format(source), objects(source.rgodf, source.rgodf + source.dwNumObjs), guids(objects.size()) {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].pguid == nullptr) continue;
            guids[i] = *objects[i].pguid;
            objects[i].pguid = &guids[i];
        }
        format.rgodf = objects.data();
    }
    DIDATAFORMAT format;
    std::vector<DIOBJECTDATAFORMAT> objects;
    std::vector<GUID> guids;
};

class DirectInputDevices : public InputDesktop {
protected:
    void SetUp() override {
        InputDesktop::SetUp();
        LPVOID created = nullptr;
        ASSERT_EQ(DirectInput8Create(FrameworkState.instance, 0x0800, IID_IDirectInput8A, &created, nullptr), DI_OK);
        directInput.p = static_cast<LPDIRECTINPUT8A>(created);
    }

    // A device of `guid` with `format` set at the foreground, non-exclusive level.
    LPDIRECTINPUTDEVICE8A Open(REFGUID guid, const DIDATAFORMAT& format) {
        LPDIRECTINPUTDEVICE8A device = nullptr;
        EXPECT_EQ(directInput->CreateDevice(guid, &device, nullptr), DI_OK);
        if (device == nullptr) return nullptr;
        EXPECT_EQ(device->SetDataFormat(&format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        return device;
    }

    DIMOUSESTATE ReadMouseState(LPDIRECTINPUTDEVICE8A mouse) {
        DIMOUSESTATE state;
        std::memset(&state, 0x5A, sizeof state);
        EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    Ref<IDirectInput8A> directInput;
};

TEST(DirectInput8CreateTest, ChecksInstanceVersionAndInterface) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    struct Row {
        const char* name;
        HINSTANCE instance;
        DWORD version;
        const GUID* iid;
        HRESULT expected;
    } rows[] = {
        {"the version-8 interface", instance, 0x0800, &IID_IDirectInput8A, DI_OK},
        {"an older version", instance, 0x0700, &IID_IDirectInput8A, DIERR_BETADIRECTINPUTVERSION},
        {"a newer version", instance, 0x0900, &IID_IDirectInput8A, DIERR_OLDDIRECTINPUTVERSION},
        {"another interface", instance, 0x0800, &GUID_SysMouse, DIERR_NOINTERFACE},
        {"no instance", nullptr, 0x0800, &IID_IDirectInput8A, DIERR_INVALIDPARAM},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LPVOID out = reinterpret_cast<LPVOID>(1);
        EXPECT_EQ(DirectInput8Create(row.instance, row.version, *row.iid, &out, nullptr), row.expected);
        if (row.expected == DI_OK) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(static_cast<LPDIRECTINPUT8A>(out)->Release(), 0u);
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    EXPECT_EQ(DirectInput8Create(instance, 0x0800, IID_IDirectInput8A, nullptr, nullptr), E_POINTER);
}

TEST_F(DirectInputDevices, CreateDeviceKnowsTheSystemKeyboardAndMouseOnly) {
    LPDIRECTINPUTDEVICE8A device = reinterpret_cast<LPDIRECTINPUTDEVICE8A>(1);
    EXPECT_EQ(directInput->CreateDevice(kUnknownDevice, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);

    headless::SetInputDevicePresent(headless::InputDevice::Mouse, false);
    EXPECT_EQ(directInput->CreateDevice(GUID_SysMouse, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(DirectInputDevices, SetDataFormatTakesCopiesOfTheStandardFormatsAndRefusesAnyOther) {
    Ref<IDirectInputDevice8A> keyboard, mouse;
    ASSERT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &keyboard.p, nullptr), DI_OK);
    ASSERT_EQ(directInput->CreateDevice(GUID_SysMouse, &mouse.p, nullptr), DI_OK);

    // 64-bit sizes: DIDATAFORMAT is 32 bytes and DIOBJECTDATAFORMAT 24.
    EXPECT_EQ(mouseDataFormat.dwSize, 32u);
    EXPECT_EQ(mouseDataFormat.dwObjSize, 24u);
    FormatCopy keyboardCopy(keyboardDataFormat), mouseCopy(mouseDataFormat);
    EXPECT_EQ(keyboard->SetDataFormat(&keyboardCopy.format), DI_OK);
    EXPECT_EQ(mouse->SetDataFormat(&mouseCopy.format), DI_OK);

    struct Row {
        const char* name;
        void (*change)(FormatCopy&);
    } rows[] = {
        {"32-bit record size", [](FormatCopy& c) { c.format.dwSize = 24; }},
        {"32-bit object size", [](FormatCopy& c) { c.format.dwObjSize = 16; }},
        {"absolute axes", [](FormatCopy& c) { c.format.dwFlags = DIDF_ABSAXIS; }},
        {"short data", [](FormatCopy& c) { c.format.dwDataSize = 12; }},
        {"an object missing", [](FormatCopy& c) { c.format.dwNumObjs -= 1; }},
        {"no objects", [](FormatCopy& c) { c.format.rgodf = nullptr; }},
        {"wheel moved", [](FormatCopy& c) { c.objects[2].dwOfs = 9; }},
        {"wheel required", [](FormatCopy& c) { c.objects[2].dwType &= ~DIDFT_OPTIONAL; }},
        {"X named as Y", [](FormatCopy& c) { c.guids[0].Data1 += 1; }},
        {"button named", [](FormatCopy& c) { c.objects[3].pguid = &c.guids[0]; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FormatCopy changed(mouseDataFormat);
        row.change(changed);
        EXPECT_EQ(mouse->SetDataFormat(&changed.format), DIERR_INVALIDPARAM);
    }
    EXPECT_EQ(mouse->SetDataFormat(&keyboardDataFormat), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetDataFormat(&mouseDataFormat), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetDataFormat(nullptr), DIERR_INVALIDPARAM);

    // A refused format leaves the one set before in place.
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(mouse->SetDataFormat(&mouseDataFormat), DIERR_ACQUIRED);
    DIMOUSESTATE state;
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(mouse->GetDeviceState(sizeof state - 1, &state), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, nullptr), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputDevices, CooperativeLevelIsNonExclusiveForegroundOrBackground) {
    Ref<IDirectInputDevice8A> mouse;
    ASSERT_EQ(directInput->CreateDevice(GUID_SysMouse, &mouse.p, nullptr), DI_OK);
    struct Row {
        const char* name;
        bool withWindow;
        DWORD flags;
        bool ok;
    } rows[] = {
        {"non-exclusive foreground", true, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, true},
        {"non-exclusive background", true, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, true},
        {"background without a window", false, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, true},
        {"without the Windows key", true, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY, true},
        {"foreground without a window", false, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, false},
        {"exclusive: never grabbed", true, DISCL_EXCLUSIVE | DISCL_FOREGROUND, false},
        {"both sharing modes", true, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, false},
        {"no sharing mode", true, DISCL_FOREGROUND, false},
        {"both foreground and background", true, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, false},
        {"an unknown bit", true, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | 0x100, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HRESULT hr = mouse->SetCooperativeLevel(row.withWindow ? window : nullptr, row.flags);
        EXPECT_EQ(hr == DI_OK, row.ok) << std::hex << hr;
    }
}

TEST_F(DirectInputDevices, ForegroundAcquisitionIsLostWithTheForeground) {
    Ref<IDirectInputDevice8A> keyboard;
    ASSERT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &keyboard.p, nullptr), DI_OK);
    BYTE keys[256];
    EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    ASSERT_EQ(keyboard->SetDataFormat(&keyboardDataFormat), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);

    LoseForeground();
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    RegainForeground();
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->Acquire(), S_FALSE);
    EXPECT_EQ(keyboard->Poll(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);

    PressKey(DIK_A);
    LoseForeground();
    EXPECT_EQ(keyboard->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);

    // Back in the foreground the key still held reads up: what happened
    // while the device was not acquired is gone.
    RegainForeground();
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[DIK_A], 0);
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);

    // Away and back between two reads: the device was lost all the same.
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    LoseForeground();
    RegainForeground();
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);

    // A destroyed window can no longer be the foreground (the device is
    // still acquired from just above).
    DestroyWindow(window);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
}

TEST_F(DirectInputDevices, BackgroundDevicesGatherWhateverWindowIsInFront) {
    Ref<IDirectInputDevice8A> mouse;
    ASSERT_EQ(directInput->CreateDevice(GUID_SysMouse, &mouse.p, nullptr), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(&mouseDataFormat), DI_OK);
    // DirectInput's default level is background, non-exclusive.
    LoseForeground();
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    MoveMouse(5, 6);
    EXPECT_EQ(ReadMouseState(mouse.p).lX, 5);
}

TEST_F(DirectInputDevices, MouseSumsRelativeMovementBetweenReads) {
    Ref<IDirectInputDevice8A> mouse;
    mouse.p = Open(GUID_SysMouse, mouseDataFormat);
    ASSERT_NE(mouse.p, nullptr);

    MoveMouse(50, 50);  // not acquired: dropped
    PressButton(0);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    MoveMouse(3, 4);
    MoveMouse(9, -1);
    TurnWheel(2);
    TurnWheel(-1);
    PressButton(2);
    PressButton(3);
    PressButton(7);  // no such button
    DIMOUSESTATE state = ReadMouseState(mouse.p);
    EXPECT_EQ(state.lX, 12);
    EXPECT_EQ(state.lY, 3);
    EXPECT_EQ(state.lZ, 120);
    EXPECT_EQ(state.rgbButtons[0], 0);  // pressed before the acquisition
    EXPECT_EQ(state.rgbButtons[1], 0);
    EXPECT_EQ(state.rgbButtons[2], 0x80);
    EXPECT_EQ(state.rgbButtons[3], 0x80);

    // Movement is since the previous read; buttons stay as they are.
    ReleaseButton(3);
    state = ReadMouseState(mouse.p);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.lZ, 0);
    EXPECT_EQ(state.rgbButtons[2], 0x80);
    EXPECT_EQ(state.rgbButtons[3], 0);

    // Sums that leave the 32-bit range are held at its ends.
    MoveMouse(INT_MAX, INT_MIN);
    MoveMouse(INT_MAX, INT_MIN);
    state = ReadMouseState(mouse.p);
    EXPECT_EQ(state.lX, INT_MAX);
    EXPECT_EQ(state.lY, INT_MIN);

    // Nothing is gathered while another program has the foreground.
    LoseForeground();
    MoveMouse(7, 7);
    RegainForeground();
    ASSERT_NE(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    state = ReadMouseState(mouse.p);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.rgbButtons[2], 0);
}

// Raw input waits on the desktop until the program takes it. A program that
// pumps its messages takes it there, once a frame, and its reads are served
// from that; one that never pumps has its reads take it.
TEST_F(DirectInputDevices, ReadsServeWhatTheFramesPumpTookAndTakeItThemselvesWithoutOne) {
    Ref<IDirectInputDevice8A> mouse, keyboard;
    mouse.p = Open(GUID_SysMouse, mouseDataFormat);
    keyboard.p = Open(GUID_SysKeyboard, keyboardDataFormat);
    ASSERT_NE(mouse.p, nullptr);
    ASSERT_NE(keyboard.p, nullptr);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    BYTE keys[256];

    // No message pump: every read finds what came before it.
    for (int read = 0; read < 3; ++read) {
        MoveMouse(12, 0);
        PressKey(DIK_SPACE);
        EXPECT_EQ(ReadMouseState(mouse.p).lX, 12) << read;
        ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
        EXPECT_EQ(keys[DIK_SPACE], 0x80) << read;
        ReleaseKey(DIK_SPACE);
        ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
        EXPECT_EQ(keys[DIK_SPACE], 0) << read;
    }

    // Frames that pump first: what came before the pump is in that frame's
    // reads, whole; what comes between the pump and the reads is left on
    // the desktop for the next frame, not lost.
    MoveMouse(12, 0);
    PressKey(DIK_SPACE);
    Pump();
    EXPECT_EQ(ReadMouseState(mouse.p).lX, 12);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], 0x80);

    Pump();
    MoveMouse(5, 0);
    ReleaseKey(DIK_SPACE);
    EXPECT_EQ(ReadMouseState(mouse.p).lX, 0);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], 0x80);

    Pump();
    EXPECT_EQ(ReadMouseState(mouse.p).lX, 5);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], 0);
}

// A frame's pump looks at the desktop once, however many messages it takes:
// input that comes while the program takes them waits for the next frame's
// pump and reaches that frame whole.
TEST_F(DirectInputDevices, APumpOfManyMessagesLooksAtTheDesktopOnceAndTheNextTakesWhatCameMeanwhile) {
    Ref<IDirectInputDevice8A> mouse;
    mouse.p = Open(GUID_SysMouse, mouseDataFormat);
    ASSERT_NE(mouse.p, nullptr);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    Pump();

    ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 0, 0));
    MoveMouse(5, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    MoveMouse(7, 0);  // while the program takes the round's messages
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(ReadMouseState(mouse.p).lX, 5);

    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(ReadMouseState(mouse.p).lX, 7);
    EXPECT_EQ(ReadMouseState(mouse.p).lX, 0);
}

TEST_F(DirectInputDevices, KeyboardKeepsOneByteAKeyWhileAcquired) {
    Ref<IDirectInputDevice8A> keyboard;
    keyboard.p = Open(GUID_SysKeyboard, keyboardDataFormat);
    ASSERT_NE(keyboard.p, nullptr);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    PressKey(DIK_ESCAPE);
    PressKey(DIK_RCONTROL);
    PressKey(256);  // no such key code
    PressKey(-1);
    BYTE keys[256];
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(keys[code], code == DIK_ESCAPE || code == DIK_RCONTROL ? 0x80 : 0) << code;
    ReleaseKey(DIK_ESCAPE);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);
    EXPECT_EQ(keys[DIK_RCONTROL], 0x80);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(DIMOUSESTATE), keys), DIERR_INVALIDPARAM);
}

}  // namespace
}  // namespace oglw::test
