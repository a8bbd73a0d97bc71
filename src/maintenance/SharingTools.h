#pragma once
// The sharing tools of the utilities window: taking the publisher role from
// the workstation that holds it, a forced download at the next launch, the
// day's switch of the recovery records, the software update and clearing the
// event log. Each asks and tells through the prompter; a tool that ends the
// program ends it through EndProgram.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace varsen {

struct Workspace;

// The first publisher marker ("*.pub", letter case ignored, in name order)
// in `folder`; nullopt when there is none or the folder cannot be read (`ec`
// then says why).
std::optional<std::filesystem::path> FirstPublisherMarker(const std::filesystem::path& folder,
                                                          std::error_code& ec);

// Bump Publisher. After the right verification code the bump-off notice is
// appended and checked, the marker removed and the program ends; otherwise
// it returns what stopped it (told to the user), the marker in place.
enum class BumpOutcome { NoPublisher, Declined, WrongCode, NoticeNotWritten, NotRemoved };
BumpOutcome BumpPublisher(Workspace& ws);

// Takes the publisher's role from the workstation whose marker is `marker`
// (a "*.pub" of the shared folder): the bump-off notice beside it (its name
// with ".off") gets the line `bumper` and is read back, and then the marker
// is removed. The bumped publisher, when it next looks, finds the notice,
// says who bumped it and ends, rather than post its marker again as one
// whose marker was merely lost. `error` is the file error of the step that
// failed; the marker stays where the notice could not be written.
struct BumpOff {
    enum class Outcome { Done, NoticeNotWritten, NotRemoved } outcome = Outcome::Done;
    int error = 0;
};
BumpOff BumpPublisherOff(const std::filesystem::path& marker, const std::string& bumper);

// What Force Download throws away, as its question says it: the entries of
// this workstation's own batches that wait in the shared folder, and the
// changes made here that no request carries (noted at a publisher), by count.
std::string ThrownAwayByForceDownload(const Workspace& ws);

// Force Download: asks, saying what it throws away; then leaves the marker
// that makes the next download take the shared data, asks for a relaunch
// and ends the program. Returns when the user declined (0, nothing
// written), or when the marker could not be made (the file error, after a
// message).
int ForceDownload(Workspace& ws);

// Turn DDRS Off (`off`) or On. Only a publisher or a subscriber switches;
// the others are left as they are.
enum class RecoverySwitchOutcome { NotThisRole, TurnedOff, TurnedOn, Failed };
RecoverySwitchOutcome SwitchRecoveryRecords(Workspace& ws, bool off);

// The version date of a caption: the eight characters that begin six after
// "date:" ("08-15-08" of "VRS 9.7.0 version date: 08-15-08"); empty when
// the caption has no "date:".
std::string CaptionVersionDate(std::string_view caption);

// How this program is updated, as every text about updating says it: Update
// Software's help, the page it opens and the start-up's reminders. A program
// built from source is updated by building the new release.
inline constexpr std::string_view kHowToUpdate =
    "through your distribution's software packages or, for a program built from source, by building its "
    "latest release (bash tools/run.sh)";

// Update Software, for the program whose main window has `mainCaption`:
// records the running version in "updateAttempt.txt", publishes, gives up
// the publisher role (kept while the publication left data unpublished)
// and opens the update page (ws.paths.UpdatePage), then ends the program. Returns when the user declined, or
// when the page could not be opened (the steps before it stay done).
enum class UpdateOutcome { Declined, PageNotOpened, AttemptNotWritten };
UpdateOutcome UpdateSoftware(Workspace& ws, std::string_view mainCaption);

// Clear Log: after the user agrees, the event log starts again with one
// record saying so. False when the user declined or the log was not
// replaced (the user is told).
bool ClearEventLog(Workspace& ws);

}  // namespace varsen
