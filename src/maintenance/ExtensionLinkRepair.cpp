#include "maintenance/ExtensionLinkRepair.h"

#include <set>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/changes/StudentWrites.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

constexpr std::size_t kCellsLength = kExtensionCells * kHistoryCellLength;  // 112
constexpr std::size_t kOwnerAt = kCellsLength + 1;                          // after the "/" at 113
constexpr std::size_t kRepairSlashAt = kCellsLength + kHistoryCellLength;  // the "/" at 121 after a 15th cell
constexpr std::size_t kShortOwnerLength = 5;
constexpr std::size_t kDateAt = 6;  // the day code: characters 7-8 of a cell
constexpr std::size_t kDateLength = 2;
constexpr std::string_view kExtensionLinkRepairLineEnd = "\r\n";
constexpr std::string_view kNoLink = "////////";
constexpr std::string_view kNoDate = "ZZ";

// A record's text laid out as every record of the file: blank-padded, the
// line end in its last two places.
std::string RecordText(std::string text) {
    const std::size_t body = kExtensionRecordLength - kExtensionLinkRepairLineEnd.size();
    text.resize(body, ' ');
    return text + std::string(kExtensionLinkRepairLineEnd);
}

// The owner's name key: the 13 characters after the "/" behind the cells, or
// the 5 that follow the "/" behind a fifteenth cell.
std::string NameKey(const std::string& record) {
    if (record.size() > kRepairSlashAt && record[kRepairSlashAt] == '/')
        return record.substr(kRepairSlashAt + 1, kShortOwnerLength);
    return record.size() > kOwnerAt ? record.substr(kOwnerAt, kExtensionOwnerLength) : std::string();
}

bool CarriesEvents(std::string_view record) {
    return !record.empty() && record[0] != '/' && !HasExtensionLinkMark(record);
}

class LinkRepair {
public:
    explicit LinkRepair(Workspace& ws)
        : ws_(ws), file_(ws.store.extensions), progress_(ws.platform.progress) {}

    LinkRepairResult Run() {
        last_ = ExtensionRecord(file_.Read(1)).CounterValue();
        if (last_ < 2)
            return result_;
        if (!KeepCopy())
            return result_;
        // Every record the passes change, and the log of what each held,
        // in one change: a stop part-way would leave a chain half relinked.
        JournalledChange change(ws_, "Check Extension Linking: the repair of the extension file's links");
        Show("Check and Repair Extension Linking");
        for (long r = last_; r >= 2 && Going(); --r) {
            Step(r);
            RelinkDropped(r);
        }
        Show("Verifying Extensions");
        for (long v = last_; v >= 2 && Going(); --v) {
            Step(v);
            CheckDates(v);
        }
        Show("Checking for Duplicate Extension Linking");
        last_ = ExtensionRecord(file_.Read(1)).CounterValue();
        for (long v = last_; v >= 2 && Going(); --v) {
            Step(v);
            BlankDuplicates(v);
        }
        if (Going()) {
            if (const int error = change.Commit(); error != kFileOk)
                result_.fileError = error;
        }
        file_.Flush();
        if (progress_)
            progress_->Hide();
        return result_;
    }

private:
    bool Going() const { return result_.fileError == kFileOk; }

    void Show(const std::string& line) {
        if (progress_)
            progress_->Show(line, static_cast<int>(last_ + 1));
    }
    void Step(long record) {
        if (progress_ && last_ + 1 - record < last_ + 1)
            progress_->SetValue(static_cast<int>(last_ + 1 - record));
    }

    std::string Read(long n) const {
        std::string text = file_.Read(n);
        text.resize(kExtensionRecordLength, ' ');
        return text;
    }
    bool Write(long n, const std::string& text) {
        if (int error = file_.Write(n, text); error != kFileOk) {
            result_.fileError = error;
            return false;
        }
        return true;
    }

    // The file as it stood before the repair, kept beside it so that nothing
    // the passes empty or blank is lost.
    bool KeepCopy() {
        int error = file_.Flush();
        std::optional<std::string> bytes;
        if (error == kFileOk)
            bytes = ReadFileBytes(file_.Path(), error);
        if (bytes)
            error = WriteFileAtomic(ws_.WorkFile(kExtensionRepairCopyFile), *bytes);
        result_.fileError = error;
        return error == kFileOk;
    }

