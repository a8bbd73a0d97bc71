#include "store/records/History.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/FileSystem.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

constexpr std::size_t kKeptHistoryLength = kHistoryLength - kHistoryCellLength;  // 168
// The newest 8 cells stay in the student record when it is spilled.
constexpr std::size_t kKeptAfterSpill = 8 * kHistoryCellLength;  // 64

std::string_view HistoryOf(const StudentRecord& student) {
    return student.TextView(StudentRecord::kHistoryPos, kHistoryLength);
}

// Exactly two characters, so that every cell stays eight characters long and
// the cells behind it stay in place.
std::string TwoCharacters(std::string_view text) {
    std::string out(text.substr(0, 2));
    out.resize(2, ' ');
    return out;
}

// A byte that damage may have taken: below a blank (no writer puts one in a
// cell), or the blank such a byte is written as.
bool PerhapsLost(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Spills a history that has no empty cell left. False when the spill was
// refused or failed; `result` then says why and keeps the entries counted.
bool SpillWhenFull(const StudentTarget& target, NetworkTimers& timers, HistoryResult& result) {
    if (!HistoryIsFull(target.student))
        return true;
    HistoryResult spill = SpillHistoryToExtension(target, timers);
    if (!spill.Ok()) {
        spill.added = result.added;
        result = std::move(spill);
        return false;
    }
    result.extensionRecord = spill.extensionRecord;
    return true;
}

HistoryResult WriteFailed(int error) {
    HistoryResult r;
    r.status = HistoryStatus::FileError;
    r.fileError = error;
    return r;
}

}  // namespace

bool HoldsEntry(std::string_view cell) {
    return std::any_of(cell.begin(), cell.end(),
                       [](char c) { return static_cast<unsigned char>(c) > ' ' && c != '/'; });
}

bool SameEntry(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && !PerhapsLost(a[i]) && !PerhapsLost(b[i]))
            return false;
    }
    return true;
}

std::string JoinedEntry(std::string_view a, std::string_view b) {
    std::string joined(a);
    for (std::size_t i = 0; i < joined.size() && i < b.size(); ++i) {
        if (PerhapsLost(joined[i]) && !PerhapsLost(b[i]))
            joined[i] = b[i];
    }
    return ExtensionCellsText(joined);
}

std::optional<std::string_view> WholeDayCode(std::string_view cell) {
    if (cell.size() != kHistoryCellLength || PerhapsLost(cell[kHistoryCellLength - 2]) ||
        PerhapsLost(cell[kHistoryCellLength - 1]))
        return std::nullopt;
    return cell.substr(kHistoryCellLength - 2);
}

bool HistoryIsFull(const StudentRecord& student) {
    // The cell that putting an entry in front would push out is the last
    // one: the history is full unless that cell is free. A "/" elsewhere (an
    // item code of old data, a "//" day code) is no free space, and an entry
    // whose kind letter was lost to damage is an entry still.
    return HoldsEntry(HistoryOf(student).substr(kHistoryLength - kHistoryCellLength));
}

char TwinOfKind(char kind) {
    std::size_t pos = kKindTwins.find(kind);
    if (pos == std::string_view::npos)
        return '\0';
    return kKindTwins[pos ^ 1];
}

bool IsDeletedKind(char kind) {
    std::size_t pos = kKindTwins.find(kind);
    return pos != std::string_view::npos && pos % 2 == 1;
}

bool IsLiveKind(char kind) {
    std::size_t pos = kKindTwins.find(kind);
    return pos != std::string_view::npos && pos % 2 == 0;
}

HistoryResult PutHistoryCell(const StudentTarget& target, NetworkTimers& timers, std::string_view cell) {
    StudentRecord& student = target.student;
    HistoryResult result;
    if (!SpillWhenFull(target, timers, result))
        return result;
    // The new cell in front of all but the oldest cell, built on the stack:
    // adding an entry makes no copy of the record on the heap.
    std::array<char, kHistoryLength> history;
    const std::string_view given = cell.substr(0, kHistoryCellLength);
    std::fill_n(std::copy(given.begin(), given.end(), history.begin()), kHistoryCellLength - given.size(),
                ' ');
    std::copy_n(HistoryOf(student).data(), kKeptHistoryLength, history.begin() + kHistoryCellLength);
    student.SetHistory(std::string_view(history.data(), history.size()));
    ++result.added;
    if (target.recordNumber != 0) {
        int err = target.students.Write(target.recordNumber, student.Bytes());
        if (err != kFileOk) {
            result.status = HistoryStatus::FileError;
            result.fileError = err;
            return result;
        }
    }
    SpillWhenFull(target, timers, result);
    return result;
}

