// The main of the benchmarks that drive windows: Qt's offscreen platform unless another is set,
// the Qt application and the program's resources, then Google Benchmark. The exit status is 1
// when a benchmark's check failed (its known state or its floor), so that a script sees it.
#include <benchmark/benchmark.h>

#include <QSemaphore>
#include <QThreadPool>
#include <QtGlobal>

#include "bench/support/knownstate.h"
#include "platform/application.h"
#include "resources/resources.h"

namespace {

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    fw::Application::InitQt(argc, argv);
    resources::InstallResources();
    StartEveryPoolThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return CheckFailed() ? 1 : 0;
}
