/*
 * Remembers which numbered requests of each run and sender were noted, as every number up to
 * `upto` plus the loose ones above it. The memory has two parts, each kept in a file and a copy:
 * new numbers go into the recent part, which is folded into the year's part once it holds too many
 * runs. Reading takes a sound copy of each part; where damage leaves none, the whole memory is
 * unsound, and an unsound memory neither notes nor writes anything.
 */
#include "sharing/RequestsSeen.h"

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

// Opens the last line, which also holds the number of body lines and their fingerprint.
constexpr std::string_view kEndWord = "End";

bool IsRunToken(std::string_view run) {
    if (run.empty())
        return false;
    for (const char c : run) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// A blank would split the sender over two fields of its line, and a control character could break
// the line itself.
bool IsSender(std::string_view sender) {
    return !sender.empty() && sender.find(' ') == std::string_view::npos && !HasControlCharacter(sender);
}

// The caller sets the lowest number it takes: 1 in the older form, 0 for an `upto` with nothing
// noted yet, and a rising bound for the loose numbers.
std::optional<long> RequestNumber(std::string_view text, long lowest) {
    const std::optional<long> number = WholeNumber<long>(text);
    if (!number || *number < lowest || *number > kHighestRequestNumber)
        return std::nullopt;
    return number;
}

// The run keeps its case and the sender loses it: "AB1" and "Smith" give "AB1 smith", which is
// also how the line begins in the file.
std::string KeyOf(std::string_view run, std::string_view sender) {
    return std::string(run) + " " + LowerAscii(sender);
}

// The damage of one copy of the file as the working folder holds it; empty
// with the memory it holds, "missing" apart.
struct CopyRead {
    // Kept apart from damage, since two missing copies are an empty memory and no fault.
    bool missing = false;
    std::string damage;
    RequestsSeen seen;
    std::string bytes;
    bool asFirst = false;  // the same bytes as the sound first copy: not read again
};

CopyRead ReadCopy(const RequestsSeen::PathOf& pathOf, std::string_view name,
                  const CopyRead* first = nullptr) {
    CopyRead read;
    const fs::path path = pathOf(name);
    std::error_code ec;
    // The status is that of the entry itself, so a link is not followed and is reported as no
    // file.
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
    // A damaged first copy does not count here, even with equal bytes: the second is then parsed
    // as well and reports its own damage.
    if (first && !first->missing && first->damage.empty() && first->bytes == *bytes) {
        read.asFirst = true;
        return read;
    }
    read.bytes = std::move(*bytes);
    read.seen = RequestsSeen::FromBytes(read.bytes);
    if (!read.seen.Sound())
        read.damage = std::string(name) + " " + read.seen.Damage();
    return read;
}

}  // namespace

// Adds a number to a run and says whether it was new. With `upto` 3 and 5 and 6 above it, noting 4
// takes in 5 and 6 as well and leaves `upto` 6 with nothing above; noting 8 instead only puts 8
// among the loose numbers.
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

