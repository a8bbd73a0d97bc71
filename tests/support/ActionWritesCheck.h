#pragma once
// How the check of what one action writes (support/ActionWritesCheck.cpp)
// judges an action's writes, for the tests of the check itself.
#include <cstddef>
#include <string>
#include <vector>

#include "base/ActionWrites.h"

namespace varsen::test {

struct CountedWrites {
    std::size_t count = 0;            // the files and records that count, each record by itself
    std::vector<std::string> writes;  // each write that counts, as a finding names it
};

// The writes of `action` that count, the stand-alone ones of the check's
// table left out and the messages between workstations counted as one. The
// check reports an action whose count is two or more.
CountedWrites CountWrites(const ActionWrites& action);

}  // namespace varsen::test
