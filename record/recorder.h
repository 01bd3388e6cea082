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

// Stopped: a replay inside a test stopped; every door then steers the
// program to its end (no dialog, WM_QUIT, failed reads) without asking
// the recording, so the run ends through its own teardown.
enum class Mode { Off, Record, Replay, Stopped };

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
    // The live counter as the last frame hash ended, and what it took.
    int64_t lastHashEnd = 0;
    int64_t lastHashCost = 0;

    // Replaying: the calls, the next one due, how many have matched, and
    // the state the stored changes build up.
    Recording recording;
    size_t next = 0;
    size_t matched = 0;
    HWND window = nullptr;  // where recorded messages are delivered
    int64_t hashesEqual = 0;
    bool paced = false;
    // OGLW_REPLAY_FRAMES: compare the frame hashes where the recorded
    // renderer is ours (as), always (checked) or never (unchecked).
    enum class Frames { AsTheRendererAllows, Checked, Unchecked } framesSetting = Frames::AsTheRendererAllows;
    bool framesUnchecked = false;  // the frame hashes are not compared
    int64_t frequency = 0;         // the recorded counter's
    bool paceStarted = false;
    int64_t paceFirstCounter = 0;
    LARGE_INTEGER liveStart = {}, liveFrequency = {};
    ReplayOutcome outcome = {};

    void Write(Kind kind);
    // Delivers the recorded messages due before the next call, then takes
    // that call if it is of one of `kinds`; otherwise the replay stops,
    // saying the program asked for `asked`, and the answer is null.
    const Record* Expect(std::initializer_list<Kind> kinds, const char* asked);
    void ExpectMarker(Call call, const char* asked);
    void Deliver();
    void FrameDrawn();
    // At the first frame of a replay: whether its frame hashes are compared.
    void DecideFrameComparison();
    int32_t Finish(int32_t exitCode);
    // Ends the replay with one line on stderr and `code`: ends the process,
    // or inside a test hands the outcome over and stops the session.
    void Stop(int32_t code, const std::string& text);
    void Diverged(const std::string& text);
    // The call at `index` (taken already) is not what the program asked.
    void DivergedAt(size_t index, const std::string& text);
    std::string Where(size_t index) const;
    std::string LastMatched() const;
};

extern Session session;
// Recording: the file being written.
extern Writer writer;

// Called as a replay ends in place of ending the process: a replay inside a
// test takes the outcome, and the run goes on to its end stopped.
void SetReplayStopHook(void (*hook)(int32_t code, const ReplayOutcome& outcome));

}  // namespace oglw::record
