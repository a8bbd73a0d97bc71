#pragma once
// Work that borrows the current student gives it back: run with no record
// current and with record 2 current, each piece of work leaves the same
// record current afterwards, its buffer read afresh from the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/Workspace.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {

using NamedWork = std::vector<std::pair<std::string, std::function<void()>>>;

inline void ExpectCurrentStudentGivenBack(Workspace& ws, const NamedWork& work,
                                          const std::function<std::string(long)>& bytesOnDisk) {
    for (const long before : {0L, 2L}) {
        for (const auto& [what, run] : work) {
            SCOPED_TRACE(what + " with record " + std::to_string(before) + " current before");
            ws.store.CurrentRecordNumber = 0;
            if (before > 0)
                MakeCurrent(ws.store, before);
            run();
            EXPECT_EQ(ws.store.CurrentRecordNumber, before);
            if (before > 0) {
                // Read afresh: the work may have written that record too.
                EXPECT_EQ(ws.store.CurrentStudent.Bytes(), bytesOnDisk(before));
            }
        }
    }
}

}  // namespace varsen::test
