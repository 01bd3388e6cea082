// The doors (doors.h): each is the system's call when the session is off,
// the call and a record of its answer when recording, and the recorded
// answer alone when replaying.
#include <oglw/record/doors.h>

#include <cstring>

#include <oglw/record/recorder.h>
#include <oglw/record/shown_boxes.h>
#include <oglw/shell/options_dialog.h>
#include <oglw/shell/shell.h>

using namespace oglw::record;

namespace {

// Doors ask this again after the live call has returned, so a record is written only if the
// session is recording at that moment.
bool IsRecording() {
    return session.mode == Mode::Record;
}

// The outside is asked: no session, or a recording.
bool Live() {
    // False in a replay and also once the session has stopped. A door that sees false must
    // therefore still test for Mode::Replay before it asks for a record; when stopped it gives a
    // fixed answer or falls back on the live call.
    return session.mode == Mode::Off || session.mode == Mode::Record;
}

// The messages the framework's window procedure acts on. It hands every
// other one to DefWindowProcA untouched, so the program learns nothing
// from them and they stay live in a replay.
bool RecordedMessage(UINT message, WPARAM wParam) {
    // Both window procedures share this one test, so what RecordingProc writes is exactly what
    // ReplayingProc drops. If the two sets differed, a replayed message would reach the program
    // twice or not at all.
    switch (message) {
        case WM_KEYDOWN:
            return wParam == VK_ESCAPE;
        case WM_SYSCOMMAND:
        case WM_CLOSE:
        case WM_ACTIVATE:
        case WM_SIZE:
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            return true;
        default:
            return false;
    }
}

// The record is written before the procedure runs. Whatever the procedure's own door calls write
// then comes after the message that caused it, which is the order a replay needs.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsRecording() && RecordedMessage(message, wParam)) {
        session.Write(Kind::Message);
        writer.U32(message);
        // Cut to 32 bits, so the record has the same layout in a 32-bit and a 64-bit build.
        writer.U32(uint32_t(wParam));
        // WM_ACTIVATE's lParam is the other window's handle, which means
        // nothing in another run; the others are coordinates.
        writer.I32(message == WM_ACTIVATE ? 0 : int32_t(lParam));
    }
    return session.proc(window, message, wParam, lParam);
}

// A replay's window: the live messages the recording holds are dropped
// (their recorded twins arrive in their place); the rest the system keeps.
LRESULT CALLBACK ReplayingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Live() is false for a stopped session as well, so these messages stay dropped after a replay
    // has stopped.
    if (!Live() && RecordedMessage(message, wParam)) return 0;
    return session.proc(window, message, wParam, lParam);
}

