// The entries of the files the workstations of a school leave each other in
// the shared folder (FuzzEntries.h): the station claim and markers, the
// user table and its copies, the acknowledgements, the shared notes and the
// recovery records.
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "base/WorkingFolderLock.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "sharing/AckFile.h"
#include "sharing/NotesSync.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "sharing/StationNotices.h"
#include "sharing/UserTable.h"
#include "sharing/UserTableCopies.h"
#include "sharing/requests/RecoveryRecords.h"
#include "store/records/StudentRecord.h"

namespace varsen::fuzz {

namespace {

// Stamps `file` as written a day ago: left by a run long gone, so that no
// reader waits to see whether it is renewed.
void LeftLongAgo(const fs::path& file) {
    // The overload with an error code does not throw: a file that cannot be stamped keeps the time
    // it has, and the entry goes on with it.
    std::error_code ec;
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24), ec);
}

// The name of a note as a side of the notes merge keeps it: its student's
// folder and its name up to the last ".", in lower case.
std::set<std::string> NoteKeys(const Tree& tree, std::string_view folder) {
    // The folder stays part of the key, so keys compare only within one side.
    // "work/N/Ann/General.txt" gives "work/n/ann/general", and "a.b.txt" ends as "a.b". A name
    // without a "." is kept whole, as substr takes npos for the full length. Notes that differ
    // only in case or after the last "." share one key.
    std::set<std::string> keys;
    for (const auto& [entry, bytes] : tree) {
        if (!InFolder(entry, folder) || bytes == "/")
            continue;
        const fs::path note(entry);
        const std::string name = note.filename().string();
        keys.insert(LowerAscii(note.parent_path().string() + "/" + name.substr(0, name.rfind('.'))));
    }
    return keys;
}

}  // namespace

// Takes one station through the life of a claim: it reads its id, meets a claim file and a
// publisher marker holding bytes of the input, then claims, renews and releases. The order is
// fixed, since the claim's file name is built from the id read.
FuzzResult StationClaimEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Edit", "ed");
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    // The parts are the station id file, the claim and the marker. They are indexed without a
    // check, so Parts has to give as many as asked for, even for an empty input.
    const std::vector<std::string_view> parts = Parts(bytes, 3);
    Put(station.Work() / kStationIdFile, parts[0]);
    ws.folderLock.Take(station.Work());
    const std::string id = StationId(ws);
    // The id becomes part of a path in the shared folder. With an id such as "../x" the claim
    // below would land beside that folder, so the entry ends before anything is written under the
    // name.
    if (id.empty() || id.find_first_of("/\\") != std::string::npos) {
        result.broken = "the station id read is no name of a file";
        return result;
    }
    const fs::path claim = station.Shared() / (id + std::string(kStationClaimExtension));
    Put(claim, parts[1]);
    LeftLongAgo(claim);
    const fs::path marker = station.Shared() / ("ed" + std::string(kPublisherMarkerExtension));
    Put(marker, parts[2]);
    // Taken once the input files stand and the id is read, so the comparison at the end sees only
    // what the marker and claim calls change.
    const Tree before = TreeOf(station.root.Path());
    OwnPublisherMarker(ws, marker);
    const StationClaim claimed = ClaimStation(ws, station.Shared());
    // A claim not held is an accepted outcome: it marks the input as damaged, not the run as
    // broken.
    result.damaged = claimed != StationClaim::Held;
    // Runs whatever the claim gave, so a renewal without a held claim is tried too. The check
    // after it sees the claim file as the renewal left it.
    RenewStationClaim(ws, station.Shared(), true);
    if (claimed == StationClaim::Held &&
        (ws.stationClaim.file.parent_path() != station.Shared() || !IsFile(ws.stationClaim.file)))
        result.broken = "the claim held is not in the shared folder";
    // Released before the last tree is taken, so that what the release changes is compared as
    // well. The check that follows reports only when nothing broke earlier, which keeps the first
    // message.
    ReleaseStationClaim(ws, station.Shared());
    if (std::string outside = ChangedOutside(before, TreeOf(station.root.Path()), {"shared", "work"});
        result.broken.empty() && !outside.empty())
        result.broken = "outside the shared and the working folder: " + outside;
    return result;
}

