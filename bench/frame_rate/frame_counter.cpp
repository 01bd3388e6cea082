// Counts the frames a GLX or EGL program shows, from outside the program:
// loaded with LD_PRELOAD, it stands in front of glXSwapBuffers,
// eglSwapBuffers and SDL_GL_SwapWindow, passes every call on, and looks at the clock after each. The program under test runs its own
// code unchanged, and two programs are counted by exactly the same means.
//
// Settings come from the environment (the program itself reads none of them):
//   OGLW_BENCH_REPORT   file that receives one line of key=value results
//   OGLW_BENCH_WARMUP   seconds of frames to let pass after the first one (1)
//   OGLW_BENCH_SECONDS  seconds of frames to count after the warm-up (3)
//   OGLW_BENCH_FRAMES   count this many frames instead of a time, and mark
//                       their start and end in the system-call stream with a
//                       write(-1, "oglw-bench-begin"/"oglw-bench-end") that
//                       fails at once, so a trace can be cut between the two
//   OGLW_BENCH_PERF     "CONTROL,ACK": the control and acknowledgement fifos
//                       of a `perf stat --delay=-1 --control` that counts
//                       over the same frames; it is enabled at their start
//                       and disabled at their end
//   OGLW_BENCH_SERVER   process id of the X server, whose CPU time is taken
//                       over the same frames
//   OGLW_BENCH_FIRST_FRAME_ONLY  report after the first frame and end
// Under callgrind the counts are zeroed where the counted frames start and
// dumped where they end ("frames"), and dumped at the first frame
// ("first-frame"), so instructions per frame and the cost of a start-up can
// be read from the profiles.
// Once the frames are counted the result is written and the process ends
// with _exit(0): nothing of the program's own shutdown is measured.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

double Monotonic() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long long RealtimeNs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// CPU time of the whole process, every thread.
double OwnCpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU time of another process, summed over its threads from schedstat
// (nanoseconds, finer than the clock ticks of /proc/PID/stat).
double ProcessCpuSeconds(long pid) {
    if (pid <= 0) return 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return 0;
    double sum = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        FILE* f = std::fopen((tasks + "/" + e->d_name + "/schedstat").c_str(), "r");
        if (!f) continue;
        unsigned long long ns = 0;
        if (std::fscanf(f, "%llu", &ns) == 1) sum += double(ns) * 1e-9;
        std::fclose(f);
    }
    closedir(dir);
    return sum;
}

