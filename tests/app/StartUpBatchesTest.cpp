/*
 * Runs the whole start-up over a shared folder where an earlier run left batches half handled,
 * then checks the files and messages that remain. Both tests replace the networking step with a
 * local struct that sets the role and the shared paths and lets the launch go on. The first takes
 * two roles over the same three files; the second adds a batch journal, which must be settled
 * before loaded batches are handed back. File names carry the state: here .put is a batch waiting
 * and .del one already loaded.
 */
#include <gtest/gtest.h>

#include "app/StartUpFixture.h"
#include "entry/BatchJournal.h"
#include "store/StandAloneSharing.h"

namespace varsen::test {
namespace {

// A publisher whose entry window had loaded batches when the program stopped
// finds them waiting again after its next start; other roles leave them.
TEST_F(StartUpFixture, ThePublishersStartHandsBackBatchesLeftLoaded) {
    // SharingPath is SharedPath with a slash at its end, so the two are set together. Returning
    // None lets the launch go on to the steps after networking.
    struct Sharing : StandAloneSharing {
        explicit Sharing(std::string role) : role(std::move(role)) {}
        StartUpRestart SimpleNetworking(Workspace& ws, MainWindowState&) override {
            ws.paths.SharedPath = shared.string();
            ws.paths.SharingPath = ws.paths.SharedPath + "/";
            ws.paths.NetUserStatus = role;
            return StartUpRestart::None;
        }
        std::string role;
        fs::path shared;
    };
    for (const std::string role : {"Edit", "Publish"}) {
        SCOPED_TRACE(role);
        WriteWorkingFolder(Home());
        Sharing sharing(role);
        sharing.shared = dir / "shared";
        ws.sharingStartUp = &sharing;
        dir.Write("shared/Alt/kim.del", "a\r\n");
        dir.Write("shared/Alt/kim.put", "b\r\n");
        dir.Write("shared/Mnr/lee.del", "c\r\n");
        ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
        if (role == "Edit") {
            EXPECT_EQ(FileNames(dir / "shared" / "Alt"), (std::vector<std::string>{"kim.del", "kim.put"}));
            EXPECT_EQ(FileNames(dir / "shared" / "Mnr"), std::vector<std::string>{"lee.del"});
        } else {
            // The name kim.put is held by a batch still waiting, so kim.del comes back as kim+.put
            // and neither is overwritten; lee.put was free, so lee.del simply takes it.
            EXPECT_EQ(FileNames(dir / "shared" / "Alt"), (std::vector<std::string>{"kim+.put", "kim.put"}));
            EXPECT_EQ(Lines(dir / "shared" / "Alt" / "kim+.put"), std::vector<std::string>{"a"});
            EXPECT_EQ(FileNames(dir / "shared" / "Mnr"), std::vector<std::string>{"lee.put"});
        }
        fs::remove_all(dir / "shared");
        ws.sharingStartUp = nullptr;
    }
}

// A batch the publisher's "Done" was stopped in is completed before the
// batches it had loaded are handed back: kim's batch, part of it, is not
// loaded a second time, and the entry not entered waits to be offered.
TEST_F(StartUpFixture, TheStartCompletesABatchStoppedPartWayBeforeHandingBatchesBack) {
    struct Sharing : StandAloneSharing {
        StartUpRestart SimpleNetworking(Workspace& ws, MainWindowState&) override {
            ws.paths.SharedPath = shared.string();
            ws.paths.SharingPath = ws.paths.SharedPath + "/";
            ws.paths.NetUserStatus = "Publish";
            return StartUpRestart::None;
        }
        fs::path shared;
    } sharing;
    sharing.shared = dir / "shared";
    ws.sharingStartUp = &sharing;
    WriteWorkingFolder(Home());
    dir.Write("shared/Alt/kim.del", "10-15\tBaker Bob\tabc \tA\tLate\r\n");
    JournalHeader header;
    header.heading = "--- 10-15-26 09:30:00 infractions not entered ---";
    // The header names kim.del as the file the journal's entries came from, which ties the stopped
    // batch to the loaded file.
    header.loaded = {dir / "shared" / "Alt" / "kim.del"};
    BatchJournal journal{OwnFile(Home() / "Batch Journal.txt")};
    ASSERT_EQ(journal.Begin(header, EntryBatch{{{"10-15", "Baker Bob", "abc ", "A", ""}}}), 0);

    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(FileNames(dir / "shared" / "Alt"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Home() / "Batch Journal.txt"));
    // The reason stands in the fifth field, which was empty in the journal; the other four fields
    // come through unchanged, the blank after abc included.
    EXPECT_EQ(Lines(Home() / "Not Entered.txt"),
              (std::vector<std::string>{
                  header.heading, "10-15\tBaker Bob\tabc \tA\tthe program stopped before it was entered"}));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Entries Not Entered");
    EXPECT_EQ(
        fakes.prompter.messages[0].text,
        "The program stopped while a batch of infractions was being entered. 1 of its 1 entries was not "
        "entered: it is kept in \"Not Entered.txt\", and the entry window offers it when it next opens.\n"
        "    10-15  Baker Bob  abc  A\n");
}

}  // namespace
}  // namespace varsen::test
