/*
 * Keeps which request numbers of each run and sender the data holds, in a year part and a recent
 * part, each stored as a file and its copy. Reading weighs the two copies of each part against
 * each other and joins both parts into one memory, sound or not. New numbers are noted in the
 * recent part, which is folded into the year's once it names too many runs; a query asks both.
 * Parts marked dirty are written within a journalled change, the caller's or one made here. A
 * memory that is not sound takes no notes and is not written.
 */
#include "sharing/requests/RequestsSeen.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/PublisherRequests.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEndWord = "End";

// The run is the first field of a line and the first half of a key, so a blank in it would shift
// the fields behind it.
bool IsRunToken(std::string_view run) {
    if (run.empty())
        return false;
    for (const char c : run) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// A blank would split the sender into two fields of its line, and a control character could break
// the line itself.
bool IsSender(std::string_view sender) {
    return !sender.empty() && sender.find(' ') == std::string_view::npos && !HasControlCharacter(sender);
}

// The caller's lowest number checks order as well as range: 0 admits a run that covers nothing
// yet, and the number before plus one forces a rising list.
std::optional<long> RequestNumber(std::string_view text, long lowest) {
    const std::optional<long> number = WholeNumber<long>(text);
    if (!number || *number < lowest || *number > kHighestRequestNumber)
        return std::nullopt;
    return number;
}

// Senders that differ only in ASCII case share one key, while the run keeps its case. LinesOf
// writes the key as it is, as the first two fields of a line.
std::string KeyOf(std::string_view run, std::string_view sender) {
    return std::string(run) + " " + LowerAscii(sender);
}

// One copy of a file as the folder holds it: its memory, or the damage
// that keeps it from being read; "missing" apart.
struct CopyRead {
    bool missing = false;
    std::string damage;
    RequestsSeen seen;
    std::string bytes;
    bool asFirst = false;  // the same bytes as the sound first copy: not read again
    bool Sound() const { return !missing && damage.empty(); }
};

using Reader = RequestsSeen (*)(std::string_view);

// The result is missing, damaged, the same as the first copy, or a memory that was read. The
// file's name is put before the reader's reason, which is why the reasons given to Damaged start
// with a verb.
CopyRead ReadCopy(const RequestsSeen::PathOf& pathOf, std::string_view name, Reader reader,
                  const CopyRead* first = nullptr) {
    CopyRead read;
    const fs::path path = pathOf(name);
    std::error_code ec;
    // The status is that of the entry itself, so a link standing in the file's place is told as
    // damage and is not followed.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) {
        read.missing = true;
        return read;
    }
    if (!fs::is_regular_file(status)) {
        read.damage = std::string(name) + " is not a file (a folder or another thing stands in its place)";
        return read;
    }
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(path, error);
    if (!bytes) {
        read.damage = std::string(name) + " cannot be read (file error " + std::to_string(error) + ")";
        return read;
    }
    if (first && first->Sound() && first->bytes == *bytes) {
        read.asFirst = true;
        return read;
    }
    read.bytes = std::move(*bytes);
    read.seen = reader(read.bytes);
    if (!read.seen.Sound())
        read.damage = std::string(name) + " " + read.seen.Damage();
    return read;
}

}  // namespace

// Numbers without a gap are held by `upto` alone, and those beyond a gap wait in `above`. With
// `upto` 4 and 6 and 7 above, noting 5 raises `upto` to 7 and empties `above`; noting 9 instead
// only adds it there. False means the number was held already.
bool RequestsSeen::Noted(Run& r, long number) {
    if (r.Has(number))
        return false;
    if (number == r.upto + 1) {
        r.upto = number;
        while (!r.above.empty() && *r.above.begin() <= r.upto + 1) {
            r.upto = std::max(r.upto, *r.above.begin());
            r.above.erase(r.above.begin());
        }
    } else {
        r.above.insert(number);
    }
    return true;
}

