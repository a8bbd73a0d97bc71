#include "student/gui/frmComments.h"

#include <QApplication>

#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "student/EntryNotes.h"

namespace varsen {

namespace {

constexpr int kFormWidth = 6480;
constexpr int kFormHeight = 4320;
constexpr int kFormMinWidth = 2400;
constexpr int kFormMinHeight = 2400;

}  // namespace

frmComments::frmComments(const EntryNoteRequest& request, QWidget* parent) : QDialog(parent) {
    setObjectName("frmComments");
    setWindowTitle(ToQt(request.caption));
    ApplyFormStyle(this, {.controlBox = true});
    setFont(FormFont("MS Sans Serif", 8.25));
    // The place a school keeps for the window, when it is large enough to
    // hold the controls.
    int width = kFormWidth, height = kFormHeight;
    if (request.place && (*request.place)[3] >= kFormMinWidth && (*request.place)[2] >= kFormMinHeight) {
        height = (*request.place)[2];
        width = (*request.place)[3];
    }
    SetFormSizeTwips(this, width, height);

    EventScript = new QLabel(ToQt(request.EventScript), this);
    EventScript->setObjectName("EventScript");
    EventScript->setWordWrap(true);
    PlaceTwips(EventScript, 120, 120, width - 240, 375);

    MyNotePad = new QPlainTextEdit(this);
    MyNotePad->setObjectName("MyNotePad");
    MyNotePad->setPlainText(ToQtLines(request.MyNotePad));
    PlaceTwips(MyNotePad, 120, 600, width - 240, height - 1200);

    cmdClose = MakeButton(this, "cmdClose", QStringLiteral("Close"));
    PlaceTwips(cmdClose, width - 1320, height - 495, 1200, 375);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    if (request.place && width == (*request.place)[3])
        move(twips((*request.place)[1]), twips((*request.place)[0]));
    else
        CentreOnScreen(this);
    MyNotePad->setFocus();
}

EntryNoteOutcome QtNotesWindow::ShowEntryNote(Workspace& ws, const EntryNoteRequest& request) {
    std::string padText;
    {
        frmComments window(request, parent_ ? parent_ : QApplication::activeWindow());
        window.exec();
        padText = FromQt(window.MyNotePad->toPlainText());
    }
    return CloseEntryNote(ws, request, padText);
}

}  // namespace varsen
