// The start-up's steps, timed on the steady clock and kept in a fixed table
// until the first frame writes them out.
#include <oglw/shell/startup_times.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxLines = 32;

struct Line {
    const char* name;
    long long micros;
};

struct StartupRecord {
    bool checked = false;
    const char* file = nullptr;  // null: off, or already written
    long long stepBegin = 0;
    long long spansInStep = 0;  // span time inside the current step
    Line lines[kMaxLines] = {};
    int count = 0;
};
StartupRecord startup;

long long NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool On() {
    if (!startup.checked) {
        startup.checked = true;
        const char* file = std::getenv("OGLW_STARTUP_TIMES");
        if (file != nullptr && *file != '\0') {
            startup.file = file;
            startup.stepBegin = NowMicros();
        }
    }
    return startup.file != nullptr;
}

// A name met again adds to its line, so a step made twice (a second window
// for multisampling) stays one line.
void Add(const char* name, long long micros) {
    for (int i = 0; i < startup.count; ++i)
        if (std::strcmp(startup.lines[i].name, name) == 0) {
            startup.lines[i].micros += micros;
            return;
        }
    if (startup.count < kMaxLines) startup.lines[startup.count++] = {name, micros};
}

// The first step is timed from the program's start: its static set-up.
[[maybe_unused]] const bool startupChecked = On();

}  // namespace

void StartupStep(const char* name) {
    if (!On()) return;
    const long long now = NowMicros();
    Add(name, now - startup.stepBegin - startup.spansInStep);
    startup.stepBegin = now;
    startup.spansInStep = 0;
}

StartupSpan::StartupSpan(const char* name) : name_(name), begin_(On() ? NowMicros() : 0) {}

StartupSpan::~StartupSpan() {
    if (startup.file == nullptr) return;
    const long long micros = NowMicros() - begin_;
    Add(name_, micros);
    startup.spansInStep += micros;
}

void StartupFirstFrameShown() {
    if (!On()) return;
    StartupStep("first frame");
    if (FILE* f = std::fopen(startup.file, "w")) {
        for (int i = 0; i < startup.count; ++i)
            std::fprintf(f, "%s\t%lld\n", startup.lines[i].name, startup.lines[i].micros);
        std::fclose(f);
    }
    startup.file = nullptr;
}
