/*
 * Exercises the print task window at three levels: opened by the main window's print buttons,
 * standing alone with its filters and serve dates, and printing to real PDF files. The fixture
 * prepares the stages, grades, requests and students, and Open() comes after the student changes,
 * so tests that alter the students call it again. Marker and data files in the test folder steer
 * the window, and many clicks write back to them at once, which is why checks on widgets and on
 * files alternate. Printing is observed through a recording callback, by counting the pages of the
 * PDF files, or through a surface that measures each text on its way to the PDF.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPointer>
#include <filesystem>
#include <map>
#include <regex>

#include "app/gui/frmMain.h"
#include "base/FileSystem.h"
#include "entry/EncoderFixture.h"
#include "platform/gui/QtPrintSurface.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/gui/frmTaskManager.h"

namespace varsen::test {
namespace {

// Three titled stages, grades 6 to 8, two call-home requests, and today
// Wednesday 15 Oct 2008.
class frmTaskManagerTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // One digit for each grade: the window shows them as Check1[1] to Check1[3], while
        // Check1[0] is the box for all grades.
        ws.settings.GradeSpan = "678";
        ws.site.NumberOfLists = 2;
        ws.site.ConsequenceTable[1][0] = "Detention";
        ws.site.ConsequenceTable[2][0] = "Saturday School";
        ws.site.ConsequenceTable[3][0] = "Suspension";
        // The first line is not a request and survives clearing; each line after it counts as one,
        // so this file holds two.
        dir.Write("callhome.dat", "zzzzz\r\nabBaker Ann\r\ncdMoss Theo\r\n");
        for (StudentRecord& s : students)
            s.SetGradeCode("7");
        students[0].SetHistory(History({"DabB1-" + Day(1)}));
        // Bit n of the byte stands for stage n, so the student owes stage 1, the detention.
        students[0].SetConsequenceByte(kOwedBit | (1 << 1));
        students[0].SetAdvisorStaffKey("cd");
        Open();
    }
    // Finds the window only as a child of the main window, and gives null when there is none.
    static frmTaskManager* TaskManagerOf(const frmMain& main) { return main.findChild<frmTaskManager*>(); }
    // The order is slips, attendance lists, call home, reports, the same as the arguments of
    // SetTasks.
    static std::vector<bool> Tasks(const frmTaskManager* w) {
        return {w->chkSlips->isChecked(), w->chkAttendance->isChecked(), w->chkCallHome->isChecked(),
                w->chkAutoRpt->isChecked()};
    }
};

TEST_F(frmTaskManagerTest, EachPrintButtonOpensTheTaskManagerWithItsBoxes) {
    frmMain main(ws);
    // Marks stage 2. It is set before the press because the reports box takes its tick from the
    // mask as the window loads.
    ws.settings.StageMaskWork = 1 << 2;
    main.Command3->click();
    QPointer<frmTaskManager> window = TaskManagerOf(main);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Print Task Manager");
    // As the window loads: slips and lists, and the reports for a marked stage.
    EXPECT_EQ(Tasks(window), (std::vector<bool>{true, true, false, true}));
    // Every task prints (the contact-home box as there are requests).
    for (QCheckBox* box : {window->chkSlips, window->chkAttendance, window->chkCallHome, window->chkAutoRpt})
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    // Closing only posts the deletion, and processEvents does not carry out deferred deletions
    // when no event loop is running, so they are sent by hand. The QPointer then turns null, which
    // proves the window was deleted and not just hidden.
    window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);

    // Without a marked stage the reports are not ticked as it loads...
    ws.settings.StageMaskWork = 0;
    main.Command3->click();
    EXPECT_EQ(Tasks(TaskManagerOf(main)), (std::vector<bool>{true, true, false, false}));
    // ...and a second button works on the window already open.
    main.Command4->click();
    // One child proves that the open window was reused. Its ticks are replaced and not added to:
    // slips were ticked before and are not now.
    EXPECT_EQ(main.findChildren<frmTaskManager*>().size(), 1);
    EXPECT_EQ(Tasks(TaskManagerOf(main)), (std::vector<bool>{false, true, false, false}));
    // 30 Day Reports ticks the reports even with no stage marked.
    main.Command7->click();
    EXPECT_EQ(Tasks(TaskManagerOf(main)), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(TaskManagerOf(main)->isVisible());
}

TEST_F(frmTaskManagerTest, ACancelledRepairOfTheServeDatesLeavesNoTaskManager) {
    frmMain main(ws);
    dir.Write("dtbs.dat", "52,\"Serve on:\"\r\n");  // three titled stages, one line
    for (QPushButton* button : {main.Command3, main.Command4, main.Command7}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The cancelled repair leaves the file one line long, so the next button runs into the
        // same question and needs its own answer.
        fakes.prompter.answers = {MsgAnswer::Cancel};
        button->click();
        EXPECT_EQ(TaskManagerOf(main), nullptr);
    }
    // Cancel must not repair the file halfway: it still has its single line after three attempts.
    EXPECT_EQ(dir.Read("dtbs.dat"), "52,\"Serve on:\"\r\n");

    fakes.prompter.answers = {MsgAnswer::Ok};
    main.Command3->click();
    frmTaskManager* window = TaskManagerOf(main);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->FrameReminder->isVisible());
    // With reminders the window is 11730 twips wide, against 7545 without them. The repair gave
    // stage 3 a row, but one that has no date.
    EXPECT_EQ(window->width(), twips(11730));
    EXPECT_EQ(window->OptionCons[3]->text(), "No Date Reminder");
}

TEST_F(frmTaskManagerTest, OpeningFillsTheFiltersAndTheBoxesActAtOnce) {
    // The file is a marker: being there ticks the box, and its content does not matter. Each click
    // on the box deletes or creates it straight away.
    dir.Write("SortByGrade.dat", "");
    frmTaskManager window(ws);
    window.show();
    // There is no dtbs.dat in this test, so the reminder frame is hidden and the window keeps its
    // narrow width.
    EXPECT_EQ(window.width(), twips(7545));  // no reminders
    EXPECT_FALSE(window.FrameReminder->isVisible());
    EXPECT_EQ(window.NumLists->text(), "2");
    EXPECT_TRUE(window.SortByGrade->isChecked());
    EXPECT_EQ(window.Check1[2]->text(), "7th");
    EXPECT_TRUE(window.Check1[3]->isVisible());
    EXPECT_FALSE(window.Check1[4]->isVisible());
    EXPECT_EQ(window.chkStage[2]->text(), "#2 - Saturday School");
    EXPECT_EQ(window.IncludeStage[3]->text(), "#3 - Suspension");
    EXPECT_FALSE(window.chkStage[4]->isVisible());

    // A grade box unticked brings "Include All Grades" back; ticking it
    // ticks every grade again and it steps aside.
    EXPECT_FALSE(window.Check1[0]->isVisible());
    window.Check1[2]->click();
    EXPECT_TRUE(window.Check1[0]->isVisible());
    EXPECT_FALSE(window.Check1[0]->isChecked());
    window.Check1[0]->click();
    EXPECT_TRUE(window.Check1[2]->isChecked());
    EXPECT_FALSE(window.Check1[0]->isVisible());

    window.SortByGrade->click();
    EXPECT_FALSE(std::filesystem::exists(dir / "SortByGrade.dat"));
    window.SortByGrade->click();
    EXPECT_TRUE(std::filesystem::exists(dir / "SortByGrade.dat"));

    // Two waiting requests, cleared on the spot.
    EXPECT_EQ(window.optContactsYes->text(), "Approximately 2 requests in list.");
    window.optContactClear->click();
    // Only the first line is left, and everything that depends on waiting requests is switched off
    // with it.
    EXPECT_EQ(dir.Read("callhome.dat"), "zzzzz\r\n");
    EXPECT_EQ(window.optContactsYes->text(), "No requests in list");
    EXPECT_FALSE(window.optContactsYes->isEnabled());
    EXPECT_FALSE(window.optContactClear->isVisible());
    EXPECT_FALSE(window.chkCallHome->isChecked());

    window.chkhelp->click();
    EXPECT_EQ(window.height(), twips(7920));
    EXPECT_TRUE(window.help->isVisible());
    // The enter event is sent by hand, so the help text changes without a real pointer; the same
    // event serves both widgets.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(window.Command1, &enter);
    EXPECT_TRUE(window.help->text().startsWith("First mark the frames above."));
    QApplication::sendEvent(window.FrameStages, &enter);
    EXPECT_TRUE(window.help->text().endsWith(
        "different periods\n\nNote: DO NOT clear the slips between printing the separate batches!"));
    // The help box is the narrow window less 300 twips, 7245 wide. Opening it makes the window
    // 1335 twips taller, from 6585 to 7920, and the second click takes that back.
    EXPECT_EQ(window.help->width(), twips(7545 - 300));
    window.chkhelp->click();
    EXPECT_EQ(window.height(), twips(6585));
}

TEST_F(frmTaskManagerTest, ServeDateRowsMoveByADayAndAReminderIsEditedAndSaved) {
    // Each line is the serve days and a quoted prefix, one line a stage. X means no reminder,
    // though its prefix is kept, as stage 2 shows.
    dir.Write("dtbs.dat", "52,\"Serve this consequence on:\"\r\nX,\"Report on\"\r\nX,\"\"\r\n");
    frmTaskManager window(ws);
    window.show();
    EXPECT_EQ(window.TitleCons[1]->text(), "#1 - Detention");
    EXPECT_EQ(window.Prefix[1]->text(), "Serve this consequence on:");
    EXPECT_EQ(window.WeekDays[1]->text(), "  M     T    ");
    // The nearest serve day after Wednesday the 15th: of Monday and Thursday, Thursday the 16th
    // comes first.
    EXPECT_EQ(window.OptionCons[1]->text(), "Thursday, Oct. 16");
    EXPECT_FALSE(window.cmdEdit->isEnabled());

    window.OptionCons[1]->click();
    EXPECT_TRUE(window.cmdAddDay->isEnabled());
    // Two days on and one back take the 16th to the 17th. That is a Friday, not one of the serve
    // days, so the buttons step by calendar day.
    window.cmdAddDay->click();
    window.cmdAddDay->click();
    window.cmdSubDay->click();
    EXPECT_EQ(window.OptionCons[1]->text(), "Friday, Oct. 17");
    // The rows count from 0 while the controls count from 1, so row 0 is stage 1. The assertion
    // guards the dereference below.
    ASSERT_TRUE(window.ServeDateRows()[0].date);
    EXPECT_EQ(
        *window.ServeDateRows()[0].date,
        std::chrono::year_month_day(std::chrono::year{2008}, std::chrono::October, std::chrono::day{17}));

    // Stage 2 has no reminder: Monday and Thursday make it "52".
    window.OptionCons[2]->click();
    // A row without a reminder has no date to move; it can only be edited.
    EXPECT_FALSE(window.cmdAddDay->isEnabled());
    window.cmdEdit->click();
    EXPECT_TRUE(window.EditFrame->isVisible());
    EXPECT_EQ(window.EditFrame->title(), "Edit Consequence #2");
    EXPECT_FALSE(window.RowBox[1]->isVisible());
    EXPECT_TRUE(window.RowBox[2]->isVisible());
    EXPECT_EQ(window.PrefixText->text(), "Report on");
    EXPECT_TRUE(window.UseDay[0]->isChecked());
    // Any serve day chosen clears UseDay[0], the box that stands for no reminder.
    window.UseDay[2]->click();
    EXPECT_FALSE(window.UseDay[0]->isChecked());
    window.UseDay[5]->click();
    window.cmdSave->click();
    EXPECT_FALSE(window.EditFrame->isVisible());
    // Saving writes seven lines although the file had three, filling the rest with X and an empty
    // prefix. The later day comes first: Thursday is 5 and Monday is 2, giving "52".
    EXPECT_EQ(Lines("dtbs.dat"),
              (std::vector<std::string>{"52,\"Serve this consequence on:\"", "52,\"Report on\"", "X,\"\"",
                                        "X,\"\"", "X,\"\"", "X,\"\"", "X,\"\""}));
    EXPECT_EQ(window.WeekDays[2]->text(), "  M     T    ");
    EXPECT_EQ(window.OptionCons[2]->text(), "Thursday, Oct. 16");
    EXPECT_TRUE(window.RowBox[1]->isVisible());
}

TEST_F(frmTaskManagerTest, PrintTasksRunsUnderTheTimerGuardAndAsksBeforeBatches) {
    std::vector<std::string> printed;
    PrintTaskPrinters printers;
    // Notes the state at the moment of printing: "stop " alone means the timers were stopped and
    // have not been started again. The list count shows that the window's entry reached the
    // workspace before the printer ran.
    printers.PrintDetentionAttendanceLists = [&](Workspace& w) {
        printed.push_back("lists " + std::to_string(w.site.NumberOfLists) + " " +
                          (w.timers && timers.calls == "stop " ? "timers stopped" : "timers running"));
    };
    // On the heap because it deletes itself on closing; the QPointer shows when that has happened.
    // Only one printer is handed in, and the box of the slips, which have none, is disabled.
    QPointer<frmTaskManager> window = new frmTaskManager(ws, nullptr, printers);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetTasks(false, true, false, false);
    window->show();
    EXPECT_TRUE(window->chkAttendance->isEnabled());
    EXPECT_FALSE(window->chkSlips->isEnabled());

    // A stage left out: the warning, and Cancel keeps the window.
    window->IncludeStage[2]->click();
    // Cancel has to stop before anything is printed and leave the window open for another try.
    fakes.prompter.answers = {MsgAnswer::Cancel};
    window->Command1->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(printed.empty());

    // Differs from the 2 set up in the fixture, so the printed "lists 3" can only come from this
    // box.
    window->NumLists->setText("3");
    window->Option2->click();
    fakes.prompter.answers = {MsgAnswer::Ok};
    // Drops what the cancelled attempt recorded, so the check below sees one stop and one start
    // from this run alone.
    timers.calls.clear();
    window->Command1->click();
    EXPECT_EQ(printed, (std::vector<std::string>{"lists 3 timers stopped"}));
    EXPECT_EQ(timers.calls, "stop start ");
    EXPECT_EQ(Lines("list.dat"), (std::vector<std::string>{"def a1001"}));  // by advisor
    // A completed run closes the window by itself, so its deletion is already waiting here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

// The pages of each PDF file in `folder`, by file name: its page objects (the
// page tree is "/Pages").
std::map<std::string, int> PdfPages(const std::filesystem::path& folder) {
    // The lookahead refuses a letter after "/Page", so "/Type /Pages" is not counted as a page.
    const std::regex page(R"(/Type\s*/Page(?![a-zA-Z]))");
    std::map<std::string, int> out;
    // With an error code a folder that does not exist gives an empty map instead of an exception,
    // and the comparison then fails with a readable message.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string bytes = ReadFileBytes(entry.path()).value_or("");
        out[entry.path().filename().string()] = static_cast<int>(
            std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
    }
    return out;
}

