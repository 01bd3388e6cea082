// IDirectInputDevice8A for the system keyboard and mouse, fed by the
// backend's raw input.
//
// A device gathers input only while it is acquired and, in foreground mode,
// while its window is the foreground window. Losing the foreground unacquires
// it: the next GetDeviceState answers DIERR_INPUTLOST once, later ones
// DIERR_NOTACQUIRED, until the program acquires it again. Whatever happens
// while a device is not acquired is dropped, so a new acquisition starts with
// every key and button up and no movement.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "backend.h"
#include "dinput_devices.h"
#include "trace.h"
#include "window.h"

namespace oglw::plat::dinput {
namespace {

constexpr HRESULT kInvalidHandle = static_cast<HRESULT>(0x80070006);  // E_HANDLE
constexpr HRESULT kUnsupported = static_cast<HRESULT>(0x80004001);    // E_NOTIMPL

// {54D41081-DC15-4833-A41B-748F73A38179}
constexpr GUID kDeviceIid = {0x54D41081, 0xDC15, 0x4833, {0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79}};

constexpr int kKeyCount = 256;
constexpr int kButtonCount = 4;
constexpr int64_t kWheelUnitsPerNotch = 120;

LONG Saturate(int64_t value) {
    return static_cast<LONG>(
        std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// Raw events arrive with the backend's other events: a program that pumps
// its messages has them handled there, once per frame, before it reads its
// devices. A device looks at the raw input itself (on acquiring, and on a
// read when the program has handled no events since the device last
// looked), so a program that reads its devices without pumping messages
// still gets its input, and one that pumps them costs the display
// connection nothing more.
void TakeRawInput() {
    if (auto poll = Backend().poll_raw_input) poll();
}

class SystemDevice;
std::vector<SystemDevice*>& LiveDevices() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& devices = *new std::vector<SystemDevice*>;
    return devices;
}

class SystemDevice final : public Unknown<IDirectInputDevice8A, kDeviceIid> {
public:
    explicit SystemDevice(InputDevice kind) : kind_(kind), lookedAt_(BackendPolls()) { LiveDevices().push_back(this); }
    ~SystemDevice() { std::erase(LiveDevices(), this); }
    SystemDevice(const SystemDevice&) = delete;
    SystemDevice& operator=(const SystemDevice&) = delete;

    InputDevice kind() const { return kind_; }

    HRESULT Acquire() override {
        if (EnterCall("IDirectInputDevice8A::Acquire")) return DIERR_GENERIC;
        HRESULT queued;
        if (TakeQueuedResult(kind_, DeviceCall::Acquire, &queued)) return queued;
        if (dataSize_ == 0) return DIERR_INVALIDPARAM;
        // Input that was pending before this call happened while the device
        // was not acquired; it is taken and dropped first.
        LookAtRawInput(true);
        Refresh();
        if (acquired_) return S_FALSE;
        lost_ = false;
        if (!InForeground()) return DIERR_OTHERAPPHASPRIO;
        acquired_ = true;
        acquiredAt_ = ActivationChanges();
        Drop();
        return DI_OK;
    }

    HRESULT Unacquire() override {
        if (EnterCall("IDirectInputDevice8A::Unacquire")) return DIERR_GENERIC;
        HRESULT queued;
        if (TakeQueuedResult(kind_, DeviceCall::Unacquire, &queued)) return queued;
        lost_ = false;
        if (!acquired_) return DI_NOEFFECT;
        acquired_ = false;
        Drop();
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override {
        if (EnterCall("IDirectInputDevice8A::GetDeviceState")) return DIERR_GENERIC;
        HRESULT queued;
        if (TakeQueuedResult(kind_, DeviceCall::GetDeviceState, &queued)) return queued;
        if (data == nullptr || (dataSize_ != 0 && size != dataSize_)) return DIERR_INVALIDPARAM;
        LookAtRawInput(false);
        Refresh();
        if (lost_) {
            lost_ = false;
            return DIERR_INPUTLOST;
        }
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (kind_ == InputDevice::Keyboard) {
            std::memcpy(data, keys_, sizeof keys_);
        } else {
            DIMOUSESTATE state{Saturate(dx_), Saturate(dy_), Saturate(dz_), {}};
            std::memcpy(state.rgbButtons, buttons_, sizeof buttons_);
            std::memcpy(data, &state, sizeof state);
            dx_ = dy_ = dz_ = 0;  // relative axes: movement since the previous read
        }
        return DI_OK;
    }

    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override {
        if (EnterCall("IDirectInputDevice8A::SetDataFormat")) return DIERR_GENERIC;
        HRESULT queued;
        if (TakeQueuedResult(kind_, DeviceCall::SetDataFormat, &queued)) return queued;
        if (format == nullptr) return DIERR_INVALIDPARAM;
        if (acquired_) return DIERR_ACQUIRED;
        if (!IsStandardFormat(kind_, *format)) return DIERR_INVALIDPARAM;
        dataSize_ = format->dwDataSize;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        if (EnterCall("IDirectInputDevice8A::SetCooperativeLevel")) return DIERR_GENERIC;
        HRESULT queued;
        if (TakeQueuedResult(kind_, DeviceCall::SetCooperativeLevel, &queued)) return queued;
        const DWORD known = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NOWINKEY;
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        const bool foreground = (flags & DISCL_FOREGROUND) != 0;
        if ((flags & ~known) != 0 || exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0) ||
            foreground == ((flags & DISCL_BACKGROUND) != 0))
            return DIERR_INVALIDPARAM;
        // Exclusive use would mean grabbing the pointer or the keyboard away
        // from the rest of the desktop, which this layer never does.
        if (exclusive) return kUnsupported;
        // Background use needs no window; a window given must be real.
        if ((foreground || window != nullptr) && !IsWindow(window)) return kInvalidHandle;
        window_ = window;
        foreground_ = foreground;
        Refresh();
        return DI_OK;
    }

    HRESULT Poll() override {
        if (EnterCall("IDirectInputDevice8A::Poll")) return DIERR_GENERIC;
        HRESULT queued;
        if (TakeQueuedResult(kind_, DeviceCall::Poll, &queued)) return queued;
        // The keyboard and mouse report by themselves: there is nothing to
        // fetch, only the acquisition to check.
        Refresh();
        if (lost_) return DIERR_INPUTLOST;
        if (!acquired_) return DIERR_NOTACQUIRED;
        return DI_NOEFFECT;  // keyboard and mouse report without being polled
    }

    // -- raw input --------------------------------------------------------
    void OnKey(int code, bool down) {
        if (code >= 0 && code < kKeyCount && Gathering()) keys_[code] = down ? 0x80 : 0;
    }
    void OnMotion(int dx, int dy) {
        if (!Gathering()) return;
        dx_ += dx;
        dy_ += dy;
    }
    void OnWheel(int notches) {
        if (Gathering()) dz_ += notches * kWheelUnitsPerNotch;
    }
    void OnButton(int button, bool down) {
        if (button >= 0 && button < kButtonCount && Gathering()) buttons_[button] = down ? 0x80 : 0;
    }

    void Drop() {
        std::memset(keys_, 0, sizeof keys_);
        std::memset(buttons_, 0, sizeof buttons_);
        dx_ = dy_ = dz_ = 0;
    }

private:
    // Takes the raw input pending in the backend; unless `always`, only when
    // the program has handled no events since this device last looked, as
    // those held the raw input too.
    void LookAtRawInput(bool always) {
        if (always || lookedAt_ == BackendPolls()) TakeRawInput();
        lookedAt_ = BackendPolls();
    }

    bool InForeground() const {
        if (!foreground_) return true;
        return IsWindow(window_) && GetForegroundWindow() == window_;
    }

    // An acquired device whose window left the foreground since it was
    // acquired loses its input, even when the window is back in front.
    void Refresh() {
        if (!acquired_ || (InForeground() && (!foreground_ || ActivationChanges() == acquiredAt_))) return;
        acquired_ = false;
        lost_ = true;
        Drop();
    }

    bool Gathering() {
        Refresh();
        return acquired_;
    }

    const InputDevice kind_;
    DWORD dataSize_ = 0;  // 0 until a data format is set
    HWND window_ = nullptr;
    bool foreground_ = false;  // DirectInput's default level is background, non-exclusive
    bool acquired_ = false;
    uint64_t acquiredAt_ = 0;  // ActivationChanges() when acquired
    bool lost_ = false;
    uint64_t lookedAt_;  // BackendPolls() when this device last looked at the raw input
    BYTE keys_[kKeyCount] = {};
    BYTE buttons_[kButtonCount] = {};
    int64_t dx_ = 0, dy_ = 0, dz_ = 0;  // wide, so no sum of raw movement overflows
};

template <class F>
void ForEachDevice(InputDevice kind, F&& f) {
    for (SystemDevice* device : LiveDevices())
        if (device->kind() == kind) f(*device);
}

}  // namespace

IDirectInputDevice8A* CreateSystemDevice(InputDevice kind) {
    if (!DevicePresent(kind)) return nullptr;
    return new SystemDevice(kind);
}

void DropGatheredInput() {
    for (SystemDevice* device : LiveDevices()) device->Drop();
}

}  // namespace oglw::plat::dinput

namespace oglw::plat {

using dinput::ForEachDevice;

void InputRawKey(int dikCode, bool down) {
    ForEachDevice(InputDevice::Keyboard, [&](auto& device) { device.OnKey(dikCode, down); });
}

void InputRawMotion(int dx, int dy) {
    ForEachDevice(InputDevice::Mouse, [&](auto& device) { device.OnMotion(dx, dy); });
}

void InputRawWheel(int notches) {
    ForEachDevice(InputDevice::Mouse, [&](auto& device) { device.OnWheel(notches); });
}

void InputRawButton(int button, bool down) {
    ForEachDevice(InputDevice::Mouse, [&](auto& device) { device.OnButton(button, down); });
}

}  // namespace oglw::plat
