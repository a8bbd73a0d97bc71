// The analysis scans and the bonus award make each student current only for
// as long as they work on it, if at all: afterwards the record that was
// current before is current again, and with none before, none is (the
// publisher applies no request while a record is current).
#include <gtest/gtest.h>

#include <functional>

#include "analysis/AdminReport.h"
#include "analysis/AnalysisScan.h"
#include "analysis/BonusPoints.h"
#include "analysis/ConsequenceReport.h"
#include "analysis/Ethnicity.h"
#include "analysis/EventReports.h"
#include "analysis/FrequentInfractions.h"
#include "analysis/RankOrder.h"
#include "store/StoreFilesFixture.h"
#include "store/records/CurrentStudent.h"
#include "support/CurrentStudentWork.h"

namespace varsen::test {
namespace {

class AnalysisWorkCurrentStudentTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.site.InfractionCodes = "0bc";
        ws.site.InfractionDemerits = "025";
        ws.settings.GradeSpan = "789";
        const int today = DecodeDayNumber(ws.dates.dj);
        std::vector<StudentRecord> records;
        for (const char* name : {"Ames Al", "Bell Bo", "Cole Cy"}) {
            StudentRecord r = Student(name);
            r.SetGradeCode("7");
            r.SetEthnicCode("HI");
            r.SetDemerits("99");  // stale: the ethnicity scan writes it back brought up to date
            r.SetCell(0, Cell("Dabc@.", today));
            records.push_back(r);
        }
        records.push_back(Marker());
        OpenStudents(records, 3);
        const DateCheckResult range =
            CheckAnalysisDates(ws, DefaultDateRange(ws).from, DefaultDateRange(ws).to);
        ASSERT_EQ(range.check, DateCheck::Run);
        fromDay = range.fromDay;
        toDay = range.toDay;
    }
    RankOptions Ranks() const {
        RankOptions o;
        o.grades = "7";
        o.fromDay = fromDay;
        o.toDay = toDay;
        return o;
    }
    int fromDay = 0, toDay = 0;
};

TEST_F(AnalysisWorkCurrentStudentTest, EachPieceOfWorkGivesTheCurrentRecordBack) {
    const NamedWork work = {
        {"ethnicity", [&] { EXPECT_TRUE(ScanEthnicity(ws, EthnicMode::Ethnic).built); }},
        {"group memberships", [&] { EXPECT_TRUE(ScanEthnicity(ws, EthnicMode::Group).built); }},
        {"rank order", [&] { EXPECT_EQ(ScanRankOrder(ws, Ranks()).size(), 3u); }},
        {"bonus award",
         [&] {
             fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
             const std::vector<RankEntry> list = BonusCandidates(ScanRankOrder(ws, Ranks()), 99);
             EXPECT_EQ(AwardBonusPoints(ws, list, {"1", ws.dates.dt}).awarded, 3);
         }},
        {"event counts",
         [&] { EXPECT_FALSE(ScanEventCounts(ws, EventKind::Infractions, "7", fromDay, toDay).cancelled); }},
        {"consequence counts",
         [&] {
             ScanConsequenceCounts(ws, {"7", "@", ConsequenceCount::Both, fromDay, toDay}, nullptr);
         }},
        {"direct assignments",
         [&] {
             ScanDirectAssignments(ws, {"7", fromDay, toDay, false});
         }},
        {"frequent infractions",
         [&] {
             const FrequentSettings settings{FrequentKind::Infractions, "c", 1, "7", fromDay, toDay};
             EXPECT_EQ(ScanFrequent(ws, settings, false, "").listed.size(), 3u);
         }},
    };
    ExpectCurrentStudentGivenBack(ws, work, [&](long n) { return OnDisk(n).Bytes(); });
}

}  // namespace
}  // namespace varsen::test
