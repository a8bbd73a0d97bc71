#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include "app/gui/frmMain.h"
#include "maintenance/gui/frmUtilities.h"
#include "site/gui/frmExtensions.h"
#include "site/gui/frmsiteeditor.h"
#include "store/StandAloneSharing.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/SiteData.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

class PublishCounter : public StandAloneSharing {
public:
    void PublishNow(Workspace&, PublishMoment moment) override {
        if (moment == PublishMoment::Running)
            ++published;
    }
    int published = 0;
};

// A working folder whose settings and site files are loaded and whose record
// files are open, as they are while the main window shows.
class frmUtilitiesTest : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        test::WriteWorkingFolder(dir.Path());
        ws.sharingStartUp = &sharing;
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
        ASSERT_EQ(
            LoadSettingsFile(ws.settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()})
                .status,
            SettingsLoadStatus::Loaded);
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = 3;
    }
    static void Release(QWidget* control) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(control, &release);
        QApplication::processEvents();
    }
    static void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    PublishCounter sharing;
    test::TempDir shared;
};

TEST_F(frmUtilitiesTest, MainWindowOpensUtilitiesAndTheSiteEditorWhichStopsTheTimersUntilItCloses) {
    ws.paths.SharingPath = shared.Path().string();
    ws.paths.NetUserStatus = "Publisher";
    ws.DataChanged = true;
    dir.Write("EntryHistory", "");
    frmMain main(ws);
    ws.timers = &main;
    main.show();
    main.StartNetworking();
    ASSERT_TRUE(main.WebTimer->isActive() && main.NetWorkTimer->isActive());

    Release(main.cmdUtilities);
    auto* utilities = main.findChild<frmUtilities*>();
    ASSERT_NE(utilities, nullptr);
    EXPECT_TRUE(utilities->isVisible());
    EXPECT_TRUE(utilities->Command12->isEnabled());

    for (const char* closing : {"Cancel", "Close"}) {
        utilities->Command12->click();
        QPointer<frmsiteeditor> editor = utilities->SiteEditor();
        ASSERT_FALSE(editor.isNull());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->windowTitle(), "VRS Site Data Editor - Information");
        EXPECT_FALSE(main.WebTimer->isActive()) << closing;
        EXPECT_FALSE(main.NetWorkTimer->isActive()) << closing;
        // A sharing workstation shows the data entry history box, ticked by its marker.
        EXPECT_FALSE(editor->chkDataHistory->isHidden());
        EXPECT_TRUE(editor->chkDataHistory->isChecked());

        (std::string(closing) == "Cancel" ? editor->cmdCancel : editor->Command1)->click();
        DeleteClosed();
        EXPECT_TRUE(editor.isNull()) << closing;
        EXPECT_TRUE(main.WebTimer->isActive()) << closing;
        EXPECT_TRUE(main.NetWorkTimer->isActive()) << closing;
        // Only Close publishes.
        EXPECT_EQ(sharing.published, std::string(closing) == "Close" ? 1 : 0) << closing;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "EntryHistory"));
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

// "No" to "Save changes?" drops the edits from memory too: the codes and
// settings are read again from the files, which stay as they were, and the
// record files stay open.
TEST_F(frmUtilitiesTest, SaveChangesAnsweredNoReloadsTheFilesAndKeepsTheRecordFilesOpen) {
    const std::string siteBefore = dir.Read("site.dat");
    const std::string settingsBefore = dir.Read("vrs.dat");
    int reopened = 0;
    ws.openFiles = [&reopened](Workspace&, OpenMode) {
        ++reopened;
        return 0;
    };
    QPointer<frmsiteeditor> editor = frmsiteeditor::Open(ws, nullptr);
    EXPECT_EQ(timers.calls, "stop ");

    ws.site.InfractionCodes += "Z";
    ws.site.InfractionNames.push_back("Edited");
    ws.site.MinorCodes += "Z";
    ws.settings.SchoolName = "Edited School";
    editor->State().SiteDataChanged = true;
    fakes.prompter.answers = {MsgAnswer::No};
    editor->tabSiteData->setCurrentIndex(2);

    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Save changes?" + std::string(24, ' '));
    EXPECT_EQ(fakes.prompter.messages[0].title, "Site Editor");
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_FALSE(editor->State().SiteDataChanged);
    EXPECT_EQ(editor->SelectedTab(), 3);
    EXPECT_EQ(editor->windowTitle(), "VRS Site Data Editor - Minor Infractions/TimeOuts ");

    SiteState site;
    ASSERT_EQ(LoadSiteFile(ws.paths, site).status, SiteLoadStatus::Loaded);
    EXPECT_EQ(ws.site.InfractionCodes, site.InfractionCodes);
    EXPECT_EQ(ws.site.InfractionNames, site.InfractionNames);
    EXPECT_EQ(ws.site.MinorCodes, site.MinorCodes);
    EXPECT_EQ(ws.site.ConsequenceTable, site.ConsequenceTable);
    EXPECT_EQ(ws.settings.SchoolName, "Lincoln Middle School");
    EXPECT_EQ(dir.Read("site.dat"), siteBefore);
    EXPECT_EQ(dir.Read("vrs.dat"), settingsBefore);
    EXPECT_TRUE(ws.store.students.IsOpen());
    EXPECT_TRUE(ws.store.extensions.IsOpen());
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(timers.calls, "stop ");

    // The question was answered: closing asks nothing more, and the timers run again.
    editor->cmdCancel->click();
    DeleteClosed();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(timers.calls, "stop start ");
}

