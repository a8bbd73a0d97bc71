// The upper frame of the record window and the writes its opening makes:
// the spill of a full history, the "E" mark taken as seen, the derived
// fields brought up to date and the ethnic code put in capitals.
#include "student/RecordView.h"

#include <system_error>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EntryNotes.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/rules/HistoryText.h"
#include "store/rules/Validation.h"
#include "store/rules/VarsenRules.h"
#include "student/RecordViewFill.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoEthnicCode = "??";
constexpr std::string_view kUnknownGrade = "#";
constexpr std::string_view kTrel = "Trel";
// A "Trel" school counts points down from this many.
constexpr int kTrelPoints = 20;
// The demerits label shows no number from this many on.
constexpr int kDemeritsShown = 99;
// An entered mark is turned into the changed mark once the user has been told of it, see
// BuildContent.
constexpr char kEditMarkEntered = 'E';
constexpr char kEditMarkChanged = 'X';
constexpr char kEditMarkRecovered = 'R';
constexpr char kEditMarkMerged = 'C';
constexpr char kFlagWithdrawn = 'W';
constexpr char kFlagOffTrack = 'O';
constexpr char kNonProgOwedMark = '\\';

// Entered and changed share red, so the name keeps its colour when BuildContent replaces the first
// mark with the second.
std::uint32_t NameColour(char mark) {
    switch (mark) {
        case kEditMarkChanged:
        case kEditMarkEntered:
            return kNameRed;
        case kEditMarkRecovered:
        case kEditMarkMerged:
            return kNameBlue;
        default:
            return kNameBlack;
    }
}

// No value for the code "#", but "Grade Unknown" for any other code that is not a single known
// character. The size is tested before the character is read, so an empty code is handled too.
std::optional<std::string> GradeText(const Workspace& ws, const StudentRecord& student) {
    const std::string code = student.GradeCode();
    if (code == kUnknownGrade)
        return std::nullopt;
    if (code.size() == 1 && Contains(kGradeCodes, code[0])) {
        const bool usa = ws.dates.USA || ws.settings.CANADA;
        return GradeCodeToText(code, ws.dates.USA, ws.settings.CANADA) + (usa ? " grade" : " year");
    }
    return "Grade Unknown";
}

void FillStatus(const Workspace& ws, const StudentRecord& student, VideoHeader& header) {
    const std::string flags = student.Flags();
    // Either flag ends the work here, so the consequence and both owed marks keep the header's
    // defaults. With both flags set, "Off Track" wins over "Withdrawn".
    if (Contains(flags, kFlagWithdrawn) || Contains(flags, kFlagOffTrack)) {
        header.status = Contains(flags, kFlagOffTrack) ? "Off Track" : "Withdrawn";
        return;
    }
    const OwedConsequence owed = FindOwedConsequence(student);
    if (owed.stage == 0) {
        header.status = "free";
    } else {
        header.status = GetConsequenceName(ws.site, owed.stage);
        header.chkowesShown = owed.owed;
    }
    // Read from the stage marks and not from the owed stage, so a student shown as "free" can
    // still have this ticked.
    header.chkowesNonProgTicked = Contains(student.StageMarks(), kNonProgOwedMark);
}

void FillDaysBack(const Workspace& ws, const ViewSource& source, VideoHeader& header) {
    const DaysBackOnLevels days =
        ProjectDaysBackOnLevels(source.student, source.extensions, ws.site, ws.settings, ws.dates, Today(ws));
    header.daysBackShown = true;
    header.daysBackText = "Day Back on Level 1: " + days.DayBackOnLevel1;
    // Level 1 always has its line above; levels 2 and 3 are listed when their date text starts
    // with a number above zero. The pointers refer to `days`, which outlives the loop.
    for (const auto& [level, date] : {std::pair{"2", &days.DayBackOnLevel2}, {"3", &days.DayBackOnLevel3}}) {
        if (LeadingNumber(*date) > 0)
            header.daysBackItems.push_back("Day Back on Level " + std::string(level) + ": " + *date);
    }
}

// Looks at the direct entries of the student's shared notes folder. Without a sharing path, or
// with a folder that is missing or cannot be read, the answer is no alert, as the error_code calls
// report failure without throwing.
bool HasAlertNote(const Workspace& ws, const StudentRecord& student) {
    if (ws.paths.SharingPath.empty())
        return false;
    const std::optional<fs::path> folder = StudentNotesFolder(ws, student.StudentNumber());
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec))
        return false;
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The dot belongs to the match: a file whose name merely begins with the key is not taken
        // for the alert note, while any extension will do.
        if (LowerAscii(name).starts_with(LowerAscii(kAlertNoteKey) + "."))
            return true;
    }
    return false;
}

