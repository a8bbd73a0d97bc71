#include "sharing/RequestsSeen.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// No workstation's run makes more requests than this; a number above it is
// damage, and the arithmetic on numbers stays far from overflow.
constexpr long kHighestRequestNumber = 1'000'000'000L;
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

bool IsSender(std::string_view sender) {
    return !sender.empty() && sender.find(' ') == std::string_view::npos && !HasControlCharacter(sender);
}

std::optional<long> RequestNumber(std::string_view text, long lowest) {
    const std::optional<long> number = WholeNumber<long>(text);
    if (!number || *number < lowest || *number > kHighestRequestNumber)
        return std::nullopt;
    return number;
}

struct Identity {
    std::string_view run;
    long number = 0;
};

// "<run>-<number>": a run of letters and digits, a number from 1.
std::optional<Identity> ReadIdentity(std::string_view id) {
    const std::size_t dash = id.rfind('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view run = id.substr(0, dash);
    const std::optional<long> number = RequestNumber(id.substr(dash + 1), 1);
    if (!IsRunToken(run) || !number)
        return std::nullopt;
    return Identity{run, *number};
}

std::string KeyOf(std::string_view run, std::string_view sender) {
    return std::string(run) + " " + LowerAscii(sender);
}

// The damage of one copy of the file as the working folder holds it; empty
// with the memory it holds, "missing" apart.
struct CopyRead {
    bool missing = false;
    std::string damage;
    RequestsSeen seen;
};

CopyRead ReadCopy(const Workspace& ws, std::string_view name) {
    CopyRead read;
    const fs::path path = ws.WorkFile(name);
    std::error_code ec;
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
    read.seen = RequestsSeen::FromBytes(*bytes);
    if (!read.seen.Sound())
        read.damage = std::string(name) + " " + read.seen.Damage();
    return read;
}

}  // namespace