// A file is the header, one line for each run ("<run> <sender> <upto>" and the numbers above it,
// rising), and "End <count> <fingerprint>" over the lines between. The checks go from a cut file
// to single lines, and the first that fails gives the damage. A memory without runs still has its
// header and end line, so an empty file is damage.
RequestsSeen RequestsSeen::FromBytes(std::string_view bytes) {
    RequestsSeen seen;
    if (bytes.empty())
        return Damaged("is empty");
    // Every line of the file is written with its end: one without was cut.
    if (bytes.back() != '\n')
        return Damaged("was cut short (its last line has no end)");
    const std::vector<std::string> lines = TextFileLines(bytes);
    if (lines.empty() || lines.front() != kRequestsSeenHeader)
        return Damaged("does not begin with its header line");
    // The body below runs from the second line to the one before the last; with the header alone
    // that range would run backwards.
    if (lines.size() < 2)
        return Damaged("was cut short (it has no end line)");
    const std::vector<std::string> end = SplitFields(lines.back(), ' ');
    const std::vector<std::string> body(lines.begin() + 1, lines.end() - 1);
    const std::optional<std::size_t> count =
        end.size() == 3 && end[0] == kEndWord ? WholeNumber<std::size_t>(end[1]) : std::nullopt;
    if (!count)
        return Damaged("was cut short (it has no end line)");
    if (*count != body.size() || end[2] != Fingerprint(JoinCrlf(body)))
        return Damaged("was changed or cut (its lines do not match its end line)");
    auto& runs = seen.year_.runs;
    for (const std::string& line : body) {
        const std::vector<std::string> f = SplitFields(line, ' ');
        const std::optional<long> upto = f.size() >= 3 ? RequestNumber(f[2], 0) : std::nullopt;
        if (!upto || !IsRunToken(f[0]) || !IsSender(f[1]))
            return Damaged("has a line that cannot be read: " + PrintableExcerpt(line, 60, 1));
        // The key has the sender in lower case, so two lines that differ only in its case also
        // name one run twice.
        const std::string key = KeyOf(f[0], f[1]);
        if (runs.contains(key))
            return Damaged("names one run twice: " + PrintableExcerpt(line, 60, 1));
        Run& r = runs[key];
        r.upto = *upto;
        // The first number above must be at least `upto` + 2, because Noted would have taken
        // `upto` + 1 into `upto`. So "a1 ws1 4 6 9" is read, while "a1 ws1 4 5" is damage.
        long previous = *upto + 1;
        for (std::size_t i = 3; i < f.size(); ++i) {
            const std::optional<long> number = RequestNumber(f[i], previous + 1);
            if (!number)
                return Damaged("has a line that cannot be read: " + PrintableExcerpt(line, 60, 1));
            r.above.insert(*number);
            previous = *number;
        }
    }
    return seen;
}

// This form has no end line and no fingerprint, so only a line that does not parse shows damage,
// and an empty file is a sound, empty memory. The number stands before the sender here, the other
// way round from FromBytes.
RequestsSeen RequestsSeen::FromEarlierVersionBytes(std::string_view bytes) {
    RequestsSeen seen;
    // Written in this version's form at the next write.
    seen.year_.dirty = true;
    // The earlier version appended a line once its request was applied, so a
    // last line without its end was cut before that: its request is not
    // counted, and is applied when it comes.
    const std::size_t whole = bytes.rfind('\n');
    bytes = whole == std::string_view::npos ? std::string_view() : bytes.substr(0, whole + 1);
    for (const std::string& line : TextFileLines(bytes)) {
        if (TrimBlanks(line).empty())
            continue;
        // "<run> <number> <sender>", the highest of a run counting.
        const std::vector<std::string> f = SplitFields(line, ' ');
        const std::optional<long> number = f.size() == 3 ? RequestNumber(f[1], 1) : std::nullopt;
        if (!number || !IsRunToken(f[0]) || !IsSender(f[2]))
            return Damaged("has a line that cannot be read: " + PrintableExcerpt(line, 60, 1));
        Run& r = seen.year_.runs[KeyOf(f[0], f[2])];
        // Lines with 3 and 5 for one run leave `upto` at 5, which covers 4 as well; their order in
        // the file does not matter.
        r.upto = std::max(r.upto, *number);
    }
    return seen;
}

// A new object is made, so that runs read before the damage was found are not handed out with it.
RequestsSeen RequestsSeen::Damaged(std::string why) {
    RequestsSeen bad;
    bad.unsound_ = true;
    bad.damage_ = std::move(why);
    return bad;
}

// From here on Note and WriteInto do nothing, so the files in the working folder stay as they were
// found.
void RequestsSeen::SetDamaged(std::string why, std::vector<std::string> files) {
    unsound_ = true;
    tookUpCopy_ = false;
    damage_ = std::move(why);
    damagedFiles_ = std::move(files);
}

// Needed for a memory read from somewhere other than the working folder: nothing in it has changed
// since it was read, so WriteNow would otherwise find no dirty part and leave the working folder's
// files alone.
void RequestsSeen::WriteWholeNext() {
    year_.dirty = recent_.dirty = true;
    // An earlier version's file left beside it would be read if both copies
    // of the year's went: it goes.
    readOld_ = true;
}

