#pragma once
// The frequent infractions report: the students of the grades chosen who
// have at least a minimum number of entries with the marked codes of one
// kind (infractions, minor infractions or direct assignments) in the date
// range. View lists them (and on request writes every matching entry to
// "Kwartel.csv"), Print prints them; both make the same scan. A history
// whose date cannot be read stops the scan, and the student may then be
// marked withdrawn so that the next run passes over it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/PagePrinter.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

enum class FrequentKind { Infractions = 0, Minors = 1, DirectAssign = 2 };

// The kind letters counted: an infraction slip's main and further items
// ("DM"), a minor slip's ("Tm"), or a direct assignment ("A").
std::string_view FrequentKinds(FrequentKind kind);

// The code list of a kind, unmarked and sorted by text, case ignored: the
// code, a blank and its name for infractions and minors (a "0" code left
// out), each direct-assign line as loaded for direct assignments.
std::vector<std::string> FrequentCodeLines(const Workspace& ws, FrequentKind kind);

// The name a printed report gives a marked code.
std::string FrequentCodeName(const Workspace& ws, FrequentKind kind, char code);

inline constexpr std::string_view kExportFileName = "Kwartel.csv";
inline constexpr std::string_view kPleaseNoteTitle = "Please Note:";
inline constexpr std::string_view kNoItemsMarked =
    "No items marked. Click the item(s) you want to include in the report and then try again.";
inline constexpr std::string_view kNoMinimum =
    "Please enter the minimum number of infractions to count in the box provided.";
inline constexpr std::string_view kNoGradesChecked =
    "Please check one or more grade level boxes before printing report.";
inline constexpr std::string_view kNoneFound = "None found.";
inline constexpr std::string_view kWithdrawnQuestion =
    "Shall we mark this student as WITHDRAWN to allow this task to continue?";
inline constexpr std::string_view kSupportPhone = "1-800-555-0143";

struct FrequentSettings {
    FrequentKind kind = FrequentKind::Infractions;
    std::string codes;   // the marked codes, in list order
    int minimum = 0;     // the minimum box's value
    std::string grades;  // the grade codes ticked
    int fromDay = 0, toDay = 0;
};

// The checks before View or Print: the first one that fails is told
// ("Please Note:") and false returned.
bool FrequentSettingsReady(Workspace& ws, const FrequentSettings& settings);

// "  3 Lane, Ruth": the count in three characters (only its last three
// digits), a blank and the name in list form.
std::string FrequentResultLine(int count, std::string_view storedName);

struct FrequentStudent {
    long recordNumber = 0;
    std::string name;  // the 28-character name field
    int count = 0;
};

// Why a scan stopped on a student.
struct FrequentFailure {
    long recordNumber = 0;
    std::string name;     // the 28-character name field
    bool badDate = true;  // an entry's date cannot be read; else a damaged extension chain
};

struct FrequentScan {
    std::vector<FrequentStudent> listed;   // at or above the minimum, in file order
    std::vector<std::string> exportLines;  // every matching entry, when asked for
    std::optional<FrequentFailure> failure;
};

// The one scan of View and Print: records 1 to RecordCount with a counter
// of its own (CurrentRecordNumber is not touched), ending at a name that
// begins with "zzz"; staff records, other grades and students flagged "W"
// or "O" left out; every entry's date read, the range tested on its day
// number in the school year being viewed (an archive included). A date that
// cannot be read, or a damaged extension chain, stops the scan with the
// students found so far. `progressCaption` is shown on the progress window.
FrequentScan ScanFrequent(Workspace& ws, const FrequentSettings& settings, bool exportEntries,
                          const std::string& progressCaption);

// The export line of one entry: student number (10 characters), the name in
// list form, code, date text and staff code, each through the one CSV field
// writer (so a name holding a comma stays one field).
std::string FrequentExportLine(Workspace& ws, const StudentRecord& student, std::string_view cell);

enum class FrequentExportChoice { Cancel, Plain, Export };
// The two questions of the hidden View: Cancel, a plain View, or the export.
FrequentExportChoice AskFrequentExport(Workspace& ws);

struct FrequentView {
    bool completed = false;          // false: ended early, no result to show
    std::vector<std::string> lines;  // the result lines, or "None found."
    int listed = 0;
};
// View after the date check. With `exporting` the export file of the
// working folder is written (empty when View ends early). A scan stopped on
// a student tells the user and offers to mark the student withdrawn.
FrequentView RunFrequentView(Workspace& ws, const FrequentSettings& settings, bool exporting);

// Marks record `recordNumber` withdrawn in its first free group slot, by the
// route the workstation's role gives the change: written here, written and
// sent as "FLG", or refused with the privilege warning. True when written.
bool MarkStudentWithdrawn(Workspace& ws, long recordNumber);

struct FrequentPrintout {
    std::string minimumText;  // the minimum box as typed
    std::string from, to;     // the date boxes
};
// Print after the date check: the checks, the heading with the marked codes,
// the students at or above the minimum, pages as they fill.
void RunFrequentPrint(Workspace& ws, PagePrinter& page, const FrequentSettings& settings,
                      const FrequentPrintout& printout);

// The title's grade part: " - All Grades", or " - 7th - 8th Grades".
std::string FrequentGradeTitle(const Workspace& ws, std::string_view grades);

}  // namespace varsen
