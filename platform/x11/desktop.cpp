// What the desktop looks like to the layer: the work area and the frame
// sizes that turn window sizes into client sizes.
#include <X11/Xatom.h>

#include <vector>

#include "x11.h"

namespace oglw::plat::x11 {

// The frame belongs to the window manager and the X window is the client
// area alone, so these sizes only have to be the ones the layer subtracts
// again: the classic Windows values (3-pixel dialog frame, 19-pixel
// caption) keep sizes computed by programs written for them unchanged.
void FrameMetrics(int* dlgFrameX, int* dlgFrameY, int* caption) {
    if (dlgFrameX) *dlgFrameX = 3;
    if (dlgFrameY) *dlgFrameY = 3;
    if (caption) *caption = 19;
}

void WorkArea(RECT* area) {
    if (!area) return;
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    *area = RECT{0, 0, width, height};
    Display* d = Conn().display;
    if (!d || Conn().lost || !WindowManagerRunning()) return;
    auto cardinals = [&](Atom property, long want, std::vector<long>& out) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        out.clear();
        if (XGetWindowProperty(d, Conn().root, property, 0, want, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && type == XA_CARDINAL && format == 32)
            for (unsigned long i = 0; i < count; ++i) out.push_back(((long*)data)[i]);
        if (data) XFree(data);
    };
    std::vector<long> desktop, areas;
    cardinals(A().netCurrentDesktop, 1, desktop);
    cardinals(A().netWorkarea, 4 * 64, areas);
    const size_t index = desktop.empty() ? 0 : (size_t)desktop[0];
    if (areas.size() < 4 * (index + 1)) return;
    const long* a = &areas[4 * index];
    if (a[2] <= 0 || a[3] <= 0) return;
    *area = RECT{(LONG)a[0], (LONG)a[1], (LONG)(a[0] + a[2]), (LONG)(a[1] + a[3])};
}

}  // namespace oglw::plat::x11