// The demerits label's last touch: a "Trel" school shows the points left
// of its 20; elsewhere the whole history's total follows in brackets when
// the site asks for it.
void FinishDemeritsText(const Workspace& ws, int demeritCount, int totalDemerits, VideoHeader& header) {
    if (Contains(ws.settings.SchoolName, kTrel)) {
        // With 20 demerits the label reads 0 Points, and with 23 the difference is -3, which gives
        // the text for less than zero.
        const int left = kTrelPoints - demeritCount;
        header.numDemerits = left < 0 ? "Less than zero points" : " " + std::to_string(left) + " Points";
    } else if (ws.settings.ShowTotalDemerits) {
        header.numDemerits += " [" + std::to_string(totalDemerits) + "]";
    }
}

// Video's steps on the record of `source`. `displayName` names the student
// in the "E"-mark message.
VideoContent BuildContent(Workspace& ws, const ViewSource& source, bool showAll,
                          std::string_view displayName) {
    // A reference, so every change below lands in the caller's record: the store's current student
    // for the live view, a private copy for the read-only one.
    StudentRecord& student = source.student;
    VideoContent content;
    // The end marker is no student. The content goes back with `shown` unset, before anything is
    // written or any message appears.
    if (LowerAscii(TrimBlanks(student.StudentName())) == kEndMarkerName)
        return content;
    content.shown = true;

    // The block also bounds the change: `change` ends with it, so the writes further down are not
    // part of this journal entry. Commit is reached only when the spill succeeded. After a failure
    // the user is told and the view is still built.
    if (source.Writes() && HistoryIsFull(student)) {
        // The history moved into the extension file and the record that
        // links to it, in one change: a stop between would cut the chain.
        JournalledChange change(ws, "Record view: the full history of " +
                                        NameToFirstLast(student.StudentName()) +
                                        " moved into the extension file");
        StudentTarget target{student, source.recordNumber, *source.students, source.extensions};
        const HistoryResult spill = SpillHistoryToExtension(target, ws.Timers());
        if (!spill.Ok())
            Tell(ws.platform, HistoryFailureText(spill), "VRS", MsgIcon::Exclamation);
        else if (const int error = change.Commit(); error != kFileOk)
            Tell(ws.platform, std::string(kStudentRecordNotWritten) + change.ErrorText(error) + ").", "VRS",
                 MsgIcon::Exclamation);
    }

    const std::string display = NameToFirstLast(student.StudentName());
    if (source.Writes() && student.EditMark() == std::string(1, kEditMarkEntered)) {
        const std::string named = displayName.empty() ? display : std::string(displayName);
        Tell(ws.platform,
             "Entries that you have entered for " + named + " may not yet been processed by the publisher.",
             std::string(kNoticeTitle), MsgIcon::Exclamation);
        // Replacing the mark and writing the record makes the message appear once; if the write
        // fails, the record on disk keeps its "E" and the message returns when it is next loaded.
        student.SetEditMark(std::string(1, kEditMarkChanged));
        WriteShownRecord(ws, source);
    }

    VideoHeader& header = content.header;
    // Taken after the mark may have changed above. The read-only view leaves an "E" in place,
    // which gives the same red.
    const char mark = student.EditMark()[0];
    header.kidNameColour = NameColour(mark);

    ValidationResult validation;
    if (source.Writes()) {
        // The call gets the workspace and not `source`, so this branch relies on `source` being
        // the store's current student, as BuildVideoContent sets it up.
        validation = NormalizeDemeritField(ws);
        if (validation.status == ValidationStatus::WriteFailed)
            Tell(ws.platform,
                 std::string(kStudentRecordNotWritten) + FileErrorText(validation.fileError) + ").", "VRS",
                 MsgIcon::Exclamation);
    } else {
        // The derived fields are worked out on the copy alone; a damaged
        // chain, which the rules would repair in the extension file, leaves
        // them as stored.
        HistoryWalk walk(student, source.extensions);
        // The empty body is intended: the walk has to run to its end before ChainDamaged can speak
        // for the whole chain.
        while (walk.Next()) {
        }
        if (!walk.ChainDamaged()) {
            // The rules take a student file and record number along with the student. Here they
            // get an unopened file and 0, so the real student file is not handed to them.
            RecordFile unused;
            validation = ValidateStudentRecord({student, 0, unused, source.extensions}, ws.site, ws.settings,
                                               ws.dates);
        }
    }

    const std::string number = std::to_string(source.recordNumber);
    header.recordNum = mark == kEditMarkRecovered ? "Recovered Record " + number : "Record Number:" + number;
    header.phone = student.Phone();
    header.frameCaption = ws.dates.Archive != "current" ? ws.dates.Archive : ws.dates.dt;
    header.dataCollectedDate =
        "Data Collected Since:" + ConvertDateCode(ws.dates, student.DataSinceCode(), Today(ws));
    header.roll = LookUpStaff(ws.staff, student.RollStaffKey(), StaffLookup::KeyToCode);
    header.advisor = LookUpStaff(ws.staff, student.AdvisorStaffKey(), StaffLookup::KeyToCode);
    header.kidName = display;
    header.caption = display + " - " + ws.settings.SchoolName;
    header.grade = GradeText(ws, student);
    FillStatus(ws, student, header);

    // Comes after the validation step so that the level is worked out from the student as that
    // step leaves it.
    const VarsenLevel level = ComputeVarsenLevel(student, ws.site, ws.settings);
    header.numDemerits = level.DemeritCount < kDemeritsShown
                             ? std::to_string(level.DemeritCount) + " demerits"
                             : "More than 99 demerits";
    header.flags = student.Flags();

    const std::string ethnic = student.EthnicCode();
    if (ethnic != kNoEthnicCode) {
        header.ethnic = UpperCp1252(ethnic);
        // The record is written only when capitals change something: "b" is stored as "B" once,
        // and the next opening finds nothing to write. In the read-only view the change stays in
        // the copy.
        if (header.ethnic != ethnic) {
            student.SetEthnicCode(header.ethnic);
            WriteShownRecord(ws, source);
        }
    }
    header.stuNumber = student.StudentNumber();
    // Tested on the computed level text, before a locked student's text replaces it below. On
    // level one the projection is skipped and the days-back part keeps its defaults.
    if (!Contains(level.CurrentLevelText, "One"))
        FillDaysBack(ws, source, header);
    header.varsen = level.CurrentLevelText;
    if (Contains(student.Flags(), kFlagLockedOnFour)) {
        header.numDemerits.clear();
        header.varsen = "Locked on VR4";
    }

    content.history = FillHistory(ws, source, showAll);
    // The rules' walk reports a damaged chain the grid's walk may not reach.
    if (!content.history.damaged && validation.chainEnd != HistoryWalkEnd::Complete &&
        validation.chainEnd != HistoryWalkEnd::Walking) {
        // Reached when the grid found no damage itself, so a note it has already made is not
        // overwritten. Complete and Walking are the two chain ends not reported as damage.
        content.history.damaged = true;
        content.history.damageNote = DamagedChainNote(validation.chainEnd, validation.badRecord);
    }
    header.archive = ws.dates.Archive != "current";
    if (source.Writes())
        TestBenchLine(ws, "Exit Video");
    header.sharedAlert = HasAlertNote(ws, student);
    // Runs last because it needs the history total from FillHistory and changes the demerits text
    // set earlier.
    FinishDemeritsText(ws, level.DemeritCount, content.history.StudentTotalDemerits, header);
    return content;
}

}  // namespace

