// Built into every test program of the program's code: while the program
// runs, an action that writes two or more files or records outside a change
// of the change journal fails the test it runs in (base/ActionWrites.h).
// The writes that stand alone by nature are the table below, each with its
// reason; they are not counted. With VARSEN_ACTION_WRITES_LOG set to a file,
// each finding is appended to that file instead (once for each routine and
// place it was called from), for a survey of the whole suite.
#include "support/ActionWritesCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WebFolder.h"
#include "base/WorkFiles.h"
#include "base/WorkingFolderLock.h"
#include "entry/NotesStore.h"
#include "groups/ListExport.h"
#include "groups/PhoneDialer.h"
#include "maintenance/UtilitiesLoad.h"
#include "printing/AttendanceLists.h"
#include "sharing/AckFile.h"
#include "sharing/CopyEngine.h"
#include "sharing/CopyHolds.h"
#include "sharing/LogOn.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "sharing/UserTable.h"
#include "sharing/UserTableCopies.h"
#include "sharing/requests/AppliedRequestFiles.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestProgress.h"
#include "store/PointerFile.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
// Defined only in a build with the address sanitizer whose header is at hand; in any other build
// CodeNameOf gives bare addresses, and nothing else here changes.
#define VARSEN_SYMBOLIZE 1
#endif

