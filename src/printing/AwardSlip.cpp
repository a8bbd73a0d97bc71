/*
 * Stores the award slip settings as lines of text, picks the students for a batch and prints their
 * slips, several to a page. CollectAwardBatch turns the matching records into sorted keys of staff
 * code and record number; PrintAwardBatch parses the keys again and makes each record current
 * before PrintAward draws it. PrintAward takes its student from the workspace, so its caller must
 * have made the record current and begun the page. The settings writer and reader share one line
 * order and must be changed together.
 */
#include "printing/AwardSlip.h"

#include <algorithm>
#include <charconv>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "printing/Printout.h"
#include "printing/SlipList.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/formats/StaffTable.h"
#include "store/records/CurrentStudent.h"
#include "store/records/Names.h"
#include "store/records/TextFiles.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// The length of one history entry, the step by which PassesAwardAllStarTest moves on.
constexpr std::size_t kEntryLength = 8;

// A text on one file line: a line break inside it as "\n", a backslash as "\\".
std::string EscapeText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the full pair counts as a line break; a lone carriage return or line feed is copied
        // as it is.
        if (text.substr(i, 2) == kLineBreak) {
            out += "\\n";
            ++i;
        } else if (text[i] == '\\') {
            // Doubled so that a backslash and an "n" typed by the user are not read back as a line
            // break.
            out += "\\\\";
        } else {
            out += text[i];
        }
    }
    return out;
}

// The reverse; a backslash before any other character stays as typed, as in
// files written before the escapes.
std::string UnescapeText(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Pairs are used up from left to right: two backslashes and an "n" give one backslash and
        // an "n", not a line break. A backslash at the very end has no partner and is kept.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == 'n' || line[i + 1] == '\\')) {
            out += line[i + 1] == 'n' ? std::string(kLineBreak) : std::string("\\");
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

// Writes a text as one line, or two if it ends with a line break: "Well done" with a break after
// it becomes "Well done" and an empty line. Only the last break is treated so; those before it are
// escaped within the line.
void WriteText(std::vector<std::string>& lines, std::string_view text) {
    const bool endsWithBreak = text.size() >= 2 && text.substr(text.size() - 2) == kLineBreak;
    const std::string_view body = endsWithBreak ? text.substr(0, text.size() - 2) : text;
    if (text.empty())
        lines.emplace_back(kAwardEmptyText);
    else
        lines.push_back(EscapeText(body));
    if (endsWithBreak)
        lines.emplace_back();
}

// Restores a single line; a line break at the end of the text is put back by afterText in the
// parser.
std::string ReadText(std::string_view line) {
    return line == kAwardEmptyText ? std::string() : UnescapeText(line);
}

// Takes true or false in any case, with blanks around it or # marks on both sides. Any other text
// gives no value, which makes the parser refuse the file.
std::optional<bool> TruthValue(std::string_view line) {
    std::string text = TrimLeft(TrimRight(line));
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true" || text == "#true#")
        return true;
    if (text == "false" || text == "#false#")
        return false;
    return std::nullopt;
}

// Blanks are trimmed because the writer puts one before the digit. A digit other than 0 or 1 is
// refused.
std::optional<bool> LevelBox(std::string_view line) {
    const std::string text = TrimLeft(TrimRight(line));
    if (text == "0")
        return false;
    if (text == "1")
        return true;
    return std::nullopt;
}

}  // namespace

std::vector<std::string> FormatAwardSlipSettings(const AwardSlipSettings& settings) {
    std::vector<std::string> lines{std::string(kAwardSlipSettingsMark)};
    // An empty text with its own line break would read back as "][" and an
    // empty line, which the reader takes for the empty text itself.
    WriteText(lines, settings.smallText == kLineBreak ? std::string_view() : settings.smallText);
    WriteText(lines, settings.largeText == kLineBreak ? std::string_view() : settings.largeText);
    lines.emplace_back(settings.byRoll ? "True" : "False");
    for (bool ticked : settings.levels)
        lines.push_back(ticked ? " 1" : " 0");
    return lines;
}

