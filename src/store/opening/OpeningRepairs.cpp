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
#include "store/opening/EndedHistories.h"
#include "store/opening/ExtensionCheck.h"
#include "store/opening/NameOrder.h"
#include "store/opening/RecordFileCopies.h"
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

// A record of the file that lost bytes: never written, zeroed, or cut part-way.
bool Lost(const RecordFile& extensions, long n) {
    return IsLostExtension(extensions.View(n));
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
    // Every link the date order follows: a cell whose first byte was lost
    // does not end the chain it reads.
    HistoryWalk walk(student, extensions,
                     {.stop = HistoryStop::AtFill, .yieldLinks = true, .linksOnly = true});
    while (walk.Next())
        chain.links.push_back({walk.Record(), walk.Index(), ExtensionLinkTarget(walk.Cell())});
    // The first record of the chain that lost bytes breaks it there, even
    // when a link it still holds leads on.
    const auto lost = std::find_if(chain.links.begin(), chain.links.end(),
                                   [&](const Link& link) { return Lost(extensions, link.target); });
    if (lost != chain.links.end()) {
        chain.links.erase(lost + 1, chain.links.end());
        chain.broken = true;
    } else if (walk.End() == HistoryWalkEnd::LinkPastEnd) {
        chain.links.push_back({walk.Record(), walk.Index(), walk.BadRecord()});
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
            Lost(extensions, target))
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

// A copy of the extension file (RX.dat, a daily backup), read whole at the
// first record asked of it.
class ExtensionCopy {
public:
    explicit ExtensionCopy(RecordFileCopy file) : file_(std::move(file)) {}

    const RecordFileCopy& File() const { return file_; }
    // Record n as the copy keeps it, when the copy holds it whole, sound and
    // for this student.
    std::optional<ExtensionRecord> For(const Workspace& ws, long n, const StudentRecord& student) {
        if (!read_) {
            read_ = true;
            if (ReadCopy(ws, file_) && file_.bytes.size() >= kExtensionRecordLength)
                total_ = ExtensionRecord(std::string_view(file_.bytes).substr(0, kExtensionRecordLength))
                             .CounterValue();
        }
        // The copy's counter says which of its records were in use.
        if (n < 2 || n > total_ || static_cast<std::size_t>(n) > file_.bytes.size() / kExtensionRecordLength)
            return std::nullopt;
        const std::string_view bytes =
            std::string_view(file_.bytes)
                .substr(static_cast<std::size_t>(n - 1) * kExtensionRecordLength, kExtensionRecordLength);
        if (IsLostExtension(bytes) || static_cast<unsigned char>(bytes[0]) <= ' ' ||
            IsDamagedExtension(bytes))
            return std::nullopt;
        ExtensionRecord copy(bytes);
        if (!OwnsExtension(student, copy))
            return std::nullopt;
        return copy;
    }

    // What the user said to taking records from this copy.
    enum class Answer { NotAsked, Yes, No };
    Answer answer = Answer::NotAsked;
    long taken = 0;  // records put back from it

private:
    RecordFileCopy file_;
    bool read_ = false;
    long total_ = 0;
};

// A student whose chain is broken, as the mend goes on.
struct BrokenChain {
    StudentRecord student;
    Chain chain;
    const ExtensionCopy* declinedHolder = nullptr;  // a copy the user declined that holds what it lost
    bool writeFailed = false;
};

struct ChainCounts {
    std::vector<ExtensionCopy> copies;        // RX.dat, then the daily backups newest first
    std::vector<EndedChain> endedChains;      // students whose history was cut where the file lost it
    const ExtensionCopy* declined = nullptr;  // a backup the user declined that holds what one lost
    long rewritten = 0;            // records that lost only what follows their cells, written whole again
    long sharedRecords = 0;        // records kept for one of the chains leading into them
    std::vector<long> ended;       // the records broken chains were ended at
    bool blankedUnlinked = false;  // a cut record no chain led into was written blank
    long Restored() const {
        long restored = 0;
        for (const ExtensionCopy& copy : copies)
            restored += copy.taken;
        return restored;
    }
};

// The copies of the extension file a lost record is taken back from: RX.dat
// as the check of this opening left it (a record that lost bytes is never
// copied into it), then, on a workstation that keeps its own changes, the
// daily backups, newest first.
std::vector<ExtensionCopy> ExtensionCopies(const Workspace& ws) {
    std::vector<ExtensionCopy> copies;
    for (RecordFileCopy& file : CopiesNewestFirst(ws, kExtensionFileCopies)) {
        if (file.IsSpare() || RightsOf(ws.paths.NetUserStatus).keepsChanges)
            copies.emplace_back(std::move(file));
    }
    return copies;
}

std::string MissingText(const StudentRecord& student, long n, const Link& bad) {
    return std::string(kLogPrefix) + LoggedStudent(student, n) + ": extension record" +
           NumberText(bad.target) + " is missing from " + std::string(kExtensionFile);
}

// The question a daily backup's offer is put in.
std::string TakeFromBackupQuestion(const ExtensionCopy& copy, long students) {
    const bool one = students == 1;
    return "The extension file is missing older history of " + CountedText(students, "student", "students") +
           ": " + copy.File().shown + " holds " + (one ? "it" : "them") + ". Put " + (one ? "it" : "them") +
           " back from that backup? Any change made since then to the entries " +
           (one ? "it holds" : "they hold") + " would be lost.";
}

// Puts back from `copy` every record it holds that a broken chain lost, and
// walks on into it. True when a record was put back.
bool TakeFromCopy(Workspace& ws, ExtensionCopy& copy, std::vector<BrokenChain>& broken) {
    StoreState& store = ws.store;
    bool took = false;
    for (BrokenChain& b : broken) {
        while (b.chain.broken && !b.writeFailed) {
            const Link bad = b.chain.links.back();
            const std::optional<ExtensionRecord> record = copy.For(ws, bad.target, b.student);
            if (!record)
                break;
            const std::string found = MissingText(b.student, b.chain.student, bad);
            if (int error = store.extensions.Write(bad.target, record->Bytes()); error != kFileOk) {
                AppendChangeEvent(ws, found + ", putting back the copy of " + copy.File().file +
                                          " failed: " + FileErrorText(error));
                b.writeFailed = true;
                break;
            }
            AppendChangeEvent(ws, found + ", put back from " + copy.File().file);
            ++copy.taken;
            took = true;
            WalkChain(b.student, b.chain.student, store.extensions, b.chain);
        }
    }
    std::erase_if(broken, [](const BrokenChain& b) { return !b.chain.broken || b.writeFailed; });
    return took;
}

// Each copy in turn, newest first, puts back what it holds of what the
// broken chains lost; a daily backup only when the user says so, asked once.
// A record put back may lead on into one an earlier copy holds, so the
// copies are gone through again until none puts anything back.
void TakeFromCopies(Workspace& ws, ChainCounts& counts, std::vector<BrokenChain>& broken) {
    for (bool took = true; took && !broken.empty();) {
        took = false;
        for (ExtensionCopy& copy : counts.copies) {
            if (broken.empty())
                break;
            if (copy.answer == ExtensionCopy::Answer::No)
                continue;
            if (!copy.File().IsSpare() && copy.answer == ExtensionCopy::Answer::NotAsked) {
                const long holds = std::count_if(broken.begin(), broken.end(), [&](const BrokenChain& b) {
                    return copy.For(ws, b.chain.links.back().target, b.student).has_value();
                });
                if (holds == 0)
                    continue;
                copy.answer = TakeFromCopyWanted(ws, copy.File(), TakeFromBackupQuestion(copy, holds))
                                  ? ExtensionCopy::Answer::Yes
                                  : ExtensionCopy::Answer::No;
                if (copy.answer == ExtensionCopy::Answer::No) {
                    for (BrokenChain& b : broken) {
                        if (!b.declinedHolder && copy.For(ws, b.chain.links.back().target, b.student))
                            b.declinedHolder = &copy;
                    }
                    continue;
                }
            }
            took = TakeFromCopy(ws, copy, broken) || took;
        }
    }
}

// The cells of a record that lost bytes which are still whole: those before
// the first cell that lost any (a record cut part-way ends in a short one).
std::size_t WholeCells(std::string_view record) {
    std::size_t cells = 0;
    while (cells < kExtensionCells && (cells + 1) * kHistoryCellLength <= record.size() &&
           record.substr(cells * kHistoryCellLength, kHistoryCellLength).find('\0') == std::string_view::npos)
        ++cells;
    return cells;
}

// Whether the entries of a record that lost bytes end before the first cell
// that lost any (`whole` cells are whole): a cell among them, or that one,
// begins with the "/" that ends the entries, so the bytes lost were the fill
// after them and the owner's name.
bool EntriesEndBefore(std::string_view record, std::size_t whole) {
    for (std::size_t i = 0; i <= whole && i < kExtensionCells; ++i) {
        const std::size_t at = i * kHistoryCellLength;
        if (at < record.size() && record[at] == '/')
            return true;
    }
    return false;
}

// Whether record n holds any byte of the file: a record cut part-way, at the
// file's end, does, though the count of whole records leaves it out.
bool HoldsBytes(const RecordFile& extensions, long n) {
    return n >= 1 && static_cast<std::size_t>(n - 1) * kExtensionRecordLength < extensions.FileLength();
}

// A record that lost bytes written whole again with its `whole` cells: a
// link the extension-linking repair left after the 14 cells is kept when it
// is whole, with "/" and five letters of the owner's name after it, as that
// repair lays it out; otherwise empty cells follow, then "/" and the name.
// A kept cell that lost a byte other than a NUL (which would have ended the
// whole cells before it) is written with a blank for it, as every writer of
// cells into the extension file writes one: left there, it would read as the
// damage the next opening's check asks to have mended, at every start.
ExtensionRecord WholeAgain(std::string_view torn, std::size_t whole, const StudentRecord& student) {
    constexpr std::size_t kCells = kExtensionCells * kHistoryCellLength;
    // A student record's name that lost bytes too must not make this record lost again.
    std::string name = student.StudentName();
    std::replace(name.begin(), name.end(), '\0', ' ');
    const std::string_view slot = torn.size() >= kCells + kHistoryCellLength
                                      ? torn.substr(kCells, kHistoryCellLength)
                                      : std::string_view();
    if (whole == kExtensionCells && slot.size() == kHistoryCellLength &&
        slot.find('\0') == std::string_view::npos && HistoryWalk::IsLinkCell(slot)) {
        std::string raw = ExtensionCellsText(torn.substr(0, kCells));
        raw += slot;
        raw += '/';
        raw += name.substr(0, kExtensionRecordLength - raw.size() - 2);
        raw += "\r\n";
        return ExtensionRecord(raw);
    }
    return ExtensionRecord::FromSpill(ExtensionCellsText(torn.substr(0, whole * kHistoryCellLength)), name);
}

// A chain no copy mends ends where the file lost it: a record that lost
// bytes keeps the whole cells it still holds, written whole; a link to a
// record the file lost altogether is cut.
void EndBrokenChain(Workspace& ws, BrokenChain& b, ChainCounts& counts) {
    StoreState& store = ws.store;
    const long n = b.chain.student;
    bool ended = false;
    // The mend of another chain (a twin's) may have mended this one already.
    WalkChain(b.student, n, store.extensions, b.chain);
    // Each pass writes a record whole or cuts a link; a record written whole
    // that the chain still finds lost is cut at its link, so this ends.
    std::vector<long> written;
    while (b.chain.broken) {
        const Link bad = b.chain.links.back();
        const bool writtenBefore = std::find(written.begin(), written.end(), bad.target) != written.end();
        written.push_back(bad.target);
        counts.ended.push_back(bad.target);
        const std::string found = MissingText(b.student, n, bad);
        const std::string why = b.declinedHolder ? ", which " + b.declinedHolder->File().file +
                                                       " holds and the user chose not to put back"
                                                 : " and no copy of it was found";
        const std::string_view torn = HoldsBytes(store.extensions, bad.target) && !writtenBefore
                                          ? store.extensions.View(bad.target)
                                          : std::string_view();
        const std::size_t whole = WholeCells(torn);
        const bool entriesWhole = whole == kExtensionCells || EntriesEndBefore(torn, whole);
        if (whole > 0 || entriesWhole) {
            const ExtensionRecord kept = WholeAgain(torn, whole, b.student);
            if (int error = store.extensions.Write(bad.target, kept.Bytes()); error != kFileOk) {
                AppendChangeEvent(ws,
                                  found + why + ", the record could not be written: " + FileErrorText(error));
                return;
            }
            if (entriesWhole) {
                // Only what follows the entries was lost: the fill, the
                // owner's name and the line end.
                AppendChangeEvent(ws, found + why +
                                          ": its cells were whole, and the record was written whole "
                                          "again with the student's name");
                ++counts.rewritten;
                WalkChain(b.student, n, store.extensions, b.chain);
                continue;
            }
            AppendChangeEvent(ws, found + why + ": the" + NumberText(static_cast<long>(whole)) +
                                      " whole cells it still held were kept, and the history ends there");
        } else {
            if (int error = CutLink(ws, n, bad); error != kFileOk) {
                AppendChangeEvent(ws, found + why + ", the link could not be cut: " + FileErrorText(error));
                return;
            }
            AppendChangeEvent(ws, found + why + ": the history was cut at that link");
            b.student.Assign(store.students.View(n));
        }
        ended = true;
        WalkChain(b.student, n, store.extensions, b.chain);
    }
    if (!ended)
        return;
    counts.endedChains.push_back({n, b.declinedHolder != nullptr});
    if (b.declinedHolder && !counts.declined)
        counts.declined = b.declinedHolder;
}

// A record the file's end cut part-way, once the chains are mended, holds
// nothing a walk reads: its chain was ended before it, or none led into it.
// It is written blank (empty cells, no owner), so that the file ends whole
// and no later opening or backup finds it cut; a later spill may take it.
// The loss was told with the chain that led into it; a record none led into
// is told as written blank. Returns 0 or a file error.
int BlankCutRecord(Workspace& ws, ChainCounts& counts) {
    RecordFile& extensions = ws.store.extensions;
    if (extensions.FileLength() % kExtensionRecordLength == 0)
        return kFileOk;
    const long n = extensions.Count() + 1;
    const std::string found = std::string(kLogPrefix) + "extension record" + NumberText(n) + " of " +
                              std::string(kExtensionFile) + " was cut part-way at the end of the file";
    if (int error = extensions.Write(n, ExtensionRecord::FromSpill({}, {}).Bytes()); error != kFileOk) {
        AppendChangeEvent(ws, found + ", the record could not be written blank: " + FileErrorText(error));
        return error;
    }
    AppendChangeEvent(ws, found + ": written blank, as no history leads into it now");
    counts.blankedUnlinked = std::find(counts.ended.begin(), counts.ended.end(), n) == counts.ended.end();
    return kFileOk;
}

// Whether some record is in more than one chain.
bool AnySharedRecord(const StoreState& store) {
    std::vector<std::uint8_t> chainsInto(static_cast<std::size_t>(std::max(store.extensions.Count(), 0L)) +
                                         1);
    Chain chain;
    StudentRecord student;
    for (long n = 1; n <= store.RecordCount; ++n) {
        if (!ChainStart(store.students, n, student))
            continue;
        WalkChain(student, n, store.extensions, chain);
        for (const Link& link : chain.links) {
            const auto at = static_cast<std::size_t>(link.target);
            if (at >= chainsInto.size())
                continue;
            if (chainsInto[at] > 0)
                return true;
            chainsInto[at] = 1;
        }
    }
    return false;
}

// Links to records the extension file lost (past its end, never written,
// zeroed or cut part-way): put back from the copies where they hold them,
// ended where the file lost them otherwise. True when, afterwards, some
// record is in more than one chain.
bool MendBrokenChains(Workspace& ws, ChainCounts& counts) {
    StoreState& store = ws.store;
    if (EveryLinkSound(store.students, store.RecordCount, store.extensions))
        return false;
    std::vector<BrokenChain> broken;
    StudentRecord student;
    for (long n = 1; n <= store.RecordCount; ++n) {
        if (!ChainStart(store.students, n, student))
            continue;
        BrokenChain b{student, WalkChain(student, n, store.extensions)};
        if (b.chain.broken)
            broken.push_back(std::move(b));
    }
    if (!broken.empty()) {
        counts.copies = ExtensionCopies(ws);
        TakeFromCopies(ws, counts, broken);
        for (BrokenChain& b : broken) {
            if (!b.writeFailed)
                EndBrokenChain(ws, b, counts);
        }
    }
    return AnySharedRecord(store);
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
        // Twins, the records of one student that the order check merges,
        // lose nothing: the entries cut off stay in the kept one's history.
        const bool twins = std::all_of(claimants.begin(), claimants.end(), [&](std::size_t i) {
            return TwinRecords(owners[i].Bytes(), owners[keeper].Bytes());
        });
        if (!twins)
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
                                      ShownName(owners[i]) + " was cut at that link" +
                                      (twins ? "; the two are records of one student, which the order check "
                                               "merges"
                                             : ""));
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
    BlankCutRecord(ws, counts);
    for (const ExtensionCopy& copy : counts.copies) {
        if (copy.taken == 0)
            continue;
        told.push_back(
            CountedText(copy.taken, "record", "records") +
            " of older history missing from the extension file " + (copy.taken == 1 ? "was" : "were") +
            " put back from " +
            (copy.File().IsSpare() ? "its clean copy (" + copy.File().file + ")" : copy.File().shown) + ".");
    }
    const EndedHistories ended =
        SortEndedHistories(ws.store.students, ws.store.RecordCount, ws.store.extensions, counts.endedChains);
    if (!ended.held.empty()) {
        const bool one = ended.held.size() == 1;
        told.push_back(
            "The extension file is missing older history of " + EndedHistoriesText(ended.held) +
            ", which was not put back. " + counts.declined->File().ShownFirst() +
            " still holds it: Roll Back Data in the utilities window can bring your data back to it. " +
            (one ? "The student's history now ends where the file lost it."
                 : "Their histories now end where the file lost them."));
    }
    if (!ended.lost.empty()) {
        const bool one = ended.lost.size() == 1;
        told.push_back(
            "The extension file is missing records of older history, and no copy of them was found. " +
            std::string(one ? "The history of " : "The histories of ") + EndedHistoriesText(ended.lost) +
            (one ? " now ends where the file lost it" : " now end where the file lost them") +
            ": the entries of older history the file still held were kept, and those older than them were "
            "lost.");
    }
    if (!ended.keptByTwin.empty()) {
        const bool one = ended.keptByTwin.size() == 1;
        told.push_back("The extension file is missing records of older history of " +
                       ListedText(ended.keptByTwin) + ", and no copy of them was found. " +
                       (one ? "Another record of the student" : "Another record of each of these students") +
                       " holds older history still, which the merge of the two records keeps.");
    }
    if (counts.rewritten > 0) {
        told.push_back(CountedText(counts.rewritten, "record", "records") +
                       " of older history had lost the student's name at " +
                       (counts.rewritten == 1 ? "its" : "their") + " end, and no copy of " +
                       (counts.rewritten == 1 ? "it" : "them") +
                       " was found: " + (counts.rewritten == 1 ? "it was" : "they were") +
                       " written whole again, and no entry was lost.");
    }
    if (counts.blankedUnlinked) {
        told.push_back(
            "The extension file ended part-way through a record that no student's history leads into: it "
            "was written blank, and no entry was lost.");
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
    return counts.Restored();
}

std::optional<std::string> ExtensionFileDamage(const RecordFile& students, const RecordFile& extensions) {
    if (extensions.FileLength() % kExtensionRecordLength != 0)
        return "the extension file ends part-way through a record";
    if (extensions.Count() >= 1 && IsLostExtension(extensions.View(1)))
        return "the first record of the extension file, which counts its records, was lost";
    long count = 0;
    while (count < students.Count() &&
           !IsEndMarkerName(students.View(count + 1).substr(0, kStudentNameWidth)))
        ++count;
    if (EveryLinkSound(students, count, extensions))
        return std::nullopt;
    Chain chain;
    StudentRecord student;
    for (long n = 1; n <= count; ++n) {
        if (!ChainStart(students, n, student))
            continue;
        WalkChain(student, n, extensions, chain);
        if (chain.broken)
            return "the history of " + ShownName(student) + " leads into extension record" +
                   NumberText(chain.links.back().target) + ", which the extension file lost";
    }
    return std::nullopt;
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
