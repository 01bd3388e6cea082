// The replay inside a test: the run goes through the shell in the test's own
// process, on the headless desktop. Where the replay stops, the recorder
// hands the outcome over instead of ending the process, and the run is
// steered to its end through its own teardown (no dialog, WM_QUIT), so the
// game frees what it made and the test goes on.
#include <oglw/record/replay_test.h>

#include <cstring>

#include <oglw/headless/headless.h>
#include <oglw/record/recorder.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>

namespace {

ReplayOutcome handedOver;

void TakeOutcome(int32_t code, const ReplayOutcome& outcome) {
    handedOver = outcome;
    handedOver.exitCode = code;
}

}  // namespace

int32_t ReplayInTest(const char* path, ReplayOutcome* outcome) {
    namespace hl = oglw::headless;
    using namespace oglw::record;
    handedOver = ReplayOutcome{};
    handedOver.differingFrame = -1;
    // The desktop the recording was made on, as far as the headless one can
    // be it: its screen.
    Recording recording;
    std::string error;
    hl::Install();
    hl::Reset();
    if (LoadRecording(path, &recording, &error) && recording.header.screenWidth > 0 &&
        recording.header.screenHeight > 0)
        hl::SetDesktopSize(int(recording.header.screenWidth), int(recording.header.screenHeight));
    FrameworkState = InitialFrameworkState;
    pixelFormatDescriptor = InitialPixelFormatDescriptor();

    SetReplayStopHook(TakeOutcome);
    ReplayRun(path, 0);
    RunApplication();
    SetReplayStopHook(nullptr);
    hl::Reset();
    *outcome = handedOver;
    return outcome->whole;
}
