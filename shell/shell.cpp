// Start-up, frame loop and shutdown: the one routine that takes the program
// from its entry to its exit, and the services the other subsystems call.
#include <oglw/shell/shell.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <oglw/input/input.h>
#include <oglw/record/doors.h>
#include <oglw/shell/command_line.h>
#include <oglw/shell/frame_timer.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/options_dialog.h>
#include <oglw/shell/scaled_screen.h>
#include <oglw/shell/startup_times.h>
#include <oglw/shell/window_proc.h>

static const char kClassName[] = "OGLW";

static int32_t ShowTheOptionsDialog(DLGPROC procedure) {
    return ShowOptionsDialog(-1, -1, 200, 103, procedure, WS_CAPTION | WS_SYSMENU, 1);
}

// The choices as the dialog's Ok would write them.
static int32_t TakeSettingsChoices(DLGPROC) {
    FrameworkState.fullScreen = ProgramSettings.fullScreen == 1 ? 1 : 0;
    FrameworkState.vsync = ProgramSettings.vsync == 1 ? 1 : 0;
    FrameworkState.sampleCount = ProgramSettings.sampleCount;
    FrameworkState.multisample = ProgramSettings.sampleCount != 0 ? 1 : 0;
    return DIALOG_OK;
}

static int32_t ScaledFullScreen() {
    return FrameworkState.fullScreen == 1 && FrameworkState.scaledFullScreen == 1;
}

// Registers the window class and asks for the start-up options (the dialog,
// or the question box when it cannot be shown). Returns 1 to go on, 0 when
// the routine is to return at once (class unregistered, or registration
// failed with its text set).
static int32_t RegisterClassAndAskOptions(int32_t* registered) {
    LOGBRUSH brush = {BS_SOLID, 0, 0};
    FrameworkState.backgroundBrush = CreateBrushIndirect(&brush);

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = DoorWindowProc(MainWindowProc);
    windowClass.hInstance = FrameworkState.instance;
    windowClass.hbrBackground = FrameworkState.backgroundBrush;
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExA(&windowClass) == 0) {
        SetErrorMessage("Can't create window class");
        *registered = 0;
        return 0;
    }
    *registered = 1;
    FrameworkState.scaledFullScreen = ProgramSettings.scaledFullScreen == 1 ? 1 : 0;

    // The choices come from the command line or the settings hook, or else
    // from the dialog; either way they are the run's first recorded answer.
    int32_t result;
    if (ProgramSettings.skipDialog == 1) {
        result = DoorOptionsDialog(TakeSettingsChoices, nullptr);
        StartupStep("options taken");
    } else {
        FrameworkState.dialogFont =
            CreateFontA(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "MS Sans Serif");
        result = DoorOptionsDialog(ShowTheOptionsDialog, OptionsDialogProc);
        DeleteObject(FrameworkState.dialogFont);
        FrameworkState.dialogFont = nullptr;
        StartupStep("dialog closed");
    }

    if (result == DIALOG_OK) return 1;
    if (result == DIALOG_CLOSED) {
        UnregisterClassA(kClassName, FrameworkState.instance);
        return 0;
    }
    int answer =
        DoorMessageBoxA(nullptr, "Run in fullscreen ?", ProgramSettings.caption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
        UnregisterClassA(kClassName, FrameworkState.instance);
        return 0;
    }
    if (answer == IDYES) FrameworkState.fullScreen = 1;
    return 1;
}

// Chooses the pixel format (trying 24-, then 32-, then 16-bit depth), sets
// it, creates the rendering context and makes it current. On failure
// everything this pass made is undone and the text is set; returns 0.
static int32_t CreateRenderingContext() {
    HWND window = FrameworkState.window;
    HDC dc = FrameworkState.deviceContext;

    StartupStep("window and mode");
    FrameworkState.pixelFormat = ChooseBestPixelFormat();
    if (FrameworkState.pixelFormat == 0) {
        pixelFormatDescriptor.cDepthBits = 32;
        FrameworkState.pixelFormat = ChooseBestPixelFormat();
    }
    if (FrameworkState.pixelFormat == 0) {
        pixelFormatDescriptor.cDepthBits = 16;
        FrameworkState.pixelFormat = ChooseBestPixelFormat();
    }
    StartupStep("pixel format chosen");

    int32_t made = 0;
    if (FrameworkState.pixelFormat != 0 && SetPixelFormat(dc, FrameworkState.pixelFormat, &pixelFormatDescriptor)) {
        FrameworkState.renderContext = wglCreateContext(dc);
        if (FrameworkState.renderContext != nullptr) {
            if (wglMakeCurrent(dc, FrameworkState.renderContext)) {
                made = 1;
            } else {
                wglDeleteContext(FrameworkState.renderContext);
                FrameworkState.renderContext = nullptr;
            }
        }
    }
    if (made) {
        StartupStep("context");
        return 1;
    }

    ReleaseDC(window, dc);
    FrameworkState.deviceContext = nullptr;
    DoorDestroyWindow(window);
    FrameworkState.window = nullptr;
    SetErrorMessage("Can't create opengl context");
    return 0;
}

