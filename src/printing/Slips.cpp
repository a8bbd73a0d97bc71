/*
 * Runs the day's slips from the student records to paper. ScanForSlips only collects: slip lines,
 * improved-level lines and the changed stage marks. PrintSlips sorts the slip lines, commits them
 * to the list file, reads that file back and lets PlaceSlips call SlipWriter for each line. The
 * collected marks are written only once the printer has taken everything, or when there was
 * nothing to print, so a failed printout leaves them as they were and the next scan finds the same
 * students again. PrintBetteredList then works from the improved-level file committed together
 * with the slip list.
 */
#include "printing/Slips.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/HtmlText.h"
#include "base/NetworkTimers.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "printing/SlipList.h"
#include "printing/SlipPages.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/records/TextFiles.h"
#include "store/rules/HistoryText.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

constexpr char kRepeatMark = '\x02';
constexpr char kLockedFlag = '+';
constexpr char kClearedNonProgressive = '/';
// Index into the stage marks of the character that TrackImprovement compares and rewrites.
constexpr std::size_t kLevelMarkAt = 2;
constexpr double kSlipLarge = 14;
constexpr double kSlipNormal = 10;
constexpr int kEventLinesShown = 4;
constexpr int kEventDays = 13;  // cells older than today less this many days are not listed
constexpr std::size_t kCellWidth = 8;
// Upper limit on the history cells EventLines looks at, whether they are printed or not.
constexpr std::size_t kCellsRead = 22;
// Event line columns, in twips.
constexpr int kDateX = 150, kStaffX = 820, kKindX = 1500, kDemeritX = 2800, kDescriptionX = 3000;
// The improved-level list's columns.
constexpr int kSlipsRowNumberEnd = 700, kNameX = 740, kFromX = 4000, kPhoneX = 7000;
constexpr int kBetterRuleWidth = 90;

// True for a student whom the scan passes over altogether: by a flag, by grade, by a name starting
// "Zyyy" or "zzz", or because the chosen grades do not include the student's.
bool LeftOut(const StudentRecord& student, const GradeChoice& grades) {
    const std::string grade = student.GradeCode();
    const std::string name = student.StudentName();
    return student.Flags().find_first_of(kLeftOutFlags) != std::string::npos ||
           kLeftOutGrades.find(grade[0]) != std::string_view::npos || name.starts_with("Zyyy") ||
           name.starts_with("zzz") || !GradeIncluded(grades, grade[0]);
}

// Gives the index into the chosen stages: "c" is 3, and "@" shares 1 with "a". It is meant for
// what SlipStageLetter returns, so "z" does not come here.
int StageOfLetter(char letter) {
    return letter == kNonProgressiveStage ? 1 : letter - 'a' + 1;
}

// The improvement the level name shows, as the level mark and better.tmp record it.
void TrackImprovement(int level, long r, std::string& marks, SlipScan& scan, const std::string& staffCode) {
    char& m = marks[kLevelMarkAt];
    // Reads the mark through the reference, so it has to be called before the mark is overwritten.
    // A mark of "." sorts below the digits and so counts as lower than any level reached.
    auto better = [&](char level, char reached) {
        if (m < reached)
            scan.betterLines.push_back(FormatImprovedLevelLine({level, m, r}));
    };
    if (level == 1) {
        if (m < '4')
            scan.lines.push_back({staffCode, '\0', kWelcomeBackStage, r});
        better('1', '4');
        m = '4';
    } else if (level == 2) {
        better('2', '3');
        m = '3';
    } else if (level == 3) {
        // The mark is set even when the level has dropped. From "4" it goes to "2" without a line,
        // so a later return to level 1 is noticed again.
        better('3', '2');
        m = '2';
    } else if (level == 4) {
        m = '1';
    }
}

}  // namespace