// One file of the memory and its copy as the working folder holds them.
struct PartRead {
    RequestsSeen::Part part;
    bool unsound = false;
    bool tookUpCopy = false;
    bool readOld = false;
    bool missing = false;  // neither copy (nor an earlier version's file) stands
    std::string damage;
    std::vector<std::string> damagedFiles;

    // Weighs a file and its copy: the same bytes, both missing, both sound, one sound, or neither.
    // Only two sound copies that differ, two unusable ones, or a damaged file of the earlier
    // version make the part unsound.
    static PartRead Of(const RequestsSeen::PathOf& pathOf, std::string_view name, std::string_view copyName,
                       std::string_view oldName) {
        PartRead read;
        CopyRead first = ReadCopy(pathOf, name, &RequestsSeen::FromBytes);
        CopyRead second = ReadCopy(pathOf, copyName, &RequestsSeen::FromBytes, &first);
        // This must come before the tests of Sound below: a second copy equal to the first counts
        // as sound but its runs were never filled, so it would seem to disagree.
        if (second.asFirst) {
            read.part = std::move(first.seen.year_);
            return read;
        }
        const auto described = [](const CopyRead& copy, std::string_view file) {
            return copy.missing ? std::string(file) + " is missing" : copy.damage;
        };
        if (first.missing && second.missing) {
            // Nothing noted in it yet, or the memory of an earlier version.
            CopyRead old;
            old.missing = true;
            // The recent part passes an empty name, having no file of the earlier version to fall
            // back on.
            if (!oldName.empty())
                old = ReadCopy(pathOf, oldName, &RequestsSeen::FromEarlierVersionBytes);
            if (old.missing) {
                read.missing = true;
                return read;
            }
            read.readOld = true;
            if (!old.damage.empty())
                return read.Unsound(old.damage, {std::string(oldName)});
            read.part = std::move(old.seen.year_);
            return read;
        }
        // Copies with the same bytes were settled above. Here the runs are compared, not the
        // bytes, so the same lines in another order still agree.
        if (first.Sound() && second.Sound()) {
            // Written together, the two agree: when each reads whole and
            // they do not, either may be the one changed.
            if (first.seen.year_.runs == second.seen.year_.runs) {
                read.part = std::move(first.seen.year_);
                return read;
            }
            return read.Unsound(std::string(name) + " and its copy " + std::string(copyName) +
                                    " disagree: each reads whole, but they name different requests",
                                {std::string(name), std::string(copyName)});
        }
        if (first.Sound() || second.Sound()) {
            const bool firstSound = first.Sound();
            CopyRead& sound = firstSound ? first : second;
            CopyRead& other = firstSound ? second : first;
            read.part = std::move(sound.seen.year_);
            read.part.dirty = true;  // the other copy is written again at the next write
            // A copy missing beside a sound first one is only written again.
            if (!firstSound || !other.missing) {
                // MemoryLetsRequestsBeApplied writes the memory at once and logs it when this is
                // set. A missing first file with a sound copy counts here too.
                read.tookUpCopy = true;
                read.damage = described(other, firstSound ? copyName : name);
            }
            return read;
        }
        std::vector<std::string> files;
        for (const std::string_view file : {name, copyName})
            files.emplace_back(file);
        return read.Unsound(described(first, name) + "; " + described(second, copyName), std::move(files));
    }

    // The part is left empty, so no run of a doubtful file gets into the joined memory.
    PartRead& Unsound(std::string why, std::vector<std::string> files) {
        unsound = true;
        damage = std::move(why);
        damagedFiles = std::move(files);
        return *this;
    }
};

RequestsSeen RequestsSeen::Read(const Workspace& ws) {
    return ReadAt([&ws](std::string_view name) { return ws.WorkFile(name); });
}

