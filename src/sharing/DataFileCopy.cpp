#include "sharing/DataFileCopy.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "platform/Progress.h"
#include "store/records/StoreState.h"
#include "store/records/StudentRecord.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The extension file's end line: written over extension records the copy no
// longer uses, so that no chain can lead into an older school's cells.
constexpr std::string_view kExtensionEndLine = "/---uuu-ojo-uuu---/";
// Where the newest entry's day code stands in a student's history.
constexpr std::size_t kNewestDayAt = 6;

// Record n (from 1) of a file held as bytes, lengthening it when n is past its end.
void PutRecord(std::string& file, long n, std::string_view record) {
    const std::size_t at = static_cast<std::size_t>(n - 1) * record.size();
    if (file.size() == at) {
        file.append(record);
        return;
    }
    if (file.size() < at + record.size())
        file.resize(at + record.size(), '\0');
    file.replace(at, record.size(), record);
}

std::string_view RecordAt(std::string_view file, long n, std::size_t length) {
    return file.substr(static_cast<std::size_t>(n - 1) * length, length);
}

// NewestEntryDay of a whole record, read in place.
std::string_view NewestDayOf(std::string_view wholeRecord) {
    return wholeRecord.substr(StudentRecord::kHistoryPos - 1 + kNewestDayAt, 2);
}

}  // namespace

std::string NewestEntryDay(std::string_view studentRecord) {
    if (studentRecord.size() >= kStudentRecordLength)
        return std::string(NewestDayOf(studentRecord));
    return std::string(StudentRecord(studentRecord).History().substr(kNewestDayAt, 2));
}

StudentFileCopy LoadStudentFile(const fs::path& source, const fs::path& target, StudentCopyEnd end,
                                long oldStudents, Progress* wait, Flush flush) {
    StudentFileCopy copy;
    copy.result = {std::string(kStudentFile), LoadOutcome::Copied, 0};
    int error = kFileOk;
    auto from = ReadFileBytes(source, error);
    if (!from) {
        copy.result = {copy.result.file, LoadOutcome::Failed, error};
        return copy;
    }
    const long count = static_cast<long>(from->size() / kStudentRecordLength);
    copy.sourceRecords = count;
    if (count == 0) {
        copy.result.outcome = LoadOutcome::Empty;
        return copy;
    }
    const bool overOld = end == StudentCopyEnd::OverOldStudents;
    std::string out = overOld ? ReadFileBytes(target).value_or(std::string()) : std::string();
    if (!overOld)
        out.reserve((static_cast<std::size_t>(count) + 1) * kStudentRecordLength);
    if (wait)
        wait->Show("Loading Maindata.Dat", static_cast<int>(count + 1));

    // The records are read in place from the source's bytes; only the last
    // one copied is taken out, to end the copy with.
    std::string_view last;
    long n = 0;
    while (n < count) {
        ++n;
        last = RecordAt(*from, n, kStudentRecordLength);
        PutRecord(out, n, last);
        if (const std::string_view day = NewestDayOf(last); day > copy.newestEntryDay)
            copy.newestEntryDay = day;
        if (wait)
            wait->SetValue(static_cast<int>(n));
        if (overOld && last.substr(StudentRecord::kStudentNamePos - 1, StudentRecord::kStudentNameWidth)
                               .find(kEndMarkerName) != std::string_view::npos)
            break;
    }
    StudentRecord record(last);
    if (overOld) {
        record.MakeEndMarker();
        while (n < oldStudents)
            PutRecord(out, ++n, record.Bytes());
    } else if (!record.IsEndMarker()) {
        // The source lost its end marker; the copy gets one after its last
        // student, and the source stays as it was read.
        record.MakeEndMarker();
        PutRecord(out, ++n, record.Bytes());
    }
    copy.copyRecords = static_cast<long>(out.size() / kStudentRecordLength);
    if (int rc = WriteFileAtomic(target, out, flush); rc != kFileOk)
        copy.result = {copy.result.file, LoadOutcome::Failed, rc};
    return copy;
}

LoadResult LoadExtensionFile(const fs::path& source, const fs::path& target, Progress* wait, Flush flush) {
    const std::string name(kExtensionFile);
    int error = kFileOk;
    auto from = ReadFileBytes(source, error);
    if (!from)
        return {name, LoadOutcome::Failed, error};
    const long count = static_cast<long>(from->size() / kExtensionRecordLength);
    if (count == 0)
        return {name, LoadOutcome::Empty, 0};
    std::string local = ReadFileBytes(target).value_or(std::string());
    // A counter past the local file's end names records that never held
    // anything; it is not followed there (a damaged counter could ask for
    // more records than the disk holds).
    const long localCount = static_cast<long>(local.size() / kExtensionRecordLength);
    const long lastUsed = std::min(ExtensionRecord(local).CounterValue(), localCount);
    if (wait)
        wait->Show("Loading Extend.Dat", static_cast<int>(count + 1));

    // Records 1 to count are the source's, in one piece.
    const std::size_t copied = static_cast<std::size_t>(count) * kExtensionRecordLength;
    local.replace(0, std::min(local.size(), copied), *from, 0, copied);
    for (long shown = 1; wait && shown <= count; ++shown)
        wait->SetValue(static_cast<int>(shown));
    long n = count;
    std::string endLine(kExtensionEndLine);
    endLine.resize(kExtensionRecordLength, ' ');
    while (n < lastUsed)
        PutRecord(local, ++n, endLine);
    if (int rc = WriteFileAtomic(target, local, flush); rc != kFileOk)
        return {name, LoadOutcome::Failed, rc};
    return {name, LoadOutcome::Copied, 0};
}

LoadResult LoadTextFile(StoreState& store, const std::string& name, const fs::path& source,
                        const fs::path& target, Progress* wait, Flush flush) {
    if (wait)
        wait->Show("Loading: " + name, 0);
    if (int rc = CopyTextFile(store, source, target, flush); rc != kFileOk)
        return {name, LoadOutcome::Failed, rc};
    return {name, LoadOutcome::Copied, 0};
}

}  // namespace varsen