// Reads a table of the input's bytes in two ways: directly, as a list of users, and then under the
// table's lock. The lock may fail on a damaged table, but once held and released it must leave the
// table byte for byte as it was.
FuzzResult UserTableEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Edit", "ed");
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    const std::vector<std::string_view> parts = Parts(bytes, 2);
    const fs::path table = station.Shared() / kUserTableFile;
    Put(table, parts[0]);
    LeftLongAgo(table);
    // An empty second part means no holder file at all, so the lock is also tried on a table that
    // nobody appears to hold.
    if (!parts[1].empty()) {
        Put(station.Shared() / kUserTableHolderFile, parts[1]);
        LeftLongAgo(station.Shared() / kUserTableHolderFile);
    }
    const Tree before = TreeOf(station.root.Path());
    // As the publisher reads it to know a sender, and the log-on a user.
    if (const auto users = ReadUserTable(station.Shared())) {
        FindUser(*users, "ed");
        FindSender(*users, "ed");
        // The limit of eight keeps the number of password checks small, however many users the
        // input's table holds.
        for (std::size_t i = 0; i < users->size() && i < 8; ++i) {
            PasswordKindOf((*users)[i]);
            CheckUserPassword((*users)[i], "e1");
        }
    }
    try {
        // The lock lives inside the try block, so it is gone before the tree below is taken, also
        // when an exception leaves the block.
        UserTableLock lock = TestCntrlHld(ws, station.Shared());
        result.damaged = !lock.Held();
        if (lock.Held()) {
            lock.Read();
            lock.Release();
        }
    } catch (const ProgramEndRequested&) {
        result.broken = "a user table ended the program";
    }
    const Tree after = TreeOf(station.root.Path());
    const std::string tableEntry = "shared/" + std::string(kUserTableFile);
    // The table is compared only when the lock was held; without it, a changed or missing table is
    // not judged here. The entry is looked for before at() is used, because a missing table must
    // be reported as a break too.
    if (std::string outside = ChangedOutside(before, after, {"shared", "program", "work"});
        result.broken.empty() && !outside.empty())
        result.broken = "outside the shared, the program and the working folder: " + outside;
    else if (result.broken.empty() && !result.damaged &&
             (!after.contains(tableEntry) || after.at(tableEntry) != before.at(tableEntry)))
        result.broken = "the lock taken and released changed the table";
    return result;
}

// Puts bytes of the input where copies of the user table are kept and lets the station restore
// one. No restore only marks the input as damaged; a restored table must equal one of the two
// copies exactly.
FuzzResult UserTableCopiesEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Edit", "ed");
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    // The shared folder lost its table; the site's code is given for a copy.
    RemoveFile(station.Shared() / kUserTableFile);
    station.prompter.typed = ws.site.VerificationCode;
    const std::vector<std::string_view> parts = Parts(bytes, 3);
    Put(station.Program() / kUserTableCopy, parts[0]);
    Put(station.Program() / kUserTableCopySeenFile, parts[1]);
    Put(station.Shared() / (std::string(kPostedUserTableCopyPrefix) + "a1b2c3"), parts[2]);
    const Tree before = TreeOf(station.root.Path());
    // The answer is not used: the call only has to cope with the same files before the restore
    // reads them.
    HasUserTableCopy(ws, station.Shared(), PersonsCopy::Offered);
    const bool restored = RestoreNewestUserTableCopy(ws, station.Shared(), PersonsCopy::Offered);
    result.damaged = !restored;
    const Tree after = TreeOf(station.root.Path());
    const std::string tableEntry = "shared/" + std::string(kUserTableFile);
    if (std::string outside = ChangedOutside(before, after, {"shared", "program", "work"}); !outside.empty())
        result.broken = "outside the shared, the program and the working folder: " + outside;
    else if (restored && (!after.contains(tableEntry) ||
                          (after.at(tableEntry) != parts[0] && after.at(tableEntry) != parts[2])))
        result.broken = "the table put back is none of the copies";
    return result;
}

