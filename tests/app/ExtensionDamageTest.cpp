// The extension file damaged as a failing disk leaves it, met by the real
// start-up: a record that lost its bytes comes back from the clean copy
// RX.dat as it stood at launch, else from the newest daily backup that holds
// it (the user asked first); what no copy holds is told as lost, and what a
// copy still holds is never told as lost for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DamagedSchool.h"
#include "base/Text.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen::test {
namespace {

class ExtensionDamageTest : public DamagedSchool {
protected:
    // The student whose history runs through extension record `record`.
    std::string OwnerOf(long record) const {
        const std::string bytes = Read("maindata.dat");
        RecordFile chains;
        chains.OpenForReading(Home() / "extend.dat", kExtensionRecordLength);
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            const StudentRecord student(bytes.substr(at, kStudentRecordLength));
            HistoryWalk walk(student, chains, {.yieldLinks = true, .linksOnly = true});
            while (walk.Next()) {
                if (ExtensionLinkTarget(walk.Cell()) == record)
                    return TrimBlanks(student.StudentName());
            }
        }
        return {};
    }
    // The entries a student's own record holds, before any link.
    std::size_t EntriesOnTheRecord(const std::string& name) const {
        const std::string bytes = Read("maindata.dat");
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            const StudentRecord student(bytes.substr(at, kStudentRecordLength));
            if (TrimBlanks(student.StudentName()) != name)
                continue;
            std::size_t cells = 0;
            while (cells < kHistoryCells && !HistoryWalk::IsLinkCell(student.Cell(cells)) &&
                   !HistoryWalk::IsEmptyCell(student.Cell(cells)))
                ++cells;
            return cells;
        }
        return 0;
    }
    std::string Joined() const {
        std::string all;
        for (const std::string& text : told)
            all += text + "\n";
        return all;
    }
};

// Zeroing a record of older history used to pass the check as sound: the
// zeros were copied over the clean copy before the chains were mended, the
// daily backups were never looked in, and the user read that no clean copy
// was found.
TEST_F(ExtensionDamageTest, AZeroedRecordComesBackFromTheCleanCopyElseTheNewestBackupThatHoldsIt) {
    enum class From { CleanCopy, Backup, BackupRefused, Nothing };
    struct Row {
        long record;
        From from;
    };
    for (const Row& row : {Row{2, From::CleanCopy}, Row{3, From::CleanCopy}, Row{3, From::Backup},
                           Row{2, From::BackupRefused}, Row{3, From::Nothing}}) {
        SCOPED_TRACE("record " + std::to_string(row.record) + ", case " + std::to_string(int(row.from)));
        fs::remove_all(dir / "vrs");
        SetUp();
        const std::string owner = OwnerOf(row.record);
        ASSERT_FALSE(owner.empty());
        ZeroRecord("extend.dat", kExtensionRecordLength, row.record);
        if (row.from != From::CleanCopy)
            ZeroRecord("RX.dat", kExtensionRecordLength, row.record);
        if (row.from == From::Nothing)
            RemoveDailyBackups();
        user.yesNo = row.from == From::BackupRefused ? MsgAnswer::No : MsgAnswer::Yes;

        ASSERT_TRUE(StartsOn(16)) << Told();
        const std::string all = Joined();
        const SchoolEntries now = EntriesOf("maindata.dat");
        for (const auto& [name, cells] : entries) {
            if (name != owner || row.from == From::CleanCopy || row.from == From::Backup) {
                EXPECT_EQ(now.at(name), cells) << name << "\n" << all;
            } else {
                EXPECT_LT(now.at(name).size(), cells.size()) << name << "\n" << all;
            }
        }
        switch (row.from) {
            case From::CleanCopy:
                EXPECT_NE(all.find("1 record of older history missing from the extension file was put back "
                                   "from its clean copy (RX.dat)."),
                          std::string::npos)
                    << all;
                break;
            case From::Backup:
                EXPECT_NE(all.find("the Thursday backup of 10-15-26 holds"), std::string::npos) << all;
                EXPECT_NE(all.find("put back from the Thursday backup of 10-15-26"), std::string::npos)
                    << all;
                break;
            case From::BackupRefused:
                EXPECT_NE(all.find("The Thursday backup of 10-15-26 still holds"), std::string::npos) << all;
                break;
            case From::Nothing:
                // The record linked from the student's own record is lost: no older entry is left.
                EXPECT_NE(all.find("The history of " + owner +
                                   " (no entry of older history kept) now ends where the file lost it: the "
                                   "entries of older history the file still held were kept, and those older "
                                   "than them were lost."),
                          std::string::npos)
                    << all;
                break;
        }
        if (row.from != From::Nothing) {
            EXPECT_EQ(all.find("no clean copy"), std::string::npos) << all;
        }

        // Told once; the day's backup was taken of the mended file.
        told.clear();
        ASSERT_TRUE(CloseProgram());
        ASSERT_TRUE(StartsOn(16));
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_EQ(EntriesOf("FridayMaindata.bkp", "FridayExtend.bkp"), EntriesOf("maindata.dat"));
    }
}

