// One libFuzzer target: the entry its build names (VARSEN_FUZZ_ENTRY) on
// each generated input; a broken rule stops the run with what broke, and
// libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const varsen::fuzz::FuzzResult result =
        varsen::fuzz::VARSEN_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.broken.empty()) {
        std::fprintf(stderr, "broken: %s\n", result.broken.c_str());
        std::abort();
    }
    return 0;
}
