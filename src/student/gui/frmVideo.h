#pragma once
// The student record window: one student's data in the upper frame, the
// photo, and the event history in a grid of nine columns, with the buttons
// that lead to the windows working on that student. It shows what
// student/RecordView.h gives and calls core for everything it changes.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <map>
#include <optional>
#include <string>

#include "base/RecordWindow.h"
#include "student/RecordView.h"
#include "student/VideoWindow.h"

namespace varsen {

class GridAdapter;
class HelpTexts;
class RecordFile;
struct StudentNoteRequest;

class frmVideo : public QDialog {
    Q_OBJECT
public:
    explicit frmVideo(Workspace& ws, QWidget* parent = nullptr);

    // The upper frame, the caption and then the history, as Video sets them.
    void Fill(const VideoContent& content);
    // The grid, the note table, the Show All box, the two "assigned" boxes
    // and the photo, as the history fill sets them.
    void FillHistory(const VideoHistory& history);
    // The lost-record view: the record shown is a copy held in memory, so
    // nothing here writes to the student file and the editing buttons are
    // disabled.
    void SetLostRecordView(const StudentRecord& student, long recordNumber, RecordFile& extensions);
    bool LostRecordView() const { return lostRecord_.has_value(); }

    // What runs each time the window becomes active: the window is centred,
    // the photo follows the photo ratio, the editing buttons follow the view,
    // and the grid's columns are set up.
    void Form_Activate();
    // Closes the window for a routine that keeps the current record and the
    // timers itself: none of the user's closing steps run.
    void CloseFromCode();
    // Opens the student's shared alert note, when there is one.
    void ShowAlertNote();
    // The closing steps have run; the window is going.
    bool Closed() const { return closed_; }

    QGroupBox* Frame3;
    QPushButton* cmdQuickReport;
    QPushButton* cmdReports;
    QPushButton* cmdSummery;
    QGroupBox* Frame2;
    QPushButton* Command5;
    QPushButton* Command2;
    QGroupBox* Frame4;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* cmdDemeritHistory;
    QPushButton* Command7;
    QPushButton* Command6;
    QPushButton* cmdDone;
    QCheckBox* chkShowAll;
    QCheckBox* helpCheck;
    QListWidget* NotesTable;
    QGroupBox* PhotoFrame;
    QLabel* Photo;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* photoFileName;
    QGroupBox* Frame1;
    QLabel* kidName;
    QLabel* Phone;
    QLabel* StuNumber;
    QLabel* status;
    QLabel* flags;
    QLabel* ethnic;
    QLabel* DataCollectedDate;
    QLabel* recordNum;
    QLabel* roll;
    QLabel* Advisor;
    QLabel* grade;
    QLabel* numDemerits;
    QLabel* Varsen;
    QLabel* DayBack;
    QComboBox* DaysBack;
    QCheckBox* chkowes;
    QCheckBox* chkowesNonProg;
    QCheckBox* CommentOpen;
    QLabel* NotesButton;
    GridAdapter* grdVideoExtra;
    QPlainTextEdit* txtHelpWindow;

    // The photo's place and size in twips, as the photo's two sizes and the
    // photo ratio set them.
    const PhotoPlace& PhotoSize() const { return photoPlace_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Over the bare background: its help text.
    void mouseMoveEvent(QMouseEvent* event) override;
    // The close box presses Close; so does Escape (reject).
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildButtons();
    void BuildPhoto();
    void BuildUpperFrame();
    void BuildGrid();
    void BuildHelp();
    QLabel* MakeLabel(const char* name, const char* caption, int left, int top, int width, int height,
                      Qt::Alignment alignment = Qt::AlignLeft);
    void SetUpGridColumns();
    void PlacePhoto(const PhotoPlace& place);
    void LoadPhoto(const std::optional<PhotoFound>& photo);
    // The record the window shows: the current student, or the held copy.
    const StudentRecord& Shown() const;

    void cmdDoneClick();
    // The field key each double-clicked field hands the biographical editor.
    std::map<QObject*, std::string> BioFieldKeys() const;
    void Command5Click();
    void Command6Click();
    void chkShowAllClick();
    void helpCheckClick();
    void PhotoClick();
    void OwesReleased(OwesBox box, QCheckBox* control, bool ticked);
    void txtHelpWindowClick();
    void txtHelpWindowDblClick();
    void GridPointerMove(int x);
    void NotesButtonClick();
    void GridNoteRelease(int x, int row);
    void OpenStudentNoteWindow(const StudentNoteRequest& request);

    Workspace& ws_;
    // The pictures of the notes column: the entry has a note, or none.
    QPixmap imgGraphic_;
    QPixmap imgGraphic2_;
    HelpTexts* helpTexts_ = nullptr;
    PhotoPlace photoPlace_;
    bool photoLoaded_ = false;
    // The closing steps have run (or are not to run): the window's own
    // closing does not run them a second time.
    bool closed_ = false;
    struct LostRecord {
        StudentRecord student;
        long recordNumber = 0;
        RecordFile* extensions = nullptr;
    };
    std::optional<LostRecord> lostRecord_;
    // The field key the next "&Edit Biographic" starts the editor in.
    std::string bioFieldKey_;
};

// The record window as the rest of the program reaches it: one window at a
// time, shown without blocking over the main window.
class QtRecordWindow final : public RecordWindow {
public:
    explicit QtRecordWindow(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Video(Workspace& ws) override;
    void CloseRecordWindow(Workspace& ws) override;
    bool RecordWindowShown() const override;
    bool HistoryEditorShown() const override;

    // The lost-record search's view of a record held in memory; nothing is
    // written to any file.
    void VideoLostRecord(Workspace& ws, const StudentRecord& student, long recordNumber,
                         RecordFile& extensions);

    // The open window; null while none is.
    frmVideo* Window() const { return window_; }

private:
    frmVideo* OpenWindow(Workspace& ws);

    QWidget* parent_;
    QPointer<frmVideo> window_;
};

}  // namespace varsen