double EnvSeconds(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

struct Counter {
    std::string report;
    double warmup = 1, seconds = 3;
    long frames = 0;  // a frame count to measure instead of a time
    long server = 0;
    std::string perfControl, perfAck;
    bool firstFrameOnly = false;
    long long loadedAtNs = 0;  // when this library was loaded, the program about to run

    long shown = 0;  // frames swapped so far
    double firstAt = 0;
    long long firstAtNs = 0;
    std::string config;  // the first frame's framebuffer, described
    bool counting = false;
    long startFrame = 0;
    double startAt = 0, startCpu = 0, startServer = 0;
    double lastAt = 0;
    std::vector<float> frameTimes;  // seconds between swaps while counting
};
Counter gCounter;

// Run at load, after gCounter's own initialisation (same file, later).
struct Loader {
    Loader();
} gLoader;

Loader::Loader() {
    Counter& c = gCounter;
    c.loadedAtNs = RealtimeNs();
    if (const char* r = std::getenv("OGLW_BENCH_REPORT")) c.report = r;
    c.warmup = EnvSeconds("OGLW_BENCH_WARMUP", 1);
    c.seconds = EnvSeconds("OGLW_BENCH_SECONDS", 3);
    c.frames = long(EnvSeconds("OGLW_BENCH_FRAMES", 0));
    c.server = long(EnvSeconds("OGLW_BENCH_SERVER", 0));
    c.firstFrameOnly = EnvSeconds("OGLW_BENCH_FIRST_FRAME_ONLY", 0) != 0;
    if (const char* p = std::getenv("OGLW_BENCH_PERF")) {
        const std::string both = p;
        const size_t comma = both.find(',');
        if (comma != std::string::npos) {
            c.perfControl = both.substr(0, comma);
            c.perfAck = both.substr(comma + 1);
        }
    }
}

// Tells perf stat to start or stop counting and waits until it has.
void PerfCommand(const char* command) {
    const Counter& c = gCounter;
    if (c.perfControl.empty()) return;
    const int control = open(c.perfControl.c_str(), O_WRONLY | O_CLOEXEC);
    const int ack = open(c.perfAck.c_str(), O_RDONLY | O_CLOEXEC);
    if (control >= 0 && ack >= 0) {
        [[maybe_unused]] ssize_t n = write(control, command, std::strlen(command));
        char answer[8];
        n = read(ack, answer, sizeof answer);
    }
    if (control >= 0) close(control);
    if (ack >= 0) close(ack);
}

void Mark(const char* text) {
    [[maybe_unused]] long r = syscall(SYS_write, -1, text, std::strlen(text));
}

std::string RendererField() {
    const char* renderer = (const char*)glGetString(GL_RENDERER);
    std::string name = renderer ? renderer : "?";
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return " renderer=" + name;
}

int ConfigAttrib(Display* d, GLXFBConfig config, int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(d, config, attribute, &value);
    return value;
}

// The current context's framebuffer configuration and its visual: what the
// program chose, to compare one program's choice with another's.
std::string DescribeCurrentConfig(Display* d) {
    int id = 0;
    GLXContext context = glXGetCurrentContext();
    if (!context || glXQueryContext(d, context, GLX_FBCONFIG_ID, &id) != Success) return "config=unknown";
    int count = 0;
    GLXFBConfig* all = glXGetFBConfigs(d, DefaultScreen(d), &count);
    std::string text = "config=" + std::to_string(id);
    for (int i = 0; i < count; ++i) {
        if (ConfigAttrib(d, all[i], GLX_FBCONFIG_ID) != id) continue;
        const int visual = ConfigAttrib(d, all[i], GLX_VISUAL_ID);
        int depth = 0;
        XVisualInfo* info = glXGetVisualFromFBConfig(d, all[i]);
        if (info) {
            depth = info->depth;
            XFree(info);
        }
        char buffer[256];
        std::snprintf(buffer, sizeof buffer,
                      " visual=0x%x visual_depth=%d rgba=%d/%d/%d/%d depth=%d stencil=%d accum=%d samples=%d "
                      "double=%d caveat=0x%x",
                      visual, depth, ConfigAttrib(d, all[i], GLX_RED_SIZE), ConfigAttrib(d, all[i], GLX_GREEN_SIZE),
                      ConfigAttrib(d, all[i], GLX_BLUE_SIZE), ConfigAttrib(d, all[i], GLX_ALPHA_SIZE),
                      ConfigAttrib(d, all[i], GLX_DEPTH_SIZE), ConfigAttrib(d, all[i], GLX_STENCIL_SIZE),
                      ConfigAttrib(d, all[i], GLX_ACCUM_RED_SIZE) + ConfigAttrib(d, all[i], GLX_ACCUM_GREEN_SIZE) +
                          ConfigAttrib(d, all[i], GLX_ACCUM_BLUE_SIZE) + ConfigAttrib(d, all[i], GLX_ACCUM_ALPHA_SIZE),
                      ConfigAttrib(d, all[i], GLX_SAMPLES), ConfigAttrib(d, all[i], GLX_DOUBLEBUFFER),
                      ConfigAttrib(d, all[i], GLX_CONFIG_CAVEAT));
        text += buffer;
    }
    if (all) XFree(all);
    return text + RendererField();
}

// The same for an EGL program's current context.
std::string DescribeCurrentEglConfig(EGLDisplay d) {
    EGLint id = 0;
    if (!eglQueryContext(d, eglGetCurrentContext(), EGL_CONFIG_ID, &id)) return "config=unknown";
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(d, wanted, &config, 1, &count) || count < 1) return "config=" + std::to_string(id);
    auto attrib = [&](EGLint a) {
        EGLint v = 0;
        eglGetConfigAttrib(d, config, a, &v);
        return v;
    };
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "config=%d rgba=%d/%d/%d/%d depth=%d stencil=%d samples=%d", id,
                  attrib(EGL_RED_SIZE), attrib(EGL_GREEN_SIZE), attrib(EGL_BLUE_SIZE), attrib(EGL_ALPHA_SIZE),
                  attrib(EGL_DEPTH_SIZE), attrib(EGL_STENCIL_SIZE), attrib(EGL_SAMPLES));
    return buffer + RendererField();
}

