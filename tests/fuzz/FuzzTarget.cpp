// One libFuzzer target: the entry its build names (VARSEN_FUZZ_TARGET, a
// line of targets.txt) on each generated input; a broken rule stops the run
// with what broke, and libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/FileSystem.h"
#include "fuzz/FuzzEntries.h"
#include "store/formats/Secrets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const varsen::fuzz::FuzzEntry* const entry = varsen::fuzz::FindFuzzEntry(VARSEN_FUZZ_TARGET);
    // What only a lost power or a brute-force attack would tell apart is
    // not waited for: the flushes to disk, and the cost of a new hash.
    static const varsen::NoDiskWaitsForTesting noDiskWaits;
    static const varsen::MinimumHashCostForTesting cheapHashes;
    if (!entry) {
        std::fprintf(stderr, "no fuzz entry is named %s\n", VARSEN_FUZZ_TARGET);
        std::abort();
    }
    const varsen::fuzz::FuzzResult result =
        entry->run(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.broken.empty()) {
        std::fprintf(stderr, "broken: %s\n", result.broken.c_str());
        std::abort();
    }
    return 0;
}
