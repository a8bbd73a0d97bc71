/*
 * Shows counts and percentages of student codes in five blocks of labels, with two views of the
 * percentages and a printout. ShowEthnicity puts the window up first and then has Build scan the
 * student file into table_, from which Fill copies each cell into its labels. The view buttons
 * have table_ recompute itself and call Fill again, without another scan. Until a scan succeeds
 * built_ stays false, and the view buttons leave the labels alone.
 */
#include "analysis/gui/frmEthnicity.h"

#include "platform/Platform.h"
#include "platform/PrintSurface.h"
#include "platform/Progress.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/Printout.h"
#include "printing/VarsenTable.h"
#include "store/Workspace.h"
#include "store/formats/RatingTerm.h"

namespace varsen {

namespace {

constexpr int kBlockLeft = 240;
constexpr int kBlockStep = 1920;
constexpr int kBlockTop = 1560;
// A little narrower than the step, so that neighbouring blocks do not overlap.
constexpr int kBlockWidth = 1905;
// The rows are 240 twips high and start at 240, so with 16 rows a block the last one ends at 240 +
// 16 * 240 = 4080, inside this height.
constexpr int kBlockHeight = 4335;
constexpr int kEthnicityButtonTop = kBlockTop + kBlockHeight + 120;
// The left margin, four steps, the last block's own width and a right margin: 240 + 7680 + 1905 +
// 240 = 10065 twips. A change in the number of blocks has to change the 4 as well.
constexpr int kEthnicityFormWidth = kBlockLeft + 4 * kBlockStep + kBlockWidth + 240;
constexpr int kEthnicityFormHeight = kEthnicityButtonTop + 375 + 240;

// The first block's caption; the others name the levels in the school's rating term.
constexpr const char* kWholeSchoolBlock = "All School";

QColor ColourOf(EthnicColour colour) {
    switch (colour) {
        case EthnicColour::Black:
            return QColor(0, 0, 0);
        case EthnicColour::Purple:
            return QColor(255, 128, 255);
        case EthnicColour::Red:
            return QColor(255, 0, 0);
        case EthnicColour::Blue:
            return QColor(0, 0, 255);
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new colour is left out.
    return QColor(0, 0, 0);
}

QLabel* TableLabel(QWidget* parent, const QString& name, int left, int top, int width, bool right) {
    auto* label = MakePlaced<QLabel>(parent, name, "", left, top, width, 240);
    SetBackColor(label, ColorFromBgr(kWhiteBgr));
    if (right)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// Builds the widgets with empty labels; the figures come with Build. The Workspace is kept by
// reference and must outlive the window.
frmEthnicity::frmEthnicity(Workspace& ws, EthnicMode mode, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), mode_(mode) {
    setObjectName("frmEthnicity");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kEthnicityFormWidth, kEthnicityFormHeight);
    const bool groups = mode_ == EthnicMode::Group;
    setWindowTitle(
        ToQt((groups ? "Groups and Disproportionallity at " : "Ethnicity and Disproportionallity at ") +
             ws_.settings.SchoolName));

    const std::string& term = ws_.settings.VarsenTerm;
    optByRace = MakePlaced<QRadioButton>(this, "optByRace",
                                         ToQt("Percentage of " + term + (groups ? " by Group" : " by Race")),
                                         240, 360, 2880, 255);
    optByVR = MakePlaced<QRadioButton>(
        this, "optByVR",
        ToQt(std::string(groups ? "Percentage of Group on " : "Percentage of Race on ") +
             RatingTermPlural(term)),
        240, 720, 2880, 255);
    // setChecked does not emit clicked, so choosing the first view here runs no handler.
    optByRace->setChecked(true);

    ScrollingHelp = new QListWidget(this);
    ScrollingHelp->setObjectName("ScrollingHelp");
    SetBackColor(ScrollingHelp, QColor(255, 255, 192));
    PlaceTwips(ScrollingHelp, 3360, 120, kEthnicityFormWidth - 3360 - 240, 1320);

    for (std::size_t b = 0; b < kEthnicBlocks; ++b) {
        // Block 0 takes the whole school, so the block index is also the level number, 1 to 4, for
        // the others.
        const QString caption = b == 0 ? QString::fromLatin1(kWholeSchoolBlock)
                                       : ToQt(RatingLevelName(term, static_cast<int>(b)));
        Block[b] = MakePlaced<QGroupBox>(this, QStringLiteral("Block%1").arg(b), caption,
                                         kBlockLeft + kBlockStep * static_cast<int>(b), kBlockTop,
                                         kBlockWidth, kBlockHeight);
        for (std::size_t r = 0; r < kEthnicBlockRows; ++r) {
            // The three label arrays are flat and share this index: with 16 rows a block, row 3 of
            // block 2 is element 35. Fill must use the same formula.
            const std::size_t k = kEthnicBlockRows * b + r;
            const int top = 240 + 240 * static_cast<int>(r);
            // The labels are children of the block, so their positions count from its corner and
            // not from the window's.
            EthnicCodeAll[k] =
                TableLabel(Block[b], QStringLiteral("EthnicCodeAll%1").arg(k), 120, top, 375, false);
            CountAll[k] = TableLabel(Block[b], QStringLiteral("CountAll%1").arg(k), 480, top, 495, true);
            PerCentAll[k] = TableLabel(Block[b], QStringLiteral("PerCentAll%1").arg(k), 1080, top, 735, true);
        }
    }

    cmdPrintTable = MakeButton(this, "cmdPrintTable", "Print Table");
    PlaceTwips(cmdPrintTable, kBlockLeft, kEthnicityButtonTop, 1215, 375);

    // Connected to clicked and not to toggled, which would fire for both buttons at each change
    // and fill the table twice.
    connect(optByRace, &QRadioButton::clicked, this, [this] { RunGuarded([this] { optByRaceClick(); }); });
    connect(optByVR, &QRadioButton::clicked, this, [this] { RunGuarded([this] { optByVRClick(); }); });
    connect(cmdPrintTable, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdPrintTableClick(); }); });
}

