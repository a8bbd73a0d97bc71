/*
 * Collects the choices for a list of students by consequence and opens a window that shows it. Box
 * i belongs to row i of the site's ConsequenceTable, and captions, names and codes all rely on
 * that index. View List checks dates, consequences and grades in that order, and only then
 * replaces an earlier result window. The new window gets the finished scan through Run, plus a
 * callback that reads this frame again when printout details are asked for.
 */
#include "analysis/gui/StuConsFrame.h"

#include "analysis/gui/AnalysisInputs.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// Nine is the length of the longer, right-hand column; the controls below the boxes are placed
// from it.
constexpr int kBoxRows = 9;
constexpr int kBoxTop = 270;
constexpr int kBoxStep = 270;

constexpr const char* kStuConsFrameViewHelp =
    "Click here and the data you have requested will be displayed on your screen.";
constexpr const char* kStuConsFrameFrameHelp =
    "Select the consequences you want to include in your report by checking boxes here.";
constexpr const char* kCountHelp =
    "Administrative Assingment entries and infraction slips can use some of the same consequences. Chose "
    "which to include here.";
constexpr const char* kSplitHelp =
    "This data may be easier to understand if a blank line is inserted between students with a different "
    "number of consequences. When this box is is checked blank lines will be inserted.";

}  // namespace

StuConsFrame::StuConsFrame(frmDataAnalysis& window, Workspace& ws)
    : QGroupBox("Student/Consequence Report", &window), window_(window), ws_(ws) {
    setObjectName("frameStuConsReport");
    // Boxes 1 to 7 in the left column, 8 to 16 in the right; box 0 is not used.
    for (std::size_t i = 0; i < chkCons.size(); ++i) {
        const bool right = i > 7;
        // Box 7 gets row 6 on the left, at 270 + 6 * 270 = 1890; box 8 starts the right column at
        // row 0; box 16 ends it at row 8. Box 0 is given row 0 just to keep the row from going
        // negative.
        const int row = static_cast<int>(right ? i - 8 : i == 0 ? 0 : i - 1);
        chkCons[i] = MakePlaced<QCheckBox>(this, QStringLiteral("chkCons%1").arg(i), "", right ? 3360 : 120,
                                           kBoxTop + row * kBoxStep, right ? 3240 : 3120, 255);
    }
    // Box 0 is built all the same so that box numbers equal table rows. Loops that read ticks
    // start at 1.
    chkCons[0]->hide();

    frameCount = MakePlaced<QGroupBox>(this, "frameCount", "Count:", 120, kBoxTop + kBoxRows * kBoxStep + 60,
                                       3600, 1140);
    optAdminOnly = MakePlaced<QRadioButton>(frameCount, "optAdminOnly", "Only Administrative Assignments",
                                            120, 270, 3360, 255);
    optInfractionsOnly = MakePlaced<QRadioButton>(frameCount, "optInfractionsOnly",
                                                  "Only Infraction Slip Entries", 120, 540, 3360, 255);
    // The three buttons share a parent, so Qt lets just one of them be checked at a time.
    optCountBoth = MakePlaced<QRadioButton>(frameCount, "optCountBoth", "Count Both", 120, 810, 3360, 255);
    optCountBoth->setChecked(true);

    const int lowerTop = kBoxTop + kBoxRows * kBoxStep + 180;
    chkSplitCounts = MakePlaced<QCheckBox>(this, "chkSplitCounts", "", 3960, lowerTop, 255, 255);
    chkSplitCounts->setChecked(true);
    Label5 = MakePlaced<QLabel>(this, "Label5", "Split Counts", 4260, lowerTop, 1500, 255);
    cmdViewStuConsList = MakeButton(this, "cmdViewStuConsList", "View List");
    PlaceTwips(cmdViewStuConsList, 3960, lowerTop + 480, 1215, 375);
    Command6 = MakeButton(this, "Command6", "Close");
    PlaceTwips(Command6, 5280, lowerTop + 480, 1215, 375);

    connect(cmdViewStuConsList, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdViewStuConsListClick(); }); });
    // Closes the whole analysis window, not just this frame.
    connect(Command6, &QPushButton::clicked, &window_, &QWidget::close);

    // Help texts go into the analysis window's help label.
    auto* help = new HelpTexts(window_.chkDataHelp, window_.help);
    help->Register(cmdViewStuConsList, QString::fromLatin1(kStuConsFrameViewHelp));
    help->Register(this, QString::fromLatin1(kStuConsFrameFrameHelp));
    help->Register(frameCount, QString::fromLatin1(kCountHelp));
    help->Register(chkSplitCounts, QString::fromLatin1(kSplitHelp));
    help->Register(Label5, QString::fromLatin1(kSplitHelp));
    hide();
}

