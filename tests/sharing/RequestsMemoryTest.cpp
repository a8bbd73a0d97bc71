// The memory of applied requests: every identity kept (an earlier request
// that arrives late is still applied), written whole, and, damaged in any
// shape a stop or a disk leaves, never the cause of a request applied twice
// nor of requests that wait untold.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SharingFixture.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "sharing/RequestsSeen.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

using RequestsMemoryTest = SharingFixture;

TEST(RequestsSeenTest, EveryIdentityIsKeptWithItsGapsAndReadBackWhole) {
    RequestsSeen seen;
    seen.Note("ed", "run1-2");
    seen.Note("ED", "run1-5");
    seen.Note("ed", "run2-1");
    seen.Note("ed", "bad id-1");
    EXPECT_FALSE(seen.Seen("ed", "run1-1"));
    EXPECT_TRUE(seen.Seen("ed", "run1-2"));
    EXPECT_FALSE(seen.Seen("ed", "run1-3"));
    EXPECT_TRUE(seen.Seen("ed", "run1-5"));
    EXPECT_FALSE(seen.Seen("pat", "run1-2"));
    seen.Note("ed", "run1-1");
    const std::vector<std::string> lines = seen.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], kRequestsSeenHeader);
    EXPECT_EQ(lines[1], "run1 ed 2 5");  // 1 and 2 folded, 5 kept above the gap
    EXPECT_EQ(lines[2], "run2 ed 1");
    const RequestsSeen back = RequestsSeen::FromBytes(JoinCrlf(lines));
    ASSERT_TRUE(back.Sound()) << back.Damage();
    EXPECT_EQ(back.Lines(), lines);
    EXPECT_TRUE(back.Seen("ed", "run1-1"));
    EXPECT_FALSE(back.Seen("ed", "run1-3"));

    // An earlier version's file: the highest of a run counts.
    const RequestsSeen old = RequestsSeen::FromBytes("abc 17 ed\r\nabc 3 ed\r\n");
    ASSERT_TRUE(old.Sound());
    EXPECT_TRUE(old.Seen("ed", "abc-17"));
    EXPECT_FALSE(old.Seen("ed", "abc-18"));
    // Its lines joined by a cut append are damage, not a memory.
    EXPECT_FALSE(RequestsSeen::FromBytes("abc 17 edabc 18 ed\r\n").Sound());
    EXPECT_FALSE(RequestsSeen::FromBytes("abc 17 ed\r\nabc 18").Sound());
}

// Two entries of the editor, each a request of its own run.
class TwoEntries : public RequestsMemoryTest {
protected:
    void SetUp() override {
        RequestsMemoryTest::SetUp();
        MakeCurrent(editor.store, 1);
        ASSERT_TRUE(PutStudentEntry(editor, Entry("Dab1 ."), ChangeRoute::Request).added);
        ASSERT_TRUE(PutStudentEntry(editor, Entry("Dcd2 ."), ChangeRoute::Request).added);
        editor.store.CurrentRecordNumber = 0;
        sent = SharedLines("ed.req");
        ASSERT_EQ(sent.size(), 3u);  // the header and the two requests
    }
    // How often the publisher's Baker Ann holds the entry that begins so.
    int Held(const std::string& head) const {
        const StudentRecord ann = OnDisk(1);
        int times = 0;
        for (std::size_t i = 0; i < kHistoryCells; ++i)
            times += ann.Cell(i) == Entry(head);
        return times;
    }
    bool Waiting() const { return InShared("ed.req") || InShared("ed.rxx"); }
    std::vector<std::string> sent;
};

// The second request goes first (the outbox could not be read); the first
// arrives later and is applied, not taken for one sent again.
TEST_F(TwoEntries, AnEarlierRequestArrivingAfterALaterOneIsApplied) {
    Leave("ed.req", {sent[0], sent[2]});
    sharing.CheckForRequests(ws);
    Leave("ed.req", {sent[0], sent[1], sent[2]});
    sharing.CheckForRequests(ws);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(Held("Dab1 ."), 1);
    EXPECT_EQ(Held("Dcd2 ."), 1);
    EXPECT_TRUE(Logged("was applied before").size() == 1) << ::testing::PrintToString(Lines("Log.dat"));
}

