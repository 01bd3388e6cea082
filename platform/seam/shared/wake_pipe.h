// The pipe that wakes a backend's wait from another thread: PostMessageA or
// PostQuitMessage on a thread other than the one waiting in WaitMessage.
// The wait polls the read end beside the display connection.
#pragma once

namespace oglw::plat {

struct WakePipe {
    int fds[2] = {-1, -1};  // read end, write end; both non-blocking

    // Makes the pipe; false (errno set) when the system gives no pipe.
    bool Open();
    void Close();
    // Wakes the wait; a full pipe already holds a wake-up, so nothing is
    // lost when this one does not fit.
    void Wake() const;
    // Takes every wake-up the pipe holds, so the next wait blocks again.
    void Drain() const;
    int ReadEnd() const { return fds[0]; }
};

}  // namespace oglw::plat
