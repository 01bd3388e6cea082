// The failure trace's lines, each written whole with one write(2) so that
// lines from two threads never mix.
#include "failure_trace.h"

#include <EGL/egl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace oglw::plat {
namespace {

void Write(const char* format, va_list args, const char* reason) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return;
    std::string line = "oglw: ";
    const size_t start = line.size();
    line.resize(start + size_t(length) + 1);
    std::vsnprintf(line.data() + start, size_t(length) + 1, format, args);
    line.resize(start + size_t(length));
    if (reason) line.append(": ").append(reason);
    line.push_back('\n');
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

}  // namespace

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
    Write(format, args, nullptr);
    va_end(args);
}

void TraceErrno(int error, const char* format, ...) {
    if (!FailureTraceOn()) return;
    char text[256];
    // The GNU strerror_r, which may answer with a static text of its own.
    const char* reason = strerror_r(error, text, sizeof text);
    va_list args;
    va_start(args, format);
    Write(format, args, reason);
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
