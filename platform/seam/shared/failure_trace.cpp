// The failure trace's lines, written through the layer's one door to
// stderr (report.h).
#include "failure_trace.h"

#include <EGL/egl.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "report.h"

namespace oglw::plat {

bool FailureTraceOn() {
    static const bool on = [] {
        const char* value = std::getenv("OGLW_TRACE");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}

void TraceFailure(const char* format, ...) {
    if (!FailureTraceOn()) return;
    va_list args;
    va_start(args, format);
    ReportV(format, args, nullptr);
    va_end(args);
}

void TraceErrno(int error, const char* format, ...) {
    if (!FailureTraceOn()) return;
    char text[256];
    // The GNU strerror_r, which may answer with a static text of its own.
    const char* reason = strerror_r(error, text, sizeof text);
    va_list args;
    va_start(args, format);
    ReportV(format, args, reason);
    va_end(args);
}

const char* EglErrorName(int code) {
    static constexpr struct {
        int code;
        const char* name;
    } kErrors[] = {
        {EGL_SUCCESS, "EGL_SUCCESS"},
        {EGL_NOT_INITIALIZED, "EGL_NOT_INITIALIZED"},
        {EGL_BAD_ACCESS, "EGL_BAD_ACCESS"},
        {EGL_BAD_ALLOC, "EGL_BAD_ALLOC"},
        {EGL_BAD_ATTRIBUTE, "EGL_BAD_ATTRIBUTE"},
        {EGL_BAD_CONFIG, "EGL_BAD_CONFIG"},
        {EGL_BAD_CONTEXT, "EGL_BAD_CONTEXT"},
        {EGL_BAD_CURRENT_SURFACE, "EGL_BAD_CURRENT_SURFACE"},
        {EGL_BAD_DISPLAY, "EGL_BAD_DISPLAY"},
        {EGL_BAD_MATCH, "EGL_BAD_MATCH"},
        {EGL_BAD_NATIVE_PIXMAP, "EGL_BAD_NATIVE_PIXMAP"},
        {EGL_BAD_NATIVE_WINDOW, "EGL_BAD_NATIVE_WINDOW"},
        {EGL_BAD_PARAMETER, "EGL_BAD_PARAMETER"},
        {EGL_BAD_SURFACE, "EGL_BAD_SURFACE"},
        {EGL_CONTEXT_LOST, "EGL_CONTEXT_LOST"},
    };
    for (const auto& e : kErrors)
        if (e.code == code) return e.name;
    return "an unknown EGL error";
}

}  // namespace oglw::plat
