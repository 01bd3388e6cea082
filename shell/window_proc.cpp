// The main window's procedure: keeps the frame loop's `active` flag in step
// with the window, leaves and retakes the full-screen mode as the window is
// deactivated and activated, shows the cursor only over the frame, and ends
// the run on Escape when the keyboard cannot be read.
#include <oglw/shell/window_proc.h>

#include <oglw/input/input.h>
#include <oglw/record/doors.h>
#include <oglw/shell/shell.h>

// Full-screen activation: take the display again (scaled, it never left
// the desktop's mode) and cover it.
static void ActivateFullScreen(HWND window) {
    if (FrameworkState.scaledFullScreen == 0)
        SetDisplayMode(FrameworkState.screenWidth, FrameworkState.screenHeight, FrameworkState.screenBits);
    // Asked one after the other: as arguments their order would be the
    // compiler's, and a recording holds them in the order asked.
    const int width = DoorGetSystemMetrics(SM_CXSCREEN);
    const int height = DoorGetSystemMetrics(SM_CYSCREEN);
    DoorSetWindowPos(window, HWND_TOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
    AcquireInput();
    FrameworkState.active = 1;
}

// Full-screen deactivation: give the display back to the desktop and get
// out of the way.
static void DeactivateFullScreen(HWND window) {
    if (FrameworkState.scaledFullScreen == 0) DoorChangeDisplaySettingsA(nullptr, 0);
    DoorSetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_SHOWWINDOW);
    DoorShowWindow(window, SW_MINIMIZE);
    UnacquireInput();
    FrameworkState.active = 0;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        case WM_CLOSE:
            PostQuit();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) & (WA_ACTIVE | WA_CLICKACTIVE)) KeyboardInFront();
            if (FrameworkState.fullScreen == 1) {
                if (LOWORD(wParam) & (WA_ACTIVE | WA_CLICKACTIVE))
                    ActivateFullScreen(window);
                else
                    DeactivateFullScreen(window);
            }
            break;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) {
                UnacquireInput();
                FrameworkState.active = 0;
            } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
                AcquireInput();
                FrameworkState.active = 1;
            }
            break;
        case WM_KEYDOWN:
            // The program sees Escape through DirectInput's keyboard. When
            // that could not be set up or cannot be read, the window's own
            // key still ends the run, so that a full-screen game (no close
            // box) can always be left the way it says.
            if (wParam == VK_ESCAPE && KeyboardFailing() == 1) PostQuit();
            break;
        case WM_MOUSEMOVE:
            if (FrameworkState.cursorShown == 1) {
                FrameworkState.cursorShown = 0;
                ShowCursor(FALSE);
            }
            break;
        case WM_NCMOUSEMOVE:
            if (FrameworkState.cursorShown == 0) {
                FrameworkState.cursorShown = 1;
                ShowCursor(TRUE);
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
