#pragma once
// The set-up wizard: eight pages of answers for a new installation (the
// calendar, the school and the user, the first staff codes, the grades, the
// infraction items, the consequences and the verification code). Finish
// writes the starter files into this school year's default working folder,
// points the program there and ends it for a relaunch; until then nothing is
// written, so Cancel leaves every file as it was.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "base/ProgramEndRequested.h"
#include "platform/gui/QtText.h"

#include "store/Workspace.h"
#include "years/SetUpWizard.h"

namespace varsen {

class frmSetUpWizard : public QWidget {
    Q_OBJECT
public:
    explicit frmSetUpWizard(Workspace& ws, QWidget* parent = nullptr);

    // Shows page `page` alone, with `guide` as the guide text (a null text
    // keeps the guide as it is); the More Info frame hides.
    void ShowPage(int page, const QString& guide = QString());
    int CurrentPage() const { return page_; }

    QLabel* Picture1;
    QLabel* Label1;  // the guide
    QGroupBox* MoreFrame;
    QLabel* help;
    QPushButton* cmdCancel;
    QPushButton* cmdTutorial;
    QPushButton* Finish;
    std::array<QFrame*, 8> Frame{};

    QRadioButton* Option1;  // AUG -> JUL
    QRadioButton* Option2;  // JAN -> DEC
    QRadioButton* Option3;  // DEC -> NOV
    QLineEdit* HisSchool;
    QLineEdit* HisName;
    std::array<QLineEdit*, kWizardStaffBoxes> staff{};
    std::array<QCheckBox*, kWizardGradeBoxes> grade{};
    std::array<QLabel*, 10> InItem{};
    std::array<QLineEdit*, 10> demerits{};
    std::array<QLineEdit*, 10> infraction{};
    std::array<QLineEdit*, kStarterConsequenceBoxes> consequence{};
    QLineEdit* DeleteCode;

    QPushButton *Next0, *Next1, *Next2, *Next3, *Next4, *Next5, *Next7;
    QPushButton *Back2, *Back3, *Back4, *Back5, *Back6, *Back7;
    QPushButton *More1, *More2, *More3, *More4, *More5, *More6, *More7;

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend void ShowSetUpWizardModal(Workspace& ws, QWidget* parent);
    // Runs a handler: an end of the program leaves the event loop, or, in
    // the modal wizard, closes it and is handed on.
    template <typename Fn>
    void Guarded(Fn&& fn);
    void BuildPages();
    void BuildCalendarPage(QFrame* page);
    void BuildSchoolPage(QFrame* page);
    void BuildStaffPage(QFrame* page);
    void BuildGradePage(QFrame* page);
    void BuildInfractionPage(QFrame* page);
    void BuildConsequencePage(QFrame* page);
    void BuildCodePage(QFrame* page);
    void ConnectButtons();
    void Form_Load();
    void ShowAnswers(const SetUpAnswers& answers);
    // Every page's answers; `typed` keeps what the files cannot hold.
    SetUpAnswers Answers(TypedText& typed) const;
    // Refuses, naming them, characters the files cannot hold in the boxes of
    // the page shown; true when refused.
    bool PageRefused(const std::vector<QLineEdit*>& boxes);
    // The guide text with a beep: an answer keeps the user on the page.
    void Refuse(const QString& guide);
    void ShowMore(const QString& text);
    void Next1Click();
    void Next2Click();
    void Next3Click();
    void Next4Click();
    void Next5Click();
    void FinishClick();
    void cmdTutorialClick();

    Workspace& ws_;
    int page_ = 0;
    bool modal_ = false;
    std::optional<ProgramEndRequested> end_;
};

// The wizard shown modally from the installation choices, before the main
// window runs: Finish ends the program for the caller too, once the wizard
// is gone (ProgramEndRequested); Cancel returns.
void ShowSetUpWizardModal(Workspace& ws, QWidget* parent);

}  // namespace varsen