// Writes no stage marks and no list itself; the marks go back as changes for the caller to store
// when the slips are out.
SlipScan ScanForSlips(Workspace& ws, const PrintTaskChoice& choice) {
    StoreState& store = ws.store;
    SlipScan scan;
    const bool tracking = ws.site.ImprovedVarsenOption == "yes";
    ScopedCurrentStudent borrowed(store);
    const ScanExtensionProbe probe(ws);
    for (long r = 1; r <= store.RecordCount; ++r) {
        const StudentRecord& student = borrowed.MakeCurrent(r);
        if (LeftOut(student, choice.grades))
            continue;
        const std::optional<char> letter = SlipStageLetter(student, ws.settings.SpecialRequest);
        // A student who owes nothing has no letter and goes on, because an improved level may
        // still have to be noted. One whose stage was not chosen is dropped here, with the marks
        // untouched.
        if (letter && !choice.stages[StageOfLetter(*letter)])
            continue;
        // Without any consequence or history there is no level to come back from, so such a
        // student is not welcomed back.
        if (student.ConsequenceMask() == 0 || student.History()[0] == kEmptyHistory)
            continue;
        // Comes before the level is computed, so that the level is worked out from the normalized
        // field.
        NormalizeDemeritField(ws);
        // The level itself, whatever the school calls it: its names are the
        // settings' own, so a renamed level is tracked as well.
        const int level = ComputeVarsenLevel(student, ws.site, ws.settings).level;
        // A copy: the edits below stay out of the student record and are compared with it at the
        // end.
        std::string marks = student.StageMarks();
        if (tracking) {
            const std::string code = LookUpStaff(
                ws.staff, choice.style.byRoll ? student.RollStaffKey() : student.AdvisorStaffKey(),
                StaffLookup::KeyToCode);
            // The welcome-back line follows the slip line of the same student.
            SlipScan found;
            TrackImprovement(level, r, marks, found, code);
            scan.betterLines.insert(scan.betterLines.end(), found.betterLines.begin(),
                                    found.betterLines.end());
            if (std::optional<SlipListLine> line =
                    SlipListLineFor(student, r, ws.staff, choice.style, ws.settings.SpecialRequest))
                scan.lines.push_back(std::move(*line));
            scan.lines.insert(scan.lines.end(), found.lines.begin(), found.lines.end());
        } else if (std::optional<SlipListLine> line =
                       SlipListLineFor(student, r, ws.staff, choice.style, ws.settings.SpecialRequest)) {
            scan.lines.push_back(std::move(*line));
        }
        // Only the first such mark is replaced, and this happens whether or not improvements are
        // tracked.
        if (const std::size_t slash = marks.find(kClearedNonProgressive); slash != std::string::npos)
            marks[slash] = '.';
        // Students whose marks came out the same are not listed, so PrintSlips rewrites only the
        // records that differ.
        if (marks != student.StageMarks())
            scan.changes.push_back({r, marks});
    }
    return scan;
}

namespace {

// Prints one slip at the current print position for each list line. It holds references to the
// workspace, the choice and the page, so all three must outlive it; the welcome text is its own
// copy.
class SlipWriter {
public:
    SlipWriter(Workspace& ws, const PrintTaskChoice& choice, PagePrinter& page, std::string welcome)
        : ws_(ws), choice_(choice), page_(page), printer_(page.Printer()), welcome_(std::move(welcome)) {}

