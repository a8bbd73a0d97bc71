#pragma once
// The "Options #2" page of the site editor: the minor-infraction word, the
// triggered detention, the counselor alert, the fading window, the special
// message on report-to-detention slips and the date-to-be-served switch.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "platform/gui/WarningLabel.h"
#include "site/SiteTailOptions.h"
#include "site/gui/SiteEditorPage.h"

namespace varsen {

class HelpTexts;

class Options2Page final : public SiteEditorPage {
    Q_OBJECT
public:
    Options2Page(Workspace& ws, SiteEditorState& state, QWidget* parent);

    void Fill() override;
    void Save() override;
    void Print(PagePrinter& page) override;

    // The help label takes the topic's text while the help box is ticked.
    void Option2Help(const std::string& topic);

    QGroupBox* Frame6;
    QLabel* Label29;
    QLineEdit* textPhonePrefix;
    QLabel* label32;
    QLineEdit* textFading;
    QCheckBox* chkCounselorAlert;
    QGroupBox* Frame7;
    QCheckBox* chkDoubletm;
    QLabel* LabelNumber;
    QLineEdit* textNumberToTrigger;
    QLabel* LabelTriggered;
    QRadioButton* optTriggeredNon;
    QRadioButton* optTriggeredProg;
    QGroupBox* Frame8;
    QCheckBox* chkNone;
    std::array<QCheckBox*, kStageCount + 1> chkNoteStage{};  // 1 to 7
    QLineEdit* textMessage;
    QCheckBox* IncludeDTBS;
    QCheckBox* chkHelpOption2;
    QLabel* helpOption2;
    WarningLabel* Warning;

private:
    // The page's values; `typed` keeps what the files cannot hold.
    Options2Values Values(TypedText& typed) const;
    void Show(const Options2Values& values);
    void TriggerLook(bool on);
    void MessageLook(bool none);
    void chkDoubletmClick();
    void chkNoneClick();
    void chkNoteStageClick();
    void IncludeDTBSClick();
    void TopicOver(QWidget* control, const char* topic);

    Workspace& ws_;
    HelpTexts* help_;
    QColor textColour_;
};

}  // namespace varsen
