// What a test decides about DirectInput: which system devices exist and
// what single calls answer.
#include <array>
#include <deque>

#include "dinput_devices.h"

namespace oglw::plat::dinput {
namespace {

constexpr size_t kDeviceCount = size_t(InputDevice::Mouse) + 1;
constexpr size_t kCallCount = size_t(DeviceCall::GetDeviceState) + 1;

struct ScriptState {
    std::array<bool, kDeviceCount> present{true, true};
    std::array<std::array<std::deque<HRESULT>, kCallCount>, kDeviceCount> queued;
};

ScriptState& Script() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new ScriptState;
    return state;
}

std::deque<HRESULT>& Queue(InputDevice kind, DeviceCall call) {
    return Script().queued[static_cast<size_t>(kind)][static_cast<size_t>(call)];
}

}  // namespace

bool DevicePresent(InputDevice kind) {
    return Script().present[static_cast<size_t>(kind)];
}

bool TakeQueuedResult(InputDevice kind, DeviceCall call, HRESULT* result) {
    std::deque<HRESULT>& queue = Queue(kind, call);
    if (queue.empty()) return false;
    *result = queue.front();
    queue.pop_front();
    return true;
}

}  // namespace oglw::plat::dinput

namespace oglw::plat::testctl {

void SetDevicePresent(InputDevice device, bool present) {
    dinput::Script().present[static_cast<size_t>(device)] = present;
}

void QueueDeviceResult(InputDevice device, DeviceCall call, HRESULT result) {
    dinput::Queue(device, call).push_back(result);
}

void ResetDevices() {
    dinput::Script() = dinput::ScriptState{};
    dinput::DropGatheredInput();
}

}  // namespace oglw::plat::testctl
