// The student report and its heading block.
#include "printing/StudentReport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "entry/NotesStore.h"
#include "platform/Platform.h"
#include "printing/PagePrinter.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/formats/StaffTable.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/ExtensionOrderGuard.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/Names.h"
#include "store/rules/HistoryText.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// Columns in twips.
constexpr int kMarkX = 16;
constexpr int kReportDateX = 150;
constexpr int kReportStaffX = 820;
constexpr int kTypeX = 1500;
constexpr int kConsHeadX = 3200;
// Only a bracketed mark starts here. A plain one is moved right by the width of "(", so the mark
// characters stand under each other.
constexpr int kConsX = 3300;
constexpr int kReportDescriptionX = 4000;
constexpr int kCommentX = 1500;
// The rules under the title: the first this far above the position, the
// second this far below the first; the entries begin just under it.
constexpr int kRuleLift = 32;
constexpr int kRuleGap = 240;
// The signature block stands this far above PageBottom; the end line needs
// this much room above it.
constexpr int kSignatureAbove = 704;
// This is 240 twips more than kSignatureAbove, so an end line that starts above the limit begins
// at least 240 twips before the signature block.
constexpr int kEndLineRoom = 944;
constexpr int kTrelPoints = 20;
constexpr int kDemeritsShown = 99;

constexpr std::string_view kMark = "\xBB";  // cp1252 right-pointing double angle quotation mark
constexpr std::string_view kCommentLead = "[Comment] ";
// This is both the order of the legend and the filter for it. Each digit is also a row number of
// ConsequenceTable, so a character added here needs a row there.
constexpr std::string_view kLegendItems = "@1234567";
constexpr char kLegendOption = 'e';

std::string StaffCode(const Workspace& ws, std::string_view key) {
    return LookUpStaff(ws.staff, key, StaffLookup::KeyToCode);
}

std::string GradeText(const Workspace& ws, const StudentRecord& student) {
    const std::string code = student.GradeCode();
    const bool usa = ws.dates.USA;
    const bool canada = ws.settings.CANADA;
    // This test must come before the next one: "#" is not in the list of grade characters and
    // would otherwise print as an unknown grade.
    if (code == "#")
        return "Staff Member";
    // The empty test stands first because code[0] is read right after it. Only the first character
    // is checked here, while "K" below must be the whole code.
    if (code.empty() || !Contains(std::string_view("K123456789ABC"), code[0]))
        return "Grade Unknown -- Use Alter a Student record to enter grade level.";
    if (code == "K" && (usa || canada))
        return "Kindergarten";
    return GradeCodeToText(code, usa, canada) + (usa || canada ? " Grade" : " Year");
}

// The first word of `text` and what follows the blank behind it.
std::pair<std::string, std::string> SplitWord(const std::string& text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {text, {}};
    // The blank stays with the first part, so "AB Contact" gives "AB " and "Contact". Text without
    // a blank comes back whole with an empty rest, so splitting again past the end is harmless.
    return {text.substr(0, blank + 1), text.substr(blank + 1)};
}

// Keeps the current height and changes only x, which lets several calls fill the columns of one
// row. The caller ends the row itself.
void PrintReportTextAt(PrintSurface& printer, int x, const std::string& text) {
    printer.SetPosition(x, printer.Y());
    printer.PrintText(text);
}

// The columns of one entry line.
struct EntryColumns {
    std::string date, staff, type, cons, description, demerits;
    char consChar = ' ';  // the character the cons column shows, as the legend explains it
    bool bracketed = false;
};

// An unknown code prints no demerits, an unknown level "???".
std::string DemeritsText(const Workspace& ws, std::string_view cell) {
    const CellDemerits counted = DemeritsOfCell(ws.site, ws.settings, cell);
    switch (cell[0]) {
        case kKindDetention:
        case kKindMinor:
            return counted.known ? std::to_string(counted.demerits) : std::string();
        case kKindAssignment:
            return counted.known ? std::to_string(counted.demerits) : "???";
        case kKindBravo:
            return "-" + std::to_string(counted.bravo);
        default:
            return {};
    }
}

