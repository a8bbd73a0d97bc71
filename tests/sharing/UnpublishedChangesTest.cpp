// The publisher's own changes that no request carries (here: Clear Slips)
// live in its data alone until a publication holds them. A publication
// forgets them; a publisher bumped off is told which were not published and
// that they are to be entered again, once; so is a publisher whose data a
// download replaced after another workstation took the role over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "base/WorkFiles.h"
#include "entry/EntryBatch.h"
#include "entry/FinishBatch.h"
#include "maintenance/SharingTools.h"
#include "printing/ClearSlips.h"
#include "sharing/PublishSequence.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kClearSlips = "Clear slips: the clearing of the detention slips";

class UnpublishedChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Workstation* station : {&office, &library})
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}});
    }

    // The office's publisher clears the slips, a change no request carries.
    static void ClearSlips(LoggedOnStation& publisher) {
        publisher.ws.DataChanged = false;
        publisher.fakes.prompter.answers = {MsgAnswer::Yes};
        ASSERT_EQ(ClearDetentionSlips(publisher.ws).status, ClearSlipsStatus::Done);
        // The web timer publishes it; a stop before that publishes at the next start.
        EXPECT_TRUE(publisher.ws.DataChanged);
        EXPECT_TRUE(fs::exists(publisher.ws.paths.WorkingDir / std::string(kNotPublishedFile)));
    }

    // pat at the library bumps the office off and logs on as the publisher.
    void LibraryTakesTheRole() {
        {
            LoggedOnStation held(library, school.Shared());
            ASSERT_EQ(held.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok}), LogOnResult::LoggedOn);
            held.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
            held.fakes.prompter.inputs = {std::string("4711")};
            ASSERT_TRUE(LoggedOnStation::Ends([&] { BumpPublisher(held.ws); }));
        }
        LoggedOnStation library1(library, school.Shared());
        ASSERT_EQ(library1.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        library1.ws.Sharing().PublishNow(library1.ws, PublishMoment::Running);
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& library = school.Add("library");
};

TEST_F(UnpublishedChangesTest, APublicationHoldsThemAndNothingIsToldLater) {
    LoggedOnStation publisher(office, school.Shared());
    ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
    ClearSlips(publisher);
    // Each line: the change's identity, which its data's memory names, and its words.
    const std::vector<std::string> noted =
        ReadTextLines(office.working / std::string(kUnpublishedChangesFile))
            .value_or(std::vector<std::string>{});
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_TRUE(noted[0].ends_with(" " + std::string(kClearSlips))) << noted[0];
    publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
    EXPECT_FALSE(fs::exists(office.working / std::string(kUnpublishedChangesFile)));
}

TEST_F(UnpublishedChangesTest, ABumpedPublisherIsToldWhichOfItsChangesWereNotPublishedOnce) {
    {
        LoggedOnStation publisher(office, school.Shared());
        ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
        ClearSlips(publisher);
        LibraryTakesTheRole();

        // Its next look: the bump-off notice ends it.
        publisher.fakes.prompter.messages.clear();
        publisher.fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_TRUE(LoggedOnStation::Ends([&] { publisher.ws.Sharing().CheckForRequests(publisher.ws); }));
        EXPECT_EQ(publisher.fakes.prompter.Texts(),
                  std::vector<std::string>{
                      "A user at pat has bumped you off as Publisher. VRS is shutting down.\n\nThese changes "
                      "made here were not published, and are not in the data of the new publisher:\n- " +
                      std::string(kClearSlips) + "\nPlease enter them again once VRS has started again."});
    }

    // Its next start, as an editor, takes the published data: told nothing again.
    LoggedOnStation next(office, school.Shared());
    ASSERT_EQ(next.LogOnAs("pat", RoleOption::Editor), LogOnResult::LoggedOn);
    EXPECT_EQ(next.Download(), CopyOutcome::Copied);
    EXPECT_TRUE(next.fakes.prompter.Texts().empty()) << ::testing::PrintToString(next.fakes.prompter.Texts());
}

TEST_F(UnpublishedChangesTest, APublisherStoppedBeforeItPublishedIsToldOnceItsDataIsReplaced) {
    {
        LoggedOnStation publisher(office, school.Shared());
        ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
        ClearSlips(publisher);
    }
    LibraryTakesTheRole();

    // Its next start, as an editor: the download replaces its data.
    LoggedOnStation next(office, school.Shared());
    ASSERT_EQ(next.LogOnAs("pat", RoleOption::Editor), LogOnResult::LoggedOn);
    next.fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(next.Download(), CopyOutcome::Copied);
    EXPECT_EQ(next.fakes.prompter.Texts(),
              std::vector<std::string>{
                  "These changes were made here while this workstation was the publisher, and were not "
                  "published before another workstation took the role over:\n- " +
                  std::string(kClearSlips) +
                  "\n\nThe data of this workstation is now the published data, which does not hold them. "
                  "Please enter them again."});
    next.fakes.prompter.messages.clear();
    EXPECT_EQ(next.Download(), CopyOutcome::Copied);
    EXPECT_TRUE(next.fakes.prompter.Texts().empty());
}

