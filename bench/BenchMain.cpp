// The benchmark program's entry: the allocator keeps freed memory as the
// program's own main() has it keep it, and then every registered benchmark
// runs as the command line asks.
#include <benchmark/benchmark.h>

#include "base/MemoryReuse.h"

int main(int argc, char** argv) {
    varsen::KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
