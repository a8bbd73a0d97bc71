#include "store/records/SynchDates.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "base/FileSystem.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

// The first extension record holds 14 events; every further one 13 and the
// link to the one below it; the student record 21 events and the link to the
// highest (22 when there is no extension record).
constexpr std::size_t kLowestExtensionEvents = kExtensionCells;
constexpr std::size_t kLinkedExtensionEvents = kExtensionCells - 1;
constexpr std::size_t kStudentEventsWithLink = kHistoryCells - 1;
// A corruption seen in the field writes this text into extension records.
constexpr std::string_view kDamageFingerprint = "GetModul";
// The most an extension record's cells can span: 14 cells and the "/" (or the
// first byte of a repaired 15th link cell) after them.
constexpr std::size_t kFingerprintArea = kExtensionCells * kHistoryCellLength + 1;  // 113
constexpr std::string_view kRunJoin = ">>>";

std::string_view DayCodeOf(std::string_view event) {
    return event.substr(kHistoryCellLength - 2, 2);
}

// The cells of an extension record that a reader takes: up to the first
// empty cell, which begins the owner's name in a record with fewer than 14
// cells. The owner's name is never searched, so a name can never look like
// the damage.
bool BearsDamageFingerprint(std::string_view record) {
    std::string_view cells = record.substr(0, kFingerprintArea);
    for (std::size_t i = 0; i < kExtensionCells; ++i) {
        if (HistoryWalk::IsEmptyCell(record.substr(i * kHistoryCellLength, kHistoryCellLength))) {
            cells = record.substr(0, i * kHistoryCellLength);
            break;
        }
    }
    return cells.find(kDamageFingerprint) != std::string_view::npos;
}

struct Collected {
    std::vector<std::string> events;         // newest first, as the chain holds them, lost bytes blank
    std::vector<long> links;                 // extension records met
    std::map<long, std::string> extensions;  // their bytes as read
};

SynchResult Unchanged(SynchStatus status, std::string message, long badRecord = 0) {
    SynchResult r;
    r.status = status;
    r.message = std::move(message);
    r.badRecord = badRecord;
    return r;
}

SynchResult SynchWriteFailed(int error) {
    SynchResult r;
    r.status = SynchStatus::FileError;
    r.fileError = error;
    return r;
}

std::string StudentLabel(const StudentRecord& student) {
    return TrimBlanks(student.StudentName());
}

// An event behind a link would be passed over by every reader and dropped by
// the rebuild; such a chain is left as it is.
bool CellsBehindLink(const Collected& got, const StudentRecord& student, const HistoryWalk& walk) {
    std::string_view cells;
    std::size_t count;
    if (walk.Record() == HistoryWalk::kStudentRecord) {
        cells = std::string_view(student.Bytes()).substr(StudentRecord::kHistoryPos - 1, kHistoryLength);
        count = kHistoryCells;
    } else {
        cells = got.extensions.at(walk.Record());
        count = kExtensionCells;
    }
    const std::size_t next = walk.Index() + 1;
    return next < count &&
           !HistoryWalk::IsEmptyCell(cells.substr(next * kHistoryCellLength, kHistoryCellLength));
}

// Walks the history and its chain. Returns a result when the chain cannot be
// rebuilt safely, or bears the damage fingerprint. The collect stops only at
// a cell that begins with "/" (or at the end of the chain): a cell whose
// first byte was lost to damage is an entry like any other, which a stop
// there would drop with every entry behind it. A cell that lost bytes is
// taken with a blank for each; one that holds no entry is passed over.
std::optional<SynchResult> Collect(const StudentTarget& target, bool markersRemoved, Collected& got) {
    const StudentRecord& student = target.student;
    HistoryWalkOptions options;
    options.stop = HistoryStop::AtFill;
    options.yieldLinks = true;
    HistoryWalk walk(student, target.extensions, options);
    while (walk.Next()) {
        std::string_view cell = walk.Cell();
        if (walk.IsLink()) {
            if (CellsBehindLink(got, student, walk)) {
                return Unchanged(SynchStatus::Damaged,
                                 "The history of " + StudentLabel(student) +
                                     " holds entries behind a link to another record; its dates were not "
                                     "put in order.",
                                 walk.Record());
            }
            const long linked = ExtensionLinkTarget(cell);
            std::string bytes = target.extensions.Read(linked);
            if (BearsDamageFingerprint(bytes))
                return Unchanged(SynchStatus::Corrupted, {}, linked);
            got.links.push_back(linked);
            got.extensions.emplace(linked, std::move(bytes));
            continue;
        }
        const char kind = cell.front();
        if (!HoldsEntry(cell) || IsDeletedKind(kind) || (markersRemoved && kind == kKindRestart))
            continue;
        got.events.push_back(ExtensionCellsText(cell));
    }
    if (walk.ChainDamaged()) {
        return Unchanged(SynchStatus::Damaged,
                         "The history of " + StudentLabel(student) + " links to extension record " +
                             std::to_string(walk.BadRecord()) +
                             ", which it cannot use; its dates were not put in order.",
                         walk.BadRecord());
    }
    return std::nullopt;
}

// One run of consecutive events of one date, with the text it sorts by.
struct Group {
    std::string key;
    std::vector<std::string> events;
};

