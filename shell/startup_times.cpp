// The start-up's steps and spans, timed on the steady clock and kept in a
// fixed table until the first frame writes them out.
#include <oglw/shell/startup_times.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxLines = 64;

struct Line {
    bool span;
    const char* name;
    long long begin, end;
};

struct StartupRecord {
    bool checked = false;
    const char* file = nullptr;  // null: off, or already written
    long long stepBegin = 0;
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

// The first step is timed from the program's start: its static set-up.
[[maybe_unused]] const bool startupChecked = On();

void Add(bool span, const char* name, long long begin, long long end) {
    if (startup.count < kMaxLines) startup.lines[startup.count++] = {span, name, begin, end};
}

}  // namespace

void StartupStep(const char* name) {
    if (!On()) return;
    const long long now = NowMicros();
    Add(false, name, startup.stepBegin, now);
    startup.stepBegin = now;
}

StartupSpan::StartupSpan(const char* name) : name_(name), begin_(On() ? NowMicros() : 0) {}

StartupSpan::~StartupSpan() {
    if (startup.file != nullptr) Add(true, name_, begin_, NowMicros());
}

void StartupFirstFrameShown() {
    if (!On()) return;
    StartupStep("first frame");
    if (FILE* f = std::fopen(startup.file, "w")) {
        for (int i = 0; i < startup.count; ++i) {
            const Line& l = startup.lines[i];
            std::fprintf(f, "%s\t%s\t%lld\t%lld\n", l.span ? "span" : "step", l.name, l.begin, l.end);
        }
        std::fclose(f);
    } else {
        std::fprintf(stderr, "oglw: OGLW_STARTUP_TIMES=%s cannot be written; the start-up times are not kept\n",
                     startup.file);
    }
    startup.file = nullptr;
}