// Reads a history cell by position: kind at 0, staff key at 1 and 2, contact type at 3, stage at
// 4, extra at 5, day code at 6 and 7. The cell must be long enough for these, as the index reads
// are not checked. The common columns are filled first and the switch then overwrites what a kind
// shows differently.
EntryColumns ColumnsOf(const Workspace& ws, std::string_view cell) {
    EntryColumns c;
    const char kind = cell[0];
    const char stage = cell[4];
    const char extra = cell[5];
    c.date = ConvertDateCode(ws.dates, cell.substr(6, 2), Today(ws)).substr(0, 5);
    c.staff = StaffCode(ws, cell.substr(1, 2));
    c.description = DescribeHistoryCode(ws.site, ws.paths.WorkingDir, cell);
    char consChar = stage;
    switch (kind) {
        case kKindDetention:
            c.type = "Infraction   ";
            break;
        case kKindMinor:
            c.type = ws.site.MinorTypeText;
            break;
        case kKindFurtherInfraction:
        case kKindFurtherMinor:
            // A further infraction prints blanks for type, staff and date, so its row reads as a
            // continuation of the entry it belongs to. Thirteen blanks match the length of the
            // fixed type texts such as "Infraction   ".
            c.type = std::string(13, ' ');
            c.staff = std::string(4, ' ');
            c.date = std::string(5, ' ');
            break;
        case kKindServed:
            c.type = "Served Cons. ";
            break;
        case kKindContact: {
            c.type = "Contact      ";
            // The digit picks the contact text directly: '3' takes ContactTypes[3]. Anything
            // outside '1' to '9', '0' included, leaves the description empty instead of indexing
            // the table.
            const char n = cell[3];
            c.description =
                n >= '1' && n <= '9' ? ws.settings.ContactTypes[static_cast<std::size_t>(n - '0')] : "";
            break;
        }
        case kKindRestart:
            c.type = "restart";
            consChar = '.';
            break;
        case kKindAssignment: {
            c.type = "Admin. Assgn.";
            // The place in this string plus one is the consequence number: '7' gives 7, 'A'
            // follows with 8 and 'I' ends at 16. A stage not found gives 0.
            const std::size_t place = std::string_view("1234567ABCDEFGHI").find(stage);
            const int number = place == std::string_view::npos ? 0 : static_cast<int>(place) + 1;
            c.description =
                GetConsequenceName(ws.site, number) + "/" + c.description + "/VR" + std::string(1, extra);
            // The stage already went into the description as a consequence name. The "." is not a
            // legend item, so this row adds nothing to the legend.
            consChar = '.';
            break;
        }
        case kKindBravo:
            c.type = "Bravo";
            c.description = std::string(1, extra) + " points subracted from total demerits - Special Award";
            break;
        case kKindFreshStart:
            c.type = "Admin. Act.";
            // The two searches are independent: "FRESH" anywhere in the cell decides the staff
            // mark, and "FORCE" decides whether the description names a level, taken from the
            // extra character.
            c.staff = Contains(cell, std::string_view("FRESH")) ? "...." : "****";
            c.description = Contains(cell, std::string_view("FORCE"))
                                ? "Placed on " + ws.settings.VarsenTerm + " " + std::string(1, extra)
                                : "Fresh Start";
            consChar = ' ';
            break;
        default:
            c.type = "Yet to be";
            break;
    }
    // Must follow the switch, which may have replaced consChar. The bare character is kept beside
    // the bracketed text so that the legend finds it: stage '3' with extra 'x' shows "(3) " but is
    // remembered as '3'.
    c.bracketed = extra == 'x';
    c.consChar = consChar;
    c.cons = c.bracketed ? "(" + std::string(1, consChar) + ") " : std::string(1, consChar);
    c.demerits = DemeritsText(ws, cell);
    return c;
}

// The days an entry counts as current: 14, the non-progressive window for
// an "@" entry, or the student's short window when it is shorter.
int WindowDays(const Workspace& ws, const StudentRecord& student, std::string_view cell) {
    int days = Contains(cell, kNonProgressiveMark) ? ws.site.NonProgDays : kRollOverDays;
    // The short window can only shorten. With a short window of 7 days, an ordinary entry drops
    // from 14 to 7, while a non-progressive window of 5 stays 5.
    if (Contains(student.Flags(), kFlagShortWindow) && ws.site.ShortWindowDays < days)
        days = ws.site.ShortWindowDays;
    return days;
}

bool ReadsAsZero(const std::string& text) {
    // Only the last two characters count, or the whole text when it is shorter, so a title ending
    // in "15" is judged by that 15 and not by any number earlier in it.
    return LeadingNumber(text.size() >= 2 ? std::string_view(text).substr(text.size() - 2) : text) == 0;
}

