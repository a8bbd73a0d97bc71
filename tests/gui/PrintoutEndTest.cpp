// Every printout ends through the one check: a document the printer did not
// accept is reported once, and each document carries the name of what it is.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <functional>

#include "analysis/FrequentInfractions.h"
#include "analysis/StaffReport.h"
#include "analysis/gui/FrequentFrame.h"
#include "analysis/gui/RankOrderFrame.h"
#include "analysis/gui/frmAdminReport.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "analysis/gui/frmEthnicity.h"
#include "analysis/gui/frmStuConsReport.h"
#include "entry/EncoderFixture.h"
#include "groups/GroupReports.h"
#include "groups/gui/frmFlags.h"
#include "groups/gui/frmListMembers.h"
#include "printing/AwardSlip.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "printing/Slips.h"
#include "printing/StudentReport.h"
#include "printing/gui/frmPrintQuality.h"
#include "printing/gui/frmTaskManager.h"
#include "printing/gui/frmVarsenLists.h"
#include "printing/gui/frmVarsenTable.h"
#include "site/gui/frmsiteeditor.h"
#include "student/VideoWindow.h"
#include "student/gui/frmComments.h"
#include "student/gui/frmDisplayWindow.h"
#include "student/gui/frmReportOptions.h"
#include "student/gui/frmStudentSummery.h"

namespace varsen::test {
namespace {

// Each test starts from an opened school in which record 1 is the current student and carries a
// short history, an owed consequence, a grade and a roll staff key, so that student, group and
// analysis printouts have data to work on.
class PrintoutEndTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // Rows 1 to 7 get a name in entry 0, "Stage 1" to "Stage 7"; row 0 is left as it was. The
        // case for students by consequence passes the first three of these names.
        for (int stage = 1; stage <= 7; ++stage)
            ws.site.ConsequenceTable[static_cast<std::size_t>(stage)][0] = "Stage " + std::to_string(stage);
        // The span takes in the grade 7 given to the students below. Some cases pass it on as
        // their grade range, so a span without 7 would leave them no student.
        ws.settings.GradeSpan = "678";
        // The records are changed before Open(), because the current student is read back with
        // OnDisk(1) after it.
        for (StudentRecord& s : students) {
            s.SetGradeCode("7");
            s.SetRollStaffKey("ab");
        }
        students[0].SetHistory(History({"DabB1-" + Day(1), "TabP1-" + Day(2)}));
        // The owed bit is combined with bit 1, whose value is 2.
        students[0].SetConsequenceByte(kOwedBit | (1 << 1));
        Open();
        // Number and record are set as a pair, so that a printout reading either one means the
        // same student, the Ann Baker of the expected names.
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
    }
    // Sends a left-button release at the middle of the control, with no press before it; a control
    // of 80 by 30 gets it at (40, 15). The group list's button is driven this way, while the other
    // buttons are clicked.
    static void Release(QWidget* control) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the event can live on the stack. processEvents
        // then runs whatever the handler queued, before the caller goes on.
        QApplication::sendEvent(control, &release);
        QApplication::processEvents();
    }
};