namespace varsen::test {

namespace {

// How a row of the table names the files it stands for.
struct Names {
    // Exact, Suffix and Prefix compare the file's name with the row's text. TemporaryName,
    // PublishedName and InNotesFolder have a test of their own and take no text, and
    // InStagedFolder compares the text with the name of the folder that holds the file.
    enum How { None, Exact, Suffix, Prefix, TemporaryName, PublishedName, InNotesFolder, InStagedFolder };
    // Default names have the value None and match no path. Rows for a declared kind carry them,
    // since such rows are found by their kind alone.
    Names() = default;
    Names(How how, std::string_view text) : how(how), text(text) {}
    How how = None;
    // Owned and not a view, because some rows join their text from two parts, as with the
    // extension of a taken request followed by ".old"; a view of that temporary string would
    // dangle once the row is made.
    std::string text;
    // Apart from the two folder cases only the last part of the path is looked at, so a row holds
    // for a file of that name in whichever folder it is written.
    bool Match(const std::filesystem::path& path) const {
        const std::string lowerName = LowerAscii(path.filename().string());
        // Both sides are lowered, so a row may be written as the file is named on the disk: "Log
        // For " also takes a file that begins with "log for ".
        const std::string lower = LowerAscii(text);
        switch (how) {
            case None:
                return false;
            case Exact:
                return lowerName == lower;
            case Suffix:
                return lowerName.ends_with(lower);
            case Prefix:
                return lowerName.starts_with(lower);
            case TemporaryName:
                return IsAtomicWriteTempName(lowerName);
            case PublishedName:
                return IsPublishedName(lowerName);
            case InNotesFolder:
                return InANotesFolder(path);
            case InStagedFolder:
                // Looks at the folder directly above the file and no further up: a file in
                // "<year>.new" matches, one in a subfolder of it does not. Neither side is lowered
                // here, so ".NEW" is another name.
                return path.parent_path().filename().string().ends_with(text);
        }
        // Each enumerator returns inside the switch, so this is reached only by a value outside
        // the enumeration. A new enumerator without a case of its own would also end here and
        // match nothing.
        return false;
    }
    // A file of the notes: under a year's notes folder ("NotesVRS26"), the
    // editors' notes folder or the private notes.
    static bool InANotesFolder(const std::filesystem::path& path) {
        // Walks every folder of the path, so a note in a subfolder of a notes folder counts as a
        // note too. The file's own name is left out by parent_path(), so a file that merely bears
        // such a name does not match.
        for (const std::filesystem::path& part : path.parent_path()) {
            const std::string lower = LowerAscii(part.string());
            // The year's folders differ in their ending and are known by their beginning; the
            // other two names must match whole.
            if (lower.starts_with(LowerAscii(kNotesFolderPrefix)) || lower == LowerAscii(kNetNotesFolder) ||
                lower == LowerAscii(kPrivateNotesFolder))
                return true;
        }
        return false;
    }
    // A file of a publication: "<file>.<sequence>.vrs<year>", or an older
    // version's "<file>.vrs<year>".
    static bool IsPublishedName(std::string_view name) {
        // Expects a name already in lower case, as Match() passes it. The last ".vrs" is taken, so
        // one earlier in the name does no harm.
        const std::size_t year = name.rfind(".vrs");
        // The ending must be ".vrs" and exactly two more characters, with something before it. In
        // "students.12.vrs26" the dot is found at 11 and the length is 17 = 11 + 6; ".vrs26" alone
        // is refused, as it names no file.
        if (year == std::string_view::npos || year == 0 || name.size() != year + 6)
            return false;
        // Starts behind the four characters of ".vrs", at the two characters of the year.
        // "students.vrsab" has the right length and is refused here.
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(year) + 4, name.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    }
};

// A kind of write that leaves nothing half made when the program stops
// beside it. `counted`: the messages between workstations count, all of an
// action's together as one write, so that a change of a record and the
// request that tells the publisher of it are two; a row not counted is left
// out of the count.
struct StandAlone {
    // For Plain the row is found by its names; for every other kind by the kind alone, whatever
    // the file is called.
    WriteKind kind;
    Names names;
    bool counted;
    // A view, so the text must live as long as the table. The rows pass string literals and the
    // constants below; a string joined at run time would not do here.
    std::string_view why;
};

// Shared by the row for writes declared as messages and by the rows that know a message by its
// file extension. Both sorts are counted, and CountWrites() makes one write of them together.
constexpr std::string_view kMessages =
    "a message between workstations (a request, an answer, a student posted for recovery, a batch left "
    "for the publisher, an instant message): written or appended under another name and handed over "
    "whole, so a reader never takes half of it; all of an action's count as one write, so that a change "
    "and the request that tells the publisher of it are two";
// A new kind of marker may take this reason only if its presence alone carries the meaning. A file
// whose contents have to agree with another file does not fit it, and leaving it out of the count
// would hide a change that can stop half made.
constexpr std::string_view kMarker =
    "a marker in the shared folder that tells by its presence alone (signed on, tickled, publisher, "
    "last publisher, bumped off, a copy's hold, a student posted for recovery and the question about "
    "it, recovery stopped for the day); each is written or removed whole, and one a stop leaves is "
    "cleared or broken by its age";
// Kept apart from the markers above because these speak of this workstation's own copy of the data
// and not of who is signed on or publishing.
constexpr std::string_view kCopyMarker =
    "a marker of the copies of the data set (the working folder holds the shared data, a download was "
    "refused, a copy failed in this run): written or removed whole, telling by its presence alone";
// Here the order carries the reason: the marker is removed before the copies are touched and
// written after them. Copies written while the marker still stands would pass for a whole set.
constexpr std::string_view kDailyBackup =
    "the daily backup: a slot's marker is written after its copies and removed before them, so a "
    "slot without its marker is known to be no whole set (maintenance/DailyBackup.h)";
// The reason holds only as long as the spare can be made again from the file it spares; a spare
// holding something of its own would have to be counted.
constexpr std::string_view kSpare =
    "a spare copy of the site, settings or staff file, rewritten whole from the file it spares";
// Holds because the pages are made from the data and never read back as data. A page that became
// the source of something would need a row of its own with another reason.
constexpr std::string_view kWebPages =
    "the web pages and their parts, made again from the data at every publication of the pages, and "
    "the marks of when to make them; no part of the program reads them as data";
constexpr std::string_view kStationSetting =
    "a setting of this workstation (its sharing role and shared folder, switched on or off by a rename, "
    "the default user of its log-on), rewritten whole and read afresh at every start; a log-on a stop "
    "cut short is made again";
constexpr std::string_view kUpdateMarker =
    "a marker for an update of the program (an update due, this workstation newer than the network, an "
    "attempt made): written or removed whole, telling by its presence alone";
// Used both for writes declared as output and for plain files known by ".pdf" or ".csv", so a
// document written without a declaration is still left out of the count.
constexpr std::string_view kOutput =
    "a document or list made for the user from the data, read by no part of the program";

// The names stay empty, so the row can be found only by its kind. Rows are left out of the count
// by default; the row for messages is the one that asks to be counted.
StandAlone Declared(WriteKind kind, std::string_view why, bool counted = false) {
    return {kind, {}, counted, why};
}
// Makes a row for a write whose writer declared no kind, found by the file's name and always left
// out of the count. A text that is too wide, such as a short suffix, would also hide the writes of
// unrelated files.
StandAlone Named(Names::How how, std::string_view name, std::string_view why) {
    return {WriteKind::Plain, {how, name}, false, why};
}
// A file of a message: counted once with the other files of its name.
StandAlone Message(std::string_view extension) {
    // Unlike the rows made by Named(), this one is counted: a request beside the write of a record
    // makes two, while a request and an answer alone make one.
    return {WriteKind::Plain, {Names::Suffix, extension}, true, kMessages};
}

// The one table of writes that stand alone by nature.
const std::vector<StandAlone>& Table() {
    using enum Names::How;
    // Built once, at the first write judged, and never changed after, so RowOf() can hand out
    // pointers into it. The order matters where a file fits two rows, since the first one decides:
    // the row for temporary names stands before the rows for messages, so a message still under a
    // temporary name is not counted.
    static const std::vector<StandAlone> table = {
        // Declared by the writer.
        Declared(WriteKind::ChangeJournal,
                 "the change journal's own writes: its journal is on the disk before any file of the "
                 "change is written, and a start finishes the change from it; the note of the messages of "
                 "written changes goes once they are shown, and a stop before tells them again "
                 "(store/ChangeJournal.h)"),
        Declared(WriteKind::CopySwitch,
                 "files staged under other names and switched into place in an order that the next start "
                 "takes up from whatever step a stop left: a copy's list of renames (copyswitch.dat), "
                 "removable media's mark (backupset.txt), a new year's folder, the merge of a converted "
                 "student file (maindata.merge)"),
        Declared(WriteKind::BatchJournal,
                 "the steps of a batch's Done, each marked in the batch's journal before or with it, so "
                 "that the next start completes a batch stopped part-way: every entry entered once or kept "
                 "as not entered (entry/BatchJournal.h)"),
        Declared(WriteKind::RecordState,
                 "a student record's own state written back, each record by itself: the demerits, level, "
                 "stage and marks the rules work out from the record, its edit mark (in step with the "
                 "publisher, entered and not yet applied), a restart code that no longer fits, the number "
                 "the publisher gives a student without one; what a stop leaves is written at the next "
                 "scan, start or publication"),
        Declared(WriteKind::AppendedStudent,
                 "a student appended to the student file: the end marker is written one record on first and "
                 "the student then over the old marker, so the file reads without the student or with it "
                 "whole"),
        Declared(WriteKind::FolderProbe,
                 "the probe files the folder-rights test makes and removes: no reader takes them"),
        Declared(WriteKind::SharedCopy,
                 "the shared folder's copy of a file of the working folder, rewritten whole from it once "
                 "the change that wrote it is on the disk, and again at the sign-off"),
        Declared(WriteKind::Output, kOutput),
        Declared(WriteKind::Message, kMessages, true),
        Declared(WriteKind::Photos,
                 "students' pictures and the link file that names them: each picture written whole, the "
                 "links written before a picture goes and after one comes, so a stop leaves at worst a "
                 "picture no link names"),
        Declared(WriteKind::InstallFromSource,
                 "a school year's or a data set's files installed into a folder from a source that stays as "
                 "it was (removable media, the shared folder, last year's folder, an archive, a daily "
                 "backup), under the roll-over's marker where it has one: what a stop leaves is installed "
                 "again at the next start or try, the files the folder lacks or all of them"),
        Declared(WriteKind::Housekeeping,
                 "housekeeping that keeps what the files mean, each file by itself: the exceptions file's "
                 "lines older than its week pruned or the shared file's lines taken in (every line a change "
                 "wrote is kept), the site file's verification code hashed in place, the transient files "
                 "of a past year's folder cleared, an input file removed once what it held is written "
                 "(imported again, it writes the same)"),
        // Logs, and names no reader takes.
        Named(Exact, kEventLogFile, "the event log: each record appended whole, after what it tells"),
        Named(Exact, kStartUpLogFile, "the start-up trace: each line appended whole, read by a person only"),
        Named(Prefix, "Log For ",
              "the publisher's monthly log of requests: each line appended whole, read by a person only"),
        Named(TemporaryName, {},
              "a file under a temporary name: no reader takes it, the change or switch that names it "
              "takes it in whole, and a start clears one left behind"),
        // The shared folder's messages and markers (sharing/).
        Message(kRequestExtension),
        Message(kRequestAppendExtension),
        Message(kAckExtension),
        Message(kAckAppendExtension),
        Named(Suffix, kRequestTakenExtension,
              "a request file the publisher took under another name to apply it: each of its lines is "
              "applied in a change of its own, and a file a stop left is taken up again from its "
              "progress note"),
        Named(Suffix, std::string(kRequestTakenExtension) + ".old",
              "a request file the publisher set aside, answered and kept for a person to read; no part "
              "of the program applies it again"),
        Named(Suffix, kRequestAppliedExtension,
              "a request file the publisher applied, kept until a publication holds every request in it: "
              "the memory of applied requests skips what the data holds, so a publisher that takes it up "
              "again applies none of it twice"),
        Named(Suffix, kProgressExtension,
              "the publisher's note of how far it applied the request file it holds, read only by its "
              "next pass over that file"),
        Named(Exact, kAppliedRequestsFile,
              "the publisher's notes of the request files it applies: a note is written in the change "
              "that applies its lines, and goes only after its file, so one a stop leaves names no file"),
        Named(Exact, kRequestsSeenFile,
              "the memory of the requests the data holds, by their identities: written whole with the "
              "change that applies a request or makes one, or before a request applied by itself (a stop "
              "between "
              "leaves that request in doubt and its sender is asked to look at it), carried with the "
              "data set by publications and downloads, so that a request sent again is never applied "
              "twice by whichever workstation publishes"),
        Named(Exact, kRequestsSeenCopyFile,
              "the second copy of that memory, written with it, taken up when the first is damaged"),
        Named(Exact, kRequestsRecentFile,
              "the runs of that memory noted since it was last written whole, rewritten with each change "
              "that applies a request and folded into it once they are many"),
        Named(Exact, kRequestsRecentCopyFile, "the second copy of those runs, written with them"),
        Named(Exact, kUnpublishedChangesFile,
              "the publisher's note in words of its changes that no request carries: appended with each "
              "change, removed once a publication holds them or, told, once the data is replaced"),
        Named(Exact, kOldRequestsSeenFile,
              "an earlier version's memory of applied requests: read until the memory is written again, "
              "and removed by that write"),
        // The requests of this workstation that wait to be sent (store/RequestOutbox.h).
        Named(Prefix, kRequestOutboxFile,
              "the outbox of requests to the publisher: a request goes in before it is sent (with the "
              "change it belongs to, by its journal, when it has one) and leaves only once it stands in "
              "the request file, so that a stop in between sends it again and the publisher applies it "
              "once by its identity; lines that read as no request are kept beside it for a person"),
        Named(Suffix, kSignedOnExtension, kMarker),
        Named(Suffix, kTickleExtension, kMarker),
        Named(Suffix, kPublisherMarkerExtension, kMarker),
        Named(Suffix, kLastPublisherExtension, kMarker),
        Named(Suffix, kBumpOffExtension, kMarker),
        Named(Suffix, kHoldExtension, kMarker),
        Named(Suffix, kRecoveryRecordExtension, kMarker),
        Named(Suffix, kSequenceRequestExtension, kMarker),
        Named(Exact, kRecoveryOffFile, kMarker),
        Named(Suffix, kStationClaimExtension, kMarker),
        Named(Suffix, kStationClaimAsideExtension,
              "a station's claim judged ended, set aside by the run taking it over and removed (or given "
              "its name back when it was another's made meanwhile) at once"),
        Named(Exact, kStationIdFile,
              "this workstation's id, made once and rewritten whole only when a copy of another's folder "
              "takes one of its own"),
        Named(Exact, kPublisherIdFile, "the id this workstation publishes under, rewritten whole"),
        // A publication and the markers of copies (sharing/CopyEngine.h, PublishSequence.h).
        Named(PublishedName, {},
              "a file of a publication in the shared folder: no workstation reads a set before its seal "
              "and the line file that names it after its predecessor, written after every other file of "
              "it; a set no line file names is set aside and removed by a later publication"),
        Named(Exact, kPublishSequenceFile,
              "the publish sequence, rewritten whole: the working folder names a new publication before "
              "the shared folder's line file does, so a stop between leaves a sequence newer than every "
              "publication there, whose data the next publication puts in the line"),
        Named(Exact, kStartOfLineFile,
              "the mark that a roll back's data is a new start of the line of publications: written with "
              "the roll back's change, removed by the publication that publishes that data or by a "
              "download that replaces it; one a stop leaves is removed by the next of these"),
        Named(Exact, kFullHouseFile,
              "the publisher's list of its students' numbers, rewritten whole before each publication "
              "from the student file as it stands"),
        Named(Exact, kSameDataFile, kCopyMarker),
        Named(Exact, kDataRefusedFile, kCopyMarker),
        Named(Exact, kNoPublishFile, kCopyMarker),
        Named(Exact, kNotPublishedFile,
              "the mark that the publisher's data hold what is not published yet: written before a "
              "publication begins and removed once it is told, so a stop leaves it standing and the "
              "next start publishes"),
        // The user table and its lock (sharing/UserTable.h).
        Named(Prefix, "cntrl",
              "the user table and its lock: the lock is the table under another name with its holder's "
              "claim, a new table is exchanged whole under it, and a lock a stop left is broken by its "
              "age"),
        Named(Exact, kUserTableCopy,
              "this workstation's copy of the user table, rewritten whole, taken only when the shared "
              "one is lost"),
        Named(Exact, kUserTableCopySeenFile,
              "when the table in this workstation's copy was seen so, rewritten whole after the copy: one "
              "that speaks of other bytes leaves the copy of unknown age"),
        // Copies made of the data.
        Named(Suffix, ".bkp", kDailyBackup),
        Named(Prefix, kBackupMarkerPrefix, kDailyBackup),
        Named(Exact, kFixedDataDraftFile,
              "the draft of a student file rebuilt record by record: no reader takes it, the change that "
              "switches it in takes it whole, and a start removes one a stop left"),
        Named(Exact, kCleanExtensionFile,
              "the clean copy of the extension file, renewed record by record from the file found sound: "
              "each record a copy of its own"),
        Named(Exact, kSiteBackupFile, kSpare),
        Named(Suffix, ".prv", kSpare),
        // What is made for people to read.
        Named(Suffix, ".htm", kWebPages),
        Named(Suffix, ".web", kWebPages),
        Named(Suffix, ".bld", kWebPages),
        Named(Exact, kPublishWebMarkerFile, kWebPages),
        Named(Exact, kWebDeleteDaysFile, kWebPages),
        Named(Exact, kLastListFile,
              "the phone dialer's list remembered for the next time, written only once its export is on "
              "the disk: a stop between leaves the list remembered before"),
        Named(Exact, kAttendanceWorkFile,
              "the attendance lists' work file: the slip list's lines sorted for printing, made again each "
              "time and read only by the printing that made it"),
        Named(Suffix, ".pdf", kOutput),
        Named(Suffix, ".csv", kOutput),
        // The students' notes (entry/NotesStore.h, student/StudentNotes.h).
        Named(InNotesFolder, {},
              "a student's note: saved whole under its print option's name, later than the notes of its "
              "key it replaces, which go after it, so the newest is the one read and a stop leaves the "
              "note as it was or as saved; deleted by moving it aside after the other notes of its key "
              "went, so a stop leaves it as it was or deleted"),
        // A new year's folder made under its staging name (years/YearFolders.h).
        Named(InStagedFolder, ".new",
              "a file of a new year's folder made under its staging name: no reader takes the folder "
              "before it is switched in whole under the year's name"),
        // This workstation's settings of sharing and log-on (store/formats/SharingFile.h, sharing/LogOn.h).
        Named(Exact, kSharingFile, kStationSetting),
        Named(Exact, kDateFile,
              "the dates of this workstation's last start and backup and its caption, rewritten whole"),
        Named(Exact, kOldSharingFile, kStationSetting),
        Named(Exact, kProfileFile, kStationSetting),
        Named(Exact, kBumperFile,
              "the mark that this workstation's launch gave the publisher's role way to another "
              "publisher, which shows the button that takes it: written or removed whole, telling by its "
              "presence alone"),
        // Where the web pages are made (site/WebEngineSettings.h).
        Named(Prefix, kWebEngineFileName,
              "the web engine's setting (the folder the web pages are made in; switched off, the same "
              "file under another name), rewritten or renamed whole and read afresh each time the pages "
              "are made; the sharing set-up carries it into the shared folder only where that folder has "
              "none"),
        Named(Exact, kNetAdminUpdate,
              "an update of the network administration program, which this program never installs and "
              "only removes"),
        // The pointer to the working folder (store/PointerFile.h).
        Named(Exact, kUpdateDueFile, kUpdateMarker),
        Named(Exact, kUpdatePushFile, kUpdateMarker),
        Named(Exact, kUpdateAttemptFile, kUpdateMarker),
        Named(Exact, kAttemptToUpdateFile, kUpdateMarker),
        Named(Exact, kDataPathFile, "the pointer to the working folder, rewritten whole"),
        Named(Exact, std::string(kSavedPointerPrefix) + std::string(kDataPathFile),
              "the pointer as it stood before a switch to another year's folder, kept to come back by: "
              "written before the pointer is, so a stop between leaves the school where it was"),
    };
    return table;
}

// The row a write falls under; none for a write that counts.
const StandAlone* RowOf(const ActionWrite& write) {
    // The first row that fits wins, so a row added above another can change whether a file is
    // counted.
    for (const StandAlone& row : Table()) {
        // A write with a declared kind is compared by kind only, and its path is not looked at. A
        // plain write is compared by name, and only with plain rows; without that test a row of a
        // declared kind could be tried by its empty names.
        if (write.kind != WriteKind::Plain ? row.kind == write.kind
                                           : row.kind == WriteKind::Plain && row.names.Match(write.path))
            return &row;
    }
    // No row means that the write counts. A new file, or a new kind that has no row yet, is
    // therefore reported as soon as it is written together with another, until the table gives a
    // reason for it.
    return nullptr;
}

// Gives the folder and the file without the rest of the path, so that the text stays short and
// does not depend on where the test made its folder. Record 5 of "maindata.dat" in a folder "data"
// reads "data/maindata.dat record 5".
std::string Shown(const ActionWrite& write) {
    std::string text = write.path.parent_path().filename().string();
    // A path with no folder part gets no slash in front.
    text += (text.empty() ? "" : "/") + write.path.filename().string();
    // Record numbers begin at 1 here; a first record of 0 or less stands for a write of the file
    // as a whole.
    if (write.first <= 0)
        return text;
    // A run of records is named by its ends: first 5 and last 7 give "records 5-7", which
    // CountWrites() counts as three.
    return text + (write.first == write.last
                       ? " record " + std::to_string(write.first)
                       : " records " + std::to_string(write.first) + "-" + std::to_string(write.last));
}

// A function or a place of the code by its name and line, where the
// sanitizer's symbolizer is at hand; else by its address.
std::string CodeNameOf(const void* address) {
#ifdef VARSEN_SYMBOLIZE
    // The symbolizer reads an address as a return address (one byte on):
    // a function's first byte is asked for as the byte after it.
    char text[1024] = {};
    // Asks for the function's name and then its place in the source. The buffer starts out zeroed,
    // so it is still empty if nothing was written into it.
    __sanitizer_symbolize_pc(const_cast<char*>(static_cast<const char*>(address)) + 1, "%f %L", text,
                             sizeof text);
    // With nothing written the code goes on to the plain address below, so a finding still has
    // something to tell it by.
    if (text[0] != '\0')
        return text;
#endif
    // Room for "0x", sixteen digits and the closing zero of a 64-bit address; snprintf cuts the
    // text off if a platform writes more.
    char number[32];
    std::snprintf(number, sizeof number, "%p", address);
    return number;
}

}  // namespace

// Judges one action without reporting anything, and stands outside the unnamed namespaces so that
// other code of the test program can call it. An action that wrote record 5 and two message files
// gives 2: one for the record and one for both messages.
CountedWrites CountWrites(const ActionWrites& action) {
    CountedWrites judged;
    // Turns true at the first message and stays so for the rest of the action. It begins anew with
    // each call, so messages of two actions are never put together.
    bool message = false;
    for (const ActionWrite& write : action.writes) {
        const StandAlone* row = RowOf(write);
        // A row that is not counted drops the write from the number and from the list of names. A
        // write without a row goes on and is counted.
        if (row && !row->counted)
            continue;
        // Every message of the action counts as one write beside the rest.
        if (row && std::exchange(message, true))
            continue;
        // A run of records counts each of them, because a stop can fall between any two: records 5
        // to 7 add 7 - 5 + 1 = 3. A whole file adds 1.
        judged.count += write.first > 0 ? static_cast<std::size_t>(write.last - write.first + 1) : 1;
        // Names only what was counted, so of several messages the text shows the first. The list
        // can be shorter than the count, since a run of records is one name.
        judged.writes.push_back(Shown(write));
    }
    return judged;
}

namespace {

// Called with the writes of one action. One counted write is in order; from two on the action is a
// finding, which goes either to the log named in the environment or to the running test as a
// failure.
void ReportActionWrites(const ActionWrites& action) {
    const CountedWrites judged = CountWrites(action);
    const std::size_t count = judged.count;
    std::string counted;
    for (const std::string& write : judged.writes)
        counted += (counted.empty() ? "" : ", ") + write;
    // A single entry can be enough to go past this: one write of records 5 and 6 counts as two.
    // The code addresses are looked up only after this point, for a finding.
    if (count < 2)
        return;
    const std::string entry = CodeNameOf(action.entry);
    const std::string from = CodeNameOf(action.callSite);
    const std::string text = "One action wrote " + std::to_string(count) +
                             " files or records outside a change: " + entry + ", called from " + from +
                             ", wrote " + counted;
    // Unset and empty mean the same, that the test is to fail. The variable is read again at each
    // finding.
    if (const char* log = std::getenv("VARSEN_ACTION_WRITES_LOG"); log && *log) {
        // One lock for every thread of the program. It covers the set below and the append to the
        // file as well, so the lines of two threads do not mix.
        static std::mutex guard;
        // Lives as long as the program runs. Each test program starts with an empty set, so two
        // programs that share a log can both write the same finding.
        static std::set<std::string> told;
        const std::lock_guard lock(guard);
        // The key is the routine and the place it was called from, without the files written. A
        // later action from the same place is passed over even if it wrote other files, so the log
        // shows the first case of each.
        if (!told.insert(entry + "|" + from).second)
            return;
        // GoogleTest gives null when no test is running, as during the set-up of a whole suite;
        // the line then says so in place of a name.
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // The stream is a temporary that is closed at the end of this statement, so each line is
        // handed to the file before the test goes on. Appending keeps what earlier programs of the
        // same survey wrote.
        std::ofstream(log, std::ios::app)
            << (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(no test)"))
            << "\t" << text << "\n";
        // Leaves without a failure, so that a survey runs through the whole suite and findings do
        // not turn tests red.
        return;
    }
    // Marks the running test as failed but does not leave it: the action has already written its
    // files, and the test goes on to its own checks.
    ADD_FAILURE() << text;
}

// Constructed before main() runs, so the check stands before the first test begins. Nothing calls
// ReportActionWrites() by name; it is reached only through this object. Linked from a static
// library, the object could be left out without any error if nothing else in here were used, and
// the check would be gone.
const CheckActionWritesForTesting g_actionWritesCheck(ReportActionWrites);

}  // namespace

}  // namespace varsen::test
