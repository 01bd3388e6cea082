// The frame timer over the performance counter.
#pragma once

#include <cstdint>

void StartFrameTimer();
float GetFrameDelta();

// The two steps of the timer's arithmetic: a counter frequency to whole ticks
// per millisecond (nearest, halves to even), and a tick count to seconds
// through whole milliseconds.
int64_t TicksPerMillisecond(int64_t frequency);
float TicksToSeconds(int64_t ticks, int64_t perMillisecond);