// Reads the lines in the order FormatAwardSlipSettings writes them. The first missing or
// unreadable line gives up the whole file, so half-read settings are never returned; lines after
// the last level are ignored.
std::optional<AwardSlipSettings> ParseAwardSlipSettings(const std::vector<std::string>& lines) {
    std::size_t next = 0;
    const auto line = [&]() -> std::optional<std::string> {
        if (next >= lines.size())
            return std::nullopt;
        return lines[next++];
    };
    // The next line, an empty one passed over; the empty line tells that the
    // text before it ended with a line break.
    const auto afterText = [&](std::string& text) -> std::optional<std::string> {
        // The lines "Well done", empty, "Bravo" give the first text its line break back and return
        // "Bravo". Just one empty line is passed over, and after an empty text it adds nothing.
        std::optional<std::string> value = line();
        if (value && value->empty()) {
            if (!text.empty())
                text += kLineBreak;
            value = line();
        }
        return value;
    };
    // An empty file fails here too, as a missing line compares unequal to the mark.
    if (line() != std::string(kAwardSlipSettingsMark))
        return std::nullopt;
    AwardSlipSettings settings;
    const std::optional<std::string> small = line();
    if (!small)
        return std::nullopt;
    settings.smallText = ReadText(*small);
    // Completes smallText and fetches the line after it in one call, so smallText must be filled
    // first.
    const std::optional<std::string> large = afterText(settings.smallText);
    if (!large)
        return std::nullopt;
    settings.largeText = ReadText(*large);
    const std::optional<std::string> sort = afterText(settings.largeText);
    const std::optional<bool> byRoll = sort ? TruthValue(*sort) : std::nullopt;
    if (!byRoll)
        return std::nullopt;
    settings.byRoll = *byRoll;
    for (bool& ticked : settings.levels) {
        const std::optional<std::string> box = line();
        const std::optional<bool> value = box ? LevelBox(*box) : std::nullopt;
        if (!value)
            return std::nullopt;
        ticked = *value;
    }
    return settings;
}

// Without a file the result stays as constructed. A file that cannot be read or parsed is renamed,
// since the next save would otherwise replace it.
AwardSettingsResult LoadAwardSlipSettings(const std::filesystem::path& dir) {
    AwardSettingsResult result;
    if (!FileExistsCi(dir, kAwardSlipSettingsFile))
        return result;
    const std::filesystem::path path = ResolveFileName(dir, kAwardSlipSettingsFile);
    if (const auto lines = ReadTextLines(path)) {
        if (std::optional<AwardSlipSettings> settings = ParseAwardSlipSettings(*lines)) {
            result.settings = *settings;
            result.load = AwardSettingsLoad::Read;
            return result;
        }
    }
    const std::filesystem::path aside = ResolveFileName(dir, kAwardSlipSettingsKeptAside);
    std::error_code error;
    // With an error code a failed rename does not throw, and the slip maker can go on with its
    // first settings.
    std::filesystem::rename(path, aside, error);
    result.load = error ? AwardSettingsLoad::Unreadable : AwardSettingsLoad::KeptAside;
    // Names the place where the file is now, whether or not the rename worked.
    result.keptAs = error ? path : aside;
    return result;
}

// Meant for a load that failed: each state other than KeptAside gets the second text.
std::string AwardSettingsNotice(const AwardSettingsResult& result) {
    const std::string name = result.keptAs.filename().string();
    if (result.load == AwardSettingsLoad::KeptAside)
        return "The award slip settings in maker.dat could not be read. The file was kept as " + name +
               " and the slip maker starts with its first settings.";
    return "The award slip settings in maker.dat could not be read, nor the file set aside. The slip maker "
           "starts with its first settings.";
}