// Parses one copy. A fault gives back a fresh unsound memory rather than the lines read so far,
// and the runs land in the year's part whichever file the bytes came from.
RequestsSeen RequestsSeen::FromBytes(std::string_view bytes) {
    RequestsSeen seen;
    const auto damaged = [&](std::string why) {
        RequestsSeen bad;
        bad.unsound_ = true;
        bad.damage_ = std::move(why);
        return bad;
    };
    if (bytes.empty())
        return damaged("is empty");
    // Every line of the file is written with its end: one without was cut.
    if (bytes.back() != '\n')
        return damaged("was cut short (its last line has no end)");
    const std::vector<std::string> lines = TextFileLines(bytes);
    auto& runs = seen.year_.runs;
    if (lines.empty() || lines.front() != kRequestsSeenHeader) {
        // An earlier version's lines: "<run> <number> <sender>", the highest counting.
        for (const std::string& line : lines) {
            const std::vector<std::string> f = SplitFields(line, ' ');
            const std::optional<long> number = f.size() == 3 ? RequestNumber(f[1], 1) : std::nullopt;
            if (!number || !IsRunToken(f[0]) || !IsSender(f[2]))
                return damaged("has a line that cannot be read: " + PrintableText(line.substr(0, 60)));
            Run& r = runs[KeyOf(f[0], f[2])];
            // The older form holds no gaps: lines with 5 and 3 for one run leave `upto` 5, and
            // every lower number counts as seen.
            r.upto = std::max(r.upto, *number);
        }
        seen.year_.dirty = true;  // written in this version's form at the next write
        return seen;
    }
    if (lines.size() < 2)
        return damaged("was cut short (it has no end line)");
    const std::vector<std::string> end = SplitFields(lines.back(), ' ');
    const std::vector<std::string> body(lines.begin() + 1, lines.end() - 1);
    const std::optional<std::size_t> count =
        end.size() == 3 && end[0] == kEndWord ? WholeNumber<std::size_t>(end[1]) : std::nullopt;
    if (!count)
        return damaged("was cut short (it has no end line)");
    // The fingerprint covers the body alone, without header and end line, joined as LinesOf joins
    // it; the two places have to change together.
    if (*count != body.size() || end[2] != Fingerprint(JoinCrlf(body)))
        return damaged("was changed or cut (its lines do not match its end line)");
    for (const std::string& line : body) {
        const std::vector<std::string> f = SplitFields(line, ' ');
        const std::optional<long> upto = f.size() >= 3 ? RequestNumber(f[2], 0) : std::nullopt;
        if (!upto || !IsRunToken(f[0]) || !IsSender(f[1]))
            return damaged("has a line that cannot be read: " + PrintableText(line.substr(0, 60)));
        const std::string key = KeyOf(f[0], f[1]);
        // LinesOf writes one line a run, so a second one is damage; letting either win could
        // forget numbers.
        if (runs.contains(key))
            return damaged("names one run twice: " + PrintableText(line.substr(0, 60)));
        Run& r = runs[key];
        r.upto = *upto;
        // Starting one past `upto` makes `upto` + 2 the lowest loose number. After 5, the numbers
        // 7 and 9 pass, while 6 is refused because it would have been taken into `upto`, and so is
        // a number that does not rise.
        long previous = *upto + 1;
        for (std::size_t i = 3; i < f.size(); ++i) {
            const std::optional<long> number = RequestNumber(f[i], previous + 1);
            if (!number)
                return damaged("has a line that cannot be read: " + PrintableText(line.substr(0, 60)));
            r.above.insert(*number);
            previous = *number;
        }
    }
    return seen;
}

// One file of the memory and its copy as the working folder holds them.
struct PartRead {
    RequestsSeen::Part part;
    bool unsound = false;
    // Set when the first file was missing or damaged, or the second damaged; a second copy that is
    // only missing is written again without this.
    bool tookUpCopy = false;
    bool readOld = false;
    std::string damage;

    // Settles which copy counts: the first when it is sound, else the second. With both missing
    // the older file is tried, where one is named, and without it the part is empty.
    static PartRead Of(const RequestsSeen::PathOf& pathOf, std::string_view name, std::string_view copyName,
                       std::string_view oldName) {
        PartRead read;
        CopyRead first = ReadCopy(pathOf, name);
        CopyRead second = ReadCopy(pathOf, copyName, &first);
        if (second.asFirst) {
            read.part = std::move(first.seen.year_);
            return read;
        }
        const auto missing = [](std::string_view file) { return std::string(file) + " is missing"; };
        if (first.missing && second.missing) {
            // Nothing noted in it yet, or the memory of an earlier version.
            if (oldName.empty())
                return read;
            CopyRead old = ReadCopy(pathOf, oldName);
            if (old.missing)
                return read;
            // The older file has no copy to turn to, so its damage makes the part unsound at once.
            read.unsound = !old.damage.empty();
            read.damage = std::move(old.damage);
            read.part = std::move(old.seen.year_);
            read.readOld = true;
            return read;
        }
        // Both copies are written by one change, so either sound one is the memory.
        if (!first.missing && first.damage.empty()) {
            read.part = std::move(first.seen.year_);
            if (second.missing || !second.damage.empty()) {
                read.part.dirty = true;  // the copy is written again at the next write
                read.tookUpCopy = !second.damage.empty();
                read.damage = second.damage;
            }
            return read;
        }
        if (!second.missing && second.damage.empty()) {
            read.part = std::move(second.seen.year_);
            read.part.dirty = true;
            read.tookUpCopy = true;
            read.damage = first.missing ? missing(name) : first.damage;
            return read;
        }
        // One copy missing and the other damaged ends here too, and is not taken for an empty
        // memory: something was written that can no longer be read.
        read.unsound = true;
        read.damage = (first.missing ? missing(name) : first.damage) + "; " +
                      (second.missing ? missing(copyName) : second.damage);
        return read;
    }
};

