#pragma once
// The "Options #1" page of the site editor: level maxima, call-home,
// non-progressive and short windows, attendance-list copies, the improved
// level lists with their welcome line, the person in charge, the
// verification code, the print economy and the names of the levels.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <functional>
#include <map>

#include "platform/gui/WarningLabel.h"
#include "site/SiteHeaderOptions.h"
#include "site/gui/SiteEditorPage.h"

namespace varsen {

class HelpTexts;

class Options1Page final : public SiteEditorPage {
    Q_OBJECT
public:
    Options1Page(Workspace& ws, SiteEditorState& state, QWidget* parent);

    void Fill() override;
    void Save() override;
    void Print(PagePrinter& page) override;
    void RestHelp() override;

    // The call-home and non-progressive boxes' work, also run by the fill.
    void chkCallHomeYes();
    void chkCallHomeNo();
    void chkNonProgYes();
    void chkNonProgNo();

    QGroupBox* Frame3;
    QLineEdit* TextMax1;
    QLineEdit* textMax2;
    QLineEdit* textMax3;
    QGroupBox* Frame4;
    QCheckBox* chkIncludeCallHome;
    QLineEdit* textCallHomeEvents;
    QLineEdit* textCallHomeDays;
    QGroupBox* Frame5;
    QCheckBox* chkIncludeNonProg;
    QLineEdit* textNonProgDays;
    QGroupBox* FrameShort;
    QLineEdit* textShortWindow;
    QGroupBox* Frame20;
    QRadioButton* optSavePaper;
    QRadioButton* optSaveTime;
    QGroupBox* Frame22;
    std::array<QLineEdit*, 5> Alias{};
    QGroupBox* FrameMisc;
    QLineEdit* textPrincipal;
    QLineEdit* textNumberOfLists;
    // A new code, typed masked and repeated; the stored code is never shown.
    QLineEdit* textVerificationCode;
    QLineEdit* textVerificationAgain;
    QCheckBox* chkIncludeGroupRating;
    QCheckBox* chkIncludeBetter;
    QLineEdit* ExtraText;
    QCheckBox* chkHelpOptionGroup1;
    QLabel* helpOption1;
    WarningLabel* Warning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The page's values; `typed` keeps what the files cannot hold.
    Options1Values Values(TypedText& typed) const;
    void Show(const Options1Values& values);
    void Lock(QLineEdit* box, bool locked);
    void OnFocus(QWidget* box, std::function<void()> enter, std::function<void()> leave);
    void LeaveMaximum(QLineEdit* box, bool third);
    void LeaveCallHomeDays();
    void chkIncludeCallHomeClick();
    void chkIncludeNonProgClick();
    void RegisterHelp(QWidget* control, const char* name);

    Workspace& ws_;
    HelpTexts* help_;
    QColor textColour_;
    std::map<QObject*, std::pair<std::function<void()>, std::function<void()>>> focus_;
};

}  // namespace varsen
