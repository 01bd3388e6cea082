// The wake-up pipe shared by the backends that wait on a display connection.
#include "wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace oglw::plat {

bool WakePipe::Open() {
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) return true;
    fds[0] = fds[1] = -1;
    return false;
}

void WakePipe::Close() {
    for (int& fd : fds) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void WakePipe::Wake() const {
    if (fds[1] < 0) return;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(fds[1], &byte, 1);
}

void WakePipe::Drain() const {
    if (fds[0] < 0) return;
    char buffer[64];
    while (read(fds[0], buffer, sizeof(buffer)) > 0) {
    }
}

}  // namespace oglw::plat