TEST_F(frmTaskManagerTest, SlipsAndAttendanceListsPrintToPdfPageByPage) {
    // Five students owing a detention: four slips a page make two pages of
    // slips; each of the two attendance copies holds all five on one page.
    students.push_back(Student("Nash Cy", "1004"));
    students.push_back(Student("Owen Dee", "1005"));
    for (StudentRecord& s : students) {
        s.SetGradeCode("7");
        s.SetRollStaffKey("ab");
        s.SetHistory(History({"DabB1-" + Day(1)}));
        s.SetConsequenceByte(kOwedBit | (1 << 1));
    }
    // Called again so that the two added students and the changed ones are in the opened files
    // before the window reads them.
    Open();
    const std::filesystem::path folder = dir / "pdf";
    // The folder is asked for through a function, and the fake clock fixes the time, so the file
    // names can be known in advance: 09:30:00 becomes "09.30.00".
    std::unique_ptr<QtPrintSurface> pdf =
        QtPrintSurface::ForPdf({[folder] { return folder; }, &fakes.clock, &fakes.launcher});
    ws.platform.printer = pdf.get();
    ws.settings.PageWidth = 11400;
    ws.settings.PageBottom = 14370;

    frmTaskManager window(ws);
    window.SetTasks(true, true, false, false);
    window.show();
    window.Command1->click();

    // Five slips at four a page need two pages. Both attendance copies are made at the same fake
    // second, so the second gets " (2)" in its name instead of replacing the first.
    EXPECT_EQ(PdfPages(folder),
              (std::map<std::string, int>{{"Detention slips 2008-10-15 09.30.00.pdf", 2},
                                          {"Attendance list 2008-10-15 09.30.00.pdf", 1},
                                          {"Attendance list 2008-10-15 09.30.00 (2).pdf", 1}}));
    EXPECT_EQ(Lines("list.dat").size(), 5u);
}