// A replay reads nothing from the live queue, but the queue must not fill:
// what came in is dispatched to the system's own handling (the window's
// procedure drops what the recording holds), a bounded number at a time.
void DrainLiveQueue() {
    MSG msg;
    // At most 64 messages are taken per call, so a steady stream of live input cannot hold the
    // program here. A live WM_QUIT is removed without being dispatched, so it does not end the
    // replayed loop.
    for (int i = 0; i < 64 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        if (msg.message != WM_QUIT) DispatchMessageA(&msg);
}

// A window call during which messages may arrive: the call itself, then the
// marker that closes its messages.
template <typename Live>
auto Marked(Call call, const char* name, Live live) {
    // The live call runs first in every mode, since RecordingProc writes the messages that arrive
    // inside it. A SetWindowPos that causes one WM_SIZE thus leaves a Message record and then a
    // Marker. In a replay the window really changes too, but the live WM_SIZE is dropped and the
    // recorded one belongs to the marker.
    auto result = live();
    if (IsRecording()) {
        session.Write(Kind::Marker);
        writer.Byte(uint8_t(call));
    } else if (session.mode == Mode::Replay) {
        // The name is used here alone, for a replay. Callers that come through a live-only branch
        // can pass an empty one.
        session.ExpectMarker(call, name);
    }
    return result;
}

// Holds a paced replay until the recorded counter's time has passed live.
void Pace(int64_t counter) {
    // The frequency stays unset until the program has asked for it through its door, and the
    // division below needs it to be positive.
    if (!session.paced || session.frequency <= 0) return;
    if (!session.paceStarted) {
        // The first counter only sets the common starting point of recorded and live time, so it
        // never waits.
        session.paceStarted = true;
        session.paceFirstCounter = counter;
        QueryPerformanceFrequency(&session.liveFrequency);
        QueryPerformanceCounter(&session.liveStart);
        return;
    }
    // Both times are in seconds since that start, each by its own frequency, so the two clocks may
    // tick at different rates. With a recorded frequency of 10,000,000, a counter 5,000,000 past
    // the first is due at 0.5 s; if 0.25 s have passed live, the replay sleeps 250 ms.
    const double due = double(counter - session.paceFirstCounter) / double(session.frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double elapsed = double(now.QuadPart - session.liveStart.QuadPart) / double(session.liveFrequency.QuadPart);
    // A replay that is running late does not sleep. The test also keeps a negative difference from
    // being converted to the unsigned DWORD.
    if (due > elapsed) Sleep(DWORD((due - elapsed) * 1000.0));
}

}  // namespace

WNDPROC DoorWindowProc(WNDPROC proc) {
    // Stored before either wrapper is handed out, because both forward to session.proc from their
    // first message on.
    session.proc = proc;
    if (session.mode == Mode::Record) return RecordingProc;
    if (session.mode == Mode::Replay) return ReplayingProc;
    return proc;
}

// Records what kind of message was fetched and for whom, not its parameters. A replay rebuilds
// just that much, and DoorDispatchMessageA then works from the recording instead of the message.
BOOL DoorPeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    if (Live()) {
        const BOOL got = PeekMessageA(msg, window, first, last, remove);
        if (IsRecording()) {
            if (!got) {
                session.Write(Kind::PeekNone);
            } else {
                session.Write(Kind::Peek);
                writer.U32(msg->message);
                // A window handle has no meaning in another run, so only its role is written: no
                // window, the main window or some other one.
                writer.Byte(msg->hwnd == nullptr                 ? kTargetThread
                            : msg->hwnd == FrameworkState.window ? kTargetMainWindow
                                                                 : kTargetOtherWindow);
            }
        }
        return got;
    }
    // Runs for a stopped session too, so the live queue is emptied as long as the program keeps
    // polling.
    DrainLiveQueue();
    // Stays null when the session has stopped earlier or when the recording holds no peek at this
    // place.
    const Record* r = nullptr;
    if (session.mode == Mode::Replay) r = session.Expect({Kind::PeekNone, Kind::Peek}, "PeekMessageA");
    *msg = MSG{};
    if (r && r->kind == Kind::PeekNone) return FALSE;
    // A stopped replay ends the program's loop.
    msg->message = r ? UINT(r->a) : UINT(WM_QUIT);
    // The recorded role is turned back into this run's handle. Messages for other windows come out
    // with a null handle, like thread messages.
    msg->hwnd = r && r->bytes[0] == kTargetMainWindow ? session.window : nullptr;
    return TRUE;
}

LRESULT DoorDispatchMessageA(const MSG* msg) {
    // Marked writes the Dispatch marker after the messages that DispatchMessageA sent to the
    // window procedure, so they stand before it in the recording.
    if (Live()) return Marked(Call::Dispatch, "", [&] { return DispatchMessageA(msg); });
    // The messages it delivered are in the recording, before its marker.
    if (session.mode == Mode::Replay) session.ExpectMarker(Call::Dispatch, "DispatchMessageA");
    // The rebuilt message carries no parameters and is not passed to the system; its result is
    // answered as 0.
    return 0;
}

// A replay does not block here: the recorded marker takes the place of the wait. A stopped session
// returns at once as well, so the loop can go on to the WM_QUIT from DoorPeekMessageA.
BOOL DoorWaitMessage() {
    if (Live()) return Marked(Call::Wait, "", [] { return WaitMessage(); });
    if (session.mode == Mode::Replay) session.ExpectMarker(Call::Wait, "WaitMessage");
    return TRUE;
}

HWND DoorCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // A replay creates a real window too. The call is made outside Marked so that session.window
    // is set before the marker is expected; the lambda then only passes the handle on. When
    // recording, the creation messages are already written by then, so the marker still follows
    // them.
    HWND made = CreateWindowExA(exStyle, className, caption, style, x, y, width, height, parent, menu, instance, param);
    if (session.mode == Mode::Replay) session.window = made;
    return Marked(Call::Made, "CreateWindowExA", [&] { return made; });
}