// The memory damaged in every shape, in its first copy only or in both,
// and the applied requests sent again: none is applied twice; where no copy
// is sound they wait, and the user and the event log are told.
TEST_F(TwoEntries, ADamagedMemoryNeverAppliesTwiceAndNeverWaitsUntold) {
    sharing.CheckForRequests(ws);
    ASSERT_EQ(Held("Dab1 ."), 1);
    const std::string memory = dir.Read(std::string(kRequestsSeenFile));
    ASSERT_EQ(dir.Read(std::string(kRequestsSeenCopyFile)), memory);
    ASSERT_TRUE(RequestsSeen::FromBytes(memory).Sound());

    using Damage = std::function<void(const fs::path&)>;
    struct Shape {
        std::string name;
        Damage damage;
    };
    std::vector<Shape> shapes;
    for (std::size_t cut = 0; cut < memory.size(); ++cut) {
        shapes.push_back({"cut at byte " + std::to_string(cut), [&memory, cut](const fs::path& file) {
                              WriteFileAtomic(file, memory.substr(0, cut));
                          }});
    }
    shapes.push_back({"removed", [](const fs::path& file) { fs::remove(file); }});
    shapes.push_back({"a folder in its place", [](const fs::path& file) {
                          fs::remove(file);
                          fs::create_directory(file);
                      }});
    shapes.push_back({"two lines joined", [&memory](const fs::path& file) {
                          std::string joined = memory;
                          joined.erase(joined.find("\r\n"), 2);
                          WriteFileAtomic(file, joined);
                      }});
    shapes.push_back({"a number raised", [&memory](const fs::path& file) {
                          std::string raised = memory;
                          raised.replace(raised.find(" ed 2") + 4, 1, "30");
                          WriteFileAtomic(file, raised);
                      }});
    for (const bool both : {false, true}) {
        for (const Shape& shape : shapes) {
            if (both && shape.name == "removed")
                continue;  // no memory at all is a data set no request was applied to
            SCOPED_TRACE(shape.name + (both ? " (both copies)" : " (the first copy)"));
            for (const std::string_view name : {kRequestsSeenFile, kRequestsSeenCopyFile}) {
                fs::remove_all(dir / std::string(name));
                dir.Write(std::string(name), memory);
            }
            RemoveFile(dir / "Log.dat");
            fakes.prompter.messages.clear();
            ws.paths.RequestsMemoryDamageTold = false;
            shape.damage(dir / std::string(kRequestsSeenFile));
            if (both)
                shape.damage(dir / std::string(kRequestsSeenCopyFile));

            Leave("ed.req", sent);  // sent again
            fakes.prompter.answers = {MsgAnswer::Ok};
            sharing.CheckForRequests(ws);
            EXPECT_EQ(Held("Dab1 ."), 1);
            EXPECT_EQ(Held("Dcd2 ."), 1);
            if (!Waiting()) {
                EXPECT_TRUE(fakes.prompter.messages.empty());
                fakes.prompter.answers.clear();
                // A sound copy was taken up in the place of the damaged one.
                EXPECT_EQ(dir.Read(std::string(kRequestsSeenFile)), memory);
                continue;
            }
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_NE(fakes.prompter.messages[0].text.find("is damaged"), std::string::npos)
                << fakes.prompter.messages[0].text;
            EXPECT_EQ(Logged("Requests wait: the memory of applied requests").size(), 1u);
            // Told once: the next check says nothing more, and still applies nothing.
            sharing.CheckForRequests(ws);
            EXPECT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(Held("Dab1 ."), 1);
            RemoveFile(shared() / "ed.req");
        }
    }
}

}  // namespace
}  // namespace varsen::test