// A cut inside a record of older history used to leave that record as the
// cut left it, once the records behind it were put back: the next start
// asked to repair it, and No lost its entries.
TEST_F(ExtensionDamageTest, ACutInsideARecordLeavesNoDamagedRecordBehind) {
    // A student's chain leads from its newer record into its older one: a
    // cut in either, at the start of a cell, inside one, and in the name.
    for (const long record : {6L, 7L}) {
        for (const std::size_t byte : {std::size_t{8}, std::size_t{60}, std::size_t{120}}) {
            SCOPED_TRACE("record " + std::to_string(record) + ", byte " + std::to_string(byte));
            fs::remove_all(dir / "vrs");
            SetUp();
            fs::resize_file(Home() / "extend.dat", (record - 1) * kExtensionRecordLength + byte);

            ASSERT_TRUE(StartsOn(16)) << Told();
            EXPECT_EQ(EntriesOf("maindata.dat"), entries) << Told();
            told.clear();
            ASSERT_TRUE(CloseProgram());
            ASSERT_TRUE(StartsOn(16));
            EXPECT_EQ(told, std::vector<std::string>{});
            EXPECT_EQ(EntriesOf("maindata.dat"), entries);
        }
    }
}

// Torn where no copy holds it (the bytes from `byte` on read as code 0, as
// a cut file that records were later written behind leaves it): the cells
// still whole are kept, the history ends there, and the user is told.
TEST_F(ExtensionDamageTest, ATornRecordNoCopyHoldsKeepsTheCellsItStillHolds) {
    struct Row {
        std::size_t byte;
        std::size_t entriesLost;  // of the student whose oldest record is torn
        std::string told;         // after the student's name
    };
    for (const Row& row :
         {Row{60, 7,
              " now ends where the file lost it: the entries of older history the file still held were kept, "
              "and those older than them were lost."},
          Row{120, 0, "written whole again, and no entry was lost"}}) {
        SCOPED_TRACE(row.byte);
        fs::remove_all(dir / "vrs");
        SetUp();
        // Record 6 is the older of its student's two, at the end of the chain.
        const std::string owner = OwnerOf(6);
        std::string bytes = Read("extend.dat");
        std::fill_n(bytes.begin() + static_cast<long>(5 * kExtensionRecordLength + row.byte),
                    kExtensionRecordLength - row.byte, '\0');
        Write("extend.dat", bytes);
        fs::remove(Home() / "RX.dat");
        RemoveDailyBackups();

        ASSERT_TRUE(StartsOn(16)) << Told();
        SchoolEntries expected = entries;
        expected[owner].resize(expected[owner].size() - row.entriesLost);
        if (row.entriesLost > 0) {
            // The user hears whose history ended, and how much of its older history is left.
            const long older = static_cast<long>(expected[owner].size() - EntriesOnTheRecord(owner));
            EXPECT_NE(Joined().find("The history of " + owner + " (" + std::to_string(older) +
                                    " entries of older history kept)" + row.told),
                      std::string::npos)
                << Told();
        } else {
            EXPECT_NE(Joined().find(row.told), std::string::npos) << Told();
        }
        EXPECT_EQ(EntriesOf("maindata.dat"), expected);
        told.clear();
        ASSERT_TRUE(CloseProgram());
        ASSERT_TRUE(StartsOn(16));
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_EQ(EntriesOf("maindata.dat"), expected);
    }
}

