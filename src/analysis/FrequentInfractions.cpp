/*
 * Finds the students with at least a chosen number of matching history entries and delivers them
 * as a screen list, a CSV file or a printout. RunFrequentView and RunFrequentPrint both check the
 * settings first and then let ScanFrequent do the counting. An unreadable date or a broken history
 * chain ends that scan with a failure instead of being skipped. The view then offers to mark the
 * student withdrawn, which keeps the student out of the next scan, while the printout is ended
 * with a note.
 */
#include "analysis/FrequentInfractions.h"

#include <algorithm>
#include <array>

#include "analysis/AnalysisScan.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "printing/Printout.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/CsvFields.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/records/StudentFlags.h"
#include "store/records/TextFiles.h"
#include "store/rules/HistoryText.h"

namespace varsen {

namespace {

constexpr char kWithdrawnFlag = 'W';
constexpr std::string_view kAdvancedTitle = "Advanced Feature";
constexpr std::string_view kBadDateText = "Invallid event date, corrupted data.";
constexpr std::string_view kBadChainText = "Broken link to the rest of the history, corrupted data.";
constexpr std::string_view kPrintAborted = "Printing Aborted.";
constexpr std::string_view kNothingPrinted = "No entries found of this type within this date range.";

// The first letter stands for the whole kind when a code is described, so the order of the letters
// in FrequentKinds matters: "DM" gives 'D'.
char KindLetter(FrequentKind kind) {
    return FrequentKinds(kind)[0];
}

// Whether a cell's date is a day of the school year being viewed: the day
// before its first day up to its last. Letters outside the code range (a
// lower-case or blank pair) decode far outside it.
bool ReadableDate(int day, int lastDay) {
    return day >= 0 && day <= lastDay;
}

// A number right-aligned in `width` characters, only its last `width` digits.
std::string RightAligned(int number, std::size_t width) {
    std::string digits = std::to_string(number);
    // Keeps the low digits, so 1234 in a width of 3 becomes "234". The cut also ensures that the
    // subtraction below cannot go under zero.
    if (digits.size() > width)
        digits = digits.substr(digits.size() - width);
    return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

// Every letter returned is counted by ScanFrequent, so two kinds of entry add up to one number for
// infractions and for minors. KindLetter needs the text to be non-empty.
std::string_view FrequentKinds(FrequentKind kind) {
    switch (kind) {
        case FrequentKind::Infractions:
            return "DM";
        case FrequentKind::Minors:
            return "Tm";
        case FrequentKind::DirectAssign:
            return "A";
    }
    // Reached only by a value outside the enumeration, which is treated as infractions.
    return "DM";
}

std::vector<std::string> FrequentCodeLines(const Workspace& ws, FrequentKind kind) {
    std::vector<std::string> lines;
    if (kind == FrequentKind::DirectAssign) {
        // The number of codes decides how many table rows are used; the second test keeps the
        // index inside the table when there are more codes than rows.
        for (std::size_t i = 0; i < ws.site.DirectCodes.size() && i < ws.site.DirectAssignTable.size(); ++i)
            lines.push_back(ws.site.DirectAssignTable[i]);
    } else {
        const std::string& codes =
            kind == FrequentKind::Infractions ? ws.site.InfractionCodes : ws.site.MinorCodes;
        for (const char code : codes) {
            // A '0' in the code list gets no line, so it cannot be picked from these lines.
            if (code != '0')
                lines.push_back(std::string(1, code) + " " + FrequentCodeName(ws, kind, code));
        }
    }
    std::stable_sort(lines.begin(), lines.end(), SortTextLess);
    return lines;
}

std::string FrequentCodeName(const Workspace& ws, FrequentKind kind, char code) {
    // Builds a cell with a blank staff key and the code at position 3, the same place ScanFrequent
    // and FrequentExportLine read it from.
    return DescribeHistoryCode(ws.site, ws.paths.WorkingDir, std::string{KindLetter(kind), ' ', ' ', code});
}

// Reports just the first problem found, in the order codes, minimum, grades. The text stays empty
// when all three are in order, and that is the sign to go on.
bool FrequentSettingsReady(Workspace& ws, const FrequentSettings& settings) {
    std::string_view problem;
    if (settings.codes.empty())
        problem = kNoItemsMarked;
    else if (settings.minimum < 1)
        problem = kNoMinimum;
    else if (settings.grades.empty())
        problem = kNoGradesChecked;
    if (problem.empty())
        return true;
    Tell(ws.platform, std::string(problem), std::string(kPleaseNoteTitle), MsgIcon::None);
    return false;
}

std::string FrequentResultLine(int count, std::string_view storedName) {
    // The count takes three characters, so names line up in the list; 12 gives " 12" followed by a
    // blank and the name.
    return RightAligned(count, 3) + " " + NameToLastCommaFirst(storedName);
}

std::string FrequentExportLine(Workspace& ws, const StudentRecord& student, std::string_view cell) {
    // The fields are student number, name, code, date and staff code. The cell must have its full
    // length: the staff key is read from positions 1 and 2, the code from 3 and the date from the
    // last two characters.
    return CsvLine({student.StudentNumber(), NameToLastCommaFirst(student.StudentName()),
                    std::string(1, cell[3]),
                    ConvertDateCode(ws.dates, cell.substr(kHistoryCellLength - 2, 2), Today(ws)),
                    LookUpStaff(ws.staff, cell.substr(1, 2), StaffLookup::KeyToCode)});
}

FrequentScan ScanFrequent(Workspace& ws, const FrequentSettings& settings, bool exportEntries,
                          const std::string& progressCaption) {
    FrequentScan scan;
    // Without a known last day, 366 is used, so a date check is still made.
    const int lastDay = LastDayNumber(ws.dates, Today(ws)).value_or(366);
    const std::string_view kinds = FrequentKinds(settings.kind);

    // The kinds and codes counted, as tables looked up once per cell rather
    // than texts searched.
    std::array<bool, 256> kindCounted{}, codeCounted{};
    // The cast keeps a byte above 127 from turning into a negative index.
    for (char kind : kinds)
        kindCounted[static_cast<unsigned char>(kind)] = true;
    for (char code : settings.codes)
        codeCounted[static_cast<unsigned char>(code)] = true;

    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(progressCaption, static_cast<int>(ws.store.RecordCount));

    // Every cell is handed on, so that each one's date is read; the range,
    // kind and code are tested here.
    AnalysisScanOptions options;
    options.endRule = ScanEndRule::Zzz;
    options.grades = settings.grades;
    // OfferWithdrawal depends on this option: a student marked withdrawn is no longer read, so the
    // same damage does not stop the next scan.
    options.leaveOutWithdrawn = true;
    options.earlyStop = false;
    options.readInPlace = true;  // the counting writes nothing

    // Called directly by the scan for every cell of the school.
    struct Counter {
        Workspace& ws;
        const FrequentSettings& settings;
        FrequentScan& scan;
        Progress* progress;
        const std::array<bool, 256>& kindCounted;
        const std::array<bool, 256>& codeCounted;
        const int lastDay;
        const bool exportEntries;
        // The student being read: its name kept in one buffer for the scan,
        // copied out only for a student listed or stopped on.
        long recordNumber = 0;
        std::string name;
        int count = 0;
        // False until the first student arrives, so that the first call of Finish does not list a
        // student without name or number.
        bool reading = false;

        // A student's count is complete only when the next student begins or the scan ends, so
        // this is called from Student and once more after the scan. With a minimum of 3, a student
        // with 4 matches is added when the following student is announced.
        void Finish() {
            if (reading && count >= settings.minimum)
                scan.listed.push_back({recordNumber, name, count});
            reading = false;
        }
        void Student(long n, const StudentRecord& student) {
            // Must run before the fields below are overwritten; otherwise the previous student's
            // count would be lost.
            Finish();
            recordNumber = n;
            name.assign(student.TextView(StudentRecord::kStudentNamePos, StudentRecord::kStudentNameWidth));
            count = 0;
            reading = true;
            if (progress) {
                progress->SetValue(static_cast<int>(n));
                progress->SetCaption(name);
            }
        }
        EntryAnswer Entry(const StudentRecord& student, std::string_view cell, int day) {
            // Tested before range, kind and code, so one unreadable date ends the scan even in an
            // entry that would not have been counted.
            if (!ReadableDate(day, lastDay)) [[unlikely]] {
                scan.failure = FrequentFailure{recordNumber, name, true};
                return EntryAnswer::StopScan;
            }
            // Both ends of the range are included, and all the tests must hold: day, kind letter
            // at position 0 and code at position 3.
            const bool counted = day >= settings.fromDay && day <= settings.toDay &&
                                 kindCounted[static_cast<unsigned char>(cell[0])] &&
                                 codeCounted[static_cast<unsigned char>(cell[3])];
            count += counted ? 1 : 0;
            // Lines are collected as entries are met, before the student's count is known. The
            // export therefore also holds entries of students who stay below the minimum.
            if (counted && exportEntries)
                scan.exportLines.push_back(FrequentExportLine(ws, student, cell));
            return EntryAnswer::GoOn;
        }
        DamagedChainAnswer DamagedChain(long n, const StudentRecord& student, HistoryWalkEnd) {
            // The false marks a broken chain, as against an unreadable date, and selects the
            // message shown by OfferWithdrawal.
            scan.failure = FrequentFailure{n, student.StudentName(), false};
            return DamagedChainAnswer::StopScan;
        }
    };
    // The values are matched to the members by position, so this list has to follow their order of
    // declaration.
    Counter counter{ws,      settings,      scan, progress, kindCounted, codeCounted,
                    lastDay, exportEntries, 0,    {},       0,           false};
    AnalysisScanWith(ws.store.students, ws.store.RecordCount, ws.store.extensions, options, counter);
    // After a failure the last student's count is only partial, so that student is not listed.
    // Those finished earlier remain in scan.listed.
    if (!scan.failure)
        counter.Finish();
    if (progress)
        progress->Hide();
    return scan;
}

FrequentExportChoice AskFrequentExport(Workspace& ws) {
    const MsgAnswer answer = Ask(ws.platform, {"Create detailed Excel file?", std::string(kAdvancedTitle),
                                               MsgButtons::YesNoCancel, MsgIcon::Exclamation});
    if (answer == MsgAnswer::Cancel)
        return FrequentExportChoice::Cancel;
    if (answer != MsgAnswer::Yes)
        return FrequentExportChoice::Plain;
    // Shown only after Yes, as a notice without a choice: the export follows once it has been
    // read.
    Tell(
        ws.platform,
        "You have requested a hidden routine that will create or overwrite a file called 'Kwartel.csv' in "
        "your current working directory without error checking. This file will contain detailed information "
        "on entries that fit the settings you have selected on this screen with the exception of the minimum "
        "number of infractions setting. ALL events fitting the other parameters will be written.",
        std::string(kAdvancedTitle), MsgIcon::None);
    return FrequentExportChoice::Export;
}

bool MarkStudentWithdrawn(Workspace& ws, long recordNumber) {
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Entry);
    // Record numbers run from 1 to RecordCount. One outside that range ends here without a message
    // of its own.
    if (route == ChangeRoute::Refused || recordNumber < 1 || recordNumber > ws.store.RecordCount)
        return false;  // a refusal has been told
    // The record is read again by its number, because the student to be marked need not be the one
    // currently open.
    StudentRecord student(ws.store.students.Read(recordNumber));
    std::string flags = student.Flags();
    // The mark goes into the first free place, so flags already set are kept. With none free, the
    // change is given up before anything is written.
    const std::size_t slot = flags.find(kFlagFreeSlot);
    if (slot == std::string::npos) {
        Tell(ws.platform,
             TrimBlanks(student.StudentName()) +
                 " has no free group slot, so it could not be marked as "
                 "WITHDRAWN. Please repair the record.",
             "VRS", MsgIcon::Exclamation);
        return false;
    }
    flags[slot] = kWithdrawnFlag;
    student.SetFlags(flags);
    // Set before the write, so that the mark is stored in the same record as the new flag.
    if (route == ChangeRoute::Request)
        student.SetEditMark(std::string(1, kSentToPublisherMark));
    // The record and its request are one change.
    if (const int error = WriteWithRequests(
            ws, "Withdrawn: the flags of " + TrimBlanks(student.StudentName()),
            [&] { return ws.store.students.Write(recordNumber, student.Bytes()); },
            SendingIf(SendsRequest(route), [&] { SendFlagChange(ws, student, student.Flags()); }));
        error != kFileOk) {
        // A failed write leaves before the copy in memory and DataChanged are touched.
        Tell(ws.platform,
             "The record of " + TrimBlanks(student.StudentName()) + " could not be written (" +
                 FileErrorText(error) + ").",
             "VRS", MsgIcon::Exclamation);
        return false;
    }
    // The open student is held as a separate copy, which would otherwise keep the old flags after
    // the file has changed.
    if (ws.store.CurrentRecordNumber == recordNumber)
        ws.store.CurrentStudent = student;
    ws.DataChanged = true;
    return true;
}

namespace {

// The scan stopped on a student: say so and offer to mark the student
// withdrawn, so that the next View passes over the damaged history.
void OfferWithdrawal(Workspace& ws, const FrequentFailure& failure) {
    Tell(ws.platform,
         std::string(failure.badDate ? kBadDateText : kBadChainText) +
             "\rError found scanning data on: " + failure.name,
         "Can not complete this task.", MsgIcon::None);
    if (Ask(ws.platform, {std::string(kWithdrawnQuestion), failure.name, MsgButtons::YesNo, MsgIcon::None}) !=
        MsgAnswer::Yes)
        return;
    // MarkStudentWithdrawn has its own messages for a full set of flags and a failed write, so
    // nothing is added here. The success text below must not appear in those cases.
    if (!MarkStudentWithdrawn(ws, failure.recordNumber))
        return;
    Tell(ws.platform,
         failure.name + " has been marked as WITHDRAWN until record is repaired. Please click VIEW again.",
         "Call " + std::string(kSupportPhone) + " when convenient.", MsgIcon::None);
}

}  // namespace

FrequentView RunFrequentView(Workspace& ws, const FrequentSettings& settings, bool exporting) {
    // Returned as it stands on each early exit, with completed still false; callers can tell such
    // an end from a finished search that found nobody.
    FrequentView view;
    const std::filesystem::path file = ws.WorkFile(kExportFileName);
    // Used twice, first with no lines and then with the collected ones. It tells the user of an
    // error itself, so callers need only the yes or no.
    const auto writeExport = [&](const std::vector<std::string>& lines) {
        const int error = WriteTextFileAtomic(file, lines);
        if (error != kFileOk)
            Tell(ws.platform,
                 "The file " + ShownName(file.string()) + " could not be written (" + FileErrorText(error) +
                     ").",
                 std::string(kAdvancedTitle), MsgIcon::Exclamation);
        return error == kFileOk;
    };
    // The export file is made (empty) at once; an early end leaves it so.
    if (exporting && !writeExport({}))
        return view;
    // Checked after the file has been made, so unready settings in an export leave the empty file
    // behind.
    if (!FrequentSettingsReady(ws, settings))
        return view;

    const FrequentScan scan =
        ScanFrequent(ws, settings, exporting,
                     exporting ? "Writing data to Kwartel.csv" : "Scanning data and preparing list.");
    if (scan.failure) {
        OfferWithdrawal(ws, *scan.failure);
        return view;
    }
    // This write replaces the empty file with all lines at once. If it fails, the list is still
    // shown, because the counts do not depend on the file.
    if (exporting && writeExport(scan.exportLines))
        Tell(ws.platform,
             "To view your data in Excel, open the file: Kwartel.csv in " + PathShown(ws.paths.WorkingDir),
             std::string(kAdvancedTitle), MsgIcon::None);
    for (const FrequentStudent& student : scan.listed)
        view.lines.push_back(FrequentResultLine(student.count, student.name));
    view.listed = static_cast<int>(scan.listed.size());
    // The text for an empty result is a line of its own, so view.lines then has one entry while
    // view.listed stays 0. The number of students has to be taken from view.listed.
    if (view.lines.empty())
        view.lines.emplace_back(kNoneFound);
    view.completed = true;
    return view;
}

std::string FrequentGradeTitle(const Workspace& ws, std::string_view grades) {
    const std::string& span = ws.settings.GradeSpan;
    // Asks whether each grade of the school's span was chosen, so order does not matter: a span of
    // "678" with "876" chosen counts as all grades. An empty span passes this test too.
    if (std::all_of(span.begin(), span.end(),
                    [&](char g) { return grades.find(g) != std::string_view::npos; }))
        return " - All Grades";
    std::string title;
    for (const char g : grades)
        title += " - " + GradeCodeToText(std::string(1, g), ws.dates.USA, ws.settings.CANADA);
    // The grades are single characters, so the length of the text is their number and decides
    // between singular and plural.
    return title + (grades.size() > 1 ? " Grades" : " Grade");
}

void RunFrequentPrint(Workspace& ws, PagePrinter& page, const FrequentSettings& settings,
                      const FrequentPrintout& printout) {
    // Checked before the first line goes to the printer, so unready settings start no printout.
    if (!FrequentSettingsReady(ws, settings))
        return;
    PrintSurface& printer = page.Printer();
    const auto blankLines = [&] {
        for (int i = 0; i < 4; ++i)
            page.PrintLine(" ");
    };
    // Moves across the page only and keeps the current height, which lets several columns be
    // printed on one line.
    const auto at = [&](int x) { printer.SetPosition(x, printer.Y()); };

    blankLines();
    at(500);
    page.PrintText("Frequent Infractions");
    page.PrintLine(FrequentGradeTitle(ws, settings.grades));
    at(500);
    page.PrintLine("Students with " + printout.minimumText + " or more infractions From: " + printout.from +
                   " To: " + printout.to);
    page.PrintLine(" ");
    for (const char code : settings.codes) {
        at(1200);
        page.PrintText("   " + std::string(1, code));
        at(2000);
        page.PrintLine(FrequentCodeName(ws, settings.kind, code));
    }
    page.PrintLine("");
    at(0);
    page.PrintRuleLine();
    page.PrintLine("");

    // The heading is already printed by now, so a failure found here has to be handled on paper as
    // well. The scan is complete before the first student is printed.
    const FrequentScan scan = ScanFrequent(ws, settings, false, "Scanning data and printing list.");
    int printed = 0;
    for (const FrequentStudent& student : scan.listed) {
        // Tested before each student, so that a line is not begun below the page's bottom. A new
        // page gets the four blank lines but not the heading or the list of codes.
        if (printer.Y() > page.Bottom()) {
            page.EndPageOrDoc(false);
            blankLines();
        }
        ++printed;
        at(500);
        page.PrintText(RightAligned(printed, 4) + ".");
        at(1200);
        page.PrintText(RightAligned(student.count, 4));
        at(2000);
        page.PrintLine(NameToLastCommaFirst(student.name));
    }
    // Students finished before the damage have been printed by this point, so the note below them
    // shows that the list is incomplete. No withdrawal is offered here; the message sends the user
    // to View, which does that.
    if (scan.failure) {
        Tell(ws.platform, "Invallid data. Please click the View button for more information.",
             scan.failure->name, MsgIcon::None);
        page.PrintLine(kPrintAborted);
        page.EndPageOrDoc(true);
        EndPrintout(ws.platform);
        return;
    }
    at(2000);
    // Depends on the students printed, not on entries found: it also appears when there are
    // matching entries but no student reaches the minimum.
    if (printed == 0)
        page.PrintLine(kNothingPrinted);
    page.EndPageOrDoc(true);
    EndPrintout(ws.platform);
}

}  // namespace varsen