// The display-mode record as the framework was designed with it: DEVMODEA
// without the two panning fields that later headers add after it.
static const WORD kDisplayModeSize = 148;

int32_t SetDisplayMode(int32_t width, int32_t height, int32_t bits) {
    DEVMODEA* mode = &FrameworkState.displayMode;
    *mode = DEVMODEA{};
    mode->dmSize = kDisplayModeSize;
    mode->dmPelsWidth = (DWORD)width;
    mode->dmPelsHeight = (DWORD)height;
    mode->dmBitsPerPel = (DWORD)bits;
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode->dmDisplayFrequency = 60;
    return DoorChangeDisplaySettingsA(mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}

// Works out the window geometry, then makes the window and its context:
// once, or twice when a multisampled format is to replace the first one.
// Returns 1 with the final context current.
static int32_t CreateWindowAndContext() {
    // Windowed: a fixed-size frame with a caption, a system menu and a
    // minimise box, but no sizing border and no maximise box.
    const DWORD windowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    DWORD style = FrameworkState.fullScreen == 1 ? WS_POPUP : windowedStyle;
    DWORD exStyle = FrameworkState.fullScreen == 1 ? WS_EX_TOPMOST : WS_EX_APPWINDOW;

    pixelFormatDescriptor.cColorBits = (BYTE)(FrameworkState.screenBits & 0xFF);

    uint32_t screenX = (uint32_t)DoorGetSystemMetrics(SM_CXSCREEN);
    uint32_t screenY = (uint32_t)DoorGetSystemMetrics(SM_CYSCREEN);
    uint32_t w = (uint32_t)FrameworkState.screenWidth;
    uint32_t h = (uint32_t)FrameworkState.screenHeight;
    if (w > screenX) w = screenX;
    if (h > screenY) h = screenY;

    if (FrameworkState.fullScreen == 0) {
        if (w < screenX) FrameworkState.windowX = (int32_t)((screenX - w) / 2);
        if (h < screenY) FrameworkState.windowY = (int32_t)((screenY - h) / 2);
        // One question a statement: the order of the questions is then the
        // same on every compiler, as a recording of them needs.
        w += 2 * (uint32_t)DoorGetSystemMetrics(SM_CXDLGFRAME);
        h += 2 * (uint32_t)DoorGetSystemMetrics(SM_CYDLGFRAME);
        h += (uint32_t)DoorGetSystemMetrics(SM_CYCAPTION);
    }

    int32_t secondPass = 0;
    FrameworkState.useArbPixelFormat = 0;
    if (FrameworkState.multisample == 0) style |= WS_VISIBLE;

    for (;;) {
        FrameworkState.window = DoorCreateWindowExA(exStyle, kClassName, ProgramSettings.caption, style,
                                                    FrameworkState.windowX, FrameworkState.windowY, (int)w, (int)h,
                                                    nullptr, nullptr, FrameworkState.instance, nullptr);
        if (FrameworkState.window == nullptr) {
            SetErrorMessage("Can't create window");
            return 0;
        }
        PumpOneMessage();
        DoorSetForegroundWindow(FrameworkState.window);

        if (secondPass == 0) {
            ShowCursor(FALSE);
            if (FrameworkState.fullScreen == 1) {
                // A display without the mode keeps its own, the picture scaled
                // to it (the frame set-up fails when that cannot be had either).
                if (FrameworkState.scaledFullScreen == 0 &&
                    SetDisplayMode(FrameworkState.screenWidth, FrameworkState.screenHeight,
                                   FrameworkState.screenBits) == 0)
                    FrameworkState.scaledFullScreen = 1;
                if (FrameworkState.scaledFullScreen == 1) {
                    const int width = DoorGetSystemMetrics(SM_CXSCREEN);
                    const int height = DoorGetSystemMetrics(SM_CYSCREEN);
                    DoorMoveWindow(FrameworkState.window, 0, 0, width, height, TRUE);
                } else
                    DoorMoveWindow(FrameworkState.window, 0, 0, FrameworkState.screenWidth, FrameworkState.screenHeight,
                                   TRUE);
            }
        }

        FrameworkState.deviceContext = GetDC(FrameworkState.window);
        if (FrameworkState.deviceContext == nullptr) {
            DoorDestroyWindow(FrameworkState.window);
            FrameworkState.window = nullptr;
            SetErrorMessage("Can't create opengl context");
            return 0;
        }
        if (!CreateRenderingContext()) return 0;

        if (FrameworkState.multisample != 1 || secondPass != 0) return 1;
        if (ScaledFullScreen()) {
            // The samples go to the offscreen frame: a scaled blit cannot
            // write into a multisampled window, so this window stays.
            DoorShowWindow(FrameworkState.window, SW_SHOW);
            return 1;
        }

        secondPass = 1;
        FrameworkState.choosePixelFormatARB = GetEntryPoint<PFNWGLCHOOSEPIXELFORMATARBPROC>("wglChoosePixelFormatARB");
        if (FrameworkState.choosePixelFormatARB == nullptr) {
            // No multisampled formats to be had: keep this window, shown now.
            DoorShowWindow(FrameworkState.window, SW_SHOW);
            return 1;
        }
        wglMakeCurrent(FrameworkState.deviceContext, nullptr);
        wglDeleteContext(FrameworkState.renderContext);
        FrameworkState.renderContext = nullptr;
        ReleaseDC(FrameworkState.window, FrameworkState.deviceContext);
        FrameworkState.deviceContext = nullptr;
        DoorDestroyWindow(FrameworkState.window);
        FrameworkState.window = nullptr;
        FrameworkState.useArbPixelFormat = 1;
        style |= WS_VISIBLE;
    }
}

static void ShowFrame() {
    PresentScaledScreen();
    SwapBuffers(FrameworkState.deviceContext);
}

static void RunFrameLoop() {
    MSG msg = {};
    while (msg.message != WM_QUIT) {
        if (DoorPeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DoorDispatchMessageA(&msg);
        } else if (FrameworkState.active == 0) {
            DoorWaitMessage();
        } else {
            ReadMouse();
            ReadKeyboard();
            float dt = GetFrameDelta();
            DemoUpdate(dt);
            DemoRender();
            DoorFrameDrawn();
            ShowFrame();
            StartupFirstFrameShown();
        }
    }
}

static void Teardown() {
    DemoRelease();
    EndScaledScreen();
    DoorChangeDisplaySettingsA(nullptr, 0);
    if (FrameworkState.window != nullptr) {
        if (FrameworkState.deviceContext != nullptr) {
            wglMakeCurrent(FrameworkState.deviceContext, nullptr);
            if (FrameworkState.renderContext != nullptr) wglDeleteContext(FrameworkState.renderContext);
            FrameworkState.renderContext = nullptr;
            ReleaseDC(FrameworkState.window, FrameworkState.deviceContext);
            FrameworkState.deviceContext = nullptr;
        }
        if (FrameworkState.backgroundBrush != nullptr) DeleteObject(FrameworkState.backgroundBrush);
        FrameworkState.backgroundBrush = nullptr;
        DoorDestroyWindow(FrameworkState.window);
        FrameworkState.window = nullptr;
    }
    ShowCursor(TRUE);
    UnregisterClassA(kClassName, FrameworkState.instance);
}

// Shows the pending error, if any: first as a line on standard error, so a
// script sees it even while the box waits for a user. Returns the process's
// exit code: 1 after an error, 0 otherwise.
static int32_t FinalReport() {
    PumpOneMessage();
    if (FrameworkState.errorText == nullptr) return 0;
    WriteErrorLine(FrameworkState.errorText);
    DoorMessageBoxA(nullptr, FrameworkState.errorText, ProgramSettings.caption, MB_ICONERROR);
    return 1;
}

static int32_t RunRecordedPart() {
    ResolveProgramSettings();
    FrameworkState.instance = GetModuleHandleA(nullptr);
    FrameworkState.screenWidth = 800;
    FrameworkState.screenHeight = 600;
    FrameworkState.screenBits = 32;

    int32_t registered = 0;
    if (!RegisterClassAndAskOptions(&registered)) return registered ? 0 : FinalReport();
    if (!CreateWindowAndContext()) return FinalReport();

    if (ScaledFullScreen() && !BeginScaledScreen(FrameworkState.screenWidth, FrameworkState.screenHeight,
                                                 FrameworkState.multisample == 1 ? FrameworkState.sampleCount : 0)) {
        // Neither the mode nor a frame to scale.
        SetErrorMessage("Can't change screen resolution");
        return FinalReport();
    }
    FrameworkState.active = 1;
    SetPerspectiveProjection(FrameworkState.screenWidth, FrameworkState.screenHeight);
    FrameworkState.swapIntervalEXT = GetEntryPoint<PFNWGLSWAPINTERVALEXTPROC>("wglSwapIntervalEXT");
    if (FrameworkState.useArbPixelFormat == 1) glEnable(GL_MULTISAMPLE_ARB);
    SetSwapInterval(FrameworkState.vsync == 1 ? 1 : 0);
    StartupStep("frame set-up");

    const int initialised = DemoInit();
    StartupStep("program's own set-up");
    if (initialised == 0) {
        PostQuit();
    } else {
        if (DoorInputDevices(OpenInputDevices(FrameworkState.window)) == INPUT_NO_DIRECTINPUT) {
            SetErrorMessage("Can't open direct input");
            return FinalReport();
        }
        StartupStep("DirectInput");
        StartFrameTimer();
        RunFrameLoop();
        CloseInputDevices();
    }
    Teardown();
    return FinalReport();
}

int32_t RunApplication() {
    // Everything between these two is recorded or replayed when asked for.
    StartRunRecorder();
    return FinishRunRecorder(RunRecordedPart());
}
