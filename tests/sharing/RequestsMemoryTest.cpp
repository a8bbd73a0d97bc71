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
#include "sharing/PublishSequence.h"
#include "sharing/requests/RequestsSeen.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

using RequestsMemoryTest = SharingFixture;

// The run of the identity of a request line ("<run>-<number>").
std::string IdentityRun(const std::string& line) {
    const ReadRequest read = ReadRequestLine(line);
    const std::string id = read.request ? read.request->id : std::string();
    return id.substr(0, id.rfind('-'));
}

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

    // This version's file begins with its header: lines without it are damage.
    EXPECT_FALSE(RequestsSeen::FromBytes("abc 17 ed\r\n").Sound());
}

// An earlier version's file, read as it meant: the highest number of a run
// counts; it appended a line once its request was applied, so a last line
// cut short was not applied yet and is passed over, and an empty file is a
// memory of nothing. Only a line that cannot be read is damage.
TEST(RequestsSeenTest, AnEarlierVersionsFileIsReadAsItMeant) {
    struct Case {
        std::string bytes;
        bool sound;
        std::vector<std::string> seen, unseen;
    };
    const std::vector<Case> cases{
        {"abc 17 ed\r\nabc 3 ed\r\n", true, {"abc-17", "abc-1"}, {"abc-18"}},
        {"abc 17 ed\nabc 19 ed\n", true, {"abc-19"}, {"abc-20"}},
        {"abc 17 ed\r\nabc 18", true, {"abc-17"}, {"abc-18"}},
        {"abc 17 ed\r\nabc 18 ed", true, {"abc-17"}, {"abc-18"}},
        {"abc 17 ed\r", true, {}, {"abc-17", "abc-1"}},
        {"abc 17 ed\r\n\r\nxyz 2 pat\r\n", true, {"abc-17"}, {"xyz-1"}},
        {"", true, {}, {"abc-1"}},
        {"\r\n", true, {}, {"abc-1"}},
        {"abc 17 edabc 18 ed\r\n", false, {}, {}},
        {"abc x ed\r\nabc 18 ed\r\n", false, {}, {}},
        {"abc 17 ed\r\nabc 18 ed\r\nab", true, {"abc-18"}, {"abc-19"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const RequestsSeen old = RequestsSeen::FromEarlierVersionBytes(c.bytes);
        ASSERT_EQ(old.Sound(), c.sound) << old.Damage();
        for (const std::string& id : c.seen)
            EXPECT_TRUE(old.Seen("ed", id)) << id;
        for (const std::string& id : c.unseen)
            EXPECT_FALSE(old.Seen("ed", id)) << id;
    }
}

// The recent runs, once many, are folded into the year's: a run's numbers
// split between the two lines are joined, and nothing is forgotten.
TEST(RequestsSeenTest, RecentRunsFoldIntoTheYearsWithoutLosingANumber) {
    RequestsSeen seen = RequestsSeen::FromBytes(JoinCrlf([] {
        RequestsSeen year;
        year.Note("ed", "first-1");
        year.Note("ed", "first-4");
        return year.Lines();
    }()));
    ASSERT_TRUE(seen.Sound());
    seen.Note("ed", "first-2");
    for (std::size_t run = 0; run <= RequestsSeen::kRecentRunsBeforeFolding; ++run)
        seen.Note("ed", "r" + std::to_string(run) + "-1");
    for (const char* id : {"first-1", "first-2", "first-4", "r0-1", "r64-1"})
        EXPECT_TRUE(seen.Seen("ed", id)) << id;
    EXPECT_FALSE(seen.Seen("ed", "first-3"));
    const std::vector<std::string> lines = seen.Lines();
    EXPECT_EQ(lines[1], "first ed 2 4");
    EXPECT_EQ(lines.size(), RequestsSeen::kRecentRunsBeforeFolding + 4);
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
    // The check noted the two requests among the recent runs.
    const std::string memory = dir.Read(std::string(kRequestsRecentFile));
    ASSERT_EQ(dir.Read(std::string(kRequestsRecentCopyFile)), memory);
    ASSERT_TRUE(RequestsSeen::FromBytes(memory).Sound());
    ASSERT_FALSE(fs::exists(dir / std::string(kRequestsSeenFile)));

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
    // The memory held as recent runs, or as the year's (folded in).
    const std::vector<std::pair<std::string_view, std::string_view>> files{
        {kRequestsRecentFile, kRequestsRecentCopyFile}, {kRequestsSeenFile, kRequestsSeenCopyFile}};
    for (const auto& [first, copy] : files)
        for (const bool both : {false, true}) {
            for (const Shape& shape : shapes) {
                if (both && shape.name == "removed")
                    continue;  // no memory at all is a data set no request was applied to
                SCOPED_TRACE(shape.name + (both ? " (both copies of " : " (the first copy of ") +
                             std::string(first) + ")");
                for (const auto& [name, copyName] : files) {
                    for (const std::string_view file : {name, copyName})
                        fs::remove_all(dir / std::string(file));
                }
                for (const std::string_view file : {first, copy})
                    dir.Write(std::string(file), memory);
                RemoveFile(dir / "Log.dat");
                fakes.prompter.messages.clear();
                ws.paths.RequestsMemoryDamageTold = false;
                shape.damage(dir / std::string(first));
                if (both)
                    shape.damage(dir / std::string(copy));

                Leave("ed.req", sent);  // sent again
                fakes.prompter.answers = {MsgAnswer::Ok};
                sharing.CheckForRequests(ws);
                EXPECT_EQ(Held("Dab1 ."), 1);
                EXPECT_EQ(Held("Dcd2 ."), 1);
                if (!Waiting()) {
                    EXPECT_TRUE(fakes.prompter.messages.empty());
                    fakes.prompter.answers.clear();
                    // A sound copy was taken up in the place of the damaged one.
                    EXPECT_EQ(dir.Read(std::string(first)), memory);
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

// A memory no copy of which can stand in for the other (both removed, both
// cut, two copies that disagree, an earlier version's file), against the
// latest publication of the shared folder. It is taken from the publication
// when that is this data's: this data was published as it, and nothing
// applied here since (a kept applied file) is missing from it. Otherwise the
// requests wait, and the user is told which files are damaged and what the
// school can do. A file never written is no damage, and an earlier
// version's file is read as it meant. Never is a request applied twice, nor
// one not applied yet taken for one sent again.
TEST_F(TwoEntries, AMemoryNoCopyStandsInForIsTakenFromItsPublicationOrWaitsTold) {
    sharing.CheckForRequests(ws);
    ASSERT_EQ(Held("Dab1 ."), 1);
    const std::string memory = dir.Read(std::string(kRequestsRecentFile));
    const std::string run = IdentityRun(sent[1]);
    // A third entry of the editor's run, which the publisher has not applied.
    MakeCurrent(editor.store, 1);
    ASSERT_TRUE(PutStudentEntry(editor, Entry("Dab3 ."), ChangeRoute::Request).added);
    editor.store.CurrentRecordNumber = 0;
    const std::string third = SharedLines("ed.req").back();
    const std::string students = dir.Read("maindata.dat");
    const std::string extensions = dir.Read("extend.dat");

    const std::string empty = JoinCrlf(RequestsSeen().Lines());
    // The memory with numbers 3 to 30 of the run marked seen, under an end
    // line made again to match: it reads whole.
    const std::string raised = [&] {
        RequestsSeen more = RequestsSeen::FromBytes(memory);
        for (int n = 3; n <= 30; ++n)
            more.Note("ed", run + "-" + std::to_string(n));
        return JoinCrlf(more.Lines());
    }();
    const auto put = [&](std::string_view name, const std::string& bytes) {
        ASSERT_EQ(WriteFileAtomic(dir / std::string(name), bytes), kFileOk);
    };
    const auto remove = [&](std::string_view name) { fs::remove_all(dir / std::string(name)); };
    const std::string recent(kRequestsRecentFile), recentCopy(kRequestsRecentCopyFile);
    const std::string year(kRequestsSeenFile), yearCopy(kRequestsSeenCopyFile), old(kOldRequestsSeenFile);

    // How the working folder holds the memory before the damage.
    enum class Layout { Recent, Folded, Earlier };
    enum class Publication { None, Ours, Another, OursAppliedSince };
    enum class Outcome { Applied, Taken, Waits };
    struct Case {
        std::string name;
        Layout layout;
        std::function<void()> damage;
        Publication publication;
        Outcome outcome;
        std::vector<std::string> named;  // the files the user is told are damaged
        bool sentAgain = true;           // the two applied requests come again before the third
    };
    const auto removePair = [&](const std::string& a, const std::string& b) {
        return [&, a, b] {
            remove(a);
            remove(b);
        };
    };
    const auto cutPair = [&](const std::string& a, const std::string& b) {
        return [&, a, b] {
            put(a, memory.substr(0, memory.size() / 2));
            put(b, memory.substr(0, memory.size() / 3));
        };
    };
    const auto nothing = [] {};
    std::vector<Case> cases;
    const auto add = [&](std::string name, Layout layout, std::function<void()> damage,
                         Publication publication, Outcome outcome, std::vector<std::string> named,
                         bool sentAgain = true) {
        cases.push_back(
            {std::move(name), layout, std::move(damage), publication, outcome, std::move(named), sentAgain});
    };
    add("the recent pair removed, its publication this data's", Layout::Recent,
        removePair(recent, recentCopy), Publication::Ours, Outcome::Taken, {});
    // Data that do not come from the publication may never have had a memory.
    add("the recent pair removed, the publication another data's", Layout::Recent,
        removePair(recent, recentCopy), Publication::Another, Outcome::Applied, {}, false);
    add("the recent pair removed, requests applied since the publication", Layout::Recent,
        removePair(recent, recentCopy), Publication::OursAppliedSince, Outcome::Waits, {recent, recentCopy});
    add("the year's pair removed, its publication this data's", Layout::Folded, removePair(year, yearCopy),
        Publication::Ours, Outcome::Taken, {});
    add("the year's pair removed, requests applied since the publication", Layout::Folded,
        removePair(year, yearCopy), Publication::OursAppliedSince, Outcome::Waits, {year, yearCopy});
    add("no year's file ever written, nor published", Layout::Recent, nothing, Publication::Ours,
        Outcome::Applied, {});
    add("both copies cut, no publication", Layout::Recent, cutPair(recent, recentCopy), Publication::None,
        Outcome::Waits, {recent, recentCopy});
    add("both copies cut, its publication this data's", Layout::Recent, cutPair(recent, recentCopy),
        Publication::Ours, Outcome::Taken, {});
    add("the first copy raised under a new end line", Layout::Recent, [&] { put(recent, raised); },
        Publication::None, Outcome::Waits, {recent, recentCopy});
    add("the copy raised under a new end line", Layout::Folded, [&] { put(yearCopy, raised); },
        Publication::Another, Outcome::Waits, {year, yearCopy});
    add("the first copy raised, its publication this data's", Layout::Recent, [&] { put(recent, raised); },
        Publication::Ours, Outcome::Taken, {});
    add("an earlier version's file cut in its last line", Layout::Earlier,
        [&] { put(old, run + " 2 ed\r\n" + run + " 3 e"); }, Publication::None, Outcome::Applied, {});
    add(
        "an earlier version's file empty", Layout::Earlier, [&] { put(old, ""); }, Publication::None,
        Outcome::Applied, {}, false);
    add("an earlier version's file with a line that cannot be read", Layout::Earlier,
        [&] { put(old, run + " 2 ed\r\n" + run + " two ed\r\n"); }, Publication::None, Outcome::Waits, {old});
    const PublishSequence sequence{"AC", 2};
    const std::string ending = PublishedSetEnding(sequence, ws.dates.VRSDIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The publisher's data as the first check left them.
        ws.store.students.Close();
        ws.store.extensions.Close();
        put("maindata.dat", students);
        put("extend.dat", extensions);
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = 3;
        for (const auto& entry : fs::directory_iterator(shared())) {
            if (entry.path().filename() != "cntrl.csv" && entry.path().extension() != ".pub")
                fs::remove_all(entry.path());
        }
        for (const std::string& file : {recent, recentCopy, year, yearCopy, old})
            remove(file);
        if (c.layout == Layout::Recent) {
            put(recent, memory);
            put(recentCopy, memory);
        } else if (c.layout == Layout::Folded) {
            put(year, memory);
            put(yearCopy, memory);
            put(recent, empty);
            put(recentCopy, empty);
        }
        if (c.publication != Publication::None) {
            put("shared/" + PublishedStudentFileName(sequence, ws.dates.VRSDIR), students);
            for (const std::string& file : {recent, recentCopy, year, yearCopy}) {
                if (fs::exists(dir / file))
                    put("shared/" + WithEnding(file, ending), dir.Read(file));
            }
            put("shared/" + WithEnding(kDateFile, ending), "");
        }
        const bool ours =
            c.publication == Publication::Ours || c.publication == Publication::OursAppliedSince;
        ASSERT_EQ(WritePublishSequenceFile(dir / "pubseq.dat", {ours ? "AC2" : "AC1", "07-01-01"}), kFileOk);
        if (c.publication == Publication::OursAppliedSince)
            Leave("ed.rxa", {sent[0], third});
        c.damage();
        RemoveFile(dir / "Log.dat");
        fakes.prompter.messages.clear();
        ws.paths.RequestsMemoryDamageTold = false;

        Leave("ed.req", c.sentAgain ? std::vector<std::string>{sent[0], sent[1], sent[2], third}
                                    : std::vector<std::string>{sent[0], third});
        fakes.prompter.answers = {MsgAnswer::Ok};
        sharing.CheckForRequests(ws);
        EXPECT_EQ(Held("Dab1 ."), 1);
        EXPECT_EQ(Held("Dcd2 ."), 1);
        if (c.outcome != Outcome::Waits) {
            EXPECT_FALSE(Waiting());
            EXPECT_EQ(Held("Dab3 ."), 1);
            EXPECT_TRUE(fakes.prompter.messages.empty())
                << (fakes.prompter.messages.empty() ? "" : fakes.prompter.messages[0].text);
            EXPECT_EQ(Logged("taken from the latest publication").size(),
                      c.outcome == Outcome::Taken ? 1u : 0u);
            continue;
        }
        EXPECT_TRUE(Waiting());
        EXPECT_EQ(Held("Dab3 ."), 0);
        if (fakes.prompter.messages.size() != 1u) {
            ADD_FAILURE() << "told " << fakes.prompter.messages.size() << " times";
            continue;
        }
        const std::string& told = fakes.prompter.messages[0].text;
        EXPECT_NE(told.find("is damaged"), std::string::npos) << told;
        for (const std::string& file : {recent, recentCopy, year, yearCopy, old}) {
            const bool named = std::find(c.named.begin(), c.named.end(), file) != c.named.end();
            EXPECT_EQ(told.find(file) != std::string::npos, named) << file << " in: " << told;
        }
        EXPECT_NE(told.find(c.publication == Publication::None ? "Roll Back Data" : "latest publication"),
                  std::string::npos)
            << told;
        EXPECT_EQ(Logged("Requests wait: the memory of applied requests").size(), 1u);
    }
}

}  // namespace
}  // namespace varsen::test