    bool Print(const std::string& text) {
        const std::optional<SlipListLine> line = ParseSlipListLine(text);
        // A false return tells PlaceSlips to leave the slot empty, here for a line that does not
        // parse and below for a student with the repeat mark.
        if (!line)
            return false;
        const StudentRecord student(ws_.store.students.Read(line->recordNumber));
        if (Contains(student.Flags(), kRepeatMark))
            return false;
        Heading(*line, student);
        if (line->stage == kWelcomeBackStage)
            WelcomeBack();
        else
            Detention(line->stage, student);
        return true;
    }

private:
    void Heading(const SlipListLine& line, const StudentRecord& student) {
        printer_.SetFontSize(kSlipNormal);
        page_.PrintLine(" ");
        printer_.SetFontSize(kSlipLarge);
        // The grade comes from the student record and not from the line, which has one only when
        // the list is sorted by grade.
        page_.PrintText(line.staffCode + " - " +
                        GradeCodeToText(student.GradeCode(), ws_.dates.USA, ws_.settings.CANADA));
        page_.PrintCentered(NameToFirstLast(student.StudentName()));
        printer_.SetFontSize(kSlipNormal);
    }

    void Detention(char stage, const StudentRecord& student) {
        const SettingsState& settings = ws_.settings;
        page_.PrintCentered("You have been assigned to");
        printer_.SetFontSize(kSlipLarge);
        std::string owed = DescribeConsequenceOwed(student, ws_.site, "prntslp").text;
        // Drops the first word of the text. The search starts at 1 so that a blank at the very
        // front is not taken for the end of that word.
        if (const std::size_t blank = owed.find(' ', 1); blank != std::string::npos)
            owed = owed.substr(blank + 1);
        page_.PrintCentered(owed);
        printer_.SetFontSize(kSlipNormal);
        page_.PrintLine(" ");
        page_.PrintLine(Contains(settings.SpecialRequest, 'n') ? "You were assigned this consequence for:"
                                                               : "You were assigned to this for failure to:");
        EventLines(student);
        Note(stage, student);
        Level(student);
    }

    // Takes the same number of lines on each slip while the page has room: up to four events, one
    // line for the count of further ones or a blank, and blanks for unused events. Two events make
    // 2 + 1 + 2 = 5 lines. This keeps the note and level below at the same height.
    void EventLines(const StudentRecord& student) {
        const std::string history = student.History();
        const int today = DecodeDayNumber(ws_.dates.dj);
        int shown = 0, more = 0;
        // The size test admits whole cells only, so a short rest at the end of the history is not
        // read.
        for (std::size_t i = 0; i < kCellsRead && (i + 1) * kCellWidth <= history.size(); ++i) {
            const std::string cell = history.substr(i * kCellWidth, kCellWidth);
            if (cell[0] == '/' || cell[0] == 'R')
                break;
            // These cells are passed over before the age test, so an old one among them does not
            // end the list.
            if (cell.find("FORCE") != std::string::npos || cell[0] == 'M')
                continue;
            // Stopping at the first old cell relies on the history running from newest to oldest.
            if (today - DecodeDayNumber(cell) > kEventDays)
                break;
            const std::string date =
                ConvertDateCode(ws_.dates, cell.substr(kCellWidth - 2), Today(ws_)).substr(0, 5);
            // A fresh start is the last event looked at; nothing behind it is listed or counted.
            // It needs a free line like any other event and is left out when four are already
            // shown.
            if (cell[0] == 'F') {
                if (shown >= kEventLinesShown)
                    break;
                At(kDateX);
                page_.PrintText(date);
                At(kStaffX);
                page_.PrintLine("Fresh Start!");
                ++shown;
                break;
            }
            const bool waived = Contains(cell, '@');
            // Once four events are shown the loop goes on only to count. Infractions that are not
            // waived add to the count; waived ones and minors do not.
            if (shown >= kEventLinesShown) {
                if (cell[0] == 'D' && !waived)
                    ++more;
                continue;
            }
            std::string kind;
            if (cell[0] == 'T' && ws_.settings.IncludeMinorsOnSlips == "yes")
                kind = ws_.site.MinorTypeText + (waived ? " -" : " +");
            else if (cell[0] == 'D')
                kind = waived ? "Infraction -" : "Infraction +";
            else
                continue;
            if (page_.Room()) {
                At(kDateX);
                page_.PrintText(date);
                At(kStaffX);
                page_.PrintText(LookUpStaff(ws_.staff, cell.substr(1, 2), StaffLookup::KeyToCode));
                At(kKindX);
                page_.PrintText(kind);
                if (ws_.settings.ShowDemerits == "yes") {
                    // A code that is not found gives npos, which is beyond any size, so the test
                    // below prints "?" for it as well as for a code without a demerit entry.
                    const std::size_t at = ws_.site.InfractionCodes.find(cell[3]);
                    At(kDemeritX);
                    page_.PrintText(at < ws_.site.InfractionDemerits.size()
                                        ? std::string(1, ws_.site.InfractionDemerits[at])
                                        : std::string("?"));
                }
                At(kDescriptionX);
                page_.PrintLine(DescribeHistoryCode(ws_.site, ws_.paths.WorkingDir, cell));
            }
            // Counted even when there was no room to print, so the limit of four and the filling
            // blanks do not depend on the room left.
            ++shown;
        }
        if (more > 0) {
            At(kDescriptionX);
            page_.PrintLine("And" + NumberText(more) +
                            (more == 1 ? " more progressive infraction." : " more progressive infractions!"));
        } else {
            page_.PrintLine(" ");
        }
        for (; shown < kEventLinesShown; ++shown)
            page_.PrintLine(" ");
    }

