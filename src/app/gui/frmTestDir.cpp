/*
 * Presents the data files as check boxes, copies chosen files back from the backup and controls
 * how the window is left. Button handlers and the reopening on close pass through Run, which
 * catches a request to end the program and gives it to Ended. For a modal window the request is
 * kept in end_ and thrown again by ShowModal once the dialog's loop has returned. The files copied
 * so far gather in reloaded_ for Cancel, and closing_ keeps the reopening from running once an end
 * is under way.
 */
#include "app/gui/frmTestDir.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "base/FileSystem.h"
#include "platform/gui/HiddenActions.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

// How long the wait window stays up after each file.
constexpr int kPauseAfterFileMs = 2000;

constexpr int kBoxLeft = 4680;
constexpr int kBoxWidth = 1575;
constexpr int kBoxHeight = 375;

}  // namespace

frmTestDir::frmTestDir(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmTestDir");
    setWindowTitle(QStringLiteral("VRS verification of Data Files"));
    ApplyFormStyle(this,
                   {.controlBox = true, .minButton = false, .maxButton = false, .showInTaskbar = false});
    SetFormSizeTwips(this, 6690, 4320);
    setFont(FormFont("MS Sans Serif", 8.25));

    WorkingDirectory = new QLabel(this);
    WorkingDirectory->setObjectName("WorkingDirectory");
    WorkingDirectory->setWordWrap(true);
    WorkingDirectory->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for a long folder's name to run to three lines above the buttons.
    PlaceTwips(WorkingDirectory, 240, 120, 2775, 600);

    Command1 = MakeButton(this, "Command1", QStringLiteral("Reload checked files from the backup"));
    PlaceTwips(Command1, 360, 840, 2895, 375);
    Command2 = MakeButton(this, "Command2", QStringLiteral("Reload ALL files from the backup"));
    PlaceTwips(Command2, 360, 1320, 2895, 375);
    Command3 = MakeButton(this, "Command3", QStringLiteral("Cancel"));
    PlaceTwips(Command3, 360, 3000, 2775, 375);
    BuildBoxes();

    connect(Command1, &QPushButton::clicked, this, [this] { Run([this] { Command1Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Run([this] { Command2Click(); }); });
    // Cancel acts on the release of a mouse button over it, never on a key;
    // Shift or Alt held first restores what the weekday backups hold.
    ConnectReleaseActions(
        Command3, [this] { Run([this] { Command3Release(false); }); },
        [this] { Run([this] { Command3Release(true); }); });

    WorkingDirectory->setText(QStringLiteral("Working Directory   ") + QtFolder(ws_.paths.WorkingDir));
    // Must follow BuildBoxes, since it reads the caption and tick of each entry in boxes_.
    testFiles();
    CentreOnScreen(this);
}

// The position in this table is the link between a box, its initial caption and tick, and its name
// in kDataFileNames, which Command1Click looks up by the same index. Moving a row without the
// others would make a tick reload a different file.
void frmTestDir::BuildBoxes() {
    struct Place {
        QCheckBox** box;
        const char* name;
        int top;
        int height;
    };
    const std::array<Place, kDataFileCount> places{{
        {&chkVRS, "chkVRS", 720, kBoxHeight},
        {&chkSite, "chkSite", 1080, kBoxHeight},
        {&chkMaindata, "chkMaindata", 1320, 495},
        {&chkExtend, "chkExtend", 1680, kBoxHeight},
        {&chkTeacher, "chkTeacher", 2040, kBoxHeight},
        {&chkList, "chkList", 2400, 255},
        {&chkFlag, "chkFlag", 2640, kBoxHeight},
        {&chkMaker, "chkMaker", 3000, kBoxHeight},
        {&chkDate, "chkDate", 3360, kBoxHeight},
        {&chkCallhome, "chkCallhome", 3720, kBoxHeight},
    }};
    const FileBoxes initial = InitialFileBoxes();
    for (std::size_t i = 0; i < kDataFileCount; ++i) {
        auto* box = new QCheckBox(ToQt(initial[i].caption), this);
        box->setObjectName(places[i].name);
        box->setChecked(initial[i].ticked);
        PlaceTwips(box, kBoxLeft, places[i].top, kBoxWidth, places[i].height);
        *places[i].box = box;
        boxes_[i] = box;
    }
}

// Exceptions must not travel out of a Qt event handler, so each step's are stopped here. An
// ordinary one becomes a message box and the window stays usable.
template <typename Fn>
void frmTestDir::Run(Fn&& fn) {
    try {
        fn();
    } catch (const ProgramEndRequested& end) {
        Ended(end);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("VRS"), QString::fromLocal8Bit(e.what()));
    }
}

void frmTestDir::Ended(const ProgramEndRequested& end) {
    end_ = end;
    // Set before any window is closed: closeAllWindows sends this window a close event too, and
    // closeEvent would otherwise reopen the record files while the program ends.
    closing_ = true;
    if (modal_) {
        // reject() is empty here, so done() is what ends the modal loop; ShowModal then passes the
        // request on.
        done(QDialog::Rejected);
        return;
    }
    QApplication::closeAllWindows();
    QApplication::exit(end.exitCode);
}

// While modal_ is set, Ended only closes the dialog and leaves the ending to the caller. Without
// it, Ended quits the application itself with the request's exit code.
void frmTestDir::ShowModal() {
    modal_ = true;
    exec();
    modal_ = false;
    if (end_)
        throw *end_;
}

void frmTestDir::testFiles() {
    FileBoxes boxes;
    for (std::size_t i = 0; i < kDataFileCount; ++i)
        boxes[i] = {FromQt(boxes_[i]->text()), boxes_[i]->isChecked()};
    // The varsen:: prefix is needed, as the member of the same name hides the free function. That
    // function works on plain copies of the captions and ticks, which are then written back to the
    // boxes.
    varsen::testFiles(ws_, boxes);
    for (std::size_t i = 0; i < kDataFileCount; ++i) {
        boxes_[i]->setText(ToQt(boxes[i].caption));
        boxes_[i]->setChecked(boxes[i].ticked);
    }
}

// A local event loop rather than a sleep, so windows go on painting during the wait. Input is
// handled as well, which is why Reload disables this window first.
void frmTestDir::Pause() {
    QEventLoop wait;
    QTimer::singleShot(kPauseAfterFileMs, &wait, &QEventLoop::quit);
    wait.exec();
}

LoadResult frmTestDir::LoadFile(const std::string& file) {
    LoadResult result = varsen::LoadFile(ws_, file);
    Pause();
    return result;
}

void frmTestDir::Reload(const std::vector<std::string>& files, ReloadKind kind) {
    // The window waits while the files are copied: no second reload may
    // start from it during the pauses.
    setEnabled(false);
    const ReloadReport report = ReloadFiles(ws_, files, [this] { Pause(); });
    setEnabled(true);
    // A file is kept once, in the order first copied: if one reload copies A and B and the next A,
    // B and C, the list is A, B, C.
    for (const std::string& file : report.Files(LoadOutcome::Copied)) {
        if (std::find(reloaded_.begin(), reloaded_.end(), file) == reloaded_.end())
            reloaded_.push_back(file);
    }
    Ask(ws_.platform, ReloadMessage(ws_, report, kind));
}

void frmTestDir::Command1Click() {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < kDataFileCount; ++i) {
        if (boxes_[i]->isChecked())
            files.emplace_back(kDataFileNames[i]);
    }
    Reload(files, ReloadKind::Checked);
}

// The list comes from the workspace, so the ticks play no part here.
void frmTestDir::Command2Click() {
    Reload(AllRestoredFiles(ws_), ReloadKind::All);
}

void frmTestDir::Command3Release(bool hidden) {
    CancelVerification(ws_, hidden, reloaded_);
}

// The base class handler is not called: it would go through the empty reject() and leave the
// window open. Hiding comes before the reopening, and done() is skipped when the reopening asked
// for the program's end, since Ended has already dealt with that.
void frmTestDir::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closing_)
        return;
    closing_ = true;
    hide();
    Run([this] { ReopenAfterVerification(ws_); });
    if (!end_)
        done(QDialog::Rejected);
}

}  // namespace varsen
