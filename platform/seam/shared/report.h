// Every line the platform layer writes for its user leaves through Report:
// what ends a program (no display, a display lost, an OGLW_BACKEND that names
// no backend), what the headless desktop's script did with a box nobody
// answered, a message box with no desktop to show it on, and, with
// OGLW_TRACE set, the failure trace (failure_trace.h). Each line is
// "oglw: <text>\n", written whole with one write(2) so that lines from two
// threads never mix.
#pragma once

#include <cstdarg>

namespace oglw::plat {

// "oglw: <formatted>\n" on stderr.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same from a va_list, with ": <reason>" after the text when `reason`
// is not null.
void ReportV(const char* format, va_list args, const char* reason);

}  // namespace oglw::plat
