#include "store/ChangeJournal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/RenameOver.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/JournalFormat.h"
#include "store/NoteSaveMark.h"
#include "store/RequestOutbox.h"
#include "store/StoppedChanges.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SharingFile.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> TextNow(const Workspace& ws, std::string_view name) {
    if (!FileExistsCi(ws.paths.WorkingDir, name))
        return std::nullopt;
    return ReadFileBytes(ResolveFileName(ws.paths.WorkingDir, name));
}

// The bytes that put `lines` on a text file holding `text`, each on a line
// of its own: a stop that cut the file's last line end (or left half of it)
// must not join the first of them to the line before, two lines lost.
std::string LinesPutOn(std::string_view text, const std::vector<std::string>& lines) {
    const std::string_view lineEnd = text.empty() || text.ends_with('\n') ? ""
                                     : text.ends_with('\r')               ? "\n"
                                                                          : "\r\n";
    return std::string(lineEnd) + JoinCrlf(lines);
}

// The record files the journal writes to, opened; why not, when one is missing.
std::optional<std::string> OpenJournalFiles(Workspace& ws, const Journal& journal,
                                            std::array<RecordFile, kFileCount>& files) {
    for (const JournalRecord& record : journal.records) {
        RecordFile& file = files[record.file];
        if (file.IsOpen())
            continue;
        const std::string_view name = kFileNames[record.file];
        if (!FileExistsCi(ws.paths.WorkingDir, name))
            return "there is no " + std::string(name);
        if (int error = file.Open(ws.WorkFile(name), kRecordLengths[record.file]); error != kFileOk)
            StudentFileNotWritten(ws, "ChangeJournal/Open", error);
    }
    return std::nullopt;
}

// Whether record n begins inside the file: a whole record, or the one a
// cut went through, which reads as the bytes the cut left and code 0 after
// them, as the change that journalled it found it.
bool BeginsInFile(const RecordFile& file, long n) {
    return static_cast<std::size_t>(n - 1) * file.RecordLength() < file.FileLength();
}

// A record journalled by its sums, read against what its file holds now:
// holding what it held, it takes the runs; holding what the change leaves,
// it stays. Anything else fits neither (and a record that takes the runs
// must come out as the change left it).
void Resolve(JournalRecord& record, const RecordFile& file) {
    const JournalRecord::Summed& summed = *record.summed;
    const std::string_view now = file.View(record.n);
    record.before = std::string();  // holds neither: matches nothing a record holds
    record.after.clear();
    if (!BeginsInFile(file, record.n))
        return;
    const SumDigits sum = SumOf(now);
    if (SumText(sum) == summed.after) {
        record.before.reset();
        record.after = now;
    } else if (SumText(sum) == summed.before) {
        std::string after(now);
        LayRuns(after, summed.runs);
        if (SumText(SumOf(after)) == summed.after) {
            record.before = std::string(now);
            record.after = std::move(after);
        }
    }
}

// Why the files no longer fit the journal: a record or text file that holds
// neither what it held before the change nor what the change puts there.
// nullopt when every one fits.
std::optional<std::string> Misfit(const Workspace& ws, Journal& journal,
                                  const std::array<RecordFile, kFileCount>& files) {
    for (JournalRecord& record : journal.records) {
        const RecordFile& file = files[record.file];
        if (record.summed)
            Resolve(record, file);
        // A record that stood past the end of the file still does, or was
        // cut part-way by a write of this change that a stop tore.
        const bool inFile = BeginsInFile(file, record.n);
        const std::string_view now = file.View(record.n);
        const bool asBefore = record.before ? inFile && now == *record.before : record.n > file.Count();
        if (!asBefore && (!inFile || now != record.after)) {
            return "record" + NumberText(record.n) + " of " + std::string(kFileNames[record.file]) +
                   " no longer holds what it changed";
        }
    }
    for (JournalText& text : journal.texts) {
        const std::optional<std::string> now = TextNow(ws, text.name);
        const bool fits = text.appended ? ResolveAppend(text, now) : now == text.before || now == text.after;
        if (!fits)
            return text.name + " no longer holds what it changed";
    }
    // A rename is to be made while only its old name exists, and is made
    // once only its new one does.
    for (const JournalRename& rename : journal.renames) {
        std::error_code ec;
        if (fs::exists(rename.from, ec) == fs::exists(rename.to, ec))
            return "the rename of " + rename.from.string() + " to " + rename.to.string() +
                   " no longer fits what is there";
    }
    return std::nullopt;
}

