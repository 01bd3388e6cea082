// How long each step of the start-up took, from the program's start to the
// first frame shown, for finding what makes a start slow. Off unless
// OGLW_STARTUP_TIMES names a file; then, once the first frame is shown, the
// file gets one line a step or span, "step|span<TAB>name<TAB>begin<TAB>end",
// in microseconds of the monotonic clock (CLOCK_MONOTONIC on Linux), so that
// what a profiler saw at a moment can be put into the step it fell in. A
// step's own time is its length less the spans inside it. Off, a mark costs
// one test of a flag.
#pragma once

// Ends the step that began at the previous mark (or at the program's start) and names it.
void StartupStep(const char* name);

// The time a procedure takes, a span of its own inside the step it falls in
// (the pictures, textures and font lists a program makes in its own
// set-up). Spans do not nest.
class StartupSpan {
public:
    explicit StartupSpan(const char* name);
    ~StartupSpan();
    StartupSpan(const StartupSpan&) = delete;
    StartupSpan& operator=(const StartupSpan&) = delete;

private:
    const char* name_;
    long long begin_;
};

// Ends the last step at the first frame and writes the file; later calls do nothing.
void StartupFirstFrameShown();