bool RequestsSeen::Noted(std::string_view sender, std::string_view run, long number) {
    Run& r = runs_[KeyOf(run, sender)];
    if (number <= r.upto || r.above.contains(number))
        return false;
    if (number == r.upto + 1) {
        r.upto = number;
        while (!r.above.empty() && *r.above.begin() == r.upto + 1) {
            r.upto = *r.above.begin();
            r.above.erase(r.above.begin());
        }
    } else {
        r.above.insert(number);
    }
    return true;
}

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
    if (lines.empty() || lines.front() != kRequestsSeenHeader) {
        // An earlier version's lines: "<run> <number> <sender>", the highest counting.
        for (const std::string& line : lines) {
            const std::vector<std::string> f = SplitFields(line, ' ');
            const std::optional<long> number = f.size() == 3 ? RequestNumber(f[1], 1) : std::nullopt;
            if (!number || !IsRunToken(f[0]) || !IsSender(f[2]))
                return damaged("has a line that cannot be read: " + PrintableText(line.substr(0, 60)));
            Run& r = seen.runs_[KeyOf(f[0], f[2])];
            r.upto = std::max(r.upto, *number);
        }
        seen.dirty_ = true;  // written in this version's form at the next write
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
    if (*count != body.size() || end[2] != Fingerprint(JoinCrlf(body)))
        return damaged("was changed or cut (its lines do not match its end line)");
    for (const std::string& line : body) {
        const std::vector<std::string> f = SplitFields(line, ' ');
        const std::optional<long> upto = f.size() >= 3 ? RequestNumber(f[2], 0) : std::nullopt;
        if (!upto || !IsRunToken(f[0]) || !IsSender(f[1]))
            return damaged("has a line that cannot be read: " + PrintableText(line.substr(0, 60)));
        const std::string key = KeyOf(f[0], f[1]);
        if (seen.runs_.contains(key))
            return damaged("names one run twice: " + PrintableText(line.substr(0, 60)));
        Run& r = seen.runs_[key];
        r.upto = *upto;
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

RequestsSeen RequestsSeen::Read(const Workspace& ws) {
    CopyRead first = ReadCopy(ws, kRequestsSeenFile);
    CopyRead second = ReadCopy(ws, kRequestsSeenCopyFile);
    if (first.missing && second.missing) {
        // No request applied to this data yet, or the memory of an earlier version.
        CopyRead old = ReadCopy(ws, kOldRequestsSeenFile);
        if (old.missing)
            return {};
        if (!old.damage.empty()) {
            RequestsSeen none;
            none.unsound_ = true;
            none.damage_ = std::move(old.damage);
            return none;
        }
        old.seen.readOld_ = true;
        return std::move(old.seen);
    }
    // Both copies are written by one change, so either sound one is the memory.
    if (!first.missing && first.damage.empty()) {
        RequestsSeen seen = std::move(first.seen);
        if (second.missing || !second.damage.empty()) {
            seen.dirty_ = true;  // the copy is written again at the next write
            seen.tookUpCopy_ = !second.damage.empty();
            seen.damage_.clear();
            if (seen.tookUpCopy_)
                seen.damage_ = second.damage;
        }
        return seen;
    }
    if (!second.missing && second.damage.empty()) {
        RequestsSeen seen = std::move(second.seen);
        seen.dirty_ = true;
        seen.tookUpCopy_ = true;
        seen.damage_ = first.missing ? std::string(kRequestsSeenFile) + " is missing" : first.damage;
        return seen;
    }
    RequestsSeen none;
    none.unsound_ = true;
    none.damage_ = first.missing ? std::string(kRequestsSeenFile) + " is missing" : first.damage;
    none.damage_ +=
        "; " + (second.missing ? std::string(kRequestsSeenCopyFile) + " is missing" : second.damage);
    return none;
}

bool RequestsSeen::Seen(std::string_view sender, std::string_view id) const {
    const std::optional<Identity> read = ReadIdentity(id);
    if (!read || !IsSender(sender))
        return false;
    const auto it = runs_.find(KeyOf(read->run, sender));
    return it != runs_.end() && (read->number <= it->second.upto || it->second.above.contains(read->number));
}

void RequestsSeen::Note(std::string_view sender, std::string_view id) {
    const std::optional<Identity> read = ReadIdentity(id);
    if (!read || !IsSender(sender) || !Sound())
        return;
    if (Noted(sender, read->run, read->number))
        dirty_ = true;
}

std::vector<std::string> RequestsSeen::Lines() const {
    std::vector<std::string> body;
    body.reserve(runs_.size());
    for (const auto& [key, run] : runs_) {
        const std::size_t blank = key.find(' ');
        std::string line = key.substr(0, blank) + key.substr(blank) + " " + std::to_string(run.upto);
        for (const long number : run.above)
            line += " " + std::to_string(number);
        body.push_back(std::move(line));
    }
    std::vector<std::string> lines{std::string(kRequestsSeenHeader)};
    const std::string end =
        std::string(kEndWord) + " " + std::to_string(body.size()) + " " + Fingerprint(JoinCrlf(body));
    lines.insert(lines.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
    lines.push_back(end);
    return lines;
}

void RequestsSeen::WriteInto(JournalledChange& change) {
    if (!dirty_ || !Sound())
        return;
    const std::vector<std::string> lines = Lines();
    change.Rewrite(kRequestsSeenFile, lines);
    change.Rewrite(kRequestsSeenCopyFile, lines);
    if (readOld_)
        change.Remove(kOldRequestsSeenFile);
    dirty_ = false;
}

int RequestsSeen::WriteNow(Workspace& ws) {
    if (!dirty_ || !Sound())
        return kFileOk;
    const std::vector<std::string> lines = Lines();
    for (const std::string_view name : {kRequestsSeenFile, kRequestsSeenCopyFile}) {
        if (const int error = WriteTextFileAtomic(ws.WorkFile(name), lines); error != kFileOk)
            return error;
    }
    if (readOld_)
        RemoveFile(ws.WorkFile(kOldRequestsSeenFile));
    dirty_ = false;
    return kFileOk;
}

int NoteOwnWaitingRequestsHeld(Workspace& ws) {
    const std::vector<PublisherRequest> waiting = WaitingRequests(ws);
    if (waiting.empty())
        return kFileOk;
    RequestsSeen seen = RequestsSeen::Read(ws);
    for (const PublisherRequest& request : waiting) {
        if (const std::optional<std::string> stem = SafeName(request.senderId))
            seen.Note(*stem, request.id);
    }
    return seen.WriteNow(ws);
}

}  // namespace varsen
