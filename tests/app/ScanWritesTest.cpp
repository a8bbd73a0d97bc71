// The scans that bring every student up to date before they count or list
// them write back only the records they change: on a school already up to
// date the student file is left untouched, and a record whose derived fields
// went stale is still put right.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "analysis/Ethnicity.h"
#include "base/FileSystem.h"
#include "groups/MemberList.h"
#include "printing/Slips.h"
#include "printing/VarsenTable.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/SchoolBuilder.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class ScanWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        built = BuildSchool(dir.Path(), {.students = 40, .entriesPerStudent = 30, .seed = 3});
        ws.platform = fakes.Wire();
        ws.platform.progress = nullptr;
        fakes.clock.Set(2027, 7, 31);
        ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
        TODAY(ws.dates, *ws.platform.clock);
        ws.paths.WorkingDir = dir.Path();
        ws.StartUpTrace = false;
        ws.site.InfractionCodes = "0abcdefgh";
        ws.site.InfractionDemerits = "012345123";
        ws.site.MinorCodes = "pqrstu";
        ws.site.MinorDemerits = "112233";
        ws.settings.GradeSpan = "K123456789ABC";
        Open();
    }

    void Open() {
        ASSERT_EQ(ws.store.students.Open(Students(), kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = built.RecordCount;
    }

    fs::path Students() const { return dir / "maindata.dat"; }

    // Puts the student file's modification time an hour back and opens the
    // files again, so that any later write shows in the time.
    fs::file_time_type AgeStudentFile() {
        ws.store.students.Close();
        ws.store.extensions.Close();
        const auto aged = fs::last_write_time(Students()) - std::chrono::hours(1);
        fs::last_write_time(Students(), aged);
        Open();
        return aged;
    }

    TempDir dir;
    BuiltSchool built;
    FakePlatform fakes;
    Workspace ws;
};

TEST_F(ScanWritesTest, AnUpToDateSchoolIsLeftUntouchedAndAStaleRecordIsStillWritten) {
    PrintTaskChoice slips;
    slips.grades.ticked.fill(true);
    slips.stages.fill(true);
    MemberListRequest grade;
    grade.kind = ListKind::Grade;
    grade.item = "10th";
    const std::pair<const char*, std::function<void()>> scans[] = {
        {"ethnicity", [&] { EXPECT_EQ(ScanEthnicity(ws, EthnicMode::Ethnic).writeError, 0); }},
        {"varsen table", [&] { EXPECT_EQ(BuildVarsenTable(ws).writeError, 0); }},
        {"slips", [&] { ScanForSlips(ws, slips); }},
        {"member list", [&] { EXPECT_EQ(BuildMemberList(ws, grade).problem, ""); }},
    };
    for (const auto& [name, scan] : scans) {
        SCOPED_TRACE(name);
        scan();  // brings the school up to date
        const std::optional<std::string> settled = ReadFileBytes(Students());
        ASSERT_TRUE(settled);
        const auto aged = AgeStudentFile();
        scan();
        EXPECT_EQ(fs::last_write_time(Students()), aged);
        EXPECT_EQ(ReadFileBytes(Students()), settled);

        // A student whose demerits field does not match the history is put
        // right and written, all the others left as they were.
        long stale = 0;
        for (long n = 1; n <= built.RecordCount && !stale; ++n) {
            StudentRecord record(ws.store.students.Read(n));
            if (record.ConsequenceMask() != 0 && record.Demerits() != "77" && record.History()[0] != '/' &&
                record.GradeCode() == "A") {
                record.SetDemerits("77");
                ASSERT_EQ(ws.store.students.Write(n, record.Bytes()), 0);
                stale = n;
            }
        }
        ASSERT_NE(stale, 0);
        AgeStudentFile();
        scan();
        EXPECT_NE(fs::last_write_time(Students()), aged);
        EXPECT_EQ(ReadFileBytes(Students()), settled);
    }
}

}  // namespace
}  // namespace varsen::test