// "Notes" and a year folder's name ("NotesVRS26"), in any letter case.
bool IsNotesFolderName(std::string_view name) {
    const std::string prefix = LowerAscii(kNotesFolderPrefix) + "vrs";
    const std::string lower = LowerAscii(name);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return lower.size() == prefix.size() + 2 && lower.starts_with(prefix) && digit(lower[prefix.size()]) &&
           digit(lower[prefix.size() + 1]);
}

// Whether a rename moves one entry of a year's notes folder to another name
// in the same folder, that folder standing in the working folder or in the
// shared folder the working folder's sharing file names: the only renames
// a change asks for.
bool RenamesInNotesFolder(const Workspace& ws, const JournalRename& rename) {
    const fs::path from = rename.from.lexically_normal(), to = rename.to.lexically_normal();
    const fs::path folder = from.parent_path();
    if (!from.is_absolute() || folder != to.parent_path() || !IsPlainName(from.filename().string()) ||
        !IsPlainName(to.filename().string()) || to.filename().string().size() > NAME_MAX ||
        !IsNotesFolderName(folder.filename().string()))
        return false;
    const fs::path holder = folder.parent_path();
    if (SameFolder(holder, ws.paths.WorkingDir))
        return true;
    const std::string shared = SharingPathOf(ReadSharingFile(ws.paths.WorkingDir).sharedPath);
    return !shared.empty() && SameFolder(holder, fs::path(shared));
}

// Whether a text file or a switch of a change may name `name` in the
// working folder: it is one plain name of that folder, that a file this
// program writes there through a temporary file could bear, and what bears
// it now, if anything, is a file. Anything else would leave the folder, or
// fail the finish at every start.
bool NamesAFileOrNothing(const fs::path& folder, std::string_view name) {
    const std::optional<fs::path> path = ResolveInside(folder, name);
    if (!path)
        return false;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(*path, ec);
    return !fs::exists(status) || fs::is_regular_file(status);
}

// What stands under the name of the text file `name` of the working folder
// that stops a change from being written, and what the user does about it.
std::string TextFileInTheWay(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(ResolveFileName(folder, name), ec);
    const std::string_view what = fs::is_directory(status)      ? "is a folder"
                                  : fs::is_symlink(status)      ? "is a link"
                                  : fs::is_regular_file(status) ? "cannot be read"
                                                                : "is no file";
    return "\"" + PrintableText(name) + "\" in the working folder " + PathShown(folder) + " " +
           std::string(what) + "; move it out of that folder (or let VRS read and write it), then try again";
}

// Why a journal that reads whole is still not to be trusted with these
// files: a text file or switch that names what no file of this program can
// be, a rename outside the notes folder, or a record further past the end
// of its file than the records the change adds there could reach. nullopt
// when it may be finished.
std::optional<std::string> Untrusted(const Workspace& ws, const Journal& journal,
                                     const std::array<RecordFile, kFileCount>& files) {
    const fs::path& folder = ws.paths.WorkingDir;
    for (const JournalText& text : journal.texts) {
        if (!NamesAFileOrNothing(folder, text.name))
            return "it names " + PrintableText(text.name) + ", which can be no file of the working folder";
    }
    for (const JournalSwitch& item : journal.switches) {
        for (const std::string* name : {&item.name, item.staged ? &*item.staged : nullptr, &item.kept}) {
            if (name && !name->empty() && !NamesAFileOrNothing(folder, *name))
                return "it names " + PrintableText(*name) + ", which can be no file of the working folder";
        }
        // A file staged under the name it is to take would be gone once that name's file is kept.
        if (item.staged && LowerAscii(*item.staged) == LowerAscii(item.name))
            return "it switches " + PrintableText(item.name) + " with itself";
    }
    // The renames of a change are apart from each other (JournalledChange::Rename):
    // each tells by its two names alone whether it is made.
    std::vector<fs::path> renamed;
    for (const JournalRename& rename : journal.renames) {
        if (!RenamesInNotesFolder(ws, rename))
            return "the rename of " + rename.from.string() + " to " + rename.to.string() +
                   " leaves the notes folder";
        renamed.push_back(rename.from.lexically_normal());
        renamed.push_back(rename.to.lexically_normal());
    }
    std::sort(renamed.begin(), renamed.end());
    if (std::adjacent_find(renamed.begin(), renamed.end()) != renamed.end())
        return "two of its renames name the same entry";
    std::array<long, kFileCount> records{};
    for (const JournalRecord& record : journal.records)
        ++records[record.file];
    for (const JournalRecord& record : journal.records) {
        if (record.n - files[record.file].Count() > records[record.file])
            return "record" + NumberText(record.n) + " of " + std::string(kFileNames[record.file]) +
                   " lies past what the change could add to the file";
    }
    return std::nullopt;
}