// Each case prints twice from the same current student, first to a printer that refuses and then
// to one that accepts. A new printout is covered by adding a row to the table.
TEST_F(PrintoutEndTest, ARefusedDocumentIsReportedOnceAndEveryDocumentIsNamed) {
    struct Case {
        const char* printout;
        // Null asks only for a name that is not empty, as for the calendar and ethnicity.
        const char* name;  // the first document's
        // Called twice per case, so each one builds its windows and requests afresh and leaves
        // nothing for the second run to depend on.
        std::function<void()> print;
    };
    const std::vector<Case> cases = {
        {"student report", "Student report - Ann Baker", [&] { PrintQuickReport(ws, false); }},
        {"report options", "Student report - Ann Baker",
         [&] {
             frmReportOptions window(ws);
             // The window is not shown here, so its activation step is called by hand before the
             // click.
             window.Form_Activate();
             window.cmdPrint->click();
         }},
        {"group reports", "Student report - Ann Baker",
         [&] {
             ReportPeriod period;
             period.title = kFullReportTitle;
             // Two students are printed, but the name check reads the first document only, hence
             // Ann Baker and not Theo Moss.
             PrintGroupReports(ws, {{1, "Baker, Ann"}, {3, "Moss, Theo"}}, period, false);
         }},
        {"summary", "Student summary - Ann Baker", [&] { frmStudentSummery(ws).cmdPrintSummeryClick(); }},
        {"note", "Note - Ann Baker",
         [&] {
             StudentNoteRequest request;
             request.studentNumber = "1001";
             request.studentName = "Ann Baker";
             frmComments window(ws, request);
             window.FillThisForm();
             // Set after the form is filled, so that this is the text in the pad when the print
             // action runs.
             window.MyNotePad->setPlainText("Called home.");
             // The action is looked up by its object name; under another name findChild would
             // return null.
             window.findChild<QAction*>("mnuPrint")->trigger();
         }},
        {"calendar", nullptr, [&] { frmDisplayWindow(ws).cmdPrint->click(); }},
        {"internal codes", "Internal codes - Ann Baker",
         [&] { PrintInternalCodes(ws, ws.store.CurrentStudent, 1, *ws.platform.printer); }},
        {"Varsen table", "Varsen table",
         [&] {
             frmVarsenTable window(ws);
             window.Build();
             window.Command1->click();
         }},
        {"Varsen lists", "Varsen One list",
         [&] {
             const VarsenTable table;
             frmVarsenLists window(ws, table);
             window.grade[2]->setChecked(true);
             window.Check[1]->setChecked(true);
             window.Command1->click();
         }},
        {"award slips", "Award slips test page",
         [&] {
             PagePrinter page(*ws.platform.printer, ws.settings);
             PrintAwardTestPage(ws, page, AwardSlipStyle{});
         }},
        {"improved level list", "Improved Varsen list", [&] { PrintBetteredList(ws); }},
        {"attendance list", "Attendance list",
         [&] {
             frmTaskManager window(ws);
             // Only the second of the four flags is set, and the attendance list is the document
             // expected from it.
             window.SetTasks(false, true, false, false);
             window.Command1->click();
         }},
        {"group list", "Group list - All Roll Groups",
         [&] {
             frmFlags groups(ws);
             groups.show();
             groups.optAllRoll->click();
             // The member window is used only after a group kind is chosen and View is clicked, so
             // these clicks must keep their order.
             groups.cmdView->click();
             Release(groups.MemberWindow()->Command3);
         }},
        {"group summaries", "Student summary - Ann Baker",
         [&] {
             frmFlags groups(ws);
             groups.show();
             groups.optAllRoll->click();
             groups.cmdView->click();
             groups.MemberWindow()->cmdSummeries->click();
         }},
        {"staff report", "Staff report",
         [&] {
             StaffReportJob job;
             // The code is four characters long, its trailing blank included.
             job.staffCodes = {"abc "};
             job.include.infractions = true;
             job.toDay = DecodeDayNumber(ws.dates.dj);
             PagePrinter page(*ws.platform.printer, ws.settings);
             PrintStaffReport(ws, page, nullptr, job);
         }},
        {"frequent infractions", "Frequent infractions",
         [&] {
             frmDataAnalysis window(ws);
             window.show();
             // The tab constants count from one and the tab strip from zero, hence the minus one.
             // SelectTab in the cases below takes the constant as it stands.
             window.DataTabStrip->setCurrentIndex(kFrequentInfractionsTab - 1);
             window.FrameFrequent->cmdMarkAll->click();
             // A minimum of 1 asks as little as possible of the short history made in SetUp.
             window.FrameFrequent->MinBox->setText("1");
             window.FrameFrequent->cmdPrintFrequents->click();
         }},
        {"event report", "Event report",
         [&] {
             frmDataAnalysis window(ws);
             window.show();
             window.SelectTab(kEventReportsTab);
             window.cmdViewInfractionList->click();
             window.cmdPrintBoth->click();
         }},
        {"rank order", "Rank order by demerits",
         [&] {
             frmDataAnalysis window(ws);
             window.show();
             window.SelectTab(kRankOrderTab);
             // The list is viewed before it is printed, and PrintList is called directly rather
             // than through a button.
             window.DataFrame1->cmdViewList->click();
             window.DataFrame1->PrintList();
         }},
        {"students by consequence", "Students by consequence",
         [&] {
             frmStuConsReport window(ws, [] { return ConsequencePrintout{}; });
             window.Run(
                 {ws.settings.GradeSpan, "1234567", ConsequenceCount::Both, 1, DecodeDayNumber(ws.dates.dj)},
                 true, {"Stage 1", "Stage 2", "Stage 3"});
             window.cmdPrintStudConsReport->click();
         }},
        {"direct assignments", "Direct assignments",
         [&] {
             AdminReportRequest request;
             request.range = {ws.settings.GradeSpan, 1, DecodeDayNumber(ws.dates.dj), false};
             frmAdminReport window(ws, request);
             window.Command1->click();
         }},
        {"ethnicity", nullptr,
         [&] {
             frmEthnicity window(ws, EthnicMode::Ethnic);
             window.Build();
             window.cmdPrintTable->click();
         }},
        {"site data", "Site data - Info",
         [&] {
             frmsiteeditor editor(ws);
             // No page is chosen first, so the printout is of the one the editor opens on, and the
             // expected name ends in "Info".
             editor.cmdPrintForm->click();
         }},
        {"print quality", "Print quality test",
         [&] {
             frmPrintQuality window(ws);
             window.Command2->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printout);
        // Set again for each case, since a printout may have moved to another student.
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        fakes.printer.accepted = false;
        fakes.printer.documentNames.clear();
        fakes.prompter.messages.clear();
        // Four Ok answers replace whatever the case before left over. The accepted run below is
        // given no fresh ones.
        fakes.prompter.answers.assign(4, MsgAnswer::Ok);
        c.print();
        // Only the printer's message is counted, so other messages a printout shows do not matter.
        // Exactly one is wanted even where several documents were refused.
        EXPECT_EQ(std::count_if(fakes.prompter.messages.begin(), fakes.prompter.messages.end(),
                                [](const MessageRequest& m) { return m.text == kPrinterTrouble; }),
                  1);
        // front() below needs an element. A failure here ends the whole test, so later cases are
        // not tried.
        ASSERT_FALSE(fakes.printer.documentNames.empty());
        if (c.name)
            EXPECT_EQ(fakes.printer.documentNames.front(), c.name);
        else
            EXPECT_NE(fakes.printer.documentNames.front(), "");
        EXPECT_EQ(fakes.printer.documentName, "") << "the printout's end forgets its name";
        // The printout must have taken the refusal itself; one left pending could be reported by
        // the next printout.
        EXPECT_FALSE(fakes.printer.TakeRefusal());

        // Accepted, the same printout tells nothing of the printer.
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        fakes.printer.accepted = true;
        fakes.prompter.messages.clear();
        c.print();
        EXPECT_EQ(std::count_if(fakes.prompter.messages.begin(), fakes.prompter.messages.end(),
                                [](const MessageRequest& m) { return m.text == kPrinterTrouble; }),
                  0);
    }
}

}  // namespace
}  // namespace varsen::test