[[noreturn]] void ReportAndEnd(const char* fields) {
    const Counter& c = gCounter;
    if (FILE* f = c.report.empty() ? nullptr : std::fopen(c.report.c_str(), "w")) {
        std::fprintf(f, "%s loaded_ns=%lld first_frame_ns=%lld %s\n", fields, c.loadedAtNs, c.firstAtNs,
                     c.config.c_str());
        std::fclose(f);
    }
    _exit(0);
}

template <typename Describe>
void OnFrame(Describe describe) {
    Counter& c = gCounter;
    const double now = Monotonic();
    if (++c.shown == 1) {
        c.firstAt = now;
        c.firstAtNs = RealtimeNs();
        CALLGRIND_DUMP_STATS_AT("first-frame");
        c.config = describe();
        if (c.firstFrameOnly) ReportAndEnd("frames=1");
        return;
    }
    if (!c.counting) {
        if (now - c.firstAt < c.warmup) return;
        c.counting = true;
        c.startFrame = c.shown;
        c.startAt = now;
        c.startCpu = OwnCpuSeconds();
        c.startServer = ProcessCpuSeconds(c.server);
        c.lastAt = now;
        c.frameTimes.reserve(1 << 20);
        if (c.frames > 0) Mark("oglw-bench-begin");
        PerfCommand("enable\n");
        CALLGRIND_ZERO_STATS;
        return;
    }
    if (c.frameTimes.size() < c.frameTimes.capacity()) c.frameTimes.push_back(float(now - c.lastAt));
    c.lastAt = now;
    const long frames = c.shown - c.startFrame;
    if (c.frames > 0 ? frames < c.frames : now - c.startAt < c.seconds) return;
    CALLGRIND_DUMP_STATS_AT("frames");
    PerfCommand("disable\n");
    if (c.frames > 0) Mark("oglw-bench-end");
    const double elapsed = now - c.startAt;
    const double cpu = OwnCpuSeconds() - c.startCpu;
    const double server = c.server ? ProcessCpuSeconds(c.server) - c.startServer : 0;
    // The fastest tenth of the frames tells the cost of a frame apart from
    // the moments another process took the processor away.
    std::vector<float>& t = c.frameTimes;
    std::sort(t.begin(), t.end());
    const double p10 = t.empty() ? 0 : t[t.size() / 10], p50 = t.empty() ? 0 : t[t.size() / 2];
    char fields[320];
    std::snprintf(fields, sizeof fields,
                  "frames=%ld seconds=%.4f fps=%.2f frame_us_p10=%.1f frame_us_p50=%.1f cpu_us_per_frame=%.1f "
                  "server_us_per_frame=%.1f",
                  frames, elapsed, double(frames) / elapsed, p10 * 1e6, p50 * 1e6, cpu / double(frames) * 1e6,
                  server / double(frames) * 1e6);
    ReportAndEnd(fields);
}

using SwapFunction = void (*)(Display*, GLXDrawable);

}  // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static SwapFunction next = (SwapFunction)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (next) next(display, drawable);
    OnFrame([display] { return DescribeCurrentConfig(display); });
}

extern "C" __attribute__((visibility("default"))) EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    using EglSwap = EGLBoolean (*)(EGLDisplay, EGLSurface);
    static EglSwap next = (EglSwap)dlsym(RTLD_NEXT, "eglSwapBuffers");
    const EGLBoolean done = next ? next(display, surface) : EGL_FALSE;
    OnFrame([display] { return DescribeCurrentEglConfig(display); });
    return done;
}

// SDL opens GL and EGL itself and calls the swap it looked up in them, which
// no preloaded library stands in front of; its own swap call is counted
// instead, with the configuration of whichever of GLX and EGL is current.
extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
    using SdlSwap = void (*)(void*);
    static SdlSwap next = (SdlSwap)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (next) next(window);
    OnFrame([] {
        if (Display* d = glXGetCurrentDisplay()) return DescribeCurrentConfig(d);
        return DescribeCurrentEglConfig(eglGetCurrentDisplay());
    });
}