// The comment block under an entry.
class CommentPrinter {
public:
    // Both references are kept, not copied, so the workspace and the printer must outlive this
    // object.
    CommentPrinter(const Workspace& ws, PrintSurface& printer) : ws_(ws), printer_(printer) {}

    // Lays out "[Comment] " and the note from x 1500, breaking at blanks, at
    // most three lines; a note cut short ends its third line with "...".
    void PrintComment(const std::string& note) {
        // The entry above may have been printed bold. Bold stays off afterwards, and the report
        // sets it again for each entry.
        printer_.SetBold(false);
        const std::string text = std::string(kCommentLead) + note;
        const int room = ws_.settings.PageWidth - kCommentX;
        std::string line;
        std::string fits;  // the line up to its last blank that fits
        int printed = 0;
        for (const char c : text) {
            // Line breaks inside a note are dropped, not turned into blanks; the layout depends on
            // blanks and width alone.
            if (c == '\n')
                continue;
            line += c;
            if (c != ' ')
                continue;
            // Width is measured only when a blank ends a word. While the line still fits, it
            // becomes the new break point.
            if (printer_.TextWidth(line) <= room) {
                fits = line;
                continue;
            }
            if (fits.empty())
                fits = line;
            // The rest is what came after the last fitting blank. If "[Comment] aa bb " fits and
            // adding "cc " does not, the first part is printed and "cc " starts the next line.
            // When no break point was found, the whole line is printed and the rest is empty.
            const std::string rest = line.substr(fits.size());
            // Getting here on the third line means the text did not fit, so the line gets its
            // "..." and the remaining text is dropped.
            if (++printed == kCommentLines) {
                CommentLine(fits + "...");
                return;
            }
            CommentLine(fits);
            line = rest;
            // The carried-over word ends in a blank and so is itself a break point, provided it
            // fits; otherwise there is none yet.
            fits = printer_.TextWidth(line) <= room ? line : std::string();
        }
        if (!line.empty())
            CommentLine(line);
    }

private:
    void CommentLine(const std::string& text) {
        // Checked before every line, so a comment can run over the page end. The new page starts
        // with two blank lines instead of the report heading.
        if (printer_.Y() > ws_.settings.PageBottom) {
            printer_.NewPage();
            printer_.PrintLine(" ");
            printer_.PrintLine(" ");
        }
        printer_.SetPosition(kCommentX, printer_.Y());
        printer_.PrintLine(text);
    }

    const Workspace& ws_;
    PrintSurface& printer_;
};

// The note of an entry as a report prints it.
struct EntryNote {
    fs::path path;
    NotePrint print = NotePrint::Always;
};

std::optional<EntryNote> NoteOf(const fs::path& folder, std::string_view cell) {
    const std::optional<fs::path> found = FindEntryNote(folder, cell);
    if (!found)
        return std::nullopt;
    // An extension that names no print kind counts as Always, so such a note is printed and its
    // file is not renamed for it.
    const std::optional<NotePrint> print = NotePrintOfExtension(found->extension().string());
    return EntryNote{*found, print.value_or(NotePrint::Always)};
}

std::string ReadNote(const fs::path& path) {
    // Lines are joined with nothing between them. A file that cannot be read gives an empty text,
    // for which the report prints no comment.
    std::string joined;
    if (const auto lines = ReadTextLines(path)) {
        for (const std::string& line : *lines)
            joined += line;
    }
    return joined;
}

// Explains only the characters that were really shown, in the order of kLegendItems. Marks such as
// "." or a blank may be in the set but are no legend items, so they are passed over.
void PrintLegend(Workspace& ws, PrintSurface& printer, const std::set<char>& seen) {
    printer.PrintLine(" ");
    printer.PrintText("Cons. Legend:");
    int items = 0;
    for (const char c : kLegendItems) {
        if (!seen.contains(c))
            continue;
        if (c == kNonProgressiveMark) {
            // "@" has no row of its own in the table; it borrows the name of consequence 1.
            printer.PrintText(" @=Non-progressive " + ws.site.ConsequenceTable[1][1]);
        } else {
            printer.PrintText(" " + std::string(1, c) + " = " +
                              ws.site.ConsequenceTable[static_cast<std::size_t>(c - '0')][1]);
        }
        // Two items go on a line. With three items, this ends the line after the second and the
        // test below the loop ends the one holding the third.
        if (++items % 2 == 0)
            printer.PrintLine("");
    }
    if (items % 2 != 0)
        printer.PrintLine("");
}

}  // namespace