// The caller's function turns names into paths, so the same reading serves the working folder and
// a publication. A part with neither copy is no damage here; it is listed as missing, and the
// caller judges whether it ought to be there.
RequestsSeen RequestsSeen::ReadAt(const PathOf& pathOf) {
    PartRead year = PartRead::Of(pathOf, kRequestsSeenFile, kRequestsSeenCopyFile, kOldRequestsSeenFile);
    PartRead recent = PartRead::Of(pathOf, kRequestsRecentFile, kRequestsRecentCopyFile, {});
    RequestsSeen seen;
    seen.year_ = std::move(year.part);
    seen.recent_ = std::move(recent.part);
    seen.readOld_ = year.readOld;
    seen.unsound_ = year.unsound || recent.unsound;
    seen.tookUpCopy_ = !seen.unsound_ && (year.tookUpCopy || recent.tookUpCopy);
    // If the recent part is unsound and the year's was merely taken up from its copy, only the
    // recent one's damage and files are listed.
    for (PartRead* part : {&year, &recent}) {
        // Not sound: only what keeps it from being read is told.
        if (part->damage.empty() || (seen.unsound_ && !part->unsound))
            continue;
        seen.damage_ += (seen.damage_.empty() ? "" : "; ") + part->damage;
        seen.damagedFiles_.insert(seen.damagedFiles_.end(), part->damagedFiles.begin(),
                                  part->damagedFiles.end());
    }
    if (year.missing)
        seen.missingFiles_.emplace_back(kRequestsSeenFile);
    if (recent.missing)
        seen.missingFiles_.emplace_back(kRequestsRecentFile);
    return seen;
}

// Both parts are asked because a recent line starts from the year's `upto` but not from its
// numbers above. With 4 and a separate 6 in the year's, a recent line that notes 7 does not know
// of 6. An identity or sender that cannot be read counts as not seen.
bool RequestsSeen::Seen(std::string_view sender, std::string_view id) const {
    const std::optional<RequestIdentity> read = ReadRequestIdentity(id);
    if (!read || !IsSender(sender))
        return false;
    const std::string key = KeyOf(read->run, sender);
    for (const Part* part : {&year_, &recent_}) {
        const auto it = part->runs.find(key);
        if (it != part->runs.end() && it->second.Has(read->number))
            return true;
    }
    return false;
}

void RequestsSeen::Note(std::string_view sender, std::string_view id) {
    const std::optional<RequestIdentity> read = ReadRequestIdentity(id);
    if (!read || !IsSender(sender) || !Sound() || Seen(sender, id))
        return;
    const std::string key = KeyOf(read->run, sender);
    auto recent = recent_.runs.find(key);
    if (recent == recent_.runs.end()) {
        // The recent line of a run begins where the year's leaves it.
        const auto year = year_.runs.find(key);
        // With the year's `upto` at 4, noting 5 gives a recent line of just 5. Begun at 0, the
        // line would hold 5 as a number above, and each later one would lengthen it.
        recent = recent_.runs.emplace(key, Run{year == year_.runs.end() ? 0 : year->second.upto, {}}).first;
    }
    Noted(recent->second, read->number);
    recent_.dirty = true;
    // Until this limit is passed a note makes only the recent part dirty, so the year's file need
    // not be rewritten for it. Folding clears the recent runs, so the iterator above must not be
    // used after it.
    if (recent_.runs.size() > kRecentRunsBeforeFolding)
        Fold();
}

// Both sides are compared as folded copies, so it does not matter which part holds a number, and
// neither memory is changed.
bool RequestsSeen::HoldsAllOf(const RequestsSeen& other) const {
    RequestsSeen mine = *this;
    mine.Fold();
    RequestsSeen theirs = other;
    theirs.Fold();
    for (const auto& [key, run] : theirs.year_.runs) {
        const auto found = mine.year_.runs.find(key);
        if (found == mine.year_.runs.end()) {
            // A run that covers no number at all asks for nothing, so its absence here is no lack.
            if (run.upto > 0 || !run.above.empty())
                return false;
            continue;
        }
        const Run& held = found->second;
        // Every number up to the other's `upto`, then each one above it.
        for (long number = held.upto + 1; number <= run.upto; ++number) {
            // Held up to 3 against an `upto` of 6, number 4 is asked first, and its absence
            // settles the answer.
            if (!held.above.contains(number))
                return false;
        }
        for (const long number : run.above) {
            if (!held.Has(number))
                return false;
        }
    }
    return true;
}

// A year's line of 4 with 6 above and a recent one of 5 with 8 above become 6 with 8 above. Both
// parts are marked dirty because the runs change files: writing the emptied recent file without
// the year's would lose them.
void RequestsSeen::Fold() {
    // A recent line's `upto` covers every number up to it (it began where
    // the year's line left off): the two lines' numbers are joined.
    for (auto& [key, run] : recent_.runs) {
        Run& into = year_.runs[key];
        into.upto = std::max(into.upto, run.upto);
        into.above.insert(run.above.begin(), run.above.end());
        while (!into.above.empty() && *into.above.begin() <= into.upto + 1) {
            // A number above may already be covered by the other line's `upto`; the maximum drops
            // it without lowering the joined one.
            into.upto = std::max(into.upto, *into.above.begin());
            into.above.erase(into.above.begin());
        }
    }
    recent_.runs.clear();
    year_.dirty = recent_.dirty = true;
}