int SaveAwardSlipSettings(const std::filesystem::path& dir, const AwardSlipSettings& settings) {
    return WriteTextFileAtomic(ResolveFileName(dir, kAwardSlipSettingsFile),
                               FormatAwardSlipSettings(settings));
}

// Replaces the first mark only; a text without one comes back unchanged.
std::string ReplaceTotalDemerits(std::string_view text, int totalDemerits) {
    std::string out(text);
    if (const std::size_t at = out.find(kTotalDemeritsMark); at != std::string::npos)
        out.replace(at, kTotalDemeritsMark.size(), std::to_string(totalDemerits));
    return out;
}

// Splits at the first line break, and later breaks stay in the second line. A text without a break
// gets a row of dashes as its second line, so a slip has two lines either way.
std::array<std::string, 2> AwardTextLines(std::string_view text, bool large) {
    if (const std::size_t at = text.find(kLineBreak); at != std::string_view::npos) {
        std::string second(text.substr(at + kLineBreak.size()));
        return {std::string(text.substr(0, at)), large ? TrimRight(second) : second};
    }
    return {TrimRight(text), large ? "---" : "-----"};
}

// Steps over the leading entries that begin with 'C', or with 'T' and a weight of 0, and passes if
// the next one begins with '/'. A 'C' entry followed by '/' at index 8 passes; an empty history
// does not.
bool PassesAwardAllStarTest(const StudentRecord& student, const SiteState& site) {
    const std::string history = student.History();
    std::size_t p = 0;  // 0-based: the entry at position p + 1
    const auto weightZeroMinor = [&](std::size_t at) {
        if (at + 3 >= history.size())
            return false;
        // The item code is the fourth character of the entry, and its place in MinorCodes is also
        // the place of its weight in MinorDemerits.
        const std::size_t code = site.MinorCodes.find(history[at + 3]);
        // An item code the site does not know has no weight of 0.
        return code != std::string::npos && code < site.MinorDemerits.size() &&
               site.MinorDemerits[code] == '0';
    };
    while (p + 1 < kHistoryLength && p < history.size() &&
           (history[p] == 'C' || (history[p] == 'T' && weightZeroMinor(p))))
        p += kEntryLength;
    return p < history.size() && history[p] == '/';
}

// The record number is written with kSlipRecordOffset added; ParseAwardBatchKey takes it off
// again.
std::string FormatAwardBatchKey(std::string_view staffCode, long recordNumber) {
    return std::string(staffCode) + " " + std::to_string(recordNumber + kSlipRecordOffset);
}

// The staff code is what stands before the first blank, the number what follows the last. A key
// without a blank, with other characters after the digits, or with a number not above the offset
// is refused, so a returned record number is at least 1.
std::optional<AwardBatchKey> ParseAwardBatchKey(std::string_view key) {
    const std::size_t blank = key.find(' ');
    const std::size_t last = key.find_last_of(' ');
    if (blank == std::string_view::npos || last + 1 >= key.size())
        return std::nullopt;
    const std::string_view digits = key.substr(last + 1);
    long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number <= kSlipRecordOffset)
        return std::nullopt;
    return AwardBatchKey{std::string(key.substr(0, blank)), number - kSlipRecordOffset};
}

void SortAwardBatchKeys(std::vector<std::string>& keys) {
    // Keys that compare equal keep the order in which they were collected.
    std::stable_sort(keys.begin(), keys.end(), SortTextLess);
}

namespace {

// Used both for the batch key and for the code printed on the slip, so collecting and printing
// need the same byRoll choice if the slips are to follow the order of their codes.
std::string StaffCodeOf(const Workspace& ws, const StudentRecord& student, bool byRoll) {
    return LookUpStaff(ws.staff, byRoll ? student.RollStaffKey() : student.AdvisorStaffKey(),
                       StaffLookup::KeyToCode);
}

void PrintTwoLines(PagePrinter& page, const std::array<std::string, 2>& lines) {
    page.PrintCentered(lines[0]);
    page.PrintCentered(lines[1]);
}

// Makes record n current for the slip; false for a number past the file.
bool ReadRecord(Workspace& ws, ScopedCurrentStudent& borrowed, long n) {
    // Records count from 1. On false the current student is left as it was.
    if (n < 1 || n > ws.store.RecordCount)
        return false;
    borrowed.MakeCurrent(n);
    return true;
}

}  // namespace