// Newest date first. Within one date: the history's first group when it is a
// single event, then the other single events, then runs of several events,
// each kind in descending text order, letter case ignored. Runs keep their
// inner order. Groups that compare equal keep their order in the history.
std::vector<std::string> OrderByDate(const std::vector<std::string>& events) {
    std::vector<Group> groups;
    for (const std::string& e : events) {
        if (groups.empty() || DayCodeOf(groups.back().events.front()) != DayCodeOf(e))
            groups.push_back({});
        groups.back().events.push_back(e);
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Group& group = groups[g];
        char marker = group.events.size() > 1 ? 'a' : (g == 0 ? 'z' : 'x');
        group.key = std::string(DayCodeOf(group.events.front())) + marker;
        for (std::size_t i = 0; i < group.events.size(); ++i) {
            if (i > 0)
                group.key += kRunJoin;
            group.key += group.events[i];
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return SortTextLess(b.key, a.key); });
    std::vector<std::string> ordered;
    ordered.reserve(events.size());
    for (const Group& group : groups)
        ordered.insert(ordered.end(), group.events.begin(), group.events.end());
    return ordered;
}

std::size_t Capacity(std::size_t extensionRecords) {
    if (extensionRecords == 0)
        return kHistoryCells;
    return kLowestExtensionEvents + (extensionRecords - 1) * kLinkedExtensionEvents + kStudentEventsWithLink;
}

struct Plan {
    long counter = 0;     // the counter to write first, 0 when no record was added
    long newRecords = 0;  // records taken from the counter
    std::vector<std::pair<long, std::string>> extensionWrites;
    std::string history;
};

// Lays the ordered events out over the chain's records, lowest number first,
// taking further records from the counter when they do not fit (an extension
// record repaired to hold a link in its 15th slot takes one event less now).
std::optional<SynchResult> PlanRefill(const StudentTarget& target, const std::vector<std::string>& events,
                                      Collected& got, Plan& plan) {
    std::vector<long> numbers = got.links;
    std::sort(numbers.begin(), numbers.end());
    std::size_t needed = numbers.size();
    while (!numbers.empty() && Capacity(needed) < events.size())
        ++needed;
    if (needed > numbers.size()) {
        long next = std::max(NextExtensionRecordNumber(target.extensions), numbers.back() + 1);
        const long last = next + static_cast<long>(needed - numbers.size()) - 1;
        if (last > kMaxLinkedExtension) {
            return Unchanged(SynchStatus::Refused, ExtensionFileFullText(last) + " The dates of " +
                                                       StudentLabel(target.student) +
                                                       " were not put in order.");
        }
        for (; next <= last; ++next) {
            numbers.push_back(next);
            got.extensions.emplace(next, target.extensions.Read(next));
        }
        plan.counter = last;
    }

    const std::string ownerTail = "/" + ExtensionOwnerText(target.student.StudentName()) + "\r\n";
    std::string tail = ownerTail;
    std::size_t capacity = kLowestExtensionEvents;
    std::size_t remaining = events.size();  // events[0, remaining) are still to place
    for (long number : numbers) {
        // The student record always keeps at least one event.
        const std::size_t take = std::min(capacity, remaining - 1);
        std::string text;
        // The events were collected with a blank for each byte lost.
        for (std::size_t i = remaining - take; i < remaining; ++i)
            text += events[i];
        remaining -= take;
        text += tail;
        text.resize(kExtensionRecordLength, ' ');
        if (text != got.extensions.at(number))
            plan.extensionWrites.emplace_back(number, std::move(text));
        capacity = kLinkedExtensionEvents;
        tail = ExtensionLinkCell(number) + ownerTail;
    }

    for (std::size_t i = 0; i < remaining; ++i)
        plan.history += events[i];
    if (!numbers.empty())
        plan.history += ExtensionLinkCell(numbers.back());
    if (plan.history.size() > kHistoryLength) {
        // Capacity() rules this out; never cut events off.
        return Unchanged(SynchStatus::Refused,
                         "The history of " + StudentLabel(target.student) + " does not fit its records.");
    }
    plan.history.resize(kHistoryLength, '/');
    plan.newRecords = static_cast<long>(numbers.size() - got.links.size());
    return std::nullopt;
}

}  // namespace

SynchResult SynchDates(const StudentTarget& target, bool markersRemoved) {
    Collected got;
    if (auto refused = Collect(target, markersRemoved, got))
        return *refused;

    Plan plan;
    if (got.events.empty()) {
        // Nothing left to keep: the extension records are left as they are.
        plan.history.assign(kHistoryLength, '/');
    } else if (auto refused = PlanRefill(target, OrderByDate(got.events), got, plan)) {
        return *refused;
    }

    // The counter before the records it hands out, the extension records
    // before the student record that links to them.
    if (plan.counter != 0) {
        if (int err = target.extensions.Write(1, ExtensionRecord::Counter(plan.counter).Bytes());
            err != kFileOk)
            return SynchWriteFailed(err);
    }
    for (const auto& [number, text] : plan.extensionWrites) {
        if (int err = target.extensions.Write(number, text); err != kFileOk)
            return SynchWriteFailed(err);
    }
    target.student.SetHistory(plan.history);
    if (target.recordNumber != 0) {
        if (int err = target.students.Write(target.recordNumber, target.student.Bytes()); err != kFileOk)
            return SynchWriteFailed(err);
    }
    SynchResult done;
    done.newExtensions = plan.newRecords;
    return done;
}

}  // namespace varsen
