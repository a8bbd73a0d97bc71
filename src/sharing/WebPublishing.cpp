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
constexpr int kPublishSteps = 12;
constexpr std::size_t kLevels = 5;

// The group flags that keep a student off every list: withdrawn, off track.
bool LeftOffLists(const StudentRecord& student) {
    const std::string flags = student.Flags();
    return flags.find('W') != std::string::npos || flags.find('O') != std::string::npos;
}

std::string LevelName(std::size_t level) {
    return "VR" + std::to_string(level) + "L";
}

}  // namespace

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
            const std::optional<int> weight = CodeWeight(site.MinorCodes, site.MinorDemerits, cell[3]);
            if (weight && *weight == 0)
                continue;
        }
        return false;
    }
    return false;
}

void BuildHTMLLists(Workspace& ws) {
    // Each level's students as grade code + name, in record order.
    std::array<std::vector<std::string>, kLevels> levels;
    {
        StoreState& store = ws.store;
        ScopedCurrentStudent borrowed(store);
        const ScanExtensionProbe probe(ws);
        for (long r = 1; r <= store.RecordCount; ++r) {
            const StudentRecord& student = borrowed.MakeCurrent(r);
            if (student.IsEmptySlot() || student.IsEndMarker() || LeftOffLists(student))
                continue;
            NormalizeDemeritField(ws);
            const StudentRecord& current = store.CurrentStudent;
            const std::string line =
                current.GradeCode() + NameToLastCommaFirst(TrimRight(current.StudentName()));
            // The level itself decides: a level whose name holds another
            // level's name is not also that level.
            const int level = ComputeVarsenLevel(current, ws.site, ws.settings).level;
            levels[static_cast<std::size_t>(level)].push_back(line);
            if (level == 1 && InTopGroup(current, ws.site))
                levels[0].push_back(line);
        }
    }
    const fs::path work = ws.paths.WorkingDir;
    for (const char grade : ws.settings.GradeSpan) {
        for (std::size_t level = 0; level < kLevels; ++level) {
            std::vector<std::string> names;
            for (const std::string& line : levels[level])
                if (line.front() == grade)
                    names.push_back(line.substr(1));
            WriteTextFileAtomic(work / ("GR0" + std::to_string(level) + grade + ".bld"), names, Flush::Later);
        }
    }
    // Every grade list becomes its page; a list the engine did not take
    // (no web folder, a failed page) is removed here.
    for (const char grade : ws.settings.GradeSpan) {
        for (std::size_t level = 0; level < kLevels; ++level) {
            const fs::path list = work / ("GR0" + std::to_string(level) + grade + ".bld");
            if (!ws.paths.WebPath.empty())
                MakeWebPage(ws, {"GradeLists", list.stem().string(), nullptr});
            std::error_code ec;
            fs::remove(list, ec);
        }
    }
    for (std::size_t level = 0; level < kLevels; ++level) {
        std::vector<std::string> names;
        names.reserve(levels[level].size());
        for (const std::string& line : levels[level])
            names.push_back(line.substr(1));
        WriteTextFileAtomic(work / (LevelName(level) + ".web"), names, Flush::Later);
    }
}

void PublishWebPages(Workspace& ws) {
    std::error_code ec;
    if (!fs::is_regular_file(ResolveFileName(SharedOrWorkingFolder(ws), kWebEngineFileName), ec) ||
        !RightsOf(ws.paths.NetUserStatus).publishes || ws.store.CurrentRecordNumber > 0)
        return;
    const bool startOfDay = ws.WorkFileExists(kPublishWebMarkerFile);
    if (!startOfDay && (ws.StudentWindow().RecordWindowShown() || ws.StudentWindow().HistoryEditorShown()))
        return;
    const TimerGuard timers(ws.Timers());
    if (!startOfDay)
        ws.DataChanged = false;
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kPublishingCaption), kPublishSteps);
    int step = 0;
    const auto page = [&](const std::string& name, const std::string& line) {
        if (progress) {
            if (!line.empty())
                progress->PrintLine(line);
            progress->SetValue(++step);
        }
        MakeWebPage(ws, {name, {}, nullptr});
    };
    page("Index", "VRS Home Page");
    for (const char* name : {"vrsindex", "menu", "vrsnews", "vrstitlebar", "search"})
        page(name, "");
    if (progress) {
        progress->PrintLine("Attendance Lists");
        progress->SetValue(++step);
    }
    BuildHTMLLists(ws);
    for (std::size_t level = 0; level < kLevels; ++level)
        page(LevelName(level), ws.settings.VarsenAliases[level]);
    if (progress)
        progress->Hide();
}

}  // namespace varsen
