#include "store/records/History.h"

#include <filesystem>
#include <utility>

#include "base/FileSystem.h"
#include "store/rules/VarsenRules.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr std::size_t kKeptHistoryLength = kHistoryLength - kHistoryCellLength;  // 168
// The newest 8 cells stay in the student record when it is spilled.
constexpr std::size_t kKeptAfterSpill = 8 * kHistoryCellLength;  // 64
constexpr std::string_view kConsequenceCharacters = "1234567ABCDEFGHI";
constexpr std::string_view kGradeCodes = "K123456789ABC#";

bool HistoryIsFull(const StudentRecord& student) {
    return student.History().find('/') == std::string::npos;
}

// Exactly two characters, so that every cell stays eight characters long and
// the cells behind it stay in place.
std::string TwoCharacters(std::string_view text) {
    std::string out(text.substr(0, 2));
    out.resize(2, ' ');
    return out;
}

// Spills a history that has no empty cell left. False when the spill was
// refused or failed; `result` then says why and keeps the entries counted.
bool SpillWhenFull(Workspace& ws, HistoryResult& result) {
    if (!HistoryIsFull(ws.store.CurrentStudent))
        return true;
    HistoryResult spill = SpillHistoryToExtension(ws);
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

// The name at the code's position in a parallel list, or nullptr when the
// code is not in the list.
const std::string* NameForCode(std::string_view codes, const std::vector<std::string>& names, char code) {
    std::size_t pos = codes.find(code);
    if (pos == std::string_view::npos || pos >= names.size())
        return nullptr;
    return &names[pos];
}

std::string DescribeRestart(const Workspace& ws, std::string_view entry) {
    const std::string fallback = "Behavior History Restart";
    std::filesystem::path file = ws.WorkFile("restart.dat");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fallback;
    auto lines = ReadTextLines(file);
    if (!lines)
        return fallback;
    // A line: the marker's three-digit number, its 8-character entry, its text.
    for (const std::string& line : *lines) {
        if (line.size() >= 3 && line.compare(3, 8, entry) == 0) {
            return line.size() > 11 ? line.substr(11) : std::string();
        }
    }
    return fallback;
}

}  // namespace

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

HistoryResult PutHistoryCell(Workspace& ws, std::string_view cell) {
    StoreState& store = ws.store;
    HistoryResult result;
    if (!SpillWhenFull(ws, result))
        return result;
    std::string history(cell.substr(0, kHistoryCellLength));
    history.resize(kHistoryCellLength, ' ');
    history += store.CurrentStudent.History().substr(0, kKeptHistoryLength);
    store.CurrentStudent.SetHistory(history);
    ++result.added;
    if (store.CurrentRecordNumber != 0) {
        int err = store.students.Write(store.CurrentRecordNumber, store.CurrentStudent.Bytes());
        if (err != kFileOk) {
            result.status = HistoryStatus::FileError;
            result.fileError = err;
            return result;
        }
    }
    SpillWhenFull(ws, result);
    return result;
}

HistoryResult AddHistoryEntries(Workspace& ws, std::string_view codes, std::string_view date,
                                std::string_view flagKind, std::string_view staffKey, char kind) {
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
        if (!SpillWhenFull(ws, result))
            return result;
        UpdateFlagMarker(ws, flagKind, 0);
        std::string entry;
        entry += kind;
        entry += staff;
        entry += code;
        entry += " .";
        entry += day;
        HistoryResult one = PutHistoryCell(ws, entry);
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

long NextExtensionRecordNumber(const RecordFile& extensions) {
    long next = ExtensionRecord(extensions.Read(1)).CounterValue() + 1;
    // An empty, zero or negative counter is a lost one.
    if (next < 2)
        next = extensions.Count() + 2;
    return next;
}

HistoryResult SpillHistoryToExtension(Workspace& ws) {
    ws.Timers().StopNetworkTimers();
    StoreState& store = ws.store;

    const long next = NextExtensionRecordNumber(store.extensions);
    if (next > kMaxLinkedExtension) {
        HistoryResult refused;
        refused.status = HistoryStatus::Refused;
        refused.message = "The extension file is full: extension record " + std::to_string(next) +
                          " cannot be linked (a link holds four digits). The history of " +
                          TrimBlanks(store.CurrentStudent.StudentName()) +
                          " is full and takes no further entries.";
        return refused;
    }

    if (int err = store.extensions.Write(1, ExtensionRecord::Counter(next).Bytes()); err != kFileOk) {
        return WriteFailed(err);
    }
    const std::string history = store.CurrentStudent.History();
    store.CurrentExtension = ExtensionRecord::FromSpill(std::string_view(history).substr(kKeptAfterSpill),
                                                        store.CurrentStudent.StudentName());
    if (int err = store.extensions.Write(next, store.CurrentExtension.Bytes()); err != kFileOk) {
        return WriteFailed(err);
    }

    std::string kept = history.substr(0, kKeptAfterSpill);
    kept += ExtensionLinkCell(next);
    kept.resize(kHistoryLength, '/');
    store.CurrentStudent.SetHistory(kept);
    if (store.CurrentRecordNumber != 0) {
        int err = store.students.Write(store.CurrentRecordNumber, store.CurrentStudent.Bytes());
        if (err != kFileOk)
            return WriteFailed(err);
    }
    HistoryResult done;
    done.extensionRecord = next;
    return done;
}

std::string DescribeHistoryCode(const Workspace& ws, std::string_view entry) {
    if (entry.empty())
        return "Unknown entry in student record";
    const SiteState& site = ws.site;
    // The item code; an entry too short to hold one matches no code.
    const char code = entry.size() >= 4 ? entry[3] : '\0';
    switch (entry[0]) {
        case kKindDetention:
        case kKindFurtherInfraction:
            if (auto* name = NameForCode(site.InfractionCodes, site.InfractionNames, code))
                return *name;
            return "Unknown code in Student Record";
        case kKindMinor:
        case kKindFurtherMinor:
            if (auto* name = NameForCode(site.MinorCodes, site.MinorNames, code))
                return *name;
            return "Unkown code in Student Record";
        case kKindAssignment:
            if (auto* line = NameForCode(site.DirectCodes, site.DirectAssignTable, code)) {
                return line->size() > 2 ? line->substr(2) : std::string();
            }
            return "Unknown code in Student Record";
        case kKindServed: {
            std::size_t pos = code == '\0' ? std::string_view::npos : kConsequenceCharacters.find(code);
            int row = pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
            return GetConsequenceName(site, row);
        }
        case kKindRestart:
            return DescribeRestart(ws, entry);
        default:
            return "Unknown entry in student record";
    }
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

std::string GetConsequenceName(const SiteState& site, int number) {
    if (number < 0 || number >= static_cast<int>(site.ConsequenceTable.size()))
        return {};
    return site.ConsequenceTable[static_cast<std::size_t>(number)][0];
}

}  // namespace varsen