    // The event log receives the text of a record before it is emptied or blanked.
    void LogBeforeEmptying(long n, const std::string& text, const std::string& why) {
        AppendChangeEvent(ws_, "Extension link repair: record" + NumberText(n) + " " + why + ", it held: " +
                                   PrintableText(TrimRight(text.substr(
                                       0, kExtensionRecordLength - kExtensionLinkRepairLineEnd.size()))));
    }

    // Pass 1: a record without a link is linked to the next lower record of
    // its owner; a lower record with every cell the same is a copy and is
    // emptied.
    void RelinkDropped(long r) {
        const std::string record = Read(r);
        if (record.find(kExtensionLinkMark) != std::string::npos || record[0] == '/')
            return;
        const std::string key = NameKey(record);
        const std::string newest = record.substr(0, kHistoryCellLength);
        for (long s = r - 1; s >= 2; --s) {
            const std::string lower = Read(s);
            if (lower.find(key) == std::string::npos)
                continue;
            if (lower.compare(0, kCellsLength, record, 0, kCellsLength) == 0) {
                LogBeforeEmptying(s, lower, "emptied as a copy of record" + NumberText(r));
                if (!Write(s, RecordText("//////" + key + newest + NumberText(s))))
                    return;
                ++result_.copiesEmptied;
                continue;
            }
            if (TooSimilar(key))
                return;
            std::string linked = record;
            linked.replace(kRepairSlashAt, kShortOwnerLength + 1,
                           record.substr(kCellsLength, kShortOwnerLength + 1));
            linked.replace(kCellsLength, kHistoryCellLength, ExtensionLinkCell(s));
            if (Write(r, linked))
                ++result_.relinked;
            return;
        }
    }

    // Two students next to each other whose names both hold the key cannot
    // be told apart by it: their records are left as they are.
    bool TooSimilar(const std::string& key) {
        const RecordFile& students = ws_.store.students;
        for (long n = 1; n <= ws_.store.RecordCount; ++n) {
            const std::string first = StudentRecord(students.Read(n)).StudentName();
            if (first.find(key) == std::string::npos)
                continue;
            const std::string next = StudentRecord(students.Read(n + 1)).StudentName();
            if (next.find(key) == std::string::npos || next == first)
                return false;
            const std::string pair = TrimRight(first) + " - " + TrimRight(next);
            if (progress_) {
                progress_->PrintLine("Names too similar to check:");
                progress_->PrintLine(pair);
            }
            result_.tooSimilar.push_back(pair);
            return true;
        }
        return false;
    }

    // The day code of the last event before the link at `linkAt`; "ZZ" when
    // no cell before it holds one, so that nothing behind it is taken for
    // out of order.
    static std::string DateBeforeLink(const std::string& record, std::size_t linkAt) {
        for (std::size_t at = linkAt; at >= kHistoryCellLength; at -= kHistoryCellLength) {
            const std::string date = record.substr(at - kDateLength, kDateLength);
            if (date != "  " && date[0] != '/')
                return date;
        }
        return std::string(kNoDate);
    }

    // Pass 2: along the chain that starts at v, a record whose newest event
    // is later than the oldest event of the record linking to it is out of
    // date order: its owner's history is put in order.
    void CheckDates(long v) {
        std::string oldest(kNoDate);
        std::set<long> met;
        for (long at = v; Going();) {
            if (at < 2 || at > last_)
                return;
            if (!met.insert(at).second) {
                ++result_.loopsStopped;
                return;
            }
            const std::string record = Read(at);
            const std::size_t linkAt = record.find(kExtensionLinkMark);
            if (linkAt == std::string::npos || linkAt == 0)
                return;
            const long link =
                ExtensionLinkTarget(std::string_view(record).substr(linkAt, kHistoryCellLength));
            if (record.substr(kDateAt, kDateLength) <= oldest) {
                oldest = DateBeforeLink(record, linkAt);
                at = link;
                continue;
            }
            if (SynchroniseOwner(NameKey(record))) {
                ++result_.chainsSynchronised;
                return;
            }
            LogBeforeEmptying(at, record, "emptied, its events were out of date order");
            if (!Write(at, RecordText(record.substr(linkAt, kHistoryCellLength) + "/" + NameKey(record))))
                return;
            ++result_.recordsEmptied;
            at = link;
        }
    }

