#include "BenchSupport.h"

#include "platform/Application.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

long BenchSize(long full)
{
    const char* size = std::getenv("ZQ_BENCH_SIZE");
    if (size && std::strcmp(size, "tiny") == 0)
        return full / 1000 > 10 ? full / 1000 : 10;
    return full;
}

// Benchmarks that touch Qt need an application object, as the program has.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
