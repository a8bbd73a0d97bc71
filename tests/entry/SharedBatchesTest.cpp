/*
 * Exercises batches and messages that workstations pass to each other as files in a shared folder.
 * An editor's FinishBatch leaves a .put file in Alt, the publisher's LoadAltEntry renames it to
 * .del and returns its lines, and the publisher's own FinishBatch enters them and removes the .del
 * files. HandBackLoadedBatches turns .del back into .put when the publisher stopped in between.
 * Messages go from SendMessage to CheckMyMessages through a file named after addressee and sender.
 * Each station works on its own copy of the data files, so entries reach the publisher's records
 * through the shared folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "EncoderFixture.h"
#include "base/Text.h"
#include "entry/EntryNotes.h"
#include "entry/FinishBatch.h"
#include "entry/Messages.h"
#include "entry/SharedBatches.h"
#include "store/StandAloneSharing.h"
#include "store/formats/StaffTable.h"
#include "support/ProgressWatch.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The sharing users as the user table would give them; the contributors
// among them make no change to a discipline history.
class KnownUsers : public StandAloneSharing {
public:
    KnownUsers(std::set<std::string> ids, std::set<std::string> contributors = {})
        : ids_(std::move(ids)), contributors_(std::move(contributors)) {}
    // Just the id asked about is put in lower case, so the sets have to be filled with lower-case
    // ids; an id stored with a capital would not be found.
    bool KnownSender(Workspace&, std::string_view userId) override {
        return ids_.count(LowerAscii(userId)) > 0;
    }
    // An unknown user is refused for every kind of change, a contributor for discipline changes
    // alone. The two refusals lead to different log texts when a batch is loaded.
    bool SenderMaySend(Workspace& ws, std::string_view userId, ChangeKind kind) override {
        return KnownSender(ws, userId) &&
               !(kind == ChangeKind::Discipline && contributors_.count(LowerAscii(userId)) > 0);
    }

private:
    std::set<std::string> ids_;
    std::set<std::string> contributors_;
};

// The publisher "pat" in the fixture's working folder, and editor
// workstations with working folders of their own, all sharing dir/shared.
class SharedBatchesTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // This path ends in a slash and the one in EntryBatchTest does not; batch handling has to
        // cope with both.
        ws.paths.SharingPath = (dir / "shared").string() + "/";
        ws.paths.NetUserStatus = "Publish";
        ws.paths.UserId = "pat";
        ws.sharingStartUp = &known;
        fs::create_directories(dir / "shared");
        Open();
    }

    // A workstation with its own copy of the data set, as it downloaded it.
    std::unique_ptr<Workspace> Station(const std::string& user) {
        // Call this once for each user, or remove the user's folder first: copy_file fails when
        // the target exists. The copies show the data as it stands at the call, so what the
        // publisher enters later does not appear in them.
        auto station = std::make_unique<Workspace>();
        const fs::path folder = dir / user;
        fs::create_directories(folder);
        for (const char* file : {"maindata.dat", "extend.dat", "teacher.dat"})
            fs::copy_file(dir / file, folder / file);
        station->platform = ws.platform;
        station->dates = ws.dates;
        station->site = ws.site;
        station->settings = ws.settings;
        // Windows and timers are the fixture's own objects, shared by the stations and the
        // publisher.
        station->storeWindows = &windows;
        station->timers = &timers;
        station->sharingStartUp = &known;
        station->StartUpTrace = false;
        station->paths.WorkingDir = folder;
        station->paths.SharingPath = ws.paths.SharingPath;
        station->paths.NetUserStatus = "Edit";
        station->paths.UserId = user;
        // EXPECT is used because an ASSERT macro returns without a value and cannot stand in a
        // function that returns a station.
        EXPECT_EQ(LoadStaffTable(station->staff, station->paths.WorkingDir), StaffFileStatus::Complete);
        EXPECT_EQ(station->store.students.Open(folder / "maindata.dat", kStudentRecordLength), 0);
        EXPECT_EQ(station->store.extensions.Open(folder / "extend.dat", kExtensionRecordLength), 0);
        // Valid because the station's data files are copies of the publisher's and hold the same
        // records.
        station->store.RecordCount = ws.store.RecordCount;
        return station;
    }

    static EntryBatch Batch(std::vector<BatchEntry> entries) { return EntryBatch{std::move(entries)}; }

    // The error code keeps a missing folder from throwing, so an empty list can mean either no
    // files or no folder. The sort is needed because directory order is unspecified; it puts a
    // plus before letters and before the dot, so +kim.put and kim+.put both come ahead of kim.put.
    std::vector<std::string> Folder(const std::string& name = "Alt") const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir / "shared" / name, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The history cells that hold an entry.
    int Entries(long record) const {
        // Reads the record from the publisher's disk file rather than from memory, so it shows
        // what was really written.
        int count = 0;
        for (std::size_t i = 0; i < kHistoryCells; ++i)
            count += OnDisk(record).Cell(i) != kEmptyHistoryCell;
        return count;
    }
    // Each line is a full entry line with date, student, staff, code and description. The
    // description stays Late whatever the code, so tests that use another code compare the code
    // alone.
    std::vector<std::string> BatchLines(int count, const std::string& code = "A") const {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(GridDate(0) + "\tAnn Baker\tabc \t" + code + "\tLate");
        return lines;
    }
    // Writes the file directly instead of going through a station, which lets a test plant names
    // and lines that FinishBatch would not produce. Alt is made here because several tests remove
    // it before each case.
    void WriteBatch(const std::string& name, const std::vector<std::string>& lines) {
        fs::create_directories(dir / "shared" / "Alt");
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        dir.Write("shared/Alt/" + name, bytes);
    }
    std::string Log() const {
        std::string log;
        for (const std::string& line : EncoderFixture::Lines("Log.dat"))
            log += line + "\n";
        return log;
    }

    // con is known but a contributor, which separates a refusal for the level from a refusal for
    // an unknown user.
    KnownUsers known{{"pat", "kim", "lee", "con"}, {"con"}};
};

TEST_F(SharedBatchesTest, TwoStationsBatchesAreEnteredOnceEachEvenAfterThePublisherStoppedHalfWay) {
    auto kim = Station("kim");
    auto lee = Station("lee");
    const FinishResult kimFirst =
        FinishBatch(*kim, Batch({{GridDate(0), "Ann Baker", "abc", "AB", ""}}), false);
    FinishBatch(*lee, Batch({{GridDate(0), "Theo Moss", "def", "C", ""}}), false);
    // A second batch while the first waits is a new file; the first is not reopened.
    FinishBatch(*kim, Batch({{GridDate(1), "[1002] Mary Ann Lane", "abc", "D", ""}}), false);
    EXPECT_EQ(kimFirst.sharedBatch, dir / "shared" / "Alt" / "kim.put");
    // kim.put was still waiting when kim finished again, so the second batch got a plus in front
    // of the user's name.
    EXPECT_EQ(Folder(), (std::vector<std::string>{"+kim.put", "kim.put", "lee.put"}));
    EXPECT_EQ(EncoderFixture::Lines("shared/Alt/kim.put"),
              (std::vector<std::string>{GridDate(0) + "\tAnn Baker\tabc \tA\tLate", "\t\t\tB\tFighting"}));
    EXPECT_EQ(Entries(1), 0);  // nothing reached the published data yet

    fakes.prompter.answers = {MsgAnswer::Ok};
    const PublisherSetUp setUp = PublisherEntrySetUp(ws, false);
    // The list holds file names without their extension, which is the form LoadAltEntry takes. One
    // message announces the three batches together.
    EXPECT_EQ(setUp.lists.waiting, (std::vector<std::string>{"+kim", "kim", "lee"}));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kEntriesReadyText);
    EXPECT_EQ(fakes.prompter.messages[0].title, "VRS Sharing");

    // The publisher loads kim's batch and stops before "Done".
    ASSERT_EQ(LoadAltEntry(ws, false, "kim", 0).status, LoadStatus::Loaded);
    EXPECT_EQ(Folder(), (std::vector<std::string>{"+kim.put", "kim.del", "lee.put"}));
    // True while one of kim's batches waits and the other is loaded; at the end of the test, with
    // both entered, it turns false.
    EXPECT_TRUE(UserBatchWaiting(*kim));

    // Its next start hands the batch back, and it is loaded again with the others.
    EXPECT_EQ(HandBackLoadedBatches(ws, false), 1);
    // Handing back restores the first name, since no other file has taken it meanwhile.
    EXPECT_EQ(Folder(), (std::vector<std::string>{"+kim.put", "kim.put", "lee.put"}));
    std::vector<std::string> grid;
    int counter = 0;
    for (const std::string& stem : RefreshAltEntry(ws, false, 3).waiting) {
        LoadedBatch loaded = LoadAltEntry(ws, false, stem, counter);
        ASSERT_EQ(loaded.status, LoadStatus::Loaded) << stem;
        // Each batch goes in front of those loaded before it but stays in one piece. This matters
        // for kim's second line, which has no date or student and belongs to whichever line stands
        // above it.
        grid.insert(grid.begin(), loaded.lines.begin(), loaded.lines.end());
        counter = loaded.counter;
    }
    // The counter runs over lines, not entries: 1 for +kim, 2 for kim with its continuation line
    // and 1 for lee make 4, while FinishBatch below reports three entries.
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(Folder(), (std::vector<std::string>{"+kim.del", "kim.del", "lee.del"}));

    const FinishResult done = FinishBatch(ws, EntriesFromBatchLines(grid), false);
    EXPECT_EQ(done.entered, 3);
    EXPECT_TRUE(done.notEntered.empty());
    // Finishing removes the loaded files. That is what keeps a batch from being entered twice, as
    // the next hand back finds nothing to return.
    EXPECT_EQ(Folder(), std::vector<std::string>{});
    EXPECT_EQ(Entries(1), 2);  // Ann Baker: A and B
    EXPECT_EQ(Entries(2), 1);  // Mary Ann Lane
    EXPECT_EQ(Entries(3), 1);  // Theo Moss
    EXPECT_FALSE(UserBatchWaiting(*kim));
    EXPECT_EQ(HandBackLoadedBatches(ws, false), 0);
}

TEST_F(SharedBatchesTest, NoRenameReplacesABatch) {
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, std::string>> before;  // file, its one line's code
        std::function<void()> act;
        std::vector<std::pair<std::string, std::string>> after;
    };
    // A taken name is avoided by adding a plus, behind the user's name when the publisher renames
    // and in front of it when a station writes. Any extension counts as taken for a station: with
    // kim.wrk and +kim.del present, both kim and +kim are ruled out and the new batch becomes
    // ++kim.put.
    const std::vector<Case> cases = {
        {"hand back onto a waiting batch of the same name",
         {{"kim.del", "A"}, {"kim.put", "B"}},
         [this] { HandBackLoadedBatches(ws, false); },
         {{"kim+.put", "A"}, {"kim.put", "B"}}},
        {"load beside a batch already loaded",
         {{"kim.put", "A"}, {"kim.del", "B"}},
         [this] { LoadAltEntry(ws, false, "kim", 0); },
         {{"kim+.del", "A"}, {"kim.del", "B"}}},
        {"over ride onto a waiting batch",
         {{"kim.wrk", "A"}, {"kim.put", "B"}},
         [this] {
             fakes.prompter.answers = {MsgAnswer::Ok};
             EXPECT_TRUE(OverRide(ws, false));
             EXPECT_EQ(fakes.prompter.messages.back().text, kOverRideDoneText);
         },
         {{"kim+.put", "A"}, {"kim.put", "B"}}},
        {"a station beside its unfinished and its loaded batch",
         {{"kim.wrk", "A"}, {"+kim.del", "B"}},
         [this] {
             // Made inside the case because the loop has just removed kim's folder; a station
             // built earlier would have lost its files.
             auto kim = Station("kim");
             FinishBatch(*kim, Batch({{GridDate(0), "Ann Baker", "abc", "C", ""}}), false);
         },
         {{"++kim.put", "C"}, {"+kim.del", "B"}, {"kim.wrk", "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "shared" / "Alt");
        fs::remove_all(dir / "kim");
        for (const auto& [file, code] : c.before)
            WriteBatch(file, BatchLines(1, code));
        c.act();
        // Pairs every file name with the code found inside. Names alone would not show a batch
        // that had been overwritten by another under the right name.
        std::vector<std::pair<std::string, std::string>> after;
        for (const std::string& file : Folder())
            after.push_back(
                {file,
                 EntriesFromBatchLines(EncoderFixture::Lines("shared/Alt/" + file)).entries.at(0).codes});
        std::sort(after.begin(), after.end());
        std::vector<std::pair<std::string, std::string>> expected = c.after;
        // The expected pairs are listed in the order that reads best, so they are sorted before
        // the comparison.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(after, expected);
    }
}

TEST_F(SharedBatchesTest, ABatchOfAnUnknownSenderOrALevelWithoutEntriesOrMalformedIsRefusedLoggedAndKept) {
    struct Case {
        std::string file;
        std::vector<std::string> lines;
        LoadStatus status;
        std::string logged;
    };
    // The sender is taken from the file name. The name +.put leaves no user once the plus is gone,
    // and %2E%2E is the escaped form of two dots. In the malformed cases one bad line condemns the
    // whole batch: a good first line is not loaded when the second has the date 13-45. A
    // continuation line at the top has no entry to belong to.
    const std::vector<Case> cases = {
        {"mallory.put", BatchLines(1), LoadStatus::Refused,
         "Entries not loaded: the batch \"mallory.put\" comes from a user who is not known"},
        {"%2E%2E.put", BatchLines(1), LoadStatus::Refused,
         "\"%2E%2E.put\" comes from a user who is not known"},
        {"+.put", BatchLines(1), LoadStatus::Refused, "\"+.put\" comes from a user who is not known"},
        {"con.put", BatchLines(1), LoadStatus::Refused,
         "Entries not loaded: the batch \"con.put\" comes from a user whose level does not allow infraction "
         "entries"},
        {"lee.put",
         {GridDate(0) + "\tAnn Baker\tabc \t/\tLate"},
         LoadStatus::Malformed,
         "line 1 of the batch \"lee.put\" is not an entry line"},
        {"lee.put",
         {BatchLines(1)[0], "13-45\tTheo Moss\tdef \tA\tLate"},
         LoadStatus::Malformed,
         "line 2 of the batch \"lee.put\" is not an entry line"},
        {"lee.put", {"\t\t\tB\tFighting"}, LoadStatus::Malformed, "line 1 of the batch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.lines.back());
        fs::remove_all(dir / "shared" / "Alt");
        fs::remove(dir / "Log.dat");
        WriteBatch(c.file, c.lines);
        // Cuts off the four characters of .put.
        const std::string stem = c.file.substr(0, c.file.size() - 4);
        fakes.prompter.answers = {MsgAnswer::Ok};
        const LoadedBatch loaded = LoadAltEntry(ws, false, stem, 5);
        EXPECT_EQ(loaded.status, c.status);
        EXPECT_TRUE(loaded.lines.empty());
        // A refused batch must leave the count of lines in the grid alone, or later batches would
        // be split too early. The 5 passed in therefore comes out again.
        EXPECT_EQ(loaded.counter, 5);
        // Still a .put file under its old name, so it can be loaded once the cause is gone.
        EXPECT_EQ(Folder(), std::vector<std::string>{c.file});
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
    // Until the user table is read, a workstation knows only its own user.
    ws.sharingStartUp = nullptr;
    fs::remove_all(dir / "shared" / "Alt");
    WriteBatch("kim.put", BatchLines(1));
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(LoadAltEntry(ws, false, "kim", 0).status, LoadStatus::Refused);
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "The entries of kim were not loaded: kim is not a known user.");
}

TEST_F(SharedBatchesTest, ALongBatchIsSplitBetweenEntries) {
    struct Case {
        int counter;
        std::vector<std::string> lines;
        std::size_t loaded;
        int counterAfter;
    };
    std::vector<std::string> withContinuation = BatchLines(71);
    withContinuation[61] = "\t\t\tB\tFighting";  // line 62 belongs to the entry of line 61
    const std::vector<Case> cases = {
        {1, BatchLines(75), 60, 61},
        {65, BatchLines(10), 0, 65},
        {0, withContinuation, 60, 60},
        {0, BatchLines(70), 70, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.counter) + " + " + std::to_string(c.lines.size()));
        fs::remove_all(dir / "shared" / "Alt");
        fakes.prompter.messages.clear();
        WriteBatch("kim.put", c.lines);
        // An answer is supplied for a split alone, since a batch that loads whole must not ask
        // anything.
        if (c.loaded < c.lines.size())
            fakes.prompter.answers = {MsgAnswer::Ok};
        const LoadedBatch loaded = LoadAltEntry(ws, false, "kim", c.counter);
        EXPECT_EQ(loaded.lines.size(), c.loaded);
        EXPECT_EQ(loaded.counter, c.counterAfter);
        // After a whole load this file does not exist and must read as no lines.
        const std::vector<std::string> rest = EncoderFixture::Lines("shared/Alt/kim+.put");
        EXPECT_EQ(rest.size(), c.lines.size() - c.loaded);
        if (c.loaded == c.lines.size()) {
            EXPECT_EQ(loaded.status, LoadStatus::Loaded);
            EXPECT_TRUE(fakes.prompter.messages.empty());
            continue;
        }
        EXPECT_EQ(loaded.status, LoadStatus::Split);
        // The loaded lines and this remainder together make up the original batch in its order,
        // with nothing lost or doubled at the cut.
        EXPECT_EQ(std::vector<std::string>(c.lines.begin() + static_cast<long>(c.loaded), c.lines.end()),
                  rest);
        // The loaded file holds just the part now in the grid. If it kept the whole batch, handing
        // it back would bring the remainder a second time.
        EXPECT_EQ(EncoderFixture::Lines("shared/Alt/kim.del"), loaded.lines);
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(
            fakes.prompter.messages[0].text,
            "kim's entries have been split into more than one batch. Click DONE to process them and then "
            "load the next batch.");
        EXPECT_EQ(fakes.prompter.messages[0].title, "VRS Networking");
    }
}

TEST_F(SharedBatchesTest, AStationThatCannotReachTheSharedFolderEntersNothingAndKeepsTheEntries) {
    auto kim = Station("kim");
    // An ordinary file where a folder is expected: no path below it can be opened or created,
    // whatever the user's rights.
    dir.Write("blocked", "");
    kim->paths.SharingPath = (dir / "blocked" / "shared").string();
    const BatchEntry entry{GridDate(0), "Ann Baker", "abc", "A", ""};
    const FinishResult result = FinishBatch(*kim, Batch({entry}), false);
    EXPECT_EQ(result.entered, 0);
    EXPECT_NE(result.sharedBatchError, 0);
    ASSERT_EQ(result.notEntered.size(), 1u);
    EXPECT_EQ(result.notEntered[0].entry, entry);
    // The entries wait in kim's own working folder, which does not depend on the shared one.
    const TakenEntries kept = TakeNotEntered(*kim, false);
    ASSERT_EQ(kept.entries.size(), 1u);
    EXPECT_EQ(kept.entries[0].entry, entry);
    // The local copy stays unmarked too, so kim's station does not show an entry that the
    // publisher never received.
    EXPECT_EQ(StudentRecord(kim->store.students.Read(1)).Cell(0), kEmptyHistoryCell);
}

// The shared folder's path gone, as a network drive that dropped out leaves
// it: neither the publisher's entry window, nor an editor's Done, note or
// message makes it anew, where nobody would look for what they left. The
// editor's entries wait to be entered again.
TEST_F(SharedBatchesTest, AMissingSharedFolderIsMadeAnewByNoWindow) {
    // Removed before the station is built, which works because Station merely copies the path. The
    // parent folder still exists, so creating shared anew would succeed; that gives the last check
    // its meaning.
    fs::remove_all(dir / "shared");
    auto kim = Station("kim");
    const BatchEntry entry{GridDate(0), "Ann Baker", "abc", "A", ""};
    EXPECT_TRUE(PublisherEntrySetUp(ws, false).lists.waiting.empty());
    const FinishResult left = FinishBatch(*kim, Batch({entry}), false);
    EXPECT_EQ(left.sharedBatchError, kDeviceUnavailable);
    ASSERT_EQ(left.notEntered.size(), 1u);
    EXPECT_EQ(TakeNotEntered(*kim, false).entries.size(), 1u);
    EXPECT_EQ(WriteEntryNote(*kim, "1001", "Late again.").error, kDeviceUnavailable);
    EXPECT_EQ(SendMessage(*kim, "pat", "Please load my batch."), kDeviceUnavailable);
    // Checked once at the end, so it covers the publisher's set up and kim's batch, note and
    // message together.
    EXPECT_FALSE(fs::exists(dir / "shared"));
}

TEST_F(SharedBatchesTest, MessagesGoBothWaysAndAnUnknownSendersAreDropped) {
    auto kim = Station("kim");
    EXPECT_EQ(SendMessage(*kim, "pat", "Please load my batch."), 0);
    // Goes into the same file as the first message, since the name depends on addressee and sender
    // alone. The reader gets both as one text.
    EXPECT_EQ(SendMessage(*kim, "pat", "Thanks"), 0);
    dir.Write("shared/pat.mallory.txt", "mallory: hello\r\n");  // sorts after kim's

    const std::optional<ReceivedMessage> first = CheckMyMessages(ws);
    EXPECT_EQ(first, (ReceivedMessage{"kim", "kim: Please load my batch.\r\nkim: Thanks\r\n"}));
    EXPECT_FALSE(fs::exists(dir / "shared" / "pat.kim.txt"));
    // This call comes to the file from mallory, deletes it, logs it and still reports no message.
    EXPECT_EQ(CheckMyMessages(ws), std::nullopt);
    EXPECT_FALSE(fs::exists(dir / "shared" / "pat.mallory.txt"));
    EXPECT_NE(Log().find("\"pat.mallory.txt\" comes from a user who is not known"), std::string::npos);

    // The reply goes to the sender named by the window's addressee.
    EXPECT_EQ(SendMessage(ws, first->sender, "Done."), 0);
    EXPECT_EQ(CheckMyMessages(*kim), (ReceivedMessage{"pat", "pat: Done.\r\n"}));
    EXPECT_EQ(CheckMyMessages(*kim), std::nullopt);
}

// kim's workstation, a process of its own, sends message after message
// while pat's reads them: every message arrives, once.
TEST_F(SharedBatchesTest, AMessageSentWhileAnotherIsReadIsNotLost) {
    auto kim = Station("kim");
    constexpr int kSent = 1000;
    // The sender runs at full speed with no pause between messages, so its writes fall into every
    // stage of the reader's work on the same file.
    RunningChild sender = Workstations::Start([&](std::ostream&) {
        for (int i = 0; i < kSent; ++i)
            SendMessage(*kim, "pat", "m" + std::to_string(i));
        return 0;
    });
    std::vector<std::string> received;
    std::optional<ChildEnd> senderDone;
    for (;;) {
        // The sender's end has to be checked before the mailbox is read. Once it has ended, an
        // empty mailbox is final. In the reverse order, messages sent between an empty read and
        // the check would be left behind.
        if (!senderDone)
            senderDone = sender.Ended();
        const std::optional<ReceivedMessage> message = CheckMyMessages(ws);
        if (message) {
            const std::string& text = message->text;
            // One read can bring several messages, so the text is cut at each line end and the
            // search goes on two characters later. A message without its line end is not counted
            // and would show up as missing.
            for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
                received.push_back(text.substr(at, end - at));
            NoteProgress("messages received");
        } else if (senderDone) {
            break;
        }
    }
    EXPECT_TRUE(senderDone->Passed()) << senderDone->report;
    // The count is asserted first so that the loop below stays within the vector. Count and order
    // together prove that no message was lost, repeated or overtaken.
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kSent));
    for (int i = 0; i < kSent; ++i)
        EXPECT_EQ(received[i], "kim: m" + std::to_string(i));
}

TEST_F(SharedBatchesTest, MessageFileNamesParseOneWayOnly) {
    // The name is addressee, dot, sender, dot, txt. A dot inside an id is therefore escaped, as
    // are slash and percent sign, while a space is kept.
    const struct {
        const char* to;
        const char* from;
        const char* name;
    } built[] = {
        {"kim", "bob", "kim.bob.txt"},
        {"kim.x", "bob", "kim%2Ex.bob.txt"},
        {"kim", "x.bob", "kim.x%2Ebob.txt"},
        {"a b%", "c/d", "a b%25.c%2Fd.txt"},
    };
    for (const auto& c : built) {
        EXPECT_EQ(MessageFileName(c.to, c.from), c.name) << c.name;
        EXPECT_EQ(ParseMessageFileName(c.name), (MessageFileParts{c.to, c.from})) << c.name;
    }
    // Escapes and extension are accepted in either case, and the ids keep the case they were
    // written in.
    EXPECT_EQ(ParseMessageFileName("KIM%2ex.Bob.TXT"), (MessageFileParts{"KIM.x", "Bob"}));
    EXPECT_EQ(MessageFileName("", "bob"), std::nullopt);
    EXPECT_EQ(MessageFileName("kim", ".."), std::nullopt);
    // ki%6D spells kim with an escape that the name does not need. Accepting it would give one
    // pair of users two file names, so parsing takes just the spelling that MessageFileName
    // builds.
    for (const char* name : {"kim.x.bob.txt", "kim.bob", "kim.txt", ".bob.txt", "kim..txt",
                             "kim.bob.txt.refused", "ki%6D.bob.txt", "kim.%2E.txt", "kim.bob.dat"})
        EXPECT_EQ(ParseMessageFileName(name), std::nullopt) << name;
}

TEST_F(SharedBatchesTest, AMessageReachesOnlyTheUserItIsFor) {
    // Declared before the stations, which keep a pointer to it, so it outlives them.
    KnownUsers users{{"kim", "kim.x", "bob", "x.bob"}};
    auto kim = Station("kim");
    auto kimX = Station("kim.x");
    auto bob = Station("bob");
    auto xBob = Station("x.bob");
    // Replaces the user list set by Station, which does not contain these ids.
    for (Workspace* station : {kim.get(), kimX.get(), bob.get(), xBob.get()})
        station->sharingStartUp = &users;

    EXPECT_EQ(SendMessage(*bob, "kim.x", "For kim.x"), 0);
    // kim looks first on purpose: the file for kim.x must be neither read nor removed by the wrong
    // user before its owner looks.
    EXPECT_EQ(CheckMyMessages(*kim), std::nullopt);
    EXPECT_EQ(CheckMyMessages(*kimX), (ReceivedMessage{"bob", "bob: For kim.x\r\n"}));

    EXPECT_EQ(SendMessage(*xBob, "kim", "For kim"), 0);
    EXPECT_EQ(CheckMyMessages(*kimX), std::nullopt);
    EXPECT_EQ(CheckMyMessages(*kim), (ReceivedMessage{"x.bob", "x.bob: For kim\r\n"}));

    // A name with a bare '.' in an id could be kim's or kim.x's: nobody reads
    // deletes or sets it aside as an unknown sender's.
    dir.Write("shared/kim.x.bob.txt", "bob: ?\r\n");
    EXPECT_EQ(CheckMyMessages(*kim), std::nullopt);
    EXPECT_EQ(CheckMyMessages(*kimX), std::nullopt);
    EXPECT_TRUE(fs::exists(dir / "shared" / "kim.x.bob.txt"));
}

TEST_F(SharedBatchesTest, PreviousEntriesAreListedNewestFirstMonthFirstAndReloaded) {
    fs::create_directories(dir / "Entered Infractions");
    // The name carries day and time: 0030 is shown as 12:30 AM and 1230 as 12:30 PM. A longer form
    // such as 140509 has seconds, which the list drops, giving 02:05 PM.
    dir.Write("Entered Infractions/" + Day(1) + "0030.txt", BatchLines(1)[0] + "\r\n\t\t\tB\tFighting\r\n");
    dir.Write("Entered Infractions/" + Day(1) + "1230.txt", "");
    dir.Write("Entered Infractions/" + Day(0) + "140509.txt", "");
    dir.Write("Entered Infractions/notes.txt", "");
    // The log's two lines fold into one entry with the codes AB. It is built before the loop, so
    // its date keeps the form used in the file whichever date setting is tried.
    const BatchEntry logged{GridDate(0), "Ann Baker", "abc ", "AB", ""};
    for (bool usa : {true, false}) {
        ws.dates.USA = usa;
        const std::optional<std::vector<PreviousEntry>> previous = ListPreviousEntries(ws);
        ASSERT_TRUE(previous);
        std::vector<std::string> items;
        for (const PreviousEntry& entry : *previous)
            items.push_back(entry.item);
        // The order follows the time, not the item's text, where AM would sort ahead of PM. The
        // file notes.txt is absent because its name holds no day and time.
        EXPECT_EQ(items, (std::vector<std::string>{"10-15 02:05 PM", "10-14 12:30 PM", "10-14 12:30 AM"}));
        EXPECT_EQ(previous->back().file, dir / "Entered Infractions" / (Day(1) + "0030.txt"));
        // The last item is the oldest log, the one that was given entry lines above.
        const EntryBatch reloaded = EntriesFromBatchLines(ReloadBatchLog(previous->back()).value());
        EXPECT_EQ(reloaded.entries, std::vector<BatchEntry>{logged});
    }
}

}  // namespace
}  // namespace varsen::test
