/*
 * Moves staff codes between two lists by double click and prints a report for those in the job
 * list. While the XREF box is ticked, the right-hand list holds students instead of staff codes,
 * so the list handlers ask XrefOn() before they act. StaffReport() restores the starting state and
 * is also the way back out of that mode. The enabled state of the buttons carries the rules from
 * one handler to the next. Command2Click gathers dates, Include ticks, codes and the chosen
 * student into one StaffReportJob and hands it to PrintStaffReport.
 */
#include "analysis/gui/StaffReportFrame.h"

#include "analysis/StaffReport.h"
#include "analysis/gui/AnalysisInputs.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "base/NetworkTimers.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/gui/frmPrintCancel.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr const char* kAddCaption = "Double Click to ADD to job";
constexpr const char* kXrefCaption = "Click on name for Xref Report";
constexpr const char* kFullTally = "Full Tally Sheets";
constexpr const char* kTallyOnly = "Tally Sheets Only";

constexpr const char* kStaffListHelp =
    "Double click staff codes to move them to the print job list at the left.  No report will be printed "
    "for staff left in this list.";
constexpr const char* kStudentListHelp =
    "Select a student name.  The Cross Reference Report will show only entries made by staff members listed "
    "at the left on this selected student.  Double click any student name to view his/her record.";
constexpr const char* kJobListHelp =
    "Reports will be printed for staff moved to this list by double clicking at the right. Move unwanted "
    "codes back to the other list by double clicking them here.";
constexpr const char* kAddAllHelp =
    "Click here to move all staff codes to the print job list then remove unwanted codes by double clicking "
    "them. Each report may be several pages. Split up the job into small groups of 10 or 12. If the job "
    "takes too long, turn the printer off and cancel printing.  Your print queue may contain many pages "
    "that can be cancelled by opening your current printer in your devices menu.";
constexpr const char* kClearAllHelp = "Click here to clear all staff codes from the print job list. ";
constexpr const char* kStaffReportFramePrintHelp = "Click here to print the staff report. ";
constexpr const char* kNoIncludeHelp = "At least one item in the include group must be checked.";
constexpr const char* kEmptyJobHelp =
    "You must first add one or more staff codes to the job list on the left.";
constexpr const char* kXrefHelp =
    "Cross Reference Report.  When you check this box, the list at the right changes from staff to "
    "students.  You may then select a student name and print a report showing only entries made on that "
    "student by the chosen staff member(s).  Note that the tally sheet check defaults to off when you choose "
    "this item, but you can turn it back on.";
constexpr const char* kXrefDisabledHelp =
    " Note: XREF is currently disabled because you have no staff codes in the left hand list.";
constexpr const char* kInfractionsHelp =
    "Check this box to include all infractions written by the selected staff member(s). This includes "
    "regular infractions and minor or time out entires. Also check the TALLY box if you would like a report "
    "showing the number of each infraction written.";
constexpr const char* kAdminsHelp =
    "Check this box to include Administrative Actions in the staff report(s). Checking ONLY this box makes a "
    "quick useful report for your principal if his/her staff code has been used on all major administrative "
    "actions.";
constexpr const char* kContactsHelp =
    "Check this box to include home contacts in the staff report(s). Checking ONLY this box prints a handy "
    "record of parent contacts for any staff member. ";
constexpr const char* kTallyHelp =
    "Check this box to include an extra report printed on a separate sheet showing the number of each "
    "infraction written.Check ONLY this box if you want only the total numbers.  Individual students are "
    "then not listed. This saves paper and time.";

// Item data slot for a student's record number. It is filled only in cross-reference mode; staff
// code items carry text alone.
constexpr int kStaffReportFrameRecordRole = Qt::UserRole;

}  // namespace

