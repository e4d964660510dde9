// The main of the benchmarks that drive windows: Qt's offscreen platform unless another is set,
// the Qt application and the program's resources, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <QtGlobal>

#include "platform/application.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    fw::Application::InitQt(argc, argv);
    resources::InstallResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
