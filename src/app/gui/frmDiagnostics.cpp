/*
 * Builds the whole window in its constructor: it lays out the labels, runs the diagnostics once
 * and copies the resulting texts and looks onto them. Nothing refreshes them later, so a changed
 * pointer file shows only in a newly made window.
 */
#include "app/gui/frmDiagnostics.h"

#include "app/Diagnostics.h"
#include "base/WorkFiles.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

// Blue is the high byte and red the low one; green, in the middle, reads the same in either order.
constexpr std::uint32_t kGreenBgr = 0x00FF00;

// Positions are in twips and relative to the frame, which owns the label. The common height of 255
// twips is 17 pixels at 96 dpi.
QLabel* MakeLabel(QWidget* frame, const char* name, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, frame);
    label->setObjectName(name);
    PlaceTwips(label, left, top, width, 255);
    return label;
}

// Only Alarm sets the text colour, and no other look sets it back, so a label should be coloured
// once, as the constructor does.
void Colour(QLabel* label, DiagnosticLook look) {
    switch (look) {
        case DiagnosticLook::Good:
            SetBackColor(label, ColorFromBgr(kGreenBgr));
            break;
        case DiagnosticLook::Doubtful:
            SetBackColor(label, ColorFromBgr(kYellowBgr));
            break;
        case DiagnosticLook::Alarm:
            SetBackColor(label, ColorFromBgr(kRedBgr));
            SetForeColor(label, ColorFromBgr(kWhiteBgr));
            break;
    }
}

}  // namespace

frmDiagnostics::frmDiagnostics(Workspace& ws, QWidget* parent) : QDialog(parent) {
    setObjectName("frmDiagnostics");
    setWindowTitle(QStringLiteral("Dr. VRS - Diagnostics"));
    ApplyFormStyle(this,
                   {.controlBox = true, .minButton = false, .maxButton = false, .showInTaskbar = false});
    SetFormSizeTwips(this, 9720, 5340);
    setFont(FormFont("MS Sans Serif", 8.25));

    Frame1 = new QGroupBox(QStringLiteral("Working Directory and Sharing Paths"), this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 120, 240, 9015, 1095);

    // Where the pointer file lies on this system.
    const QString pointer = QString::fromStdString((ws.paths.BasePath / kDataPathFile).string());
    // Made empty first, because shortening the path needs the placed label's font and width.
    Label3 = MakeLabel(Frame1, "Label3", QString(), 480, 240, 1575);
    // A long path keeps its end, the file's name, in sight.
    Label3->setText(Label3->fontMetrics().elidedText(pointer, Qt::ElideLeft, Label3->width()));
    Label3->setToolTip(pointer);
    vrsPathExists = MakeLabel(Frame1, "vrsPathExists", QString(), 2040, 240, 1215);
    vrsPathExists->setAlignment(Qt::AlignCenter);
    vrsPathRW = MakeLabel(Frame1, "vrsPathRW", QString(), 3240, 240, 1935);
    vrsPathRW->setAlignment(Qt::AlignCenter);
    Label1 = MakeLabel(Frame1, "Label1", QStringLiteral("Current Working Directory is:"), 480, 600, 2175);
    WorkingIs = MakeLabel(Frame1, "WorkingIs", QString(), 2640, 600, 2895);
    Label2 = MakeLabel(Frame1, "Label2", QStringLiteral("Directory is not write protected"), 5640, 600, 2295);
    Colour(Label2, DiagnosticLook::Good);

    // Runs once the labels exist and before the window is shown, so it never appears with blank
    // results.
    const DiagnosticsView view = RunDiagnostics(ws);
    vrsPathExists->setText(ToQt(view.vrsPathExists));
    Colour(vrsPathExists, view.existsLook);
    vrsPathRW->setText(ToQt(view.vrsPathRW));
    Colour(vrsPathRW, view.rwLook);
    vrsPathRW->setVisible(view.rwVisible);
    WorkingIs->setText(ToQt(view.WorkingIs));
    // The label may be too narrow for a long folder name; the tooltip gives it in full.
    WorkingIs->setToolTip(WorkingIs->text());
    Colour(WorkingIs, view.workingLook);
}

}  // namespace varsen