// BuildIncludes has to run before RegisterHelp, which registers the Include boxes by pointer. The
// tab starts hidden.
StaffReportFrame::StaffReportFrame(frmDataAnalysis& window, Workspace& ws, HelpTexts& help)
    : QGroupBox(&window), window_(window), ws_(ws) {
    setObjectName("DataFrame0");
    Frame2 = MakePlaced<QGroupBox>(this, "Frame2", "Print Reports for:", 120, 180, 2520, 3300);
    JobList = new QListWidget(Frame2);
    JobList->setObjectName("JobList");
    JobList->setSortingEnabled(true);
    PlaceTwips(JobList, 120, 300, 2280, 2880);
    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", kAddCaption, 2760, 180, 3840, 3300);
    StaffList = new QListWidget(Frame1);
    StaffList->setObjectName("StaffList");
    StaffList->setSortingEnabled(true);
    PlaceTwips(StaffList, 120, 300, 3600, 2880);

    Command1 = MakeButton(this, "Command1", "Add All");
    PlaceTwips(Command1, 120, 3600, 1200, 375);
    cmdClearAll = MakeButton(this, "cmdClearAll", "Clear All");
    PlaceTwips(cmdClearAll, 1440, 3600, 1200, 375);
    // The label is made before the check box and lies slightly larger around it, so the box, as
    // the later sibling, is stacked on top and still takes the clicks.
    Label1 = MakePlaced<QLabel>(this, "Label1", "", 2880, 3630, 1200, 315);
    chkXREF = MakePlaced<QCheckBox>(this, "chkXREF", "XREF", 2940, 3645, 1080, 285);
    chkXREF->setEnabled(false);
    Command2 = MakeButton(this, "Command2", "Print Report");
    PlaceTwips(Command2, 4800, 3600, 1800, 375);
    BuildIncludes();
    RegisterHelp(help);

    connect(StaffList, &QListWidget::itemClicked, this, [this] { RunGuarded([this] { StaffListClick(); }); });
    connect(StaffList, &QListWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { StaffListDblClick(); }); });
    connect(JobList, &QListWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { JobListDblClick(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdClearAllClick(); }); });
    // Connected to clicked, not toggled: the setChecked call in StaffReport emits no clicked
    // signal, so resetting the box does not lead back into chkXREFClick.
    connect(chkXREF, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkXREFClick(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command2Click(); }); });
    hide();
}

void StaffReportFrame::BuildIncludes() {
    // The parent is the window, not this tab, so hiding or showing the tab leaves this frame as it
    // is; it has to be switched separately.
    frameStaffIncludes = new QGroupBox("Include:", &window_);
    frameStaffIncludes->setObjectName("frameStaffIncludes");
    IncludeInfractions =
        MakePlaced<QCheckBox>(frameStaffIncludes, "IncludeInfractions", "Infractions", 240, 330, 2280, 285);
    IncludeAdmins =
        MakePlaced<QCheckBox>(frameStaffIncludes, "IncludeAdmins", "Adm. Actions", 240, 690, 2280, 285);
    IncludeContacts =
        MakePlaced<QCheckBox>(frameStaffIncludes, "IncludeContacts", "Home Contacts", 240, 1050, 2280, 285);
    IncludeTally =
        MakePlaced<QCheckBox>(frameStaffIncludes, "IncludeTally", kFullTally, 240, 1410, 2280, 285);
    for (QCheckBox* box : {IncludeInfractions, IncludeAdmins, IncludeContacts, IncludeTally})
        box->setChecked(true);
    // The tally box is left out because its caption depends on the other three boxes and not on
    // its own tick.
    for (QCheckBox* box : {IncludeInfractions, IncludeAdmins, IncludeContacts})
        connect(box, &QCheckBox::clicked, this, [this] { RunGuarded([this] { IncludeClick(); }); });
    frameStaffIncludes->hide();
}

