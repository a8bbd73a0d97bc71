/*
 * Drops from the student file the students whose recovery the event log records, then ends the
 * program. RemoveRecoveredStudentRecords gathers the log lines, maps stored names to record
 * numbers, picks the numbers to leave out and hands them to RebuildStudentFile;
 * RemoveRecoveredStudents turns the result into a message and ends the program on success and
 * failure alike. The work file is deleted only after a successful rebuild, because its presence is
 * what asks for this step again.
 */
#include "app/RecoveredStudents.h"

#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/RecoverySwitch.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/opening/NameOrder.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace fs = std::filesystem;

std::optional<std::string> RecoveredStudentName(std::string_view line) {
    const std::size_t at = line.rfind(kRecoveredSuffix);
    // The name is cut from the 28 characters before the suffix, so a suffix nearer the start than
    // that would make the subtraction wrap round. With the suffix at 40 the name is characters 12
    // to 39; at 28 it starts at 0. Its padding blanks stay, since the lookup compares whole stored
    // names.
    if (at == std::string_view::npos || at < kStudentNameWidth)
        return std::nullopt;
    std::string name(line.substr(at - kStudentNameWidth, kStudentNameWidth));
    if (!IsStudentName(name))
        return std::nullopt;
    return name;
}

RecoveredStudentsResult RemoveRecoveredStudentRecords(Workspace& ws) {
    RecoveredStudentsResult result;
    CloseAllFiles(ws);

    // The work list: every event-log line about the recovery.
    std::vector<std::string> workList;
    if (auto log = ReadTextLines(ws.WorkFile(kEventLogFile))) {
        for (std::string& line : *log) {
            if (line.find(kRecoveryLogWord) != std::string::npos)
                workList.push_back(std::move(line));
        }
    }
    // Without a readable log the list is empty: no student is picked by name, but the rebuild
    // still runs and drops the blank records.
    result.workListLines = static_cast<long>(workList.size());
    WriteTextFileAtomic(ws.WorkFile(kRecoveredStudentsFile), workList);

    if (!FileExistsCi(ws.paths.WorkingDir, kStudentFile)) {
        result.fileError = kFileNotFound;
        return result;
    }
    // The students named are found in memory; the student file itself is
    // never written, so a launch stopped here leaves it whole.
    std::map<std::string, std::deque<long>> recordsByName;
    {
        // The inner block ends the life of this RecordFile before RebuildStudentFile goes to work
        // on the same data.
        RecordFile students;
        if (int error = students.Open(ws.WorkFile(kStudentFile), kStudentRecordLength); error != kFileOk) {
            result.fileError = error;
            return result;
        }
        result.recordsRead = students.Count();
        // Records are numbered from 1, and these numbers are what the rebuild's filter is asked
        // about later. They are queued in file order, so the front of each queue is the earliest
        // record of that name not yet taken.
        for (long n = 1; n <= result.recordsRead; ++n) {
            const StudentRecord record(students.Read(n));
            if (IsStudentRecord(record)) {
                recordsByName[record.StudentName()].push_back(n);
            } else if (!IsEndMarkerName(record.StudentName())) {
                ++result.blankRecordsDropped;
            }
        }
    }

    Progress* progress = ws.platform.progress;
    long left = result.workListLines;
    if (progress)
        progress->Show(std::string(kRemovingLine), static_cast<int>(left));
    std::set<long> removed;
    for (const std::string& line : workList) {
        --left;
        if (progress)
            progress->SetValue(static_cast<int>(left));
        const std::optional<std::string> name = RecoveredStudentName(line);
        if (!name)
            continue;
        // A student named twice is removed once; a second student of the
        // same name is taken only by a second line.
        auto it = recordsByName.find(*name);
        // With one name at records 5 and 90, the first line takes 5, the second takes 90, and a
        // third finds the queue empty and is passed over.
        if (it == recordsByName.end() || it->second.empty())
            continue;
        removed.insert(it->second.front());
        it->second.pop_front();
        result.removedNames.push_back(*name);
    }
    if (progress)
        progress->Hide();

    // The filter goes by record number and not by name, so a namesake that no line accounts for
    // stays in the file.
    const RebuildResult rebuilt =
        RebuildStudentFile(ws, [&](long n, const StudentRecord&) { return removed.count(n) != 0; });
    if (rebuilt.fileError != kFileOk) {
        if (progress)
            progress->Hide();
        result.fileError = rebuilt.fileError;
        return result;
    }
    // The extra one is the end marker: 120 students kept make 121 records.
    result.recordsWritten = rebuilt.studentsKept + 1;

    // The other workstations are told to stop only once the rebuilt file has been made; the
    // failure returns above leave the switch alone.
    result.recoveryOffWritten = WriteRecoveryOff(ws);
    std::error_code ec;
    fs::remove(ws.WorkFile(kRecoveredStudentsFile), ec);

    for (const std::string& name : result.removedNames)
        AppendEvent(ws, name + " - removed as last year's student");
    AppendEvent(ws,
                "Last year's students removed:" + NumberText(static_cast<long>(result.removedNames.size())) +
                    "; records with blank names dropped:" + NumberText(result.blankRecordsDropped));
    return result;
}

void RemoveRecoveredStudents(Workspace& ws) {
    const RecoveredStudentsResult result = RemoveRecoveredStudentRecords(ws);
    if (result.fileError != kFileOk) {
        Trace(ws, "--- ERROR TRAP - RemoveRecoveredStudents/" + std::to_string(result.fileError));
        Tell(ws.platform,
             "Last year's students could not be removed: the student file could not be "
             "rebuilt (" +
                 FileErrorText(result.fileError) + "). Please relaunch VRS",
             std::string(kFileErrorTitle), MsgIcon::Critical);
        EndProgram(ws);
    }
    Tell(ws.platform,
         "Last year's students have been removed. " +
             NumberText(static_cast<long>(result.removedNames.size())) + " names found. Please relaunch VRS",
         "VRS", MsgIcon::None);
    EndProgram(ws);
}

}  // namespace varsen
