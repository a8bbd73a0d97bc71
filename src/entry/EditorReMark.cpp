#include "entry/EditorReMark.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/SharedBatches.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/records/StudentRecord.h"

namespace varsen {

std::size_t ReMarkEditorWork(Workspace& ws) {
    Trace(ws, "Testing to see if we are an Editor");
    if (!RightsOf(ws.paths.NetUserStatus).marksForPublisher)
        return 0;
    Trace(ws, "YES we are an Editor");

    // The workstation's batches still wait while a batch file of its user is
    // in the shared folder, under any of its names. Without a user id or a
    // reachable "Alt" folder nothing can be told, and the work list is kept
    // for a later launch.
    if (ws.paths.SharingPath.empty())
        return 0;
    std::error_code ec;
    std::filesystem::path alt = ResolveFileName(ws.paths.SharingPath, kInfractionBatchFolder);
    if (!std::filesystem::is_directory(alt, ec))
        return 0;
    if (!SafeName(ws.paths.UserId))
        return 0;
    bool waiting = UserBatchWaiting(ws);

    std::filesystem::path workList = ws.WorkFile(kWorkListFile);
    if (!waiting) {
        std::filesystem::remove(workList, ec);
        return 0;
    }
    auto items = ReadTextLines(workList);
    if (!items || !ws.store.students.IsOpen())
        return 0;

    std::set<std::string> wanted;
    for (const auto& item : *items) {
        std::string number = TrimBlanks(item);
        if (!number.empty())
            wanted.insert(number);  // an empty item would match a student without a number
    }
    std::map<std::string, long> firstRecord;
    for (long n = 1; n <= ws.store.RecordCount && firstRecord.size() < wanted.size(); ++n) {
        StudentRecord record(ws.store.students.Read(n));
        std::string number = TrimRight(record.StudentNumber());
        if (wanted.count(number))
            firstRecord.emplace(number, n);
    }
    // Each record's mark stands by itself; the work list stays for the next start.
    const WriteKindForTesting marks(WriteKind::RecordState);
    std::size_t reMarked = 0;
    for (const auto& [number, n] : firstRecord) {
        StudentRecord record(ws.store.students.Read(n));
        record.SetEditMark("E");
        if (ws.store.students.WriteChanged(n, record.Bytes()) != kFileOk)
            continue;
        if (n == ws.store.CurrentRecordNumber)
            ws.store.CurrentStudent.SetEditMark("E");
        ++reMarked;
    }
    return reMarked;
}

}  // namespace varsen