std::string FromToReportTitle(std::string_view start, std::string_view end) {
    return "From: " + std::string(start) + " to " + std::string(end);
}

// Turns the user's choice into a title, a number of days and, for a from-to report, two day codes.
// Full and short reports leave the codes empty, which later means no date filter. On a refused
// date, refusedBox and problem are set and the title is not, so the caller must look at these
// before printing.
ReportPeriod ReadReportPeriod(const Workspace& ws, ReportChoice choice, const std::string& startBox,
                              const std::string& endBox, DateBox startRow, DateBox endRow,
                              const std::optional<LeftDateBox>& startLeft,
                              const std::optional<LeftDateBox>& endLeft) {
    ReportPeriod period;
    period.startBox = startBox;
    period.endBox = endBox;
    if (choice == ReportChoice::Full) {
        period.title = kFullReportTitle;
        return period;
    }
    if (choice == ReportChoice::Short) {
        period.title = kShortReportTitle;
        period.reportDays = kShortReportDays;
        return period;
    }
    const auto read = [&](std::string& box, std::string& code, DateBox row,
                          const std::optional<LeftDateBox>& left, int which, std::string_view name) {
        const DateBoxReading reading = ReadLeftDateBox(ws, row, box, left);
        if (reading.code) {
            // A box that was read is rewritten as its month and day, which the title then uses. A
            // refused box keeps what the user typed, and the message quotes it.
            box = reading.monthDay;
            code = *reading.code;
            return true;
        }
        period.refusedBox = which;
        const std::string quoted = std::string(name) + " \"" + box + "\"";
        switch (reading.problem) {
            case DateBoxProblem::AfterToday:
                period.problem = quoted + " is after today.";
                break;
            case DateBoxProblem::OutsideOpenYear:
                period.problem = quoted + " is not in the open school year.";
                break;
            case DateBoxProblem::BeforeOpenYear:
                period.problem = quoted + " is a day before the school year. " + reading.reason + ".";
                break;
            case DateBoxProblem::NotADate:
                period.problem = quoted + " is not a date.";
                break;
            default:
                period.problem = quoted + " cannot be taken. " + DateBoxWarning(reading, {});
                break;
        }
        return false;
    };
    // The end date is not read once the start date was refused, so the problem always concerns the
    // first bad box.
    if (!read(period.startBox, period.fromCode, startRow, startLeft, 1, "The start date") ||
        !read(period.endBox, period.toCode, endRow, endLeft, 2, "The end date"))
        return period;
    period.title = FromToReportTitle(period.startBox, period.endBox);
    period.reportDays = kFromToReportDays;
    return period;
}

