// Each shape of damage to the student file, met by the real start-up: what
// a copy holds comes back, what none holds is told, the copies are never
// renewed from the damaged file, and a mend is told once, at the start that
// makes it.
#include <gtest/gtest.h>

#include "app/DamagedSchool.h"
#include "maintenance/BackupCheck.h"

namespace varsen::test {
namespace {

class DamageMendTest : public DamagedSchool {};

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    return all;
}

// A zeroed record is a student's place wherever it stands: the first, the
// last or one between. The student comes back from the spare, or, without
// it, from the newest daily backup that holds the student, and is named.
TEST_F(DamageMendTest, ABlankedRecordAnywhereIsPutBackAndNamed) {
    struct Row {
        long record;
        bool spare;
        std::string from;
    };
    for (const Row& row : {Row{1, true, "safeNet.bkp"}, Row{kStudents, true, "safeNet.bkp"},
                           Row{1, false, "the Thursday backup of 10-15-26"},
                           Row{kStudents / 2, false, "the Thursday backup of 10-15-26"}}) {
        SCOPED_TRACE("record " + std::to_string(row.record) + (row.spare ? " with the spare" : " without"));
        fs::remove_all(dir / "vrs");
        SetUp();
        if (!row.spare)
            fs::remove(Home() / "safeNet.bkp");
        Zero(row.record);
        const std::string name = school.names[static_cast<std::size_t>(row.record - 1)];

        ASSERT_TRUE(StartsOn(16)) << Told();
        EXPECT_EQ(Students("maindata.dat"), school.names) << Told();
        EXPECT_EQ(EntriesOf("maindata.dat"), entries);
        const std::string all = Joined(told);
        EXPECT_NE(all.find(name + " was put back from " + row.from), std::string::npos) << all;
        EXPECT_TRUE(Logged(Padded(name) + " recovered from ")) << all;

        told.clear();
        ASSERT_TRUE(CloseProgram());
        ASSERT_TRUE(StartsOn(16));
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_EQ(Students("safeNet.bkp"), school.names);
    }
}

// Cut 200 bytes into the tenth record: its fields and 15 history cells are
// left, while its older entries and the link to those in the extension file
// stood past the cut. A copy that holds the student gives the history back
// whole; without one the user hears how much of it is gone. The spare is
// never renewed with less than it held.
TEST_F(DamageMendTest, TheRecordACutGoesThroughTakesItsHistoryBackFromACopy) {
    enum class Copies { Spare, DailyBackup, None };
    const std::string name = school.names[9];
    for (const Copies copies : {Copies::Spare, Copies::DailyBackup, Copies::None}) {
        SCOPED_TRACE(static_cast<int>(copies));
        fs::remove_all(dir / "vrs");
        SetUp();
        if (copies != Copies::Spare)
            fs::remove(Home() / "safeNet.bkp");
        if (copies == Copies::None)
            RemoveDailyBackups();
        CutTo(9 * kStudentRecordLength + 200);

        ASSERT_TRUE(StartsOn(16)) << Told();
        const std::string all = Joined(told);
        const std::vector<std::string>& whole = entries.at(name);
        const std::vector<std::string> now = EntriesOf("maindata.dat").at(name);
        if (copies == Copies::None) {
            EXPECT_EQ(now, std::vector<std::string>(whole.begin(), whole.begin() + 15));
            EXPECT_NE(
                all.find("The student file ended part-way through the record of " + name +
                         ". Its 15 newest history entries were kept; the cut took the rest of its history "
                         "(up to 7 more entries of the record, and any older history they led to), and "
                         "no copy of the student file holds it."),
                std::string::npos)
                << all;
        } else {
            EXPECT_EQ(now, whole);
            EXPECT_NE(
                all.find("The student file ended part-way through the record of " + name +
                         ". Its history was put back from " +
                         (copies == Copies::Spare ? "safeNet.bkp, the copy of the student file taken when "
                                                    "the program last started"
                                                  : "the Thursday backup of 10-15-26") +
                         ", with the newer entries the record still held"),
                std::string::npos)
                << all;
            EXPECT_TRUE(Logged(Padded(name) + " older history recovered from "));
        }

        told.clear();
        ASSERT_TRUE(CloseProgram());
        ASSERT_TRUE(StartsOn(16));
        EXPECT_EQ(told, std::vector<std::string>{});
        if (copies != Copies::None) {
            EXPECT_EQ(EntriesOf("safeNet.bkp").at(name), whole);
        }
    }
}

// Cut 40 bytes into the end marker: the mend writes the whole marker, is
// told once, and the day's backup and the spare taken after it end with
// their marker, as a roll back needs them to.
TEST_F(DamageMendTest, AnEndMarkerCutShortIsMendedOnceAndTheCopiesEndWithIt) {
    CutTo(kStudents * kStudentRecordLength + 40);
    ASSERT_EQ(LaunchOn(16).end, StartUpEnd::ShowMainWindow) << Told();
    EXPECT_EQ(told,
              std::vector<std::string>{"Damaged data files were found and repaired.\r\rThe student file "
                                       "ended part-way through a record that held no student; the end "
                                       "marker was written over it.\r\rThe details are in Log.dat."});
    EXPECT_EQ(Read("maindata.dat").size(), (kStudents + 1) * kStudentRecordLength);
    for (const std::string copy : {"FridayMaindata.bkp", "safeNet.bkp"}) {
        SCOPED_TRACE(copy);
        EXPECT_EQ(Read(copy), Read("maindata.dat"));
    }
    BackupSetFiles friday;
    friday.students = Home() / "FridayMaindata.bkp";
    friday.extensions = Home() / "FridayExtend.bkp";
    EXPECT_EQ(BackupSetProblem(friday), std::nullopt);

    told.clear();
    ASSERT_TRUE(CloseProgram());
    ASSERT_EQ(LaunchOn(16).end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(told, std::vector<std::string>{});
}

// The day of a damaged start gets its backup once the file is mended, at
// that start or, after a rebuild, at the relaunch; neither copy is ever
// taken of the damaged file, and nothing claims a student is missing once
// none is. Without the spare, the damaged file does not become it.
TEST_F(DamageMendTest, TheCopiesWaitForTheMendAndAreTakenOfTheWholeSchool) {
    struct Row {
        const char* damage;
        bool spare;
    };
    for (const Row& row : {Row{"cut", true}, Row{"cut", false}, Row{"blank", true}, Row{"blank", false}}) {
        SCOPED_TRACE(std::string(row.damage) + (row.spare ? " with the spare" : " without"));
        fs::remove_all(dir / "vrs");
        SetUp();
        if (!row.spare)
            fs::remove(Home() / "safeNet.bkp");
        if (std::string(row.damage) == "cut")
            CutTo(5 * kStudentRecordLength);
        else
            Zero(5);

        for (int launch = 0; launch < 3; ++launch) {
            const StartUpEnd end = LaunchOn(16).end;
            // No launch leaves a copy that lacks a student.
            for (const std::string copy : {"safeNet.bkp", "FridayMaindata.bkp"}) {
                if (fs::exists(Home() / copy)) {
                    EXPECT_EQ(Students(copy), school.names) << copy << " after launch " << launch;
                }
            }
            if (end == StartUpEnd::ShowMainWindow)
                break;
        }
        EXPECT_EQ(Students("FridayMaindata.bkp"), school.names);
        EXPECT_EQ(Students("safeNet.bkp"), school.names);
        const std::string all = Joined(told);
        EXPECT_EQ(all.find("missing from it. The earlier backups"), std::string::npos) << all;
        EXPECT_EQ(all.find("was not renewed"), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace varsen::test
