// The event loop's side of the backend: window events, XInput2 raw device
// events, blocking without spinning, and waking a blocked wait.
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "shared/keys.h"
#include "x11.h"

namespace oglw::plat::x11 {
namespace {

// The raw device `sourceId`, asked of the server once: whether it is absolute.
RawDevice& DeviceFor(int sourceId) {
    auto& devices = S().rawDevices;
    auto it = devices.find(sourceId);
    if (it != devices.end()) return it->second;
    RawDevice device;
    int count = 0;
    XIDeviceInfo* info = nullptr;
    Trapped([&] { info = XIQueryDevice(Conn().display, sourceId, &count); });
    if (info) {
        for (int c = 0; c < info[0].num_classes; ++c) {
            if (info[0].classes[c]->type != XIValuatorClass) continue;
            auto* v = (XIValuatorClassInfo*)info[0].classes[c];
            if (v->number <= 1 && v->mode == XIModeAbsolute) device.absolute = true;
        }
        XIFreeDeviceInfo(info);
    }
    return devices.emplace(sourceId, device).first->second;
}

// Raw motion of a device, in whole counts, the fractions carried over.
void HandleRawMotion(const XIRawEvent& raw) {
    RawDevice& device = DeviceFor(raw.sourceid);
    double value[2] = {0, 0};
    bool present[2] = {false, false};
    const double* next = raw.raw_values;
    for (int bit = 0; bit < raw.valuators.mask_len * 8; ++bit) {
        if (!XIMaskIsSet(raw.valuators.mask, bit)) continue;
        if (bit < 2) {
            value[bit] = *next;
            present[bit] = true;
        }
        ++next;
    }
    double delta[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (!present[axis]) continue;
        if (device.absolute) {
            if (device.havePrevious) delta[axis] = value[axis] - device.previous[axis];
            device.previous[axis] = value[axis];
        } else {
            delta[axis] = value[axis];
        }
    }
    if (device.absolute) device.havePrevious = true;
    int counts[2];
    for (int axis = 0; axis < 2; ++axis) {
        const double total = delta[axis] + device.remainder[axis];
        counts[axis] = (int)std::trunc(total);
        device.remainder[axis] = total - counts[axis];
    }
    if (counts[0] || counts[1]) InputRawMotion(counts[0], counts[1]);
}

// X numbers the buttons past the five it names by their order on the
// device: 8 is the first side button (a mouse's "back").
constexpr unsigned kSideButton = 8;

// The three main buttons and the side button are DirectInput's buttons 0 to
// 3; the vertical wheel's clicks (buttons 4 and 5) are notches away from and
// toward the user. The horizontal wheel and further buttons have no place.
void HandleRawButton(const XIRawEvent& raw, bool down) {
    const unsigned button = (unsigned)raw.detail;
    if (button == Button4 || button == Button5) {
        if (down) InputRawWheel(button == Button4 ? +1 : -1);
        return;
    }
    const int index = button == kSideButton ? 3 : ButtonIndex(button);
    if (index >= 0) InputRawButton(index, down);
}

void HandleRawKey(const XIRawEvent& raw, bool down) {
    const int dik = DikFromXKeycode((unsigned)raw.detail);
    if (dik) InputRawKey(dik, down);
}

bool IsRawEvent(const XEvent& e) {
    return e.type == GenericEvent && e.xcookie.extension == Conn().xiOpcode && Conn().xiOpcode >= 0;
}

// One XInput2 raw event, to DirectInput.
void HandleRawEvent(XEvent& e) {
    Display* d = Conn().display;
    if (!XGetEventData(d, &e.xcookie)) return;
    const auto& raw = *(const XIRawEvent*)e.xcookie.data;
    switch (e.xcookie.evtype) {
        case XI_RawMotion:
            HandleRawMotion(raw);
            break;
        case XI_RawButtonPress:
            HandleRawButton(raw, true);
            break;
        case XI_RawButtonRelease:
            HandleRawButton(raw, false);
            break;
        case XI_RawKeyPress:
            HandleRawKey(raw, true);
            break;
        case XI_RawKeyRelease:
            HandleRawKey(raw, false);
            break;
        default:
            break;
    }
    XFreeEventData(d, &e.xcookie);
}

// One event of the queue, to whoever it is for.
void HandleEvent(XEvent& e) {
    if (IsRawEvent(e)) {
        HandleRawEvent(e);
        return;
    }
    if (Conn().randr && e.type == Conn().randrEventBase + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&e);
        return;
    }
    if (HandleWindowEvent(e)) return;
    DispatchForeignEvent(e);
}

// Handles the events already read, reading nothing more.
void HandleQueuedEvents(Display* d) {
    while (XEventsQueued(d, QueuedAlready) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        HandleEvent(e);
    }
}

Bool RawPredicate(Display*, XEvent* e, XPointer) {
    return IsRawEvent(*e) ? True : False;
}

}  // namespace

void PollEvents() {
    Display* d = Conn().display;
    if (!d || Conn().lost) return;
    // First what earlier reads left queued (a buffer swap's replies bring
    // events with them), then one read of the connection, which sends every
    // request made so far, the handlers' included, before it reads. So a
    // frame reads the connection once, whether anything came or not; what
    // arrives while the events of that read are handled waits for the next
    // poll, and the requests their handlers make go with the next request
    // that waits for a reply, or the next flush.
    HandleQueuedEvents(d);
    if (XPending(d)) HandleQueuedEvents(d);
    CheckScreenSaver(true);
}

void WaitEvents() {
    Display* d = Conn().display;
    if (!d || Conn().lost) return;
    XFlush(d);
    if (XPending(d)) return;
    // The only reason to wake without an event is the screen-saver check.
    const int timeout = CheckScreenSaver(false);
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {Conn().wake.ReadEnd(), POLLIN, 0}};
    while (poll(fds, 2, timeout) < 0 && errno == EINTR) {
    }
    if (fds[1].revents & POLLIN) Conn().wake.Drain();
}

void WakeEvents() {
    Conn().wake.Wake();
}

void PollRawInput() {
    Display* d = Conn().display;
    if (!d || Conn().lost || Conn().xiOpcode < 0) return;
    XEvent e;
    while (XCheckIfEvent(d, &e, RawPredicate, nullptr)) HandleRawEvent(e);
}

}  // namespace oglw::plat::x11
