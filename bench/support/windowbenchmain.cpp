// The main of the benchmarks that drive windows: Qt's offscreen platform unless another is set,
// the Qt application and the program's resources, then Google Benchmark. The exit status is 1
// when a benchmark's check failed (its known state or its floor), so that a script sees it.
#include <benchmark/benchmark.h>

#include <QtGlobal>

#include "bench/support/knownstate.h"
#include "platform/application.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    fw::Application::InitQt(argc, argv);
    resources::InstallResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return CheckFailed() ? 1 : 0;
}
