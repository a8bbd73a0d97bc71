// Every window of the program, built and shown as it first opens: its
// captions fit their controls, its frames keep their controls clear of their
// captions, and it has a title of its own. A picture of each is left in the
// build folder's screenshots/ to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <optional>

#include "analysis/gui/FrequentFrame.h"
#include "analysis/gui/RankOrderFrame.h"
#include "analysis/gui/StaffReportFrame.h"
#include "analysis/gui/StuConsFrame.h"
#include "analysis/gui/frmAdminReport.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "analysis/gui/frmEthnicity.h"
#include "analysis/gui/frmStuConsReport.h"
#include "app/MainWindowHelp.h"
#include "app/gui/frmDiagnostics.h"
#include "app/gui/frmMain.h"
#include "app/gui/frmNetworkDown.h"
#include "app/gui/frmTestDir.h"
#include "app/gui/frmWait.h"
#include "entry/EncoderFixture.h"
#include "entry/gui/EditEntryDialog.h"
#include "entry/gui/frmAutoReports.h"
#include "entry/gui/frmDirectAssign.h"
#include "entry/gui/frmFreshStarts.h"
#include "entry/gui/frmInfractions.h"
#include "entry/gui/frmMarkConsServed.h"
#include "entry/gui/frmWrongTeach.h"
#include "groups/gui/frmAutoFlag.h"
#include "groups/gui/frmCSV.h"
#include "groups/gui/frmFlags.h"
#include "groups/gui/frmGroupReports.h"
#include "groups/gui/frmListMembers.h"
#include "groups/gui/frmPhoneDialer.h"
#include "gui/ClippedText.h"
#include "maintenance/gui/frmImport.h"
#include "maintenance/gui/frmLostRecordSearch.h"
#include "maintenance/gui/frmRestartMarker.h"
#include "maintenance/gui/frmRollBack.h"
#include "maintenance/gui/frmSetUpWizard.h"
#include "maintenance/gui/frmUtilities.h"
#include "maintenance/gui/frmWelcome.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/gui/frmAwardSlip.h"
#include "printing/gui/frmCancelOverlay.h"
#include "printing/gui/frmPrintCancel.h"
#include "printing/gui/frmPrintQuality.h"
#include "printing/gui/frmQuicky.h"
#include "printing/gui/frmTaskManager.h"
#include "printing/gui/frmVarsenLists.h"
#include "printing/gui/frmVarsenTable.h"
#include "sharing/StationClaim.h"
#include "sharing/gui/frmCopyDataFiles.h"
#include "sharing/gui/frmLogOn.h"
#include "sharing/gui/frmWorkingDirectoryFixed.h"
#include "sharing/gui/vrsMessage.h"
#include "site/gui/SettingsOptionPages.h"
#include "site/gui/StaffCodesPage.h"
#include "site/gui/frmExtensions.h"
#include "site/gui/frmsiteeditor.h"
#include "store/formats/SettingsFile.h"
#include "store/gui/frmDuplicateNames.h"
#include "store/gui/frmShortName.h"
#include "store/gui/frmSpellCheck.h"
#include "store/records/DayCode.h"
#include "student/gui/frmAddStudent.h"
#include "student/gui/frmComments.h"
#include "student/gui/frmContactHome.h"
#include "student/gui/frmDemeritHistory.h"
#include "student/gui/frmDisplayWindow.h"
#include "student/gui/frmEditBio.h"
#include "student/gui/frmEditHistory.h"
#include "student/gui/frmParentContacts.h"
#include "student/gui/frmPhotos.h"
#include "student/gui/frmReportOptions.h"
#include "student/gui/frmResPhotoLinks.h"
#include "student/gui/frmStudentSummery.h"
#include "student/gui/frmVideo.h"
#include "years/YearFolders.h"
#include "years/gui/frmArchives.h"
#include "years/gui/frmLastYearGone.h"
#include "years/gui/frmMultiDir.h"
#include "years/gui/frmNewYear.h"

namespace varsen::test {
namespace {

// Test fixture for the two tests below. SetUp() fills one workspace, `ws`, and one temporary
// folder, `dir`, which every window of a test is built from, and the members hold what must
// outlive a single window. Helpers here change `ws` and do not put it back, so what one window's
// set-up writes is what the next window finds.
class WindowLookTest : public EncoderFixture {
protected:
    // The base SetUp() comes first because the lines after it add to what it made. The student
    // list and the site tables are filled before Open(), and OnDisk(1) is read only after it.
    // CurrentRecordNumber and CurrentStudent are set together so that both speak of record 1.
    void SetUp() override {
        EncoderFixture::SetUp();
        // Two students of one name, for the duplicate-names window.
        students.insert(students.begin() + 1, Student("Baker Ann", "1004"));
        // Fills only the first column of rows 1 to 7 and leaves row 0 alone: the row number is the
        // stage number, so row 3 reads "Stage 3".
        for (int stage = 1; stage <= 7; ++stage)
            ws.site.ConsequenceTable[static_cast<std::size_t>(stage)][0] = "Stage " + std::to_string(stage);
        // The letters and the table go together in the same order: "c" is the first letter and "c
        // cheating" the first row, "a" the second letter and "a fighting" the second row.
        ws.site.DirectCodes = "ca";
        ws.site.DirectAssignTable = {"c cheating", "a fighting"};
        Open();
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
    }

    // Saves what the window shows to screenshots/NAME.png beside the test program.
    static void SaveScreenshot(QWidget& window, const QString& name) {
        // Taken from the program's own folder and not from the current directory, so the pictures
        // land in the same place wherever the test is started from.
        const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
        // mkpath also succeeds when the folder is already there. A failure here leaves only this
        // function, since ASSERT returns from the function it stands in; the calling test goes on
        // with its next window.
        ASSERT_TRUE(folder.mkpath("."));
        // grab() paints the widget and its visible children into a pixmap, so a frame that is
        // hidden at this moment is missing from the picture. A failed save is reported with the
        // picture's name and stops nothing.
        EXPECT_TRUE(window.grab().save(folder.filePath(name + ".png"))) << name.toStdString();
    }

