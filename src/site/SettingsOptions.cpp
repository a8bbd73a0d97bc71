/*
 * Turns two option pages into line changes of the settings file and back. The values shown come
 * mostly from the settings held in the workspace, while a save reads the file afresh, passes one
 * batch of line changes to Replace and ends in FinishVRSRoll, so lines outside the batch keep what
 * the file holds. Both saves write the grade line, each carrying over the half the other page
 * edits. Switches kept as marker files work by creating, deleting or renaming them. The two jobs
 * on student records ask CheckChangeAllowed first and write through WriteWithRequests, which also
 * takes the step that sends the change on.
 */
#include "site/SettingsOptions.h"

#include <array>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/RecordLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/StudentFlags.h"

namespace varsen {

namespace {

// Positions in the settings file, counted from 1. They go unchanged to Line and Replace, so a
// wrong number would overwrite some other setting.
constexpr std::size_t kSchoolLine = 1;
constexpr std::size_t kOptionsLine = 2;
constexpr std::size_t kPhotoWordLine = 12;
constexpr std::size_t kPhotoLinkLine = 13;
constexpr std::size_t kPhotoFolderLine = 14;
constexpr std::size_t kCompressedLine = 15;
constexpr std::size_t kPostalLine = 17;
constexpr std::size_t kSingleSheetLine = 18;
// Holds two values split by the first ':', the grade span and the short-window grades.
// SaveOptions3 edits the left part and SaveOptions4 the right.
constexpr std::size_t kGradeSpanLine = 20;
constexpr std::size_t kDemeritsLine = 22;
constexpr std::size_t kFreshStartLine = 23;
constexpr std::size_t kMinorsLine = 24;
constexpr std::size_t kSignatureLine = 26;

// What a fresh settings file holds on the lines a page may leave empty; the
// loader reads them back as no path and no code.
constexpr const char* kNoPhotoLink = "no photos2";
constexpr const char* kNoPhotoFolder = "no photos3";
constexpr const char* kNoPrinterCode = "no photos4";

// For showing values only: the reason of a failed read is dropped here, whereas the saves keep it
// and return it to the caller.
std::optional<SettingsLines> ReadLines(const Workspace& ws) {
    SiteSaveResult failed;
    return ReadSettingsLines(ws, failed);
}

// An unreadable file and a line that is not there both give an empty string, so callers need no
// separate case for either.
std::string LineOr(const std::optional<SettingsLines>& lines, std::size_t line) {
    if (!lines)
        return "";
    return lines->Line(line).value_or("");
}

// One field of a line of the import file, without blanks and double quotes around it.
std::string CsvField(std::string_view field) {
    std::string text = TrimBlanks(field);
    // The length test keeps a lone quote from counting as a pair; with one character, size() - 2
    // would wrap around. Blanks are trimmed again afterwards because they may stand inside the
    // quotes: " Ann " in quotes becomes Ann.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return TrimBlanks(text);
}

// The result has at least one field, since the text after the last comma is added even when empty:
// "Doe,Ann," gives Doe, Ann and an empty third field, and an empty line gives one empty field.
std::vector<std::string> CsvFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (true) {
        std::size_t comma = line.find(',', from);
        fields.push_back(
            CsvField(line.substr(from, comma == std::string_view::npos ? line.npos : comma - from)));
        if (comma == std::string_view::npos)
            return fields;
        from = comma + 1;
    }
}

// The last remaining character is kept even if it is a slash, so "/" stays "/" and does not become
// an empty path, which a save would replace by the starter text. "photos//" becomes "photos".
std::string WithoutTrailingSlash(std::string text) {
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

}  // namespace

bool MarkerPresent(const Workspace& ws, std::string_view marker) {
    return FileExistsCi(ws.paths.WorkingDir, marker);
}

// The content carries nothing, as MarkerPresent asks only whether the file exists.
int SetMarker(const Workspace& ws, std::string_view marker, bool present) {
    if (present)
        return WriteTextFileAtomic(ws.WorkFile(marker), {});
    return RemoveFile(ws.WorkFile(marker));
}

// Reads only the loaded settings, not the file. The yes/no texts are judged by how they start, and
// the legend is on when the letter "e" occurs anywhere in the special requests.
Options3Values LoadedOptions3(const Workspace& ws) {
    const SettingsState& s = ws.settings;
    Options3Values v;
    v.gradeSpan = s.GradeSpan;
    v.signature = s.SignatureRequests;
    v.legend = s.SpecialRequest.find('e') != std::string::npos;
    v.printDemerits = StartsWithYes(s.ShowDemerits);
    v.totalDemerits = s.ShowTotalDemerits;
    v.freshStart = StartsWithYes(s.AutoFreshStart);
    v.includeMinors = StartsWithYes(s.IncludeMinorsOnSlips);
    return v;
}

// Examples: "x:ae" without the legend becomes "x:a", "x:e" becomes "x", and ":e" shrinks to
// nothing and so becomes "x". With the legend, "x" becomes "x:e" and "x:a" becomes "x:ae". A line
// already in the wanted state comes back unchanged.
std::string LegendLine(std::string_view line2, bool legend) {
    std::string line(line2);
    const std::size_t colon = line.find(':');
    // The case without a colon has to be caught first: npos + 1 wraps to 0, and the search would
    // then take an "e" in the text before the options, as in "yes", for the legend letter.
    const std::size_t e = colon == std::string::npos ? std::string::npos : line.find('e', colon + 1);
    if (e != std::string::npos && !legend) {
        line.erase(e, 1);
        if (line.ends_with(':'))
            line.pop_back();
    } else if (e == std::string::npos && legend) {
        line += colon == std::string::npos ? ":e" : "e";
    }
    return line.empty() ? "x" : line;
}

// Short grades passed in win over those of the old line. With the old line "K12:K" and the span
// "K123", no argument gives "K123:K", while "1" gives "K123:1". An empty argument still writes the
// colon, "K123:".
std::string GradeSpanLine(std::string_view oldLine20, std::string_view gradeSpan,
                          std::optional<std::string_view> shortGrades) {
    std::string line(gradeSpan);
    if (shortGrades) {
        line += ":" + std::string(*shortGrades);
    } else if (const std::size_t colon = oldLine20.find(':'); colon != std::string_view::npos) {
        line += oldLine20.substr(colon);
    }
    return line.empty() ? ":" : line;
}

SiteSaveResult SaveOptions3(Workspace& ws, const Options3Values& v, const SiteReload& reload) {
    SiteSaveResult failed;
    std::optional<SettingsLines> lines = ReadSettingsLines(ws, failed);
    if (!lines)
        return failed;
    std::vector<SettingsLineChange> changes{
        {kOptionsLine, LegendLine(LineOr(lines, kOptionsLine), v.legend)},
        {kGradeSpanLine, GradeSpanLine(LineOr(lines, kGradeSpanLine), v.gradeSpan)},
        {kDemeritsLine, std::string(YesNo(v.printDemerits)) + ":" + YesNo(v.totalDemerits)},
        {kFreshStartLine, YesNo(v.freshStart)},
        {kMinorsLine, YesNo(v.includeMinors)},
    };
    if (v.signature)
        changes.push_back({kSignatureLine, *v.signature == 1 ? "all" : *v.signature == -1 ? "yes" : "no"});
    // All changes go in as one batch, and FinishVRSRoll is reached only when Replace reports no
    // problem, so a refused line stops the whole save.
    if (std::optional<std::string> problem = lines->Replace(changes))
        return {kSiteNotWritable, *problem + " Nothing was changed."};
    return FinishVRSRoll(ws, *lines, reload);
}

// Prints the values handed in, which need not have been saved. A signature choice not made leaves
// its value empty but keeps the row, and the total demerits setting has no row.
void PrintOptions3(PagePrinter& page, const Options3Values& v) {
    auto yes = [](bool on) { return std::string(on ? "YES" : "NO"); };
    std::string signature;
    if (v.signature)
        signature = *v.signature == 1 ? "ALL" : *v.signature == -1 ? "30 DAY ONLY" : "NONE";
    const std::array<std::pair<std::string, const char*>, 6> rows{{
        {v.gradeSpan, "Current Grade Span"},
        {signature, "Parent's signature requested on reports"},
        {yes(v.printDemerits), "Print demerits next to infractions?"},
        {yes(v.legend), "Print consequence legend on reports?"},
        {yes(v.includeMinors), "Print Minor Infractions/Time Outs on Report to Detention Slips?"},
        {yes(v.freshStart), "Give students FRESH START when reaching highest consequence?"},
    }};
    page.PrintLine("Options Group 3");
    for (const auto& [value, text] : rows) {
        page.PrintText(value);
        page.PrintLine("\t" + std::string(text));
        page.PrintLine("");
    }
}

std::string DefaultPhotoLinkFile(const Workspace& ws) {
    return (ws.paths.WorkingDir / "photos" / "IDlink.txt").string();
}

std::string DefaultPhotoFolder(const Workspace& ws) {
    return (ws.paths.WorkingDir / "photos").string();
}

Options4Values LoadedOptions4(const Workspace& ws) {
    const SettingsState& s = ws.settings;
    const std::optional<SettingsLines> lines = ReadLines(ws);
    Options4Values v;
    v.schoolName = s.SchoolName;
    v.photos = s.Photos;
    // With photos off the default paths are offered in place of the stored ones, so the page has
    // usable paths at hand when the box is ticked.
    v.photoLinkFile = s.Photos ? s.PhotoLinkFile : DefaultPhotoLinkFile(ws);
    v.photoFolder = s.Photos ? WithoutTrailingSlash(s.PhotoFolder) : DefaultPhotoFolder(ws);
    v.compressedCode = LineOr(lines, kCompressedLine);
    if (v.compressedCode == kNoPrinterCode)
        v.compressedCode.clear();
    v.postalCode = s.PostalCode;
    v.singleSheet = LineOr(lines, kSingleSheetLine) == "yes";
    if (!s.ShortWindowGrades.empty())
        v.shortGrades = s.ShortWindowGrades;
    return v;
}

SiteSaveResult SaveOptions4(Workspace& ws, const Options4Values& v, const SiteReload& reload) {
    SiteSaveResult failed;
    std::optional<SettingsLines> lines = ReadSettingsLines(ws, failed);
    if (!lines)
        return failed;
    const std::string school = TrimBlanks(v.schoolName);
    const std::string link = TrimBlanks(v.photoLinkFile);
    const std::string folder = WithoutTrailingSlash(TrimBlanks(v.photoFolder));
    const std::string code = TrimBlanks(v.compressedCode);
    const std::string postal = TrimBlanks(v.postalCode);
    // The grade line gets an empty old line on purpose: with the span "K12" and no short grades it
    // becomes "K12", where the file's own line would bring the old short grades back. The span is
    // the loaded one, since this page does not edit it.
    std::vector<SettingsLineChange> changes{
        {kSchoolLine, school.empty() ? LineOr(lines, kSchoolLine) : school},
        {kPhotoWordLine, v.photos ? "photos" : "no photos"},
        {kPhotoLinkLine, link.empty() ? kNoPhotoLink : link},
        {kPhotoFolderLine, folder.empty() ? kNoPhotoFolder : folder},
        {kCompressedLine, code.empty() ? kNoPrinterCode : code},
        {kPostalLine, postal.empty() ? kNoZipCode : postal},
        {kSingleSheetLine, YesNo(v.singleSheet)},
        {kGradeSpanLine,
         GradeSpanLine("", ws.settings.GradeSpan,
                       v.shortGrades ? std::optional<std::string_view>(*v.shortGrades) : std::nullopt)},
    };
    if (std::optional<std::string> problem = lines->Replace(changes))
        return {kSiteNotWritable, *problem + " Nothing was changed."};
    return FinishVRSRoll(ws, *lines, reload);
}

// HP and ImageWriter are known by how the code starts, IBM only by the exact code. The compressed
// code PrinterCodesOf gives for a type leads back to that type here, so a change to one of the two
// functions needs the same change in the other.
std::string PrinterTypeOf(std::string_view code) {
    if (code.starts_with("e1B287"))
        return "HP";
    if (code == "18")
        return "IBM";
    if (code.starts_with("e0F1B7"))
        return "ImageWriter";
    return "other";
}

std::optional<PrinterCodes> PrinterCodesOf(std::string_view type) {
    if (type == "HP")
        return PrinterCodes{"e1B28733548", "e1B2873313048", "e1B2873323048"};
    if (type == "IBM")
        return PrinterCodes{"14", "15", "18"};
    if (type == "ImageWriter")
        return PrinterCodes{"14", "e0F1B4E", "e0F1B71"};
    return std::nullopt;
}

// The steps build on each other: the year folder is moved first, then the extension changed, and
// the finished path is tested for "photos". A path without last year's folder leaves at the first
// step, so its ".dat" extension is not touched.
std::optional<std::string> NewYearPhotoLink(const Workspace& ws, std::string_view linkPath) {
    std::string candidate(linkPath);
    if (!MoveYearFolderIn(candidate, ws.dates.LastYearFolder, ws.dates.VRSDIR))
        return std::nullopt;
    // An old ".dat" link file is a ".txt" file now; only the extension changes.
    std::filesystem::path path(candidate);
    // The extension is compared in lower case, so ".DAT" is changed too. Only the path text
    // changes here; no file is renamed.
    if (LowerAscii(path.extension().string()) == ".dat")
        candidate = path.replace_extension(".txt").string();
    // The word may stand anywhere in the path, in upper or lower case. Without it the moved path
    // is given up altogether for the default link file.
    if (LowerAscii(candidate).find("photos") == std::string::npos)
        candidate = DefaultPhotoLinkFile(ws);
    return candidate;
}

// A refused change returns 0 and leaves `problem` as it was, so the caller can tell it from a
// failed write only by `problem`.
long RemoveShortDayFlags(Workspace& ws, std::string& problem) {
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Entry);
    if (route == ChangeRoute::Refused)
        return 0;  // the user has been told why
    long changed = 0;
    StoreState& store = ws.store;
    // The record current before is read afresh afterwards.
    ScopedCurrentStudent borrowed(store);
    // Record numbers run from 1 up to and including RecordCount.
    for (long n = 1; n <= store.RecordCount; ++n) {
        StudentRecord student(store.students.Read(n));
        std::string flags = student.Flags();
        const std::size_t at = flags.find(kFlagShortWindow);
        if (at == std::string::npos)
            continue;
        // Overwriting the character in place keeps the length and the position of the other flags:
        // "x!y" becomes "x?y".
        flags[at] = kFlagFreeSlot;
        student.SetFlags(flags);
        // The mark is set before the write so that it is stored in the same record bytes as the
        // new flags.
        if (route == ChangeRoute::Request)
            student.SetEditMark(std::string(1, kSentToPublisherMark));
        if (const int error = WriteWithRequests(
                ws, "Options: the short-window flag of " + TrimBlanks(student.StudentName()),
                [&] { return store.students.Write(n, student.Bytes()); },
                SendingIf(SendsRequest(route), [&] { SendFlagChange(ws, student, student.Flags()); }));
            error != kFileOk) {
            problem = "The record of " + TrimBlanks(student.StudentName()) + " could not be written (" +
                      FileErrorText(error) + ").";
            // Records written before the failure stay changed and are part of the count returned;
            // the ones after it are not looked at.
            break;
        }
        ++changed;
    }
    return changed;
}

