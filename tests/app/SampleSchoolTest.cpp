// The sample school that tools/run.sh copies into a fresh working folder
// must load as a school's own files do: no repair, no question, no message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/formats/Secrets.h"
#include "store/formats/StaffTable.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/SettingsData.h"
#include "store/opening/SiteData.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

TEST(SampleSchool, LoadsWithoutARepairOrAMessage) {
    test::TempDir dir;
    const fs::path sample = fs::path(VARSEN_SOURCE_DIR) / "sample";
    ASSERT_TRUE(fs::exists(sample / "maindata.dat"));
    fs::create_directories(dir / "prog");
    fs::copy(sample, dir / "work", fs::copy_options::recursive);

    test::FakePlatform fakes;
    Workspace ws;
    ws.platform = fakes.Wire();
    fakes.clock.Set(2026, 12, 14);
    ws.StartUpTrace = false;
    ws.paths.BasePath = dir / "prog";
    ws.paths.WorkingDir = dir / "work";
    WireOpenFiles(ws);
    ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));

    try {
        const SettingsLoadResult settings = VRSdata(ws);
        EXPECT_EQ(settings.status, SettingsLoadStatus::Loaded);
        EXPECT_EQ(settings.missingLines, 0u);
        EXPECT_EQ(settings.openFilesResult, 0);
        SITEdata(ws);
    } catch (const ProgramEndRequested&) {
        FAIL() << "loading the sample ended the program";
    }
    EXPECT_TRUE(fakes.prompter.messages.empty()) << fakes.prompter.messages.front().text;
    EXPECT_EQ(ws.settings.SchoolName, "Lakeside Middle School - Principal");
    // The codes the histories use, in the loader's order.
    std::string infractions = ws.site.InfractionCodes, minors = ws.site.MinorCodes;
    std::sort(infractions.begin(), infractions.end());
    std::sort(minors.begin(), minors.end());
    EXPECT_EQ(infractions, "0ABCDEF");
    EXPECT_EQ(minors, "MNPQ");
    EXPECT_EQ(ws.staff.rows.size(), 9u);
    // The built-in codes a restart marker and a bump-up write into histories
    // read as their codes, not as unknown keys.
    for (const auto& [key, code] :
         {std::pair{"n1", "none"}, std::pair{"o1", "offi"}, std::pair{"r1", "rmvd"}})
        EXPECT_EQ(TrimBlanks(LookUpStaff(ws.staff, key, StaffLookup::KeyToCode)), code) << key;
    EXPECT_EQ(ws.store.RecordCount, 30);
    EXPECT_FALSE(fs::exists(dir / "work" / "fixdata.dat"));
    // The sample ships its verification code as a hash only, so loading it
    // rewrites nothing.
    EXPECT_TRUE(ws.site.VerificationCode.starts_with("$argon2id$")) << ws.site.VerificationCode;
    EXPECT_TRUE(CheckVerificationCode(ws.site, "617"));
    EXPECT_EQ(ReadFileBytes(dir / "work" / "site.dat"), ReadFileBytes(sample / "site.dat"));

    // Every student's history reads to its end, and nothing in it lies after today.
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        ws.store.CurrentRecordNumber = n;
        ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(n));
        const ValidationResult result = ValidateStudentRecord(ws);
        EXPECT_TRUE(result.Ok()) << n;
        EXPECT_EQ(result.chainEnd, HistoryWalkEnd::Complete) << n;
        EXPECT_LE(ws.store.CurrentStudent.Cell(0).substr(6, 2), ws.dates.dj) << n;
    }
}

}  // namespace
}  // namespace varsen
