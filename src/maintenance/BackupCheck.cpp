#include "maintenance/BackupCheck.h"

#include <vector>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/formats/SettingLineReader.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"
#include "store/formats/StaffTable.h"
#include "store/opening/DailyBackupSets.h"
#include "store/opening/ExtensionCheck.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/SafeNet.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

std::string NameOf(const fs::path& file) {
    return file.filename().string();
}

// What is wrong with a student file as the opening would find it.
struct FoundDamage {
    std::string what;  // "ends part-way through a record", ...
    bool cut = false;  // the file was cut short (rather than damaged inside)
};

FoundDamage CutPartWay() {
    return {"ends part-way through a record", true};
}

std::string StudentName(const StudentRecord& record) {
    return PrintableText(TrimBlanks(record.StudentName()));
}

// Cut part-way through a record, a blank record (its name begins with a
// control character or code 0: never written, or zeroed) before the first end
// marker, or no end marker behind the students; nullopt when none of these.
// Records after the end marker are not students.
std::optional<FoundDamage> DamageOf(std::string_view studentFile) {
    if (studentFile.size() % kStudentRecordLength != 0)
        return CutPartWay();
    // The students stand before the first end marker; what follows it is not read as students.
    bool students = false;
    for (std::size_t at = 0; at < studentFile.size(); at += kStudentRecordLength) {
        const std::string_view name = studentFile.substr(at, kStudentNameWidth);
        if (IsEndMarkerName(name))
            return std::nullopt;
        // Never written, or written over with nothing: a blank name is the blank-name repair's.
        if (static_cast<unsigned char>(name[0]) < 32)
            return FoundDamage{"holds a blank record among its students", false};
        students = students || IsStudentName(name);
    }
    if (students)
        return FoundDamage{"has no end marker after its students", true};
    return std::nullopt;
}

// The students of a student file's bytes: the records before its first end
// marker that hold a student.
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

// DamageOf an open student file: the part of a record left at the end of a
// file cut short is not among its whole records.
std::optional<FoundDamage> DamageOfFile(const RecordFile& file) {
    return file.FileLength() % kStudentRecordLength != 0 ? CutPartWay() : DamageOf(file.WholeRecords());
}

std::optional<std::string> StudentFileProblem(const RecordFile& file, const std::string& name) {
    if (const std::optional<FoundDamage> damage = DamageOfFile(file))
        return name + " " + damage->what + (damage->cut ? ": it was cut short" : ": it is damaged");
    if (StudentsIn(file.WholeRecords()) == 0)
        return name + " holds no student";
    return std::nullopt;
}

std::optional<std::string> ExtensionFileProblem(const RecordFile& file, const std::string& name) {
    if (file.FileLength() == 0)
        return name + " holds no record";
    if (file.FileLength() % kExtensionRecordLength != 0)
        return name + " ends part-way through a record: it was cut short";
    // The opening cannot go on from a counter below 1 in a file of records.
    if (file.Count() > 1 && ExtensionRecord(file.View(1)).CounterValue() < 1)
        return name + " has no count of its records in its first record: it is damaged";
    return std::nullopt;
}

// Every link of every student's history must lead into a written record of
// `extensions` (`extensionsName`; empty when there is no extension file), as
// the history walk follows it.
std::optional<std::string> LinkProblem(const RecordFile& students, const std::string& studentsName,
                                       const RecordFile& extensions, const std::string& extensionsName) {
    // The students before the first end marker, as DamageOf reads them.
    for (long n = 1; n <= students.Count(); ++n) {
        const StudentRecord student(students.View(n));
        if (student.IsEndMarker())
            break;
        if (!IsStudentName(student.StudentName()))
            continue;
        HistoryWalk walk(student, extensions, {.yieldLinks = true, .linksOnly = true});
        long target = 0;
        bool unwritten = false;
        while (walk.Next()) {
            target = ExtensionLinkTarget(walk.Cell());
            if (target >= 1 && target <= extensions.Count() && IsLostExtension(extensions.View(target))) {
                unwritten = true;
                break;
            }
        }
        if (!unwritten && !walk.ChainDamaged())
            continue;
        const std::string history = "the history of " + StudentName(student) + " in " + studentsName;
        const long bad = unwritten ? target : walk.BadRecord();
        if (extensionsName.empty())
            return history + " goes on in extension record" + NumberText(bad) + ", but the backup holds no " +
                   std::string(kExtensionFile);
        if (unwritten || walk.End() == HistoryWalkEnd::LinkPastEnd)
            return history + " goes on in extension record" + NumberText(bad) + ", which " + extensionsName +
                   " does not hold: the two files are not of one backup";
        return history + " leads into a damaged chain of " + extensionsName + " (record" + NumberText(bad) +
               "): it is damaged";
    }
    return std::nullopt;
}