// Makes each rename not made yet; nothing when there are none. The folders
// they were made in, whose file systems are to be flushed.
std::vector<fs::path> MakeRenames(Workspace& ws, const Journal& journal, const std::string& where) {
    std::vector<fs::path> folders;
    for (const JournalRename& rename : journal.renames) {
        std::error_code ec;
        if (!fs::exists(rename.from, ec) && fs::exists(rename.to, ec))
            continue;
        if (int error = RenameNoReplace(rename.from, rename.to); error != kFileOk)
            StudentFileNotWritten(ws, where, error);
        folders.push_back(rename.to.parent_path());
    }
    return folders;
}

// Makes one switch unless it is made already: the staged file gone (it took
// the name), or, for a removal, the file gone. Returns 0 or a file error.
int MakeSwitch(const fs::path& dir, const JournalSwitch& item) {
    const bool present = FileExistsCi(dir, item.name);
    if (item.staged ? !FileExistsCi(dir, *item.staged) : !present)
        return kFileOk;
    if (present && !item.kept.empty()) {
        if (int error = RenameOver(ResolveFileName(dir, item.name), ResolveFileName(dir, item.kept));
            error != kFileOk)
            return error;
    } else if (present && !item.staged) {
        return RemoveFile(ResolveFileName(dir, item.name));
    }
    return item.staged ? RenameOver(ResolveFileName(dir, *item.staged), ResolveFileName(dir, item.name))
                       : kFileOk;
}

// The switches in their order, then one wait for the disk.
void MakeSwitches(Workspace& ws, const std::vector<JournalSwitch>& switches) {
    if (switches.empty())
        return;
    for (const JournalSwitch& item : switches) {
        if (int error = MakeSwitch(ws.paths.WorkingDir, item); error != kFileOk)
            StudentFileNotWritten(ws, "ChangeJournal/Switch", error);
    }
    if (int error = FlushFileSystem(ws.paths.WorkingDir); error != kFileOk)
        StudentFileNotWritten(ws, "ChangeJournal/FlushSwitch", error);
}

// Writes every record and text file as the change leaves it. The number of records written.
long Apply(Workspace& ws, const Journal& journal, std::array<RecordFile, kFileCount>& files) {
    long written = 0;
    for (const JournalRecord& record : journal.records) {
        RecordFile& file = files[record.file];
        if (record.n <= file.Count() && file.View(record.n) == record.after)
            continue;
        if (int error = file.Write(record.n, record.after); error != kFileOk)
            StudentFileNotWritten(ws, "ChangeJournal/Finish", error);
        ++written;
    }
    for (RecordFile& file : files) {
        if (int error = file.Flush(); error != kFileOk)
            StudentFileNotWritten(ws, "ChangeJournal/Flush", error);
        file.Close();
    }
    for (const JournalText& text : journal.texts) {
        if (TextNow(ws, text.name) == text.after)
            continue;
        if (int error = WriteFileAtomic(ResolveFileName(ws.paths.WorkingDir, text.name), text.after);
            error != kFileOk)
            StudentFileNotWritten(ws, "ChangeJournal/FinishText", error);
    }
    if (int error = FlushFileSystems(MakeRenames(ws, journal, "ChangeJournal/FinishRename"));
        error != kFileOk)
        StudentFileNotWritten(ws, "ChangeJournal/FlushRenames", error);
    MakeSwitches(ws, journal.switches);
    return written;
}

