#pragma once
// The print task manager: the day's printing (slips, attendance lists,
// contact-home requests, automatic 30-day reports) for the grades and stages
// left ticked, and the date-to-be-served reminders. Shown without blocking.
// Its rules live in printing/TaskManager.h and printing/ServeDates.h.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <vector>

#include "printing/ServeDates.h"
#include "printing/TaskManager.h"

namespace varsen {

class HelpTexts;
struct Workspace;

class frmTaskManager : public QDialog {
    Q_OBJECT
public:
    // Loads the window: its opening steps run here. When the user cancelled
    // the repair of damaged serve-date settings the opening stops part way
    // and LoadCancelled() tells the opener to close the window again.
    // `printers` are the printouts this build has; a task without one keeps
    // its box disabled.
    explicit frmTaskManager(Workspace& ws, QWidget* parent = nullptr,
                            PrintTaskPrinters printers = DayPrintouts());

    bool LoadCancelled() const { return loadCancelled_; }
    // The opener's choice of tasks, set between loading and showing.
    void SetTasks(bool slips, bool attendance, bool callHome, bool autoReports);
    // The reminder rows as shown, a date moved by a day included.
    const std::vector<ServeDateRow>& ServeDateRows() const { return rows_; }

    static constexpr std::size_t kStages = kStageCount + 1;  // [0] unused or "Include All"

    QGroupBox* FrameSlips;
    QCheckBox* chkSlips;
    QRadioButton* optByRoll;
    QRadioButton* Option2;
    QLabel* SlipsDone;
    QGroupBox* FrameAttendance;
    QCheckBox* chkAttendance;
    QLabel* Label1;
    QLineEdit* NumLists;
    QCheckBox* SortByGrade;
    QLabel* AttendanceDone;
    QGroupBox* FrameCallHome;
    QCheckBox* chkCallHome;
    QRadioButton* optContactsYes;
    QRadioButton* optContactClear;
    QLabel* CallHomeDone;
    QGroupBox* FrameAutoRpt;
    QCheckBox* chkAutoRpt;
    std::array<QCheckBox*, kStages> chkStage{};
    QLabel* AutoDone;
    QGroupBox* FrameGrades;
    std::array<QCheckBox*, kGradeBoxes> Check1{};
    QGroupBox* FrameStages;
    std::array<QCheckBox*, kStages> IncludeStage{};
    QGroupBox* FrameReminder;
    std::array<QFrame*, kStages> RowBox{};
    std::array<QLabel*, kStages> TitleCons{};
    std::array<QLabel*, kStages> Prefix{};
    std::array<QLabel*, kStages> WeekDays{};
    std::array<QRadioButton*, kStages> OptionCons{};
    QPushButton* cmdAddDay;
    QPushButton* cmdSubDay;
    QPushButton* cmdEdit;
    QGroupBox* EditFrame;
    QLineEdit* PrefixText;
    std::array<QCheckBox*, kStages> UseDay{};
    QCheckBox* HoldCheck;
    QPushButton* cmdSave;
    QCheckBox* chkhelp;
    QLabel* help;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    // Over the bare background: its help text.
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildTaskFrames();
    void BuildFilterFrames();
    void BuildReminderFrame();
    void BuildEditFrame();
    void BuildHelp();
    void Load();
    // FillConsequences into the rows; false when the user cancelled.
    bool FillRows();
    void ShowRows();
    void UpdateStageBoxes();
    PrintTaskChoice Choice() const;
    std::size_t ChosenRow() const;

    void IncludeAllClick(QCheckBox* all, QCheckBox* const* boxes, std::size_t count);
    void SortByGradeClick();
    void optContactClearClick();
    void OptionConsClick(std::size_t row);
    void MoveDateClick(int days);
    void cmdEditClick();
    void UseDayClick(std::size_t day);
    void cmdSaveClick();
    void chkhelpClick();
    void Command1Click();

    Workspace& ws_;
    PrintTaskPrinters printers_;
    HelpTexts* helpTexts_ = nullptr;
    std::vector<ServeDateRow> rows_;
    int editingStage_ = 0;
    int formWidth_ = 0;
    bool loadCancelled_ = false;
    bool closed_ = false;
};

}  // namespace varsen