std::optional<std::string> RecordFilesProblem(const BackupSetFiles& set) {
    RecordFile students, extensions;
    std::string extensionsName;
    for (const fs::path* file : {&set.extensions, &set.extensionsBeside}) {
        if (file->empty())
            continue;
        if (extensions.OpenForReading(*file, kExtensionRecordLength) != kFileOk)
            return NameOf(*file) + " cannot be read";
        extensionsName = NameOf(*file);
        if (file == &set.extensions) {
            if (auto problem = ExtensionFileProblem(extensions, extensionsName))
                return problem;
        }
        break;
    }
    if (set.students.empty())
        return std::nullopt;
    const std::string name = NameOf(set.students);
    if (students.OpenForReading(set.students, kStudentRecordLength) != kFileOk)
        return name + " cannot be read";
    if (auto problem = StudentFileProblem(students, name))
        return problem;
    return LinkProblem(students, name, extensions, extensionsName);
}

// The text files, each read by the routine that loads it.
std::optional<std::string> TextFilesProblem(const BackupSetFiles& set) {
    for (const fs::path* file : {&set.staff, &set.settings, &set.site, &set.ratingTitles}) {
        if (file->empty())
            continue;
        const std::string name = NameOf(*file);
        const auto lines = ReadTextLines(*file);
        if (!lines)
            return name + " cannot be read";
        if (lines->empty())
            return name + " is empty";
        if (file == &set.staff) {
            StaffTable table;
            if (ParseStaffLines(table, *lines) == StaffFileStatus::EndLineMissing)
                return name + " ends before its last line (zzzzzz): it was cut short";
        } else if (file == &set.settings) {
            const std::size_t held = SettingLineReader(*lines).LogicalCount();
            if (held < kSettingsLineCount)
                return name + " holds" + NumberText(static_cast<long>(held)) + " of the" +
                       NumberText(static_cast<long>(kSettingsLineCount)) +
                       " lines of the settings file: it was cut short";
        } else if (file == &set.site) {
            SiteState site;
            if (ParseSiteLines(*lines, site).status == SiteLoadStatus::ReadError)
                return name + " ends before its last section: it was cut short";
        } else if (lines->size() < kDefaultRatingTitles.size()) {
            return name + " holds" + NumberText(static_cast<long>(lines->size())) + " of the" +
                   NumberText(static_cast<long>(kDefaultRatingTitles.size())) +
                   " level titles: it was cut short";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> StudentFileDamage(const RecordFile& studentFile) {
    if (const std::optional<FoundDamage> damage = DamageOfFile(studentFile))
        return damage->what;
    return std::nullopt;
}

fs::path NewestStudentFileCopy(const Workspace& ws) {
    if (ws.WorkFileExists(kSafeNetFile))
        return ws.WorkFile(kSafeNetFile);
    const std::vector<BackupEntry> backups = ListDailyBackups(ws);
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
        const std::string file = SlotFile(it->slot, kDailyStudentBackupSuffix);
        if (ws.WorkFileExists(file))
            return ws.WorkFile(file);
    }
    return {};
}

std::optional<std::string> CopyWouldLoseStudents(const RecordFile& studentFile, const fs::path& oldCopy,
                                                 const fs::path& workingDir) {
    const std::optional<std::string> old = IsFile(oldCopy) ? ReadFileBytes(oldCopy) : std::nullopt;
    if (!old)
        return std::nullopt;
    const std::string_view records = studentFile.WholeRecords();
    const long missing = static_cast<long>(VanishedStudents(*old, records, workingDir).size());
    if (missing == 0)
        return std::nullopt;
    if (StudentsIn(records) == 0)
        return "the student file holds no student, while " + NameOf(oldCopy) + " holds" +
               NumberText(StudentsIn(*old));
    if (const std::optional<FoundDamage> damage = DamageOfFile(studentFile))
        return "the student file " + damage->what + ", and" + NumberText(missing) +
               (missing == 1 ? " student who is in " : " students who are in ") + NameOf(oldCopy) +
               (missing == 1 ? " is" : " are") + " missing from it";
    return std::nullopt;
}

std::optional<std::string> BackupSetProblem(const BackupSetFiles& set) {
    if (auto problem = RecordFilesProblem(set))
        return problem;
    return TextFilesProblem(set);
}

}  // namespace varsen
