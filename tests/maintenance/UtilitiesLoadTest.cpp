/*
 * Checks what the utilities window shows for a given workstation, and that a chosen printer
 * orientation is restored later. LoadUtilities reads marker files, the sharing role, the main
 * window's caption, the screen width and the printer, and returns a view of flags. The table test
 * turns that view into a line of words, so one string states both what is shown and what is not.
 * The other tests cover the start-up trace and the kept orientation.
 */
#include "maintenance/UtilitiesLoad.h"

#include <gtest/gtest.h>

#include <functional>

#include "maintenance/PrinterOrientation.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

// Well above the 12000 twip limit, so the screen note stays away unless a case narrows the screen.
constexpr int kWideScreen = 19200;

// A workstation with a program, a working and a shared folder.
struct Station {
    // Starts without sharing: no shared path and no role are set until Share() is called.
    Station() {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.BasePath = base.Path();
        ws.paths.WorkingDir = work.Path();
    }
    // Sets the folder and the role together, as a sharing workstation has both.
    void Share(const std::string& role) {
        ws.paths.SharingPath = shared.Path().string();
        ws.paths.NetUserStatus = role;
    }

    // These stand before `ws` so that they outlive it, since the workspace uses the wired platform
    // and the folders.
    test::FakePlatform fakes;
    test::TempDir base, work, shared;
    Workspace ws;
};

// The view as the words of what it shows, enables and selects.
std::string Words(const UtilitiesView& v) {
    std::string words;
    auto add = [&](bool on, const char* word) {
        if (on)
            words += std::string(words.empty() ? "" : " ") + word;
    };
    add(v.ddrsOn, "ddrsOn");
    add(v.bumpPublisher, "bumpPub");
    add(v.dorvanFix, "dorvan");
    add(v.forceDownload, "forceDownload");
    add(v.screenNote, "screenNote");
    add(v.maintenance, "maintenance");
    add(v.clearLog, "clearLog");
    add(v.publisherTools, "tools");
    // The orientation has three states: an empty optional means no printer and adds neither word.
    add(v.landscape && !*v.landscape, "portrait");
    add(v.landscape && *v.landscape, "landscape");
    return words;
}

class UtilitiesLoadTest : public ::testing::Test, protected Station {};

