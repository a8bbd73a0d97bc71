/*
 * Sorts the students into lists by level and grade, writes the lists to the working folder and has
 * MakeWebPage turn them into pages. PublishWebPages drives it: it checks whether publishing may
 * run now, makes the fixed pages, calls BuildHTMLLists, then makes the level pages from the names
 * that call returned. The grade pages are made inside BuildHTMLLists, so both share one set of
 * templates. A failed page empties WebPath, which turns the later page requests into no-ops while
 * the lists are still written.
 */
#include "sharing/WebPublishing.h"

#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/NetworkTimers.h"
#include "base/Text.h"
#include "base/WebFolder.h"
#include "base/WorkFiles.h"
#include "sharing/WebPageEngine.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/Names.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPublishingCaption = "Web Page Engine is Publishing:";
// One step for Index, five for the loop of plain pages, one for the attendance lists and five for
// the level pages: 1 + 5 + 1 + 5 = 12. A page added below needs this raised too.
constexpr int kPublishSteps = 12;

// The group flags that keep a student off every list: withdrawn, off track.
bool LeftOffLists(const StudentRecord& student) {
    const std::string flags = student.Flags();
    return flags.find('W') != std::string::npos || flags.find('O') != std::string::npos;
}

// Serves as both page name and list file stem. MakeWebPage matches exactly four characters, "VR",
// a digit from 0 to 4 and "L", so level 2 must give "VR2L".
std::string LevelName(std::size_t level) {
    return "VR" + std::to_string(level) + "L";
}

}  // namespace

// The first history cell that is not skipped decides: an empty cell or one starting with '/' means
// yes, another kind means no. A history that runs out with only skipped cells also means no.
bool InTopGroup(const StudentRecord& student, const SiteState& site) {
    if (student.Cell(0).starts_with(kKindRestart))
        return true;
    RecordFile noExtensions;
    HistoryWalk walk(student, noExtensions, {HistoryStop::Never, false, true, false});
    while (walk.Next()) {
        const std::string_view cell = walk.Cell();
        const char kind = cell.empty() ? '/' : cell[0];
        if (kind == '/')
            return true;
        if (kind == kKindContact || kind == kKindBravo || kind == kKindFreshStart)
            continue;
        if (kind == kKindMinor && cell.size() > 3) {
            // The code is the cell's fourth character. Weight 0 lets the walk go on; a weight of
            // 1, or a code without a weight, ends it with false.
            const std::optional<int> weight = CodeWeight(site.MinorCodes, site.MinorDemerits, cell[3]);
            if (weight && *weight == 0)
                continue;
        }
        return false;
    }
    return false;
}