StudentIdImport ImportStudentNumbers(Workspace& ws) {
    StudentIdImport result;
    if (!FileExistsCi(ws.paths.WorkingDir, kStudentIdImportFile)) {
        result.fileMissing = true;
        return result;
    }
    // A file that exists but cannot be read is reported in the same way as a missing one.
    const auto lines = ReadTextLines(ws.WorkFile(kStudentIdImportFile));
    if (!lines) {
        result.fileMissing = true;
        return result;
    }
    // Asked only once there is a file to import, and once for the whole run: the route found here
    // holds for all its lines.
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Entry);
    if (route == ChangeRoute::Refused) {
        result.refused = true;
        return result;
    }
    StoreState& store = ws.store;
    // Each student found is current while its number is written, and only so long.
    ScopedCurrentStudent borrowed(store);
    for (const std::string& line : *lines) {
        if (TrimBlanks(line).empty())
            continue;
        std::vector<std::string> fields = CsvFields(line);
        // Makes the indexes 0 to 2 valid for short lines, which then have an empty number, and
        // drops fields after the third.
        fields.resize(3);
        // Cut before the search for a holder, so the comparison uses the number as it will be
        // stored: "123456789012" is looked up and written as "1234567890".
        const std::string number = fields[2].substr(0, StudentRecord::kStudentNumberWidth);
        if (number.empty()) {
            ++result.emptyNumbers;
            continue;
        }
        // The lookup takes one name, last name first: the line "Doe,Ann,4711" asks for "Doe Ann".
        // The student found is then read from the store's current record, not from the result.
        const StudentLookup found = FindStudentByName(ws, fields[0] + " " + fields[1]);
        // Cancelling one lookup ends the whole import; numbers already written stay, and the
        // counts cover the lines up to here.
        if (found.cancelled)
            break;
        // The record number is checked as well, because it is the position the record is written
        // to further down.
        if (!found.found || store.CurrentRecordNumber < 1 || store.CurrentRecordNumber > store.RecordCount) {
            ++result.notFound;
            continue;
        }
        // Gives the record that has this number now, 0 for none. A number held by another student
        // is refused, so the import does not give it out twice.
        const long holder = FindRecordByNumber(ws, number);
        // Counted as updated without a write, so importing the same file again does not rewrite
        // these records or send them once more.
        if (holder == store.CurrentRecordNumber) {
            ++result.updated;  // the number is there already
            continue;
        }
        if (holder != 0) {
            ++result.duplicates;
            continue;
        }
        StudentRecord& student = store.CurrentStudent;
        // `student` refers to the store's own record and changes with the next lines, so the old
        // state has to be copied first.
        const StudentRecord before = student;
        student.SetStudentNumber(number);
        if (route == ChangeRoute::Request)
            student.SetEditMark(std::string(1, kSentToPublisherMark));
        if (WriteWithRequests(
                ws, "Options: the student number of " + TrimBlanks(student.StudentName()),
                [&] { return store.students.Write(store.CurrentRecordNumber, student.Bytes()); },
                SendingIf(SendsRequest(route), [&] {
                    // The request starts from the record without the new number and the edit mark;
                    // the number goes along as its own argument.
                    StudentRecord sent = before;
                    SendBioChange(ws, sent, kBioNumber, number);
                })) != kFileOk) {
            ++result.writeErrors;
            continue;
        }
        ++result.updated;
    }
    return result;
}