// An owner's journal once its records part has been dealt with: the owner's
// lines and the mark of what became of the records.
int LeaveToOwner(const fs::path& file, const Journal& journal, std::string_view mark) {
    std::vector<std::string> lines = journal.ownerLines;
    lines.push_back(std::string(kRecordsMark) + "\t" + std::string(mark));
    return WriteTextFileAtomic(file, lines);
}

// The change as a journal names it; the text is the file's, so it is shown
// as an excerpt, on one line.
std::string WhatOf(const Journal& journal) {
    return journal.what.empty() ? std::string("A change of many records")
                                : PrintableExcerpt(journal.what, kExcerptLength, 1);
}

// The journal kept as ".bad", nothing of it written; the event log says
// why, and the user is told which change did not happen: whether its
// journal is damaged or its files were written since, what the user asked
// for is not there. An owner's journal is told of by its owner, who says
// what became of its work, unless its change asked to be told itself.
void SetAside(Workspace& ws, const fs::path& file, const Journal& journal, const std::string& why) {
    fs::path aside = file;
    aside += kSetAsideExtension;
    if (journal.owned) {
        // The owner's lines stay for the owner, who tells what became of its work.
        std::optional<std::string> bytes = ReadFileBytes(file);
        if (bytes && WriteFileAtomic(aside, *bytes) == kFileOk)
            LeaveToOwner(file, journal, kRecordsSetAside);
    } else {
        std::error_code ec;
        fs::rename(file, aside, ec);
    }
    AppendEvent(ws, WhatOf(journal) + " that was interrupted was not finished, " + why +
                        "; its journal was kept as " + aside.filename().string());
    if (!journal.owned || !journal.tell.empty()) {
        TellStoppedChange(ws,
                          "The program stopped while it was writing a change of many records (" +
                              WhatOf(journal) + "), and it could not be completed: " + why +
                              ". Nothing more of it was written; its journal was kept as \"" +
                              aside.filename().string() +
                              "\". Please look at the records it changes before making it again.",
                          false);
    }
}

// The lines of a change the event log does not hold yet, appended: a
// program stopped after it appended them and before its journal went
// appends none again.
void AppendMissingEventLines(Workspace& ws, const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    const std::vector<std::string> logged =
        ReadTextLines(ws.WorkFile(kEventLogFile)).value_or(std::vector<std::string>{});
    const std::unordered_set<std::string> held(logged.begin(), logged.end());
    std::vector<std::string> missing;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(missing),
                 [&held](const std::string& line) { return !held.contains(line); });
    if (!missing.empty())
        AppendEventLines(ws, missing);
}

// The messages of written changes a stopped program never showed. A note
// that does not read as one, or is larger than any such note, is damage:
// kept aside, logged and told, nothing of it shown.
void TellUntold(Workspace& ws) {
    if (!FileExistsCi(ws.paths.WorkingDir, kUntoldFile))
        return;
    constexpr std::size_t kLargest = std::size_t{64} << 10;
    const OwnFile file = ws.WorkFile(kUntoldFile);
    const std::optional<std::string> bytes = ReadFileBytes(file);
    const std::optional<std::vector<UntoldMessage>> messages =
        bytes && bytes->size() <= kLargest ? ParseUntoldNote(*bytes) : std::nullopt;
    if (!messages) {
        fs::path aside = file;
        aside += kSetAsideExtension;
        std::error_code ec;
        fs::rename(file, aside, ec);
        AppendEvent(ws, "The messages a stopped program left untold could not be read; they were kept as " +
                            aside.filename().string());
        Tell(ws.platform,
             "The program stopped before it could tell you of a change it made, and what it was to tell is "
             "damaged. It was kept as \"" +
                 aside.filename().string() + "\"; the details of the change are in " +
                 std::string(kEventLogFile) + ".",
             "VRS", MsgIcon::Exclamation);
        return;
    }
    for (const UntoldMessage& message : *messages)
        Tell(ws.platform, message.text, message.title, MsgIcon::Exclamation);
    RemoveFile(file);
}

constexpr std::string_view kDamagedJournal = "its journal is damaged";

// What the start tells of a finished change that asked for no words of its own.
std::string DefaultTell(std::string_view what) {
    return FinishedChangeText(PrintableExcerpt(what, kExcerptLength, 1));
}