// The office's publication of its change is stopped at each of its writes
// (the power gone), then pat takes the role over at the library, and the
// office starts again as an editor, whose download replaces its data. It is
// told of the change exactly when no publication holds it: a publication
// sealed before the stop holds it, whether or not the note was forgotten.
TEST_F(UnpublishedChangesTest, APublisherStoppedAtAnyWriteOfItsPublicationIsToldOnlyWhatNoPublicationHolds) {
    const auto publish = [](LoggedOnStation& publisher) {
        publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
    };
    std::size_t writes = 0;
    for (std::size_t stop = 0; stop == 0 || stop <= writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of " + std::to_string(writes));
        ClearSharedFolder(school.Shared());
        for (const Workstation* station : {&office, &library}) {
            for (const fs::path& folder : {station->working, station->program}) {
                fs::remove_all(folder);
                fs::create_directories(folder);
            }
        }
        SetUp();
        std::optional<PublishSequence> first;
        bool held = false;
        {
            LoggedOnStation publisher(office, school.Shared());
            ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
            publish(publisher);
            first = FindPublishedStudentFile(school.Shared(), "vrs26")->sequence;
            ClearSlips(publisher);
            if (stop == 0) {
                writes = WritesOf([&] { publish(publisher); });
                continue;
            }
            RunStoppedAfter(stop, publisher.ws.platform, [&] { publish(publisher); });
            // Published when a publication after the first one stands.
            held = FindPublishedStudentFile(school.Shared(), "vrs26")->sequence != *first;
        }
        LibraryTakesTheRole();
        LoggedOnStation next(office, school.Shared());
        ASSERT_EQ(next.LogOnAs("pat", RoleOption::Editor), LogOnResult::LoggedOn);
        next.fakes.prompter.answers = {MsgAnswer::Ok};
        next.fakes.prompter.messages.clear();
        EXPECT_EQ(next.Download(), CopyOutcome::Copied);
        const std::vector<std::string> told = next.fakes.prompter.Texts();
        const bool toldOfIt = std::any_of(told.begin(), told.end(), [](const std::string& text) {
            return text.find(kClearSlips) != std::string::npos;
        });
        EXPECT_EQ(toldOfIt, !held) << (held ? "published, yet told: " : "not published, yet untold: ")
                                   << ::testing::PrintToString(told);
    }
}

// A change no request carries is noted at the publisher with the change:
// where the note's name holds what VRS cannot read and write, the change is
// refused in words that name that file and what to do, and what stands
// there is left as it was (the earlier changes a file holds are never
// written over unread).
TEST_F(UnpublishedChangesTest, ANoteInTheWayIsNamedAndLeftAsItIs) {
    LoggedOnStation publisher(office, school.Shared());
    ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
    Workspace& ws = publisher.ws;
    const fs::path note = office.working / std::string(kUnpublishedChangesFile);
    const std::string noteNamed = "\"" + std::string(kUnpublishedChangesFile) + "\" in the working folder " +
                                  FolderText(office.working);
    const std::string whatToDo =
        "; move it out of that folder (or let VRS read and write it), then try again";
    struct Blocker {
        std::string what;  // as the words tell it
        std::function<void()> put;
    };
    std::vector<Blocker> blockers = {
        {"is a folder", [&] { ASSERT_TRUE(fs::create_directories(note / "kept")); }},
        {"is a link", [&] { fs::create_symlink("ChangesKept.txt", note); }},
    };
    // The system's administrator reads every file.
    if (::geteuid() != 0) {
        blockers.push_back({"cannot be read", [&] {
                                ASSERT_EQ(WriteTextFileAtomic(note, {"Done: an earlier batch"}), kFileOk);
                                fs::permissions(note, fs::perms::none);
                            }});
    }
    const LocalDateTime today = publisher.fakes.clock.now;
    char date[8];
    std::snprintf(date, sizeof date, "%02u-%02u", static_cast<unsigned>(today.date.month()),
                  static_cast<unsigned>(today.date.day()));
    struct Change {
        std::string name;
        std::function<std::string()> make;  // the words the user is given
        std::string refused;                // how they begin
    };
    const std::vector<Change> changes = {
        {"a batch of infractions",
         [&] {
             return FinishBatch(ws, EntryBatch{{{date, "Ann Adams", "abc ", "A", ""}}}, false).message;
         },
         "This entry was not entered:\n    " + std::string(date) +
             "  Ann Adams  abc  A  (the entries could not be written (Path/File access error: "},
        {"clearing the slips",
         [&] {
             publisher.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
             publisher.fakes.prompter.messages.clear();
             EXPECT_EQ(ClearDetentionSlips(ws).status, ClearSlipsStatus::FileError);
             const std::vector<std::string> texts = publisher.fakes.prompter.Texts();
             return texts.empty() ? std::string() : texts.back();
         },
         "The clearing could not be written (Path/File access error: "},
    };
    for (const Blocker& blocker : blockers) {
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name + " while the note " + blocker.what);
            blocker.put();
            const std::string students = ReadFileBytes(office.working / "maindata.dat").value();
            const std::string words = change.make();
            EXPECT_TRUE(words.starts_with(change.refused)) << words;
            EXPECT_NE(words.find(noteNamed + " " + blocker.what + whatToDo), std::string::npos) << words;
            EXPECT_EQ(words.find("journal"), std::string::npos) << words;
            EXPECT_EQ(ReadFileBytes(office.working / "maindata.dat"), students);
            // Still standing as it was.
            const fs::file_status status = fs::symlink_status(note);
            EXPECT_EQ(fs::is_directory(status), blocker.what == "is a folder");
            EXPECT_EQ(fs::is_symlink(status), blocker.what == "is a link");
            if (fs::is_regular_file(status)) {
                fs::permissions(note, fs::perms::owner_read | fs::perms::owner_write);
                EXPECT_EQ(ReadTextLines(note), std::vector<std::string>{"Done: an earlier batch"});
            }
            fs::remove_all(note);
        }
    }
}

