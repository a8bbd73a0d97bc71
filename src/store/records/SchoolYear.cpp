/*
 * Builds a school year's names and texts by arithmetic on its first year, with one helper forming
 * all three folder names.
 */
#include "store/records/SchoolYear.h"

#include <cstdio>

#ifndef VARSEN_RELEASE_FIRST_YEAR
#error "The build gives this file the release's school year (VARSEN_RELEASE_FIRST_YEAR of CMakeLists.txt)."
#endif

namespace varsen {

const int kReleaseFirstYear = VARSEN_RELEASE_FIRST_YEAR;

namespace {
std::string Folder(int year) {
    char buf[16];
    // Adding 100 keeps a negative year's remainder within 0 to 99; centuries wrap, so 2000 gives
    // "vrs00" and the year before it "vrs99".
    std::snprintf(buf, sizeof buf, "vrs%02d", ((year % 100) + 100) % 100);
    return buf;
}
}  // namespace

SchoolYearNames NamesForSchoolYear(int firstYear) {
    SchoolYearNames n;
    n.firstYear = firstYear;
    n.VRSDIR = Folder(firstYear);
    n.LastYearFolder = Folder(firstYear - 1);
    n.NextYearFolder = Folder(firstYear + 1);
    n.StartUpDate = "AUG 1, " + std::to_string(firstYear);
    n.YearText = std::to_string(firstYear) + "-" + std::to_string(firstYear + 1);
    return n;
}

}  // namespace varsen
