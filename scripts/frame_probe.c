// A preloaded probe that counts a game's frames at the buffer swap, for scripts/measure-frame.sh.
// It wraps SDL_GL_SwapWindow (SDL 2) and SDL_GL_SwapBuffers (SDL 1.2), so the same probe
// measures any SDL game without a change to it.
//
//   FRAME_PROBE_OUT=file   where the report goes (required; without it the probe does nothing)
//   FRAME_PROBE_T0=ns      CLOCK_REALTIME of the exec, for the time to the first picture
//   SIGUSR1                starts the measured window (counters back to zero)
//   SIGUSR2                ends it: the report is written at the next swap
//   FRAME_PROBE_TRACE=file the milliseconds from the exec of every swap before the measured
//                          window, one a line (start-up, loading screens, level loads)
//
// The report is one line of name=value pairs: frames, seconds, fps, cpu_seconds (the whole
// process, every thread), frames_per_cpu_second, p50_ms and p99_ms (frame intervals), rss_mb,
// first_picture_ms.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kMaxFrames = 1 << 20 };

static float intervals[kMaxFrames];
static float trace[kMaxFrames];
static long traced;  // milliseconds; static so the probe never allocates per frame
static long frames;
static double windowStart, windowCpuStart, lastSwap;
static double firstPictureMs = -1;
static volatile sig_atomic_t startAsked, stopAsked;
static int measuring, reported;

static double Now(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void OnStart(int sig) { (void)sig; startAsked = 1; }
static void OnStop(int sig) { (void)sig; stopAsked = 1; }

__attribute__((constructor)) static void Install(void) {
    if (!getenv("FRAME_PROBE_OUT")) return;
    signal(SIGUSR1, OnStart);
    signal(SIGUSR2, OnStop);
}

static double RssMb(void) {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmRSS:", 6) == 0) kb = atof(line + 6);
    fclose(f);
    return kb / 1024.0;
}

static int Compare(const void* a, const void* b) {
    float x = *(const float*)a, y = *(const float*)b;
    return (x > y) - (x < y);
}

static void Report(double now) {
    const char* path = getenv("FRAME_PROBE_OUT");
    FILE* f = fopen(path, "w");
    if (!f) return;
    const double seconds = now - windowStart, cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - windowCpuStart;
    const long n = frames < kMaxFrames ? frames : kMaxFrames;
    qsort(intervals, (size_t)n, sizeof intervals[0], Compare);
    const double p50 = n ? intervals[n / 2] : 0, p99 = n ? intervals[(long)(n * 0.99)] : 0;
    fprintf(f, "frames=%ld seconds=%.2f fps=%.1f cpu_seconds=%.2f frames_per_cpu_second=%.1f p50_ms=%.1f p99_ms=%.1f "
               "rss_mb=%.0f first_picture_ms=%.0f\n",
            frames, seconds, seconds > 0 ? frames / seconds : 0, cpu, cpu > 0 ? frames / cpu : 0, p50, p99, RssMb(),
            firstPictureMs);
    fclose(f);
}

static void Counted(void) {
    if (!getenv("FRAME_PROBE_OUT")) return;
    const double now = Now(CLOCK_MONOTONIC);
    const char* t0 = getenv("FRAME_PROBE_T0");
    const double sinceExecMs = t0 ? (Now(CLOCK_REALTIME) - atof(t0) * 1e-9) * 1000.0 : 0;
    if (firstPictureMs < 0) firstPictureMs = sinceExecMs;
    if (!measuring && !reported && traced < kMaxFrames) trace[traced++] = (float)sinceExecMs;
    if (startAsked) {
        startAsked = 0;
        if (getenv("FRAME_PROBE_TRACE")) {
            FILE* f = fopen(getenv("FRAME_PROBE_TRACE"), "w");
            for (long i = 0; f && i < traced; ++i) fprintf(f, "%.1f\n", trace[i]);
            if (f) fclose(f);
        }
        measuring = 1;
        frames = 0;
        windowStart = lastSwap = now;
        windowCpuStart = Now(CLOCK_PROCESS_CPUTIME_ID);
        return;
    }
    if (!measuring) return;
    if (frames < kMaxFrames) intervals[frames] = (float)((now - lastSwap) * 1000.0);
    ++frames;
    lastSwap = now;
    if (stopAsked && !reported) {
        reported = 1;
        measuring = 0;
        Report(now);
    }
}

void SDL_GL_SwapWindow(void* window) {
    static void (*next)(void*);
    if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (next) next(window);
    Counted();
}

void SDL_GL_SwapBuffers(void) {
    static void (*next)(void);
    if (!next) next = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (next) next();
    Counted();
}