void StaffReportFrame::RegisterHelp(HelpTexts& help) {
    help.Register(this, QString::fromLatin1("Move pointer over any object to view help."));
    // Registered as a function, not a fixed text, because the list's meaning changes with the XREF
    // box.
    help.Register(StaffList, std::function<QString()>([this] {
                      return QString::fromLatin1(XrefOn() ? kStudentListHelp : kStaffListHelp);
                  }));
    help.Register(JobList, QString::fromLatin1(kJobListHelp));
    help.Register(Command1, QString::fromLatin1(kAddAllHelp));
    help.Register(cmdClearAll, QString::fromLatin1(kClearAllHelp));
    help.Register(Command2, std::function<QString()>([this] {
                      const char* text = kStaffReportFramePrintHelp;
                      if (!IncludeInfractions->isChecked() && !IncludeAdmins->isChecked() &&
                          !IncludeContacts->isChecked() && !IncludeTally->isChecked())
                          text = kNoIncludeHelp;
                      // Tested last so that the empty job message replaces the one about the
                      // Include group when both apply.
                      if (JobList->count() == 0)
                          text = kEmptyJobHelp;
                      return QString::fromLatin1(text);
                  }));
    const std::function<QString()> xrefHelp = [this] {
        return QString::fromLatin1(kXrefHelp) + (chkXREF->isEnabled() ? "" : kXrefDisabledHelp);
    };
    help.Register(Label1, xrefHelp);
    help.Register(chkXREF, xrefHelp);
    help.Register(IncludeInfractions, QString::fromLatin1(kInfractionsHelp));
    help.Register(IncludeAdmins, QString::fromLatin1(kAdminsHelp));
    help.Register(IncludeContacts, QString::fromLatin1(kContactsHelp));
    help.Register(IncludeTally, QString::fromLatin1(kTallyHelp));
}

// Appends without clearing, so the list must be emptied first or codes would appear twice. The
// callers here all do that.
void StaffReportFrame::FillStaffCodes(QListWidget* list) {
    for (const std::string& code : StaffCodesOf(ws_.staff))
        list->addItem(ToQt(code));
}

// Runs when XREF is unticked and when the last code leaves the job in that mode. The job list is
// lost and the date range goes back to its default, while the Include ticks stay as they are.
void StaffReportFrame::StaffReport() {
    // Out of cross-reference mode, with Add All and Clear All usable again.
    chkXREF->setChecked(false);
    chkXREF->setEnabled(false);
    Command1->setEnabled(true);
    cmdClearAll->setEnabled(true);
    Command2->setEnabled(false);
    StaffList->clear();
    JobList->clear();
    Frame1->setTitle(kAddCaption);
    window_.SetDefaultDateRange();
    FillStaffCodes(StaffList);
}

// In cross-reference mode a job also needs a student, so printing is enabled by picking one.
// Outside that mode the click changes nothing, as the button follows the job list.
void StaffReportFrame::StaffListClick() {
    if (XrefOn() && StaffList->currentItem())
        Command2->setEnabled(true);
}

void StaffReportFrame::StaffListDblClick() {
    QListWidgetItem* item = StaffList->currentItem();
    if (!item)
        return;
    // A student is opened, not moved: the item stays in the list and the job is untouched.
    if (XrefOn()) {
        TimerGuard timers(ws_.Timers());
        // The lookup gets both the stored record number and the listed text. A result of 0 means
        // there is no record to open.
        const long n = FindXrefStudent(
            ws_, {item->data(kStaffReportFrameRecordRole).toLongLong(), FromQt(item->text())});
        if (n != 0)
            ShowRecordAt(ws_, n, timers);
        return;
    }
    // The text is copied before the item is deleted in the next step. takeItem hands ownership to
    // the caller, so without the delete the item would leak.
    JobList->addItem(item->text());
    delete StaffList->takeItem(StaffList->row(item));
    chkXREF->setEnabled(true);
    Command2->setEnabled(true);
}

void StaffReportFrame::JobListDblClick() {
    QListWidgetItem* item = JobList->currentItem();
    if (!item)
        return;
    // In cross-reference mode the right-hand list shows students, so the code is not put back
    // there. It reappears when StaffReport refills the list.
    if (!XrefOn())
        StaffList->addItem(item->text());
    delete JobList->takeItem(JobList->row(item));
    // With two codes in the job, the first double click leaves a count of 1 and stops here; the
    // second leaves 0 and goes on to switch printing off.
    if (JobList->count() != 0)
        return;
    Command2->setEnabled(false);
    // A cross-reference needs at least one staff code, so an empty job ends the mode and brings
    // all codes back to the right.
    if (XrefOn())
        StaffReport();
}

// Any answer but OK leaves both lists as they were.
void StaffReportFrame::Command1Click() {
    if (Ask(ws_.platform, {std::string(kAddAllWarning), std::string(kAddAllTitle), MsgButtons::OkCancel,
                           MsgIcon::None}) != MsgAnswer::Ok)
        return;
    // Both lists are emptied because the job list is refilled from the full staff table; codes
    // already moved would otherwise be doubled.
    StaffList->clear();
    JobList->clear();
    FillStaffCodes(JobList);
    chkXREF->setEnabled(true);
    Command2->setEnabled(true);
}