    // A photo folder of `count` unlinked pictures, generated here, and its
    // link file; the list the photo window shows of them.
    std::vector<PhotoListRow> UnlinkedPhotos(int count) {
        // The cases below call this with 12, 3 and 1. Nothing here removes pictures of an earlier
        // call, so after a smaller count the folder can hold more files than the new link text
        // names. create_directories accepts a folder that exists.
        const std::filesystem::path folder = dir.Path() / "photos";
        std::filesystem::create_directories(folder);
        std::string links;
        for (int i = 1; i <= count; ++i) {
            QImage picture(90, 120, QImage::Format_RGB32);
            // The hue must lie between 0 and 359, hence the remainder. Steps of 40 give nine
            // different colours: picture 1 has hue 40, picture 9 has 360 % 360 = 0, and picture 10
            // is back at 40.
            picture.fill(QColor::fromHsv((i * 40) % 360, 120, 200));
            const std::string file = "p" + std::to_string(i) + ".jpg";
            // Needs Qt's JPEG image plugin at run time. EXPECT is used because ASSERT can't stand
            // in a function that returns a value.
            EXPECT_TRUE(picture.save(QString::fromStdString((folder / file).string()), "JPG"));
            // One line of five quoted fields for each picture. For i = 1 it reads
            // "~101","p1.jpg","9","Oakley-Fairweather","Josephine1". The number in the first name
            // keeps the lines apart where the surname is the same in all.
            links += "\"~" + std::to_string(100 + i) + "\",\"" + file +
                     "\",\"9\",\"Oakley-Fairweather\",\"Josephine" + std::to_string(i) + "\"\r\n";
        }
        dir.Write("photos/IDlink.txt", links);
        ws.settings.Photos = true;
        // The closing slash is needed: the next line puts the file name straight after the folder.
        // These three settings stay in `ws` after the call, so windows opened later also have
        // photos switched on.
        ws.settings.PhotoFolder = folder.string() + "/";
        ws.settings.PhotoLinkFile = ws.settings.PhotoFolder + "IDlink.txt";
        return UnresolvedPhotos(ws, false).rows;
    }
    static void PressOn(QWidget* w) {
        // A press without a release, two pixels in from the widget's top left corner. The event
        // carries the same point twice, in the widget's own coordinates and in the screen's.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take the event over, so it can live on the
        // stack. The widget has dealt with the press by the time this returns.
        QApplication::sendEvent(w, &press);
    }