// What became of one journal file.
enum class JournalEnd { Finished, SetAside, Damaged, Owners };

// Finishes or sets aside the change of one journal file.
JournalEnd FinishJournal(Workspace& ws, const fs::path& file, std::optional<Journal> read,
                         std::string_view unreadWhat = {}) {
    if (!read) {
        Journal unknown;
        unknown.what = unreadWhat;
        SetAside(ws, file, unknown, std::string(kDamagedJournal));
        return JournalEnd::Damaged;
    }
    Journal& journal = *read;
    if (journal.damaged) {
        SetAside(ws, file, journal, std::string(kDamagedJournal));
        return JournalEnd::Damaged;
    }
    if (!journal.written)
        return JournalEnd::Owners;  // an owner's journal whose change was never written: the owner's own
    std::array<RecordFile, kFileCount> files;
    std::optional<std::string> why = OpenJournalFiles(ws, journal, files);
    const std::optional<std::string> untrusted = why ? std::nullopt : Untrusted(ws, journal, files);
    if (!why && !untrusted)
        why = Misfit(ws, journal, files);
    if (why || untrusted) {
        for (RecordFile& open : files)
            open.Close();
        if (untrusted) {
            AppendEvent(ws, WhatOf(journal) + ": " + *untrusted);
            SetAside(ws, file, journal, std::string(kDamagedJournal));
            return JournalEnd::Damaged;
        }
        SetAside(ws, file, journal, *why);
        return JournalEnd::SetAside;
    }
    const long written = Apply(ws, journal, files);
    AppendMissingEventLines(ws, journal.logLines);
    const int error = journal.owned ? LeaveToOwner(file, journal, kRecordsFinished) : RemoveFile(file);
    if (error != kFileOk)
        StudentFileNotWritten(ws, "ChangeJournal/Remove", error);
    AppendEvent(ws, WhatOf(journal) + " that was interrupted was finished (" + std::to_string(written) +
                        " of " + std::to_string(journal.records.size()) + " records written at this start)");
    // Told once, in the words the change left (JournalledChange::TellWhenFinished).
    if (!journal.tell.empty())
        TellStoppedChange(ws, journal.tell, true);
    return JournalEnd::Finished;
}

}  // namespace

InterruptedChanges FinishInterruptedChanges(Workspace& ws) {
    const WriteKindForTesting journalWrites(WriteKind::ChangeJournal);
    InterruptedChanges result;
    auto count = [&result](JournalEnd end) {
        result.finished += end == JournalEnd::Finished;
        result.setAside += end == JournalEnd::SetAside || end == JournalEnd::Damaged;
        result.damaged += end == JournalEnd::Damaged;
    };
    auto read = [&ws](std::string_view name) {
        int error = kFileOk;
        std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(name), error);
        if (!bytes)
            StudentFileNotWritten(ws, "ChangeJournal/Read", error);
        return *bytes;
    };
    if (FileExistsCi(ws.paths.WorkingDir, kMoveJournalFile))
        count(FinishJournal(ws, ws.WorkFile(kMoveJournalFile), ParseMoveJournal(read(kMoveJournalFile)),
                            "Name order: a move"));
    // Only the batch keeps its own lines in its journal, around those of its records.
    for (const auto& [name, kinds] : {std::pair{kChangeJournalFile, JournalKinds::OwnOnly},
                                      std::pair{kBatchJournalFile, JournalKinds::OwnOrOwners}}) {
        if (FileExistsCi(ws.paths.WorkingDir, name))
            count(FinishJournal(ws, ws.WorkFile(name), ParseJournal(read(name), kinds)));
    }
    if (result.finished > 0) {
        for (RecordFile* open : {&ws.store.students, &ws.store.extensions}) {
            if (open->IsOpen())
                open->Refresh();
        }
    }
    TellUntold(ws);
    FinishStoppedNoteSave(ws);
    return result;
}

void AppendChangeEvent(Workspace& ws, const std::string& text) {
    if (ws.store.openChange)
        ws.store.openChange->Log(text);
    else
        AppendEvent(ws, text);
}

void ChangesTold(Workspace& ws) {
    // The journal's own note: a stop before it goes tells its messages again.
    const WriteKindForTesting journalWrites(WriteKind::ChangeJournal);
    if (FileExistsCi(ws.paths.WorkingDir, kUntoldFile))
        RemoveFile(ws.WorkFile(kUntoldFile));
}

