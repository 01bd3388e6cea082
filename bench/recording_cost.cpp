// What recording a run costs the frame loop: paddleball run whole through
// the shell on the headless desktop, unthrottled (the worst case: the
// cheapest frames this machine draws, each finished), with recording off,
// on with the default frame-hash interval, every 60 frames and every frame,
// in turns, several rounds each. Prints each mode's median time per frame
// against recording off, and the recording's bytes per frame.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "demo.h"
#include "example_fixture.h"
#include <oglw/record/recording.h>

namespace fs = std::filesystem;

namespace {

const int kWarmFrames = 50;
const int kRounds = 5;

struct Result {
    double secondsPerFrame = 0;
    double bytesPerFrame = 0;
};

const uint32_t kOff = UINT32_MAX;

// Frames timed a run: enough for the default's hashes to come at their
// pace; a hash every frame is as plain after a thousand.
int TimedFrames(uint32_t hashEvery) {
    return hashEvery == 1 ? 1000 : 4000;
}

// One whole run, recorded with `hashEvery` unless it is kOff.
Result Run(const fs::path& file, uint32_t hashEvery) {
    const int kTimedFrames = TimedFrames(hashEvery);
    demo = InitialDemoState;
    if (hashEvery != kOff) RecordRun(file.c_str(), hashEvery);
    std::chrono::steady_clock::time_point start, end;
    int total = 0;
    oglw::test::RunWholeExample(fs::current_path(), [&](int frames) {
        // Every frame drawn to its end, as a shown frame is: the headless
        // desktop's swap leaves the drawing queued, and a frame hash's
        // read-back would otherwise pay for drawing as well as reading.
        glFinish();
        total = frames;
        if (frames == kWarmFrames) start = std::chrono::steady_clock::now();
        if (frames < kWarmFrames + kTimedFrames) return true;
        end = std::chrono::steady_clock::now();
        return false;
    });
    Result r;
    r.secondsPerFrame = std::chrono::duration<double>(end - start).count() / kTimedFrames;
    if (hashEvery != kOff) {
        r.bytesPerFrame = double(fs::file_size(file)) / double(total);
        fs::remove(file);
    }
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    char pattern[] = "/tmp/oglw_bench_recording_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path file = fs::path(pattern) / "run.rec";
    // Recording off, then on: as the cost allows (the default), every 60
    // frames, every frame.
    const uint32_t modes[] = {kOff, kDefaultHashInterval, 60, 1};
    const int kModes = 4;
    std::vector<double> seconds[kModes], bytes[kModes];
    for (int round = 0; round < kRounds; ++round) {
        for (int m = 0; m < kModes; ++m) {
            const Result r = Run(file, modes[m]);
            seconds[m].push_back(r.secondsPerFrame);
            bytes[m].push_back(r.bytesPerFrame);
        }
    }
    fs::remove_all(pattern);
    const double off = Median(seconds[0]);
    std::printf("recording's cost: paddleball on the headless desktop, unthrottled, median of %d rounds\n", kRounds);
    std::printf("  recording off                            %8.1f us a frame\n", off * 1e6);
    for (int m = 1; m < kModes; ++m) {
        const double on = Median(seconds[m]);
        const std::string interval = modes[m] == 0 ? "as the cost allows" : "every " + std::to_string(modes[m]);
        std::printf("  recording, frame hashes %-18s %8.1f us a frame  %+7.2f %%  %6.1f bytes a frame\n",
                    interval.c_str(), on * 1e6, (on / off - 1.0) * 100.0, Median(bytes[m]));
    }
    return 0;
}
