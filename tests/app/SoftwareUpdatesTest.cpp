/*
 * Exercises how workstations learn of a newer program version and how an update is asked for,
 * noted and followed up. The steps pass their state on through small text files in the program,
 * working and shared folders, so the tests lay out such files, run one step and read back what it
 * left. Messages, clock and program launches go to fakes. Version dates are compared as full dates
 * with their years, and a step that ends the program does so by an exception.
 */
#include "app/SoftwareUpdates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/StartUp.h"
#include "base/MainWindowState.h"
#include "base/ProgramEndRequested.h"
#include "store/Workspace.h"
#include "store/records/SchoolYear.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// The version part of the caption ends with its date. The fixture appends role and school after
// it, so the code under test has to find the date in the middle of the text.
constexpr const char* kCaption = "VRS 9.7.0 version date: 08-15-08";

// Gives each test three separate temporary folders, for program, working data and share, so a file
// written to the wrong one shows up.
class SoftwareUpdatesTest : public ::testing::Test {
protected:
    SoftwareUpdatesTest() {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.BasePath = base.Path();
        ws.paths.WorkingDir = work.Path();
        main.caption = std::string(kCaption) + " - Publisher - Oak High";
    }
    // Joins the share in both ways the network check looks for: the sharing file in the working
    // folder and the path in the workspace. A test that needs one without the other sets it
    // itself.
    void Share() {
        work.Write("sharing.txt", "Publish," + shared.Path().string() + "\r\n");
        ws.paths.SharingPath = shared.Path().string();
    }
    // Tells whether the step ended the program. Other exceptions pass through and fail the test.
    bool Ends(const std::function<void()>& step) {
        try {
            step();
        } catch (const ProgramEndRequested&) {
            return true;
        }
        return false;
    }

    test::FakePlatform fakes;
    test::TempDir base, work, shared;
    Workspace ws;
    MainWindowState main;
    SoftwareUpdates updates;
};

// The date in the caption, 08-15-08, is compared with the second line of the shared file. An older
// shared date, such as 07-01-08, is replaced, copied to the working folder and announced by both
// markers. A newer one, such as 09-01-08, stays, and the user is told to update. Equal dates
// change nothing.
TEST_F(SoftwareUpdatesTest, NetworkVersionCheckPostsTheNewerDateOrAsksForAnUpdate) {
    struct Case {
        const char* sharedFile;  // the shared pubseq.dat; nullptr: none
        const char* sharedAfter;
        const char* localAfter;  // nullptr: not written
        bool pushMarkers;        // VrsUpdate.txt and VrsPush.txt
        const char* told;        // the version date of the "Time to Update" message
    };
    // The first line, "AD3", outlives every rewrite. A blank date line counts as older and is
    // announced, while a file with no date line at all, or no file, only gets the date written,
    // without markers or a local copy.
    const Case cases[] = {
        {"AD3\r\n07-01-08\r\n", "AD3\r\n08-15-08\r\n", "AD3\r\n08-15-08\r\n", true, nullptr},
        // Dates compare with their years: December of the year before is older.
        {"AD3\r\n12-01-07\r\n", "AD3\r\n08-15-08\r\n", "AD3\r\n08-15-08\r\n", true, nullptr},
        {"AD3\r\n\r\n", "AD3\r\n08-15-08\r\n", "AD3\r\n08-15-08\r\n", true, nullptr},
        {"AD3\r\n09-01-08\r\n", "AD3\r\n09-01-08\r\n", nullptr, false, "09-01-08"},
        {"AD3\r\n01-15-09\r\n", "AD3\r\n01-15-09\r\n", nullptr, false, "01-15-09"},
        {"AD3\r\n08-15-08\r\n", "AD3\r\n08-15-08\r\n", nullptr, false, nullptr},
        {"AD3\r\n", "AD3\r\n08-15-08\r\n", nullptr, false, nullptr},
        {nullptr, "1\r\n08-15-08\r\n", nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sharedFile ? c.sharedFile : "no shared file");
        // New folders for each case, as markers left by the one before would otherwise be taken
        // for this one's.
        test::TempDir b, w, s;
        ws.paths.BasePath = b.Path();
        ws.paths.WorkingDir = w.Path();
        ws.paths.SharingPath = s.Path().string();
        w.Write("sharing.txt", "Publish," + s.Path().string() + "\r\n");
        if (c.sharedFile)
            s.Write("pubseq.dat", c.sharedFile);
        fakes.prompter.messages.clear();
        if (c.told)
            fakes.prompter.answers = {MsgAnswer::Ok};

        updates.NetworkVersionCheck(ws, main);

        EXPECT_EQ(s.Read("pubseq.dat"), c.sharedAfter);
        EXPECT_EQ(fs::exists(w / "pubseq.dat"), c.localAfter != nullptr);
        if (c.localAfter) {
            EXPECT_EQ(w.Read("pubseq.dat"), c.localAfter);
        }
        // VrsUpdate.txt appears in both directions, when this version is posted and when a newer
        // one is found. VrsPush.txt goes with posting alone.
        EXPECT_EQ(fs::exists(b / "VrsUpdate.txt"), c.pushMarkers || c.told);
        EXPECT_EQ(fs::exists(b / "VrsPush.txt"), c.pushMarkers);
        if (c.told) {
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(fakes.prompter.messages[0].title, "Time to Update");
            EXPECT_NE(fakes.prompter.messages[0].text.find(std::string("a version date of ") + c.told + "."),
                      std::string::npos);
        } else {
            EXPECT_TRUE(fakes.prompter.messages.empty());
        }
    }
}

