#include <gtest/gtest.h>

#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/formats/CallHome.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::TempDir;

constexpr int kToday = 100;
const std::string kName = "Lane Ruth";

class CallHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.paths.WorkingDir = dir.Path();
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.CurrentStudent = StudentRecord::NewStudent(kName, "AB", 30, false);
        ws.store.CurrentRecordNumber = 0;
        ws.dates.dj = EncodeDayNumber(kToday);
        ws.site.CallHomeDays = 21;
        ws.site.CallHomeEvents = 3;
        ws.staff.rows = {{"a1", "smit"}, {"c1", "cole"}, {"o1", "offi*"}};
    }
    // Puts one entry in front of the history, as the encoders do.
    void Put(char kind, const std::string& staffKey, char code, int daysAgo) {
        ASSERT_TRUE(
            AddHistoryEntries(ws, std::string(1, code), EncodeDayNumber(kToday - daysAgo), "", staffKey, kind)
                .Ok());
    }
    std::string Request(const std::string& key) const { return CallHomeRequestLine(key, kName); }
    // The check as the encoders run it on the current student.
    CallHomeResult Check() {
        return CheckCallHome({ws.store.CurrentStudent,
                              ws.store.extensions,
                              ws.staff,
                              ws.site,
                              ws.settings.SpecialRequest,
                              ws.dates.dj,
                              ws.paths.WorkingDir,
                              {}});
    }

    TempDir dir;
    Workspace ws;
};

TEST(CallHomeLines, LayoutOfRequestAndAlertLines) {
    EXPECT_EQ(CallHomeRequestLine("a1", "Lane Ruth"), "a1Lane Ruth                   ");
    EXPECT_EQ(CounselorAlertLine("Lane Ruth"), "..Lane Ruth                   ");
    EXPECT_EQ(CounselorAlertLine(std::string(40, 'x')).size(), 30u);
}

TEST_F(CallHomeTest, ThirdEntryByTheSameStaffWithinTheWindowAddsOneRequest) {
    for (int oldest : {20, 21}) {
        ws.store.CurrentStudent = StudentRecord::NewStudent(kName, "AB", 30, false);
        dir.Write("callhome.dat", "zzzzz\r\n");
        Put('D', "a1", 'B', oldest);
        Put('D', "c1", 'B', 10);
        Put('T', "a1", 'q', 5);
        Put('D', "a1", 'B', 0);

        CallHomeResult r = Check();
        EXPECT_EQ(r.StaffLookupResult, "a1");
        if (oldest == 20) {
            EXPECT_EQ(r.appended, std::vector<std::string>{Request("a1")});
            EXPECT_EQ(dir.Read("callhome.dat"), "zzzzz\r\n" + Request("a1") + "\r\n");
        } else {
            EXPECT_TRUE(r.appended.empty()) << "an entry 21 days old counted";
        }
    }
}

TEST_F(CallHomeTest, ExemptStaffNeverCauseARequest) {
    ws.site.CallHomeInfractionCodes = "K";
    Put('D', "o1", 'B', 2);
    Put('D', "o1", 'B', 1);
    Put('D', "o1", 'K', 0);
    CallHomeResult r = Check();
    EXPECT_EQ(r.StaffLookupResult, "o1");
    EXPECT_TRUE(r.appended.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "callhome.dat"));
}

TEST_F(CallHomeTest, ACallHomeCodeAddsARequestAtOnceFromTheListOfItsKind) {
    ws.site.CallHomeInfractionCodes = "K";
    ws.site.CallHomeMinorCodes = "q";
    struct Case {
        char kind, code;
        bool request;
    };
    const Case cases[] = {
        {'T', 'q', true},   // minor call-home code
        {'T', 'K', false},  // an infraction's call-home code means nothing on a minor entry
        {'D', 'K', true},
        {'D', 'q', false},
    };
    for (const Case& c : cases) {
        ws.store.CurrentStudent = StudentRecord::NewStudent(kName, "AB", 30, false);
        Put(c.kind, "c1", c.code, 0);
        CallHomeResult r = Check();
        EXPECT_EQ(r.appended.size(), c.request ? 1u : 0u) << c.kind << c.code;
    }
}

