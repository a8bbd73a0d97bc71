// The group windows' work makes each student current only for as long as it
// works on it: afterwards the record that was current before is current
// again, and with none before, none is.
#include <gtest/gtest.h>

#include <functional>

#include "entry/EncoderFixture.h"
#include "groups/AutoFlag.h"
#include "groups/GroupReports.h"
#include "groups/MemberList.h"
#include "printing/StudentReport.h"
#include "store/records/CurrentStudent.h"
#include "store/records/Names.h"
#include "support/CurrentStudentWork.h"

namespace varsen::test {
namespace {

class GroupWorkCurrentStudentTest : public EncoderFixture {
protected:
    // The roll key and the one history entry are set before Open(), so that the roll list finds
    // all three students and each has something to report.
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.PageWidth = fakes.printer.pageWidth;
        for (StudentRecord& s : students) {
            s.SetRollStaffKey("ab");
            s.SetHistory(History({"DabA1." + Day(2)}));
        }
        Open();
    }
    // One marked row for each record, numbered from 1 as the store counts them, with the name read
    // back from disk and turned to its "Last, First" form.
    std::vector<ReportListItem> Items() {
        std::vector<ReportListItem> items;
        for (long n = 1; n <= ws.store.RecordCount; ++n)
            items.push_back({n, NameToLastCommaFirst(OnDisk(n).StudentName()), true});
        return items;
    }
};

TEST_F(GroupWorkCurrentStudentTest, EachPieceOfWorkGivesTheCurrentRecordBack) {
    std::vector<long> summarised;
    // Each piece also checks its own result; without that, work that did nothing would trivially
    // leave the current record as it was.
    const NamedWork work = {
        {"member list",
         [&] {
             MemberListRequest roll;
             roll.kind = ListKind::Roll;
             roll.item = "abc";
             EXPECT_EQ(BuildMemberList(ws, roll).rows.size(), 3u);
         }},
        {"automatic flagging",
         [&] {
             std::vector<AutoFlagMember> members;
             for (const ReportListItem& item : Items())
                 members.push_back(
                     {item.recordNumber, item.displayName, OnDisk(item.recordNumber).StudentNumber()});
             // With no prompting, one KeepRolling() call gets through to the last member: it
             // returns false, and record 3 already has its X.
             AutoFlagRun run(ws, {'X', FlagWay::NoPrompting}, members);
             ASSERT_TRUE(run.Begin());
             EXPECT_FALSE(run.KeepRolling());
             EXPECT_EQ(OnDisk(3).Flags().front(), 'X');
         }},
        {"group reports",
         [&] {
             const ReportPeriod full = ReadReportPeriod(ws, ReportChoice::Full, "", "");
             EXPECT_EQ(PrintGroupReports(ws, Items(), full, false).printed, 3);
         }},
        {"summaries",
         [&] {
             summarised.clear();
             // The callback notes the current record while the work is going on, which shows that
             // the students really do become current in turn.
             EXPECT_EQ(PrintMemberSummaries(ws, Items(),
                                            [&] { summarised.push_back(ws.store.CurrentRecordNumber); }),
                       3);
             EXPECT_EQ(summarised, (std::vector<long>{1, 2, 3}));
         }},
    };
    ExpectCurrentStudentGivenBack(ws, work, [&](long n) { return OnDisk(n).Bytes(); });
}

}  // namespace
}  // namespace varsen::test
