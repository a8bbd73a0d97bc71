#pragma once
// The site data editor: twelve tabs over one page each, and the buttons
// below them. The window switches the pages, asks "Save changes?" when a
// changed page is left, and keeps the main window's timers stopped while it
// is open; each page fills, saves and prints itself (SiteEditorPage).
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>
#include <array>
#include <optional>

#include "base/NetworkTimers.h"
#include "site/gui/SiteEditorPage.h"
#include "store/Workspace.h"

namespace varsen {

inline constexpr int kSiteEditorTabCount = 12;
inline constexpr const char* kSiteEditorInfoCaption = "VRS Site Data Editor - Information";

class frmsiteeditor : public QWidget {
    Q_OBJECT
public:
    explicit frmsiteeditor(Workspace& ws, QWidget* parent = nullptr);
    ~frmsiteeditor() override;

    // Opens the editor (loads it and runs Form_Load); it closes and deletes
    // itself. An editor already open is brought forward instead.
    static frmsiteeditor* Open(Workspace& ws, QWidget* parent);

    // The opening: stops the timers (until the window closes), shows and
    // centres the window on the Info tab, the data entry history box, and
    // the offer of new web templates.
    void Form_Load();
    // Asks "Save changes?"; Yes saves the page of SelectedTab, No loads the
    // files again. SiteDataChanged is clear afterwards, unless the save was
    // called off or refused: the page then keeps its edits, and the answer
    // is false, so that the tab change or the close that asked stays put.
    bool checkOut();
    // The code the Add Item button of the Infractions and Minor Infractions
    // tabs proposes for a new code; 0 when every code is taken and on any other tab.
    char AddCodeProposal() const;

    int SelectedTab() const { return selectedTab_; }
    SiteEditorState& State() { return state_; }
    SiteEditorPage* Page(int tab) const { return pages_[static_cast<std::size_t>(tab - 1)]; }

    QTabBar* tabSiteData;
    SiteEditorPage* Frame15;  // the Info page
    QCheckBox* chkDataHistory;
    QPushButton* cmdGuide;
    QLabel* GuideNote;
    QPushButton* cmdPrintForm;
    QPushButton* cmdCancel;
    QPushButton* Command1;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The pointer over a bare page (no control under it) puts the pages'
    // resting help texts back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tabSiteDataClick(int index);
    // Shows and fills the page of `tab` under the click-skip guard.
    void FillTab(int tab);
    void Command1Click();
    void cmdGuideClick();
    void cmdPrintFormClick();
    void chkDataHistoryClick();

    Workspace& ws_;
    SiteEditorState state_;
    std::array<SiteEditorPage*, kSiteEditorTabCount> pages_{};
    // The tab whose page is shown, 1 to 12. While checkOut runs it still
    // names the tab being left.
    int selectedTab_ = 1;
    // Stopped from the opening to the close, however the window closes.
    std::optional<TimerGuard> timers_;
    bool publishOnClose_ = false;
    // Set while the tab bar is put back on the tab a refused save keeps.
    bool returningToTab_ = false;
};

}  // namespace varsen
