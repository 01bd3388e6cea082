// The recorder behind the doors: one session per run, off, recording or
// replaying. Recording writes each door's answer as the program gets it;
// replaying walks the recording's calls in order, checks that each call the
// program makes is the one recorded, and answers it with the recorded value.
#include <oglw/record/recorder.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <oglw/record/doors.h>
#include <oglw/record/frame_hash.h>
#include <oglw/shell/shell.h>
#include <oglw/version.h>

#ifndef _WIN32
#include <oglw/desktop.h>
#endif

namespace oglw::record {

Session session;
// Kept apart from the session because a Writer cannot be assigned, while StartRunRecorder resets
// the session by assigning a new one.
Writer writer;

namespace {

// What a later call asked for, before the run starts.
struct Request {
    std::string recordPath, replayPath;
    // 0: as OGLW_RECORD_HASH_EVERY says
    uint32_t hashEvery = 0;
    int32_t paced = -1;  // -1: as OGLW_REPLAY_PACE says
};
Request request;

// While this is null, Stop ends the process. Once it is set, Stop returns after calling it, so
// code that goes on after a call which may stop the replay has to look at the mode again.
void (*stopHook)(int32_t code, const ReplayOutcome& outcome) = nullptr;

// A variable set to nothing counts as not set: both give null.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string BackendName() {
#ifdef _WIN32
    // Wine says it is Wine through ntdll; Windows has no such export.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") ? "wine" : "windows";
#else
    return oglw::plat::BackendName();
#endif
}

uint32_t HashIntervalFromEnvironment() {
    const char* text = Env("OGLW_RECORD_HASH_EVERY");
    if (!text) return kDefaultHashInterval;
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    // strtoul stops at the first character that is no digit, so "12x" leaves `end` at the x. It
    // also accepts a minus sign and wraps the value round, hence the last test.
    if (*end != '\0' || n == 0 || n > 1000000 || text[0] == '-') {
        std::fprintf(stderr, "oglw record: OGLW_RECORD_HASH_EVERY=%s is not a count of frames; as the cost allows\n",
                     text);
        return kDefaultHashInterval;
    }
    return uint32_t(n);
}

void StartRecording(const std::string& path, uint32_t hashEvery) {
    Header h;
    h.versionMajor = OGLW_VERSION_MAJOR;
    h.versionMinor = OGLW_VERSION_MINOR;
    h.versionPatch = OGLW_VERSION_PATCH;
#ifdef _WIN32
    h.system = kSystemWindows;
#else
    h.system = kSystemLinux;
#endif
    h.pointerBits = uint8_t(sizeof(void*) * 8);
    h.backend = BackendName();
    h.screenWidth = uint32_t(GetSystemMetrics(SM_CXSCREEN));
    h.screenHeight = uint32_t(GetSystemMetrics(SM_CYSCREEN));
    h.hashEvery = hashEvery;
    std::string error;
    // The mode changes only once the file is open. On failure the session stays as
    // StartRunRecorder reset it, and the doors write nothing.
    if (!writer.Open(path.c_str(), h, &error)) {
        // A player's game goes on without its recording.
        std::fprintf(stderr, "oglw record: %s: %s; the run is not recorded\n", path.c_str(), error.c_str());
        return;
    }
    session.mode = Mode::Record;
    session.path = path;
    // FrameDrawn reads hashEvery from this copy and later puts the renderer into it.
    session.header = h;
}

Session::Frames FramesSettingFromEnvironment() {
    const char* text = Env("OGLW_REPLAY_FRAMES");
    if (!text) return Session::Frames::AsTheRendererAllows;
    if (std::strcmp(text, "unchecked") == 0) return Session::Frames::Unchecked;
    if (std::strcmp(text, "checked") == 0) return Session::Frames::Checked;
    std::fprintf(stderr, "oglw replay: OGLW_REPLAY_FRAMES=%s is neither checked nor unchecked; as the renderer allows\n",
                 text);
    return Session::Frames::AsTheRendererAllows;
}

std::string Bits(const Renderer& r) {
    return std::to_string(r.redBits) + "/" + std::to_string(r.greenBits) + "/" + std::to_string(r.blueBits) +
           " colour bits, " + std::to_string(r.depthBits) + " depth bits, " + std::to_string(r.samples) + " samples";
}

// Why the frames of a run recorded as `recorded` says cannot be expected to
// come out the same here, drawn by `ours`; empty when they can. A recording
// of the first format does not say: its frames are compared, as then.
std::string WhyFramesDiffer(const Header& recorded, const Renderer& ours) {
    const Renderer& r = recorded.renderer;
    if (recorded.formatVersion < 2 || r == Renderer{}) return "";
    const unsigned bits = unsigned(sizeof(void*) * 8);
    // The tests run from the broadest cause to the narrowest, and the first difference found is
    // the one reported.
    if (recorded.pointerBits != bits)
        return "recorded by a " + std::to_string(recorded.pointerBits) + "-bit build, replayed by a " +
               std::to_string(bits) + "-bit one";
    if (r.vendor != ours.vendor || r.name != ours.name)
        return "recorded on " + r.vendor + " " + r.name + ", replayed on " + ours.vendor + " " + ours.name;
    if (r.version != ours.version) return "recorded with GL " + r.version + ", replayed with GL " + ours.version;
    // The text holds all five bit counts, so equal texts mean equal bits, and the message can show
    // the same words that were compared.
    if (Bits(r) != Bits(ours)) return "recorded with " + Bits(r) + ", replayed with " + Bits(ours);
    return "";
}

void StartReplay(const std::string& path, bool paced) {
    session.path = path;
    std::string error;
    if (!LoadRecording(path.c_str(), &session.recording, &error))
        session.Stop(REPLAY_UNUSABLE_FILE, path + ": " + error);
    session.mode = Mode::Replay;
    session.header = session.recording.header;
    session.paced = paced;
    session.framesSetting = FramesSettingFromEnvironment();
#ifndef _WIN32
    // With no display to show it on, the replay runs on the headless desktop.
    if (!Env("OGLW_BACKEND") && !Env("DISPLAY") && !Env("WAYLAND_DISPLAY")) setenv("OGLW_BACKEND", "headless", 1);
#endif
}

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

}  // namespace

