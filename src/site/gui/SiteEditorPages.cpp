/*
 * Builds the editor's tab pages and holds the helpers they share for one-line boxes, typed
 * characters and the outcome of a save. The tab number picks the page class, and the Qt parent
 * passed in owns the page. ShowSaveOutcome either fills a page again or puts the user's unsaved
 * values back, with skipClick set so that NoteEdit does not take this for a user's edit.
 */
#include "site/gui/SiteEditorPage.h"

#include "site/gui/CodeListPage.h"
#include "site/gui/ConsequencesPage.h"
#include "site/gui/DirectsPage.h"
#include "site/gui/Options1Page.h"
#include "site/gui/Options2Page.h"
#include "site/gui/SettingsOptionPages.h"
#include "site/gui/StaffCodesPage.h"
#include "site/gui/WebEnginePage.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/Platform.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

QLineEdit* MakePageBox(QWidget* parent, const char* name, int left, int top, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    PlaceTwips(box, left, top, width, 285);
    return box;
}

std::string BoxText(const QLineEdit* box) {
    return FromQt(box->text());
}

// Printable ASCII only: 'a' (0x61) comes back as itself, while Tab (0x09) and an accented letter
// such as 0xE9 give 0, as does a key whose text is empty or longer than one unit.
char TypedChar(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.size() != 1 || text[0].unicode() < 0x20 || text[0].unicode() > 0x7E)
        return 0;
    return static_cast<char>(text[0].unicode());
}

void SiteEditorPage::ShowSaveOutcome(const Platform& platform, const SiteSaveResult& saved,
                                     WarningLabel* warning, const std::function<void()>& showUnsaved) {
    // The earlier guard value is put back at the end rather than cleared, so a call from inside an
    // already guarded step leaves that step guarded.
    const bool guard = state_.skipClick;
    state_.skipClick = true;
    if (saved.Saved()) {
        Fill();
    } else {
        showUnsaved();
        warning->Warn(ToQt(saved.message), WarningLabel::Sound::Silent);
        Tell(platform, saved.message, "Site Editor", MsgIcon::Exclamation);
    }
    state_.skipClick = guard;
}

// One case per tab whose page is built; the tab numbers are the editor's
// (2 Infractions, 3 Minor Infractions, 4 Consequences, 5 Special
// Consequences, 6 Admin. Assign., 7 to 10 Options #1 to #4, 11 Staff Codes,
// 12 Web Engine).
SiteEditorPage* MakeSiteEditorPage(int tab, Workspace& ws, SiteEditorState& state, QWidget* parent) {
    switch (tab) {
        case 2:
            return new CodeListPage(ws, state, parent, CodeList::Infractions);
        case 3:
            return new CodeListPage(ws, state, parent, CodeList::Minors);
        case 6:
            return new DirectsPage(ws, state, parent);
        case 4:
            return new ConsequencesPage(ws, state, parent);
        case 5:
            return new SpecialConsequencesPage(ws, state, parent);
        case 11:
            return new StaffCodesPage(ws, state, parent);
        case 7:
            return new Options1Page(ws, state, parent);
        case 8:
            return new Options2Page(ws, state, parent);
        case 9:
            return new Options3Page(ws, state, parent);
        case 10:
            return new Options4Page(ws, state, parent);
        case 12:
            return new WebEnginePage(ws, state, parent);
        default:
            // Other numbers get an empty page rather than null, so the caller can fill, save and
            // print it like the rest.
            return new PendingSiteEditorPage(state, parent);
    }
}

}  // namespace varsen
