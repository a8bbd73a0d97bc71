#include "base/ActionWrites.h"

#include <algorithm>
#include <utility>

// The function hooks this file defines are called around every function of
// the actions (CMakeLists.txt); what they call here is built without them.

namespace varsen {

namespace {

struct Action {
    const void* entry = nullptr;
    const void* callSite = nullptr;
    std::vector<ActionWrite> writes;
};

// The report of the living guard; none while none lives. A plain pointer,
// set before any constructor runs, so that a guard made while a test
// program starts up is not undone by this file's own start.
const CheckActionWritesForTesting::Report* g_report = nullptr;
// The action running on this thread, and the outermost one's place.
thread_local Action* t_action = nullptr;
thread_local Action t_outermost;
thread_local WriteKind t_kind = WriteKind::Plain;
// A report being made: what the report calls is no action.
thread_local bool t_reporting = false;

bool SameTarget(const ActionWrite& a, const ActionWrite& b) {
    return a.path == b.path && a.first == b.first && a.last == b.last && a.kind == b.kind;
}

void End(Action& action) {
    if (!g_report || action.writes.empty() ||
        (action.writes.size() == 1 && action.writes[0].first == action.writes[0].last))
        return;
    t_reporting = true;
    (*g_report)(ActionWrites{action.entry, action.callSite, std::move(action.writes)});
    t_reporting = false;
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

WriteKindForTesting::WriteKindForTesting(WriteKind kind) : previous_(t_kind) {
    t_kind = kind;
}

WriteKindForTesting::~WriteKindForTesting() {
    t_kind = previous_;
}

void NoteActionWrite(const std::filesystem::path& path, long first, long last) {
    if (!g_report || !t_action || t_reporting)
        return;
    ActionWrite write{path.lexically_normal(), first, first > 0 ? std::max(first, last) : 0, t_kind};
    std::vector<ActionWrite>& writes = t_action->writes;
    if (std::none_of(writes.begin(), writes.end(),
                     [&](const ActionWrite& w) { return SameTarget(w, write); }))
        writes.push_back(std::move(write));
}

}  // namespace varsen

#ifdef VARSEN_WRITE_CHECK
namespace varsen {
namespace {

// The functions of the actions running on this thread (the compiler's hooks).
thread_local long t_depth = 0;

void Begin(const void* entry, const void* callSite) {
    t_outermost = Action{entry, callSite, {}};
    t_action = &t_outermost;
}

}  // namespace
}  // namespace varsen

// The compiler's hooks around every function of the actions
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
