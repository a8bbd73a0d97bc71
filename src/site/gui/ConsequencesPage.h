#pragma once
// The Consequences page (tab 4) and the Special Consequences page (tab 5) of
// the site data editor.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "site/Consequences.h"
#include "site/gui/SiteEditorPage.h"

namespace varsen {

class HelpTexts;
class WarningLabel;

// Seven stage rows: Active, title, "same", slip text, Auto Reports, Credit
// Mask; the rows move on Insert and Delete and on emptying a title.
class ConsequencesPage final : public SiteEditorPage {
    Q_OBJECT
public:
    ConsequencesPage(Workspace& ws, SiteEditorState& state, QWidget* parent);

    // EditConsequences: the rows from the loaded tables.
    void Fill() override;
    // saveConsequences: the consequence section and the three stage lists.
    void Save() override;
    void Print(PagePrinter& page) override;
    void RestHelp() override;

    // The stages as the page shows them.
    // The rows the page shows; `typed` keeps what the files cannot hold.
    StageRows Rows(TypedText& typed) const;
    StageRows Rows() const;
    // Removes the stage of `row`; the stages below move up one.
    void DeleteConsequence(int row);
    // Recolours the rows: inactive ones dark grey, a "same" slip light grey.
    void EditConsequencesColors();

    std::array<QCheckBox*, kStageCount> chkActive{};
    std::array<QLineEdit*, kStageCount> textConsTitle{};
    std::array<QCheckBox*, kStageCount> chkSame{};
    std::array<QLineEdit*, kStageCount> textConsSlip{};
    std::array<QCheckBox*, kStageCount> chkAuto{};
    std::array<QCheckBox*, kStageCount> chkCredit{};
    QPushButton* cmdInsertCons;
    QPushButton* cmdDeleteCons;
    QLabel* Label17;
    QLabel* Label18;
    QCheckBox* chkConsHelp;
    QLabel* helpCons;
    WarningLabel* warning;
    // The row of the title box that last lost the focus.
    int WorkValue = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRows(const StageRows& rows);
    void ColourRows();
    void DisableRowButtons();
    void TitleFocused(int row);
    void TitleLeft(int row);
    void cmdInsertConsClick();
    void cmdDeleteConsClick();

    Workspace& ws_;
    HelpTexts* help_;
    // The title left last was emptied and its stage removed already: the
    // Delete press that took the focus removes nothing more.
    bool emptiedStageRemoved_ = false;
};

// The nine special consequences, with the stage titles for reference.
class SpecialConsequencesPage final : public SiteEditorPage {
    Q_OBJECT
public:
    SpecialConsequencesPage(Workspace& ws, SiteEditorState& state, QWidget* parent);

    // EditAdditionals.
    void Fill() override;
    // saveAdditionals.
    void Save() override;
    void Print(PagePrinter& page) override;
    void RestHelp() override;

    QGroupBox* Frame1;
    std::array<QLabel*, kStageCount> fixedCons{};
    QGroupBox* Frame2;
    std::array<QLineEdit*, kSpecialConsequences> textadditional{};
    QCheckBox* chkHelpAdditionals;
    QLabel* helpAdditionals;
    WarningLabel* warning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextChanged();
    SpecialConsequences Texts(TypedText& typed) const;

    Workspace& ws_;
};

}  // namespace varsen
