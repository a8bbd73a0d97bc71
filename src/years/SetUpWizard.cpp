/*
 * Turns the answers of the wizard's pages into the starter files of a school folder. The functions
 * before FinishSetUp share no state: they derive or check one group of answers, or read a folder
 * without writing to it. FinishSetUp runs the checks over the whole set, counts what the target
 * folder already holds, asks before going on when that is a school, and merges the staff codes.
 * Only then are the files written, as one journalled change made while the working folder is
 * switched to the target. The pointer file comes last, so an earlier failure leaves it as it was.
 */
#include "years/SetUpWizard.h"

#include <algorithm>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/formats/SettingLineReader.h"
#include "store/formats/SiteFile.h"
#include "store/records/SchoolYear.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr const char* kConflictTitle = "Staff Code Conflict";
// These count from 1, as the `line` helper in ReadEarlierAnswers does.
constexpr std::size_t kSettingsSchoolLine = 4;
constexpr std::size_t kSettingsNameLine = 5;
constexpr std::size_t kSettingsGradeLine = 20;

// Takes `prefix` off the front of `text` when it is there.
void DropPrefix(std::string& text, std::string_view prefix) {
    if (text.starts_with(prefix))
        text.erase(0, prefix.size());
}

// Drops everything up to and including the first blank, when there is one.
void DropFirstWord(std::string& text) {
    // Text without a blank stays whole, which lets FirstStaffCode call this twice and still keep a
    // name of one word.
    if (const std::size_t blank = text.find(' '); blank != std::string::npos)
        text.erase(0, blank + 1);
}

std::string FileProblem(std::string_view file, int error) {
    return std::string(file) + " could not be written (" + FileErrorText(error) + ").";
}

}  // namespace

// Traced: "Mrs. Ann Baker" becomes "mrs. ann baker", then ". ann baker", then "ann baker"; the
// first word goes, "baker" has no blank left to cut at, and the result is "bake".
std::string FirstStaffCode(std::string_view name) {
    std::string text = LowerAscii(TrimBlanks(name));
    // This has to come before "mr", which would otherwise match the front of "mrs" and leave an
    // "s" that counts as a word of its own.
    DropPrefix(text, "mrs");
    // The ". " is last because it reaches the front only once the title is gone. A title without a
    // full stop leaves a blank in front, which the first DropFirstWord takes as an empty word: "mr
    // carl smith" still gives "smit".
    for (std::string_view title : {"mr", "dr", "ms", ". "})
        DropPrefix(text, title);
    std::string letters;
    for (char c : text) {
        if (c == ' ' || (c >= 'a' && c <= 'z'))
            letters += c;
    }
    DropFirstWord(letters);
    DropFirstWord(letters);
    // A shorter rest gives a shorter code, and a name without letters gives an empty one.
    return letters.substr(0, kStaffCodeLength);
}

// Adds the codes one by one to the starter table, so each is keyed against the built-in rows and
// the boxes before it. The first box that fails ends the check. An unset `badBox` is the sign of
// success; after a refusal the table holds only the codes of the earlier boxes.
StaffCodesCheck CheckStaffCodes(const std::array<std::string, kWizardStaffBoxes>& boxes) {
    StaffCodesCheck check;
    check.table = StarterStaffTable();
    std::array<std::string, kWizardStaffBoxes> codes;
    auto refuse = [&](std::size_t box, std::string message, std::string title) {
        check.badBox = box;
        check.message = std::move(message);
        check.title = std::move(title);
        return check;
    };
    for (std::size_t box = 0; box < boxes.size(); ++box) {
        const std::string typed = TrimBlanks(boxes[box]);
        // The cut comes before the comparisons: "Smithson" and "Smithers" both become "smit", so
        // the second of them is refused.
        const std::string code = LowerAscii(typed).substr(0, kStaffCodeLength);
        if (code.empty())
            continue;
        codes[box] = code;
        // Only earlier boxes are compared, so the later one of a pair is reported. Skipped boxes
        // left an empty entry in `codes`, which cannot equal the code here.
        for (std::size_t earlier = 0; earlier < box; ++earlier) {
            if (codes[earlier] == code) {
                return refuse(
                    box,
                    "The wizard will only use the first four letters of your entries. Two appear to "
                    "be the same. Please correct this before going to the next step.",
                    kConflictTitle);
            }
        }
        // The test sees the cut code while the message shows the whole entry: "Office" is refused
        // because it shortens to "offi".
        if (IsReservedStaffCode(code)) {
            return refuse(box,
                          "The wizard has detected that the first four letters of your entry: " + typed +
                              " will conflict with a special combination used by the computer. Please chose "
                              "another code.",
                          kConflictTitle);
        }
        // The key and the remaining checks are those of every new staff code.
        StaffAddResult added = AddStaffMember(check.table, code);
        if (!added.added)
            return refuse(box, added.message, added.title.empty() ? kConflictTitle : added.title);
    }
    return check;
}

