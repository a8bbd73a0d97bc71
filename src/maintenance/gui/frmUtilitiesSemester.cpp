// The end-of-semester frame of the utilities window: its buttons and their
// help texts. The work is the core's (maintenance/SemesterTools.h,
// maintenance/RestartMarkers.h); the fresh start is the entry window's.
#include "entry/gui/frmFreshStarts.h"
#include "maintenance/RestartMarkers.h"
#include "maintenance/SemesterTools.h"
#include "maintenance/gui/frmImport.h"
#include "maintenance/gui/frmRestartMarker.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"

namespace varsen {

// Finds each button by object name inside frameSemester, so the frame and its named children must
// exist before this runs: findChild gives null for an unknown name, and the loop at the end
// dereferences the result.
void frmUtilities::ConnectSemesterTools() {
    auto button = [this](const char* name) { return frameSemester->findChild<QPushButton*>(name); };
    // Every button wired here stamps the activity first, outside the guard, and then runs its work
    // inside RunGuarded. The work is moved into the slot, which keeps it alive as long as the
    // connection.
    auto on = [this](QPushButton* control, std::function<void()> work) {
        connect(control, &QPushButton::clicked, this, [this, work = std::move(work)] {
            StampLastActivity(ws_);
            RunGuarded(work);
        });
    };
    // Read once, at wiring time, and copied into the slots below. A progress window put into the
    // platform later is not seen by these buttons, so it has to be set before this call.
    Progress* wait = ws_.platform.progress;

    on(button("cmdZeroOut"), [this, wait] {
        // The warnings stand alone on the screen; the window comes back
        // unless the records were cleared (the program then ends).
        hide();
        // A destructor does the showing, so the window returns on every way out of the slot,
        // including an exception on its way to RunGuarded.
        struct ShowAgain {
            QWidget* window;
            ~ShowAgain() { window->show(); }
        } showAgain{this};
        ZeroOutStudentRecords(ws_, wait);
    });
    on(button("cmdFreshAll"), [this] { ShowFreshStarts(ws_, this); });
    on(button("Command4"), [this, wait] { SetDataCollectedSince(ws_, wait); });
    // Both swap buttons share one routine; the GroupField value alone decides whether the roll
    // room or the advisor code is exchanged.
    on(button("cmdSwapRoll"), [this, wait] { SwapTwoGroups(ws_, GroupField::RollRoom, wait); });
    on(button("cmdSwapAdvis"), [this, wait] { SwapTwoGroups(ws_, GroupField::Advisor, wait); });
    on(button("cmdFlip"), [this, wait] {
        // Any status other than Done leaves the frame open, so the user can try again from the
        // same place.
        if (FlipRollAndAdvisorCodes(ws_, wait) == SemesterStatus::Done)
            frameSemester->hide();
    });
    // The marker window belongs to the main window, as the site editor does.
    on(button("cmdRestartMarker"),
       [this] { ShowRestartMarkerWindow(ws_, std::string(kRestartMarkersCaption), parentWidget()); });
    on(button("cmdImportData"), [this] { ShowImportWindow(ws_, parentWidget()); });

    // Copied into the cmdFreshAll text here, so a term changed later shows in that help only after
    // the texts are built again.
    const std::string term = ws_.settings.VarsenTerm;
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"cmdSwapRoll", "Click here to switch two classrooms of students from one teacher to the other."},
        {"cmdSwapAdvis", "Click here to switch a group of students between two advisors."},
        {"cmdFlip",
         "Click here to swap the two staff codes associated with each student record. The roll room code "
         "becomes the advisor code and the advisor code becomes the roll room code. This helps when slips "
         "must go to an alternate classroom, or when rooms alternate by day."},
        {"cmdZeroOut",
         "If you ever want to zero out, that is clear, all the entries in all student records, click here. "
         "This wipes the slate clean for everyone and needs your verification code. We recommend that you "
         "first make a floppy backup of your current data."},
        {"cmdFreshAll",
         "If you choose to give everyone a Fresh Start, the status of all students in your school will be "
         "set "
         "to FREE and the progression of detentions starts again. Students already at \"free status\" are "
         "not "
         "affected. " +
             term + " All Stars will NOT be affected."},
        {"Command4",
         "Each record includes a date indicating when you started collecting data for the student. Students "
         "added later show the day they were added. This button changes the date for EVERY student; to "
         "change one or two students, use Edit Biographic on the student record screen."},
    };
    // Files each text under its button's pointer, the key by which it can be found again. WA_Hover
    // makes Qt send hover events to the button, and the event filter lets this window see them
    // before the button does. Six of the eight buttons wired above get a text; cmdRestartMarker
    // and cmdImportData have none.
    for (const auto& [name, text] : texts) {
        QPushButton* control = button(name);
        helpTexts_[control] = ToQt(text);
        control->setAttribute(Qt::WA_Hover);
        control->installEventFilter(this);
    }
}

}  // namespace varsen