// Hands everything to the PDF printer and keeps, of each text printed, its
// top, the height of its line and its page, and the height of each rule.
class MeasuringPrintSurface : public PrintSurface {
public:
    // Top and bottom are the vertical extent on the page. A rule is kept in the same form with top
    // equal to bottom and no text.
    struct Placed {
        int page, top, bottom;
        std::string text;
    };
    // The surface is only referred to, so it must outlive this object; the test declares the PDF
    // surface first for that reason.
    explicit MeasuringPrintSurface(PrintSurface& pdf) : pdf_(pdf) {}

    void SetFont(const std::string& name) override { pdf_.SetFont(name); }
    void SetFontSize(double points) override { pdf_.SetFontSize(points); }
    void SetBold(bool bold) override { pdf_.SetBold(bold); }
    void SetPosition(int x, int y) override { pdf_.SetPosition(x, y); }
    int X() const override { return pdf_.X(); }
    int Y() const override { return pdf_.Y(); }
    void PrintLine(const std::string& text) override {
        // Kept before the text is passed on, because printing may move the position that Keep
        // reads.
        Keep(text);
        pdf_.PrintLine(text);
    }
    void PrintText(const std::string& text) override {
        Keep(text);
        pdf_.PrintText(text);
    }
    void PrintCentred(const std::string& text) override {
        Keep(text);
        pdf_.PrintCentred(text);
    }
    int TextWidth(const std::string& text) const override { return pdf_.TextWidth(text); }
    int TextHeight() const override { return pdf_.TextHeight(); }
    void Line(int x1, int y1, int x2, int y2) override {
        // Only level lines can separate slips; others are drawn but not kept.
        if (y1 == y2)
            rules.push_back({pdf_.Page(), y1, y1, {}});
        pdf_.Line(x1, y1, x2, y2);
    }
    void FilledBox(int x1, int y1, int x2, int y2) override { pdf_.FilledBox(x1, y1, x2, y2); }
    void NewPage() override { pdf_.NewPage(); }
    void EndDocument() override { pdf_.EndDocument(); }
    bool DocumentAccepted() const override { return pdf_.DocumentAccepted(); }
    bool TakeRefusal() override { return pdf_.TakeRefusal(); }
    void SetDocumentName(const std::string& name) override { pdf_.SetDocumentName(name); }
    int PageWidth() const override { return pdf_.PageWidth(); }
    int PageHeight() const override { return pdf_.PageHeight(); }
    int Page() const override { return pdf_.Page(); }
    bool PrinterInstalled() const override { return pdf_.PrinterInstalled(); }
    void SetLandscape(bool landscape) override { pdf_.SetLandscape(landscape); }
    bool Landscape() const override { return pdf_.Landscape(); }
    void SetQuality(int code) override { pdf_.SetQuality(code); }
    int Quality() const override { return pdf_.Quality(); }
    void CancelDocument() override { pdf_.CancelDocument(); }
    void PaintImage(const PrintImage& image, int x, int y, int width, int height) override {
        pdf_.PaintImage(image, x, y, width, height);
    }