BOOL DoorDestroyWindow(HWND window) {
    // A stopped session comes this way too; Marked then makes the call and neither writes nor
    // expects anything.
    if (session.mode != Mode::Replay) return Marked(Call::Destroyed, "", [&] { return DestroyWindow(window); });
    // Its messages go to the window while it still exists.
    session.ExpectMarker(Call::Destroyed, "DestroyWindow");
    // Forgotten before the handle becomes invalid, so a later replayed peek gives a null handle
    // instead of a destroyed window.
    if (window == session.window) session.window = nullptr;
    return DestroyWindow(window);
}

BOOL DoorShowWindow(HWND window, int command) {
    // The real window is shown in a replay as well, and the live result is returned. Only the
    // messages come from the recording.
    return Marked(Call::Shown, "ShowWindow", [&] { return ShowWindow(window, command); });
}

BOOL DoorSetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
    return Marked(Call::Placed, "SetWindowPos",
                  [&] { return SetWindowPos(window, after, x, y, width, height, flags); });
}

BOOL DoorMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return Marked(Call::Moved, "MoveWindow", [&] { return MoveWindow(window, x, y, width, height, repaint); });
}

BOOL DoorSetForegroundWindow(HWND window) {
    return Marked(Call::Foreground, "SetForegroundWindow", [&] { return SetForegroundWindow(window); });
}

// Readings are stored as differences where possible. Recording and replay both keep the last value
// in session.counter, and each step is counted from it.
BOOL DoorQueryPerformanceCounter(LARGE_INTEGER* counter) {
    if (session.mode != Mode::Replay) {
        const BOOL ok = QueryPerformanceCounter(counter);
        if (IsRecording()) {
            const int64_t value = counter->QuadPart;
            const int64_t step = value - session.counter;
            // The first reading has nothing to be counted from, and a step outside 32 bits does
            // not fit, so both are written whole. After 1000, a reading of 1250 becomes a
            // CounterStep of 250, with four bytes of value instead of eight.
            if (session.counterKnown && step >= INT32_MIN && step <= INT32_MAX) {
                session.Write(Kind::CounterStep);
                writer.I32(int32_t(step));
            } else {
                session.Write(Kind::Counter);
                writer.I64(value);
            }
            // Updated after a whole value as well as after a step, since the next step is counted
            // from this reading.
            session.counter = value;
            session.counterKnown = true;
        }
        return ok;
    }
    const Record* r = session.Expect({Kind::Counter, Kind::CounterStep}, "QueryPerformanceCounter");
    // Without a record the live counter is used, so time keeps moving for a program that is on its
    // way out.
    if (!r) return QueryPerformanceCounter(counter);
    // A whole value replaces the running one and a step is added to it: 1000 and then a step of
    // 250 gives 1250 again.
    session.counter = r->kind == Kind::Counter ? r->a : session.counter + r->a;
    counter->QuadPart = session.counter;
    Pace(session.counter);
    return TRUE;
}

BOOL DoorQueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (session.mode != Mode::Replay) {
        const BOOL ok = QueryPerformanceFrequency(frequency);
        if (IsRecording()) {
            session.Write(Kind::Frequency);
            writer.I64(frequency->QuadPart);
        }
        return ok;
    }
    const Record* r = session.Expect({Kind::Frequency}, "QueryPerformanceFrequency");
    if (!r) return QueryPerformanceFrequency(frequency);
    // Kept for Pace, which does not hold the replay back before this value is known.
    session.frequency = r->a;
    frequency->QuadPart = r->a;
    return TRUE;
}

int DoorGetSystemMetrics(int index) {
    if (session.mode != Mode::Replay) {
        const int value = GetSystemMetrics(index);
        if (IsRecording()) {
            session.Write(Kind::Metric);
            writer.I32(index);
            writer.I32(value);
        }
        return value;
    }
    // Taken before Expect moves on, so that a report names the record this call was compared with.
    const size_t at = session.next;
    const Record* r = session.Expect({Kind::Metric}, "GetSystemMetrics");
    if (r && r->a != index)
        session.DivergedAt(at, "the program asks GetSystemMetrics(" + std::to_string(index) + ") at " +
                                   session.Where(at) + " where the recording holds GetSystemMetrics(" +
                                   std::to_string(r->a) + ")");
    // The mode is tested again because a divergence can end the replay. The record is used only
    // while the replay goes on, which relies on Expect leaving that mode when it answers null.
    return session.mode == Mode::Replay ? int(r->b) : GetSystemMetrics(index);
}

