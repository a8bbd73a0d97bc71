#pragma once
// The Admin. Assign. tab of the site editor: the lettered offences an
// administrator assigns a consequence for, with an edit row, an add row, the
// fixed item "z", help, and the save into the direct-assignment section.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "platform/gui/WarningLabel.h"
#include "site/gui/SiteEditorPage.h"

namespace varsen {

class HelpTexts;

class DirectsPage final : public SiteEditorPage {
    Q_OBJECT
public:
    DirectsPage(Workspace& ws, SiteEditorState& state, QWidget* parent);

    // Fills the list and warns that a changed text changes past entries.
    void Fill() override;
    void Save() override;
    void Print(PagePrinter& page) override;
    void RestHelp() override;

    // Opens the add row with the first free letter ("List is full!" when none).
    void AddDirectCode();
    // Adds the pending offence of the add row when `key` is Enter (13).
    void AddDirect(int key);
    void AbortAddDirect();
    void WeGotDirects();
    void noDirects();

    // The letters in use: the loaded ones with the page's additions and removals.
    const std::string& Codes() const { return codes_; }
    // The list's items in the files' code page; `typed` keeps what the site
    // file cannot hold (an item's text is kept in the list as typed).
    std::vector<std::string> Items(TypedText& typed) const;
    std::vector<std::string> Items() const;

    QListWidget* listDirects;
    QLineEdit* textDirectCode;
    QLineEdit* textDirect;
    QLineEdit* textAddDirectCode;
    QLineEdit* textAddDirect;
    QPushButton* cmdAddDirect;
    QPushButton* cmdRemoveDirect;
    QPushButton* cmdDoneDirect;
    QLabel* Label19;  // in Remove Item's place, for the help while the button is disabled
    QCheckBox* chkHelpDirects;
    QLabel* helpDirects;
    WarningLabel* warning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListClick();
    void ListKey(char key);
    void TextEdited();
    void AddCodeKey(char key);
    void AddTextEdited();
    void cmdAddClick();
    void cmdDoneClick();
    void cmdRemoveClick();

    bool Adding() const { return !textAddDirectCode->isHidden(); }
    void SelectRow(int row);
    void ClickRow(int row);
    int RowOfCode(char code) const;
    void InsertSorted(const std::string& text);

    Workspace& ws_;
    HelpTexts* help_;
    std::string codes_;
    int shownRow_ = -1;
};

}  // namespace varsen