    void Note(char stage, const StudentRecord& student) {
        std::string note = " ";
        // The text before the colon lists stage letters, the text after it is the note: "ab:Bring
        // a book" prints "Bring a book" on slips of stage a or b.
        const std::string& message = ws_.site.StageNoteMessage;
        // A message without ":" names no stage: it prints no note.
        if (const std::size_t colon = message.find(':'); message != "no" && colon != std::string::npos) {
            if (message.substr(0, colon).find(stage) != std::string::npos)
                note = message.substr(colon + 1);
        }
        // When the serve dates file exists its rows decide alone: the note found above is dropped
        // even if no row matches the stage.
        if (FileExistsCi(ws_.paths.WorkingDir, kServeDatesFile)) {
            const OwedConsequence owed = FindOwedConsequence(student);
            // A consequence without a stage uses the row of stage 1.
            const int s = owed.owed && owed.stage > 0 ? owed.stage : 1;
            note = " ";
            // There is no break on a match, so the last row for the stage wins.
            for (const ServeDateRow& row : choice_.serveDates) {
                if (row.stage != s)
                    continue;
                note = row.prefix;
                if (!row.weekDays.empty())
                    note += " " + row.Caption();
            }
        }
        // TextWidth measures in the font size now set, so the large size must be set before the
        // test; a note too wide for the page falls back to the normal size.
        printer_.SetFontSize(kSlipLarge);
        if (printer_.TextWidth(note) > ws_.settings.PageWidth)
            printer_.SetFontSize(kSlipNormal);
        page_.PrintCentered(note);
        printer_.SetFontSize(kSlipNormal);
    }