std::vector<std::string> RequestsSeen::LinesOf(const Part& part) {
    std::vector<std::string> body;
    body.reserve(part.runs.size());
    for (const auto& [key, run] : part.runs) {
        std::string line = key + " " + std::to_string(run.upto);
        for (const long number : run.above)
            line += " " + std::to_string(number);
        body.push_back(std::move(line));
    }
    std::vector<std::string> lines{std::string(kRequestsSeenHeader)};
    // The end line has to be made before the body is moved into the lines below, since it counts
    // and fingerprints the body.
    const std::string end =
        std::string(kEndWord) + " " + std::to_string(body.size()) + " " + Fingerprint(JoinCrlf(body));
    lines.insert(lines.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
    lines.push_back(end);
    return lines;
}

std::vector<std::string> RequestsSeen::Lines() const {
    RequestsSeen whole = *this;
    whole.Fold();
    return LinesOf(whole.year_);
}

// Counts, for each sender, the numbers this memory holds and the older one lacks, summed over the
// sender's runs. Senders with none are left out, and the names are in lower case as in the keys.
std::map<std::string, long> RequestsSeen::CountBeyond(const RequestsSeen& older) const {
    RequestsSeen mine = *this;
    mine.Fold();
    RequestsSeen theirs = older;
    theirs.Fold();
    std::map<std::string, long> counts;
    for (const auto& [key, run] : mine.year_.runs) {
        const auto found = theirs.year_.runs.find(key);
        const Run none;
        const Run& old = found == theirs.year_.runs.end() ? none : found->second;
        // The numbers up to this run's `upto` that the older one lacks, and
        // those above it.
        long beyond = 0;
        if (run.upto > old.upto) {
            // With `upto` 9 here against 5 and 7 and 12 above in the older one, 9 - 5 gives 4; 7
            // was held already, which leaves 3, and 12 lies beyond 9 and ends the loop.
            beyond = run.upto - old.upto;
            for (auto it = old.above.upper_bound(old.upto); it != old.above.end() && *it <= run.upto; ++it)
                --beyond;
        }
        for (const long number : run.above)
            beyond += old.Has(number) ? 0 : 1;
        // A run token has no blank, so the first blank of the key is where the sender begins.
        if (beyond > 0)
            counts[key.substr(key.find(' ') + 1)] += beyond;
    }
    return counts;
}

// The dirty marks are cleared once the lines are handed to the change, before it is committed. The
// earlier version's file goes in the same change that writes the year's, so its requests always
// stand in one of the two.
void RequestsSeen::WriteInto(JournalledChange& change) {
    if (!Sound())
        return;
    if (year_.dirty) {
        const std::vector<std::string> lines = LinesOf(year_);
        change.Rewrite(kRequestsSeenFile, lines);
        change.Rewrite(kRequestsSeenCopyFile, lines);
        if (readOld_)
            change.Remove(kOldRequestsSeenFile);
    }
    if (recent_.dirty) {
        const std::vector<std::string> lines = LinesOf(recent_);
        change.Rewrite(kRequestsRecentFile, lines);
        change.Rewrite(kRequestsRecentCopyFile, lines);
    }
    year_.dirty = recent_.dirty = readOld_ = false;
}

// The result is also kFileOk when nothing is dirty or the memory is not sound; no change is begun
// then.
int RequestsSeen::WriteNow(Workspace& ws) {
    if (!Sound() || (!year_.dirty && !recent_.dirty))
        return kFileOk;
    // One change writes a file and its copy: a stop between the two would
    // leave copies that disagree, which is damage.
    JournalledChange change(ws, "The memory of applied requests");
    change.TellWhenFinished({});
    const bool yearDirty = year_.dirty;
    const bool recentDirty = recent_.dirty;
    const bool readOld = readOld_;
    WriteInto(change);
    if (const int error = change.Commit(); error != kFileOk) {
        // WriteInto has cleared the marks although nothing was kept; with them put back, the next
        // write tries the same parts again.
        year_.dirty = yearDirty;
        recent_.dirty = recentDirty;
        readOld_ = readOld;
        return error;
    }
    return kFileOk;
}

}  // namespace varsen
