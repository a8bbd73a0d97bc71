#pragma once
// The generated school every benchmark measures: 3,000 students with about
// 60 history entries each (most with extension chains), and a staff file, in
// a temporary folder of its own.
#include "base/FileSystem.h"
#include "support/SchoolBuilder.h"
#include "support/TempDir.h"

namespace varsen::bench {

struct BenchSchool {
    BenchSchool() {
        WriteTextFileAtomic(dir / "teacher.dat",
                            {"ababc", "cdcde", "efefg", "ghghi", "jkjkl", "mnmno", "zzzzzz"});
    }
    test::TempDir dir;
    test::BuiltSchool built =
        test::BuildSchool(dir.Path(), {.students = 3000, .entriesPerStudent = 60, .seed = 7});
};

}  // namespace varsen::bench