// True means that nothing is left to do: the record was written, or the source does not write or
// has no record number. False comes after the user has been told of the failure, so callers need
// no message of their own.
bool WriteShownRecord(Workspace& ws, const ViewSource& source) {
    if (!source.Writes() || source.recordNumber <= 0)
        return true;
    const int error = source.students->Write(source.recordNumber, source.student.Bytes());
    if (error == kFileOk)
        return true;
    Tell(ws.platform, std::string(kStudentRecordNotWritten) + FileErrorText(error) + ").", "VRS",
         MsgIcon::Exclamation);
    return false;
}

// The source refers to the store's own student and files, so what the opening changes stays in the
// store's current student, even when a write fails.
VideoContent BuildVideoContent(Workspace& ws, bool showAll, std::string_view displayName) {
    StoreState& store = ws.store;
    const ViewSource source{store.CurrentStudent, store.CurrentRecordNumber, &store.students,
                            store.extensions};
    return BuildContent(ws, source, showAll, displayName);
}

// Fills the history grid alone. The spill, the "E" message, the validation and the header are all
// left out, so it suits a record whose full content has already been built.
VideoHistory FillStudentHistoryList(Workspace& ws, bool showAll) {
    StoreState& store = ws.store;
    const ViewSource source{store.CurrentStudent, store.CurrentRecordNumber, &store.students,
                            store.extensions};
    return FillHistory(ws, source, showAll);
}

VideoContent BuildVideoContentReadOnly(Workspace& ws, const StudentRecord& student, long recordNumber,
                                       RecordFile& extensions, bool showAll) {
    // BuildContent changes the student it is given, so it works on a copy and the caller's record
    // stays as it was. The null student file goes with this: the code above uses it only behind
    // Writes(). No display name is needed, since the message that uses it belongs to the writing
    // view.
    StudentRecord copy = student;
    const ViewSource source{copy, recordNumber, nullptr, extensions};
    return BuildContent(ws, source, showAll, {});
}

}  // namespace varsen