// The number imported is given even when it is 0, the other counts only above 0. A missing file or
// a refusal is not mentioned, so the caller has to test those two before using this text.
std::string StudentIdImportReport(const StudentIdImport& r) {
    std::string text = "Student ID numbers imported: " + std::to_string(r.updated) + ".";
    if (r.notFound > 0)
        text += " Names not found: " + std::to_string(r.notFound) + ".";
    if (r.duplicates > 0)
        text += " Numbers refused because another student holds them: " + std::to_string(r.duplicates) + ".";
    if (r.emptyNumbers > 0)
        text += " Lines without a number: " + std::to_string(r.emptyNumbers) + ".";
    if (r.writeErrors > 0)
        text += " Records that could not be written: " + std::to_string(r.writeErrors) + ".";
    return text;
}

bool SharingSwitchedOn(const Workspace& ws) {
    return FileExistsCi(ws.paths.WorkingDir, kSharingFile);
}

int SwitchSharingFile(const Workspace& ws, bool on) {
    const bool sharing = SharingSwitchedOn(ws);
    const bool old = FileExistsCi(ws.paths.WorkingDir, kOldSharingFile);
    if (on) {
        // With neither file there is nothing to rename: the result is kFileOk although sharing
        // stays off, and SharingSwitchedOn tells the real state.
        if (sharing || !old)
            return kFileOk;
        return RenameNoReplace(ws.WorkFile(kOldSharingFile), ws.WorkFile(kSharingFile));
    }
    if (!sharing)
        return kFileOk;
    // The target name must be free before the rename, which does not replace a file. If the old
    // file cannot be deleted, the function stops here and sharing stays on.
    if (old) {
        if (const int error = RemoveFile(ws.WorkFile(kOldSharingFile)); error != kFileOk)
            return error;
    }
    return RenameNoReplace(ws.WorkFile(kSharingFile), ws.paths.WorkingDir / std::string(kOldSharingFile));
}