void PrintAward(Workspace& ws, PagePrinter& page, const AwardSlipStyle& style) {
    PrintSurface& printer = page.Printer();
    const StudentRecord& student = ws.store.CurrentStudent;
    // Measured from where the printer stands, which after the first slip is where PrintCuttingLine
    // left it.
    printer.SetPosition(printer.X(), printer.Y() + kSlipDrop);
    printer.SetFontSize(14);
    page.PrintText(StaffCodeOf(ws, student, style.settings.byRoll));
    page.PrintCenteredText(NameToFirstLast(student.StudentName()));
    page.PrintRightAligned(style.slipDate);

    std::string level = ComputeVarsenLevel(student, ws.site, ws.settings).CurrentLevelText;
    // The All Star name replaces the computed level only if that box is ticked and the history
    // passes.
    if (style.settings.levels[0] && PassesAwardAllStarTest(student, ws.site))
        level = ws.settings.VarsenAliases[0];
    page.PrintCentered(TrimLeft(level));

    const int total =
        TallyHistoryPoints(student, ws.store.extensions, ws.site, ws.settings).StudentTotalDemerits;
    printer.SetFontSize(12);
    PrintTwoLines(page, AwardTextLines(ReplaceTotalDemerits(style.settings.smallText, total), false));
    printer.SetFontSize(14);
    PrintTwoLines(page, AwardTextLines(ReplaceTotalDemerits(style.settings.largeText, total), true));
    printer.SetFontSize(12);
    page.PrintCentered(ws.settings.SchoolName);
    page.PrintLine(" ");
}

void BeginAwardPage(PagePrinter& page) {
    page.PrintTopMargin();
    page.BeginSlipPage();
    page.Printer().SetPosition(0, 0);
}

void PrintCuttingLine(PagePrinter& page, int k) {
    PrintSurface& printer = page.Printer();
    // Multiplying before dividing keeps rounding from adding up down the page. For k equal to
    // kAwardSlipsPerPage the line stands at the page height less the margin.
    printer.SetPosition(0, (printer.PageHeight() - kSlipCuttingMargin) * k / kAwardSlipsPerPage);
    page.PrintRuleLine();
}

std::vector<std::string> CollectAwardBatch(Workspace& ws, const AwardBatchChoice& choice) {
    std::vector<std::string> exported;
    // If the export file cannot be read the list stays empty, and no student is selected.
    if (choice.importList) {
        if (auto lines = ReadTextLines(ResolveFileName(ws.paths.WorkingDir, kGroupExportFile)))
            for (const std::string& line : *lines)
                exported.push_back(TrimRight(line));
    }
    // The history test selects students only when All Stars is the one box ticked. With another
    // box ticked as well, the choice goes by level name alone.
    const bool allStarsAlone =
        choice.levels[0] &&
        std::none_of(choice.levels.begin() + 1, choice.levels.end(), [](bool b) { return b; });
    std::vector<std::string> keys;
    ScopedCurrentStudent borrowed(ws.store);
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        ReadRecord(ws, borrowed, n);
        const StudentRecord& student = ws.store.CurrentStudent;
        if (choice.importList &&
            std::find(exported.begin(), exported.end(), TrimRight(student.StudentNumber())) == exported.end())
            continue;
        // A student flagged O or W is left out, as is one without a grade; only the first
        // character of the grade is compared.
        const std::string flags = student.Flags();
        const std::string grade = student.GradeCode();
        if (flags.find_first_of("OW") != std::string::npos || grade.empty() ||
            choice.grades.find(grade[0]) == std::string::npos)
            continue;
        NormalizeDemeritField(ws);
        const std::string level =
            TrimLeft(ComputeVarsenLevel(student, ws.site, ws.settings).CurrentLevelText);
        bool selected = allStarsAlone && PassesAwardAllStarTest(student, ws.site);
        // Compares the level's text with the site's own names, so levels 1 to 4 match whatever
        // they are called there.
        for (int m = 1; m <= 4 && !selected; ++m)
            selected = choice.levels[m] && level == ws.settings.VarsenAliases[m];
        if (selected)
            keys.push_back(FormatAwardBatchKey(StaffCodeOf(ws, student, choice.byRoll), n));
    }
    SortAwardBatchKeys(keys);
    return keys;
}