    // Option letters thin out this last part: "d" drops the print date, and "f" leaves only the
    // school name and, without "d", the date.
    void Level(const StudentRecord& student) {
        const SettingsState& settings = ws_.settings;
        const std::string& term = settings.VarsenTerm;
        const VarsenLevel level = ComputeVarsenLevel(student, ws_.site, settings);
        const bool locked = Contains(student.Flags(), kLockedFlag);
        // The lock overrides the computed level, so a locked student reads as Four, and no date
        // for getting back is printed.
        const std::string levelText = locked ? "Locked on " + term + " Four" : level.CurrentLevelText;
        const bool full = !Contains(settings.SpecialRequest, 'f');
        if (full)
            page_.PrintTextIfRoom(TrimLeft(levelText));
        if (!Contains(settings.SpecialRequest, 'd'))
            page_.PrintRightAligned("This slip printed on " + ws_.dates.dt);
        page_.PrintText(settings.SchoolName);
        if (!full)
            return;
        if (locked) {
            page_.PrintRightAligned("Ask " + ws_.site.PersonInCharge + " about unlocking your " + term);
            return;
        }
        const std::string back =
            ComputeDaysBackOnLevel(student, ws_.store.extensions, ws_.site, settings, ws_.dates, Today(ws_));
        const std::string couldBe = "You could be back on " + term + " One on " + back;
        if (LowerAscii(settings.ShowDemerits).starts_with("y")) {
            if (settings.SchoolName.find("Trel") != std::string::npos) {
                // Counts down from 20: 6 demerits print as 14 points, while 23 would give -3 and
                // print as "Less than 0 points".
                const int points = 20 - level.DemeritCount;
                page_.PrintRightAligned(
                    (points < 0 ? std::string("Less than 0 points") : NumberText(points) + " Points") +
                    " - " + couldBe);
            } else {
                page_.PrintRightAligned(NumberText(level.DemeritCount) + " demerits - " + couldBe);
            }
        } else {
            page_.PrintRightAligned(couldBe);
        }
    }

    void WelcomeBack() {
        const std::string& term = ws_.settings.VarsenTerm;
        page_.PrintLine(" ");
        printer_.SetFontSize(kSlipLarge);
        page_.PrintCentered(UpperAscii(term) + " ONE");
        page_.PrintLine(" ");
        page_.PrintCentered("Welcome Back!");
        printer_.SetFontSize(kSlipNormal);
        page_.PrintLine(" ");
        page_.PrintCentered("It is good to see you back on " + term + " One.");
        page_.PrintLine(" ");
        page_.PrintCentered(welcome_);
        page_.PrintLine(" ");
        page_.PrintText(ws_.settings.SchoolName);
        page_.PrintRightAligned("This slip printed on " + ws_.dates.dt);
        page_.PrintLine(" ");
    }

    void At(int x) { printer_.SetPosition(x, printer_.Y()); }

    Workspace& ws_;
    const PrintTaskChoice& choice_;
    PagePrinter& page_;
    PrintSurface& printer_;
    std::string welcome_;
};

// Gives a single blank when the file is missing, unreadable or empty, so the slip still prints a
// line in that place.
std::string WelcomeLine(const Workspace& ws) {
    if (!FileExistsCi(ws.paths.WorkingDir, kExtraWelcomeFile))
        return " ";
    const auto lines = ReadTextLines(ResolveFileName(ws.paths.WorkingDir, kExtraWelcomeFile));
    return lines && !lines->empty() ? lines->front() : std::string(" ");
}

void Beep(Workspace& ws) {
    if (ws.platform.prompter)
        ws.platform.prompter->Beep();
}

}  // namespace