void StudentFileNotWritten(Workspace& ws, const std::string& where, int error) {
    Trace(ws, "--- ERROR TRAP - " + where + "/" + std::to_string(error));
    Tell(
        ws.platform,
        "The student file could not be written (" + FileErrorText(error) + "). Please relaunch your program.",
        std::string(kFileErrorTitle), MsgIcon::Critical);
    EndProgram(ws);
}

JournalledChange::JournalledChange(Workspace& ws, std::string what) : ws_(ws), what_(std::move(what)) {
    tell_ = DefaultTell(what_);
    StoreState& store = ws.store;
    // A change whose record files were closed under it has lost its writes
    // and is dropped whatever comes: one begun then (a rebuild from the file
    // as it stands on the disk) stands by itself.
    JournalledChange* open = store.openChange;
    if (open && open->LostItsFiles())
        open = nullptr;
    joined_ = open != nullptr || store.students.Holding() || store.extensions.Holding();
    if (joined_) {
        outer_ = open;
        return;
    }
    store.openChange = this;
    store.students.Hold();
    store.extensions.Hold();
    holdsStudents_ = store.students.Holding();
    holdsExtensions_ = store.extensions.Holding();
    recordCount_ = store.RecordCount;
}

bool JournalledChange::LostItsFiles() const {
    const StoreState& store = ws_.store;
    return (holdsStudents_ && !store.students.Holding()) || (holdsExtensions_ && !store.extensions.Holding());
}

JournalledChange::~JournalledChange() {
    if (open_ && !joined_)
        Drop();
    if (ws_.store.openChange == this)
        ws_.store.openChange = nullptr;
}

void JournalledChange::Rewrite(std::string_view fileName, const std::vector<std::string>& lines) {
    Outer().rewrites_.emplace_back(std::string(fileName), JoinCrlf(lines));
}

void JournalledChange::Log(const std::string& text) {
    std::vector<std::string> lines = EventLines(ws_.Events(), text);
    auto& logLines = Outer().logLines_;
    logLines.insert(logLines.end(), lines.begin(), lines.end());
}

void JournalledChange::TellOnceWritten(std::string message, std::string title) {
    // The message tells of the change, also at the start that finishes it.
    Outer().tell_.clear();
    Outer().untold_.push_back(UntoldLine({std::move(title), std::move(message)}));
}

void JournalledChange::Append(std::string_view fileName, const std::vector<std::string>& lines) {
    auto& appends = Outer().appends_;
    auto it =
        std::find_if(appends.begin(), appends.end(), [&](const auto& a) { return a.first == fileName; });
    if (it == appends.end())
        it = appends.insert(appends.end(), {std::string(fileName), {}});
    it->second.insert(it->second.end(), lines.begin(), lines.end());
}

bool JournalledChange::ReplacesFiles() const {
    return !Outer().switches_.empty();
}

bool JournalledChange::Renames(const fs::path& path) const {
    const fs::path wanted = path.lexically_normal();
    const auto& renames = Outer().renames_;
    return std::any_of(renames.begin(), renames.end(), [&](const auto& rename) {
        return rename.first.lexically_normal() == wanted || rename.second.lexically_normal() == wanted;
    });
}

bool JournalledChange::Rename(const fs::path& from, const fs::path& to) {
    if (Renames(from) || Renames(to))
        return false;
    Outer().renames_.emplace_back(from, to);
    return true;
}

std::string StagedFileName(std::string_view file) {
    return AtomicWriteTempPath(fs::path(std::string(file))).filename().string();
}

void JournalledChange::Replace(std::string_view fileName, std::string_view staged, std::string_view keptAs) {
    Outer().switches_.push_back({std::string(fileName), std::string(staged), std::string(keptAs)});
}

void JournalledChange::Remove(std::string_view fileName, std::string_view keptAs) {
    Outer().switches_.push_back({std::string(fileName), std::nullopt, std::string(keptAs)});
}

void JournalledChange::RewriteBytes(std::string_view fileName, std::string bytes) {
    Outer().rewrites_.emplace_back(std::string(fileName), std::move(bytes));
}