// Writes the kind byte alone. The caller must add that kind's fields straight after it, in the
// order and widths format.h gives, because the layout has nothing else to tell where a record
// ends.
void Session::Write(Kind kind) {
    writer.Byte(uint8_t(kind));
}

// `index` counts from 0 and the text from 1, while frames stay counted from 0: index 0 before the
// first frame reads "call #1 in frame 0".
std::string Session::Where(size_t index) const {
    return "call #" + std::to_string(index + 1) + " in frame " + std::to_string(frames);
}

// `matched` is a count, not an index: at 5 the last matched record is records[4], shown as "#5".
std::string Session::LastMatched() const {
    if (matched == 0) return "none";
    // Appended piece by piece: GCC 12 warns (-Wrestrict) at a chain of + here.
    std::string text = "#";
    text += std::to_string(matched);
    text += ", ";
    text += Describe(recording, recording.records[matched - 1]);
    return text;
}

void Session::Stop(int32_t code, const std::string& text) {
    if (mode == Mode::Stopped) return;
    std::snprintf(outcome.line, sizeof outcome.line, "oglw replay: %s", text.c_str());
    outcome.exitCode = code;
    outcome.frames = frames;
    std::fprintf(stderr, "%s\n", outcome.line);
    std::fflush(stderr);
    if (!stopHook) ExitProcess(UINT(code));
    // Set before the hook runs, so that a door called from inside the hook no longer finds a
    // replay going on.
    mode = Mode::Stopped;
    stopHook(code, outcome);
}

void Session::Diverged(const std::string& text) {
    Stop(REPLAY_DIVERGED, text + "; the last call that matched: " + LastMatched());
}

// For a record of the right kind with the wrong contents. Expect has already counted it as
// matched; setting the count back to `index` keeps it out of "the last call that matched".
void Session::DivergedAt(size_t index, const std::string& text) {
    matched = index;
    Diverged(text);
}

// Hands the program the messages recorded ahead of its next call. The window procedure may itself
// make recorded calls, which come back through Expect to here; `next` therefore moves on before
// the call, and the loop tests the mode and `next` afresh each time round.
void Session::Deliver() {
    while (mode == Mode::Replay && next < recording.records.size() && recording.records[next].kind == Kind::Message) {
        const Record& r = recording.records[next++];
        matched = next;
        // The casts fix how 32 recorded bits widen in a 64-bit build: wParam is filled with zeros,
        // lParam keeps its sign, so a recorded -1 arrives as -1.
        proc(window, UINT(r.a), WPARAM(uint32_t(r.b)), LPARAM(int32_t(r.c)));
    }
}

