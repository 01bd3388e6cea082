// How long each step of the start-up took, from the program's start to the
// first frame shown, for finding what makes a start slow. Off unless
// OGLW_STARTUP_TIMES names a file; then the steps are written to it, one
// "name<TAB>microseconds" line each, once the first frame is shown. Off, a
// mark costs one test of a flag.
#pragma once

// Ends the step that began at the previous mark (or at the start) and names it.
void StartupStep(const char* name);

// The time a procedure takes, added to its own line and left out of the
// step it falls in (the pictures, textures and font lists a program makes
// in its own set-up). Spans do not nest.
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