// On a computer with the maintenance marker, SynchAll walks every student
// under the wait window, naming each in the caption, and the help box
// explains the button under the pointer.
TEST_F(frmUtilitiesTest, SynchAllWalksEveryStudentUnderTheWaitWindow) {
    test::TempDir base;
    ws.paths.BasePath = base.Path();
    base.Write("myComputer.vrs", "");
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    utilities.show();
    ASSERT_FALSE(utilities.cmdSynchAll->isHidden());

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(utilities.Command12, &enter);
    EXPECT_TRUE(utilities.help->toPlainText().startsWith("Click here to customize VRS for your school."));

    utilities.cmdSynchAll->click();
    EXPECT_EQ(fakes.progress.maximum, 3);
    EXPECT_EQ(fakes.progress.value, 3);
    EXPECT_FALSE(fakes.progress.shown);
    EXPECT_EQ(utilities.windowTitle().trimmed(), "Chen Cy");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_EQ(timers.calls, "stop start ");
}

// A second utilities window opened after the first was closed brings the
// editor that is still open forward instead of opening another.
TEST_F(frmUtilitiesTest, OneSiteEditorAtATimeWhicheverUtilitiesWindowOpensIt) {
    QWidget main;
    auto* first = new frmUtilities(ws, QStringLiteral("VRS"), &main);
    first->Command12->click();
    QPointer<frmsiteeditor> editor = first->SiteEditor();
    ASSERT_FALSE(editor.isNull());
    delete first;

    frmUtilities second(ws, QStringLiteral("VRS"), &main);
    second.Command12->click();
    EXPECT_EQ(second.SiteEditor(), editor.data());
    EXPECT_EQ(main.findChildren<frmsiteeditor*>().size(), 1);
    editor->cmdCancel->click();
    DeleteClosed();
    EXPECT_TRUE(editor.isNull());

    // Once it is closed, the next press opens a new one.
    second.Command12->click();
    EXPECT_NE(second.SiteEditor(), nullptr);
    second.SiteEditor()->cmdCancel->click();
    DeleteClosed();
}

// The extension viewer's student question stops the main window's timers;
// they stay stopped while the viewer is open and run again once it closes.
TEST_F(frmUtilitiesTest, TheExtensionViewerStartsTheTimersWhenItCloses) {
    fakes.prompter.inputs = {std::string("Ann Adams")};
    QPointer<frmExtensions> viewer = frmExtensions::Open(ws, nullptr);
    ASSERT_FALSE(viewer.isNull());
    EXPECT_EQ(viewer->Label1->text().trimmed(), "Adams Ann");
    EXPECT_EQ(timers.calls.find("start"), std::string::npos);
    viewer->close();
    DeleteClosed();
    EXPECT_TRUE(viewer.isNull());
    EXPECT_TRUE(timers.calls.ends_with("start ")) << timers.calls;
}

