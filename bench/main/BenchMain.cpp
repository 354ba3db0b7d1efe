// The benchmark programs' entry: the heap on transparent huge pages first
// (the program executes itself anew once for it), then Google Benchmark's
// own start. The header says which pages the heap is on.
#include "platform/win/HugePageHeap.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    win::startWithHeapOnHugePages(argv);
    benchmark::AddCustomContext("heap", win::heapPagesText());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
