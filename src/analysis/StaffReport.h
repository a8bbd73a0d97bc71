#pragma once
// The staff member report: for each staff code of a print job, the entries
// that staff member made in the range, student by student, one line an entry,
// with the tally sheets that count them per infraction, minor infraction and
// direct-assignment code. In cross-reference mode only one student's entries
// are listed.
#include <string>
#include <string_view>
#include <vector>

#include "printing/PagePrinter.h"

namespace varsen {

struct Workspace;
struct StaffTable;
class Progress;

inline constexpr std::string_view kAddAllWarning =
    "Reports may be several pages for each staff member. If you want to run reports for ALL staff members, "
    "it is recommended that you split up the job into small groups of 10 or 12. If the job is taking too "
    "long, you may try turning the printer off and then cancel printing at the error message. Even then, "
    "your print queue may contain many pages that you will have to cancel by opening your current printer "
    "in your devices menu.";
inline constexpr std::string_view kAddAllTitle = "Warning...";

// The four Include boxes.
struct StaffReportIncludes {
    bool infractions = true;  // "D", "M", "T" and "m" entries
    bool admins = true;       // direct assignments ("A")
    bool contacts = true;     // home contacts ("C")
    bool tally = true;        // the tally sheets
    // Whether any entry is listed; with none, the tally box reads "Tally Sheets Only".
    bool ListsEntries() const { return infractions || admins || contacts; }
};

// Every staff code of the table, in table order.
std::vector<std::string> StaffCodesOf(const StaffTable& staff);

// A student as the cross-reference list shows it: the list form of the
// name ("Lane, Ruth") and the record it was read from.
struct XrefStudent {
    long recordNumber = 0;
    std::string listed;
};
// Every record of the student file, in file order. The current record is
// not touched.
std::vector<XrefStudent> XrefStudents(Workspace& ws);
// The record of the student chosen in the cross-reference list (or any
// result list that keeps each line's record number): the record
// listed while it still holds that name, else the first record holding the
// name exactly, else one whose trimmed name equals it without regard to
// letter case. 0 when no record holds it any more.
long FindXrefStudent(Workspace& ws, const XrefStudent& chosen);

struct StaffReportJob {
    std::vector<std::string> staffCodes;  // the job list, in list order
    StaffReportIncludes include;
    int fromDay = 0, toDay = 0;  // the range as day numbers, both days included
    std::string rangeLine;       // "From beginning of school to ..." or "From ... to ..."
    bool xref = false;           // only the chosen student
    XrefStudent student;         // the student of cross-reference mode
};

// The range line of the page header.
std::string StaffRangeLine(bool wholeYear, std::string_view today, std::string_view from,
                           std::string_view to);

// Prints the report of every staff code of the job, each a page sequence
// numbered from 1, with the progress window following the records read.
// The student file is read with the report's own record counter; the
// current record is not touched.
void PrintStaffReport(Workspace& ws, PagePrinter& page, Progress* progress, const StaffReportJob& job);

}  // namespace varsen
