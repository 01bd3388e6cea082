// What a script decides about DirectInput: which system devices exist and
// what single calls answer.
#include <array>
#include <deque>

#include "dinput_devices.h"

namespace oglw::plat::dinput {
namespace {

struct ScriptState {
    std::array<bool, 2> present{true, true};
    std::array<std::array<std::deque<HRESULT>, kMethodCount>, 2> queued;
};

ScriptState& Script() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new ScriptState;
    return state;
}

std::deque<HRESULT>& Queue(DeviceKind kind, Method method) {
    return Script().queued[static_cast<size_t>(kind)][static_cast<size_t>(method)];
}

}  // namespace

void SetDevicePresent(DeviceKind kind, bool present) {
    Script().present[static_cast<size_t>(kind)] = present;
}

bool DevicePresent(DeviceKind kind) {
    return Script().present[static_cast<size_t>(kind)];
}

void QueueResult(DeviceKind kind, Method method, HRESULT result) {
    Queue(kind, method).push_back(result);
}

bool TakeQueuedResult(DeviceKind kind, Method method, HRESULT* result) {
    std::deque<HRESULT>& queue = Queue(kind, method);
    if (queue.empty()) return false;
    *result = queue.front();
    queue.pop_front();
    return true;
}

void ResetScript() {
    Script() = ScriptState{};
}

}  // namespace oglw::plat::dinput