LONG DoorChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (session.mode != Mode::Replay) {
        const LONG answer = ChangeDisplaySettingsA(mode, flags);
        if (IsRecording()) {
            session.Write(Kind::DisplayChange);
            writer.I32(answer);
        }
        return answer;
    }
    // The live display keeps its mode: the program sees the recorded answer.
    const Record* r = session.Expect({Kind::DisplayChange}, "ChangeDisplaySettingsA");
    // Without a record the program is told that the change failed, and the display is still left
    // alone.
    return r ? LONG(r->a) : LONG(DISP_CHANGE_FAILED);
}

int DoorMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (Live()) {
        // The answer is written after the box has closed, so messages that arrive while it is open
        // come before it in the recording.
        const int answer = MessageBoxA(owner, text, caption, type);
        if (IsRecording()) {
            session.Write(Kind::BoxAnswer);
            writer.I32(answer);
        }
        return answer;
    }
    // A stopped session shows no box and answers as if it had been cancelled.
    if (session.mode != Mode::Replay) return IDCANCEL;
    const size_t at = session.next;
    const Record* r = session.Expect({Kind::BoxAnswer}, "MessageBoxA");
    if (!r) return IDCANCEL;
    // A box the recorded run could not show (answer 0) is not shown either.
    if (r->a != 0 && ShowsBoxes()) {
        // The box is shown only for someone to watch; its answer should equal the recorded one,
        // and anything else counts as a divergence.
        const int ended = ShowMessageBoxAnswered(owner, text, caption, type, int(r->a));
        if (ended != int(r->a))
            session.DivergedAt(at, "the message box shown at " + session.Where(at) + " ends with answer " +
                                       std::to_string(ended) + " where the recorded run's answer was " +
                                       std::to_string(r->a));
        // The divergence above may have stopped the session, in which case the recorded answer no
        // longer applies.
        if (session.mode != Mode::Replay) return IDCANCEL;
    }
    return int(r->a);
}

namespace {

// Wording for the divergence report. The choices are listed only for DIALOG_OK, since only then
// are they compared.
std::string ChoicesText(int32_t result, const OptionsChoices& c) {
    if (result == DIALOG_NEVER_SHOWN) return "never shown";
    if (result != DIALOG_OK) return "closed without Ok";
    std::string text = "Ok: full screen ";
    text += c.fullScreen == 1 ? "on" : "off";
    text += ", vsync ";
    text += c.vsync == 1 ? "on" : "off";
    text += ", multisampling ";
    text += c.multisample == 1 ? "on" : "off";
    text += ", ";
    text += std::to_string(c.sampleCount);
    text += " samples";
    return text;
}

// Reduces each flag to whether it is exactly 1, the same rule the recording uses, so the
// comparison with recorded choices is like with like. scaledFullScreen is left out and so is not
// compared.
OptionsChoices ChoicesOf(const FrameworkStateRecord& s) {
    return {s.fullScreen == 1, s.vsync == 1, s.multisample == 1, s.sampleCount};
}

}  // namespace

