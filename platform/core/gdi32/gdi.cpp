// gdi32 objects: brushes, device contexts, selection and deletion.
#include "device_context.h"
#include "trace.h"

namespace oglw::plat {

WindowObject* WindowOfDC(HDC dc) {
    DeviceContextObject* d = Lookup<DeviceContextObject>(dc);
    return d ? FindWindowObject(d->window) : nullptr;
}

bool IsDeviceContext(HDC dc) {
    return Lookup<DeviceContextObject>(dc) != nullptr;
}

namespace {

// A window's own device context ends with the window.
void EndOwnDC(WindowObject& w) {
    if (!w.ownDC) return;
    Object* dc = LookupObject(w.ownDC, ObjectKind::DeviceContext);
    UnregisterObject(w.ownDC);
    delete dc;
    w.ownDC = nullptr;
}

}  // namespace

}  // namespace oglw::plat

using namespace oglw::plat;

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
    if (EnterCall("CreateBrushIndirect")) return nullptr;
    if (!brush) return nullptr;
    auto* b = new BrushObject;
    b->brush = *brush;
    return static_cast<HBRUSH>(RegisterObject(b));
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    if (EnterCall("DeleteObject")) return FALSE;
    Object* o = nullptr;
    if ((o = LookupObject(object, ObjectKind::Brush)) || (o = LookupObject(object, ObjectKind::Font))) {
        UnregisterObject(object);
        delete o;
        return TRUE;
    }
    return FALSE;
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContextObject* d = Lookup<DeviceContextObject>(dc);
    if (!d) return nullptr;
    if (LookupObject(object, ObjectKind::Font)) {
        HFONT previous = d->font;
        d->font = static_cast<HFONT>(object);
        return previous;
    }
    if (LookupObject(object, ObjectKind::Brush)) {
        HBRUSH previous = d->brush;
        d->brush = static_cast<HBRUSH>(object);
        return previous;
    }
    return nullptr;
}

HDC WINAPI GetDC(HWND window) {
    if (EnterCall("GetDC")) return nullptr;
    // The screen's device contexts are common ones, as on Windows: each GetDC
    // hands out its own, which lives until its ReleaseDC.
    if (!window) return static_cast<HDC>(RegisterObject(new DeviceContextObject));
    WindowObject* w = FindWindowObject(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Each window keeps one device context for its whole life, so every
    // GetDC of it answers the same handle and a selected font stays.
    if (!w->ownDC) {
        auto* d = new DeviceContextObject;
        d->window = window;
        w->ownDC = static_cast<HDC>(RegisterObject(d));
        OnWindowEnd(EndOwnDC);
    }
    return w->ownDC;
}

// A window's own device context stays with its window; a screen's ends here.
int WINAPI ReleaseDC(HWND window, HDC dc) {
    DeviceContextObject* d = Lookup<DeviceContextObject>(dc);
    if (!d || d->window != window) return 0;
    if (!window) {
        UnregisterObject(dc);
        delete d;
    }
    return 1;
}