// Box and letter share their index: ticks in boxes 0, 1 and 10 give "K1A". No tick gives an empty
// span, which FinishSetUp answers with NoGrades.
std::string GradeSpanOf(const std::array<bool, kWizardGradeBoxes>& ticked) {
    std::string span;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (ticked[i])
            span += kWizardGradeLetters[i];
    }
    return span;
}

SchoolCalendar CurrentCalendar(const fs::path& workingDir) {
    // A missing file and one without lines both reach CalendarOfStartDate as an empty text.
    const auto lines = ReadTextLines(ResolveFileName(workingDir, kYearStartFile));
    return CalendarOfStartDate(lines && !lines->empty() ? lines->front() : std::string());
}

// Overwrites only what it recognises; the calendar and the staff codes are not touched. Grades are
// set but never cleared, so boxes ticked before the call stay ticked.
void ReadEarlierAnswers(const fs::path& folder, SetUpAnswers& answers) {
    if (auto raw = ReadTextLines(ResolveFileName(folder, kSettingsFile))) {
        SettingLineReader reader(std::move(*raw));
        std::vector<std::string> lines;
        while (auto line = reader.Next())
            lines.push_back(*line);
        // A line past the end reads as empty, so a short file needs no separate checks below.
        auto line = [&](std::size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
        // Lines 4 and 5 hold the school and the name only in a file the
        // wizard wrote; elsewhere they are contact texts.
        const std::string school = line(kSettingsSchoolLine);
        const std::string name = line(kSettingsNameLine);
        if (!school.empty() && line(1) == school + " - " + name) {
            answers.school = school;
            answers.name = name;
        }
        const std::string span = line(kSettingsGradeLine);
        // Only the part before the first colon lists grades, or the whole line when it has none.
        // Characters that are no grade letter are passed over.
        for (char letter : span.substr(0, span.find(':'))) {
            const std::size_t box = kWizardGradeLetters.find(letter);
            if (box != std::string_view::npos)
                answers.grades[box] = true;
        }
    }
    if (auto raw = ReadTextLines(ResolveFileName(folder, kSiteFile))) {
        // Parsed into a state of its own, so a file that does not load leaves the site answers as
        // they were.
        SiteState site;
        if (ParseSiteLines(*raw, site).status != SiteLoadStatus::Loaded)
            return;
        // The file keeps its items in order of demerits: each finds its row by its code.
        for (std::size_t i = 0; i < site.InfractionCodes.size(); ++i) {
            const char code = site.InfractionCodes[i];
            if (code < '1' || code > '9')
                continue;
            // The guard above keeps the row between 0 and 8: code '3' fills row 2.
            StarterInfraction& item = answers.site.infractions[static_cast<std::size_t>(code - '1')];
            item.demerits = std::string(1, site.InfractionDemerits[i]);
            item.text = i < site.InfractionNames.size() ? site.InfractionNames[i] : std::string();
        }
        // Row 0 of the table is passed over: box 0 takes the first entry of row 1.
        for (std::size_t box = 0; box < kStarterConsequenceBoxes; ++box)
            answers.site.consequences[box] = site.ConsequenceTable[box + 1][0];
    }
}

SchoolInFolder SchoolIn(const fs::path& folder) {
    SchoolInFolder held;
    if (FileExistsCi(folder, kStudentFile)) {
        const std::string bytes = ReadFileBytes(ResolveFileName(folder, kStudentFile)).value_or("");
        // The sample student is known by name, so a folder holding nobody else still counts as
        // having no students.
        const std::string sample = StarterSampleStudent("").StudentName();
        // Only whole records are read; a partial one at the end is ignored. The end marker stops
        // the count even when more bytes follow.
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            const StudentRecord record(bytes.substr(at, kStudentRecordLength));
            if (IsEndMarkerName(record.StudentName()))
                break;
            if (!record.IsEmptySlot() && record.StudentName() != sample)
                ++held.students;
        }
    }
    StaffTable staff;
    if (FileExistsCi(folder, kStaffFile) && LoadStaffTable(staff, folder) != StaffFileStatus::NotFound) {
        for (const StaffRow& row : staff.rows) {
            // The code is compared without its part from '*' on, so "offi*" counts as the built-in
            // "offi".
            if (!IsReservedStaffCode(row.code.substr(0, row.code.find('*'))))
                ++held.staffCodes;
        }
    }
    return held;
}

