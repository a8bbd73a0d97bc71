#include "maintenance/ExtensionLinkRepair.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/WorkFiles.h"
#include "store/StoreFilesFixture.h"
#include "store/records/HistoryWalk.h"

namespace varsen::test {
namespace {

using Cells = std::vector<std::string>;

Cells Join(Cells a, const Cells& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ExtensionLinkRepairTest : public StoreFilesFixture {
protected:
    // The student file holds `owners` (their histories: `history` for the
    // first), the extension file `records` from record 2 on.
    void OpenSchool(const std::vector<std::string>& owners, const Cells& history,
                    const std::vector<Cells>& records) {
        std::vector<StudentRecord> students;
        for (const std::string& name : owners)
            students.push_back(Student(name));
        std::string cells;
        for (const std::string& c : history)
            cells += c;
        cells.resize(kHistoryLength, '/');
        if (!students.empty())
            students[0].SetHistory(cells);
        students.push_back(Marker());
        OpenStudents(students, static_cast<long>(owners.size()));
        ASSERT_EQ(ws.store.extensions.Write(1, ExtensionRecord::Counter(records.size() + 1).Bytes()), 0);
        for (std::size_t i = 0; i < records.size(); ++i)
            WriteExtension(static_cast<long>(i + 2), records[i]);
    }
    void WriteExtension(long n, const Cells& cells) {
        std::string raw;
        for (const std::string& c : cells)
            raw += c;
        raw += "/" + kKey + "\r\n";
        raw.resize(kExtensionRecordLength, ' ');
        ASSERT_EQ(ws.store.extensions.Write(n, raw), 0);
    }
    std::string Record(long n) const { return ws.store.extensions.Read(n); }
    std::string Log() const { return dir.Read(std::string(kEventLogFile)); }
    Cells Events() const { return ChainEvents(ws, 1); }

    const std::string kKey = "Brown Ann    ";
};

TEST_F(ExtensionLinkRepairTest, ADroppedLinkIsRestoredAsAFifteenthCell) {
    OpenSchool({"Brown Ann"}, Join(DetentionDays(100, 80), {"EXTE0003"}),
               {DetentionDays(65, 52), DetentionDays(79, 66)});
    const LinkRepairResult result = RepairExtensionLinks(ws);
    EXPECT_EQ(result.relinked, 1);
    EXPECT_EQ(Record(3).substr(0, 112), Join(DetentionDays(79, 66), {})[0] + Record(3).substr(8, 104));
    EXPECT_EQ(Record(3).substr(112, 14), "EXTE0002/Brown");
    EXPECT_EQ(Events(), Join(DetentionDays(100, 80), Join(DetentionDays(79, 66), DetentionDays(65, 52))));
}

// Only a record that holds every cell of the later one is a copy; one
// that merely shares the newest event is an older record of the student.
TEST_F(ExtensionLinkRepairTest, OnlyAWholeCopyIsEmptied) {
    const Cells sameStart = Join(DetentionDays(79, 79), DetentionDays(65, 53));
    struct Case {
        Cells lower;
        bool emptied;
    };
    for (const Case& c : {Case{DetentionDays(79, 66), true}, Case{sameStart, false}}) {
        OpenSchool({"Brown Ann"}, Join(DetentionDays(100, 80), {"EXTE0003"}),
                   {c.lower, DetentionDays(79, 66)});
        const std::string before = Record(2);
        const LinkRepairResult result = RepairExtensionLinks(ws);
        EXPECT_EQ(result.copiesEmptied, c.emptied ? 1 : 0);
        EXPECT_EQ(Record(2).starts_with("//////"), c.emptied);
        EXPECT_EQ(Record(3).substr(112, 9), c.emptied ? "/Brown An" : "EXTE0002/");
        if (c.emptied) {
            EXPECT_NE(Log().find(before.substr(0, 112)), std::string::npos) << "the emptied text is logged";
            EXPECT_EQ(dir.Read(std::string(kExtensionRepairCopyFile)).substr(128, 128), before);
        }
    }
}

// A record whose events are later than the end of the record linking to
// it: its owner's history is put in date order, nothing lost; without an
// owner it is emptied, its text kept in the log and the copy.
TEST_F(ExtensionLinkRepairTest, ARecordOutOfDateOrderIsSynchronisedOrLoggedBeforeEmptying) {
    for (const char* owner : {"Brown Ann", "Carter Cy"}) {
        OpenSchool({owner}, Join(DetentionDays(150, 130), {"EXTE0004"}),
                   {DetentionDays(87, 74), Join(DetentionDays(120, 108), {"EXTE0002"}),
                    Join(DetentionDays(100, 88), {"EXTE0003"})});
        const std::string outOfOrder = Record(3);
        const LinkRepairResult result = RepairExtensionLinks(ws);
        if (std::string(owner) == "Brown Ann") {
            EXPECT_EQ(result.chainsSynchronised, 1);
            EXPECT_EQ(result.recordsEmptied, 0);
            Cells events = Events();
            EXPECT_EQ(events.size(), 61u);
            EXPECT_TRUE(std::is_sorted(events.begin(), events.end(), [](const auto& a, const auto& b) {
                return a.substr(6, 2) > b.substr(6, 2);
            }));
        } else {
            EXPECT_EQ(result.recordsEmptied, 1);
            EXPECT_EQ(Record(3).substr(0, 9), "EXTE0002/");
            EXPECT_NE(Log().find(outOfOrder.substr(0, 104)), std::string::npos);
            EXPECT_EQ(dir.Read(std::string(kExtensionRepairCopyFile)).substr(256, 128), outOfOrder);
        }
    }
}

// The same two codes entered twice on one day stand at the end of the newer
// record and at the head of the older one: that is history, not a repeat,
// and the tool leaves every record as it was and says so.
TEST_F(ExtensionLinkRepairTest, TheSameTwoCodesTwiceInOneDayAreNoDuplicate) {
    const Cells twice = {Cell("DabA1X", 66), Cell("DcdB2Y", 66)};
    OpenSchool({"Brown Ann"}, Join(DetentionDays(100, 80), {"EXTE0003"}),
               {Join(twice, DetentionDays(65, 54)), Join(Join(DetentionDays(79, 68), twice), {"EXTE0002"})});
    const std::string before = dir.Read("extend.dat");
    const LinkRepairResult result = RepairExtensionLinks(ws);
    EXPECT_EQ(result.duplicatesBlanked, 0);
    EXPECT_EQ(dir.Read("extend.dat"), before);
    EXPECT_EQ(LinkRepairSummary(result), "No extension record needed a change.");

    // A record that holds the very cells of the one linking to it is a repeat.
    OpenSchool({"Brown Ann"}, Join(DetentionDays(100, 80), {"EXTE0003"}),
               {DetentionDays(79, 66), Join(DetentionDays(79, 66), {"EXTE0002"})});
    const LinkRepairResult repeated = RepairExtensionLinks(ws);
    EXPECT_EQ(repeated.duplicatesBlanked, 1);
    EXPECT_NE(Record(2).find("Duplicate extension for Brown Ann"), std::string::npos);
    EXPECT_NE(LinkRepairSummary(repeated).find(
                  "1 extension records that repeated the record linking to them blanked"),
              std::string::npos);
}

TEST_F(ExtensionLinkRepairTest, ALoopingChainEndsEveryPass) {
    OpenSchool({"Carter Cy"}, {},
               {Join(DetentionDays(87, 75), {"EXTE0003"}), Join(DetentionDays(100, 88), {"EXTE0002"})});
    EXPECT_GE(RepairExtensionLinks(ws).loopsStopped, 2);
}

TEST_F(ExtensionLinkRepairTest, AnEmptyCounterDoesNothing) {
    OpenSchool({"Brown Ann"}, {}, {});
    const std::string before = dir.Read("extend.dat");
    EXPECT_EQ(RepairExtensionLinks(ws).fileError, 0);
    EXPECT_EQ(dir.Read("extend.dat"), before);
}

}  // namespace
}  // namespace varsen::test