std::string AwardBatchQuestion(std::size_t keys, std::string_view varsenTerm,
                               const std::array<bool, 5>& levels) {
    std::string text = "Print slips for" + NumberText(static_cast<long>(keys)) + " students on " +
                       std::string(varsenTerm) + ": ";
    // With All Stars and level 2 ticked the question ends in "All Stars 2 ".
    if (levels[0])
        text += "All Stars ";
    for (int m = 1; m <= 4; ++m)
        if (levels[m])
            text += std::to_string(m) + " ";
    return text;
}

void PrintAwardBatch(Workspace& ws, PagePrinter& page, const std::vector<std::string>& keys, bool saveTime,
                     const AwardSlipStyle& style, const std::function<void(int)>& onSlip) {
    PrintSurface& printer = page.Printer();
    printer.SetDocumentName(std::string(kAwardSlipsName));
    BeginAwardPage(page);
    int onPage = 0;
    int fullPages = 0;
    std::string previousCode;
    int done = 0;
    ScopedCurrentStudent borrowed(ws.store);
    for (const std::string& text : keys) {
        // Counts keys, not printed slips, so progress also moves on for a key that is skipped
        // below.
        if (onSlip)
            onSlip(++done);
        const std::optional<AwardBatchKey> key = ParseAwardBatchKey(text);
        if (!key)
            continue;
        // With saveTime each new staff code starts its own document. Only a code greater than the
        // one before counts as new, so the keys must come in ascending order; onPage > 0 keeps the
        // first slip from ending a document with nothing on it.
        if (saveTime && onPage > 0 && key->staffCode > previousCode) {
            printer.EndDocument();
            page.PrintTopMargin();
            onPage = 0;
        }
        previousCode = key->staffCode;
        if (++onPage > kAwardSlipsPerPage) {
            // A long batch is split: after every kPagesPerDocument full pages the document is
            // ended instead of the page turned. The count runs on across changes of staff code.
            if (++fullPages % kPagesPerDocument == 0)
                printer.EndDocument();
            else
                printer.NewPage();
            page.PrintTopMargin();
            onPage = 1;
        }
        if (!ReadRecord(ws, borrowed, key->recordNumber))
            continue;
        PrintAward(ws, page, style);
        PrintCuttingLine(page, onPage);
    }
    printer.EndDocument();
    EndPrintout(ws.platform);
}

void PrintAwardTestPage(Workspace& ws, PagePrinter& page, const AwardSlipStyle& style) {
    page.Printer().SetDocumentName("Award slips test page");
    BeginAwardPage(page);
    ScopedCurrentStudent borrowed(ws.store);
    // Takes the first records of the file whatever their level or grade, at most one page; n is
    // both the record number and the slip's place on the page.
    for (long n = 1; n <= std::min<long>(kAwardSlipsPerPage, ws.store.RecordCount); ++n) {
        ReadRecord(ws, borrowed, n);
        NormalizeDemeritField(ws);
        PrintAward(ws, page, style);
        PrintCuttingLine(page, static_cast<int>(n));
    }
    page.Printer().EndDocument();
    EndPrintout(ws.platform);
}

}  // namespace varsen
