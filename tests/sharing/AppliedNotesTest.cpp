// The publisher's note of how far it applied a request file it holds
// (RequestsApplied.txt in its working folder), as an earlier version of the
// program wrote it: one line for every line it applied, where this version
// keeps one line for the file. A check of that version stopped part way is
// finished by this one with each request applied exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharingFixture.h"
#include "store/opening/RecordLookup.h"

namespace varsen::test {
namespace {

using AppliedNotesTest = SharingFixture;

// The older check took each line alone: "B n" in the progress, then the
// line's change with its own note "<token> n", then "D n". It is stopped
// after each of those writes in turn; the next check applies every line
// that was not, and none that was.
TEST_F(AppliedNotesTest, ACheckOfTheOlderNotesStoppedAtAnyStepIsFinishedExactlyOnce) {
    const std::vector<std::string> entries{Entry("Dab1 ."), Entry("Dcd2 ."), Entry("Dab3 ."),
                                           Entry("Dcd4 .")};
    std::vector<std::string> request{"Request"};
    for (const std::string& entry : entries)
        request.push_back(EditorLine("EVE", "ed", {entry + "[1001]"}));
    const std::size_t lastLine = request.size();
    const std::string token = "4242-1-7";

    for (std::size_t stopped = 2; stopped <= lastLine; ++stopped) {
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE("stopped at line " + std::to_string(stopped) + ", after its " +
                         (step == 0   ? "begun mark"
                          : step == 1 ? "note"
                                      : "done mark"));
            // What the older check wrote before the stop.
            std::vector<std::string> progress{"taken " + token};
            std::vector<std::string> notes{"0000-0-0 2"};  // another file's note stays its own
            StudentRecord ann = Student("Baker Ann", "1001");
            for (std::size_t n = 2; n <= stopped; ++n) {
                progress.push_back("B " + std::to_string(n));
                if (n == stopped && step == 0)
                    break;
                ann.SetHistory(entries[n - 2] + ann.History().substr(0, kHistoryLength - kHistoryCellLength));
                notes.push_back(token + " " + std::to_string(n));
                if (n == stopped && step == 1)
                    break;
                progress.push_back("D " + std::to_string(n));
            }
            ASSERT_EQ(ws.store.students.Write(1, ann.Bytes()), kFileOk);
            Leave("ed.rxx", request);
            Leave("ed.rxp", progress);
            dir.Write("RequestsApplied.txt", JoinCrlf(notes));

            sharing.CheckForRequests(ws);
            const StudentRecord after = OnDisk(FindRecordByNumber(ws, "1001"));
            for (std::size_t i = 0; i < entries.size(); ++i)
                EXPECT_EQ(after.Cell(i), entries[entries.size() - 1 - i]) << "cell " << i;
            EXPECT_EQ(after.Cell(entries.size()), std::string(kHistoryCellLength, '/'));
            EXPECT_TRUE(Refusals("ed").empty()) << ::testing::PrintToString(Refusals("ed"));
            EXPECT_FALSE(InShared("ed.rxx"));
            EXPECT_FALSE(InShared("ed.rxp"));
            RemoveFile(shared() / "ed.ack");
        }
    }
}

}  // namespace
}  // namespace varsen::test
