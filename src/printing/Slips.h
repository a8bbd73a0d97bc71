#pragma once
// The day's detention slips: the scan that builds the slip list from every
// student record, the slips themselves, four to a page, and the improved-
// level list that follows them when the scan found students whose level went
// up.
//
// The scan's record changes (each student's level mark and the first "/" of
// the stage marks) are written only once the slips' print documents were
// accepted: after a printer failure nothing is recorded, so running the
// slips again prints the same slips, welcome-back slips included.
#include <string>
#include <string_view>
#include <vector>

#include "printing/Printout.h"
#include "printing/TaskManager.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kBetterFile = "better.tmp";
inline constexpr std::string_view kExtraWelcomeFile = "ExtraWelcome.txt";
inline constexpr std::string_view kNoSlipsMessage =
    "No students owe detentions.  There are no slips to print";
inline constexpr std::string_view kPrintingSlipsCaption = "Printing Slips";
inline constexpr std::string_view kSlipFontName = "times new roman";

// A record change the scan holds back until the slips are on paper.
struct StageMarksChange {
    long recordNumber = 0;
    std::string StageMarks;
};

struct SlipScan {
    std::vector<SlipListLine> lines;       // slip and welcome-back lines, in record order
    std::vector<std::string> betterLines;  // the lines of better.tmp
    std::vector<StageMarksChange> changes;
};
// Scans every record as the task manager's boxes say. Changes no record
// (NormalizeDemeritField aside, which brings a record up to date with its
// own history); leaves no current student.
SlipScan ScanForSlips(Workspace& ws, const PrintTaskChoice& choice);

enum class SlipRunEnd {
    Printed,         // the slips were printed and the changes recorded
    NobodyOwes,      // no line: the user was told
    ListNotWritten,  // list.dat or better.tmp could not be written: the user was told
    PrinterFailed,   // a document was not accepted: the user was told, nothing recorded
};
struct SlipRun {
    SlipRunEnd end = SlipRunEnd::Printed;
    int slipsPrinted = 0;
    int emptySlots = 0;  // repeat-marked students: the slot counts and stays empty
    int documents = 0;
    bool betteredListPrinted = false;
};
// The task manager's slip task: the scan, list.dat and better.tmp, the slips
// and then the improved-level list. Stops the network timers for its run.
SlipRun PrintSlips(Workspace& ws, const PrintTaskChoice& choice);

// Prints better.tmp of the working folder, sorted, grouped by the level
// reached, and hands the same list to the web page "better". Returns whether
// its document was accepted.
bool PrintBetteredList(Workspace& ws);

}  // namespace varsen
