// OGLW_TRACE: with the variable set (to anything but "0"), the platform
// writes one line on stderr for each call that failed where the system said
// no, with the system's reason:
//   oglw: CreateFileA("Ball1.bmp"): No such file or directory
//   oglw: X_GetProperty(0x200003): BadWindow (invalid Window parameter)
// Without it nothing is written, and a failure costs one flag test more. The
// lines leave by the layer's one door to stderr (report.h).
// Shared by the core (kernel32, injected faults) and the backends (X errors,
// GLX and EGL).
#pragma once

namespace oglw::plat {

// Whether OGLW_TRACE asks for the lines; read once.
bool FailureTraceOn();
// Report(<formatted>), when tracing.
void TraceFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Report(<formatted>: <the text of errno value `error`>), when tracing.
void TraceErrno(int error, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The name of an EGL error code, as eglGetError() gives it.
const char* EglErrorName(int code);

}  // namespace oglw::plat