    // The windows' models live as long as the test.
    std::optional<SpellingDialogModel> spelling;
    // These models are empty until a case calls emplace(), and a second emplace() destroys the
    // model made before. That is why the loop in the test must let go of one window before it
    // makes the next: the spelling model is built twice, and the first window was given a
    // reference to the first one.
    std::optional<NameDialogModel> shortName;
    std::optional<DuplicateNamesModel> duplicates;
};

// The entry window with two entries typed, the date changed so that
// "Change all entries to this date!" shows, and the longest warning.
std::unique_ptr<frmInfractions> EntryWindowInUse(Workspace& ws, int minorMode) {
    // The mode is set before the window is built, because the constructor is handed `ws`. This
    // function does not set it back, so a caller that needs the other mode must ask for it.
    ws.MinorMode = minorMode;
    auto window = std::make_unique<frmInfractions>(ws);
    window->StaffCode->setText("abc");
    window->InfractCode->setText(minorMode ? "pq" : "bc");
    // One student is given by number and one by name in small letters, so both ways of typing a
    // student are used. Each click enters one student under the staff and infraction codes typed
    // above, which are set only once.
    for (const char* student : {"1002", "theo moss"}) {
        window->StuName->setText(student);
        window->Command1->click();
    }
    // The day is changed after the entries are made and not before: the offer to change all
    // entries needs entries that were typed under the earlier date.
    window->cmdDayBack->click();
    // Only the ordinary mode goes on to the warning. The window is handed back not yet shown;
    // showing it is left to the caller.
    if (!minorMode) {
        window->InfractCode->setText("0a");
        window->Command1->click();
    }
    return window;
}

// The table below pairs a name with a function that builds one window and brings it into the state
// worth looking at: filled, with help open, or part of the way through its work. Nothing is built
// while the table is set up. The loop at the end then takes the cases one at a time, in order:
// build, show, let Qt lay it out, check title and texts, save the picture, destroy.
TEST_F(WindowLookTest, EveryWindowShowsItsTextsWholeUnderATitleOfItsOwn) {
    // The name serves twice, as the trace on a failed check and as the picture's file name, so two
    // cases of one name would overwrite each other's picture. The function may return a pointer to
    // any form, since a unique_ptr to a form converts to a unique_ptr to QWidget.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    // The auto-flag window is given a reference to a member list, which therefore has to outlive
    // it. The lists are kept here, outside the loop, and held by pointer so that they stay where
    // they are when the vector grows for a second one.
    std::vector<std::unique_ptr<frmListMembers>> memberLists;
    auto autoFlagOverSchool = [&] {
        MemberListRequest request;
        request.kind = ListKind::Flag;
        request.item = "?-whole school";
        // The inner function copies the request, because it can be called after this function has
        // returned and its local `request` is gone.
        memberLists.push_back(std::make_unique<frmListMembers>(ws, [request] { return request; }));
        auto window = std::make_unique<frmAutoFlag>(ws, *memberLists.back(), true);
        window->ListFlags->setCurrentRow(0);
        return window;
    };
    // The wizard on one page, its More Info frame showing the longest text.
    auto SetUpWizardOn = [&](int page) {
        // Set before the wizard is built, since the constructor is handed `ws`. It is not put
        // back, so the cases after the wizard's keep this data root.
        ws.paths.DataRoot = dir.Path();
        auto window = std::make_unique<frmSetUpWizard>(ws);
        // The unique_ptr owns the window. If it also deleted itself on closing, a close would
        // leave the pointer to delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->ShowPage(page);
        // The click fills the More Info frame, and the next line then decides whether it is seen:
        // it stays open on page 6 and is hidden on pages 0 to 5 and 7. The order matters, as a
        // click after that line could change the frame's visibility again.
        window->More6->click();
        window->MoreFrame->setVisible(page == 6);
        return window;
    };
    // These functions hold references to the locals above and to the fixture, so they must run
    // before the test returns, as the loop does. The cases share one `ws` and one `dir`, and some
    // lean on what an earlier one left there. When you move, drop or insert a case, look at which
    // settings and files the later ones set for themselves.
    const std::vector<Case> cases = {
        {"frmMain",
         [&] {
             // The state is made up by hand and handed to ApplyState(), so the window shows a
             // school, a role and the workstation notice without the program having gone through a
             // start.
             auto window = std::make_unique<frmMain>(ws);
             MainWindowState state;
             state.caption = std::string(kDesignCaption) + " - Lakeside Middle School - Principal";
             state.workstationNotice = "Networking is not active.\rChanges made here will not be permanent.";
             state.showWorkstationNotice = true;
             window->ApplyState(state);
             return window;
         }},
        {"frmInfractions", [&] { return EntryWindowInUse(ws, 0); }},
        {"frmInfractionsMinor", [&] { return EntryWindowInUse(ws, 1); }},
        {"frmDirectAssign", [&] { return std::make_unique<frmDirectAssign>(ws); }},
        {"frmMarkConsServed", [&] { return std::make_unique<frmMarkConsServed>(ws); }},
        {"frmFreshStarts", [&] { return std::make_unique<frmFreshStarts>(ws); }},
        {"frmAutoReports", [&] { return std::make_unique<frmAutoReports>(ws, std::uint8_t{0x55}); }},
        {"frmWrongTeach", [&] { return std::make_unique<frmWrongTeach>(ws, "qq"); }},
        {"frmEditInfraction",
         [&] { return std::make_unique<frmEditInfraction>(ws, 1, "10-15-08 abc Late "); }},
        {"frmEditTimeOut", [&] { return std::make_unique<frmEditTimeOut>(ws, 1, "10-15-08 abc Talking "); }},
        {"frmSpellCheck",
         [&] {
             ws.lookup.SavedRecordNumber = 2;
             spelling.emplace(ws, "Lain Ruth");
             return std::make_unique<frmSpellCheck>(ws, *spelling);
         }},
        {"frmSpellCheckImport",
         [&] {
             // Import mode is on only while the model is built. It is off again before the window
             // is made, so whatever differs from the case above has to come to the window through
             // the model, and later cases do not run in import mode.
             ws.lookup.ImportMode = true;
             spelling.emplace(ws, "Lain Ruth");
             ws.lookup.ImportMode = false;
             return std::make_unique<frmSpellCheck>(ws, *spelling);
         }},
        {"frmShortName",
         [&] {
             shortName.emplace("ann");
             return std::make_unique<frmShortName>(ws, *shortName);
         }},
        {"frmDuplicateNames",
         [&] {
             // SetUp() added a second "Baker Ann" to the list for this case, which asks about
             // record 1.
             duplicates.emplace(ws, 1);
             return std::make_unique<frmDuplicateNames>(ws, *duplicates);
         }},
        {"frmComments",
         [&] {
             EntryNoteRequest request;
             request.caption = "Comments for: Ann Baker";
             request.EventScript = "abc  - Fighting";
             request.studentNumber = "1001";
             return std::make_unique<frmComments>(request);
         }},
        {"frmCommentsShared",
         [&] {
             // The student's own note on a workstation that shares.
             ws.paths.SharingPath = (dir / "share").string();
             // The sharing path and the user id are set before the form is built and stay in `ws`
             // afterwards. Later cases therefore run with a sharing path too, unless they set
             // another.
             ws.paths.UserId = "ab";
             StudentNoteRequest request;
             request.studentNumber = "1001";
             request.studentName = "Ann Baker";
             request.option = NoteOption::Private;
             request.newPrivate = true;
             auto window = std::make_unique<frmComments>(ws, request);
             window->FillThisForm();
             return window;
         }},
        {"frmVideo",
         [&] {
             // A student who owes a consequence and has a history to show.
             ws.settings.SchoolName = "Lakeside Middle School";
             // This changes only the student held in memory. Nothing is written to the file, so a
             // later OnDisk(1) does not bring back this history, consequence or ethnic code.
             ws.store.CurrentStudent.SetHistory(
                 History({"DabB1-" + Day(1), "DcdA1x" + Day(1), "TabP1-" + Day(3), "DabC2-" + Day(20),
                          "FRESH-" + Day(40)}));
             ws.store.CurrentStudent.SetConsequenceByte(3);
             ws.store.CurrentStudent.SetEthnicCode("AB");
             auto window = std::make_unique<frmVideo>(ws);
             window->Fill(BuildVideoContent(ws));
             window->Form_Activate();
             return window;
         }},
        {"frmEditBio",
         [&] { return std::make_unique<frmEditBio>(ws, "phone", QPixmap(), "No photo available"); }},
        {"frmEditBioPhoto",
         [&] {
             ws.settings.Photos = true;
             // Painted in memory, so the case needs no picture file on disk even though it passes
             // a file name for the window to show.
             QPixmap picture(75, 100);
             picture.fill(Qt::darkCyan);
             auto window = std::make_unique<frmEditBio>(ws, "", picture, "ann.jpg");
             window->photo->setPixmap(picture);
             PressOn(window->photo);
             window->optIDKid->click();
             return window;
         }},
        {"frmPhotos",
         [&] {
             auto window = std::make_unique<frmPhotos>(ws, UnlinkedPhotos(12),
                                                       ToQt(std::string(kUnlinkedPhotosCaption)));
             // Counted from zero, so this is the fifth picture of the twelve.
             PressOn(window->photo[4]);
             return window;
         }},
        {"frmPhotosDelete",
         [&] {
             auto window =
                 std::make_unique<frmPhotos>(ws, UnlinkedPhotos(3), ToQt(WhichPhotoCaption("Ann Baker")));
             // The picture is pressed before the delete button is clicked, so that the button has
             // a chosen picture to act on.
             PressOn(window->photo[0]);
             window->cmdDeletePhoto->click();
             return window;
         }},
        {"frmResPhotoLinks",
         [&] {
             // Called for what it leaves behind: one picture, a link file that names it, and the
             // photo settings. The returned rows are not needed, because this window is given only
             // `ws`.
             UnlinkedPhotos(1);
             auto window = std::make_unique<frmResPhotoLinks>(ws);
             // The scripted answer has to be waiting before the click. click() runs the handler at
             // once, and the question comes up inside it, before control returns here. The other
             // cases that queue an answer follow the same order.
             fakes.prompter.answers.push_back(MsgAnswer::Ok);  // no student of that number or name
             window->cmdStart->click();
             return window;
         }},
        {"frmParentContacts",
         [&] {
             // The settings keep their contact types from index 1 while the defaults count from 0,
             // so default 0 goes to slot 1 and slot 0 is left as it was.
             for (std::size_t i = 0; i < kDefaultContactTypes.size(); ++i)
                 ws.settings.ContactTypes[i + 1] = kDefaultContactTypes[i];
             return std::make_unique<frmParentContacts>(ws);
         }},
        {"frmStudentSummery",
         [&] {
             StudentRecord student = OnDisk(1);
             student.SetHistory(
                 History({"DabB1-" + Day(1), "MabC1-" + Day(1), "TabP1-" + Day(3), "DcdC@-" + Day(20)}));
             // Zero is what Write gives back on success. The history is written to the file
             // because the window is told only a record number, through `ws`. It stays there, so a
             // later OnDisk(1) returns it until frmEditHistory's case writes another.
             EXPECT_EQ(ws.store.students.Write(1, student.Bytes()), 0);
             ws.store.CurrentRecordNumber = 1;
             return std::make_unique<frmStudentSummery>(ws);
         }},
        {"frmStudentSummeryNoRecord",
         [&] {
             // Zero stands for no record chosen. It has to be in place while the constructor runs
             // and is set back to 1 at once, because the cases that follow work on record 1.
             ws.store.CurrentRecordNumber = 0;
             auto window = std::make_unique<frmStudentSummery>(ws);
             ws.store.CurrentRecordNumber = 1;
             return window;
         }},
        {"frmReportOptions",
         [&] {
             // Read again from the file, because earlier cases gave the student in memory a
             // history and codes of their own.
             ws.store.CurrentStudent = OnDisk(1);
             auto window = std::make_unique<frmReportOptions>(ws);
             window->Form_Activate();
             window->optFromTo->click();
             return window;
         }},
        {"frmContactHome",
         [&] {
             // The call-home file is in place before the window is built and counted. It stays in
             // the folder for the cases that come later.
             dir.Write("callhome.dat", "zzzzz\r\nabBaker Ann\r\n");
             auto window = std::make_unique<frmContactHome>(ws);
             window->ShowRequestCount();
             return window;
         }},
        {"frmEditHistory",
         [&] {
             // An event with an extra code, a deleted one and a direct assignment.
             StudentRecord student = OnDisk(1);
             student.SetHistory(History({"DabB1-" + Day(1), "MabC1-" + Day(1), "XcdA1x" + Day(3),
                                         "Aaba12" + Day(5), "FRESH-" + Day(40)}));
             // The same history goes into the file and into CurrentStudent. The window is given
             // both the workspace and record number 1, so the two copies must agree.
             EXPECT_EQ(ws.store.students.Write(1, student.Bytes()), 0);
             ws.store.CurrentStudent = student;
             auto window = std::make_unique<frmEditHistory>(ws, 1);
             // Opened directly, so that the frame's captions are on screen for the check and the
             // picture.
             window->frameEditDate->show();
             return window;
         }},
        {"frmDemeritHistory",
         [&] {
             // The three limits rise in steps of five and are set before the window is built. They
             // stay in the site data for the cases that follow.
             ws.site.VarsenOneMax = 5;
             ws.site.VarsenTwoMax = 10;
             ws.site.VarsenThreeMax = 15;
             ws.store.CurrentStudent.SetHistory(
                 History({"DabB1-" + Day(1), "DabB1-" + Day(4), "TabQ.-" + Day(8), "DabB1-" + Day(12)}));
             return std::make_unique<frmDemeritHistory>(ws);
         }},
        {"frmDisplayWindow",
         [&] {
             ws.store.CurrentStudent.SetHistory(
                 History({"DabB1-" + Day(0), "TabP.-" + Day(0), "Aaba12" + Day(2), "DabA@-" + Day(3),
                          "DabC1-" + Day(9)}));
             auto window = std::make_unique<frmDisplayWindow>(ws);
             // A click and not setChecked(), so that the form's own click handler runs as it would
             // for a person. One click ticks a box that starts unticked.
             window->chkhelp->click();
             return window;
         }},
        {"frmTaskManager",
         [&] {
             // Every grade, the reminders on, a long stage title cut short,
             // and call-home requests waiting.
             ws.settings.GradeSpan = "K123456789ABC";
             // Thirty-five characters in place of "Stage 2". The title is not put back, so every
             // later window that lists the consequences has this long one among them.
             ws.site.ConsequenceTable[2][0] = "Saturday School in the Library Wing";
             dir.Write("dtbs.dat",
                       "52,\"Serve this consequence on:\"\r\n3,\"Report on\"\r\nX,\"\"\r\n71,\"\"\r\n"
                       "X,\"\"\r\nX,\"\"\r\n4,\"Wednesday\"\r\n");
             dir.Write("callhome.dat", "zzzzz\r\nabBaker Ann\r\n");
             auto window = std::make_unique<frmTaskManager>(ws);
             window->chkhelp->click();
             return window;
         }},
        {"frmTaskManagerEdit",
         [&] {
             // Uses what the case above left behind: the full grade span, the long stage title and
             // both data files. A stage is chosen before Edit is clicked, so that there is
             // something to edit.
             auto window = std::make_unique<frmTaskManager>(ws);
             window->OptionCons[5]->click();
             window->cmdEdit->click();
             return window;
         }},
        {"frmTestDir", [&] { return std::make_unique<frmTestDir>(ws); }},
        {"frmRollBack",
         [&] {
             // Six backups, the newest chosen, and a roll back of today to undo.
             const std::vector<std::pair<std::string, std::string>> backups{
                 {"Monday", "BB"},   {"Tuesday", "BC"}, {"Wednesday", "BD"},
                 {"Thursday", "BE"}, {"Friday", "BF"},  {"WeekEnd", "BA"}};
             // Makes files such as "Last Monday.BB". All six hold the same date and time, so their
             // contents don't tell which is newest. The codes differ: they run from BA for the
             // weekend through BB for Monday to BF for Friday.
             for (const auto& [slot, code] : backups)
                 dir.Write("Last " + slot + "." + code, "10/14/2008\r\n11:45 PM\r\n");
             // The file is empty. What it has to say is in its name, which ends in today's day
             // code.
             dir.Write("old." + ws.dates.dj, "");
             return std::make_unique<frmRollBack>(ws);
         }},
        {"frmLostRecordSearch",
         [&] { return std::make_unique<frmLostRecordSearch>(ws, nullptr, std::function<void()>{}); }},
        {"frmLostRecordSearchFound",
         [&] {
             // Record 1 makes up the whole of each of the six files, so the search by its number
             // further down has a match in every one of them. The files must be there before OK is
             // clicked.
             for (const char* slot : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "WeekEnd"})
                 dir.Write(std::string(slot) + "Maindata.bkp", OnDisk(1).Bytes());
             auto window = std::make_unique<frmLostRecordSearch>(ws, nullptr, std::function<void()>{});
             window->SearchID->setText(ToQt(OnDisk(1).StudentNumber()));
             window->cmdSearchOK->click();
             window->FoundRecord[0]->click();
             return window;
         }},
        {"frmWelcome", [&] { return std::make_unique<frmWelcome>(ws, QStringLiteral("VRS")); }},
        {"frmDiagnostics", [&] { return std::make_unique<frmDiagnostics>(ws); }},
        {"frmNetworkDown", [&] { return std::make_unique<frmNetworkDown>(); }},
        {"frmMultiDir",
         [&] {
             // One school to a line, its name and its folder parted by "#". The window is given
             // the folder that holds this file, not the file itself.
             dir.Write(
                 "hub/MultiDir.txt",
                 "Lakeside Middle School#/srv/lms/vrs26\r\nNorthgate High School Annex#/srv/nhs/vrs26\r\n"
                 "Adult Education#/srv/ae/vrs26\r\nSummer School#/srv/ss/vrs26\r\n");
             return std::make_unique<frmMultiDir>(ws, dir.Path() / "hub");
         }},
        {"frmArchives",
         [&] {
             // The names of this year's and last year's folders come from the program's own
             // function and are not written out, so the folders made here are the ones the window
             // looks for.
             const std::string thisYear = NamesForSchoolYear().VRSDIR;
             const std::string lastYear = NamesForSchoolYear().LastYearFolder;
             // With an old year made by the import among them.
             for (const std::string& year : {thisYear, lastYear, std::string("vrs15"), std::string("vrs99")})
                 std::filesystem::create_directories(dir / "years" / year);
             // Opened from last year's folder: this year's is offered, the paths shown.
             const std::filesystem::path working = ws.paths.WorkingDir;
             // The working folder is changed only while the window is built and put back on the
             // line after it, so that the later cases go on working in the test's own folder.
             ws.paths.WorkingDir = dir / "years" / lastYear;
             auto window = std::make_unique<frmArchives>(ws);
             ws.paths.WorkingDir = working;
             window->cmdDetails->click();
             return window;
         }},
        {"frmNewYear", [&] { return std::make_unique<frmNewYear>(ws, SharingSetUpOpener{}); }},
        {"frmNewYearNewSchoolYear",
         [&] {
             // The nullptr fills the third place so that the fourth, the caption, can be given.
             // The case above leaves both at their defaults.
             return std::make_unique<frmNewYear>(ws, SharingSetUpOpener{}, nullptr,
                                                 NewSchoolYearCaption(kReleaseFirstYear));
         }},
        {"frmNewYearSetPath",
         [&] {
             auto window = std::make_unique<frmNewYear>(ws, SharingSetUpOpener{});
             window->Command4->click();
             return window;
         }},
        {"frmLastYearGone",
         [&] { return std::make_unique<frmLastYearGone>(ws, dir.Path() / "vrs25", SharingSetUpOpener{}); }},
        {"frmWait",
         [&] {
             auto window = std::make_unique<frmWait>();
             // Show() with a capital is the form's own method, taking the text and the number to
             // count up to. It is not QWidget::show(), which the loop calls later on.
             window->Show("Checking the student file", 10);
             window->PrintLine("Checking the extension file");
             return window;
         }},
        {"frmWaitClaimCheck",
         [&] {
             // A start that checks whether another program runs as its station.
             auto window = std::make_unique<frmWait>();
             // kClaimGoneAge is a duration; count() gives its bare number, and the cast turns that
             // into the int that Show() takes. The 20 set below is therefore in the same unit as
             // the total.
             window->Show(std::string(kClaimCheckCaption), static_cast<int>(kClaimGoneAge.count()));
             window->SetValue(20);
             return window;
         }},
        {"frmCopyDataFiles",
         [&] {
             // Mid-way through a download that waited for another user; a
             // long folder wraps onto a second line.
             auto window = std::make_unique<frmCopyDataFiles>();
             // No file is copied. The calls a running download would make are made by hand, in its
             // order: the folders first, then the waiting status, the main data done, the extended
             // data under way, and a progress of 5.
             window->Open("/mnt/district-share/lakeside-middle-school/behaviour-records/shared/",
                          "/home/office/vrs/vrs26/");
             window->ShowStatus(kWaitingStatus, true);
             window->ShowStage(CopyStage::MainData, StageState::Done);
             window->ShowStage(CopyStage::ExtendedData, StageState::Running);
             window->ShowProgress(5);
             return window;
         }},
        {"frmVarsenTable",
         [&] {
             ws.settings.SchoolName = "Lakeside Middle School";
             ws.settings.GradeSpan = "678";
             auto window = std::make_unique<frmVarsenTable>(ws);
             window->Build();
             return window;
         }},
        {"frmVarsenLists",
         [&] {
             ws.settings.GradeSpan = "K123456789ABC";
             // Static because the window is given the table and lives on after this function
             // returns. An ordinary local would be gone by the time the loop shows the window.
             static const VarsenTable table;
             auto window = std::make_unique<frmVarsenLists>(ws, table);
             window->CheckAll->click();  // the All Stars box greys out
             return window;
         }},
        {"frmQuicky",
         [&] {
             return std::make_unique<frmQuicky>(fakes.prompter,
                                                "Minor File Repair: Maindata contained blank entries. File "
                                                "rebuilt. Please relaunch your program.");
         }},
        {"frmPrintCancel",
         [&] {
             auto window = std::make_unique<frmPrintCancel>(fakes.prompter);
             window->Show("Printing report for abc", 100);
             window->SetValue(40);
             return window;
         }},
        {"frmCancelOverlay", [&] { return std::make_unique<frmCancelOverlay>(fakes.printer); }},
        {"frmPrintQuality", [&] { return std::make_unique<frmPrintQuality>(ws); }},
        {"frmAwardSlip",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             ws.settings.SchoolName = "Lakeside Middle School";
             ws.settings.VarsenAliases[0] = "All Star";
             return std::make_unique<frmAwardSlip>(ws);
         }},
        {"frmUtilities",
         [&] {
             // The name stays in the settings, so the other frmUtilities cases below open for the
             // same school.
             ws.settings.SchoolName = "Dorvan Middle School";  // the fix for Dorvan shows
             return std::make_unique<frmUtilities>(ws, QStringLiteral("VRS"));
         }},
        {"frmUtilitiesRepair",
         [&] {
             auto window = std::make_unique<frmUtilities>(ws, QStringLiteral("VRS"));
             // The frame and the note are shown directly and no repair button is clicked, so the
             // case brings up their texts without asking for a repair.
             window->frameDR->show();
             window->ScreenNote->show();
             return window;
         }},
        {"frmUtilitiesBackup",
         [&] {
             auto window = std::make_unique<frmUtilities>(ws, QStringLiteral("VRS"));
             window->cmdBackUp->click();
             return window;
         }},
        {"frmUtilitiesSemester",
         [&] {
             auto window = std::make_unique<frmUtilities>(ws, QStringLiteral("VRS"));
             window->frameSemester->show();
             return window;
         }},
        {"frmImport", [&] { return std::make_unique<frmImport>(ws); }},
        {"frmImportFields",
         [&] {
             auto window = std::make_unique<frmImport>(ws);
             // Eight fields, not nine: the comma inside the quotes belongs to the name. Only six
             // roles are clicked below, with role 1 left out, so the window is seen before every
             // role is taken.
             dir.Write("in.csv", "1001,\"Baker, Ann\",555-1234,7,Mr Abc,Ms Def,W,F\r\n");
             window->fileList->setText(ToQt((dir / "in.csv").string()));
             // Queued before cmdNextClick(), which reads the file and reports its line count
             // before it returns.
             fakes.prompter.answers.push_back(MsgAnswer::Ok);  // the count of lines
             window->cmdNextClick();
             for (int role : {4, 0, 2, 3, 5, 6})
                 window->Option1[role]->click();
             return window;
         }},
        {"frmImportStep3",
         [&] {
             auto window = std::make_unique<frmImport>(ws);
             // The same student split by tabs, with surname and first name apart. The tab before
             // the line end adds an empty tenth field, and ten roles are clicked below, role 1
             // among them this time, before Command4 moves on.
             dir.Write("in.csv", "1001\tBaker\tAnn\t555-1234\t7\tMr Abc\tMs Def\tW\tF\t\r\n");
             window->fileList->setText(ToQt((dir / "in.csv").string()));
             fakes.prompter.answers.push_back(MsgAnswer::Ok);
             window->cmdNextClick();
             for (int role : {4, 0, 1, 2, 3, 5, 6, 7, 8, 9})
                 window->Option1[role]->click();
             window->Command4->click();
             return window;
         }},
        {"vrsMessage",
         [&] {
             auto window = std::make_unique<vrsMessage>(ws);
             window->WhoTo->setText("kim.office");
             window->AppendReceived("kim.office: Please send Theo Moss to the office after lunch.\r\n");
             window->MsgOut->setPlainText("On his way");
             return window;
         }},
        {"frmRestartMarker",
         [&] {
             // Two markers, the second with a much longer title, so the list has a long row to
             // show.
             dir.Write("restart.dat",
                       "001Ro1001ACFall quarter\r\n002Ro1002BDSecond quarter restart for everyone\r\n");
             return std::make_unique<frmRestartMarker>(ws, ToQt(std::string(kRestartMarkersCaption)));
         }},
        {"frmSetUpWizard0", [&] { return SetUpWizardOn(0); }},
        {"frmSetUpWizard1", [&] { return SetUpWizardOn(1); }},
        {"frmSetUpWizard2", [&] { return SetUpWizardOn(2); }},
        {"frmSetUpWizard3", [&] { return SetUpWizardOn(3); }},
        {"frmSetUpWizard4", [&] { return SetUpWizardOn(4); }},
        {"frmSetUpWizard5", [&] { return SetUpWizardOn(5); }},
        {"frmSetUpWizard6", [&] { return SetUpWizardOn(6); }},
        {"frmSetUpWizard7", [&] { return SetUpWizardOn(7); }},
        {"frmsiteeditor", [&] { return std::make_unique<frmsiteeditor>(ws); }},
        {"frmsiteeditorOptions4",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(9);
             // Shown directly, so that its caption is checked and pictured with the rest of the
             // tab.
             window->chkDataHistory->show();
             return window;
         }},
        {"frmsiteeditorOptions3",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(8);
             // Pages are numbered one higher than tabs: tab 8 is Page(9), and tab 9 in the case
             // below is Page(10). The static_cast is not checked at run time, so the number and
             // the page type must be changed together.
             static_cast<Options3Page*>(window->Page(9))->chkHelpOption3->click();
             return window;
         }},
        {"frmsiteeditorOptions4Help",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(9);
             static_cast<Options4Page*>(window->Page(10))->chkHelpOption4->click();
             return window;
         }},
        {"frmAddStudent",
         [&] {
             auto window = std::make_unique<frmAddStudent>(ws);
             // Silent, so that the warning appears without a sound while the tests run.
             window->warning->Warn(ToQt(std::string(kTwoBlanksWarning)), WarningLabel::Sound::Silent);
             return window;
         }},
        {"frmsiteeditorInfractions",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(1);
             return window;
         }},
        {"frmsiteeditorAdminAssign",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             // Queued before the tab is changed, because the tab's change signal runs its handler
             // inside setCurrentIndex() and the warning comes up there.
             fakes.prompter.answers.push_back(MsgAnswer::Ok);  // the warning on entering
             window->tabSiteData->setCurrentIndex(5);
             return window;
         }},
        {"frmsiteeditorConsequences",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(3);
             return window;
         }},
        {"frmsiteeditorSpecialConsequences",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(4);
             return window;
         }},
        {"frmsiteeditorStaffCodes",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(10);
             // The page is found by its type, whatever its place among the tabs. A row of the list
             // is chosen first, since reassigning needs a staff member to start from.
             auto* page = window->findChild<StaffCodesPage*>();
             page->staffListClick(0);
             page->cmdReassignClick();
             return window;
         }},
        {"frmExtensions",
         [&] {
             // Builds a chain. The student's first cell below, "EXTE0002", points to record 2.
             // Record 2's text holds "EXTE0003", which points to record 3, and record 3 points no
             // further. Record 1 is the counter and holds 3, the highest record in use. Record 2's
             // text is 16 characters and 96 slashes, 112 in all.
             ws.store.extensions.Write(1, ExtensionRecord::Counter(3).Bytes());
             ws.store.extensions.Write(
                 2,
                 ExtensionRecord::FromSpill("DabB1-AAEXTE0003" + std::string(96, '/'), "Baker Ann").Bytes());
             ws.store.extensions.Write(3, ExtensionRecord::FromSpill("DcdA1xAB", "Baker Ann").Bytes());
             StudentRecord linked = ws.store.CurrentStudent;
             // Done on a copy, so the workspace's own student keeps its history without the link.
             linked.SetCell(0, "EXTE0002");
             auto window = std::make_unique<frmExtensions>(ws, nullptr);
             window->Viewer().OpenStudent(linked);
             window->Viewer().Preview();
             window->Viewer().Bookmark();
             // Comes last, after the viewer has its student, preview and bookmark, so that the
             // window draws itself from the finished state.
             window->Refresh();
             return window;
         }},
        {"frmsiteeditorWebEngine",
         [&] {
             // The folder names have spaces and an apostrophe in them, so the case also covers
             // paths that need care when written and read back. Both this folder and the one for
             // the htmlpath file are made before anything is written into them.
             std::filesystem::create_directories(dir / "school web pages" / "this year's pages");
             const std::filesystem::path web = dir / "school web pages" / "this year's pages";
             std::filesystem::create_directories(SharedOrWorkingFolder(ws));
             // Two lines, a year name and the web folder with its closing slash. WebPath below is
             // given the same folder, so the file and the workspace agree.
             WriteTextFileAtomic(SharedOrWorkingFolder(ws) / "htmlpath", {"vrs08", web.string() + "/"});
             ws.paths.WebPath = web.string() + "/";
             dir.Write("school web pages/this year's pages/HomePageText.txt", "Picture day is Friday.\r\n");
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(11);
             return window;
         }},
        // The web folder the web engine file names is gone: the tab says so
        // as it opens and offers the folder choice.
        {"frmsiteeditorWebEngineGone",
         [&] {
             // Names a folder that no case creates. The folder that holds htmlpath is not made
             // here, as the case above has already made it, so this case must stay after that one.
             WriteTextFileAtomic(SharedOrWorkingFolder(ws) / "htmlpath",
                                 {"vrs08", (dir / "school web pages" / "last year's pages").string() + "/"});
             // The case above left a web path that exists. It is emptied so that the only folder
             // named is the one that is gone.
             ws.paths.WebPath.clear();
             fakes.prompter.answers.push_back(MsgAnswer::Ok);
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(11);
             return window;
         }},
        {"frmsiteeditorOptions1",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(6);
             return window;
         }},
        {"frmsiteeditorOptions2",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             window->tabSiteData->setCurrentIndex(7);
             return window;
         }},
        {"frmDataAnalysis",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             return std::make_unique<frmDataAnalysis>(ws);
         }},
        {"frmDataAnalysisStaff",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             auto window = std::make_unique<frmDataAnalysis>(ws);
             window->DataFrame0->StaffList->setCurrentRow(0);
             // Choosing a row in code is not a double click, so the handler is called by hand
             // after the row is set.
             window->DataFrame0->StaffListDblClick();
             window->DataFrame0->chkXREF->click();
             window->chkDataHelp->click();
             return window;
         }},
        {"frmDataAnalysisEvents",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             auto window = std::make_unique<frmDataAnalysis>(ws);
             // From the outside in: the main tab, then the second of its inner tabs, then the
             // third range, and only then the list, which is made from those choices.
             window->SelectTab(kEventReportsTab);
             window->EventTabStrip->setCurrentIndex(1);
             window->OptRange[2]->click();
             window->cmdViewInfractionList->click();
             window->chkDataHelp->click();
             return window;
         }},
        {"frmDataAnalysisConsequences",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             auto window = std::make_unique<frmDataAnalysis>(ws);
             window->SelectTab(kConsequenceReportTab);
             window->chkDataHelp->click();
             return window;
         }},
        {"frmDataAnalysisFrequent",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             auto window = std::make_unique<frmDataAnalysis>(ws);
             window->SelectTab(kFrequentInfractionsTab);
             window->FrameFrequent->cmdMarkAll->click();
             // The marks and the minimum of 1 are set before ViewRelease() is called, so that the
             // view is made with them.
             window->FrameFrequent->MinBox->setText("1");
             window->FrameFrequent->ViewRelease(false);
             window->chkDataHelp->click();
             return window;
         }},
        {"frmDataAnalysisRankOrder",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             auto window = std::make_unique<frmDataAnalysis>(ws);
             window->SelectTab(kRankOrderTab);
             window->DataFrame1->cmdViewList->click();
             window->chkDataHelp->click();
             return window;
         }},
        {"frmDataAnalysisBonus",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             auto window = std::make_unique<frmDataAnalysis>(ws);
             window->SelectTab(kRankOrderTab);
             window->DataFrame1->cmdViewList->click();
             // The steps build on one another: the ranked list first, then the award frame, then
             // the number typed into it, and last the list made from that number.
             window->DataFrame1->cmdShowAwardFrame->click();
             window->DataFrame1->BonusNum->setText("99");
             window->DataFrame1->cmdViewBonusList->click();
             return window;
         }},
        {"frmAdminReport",
         [&] {
             AdminReportRequest request;
             // The range runs from day 1 to today, whose day code DecodeDayNumber turns into a
             // number. The two text dates below are given separately and are not worked out from
             // it. The request's grades stop at 8 while the school's span goes on to 9, so the
             // report covers part of the school.
             request.range = {"K12345678", 1, DecodeDayNumber(ws.dates.dj), false};
             request.from = "08-01-08";
             request.to = ws.dates.dt;
             ws.settings.GradeSpan = "K123456789";
             return std::make_unique<frmAdminReport>(ws, request);
         }},
        {"frmStuConsReport",
         [&] {
             // The function passed in returns an empty printout, so the window has no choices from
             // elsewhere to work with. The report is run here, before the loop shows the window,
             // which then opens with its results in place.
             auto window = std::make_unique<frmStuConsReport>(ws, [] { return ConsequencePrintout{}; });
             window->Run(
                 {ws.settings.GradeSpan, "1234567", ConsequenceCount::Both, 1, DecodeDayNumber(ws.dates.dj)},
                 true, {"Stage 1", "Stage 2", "Stage 3"});
             return window;
         }},
        {"frmDataAnalysisEthnic",
         [&] {
             ws.settings.GradeSpan = "K12345678";
             auto window = std::make_unique<frmDataAnalysis>(ws);
             window->SelectTab(kEthnicReportsTab);
             return window;
         }},
        {"frmEthnicity",
         [&] {
             ws.settings.SchoolName = "Lakeside Middle School";
             // Codes and levels enough for marks in every colour.
             const std::vector<std::pair<const char*, const char*>> looks{
                 {"HI", "??????"}, {"HI", "+?????"}, {"AS", "??????"}, {"WH", "??????"}, {"WH", "??????"}};
             // Record numbers start at 1, hence n - 1: record 1 takes the first look, record 5 the
             // last and record 6 the first again. The records are changed in the file itself, so
             // the group windows after this one see these codes and flags.
             for (long n = 1; n <= ws.store.RecordCount; ++n) {
                 StudentRecord student(ws.store.students.Read(n));
                 const auto& look = looks[static_cast<std::size_t>(n - 1) % looks.size()];
                 student.SetEthnicCode(look.first);
                 student.SetFlags(look.second);
                 ws.store.students.Write(n, student.Bytes());
             }
             auto window = std::make_unique<frmEthnicity>(ws, EthnicMode::Ethnic);
             window->Build();
             return window;
         }},
        {"frmFlags", [&] { return std::make_unique<frmFlags>(ws); }},
        {"frmListMembers",
         [&] {
             MemberListRequest request;
             request.kind = ListKind::AllRolls;
             // Every staff code goes into the request, so the list covers all the rolls. The
             // function below takes its own copy of the request, which is a local here.
             for (const StaffRow& row : ws.staff.rows)
                 request.staffCodes.push_back(row.code);
             auto window = std::make_unique<frmListMembers>(ws, [request] { return request; });
             return window;
         }},
        {"frmAutoFlag", autoFlagOverSchool},
        {"frmAutoFlagAsking",
         [&] {
             // The helper returns the form's own type, not QWidget, so its buttons can be reached
             // here. The prompts are chosen before the flags button is clicked, so the click finds
             // them switched on.
             auto window = autoFlagOverSchool();
             window->optAllPrompts->click();
             window->cmdFlags->click();
             return window;
         }},
        {"frmCSV", [&] { return std::make_unique<frmCSV>(ws, "Advisor Group: jone"); }},
        {"frmCSVWeb",
         [&] {
             // Set again because the case of the missing web folder emptied it. The closing slash
             // follows the form used for this path in the other cases.
             ws.paths.WebPath = (dir / "web").string() + "/";
             auto window = std::make_unique<frmCSV>(ws, "Current status: Detention");
             window->optHTML->click();
             return window;
         }},
        {"frmPhoneDialer",
         [&] {
             // A built list, a line clicked: the Remove button names the student.
             std::vector<MemberRow> rows(2);
             // Cell 1 holds the name and cell 3 the student number, filled out with spaces to ten
             // characters. The other cells stay empty.
             rows[0].cells[1] = "Baker, Ann";
             rows[0].cells[3] = "1001      ";
             rows[1].cells[1] = "Oppenheimer, Alexandra";
             rows[1].cells[3] = "1002      ";
             auto window = std::make_unique<frmPhoneDialer>(ws, rows, "Roll Group: abc");
             window->cmdViewPhoneList->click();
             // Row 1 is the second student, the one with the longer name, so the button's caption
             // is tried at its widest. Setting the row is not a click, so the click handler is
             // called by hand afterwards.
             window->PhoneList->setCurrentRow(1);
             window->PhoneListClick();
             return window;
         }},
        {"frmWorkingDirectoryFixed",
         [&] {
             // Help ticked, showing the longest of its texts.
             auto window = std::make_unique<frmWorkingDirectoryFixed>(ws);
             window->chkHelp->click();
             // The mouse does not move in a test, so the event of the pointer entering the button
             // is made by hand. Help is ticked first, because the text for a control comes up only
             // while help is on.
             QEvent enter(QEvent::Enter);
             QApplication::sendEvent(window->Command1, &enter);
             return window;
         }},
        {"frmWorkingDirectoryFixedSharing",
         [&] {
             // Written before SetSharingPath() is called below. The line holds a word and the
             // folder, parted by a comma.
             dir.Write("sharing.txt", "Publish," + dir.Path().string() + "\r\n");
             auto window = std::make_unique<frmWorkingDirectoryFixed>(ws);
             window->SetSharingPath();
             window->chkHelp->click();
             QEvent enter(QEvent::Enter);
             QApplication::sendEvent(window->optPub, &enter);
             return window;
         }},
        {"frmLogOn",
         [&] {
             // A long shared folder wraps under the buttons.
             ws.paths.SharingPath = "/mnt/district-share/lakeside-middle-school/behaviour-records/shared/";
             auto window = std::make_unique<frmLogOn>(ws);
             window->UserID->setText("pat");
             // setChecked() changes the option without sending clicked(), so only the look
             // changes. The two controls below are shown directly, so that their captions are
             // measured along with the others.
             window->Options[1]->setChecked(true);
             window->cmdNetAdmin->show();
             window->chkResetProfile->show();
             return window;
         }},
        {"frmLogOnSetPassword",
         [&] {
             auto window = std::make_unique<frmLogOn>(ws);
             window->cmdPassword->click();
             window->chkHelp->click();
             QEvent enter(QEvent::Enter);
             QApplication::sendEvent(window->Options[2], &enter);
             return window;
         }},
        {"frmLogOnFirstPassword",
         [&] {
             auto window = std::make_unique<frmLogOn>(ws);
             window->UserID->setText("con");
             // The user id is typed first, so the window already knows whose first password it
             // asks for.
             window->ShowFirstPassword(RoleOption::Contributor);
             window->chkHelp->click();
             return window;
         }},
        {"frmGroupReports",
         [&] {
             // The help shown, one name unmarked, the dates of a report between two days.
             auto window = std::make_unique<frmGroupReports>(
                 ws, std::vector<ReportListItem>{{1, "Baker, Ann"}, {2, "Oppenheimer, Alexandra", false}});
             // The title is given by the code that opens this window, so the test gives one too.
             // The title checks in the loop see this text.
             window->setWindowTitle("VRS Print Group Reports - Group: A-Art club");
             window->help->click();
             window->Option3->click();
             window->textStart->setText("10-01");
             window->textEnd->setText("10-14");
             return window;
         }},
    };

    for (const Case& c : cases) {
        // Adds the case's name to every failure reported inside this turn of the loop, including
        // those from the helpers called below.
        SCOPED_TRACE(c.name);
        // Owned for one turn only: the window is destroyed before the next case is built. The
        // models and member lists it refers to live outside the loop and are still there when it
        // goes.
        std::unique_ptr<QWidget> window = c.make();
        window->show();
        // Lets Qt carry out the layout and painting that show() has queued. Measured earlier, the
        // controls might not yet have their final sizes.
        QApplication::processEvents();
        EXPECT_FALSE(window->windowTitle().isEmpty());
        EXPECT_NE(window->windowTitle(), QCoreApplication::applicationName());
        // A form's own name is no caption for a person to read.
        EXPECT_NE(window->windowTitle(), window->objectName());
        ExpectNoClippedText(window.get());
        SaveScreenshot(*window, c.name);
    }
}

