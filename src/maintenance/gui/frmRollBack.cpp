/*
 * Rolls the data back to a chosen daily backup or undoes an earlier roll back. Form_Load pairs
 * entries_ with the radio buttons by index, and optRollBackClick keeps the chosen index for
 * cmdRollBackClick. Roll back and undo both hold the timers, leave the file work to AskAndRollBack
 * or UndoRollBack, and see to it that the data files are opened again. ShowModal owns the dialog
 * and acts on what it left behind: a request to end the program is thrown on, and a wish to search
 * opens the lost-record window, whose Cancel leads back here.
 */
#include "maintenance/gui/frmRollBack.h"

#include <QPointer>
#include <QShortcut>

#include "base/FileSystem.h"
#include "maintenance/gui/frmLostRecordSearch.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "sharing/requests/RollBackRequests.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace {

constexpr int kRollBackFormWidth = 5460;
constexpr int kRollBackFormHeight = 5460;
constexpr int kRollBackInnerWidth = 5100;
constexpr int kOptionTop = 360;
constexpr int kOptionStep = 360;
constexpr const char* kDefaultCaption = "Roll Back Button";

}  // namespace

frmRollBack::frmRollBack(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmRollBack");
    setWindowTitle(QStringLiteral("Dr. VRS - Data Roll Back "));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kRollBackFormWidth, kRollBackFormHeight);

    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", QStringLiteral("Select an Option Below:"), 120, 120,
                                   kRollBackInnerWidth, 3000);
    for (std::size_t i = 0; i < optRollBack.size(); ++i) {
        optRollBack[i] = MakePlaced<QRadioButton>(Frame1, QStringLiteral("optRollBack%1").arg(i), QString(),
                                                  240, kOptionTop, kRollBackInnerWidth - 480, 300);
        optRollBack[i]->hide();
        connect(optRollBack[i], &QRadioButton::clicked, this, [this, i] { optRollBackClick(i); });
    }
    cmdUndo = MakeButton(Frame1, "cmdUndo", QStringLiteral("Undo Roll Back"));
    PlaceTwips(cmdUndo, 240, 2520, kRollBackInnerWidth - 480, 375);
    // Stays off unless Form_Load finds a roll back that can be undone.
    cmdUndo->setEnabled(false);
    Label1 =
        MakePlaced<QLabel>(this, "Label1",
                           QStringLiteral("Select a date and time from the list above. Then click the Roll "
                                          "Back button below. You can roll your data back to that point in "
                                          "time. "),
                           120, 3240, kRollBackInnerWidth, 600);
    Label1->setWordWrap(true);
    SupportOnly = MakePlaced<QCheckBox>(this, "SupportOnly", QStringLiteral("Roll Back Support Files Only"),
                                        120, 3900, kRollBackInnerWidth, 300);
    cmdRollBack = MakeButton(this, "cmdRollBack", QString::fromLatin1(kDefaultCaption));
    PlaceTwips(cmdRollBack, 120, 4320, kRollBackInnerWidth, 495);
    cmdSearch = MakeButton(this, "cmdSearch", QStringLiteral("Search"));
    PlaceTwips(cmdSearch, 120, 4920, 2460, 375);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    PlaceTwips(cmdCancel, 2760, 4920, 2460, 375);

    connect(cmdRollBack, &QPushButton::clicked, this, [this] { Guarded([this] { cmdRollBackClick(); }); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { Guarded([this] { cmdUndoClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only notes the wish and ends the dialog; ShowModal opens the search once this window is
    // gone.
    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        searchAsked_ = true;
        accept();
    });
    // Uses RunGuarded and not Guarded: the dialog's loop has not started yet, so a reject() here
    // would have nothing to end.
    RunGuarded([this] { Form_Load(); });
}

// Keeps exceptions from passing through Qt's event loop. A request to end the program is stored in
// end_ and closes the dialog, and ShowModal throws it again; other errors are told and leave the
// dialog open.
template <typename Fn>
void frmRollBack::Guarded(Fn&& fn) {
    try {
        fn();
    } catch (const ProgramEndRequested& end) {
        end_ = end;
        reject();
    } catch (const std::exception& e) {
        Tell(ws_.platform, e.what(), std::string(kRollBackQuestionTitle), MsgIcon::Critical);
    }
}

void frmRollBack::Form_Load() {
    entries_ = ListDailyBackups(ws_);
    // The list runs from oldest to newest, so the surplus is cut from the front: with two backups
    // more than buttons, the two oldest go.
    if (entries_.size() > optRollBack.size())
        entries_.erase(entries_.begin(), entries_.end() - static_cast<std::ptrdiff_t>(optRollBack.size()));
    undo_ = FindUndoPoint(ws_);
    if (undo_) {
        cmdUndo->setText(ToQt("Undo " + undo_->dateText + "'s Roll Back"));
        cmdUndo->setEnabled(true);
    }
    // The newest backup stands on top and is chosen.
    const int shown = static_cast<int>(entries_.size());
    for (int i = 0; i < shown; ++i) {
        QRadioButton* option = optRollBack[static_cast<std::size_t>(i)];
        option->setText(ToQt(entries_[static_cast<std::size_t>(i)].Caption()));
        // The index is turned round for the position only. With three backups, entry 2 stands at
        // 360 twips, entry 1 at 720 and entry 0 at 1080, while button i still belongs to
        // entries_[i].
        PlaceTwips(option, 240, kOptionTop + (shown - 1 - i) * kOptionStep, kRollBackInnerWidth - 480, 300);
        option->show();
    }
    if (shown > 0) {
        optRollBack[static_cast<std::size_t>(shown - 1)]->setChecked(true);
        // setChecked does not emit clicked, so the handler is called by hand. Without it chosen_
        // would stay empty although an option looks chosen. With no backups at all, neither call
        // is made.
        optRollBackClick(static_cast<std::size_t>(shown - 1));
    }
    CentreOnScreen(this);
}

void frmRollBack::optRollBackClick(std::size_t i) {
    chosen_ = i;
    // This caption is more than a label: cmdRollBackClick builds its question from it.
    cmdRollBack->setText(ToQt("Roll Back to: " + entries_[i].Caption()));
}

void frmRollBack::cmdRollBackClick() {
    const bool supportOnly = SupportOnly->isChecked();
    const std::string question =
        "Are you sure you want to " + FromQt(cmdRollBack->text()) + "?\r\r" +
        (supportOnly ? " [Support Files Only - Not Student Data]" : " [All Files - Including Student Data]");
    // The timers run again however the roll back ends.
    TimerGuard timers(ws_.Timers());
    // Without a choice an empty slot name is passed on, and AskAndRollBack is still called.
    const std::string slot = chosen_ ? entries_[*chosen_].slot : std::string();
    const std::optional<RollBackResult> result = AskAndRollBack(ws_, slot, supportOnly, question);
    // No result means there is nothing to report; the dialog stays open and the files are not
    // touched here.
    if (!result)
        return;
    Ask(ws_.platform, RollBackMessage(*result, slot));
    // accept() ends the dialog but not this method, so the files are still opened below, before
    // the timer guard is released. Other outcomes leave the dialog open for another try.
    if (result->outcome == RollBackOutcome::Done)
        accept();
    // Rolled back, or failed with every file as it was: the program goes on with a whole set.
    if (!ws_.store.students.IsOpen())
        ws_.openFiles ? ws_.openFiles(ws_, OpenMode::SkipCheck) : OpenFiles(ws_, OpenMode::SkipCheck);
}

void frmRollBack::cmdUndoClick() {
    TimerGuard timers(ws_.Timers());
    const UndoResult result = UndoRollBack(ws_);
    switch (result.outcome) {
        // In both cases the method leaves without opening files or closing the dialog.
        case UndoOutcome::Declined:
        case UndoOutcome::Nothing:
            return;
        case UndoOutcome::Failed:
            Tell(ws_.platform,
                 "The undo could not be made: " + result.failedFile + " could not be written (" +
                     FileErrorText(result.error) + "). Nothing was changed.",
                 "Undo Data Roll Back", MsgIcon::Exclamation);
            // Uses the workspace's own way of opening files when one is set, otherwise OpenFiles
            // directly. The dialog stays open after a failure.
            ws_.openFiles ? ws_.openFiles(ws_, OpenMode::SkipCheck) : OpenFiles(ws_, OpenMode::SkipCheck);
            return;
        case UndoOutcome::Done:
            Tell(ws_.platform, "The " + result.dateText + " version of your data has been restored.",
                 "Undo Data Roll Back", MsgIcon::None);
            break;
    }
    accept();
    // Only a completed undo opens the files in Normal mode; the other paths here use SkipCheck.
    // The timers are still held while this runs.
    ws_.openFiles ? ws_.openFiles(ws_, OpenMode::Normal) : OpenFiles(ws_, OpenMode::Normal);
}

void frmRollBack::ShowModal(Workspace& ws, QWidget* parent) {
    // Copied out of the dialog because the inner block destroys it before the search window opens.
    bool search = false;
    {
        frmRollBack window(ws, parent);
        window.exec();
        // Thrown only after exec() has returned, so the exception travels through the caller and
        // not through the event loop. The throw copies the object, which outlives the dialog.
        if (window.end_)
            throw *window.end_;
        search = window.searchAsked_;
    }
    if (search) {
        // The search does not block, so the parent may be gone by the time Cancel is pressed. The
        // QPointer is then null and the dialog opens without a parent. ws is held by reference and
        // must outlive the search window.
        QPointer<QWidget> owner(parent);
        OpenLostRecordSearch(ws, parent,
                             [&ws, owner] { RunGuarded([&ws, owner] { ShowModal(ws, owner); }); });
    }
}

}  // namespace varsen