// Reads a table row for each box, the hidden box 0 included, so the table must have at least as
// many rows as there are boxes.
void StuConsFrame::FillConsequenceBoxes() {
    for (std::size_t i = 0; i < chkCons.size(); ++i)
        chkCons[i]->setText(ToQt(ConsequenceBoxCaption(ws_.site.ConsequenceTable[i][0])));
}

ConsequenceCount StuConsFrame::Count() const {
    if (optAdminOnly->isChecked())
        return ConsequenceCount::AdminOnly;
    // Both is the fallback when neither of the other two buttons is checked.
    return optInfractionsOnly->isChecked() ? ConsequenceCount::InfractionsOnly : ConsequenceCount::Both;
}

std::vector<std::string> StuConsFrame::TickedNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < chkCons.size(); ++i) {
        // Takes the name straight from the table, not the box text, which went through
        // ConsequenceBoxCaption.
        if (chkCons[i]->isChecked())
            names.push_back(ws_.site.ConsequenceTable[i][0]);
    }
    return names;
}

void StuConsFrame::cmdViewStuConsListClick() {
    const std::optional<DateCheckResult> check = CheckWindowDates(window_, ws_);
    if (!check)
        return;
    ConsequenceScan scan;
    for (std::size_t i = 1; i < chkCons.size(); ++i) {
        // The codes start with box 1, hence i - 1: ticking boxes 1 and 3 appends the codes at
        // positions 0 and 2, in box order.
        if (chkCons[i]->isChecked())
            scan.codes += kConsequenceBoxCodes[i - 1];
    }
    // Checked before the result window opens, so no empty window is left
    // behind a message.
    if (scan.codes.empty()) {
        Tell(ws_.platform, kNoConsequenceTicked, kStopTitle, MsgIcon::Information);
        return;
    }
    scan.grades = TickedGrades(window_, ws_);
    if (scan.grades.empty()) {
        Tell(ws_.platform, kNoGradeTicked, kStopTitle, MsgIcon::Information);
        return;
    }
    scan.count = Count();
    scan.fromDay = check->fromDay;
    scan.toDay = check->toDay;

    // result_ is a QPointer and turns null once its window is deleted, so a window the user has
    // already closed is not touched here.
    if (result_)
        result_->close();
    // The callback reads count, dates and names at the moment it is called, not when View List was
    // clicked.
    result_ = new frmStuConsReport(
        ws_,
        [this] {
            ConsequencePrintout printout;
            printout.count = Count();
            printout.from = FromQt(window_.textFrom->text());
            printout.to = FromQt(window_.textTo->text());
            printout.consequenceNames = TickedNames();
            return printout;
        },
        &window_);
    // Closing deletes the window, which also clears result_, so Result() then gives null.
    result_->setAttribute(Qt::WA_DeleteOnClose);
    result_->show();
    CentreOnScreen(result_);
    // Runs last, with the window already shown and centred.
    result_->Run(scan, chkSplitCounts->isChecked(), TickedNames());
}

}  // namespace varsen