namespace {

// The staff codes of the school kept in `folder`, with the wizard's codes
// that it lacks added, and the built-in codes where they are missing.
std::optional<StaffTable> KeptStaffTable(const fs::path& folder, const StaffTable& wizard,
                                         std::string& problem) {
    // Starts from the folder's own rows, which are not altered, and only adds to them. When a
    // wizard code cannot be added, `problem` gets the reason and no table is returned.
    StaffTable kept;
    if (FileExistsCi(folder, kStaffFile))
        LoadStaffTable(kept, folder);
    for (const StaffRow& builtIn : StarterStaffTable().rows) {
        // A built-in row goes in only when both its code and its key are free, so no kept row
        // loses its key. The search relies on rows in key order, and inserting at its result keeps
        // that order.
        if (!kept.FindCode(builtIn.code) && !kept.FindKey(builtIn.key)) {
            const auto at =
                std::lower_bound(kept.rows.begin(), kept.rows.end(), builtIn,
                                 [](const StaffRow& a, const StaffRow& b) { return a.key < b.key; });
            kept.rows.insert(at, builtIn);
        }
    }
    for (const StaffRow& row : wizard.rows) {
        if (IsReservedStaffCode(row.code) || kept.FindCode(row.code))
            continue;
        // The code is keyed anew here, because its key in the wizard's table was made without
        // regard to the kept rows.
        const StaffAddResult added = AddStaffMember(kept, TrimBlanks(row.code));
        if (!added.added) {
            problem = added.message;
            return std::nullopt;
        }
    }
    return kept;
}

// The working folder is the wizard's folder while its change is made, so
// that the change's journal and files are that folder's.
class InFolder {
public:
    InFolder(Workspace& ws, const fs::path& folder) : ws_(ws), was_(ws.paths.WorkingDir) {
        ws.paths.WorkingDir = folder;
    }
    // Runs on every way out of the scope, including the early return after a failed Commit.
    ~InFolder() { ws_.paths.WorkingDir = was_; }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    Workspace& ws_;
    fs::path was_;
};

constexpr const char* kWizardTitle = "Set Up Wizard";

bool IsEmptyOrMissing(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    // When the size cannot be read, file_size returns the largest value, not 0, so the file counts
    // as filled and is left alone.
    return !FileExistsCi(folder, name) || fs::file_size(ResolveFileName(folder, name), ec) == 0;
}

}  // namespace

