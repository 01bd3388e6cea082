// The frame timer over the performance counter.
#pragma once

#include <cstdint>

// Works out the counter's whole ticks per millisecond and takes the first
// reading. The shell calls it once, just before the frame loop.
void StartFrameTimer();
// Seconds since the previous reading (or since StartFrameTimer), then reads
// anew. Never negative while the counter runs forward; nothing is held back
// over a pause, so the first delta after one covers all of it.
float GetFrameDelta();

// The two steps of the timer's arithmetic: a counter frequency to whole ticks
// per millisecond (nearest, halves to even), and a tick count to seconds
// through whole milliseconds.
int64_t TicksPerMillisecond(int64_t frequency);
float TicksToSeconds(int64_t ticks, int64_t perMillisecond);