// Looks at the grid of the entry window with real entries in it. An empty grid would have no first
// row to measure and no date to read.
TEST_F(WindowLookTest, TheEntryGridShowsItsRowsAtTheirHeightAndItsDatesWhole) {
    std::unique_ptr<frmInfractions> window = EntryWindowInUse(ws, 0);
    window->show();
    const GridAdapter* grid = window->InfractionGrid;
    const QTableWidget* table = grid->Table();
    // There are 1440 twips to the inch, so 240 of them are a sixth of an inch. Both sides are
    // compared in pixels.
    EXPECT_EQ(table->rowHeight(0), twips(240));
    // 3012 twips high, less the scroll bar under the six columns: eleven
    // whole rows of 240.
    EXPECT_GE(table->viewport()->height() / table->rowHeight(0), 11);

    const QString date = grid->TextMatrix(0, 0);
    // Stops the test if the text is not the full five characters, because an empty or shortened
    // date would pass the width check below without proving anything.
    ASSERT_EQ(date.size(), 5);
    // The item views keep their text this far from each side of a cell.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    // The margin counts twice, once for each side. With a style metric of 2 it is 3 pixels, so the
    // column must be at least 6 pixels wider than the text.
    EXPECT_LE(table->fontMetrics().horizontalAdvance(date) + 2 * margin, table->columnWidth(0));
}

}  // namespace
}  // namespace varsen::test
