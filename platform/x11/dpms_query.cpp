// DPMS behind its own interface: whether the server powers the monitor
// down, and after how long.
#include "dpms_query.h"

#include <X11/extensions/dpms.h>

#include <initializer_list>

namespace oglw::plat::x11 {

bool DpmsAvailable(Display* d) {
    int event = 0, error = 0;
    return DPMSQueryExtension(d, &event, &error) && DPMSCapable(d);
}

long DpmsFirstTimeoutMs(Display* d) {
    CARD16 level = 0;
    BOOL enabled = False;
    if (!DPMSInfo(d, &level, &enabled) || !enabled) return 0;
    CARD16 standby = 0, suspend = 0, off = 0;
    if (!DPMSGetTimeouts(d, &standby, &suspend, &off)) return 0;
    long first = 0;
    for (CARD16 t : {standby, suspend, off})
        if (t > 0 && (first == 0 || t < first)) first = t;
    return first * 1000L;
}

}  // namespace oglw::plat::x11
