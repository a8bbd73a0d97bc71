/*
 * Lets the user choose levels and grades, then prints one list for each ticked level from the
 * table passed in. The constructor places the boxes and wires the buttons. Printing runs from
 * Command1Click through the member PrintVarsens, which collects the grade ticks and hands them to
 * the free function of the same name. The table is held by reference, so it must outlive the
 * dialog.
 */
#include "printing/gui/frmVarsenLists.h"

#include "platform/PrintSurface.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "printing/VarsenLists.h"
#include "store/Workspace.h"
#include "store/formats/RatingTerm.h"
#include "store/records/History.h"

namespace varsen {

namespace {

constexpr int kFormWidth = 5400;
constexpr int kListsFormHeight = 5160;  // thirteen grade boxes above the buttons
// In twips. The thirteenth grade box starts at 240 + 12 * 300 = 3840 and ends at 4095, just above
// the buttons at 5160 - 855 = 4305.
constexpr int kRowStep = 300;

}  // namespace

frmVarsenLists::frmVarsenLists(Workspace& ws, const VarsenTable& table, QWidget* parent)
    : QDialog(parent), ws_(ws), table_(table) {
    setObjectName("frmVarsenLists");
    const std::string& term = ws_.settings.VarsenTerm;
    setWindowTitle(ToQt("Print " + term + " Lists"));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kFormWidth, kListsFormHeight);
    setFont(FormFont("MS Sans Serif", 8.25));

    auto box = [this](const QString& name, const QString& caption, int left, int top, int width) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(name);
        PlaceTwips(check, left, top, width, 255);
        return check;
    };
    for (int i = 1; i <= 4; ++i)
        Check[static_cast<std::size_t>(i)] =
            box(QStringLiteral("Check%1").arg(i), ToQt(RatingLevelName(term, i)), 240,
                240 + (i - 1) * kRowStep, 2055);
    // Index 0 stands below the four levels on screen: they start at 240 to 1140, this one at 1440.
    Check[0] = box(QStringLiteral("Check0"), QStringLiteral("All Stars"), 240, 240 + 4 * kRowStep, 2055);
    CheckAll =
        box(QStringLiteral("CheckAll"), QStringLiteral("Check All"), 240, 240 + 5 * kRowStep + 120, 2055);
    CheckGrayLine = box(QStringLiteral("CheckGrayLine"), QStringLiteral("Include Gray Lines"), 240,
                        240 + 6 * kRowStep + 120, 2055);
    CheckGrayLine->setChecked(true);

    const std::string& span = ws_.settings.GradeSpan;
    for (std::size_t g = 1; g <= 13; ++g) {
        const int top = 240 + static_cast<int>(g - 1) * kRowStep;
        grade[g] = box(QStringLiteral("grade%1").arg(g), QString(), 2640, top, 2535);
        grade[g]->setChecked(true);
        // Boxes past the end of the grade span are hidden but still created, so grade[1] to
        // grade[13] are valid pointers whatever the span's length.
        if (g > span.size()) {
            grade[g]->hide();
            continue;
        }
        std::string caption = GradeCodeToText(span.substr(g - 1, 1), ws_.dates.USA, ws_.settings.CANADA);
        if (span[g - 1] != 'K')
            caption += " Grade";
        grade[g]->setText(ToQt(caption));
    }

    Command1 = new QPushButton(QStringLiteral("Print"), this);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    PlaceTwips(Command1, 240, kListsFormHeight - 855, 1215, 375);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName("Command2");
    PlaceTwips(Command2, 1320 + 240, kListsFormHeight - 855, 1215, 375);

    connect(CheckAll, &QCheckBox::clicked, this, [this] { RunGuarded([this] { CheckAllClick(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command2Click(); }); });
    CentreOnScreen(this);
}

// Ticking or clearing this box clears the All Stars box as well, which stays disabled while all
// four levels are ticked.
void frmVarsenLists::CheckAllClick() {
    const bool all = CheckAll->isChecked();
    for (int i = 1; i <= 4; ++i)
        Check[static_cast<std::size_t>(i)]->setChecked(all);
    Check[0]->setChecked(false);
    Check[0]->setEnabled(!all);
}

void frmVarsenLists::PrintVarsens(int level) {
    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    // The vector counts from 0 and the boxes from 1: grade[1] goes to ticked[0]. Its length is
    // that of the grade span, at most 13.
    std::vector<bool> ticked;
    for (std::size_t g = 1; g <= ws_.settings.GradeSpan.size() && g <= 13; ++g)
        ticked.push_back(grade[g]->isChecked());
    PagePrinter page(*printer, ws_.settings);
    // The qualifier is needed: inside the class the bare name finds the member, which takes only a
    // level.
    varsen::PrintVarsens(ws_, page, table_, level, ticked, CheckGrayLine->isChecked());
}

void frmVarsenLists::Command1Click() {
    // Index 0 comes first, so the All Stars list is printed ahead of levels 1 to 4. EndPrintout
    // follows once, after the last list.
    for (int i = 0; i <= 4; ++i) {
        if (Check[static_cast<std::size_t>(i)]->isChecked())
            PrintVarsens(i);
    }
    EndPrintout(ws_.platform);
    accept();
}

void frmVarsenLists::Command2Click() {
    if (ws_.DataChanged && ws_.timers)
        ws_.timers->StartNetworking();
    reject();
}

}  // namespace varsen