WebListsWritten BuildHTMLLists(Workspace& ws, WebPageTemplates& templates) {
    WebListsWritten written;
    // Each level's students as grade code + name, in record order.
    std::array<std::vector<std::string>, kWebLevelLists> levels;
    {
        StoreState& store = ws.store;
        ScopedCurrentStudent borrowed(store);
        const ScanExtensionProbe probe(ws);
        for (long r = 1; r <= store.RecordCount; ++r) {
            const StudentRecord& student = borrowed.MakeCurrent(r);
            if (student.IsEmptySlot() || student.IsEndMarker() || LeftOffLists(student))
                continue;
            // Works on the workspace's current student, so MakeCurrent has to come first; the
            // record is then read through the store again.
            NormalizeDemeritField(ws);
            const StudentRecord& current = store.CurrentStudent;
            const std::string line =
                current.GradeCode() + NameToLastCommaFirst(TrimRight(current.StudentName()));
            // The level itself decides: a level whose name holds another
            // level's name is not also that level.
            const int level = ComputeVarsenLevel(current, ws.site, ws.settings).level;
            levels[static_cast<std::size_t>(level)].push_back(line);
            // Level 0 is a subset of level 1 here: such a student is put in both lists.
            if (level == 1 && InTopGroup(current, ws.site))
                levels[0].push_back(line);
        }
    }
    const fs::path work = ws.paths.WorkingDir;
    // A list that could not be written makes no page: its page keeps what it
    // showed, rather than an empty list.
    const auto write = [&](const std::string& name, const std::vector<std::string>& lines) {
        const int error = WriteWebFile(work / name, JoinCrlf(lines));
        if (error == kFileOk)
            return true;
        // Every failed name is kept, but only the first error number.
        written.notWritten.push_back(name);
        if (written.error == kFileOk)
            written.error = error;
        return false;
    };
    // Each grade list as written, by its name.
    std::vector<std::pair<std::string, std::vector<std::string>>> gradeLists;
    for (const char grade : ws.settings.GradeSpan) {
        for (std::size_t level = 0; level < kWebLevelLists; ++level) {
            // MakeWebPage takes the first five characters as the page name, so the level must stay
            // one digit: level 1 and grade '9' give "GR019".
            const std::string list = "GR0" + std::to_string(level) + grade;
            std::vector<std::string> names;
            for (const std::string& line : levels[level])
                if (line.front() == grade)
                    names.push_back(line.substr(1));
            if (write(list + std::string(kGradeListExtension), names))
                gradeLists.emplace_back(list, std::move(names));
        }
    }
    // Every grade list becomes its page; a list the engine did not take
    // (no web folder, a page refused) is removed here.
    for (const auto& [list, names] : gradeLists) {
        // WebPath is tested anew for each list because a failed page empties it midway. Passing
        // the names spares reading the list file back.
        const WebPageResult made =
            ws.paths.WebPath.empty()
                ? WebPageResult::Off
                : MakeWebPage(ws, {"GradeLists", list, nullptr, &templates, &names}).result;
        // After Written or Failed, MakeWebPage has already removed the list file; Off and Refused
        // return before that step.
        if (made == WebPageResult::Off || made == WebPageResult::Refused) {
            std::error_code ec;
            fs::remove(work / (list + std::string(kGradeListExtension)), ec);
        }
    }
    for (std::size_t level = 0; level < kWebLevelLists; ++level) {
        std::vector<std::string>& names = written.levelNames[level];
        names.reserve(levels[level].size());
        for (const std::string& line : levels[level])
            names.push_back(line.substr(1));
        // The names are returned even when the write fails, so callers must check levelWritten.
        // Unlike the grade lists, these files stay in the working folder.
        written.levelWritten[level] = write(LevelName(level) + std::string(kLevelListExtension), names);
    }
    return written;
}

void PublishWebPages(Workspace& ws) {
    std::error_code ec;
    if (!fs::is_regular_file(ResolveFileName(SharedOrWorkingFolder(ws), kWebEngineFileName), ec) ||
        !WritesWebPages(ws.paths) || ws.store.CurrentRecordNumber > 0)
        return;
    const bool startOfDay = ws.WorkFileExists(kPublishWebMarkerFile);
    // The marker file lets publishing run even while these windows are open.
    if (!startOfDay && (ws.StudentWindow().RecordWindowShown() || ws.StudentWindow().HistoryEditorShown()))
        return;
    const TimerGuard timers(ws.Timers());
    // Cleared before the records are scanned, so a change flagged during publishing is not wiped
    // out here.
    if (!startOfDay)
        ws.DataChanged = false;
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kPublishingCaption), kPublishSteps);
    int step = 0;
    WebPageTemplates templates;
    const auto page = [&](const std::string& name, const std::string& line, bool make,
                          const std::vector<std::string>* list = nullptr) {
        if (progress) {
            if (!line.empty())
                progress->PrintLine(line);
            progress->SetValue(++step);
        }
        // The step above counts even when no page is made, which keeps the progress total right.
        if (make)
            MakeWebPage(ws, {name, {}, nullptr, &templates, list});
    };
    page("Index", "VRS Home Page", true);
    for (const char* name : {"vrsindex", "menu", "vrsnews", "vrstitlebar", "search"})
        page(name, "", true);
    if (progress) {
        progress->PrintLine("Attendance Lists");
        progress->SetValue(++step);
    }
    const WebListsWritten lists = BuildHTMLLists(ws, templates);
    for (std::size_t level = 0; level < kWebLevelLists; ++level)
        page(LevelName(level), ws.settings.VarsenAliases[level], lists.levelWritten[level],
             &lists.levelNames[level]);
    if (progress)
        progress->Hide();
    if (!lists.notWritten.empty()) {
        std::string names;
        for (const std::string& name : lists.notWritten)
            names += (names.empty() ? "" : ", ") + name;
        Tell(ws.platform, "The lists " + names + " could not be written in the working folder (" +
                              FileErrorText(lists.error) +
                              "). Their web pages show what they showed before.");
    }
}

}  // namespace varsen