SlipRun PrintSlips(Workspace& ws, const PrintTaskChoice& choice) {
    TimerGuard timers(ws.Timers());
    SlipRun run;
    const std::string welcome = WelcomeLine(ws);
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kPreparingDataCaption), static_cast<int>(ws.store.RecordCount));
    SlipScan scan = ScanForSlips(ws, choice);
    const std::filesystem::path work = ws.paths.WorkingDir;
    const bool tracking = ws.site.ImprovedVarsenOption == "yes";
    auto hide = [&] {
        if (progress)
            progress->Hide();
    };
    // The day's list, sorted as the slips are printed from it, and the list
    // of those bettered, in one change: the two always name the same day.
    std::vector<std::string> list;
    list.reserve(scan.lines.size());
    for (const SlipListLine& line : scan.lines)
        list.push_back(FormatSlipListLine(line));
    // Each line begins with its staff code, so sorting brings a staff member's slips together.
    // PlaceSlips counts on this when it starts a new page at each change of code.
    std::stable_sort(list.begin(), list.end(), SortTextLess);
    JournalledChange listed(ws, "Slips: the day's slip list");
    listed.Rewrite(kSlipListFile, list);
    if (tracking)
        listed.Rewrite(kBetterFile, scan.betterLines);
    // Nothing has been printed or marked at this point, so returning here leaves the students as
    // they were.
    if (listed.Commit() != kFileOk) {
        hide();
        Tell(ws.platform, "The day's slip list could not be written. No slips were printed.",
             "Please Note...", MsgIcon::Exclamation);
        run.end = SlipRunEnd::ListNotWritten;
        return run;
    }
    // Every student's marks of the slips given, in one change: a stop
    // part-way would give some of them the same slip again.
    auto record = [&] {
        JournalledChange marked(ws, "Slips: the marks of the slips given");
        for (const StageMarksChange& change : scan.changes) {
            // The record is read afresh and only its stage marks are replaced, so its other fields
            // keep what is stored now.
            StudentRecord student(ws.store.students.Read(change.recordNumber));
            student.SetStageMarks(change.StageMarks);
            ws.store.students.Write(change.recordNumber, student.Bytes());
        }
        if (const int error = marked.Commit(); error != kFileOk)
            Tell(ws.platform,
                 "The students' marks of the slips given could not be written (" + marked.ErrorText(error) +
                     "); the next slips may give them again.",
                 "Please Note...", MsgIcon::Exclamation);
    };
    if (scan.lines.empty()) {
        // Nothing goes on paper, so the level marks hold nothing back.
        record();
        Beep(ws);
        Tell(ws.platform, std::string(kNoSlipsMessage), std::string(kNoStudentsToListTitle), MsgIcon::None);
        hide();
        run.end = SlipRunEnd::NobodyOwes;
        return run;
    }
    // Printing follows the file just committed and not the vector in memory, so paper and file
    // hold the same lines in the same order.
    const SlipListFile sorted = ReadSlipList(work);
    if (!ws.platform.printer) {
        hide();
        Tell(ws.platform, std::string(kPrinterTrouble), "VRS", MsgIcon::Exclamation);
        run.end = SlipRunEnd::PrinterFailed;
        return run;
    }
    PrintSurface& printer = *ws.platform.printer;
    PagePrinter page(printer, ws.settings);
    printer.SetDocumentName("Detention slips");
    printer.SetFont(std::string(kSlipFontName));
    if (progress)
        progress->Show(std::string(kPrintingSlipsCaption), static_cast<int>(sorted.lines.size()));
    SlipWriter writer(ws, choice, page, welcome);
    int done = 0;
    const SlipPlacement placed =
        PlaceSlips(page, sorted.lines, ws.site.SaveTime, [&](const std::string& line) {
            // Counts list lines and not slips, so lines that leave an empty slot also move the bar
            // and it reaches its full length.
            if (progress)
                progress->SetValue(++done);
            return writer.Print(line);
        });
    // Copied before the printer check, so a failed run still reports how far it got.
    run.slipsPrinted = placed.slipsPrinted;
    run.emptySlots = placed.emptySlots;
    run.documents = placed.documents;
    if (!placed.accepted)
        hide();  // the printer notice is not to sit under the progress window
    // EndPrintout stands first so that it runs even when a document was refused. Either failure
    // returns before the marks are written.
    if (!EndPrintout(ws.platform) || !placed.accepted) {
        run.end = SlipRunEnd::PrinterFailed;
        return run;
    }
    // Must stay behind the printer check: once the marks are stored, the next scan no longer sees
    // these improvements as new.
    record();
    if (!scan.betterLines.empty())
        run.betteredListPrinted = PrintBetteredList(ws);
    hide();
    return run;
}