// Guide and Close stand over the foot of the button column: no button of the
// column is covered by them.
TEST_F(frmUtilitiesTest, GuideAndCloseCoverNoButtonOfTheColumn) {
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    utilities.show();
    for (QPushButton* button : utilities.Frame1->findChildren<QPushButton*>()) {
        const QRect placed(button->mapTo(&utilities, QPoint(0, 0)), button->size());
        EXPECT_FALSE(placed.intersects(utilities.cmdDocs->geometry())) << button->objectName().toStdString();
        EXPECT_FALSE(placed.intersects(utilities.Command1->geometry())) << button->objectName().toStdString();
        EXPECT_TRUE(utilities.Frame1->rect().contains(button->geometry()))
            << button->objectName().toStdString();
    }
}

// Sharing Setup opens the folder window handed in, on the release of a mouse
// button: as the sharing set-up unless Shift and Alt are both held. The
// timers stop while it is open and run again afterwards.
TEST_F(frmUtilitiesTest, SharingSetupOpensTheFolderWindowInTheModeTheKeysChoose) {
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    EXPECT_FALSE(utilities.Command8->isEnabled());
    std::vector<bool> opened;
    bool hiddenWhileOpen = false;
    utilities.SetSharingSetUpWindow([&](Workspace&, bool sharingSetUp, QWidget*) {
        opened.push_back(sharingSetUp);
        hiddenWhileOpen = utilities.isHidden();
        EXPECT_EQ(timers.calls, "stop ");
    });
    utilities.show();
    ASSERT_TRUE(utilities.Command8->isEnabled());

    struct Keys {
        bool shift, alt, ctrl;
        bool sharingSetUp;
    };
    for (const Keys& k :
         {Keys{false, false, false, true}, Keys{true, false, false, true}, Keys{false, true, false, true},
          Keys{true, true, false, false}, Keys{true, true, true, false}}) {
        SCOPED_TRACE(std::to_string(k.shift) + std::to_string(k.alt) + std::to_string(k.ctrl));
        fakes.keys.shift = k.shift;
        fakes.keys.alt = k.alt;
        fakes.keys.ctrl = k.ctrl;
        opened.clear();
        timers.calls.clear();
        Release(utilities.Command8);
        EXPECT_EQ(opened, std::vector<bool>{k.sharingSetUp});
        EXPECT_TRUE(hiddenWhileOpen);
        EXPECT_TRUE(utilities.isVisible());
        EXPECT_EQ(timers.calls, "stop start ");
    }
}

// The text of the backup frame says what "OK" will do: the button that
// opened the frame gives the direction, the option the medium.
TEST_F(frmUtilitiesTest, BackupFrameTextFollowsTheDirectionAndTheMedium) {
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    utilities.show();
    utilities.cmdBackUp->click();
    utilities.optInternal->click();
    EXPECT_EQ(utilities.BackUpText->toPlainText(), "Back up data internally onto your hard drive.");
    EXPECT_TRUE(utilities.arrowRight->isVisible());
    EXPECT_TRUE(utilities.hard->isVisible());

    fakes.prompter.answers = {MsgAnswer::Ok};
    utilities.cmdRestore->click();
    utilities.optExternal->click();
    EXPECT_EQ(utilities.BackUpText->toPlainText().toStdString(),
              "Restore data backed up externally in the backup folder " +
                  FolderText(ws.paths.RemovableFolder) + ".");
    EXPECT_EQ(utilities.lblBackupFolder->toolTip().toStdString(), FolderText(ws.paths.RemovableFolder));
    EXPECT_TRUE(utilities.arrowLeft->isVisible());
    EXPECT_TRUE(utilities.floppy->isVisible());
    EXPECT_TRUE(fakes.prompter.messages.back().text.ends_with("\"Lost Record Recovery\" button."));
}

// An internal backup the user declines to overwrite gives the window back
// with the record files open and the timers running.
TEST_F(frmUtilitiesTest, DeclinedInternalBackupGivesTheWindowBack) {
    WireOpenFiles(ws);
    std::filesystem::create_directory(dir / "c-Wednesday Backup");
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    utilities.show();
    utilities.cmdBackUp->click();
    utilities.optInternal->click();
    timers.calls.clear();
    fakes.prompter.answers = {MsgAnswer::No};
    utilities.cmdBKP->click();
    EXPECT_TRUE(utilities.isVisible());
    EXPECT_TRUE(ws.store.students.IsOpen());
    EXPECT_TRUE(timers.calls.ends_with("start ")) << timers.calls;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "c-Wednesday Backup"));
}