// A record cut part-way at the file's end that no history leads into (a
// spill stopped before its counter and link were written) holds nothing to
// lose: it is written blank and told so, once, and the day's backup is taken.
TEST_F(ExtensionDamageTest, ACutRecordNoHistoryLeadsIntoIsWrittenBlank) {
    Write("extend.dat", Read("extend.dat") + "IAB1A .AC" + std::string(50, ' '));
    fs::remove(Home() / "RX.dat");
    RemoveDailyBackups();

    ASSERT_TRUE(StartsOn(16)) << Told();
    EXPECT_NE(Joined().find("ended part-way through a record that no student's history leads into: it was "
                            "written blank, and no entry was lost."),
              std::string::npos)
        << Told();
    EXPECT_EQ(Read("extend.dat").size() % kExtensionRecordLength, 0u);
    EXPECT_EQ(EntriesOf("maindata.dat"), entries);
    EXPECT_EQ(EntriesOf("FridayMaindata.bkp", "FridayExtend.bkp"), entries);
    told.clear();
    ASSERT_TRUE(CloseProgram());
    const std::string mended = Read("extend.dat");
    ASSERT_TRUE(StartsOn(16));
    ASSERT_TRUE(CloseProgram());
    EXPECT_EQ(told, std::vector<std::string>{});
    EXPECT_TRUE(Read("extend.dat") == mended);
}

// Twin records of one student (both whole, or one with its link to the older
// history cut) beside an extension file cut where no copy holds it: the
// opening cuts the lost history and merges the twins, and leaves nothing for
// the next opening, which changes no byte and tells nothing; the day's
// backup is taken of the files as mended.
TEST_F(ExtensionDamageTest, TwinsMergedBesideLostHistoryLeaveAFixedPoint) {
    enum class LinkCut { Neither, First, Second };
    for (const long student : {3L, 17L}) {
        for (const LinkCut linkCut : {LinkCut::Neither, LinkCut::First, LinkCut::Second}) {
            for (const std::size_t cut : {std::size_t{774}, std::size_t{30 * kExtensionRecordLength + 8}}) {
                SCOPED_TRACE("student " + std::to_string(student) + ", link cut " +
                             std::to_string(int(linkCut)) + ", cut at " + std::to_string(cut));
                fs::remove_all(dir / "vrs");
                SetUp();
                std::string bytes = Read("maindata.dat");
                const std::size_t at = static_cast<std::size_t>(student - 1) * kStudentRecordLength;
                StudentRecord first(bytes.substr(at, kStudentRecordLength));
                StudentRecord second = first;
                for (std::size_t c = 0; c < kHistoryCells && linkCut != LinkCut::Neither; ++c) {
                    if (HistoryWalk::IsLinkCell(first.Cell(c)))
                        (linkCut == LinkCut::First ? first : second).SetCell(c, kEmptyHistoryCell);
                }
                bytes.replace(at, kStudentRecordLength, first.Bytes() + second.Bytes());
                Write("maindata.dat", bytes);
                fs::resize_file(Home() / "extend.dat", cut);
                fs::remove(Home() / "RX.dat");
                RemoveDailyBackups();

                ASSERT_TRUE(StartsOn(16)) << Told();
                EXPECT_NE(Joined().find("in the student file twice"), std::string::npos) << Told();
                EXPECT_NE(Joined().find("were lost"), std::string::npos) << Told();
                EXPECT_EQ(EntriesOf("FridayMaindata.bkp", "FridayExtend.bkp"), EntriesOf("maindata.dat"));
                told.clear();
                ASSERT_TRUE(CloseProgram());
                const std::string students = Read("maindata.dat");
                const std::string extensions = Read("extend.dat");
                ASSERT_TRUE(StartsOn(16));
                ASSERT_TRUE(CloseProgram());
                EXPECT_EQ(told, std::vector<std::string>{});
                EXPECT_TRUE(Read("maindata.dat") == students);
                EXPECT_TRUE(Read("extend.dat") == extensions);
            }
        }
    }
}

}  // namespace
}  // namespace varsen::test
