// The frame timer: whole ticks per millisecond, worked out once, and the
// seconds between two readings of the performance counter.
#include <oglw/shell/frame_timer.h>

#include <cmath>

#include <oglw/record/doors.h>
#include <oglw/shell/shell.h>

// The single-precision 0.001, used both ways round.
static const float kMilli = 0.001f;

static int64_t ticksPerMillisecond;

int64_t TicksPerMillisecond(int64_t frequency) {
    return (int64_t)std::nearbyint((double)frequency * (double)kMilli);
}

float TicksToSeconds(int64_t ticks, int64_t perMillisecond) {
    double milliseconds = (double)ticks / (double)perMillisecond;
    return (float)(milliseconds * (double)kMilli);
}

void StartFrameTimer() {
    LARGE_INTEGER frequency = {};
    DoorQueryPerformanceFrequency(&frequency);
    ticksPerMillisecond = TicksPerMillisecond(frequency.QuadPart);
    LARGE_INTEGER now = {};
    DoorQueryPerformanceCounter(&now);
    FrameworkState.lastCounter = now.QuadPart;
}

float GetFrameDelta() {
    LARGE_INTEGER now = {};
    DoorQueryPerformanceCounter(&now);
    float seconds = TicksToSeconds(now.QuadPart - FrameworkState.lastCounter, ticksPerMillisecond);
    FrameworkState.lastCounter = now.QuadPart;
    return seconds;
}
