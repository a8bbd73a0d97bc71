#include "years/BumpUp.h"

#include <exception>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "base/WorkFiles.h"
#include "platform/Progress.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/SettingsData.h"
#include "store/records/History.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentTarget.h"
#include "store/rules/Validation.h"
#include "store/rules/VarsenRules.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The staff key of the built-in code "none", which a carried student's roll
// room and advisor become.
constexpr std::string_view kNoStaffKey = "n1";

const std::string kTitle(kBumpUpTitle);

bool Answered(Workspace& ws, const std::string& text, const std::string& title, MsgButtons buttons,
              MsgIcon icon) {
    const MsgAnswer answer = Ask(ws.platform, {text, title, buttons, icon, 0});
    return answer == MsgAnswer::Ok || answer == MsgAnswer::Yes;
}

// Copies a text file of last year's folder into the new one, line by line.
int CopyLines(const fs::path& from, const fs::path& to, std::string_view name) {
    auto lines = ReadTextLines(ResolveFileName(from, name));
    if (!lines)
        return kFileNotFound;
    return WriteTextFileAtomic(to / name, *lines);
}

std::string GradeName(Workspace& ws, char grade) {
    return GradeCodeToText(std::string(1, grade), ws.dates.USA, ws.settings.CANADA);
}

// The bump-up works on last year's folder. Whichever way it leaves before
// the new year is in place (a Cancel, a refused code, a failed write), this
// puts back the folder the program worked in, its settings and its open
// record files, so that nothing of this year goes into last year's files.
// A program that is ending is left to end.
class WorkingFolderGuard {
public:
    explicit WorkingFolderGuard(Workspace& ws)
        : ws_(ws),
          folder_(ws.paths.WorkingDir),
          settings_(ws.settings),
          filesOpen_(ws.store.students.IsOpen()),
          studentFile_(ws.store.students.Path()),
          exceptions_(std::uncaught_exceptions()) {}
    WorkingFolderGuard(const WorkingFolderGuard&) = delete;
    WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;
    ~WorkingFolderGuard() noexcept(false) {
        if (std::uncaught_exceptions() > exceptions_)
            return;
        if (ws_.paths.WorkingDir == folder_ && ws_.store.students.IsOpen() == filesOpen_ &&
            ws_.store.students.Path() == studentFile_)
            return;
        CloseAllFiles(ws_);
        ws_.paths.WorkingDir = folder_;
        ws_.settings = settings_;
        if (filesOpen_)
            OpenFiles(ws_, OpenMode::SkipCheck);
    }

private:
    Workspace& ws_;
    fs::path folder_;
    SettingsState settings_;
    bool filesOpen_;
    fs::path studentFile_;
    int exceptions_;
};

}  // namespace

fs::path BumpUpFolder(const fs::path& current, std::string_view thisYear) {
    return fs::path(FolderText(current)).parent_path() / thisYear;
}

namespace {

// Where the student's grade stands in the span; npos for none of its grades.
std::size_t GradeAt(const StudentRecord& student, std::string_view gradeSpan) {
    const std::string grade = student.GradeCode();
    return grade.empty() || grade[0] == ' ' ? std::string_view::npos : gradeSpan.find(grade[0]);
}

// "1 student was" / "3 students were".
std::string Students(long count, std::string_view singularVerb, std::string_view pluralVerb) {
    std::string text = std::to_string(count) + (count == 1 ? " student" : " students");
    const std::string_view verb = count == 1 ? singularVerb : pluralVerb;
    return verb.empty() ? text : text + " " + std::string(verb);
}

}  // namespace

LeftBehind WhyLeftBehind(const StudentRecord& old, std::string_view gradeSpan) {
    if (old.Flags().find('W') != std::string::npos)
        return LeftBehind::Withdrawn;
    const std::size_t at = GradeAt(old, gradeSpan);
    if (at == std::string_view::npos)
        return LeftBehind::NoGrade;
    return at + 1 >= gradeSpan.size() ? LeftBehind::Graduated : LeftBehind::No;
}

