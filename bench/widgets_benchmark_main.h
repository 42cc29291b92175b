#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// The benchmarks of a program that draws (pages, windows): Qt's widgets application
// first, then Google Benchmark's run.
inline int runWidgetsBenchmarks(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
