#include "site/gui/OptionPages34.h"
#include "site/gui/SiteEditorPage.h"

namespace varsen {

// One case per tab whose page is built; the tab numbers are the editor's
// (2 Infractions, 3 Minor Infractions, 4 Consequences, 5 Special
// Consequences, 6 Admin. Assign., 7 to 10 Options #1 to #4, 11 Staff Codes,
// 12 Web Engine).
SiteEditorPage* MakeSiteEditorPage(int tab, Workspace& ws, SiteEditorState& state, QWidget* parent) {
    (void)ws;
    switch (tab) {
        case 9:
            return new Options3Page(ws, state, parent);
        case 10:
            return new Options4Page(ws, state, parent);
        default:
            return new PendingSiteEditorPage(state, parent);
    }
}

}  // namespace varsen