std::optional<StudentRecord> BumpedStudent(const StudentRecord& old, std::string_view gradeSpan,
                                           std::string_view today) {
    if (WhyLeftBehind(old, gradeSpan) != LeftBehind::No)
        return std::nullopt;
    StudentRecord bumped = old;
    bumped.SetGradeCode(gradeSpan.substr(GradeAt(old, gradeSpan) + 1, 1));
    bumped.SetRestartCode(kNoRestart);
    bumped.SetStageMarks(kEmptyStageMarks);
    bumped.SetHistory(std::string(kHistoryLength, '/'));
    bumped.SetDataSinceCode(today);
    bumped.SetRollStaffKey(kNoStaffKey);
    bumped.SetAdvisorStaffKey(kNoStaffKey);
    return bumped;
}

BumpUpResult FillBumpUpFolder(Workspace& ws, const fs::path& newFolder, Progress* progress) {
    // The folder is filled under its staging name, switched in once whole.
    const WriteKindForTesting staged(WriteKind::CopySwitch);
    BumpUpResult result;
    const fs::path lastYear = ws.paths.WorkingDir;
    std::error_code ec;
    fs::create_directories(newFolder, ec);

    if (progress)
        progress->Show("Copying files from last year.", 8);
    // No extension record is in use: the file holds its counter alone.
    result.error = WriteFileAtomic(newFolder / kExtensionFile, ExtensionRecord::Counter(1).Bytes());
    int step = 2;
    for (std::string_view name : {kSettingsFile, kSiteFile, kStaffFile}) {
        if (progress)
            progress->SetValue(step++);
        if (result.error == kFileOk)
            result.error = CopyLines(lastYear, newFolder, name);
    }
    // The year-start file keeps the school's calendar: without it a January
    // or September school's new year would count from August 1.
    for (std::string_view name : {kFlagFile, kMakerFile, kYearStartFile}) {
        if (progress)
            progress->SetValue(step++);
        if (result.error == kFileOk && FileExistsCi(lastYear, name))
            result.error = CopyLines(lastYear, newFolder, name);
    }
    if (progress)
        progress->Hide();
    if (result.error != kFileOk)
        return result;

    // The new student file is written record by record from an empty file.
    fs::remove(ResolveFileName(newFolder, kStudentFile), ec);
    RecordFile students;
    RecordFile extensions;
    if ((result.error = students.Open(newFolder / kStudentFile, kStudentRecordLength)) != kFileOk ||
        (result.error = extensions.Open(newFolder / kExtensionFile, kExtensionRecordLength)) != kFileOk)
        return result;

    const long count = ws.store.RecordCount;
    if (progress)
        progress->Show("Updating student records.", static_cast<int>(count));
    StudentRecord last;
    for (long n = 1; n <= count && result.error == kFileOk; ++n) {
        if (progress)
            progress->SetValue(static_cast<int>(n));
        const StudentRecord old(ws.store.students.Read(n));
        last = old;
        // Only the end marker ends the pass; a student's name may well hold "zzz".
        if (IsEndMarkerName(old.StudentName()))
            break;
        std::optional<StudentRecord> bumped = BumpedStudent(old, ws.settings.GradeSpan, ws.dates.dj);
        if (!bumped) {
            ++result.dropped;
            switch (WhyLeftBehind(old, ws.settings.GradeSpan)) {
                case LeftBehind::Withdrawn:
                    ++result.withdrawn;
                    break;
                case LeftBehind::Graduated:
                    ++result.graduated;
                    break;
                case LeftBehind::NoGrade:
                case LeftBehind::No:
                    ++result.noGrade;
                    break;
            }
            continue;
        }
        const long at = ++result.carried;
        if ((result.error = students.Write(at, bumped->Bytes())) != kFileOk)
            break;
        // Demerits, level and consequence byte follow the empty history.
        const ValidationResult validation =
            ValidateStudentRecord({*bumped, at, students, extensions}, ws.site, ws.settings, ws.dates);
        if (validation.status == ValidationStatus::WriteFailed)
            result.error = validation.fileError;
    }
    if (result.error == kFileOk) {
        last.MakeEndMarker();
        result.error = students.Write(result.carried + 1, last.Bytes());
    }
    if (progress)
        progress->Hide();
    return result;
}

