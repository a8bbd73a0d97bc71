#include "base/ActionWrites.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "base/Text.h"
#include "base/WorkFiles.h"

// This file is built without the function hooks it defines (CMakeLists.txt):
// what the hooks call must not call them again.

namespace varsen {

namespace {

// One write as the check keeps it: the file, and the records for a record file.
struct Write {
    std::filesystem::path path;
    long first = 0;
    long last = 0;
};

struct Action {
    const void* entry = nullptr;
    const void* callSite = nullptr;
    std::vector<Write> writes;
};

// The report of the living guard; none while none lives. A plain pointer,
// set before any constructor runs, so a guard made while the test programs
// start up is not undone by this file's own start.
const CheckActionWritesForTesting::Report* g_report = nullptr;
// The program's functions running on this thread (the compiler's hooks).
thread_local long t_depth = 0;
// The action running on this thread, and the outermost one's place.
thread_local Action* t_action = nullptr;
thread_local Action t_outermost;
// Scopes of the change journal's own writes.
thread_local int t_journal = 0;
// A finding being reported: what the report calls is no action.
thread_local bool t_reporting = false;

// The writes that stand alone by nature, each a file name (matched without
// regard to letter case) and why a write of it beside others leaves nothing
// half made.
struct StandAlone {
    std::string_view name;
    std::string_view why;
};
constexpr std::array kStandAlone{
    StandAlone{kEventLogFile,
               "the event log: appended record by record, each record telling what was done, and written "
               "after what it tells"},
    StandAlone{kStartUpLogFile, "the start-up trace: appended line by line, read by a person only"},
};

std::string Shown(const Write& write) {
    const std::filesystem::path& path = write.path;
    std::string text = path.parent_path().filename().string();
    text += (text.empty() ? "" : "/") + path.filename().string();
    if (write.first <= 0)
        return text;
    text += write.first == write.last
                ? " record " + std::to_string(write.first)
                : " records " + std::to_string(write.first) + "-" + std::to_string(write.last);
    return text;
}

// Two writes of the same file, or of the same records of it, are one.
bool SameTarget(const Write& a, const Write& b) {
    return a.path == b.path && a.first == b.first && a.last == b.last;
}

// How many files and records the writes made: a run of records counts each.
std::size_t TargetCount(const std::vector<Write>& writes) {
    std::size_t count = 0;
    for (const Write& write : writes)
        count += write.first > 0 ? static_cast<std::size_t>(write.last - write.first + 1) : 1;
    return count;
}

void End(Action& action) {
    if (!g_report || TargetCount(action.writes) < 2)
        return;
    ActionWritesFinding finding;
    finding.entry = action.entry;
    finding.callSite = action.callSite;
    for (const Write& write : action.writes)
        finding.writes.push_back(Shown(write));
    t_reporting = true;
    (*g_report)(finding);
    t_reporting = false;
}

void Begin(const void* entry, const void* callSite) {
    t_outermost = Action{entry, callSite, {}};
    t_action = &t_outermost;
}

}  // namespace

CheckActionWritesForTesting::CheckActionWritesForTesting(Report report)
    : report_(std::move(report)), previous_(g_report) {
    g_report = &report_;
}

CheckActionWritesForTesting::~CheckActionWritesForTesting() {
    g_report = previous_;
}

ActionForTesting::ActionForTesting(const void* entry) : outer_(t_action), own_(nullptr) {
    if (!g_report || t_reporting)
        return;
    own_ = new Action{entry, entry, {}};
    t_action = static_cast<Action*>(own_);
}

ActionForTesting::~ActionForTesting() {
    if (!own_)
        return;
    Action* own = static_cast<Action*>(own_);
    t_action = static_cast<Action*>(outer_);
    End(*own);
    delete own;
}

JournalWritesForTesting::JournalWritesForTesting() {
    ++t_journal;
}

JournalWritesForTesting::~JournalWritesForTesting() {
    --t_journal;
}

bool StandsAloneForTesting(const std::filesystem::path& path) {
    const std::string name = LowerAscii(path.filename().string());
    return std::any_of(kStandAlone.begin(), kStandAlone.end(),
                       [&name](const StandAlone& item) { return LowerAscii(item.name) == name; });
}

void NoteActionWrite(const std::filesystem::path& path, long first, long last) {
    if (!g_report || !t_action || t_journal > 0 || t_reporting || StandsAloneForTesting(path))
        return;
    Write write{path.lexically_normal(), first, first > 0 ? std::max(first, last) : 0};
    std::vector<Write>& writes = t_action->writes;
    if (std::none_of(writes.begin(), writes.end(), [&](const Write& w) { return SameTarget(w, write); }))
        writes.push_back(std::move(write));
}

}  // namespace varsen

#ifdef VARSEN_WRITE_CHECK
// The compiler's hooks around every function of the program
// (-finstrument-functions): the outermost one running is the action.
extern "C" {
__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void* callSite) {
    if (varsen::t_depth++ == 0 && varsen::g_report && !varsen::t_reporting)
        varsen::Begin(function, callSite);
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void*, void*) {
    if (--varsen::t_depth != 0 || !varsen::t_action)
        return;
    varsen::Action& action = *varsen::t_action;
    varsen::t_action = nullptr;
    varsen::End(action);
}
}
#endif
