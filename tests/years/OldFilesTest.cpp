#include <gtest/gtest.h>

#include "years/OldFiles.h"
#include "years/YearsFixture.h"

namespace varsen {
namespace {

using test::YearsFixture;

// Last year's folder keeps its records, settings, logs and lists and every
// file of the school's own; only what the program made for the running year
// goes, and the sharing set-up moves on to this year's folder.
TEST_F(YearsFixture, ClearingOutLastYearRemovesOnlyTheKnownTransientFiles) {
    const std::vector<std::string> kept{
        "Maindata.dat", "extend.dat", "vrs.dat", "site.dat", "NZ.dat", "Log.dat", "list.dat", "callhome.dat",
        "restart.dat", "VRalias.dat", "multidir.txt", "pubseq.dat", "exceptions.tmp", "fixdata.dat",
        "ddrs.dat", "bump.tmp", "photolinks.txt", "grades export.csv", "Mondaynotes.bkp",
        // A spare whose data file (teacher.dat) is missing still stands in for it.
        "teacher.prv"};
    const std::vector<std::string> removed{
        "MondayMaindata.bkp", "TuesdayTeacher.bkp", "WeekEndVRS.bkp", "fridaysite.bkp", "ThursdayExtend.bkp",
        "Last Monday.AB",     "last weekend.AA",    "safeNet.bkp",    "RX.dat",         "vrs.prv",
        "site.prv",           "site.bak",           "NoPub.txt",      "DataRefused",    "DownLoadAnyWay",
        "samedata.dat",       "bumper.txt",         "SafeNet.tmp",    "fixdata.tmp"};
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& list : {kept, removed}) {
        for (const std::string& name : list)
            files.emplace_back(name, "x");
    }
    files.emplace_back("sharing.txt", "Publish,/s\r\n");
    Put(LastYear(), files);
    Put(LastYear() / "NetNotes", {{"123.txt", "a note"}});

    const ClearOutResult result = ClearOutOldFiles(ws, LastYear(), ws.dates.VRSDIR);

    std::vector<std::string> expected = kept;
    expected.push_back("NetNotes");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(LastYear()), expected);
    EXPECT_EQ(result.removed.size(), removed.size());
    EXPECT_TRUE(result.sharingMoved);
    EXPECT_EQ(Text(ThisYear() / "sharing.txt"), "Publish,/s\r\n");
    EXPECT_EQ(Text(LastYear() / "NetNotes" / "123.txt"), "a note");
}

// This year's own sharing set-up is never replaced by last year's.
TEST_F(YearsFixture, ThisYearsSharingFileStaysAndLastYearsIsKept) {
    Put(LastYear(), {{"sharing.txt", "Publish,/old\r\n"}});
    Put(ThisYear(), {{"Sharing.txt", "Subscribe,/new\r\n"}});

    EXPECT_FALSE(ClearOutOldFiles(ws, LastYear(), ws.dates.VRSDIR).sharingMoved);
    EXPECT_EQ(Text(ThisYear() / "Sharing.txt"), "Subscribe,/new\r\n");
    EXPECT_EQ(Text(LastYear() / "sharing.txt"), "Publish,/old\r\n");
}

}  // namespace
}  // namespace varsen