RequestsSeen RequestsSeen::Read(const Workspace& ws) {
    return ReadAt([&ws](std::string_view name) { return ws.WorkFile(name); });
}

// Reads both parts through `pathOf`, so that the files can also be read from somewhere other than
// the working folder. One unsound part makes the whole memory unsound.
RequestsSeen RequestsSeen::ReadAt(const PathOf& pathOf) {
    PartRead year = PartRead::Of(pathOf, kRequestsSeenFile, kRequestsSeenCopyFile, kOldRequestsSeenFile);
    PartRead recent = PartRead::Of(pathOf, kRequestsRecentFile, kRequestsRecentCopyFile, {});
    RequestsSeen seen;
    seen.year_ = std::move(year.part);
    seen.recent_ = std::move(recent.part);
    seen.readOld_ = year.readOld;
    seen.unsound_ = year.unsound || recent.unsound;
    seen.tookUpCopy_ = year.tookUpCopy || recent.tookUpCopy;
    // A sound memory can carry a damage text as well: it then tells why the other copy was taken
    // up.
    for (const std::string* damage : {&year.damage, &recent.damage}) {
        if (!damage->empty())
            seen.damage_ += (seen.damage_.empty() ? "" : "; ") + *damage;
    }
    return seen;
}

// A malformed identity, or a sender that cannot stand in a line, is answered as not seen.
bool RequestsSeen::Seen(std::string_view sender, std::string_view id) const {
    const std::optional<RequestIdentity> read = ReadRequestIdentity(id);
    if (!read || !IsSender(sender))
        return false;
    const std::string key = KeyOf(read->run, sender);
    // Both parts are asked because a recent line starts from the year's `upto` but does not repeat
    // the year's loose numbers.
    for (const Part* part : {&year_, &recent_}) {
        const auto it = part->runs.find(key);
        if (it != part->runs.end() && it->second.Has(read->number))
            return true;
    }
    return false;
}

// Does nothing for a number already seen or while the memory is unsound. Until a fold, only the
// recent part changes, so the year's file need not be written for each request.
void RequestsSeen::Note(std::string_view sender, std::string_view id) {
    const std::optional<RequestIdentity> read = ReadRequestIdentity(id);
    if (!read || !IsSender(sender) || !Sound() || Seen(sender, id))
        return;
    const std::string key = KeyOf(read->run, sender);
    auto recent = recent_.runs.find(key);
    if (recent == recent_.runs.end()) {
        // The recent line of a run begins where the year's leaves it.
        const auto year = year_.runs.find(key);
        // With the year's `upto` at 40, request 41 simply makes the recent `upto` 41; begun at 0,
        // the line would hold 41 as a loose number.
        recent = recent_.runs.emplace(key, Run{year == year_.runs.end() ? 0 : year->second.upto, {}}).first;
    }
    Noted(recent->second, read->number);
    recent_.dirty = true;
    // Runs are counted here, not numbers: many requests of one run do not bring on a fold.
    if (recent_.runs.size() > kRecentRunsBeforeFolding)
        Fold();
}