// Prints the heading in rows, a left text followed by a right-aligned one. For an archived year
// the standing, demerits and level are left out and the archive's name takes the place of the
// date. The title is passed by reference because the full report's title is lengthened here.
void PrintStudentReportHeader(Workspace& ws, PagePrinter& pages, std::string& text, ReportHeading kind,
                              bool showAllHistory) {
    PrintSurface& printer = pages.Printer();
    const StudentRecord& student = ws.store.CurrentStudent;
    const bool current = ws.dates.Archive == "current";
    pages.BeginSlipPage();
    printer.SetFontSize(pages.TitleSize());
    pages.PrintText(NameToFirstLast(student.StudentName()));
    pages.PrintRightAligned(current ? ws.dates.dt : ws.dates.Archive);
    printer.SetFontSize(pages.BodySize());

    pages.PrintText(student.Phone());
    pages.PrintRightAligned(StaffCode(ws, student.RollStaffKey()) + " - roll room");

    if (current) {
        const OwedConsequence owed = FindOwedConsequence(student);
        std::string standing = ws.site.ConsequenceTable[static_cast<std::size_t>(owed.stage)][0];
        if (Contains(student.StageMarks(), '\\'))
            standing += "/owes non-prog.";
        pages.PrintText(standing);
    }
    pages.PrintRightAligned(StaffCode(ws, student.AdvisorStaffKey()) + " - advisor");

    // These are filled only for the current year and used again two rows further down, in the
    // second block for the current year.
    int demerits = 0;
    std::string levelText;
    if (current) {
        const VarsenLevel level = ComputeVarsenLevel(student, ws.site, ws.settings);
        demerits = level.DemeritCount;
        levelText = level.CurrentLevelText;
        std::string standing;
        // A locked student shows no demerit count. This text is completed by the level on the next
        // row, and the date for getting back on level One is left out there too.
        if (Contains(student.Flags(), '+')) {
            standing = "Currently Locked on:";
        } else if (Contains(ws.settings.SchoolName, std::string_view("Trel"))) {
            // Points count down from 20: 6 demerits print "14 Points", while 25 would give -5 and
            // print "Less than zero points".
            const int points = kTrelPoints - demerits;
            standing = points < 0 ? "Less than zero points" : NumberText(points) + " Points";
        } else if (demerits < kDemeritsShown) {
            standing = std::to_string(demerits) + " Demerits";
        } else {
            standing = "More than 99 demerits";
        }
        if (ws.settings.ShowTotalDemerits) {
            const HistoryPoints total =
                TallyHistoryPoints(student, ws.store.extensions, ws.site, ws.settings);
            standing += " [" + std::to_string(total.StudentTotalDemerits) + " total]";
        }
        pages.PrintText(standing);
    }
    pages.PrintRightAligned(GradeText(ws, student));

    if (current) {
        // Leading blanks are trimmed. An empty or all-blank text needs its own case, because
        // substr throws when given npos as its start.
        const std::size_t first = levelText.find_first_not_of(' ');
        pages.PrintText(first == std::string::npos ? std::string() : levelText.substr(first));
        if (!Contains(student.Flags(), '+') && demerits > 0) {
            pages.PrintRightAligned("Could be back on " + ws.settings.VarsenTerm + " One on " +
                                    ComputeDaysBackOnLevel(student, ws.store.extensions, ws.site, ws.settings,
                                                           ws.dates, Today(ws)));
        } else {
            pages.PrintLine(" ");
        }
    }
    pages.PrintLine(" ");

    if (kind == ReportHeading::Report && text == kFullReportTitle) {
        // The date must match how far back the report reaches. The entry loop stops at a restart
        // unless all history is wanted, so only then does the restart date count. A code of "--"
        // or an empty one compares as no restart.
        const bool restarted = !showAllHistory && student.RestartCode() > "--";
        const std::string since = restarted ? student.RestartCode() : student.DataSinceCode();
        text += " (data collected since " + ConvertDateCode(ws.dates, since, Today(ws)) + ")";
    }
    // For a NoteEvent the text is an entry, not a title, and is printed under the column headings
    // further down.
    if (kind != ReportHeading::NoteEvent) {
        // A title of several sentences (the contact-home message) holds
        // carriage returns: each sentence prints on a line of its own.
        for (const std::string& sentence : SplitFields(text, '\r'))
            pages.PrintLine(sentence);
    }
    pages.PrintLine(" ");
    // For example, at position 2000 the first rule is drawn at 1968, the second at 2208 and the
    // entries start at 2240, as long as the column headings end no lower than 2208.
    const int ruleY = printer.Y() - kRuleLift;
    printer.Line(0, ruleY, ws.settings.PageWidth, ruleY);
    if (kind == ReportHeading::NoteTitle)
        return;

    PrintReportTextAt(printer, kReportDateX, "date");
    PrintReportTextAt(printer, kReportStaffX, "staff");
    PrintReportTextAt(printer, kTypeX, "type");
    PrintReportTextAt(printer, kConsHeadX, "cons");
    PrintReportTextAt(printer, kReportDescriptionX, "description");
    if (ws.settings.ShowDemerits == "yes" && ReadsAsZero(text))
        pages.PrintRightAligned(" current demerits");
    else
        pages.PrintLine("");
    // The second rule stands 240 twips below the first, or lower where the
    // column headings' line is taller, so that it never strikes them.
    const int secondRuleY = std::max(ruleY + kRuleGap, printer.Y());
    printer.Line(0, secondRuleY, ws.settings.PageWidth, secondRuleY);
    printer.SetPosition(0, secondRuleY + kRuleLift);

    if (kind == ReportHeading::NoteEvent) {
        PrintReportTextAt(printer, kReportDateX, text.substr(0, 5));
        // The text is cut at single blanks: "09/14 AB Contact Called home" gives staff "AB ", type
        // "Contact " and description "Called home". The date part is thrown away here because it
        // was printed just above.
        auto [unused, rest] = SplitWord(text);
        auto [staff, afterStaff] = SplitWord(rest);
        auto [type, description] = SplitWord(afterStaff);
        PrintReportTextAt(printer, kReportStaffX, staff);
        PrintReportTextAt(printer, kTypeX, type);
        printer.SetPosition(kReportDescriptionX, printer.Y());
        printer.PrintLine(description);
        printer.PrintLine(" ");
    }
}

