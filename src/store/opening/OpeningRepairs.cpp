#include "store/opening/OpeningRepairs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/opening/ExtensionCheck.h"
#include "store/records/HistoryWalk.h"

namespace varsen {

namespace {

// The fields before the history: a record cut after them lost history cells only.
constexpr std::size_t kFieldsLength = StudentRecord::kHistoryPos - 1;
constexpr std::string_view kLogPrefix = "OpenFiles: ";

std::string ShownName(const StudentRecord& record) {
    return PrintableText(TrimBlanks(record.StudentName()));
}

// "Kim Lee (record 12)", as the log names a student.
std::string LoggedStudent(const StudentRecord& record, long n) {
    return ShownName(record) + " (record" + NumberText(n) + ")";
}

std::string CountedText(long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// ---- extension chains -------------------------------------------------------

// A link cell: where it stands and what it names.
struct Link {
    long holder = HistoryWalk::kStudentRecord;  // or the extension record that holds it
    std::size_t index = 0;                      // the cell within that record
    long target = 0;
};

// The links of one student's chain in walk order.
struct Chain {
    long student = 0;  // its record in the student file
    std::vector<Link> links;
    bool broken = false;  // the last link names a record the extension file does not hold
};

bool NeverWritten(const RecordFile& extensions, long n) {
    return extensions.View(n)[0] == '\0';
}

// Takes the student record at n into `student` when it holds a student
// with a link cell in the history; a history without one has no chain.
bool ChainStart(const RecordFile& students, long n, StudentRecord& student) {
    const std::string_view record = students.View(n);
    if (!IsStudentName(record.substr(0, kStudentNameWidth)))
        return false;
    for (std::size_t at = kFieldsLength; at < record.size(); at += kHistoryCellLength) {
        if (HistoryWalk::IsLinkCell(record.substr(at, kHistoryCellLength))) {
            student.Assign(record);
            return true;
        }
    }
    return false;
}

void WalkChain(const StudentRecord& student, long number, const RecordFile& extensions, Chain& chain) {
    chain.student = number;
    chain.links.clear();
    chain.broken = false;
    HistoryWalk walk(student, extensions, {.yieldLinks = true, .linksOnly = true});
    while (walk.Next())
        chain.links.push_back({walk.Record(), walk.Index(), ExtensionLinkTarget(walk.Cell())});
    if (walk.End() == HistoryWalkEnd::LinkPastEnd) {
        chain.links.push_back({walk.Record(), walk.Index(), walk.BadRecord()});
        chain.broken = true;
    } else if (!chain.links.empty() && NeverWritten(extensions, chain.links.back().target)) {
        chain.broken = true;
    }
}

Chain WalkChain(const StudentRecord& student, long number, const RecordFile& extensions) {
    Chain chain;
    WalkChain(student, number, extensions, chain);
    return chain;
}

// Ends a chain at one of its links: the link cell becomes an empty cell.
int CutLink(Workspace& ws, long student, const Link& link) {
    StoreState& store = ws.store;
    if (link.holder == HistoryWalk::kStudentRecord) {
        StudentRecord record(store.students.Read(student));
        record.SetCell(link.index, kEmptyHistoryCell);
        return store.students.Write(student, record.Bytes());
    }
    ExtensionRecord record(store.extensions.Read(link.holder));
    record.SetText(1 + link.index * kHistoryCellLength, kHistoryCellLength, kEmptyHistoryCell);
    return store.extensions.Write(link.holder, record.Bytes());
}

bool OwnsExtension(const StudentRecord& student, const ExtensionRecord& extension) {
    return student.StudentName().substr(0, kExtensionOwnerLength) == extension.OwnerName();
}

// RX.dat, opened at the first record asked of it and only when it exists.
class CleanCopy {
public:
    explicit CleanCopy(Workspace& ws) : ws_(ws) {}

    // Record n as the clean copy keeps it, when the copy holds it whole and
    // for this student, as the extension check would put it back.
    std::optional<ExtensionRecord> For(long n, const StudentRecord& student) {
        if (!opened_) {
            opened_ = true;
            if (FileExistsCi(ws_.paths.WorkingDir, kCleanExtensionFile) &&
                file_.Open(ws_.WorkFile(kCleanExtensionFile), kExtensionRecordLength) == kFileOk)
                total_ = ExtensionRecord(file_.Read(1)).CounterValue();
        }
        if (!file_.IsOpen() || n > total_ || n > file_.Count())
            return std::nullopt;
        ExtensionRecord copy(file_.Read(n));
        if (copy.Code(1) <= ' ' || IsDamagedExtension(copy) || !OwnsExtension(student, copy))
            return std::nullopt;
        return copy;
    }

private:
    Workspace& ws_;
    RecordFile file_;
    bool opened_ = false;
    long total_ = 0;
};

struct ChainCounts {
    long restored = 0;       // records put back from the clean copy
    long cutAtEnd = 0;       // chains cut at a record the file does not hold
    long sharedRecords = 0;  // records kept for one of the chains leading into them
};

// Whether every link cell of the files, in the history of every student and
// in every extension record (whether a walk would reach it or not), names a
// written record of the extension file, and no record is named twice. Then
// no chain ends past the file or in a record never written, and none loops
// or leads into a record of another: walking the chains would find nothing
// to mend. A file in good order passes this count of its link cells, which
// costs far less than walking every chain; any doubt leaves it to the walks.
bool EveryLinkSound(const RecordFile& students, long studentCount, const RecordFile& extensions) {
    const long count = extensions.Count();
    std::vector<std::uint8_t> named(static_cast<std::size_t>(std::max(count, 0L)) + 1);
    auto sound = [&](std::string_view cell) {
        if (!HistoryWalk::IsLinkCell(cell))
            return true;
        const long target = ExtensionLinkTarget(cell);
        if (target < 2 || target > count || named[static_cast<std::size_t>(target)] != 0 ||
            NeverWritten(extensions, target))
            return false;
        named[static_cast<std::size_t>(target)] = 1;
        return true;
    };
    for (long n = 1; n <= studentCount; ++n) {
        const std::string_view record = students.View(n);
        if (!IsStudentName(record.substr(0, kStudentNameWidth)))
            continue;
        for (std::size_t at = kFieldsLength; at < record.size(); at += kHistoryCellLength) {
            if (!sound(record.substr(at, kHistoryCellLength)))
                return false;
        }
    }
    for (long n = 2; n <= count; ++n) {
        const std::string_view record = extensions.View(n);
        // The 14 cells, and the slot after them where the linking repair may leave a link.
        for (std::size_t i = 0; i <= kExtensionCells; ++i) {
            if (!sound(record.substr(i * kHistoryCellLength, kHistoryCellLength)))
                return false;
        }
    }
    return true;
}

// Links to records the extension file does not hold: put back from the
// clean copy where it can be, cut otherwise. True when, afterwards, some
// record is in more than one chain.
bool MendBrokenChains(Workspace& ws, ChainCounts& counts) {
    StoreState& store = ws.store;
    if (EveryLinkSound(store.students, store.RecordCount, store.extensions))
        return false;
    CleanCopy clean(ws);
    Chain chain;
    // How many chains lead into each record, up to 2.
    std::vector<std::uint8_t> chainsInto;
    bool shared = false;
    StudentRecord student;
    for (long n = 1; n <= store.RecordCount; ++n) {
        if (!ChainStart(store.students, n, student))
            continue;
        // Each pass puts one record back and walks on into it, or cuts the chain.
        WalkChain(student, n, store.extensions, chain);
        while (chain.broken) {
            const Link bad = chain.links.back();
            const std::string found = std::string(kLogPrefix) + LoggedStudent(student, n) +
                                      ": extension record" + NumberText(bad.target) + " is missing from " +
                                      std::string(kExtensionFile);
            if (auto copy = clean.For(bad.target, student)) {
                if (int error = store.extensions.Write(bad.target, copy->Bytes()); error != kFileOk) {
                    AppendChangeEvent(ws, found + ", putting back the copy of " +
                                              std::string(kCleanExtensionFile) +
                                              " failed: " + FileErrorText(error));
                    break;
                }
                AppendChangeEvent(ws, found + ", put back from " + std::string(kCleanExtensionFile));
                ++counts.restored;
                WalkChain(student, n, store.extensions, chain);
                continue;
            }
            if (int error = CutLink(ws, n, bad); error != kFileOk) {
                AppendChangeEvent(ws, found + ", the link could not be cut: " + FileErrorText(error));
                break;
            }
            AppendChangeEvent(ws, found + " and " + std::string(kCleanExtensionFile) +
                                      " holds no copy of it: the history was cut at that link");
            ++counts.cutAtEnd;
            student.Assign(store.students.View(n));
            WalkChain(student, n, store.extensions, chain);
        }
        for (const Link& link : chain.links) {
            const auto at = static_cast<std::size_t>(link.target);
            if (at >= chainsInto.size())
                chainsInto.resize(std::max(at + 1, static_cast<std::size_t>(store.extensions.Count()) + 1));
            shared = shared || chainsInto[at] > 0;
            chainsInto[at] = 1;
        }
    }
    return shared;
}

// The shared record to settle next: one that is the first shared record of
// every chain leading to it, so that no cut falls inside a record that is
// itself still shared; failing that (chains that loop into each other), the
// first shared record met.
long NextSharedRecord(const std::vector<Chain>& chains,
                      const std::unordered_map<long, std::vector<std::size_t>>& claims) {
    auto shared = [&](long target) { return claims.at(target).size() > 1; };
    auto firstShared = [&](const Chain& chain) {
        for (const Link& link : chain.links) {
            if (shared(link.target))
                return link.target;
        }
        return 0L;
    };
    long fallback = 0;
    for (const Chain& chain : chains) {
        const long target = firstShared(chain);
        if (target == 0)
            continue;
        if (fallback == 0)
            fallback = target;
        const std::vector<std::size_t>& claimants = claims.at(target);
        if (std::all_of(claimants.begin(), claimants.end(),
                        [&](std::size_t i) { return firstShared(chains[i]) == target; }))
            return target;
    }
    return fallback;
}

// A record two chains lead into is kept for one student; the other chains
// are cut at their link to it.
void SettleSharedRecords(Workspace& ws, ChainCounts& counts) {
    StoreState& store = ws.store;
    std::vector<Chain> chains;
    std::vector<StudentRecord> owners;
    StudentRecord student;
    for (long n = 1; n <= store.RecordCount; ++n) {
        if (!ChainStart(store.students, n, student))
            continue;
        chains.push_back(WalkChain(student, n, store.extensions));
        owners.push_back(student);
    }

    // Every settled record cuts at least one link, so this ends.
    for (;;) {
        std::unordered_map<long, std::vector<std::size_t>> claims;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            for (const Link& link : chains[i].links)
                claims[link.target].push_back(i);
        }
        const long target = NextSharedRecord(chains, claims);
        if (target == 0)
            return;
        const std::vector<std::size_t>& claimants = claims.at(target);
        const ExtensionRecord shared(store.extensions.Read(target));
        std::vector<std::size_t> named;
        std::copy_if(claimants.begin(), claimants.end(), std::back_inserter(named),
                     [&](std::size_t i) { return OwnsExtension(owners[i], shared); });
        const std::size_t keeper = named.size() == 1 ? named[0] : claimants.front();
        ++counts.sharedRecords;

        std::vector<long> cutHolders;
        for (std::size_t i : claimants) {
            if (i == keeper)
                continue;
            const auto link = std::find_if(chains[i].links.begin(), chains[i].links.end(),
                                           [&](const Link& l) { return l.target == target; });
            const std::string found = std::string(kLogPrefix) + LoggedStudent(owners[i], chains[i].student) +
                                      " and " + LoggedStudent(owners[keeper], chains[keeper].student) +
                                      " both led to extension record" + NumberText(target) + " of " +
                                      PrintableText(TrimBlanks(shared.OwnerName()));
            if (int error = CutLink(ws, chains[i].student, *link); error != kFileOk) {
                AppendChangeEvent(ws, found + ", the link could not be cut: " + FileErrorText(error));
                return;
            }
            AppendChangeEvent(ws, found + ": kept for " + ShownName(owners[keeper]) + ", the history of " +
                                      ShownName(owners[i]) + " was cut at that link");
            cutHolders.push_back(link->holder);
            owners[i] = StudentRecord(store.students.Read(chains[i].student));
            chains[i] = WalkChain(owners[i], chains[i].student, store.extensions);
        }
        // A cut inside an extension record changes every chain that runs through it.
        for (std::size_t i = 0; i < chains.size(); ++i) {
            const bool through =
                std::any_of(chains[i].links.begin(), chains[i].links.end(), [&](const Link& l) {
                    return std::find(cutHolders.begin(), cutHolders.end(), l.target) != cutHolders.end();
                });
            if (through)
                chains[i] = WalkChain(owners[i], chains[i].student, store.extensions);
        }
    }
}

}  // namespace

long RepairExtensionChains(Workspace& ws, OpeningRepairs& repairs) {
    if (!ws.store.students.IsOpen() || !ws.store.extensions.IsOpen())
        return 0;
    ChainCounts counts;
    std::vector<std::string> told;
    // The records put back and the links cut, their lines of the event log
    // and what the user is told of them reach the disk together: a program
    // stopped before the message was shown shows it at its next start.
    JournalledChange change(ws, "Opening: the mend of the extension file's chains");
    if (MendBrokenChains(ws, counts))
        SettleSharedRecords(ws, counts);
    if (counts.restored > 0) {
        told.push_back(CountedText(counts.restored, "record", "records") +
                       " of older history missing from the extension file " +
                       (counts.restored == 1 ? "was" : "were") + " put back from its clean copy (" +
                       std::string(kCleanExtensionFile) + ").");
    }
    if (counts.cutAtEnd > 0) {
        told.push_back(
            "The extension file is missing records of older history, and no clean copy of "
            "them was found: the older history of " +
            CountedText(counts.cutAtEnd, "student", "students") +
            " was lost. Their histories now end where the file ends.");
    }
    if (counts.sharedRecords > 0) {
        told.push_back(CountedText(counts.sharedRecords, "record", "records") +
                       " of older history belonged to more than one student's history. " +
                       (counts.sharedRecords == 1 ? "It was" : "Each was") +
                       " kept for one student (the one named in it, where there is one); the other "
                       "students' histories now end before it.");
    }
    if (!told.empty())
        change.TellOnceWritten(OpeningRepairsText(told), std::string(kFileErrorTitle));
    if (int error = change.Commit(); error != kFileOk)
        StudentFileNotWritten(ws, "OpenFiles/ExtensionChains", error);
    repairs.told.insert(repairs.told.end(), told.begin(), told.end());
    return counts.restored;
}

long ReportJunkStudents(Workspace& ws, OpeningRepairs& repairs) {
    StoreState& store = ws.store;
    long junk = 0;
    for (long n = 1; n <= store.RecordCount; ++n) {
        const std::string_view record = store.students.View(n);
        const std::string_view name = record.substr(0, kStudentNameWidth);
        if (!IsStudentName(name) || name.find('+') != std::string_view::npos)
            continue;
        // One pass without a branch per byte: asked of every name at every opening.
        bool controls = false;
        for (char c : name) {
            const auto code = static_cast<unsigned char>(c);
            controls |= (code < 32) | (code == 127);
        }
        const char grade = record[StudentRecord::kGradeCodePos - 1];
        const bool knownGrade =
            kGradeCodes.find(grade) != std::string_view::npos || kPlaceholderGrade[0] == grade;
        // Every writer of a student record puts this mark there.
        const std::string_view mark =
            record.substr(StudentRecord::kReserved16Pos - 1, kReserved16Mark.size());
        if (!controls && knownGrade && mark == kReserved16Mark)
            continue;
        ++junk;
        AppendEvent(ws, std::string(kLogPrefix) + "record" + NumberText(n) +
                            " holds no student's data (name \"" + PrintableText(TrimBlanks(name)) +
                            "\", grade \"" + PrintableText(std::string(1, grade)) + "\", mark \"" +
                            PrintableText(mark) + "\"): left as it is");
    }
    if (junk > 0) {
        repairs.told.push_back(
            CountedText(junk, "record", "records") + " of the student file " +
            (junk == 1 ? "holds" : "hold") +
            " no student's data: unreadable characters in the name, or fields no student's record has. " +
            (junk == 1 ? "It was" : "They were") +
            " left in the file; check them, or restore the student file from a backup.");
    }
    return junk;
}

std::string OpeningRepairsText(const std::vector<std::string>& told) {
    std::string text = "Damaged data files were found and repaired.";
    for (const std::string& sentence : told)
        text += "\r\r" + sentence;
    return text + "\r\rThe details are in " + std::string(kEventLogFile) + ".";
}

void TellOpeningRepairs(Workspace& ws, const OpeningRepairs& repairs) {
    if (repairs.told.empty())
        return;
    Tell(ws.platform, OpeningRepairsText(repairs.told), std::string(kFileErrorTitle), MsgIcon::Exclamation);
    ChangesTold(ws);
}

}  // namespace varsen