// Whether everything noted in `other` is noted here too. It compares folded copies, so neither
// memory is altered and each run has one line a side.
bool RequestsSeen::HoldsAllOf(const RequestsSeen& other) const {
    RequestsSeen mine = *this;
    mine.Fold();
    RequestsSeen theirs = other;
    theirs.Fold();
    for (const auto& [key, run] : theirs.year_.runs) {
        const auto found = mine.year_.runs.find(key);
        if (found == mine.year_.runs.end()) {
            // A run with nothing noted needs no counterpart here.
            if (run.upto > 0 || !run.above.empty())
                return false;
            continue;
        }
        // Folded lines never hold `upto` + 1 as a loose number, so an other line that reaches
        // further fails at the first step: 5 here against 8 there stops at 6.
        const Run& held = found->second;
        // Every number up to the other's `upto`, then each one above it.
        for (long number = held.upto + 1; number <= run.upto; ++number) {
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

// Moves the recent part into the year's and marks both for writing, since the recent file must
// lose its lines when the year's file gains them.
void RequestsSeen::Fold() {
    // A recent line's `upto` covers every number up to it (it began where
    // the year's line left off): the two lines' numbers are joined.
    for (auto& [key, run] : recent_.runs) {
        Run& into = year_.runs[key];
        into.upto = std::max(into.upto, run.upto);
        into.above.insert(run.above.begin(), run.above.end());
        // Loose numbers the joined `upto` already covers are dropped, and the next in line extend
        // it. A year's line of 5 with 7 and 9 above, joined with a recent `upto` of 8, drops 7,
        // takes in 9 and ends at 9.
        while (!into.above.empty() && *into.above.begin() <= into.upto + 1) {
            into.upto = std::max(into.upto, *into.above.begin());
            into.above.erase(into.above.begin());
        }
    }
    recent_.runs.clear();
    year_.dirty = recent_.dirty = true;
}

// Writes a part in the form FromBytes reads: `upto` 5 with 7 and 9 above gives "AB1 smith 5 7 9".
// An empty part still gets its header and an end line with count 0, which tells it from a file cut
// short.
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
    // Worked out before the body's strings are moved into `lines`, after which they can no longer
    // be relied on to hold the text.
    const std::string end =
        std::string(kEndWord) + " " + std::to_string(body.size()) + " " + Fingerprint(JoinCrlf(body));
    lines.insert(lines.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
    lines.push_back(end);
    return lines;
}

// The whole memory as one part, folded in a copy so that nothing here becomes due for writing.
std::vector<std::string> RequestsSeen::Lines() const {
    RequestsSeen whole = *this;
    whole.Fold();
    return LinesOf(whole.year_);
}

// Hands the parts that changed, each with its copy, to `change`, so that they are written together
// with whatever else it holds.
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
    // The marks go when the lines are handed over, not when the change is carried out: from here
    // on this object no longer counts them as unwritten.
    year_.dirty = recent_.dirty = readOld_ = false;
}

// The year's part is written first. After a fold the recent file is emptied, and a stop between
// the two then leaves the folded numbers in both files rather than in neither.
int RequestsSeen::WriteNow(Workspace& ws) {
    // The files of an unsound memory stay as they are, and the result is still kFileOk.
    if (!Sound())
        return kFileOk;
    const auto write = [&](const Part& part, std::string_view name, std::string_view copyName) -> int {
        const std::vector<std::string> lines = LinesOf(part);
        // These are two separate writes: a stop between them leaves the first file newer, and
        // reading prefers the first.
        for (const std::string_view file : {name, copyName}) {
            if (const int error = WriteTextFileAtomic(ws.WorkFile(file), lines); error != kFileOk)
                return error;
        }
        return kFileOk;
    };
    if (year_.dirty) {
        if (const int error = write(year_, kRequestsSeenFile, kRequestsSeenCopyFile); error != kFileOk)
            return error;
        // Removed only once both new files stand, since it is read only while both are missing.
        if (readOld_)
            RemoveFile(ws.WorkFile(kOldRequestsSeenFile));
        // Each part's mark is cleared after its own writes succeeded, so a later call repeats only
        // what is still due.
        year_.dirty = readOld_ = false;
    }
    if (recent_.dirty) {
        if (const int error = write(recent_, kRequestsRecentFile, kRequestsRecentCopyFile); error != kFileOk)
            return error;
        recent_.dirty = false;
    }
    return kFileOk;
}

}  // namespace varsen