// The path alone does not join a share: without sharing.txt in the working folder nothing is
// posted there.
TEST_F(SoftwareUpdatesTest, NetworkVersionCheckNeedsTheSharingFile) {
    ws.paths.SharingPath = shared.Path().string();
    updates.NetworkVersionCheck(ws, main);
    EXPECT_TRUE(fs::is_empty(shared.Path()));
}

TEST_F(SoftwareUpdatesTest, NetworkVersionCheckThatCannotReadTheSharedFileDisablesPublishing) {
    Share();
    // A directory under the file's name exists but cannot be read as a file, which brings about
    // the failure without changing access rights.
    fs::create_directory(shared / "pubseq.dat");
    fakes.prompter.answers = {MsgAnswer::Ok};
    updates.NetworkVersionCheck(ws, main);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(
        fakes.prompter.messages[0].text.rfind(
            "Your current network privileges do not allow you access to parts of the shared folder at: " +
                shared.Path().string(),
            0),
        0u);
    // The notice goes in right after the version date, before role and school.
    EXPECT_EQ(main.caption, std::string(kCaption) + " - Publishing Disabled - Publisher - Oak High");
    EXPECT_TRUE(fs::is_empty(base.Path()));
}

// The version the workstations compare is this release's: its year is the
// release's school year, and the main window's caption ends with it.
TEST(ReleaseVersionDate, BelongsToTheReleasesSchoolYear) {
    const std::optional<std::chrono::year_month_day> date = VersionDate(kVersionDate);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->year(), std::chrono::year{kReleaseFirstYear});
    EXPECT_TRUE(std::string_view(kDesignCaption).ends_with(kVersionDate));
}

// The date in updateAttempt.txt is set against the running version. Running 07-31-09 after an
// attempt at 08-15-08 is newer and stays silent, the same date or an older one is told, and text
// that is no date is passed over. The file is removed in every case, so an attempt is judged once.
TEST_F(SoftwareUpdatesTest, UpDateAttemptTellsWhenTheRunningVersionIsNotNewer) {
    struct Case {
        const char* attempt;
        const char* running;
        bool told;
    };
    // As day codes within a school year, 31 July would come before 15 August.
    for (const Case& c : {Case{"08-15-08", "07-31-09", false}, Case{"08-15-08", "08-16-08", false},
                          Case{"08-15-08", "08-15-08", true}, Case{"07-31-09", "08-15-08", true},
                          Case{"not a date", "08-15-08", false}}) {
        SCOPED_TRACE(std::string(c.attempt) + " / " + c.running);
        base.Write("updateAttempt.txt", std::string(c.attempt) + "\r\n");
        fakes.prompter.messages.clear();
        if (c.told)
            fakes.prompter.answers = {MsgAnswer::Ok};

        // The running version is fixed at construction, hence a new object for each case.
        SoftwareUpdates(c.running).UpDateAttempt(ws);

        EXPECT_EQ(fakes.prompter.messages.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(
                fakes.prompter.messages[0].text.rfind("Your VRS application has not been updated.\r\r", 0),
                0u);
        }
        EXPECT_FALSE(fs::exists(base / "updateAttempt.txt"));
        EXPECT_TRUE(fakes.launcher.opened.empty());
    }
}

