/*
 * Lets the user pick the period of the current student's report and prints it, with a second entry
 * point that prints the full report at once. ShowReportOptions reuses or creates the owner's
 * window, gives it the history callback, refills it through Form_Activate and shows it. Print
 * turns the radio buttons and the two date boxes into a ReportPeriod: a refused one leaves the
 * window open at the box concerned, an accepted one is printed before the window hides.
 */
#include "student/gui/frmReportOptions.h"

#include "base/NetworkTimers.h"
#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/Printout.h"
#include "printing/StudentReport.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/DayCode.h"

namespace varsen {

frmReportOptions::frmReportOptions(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmReportOptions");
    setWindowTitle(QStringLiteral("Print Report Options"));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, 4920, 3840);
    setFont(FormFont("MS Sans Serif", 8.25));

    Label1 = MakePlaced<QLabel>(this, "Label1", QStringLiteral("Print Discipline History for:"), 240, 120,
                                4440, 255);
    Label2 = MakePlaced<QLabel>(this, "Label2", {}, 240, 420, 4440, 285);
    Label2->setFont(FormFont("MS Sans Serif", 9.75, true));
    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", QStringLiteral("Make a selection"), 240, 840, 4440, 2160);
    optFull = MakePlaced<QRadioButton>(Frame1, "optFull", QStringLiteral("Full Report"), 240, 300, 3960, 255);
    optShort = MakePlaced<QRadioButton>(Frame1, "optShort", QStringLiteral("Short Report (14 day window)"),
                                        240, 660, 3960, 255);
    optFromTo =
        MakePlaced<QRadioButton>(Frame1, "optFromTo", QStringLiteral("Report From"), 240, 1020, 1440, 255);
    StartDate = new QLineEdit(Frame1);
    StartDate->setObjectName("StartDate");
    PlaceTwips(StartDate, 1740, 990, 1080, 315);
    Label3 = MakePlaced<QLabel>(Frame1, "Label3", QStringLiteral("to"), 2880, 1020, 240, 255);
    Label3->setAlignment(Qt::AlignCenter);
    EndDate = new QLineEdit(Frame1);
    EndDate->setObjectName("EndDate");
    PlaceTwips(EndDate, 3180, 990, 1080, 315);
    optIndivid = MakePlaced<QRadioButton>(Frame1, "optIndivid", QStringLiteral("Individual Detention Slip"),
                                          240, 1500, 3960, 255);
    // cmdPrintClick has no case for this option: if it were checked, the choice would fall through
    // to the full report.
    optIndivid->setEnabled(false);
    optFull->setChecked(true);
    // Matches optFull being checked. setChecked emits no clicked signal, so OptionClick does not
    // run for the initial choice.
    StartDate->setEnabled(false);
    EndDate->setEnabled(false);

    cmdPrint = MakeButton(this, "cmdPrint", QStringLiteral("Print"));
    PlaceTwips(cmdPrint, 720, 3240, 1455, 375);
    cmdPrint->setDefault(true);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    PlaceTwips(cmdCancel, 2640, 3240, 1455, 375);

    for (QRadioButton* option : {optFull, optShort, optFromTo})
        connect(option, &QRadioButton::clicked, this, [this] { OptionClick(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdPrintClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { hide(); });
    CentreOnScreen(this);
}

// Overwrites dates typed during an earlier showing, but leaves the radio choice and the enabled
// state of the boxes alone. The start comes from the student's data-since code, so CurrentStudent
// must be set before the call.
void frmReportOptions::Form_Activate() {
    Label2->setText(ToQt(NameWorkOf(ws_)));
    const auto today = Today(ws_);
    StartDate->setText(ToQt(ConvertDateCode(ws_.dates, ws_.store.CurrentStudent.DataSinceCode(), today)));
    EndDate->setText(ToQt(OpenYearDayText(ws_.dates, Today(ws_))));
}

void frmReportOptions::OptionClick() {
    const bool dates = optFromTo->isChecked();
    StartDate->setEnabled(dates);
    EndDate->setEnabled(dates);
}

void frmReportOptions::cmdPrintClick() {
    const ReportChoice choice = optShort->isChecked()    ? ReportChoice::Short
                                : optFromTo->isChecked() ? ReportChoice::FromTo
                                                         : ReportChoice::Full;
    const ReportPeriod period =
        ReadReportPeriod(ws_, choice, FromQt(StartDate->text()), FromQt(EndDate->text()));
    // Zero means the period was accepted, 1 points to the start date and other values to the end
    // date. On refusal the window stays open with the text selected, so typing replaces it.
    if (period.refusedBox != 0) {
        QLineEdit* box = period.refusedBox == 1 ? StartDate : EndDate;
        ws_.platform.prompter->Beep();
        Tell(ws_.platform, period.problem, "Print Report Options", MsgIcon::Exclamation);
        box->setFocus();
        box->selectAll();
        return;
    }
    // Runs for all three choices, so the disabled boxes of a full or short report also take the
    // returned texts.
    StartDate->setText(ToQt(period.startBox));
    EndDate->setText(ToQt(period.endBox));
    {
        // The block keeps the timer guard alive until EndPrintout has returned and releases it
        // before the window hides, also when printing throws.
        TimerGuard timers(ws_.Timers());
        // The callback is tested first because calling an empty std::function throws; without one
        // the history counts as not shown.
        PrintStudentReport(ws_, period, showAllHistory && showAllHistory());
        EndPrintout(ws_.platform);
    }
    hide();
}

frmReportOptions* ShowReportOptions(Workspace& ws, QWidget* owner, std::function<bool()> showAllHistory) {
    // Only direct children are searched, so a window belonging to a nested child of the owner is
    // not taken.
    auto* window =
        owner ? owner->findChild<frmReportOptions*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new frmReportOptions(ws, owner);
    // Set on reuse too, since the window may still hold the callback of an earlier call.
    window->showAllHistory = std::move(showAllHistory);
    window->Form_Activate();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Takes the history flag as a plain value, read by the caller beforehand, and passes a fixed title
// and day count instead of a ReportPeriod.
void PrintQuickReport(Workspace& ws, bool showAllHistory) {
    TimerGuard timers(ws.Timers());
    PrintStudentReport(ws, std::string(kFullReportTitle), kFullReportDays, showAllHistory);
    EndPrintout(ws.platform);
}

}  // namespace varsen