    std::vector<Placed> texts, rules;

private:
    void Keep(const std::string& text) {
        // Blank text leaves no ink, so it may lie across a rule without counting.
        if (text.find_first_not_of(' ') != std::string::npos)
            texts.push_back({pdf_.Page(), pdf_.Y(), pdf_.Y() + pdf_.TextHeight(), text});
    }
    PrintSurface& pdf_;
};

TEST_F(frmTaskManagerTest, FourSlipsFitBetweenTheRulesOfTheirPdfPage) {
    students.push_back(Student("Nash Cy", "1004"));
    for (StudentRecord& s : students) {
        s.SetGradeCode("7");
        // Four entries for each student, together with the minor entries and demerits switched on
        // below, make the slips long, so that a slip running over its rule would show.
        s.SetHistory(History({"DabB1-" + Day(1), "DabC1-" + Day(2), "TabP1-" + Day(3), "DabD1-" + Day(4)}));
        s.SetConsequenceByte(kOwedBit | (1 << 1));
    }
    Open();
    ws.settings.IncludeMinorsOnSlips = "yes";
    ws.settings.ShowDemerits = "yes";
    const std::filesystem::path folder = dir / "pdf";
    std::unique_ptr<QtPrintSurface> pdf =
        QtPrintSurface::ForPdf({[folder] { return folder; }, &fakes.clock, &fakes.launcher});
    MeasuringPrintSurface printer(*pdf);
    ws.platform.printer = &printer;
    ws.settings.PageWidth = 11400;
    ws.settings.PageBottom = 14370;

    frmTaskManager window(ws);
    window.SetTasks(true, false, false, false);
    window.show();
    window.Command1->click();

    ASSERT_EQ(printer.rules.size(), 4u);
    int lastLines = 0;
    for (const auto& text : printer.texts) {
        for (const auto& rule : printer.rules) {
            // Both comparisons are strict, so text may touch a rule. For text from 100 to 340 a
            // rule at 340 passes and one at 339 fails. Pages are not compared, which is sound as
            // the whole print must be one page, checked at the end.
            EXPECT_FALSE(text.top < rule.top && rule.top < text.bottom)
                << '"' << text.text << "\" from " << text.top << " to " << text.bottom
                << " crosses the rule at " << rule.top;
        }
        // The comparison adds 1 for a text that holds the phrase and 0 otherwise. Without this
        // count, slips cut short would pass the crossing check.
        lastLines += text.text.find(" demerits - You could be back on ") != std::string::npos;
    }
    EXPECT_EQ(lastLines, 4);  // every slip printed its last line
    EXPECT_EQ(PdfPages(folder), (std::map<std::string, int>{{"Detention slips 2008-10-15 09.30.00.pdf", 1}}));
}

}  // namespace
}  // namespace varsen::test
