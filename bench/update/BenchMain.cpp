#include "UpdateReport.h"
#include "WholeUpdateBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The product port needs an application object for its notifiers.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zelvano::bench::printUpdateReport(zelvano::bench::finishedUpdateRuns(), stdout);
    return 0;
}
