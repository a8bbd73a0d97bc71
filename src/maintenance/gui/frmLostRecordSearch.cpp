/*
 * Looks up a typed student number in the daily backups, offers the hits as radio buttons and shows
 * or restores the chosen one. OK fills found_, where entry i belongs to button i, and View and
 * Restore both go through Chosen() to get from the button back to the record. The window starts
 * small and grows once something is found. Viewing may leave a backup's extension file open in
 * viewedExtensions_, so the record window must be closed before that file is closed or replaced. A
 * finished restore closes this window first and then shows the record.
 */
#include "maintenance/gui/frmLostRecordSearch.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/DailyBackup.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/ShowRecord.h"
#include "store/records/Names.h"
#include "student/gui/frmVideo.h"

namespace varsen {

namespace {

constexpr int kLostRecordSearchFormWidth = 5400;
constexpr int kLostRecordSearchFormHeight = 4080;
// Only the number is asked at first; the window grows when records are found.
constexpr int kAskingHeight = 1320;
// Twips inside Frame1. The sixth option starts at 240 + 5 * 300 = 1740 and ends at 2025, within
// the frame's height of 2160, so a seventh button would need a taller frame.
constexpr int kFoundTop = 240;
constexpr int kFoundStep = 300;
constexpr const char* kLostRecordSearchTitle = "Dr. VRS - Search for a record";

}  // namespace

frmLostRecordSearch::frmLostRecordSearch(Workspace& ws, QtRecordWindow* recordWindow,
                                         std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), recordWindow_(recordWindow), onCancel_(std::move(onCancel)) {
    setObjectName("frmLostRecordSearch");
    setWindowTitle(QString::fromLatin1(kLostRecordSearchTitle));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kLostRecordSearchFormWidth, kAskingHeight);

    Label1 = MakePlaced<QLabel>(this, "Label1", QStringLiteral("Enter the ID number of a student below"), 240,
                                240, 4920, 285);
    SearchID = new QLineEdit(this);
    SearchID->setObjectName("SearchID");
    PlaceTwips(SearchID, 240, 600, 2400, 345);
    cmdSearchOK = MakeButton(this, "cmdSearchOK", QStringLiteral("OK"));
    PlaceTwips(cmdSearchOK, 2760, 585, 1080, 375);
    cmdSearchOK->setDefault(true);
    cmdSearchCancel = MakeButton(this, "cmdSearchCancel", QStringLiteral("Cancel"));
    PlaceTwips(cmdSearchCancel, 3960, 585, 1080, 375);
    Label5 = MakePlaced<QLabel>(this, "Label5", QString(), 240, 120, 4920, 450);
    Label5->setWordWrap(true);
    Label5->hide();
    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", QStringLiteral("Select one:"), 240, 1080, 4920, 2160);
    Frame1->hide();
    for (std::size_t i = 0; i < FoundRecord.size(); ++i) {
        FoundRecord[i] = MakePlaced<QRadioButton>(Frame1, QStringLiteral("FoundRecord%1").arg(i), QString(),
                                                  120, kFoundTop, 4680, 285);
        FoundRecord[i]->hide();
        // The two buttons are created further down; this is sound because the lambda reads the
        // members only when an option is clicked. setChecked does not emit clicked, so clearing
        // the options after a search does not enable them.
        connect(FoundRecord[i], &QRadioButton::clicked, this, [this] {
            cmdViewRecord->setEnabled(true);
            cmdRestoreRecord->setEnabled(true);
        });
    }
    cmdViewRecord = MakeButton(this, "cmdViewRecord", QStringLiteral("View Record"));
    PlaceTwips(cmdViewRecord, 240, 3420, 2400, 375);
    cmdRestoreRecord = MakeButton(this, "cmdRestoreRecord", QStringLiteral("Restore Record"));
    PlaceTwips(cmdRestoreRecord, 2760, 3420, 2400, 375);
    for (QPushButton* button : {cmdViewRecord, cmdRestoreRecord}) {
        button->hide();
        button->setEnabled(false);
    }

    // Return needs its own connection: this is a plain QWidget, and a default button answers
    // Return only inside a QDialog. It also works after OK has been hidden, so another number can
    // be searched.
    connect(SearchID, &QLineEdit::returnPressed, this,
            [this] { RunGuarded([this] { cmdSearchOKClick(); }); });
    connect(cmdSearchOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdSearchOKClick(); }); });
    // close() comes first, so a window opened by onCancel_ does not appear beside this one. With
    // WA_DeleteOnClose the deletion is deferred to the event loop, which keeps onCancel_ valid for
    // the call.
    connect(cmdSearchCancel, &QPushButton::clicked, this, [this] {
        close();
        if (onCancel_)
            onCancel_();
    });
    connect(cmdViewRecord, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdViewRecordClick(); }); });
    connect(cmdRestoreRecord, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdRestoreRecordClick(); }); });
    CentreOnScreen(this);
}

