#pragma once
// Entry batches in the shared folder. A workstation that shares without
// publishing leaves each finished batch there for the publisher, whose entry
// window loads it into its grid and enters it with its own "Done". The state
// of a batch file is its extension, and every move is a rename in the mode's
// folder ("Alt" for infractions, "Mnr" for minor infractions):
//
//   <stem>.wrk  being written          <stem>.put  waiting for the publisher
//   <stem>.del  loaded into the publisher's grid; deleted by its "Done"
//
// The stem is the sender's user id made safe for a file name; "+" signs
// before it or after it tell apart several batches of one user. No rename
// ever lands on an existing file: a name that is taken gives way to the first
// free "+" name.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/EntryBatch.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kInfractionBatchFolder = "Alt";
inline constexpr std::string_view kMinorBatchFolder = "Mnr";
inline constexpr std::string_view kBatchWritingExtension = ".wrk";
inline constexpr std::string_view kBatchWaitingExtension = ".put";
inline constexpr std::string_view kBatchLoadedExtension = ".del";
inline constexpr char kBatchPlus = '+';
// The user id of a workstation that finishes a batch without one.
inline constexpr std::string_view kUnknownUser = "Unknown User";
// A load that would take the grid past this many rows is split ...
inline constexpr int kGridRowsBeforeSplit = 70;
// ... and the grid then takes the lines that bring its counter to this many.
inline constexpr int kGridRowsAfterSplit = 61;

inline constexpr std::string_view kSharingTitle = "VRS Sharing";
inline constexpr std::string_view kNetworkingTitle = "VRS Networking";
inline constexpr std::string_view kEntriesReadyText =
    "Entries from another user are ready to load.\r\r"
    "Double click the name(s) in the frame to add them to your list.";
inline constexpr std::string_view kEntriesNowReadyText =
    "Entries from another user are now ready.\r\r"
    "Double click the name(s) in the frame to add them to your list.";
inline constexpr std::string_view kStillEnteringText =
    "CAUTION, SOMEONE IS STILL ENTERING INFRACTIONS.\r\r"
    "Double click the name(s) in the frame to send a message to the user. (Recommended)\r\r"
    "Or click the Over Ride button to take their current work. (Not recommended)";
inline constexpr std::string_view kSplitTextEnd =
    "'s entries have been split into more than one batch. Click DONE to process them and then load the "
    "next batch.";
inline constexpr std::string_view kOverRideDoneText =
    "Over Ride Completed. Please come back here from home screen.";

// The texts of the publisher's part of the entry window.
inline constexpr std::string_view kOthersEntriesCaption = "Other's Entries:";
inline constexpr std::string_view kCurrentlyWorkingCaption = "Currently Working:";
inline constexpr std::string_view kPreviousEntriesCaption = "Previous Entries:";
inline constexpr std::string_view kPreviousEntriesWarning =
    "You are viewing data that was previously entered. Do not click the 'Done' button unless you feel you "
    "need to re-enter these!  Otherwise, use the 'Cancel' button to exit.";

// The mode's folder in the shared folder; empty when the workstation does not share.
std::filesystem::path BatchFolder(const Workspace& ws, bool minorMode);

// True on a workstation that shares a folder with a publisher without being
// the publisher: its "Done" leaves the batch in the shared folder.
bool LeavesBatchForPublisher(const Workspace& ws);

// True on the publisher of a shared folder: its entry window lists, loads
// and hands back the other users' batches and offers its batch logs.
bool PublishesEntries(const Workspace& ws);

// The user id a batch file's stem names: the stem without its "+" signs,
// with the escapes of a safe file name undone.
std::string SenderOfBatch(std::string_view stem);

struct LeftBatch {
    std::filesystem::path file;  // the waiting batch (".put") that was written
    int error = 0;               // 0, or the file error that kept the batch from the publisher
};

// The non-publisher's part of "Done": writes the batch file's lines as a new
// batch of this user, never touching a batch already there (the publisher
// may be reading it): the lines go into a new ".wrk" file under the first
// stem ("user", "+user", "++user" ...) that no batch file uses, which then
// takes its ".put" name. An empty UserId becomes "Unknown User" first. The
// mode's folder is created when missing; the shared folder never is: while
// it is out of reach (SharingStartUp::SharedFolderInReach, which tells the
// user) nothing is left and the error is kDeviceUnavailable.
LeftBatch LeaveBatchForPublisher(Workspace& ws, const std::vector<std::string>& lines, bool minorMode);

// What a stop while a batch was being left for the publisher left in the
// mode's folder.
enum class LeftState {
    Left,     // a batch of the user holds exactly the lines
    NotLeft,  // nothing of them is with the publisher
    Unknown,  // no such batch is there: it may never have been written, or the publisher took it already
};