int32_t DoorOptionsDialog(int32_t (*show)(DLGPROC procedure), DLGPROC procedure) {
    FrameworkStateRecord& s = FrameworkState;
    if (Live()) {
        // show must finish first, because it puts the choices into FrameworkState, from where they
        // are written below.
        const int32_t result = show(procedure);
        if (IsRecording()) {
            session.Write(Kind::Options);
            writer.I32(result);
            // Stored as exactly 0 or 1, because the reader refuses any other flag. The order of
            // the four flags is the order of bytes[0] to bytes[3] in a replay.
            writer.Byte(uint8_t(s.fullScreen == 1));
            writer.Byte(uint8_t(s.vsync == 1));
            writer.Byte(uint8_t(s.multisample == 1));
            writer.Byte(uint8_t(s.scaledFullScreen == 1));
            writer.U32(s.sampleCount);
        }
        return result;
    }
    if (session.mode != Mode::Replay) return DIALOG_CLOSED;
    const size_t at = session.next;
    const Record* r = session.Expect({Kind::Options}, "the options dialog");
    if (!r) return DIALOG_CLOSED;
    const OptionsChoices recorded{r->bytes[0], r->bytes[1], r->bytes[2], uint32_t(r->b)};
    // Shown where the recorded run showed it and a watcher can see it.
    if (procedure != nullptr && r->a != DIALOG_NEVER_SHOWN && ShowsBoxes()) {
        const int32_t button = r->a == DIALOG_OK ? IDOK : IDCANCEL;
        const int32_t result = ShowOptionsDialogAnswered(show, procedure, recorded, button);
        // The choices count only when the dialog ended with Ok; after a cancel, just the result
        // has to match.
        if (result != r->a || (result == DIALOG_OK && ChoicesOf(s) != recorded))
            session.DivergedAt(at, "the options dialog shown at " + session.Where(at) + " ends " +
                                       ChoicesText(result, ChoicesOf(s)) + " where the recording holds " +
                                       ChoicesText(int32_t(r->a), recorded));
        if (session.mode != Mode::Replay) return DIALOG_CLOSED;
    }
    // The recorded choices are written even if no dialog was shown or it was not closed with Ok,
    // since the recording holds the state after each outcome.
    s.fullScreen = recorded.fullScreen;
    s.vsync = recorded.vsync;
    s.multisample = recorded.multisample;
    s.scaledFullScreen = r->bytes[3];
    s.sampleCount = recorded.sampleCount;
    return int32_t(r->a);
}

// Returns the live answer in every mode. The recorded number is only compared with it and never
// replaces it.
uint32_t DoorInputDevices(uint32_t live) {
    if (IsRecording()) {
        session.Write(Kind::Devices);
        writer.U32(live);
    } else if (session.mode == Mode::Replay) {
        const size_t at = session.next;
        const Record* r = session.Expect({Kind::Devices}, "the input devices");
        if (r && uint32_t(r->a) != live)
            session.DivergedAt(at, "the input devices differ at " + session.Where(at) + ": opening them answers " +
                                       std::to_string(live) + " where the recorded run's answered " +
                                       std::to_string(r->a));
    }
    return live;
}