void frmEthnicity::Build() {
    EthnicityScan scan = ScanEthnicity(ws_, mode_);
    built_ = scan.built;
    if (!built_)
        return;  // too many codes: the table stays empty
    // Taken over only after a successful scan, and before Fill, which reads table_.
    table_ = std::move(scan.table);
    Fill();
    ScrollingHelp->clear();
    for (const std::string& line : EthnicityHelpLines(ws_.settings.VarsenTerm))
        ScrollingHelp->addItem(ToQt(line));
    // The labels are filled before this message, so a count that stopped on a write error still
    // shows the figures it returned.
    if (scan.writeError != 0)
        Tell(ws_.platform, CountStoppedMessage(scan.stoppedAt), "VRS", MsgIcon::Exclamation);
}

// Writes every label, blank cells included, so nothing of the former view remains. The colour is
// set together with the text because a code can move to another row when the view changes, and its
// mark must move with it.
void frmEthnicity::Fill() {
    for (std::size_t b = 0; b < kEthnicBlocks; ++b) {
        for (std::size_t r = 0; r < kEthnicBlockRows; ++r) {
            const std::size_t k = kEthnicBlockRows * b + r;
            const EthnicCell cell = table_.Cell(b, r);
            EthnicCodeAll[k]->setText(ToQt(cell.code));
            CountAll[k]->setText(ToQt(cell.count));
            PerCentAll[k]->setText(ToQt(cell.percent));
            for (QLabel* label : {EthnicCodeAll[k], CountAll[k], PerCentAll[k]})
                SetForeColor(label, ColourOf(cell.colour));
        }
    }
}

void frmEthnicity::optByRaceClick() {
    if (!built_)
        return;
    table_.ShowByRace();
    Fill();
}

// Changes table_ itself and not just the labels, so a later printout follows the chosen view too.
void frmEthnicity::optByVRClick() {
    if (!built_)
        return;
    table_.ShowByLevelShare();
    Fill();
}

void frmEthnicity::cmdPrintTableClick() {
    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    Progress* progress = ws_.platform.progress;
    // Hidden while printing, so that a second click cannot start another printout inside this one.
    cmdPrintTable->hide();
    if (progress)
        progress->Show("Preparing to print.", 0);
    EthnicityPrintout printout;
    // Title and view caption are read from the widgets, so the paper carries the same Group or
    // Race wording as the screen.
    printout.caption = FromQt(windowTitle());
    printout.viewCaption = FromQt((optByVR->isChecked() ? optByVR : optByRace)->text());
    printout.date = ws_.dates.dt;
    printout.varsenTerm = ws_.settings.VarsenTerm;
    printer->SetDocumentName(printout.caption);
    PrintEthnicityTable(*printer, progress, table_, printout);
    if (progress)
        progress->Hide();
    cmdPrintTable->show();
    EndPrintout(ws_.platform);
}

frmEthnicity* ShowEthnicity(Workspace& ws, EthnicMode mode, QWidget* parent) {
    auto* window = new frmEthnicity(ws, mode, parent);
    // The window deletes itself when it is closed, so a caller must not use the returned pointer
    // after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    CentreOnScreen(window);
    window->Build();
    return window;
}

}  // namespace varsen
