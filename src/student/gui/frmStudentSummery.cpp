/*
 * Shows a student's summary as a column of lists with the staff list beside it, and prints the
 * same data. The constructor does the whole setup: it creates the widgets at design positions,
 * loads summary_, fills the lists and lets PlaceLists stack the ones that apply. Nothing is
 * reloaded afterwards, so printing uses the lines loaded when the window opened, together with the
 * label texts on screen.
 */
#include "student/gui/frmStudentSummery.h"

#include <algorithm>

#include "platform/PrintSurface.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kStudentSummeryFormWidth = 8505;
constexpr int kStudentSummeryFormHeight = 6810;
// These are twips. kLineHeight serves both as the height of one list line and as the gap between
// two lists; kLabelAbove is smaller than that gap, so a label starts 260 - 220 = 40 below the list
// before it.
constexpr int kFirstListTop = 960;
constexpr int kLineHeight = 260;
constexpr int kLabelAbove = 220;
constexpr int kStaffListMax = 5100;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                  int height) {
    return MakePlaced<QLabel>(parent, QString::fromLatin1(name), QString::fromLatin1(text), left, top, width,
                              height);
}

QListWidget* MakeList(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFont(FormFont("Courier New", 8.25));
    PlaceTwips(list, left, top, width, height);
    return list;
}

// Appends without clearing, so it must run only once for a list.
void Fill(QListWidget* list, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        list->addItem(ToQt(line));
}

}  // namespace

frmStudentSummery::frmStudentSummery(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmStudentSummery");
    // Replaced by "Summary for " and the name once a student is loaded.
    setWindowTitle(QStringLiteral("Student Summary"));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kStudentSummeryFormWidth, kStudentSummeryFormHeight);
    setFont(FormFont("MS Sans Serif", 8.25));

    StudentName = MakeLabel(this, "StudentName", "Name", 240, 120, 4455, 375);
    StudentName->setFont(FormFont("MS Sans Serif", 12));
    InfractionsLabel =
        MakeLabel(this, "InfractionsLabel", "Infractions [includes multiple checks for single slips]", 240,
                  600, 4095, 255);
    // The positions of these four lists are provisional: PlaceLists moves the visible ones once a
    // student is loaded. Until then the two that would overlap their neighbours stay hidden.
    SummeryInfractionList = MakeList(this, "SummeryInfractionList", 240, 960, 6135, 1530);
    SummeryConsequenceList = MakeList(this, "SummeryConsequenceList", 240, 2640, 6135, 900);
    SummeryAdmin = MakeList(this, "SummeryAdmin", 240, 3840, 6135, 1740);
    SummeryMinorsList = MakeList(this, "SummeryMinorsList", 240, 4920, 6135, 1110);
    ConsequencesLabel = MakeLabel(this, "ConsequencesLabel", "Consequences", 240, 6360, 4935, 255);
    AdminsLabel = MakeLabel(this, "AdminsLabel", "Administrative Assignments", 240, 6000, 5055, 255);
    MinorsLabel =
        MakeLabel(this, "MinorsLabel", " [includes multiple checks for sinlgle slips]", 240, 5640, 4335, 255);
    Label2 = MakeLabel(this, "Label2", "Staff [counted once per slip]", 6240, 720, 2175, 255);
    SummeryStaffList = MakeList(this, "SummeryStaffList", 6600, 960, 1695, 5100);
    cmdPrintSummery = new QPushButton(QStringLiteral("Print Summary"), this);
    cmdPrintSummery->setObjectName("cmdPrintSummery");
    cmdPrintSummery->setDefault(true);
    PlaceTwips(cmdPrintSummery, 6600, 6240, 1695, 375);
    // The element type is spelled out because list and label pointers have no common type the
    // compiler could deduce.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{SummeryAdmin, SummeryMinorsList, AdminsLabel, MinorsLabel})
        hidden->hide();
    connect(cmdPrintSummery, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdPrintSummeryClick(); }); });

    CentreOnScreen(this);
    summary_ = LoadStudentSummary(ws_);
    if (!summary_.loaded)
        return;  // the lists stay empty, the design texts stay
    StudentName->setText(ToQt(summary_.name));
    setWindowTitle(ToQt("Summary for " + summary_.name));
    Fill(SummeryStaffList, summary_.lists.staff);
    Fill(SummeryInfractionList, summary_.lists.infractions);
    Fill(SummeryMinorsList, summary_.lists.minors);
    Fill(SummeryAdmin, summary_.lists.admin);
    Fill(SummeryConsequenceList, summary_.lists.consequences);
    // Visibility follows the same two flags that PlaceLists reads, so a list is shown exactly when
    // it is also given a place.
    SummeryMinorsList->setVisible(summary_.counts.showMinors);
    MinorsLabel->setVisible(summary_.counts.showMinors);
    SummeryAdmin->setVisible(summary_.counts.showAdmin);
    AdminsLabel->setVisible(summary_.counts.showAdmin);

    // Ten staff lines give 2600 twips; from 20 lines on, 5200 exceeds the limit and the height
    // stays at 5100, with the rest reached by scrolling.
    const int staffHeight =
        std::min(kStaffListMax, kLineHeight * static_cast<int>(summary_.lists.staff.size()));
    PlaceTwips(SummeryStaffList, 6600, 960, 1695, staffHeight);
    // The button follows the list's end: at 960 + 2600 + 200 = 3760 for ten lines. At the greatest
    // list height it starts at 6260 and ends at 6635, still inside the form's 6810.
    PlaceTwips(cmdPrintSummery, 6600, 960 + staffHeight + 200, 1695, 375);
    PlaceLists();
}

