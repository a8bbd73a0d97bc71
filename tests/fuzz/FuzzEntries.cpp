/*
 * Feeds arbitrary bytes to the program's own readers and start-up steps as if they were files
 * found on disk, and checks rules that must hold whatever the bytes are. An entry builds a
 * temporary Root, lays its files there, takes a Tree of it, runs the real code and compares the
 * folder with that Tree. A broken rule is described in result.broken, which stays empty otherwise;
 * damaged, finished and ended only record what became of the input. If the Root cannot be made, an
 * entry returns an empty result. FindFuzzEntry picks an entry by its name.
 */
#include "fuzz/FuzzEntries.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "fuzz/FuzzSupport.h"
#include "maintenance/MediaCopy.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "sharing/requests/RequestsSeen.h"
#include "store/ChangeJournal.h"
#include "store/JournalFormat.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "store/records/StudentRecord.h"

namespace varsen::fuzz {

namespace {

bool IsJournalFile(const std::string& name) {
    for (std::string_view journal : {kChangeJournalFile, kMoveJournalFile, kBatchJournalFile}) {
        // A prefix match, so a file whose name continues after the journal's name counts as well;
        // the event log must match exactly.
        if (name.starts_with(std::string("work/") + std::string(journal)))
            return true;
    }
    return name == "work/" + std::string(kEventLogFile);
}

// A journal file finished as the start-up finishes it (its bytes
// WithFolders), and what must hold whatever it held: nothing changes
// outside the working folder, a journal set aside leaves every other file
// as it was, no journal ends the program (it would at every start, until
// someone removed it by hand), and a journal of its own (all but the
// batch's, whose owner tells what became of its work) is gone from its
// place, finished or set aside, and the user told of one set aside.
FuzzResult FinishJournalFile(std::string_view name, std::string_view bytes, bool close = false) {
    FuzzResult result;
    Root root;
    if (!root.Made())
        return result;
    LayWorkingFolder(root);
    std::string journal = WithFolders(bytes, root);
    // A mutated input would hardly ever carry the right count and sum, so closing it here lets its
    // items get past that check.
    if (close) {
        // As a writer closes it: the count of its items and the sum of every byte before.
        if (!journal.empty() && !journal.ends_with('\n'))
            journal += "\r\n";
        // An unfinished last line has been ended above, or Written would run on into it. The
        // right-hand side is complete before it is appended, so the sum does not cover the Written
        // line itself.
        journal += "Written\t" + std::to_string(ItemCount(ParseJournal(journal, JournalKinds::OwnOrOwners))) +
                   "\t" + JournalSum(journal) + "\r\n";
    }
    Put(root / "work" / name, journal);
    const Tree before = TreeOf(root.Path());
    FixedClock clock;
    CountingPrompter prompter;
    Workspace ws;
    Wire(ws, root / "work", clock);
    // Set after Wire, so that this counting prompter is the one in use when the journal is
    // finished.
    ws.platform.prompter = &prompter;
    InterruptedChanges done;
    try {
        done = FinishInterruptedChanges(ws);
    } catch (const ProgramEndRequested&) {
        // done keeps its initial values in this case, so the checks that rely on it are skipped
        // when ended is set.
        result.ended = true;
        result.broken = "a journal ended the program";
    }
    result.damaged = done.damaged > 0;
    result.finished = done.finished > 0;
    const Tree after = TreeOf(root.Path());
    auto inWork = [](const std::string& entry) { return entry == "work" || entry.starts_with("work/"); };
    if (std::string outside = Difference(Without(before, inWork), Without(after, inWork)); !outside.empty())
        result.broken = "outside the working folder: " + outside;
    else if (done.finished == 0 && !result.ended) {
        // With nothing finished, only the journals and the event log may differ; both are taken
        // out before comparing.
        if (std::string inside = Difference(Without(before, IsJournalFile), Without(after, IsJournalFile));
            !inside.empty())
            result.broken = "a journal not finished wrote: " + inside;
    }
    const bool own = name != kBatchJournalFile;
    if (result.broken.empty() && own && !result.ended) {
        std::error_code ec;
        if (fs::exists(root / "work" / name, ec))
            result.broken = "the journal was left in its place";
        else if (done.setAside > 0 && prompter.messages == 0)
            result.broken = "a journal was set aside without a word";
    }
    return result;
}

}  // namespace

FuzzResult ChangeJournalEntry(std::string_view bytes) {
    // The first byte chooses the run: bit 1 takes the batch journal instead of the change journal,
    // bit 0 closes it. So 0x03 is a closed batch journal and 0x00 a change journal left as it is.
    // Empty input counts as mode 0 and is not cut, because substr(1) would throw on it.
    const unsigned char mode = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    return FinishJournalFile(mode & 2 ? kBatchJournalFile : kChangeJournalFile,
                             bytes.empty() ? bytes : bytes.substr(1), (mode & 1) != 0);
}

FuzzResult MoveJournalEntry(std::string_view bytes) {
    // No mode byte here: the whole input is the journal, and it is not closed.
    return FinishJournalFile(kMoveJournalFile, bytes);
}

FuzzResult BackupMarkEntry(std::string_view bytes) {
    FuzzResult result;
    Root root;
    if (!root.Made())
        return result;
    // One temporary has a finished file to replace and the other has none, so a switch can both
    // replace and create. The temporaries in sub and beside the folder must stay, whatever names
    // the mark holds.
    Put(root / "media" / "maindata.dat", "the backup");
    Put(root / "media" / "maindata.dat.tmp", "the next backup");
    Put(root / "media" / "extend.dat.tmp", "the next backup");
    Put(root / "media" / "sub" / "maindata.dat.tmp", "in a folder of the backup");
    Put(root / "other.dat", "beside the backup");
    Put(root / "other.dat.tmp", "an intruder's");
    Put(root / "media" / kBackupSetMarkFile, bytes);
    const Tree before = TreeOf(root.Path());
    const BackupSetState state = SettleBackupSet(root / "media");
    result.damaged = state == BackupSetState::Damaged;
    const Tree after = TreeOf(root.Path());
    // Only a temporary of the folder itself may take its name, or go.
    auto switched = [](const std::string& entry) {
        // Position 6 is just past "media/", so a further slash means a deeper entry.
        // media/maindata.dat may change, while media/sub/maindata.dat.tmp and the folder media/sub
        // itself stay in the comparison.
        return entry.starts_with("media/") && entry.find('/', 6) == std::string::npos && entry != "media/sub";
    };
    if (std::string outside = Difference(Without(before, switched), Without(after, switched));
        !outside.empty())
        result.broken = "outside the backup folder: " + outside;
    else if (result.damaged && before != after)
        result.broken = "a damaged mark switched " + Difference(before, after);
    return result;
}

FuzzResult OpeningEntry(std::string_view bytes) {
    FuzzResult result;
    Root root;
    if (!root.Made())
        return result;
    LayWorkingFolder(root);
    std::size_t students = 0;
    if (bytes.size() >= 2) {
        // Two bytes, low one first, give the length of the student file: 03 00 followed by ten
        // bytes makes 3 bytes of student file and 7 of extension file. Input shorter than two
        // bytes goes to the extension file whole.
        students = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
        bytes.remove_prefix(2);
    }
    // A length beyond what is left is cut down, which leaves the extension file empty.
    students = std::min(students, bytes.size());
    Put(root / "work" / kStudentFile, bytes.substr(0, students));
    Put(root / "work" / kExtensionFile, bytes.substr(students));
    const Tree before = TreeOf(root.Path());
    FixedClock clock;
    // The second start gets a new Workspace but the same folder, so it reads whatever the first
    // one left behind.
    for (int start = 0; start < 2; ++start) {
        Workspace ws;
        Wire(ws, root / "work", clock);
        try {
            OpenFiles(ws, OpenMode::Normal);
        } catch (const ProgramEndRequested&) {
            // Unlike a journal, damaged data files may end the program; this is noted but does not
            // count as broken.
            result.ended = true;
        }
    }
    // The program folder takes the start-up's trace.
    auto own = [](const std::string& entry) {
        return entry == "work" || entry.starts_with("work/") || entry.starts_with("program/");
    };
    if (std::string outside = Difference(Without(before, own), Without(TreeOf(root.Path()), own));
        !outside.empty())
        result.broken = "outside the working folder: " + outside;
    return result;
}

namespace {

// `bytes` as the memory file `name` of a working folder that holds no other.
FuzzResult ReadMemoryFile(std::string_view name, std::string_view bytes) {
    FuzzResult result;
    Root root;
    if (!root.Made())
        return result;
    const fs::path work = root / "work";
    Put(work / name, bytes);
    Workspace ws;
    ws.paths.WorkingDir = work;
    RequestsSeen seen = RequestsSeen::Read(ws);
    result.damaged = !seen.Sound();
    const Tree before = TreeOf(root.Path());
    if (result.damaged) {
        // A damaged memory must ignore the note, and writing it must report success while leaving
        // the folder exactly as it was.
        seen.Note("ed", "abc-1");
        if (seen.Seen("ed", "abc-1"))
            result.broken = "a damaged memory took a note";
        else if (seen.WriteNow(ws) != kFileOk || TreeOf(root.Path()) != before)
            result.broken = "a damaged memory was written";
        return result;
    }
    // Written back whole, it reads as the same memory.
    const std::vector<std::string> lines = seen.Lines();
    if (seen.WriteNow(ws) != kFileOk) {
        result.broken = "a sound memory could not be written";
        return result;
    }
    const RequestsSeen back = RequestsSeen::Read(ws);
    // Taking up a copy counts as a failure as well, since the file just written should be readable
    // by itself.
    if (!back.Sound() || back.TookUpCopy())
        result.broken = "the memory written back reads as damaged: " + back.Damage();
    else if (back.Lines() != lines)
        result.broken = "the memory written back is another memory";
    return result;
}

}  // namespace

FuzzResult RequestsSeenEntry(std::string_view bytes) {
    FuzzResult result = ReadMemoryFile(kRequestsSeenFile, bytes);
    // The same bytes are tried under the old file name only if the first run held, so its message
    // is not replaced. The damaged flag stays that of the first run.
    if (result.broken.empty()) {
        const FuzzResult earlier = ReadMemoryFile(kOldRequestsSeenFile, bytes);
        if (!earlier.broken.empty())
            result.broken = "as an earlier version's file: " + earlier.broken;
    }
    return result;
}

const FuzzEntry* FindFuzzEntry(std::string_view name) {
    // Iterates by reference, so the returned pointer leads into kFuzzEntries itself and not to a
    // copy; an unknown name gives null, which the caller must check.
    for (const FuzzEntry& entry : kFuzzEntries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

}  // namespace varsen::fuzz
