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

// A line of the report with the record it was counted from (0 for a
// separator line), so a double click opens that student and no other.
struct ConsequenceLine {
    std::string text;
    long recordNumber = 0;
};

// The students' sort lines, sorted: " 7997" (8000 less the count), a blank
// and the stored name, so the highest counts come first and equal counts
// stand in the order of their names. Every record is read (withdrawn
// students too); the workspace's current record is left as it was. The
// progress bar follows the record number.
std::vector<ConsequenceLine> ScanConsequenceCounts(Workspace& ws, const ConsequenceScan& scan,
                                                   Progress* progress);

// The lines of the result list from the sort lines: "012 Lane, Ruth", with
// a line of one blank before each lower count when `split`.
std::vector<ConsequenceLine> ConsequenceResultLines(const std::vector<ConsequenceLine>& sortLines,
                                                    bool split);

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
