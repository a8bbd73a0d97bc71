#include "maintenance/BackupCheck.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "store/Workspace.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

std::string NameOf(const fs::path& file) {
    return file.filename().string();
}

std::optional<std::string> StudentFileProblem(const std::string& bytes, const std::string& name,
                                              long& highestLink) {
    if (bytes.size() % kStudentRecordLength != 0)
        return name + " ends in part of a record: it was cut short";
    long students = 0;
    bool marker = false;
    for (std::size_t at = 0; at < bytes.size(); at += kStudentRecordLength) {
        const StudentRecord record(std::string_view(bytes).substr(at, kStudentRecordLength));
        if (record.IsEndMarker()) {
            marker = true;
            break;
        }
        if (!IsStudentName(record.StudentName()))
            continue;
        ++students;
        for (std::size_t i = 0; i < kHistoryCells; ++i)
            highestLink = std::max(highestLink, ExtensionLinkTarget(record.Cell(i)));
    }
    if (students == 0)
        return name + " holds no student";
    if (!marker)
        return name + " has no end marker after its students: it was cut short";
    return std::nullopt;
}

std::optional<std::string> ExtensionFileProblem(const std::string& bytes, const std::string& name,
                                                long highestLink) {
    if (bytes.empty())
        return name + " holds no record";
    if (bytes.size() % kExtensionRecordLength != 0)
        return name + " ends in part of a record: it was cut short";
    const long records = static_cast<long>(bytes.size() / kExtensionRecordLength);
    const long counter =
        ExtensionRecord(std::string_view(bytes).substr(0, kExtensionRecordLength)).CounterValue();
    if (highestLink > records || highestLink > std::max(counter, 1L))
        return name + " ends before extension" + NumberText(highestLink) +
               ", which a student links to: it does not belong to the student file beside it";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CopyWouldLoseStudents(std::string_view studentFile, const fs::path& oldCopy) {
    const std::optional<std::string> old = IsFile(oldCopy) ? ReadFileBytes(oldCopy) : std::nullopt;
    if (!old)
        return std::nullopt;
    const long now = StudentsIn(studentFile);
    const long before = StudentsIn(*old);
    if (now == 0 && before > 0)
        return "the student file holds no student, while " + NameOf(oldCopy) + " holds" + NumberText(before);
    return std::nullopt;
}

long StudentsIn(std::string_view studentFile) {
    long students = 0;
    for (std::size_t at = 0; at + kStudentRecordLength <= studentFile.size(); at += kStudentRecordLength) {
        const StudentRecord record(studentFile.substr(at, kStudentRecordLength));
        if (record.IsEndMarker())
            break;
        if (IsStudentName(record.StudentName()))
            ++students;
    }
    return students;
}

std::optional<std::string> BackupSetProblem(const BackupSetFiles& set) {
    // The student file first: the extension file is checked against its links.
    long highestLink = 0;
    for (const fs::path* file : {&set.students, &set.extensions}) {
        if (file->empty())
            continue;
        const std::optional<std::string> bytes = ReadFileBytes(*file);
        if (!bytes)
            return NameOf(*file) + " cannot be read";
        if (auto problem = file == &set.students ? StudentFileProblem(*bytes, NameOf(*file), highestLink)
                                                 : ExtensionFileProblem(*bytes, NameOf(*file), highestLink))
            return problem;
    }
    for (const fs::path* file : {&set.settings, &set.site}) {
        if (file->empty())
            continue;
        const auto lines = ReadTextLines(*file);
        if (!lines || lines->empty())
            return NameOf(*file) + (lines ? " is empty" : " cannot be read");
    }
    return std::nullopt;
}

}  // namespace varsen
