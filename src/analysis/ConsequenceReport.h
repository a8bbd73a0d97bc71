#pragma once
// The student/consequence report: for every student of the grades chosen,
// the infraction entries and/or direct assignments in the range that carry
// one of the consequences ticked, and the students with at least one such
// entry listed most first; printed in three column pairs a page.
#include <string>
#include <string_view>
#include <vector>

#include "printing/PagePrinter.h"

namespace varsen {

struct Workspace;
class Progress;
class RecordFile;

// Box i (1 to 16) stands for character i of this text.
inline constexpr std::string_view kConsequenceBoxCodes = "1234567ABCDEFGHI";

enum class ConsequenceCount { AdminOnly, InfractionsOnly, Both };

// A consequence box's caption from its name in the consequence table.
std::string ConsequenceBoxCaption(std::string_view name);

struct ConsequenceScan {
    std::string grades;  // the grade codes taken
    std::string codes;   // the consequence codes ticked, in box order
    ConsequenceCount count = ConsequenceCount::Both;
    int fromDay = 1, toDay = 1;  // both days included
};

// The students' sort lines, sorted: " 7997" (8000 less the count), a blank
// and the stored name, so the highest counts come first and equal counts
// stand in the order of their names. Every record is read (withdrawn
// students too); the workspace's current record is left as it was. The
// progress bar follows the record number.
std::vector<std::string> ScanConsequenceCounts(Workspace& ws, const ConsequenceScan& scan,
                                               Progress* progress);

// The lines of the result list from the sort lines: "012 Lane, Ruth", with
// a line of one blank before each lower count when `split`.
std::vector<std::string> ConsequenceResultLines(const std::vector<std::string>& sortLines, bool split);

// The record whose stored name begins with `name` (a result line's name
// without its comma), 0 when none.
long FindRecordByNameStart(const RecordFile& students, long recordCount, std::string_view name);

struct ConsequencePrintout {
    ConsequenceCount count = ConsequenceCount::Both;
    std::string from, to;
    std::vector<std::string> consequenceNames;  // the names of the ticked boxes
    std::vector<std::string> lines;             // the result list
    int pageBottom = 14370;                     // the settings' PageBottom
};
// Title, what was counted, the range and the consequences, then the result
// lines in three column pairs a page.
void PrintConsequenceReport(PagePrinter& page, const ConsequencePrintout& printout);

}  // namespace varsen