// Reads are stored as changes against session.keys and session.mouse. Recording and replay update
// these at the same records, so both sides hold the same state after each successful read.
int32_t DoorReadDevice(int32_t which, LPDIRECTINPUTDEVICE8A device, DWORD size, LPVOID data,
                       int32_t (*read)(LPDIRECTINPUTDEVICE8A device, DWORD size, LPVOID data)) {
    const bool keyboard = which == kKeyboardRead;
    if (Live()) {
        const int32_t ok = read(device, size, data);
        if (!IsRecording()) return ok;
        // A failed read leaves the remembered state alone, so the next good read is compared with
        // the last good one.
        if (!ok) {
            session.Write(Kind::ReadFailed);
            writer.Byte(keyboard ? kDeviceKeyboard : kDeviceMouse);
        } else if (keyboard) {
            const auto* keys = static_cast<const uint8_t*>(data);
            // Counts up to all 256 keys, one more than a byte can hold. If one key went down since
            // the last read, the record is a count of 1, that key's index and its new state.
            uint16_t changed = 0;
            for (size_t k = 0; k < kKeyCount; ++k) changed += keys[k] != session.keys[k];
            if (changed == 0) {
                session.Write(Kind::KeysSame);
            } else {
                session.Write(Kind::Keys);
                writer.U16(changed);
                // Walking upwards gives the rising key order that the reader insists on.
                for (size_t k = 0; k < kKeyCount; ++k) {
                    if (keys[k] == session.keys[k]) continue;
                    writer.Byte(uint8_t(k));
                    writer.Byte(keys[k]);
                }
                std::memcpy(session.keys, keys, kKeyCount);
            }
        } else {
            DIMOUSESTATE state;
            std::memcpy(&state, data, sizeof state);
            // The movement is part of the comparison, so two reads with equal movement and buttons
            // give one Mouse and one MouseSame, and the replay delivers that movement twice.
            // mouseKnown makes the first read be written in full.
            if (session.mouseKnown && std::memcmp(&state, &session.mouse, sizeof state) == 0) {
                session.Write(Kind::MouseSame);
            } else {
                session.Write(Kind::Mouse);
                writer.I32(state.lX);
                writer.I32(state.lY);
                writer.I32(state.lZ);
                writer.Bytes(state.rgbButtons, 4);
                session.mouse = state;
                session.mouseKnown = true;
            }
        }
        return ok;
    }
    if (session.mode != Mode::Replay) return 0;  // stopped: nothing is read
    const size_t at = session.next;
    // ReadFailed is accepted for either device, so the device byte inside it is checked separately
    // below.
    const Record* found = keyboard ? session.Expect({Kind::KeysSame, Kind::Keys, Kind::ReadFailed}, "a keyboard read")
                                   : session.Expect({Kind::MouseSame, Kind::Mouse, Kind::ReadFailed}, "a mouse read");
    if (!found) return 0;
    const Record& r = *found;
    if (r.kind == Kind::ReadFailed) {
        if (r.bytes[0] != (keyboard ? kDeviceKeyboard : kDeviceMouse))
            session.DivergedAt(at, std::string("the program reads the ") + (keyboard ? "keyboard" : "mouse") + " at " +
                                       session.Where(at) + " where the recording holds a read of the other device");
        return 0;
    }
    if (keyboard) {
        for (uint32_t i = 0; i < r.count; ++i) {
            // The record holds only a range; the changes of all Keys records lie in one shared
            // list, starting at r.first for this one.
            const KeyChange& change = session.recording.keyChanges[r.first + i];
            session.keys[change.key] = change.state;
        }
        // The whole running state is copied, changed or not, but never more than the caller's
        // buffer holds.
        std::memcpy(data, session.keys, size < kKeyCount ? size : kKeyCount);
    } else {
        // For MouseSame the remembered state already is the answer.
        if (r.kind == Kind::Mouse) {
            session.mouse.lX = LONG(r.a);
            session.mouse.lY = LONG(r.b);
            session.mouse.lZ = LONG(r.c);
            std::memcpy(session.mouse.rgbButtons, r.bytes, 4);
        }
        std::memcpy(data, &session.mouse, size < sizeof session.mouse ? size : sizeof session.mouse);
    }
    return 1;
}

void DoorFileRead(const char* path, const BYTE* data, uint32_t size) {
    // Leaves before the contents are hashed, so a run without a session does not pay for it.
    if (session.mode == Mode::Off || session.mode == Mode::Stopped) return;
    // A file that could not be read has hash 0; the separate found byte tells it from one that was
    // read.
    const uint64_t hash = data ? Fnv1a(data, size) : 0;
    const std::string name = path ? path : "";
    if (IsRecording()) {
        // The written name is cut at kMaxFileName, and the comparison in a replay cuts the
        // program's name in the same way.
        const size_t n = name.size() < kMaxFileName ? name.size() : kMaxFileName;
        session.Write(Kind::File);
        writer.U16(uint16_t(n == 0 ? 1 : n));
        writer.Bytes(n == 0 ? "?" : name.data(), n == 0 ? 1 : n);
        writer.Byte(data ? 1 : 0);
        writer.U32(data ? size : 0);
        writer.U64(hash);
        return;
    }
    const size_t at = session.next;
    const Record* found = session.Expect({Kind::File}, ("a read of " + name).c_str());
    if (!found) return;
    const Record& r = *found;
    const std::string& recorded = session.recording.names[r.first];
    // Checked from the name to its presence to its contents, so one call reports at most one
    // difference, the most basic one.
    if (recorded != name.substr(0, kMaxFileName))
        session.DivergedAt(
            at, "the program reads " + name + " at " + session.Where(at) + " where the recorded run read " + recorded);
    else if (r.bytes[0] == 1 && !data)
        session.DivergedAt(at, name + " cannot be read (" + session.Where(at) + "); the recorded run read it");
    else if (r.bytes[0] == 0 && data)
        session.DivergedAt(at, name + " is there (" + session.Where(at) + "); the recorded run could not read it");
    else if (data && (uint32_t(r.a) != size || r.hash != hash))
        session.DivergedAt(at, name + " differs from the recorded one (" + session.Where(at) + ")");
}

void DoorFrameDrawn() {
    // Off and stopped sessions take no part in frame records.
    if (session.mode == Mode::Record || session.mode == Mode::Replay) session.FrameDrawn();
}
