// The recorder's session: the state of one run's recording or replay, which
// the doors share.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include <oglw/record/format.h>
#include <oglw/record/recording.h>
#include <oglw/dinput.h>
#include <oglw/win32.h>

namespace oglw::record {

enum class Mode { Off, Record, Replay };

struct Session {
    Mode mode = Mode::Off;
    std::string path;
    Header header;
    WNDPROC proc = nullptr;  // the framework's window procedure
    int64_t frames = 0;      // frames drawn so far

    // Recording: the last state written of what is stored by its changes.
    uint8_t keys[kKeyCount] = {};
    DIMOUSESTATE mouse = {};
    bool mouseKnown = false;
    int64_t counter = 0;
    bool counterKnown = false;

    // Replaying: the calls, the next one due, how many have matched, and
    // the state the stored changes build up.
    Recording recording;
    size_t next = 0;
    size_t matched = 0;
    HWND window = nullptr;  // where recorded messages are delivered
    int64_t hashesEqual = 0;
    bool paced = false;
    int64_t frequency = 0;  // the recorded counter's
    bool paceStarted = false;
    int64_t paceFirstCounter = 0;
    LARGE_INTEGER liveStart = {}, liveFrequency = {};
    ReplayOutcome outcome = {};

    void Write(Kind kind);
    // Delivers the recorded messages due before the next call, then takes
    // that call if it is of one of `kinds`; otherwise the replay stops,
    // saying the program asked for `asked`.
    const Record& Expect(std::initializer_list<Kind> kinds, const char* asked);
    void ExpectMarker(Call call, const char* asked);
    void Deliver();
    void FrameDrawn();
    int32_t Finish(int32_t exitCode);
    // Ends the replay with one line on stderr and `code`.
    [[noreturn]] void Stop(int32_t code, const std::string& text);
    [[noreturn]] void Diverged(const std::string& text);
    // The call at `index` (taken already) is not what the program asked.
    [[noreturn]] void DivergedAt(size_t index, const std::string& text);
    std::string Where(size_t index) const;
    std::string LastMatched() const;
};

extern Session session;
// Recording: the file being written.
extern Writer writer;

// Called as a replay ends, before the process does: a replay inside a test
// hands the outcome to the test and ends its own process.
void SetReplayStopHook(void (*hook)(int32_t code, const ReplayOutcome& outcome));

}  // namespace oglw::record