std::string BumpUpDoneText(const BumpUpResult& result, const std::string& topGradeName) {
    std::string text = Students(result.carried, "was", "were") + " moved up one grade.\r\n";
    if (result.dropped == 0) {
        text += "No students left.";
    } else {
        std::vector<std::string> why;
        if (result.graduated > 0)
            why.push_back(std::to_string(result.graduated) + " in " + topGradeName + " graduated");
        if (result.withdrawn > 0)
            why.push_back(std::to_string(result.withdrawn) + " withdrawn");
        if (result.noGrade > 0)
            why.push_back(std::to_string(result.noGrade) + " not in any of your grades");
        text += Students(result.dropped, "", "") + " left: ";
        for (std::size_t i = 0; i < why.size(); ++i)
            text += (i == 0 ? "" : ", ") + why[i];
        text += ".";
    }
    return text + "\r\n\r\nNow relaunch your program.";
}

namespace {

// Whether the new year may be written where it is to go: always into a
// folder without students, into one with students only on OK and the
// verification code.
bool MayWriteOver(Workspace& ws, const fs::path& newFolder) {
    if (!FileExistsCi(newFolder, kStudentFile))
        return true;
    if (!Answered(ws,
                  "The directory " + PathShown(newFolder) +
                      " already exists. Are you sure you want to write over its contents?",
                  kTitle, MsgButtons::OkCancel, MsgIcon::Question))
        return false;
    const CodeAnswer code = AskVerificationCode(
        ws.platform, ws.site, "Enter verification number to write over contents of this directory.", kTitle);
    if (code == CodeAnswer::Refused)
        Tell(ws.platform, "Incorrect code! Directory has not been changed.", kTitle, MsgIcon::Critical);
    return code == CodeAnswer::Accepted;
}

// Builds the new year beside its final name and switches it in last; the
// pointer names it just before, so that a program stopped in between finds
// no year folder there and is offered to make it again. Returns what was
// carried, or the file error that stopped it, with the year folder and the
// pointer as they were.
BumpUpResult MakeNewYear(Workspace& ws, const fs::path& newFolder, bool freshStaff) {
    const fs::path staged = StagedYearFolder(newFolder);
    // What a stopped bump-up left is no year: it is made again from the start.
    if (const int error = RemoveFolderTree(staged))
        return BumpUpResult{.error = error};
    BumpUpResult filled = FillBumpUpFolder(ws, staged, ws.platform.progress);
    CloseAllFiles(ws);
    if (filled.error == kFileOk && freshStaff) {
        std::vector<std::string> lines(kFreshStaffLines.begin(), kFreshStaffLines.end());
        filled.error = WriteTextFileAtomic(staged / kStaffFile, lines, Flush::Later);
    }
    if (filled.error == kFileOk)
        filled.error = FlushFileSystem(staged);
    const PointerFileContents before = ReadPointerFile(ws);
    if (filled.error == kFileOk)
        filled.error = WritePointerFile(ws, newFolder);
    if (filled.error == kFileOk) {
        filled.error = SwitchInYearFolder(staged, newFolder);
        if (filled.error != kFileOk && before.error == kFileOk)
            WritePointerFile(ws, before.workingFolder);
    }
    if (filled.error != kFileOk)
        RemoveFolderTree(staged);
    return filled;
}

}  // namespace

