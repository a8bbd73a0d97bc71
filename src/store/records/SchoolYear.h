#pragma once
// The school year of this release. Every year folder name and year text is
// derived from the one constant; tests pass another first year to check the
// historical examples (2008). Its value is VARSEN_RELEASE_FIRST_YEAR of
// CMakeLists.txt, where tools/run.sh reads it too.
#include <string>

namespace varsen {

extern const int kReleaseFirstYear;

struct SchoolYearNames {
    int firstYear = kReleaseFirstYear;
    std::string VRSDIR;          // "vrs26"
    std::string LastYearFolder;  // "vrs25"
    std::string NextYearFolder;  // "vrs27"
    std::string StartUpDate;     // "AUG 1, 2026"
    std::string YearText;        // "2026-2027"
};

SchoolYearNames NamesForSchoolYear(int firstYear = kReleaseFirstYear);

}  // namespace varsen
