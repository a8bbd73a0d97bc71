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
    long highestLink = 0;
    if (!set.students.empty()) {
        const std::optional<std::string> bytes = ReadFileBytes(set.students);
        if (!bytes)
            return NameOf(set.students) + " cannot be read";
        if (auto problem = StudentFileProblem(*bytes, NameOf(set.students), highestLink))
            return problem;
    }
    if (!set.extensions.empty()) {
        const std::optional<std::string> bytes = ReadFileBytes(set.extensions);
        if (!bytes)
            return NameOf(set.extensions) + " cannot be read";
        if (auto problem = ExtensionFileProblem(*bytes, NameOf(set.extensions), highestLink))
            return problem;
    }
    if (!set.settings.empty()) {
        const auto lines = ReadTextLines(set.settings);
        if (!lines || lines->empty())
            return NameOf(set.settings) + (lines ? " is empty" : " cannot be read");
    }
    if (!set.site.empty()) {
        const auto lines = ReadTextLines(set.site);
        if (!lines || lines->empty())
            return NameOf(set.site) + (lines ? " is empty" : " cannot be read");
    }
    return std::nullopt;
}

}  // namespace varsen