// Checks one call of the program against the recording. Pending messages go first; then the next
// record must be of one of `kinds`, and is stepped over and returned. Null means the replay is no
// longer running, so a caller must test the result before reading it.
const Record* Session::Expect(std::initializer_list<Kind> kinds, const char* asked) {
    Deliver();
    if (mode != Mode::Replay) return nullptr;  // a delivered message's call stopped it
    const size_t index = next;
    const Record& r = recording.records[index];  // the last record is End: never past it
    for (Kind k : kinds)
        if (r.kind == k) {
            ++next;
            matched = next;
            return &r;
        }
    if (r.kind == Kind::End)
        Diverged("the program calls " + std::string(asked) + " at " + Where(index) + ", after the recorded run ended");
    else
        Diverged("the program calls " + std::string(asked) + " at " + Where(index) + " where the recording holds " +
                 Describe(recording, r));
    return nullptr;
}

// All window calls share the kind Marker, so Expect alone would let a Wait pass for a Dispatch.
// The call's own number is compared here.
void Session::ExpectMarker(Call call, const char* asked) {
    const size_t index = next;
    const Record* r = Expect({Kind::Marker}, asked);
    if (r && r->bytes[0] != uint8_t(call)) {
        DivergedAt(index, "the program calls " + std::string(asked) + " at " + Where(index) +
                              " where the recording holds " + Describe(recording, *r));
    }
}

// An explicit setting decides by itself; otherwise the recorded renderer is compared with the one
// in use. It runs at the first frame because CurrentRenderer asks the GL context.
void Session::DecideFrameComparison() {
    framesUnchecked = framesSetting == Frames::Unchecked;
    if (framesSetting != Frames::AsTheRendererAllows) return;
    const std::string why = WhyFramesDiffer(header, CurrentRenderer());
    if (why.empty()) return;
    framesUnchecked = true;
    std::fprintf(stderr,
                 "oglw replay: frame hashes are not compared: %s, which draw other pixels; every call is still "
                 "replayed and checked (OGLW_REPLAY_FRAMES=checked compares them)\n",
                 why.c_str());
    std::fflush(stderr);
}

void Session::FrameDrawn() {
    if (mode == Mode::Record) {
        if (frames == 0) {
            // A replay of this file compares these values with its own renderer at its first
            // frame.
            header.renderer = CurrentRenderer();
            writer.SetRenderer(header.renderer);
        }
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // Frame 0 is hashed either way. With hashEvery at 10, frames 0, 10 and 20 follow. With 0
        // the last hash's cost sets the pace: after one that took 2 ms, the next waits until 400
        // ms have passed since it ended.
        const bool hash = header.hashEvery != 0 ? frames % header.hashEvery == 0
                                                : frames == 0 || now.QuadPart - lastHashEnd >= 200 * lastHashCost;
        if (hash) {
            // FrameHash stands in place of Frame, not beside it: a frame leaves one record,
            // whichever kind it is.
            Write(Kind::FrameHash);
            writer.U64(HashFrame(FrameworkState.screenWidth, FrameworkState.screenHeight));
            LARGE_INTEGER done;
            QueryPerformanceCounter(&done);
            lastHashCost = done.QuadPart - now.QuadPart;
            lastHashEnd = done.QuadPart;
        } else {
            Write(Kind::Frame);
        }
        ++frames;
        return;
    }
    if (mode != Mode::Replay) return;
    if (frames == 0) DecideFrameComparison();
    const size_t index = next;
    // The recording decides which frames are hashed: a plain Frame passes without reading the
    // pixels back, whatever hashEvery says.
    const Record* r = Expect({Kind::Frame, Kind::FrameHash}, "a frame");
    if (r && r->kind == Kind::FrameHash && !framesUnchecked) {
        const uint64_t found = HashFrame(FrameworkState.screenWidth, FrameworkState.screenHeight);
        if (found != r->hash) {
            // Filled in before DivergedAt, because Stop passes the outcome to the hook or ends the
            // process.
            outcome.differingFrame = frames;
            outcome.recordedHash = r->hash;
            outcome.foundHash = found;
            DivergedAt(index, "frame " + std::to_string(frames) + " differs from the recording: recorded " +
                                  Hex(r->hash) + ", found " + Hex(found));
            return;
        }
        ++hashesEqual;
    }
    ++frames;
}