TEST_F(SoftwareUpdatesTest, LaunchDateCheckLogsANewVersionOnce) {
    // A missing date.dat: logged, and the file made with three lines.
    updates.LaunchDateCheck(ws, main);
    // Both dates are the fake clock's day, and the third line keeps the caption that the next
    // launch is compared with.
    EXPECT_EQ(work.Read("date.dat"), "10/15/2026\r\n10/15/2026\r\n" + main.caption + "\r\n");
    const std::string logged = work.Read("Log.dat");
    EXPECT_EQ(logged, std::string(25, '=') + "\r\n10/15/2026    9:30:00 AM    Software Updated:\r\n" +
                          std::string(14, ' ') + main.caption + "\r\n" + std::string(25, '=') + "\r\n");

    // The same version under another role and school: nothing.
    main.caption = std::string(kCaption) + " - Subscriber - Elm Middle";
    // Only the part up to the version date counts, so a changed role or school is no update.
    updates.LaunchDateCheck(ws, main);
    EXPECT_EQ(work.Read("Log.dat"), logged);

    // Another version date.
    work.Write("date.dat", "9/1/2026\r\n9/1/2026\r\nVRS 9.6.2 version date: 05-02-08 - Publisher\r\n");
    updates.LaunchDateCheck(ws, main);
    EXPECT_NE(work.Read("Log.dat"), logged);
    EXPECT_EQ(work.Read("date.dat"), "10/15/2026\r\n10/15/2026\r\n" + main.caption + "\r\n");
}

// A date.dat without the caption of the last launch (as an older download
// or a backup left it) tells nothing of the version: no update is logged,
// the caption is noted and the two dates stay.
TEST_F(SoftwareUpdatesTest, LaunchDateCheckLogsNoUpdateWhereTheLastVersionIsUnknown) {
    work.Write("date.dat", "10/14/2026\r\n10/1/2026\r\n");
    updates.LaunchDateCheck(ws, main);
    EXPECT_FALSE(fs::exists(work / "Log.dat"));
    EXPECT_EQ(work.Read("date.dat"), "10/14/2026\r\n10/1/2026\r\n" + main.caption + "\r\n");
}

// Two launches are joined by AttemptToUpdate.txt in the working folder: the first call creates it
// and asks for the packages, the second finds it, offers the manual update and removes it.
// VRSUpdate.exe is laid out so that there is a program that could have been started.
TEST_F(SoftwareUpdatesTest, NewYearUpdateAsksForThePackagesAndNeverStartsAProgram) {
    base.Write("VRSUpdate.exe", "MZ");
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { updates.NewYearUpdate(ws, main); }));
    EXPECT_TRUE(fs::exists(work / "AttemptToUpdate.txt"));
    EXPECT_TRUE(fs::exists(base / "VrsUpdate.txt"));
    EXPECT_NE(fakes.prompter.messages.back().text.find("software packages"), std::string::npos);

    // The next launch finds next year's data still waiting: the manual
    // update is offered, and the program ends whatever the answer.
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_TRUE(Ends([&] { updates.NewYearUpdate(ws, main); }));
    EXPECT_EQ(fakes.prompter.messages.back().title, "Updating your Software");
    EXPECT_FALSE(fs::exists(work / "AttemptToUpdate.txt"));
    // The launcher's list is not cleared between the calls, so this covers both.
    EXPECT_TRUE(fakes.launcher.opened.empty());
}

}  // namespace
}  // namespace varsen