TEST_F(UtilitiesLoadTest, MarkersRoleScreenAndPrinterDecideWhatTheWindowShows) {
    struct Case {
        const char* what;
        std::function<void(Station&, UtilitiesSurroundings&)> setUp;
        const char* expected;
    };
    // The word tools appears without sharing and for a publisher, where "publish" is enough; the
    // other roles listed lose it. The screen limit is exclusive: 11985 brings the note, 12000 does
    // not. DDRS.OFF in capitals is still found.
    const std::vector<Case> cases = {
        {"nothing", [](auto&, auto&) {}, "tools portrait"},
        {"ddrs.off, not sharing", [](auto& t, auto&) { t.work.Write("DDRS.OFF", ""); },
         "ddrsOn tools portrait"},
        {"ddrs.off in the shared folder",
         [](auto& t, auto&) {
             // With sharing on, ddrs.off is looked for in the shared folder; the next case puts it
             // in the working folder, where it no longer counts.
             t.Share("Publisher");
             t.shared.Write("ddrs.off", "");
         },
         "ddrsOn tools portrait"},
        {"ddrs.off only in the working folder of a sharing workstation",
         [](auto& t, auto&) {
             t.Share("Publisher");
             t.work.Write("ddrs.off", "");
         },
         "tools portrait"},
        {"an editor while a publisher is signed on",
         [](auto& t, auto& around) {
             // The bump button needs both a .pub marker, in either case, and the word Editor in
             // the caption. The caption is compared exactly: "VRS - editor" in the next case is
             // not enough.
             t.Share("Editor");
             t.shared.Write("jones.PUB", "");
             around.mainCaption = "VRS - Editor";
         },
         "bumpPub portrait"},
        {"a publisher marker without the editor caption",
         [](auto& t, auto& around) {
             t.Share("Editor");
             t.shared.Write("jones.pub", "");
             around.mainCaption = "VRS - editor";
         },
         "portrait"},
        {"bumper.txt", [](auto& t, auto&) { t.work.Write("bumper.txt", ""); }, "bumpPub tools portrait"},
        {"a Dorvan school", [](auto& t, auto&) { t.ws.settings.SchoolName = "Dorvan High"; },
         "dorvan tools portrait"},
        {"a Dorvan school after the fix",
         [](auto& t, auto&) {
             // The file qw.dat marks the fix as done and hides its button although the school name
             // still matches.
             t.ws.settings.SchoolName = "Dorvan High";
             t.work.Write("qw.dat", "");
         },
         "tools portrait"},
        {"DataRefused", [](auto& t, auto&) { t.work.Write("DataRefused", ""); },
         "forceDownload tools portrait"},
        {"a screen narrower than 12000 twips", [](auto&, auto& around) { around.screenWidthTwips = 11985; },
         "screenNote tools portrait"},
        {"a screen of exactly 12000 twips", [](auto&, auto& around) { around.screenWidthTwips = 12000; },
         "tools portrait"},
        {"the maintenance marker", [](auto& t, auto&) { t.base.Write("myComputer.vrs", ""); },
         "maintenance tools portrait"},
        {"the event log", [](auto& t, auto&) { t.work.Write("Log.dat", "x\r\n"); },
         "clearLog tools portrait"},
        {"a publisher", [](auto& t, auto&) { t.Share("publish"); }, "tools portrait"},
        {"a subscriber", [](auto& t, auto&) { t.Share("Subscriber"); }, "portrait"},
        {"a contributor", [](auto& t, auto&) { t.Share("Contributor"); }, "portrait"},
        {"Network Down", [](auto& t, auto&) { t.Share("Network Down"); }, "portrait"},
        {"network on", [](auto& t, auto&) { t.Share("network on"); }, "portrait"},
        {"a landscape printer", [](auto& t, auto&) { t.fakes.printer.landscape = true; }, "tools landscape"},
        {"no printer", [](auto& t, auto&) { t.fakes.printer.printerInstalled = false; }, "tools"},
    };
    for (const Case& c : cases) {
        // Every case gets new folders and a new workspace, so no marker file or role carries over
        // to the next.
        Station t;
        UtilitiesSurroundings around{"VRS", kWideScreen};
        c.setUp(t, around);
        EXPECT_EQ(Words(LoadUtilities(t.ws, around)), c.expected) << c.what;
    }
}

TEST_F(UtilitiesLoadTest, TracesOnlyWhenAskedAndSwitchesTheTraceOff) {
    // The fixture turns tracing off, so this load must not create the log.
    LoadUtilities(ws, {"VRS", kWideScreen});
    EXPECT_FALSE(std::filesystem::exists(base / "StartUp.log"));

    ws.StartUpTrace = true;
    work.Write("bumper.txt", "");
    LoadUtilities(ws, {"VRS", kWideScreen});
    // Loading switches the flag off itself, so one request traces one load.
    EXPECT_FALSE(ws.StartUpTrace);
    const std::string trace = base.Read("StartUp.log");
    // Each piece is searched for separately, so their order is not checked. The bumper.txt entry
    // spans two lines and does prove that the button line directly follows its reason.
    for (const char* line :
         {"Log Re-Opened when User Clicked Utilities with Shift and Alt\r\n", "cmdDDRSon.Visible = False\r\n",
          "bumper.txt exists\r\ncmdBumpPub.Visible = True\r\n", "optPortrait = True\r\n",
          "frmUtilities as been loaded\r\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
}

TEST_F(UtilitiesLoadTest, TheChosenOrientationIsKeptForTheNextLaunch) {
    EXPECT_EQ(ChoosePrinterOrientation(ws, true), 0);
    EXPECT_TRUE(fakes.printer.landscape);
    // Changes the printer behind the program's back, so the next call can pass only by reading the
    // kept choice.
    fakes.printer.landscape = false;  // a new launch
    ApplyKeptPrinterOrientation(ws);
    EXPECT_TRUE(fakes.printer.landscape);
    // Repeats the round with portrait, so that an ApplyKeptPrinterOrientation that always set
    // landscape would fail.
    EXPECT_EQ(ChoosePrinterOrientation(ws, false), 0);
    fakes.printer.landscape = true;
    ApplyKeptPrinterOrientation(ws);
    EXPECT_FALSE(fakes.printer.landscape);
}

}  // namespace
}  // namespace varsen
