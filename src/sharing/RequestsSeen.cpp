#include "sharing/RequestsSeen.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// A file of more lines than this (and than twice its runs) is rewritten
// with one line a run.
constexpr std::size_t kLinesBeforeCompacting = 1000;

struct Identity {
    std::string_view run;
    long number = 0;
};

// "<run>-<number>": a run of letters and digits, a number from 1.
std::optional<Identity> ReadIdentity(std::string_view id) {
    const std::size_t dash = id.rfind('-');
    if (dash == std::string_view::npos || dash == 0)
        return std::nullopt;
    const std::string_view run = id.substr(0, dash);
    for (const char c : run) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return std::nullopt;
    }
    const std::optional<long> number = WholeNumber<long>(id.substr(dash + 1));
    if (!number || *number < 1)
        return std::nullopt;
    return Identity{run, *number};
}

// The memory's key of a run of a sender: "<run> <sender>".
std::string KeyOf(std::string_view sender, std::string_view run) {
    return std::string(run) + " " + LowerAscii(sender);
}

std::string LineOf(const std::string& key, long number) {
    const std::size_t blank = key.find(' ');
    return key.substr(0, blank) + " " + std::to_string(number) + key.substr(blank);
}

}  // namespace

RequestsSeen RequestsSeen::Read(const Workspace& ws) {
    RequestsSeen seen;
    if (!ws.WorkFileExists(kRequestsSeenFile))
        return seen;
    for (const std::string& line :
         ReadTextLines(ws.WorkFile(kRequestsSeenFile)).value_or(std::vector<std::string>{})) {
        ++seen.lines_;
        const std::vector<std::string> f = SplitFields(line, ' ');
        if (f.size() != 3 || f[2].empty())
            continue;
        const std::string text = f[0] + "-" + f[1];
        const std::optional<Identity> id = ReadIdentity(text);
        if (!id)
            continue;
        long& highest = seen.highest_[KeyOf(f[2], id->run)];
        highest = std::max(highest, id->number);
    }
    return seen;
}

bool RequestsSeen::Seen(std::string_view sender, std::string_view id) const {
    const std::optional<Identity> read = ReadIdentity(id);
    if (!read || sender.empty())
        return false;
    const auto it = highest_.find(KeyOf(sender, read->run));
    return it != highest_.end() && read->number <= it->second;
}

void RequestsSeen::Note(std::string_view sender, std::string_view id) {
    const std::optional<Identity> read = ReadIdentity(id);
    if (!read || sender.empty() || sender.find(' ') != std::string_view::npos)
        return;
    const std::string key = KeyOf(sender, read->run);
    long& highest = highest_[key];
    if (read->number <= highest)
        return;
    highest = read->number;
    noted_[key] = read->number;
}

std::vector<std::string> RequestsSeen::NewLines() {
    std::vector<std::string> lines;
    for (const auto& [run, number] : noted_)
        lines.push_back(LineOf(run, number));
    noted_.clear();
    lines_ += lines.size();
    return lines;
}

bool RequestsSeen::WantsCompacting() const {
    return lines_ > kLinesBeforeCompacting && lines_ > 2 * highest_.size();
}

std::vector<std::string> RequestsSeen::AllLines() const {
    std::vector<std::string> lines;
    for (const auto& [run, number] : highest_)
        lines.push_back(LineOf(run, number));
    return lines;
}

void RequestsSeen::WriteInto(JournalledChange& change) {
    if (noted_.empty())
        return;
    std::vector<std::string> lines = NewLines();
    if (WantsCompacting()) {
        lines = AllLines();
        lines_ = lines.size();
        change.Rewrite(kRequestsSeenFile, lines);
        return;
    }
    change.Append(kRequestsSeenFile, lines);
}

int RequestsSeen::WriteNow(Workspace& ws) {
    if (noted_.empty())
        return kFileOk;
    return AppendTextLines(ws.WorkFile(kRequestsSeenFile), NewLines());
}

}  // namespace varsen