TEST_F(CallHomeTest, CounselorAlertWithOptionO) {
    Put('D', "c1", 'B', 3);
    Put('T', "o1", 'q', 2);
    Put('M', "a1", 'B', 1);  // a further code of the event below: not counted
    Put('T', "a1", 'q', 1);

    EXPECT_TRUE(Check().appended.empty());

    ws.settings.SpecialRequest = "xo";
    CallHomeResult r = Check();
    EXPECT_EQ(r.appended, std::vector<std::string>{CounselorAlertLine(kName)});
}

TEST_F(CallHomeTest, TheWalkGoesOnThroughTheExtensionRecords) {
    // The two oldest entries by a1 end up in the extension record when the
    // 22nd entry spills the history; the newest is the third by a1.
    Put('D', "a1", 'B', 9);
    Put('D', "a1", 'B', 8);
    for (int i = 0; i < 20; ++i)
        Put('D', "c1", 'B', 7);
    ASSERT_EQ(ws.store.CurrentStudent.Cell(8), "EXTE0002");
    Put('D', "a1", 'B', 0);

    CallHomeResult r = Check();
    EXPECT_EQ(r.appended, std::vector<std::string>{Request("a1")});
    EXPECT_FALSE(r.chainDamaged);

    // An extension record whose newest entry is later than the last entry
    // walked is out of order and passed over.
    ExtensionRecord extension(ws.store.extensions.Read(2));
    std::string cells = extension.Cells();
    cells.replace(6, 2, EncodeDayNumber(kToday));
    extension.SetCells(cells);
    ASSERT_EQ(ws.store.extensions.Write(2, extension.Bytes()), 0);
    EXPECT_TRUE(Check().appended.empty());
}

TEST_F(CallHomeTest, ALoopingChainEndsTheWalk) {
    std::string cells;
    for (int i = 0; i < 13; ++i)
        cells += "Da1B ." + EncodeDayNumber(kToday - 1);
    cells += "EXTE0002";  // links back to itself
    ASSERT_EQ(ws.store.extensions.Write(1, ExtensionRecord::Counter(2).Bytes()), 0);
    ASSERT_EQ(ws.store.extensions.Write(2, ExtensionRecord::FromSpill(cells, kName).Bytes()), 0);
    ws.store.CurrentStudent.SetCell(0, "Dc1B ." + EncodeDayNumber(kToday));
    ws.store.CurrentStudent.SetCell(1, "EXTE0002");
    ws.site.CallHomeEvents = 30;  // more than the chain holds, so only the loop can end the walk

    CallHomeResult r = Check();
    EXPECT_TRUE(r.chainDamaged);
    EXPECT_TRUE(r.appended.empty());
}

TEST_F(CallHomeTest, AClearedListFollowedByTwoRequests) {
    ASSERT_EQ(AppendCallHome(dir.Path(), {Request("c1")}), 0);  // a missing file starts with its end line
    EXPECT_EQ(CallHomeRequestCount(dir.Path()), 1);

    ASSERT_EQ(ClearCallHomeList(dir.Path()), 0);
    EXPECT_EQ(CallHomeRequestCount(dir.Path()), 0);
    ASSERT_EQ(AppendCallHome(dir.Path(), {Request("c1")}), 0);
    ASSERT_EQ(AppendCallHome(dir.Path(), {Request("a1")}), 0);
    EXPECT_EQ(dir.Read("callhome.dat"), "zzzzz\r\n" + Request("c1") + "\r\n" + Request("a1") + "\r\n");
    EXPECT_EQ(CallHomeRequestCount(dir.Path()), 2);

    // Readers see alerts first, then the requests in order, each once.
    ASSERT_EQ(AppendCallHome(dir.Path(), {Request("a1"), CounselorAlertLine(kName)}), 0);
    EXPECT_EQ(ReadCallHomeList(dir.Path()),
              (std::vector<std::string>{CounselorAlertLine(kName), Request("a1"), Request("c1")}));
    EXPECT_EQ(CallHomeRequestCount(dir.Path()), 4);
}

}  // namespace
}  // namespace varsen
