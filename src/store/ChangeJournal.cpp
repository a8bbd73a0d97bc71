#include "store/ChangeJournal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/PublisherRequests.h"
#include "base/RenameOver.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/JournalFormat.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

// The requests to the publisher made during a change, sent when it is written.
class HeldRequests final : public PublisherRequests {
public:
    explicit HeldRequests(PublisherRequests* next) : next_(next) {}
    PublisherRequests* Next() const { return next_; }

    void SendRequest(Workspace&, const std::string& code, const std::string& senderId,
                     const std::vector<std::string>& fields) override {
        held_.push_back({code, senderId, fields});
    }
    // Hands every held request on, in the order made; ws.requests is the next one again.
    void Send(Workspace& ws) {
        for (const Held& request : held_)
            ws.Requests().SendRequest(ws, request.code, request.senderId, request.fields);
        held_.clear();
    }

private:
    struct Held {
        std::string code;
        std::string senderId;
        std::vector<std::string> fields;
    };
    PublisherRequests* next_;
    std::vector<Held> held_;
};

namespace {

namespace fs = std::filesystem;

std::optional<std::string> TextNow(const Workspace& ws, std::string_view name) {
    if (!FileExistsCi(ws.paths.WorkingDir, name))
        return std::nullopt;
    return ReadFileBytes(ResolveFileName(ws.paths.WorkingDir, name));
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

// A record journalled by its sums, read against what its file holds now:
// holding what it held, it takes the runs; holding what the change leaves,
// it stays. Anything else fits neither (and a record that takes the runs
// must come out as the change left it).
void Resolve(JournalRecord& record, const RecordFile& file) {
    const JournalRecord::Summed& summed = *record.summed;
    const std::string_view now = file.View(record.n);
    record.before = std::string();  // holds neither: matches nothing a record holds
    record.after.clear();
    if (record.n > file.Count())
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
        const bool absent = record.n > file.Count();
        const std::string_view now = file.View(record.n);
        const bool asBefore = record.before ? !absent && now == *record.before : absent;
        if (!asBefore && (absent || now != record.after)) {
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

std::string WhatOf(const Journal& journal) {
    return journal.what.empty() ? std::string("A change of many records") : journal.what;
}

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
    if (!journal.tell.empty()) {
        Tell(ws.platform,
             "The program stopped while it was writing a change of many records (" + WhatOf(journal) +
                 "), and it could not be completed: " + why +
                 ". Nothing more of it was written; its journal was kept as \"" + aside.filename().string() +
                 "\". Please look at the records it changes before making it again.",
             "VRS", MsgIcon::Exclamation);
    }
}

// Finishes or sets aside the change of one journal file. True when it was finished.
std::optional<bool> FinishJournal(Workspace& ws, const fs::path& file, std::optional<Journal> read,
                                  std::string_view unreadWhat = {}) {
    if (!read) {
        Journal unknown;
        unknown.what = unreadWhat;
        SetAside(ws, file, unknown, "its journal is damaged");
        return false;
    }
    Journal& journal = *read;
    if (journal.damaged) {
        SetAside(ws, file, journal, "its journal is damaged");
        return false;
    }
    if (!journal.written)
        return std::nullopt;  // an owner's journal whose change was never written: the owner's own
    std::array<RecordFile, kFileCount> files;
    std::optional<std::string> why = OpenJournalFiles(ws, journal, files);
    if (!why)
        why = Misfit(ws, journal, files);
    if (why) {
        for (RecordFile& open : files)
            open.Close();
        SetAside(ws, file, journal, *why);
        return false;
    }
    const long written = Apply(ws, journal, files);
    const int error = journal.owned ? LeaveToOwner(file, journal, kRecordsFinished) : RemoveFile(file);
    if (error != kFileOk)
        StudentFileNotWritten(ws, "ChangeJournal/Remove", error);
    AppendEvent(ws, WhatOf(journal) + " that was interrupted was finished (" + std::to_string(written) +
                        " of " + std::to_string(journal.records.size()) + " records written at this start)");
    if (!journal.tell.empty())
        Tell(ws.platform, journal.tell, "VRS", MsgIcon::Information);
    return true;
}

}  // namespace

InterruptedChanges FinishInterruptedChanges(Workspace& ws) {
    InterruptedChanges result;
    auto count = [&result](std::optional<bool> finished) {
        if (finished)
            ++(*finished ? result.finished : result.setAside);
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
    for (std::string_view name : {kChangeJournalFile, kBatchJournalFile}) {
        if (FileExistsCi(ws.paths.WorkingDir, name))
            count(FinishJournal(ws, ws.WorkFile(name), ParseJournal(read(name))));
    }
    if (result.finished > 0) {
        for (RecordFile* open : {&ws.store.students, &ws.store.extensions}) {
            if (open->IsOpen())
                open->Refresh();
        }
    }
    return result;
}

void StudentFileNotWritten(Workspace& ws, const std::string& where, int error) {
    Trace(ws, "--- ERROR TRAP - " + where + "/" + std::to_string(error));
    Tell(ws.platform,
         "The student file could not be written (file error " + std::to_string(error) +
             "). Please relaunch your program.",
         std::string(kFileErrorTitle), MsgIcon::Critical);
    EndProgram(ws);
}

JournalledChange::JournalledChange(Workspace& ws, std::string what) : ws_(ws), what_(std::move(what)) {
    StoreState& store = ws.store;
    joined_ = store.openChange != nullptr || store.students.Holding() || store.extensions.Holding();
    if (joined_) {
        outer_ = store.openChange;
        return;
    }
    store.openChange = this;
    store.students.Hold();
    store.extensions.Hold();
    holdsStudents_ = store.students.Holding();
    holdsExtensions_ = store.extensions.Holding();
    recordCount_ = store.RecordCount;
    requests_ = std::make_unique<HeldRequests>(ws.requests);
    ws.requests = requests_.get();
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

void JournalledChange::Append(std::string_view fileName, const std::vector<std::string>& lines) {
    auto& appends = Outer().appends_;
    auto it =
        std::find_if(appends.begin(), appends.end(), [&](const auto& a) { return a.first == fileName; });
    if (it == appends.end())
        it = appends.insert(appends.end(), {std::string(fileName), {}});
    it->second.insert(it->second.end(), lines.begin(), lines.end());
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

void JournalledChange::Drop() {
    open_ = false;
    if (ws_.store.openChange == this)
        ws_.store.openChange = nullptr;
    StoreState& store = ws_.store;
    store.students.DropHeld();
    store.extensions.DropHeld();
    ws_.requests = requests_->Next();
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

int JournalledChange::Write(const fs::path& file, const std::vector<std::string>* ownerLines) {
    if (!open_)
        return kFileOk;
    StoreState& store = ws_.store;
    std::array<RecordFile*, kFileCount> held = {&store.students, &store.extensions};
    Journal journal;
    journal.what = what_;
    journal.tell = tell_;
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
            rewritten->after += JoinCrlf(lines);
            continue;
        }
        std::optional<std::string> before = TextNow(ws_, name);
        std::string after = before.value_or(std::string()) + JoinCrlf(lines);
        JournalText& text =
            journal.texts.emplace_back(JournalText{name, std::move(before), std::move(after)});
        text.appends = true;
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
    // A file that was closed or reloaded while it held the change has lost it.
    if ((holdsStudents_ && !store.students.Holding()) || (holdsExtensions_ && !store.extensions.Holding())) {
        Drop();
        return kFileIoError;
    }
    if (ItemCount(journal) == 0 && !ownerLines) {
        open_ = false;
        ws_.store.openChange = nullptr;
        store.students.WriteHeld();
        store.extensions.WriteHeld();
        ws_.requests = requests_->Next();
        requests_->Send(ws_);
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
    ws_.requests = requests_->Next();
    requests_->Send(ws_);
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
    if (!ownerLines) {
        // A journal that outlives this is finished again at the next start, which writes nothing.
        RemoveFile(file);
    }
    return kFileOk;
}

}  // namespace varsen