namespace {

// Both views point at string literals, which live as long as the program.
struct HelpTopic {
    std::string_view topic;
    std::string_view text;
};

// clang-format off
constexpr std::array<HelpTopic, 6> kOption3Help{{
    {"Legend", "If checked, the consequence codes will be explained at the bottom of each report."},
    {"GradeSpan", "Make sure that all of the grades needed are checked."},
    {"SigRequest",
     "If ALL is selected a parent signature request line will be added to all reports.  If"
     " 30 DAY is selected the signature request will only appear at the bottom of"
     " the automatic 30 day reports.  If NONE is selected the parent signature"
     " request line will not appear on any reports."
     "\r\r"
     "Recommended setting: ALL"},
    {"PrintDemerits",
     "When checked the number of demerits for each current infraction (those"
     " that are still within the 14 day window) will appear on printed reports."},
    {"IncludeMinors",
     "When checked minor infractions or time outs will be printed along with the regular"
     " infractions on the slips directing students to report to detention"},
    {"AutoFresh",
     "When checked students who reach your highest stage of consequence will automatically be"
     " cycled back to your lowest stage of consequence the next time they get"
     " an infraction slip.  If your administrators are not quick and systematic at"
     " getting to students who reach the highest stage, this option may let"
     " students slip by. "
     "\r\r"
     "Recommended setting: OFF"},
}};

// The array size must match the number of entries. A larger one would compile and leave entries
// with an empty topic, and FindHelp would then answer an empty topic with an empty text and not
// with nullopt.
constexpr std::array<HelpTopic, 2> kOption4Help{{
    {"shortGrades",
     "Designed for elementary schools, these check boxes can be used to place all students"
     " in any grade on short (usually 7 day) rollover windows.  Unchecking a box"
     " will NOT put students back on 14 days. You will also need to use the GROUPS"
     " screen to do that."},
    {"printerCodes",
     "The settings in this frame will have no effect on this computer whatsoever!"
     " They are included here to assist those who share data with others"
     " who are using DOS or Macintosh versions of VRS."},
}};
// clang-format on

constexpr std::string_view kNetworkHelp = "Uncheck this box to turn network sharing off";

// A template because the two tables differ in length; the first entry with exactly this topic
// wins.
template <std::size_t N>
std::optional<std::string> FindHelp(const std::array<HelpTopic, N>& table, std::string_view topic) {
    for (const HelpTopic& entry : table) {
        if (entry.topic == topic)
            return std::string(entry.text);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Option3HelpText(std::string_view topic) {
    return FindHelp(kOption3Help, topic);
}

std::optional<std::string> Option4HelpText(std::string_view topic, bool networkTicked) {
    // Handled ahead of the table because the answer depends on the box and not on the topic alone.
    if (topic == "network")
        return networkTicked ? std::optional<std::string>(kNetworkHelp) : std::nullopt;
    return FindHelp(kOption4Help, topic);
}

}  // namespace varsen