// Works from the improved-level file alone, so that file has to be written first. The same pass
// prints the paper list and collects the lines for the web page.
bool PrintBetteredList(Workspace& ws) {
    if (!ws.platform.printer)
        return false;
    PrintSurface& printer = *ws.platform.printer;
    PagePrinter page(printer, ws.settings);
    const SettingsState& settings = ws.settings;
    const std::string& term = settings.VarsenTerm;
    printer.SetDocumentName("Improved " + term + " list");
    page.BeginSlipPage();
    if (ws.platform.progress)
        ws.platform.progress->Show("Printing those who have bettered their " + term, 0);
    const std::filesystem::path file = ResolveFileName(ws.paths.WorkingDir, kBetterFile);
    // The lines were written in record order. Sorting puts the level, their first character, in
    // front, and the grouping below needs that order.
    SortTextFile(file);
    const std::vector<std::string> lines = ReadTextLines(file).value_or(std::vector<std::string>{});

    std::vector<std::string> web{"Students who have recently improved their " + HtmlEscape(term)};
    printer.SetFontSize(page.TitleSize());
    page.PrintLine("Our " + term + " is up today");
    page.PrintLine(ws.dates.dt);
    printer.SetFontSize(page.BodySize());
    page.PrintLine(std::string(kBetterRuleWidth, '_'));
    char group = '0';
    int row = 0, pageNumber = 0;
    for (const std::string& text : lines) {
        const std::optional<ImprovedLevelLine> line = ParseImprovedLevelLine(text);
        // A number beyond the present record count has no student to read, so the line is passed
        // over.
        if (!line || line->recordNumber > ws.store.RecordCount)
            continue;
        // The group starts at "0", so the first line opens a heading. Levels only rise in the
        // sorted file, so each heading comes once, and the row numbers begin again at 1 under it.
        if (line->level > group) {
            group = line->level;
            row = 0;
            page.PrintLine(" ");
            const std::string heading = "Up to " + term + " " + std::string(1, group) + ":";
            page.PrintLine(heading);
            // Each group's list is closed as the template's "<tt><ol>" and
            // the groups' own open it.
            web.push_back("</ol></tt>");
            web.push_back("<h3>" + HtmlEscape(heading) + "</h3> <tt><ol>");
        }
        const StudentRecord student(ws.store.students.Read(line->recordNumber));
        const std::string number = NumberText(++row) + ".";
        // Sets the number flush right: text 300 twips wide starts at 400 and ends at 700, just
        // before the name column.
        printer.SetPosition(kSlipsRowNumberEnd - printer.TextWidth(number), printer.Y());
        page.PrintText(number);
        web.push_back("<li>");
        const std::string name = NameToLastCommaFirst(student.StudentName());
        printer.SetPosition(kNameX, printer.Y());
        page.PrintText(name);
        web.push_back(HtmlEscape(name));
        const char mark = line->markBefore;
        // Turns the mark back into a level: "2" gives 5 - 2 = 3, printed as the level the student
        // came from. A "0" or a mark that is no digit gives 5, and then no earlier level is shown.
        const int previous = mark >= '0' && mark <= '9' ? 5 - (mark - '0') : 5;
        if (previous < 5) {
            const std::string from = "from " + term + " " + NumberText(previous);
            printer.SetPosition(kFromX, printer.Y());
            page.PrintText(from);
            web.push_back(HtmlEscape(from));
        }
        printer.SetPosition(kPhoneX, printer.Y());
        // Printed even when the phone number is not wanted, because this call ends the row.
        page.PrintLine(Contains(settings.SpecialRequest, 'p') ? student.Phone() : std::string());
        if (printer.Y() > settings.PageBottom)
            page.PrintPageFooter(++pageNumber, false);
    }
    // A list that fits on one page passes 0 to the footer. After one page break the number is 1,
    // so the last page becomes 2.
    if (pageNumber > 0)
        ++pageNumber;
    page.PrintPageFooter(pageNumber, true);
    web.push_back("</ol></tt>");
    if (!ws.paths.WebPath.empty())
        ws.Web().HTML(ws, "better", web);
    // The result speaks for the printout only; how the web page fared does not enter into it.
    return EndPrintout(ws.platform);
}

}  // namespace varsen