void JournalledChange::Queue(const PublisherRequest& request) {
    Append(kRequestOutboxFile, {OutboxLine(request)});
    Outer().sendsRequests_ = true;
    Outer().queued_.push_back(request);
}

void JournalledChange::Drop() {
    open_ = false;
    if (ws_.store.openChange == this)
        ws_.store.openChange = nullptr;
    StoreState& store = ws_.store;
    store.students.DropHeld();
    store.extensions.DropHeld();
    store.RecordCount = recordCount_;
    if (store.CurrentRecordNumber >= 1 && store.CurrentRecordNumber <= store.students.Count())
        store.CurrentStudent = StudentRecord(store.students.Read(store.CurrentRecordNumber));
}

int JournalledChange::Commit() {
    return joined_ ? kFileOk : Write(ws_.WorkFile(kChangeJournalFile), nullptr);
}

int JournalledChange::CommitInto(const fs::path& journal, const std::vector<std::string>& ownerLines) {
    return joined_ ? kFileOk : Write(journal, &ownerLines);
}

std::string JournalledChange::ErrorText(int error) const {
    const std::string& stoppedBy = Outer().stoppedBy_;
    return stoppedBy.empty() ? FileErrorText(error) : FileErrorText(error) + ": " + stoppedBy;
}

int JournalledChange::Write(const fs::path& file, const std::vector<std::string>* ownerLines) {
    if (!open_)
        return kFileOk;
    stoppedBy_.clear();
    const WriteKindForTesting journalWrites(WriteKind::ChangeJournal);
    StoreState& store = ws_.store;
    std::array<RecordFile*, kFileCount> held = {&store.students, &store.extensions};
    // The untold messages reach their note with the records.
    if (!untold_.empty())
        Append(kUntoldFile, std::exchange(untold_, {}));
    Journal journal;
    journal.what = what_;
    // An owner's change is told of by its owner, which says what became of
    // its work, unless the change asked for words of its own.
    journal.tell = ownerLines && tell_ == DefaultTell(what_) ? std::string() : tell_;
    journal.logLines = logLines_;
    journal.owned = ownerLines != nullptr;
    if (ownerLines)
        journal.ownerLines = *ownerLines;
    std::array<std::vector<RecordFile::HeldRecord>, kFileCount> heldBefore;
    for (std::size_t f = 0; f < kFileCount; ++f)
        heldBefore[f] = held[f]->HeldBefore();
    journal.held.reserve(heldBefore[kStudents].size() + heldBefore[kExtensions].size());
    for (std::size_t f = 0; f < kFileCount; ++f) {
        for (const auto& [n, before] : heldBefore[f]) {
            const std::string_view after = held[f]->View(n);
            if (!before || *before != after)
                journal.held.push_back({f, n, before, after});
        }
    }
    // A change that writes anything notes what it holds beside the data
    // (the identities of its requests), in its own journal.
    if ((asked_ || !queued_.empty()) && (!journal.held.empty() || !rewrites_.empty() || !appends_.empty() ||
                                         !renames_.empty() || !switches_.empty()))
        ws_.Requests().NoteOwnChange(ws_, *this, queued_, what_);
    for (const auto& [name, bytes] : rewrites_) {
        std::optional<std::string> before = TextNow(ws_, name);
        if (before != bytes)
            journal.texts.push_back({name, std::move(before), bytes});
    }
    for (const auto& [name, lines] : appends_) {
        const auto rewritten =
            std::find_if(journal.texts.rbegin(), journal.texts.rend(),
                         [&appended = name](const JournalText& text) { return text.name == appended; });
        if (rewritten != journal.texts.rend()) {
            rewritten->after += LinesPutOn(rewritten->after, lines);
            continue;
        }
        // A file whose lines cannot be read would lose them to the rewrite.
        int readError = kFileOk;
        std::optional<std::string> before =
            FileExistsCi(ws_.paths.WorkingDir, name)
                ? ReadFileBytes(ResolveFileName(ws_.paths.WorkingDir, name), readError)
                : std::nullopt;
        if (readError != kFileOk && readError != kFileNotFound &&
            NamesAFileOrNothing(ws_.paths.WorkingDir, name)) {
            stoppedBy_ = TextFileInTheWay(ws_.paths.WorkingDir, name);
            Drop();
            return readError;
        }
        std::string after = before.value_or(std::string());
        after += LinesPutOn(after, lines);
        JournalText& text =
            journal.texts.emplace_back(JournalText{name, std::move(before), std::move(after)});
        text.appends = true;
    }
    // A text file no file can take the place of (a folder bears its name)
    // stops the change before anything is written: its journal could never
    // be finished.
    for (const JournalText& text : journal.texts) {
        if (!NamesAFileOrNothing(ws_.paths.WorkingDir, text.name)) {
            stoppedBy_ = TextFileInTheWay(ws_.paths.WorkingDir, text.name);
            Drop();
            return kPathFileAccessError;
        }
    }
    for (const auto& [from, to] : renames_)
        journal.renames.push_back({from, to});
    for (const Switch& item : switches_) {
        // A staged file that is not there would switch nothing in: the whole change is dropped.
        if (item.staged && !FileExistsCi(ws_.paths.WorkingDir, *item.staged)) {
            Drop();
            return kFileNotFound;
        }
        journal.switches.push_back({item.name, item.staged, item.keptAs});
    }
    if (LostItsFiles()) {
        Drop();
        return kFileIoError;
    }
    if (ChangeCount(journal) == 0 && !ownerLines) {
        open_ = false;
        ws_.store.openChange = nullptr;
        store.students.WriteHeld();
        store.extensions.WriteHeld();
        if (!journal.logLines.empty())
            AppendEventLines(ws_, journal.logLines);
        return kFileOk;
    }

    // The journal's bytes and its name reach the disk in one wait, before any record is written.
    const fs::path folder = file.parent_path();
    if (int error = WriteFileAtomicInPieces(
            file, [&journal](const PutBytes& put) { return PutJournal(journal, put); }, Flush::Later);
        error != kFileOk) {
        Drop();
        return error;
    }
    if (int error = FlushFileSystem(folder); error != kFileOk) {
        // Not known to be on the disk: the journal goes back to what it was
        // before, and nothing of the change is written.
        if (ownerLines)
            WriteTextFileAtomic(file, *ownerLines, Flush::Later);
        else
            RemoveFile(file);
        Drop();
        return error;
    }
    open_ = false;
    ws_.store.openChange = nullptr;
    std::array<bool, kFileCount> wrote{};
    for (const HeldRecord& record : journal.held)
        wrote[record.file] = true;
    for (RecordFile* f : held) {
        if (int error = f->WriteHeld(); error != kFileOk)
            StudentFileNotWritten(ws_, "ChangeJournal/WriteRecords", error);
    }
    for (const JournalText& text : journal.texts) {
        if (int error =
                WriteFileAtomic(ResolveFileName(ws_.paths.WorkingDir, text.name), text.after, Flush::Later);
            error != kFileOk)
            StudentFileNotWritten(ws_, "ChangeJournal/WriteText", error);
    }
    std::vector<fs::path> systems = MakeRenames(ws_, journal, "ChangeJournal/Rename");
    // Everything the change wrote is on the disk before its journal goes, in
    // one more wait: the one record file it wrote, or else the file system
    // (and that of a folder renamed elsewhere, such as the shared folder).
    int flushed = kFileOk;
    if (journal.texts.empty() && systems.empty() && wrote[kStudents] != wrote[kExtensions])
        flushed = held[wrote[kStudents] ? kStudents : kExtensions]->Flush();
    else if (!journal.texts.empty() || wrote[kStudents] || wrote[kExtensions])
        systems.insert(systems.begin(), folder);
    if (flushed == kFileOk)
        flushed = FlushFileSystems(systems);
    if (flushed != kFileOk)
        StudentFileNotWritten(ws_, "ChangeJournal/FlushRecords", flushed);
    MakeSwitches(ws_, journal.switches);
    // Before the journal goes: a stop in between leaves the next start to append them.
    if (!journal.logLines.empty())
        AppendEventLines(ws_, journal.logLines);
    if (!ownerLines) {
        // A journal that outlives this is finished again at the next start, which writes nothing.
        RemoveFile(file);
    }
    // The change is written: its requests go (and what a stop left waiting before them).
    if (sendsRequests_)
        SendWaitingRequests(ws_, WaitingTold::ChangeMade);
    return kFileOk;
}

}  // namespace varsen