// Closes the run and returns the exit code to use. A recording keeps the program's own code even
// when its file cannot be completed. A replay must have reached End with the same code; it then
// goes through Stop too, so without a hook the process ends there.
int32_t Session::Finish(int32_t exitCode) {
    if (mode == Mode::Record) {
        std::string error;
        mode = Mode::Off;
        if (!writer.Finish(exitCode, &error))
            std::fprintf(stderr, "oglw record: %s: %s\n", path.c_str(), error.c_str());
        return exitCode;
    }
    if (mode == Mode::Stopped) return outcome.exitCode;
    if (mode != Mode::Replay) return exitCode;
    // Messages recorded after the program's last call still lie before End. Delivering them can
    // stop the replay, so the mode is tested again below.
    Deliver();
    if (mode != Mode::Replay) return outcome.exitCode;
    const Record& r = recording.records[next];
    if (r.kind != Kind::End) {
        Diverged("the program ends at " + Where(next) + " where the recording goes on with " + Describe(recording, r));
        return outcome.exitCode;
    }
    const int32_t recorded = int32_t(r.a);
    if (recorded != exitCode) {
        Diverged("the program ends with exit code " + std::to_string(exitCode) + " where the recorded run ended with " +
                 std::to_string(recorded));
        return outcome.exitCode;
    }
    // Set before Stop for the hook to see; the other ways out leave it unset.
    outcome.whole = 1;
    const std::string hashes =
        framesUnchecked ? "frame hashes not compared" : std::to_string(hashesEqual) + " frame hashes equal";
    Stop(recorded, "the whole run replayed: " + std::to_string(frames) + " frames, " + hashes +
                       "; ending with the recorded exit code " + std::to_string(recorded));
    return recorded;
}

void SetReplayStopHook(void (*hook)(int32_t code, const ReplayOutcome& outcome)) {
    stopHook = hook;
}

}  // namespace oglw::record

using namespace oglw::record;

// Takes effect at the next StartRunRecorder. A null path withdraws the request, which leaves the
// choice to OGLW_RECORD.
void RecordRun(const char* path, uint32_t hashEvery) {
    request.recordPath = path ? path : "";
    request.hashEvery = hashEvery;
}

void ReplayRun(const char* path, int32_t recordedPace) {
    request.replayPath = path ? path : "";
    // Values other than 1 mean unpaced. Either way the request is no longer -1, so
    // OGLW_REPLAY_PACE is not asked.
    request.paced = recordedPace == 1 ? 1 : 0;
}

void StartRunRecorder() {
    // Lets go of a file the previous run may have left open, before the session that belonged to
    // it is reset.
    writer.Abandon();
    session = Session{};
    // Frames count from 0, so 0 would name a real frame; -1 says that none differed.
    session.outcome.differingFrame = -1;
    std::string replay =
        !request.replayPath.empty() ? request.replayPath : (Env("OGLW_REPLAY") ? Env("OGLW_REPLAY") : "");
    std::string record =
        !request.recordPath.empty() ? request.recordPath : (Env("OGLW_RECORD") ? Env("OGLW_RECORD") : "");
    const uint32_t hashEvery = request.hashEvery != 0 ? request.hashEvery : HashIntervalFromEnvironment();
    const int32_t paced = request.paced >= 0
                              ? request.paced
                              : (Env("OGLW_REPLAY_PACE") && std::strcmp(Env("OGLW_REPLAY_PACE"), "recorded") == 0);
    // A request serves one run. The next one needs a new request or falls back to the environment.
    request = Request{};
    if (!replay.empty()) {
        if (!record.empty())
            std::fprintf(stderr, "oglw replay: a replay is not recorded (%s is left alone)\n", record.c_str());
        StartReplay(replay, paced == 1);
    } else if (!record.empty()) {
        StartRecording(record, hashEvery);
    }
}

int32_t FinishRunRecorder(int32_t exitCode) {
    return session.Finish(exitCode);
}

// Answers 0 again once the replay has stopped, whether it diverged or reached its end.
int32_t Replaying() {
    return session.mode == Mode::Replay ? 1 : 0;
}