SetUpResult FinishSetUp(Workspace& ws, const SetUpAnswers& answers) {
    SetUpResult result;
    const std::string span = GradeSpanOf(answers.grades);
    if (span.empty()) {
        result.status = SetUpStatus::NoGrades;
        return result;
    }
    const StarterSettingsAnswers settings{TrimBlanks(answers.school), TrimBlanks(answers.name),
                                          StarterStageDigits(answers.site.consequences), span};
    // Holds the first problem found, in the order settings, site, staff codes, so one message is
    // shown at a time.
    std::optional<std::string> problem = StarterSettingsProblem(settings);
    if (!problem)
        problem = StarterSiteProblem(answers.site);
    StaffCodesCheck staff = CheckStaffCodes(answers.staffCodes);
    if (!problem && staff.badBox)
        problem = staff.message;
    auto refuse = [&](SetUpStatus status, std::string message) {
        result.status = status;
        result.message = std::move(message);
        return result;
    };
    if (problem)
        return refuse(SetUpStatus::BadAnswers, *problem);

    const fs::path folder = ws.DefaultWorkingDir();
    const SchoolInFolder there = SchoolIn(folder);
    if (there.Holds()) {
        const MsgAnswer keep = Ask(
            ws.platform,
            {PathShown(folder) + " already holds a school: " + std::to_string(there.students) +
                 " students and " + std::to_string(there.staffCodes) +
                 " staff codes. The wizard can write its settings and site around them: the students and "
                 "staff codes stay, and its new staff codes are added. Do you want to keep them and go on?"
                 "\r\n\r\nChoose No to change nothing; a school's settings are changed in the Site Editor.",
             kWizardTitle, MsgButtons::YesNo, MsgIcon::Exclamation, 1});
        if (keep != MsgAnswer::Yes)
            return refuse(SetUpStatus::Declined,
                          "Nothing was written. A school's settings are changed in the Site Editor.");
        // The code asked for is that of the folder being written into, which may differ from the
        // one of the site now loaded.
        const CodeAnswer code = AskFolderVerificationCode(
            ws, folder, "Enter the verification code of the school in " + PathShown(folder) + ".",
            kWizardTitle);
        if (code != CodeAnswer::Accepted)
            return refuse(SetUpStatus::Declined, code == CodeAnswer::Refused
                                                     ? "Incorrect code! Nothing was written."
                                                     : "Nothing was written.");
        std::string staffProblem;
        std::optional<StaffTable> kept = KeptStaffTable(folder, staff.table, staffProblem);
        if (!kept)
            return refuse(SetUpStatus::BadAnswers, staffProblem);
        // From here on the table is the kept school's with the additions, and the staff file is
        // written from it.
        staff.table = std::move(*kept);
    }

    // Built before the folder is made, so a failure here leaves nothing on the disk.
    const std::optional<std::vector<std::string>> siteLines = StarterSiteLines(answers.site);
    if (!siteLines)
        return refuse(SetUpStatus::WriteFailed, FileProblem(kSiteFile, kFileIoError));
    std::error_code ec;
    // A folder that exists already is no error for this call.
    fs::create_directories(folder, ec);
    if (ec)
        return refuse(SetUpStatus::WriteFailed, FileProblem(folder.string(), FileErrorFromErrno(ec.value())));
    {
        // Every file of the school goes in together: a start after a stop
        // finishes them from the change's journal and says so, and a folder
        // never holds the new settings without students, nor the students
        // without their extension file.
        InFolder in(ws, folder);
        // Declared after `in`, so it is destroyed first, while the working folder is still the
        // wizard's.
        JournalledChange change(ws, "Set-up wizard: the files of a new school");
        change.TellWhenFinished(
            "The program was stopped while the set-up wizard was writing the files of your "
            "school in " +
            FolderText(folder) +
            ". They were completed when the program started again: there is no need to "
            "run the wizard again.");
        change.Rewrite(kSettingsFile, StarterSettingsLines(settings));
        change.Rewrite(kSiteFile, *siteLines);
        change.Rewrite(kStaffFile, StaffFileLines(staff.table));
        // An August year needs no year-start file; one there already is
        // rewritten to say August, as a change cannot remove a file.
        if (answers.calendar != SchoolCalendar::AugToJul || FileExistsCi(folder, kYearStartFile))
            change.Rewrite(kYearStartFile, {CalendarStartDate(answers.calendar, OpenYearOf(ws.dates))});
        // A school's own student and extension files stay; an empty one (a
        // stop before any record was in it) holds no school.
        if (IsEmptyOrMissing(folder, kExtensionFile))
            change.RewriteBytes(kExtensionFile, StarterExtensionFileBytes());
        if (IsEmptyOrMissing(folder, kStudentFile))
            change.RewriteBytes(kStudentFile, StarterStudentFileBytes(span));
        if (int rc = change.Commit(); rc != kFileOk)
            return refuse(SetUpStatus::WriteFailed, FileProblem(kSettingsFile, rc));
    }
    // The block above has ended, so the working folder is the earlier one again when the pointer
    // is written.
    if (int rc = WritePointerFile(ws, folder); rc != kFileOk)
        return refuse(SetUpStatus::WriteFailed, FileProblem(kDataPathFile, rc));
    return result;
}

}  // namespace varsen
