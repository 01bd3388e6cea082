// Frame rate of paddleball on Wayland, side by side on one private headless
// sway (pixman renderer, with XWayland), 800 x 600 windowed: its native
// backend against bare_egl_wayland drawing the same scene, against itself
// under XWayland, and against SDL2 drawing the scene (sdl2_scene, natively
// and under XWayland, when it is built), vsync off, in interleaved rounds;
// then with vsync
// on, the native backend's rate against the output's refresh and its CPU
// time per frame. Beside the ratios: instructions per frame (callgrind, Mesa
// rendering on the program's thread) and system calls per frame (strace -f,
// between the frame counter's marks). bench/frame_rate.sh runs it.
//
//   wayland_frame_rate DEMO_DIR COUNTER
//
// DEMO_DIR holds paddleball, bare_egl_wayland, sdl2_scene and the pictures; COUNTER is
// the frame counter library (LD_PRELOAD). Settings, as frame_rate.sh's:
// OGLW_BENCH_ROUNDS (7), OGLW_BENCH_WARMUP (1 s), OGLW_BENCH_SECONDS (2 s),
// OGLW_BENCH_INSTRUCTION_FRAMES (50; 0 skips), OGLW_BENCH_TRACE_FRAMES (300;
// 0 skips). It prints what it measured and always ends with status 0.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/dialog_keys.h"
#include "support/process.h"
#include "support/wayland_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

enum Kind { Bare, Native, XWayland, SdlNative, SdlXWayland, kKinds };
const char* const kNames[] = {"bare EGL", "native", "XWayland", "SDL2 native", "SDL2 XWayland"};

struct Settings {
    std::string demoDir, counter, work;
    std::string compositorPid;  // sway's, whose CPU time is taken over the counted frames
    int rounds = 7;
    double warmup = 1, seconds = 2;
    int instructionFrames = 50, traceFrames = 300;
    bool sdl = false;  // sdl2_scene is built
    std::vector<Kind> kinds;  // the programs measured, in the order of a round's first
};