// Leaves the XREF tick alone, which works because this button is disabled while the mode is on.
// Unlike StaffReport it also keeps the chosen dates.
void StaffReportFrame::cmdClearAllClick() {
    StaffList->clear();
    JobList->clear();
    Command2->setEnabled(false);
    chkXREF->setEnabled(false);
    FillStaffCodes(StaffList);
}

void StaffReportFrame::chkXREFClick() {
    // Qt changes the tick before it emits clicked, so XrefOn() already gives the new state here.
    if (!XrefOn()) {
        StaffReport();
        return;
    }
    // Only the right-hand list is replaced. The job list keeps its codes, which select whose
    // entries the report covers.
    StaffList->clear();
    Command2->setEnabled(false);
    // Add All and Clear All would write staff codes over the students, so both stay off until
    // StaffReport enables them again.
    Command1->setEnabled(false);
    cmdClearAll->setEnabled(false);
    IncludeTally->setChecked(false);
    const TimerGuard timers(ws_.Timers());
    for (const XrefStudent& student : XrefStudents(ws_)) {
        auto* item = new QListWidgetItem(ToQt(student.listed));
        // The record number travels with the name, so a double click and the print job can pass on
        // both.
        item->setData(kStaffReportFrameRecordRole, static_cast<qlonglong>(student.recordNumber));
        StaffList->addItem(item);
    }
    Frame1->setTitle(kXrefCaption);
}

// Changes only the caption, not the tally tick. With Infractions alone ticked it reads Full Tally
// Sheets; unticking that box turns it into Tally Sheets Only.
void StaffReportFrame::IncludeClick() {
    const bool any =
        IncludeInfractions->isChecked() || IncludeAdmins->isChecked() || IncludeContacts->isChecked();
    IncludeTally->setText(any ? kFullTally : kTallyOnly);
}

void StaffReportFrame::Command2Click() {
    // The progress window lets events through: no timer tick may apply
    // requests to the student file while it is read.
    const TimerGuard timers(ws_.Timers());
    const std::optional<DateCheckResult> check = CheckWindowDates(window_, ws_);
    if (!check)
        return;
    StaffReportJob job;
    // The four values fill include by position, so their order must match its fields.
    job.include = {IncludeInfractions->isChecked(), IncludeAdmins->isChecked(), IncludeContacts->isChecked(),
                   IncludeTally->isChecked()};
    // At least one code and one kind of content are required. One code with only the tally box
    // ticked passes, since the tally alone is enough.
    if (JobList->count() == 0 || !(job.include.ListsEntries() || job.include.tally)) {
        ws_.platform.prompter->Beep();
        return;
    }
    if (!ws_.platform.printer)
        return;
    // JobList is sorted, so the codes enter the job in the list's order and not in the order they
    // were added.
    for (int i = 0; i < JobList->count(); ++i)
        job.staffCodes.push_back(FromQt(JobList->item(i)->text()));
    job.fromDay = check->fromDay;
    job.toDay = check->toDay;
    // The heading line is built from the date texts as typed, while the day limits above come from
    // the checked result.
    job.rangeLine = StaffRangeLine(window_.OptRange[0]->isChecked(), ws_.dates.dt,
                                   FromQt(window_.textFrom->text()), FromQt(window_.textTo->text()));
    job.xref = XrefOn();
    if (job.xref) {
        // Without a current student the handler ends before any progress window is made. Outside
        // this mode job.student keeps its default.
        QListWidgetItem* item = StaffList->currentItem();
        if (!item)
            return;
        job.student = {item->data(kStaffReportFrameRecordRole).toLongLong(), FromQt(item->text())};
    }
    // The progress window and the page printer are local objects, so they last only until
    // PrintStaffReport returns.
    frmPrintCancel progress(*ws_.platform.prompter, &window_);
    PagePrinter page(*ws_.platform.printer, ws_.settings);
    PrintStaffReport(ws_, page, &progress, job);
}

}  // namespace varsen
