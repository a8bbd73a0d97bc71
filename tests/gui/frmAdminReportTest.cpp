/*
 * Runs two reports from the data analysis window over a small student file: the infraction report
 * and the list of students by consequence. Each test selects a tab, presses the frame's button and
 * reads the report window back from that frame. A run without the needed choice, a grade or a
 * consequence, must give one message and leave the frame with no report.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "analysis/gui/AdminAssignFrame.h"
#include "analysis/gui/StuConsFrame.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class AnalysisReportWindowsTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.settings.GradeSpan = "78";
        // Settings, site tables and students are all in place before a test builds the window;
        // "Detention" here is the caption later expected on chkCons[1].
        ws.site.DirectCodes = "f";
        ws.site.DirectAssignTable = {"f fighting"};
        ws.site.ConsequenceTable[1][0] = "Detention";
        StudentRecord a = Student("Ames Al");
        a.SetGradeCode("7");
        a.SetCell(0, "Aabf1x" + ws.dates.dj);
        a.SetCell(1, "Dabb@x" + ws.dates.dj);
        // The count leaves out the closing marker: two records are written, one of them a student.
        OpenStudents({a, Marker()}, 1);
    }
};

TEST_F(AnalysisReportWindowsTest, ViewDataOpensOneReportWhosePictureFitsThePage) {
    frmDataAnalysis window(ws);
    window.show();
    window.SelectTab(kAdminReportsTab);
    EXPECT_TRUE(window.frameAdminAssign->isVisible());
    window.frameAdminAssign->Command5->click();
    frmAdminReport* report = window.frameAdminAssign->Report();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->InfractionTotal[0]->text(), " 1");
    EXPECT_EQ(report->counter->text(), "1");
    // Pressed again: the same window, not a new scan.
    window.frameAdminAssign->Command5->click();
    EXPECT_EQ(window.frameAdminAssign->Report(), report);

    report->Command3->click();
    ASSERT_EQ(fakes.printer.items.size(), 1u);
    const auto& image = fakes.printer.items[0];
    EXPECT_EQ(image.kind, "image");
    // The printed item's text starts with a number ended by a comma; that number is taken as the
    // picture's right edge and must not pass the page width.
    const int right = std::stoi(image.text.substr(0, image.text.find(',')));
    EXPECT_LE(right, fakes.printer.pageWidth);  // the whole window, scaled to the page
    EXPECT_EQ(fakes.printer.documentsEnded, 1);
    EXPECT_FALSE(report->Command1->isHidden());
    EXPECT_FALSE(report->Command3->isHidden());

    // No grade: the message, no report.
    report->close();
    // The closed report's deletion is delivered now, so that the null check at the end sees the
    // refused run and not the old window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QCheckBox* box : window.chkGrade)
        box->setChecked(false);
    fakes.prompter.answers = {MsgAnswer::Ok};
    window.frameAdminAssign->Command5->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kNoGradesToReport);
    EXPECT_EQ(window.frameAdminAssign->Report(), nullptr);
}

TEST_F(AnalysisReportWindowsTest, ViewListNeedsAConsequenceAndShowsTheCountedStudents) {
    // A longer name that begins alike stands first in the file.
    StudentRecord alma = Student("Ames Alma");
    alma.SetGradeCode("7");
    // Read before the next line replaces the file: Al is in slot 1 now and goes to slot 2, behind
    // Alma.
    StudentRecord al = StudentRecord(ws.store.students.Read(1));
    OpenStudents({alma, al, Marker()}, 2);
    frmDataAnalysis window(ws);
    window.show();
    window.SelectTab(kConsequenceReportTab);
    StuConsFrame* frame = window.frameStuConsReport;
    EXPECT_EQ(frame->chkCons[1]->text(), "Detention");
    fakes.prompter.answers = {MsgAnswer::Ok};
    frame->cmdViewStuConsList->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kNoConsequenceTicked);
    EXPECT_EQ(frame->Result(), nullptr);

    frame->chkCons[1]->setChecked(true);
    frame->cmdViewStuConsList->click();
    frmStuConsReport* result = frame->Result();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->StuConsList->count(), 1);
    // Alma has no entries in her cells and is not listed, so the only line is for record 2.
    EXPECT_EQ(result->StuConsList->item(0)->text(), "002 Ames, Al");
    EXPECT_EQ(result->surface->text(), " Detention\n");
    // The double click opens the student the line was counted from.
    result->StuConsListDblClick(0);
    // A search for the first name starting with "Ames Al" would stop at Alma in record 1; landing
    // on 2 shows that the two are told apart.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 2);
}

}  // namespace
}  // namespace varsen::test
