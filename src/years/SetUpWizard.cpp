#include "years/SetUpWizard.h"

#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/formats/SettingLineReader.h"
#include "store/formats/SiteFile.h"
#include "store/records/SchoolYear.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr const char* kConflictTitle = "Staff Code Conflict";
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
    if (const std::size_t blank = text.find(' '); blank != std::string::npos)
        text.erase(0, blank + 1);
}

std::string FileProblem(std::string_view file, int error) {
    return std::string(file) + " could not be written (" + FileErrorText(error) + ").";
}

}  // namespace

std::string FirstStaffCode(std::string_view name) {
    std::string text = LowerAscii(TrimBlanks(name));
    DropPrefix(text, "mrs");
    for (std::string_view title : {"mr", "dr", "ms", ". "})
        DropPrefix(text, title);
    std::string letters;
    for (char c : text) {
        if (c == ' ' || (c >= 'a' && c <= 'z'))
            letters += c;
    }
    DropFirstWord(letters);
    DropFirstWord(letters);
    return letters.substr(0, kStaffCodeLength);
}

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
        const std::string code = LowerAscii(typed).substr(0, kStaffCodeLength);
        if (code.empty())
            continue;
        codes[box] = code;
        for (std::size_t earlier = 0; earlier < box; ++earlier) {
            if (codes[earlier] == code) {
                return refuse(
                    box,
                    "The wizard will only use the first four letters of your entries. Two appear to "
                    "be the same. Please correct this before going to the next step.",
                    kConflictTitle);
            }
        }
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

std::string GradeSpanOf(const std::array<bool, kWizardGradeBoxes>& ticked) {
    std::string span;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (ticked[i])
            span += kWizardGradeLetters[i];
    }
    return span;
}

SchoolCalendar CurrentCalendar(const fs::path& workingDir) {
    const auto lines = ReadTextLines(ResolveFileName(workingDir, kYearStartFile));
    return CalendarOfStartDate(lines && !lines->empty() ? lines->front() : std::string());
}

void ReadEarlierAnswers(const fs::path& folder, SetUpAnswers& answers) {
    if (auto raw = ReadTextLines(ResolveFileName(folder, kSettingsFile))) {
        SettingLineReader reader(std::move(*raw));
        std::vector<std::string> lines;
        while (auto line = reader.Next())
            lines.push_back(*line);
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
        for (char letter : span.substr(0, span.find(':'))) {
            const std::size_t box = kWizardGradeLetters.find(letter);
            if (box != std::string_view::npos)
                answers.grades[box] = true;
        }
    }
    if (auto raw = ReadTextLines(ResolveFileName(folder, kSiteFile))) {
        SiteState site;
        if (ParseSiteLines(*raw, site).status != SiteLoadStatus::Loaded)
            return;
        // The file keeps its items in order of demerits: each finds its row by its code.
        for (std::size_t i = 0; i < site.InfractionCodes.size(); ++i) {
            const char code = site.InfractionCodes[i];
            if (code < '1' || code > '9')
                continue;
            StarterInfraction& item = answers.site.infractions[static_cast<std::size_t>(code - '1')];
            item.demerits = std::string(1, site.InfractionDemerits[i]);
            item.text = i < site.InfractionNames.size() ? site.InfractionNames[i] : std::string();
        }
        for (std::size_t box = 0; box < kStarterConsequenceBoxes; ++box)
            answers.site.consequences[box] = site.ConsequenceTable[box + 1][0];
    }
}

SetUpResult FinishSetUp(const Workspace& ws, const SetUpAnswers& answers) {
    SetUpResult result;
    const std::string span = GradeSpanOf(answers.grades);
    if (span.empty()) {
        result.status = SetUpStatus::NoGrades;
        return result;
    }
    const StarterSettingsAnswers settings{TrimBlanks(answers.school), TrimBlanks(answers.name),
                                          StarterStageDigits(answers.site.consequences), span};
    std::optional<std::string> problem = StarterSettingsProblem(settings);
    if (!problem)
        problem = StarterSiteProblem(answers.site);
    StaffCodesCheck staff = CheckStaffCodes(answers.staffCodes);
    if (!problem && staff.badBox)
        problem = staff.message;
    if (problem) {
        result.status = SetUpStatus::BadAnswers;
        result.message = *problem;
        return result;
    }

    const fs::path folder = ws.DefaultWorkingDir();
    auto failed = [&](std::string_view file, int error) {
        result.status = SetUpStatus::WriteFailed;
        result.message = FileProblem(file, error);
        return result;
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return failed(folder.string(), FileErrorFromErrno(ec.value()));
    if (int rc = WriteYearStartFile(folder, answers.calendar, kReleaseFirstYear); rc != kFileOk)
        return failed(kYearStartFile, rc);
    if (int rc = WriteStarterSettingsFile(ResolveFileName(folder, kSettingsFile), settings); rc != kFileOk)
        return failed(kSettingsFile, rc);
    if (int rc = WriteStarterSiteFile(ResolveFileName(folder, kSiteFile), answers.site); rc != kFileOk)
        return failed(kSiteFile, rc);
    if (int rc = WriteStarterStaffFile(ResolveFileName(folder, kStaffFile), staff.table); rc != kFileOk)
        return failed(kStaffFile, rc);
    if (int rc = WriteStarterExtensionFile(folder); rc != kFileOk)
        return failed(kExtensionFile, rc);
    if (int rc = WriteStarterStudentFile(folder, span); rc != kFileOk)
        return failed(kStudentFile, rc);
    if (int rc = WritePointerFile(ws, folder); rc != kFileOk)
        return failed(kDataPathFile, rc);
    return result;
}

}  // namespace varsen
