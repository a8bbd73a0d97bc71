#include "store/opening/EndedHistories.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "store/opening/NameOrder.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

constexpr std::size_t kNamedHistories = 10;

std::string StudentShown(std::string_view record) {
    return PrintableText(TrimBlanks(record.substr(0, kStudentNameWidth)));
}

// What twin records have in common, to find them in one pass of the file.
std::pair<std::string, std::string> TwinKey(std::string_view record) {
    return {
        TrimBlanks(record.substr(0, kStudentNameWidth)),
        std::string(record.substr(StudentRecord::kStudentNumberPos - 1, StudentRecord::kStudentNumberWidth))};
}

// A student's entries, as the date order collects them, and how many of
// them are older history (those the extension file holds).
struct Collected {
    std::vector<std::string> entries;
    long older = 0;
};

Collected EntriesOf(std::string_view record, const RecordFile& extensions) {
    const StudentRecord student(record);
    Collected collected;
    HistoryWalk walk(student, extensions, {.stop = HistoryStop::AtFill});
    while (walk.Next()) {
        if (!HoldsEntry(walk.Cell()))
            continue;
        collected.entries.emplace_back(walk.Cell());
        collected.older += walk.Record() != HistoryWalk::kStudentRecord ? 1 : 0;
    }
    return collected;
}

// Whether `twin` holds an entry `ended` lacks that is not newer than the
// oldest entry `ended` still holds: the history the merge of the two keeps
// reaches further back than the ended one.
bool HoldsOlderHistory(const std::vector<std::string>& ended, const std::vector<std::string>& twin) {
    std::optional<std::string_view> oldest;
    for (const std::string& entry : ended) {
        const std::optional<std::string_view> day = WholeDayCode(entry);
        if (day && (!oldest || *day < *oldest))
            oldest = day;
    }
    return std::any_of(twin.begin(), twin.end(), [&](const std::string& entry) {
        const std::optional<std::string_view> day = WholeDayCode(entry);
        return day && (!oldest || *day <= *oldest) &&
               std::none_of(ended.begin(), ended.end(),
                            [&](const std::string& own) { return SameEntry(own, entry); });
    });
}

void Add(std::vector<EndedHistory>& told, EndedHistory history) {
    // Twins of one student are one student to the user, who is told what
    // the longer of their histories kept.
    const auto twin =
        std::find_if(told.begin(), told.end(), [&](const EndedHistory& h) { return h.name == history.name; });
    if (twin == told.end())
        told.push_back(std::move(history));
    else
        twin->kept = std::max(twin->kept, history.kept);
}

}  // namespace

EndedHistories SortEndedHistories(const RecordFile& students, long recordCount, const RecordFile& extensions,
                                  const std::vector<EndedChain>& ended) {
    EndedHistories sorted;
    if (ended.empty())
        return sorted;
    // The records of the students whose chains were ended, found in one pass.
    std::map<std::pair<std::string, std::string>, std::vector<long>> records;
    for (const EndedChain& chain : ended)
        records.try_emplace(TwinKey(students.View(chain.student)));
    for (long n = 1; n <= recordCount; ++n) {
        const std::string_view record = students.View(n);
        if (IsStudentName(record.substr(0, kStudentNameWidth))) {
            if (const auto it = records.find(TwinKey(record)); it != records.end())
                it->second.push_back(n);
        }
    }

    std::vector<std::string> uncovered;
    for (const EndedChain& chain : ended) {
        const std::string_view record = students.View(chain.student);
        const Collected own = EntriesOf(record, extensions);
        bool keptByTwin = false;
        for (const long twin : records.at(TwinKey(record))) {
            const std::string_view other = students.View(twin);
            if (twin != chain.student && TwinRecords(record, other) &&
                HoldsOlderHistory(own.entries, EntriesOf(other, extensions).entries)) {
                keptByTwin = true;
                break;
            }
        }
        const std::string name = StudentShown(record);
        if (keptByTwin) {
            if (std::find(sorted.keptByTwin.begin(), sorted.keptByTwin.end(), name) ==
                sorted.keptByTwin.end())
                sorted.keptByTwin.push_back(name);
            continue;
        }
        uncovered.push_back(name);
        Add(chain.backupHolds ? sorted.held : sorted.lost, {name, own.older});
    }
    // A student one of whose records lost history no other record holds is told so.
    std::erase_if(sorted.keptByTwin, [&](const std::string& name) {
        return std::find(uncovered.begin(), uncovered.end(), name) != uncovered.end();
    });
    return sorted;
}

std::string EndedHistoriesText(const std::vector<EndedHistory>& ended) {
    std::vector<std::string> items;
    for (const EndedHistory& h : ended) {
        if (items.size() == kNamedHistories) {
            const long others = static_cast<long>(ended.size() - kNamedHistories);
            items.push_back(std::to_string(others) + (others == 1 ? " other student" : " other students") +
                            " (the event log names " + (others == 1 ? "the student" : "them") + ")");
            break;
        }
        items.push_back(h.name + " (" +
                        (h.kept == 0 ? std::string("no entry")
                                     : std::to_string(h.kept) + (h.kept == 1 ? " entry" : " entries")) +
                        " of older history kept)");
    }
    return ListedText(items);
}

}  // namespace varsen
