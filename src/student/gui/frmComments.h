#pragma once
// The notes window as the entry grid opens it: the entry's event line over a
// note pad. It is shown modally; closing it, by its button or its close box,
// leaves the note pad's text to be written (or the note cleared when the pad
// is empty).
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/NotesWindow.h"

namespace varsen {

class frmComments : public QDialog {
    Q_OBJECT
public:
    frmComments(const EntryNoteRequest& request, QWidget* parent = nullptr);

    // Escape closes the window as its button does: the pad is what counts.
    void reject() override { accept(); }

    QLabel* EventScript;
    QPlainTextEdit* MyNotePad;
    QPushButton* cmdClose;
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

}  // namespace varsen