HistoryResult AddHistoryEntries(const StudentTarget& target, NetworkTimers& timers,
                                const CounselorMarkerRule& marker, std::string_view codes,
                                std::string_view date, std::string_view flagKind, std::string_view staffKey,
                                char kind) {
    HistoryResult result;
    const std::string staff = TwoCharacters(staffKey);
    const std::string day = TwoCharacters(date);
    for (char code : codes.substr(0, kMaxEntryCodes)) {
        if (code == '.')
            break;
        if (code == '0')
            continue;
        // A full history is spilled before the flag marker is looked at, so a
        // refused spill leaves the buffer as it was.
        if (!SpillWhenFull(target, timers, result))
            return result;
        UpdateFlagMarker(target.student, marker, flagKind, 0);
        std::string entry;
        entry += kind;
        entry += staff;
        entry += code;
        entry += " .";
        entry += day;
        HistoryResult one = PutHistoryCell(target, timers, entry);
        result.added += one.added;
        if (one.extensionRecord != 0)
            result.extensionRecord = one.extensionRecord;
        if (!one.Ok()) {
            one.added = result.added;
            one.extensionRecord = result.extensionRecord;
            return one;
        }
    }
    return result;
}

std::string ExtensionFileFullText(long recordNumber) {
    return "The extension file is full: extension record " + std::to_string(recordNumber) +
           " cannot be linked (a link holds four digits).";
}

long NextExtensionRecordNumber(const RecordFile& extensions) {
    long next = ExtensionRecord(extensions.Read(1)).CounterValue() + 1;
    // An empty, zero or negative counter is a lost one.
    if (next < 2)
        next = extensions.Count() + 2;
    // Nor may a counter behind the file's end hand out a record in use.
    return std::max(next, extensions.Count() + 1);
}

HistoryResult SpillHistoryToExtension(const StudentTarget& target, NetworkTimers& timers) {
    timers.StopNetworkTimers();
    StudentRecord& student = target.student;

    const long next = NextExtensionRecordNumber(target.extensions);
    if (next > kMaxLinkedExtension) {
        HistoryResult refused;
        refused.status = HistoryStatus::Refused;
        refused.message = ExtensionFileFullText(next) + " The history of " +
                          TrimBlanks(student.StudentName()) + " is full and takes no further entries.";
        return refused;
    }

    if (int err = target.extensions.Write(1, ExtensionRecord::Counter(next).Bytes()); err != kFileOk) {
        return WriteFailed(err);
    }
    const std::string history = student.History();
    const ExtensionRecord spilled =
        ExtensionRecord::FromSpill(ExtensionCellsText(std::string_view(history).substr(kKeptAfterSpill)),
                                   ExtensionOwnerText(student.StudentName()));
    if (int err = target.extensions.Write(next, spilled.Bytes()); err != kFileOk) {
        return WriteFailed(err);
    }

    std::string kept = history.substr(0, kKeptAfterSpill);
    kept += ExtensionLinkCell(next);
    kept.resize(kHistoryLength, '/');
    student.SetHistory(kept);
    if (target.recordNumber != 0) {
        int err = target.students.Write(target.recordNumber, student.Bytes());
        if (err != kFileOk)
            return WriteFailed(err);
    }
    HistoryResult done;
    done.extensionRecord = next;
    return done;
}

std::string GradeCodeToText(std::string_view code, bool usa, bool canada) {
    if (kGradeCodes.find(code) == std::string_view::npos)
        return "grade unknown";
    if (code == "K")
        return usa || canada ? "Kindergarten" : "13th";
    if (code == "1")
        return "1st";
    if (code == "2")
        return "2nd";
    if (code == "3")
        return "3rd";
    if (code == "A")
        return "10th";
    if (code == "B")
        return "11th";
    if (code == "C")
        return "12th";
    return std::string(code) + "th";
}

}  // namespace varsen