// One check for acknowledgements must use up both files, tell refusals in at most one message box
// and leave the student file unchanged. The tests run in a chain, so only the first rule broken is
// reported.
FuzzResult AcknowledgementsEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Edit", "ed");
    if (!station.root.Made() || !station.OpenRecords())
        return result;
    Workspace& ws = station.ws;
    const std::vector<std::string_view> parts = Parts(bytes, 3);
    Put(station.Shared() / ("ed" + std::string(kAckExtension)), parts[0]);
    if (!parts[1].empty())
        Put(station.Shared() / ("ed" + std::string(kAckReadingExtension)), parts[1]);
    // A question to this station, of a workstation that posted a student.
    if (const auto own = StationMarkerName(ws))
        Put(station.Shared() / (*own + "+1" + std::string(kSequenceRequestExtension)), parts[2]);
    // Two records' length of blanks: the size is a whole number of records, while the content
    // names no student.
    Put(station.Shared() / ("1001" + std::string(kRecoveryRecordExtension)),
        std::string(2 * kStudentRecordLength, ' '));
    const Tree before = TreeOf(station.root.Path());
    CheckForAck(ws);
    const Tree after = TreeOf(station.root.Path());
    if (std::string outside = ChangedOutside(before, after, {"shared", "work"}); !outside.empty())
        result.broken = "outside the shared and the working folder: " + outside;
    else if (station.prompter.messages > 1)
        result.broken = "the refusals were told in " + std::to_string(station.prompter.messages) + " boxes";
    else if (after.contains("shared/ed" + std::string(kAckExtension)) ||
             after.contains("shared/ed" + std::string(kAckReadingExtension)))
        result.broken = "the acknowledgements stay after they were read";
    else if (after.at("work/" + std::string(kStudentFile)) != before.at("work/" + std::string(kStudentFile)))
        result.broken = "an acknowledgement changed the student file";
    return result;
}

// Builds both sides of the notes from the input's lines, runs one merge and checks that each note
// still has a counterpart on its own side. Only names are compared, so a merge may change a note's
// bytes or its ending.
FuzzResult SharedNotesEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Publish", "pat");
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    const std::string shared = "shared/" + std::string(kNotesFolderPrefix) + UpperAscii(ws.dates.VRSDIR);
    const std::string local = "work/" + std::string(kNetNotesFolder);
    // Each line a note: "s" (the shared notes) or "l" (the publisher's
    // copy), the student's folder, "/", the note's name, "=" and its bytes.
    for (std::string_view line : LinesOf(bytes)) {
        // For "sAnn/General.txt=hi" the slash is at 4 and the equals sign at 16, giving the
        // student "Ann", the name "General.txt" and the bytes "hi". Without "=" the position is
        // npos, which is greater than any slash, so the line passes and makes an empty note.
        const std::size_t slash = line.find('/');
        const std::size_t equals = line.find('=');
        if (line.empty() || slash == std::string_view::npos || equals < slash)
            continue;
        const auto student = EntryName(line.substr(1, slash - 1));
        const auto name = EntryName(line.substr(slash + 1, equals - slash - 1));
        if (!student || !name)
            continue;
        // Any first letter other than "s" goes to the publisher's copy, so most random lines still
        // make a note.
        const fs::path folder = station.root / (line[0] == 's' ? shared : local);
        Put(folder / *student / *name,
            equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1));
    }
    const Tree before = TreeOf(station.root.Path());
    SynchComments(ws);
    const Tree after = TreeOf(station.root.Path());
    auto log = [](const std::string& entry) { return entry == "work/" + std::string(kEventLogFile); };
    // Stricter than the other entries: only the two notes folders may change, not the whole shared
    // and working folder. The event log is therefore taken out of both trees first.
    if (std::string outside = ChangedOutside(Without(before, log), Without(after, log), {shared, local});
        !outside.empty()) {
        result.broken = "outside the notes: " + outside;
        return result;
    }
    // No note is lost on either side.
    for (const std::string& side : {shared, local}) {
        const std::set<std::string> kept = NoteKeys(after, side);
        for (const std::string& note : NoteKeys(before, side)) {
            if (result.broken.empty() && !kept.contains(note))
                result.broken = "the note " + note + " is lost";
        }
    }
    return result;
}