void frmLostRecordSearch::keyPressEvent(QKeyEvent* event) {
    // Going through the button makes Escape run onCancel_ as well. The close box reaches only
    // closeEvent and does not run it.
    if (event->key() == Qt::Key_Escape) {
        cmdSearchCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmLostRecordSearch::closeEvent(QCloseEvent* event) {
    // A viewed record reads its history from this window's file of the backup.
    if (viewedExtensions_.IsOpen() && recordWindow_)
        recordWindow_->CloseRecordWindow(ws_);
    viewedExtensions_.Close();
    event->accept();
}

// Gives the index of the checked option, which is also the index into found_, or nothing before a
// choice is made. The loop stops at the shorter of the two lists.
std::optional<std::size_t> frmLostRecordSearch::Chosen() const {
    for (std::size_t i = 0; i < found_.size() && i < FoundRecord.size(); ++i) {
        if (FoundRecord[i]->isChecked())
            return i;
    }
    return std::nullopt;
}

void frmLostRecordSearch::cmdSearchOKClick() {
    const std::string typed = FromQt(SearchID->text());
    if (typed.empty())
        return;
    // The hits go into a local list first. A search that finds nothing then leaves found_ matching
    // the options still on show from an earlier search.
    std::vector<FoundBackupRecord> found = SearchDailyBackups(ws_, ListDailyBackups(ws_), typed);
    if (found.empty())
        return;
    found_ = std::move(found);
    // Hits beyond the number of buttons are dropped from the end: of eight, the first six stay.
    if (found_.size() > FoundRecord.size())
        found_.resize(FoundRecord.size());
    // The first hit gives the name for the whole message; front() is valid because an empty result
    // has already returned.
    const std::string name = NameToFirstLast(TrimBlanks(found_.front().record.StudentName()));
    Label5->setText(ToQt(found_.size() == 1
                             ? "A record for " + name + " has been found in a backup created: "
                             : "Records for " + name + " have been found in backups created: "));
    Label1->hide();
    cmdSearchOK->hide();
    SetFormSizeTwips(this, kLostRecordSearchFormWidth, kLostRecordSearchFormHeight);
    Label5->show();
    Frame1->show();
    for (std::size_t i = 0; i < FoundRecord.size(); ++i) {
        QRadioButton* option = FoundRecord[i];
        // Qt does not let the checked button of an exclusive group be unchecked by
        // setChecked(false). Exclusivity is therefore lifted for the moment, or a choice from the
        // previous search would stay.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
        option->setVisible(i < found_.size());
        if (i < found_.size()) {
            option->setText(ToQt(found_[i].Caption()));
            // The third hit (i = 2) lands at 240 + 2 * 300 = 840 twips.
            PlaceTwips(option, 120, kFoundTop + static_cast<int>(i) * kFoundStep, 4680, 285);
        }
    }
    cmdViewRecord->show();
    cmdRestoreRecord->show();
    // A new list has no choice yet; clicking an option turns both buttons on again.
    cmdViewRecord->setEnabled(false);
    cmdRestoreRecord->setEnabled(false);
}

void frmLostRecordSearch::cmdViewRecordClick() {
    const std::optional<std::size_t> chosen = Chosen();
    if (!chosen || !recordWindow_)
        return;
    const FoundBackupRecord& found = found_[*chosen];
    // The record's history chain leads into the extension file of its own backup.
    if (viewedExtensions_.IsOpen())
        recordWindow_->CloseRecordWindow(ws_);
    // The file object is reused for each view, so the previous backup's file is closed before
    // another is opened, and only after the record window has let go of it.
    viewedExtensions_.Close();
    // The live extension file is the fallback when the chosen backup has no extension file or it
    // cannot be opened.
    RecordFile* extensions = &ws_.store.extensions;
    const std::string backup = SlotFile(found.backup.slot, kDailyExtensionBackupSuffix);
    if (ws_.WorkFileExists(backup) &&
        viewedExtensions_.Open(ws_.WorkFile(backup), kExtensionRecordLength) == kFileOk)
        extensions = &viewedExtensions_;
    recordWindow_->VideoLostRecord(ws_, found.record, found.recordNumber, *extensions);
}

void frmLostRecordSearch::cmdRestoreRecordClick() {
    const std::optional<std::size_t> chosen = Chosen();
    if (!chosen)
        return;
    // Held for the whole restore and handed on to ShowRecordAt, so the timers stay stopped between
    // writing the record and showing it.
    TimerGuard timers(ws_.Timers());
    if (!ws_.store.students.IsOpen() && ws_.openFiles)
        ws_.openFiles(ws_, OpenMode::SkipCheck);
    const RestoreResult result = RestoreLostRecord(ws_, found_[*chosen].record);
    switch (result.outcome) {
        // Not treated as a failure: the window closes and the record at result.recordNumber is
        // shown, just as after a restore.
        case RestoreOutcome::AlreadyPresent:
            Tell(ws_.platform, "This student is in the student file already.", kLostRecordSearchTitle,
                 MsgIcon::Information);
            break;
        // The only outcome that keeps the window open, so another backup can be tried.
        case RestoreOutcome::Failed:
            Tell(ws_.platform, std::string(kStudentRecordNotWritten) + FileErrorText(result.error) + ").",
                 kLostRecordSearchTitle, MsgIcon::Exclamation);
            return;
        case RestoreOutcome::Restored:
            ws_.DataChanged = true;
            if (result.linksDropped)
                Tell(ws_.platform, std::string(kLinksDroppedText), kLostRecordSearchTitle,
                     MsgIcon::Information);
            break;
    }
    // The order matters: closeEvent closes the record window when a viewed record holds a backup
    // file open. After ShowRecordAt it would shut the record just shown.
    close();
    ShowRecordAt(ws_, result.recordNumber, timers);
}

void OpenLostRecordSearch(Workspace& ws, QWidget* parent, std::function<void()> onCancel) {
    // The cast gives null when the workspace has no record window or one of another kind.
    auto* window = new frmLostRecordSearch(ws, dynamic_cast<QtRecordWindow*>(ws.recordWindow),
                                           std::move(onCancel), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace varsen