// After a stop in LeaveBatchForPublisher: looks in `folder` for a batch of
// `userId` (waiting, loaded or unfinished) holding exactly `lines`. An
// unfinished one takes its waiting name, as the stop kept it from doing; an
// unfinished one that holds only the first of the lines (the stop cut its
// writing short) is removed, so that no publisher takes a part of the batch.
LeftState FindLeftBatch(const std::filesystem::path& folder, std::string_view userId,
                        const std::vector<std::string>& lines);

// True while a batch of this workstation's user (".wrk", ".put" or ".del",
// under any of its "+" names) waits in either mode's folder: the publisher
// has not yet entered it.
bool UserBatchWaiting(const Workspace& ws);

// The publisher's lists: stems of the waiting (".put") and of the unfinished
// (".wrk") batches, each sorted without regard to letter case.
struct AltEntryLists {
    std::vector<std::string> waiting;
    std::vector<std::string> working;
};
AltEntryLists ListAltEntries(const Workspace& ws, bool minorMode);

// One item of "Previous Entries:": the text shown ("09-11 02:05 PM") and the
// batch log it stands for.
struct PreviousEntry {
    std::string item;
    std::filesystem::path file;
    bool operator==(const PreviousEntry&) const = default;
};

struct PublisherSetUp {
    AltEntryLists lists;
    // The batch logs of "Entered Infractions", newest first; nullopt when the
    // folder does not exist (the frame "Previous Entries:" stays hidden).
    std::optional<std::vector<PreviousEntry>> previous;
    bool showOverRide = false;  // an unfinished batch is there
};

// The publisher's window set-up: lists the batch logs, creates the mode's
// folder when missing, and tells the user (through the prompter) when
// batches wait and when a batch is still unfinished. A shared folder out of
// reach (SharingStartUp::SharedFolderInReach, which tells the user) is
// neither listed nor written, and never made anew.
PublisherSetUp PublisherEntrySetUp(Workspace& ws, bool minorMode);

// Relists the mode's folder; says "Entries from another user are now ready."
// when more batches wait than the `waitingBefore` the list showed.
AltEntryLists RefreshAltEntry(Workspace& ws, bool minorMode, std::size_t waitingBefore);

enum class LoadStatus {
    Loaded,     // the whole batch is in `lines`
    Split,      // the first part is in `lines` (maybe none); the rest waits under a "+" name
    Refused,    // the sender is not a known user; the batch waits as it was
    Malformed,  // a line is not a batch line; the batch waits as it was
    Missing,    // no such waiting batch (another load took it)
    FileError,  // a rename or write failed; the batch waits as it was
};

struct LoadedBatch {
    LoadStatus status = LoadStatus::Missing;
    std::vector<std::string> lines;  // batch file lines for the grid, in file order
    int counter = 0;                 // the window's counter after the load
    int error = 0;                   // the file error of FileError
};

// Loads the waiting batch `stem` (an item of the "Other's Entries:" list)
// into the publisher's grid, whose counter stands at `counter`: checks the
// sender against the users the sharing subsystem knows (an unknown one is
// refused, logged in the event log and told), checks every line, splits a
// batch that would take the grid past 70 rows at an entry boundary, and
// gives the part loaded its ".del" name. The caller puts `lines` above the
// grid's rows and then calls RefreshAltEntry.
LoadedBatch LoadAltEntry(Workspace& ws, bool minorMode, std::string_view stem, int counter);

// The entries of batch file lines (a loaded batch or a reloaded log), as the
// grid holds them: a line with a student starts an entry, a line without one
// adds its code to the entry above. Loaded entries have no note.
EntryBatch EntriesFromBatchLines(const std::vector<std::string>& lines);

// Every ".del" batch of the mode's folder waits again under its ".put" name
// (or the first free "+" name). Called when the publisher's window closes
// other than through "Done", and by the publisher's start-up for batches a
// window left loaded when the program stopped. Returns how many were handed
// back.
int HandBackLoadedBatches(Workspace& ws, bool minorMode);

// "Over Ride": the first unfinished (".wrk") batch of the mode's folder waits
// as ".put" (or under the first free "+" name) and the user is told; false
// when there was none (nothing happens). The window then closes, handing
// back what it had loaded.
bool OverRide(Workspace& ws, bool minorMode);

// The item text of a batch log name (day code, "hhmm", the rest): the date
// month first, the time on the 12-hour clock; empty for a name that is not
// a batch log's.
std::string PreviousEntryItem(const Workspace& ws, std::string_view logName);

// The batch logs in "Entered Infractions", newest first; nullopt when the
// folder does not exist.
std::optional<std::vector<PreviousEntry>> ListPreviousEntries(const Workspace& ws);

// The lines of a batch log chosen in "Previous Entries:"; nullopt when it
// cannot be read.
std::optional<std::vector<std::string>> ReloadBatchLog(const PreviousEntry& entry);

}  // namespace varsen