std::string StudentReportName(std::string_view studentName) {
    return "Student report - " + NameToFirstLast(studentName);
}

StudentReportResult PrintStudentReport(Workspace& ws, const std::string& title, int reportDays,
                                       bool showAllHistory) {
    // The day codes stay empty, so a report started this way is limited by its number of days
    // alone.
    ReportPeriod period;
    period.title = title;
    period.reportDays = reportDays;
    return PrintStudentReport(ws, period, showAllHistory);
}

// Prints the heading, then walks the history and prints each entry with its note, starting a new
// page when one is full. Note files are only collected for renaming on the way; the renaming waits
// until the printer has accepted the document.
StudentReportResult PrintStudentReport(Workspace& ws, const ReportPeriod& period, bool showAllHistory) {
    const std::string& title = period.title;
    const int reportDays = period.reportDays;
    StudentReportResult result;
    PrintSurface* surface = ws.platform.printer;
    // Without a printer nothing is printed and no note is renamed. From here on, printed only says
    // that a document was started; accepted tells how it ended.
    if (!surface)
        return result;
    result.printed = true;
    PagePrinter pages(*surface, ws.settings);
    PrintSurface& printer = *surface;
    CommentPrinter comments(ws, printer);
    // A copy: the heading may lengthen the title, and the walk must not see
    // the record change under it.
    const StudentRecord student = ws.store.CurrentStudent;
    const bool current = ws.dates.Archive == "current";
    printer.SetDocumentName(StudentReportName(student.StudentName()));

    std::optional<fs::path> notesFolder = StudentNotesFolder(ws, student.StudentNumber());
    // The error code versions are used so that an unreachable folder counts as missing instead of
    // throwing. The notes are then skipped and the report still prints.
    std::error_code ec;
    if (notesFolder &&
        !(fs::is_directory(notesFolder->parent_path(), ec) && fs::is_directory(*notesFolder, ec)))
        notesFolder.reset();
    const bool alwaysPrintTxt = FileExistsCi(ws.paths.WorkingDir, kAlwaysPrintCommentsMarker);

    const std::string endLine =
        reportDays < kFullReportDays ? "end of " + NumberText(reportDays) + " day report" : "end of report";
    // The day codes the period's boxes were read as: the title's dates are
    // not read again, on another day or by another rule.
    const std::string& fromCode = period.fromCode;
    const std::string& toCode = period.toCode;
    // Both codes are needed; with only one of them no date filter applies.
    const bool between = !fromCode.empty() && !toCode.empty();

    int page = 0;
    std::string heading = title;
    PrintStudentReportHeader(ws, pages, heading, ReportHeading::Report, showAllHistory);

    const int today = DecodeDayNumber(ws.dates.dj);
    std::set<char> seen;
    // Holds paths to rename after printing, so a failed print leaves every note with the kind it
    // had.
    std::vector<fs::path> toMarkPrinted;
    HistoryWalkOptions walkOptions;
    walkOptions.yieldLinks = true;  // the guard looks at the record a link leads to
    HistoryWalk walk(student, ws.store.extensions, walkOptions);
    ExtensionOrderGuard guard;
    while (walk.Next()) {
        if (guard.PassOver(walk))
            continue;
        const std::string cell(walk.Cell());
        // This break and the one on age end the walk instead of skipping one entry, so they rely
        // on entries coming newest first.
        if (cell[0] == kKindRestart && !showAllHistory)
            break;
        // Comes before the date filter, so the guard also hears of entries that lie outside the
        // period and are not printed.
        guard.Note(cell);
        const std::string day = cell.substr(6, 2);
        // Day codes are compared as text, and both end days belong to the period.
        if (between && (day < fromCode || day > toCode))
            continue;
        // With a 14-day window an entry 13 days old is bold and one 14 days old is not. In the
        // same way a 30-day report covers ages up to 29.
        const int age = today - DecodeDayNumber(day);
        const bool bold = current && age < WindowDays(ws, student, cell);
        if (age >= reportDays)
            break;

        const EntryColumns c = ColumnsOf(ws, cell);
        printer.SetBold(bold);
        if (bold)
            PrintReportTextAt(printer, kMarkX, std::string(kMark));
        PrintReportTextAt(printer, kReportDateX, c.date);
        PrintReportTextAt(printer, kReportStaffX, c.staff);
        PrintReportTextAt(printer, kTypeX, c.type);
        // The bracket is measured after bold has been set, so the shift matches the weight the row
        // is printed in.
        PrintReportTextAt(printer, c.bracketed ? kConsX : kConsX + printer.TextWidth("("), c.cons);
        PrintReportTextAt(printer, kReportDescriptionX, c.description);
        if (bold && ws.settings.ShowDemerits == "yes")
            pages.PrintRightAligned(c.demerits);
        else
            pages.PrintLine("");
        ++result.entries;
        seen.insert(c.consChar);
        // The break comes between an entry and its note, so the note of the last entry on a page
        // prints below the next page's heading. The heading starts from the bare title again, and
        // the collected date is added anew.
        if (printer.Y() > kReportPageBreakY) {
            pages.PrintLine("continued next page ...");
            ++page;
            pages.PrintPageFooter(page, false);
            heading = title;
            PrintStudentReportHeader(ws, pages, heading, ReportHeading::Report, showAllHistory);
        }

        if (!notesFolder)
            continue;
        const std::optional<EntryNote> note = NoteOf(*notesFolder, cell);
        if (!note || (note->print == NotePrint::Never && !alwaysPrintTxt))
            continue;
        // The entry is no longer current, so its note is not printed; its file is still put on the
        // list, and later reports will treat it as Never.
        if (note->print == NotePrint::WhileCurrent && !bold) {
            toMarkPrinted.push_back(note->path);
            continue;
        }
        const std::string text = ReadNote(note->path);
        // A Next note is due on this one report. Renaming it afterwards keeps it off the following
        // ones, unless the marker file asks for all comments.
        if (note->print == NotePrint::Next)
            toMarkPrinted.push_back(note->path);
        if (!text.empty())
            comments.PrintComment(text);
    }

    // A setting of 1 asks for the signature on every report, and -1 only on those whose title
    // contains "30 day".
    const bool signatures =
        ws.settings.SignatureRequests == 1 ||
        (ws.settings.SignatureRequests == -1 && Contains(title, std::string_view("30 day")));
    if (signatures) {
        if (Contains(ws.settings.SpecialRequest, kLegendOption) && result.entries > 0)
            PrintLegend(ws, printer, seen);
        printer.SetBold(false);
        // The end line is dropped on a full page so that it cannot run into the signature block,
        // whose place is fixed. With a PageBottom of 14000 it prints above 13056, and the block
        // starts at 13296.
        if (printer.Y() < ws.settings.PageBottom - kEndLineRoom)
            pages.PrintLine(endLine);
        printer.SetPosition(0, ws.settings.PageBottom - kSignatureAbove);
        pages.PrintLine(std::string(22, '*'));
        pages.PrintText(
            "Return with Parent's Signature?    [  ] no [  ] yes:________________________________");
        pages.PrintRightAligned("date: ___________________");
    }
    // Until now page counted only the pages closed by a break. After one break it goes from 1 to 2
    // for the last page; a single-page report keeps 0 for its footer and is reported as 1 page.
    if (page > 0)
        ++page;
    result.pages = page > 0 ? page : 1;
    pages.PrintPageFooter(page, true);

    // Asked only after the last footer. If the answer is no, the function returns before any note
    // is renamed.
    result.accepted = printer.DocumentAccepted();
    if (!result.accepted)
        return result;
    // Only a note that reached the paper changes its kind.
    for (const fs::path& path : toMarkPrinted) {
        fs::path printed = path;
        printed.replace_extension(kNoteNeverExtension);
        // An existing file with the new name is not overwritten; the note then keeps its old
        // extension and is not counted.
        if (RenameNoReplace(path, printed) == kFileOk)
            ++result.notesRenamed;
    }
    return result;
}

}  // namespace varsen