double Env(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

using Report = std::map<std::string, std::string>;

Report ParseReport(const std::string& line) {
    Report r;
    std::istringstream words(line);
    for (std::string w; words >> w;) {
        const size_t eq = w.find('=');
        if (eq != std::string::npos) r[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return r;
}

double Number(const Report& r, const char* key) {
    auto it = r.find(key);
    return it == r.end() ? 0.0 : std::atof(it->second.c_str());
}

struct Run {
    explicit Run(Kind k) : kind(k) {}
    Kind kind;
    bool vsync = false;
    std::vector<std::string> wrapper;  // valgrind or strace, with their options
    long frames = 0;                   // a frame count instead of a time
    std::vector<std::string> extraEnvironment;
};

// One run under the frame counter; its report, empty when it failed.
Report RunOnce(const Sway& sway, const Settings& s, const Run& run) {
    const std::string report = s.work + "/report";
    std::error_code ignored;
    fs::remove(report, ignored);
    std::vector<std::string> argv = run.wrapper;
    argv.insert(argv.end(), {"env", "LD_PRELOAD=" + s.counter, "OGLW_BENCH_REPORT=" + report,
                             "OGLW_BENCH_WARMUP=" + std::to_string(s.warmup),
                             "OGLW_BENCH_SECONDS=" + std::to_string(s.seconds),
                             "OGLW_BENCH_FRAMES=" + std::to_string(run.frames),
                             "OGLW_BENCH_SERVER=" + s.compositorPid});
    argv.insert(argv.end(), run.extraEnvironment.begin(), run.extraEnvironment.end());
    // The native backend is asked for by name: with XWayland's display in
    // the session the layer would take the X desktop first.
    if (run.kind == Native) argv.push_back("OGLW_BACKEND=wayland");
    const bool sdl = run.kind == SdlNative || run.kind == SdlXWayland;
    if (sdl) argv.push_back(run.kind == SdlNative ? "SDL_VIDEODRIVER=wayland" : "SDL_VIDEODRIVER=x11");
    if (run.kind == Bare || sdl) {
        argv.insert(argv.end(), {run.kind == Bare ? "./bare_egl_wayland" : "./sdl2_scene", "--mipmaps"});
        if (run.vsync) argv.push_back("--vsync");
    } else {
        argv.push_back("./paddleball");
    }
    const std::string path = argv.front();
    argv.erase(argv.begin());
    const bool slow = !run.wrapper.empty();
    Program program(path, argv, sway, s.demoDir);
    if (run.kind == Native || run.kind == XWayland) {
        // The dialog, focused (found by its caption: under a wrapper the
        // program is not the process started).
        const bool up = WaitUntil(
            [&] {
                for (const View& v : sway.Views())
                    if (v.title == kCaption && v.focused && v.width < 300) return true;
                return !program.Running();
            },
            slow ? 120s : kStartCeiling);
        if (!up || !program.Running()) return {};
        std::vector<std::string> keys = OptionsDialogKeyNames(0, false, run.vsync);
        sway.Keys(keys);
    }
    const auto limit = std::chrono::seconds(int(s.warmup + s.seconds) + (slow ? 300 : 30));
    WaitUntil([&] { return fs::exists(report) && fs::file_size(report) > 0 && !program.Running(); }, limit);
    std::ifstream in(report);
    std::string line;
    std::getline(in, line);
    if (line.empty()) {
        const std::string said = program.Diagnostics();
        std::printf("  (%s: no frames counted%s%s)\n", kNames[run.kind], said.empty() ? "" : ": ",
                    said.substr(0, 200).c_str());
    }
    return ParseReport(line);
}

struct Stats {
    double median = 0, low = 0, high = 0;
    bool any = false;
};

Stats Of(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.low = v.front();
    s.high = v.back();
    s.any = true;
    return s;
}

void PrintRatio(const char* label, const std::vector<double>& ratios) {
    const Stats r = Of(ratios);
    if (!r.any)
        std::printf("  %-26s -\n", label);
    else
        std::printf("  %-26s %.3f (%.3f - %.3f)\n", label, r.median, r.low, r.high);
}

void FrameRates(const Sway& sway, Settings& s) {
    std::printf("Frame rate on Wayland: paddleball's native backend, a bare EGL program drawing the same scene,\n"
                "paddleball under XWayland%s, on one headless sway (pixman renderer), 800 x 600\n"
                "windowed, vsync off; %d interleaved rounds of %.0f s after %.0f s of warm-up\n",
                s.sdl ? " and SDL2 drawing the scene natively and under XWayland" : "", s.rounds, s.seconds,
                s.warmup);
    std::vector<double> fps[kKinds], cpu[kKinds], compositor[kKinds], nativeBare, nativeX, nativeBareFast,
        nativeSdl, sdlX;
    for (int round = 0; round < s.rounds; ++round) {
        const int n = int(s.kinds.size());
        double got[kKinds] = {}, p10[kKinds] = {};
        // Each round starts one program further on, so none always follows
        // the same one.
        for (int k = 0; k < n; ++k) {
            const Kind kind = s.kinds[size_t((round + k) % n)];
            const Report r = RunOnce(sway, s, Run(kind));
            got[kind] = Number(r, "fps");
            p10[kind] = Number(r, "frame_us_p10");
            if (got[kind] > 0) {
                fps[kind].push_back(got[kind]);
                cpu[kind].push_back(Number(r, "cpu_us_per_frame"));
                compositor[kind].push_back(Number(r, "server_us_per_frame"));
            }
        }
        std::printf("  round %d ", round + 1);
        for (Kind kind : s.kinds) std::printf(" %s %7.1f", kNames[kind], got[kind]);
        std::printf(" fps\n");
        if (round == 0 && s.sdl && got[SdlNative] <= 0) {
            // A peer that shows no frames on this compositor would cost the
            // ceiling's wait in every later run: it is left out.
            std::printf("  (SDL2 native showed no frames: left out of the later runs)\n");
            s.sdl = false;
            s.kinds.erase(std::remove(s.kinds.begin(), s.kinds.end(), SdlNative), s.kinds.end());
        }
        if (got[Native] > 0 && got[Bare] > 0) nativeBare.push_back(got[Native] / got[Bare]);
        if (got[Native] > 0 && got[XWayland] > 0) nativeX.push_back(got[Native] / got[XWayland]);
        if (p10[Native] > 0 && p10[Bare] > 0) nativeBareFast.push_back(p10[Bare] / p10[Native]);
        if (got[Native] > 0 && got[SdlNative] > 0) nativeSdl.push_back(got[Native] / got[SdlNative]);
        if (got[SdlNative] > 0 && got[SdlXWayland] > 0) sdlX.push_back(got[SdlNative] / got[SdlXWayland]);
    }
    std::printf("Median fps:");
    for (Kind kind : s.kinds) std::printf("%s %s %.1f", kind == s.kinds.front() ? "" : ",", kNames[kind], Of(fps[kind]).median);
    std::printf("\nRatios, median of the rounds (min - max):\n");
    PrintRatio("native / bare EGL", nativeBare);
    PrintRatio("native / XWayland", nativeX);
    PrintRatio("fastest tenth, bare / native", nativeBareFast);
    if (s.sdl) {
        PrintRatio("native / SDL2 native", nativeSdl);
        PrintRatio("SDL2 native / SDL2 XWayland", sdlX);
    }
    std::printf("CPU per frame, median us, the program's threads and sway's (XWayland's own server not counted):\n");
    for (Kind kind : s.kinds)
        std::printf("  %-14s %8.1f %8.1f\n", kNames[kind], Of(cpu[kind]).median, Of(compositor[kind]).median);
}

void Vsync(const Sway& sway, const Settings& s) {
    const CommandResult refresh =
        sway.Run({"sh", "-c", "swaymsg -r -t get_outputs | jq -r '.[0].current_mode.refresh'"});
    const double hz = std::atof(refresh.out.c_str()) / 1000.0;
    std::printf("\nVsync on (the output refreshes at %.1f Hz): frames a second, frames per compositor frame and\n"
                "CPU per frame, one run each\n",
                hz);
    std::vector<Kind> kinds = {Bare, Native};
    if (s.sdl) kinds.push_back(SdlNative);
    for (Kind kind : kinds) {
        Run run(kind);
        run.vsync = true;
        const Report r = RunOnce(sway, s, run);
        const double fps = Number(r, "fps"), cpu = Number(r, "cpu_us_per_frame");
        const double compositor = Number(r, "server_us_per_frame");
        if (fps <= 0) {
            std::printf("  %-11s (the run failed)\n", kNames[kind]);
            continue;
        }
        std::printf("  %-11s %6.1f fps  %.3f a compositor frame  CPU %7.1f us a frame (%.0f %% of the frame's time),"
                    " sway's %.1f us\n",
                    kNames[kind], fps, hz > 0 ? fps / hz : 0.0, cpu, cpu * fps / 1e4, compositor);
    }
}

// The programs whose instructions and system calls are counted: SDL2 only
// natively, where its rate is compared with the native backend's.
std::vector<Kind> CountedKinds(const Settings& s) {
    std::vector<Kind> kinds = {Bare, Native, XWayland};
    if (s.sdl) kinds.push_back(SdlNative);
    return kinds;
}

void Instructions(const Sway& sway, const Settings& s) {
    if (s.instructionFrames <= 0 || RunWith({}, {"sh", "-c", "command -v valgrind"}).status != 0) return;
    std::printf("\nInstructions per frame over %d frames (callgrind; Mesa rendering on the program's thread,\n"
                "LP_NUM_THREADS=0)\n",
                s.instructionFrames);
    double counts[kKinds] = {};
    for (Kind kind : CountedKinds(s)) {
        const std::string out = s.work + "/callgrind." + std::to_string(kind);
        Run run(kind);
        run.wrapper = {"valgrind", "--tool=callgrind", "--trace-children=yes", "--callgrind-out-file=" + out + ".%p"};
        run.frames = s.instructionFrames;
        run.extraEnvironment = {"LP_NUM_THREADS=0"};
        if (RunOnce(sway, s, run).empty()) continue;
        for (const auto& entry : fs::directory_iterator(s.work)) {
            if (entry.path().string().rfind(out + ".", 0) != 0) continue;
            std::ifstream in(entry.path());
            bool frames = false;
            for (std::string line; std::getline(in, line);) {
                if (line.find("Client Request: frames") != std::string::npos) frames = true;
                if (frames && line.rfind("summary:", 0) == 0) counts[kind] = std::atof(line.c_str() + 8);
            }
            fs::remove(entry.path());
        }
    }
    for (Kind kind : CountedKinds(s)) {
        if (counts[kind] <= 0)
            std::printf("  %-11s (the run failed)\n", kNames[kind]);
        else
            std::printf("  %-11s %10.0f%s\n", kNames[kind], counts[kind] / s.instructionFrames,
                        kind == Bare || counts[Bare] <= 0
                            ? ""
                            : (", / bare EGL " + std::to_string(counts[kind] / counts[Bare]).substr(0, 5)).c_str());
    }
}

void SystemCalls(const Sway& sway, const Settings& s) {
    if (s.traceFrames <= 0 || RunWith({}, {"sh", "-c", "command -v strace"}).status != 0) return;
    const std::vector<std::string> calls = {"recvmsg", "sendmsg", "poll", "ppoll", "futex", "write"};
    std::printf("\nSystem calls per frame over %d frames, every thread (strace -f)\n%-11s", s.traceFrames, "");
    for (const std::string& c : calls) std::printf(" %8s", c.c_str());
    std::printf(" %8s\n", "all");
    for (Kind kind : CountedKinds(s)) {
        const std::string out = s.work + "/strace." + std::to_string(kind);
        Run run(kind);
        run.wrapper = {"strace", "-f", "-qq", "-o", out};
        run.frames = s.traceFrames;
        std::printf("%-11s", kNames[kind]);
        if (RunOnce(sway, s, run).empty()) {
            std::printf(" (the run failed)\n");
            continue;
        }
        std::map<std::string, long> count;
        long total = 0;
        bool on = false;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            if (line.find("oglw-bench-begin") != std::string::npos) {
                on = true;
                continue;
            }
            if (line.find("oglw-bench-end") != std::string::npos) break;
            std::istringstream words(line);
            std::string pid, call;
            words >> pid >> call;
            if (!on || call.empty() || call[0] == '<') continue;
            call = call.substr(0, call.find('('));
            ++count[call];
            ++total;
        }
        for (const std::string& c : calls) std::printf(" %8.1f", double(count[c]) / s.traceFrames);
        std::printf(" %8.1f\n", double(total) / s.traceFrames);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DEMO_DIR COUNTER\n", argv[0]);
        return 0;
    }
    // A line at a time, so that what was measured is seen even when a caller's
    // time limit ends the run.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Settings s;
    s.demoDir = argv[1];
    s.counter = argv[2];
    s.rounds = int(Env("OGLW_BENCH_ROUNDS", 7));
    s.warmup = Env("OGLW_BENCH_WARMUP", 1);
    s.seconds = Env("OGLW_BENCH_SECONDS", 2);
    s.instructionFrames = int(Env("OGLW_BENCH_INSTRUCTION_FRAMES", 50));
    s.traceFrames = int(Env("OGLW_BENCH_TRACE_FRAMES", 300));
    for (const char* need : {"paddleball", "bare_egl_wayland"}) {
        if (!fs::exists(s.demoDir + "/" + need)) {
            std::printf("wayland_frame_rate: %s/%s is not built; skipped\n", s.demoDir.c_str(), need);
            return 0;
        }
    }
    s.sdl = fs::exists(s.demoDir + "/sdl2_scene");
    s.kinds = {Bare, Native, XWayland};
    if (s.sdl) s.kinds.insert(s.kinds.end(), {SdlNative, SdlXWayland});
    char pattern[] = "/tmp/oglw-wayland-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 0;
    s.work = pattern;
    // The compositor (running as nobody) writes nothing here; the programs
    // (as this user) write their reports and profiles.
    {
        Sway sway(Sway::Options{.width = 1024, .height = 768, .xwayland = true});
        if (!sway.ok()) {
            std::printf("wayland_frame_rate: sway did not start; skipped (%s)\n", sway.error().substr(0, 200).c_str());
        } else {
            // The IPC socket's name holds sway's process id: sway-ipc.UID.PID.sock.
            for (const std::string& e : sway.ClientEnvironment()) {
                if (e.rfind("SWAYSOCK=", 0) != 0) continue;
                const size_t end = e.rfind(".sock"), dot = e.rfind('.', end - 1);
                if (end != std::string::npos && dot != std::string::npos) s.compositorPid = e.substr(dot + 1, end - dot - 1);
            }
            FrameRates(sway, s);
            Vsync(sway, s);
            Instructions(sway, s);
            SystemCalls(sway, s);
        }
    }
    std::error_code ignored;
    fs::remove_all(s.work, ignored);
    return 0;
}
