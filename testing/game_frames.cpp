// The game's hooks frame by frame on the headless desktop, for its tests.
#include <oglw/headless/game_frames.h>

#include <oglw/input/input.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>

namespace oglw::headless {

// A step that fails returns 0 at once and leaves what was already made in place; the two flags
// record how far the start got, so that Stop undoes just that much.
int32_t GameFrames::Start(const std::function<void()>& resetGame, int32_t width, int32_t height) {
    Stop();
    failure_.clear();
    gl_ = std::make_unique<GLWindow>(width, height);
    if (!gl_->Ok()) {
        failure_ = gl_->Failure();
        return 0;
    }
    if (resetGame) resetGame();
    // The whole record goes back first, so no errorText from an earlier run can turn up in the
    // failure text below.
    FrameworkState = InitialFrameworkState;
    FrameworkState.window = gl_->Window();
    FrameworkState.deviceContext = gl_->DeviceContext();  // the font makers draw on it
    FrameworkState.instance = GetModuleHandleA(nullptr);
    SetPerspectiveProjection(width, height);
    initialised_ = true;  // DemoRelease runs after a failed DemoInit too
    if (DemoInit() != 1) {
        failure_ =
            std::string("DemoInit failed: ") + (FrameworkState.errorText ? FrameworkState.errorText : "no error text");
        return 0;
    }
    // Set before the opening, so that Stop closes the devices even when only some of them opened.
    devicesOpen_ = true;
    const uint32_t missing = OpenInputDevices(gl_->Window());
    if (missing != 0) {
        failure_ = "OpenInputDevices answered " + std::to_string(missing);
        return 0;
    }
    AcquireInput();
    return 1;
}

void GameFrames::Frame(float seconds) {
    // A WM_QUIT is removed here like other messages and ends nothing; a test must peek for it
    // before the next Frame.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    ReadMouse();
    ReadKeyboard();
    DemoUpdate(seconds);
    DemoRender();
    glFinish();
}

GLenum GameFrames::Stop() {
    GLenum error = GL_NO_ERROR;
    if (devicesOpen_) CloseInputDevices();
    if (initialised_) {
        DemoRelease();
        // Read while the context is still current; gl_.reset() below destroys it.
        error = glGetError();
    }
    devicesOpen_ = initialised_ = false;
    gl_.reset();
    return error;
}

}  // namespace oglw::headless