void BumpUpGrades(Workspace& ws) {
    TimerGuard timers(ws.Timers());
    const DateState& dates = ws.dates;
    WorkingFolderGuard back(ws);
    const std::string yearText =
        NamesForSchoolYear(DataYearOfName(dates.LastYearFolder, SouthernCalendarFolder(ws.paths.WorkingDir))
                               .value_or(OpenYearOf(dates) - 1))
            .YearText;
    if (FolderText(ws.paths.WorkingDir).find(dates.LastYearFolder) == std::string::npos) {
        const std::string text =
            "You can only do this with your " + yearText +
            " data.\r\nYou must first be in a "
            "directory named " +
            dates.LastYearFolder +
            "\r\nWould you like to switch to this directory now?\r\n\r\n(If you are trying to "
            "set up your data for the " +
            yearText + " school year,\r\nplease ask the maker of Varsen for an update of your software.)";
        if (!Answered(ws, text, "Bump students up", MsgButtons::YesNo, MsgIcon::Exclamation))
            return;
        CloseAllFiles(ws);
        ws.paths.WorkingDir = fs::path(FolderText(ws.paths.WorkingDir)).parent_path() / dates.LastYearFolder;
        if (OpenFiles(ws, OpenMode::SkipCheck) != kFileOk)
            return;
    }

    const fs::path newFolder = BumpUpFolder(ws.paths.WorkingDir, dates.VRSDIR);
    const std::string explain =
        "This special routine is designed for small schools that do not use computer programs for school "
        "attendance "
        "or scheduling. It helps schools that must enter the names of all students into the computer by "
        "hand. "
        "Instead of retyping all the names, you will be able to bump all of last year's students up one "
        "grade and "
        "flag the students in your highest grade to be deleted.\r\n\r\nThis routine will also clear out all "
        "discipline entries on last year's records.\r\n\r\nYour old data will be left as an archive in " +
        PathShown(ws.paths.WorkingDir) + " the new data will be placed in " + PathShown(newFolder);
    if (!Answered(ws, explain, kTitle, MsgButtons::OkCancel, MsgIcon::Critical))
        return;
    const std::string& span = ws.settings.GradeSpan;
    if (span.empty())
        return;
    std::string grades = "Your current grades include:";
    for (char grade : span)
        grades += " " + GradeName(ws, grade);
    grades += ".\r\n\r\nEach student will be bumped up one grade and those in " + GradeName(ws, span.back()) +
              " will be deleted.";
    if (!Answered(ws, grades, kTitle, MsgButtons::OkCancel, MsgIcon::Question))
        return;
    if (!MayWriteOver(ws, newFolder))
        return;
    // Asked before anything is written, so that the new year is made whole
    // in one go.
    const bool freshStaff = Answered(ws, "Would you like to delete last year's staff codes and start fresh?",
                                     kTitle, MsgButtons::YesNo, MsgIcon::Question);

    const BumpUpResult made = MakeNewYear(ws, newFolder, freshStaff);
    if (made.error != kFileOk) {
        Tell(ws.platform,
             "The new year's data could not be written in " + PathShown(newFolder) + " (" +
                 FileErrorText(made.error) + "). Nothing was changed.",
             kTitle, MsgIcon::Exclamation);
        return;
    }
    Tell(ws.platform, BumpUpDoneText(made, GradeName(ws, span.back())), "Students Bumped Up.");
    EndProgram(ws);
}

void BumpAndEnterByHand(Workspace& ws) {
    WorkingFolderGuard back(ws);
    CloseAllFiles(ws);
    const PointerFileContents pointer = ReadPointerFile(ws);
    fs::path folder = pointer.error == 0 && !pointer.workingFolder.empty() ? fs::path(pointer.workingFolder)
                                                                           : ws.paths.WorkingDir;
    const std::string text = FolderText(folder);
    if (text.size() >= 5 && text.substr(text.size() - 5) == ws.dates.VRSDIR) {
        const fs::path lastYear = fs::path(text).parent_path() / ws.dates.LastYearFolder;
        std::error_code ec;
        if (!fs::is_directory(lastYear, ec)) {
            Tell(ws.platform, std::string(kNoLastYearFolderText), std::string(kTitle), MsgIcon::Critical);
            EndProgram(ws);
        }
        folder = lastYear;
    }
    ws.paths.WorkingDir = folder;
    // Last year's files are taken as they are: no check of their settings
    // against this year's.
    if (OpenFiles(ws, OpenMode::SkipCheck) != kFileOk)
        return;
    VRSdata(ws);
    BumpUpGrades(ws);
}

}  // namespace varsen
