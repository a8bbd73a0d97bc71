#pragma once
// The Infractions and Minor Infractions tabs of the site editor: one list of
// codes with their demerits, flags and descriptions, an edit row for the
// picked item, an add row for new ones, and the save into the list's section
// of the site file.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "platform/gui/WarningLabel.h"
#include "site/CodeLists.h"
#include "site/gui/SiteEditorPage.h"

namespace varsen {

class CodeListPage final : public SiteEditorPage {
    Q_OBJECT
public:
    CodeListPage(Workspace& ws, SiteEditorState& state, QWidget* parent, CodeList list);

    void Fill() override;
    void Save() override;
    void Print(PagePrinter& page) override;

    // Opens the add row with the first free code and the last demerits.
    void AddCode();
    // Adds the pending item of the add row when `key` is Enter (13).
    void AddItem(int key);
    void AbortAdd();
    void WeGotInfractions();
    void noInfractions();

    // The tab's code string: the loaded codes, with the page's additions
    // appended and its removals taken out until the save.
    const std::string& Codes() const { return codes_; }
    // The list's items in the files' code page; `typed` keeps what the site
    // file cannot hold (an item's description is kept in the list as typed).
    std::vector<std::string> Items(TypedText& typed) const;
    std::vector<std::string> Items() const;

    QListWidget* listInfraction;
    QLabel* labelCode;
    QLabel* labelDemerits;
    QLabel* labelText;
    QLineEdit* textCode;
    QLineEdit* textDemerits;
    QLineEdit* textInfraction;
    QLineEdit* textAddCode;
    QLineEdit* textAddDemerits;
    QLineEdit* textAddInfraction;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cmdDone;
    QRadioButton* optFading;
    QRadioButton* optCallHome;
    QRadioButton* optNone;
    WarningLabel* warning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListClick();
    void ListKey(char key);
    void DemeritKey(char key);
    void DescriptionEdited();
    void FlagChosen(char flag);
    void AddCodeKey(char key);
    void AddDemeritKey(char key);
    void AddDescriptionEdited();
    void cmdAddClick();
    void cmdDoneClick();
    void cmdRemoveClick();

    bool Adding() const { return !textAddCode->isHidden(); }
    // Selects `row` from code; the list's click handler does not run.
    void SelectRow(int row);
    // Selects `row` as the user's click would.
    void ClickRow(int row);
    int RowOfCode(char code) const;
    void ShowFlag(char flag);
    // Sets one character of the shown item's text (its demerits or flag).
    void SetShownItemChar(int at, char c);
    void InsertSorted(const std::string& text);
    void Beep();

    Workspace& ws_;
    const CodeList list_;
    std::string codes_;
    int shownRow_ = -1;  // the item the edit row shows
};

}  // namespace varsen
