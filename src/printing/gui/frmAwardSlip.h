#pragma once
// "VRS - Award Slip Maker": prints award slips in batches by grades and
// levels, one at a time, or as a test page, and keeps its texts and options
// in maker.dat (printing/AwardSlip.h). Opened modally through OpenSlipMaker,
// the one way every window presses the main window's Slip Maker button.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <chrono>

#include "platform/gui/QtText.h"
#include "printing/AwardSlip.h"
#include "store/Workspace.h"

namespace varsen {

class HelpTexts;

class frmAwardSlip : public QDialog {
    Q_OBJECT
public:
    explicit frmAwardSlip(Workspace& ws, QWidget* parent = nullptr);

    // The settings file could not be read: the window closed itself and the
    // opener is to press Slip Maker again, which opens it with the defaults.
    bool ReopenRequested() const { return reopen_; }
    // One slip for the current student at the printer's position.
    void PrintAward(PagePrinter& page);

    std::array<QCheckBox*, 5> chkVLevel{};
    QGroupBox* FrameVarsen;
    QGroupBox* FrameSort;
    QRadioButton* optRoll;
    QRadioButton* Option2;
    QCheckBox* chkImport;
    QGroupBox* FrameDate;
    QPushButton* cmdUpDate;
    QPushButton* cmdDownDate;
    QGroupBox* FrameEconomy;
    QRadioButton* optSaveTime;
    QRadioButton* optSavePaper;
    QGroupBox* FrameBatch;
    QRadioButton* optByGrade;
    QRadioButton* optByRoll;
    QRadioButton* optByAdvs;
    QRadioButton* optByFlag;
    std::array<QCheckBox*, 14> chkBatch{};  // items 1 to 13; a grade of the span each
    QPushButton* cmdPrintTest;
    QPushButton* cmdPrintBatch;
    QPushButton* cmdPrintPartial;
    QPushButton* cmdPrintSingle;
    QPlainTextEdit* Text1;
    QPlainTextEdit* Text2;
    std::array<QLabel*, 8> Label{};  // the slip's preview, items 1 to 7
    QCheckBox* chkHelp;
    QLabel* help;
    QProgressBar* ProgressBar;
    QGroupBox* FrameSingle;
    QListWidget* PrintedList;
    QPushButton* Command2;  // "Add Student"
    QPushButton* PrintNow;  // "Cancel", "Print Now" or "Done"
    QLabel* SlipCounter;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Over the bare window the help returns to its first text, except over
    // the two buttons that are disabled, which say why.
    void mouseMoveEvent(QMouseEvent* event) override;
    void done(int result) override;

private:
    void BuildControls();
    void Activate();
    void ApplySettings(const AwardSlipSettings& settings);
    // The settings the window shows; `typed` keeps what the file cannot hold.
    AwardSlipSettings CurrentSettings(TypedText& typed) const;
    AwardSlipStyle Style() const;
    void ShowSlipDate();
    void TextChanged();
    void LevelClicked();
    void SortChosen();
    void PrintTestClick();
    void PrintBatchClick();
    void AddStudentClick();
    void PrintNowClick();
    PagePrinter Page();

    Workspace& ws_;
    HelpTexts* helpTexts_ = nullptr;
    std::chrono::year_month_day slipDate_{};
    bool settingsChanged_ = false;
    bool settingsRead_ = false;  // maker.dat was read at the first showing
    bool loading_ = false;
    bool reopen_ = false;
    int singleCount_ = 0;
};

// The Slip Maker button: the editor notice, the award slip maker shown
// modally over `parent`, then the stamp. The main window and every window
// that presses the button call this; `importList` ticks "Import batch from
// list" for a window that has just written the hand-over file.
void OpenSlipMaker(Workspace& ws, QWidget* parent, bool importList = false);

}  // namespace varsen
