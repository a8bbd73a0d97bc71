#pragma once
// The automatic-flagging window "Automatically Flag Group ": puts one
// group flag into the register of every member of the open member list,
// without questions, with a question for each member, or by the smart rule;
// Unflag Group takes a flag out of every record. It lies over the member
// list, works on its grid and closes with it.
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "groups/AutoFlag.h"

namespace varsen {

struct Workspace;
class frmListMembers;

class frmAutoFlag : public QDialog {
    Q_OBJECT
public:
    // `flagRegisterView`: the groups window shows its Flag Register view, so
    // the list is a flag group and Unflag Group is offered.
    frmAutoFlag(Workspace& ws, frmListMembers& members, bool flagRegisterView, QWidget* parent = nullptr);

    // Goes on through the members up to the next question or the end.
    void KeepRolling();
    // Puts the chosen flag into the current student's register.
    void AddTheFlag();
    // The completed state: "Close Window", the completion line, the
    // question hidden.
    void DoneWithThis();

    int SmartDays() const { return days_; }

    QLabel* GroupTitle;
    QGroupBox* Frame1;
    QListWidget* ListFlags;
    QGroupBox* Frame2;
    QRadioButton* optNoPrompt;
    QLabel* lblNoPrompt;
    QRadioButton* optAllPrompts;
    QLabel* lblAllPrompts;
    QRadioButton* optSmartFlagging;
    QCheckBox* chkSmartPrompt;
    QCheckBox* chkReverseRule;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* SmartyPants;
    QPushButton* cmdAddDay;
    QPushButton* cmdSubDay;
    QPushButton* cmdFlags;
    QPushButton* cmdCancel;
    QPushButton* cmdUnFlag;
    QGroupBox* PromptFrame;
    QProgressBar* ProgressBar1;
    QFrame* Shape1;
    QLabel* Student;
    QLabel* ID;
    QLabel* GradeLevel;
    QLabel* Roll;
    QPushButton* cmdSkip;
    QPushButton* cmdAdd;
    QPushButton* cmdView;
    QPushButton* cmdStop;
    QLabel* Label5;

private:
    void PlaceOverMembers();
    void FillFlags();
    void SetHeight(int twipsHeight);
    void ChooseFlag();
    void ShowDays();
    void SelectSmart();
    void StartRun();
    void Answer(bool add);
    void ViewRecord();
    void UnflagClick();
    void ShowQuestion();

    Workspace& ws_;
    QPointer<frmListMembers> members_;
    std::optional<AutoFlagRun> run_;
    int days_ = kSmartDaysAtOpening;
};

// Opens the automatic-flagging window over the member list without
// blocking; a window already open over it is brought to the front. Nothing
// opens for a list without members. The window closes with the list.
frmAutoFlag* ShowAutoFlag(Workspace& ws, frmListMembers& members, bool flagRegisterView,
                          QWidget* parent = nullptr);

}  // namespace varsen
