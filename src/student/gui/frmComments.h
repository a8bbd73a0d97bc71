#pragma once
// The notes window: the title of what is shown over a note pad, the print
// option of the note and, on a workstation that shares, the choice of the
// shared, private or shared alert note. It is shown modally and keeps the
// note when it closes, unless it holds a character the notes cannot keep:
// then the user is told which and the window stays open. The entry grid opens it for an entry not yet
// recorded; the record window for the student's own notes and for the note
// of a history entry.
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <optional>

#include "base/NotesWindow.h"
#include "student/StudentNotes.h"

namespace varsen {

class frmComments : public QDialog {
    Q_OBJECT
public:
    // For an entry of the entry grid: the caller fills the window and keeps
    // the note when it has closed.
    frmComments(const EntryNoteRequest& request, QWidget* parent = nullptr, Workspace* ws = nullptr);
    // For a student's note; FillThisForm fills it.
    frmComments(Workspace& ws, const StudentNoteRequest& request, QWidget* parent = nullptr);

    // Finds and reads the note the options ask for. False when no note may
    // be opened (no student number, the restore question cancelled).
    bool FillThisForm();
    // The note as it was kept when the window closed.
    const StudentNoteSaved& Saved() const { return saved_; }
    // The note pad's text as the window closed with it, in the files' code page.
    const std::string& PadText() const { return padText_; }
    NotePrint PrintOption() const;

    // Escape puts the window back to its first size and place; closing it
    // keeps the note.
    void reject() override;
    void done(int result) override;

    QLineEdit* EventScript;
    QPlainTextEdit* MyNotePad;
    QRadioButton* OptShared;
    QRadioButton* optPrivate;
    QRadioButton* optSharedAlert;
    QGroupBox* Frame1;
    QRadioButton* optNever;
    QRadioButton* optNext;
    QRadioButton* optCurrent;
    QRadioButton* optAlways;
    QSizeGrip* GrabTab;
    QMenuBar* menuBar;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Build();
    void BuildMenus();
    void LayOut();
    void SetPrintOption(NotePrint print);
    void ChooseOption(NoteOption option, bool newPrivate);
    void ImportExportMessage(const char* what);
    void DateStamp();
    void DeleteKey();
    void PrintNote();
    void KeepPlace();
    // The note pad's text, or nullopt when it holds a character the notes
    // cannot keep (the user is told, and the note is not saved).
    std::optional<std::string> TypedNote();

    Workspace* ws_ = nullptr;
    std::optional<StudentNoteRequest> student_;
    StudentNoteOpened opened_;
    StudentNoteSaved saved_;
    bool filled_ = false;
    bool closed_ = false;
    std::string padText_;
    QWidget* body_ = nullptr;
    QRect firstPlace_;
};

// Opens the notes window for an entry of the grid.
class QtNotesWindow final : public NotesWindow {
public:
    explicit QtNotesWindow(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    EntryNoteOutcome ShowEntryNote(Workspace& ws, const EntryNoteRequest& request) override;

private:
    QWidget* parent_;
};

// Opens, shows and keeps a student's note; nullopt when it could not be
// opened.
std::optional<StudentNoteSaved> ShowStudentNote(Workspace& ws, const StudentNoteRequest& request,
                                                QWidget* parent);

}  // namespace varsen