    // The date synchronisation of the one student whose name begins with the
    // key; false when no student or more than one does, or it changed nothing.
    bool SynchroniseOwner(const std::string& key) {
        StoreState& store = ws_.store;
        long owner = 0;
        for (long n = 1; n <= store.RecordCount; ++n) {
            if (StudentRecord(store.students.Read(n)).StudentName().starts_with(key)) {
                if (owner != 0)
                    return false;
                owner = n;
            }
        }
        if (owner == 0)
            return false;
        const long heldNumber = store.CurrentRecordNumber;
        const StudentRecord held = store.CurrentStudent;
        store.CurrentRecordNumber = owner;
        store.CurrentStudent = StudentRecord(store.students.Read(owner));
        struct Restore {
            StoreState& store;
            long number;
            const StudentRecord& record;
            ~Restore() {
                store.CurrentRecordNumber = number;
                store.CurrentStudent = number > 0 ? StudentRecord(store.students.Read(number)) : record;
            }
        } restore{store, heldNumber, held};
        const SynchResult synch = SynchDates(ws_);
        if (synch.status == SynchStatus::FileError)
            result_.fileError = synch.fileError;
        return synch.Ok();
    }

    // Pass 3: a record whose cells are those of the record linking to it (the
    // same spill written twice) repeats it and is blanked, its link kept at
    // its head. Two cells alike are no repeat: the same two codes entered
    // again on one day make them so.
    void BlankDuplicates(long v) {
        std::string previous;
        std::set<long> met;
        for (long at = v; Going();) {
            if (at < 2 || at > last_)
                return;
            if (!met.insert(at).second) {
                ++result_.loopsStopped;
                return;
            }
            std::string record = Read(at);
            const std::size_t linkAt = record.find(kExtensionLinkMark);
            const std::string link = linkAt == std::string::npos ? std::string(kNoLink)
                                                                 : record.substr(linkAt, kHistoryCellLength);
            if (!previous.empty() && CarriesEvents(record) &&
                previous.compare(0, kCellsLength, record, 0, kCellsLength) == 0) {
                const std::string key = NameKey(record);
                if (progress_)
                    progress_->SetCaption(key);
                LogBeforeEmptying(at, record, "blanked as a repeat of the record linking to it");
                record = RecordText(link + std::string(kNoLink) + "Duplicate extension for " + key);
                if (!Write(at, record))
                    return;
                ++result_.duplicatesBlanked;
            }
            previous = record;
            at = ExtensionLinkTarget(link);
        }
    }

    Workspace& ws_;
    RecordFile& file_;
    Progress* progress_;
    long last_ = 0;
    LinkRepairResult result_;
};

}  // namespace

LinkRepairResult RepairExtensionLinks(Workspace& ws) {
    return LinkRepair(ws).Run();
}

std::string LinkRepairSummary(const LinkRepairResult& result) {
    std::string text;
    auto add = [&text](long count, const std::string& what) {
        if (count > 0)
            text += "\r" + NumberText(count).substr(1) + " " + what;
    };
    add(result.relinked, "extension records linked again to the older record of their student");
    add(result.copiesEmptied, "copies of a later extension record emptied");
    add(result.chainsSynchronised, "histories put back in date order");
    add(result.recordsEmptied, "extension records out of date order emptied");
    add(result.duplicatesBlanked, "extension records that repeated the record linking to them blanked");
    add(result.loopsStopped, "chains that led back to themselves left as they were");
    if (text.empty())
        return "No extension record needed a change.";
    return "Check Extension Linking changed:" + text +
           "\rEvery record it changed is in the event log, and the file as it stood is kept as " +
           std::string(kExtensionRepairCopyFile) + ".";
}

}  // namespace varsen