// However large or damaged the note, the publisher bumped off and the one
// whose data a download replaced are told of it in a few readable lines: a
// hundred thousand changes are named twelve and counted, a change of
// megabytes is quoted in part, and a note that cannot be read is named. The
// event log names each change on a line of its own.
TEST_F(UnpublishedChangesTest, ALargeOrDamagedNoteIsToldInAFewReadableLines) {
    LoggedOnStation station(office, school.Shared());
    const fs::path note = office.working / std::string(kUnpublishedChangesFile);
    const fs::path log = office.working / std::string(kEventLogFile);
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "Done: batch " + std::to_string(i) + "\r\n";
    many += "Done: batch 7\r\n";
    std::string listedMany;
    for (int i = 0; i < 12; ++i)
        listedMany += "\n- Done: batch " + std::to_string(i);
    listedMany += "\n- and 99988 more (the event log names them)";
    const std::string notRead = "The note of the changes made here that were not published, \"" +
                                std::string(kUnpublishedChangesFile) + "\" in the working folder " +
                                FolderText(office.working) + ", could not be read (Path/File access error)";
    struct Case {
        std::string name;
        std::function<void()> put;
        std::string listed;  // empty: the note cannot be read
    };
    const std::vector<Case> cases = {
        {"a hundred thousand changes", [&] { ASSERT_EQ(WriteFileAtomic(note, many), kFileOk); }, listedMany},
        {"a change of sixteen megabytes",
         [&] {
             ASSERT_EQ(
                 WriteFileAtomic(note, std::string(16 << 20, 'x') + "\x1b[2J\r\n" + std::string(kClearSlips)),
                 kFileOk);
         },
         "\n- " + std::string(kExcerptLength, 'x') + "...\n- " + std::string(kClearSlips)},
        {"a folder", [&] { ASSERT_TRUE(fs::create_directories(note / "kept")); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.put();
        EXPECT_EQ(
            UnpublishedChangesAtBump(station.ws, school.Shared()),
            c.listed.empty()
                ? "\n\n" + notRead +
                      ": changes made here since the last publication may not be in the data of the new "
                      "publisher. Please look at them once VRS has started again, enter again what is "
                      "missing, and move what stands under that name out of the working folder."
                : "\n\nThese changes made here were not published, and are not in the data of the new "
                  "publisher:" +
                      c.listed + "\nPlease enter them again once VRS has started again.");
        station.fakes.prompter.messages.clear();
        station.fakes.prompter.answers = {MsgAnswer::Ok};
        TellUnpublishedChangesLost(station.ws);
        EXPECT_EQ(
            station.fakes.prompter.Texts(),
            std::vector<std::string>{
                c.listed.empty()
                    ? notRead + ". The data of this workstation is now the published data: changes made here "
                                "while this workstation was the publisher that were not published are not in "
                                "it. Please look at the changes made here since the last publication, enter "
                                "again what is missing, and move what stands under that name out of the "
                                "working folder."
                    : "These changes were made here while this workstation was the publisher, and were "
                      "not published before another workstation took the role over:" +
                          c.listed +
                          "\n\nThe data of this workstation is now the published data, which does not "
                          "hold them. Please enter them again."});
        for (const std::string& line : ReadTextLines(log).value_or(std::vector<std::string>{}))
            ASSERT_LT(line.size(), 2 * kExcerptLength) << line.substr(0, 80);
        fs::remove_all(note);
        fs::remove(log);
    }
}

}  // namespace
}  // namespace varsen::test
