// The one door to stderr.
#include "report.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace oglw::plat {

void ReportV(const char* format, va_list args, const char* reason) {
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

void Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportV(format, args, nullptr);
    va_end(args);
}

}  // namespace oglw::plat