// Works out the wanted heights, has them shortened if the column is too tall, then stacks the
// lists from the top. A hidden list counts as height 0, adds no gap and is not moved.
void frmStudentSummery::PlaceLists() {
    const bool minors = summary_.counts.showMinors;
    const bool admin = summary_.counts.showAdmin;
    auto height = [](const std::vector<std::string>& lines) {
        return kLineHeight * static_cast<int>(lines.size());
    };
    SummaryBoxes boxes{height(summary_.lists.infractions), minors ? height(summary_.lists.minors) : 0,
                       admin ? height(summary_.lists.admin) : 0, height(summary_.lists.consequences)};
    // The sum includes a gap after the last list. Five infractions and three consequences alone
    // give 960 + 1300 + 260 + 780 + 260 = 3560.
    int bottom = kFirstListTop + boxes.infractions + kLineHeight + boxes.consequences + kLineHeight;
    if (minors)
        bottom += boxes.minors + kLineHeight;
    if (admin)
        bottom += boxes.admin + kLineHeight;
    // The limit is 6810 - 260 = 6550, so the 3560 of the example keeps its full heights.
    if (bottom > kStudentSummeryFormHeight - kLineHeight)
        boxes = ShortenBoxes(boxes, minors, admin, kFirstListTop, kStudentSummeryFormHeight);

    int top = kFirstListTop;
    // The running top is captured by reference, so the order of the calls is the order on screen.
    // With five infractions the first list sits at 960 and the next at 960 + 1300 + 260 = 2520,
    // its label at 2300.
    auto place = [&top](QListWidget* list, QLabel* label, int h) {
        PlaceTwips(list, 240, top, 6135, h);
        label->move(label->x(), twips(top - kLabelAbove));
        top += h + kLineHeight;
    };
    place(SummeryInfractionList, InfractionsLabel, boxes.infractions);
    if (minors)
        place(SummeryMinorsList, MinorsLabel, boxes.minors);
    if (admin)
        place(SummeryAdmin, AdminsLabel, boxes.admin);
    place(SummeryConsequenceList, ConsequencesLabel, boxes.consequences);
}

// The PagePrinter is local to PrintSummary and is therefore destroyed before EndPrintout runs.
void frmStudentSummery::cmdPrintSummeryClick() {
    PrintSummary();
    EndPrintout(ws_.platform);
}

void frmStudentSummery::PrintSummary() {
    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    printer->SetDocumentName(summary_.name.empty() ? std::string("Student summary")
                                                   : "Student summary - " + summary_.name);
    // The values are matched by position, with the staff heading, Label2, last. They are read from
    // the window, so the printout carries the texts on screen, including the design texts if no
    // student was loaded.
    const StudentSummaryPrint labels{FromQt(StudentName->text()),       FromQt(InfractionsLabel->text()),
                                     FromQt(MinorsLabel->text()),       FromQt(AdminsLabel->text()),
                                     FromQt(ConsequencesLabel->text()), FromQt(Label2->text())};
    PagePrinter page(*printer, ws_.settings);
    // The lines come from summary_, not from the list boxes, so heights shortened on screen have
    // no effect on what is passed to the printer.
    PrintStudentSummary(page, StudentSummaryPrintLines(labels, summary_.lists, summary_.counts.showMinors,
                                                       summary_.counts.showAdmin));
}

// The caller must not keep the returned pointer past the closing of the window, which deletes it.
frmStudentSummery* ShowStudentSummary(Workspace& ws, QWidget* parent) {
    auto* window = new frmStudentSummery(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
