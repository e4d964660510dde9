// The main of the benchmarks that drive windows: Qt's offscreen platform unless another is set,
// the Qt application and the program's resources, then Google Benchmark. The exit status is 1
// when a benchmark's check failed (its known state or its floor), so that a script sees it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QSemaphore>
#include <QThreadPool>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/knownstate.h"
#include "platform/application.h"
#include "resources/resources.h"

namespace {

// glibc keeps blocks freed lately in a cache of each thread (up to 7 of every size below 1 KB,
// some 240 KB a thread) and counts what these caches hold as in use. They fill over the first
// repetitions of a benchmark, as its blocks are freed on its own thread or on one of Qt's pool
// threads drawing beside it, and read as growth of the heap: 1 to 3.5 KB a repetition over the
// first 10 to 50, up to 32 KB, on one core as on many, within 9 KB of what the heap check allows.
// The heap in use is what the program holds only with these caches off, which glibc lets a
// process choose only when it starts: the program starts itself again with them off, unless
// GLIBC_TUNABLES already sets their size (glibc.malloc.tcache_count=7, glibc's default, times
// the program as its users run it; the heap checks then read the caches too).
void StartWithoutThreadCaches(char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.tcache_count=")) return;
    std::string value = tunables && *tunables ? std::string(tunables) + ":" : std::string();
    value += "glibc.malloc.tcache_count=0";
    ::setenv("GLIBC_TUNABLES", value.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::fprintf(stderr,
                 "could not start again without glibc's thread caches (%s): the heap checks count them as in use\n",
                 std::strerror(errno));
}

// Qt's raster engine draws a long run of spans (a frame, a scroll bar, a large fill) in pieces
// on Qt's global thread pool, which starts another thread only when a piece finds every started
// one busy, and ends a thread left idle for 30 s. Each thread it starts takes a heap arena and
// caches of its own, 20 to 45 KB in use and more resident: started in whichever repetition the
// load of the machine kept a thread busy, or again after a long set-up, they read as that
// repetition's growth, and with more than a few cores clean runs failed their checks. Every
// thread the pool may have is started here, before any benchmark reads the process, and kept.
void StartEveryPoolThread() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);  // applies to the threads started from now on
    const int threads = pool->maxThreadCount();
    // Each task keeps its thread until all have started, so that each runs on a thread of its
    // own; the semaphores outlive the tasks, which may still be leaving them when this returns.
    static QSemaphore started, go;
    for (int i = 0; i < threads; ++i)
        pool->start([] {
            started.release();
            go.acquire();
        });
    started.acquire(threads);
    go.release(threads);
}

}  // namespace

int main(int argc, char** argv) {
    StartWithoutThreadCaches(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    fw::Application::InitQt(argc, argv);
    resources::InstallResources();
    StartEveryPoolThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return CheckFailed() ? 1 : 0;
}