// Tries both ends of a recovery in turn, each with its own station. The first two parts are the
// posted record and the name of its file; the last two are the publisher's list and the exceptions
// the workstation reads.
FuzzResult RecoveryRecordsEntry(std::string_view bytes) {
    FuzzResult result;
    const std::vector<std::string_view> parts = Parts(bytes, 4);
    {
        // The publisher takes a student posted for recovery.
        Station station("Publish", "pat");
        if (!station.root.Made() || !station.OpenRecords())
            return result;
        // A part that gives no usable file name falls back to "1004", so the record's bytes are
        // tried all the same.
        const auto number = EntryName(parts[1]);
        Put(station.Shared() / (number.value_or("1004") + std::string(kRecoveryRecordExtension)), parts[0]);
        const Tree before = TreeOf(station.root.Path());
        try {
            TakeRecoveryRecords(station.ws, station.Shared());
        } catch (const ProgramEndRequested&) {
            result.broken = "a recovery record ended the program";
        }
        // Closed before the tree is taken, so that the student file is read as the store leaves
        // it.
        station.ws.store.students.Close();
        const Tree after = TreeOf(station.root.Path());
        const std::string students = "work/" + std::string(kStudentFile);
        // The first three records must stay as they were, while whole new ones may follow: a
        // fourth record passes, half a record does not. A file cut below three records also fails,
        // since compare then sees a shorter text.
        const std::size_t held = 3 * kStudentRecordLength;
        if (std::string outside = ChangedOutside(before, after, {"shared", "work"});
            result.broken.empty() && !outside.empty())
            result.broken = "outside the shared and the working folder: " + outside;
        else if (result.broken.empty() &&
                 (after.at(students).size() % kStudentRecordLength != 0 ||
                  after.at(students).compare(0, held, before.at(students), 0, held) != 0))
            result.broken = "a recovery record changed a student the publisher holds";
    }
    // The block above has ended, so its station is gone before the second one is made. A break
    // found there is returned at once and not overwritten by the second half.
    if (!result.broken.empty())
        return result;
    // A workstation compares its students with the publisher's list.
    Station station("Edit", "ed");
    if (!station.root.Made() || !station.OpenRecords())
        return result;
    Workspace& ws = station.ws;
    Put(station.Work() / kDateFile, "10/15/2026\r\n10/15/2026\r\n");
    const std::string ending = PublishedSetEnding({"CK", 3}, ws.dates.VRSDIR);
    // The published student file is a copy of the station's own, so differences can come only from
    // the list and the exceptions of the input.
    Put(station.Shared() / PublishedStudentFileName({"CK", 3}, ws.dates.VRSDIR),
        ReadFileBytes(station.Work() / kStudentFile).value_or(""));
    Put(station.Shared() / WithEnding(kDateFile, ending), "10/15/2026\r\n");
    Put(station.Shared() / WithEnding(kFullHouseFile, ending), parts[2]);
    Put(station.Shared() / kExceptionsFile, parts[3]);
    const Tree before = TreeOf(station.root.Path());
    try {
        DDRS(ws);
    } catch (const ProgramEndRequested&) {
        result.broken = "the comparison with the publisher's list ended the program";
    }
    const Tree after = TreeOf(station.root.Path());
    const std::string students = "work/" + std::string(kStudentFile);
    if (std::string outside = ChangedOutside(before, after, {"shared", "work"});
        result.broken.empty() && !outside.empty())
        result.broken = "outside the shared and the working folder: " + outside;
    else if (result.broken.empty() && after.at(students) != before.at(students))
        result.broken = "the comparison changed the student file";
    return result;
}

}  // namespace varsen::fuzz