// With nobody withdrawn the deletion still reports, and publishes.
TEST_F(frmUtilitiesTest, DeleteWithdrawnReportsAndPublishesWithTheCode) {
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    fakes.prompter.inputs = {std::string("617")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    utilities.cmdDeleteWithdrawn->click();
    EXPECT_EQ(fakes.prompter.messages.back().text, " 0 records deleted");
    EXPECT_EQ(sharing.published, 1);
    EXPECT_EQ(timers.calls.substr(timers.calls.size() - 6), "start ");
}

// Dr. VRS shows the repair frame in place of the others; there the recovery
// record switch of a publisher puts Turn DDRS On in front while the shared
// folder holds ddrs.off, and takes it away again.
TEST_F(frmUtilitiesTest, DrVrsShowsTheRepairFrameWhoseRecoverySwitchSwapsItsButtons) {
    ws.paths.NetUserStatus = "Publisher";
    ws.paths.SharingPath = shared.Path().string();
    frmUtilities utilities(ws, QStringLiteral("VRS - Publisher"));
    utilities.show();
    utilities.frameSemester->show();
    ASSERT_TRUE(utilities.cmdDR->isEnabled());
    utilities.cmdDR->click();
    EXPECT_TRUE(utilities.frameDR->isVisible());
    EXPECT_FALSE(utilities.frameSemester->isVisible());
    EXPECT_TRUE(utilities.cmdDDRSoff->isVisible());
    EXPECT_FALSE(utilities.cmdDDRSon->isVisible());

    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    utilities.cmdDDRSoff->click();
    EXPECT_TRUE(utilities.cmdDDRSon->isVisible());
    EXPECT_TRUE(std::filesystem::exists(shared / "ddrs.off"));
    utilities.cmdDDRSon->click();
    EXPECT_FALSE(utilities.cmdDDRSon->isVisible());
    EXPECT_FALSE(std::filesystem::exists(shared / "ddrs.off"));
}

// The tools that publish or end the program hold the timers still while
// they ask; a wrong verification code leaves the publisher in place.
TEST_F(frmUtilitiesTest, BumpPublisherWithAWrongCodeRemovesNothingAndRestartsTheTimers) {
    ws.paths.NetUserStatus = "Editor";
    ws.paths.SharingPath = shared.Path().string();
    shared.Write("office.pub", "");
    frmUtilities utilities(ws, QStringLiteral("VRS - Editor"));
    utilities.show();
    ASSERT_TRUE(utilities.cmdBumpPub->isVisible());
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    fakes.prompter.inputs = {std::string("not the code")};
    timers.calls.clear();
    utilities.cmdBumpPub->click();
    EXPECT_EQ(timers.calls, "stop start ");
    EXPECT_EQ(fakes.prompter.messages.back().text, "That was not the correct code.");
    EXPECT_TRUE(std::filesystem::exists(shared / "office.pub"));
    EXPECT_FALSE(std::filesystem::exists(shared / "office.off"));
}

TEST_F(frmUtilitiesTest, TheSemesterFrameExplainsItsToolsAndComesBackAfterARefusedZeroOut) {
    StudentRecord keyed = OnDisk(1);
    keyed.SetRollStaffKey("ab");
    keyed.SetAdvisorStaffKey("cd");
    ASSERT_EQ(ws.store.students.Write(1, keyed.Bytes()), 0);
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    utilities.show();
    utilities.cmdEndSemester->click();
    ASSERT_TRUE(utilities.frameSemester->isVisible());
    auto button = [&](const char* name) { return utilities.frameSemester->findChild<QPushButton*>(name); };

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button("cmdZeroOut"), &enter);
    EXPECT_TRUE(utilities.help->toPlainText().startsWith(
        "If you ever want to zero out, that is clear, all the entries in all student records, click here."));

    const std::string before = dir.Read("maindata.dat");
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    fakes.prompter.inputs = {"716"};
    button("cmdZeroOut")->click();
    EXPECT_EQ(windows.shown.back(),
              "notice:Incorrect code or user cancelled. Student records remain unchanged.");
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_TRUE(utilities.isVisible());

    fakes.prompter.answers = {MsgAnswer::Ok};
    button("cmdFlip")->click();
    EXPECT_EQ(OnDisk(1).RollStaffKey(), "cd");
    EXPECT_EQ(OnDisk(1).AdvisorStaffKey(), "ab");
    EXPECT_FALSE(utilities.frameSemester->isVisible());
}

}  // namespace
}  // namespace varsen
