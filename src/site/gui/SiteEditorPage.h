#pragma once
// One page of the site data editor: the window shows one page a tab and
// leaves the page's fields, its save and its printout to the page itself.
#include <QWidget>

#include <functional>
#include <string>

#include "platform/gui/QtText.h"
#include "platform/gui/WarningLabel.h"
#include "printing/PagePrinter.h"
#include "site/SiteRoll.h"

class QKeyEvent;
class QLineEdit;

namespace varsen {

struct Platform;
struct Workspace;

// What every page shares with the editor window that holds it.
struct SiteEditorState {
    explicit SiteEditorState(bool& changed) : SiteDataChanged(changed) {}
    // The workspace's flag that a page holds an edit that has not been
    // saved. The pages' change handlers set it (NoteEdit); filling a page,
    // a save (the roll-through's finish) and the window's "Save changes?"
    // clear it.
    bool& SiteDataChanged;
    // The click-skip guard: set while code fills a page or selects an item,
    // so that the handlers that run meanwhile know the user did nothing.
    bool skipClick = false;
};

// What the pages' boxes share: a named one-line box placed in twips, a box's
// text in the files' code page, and the printable character a key press
// types (0 for arrows, Tab, Enter and the like, which the boxes leave to Qt).
QLineEdit* MakePageBox(QWidget* parent, const char* name, int left, int top, int width);
std::string BoxText(const QLineEdit* box);
char TypedChar(const QKeyEvent* key);

class SiteEditorPage : public QWidget {
    Q_OBJECT
public:
    SiteEditorPage(SiteEditorState& state, QWidget* parent) : QWidget(parent), state_(state) {}

    // Fills the page from the loaded settings. Runs with skipClick set; the
    // window clears SiteDataChanged afterwards.
    virtual void Fill() = 0;
    // Writes the page's section of the site file or its settings lines, then
    // reloads them. A page that keeps nothing of its own does nothing.
    virtual void Save() {}
    // The body of the Print button's page, between the top margin the window
    // prints and its footer. A page with nothing to print prints nothing.
    virtual void Print(PagePrinter& /*page*/) {}
    // Puts the resting text back into the page's help label; the window
    // calls it on every page when the pointer moves over a bare page.
    virtual void RestHelp() {}

protected:
    // After a save: a saved page fills again from the reloaded files; a
    // refused or failed one shows again what the user had and says why on
    // the warning label and in a message. Runs under the click-skip guard.
    void ShowSaveOutcome(const Platform& platform, const SiteSaveResult& saved, WarningLabel* warning,
                         const std::function<void()>& showUnsaved);

    // For the change handlers: an edit by the user, not by a fill.
    void NoteEdit() {
        if (!state_.skipClick)
            state_.SiteDataChanged = true;
    }
    SiteEditorState& state_;
};

// A page whose controls are still to come: nothing to fill,
// keep or print yet.
class PendingSiteEditorPage final : public SiteEditorPage {
    Q_OBJECT
public:
    using SiteEditorPage::SiteEditorPage;
    void Fill() override {}
};

// The page of tab 2 to 12 (SiteEditorPages.cpp): each page class is made
// there, a placeholder for a tab whose page is still to come.
SiteEditorPage* MakeSiteEditorPage(int tab, Workspace& ws, SiteEditorState& state, QWidget* parent);

}  // namespace varsen
