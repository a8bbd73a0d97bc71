/*
 * Puts the outcome of a dialog's action before the user, a refused input on the warning label and
 * the problems joined into one notice, then hands the close decision back to the caller.
 */
#include "entry/gui/DialogResultView.h"

#include "platform/gui/QtText.h"
#include "platform/gui/WarningLabel.h"
#include "store/Workspace.h"
#include "store/changes/StudentWrites.h"

namespace varsen {

bool ShowDialogResult(Workspace& ws, WarningLabel* warning, const DialogResult& result) {
    if (!result.warning.empty() && warning)
        warning->Warn(ToQt(result.warning));
    if (!result.problems.empty()) {
        std::string text;
        // The separator goes in only once there is text, so two problems give "a\r\nb" with no
        // blank line at either end.
        for (const std::string& problem : result.problems)
            text += (text.empty() ? "" : "\r\n") + problem;
        Tell(ws.platform, text, "VRS", MsgIcon::Exclamation);
    }
    return result.close;
}

}  // namespace varsen
