#pragma once
// The ethnicity and disproportionality report: every student counted by
// ethnic code (or by group letter) on each Varsen level, five blocks (All
// School and the levels One to Four) each ordered by count, the percentages
// in two views, and the marks of the codes whose share of a level differs
// from their share of the school by more than 5 points. The counting pass
// brings each counted record's derived fields up to date and writes it back.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;
class PrintSurface;
class Progress;

enum class EthnicMode {
    Ethnic,  // rows by the two-character ethnic code of the student record
    Group,   // rows by the group letters of the group file
};

enum class EthnicColour { Black, Purple, Red, Blue };

inline constexpr std::size_t kEthnicBlocks = 5;  // All School, then levels One to Four
inline constexpr std::size_t kEthnicBlockRows = 16;
inline constexpr std::size_t kMaxEthnicCodes = 14;
// Differences of more than these many hundredths of a point are marked.
inline constexpr int kMarkedDifference = 500;
inline constexpr int kRedDifference = 1000;

// part / whole in hundredths of a percentage point, halves rounded away from
// zero (one eighth is 1250); 0 when whole is 0.
int PercentHundredths(long part, long whole);
// "12.50%", "100.00%", "0.00%".
std::string PercentHundredthsText(int hundredths);

struct EthnicRow {
    std::string code;  // as counted, without its mark
    char mark = ' ';   // '+' or '-' on a marked level-block row, else ' '
    long count = 0;
    int hundredths = 0;  // the percentage shown, in hundredths of a point
    EthnicColour colour = EthnicColour::Black;
};

struct EthnicBlock {
    std::vector<EthnicRow> rows;
    long total = 0;
    int share = 0;  // a level block's total as a share of the school's
};

// What one of the 16 rows of a block shows.
struct EthnicCell {
    std::string code, count, percent;
    EthnicColour colour = EthnicColour::Black;
};

class EthnicityTable {
public:
    EthnicityTable() = default;
    // The rows of every block in the order given, all counts 0.
    explicit EthnicityTable(std::vector<std::string> codes);

    std::size_t CodeCount() const { return codes_.size(); }
    const std::vector<std::string>& Codes() const { return codes_; }
    const EthnicBlock& Block(std::size_t block) const { return blocks_[block]; }

    // One more student (or group membership) of the code at `row` of the
    // order given, on level `level` (1 to 4). Only before Finish.
    void Count(std::size_t row, int level);
    // As the report first shows it: ordered by count, the level shares set,
    // the level blocks marked.
    void Finish();

    // "Percentage of Varsen by Race": every block by count, largest first
    // (equal counts in the order of the All School block), a level block's
    // percentages its make-up, marked against the school's make-up.
    void ShowByRace();
    // "Percentage of Race on Varsens": a level block's percentages are the
    // share of each code's students on that level, highest first, marked
    // against the level's share of the school. Counts stay as they are.
    void ShowByLevelShare();

    // Row `row` (0 to 15) of block `block`: the code rows, an empty row,
    // the totals row (blue), then empty rows.
    EthnicCell Cell(std::size_t block, std::size_t row) const;

private:
    void SortByRace();
    void MarkDisproportionality();
    std::size_t SchoolRowOf(const std::string& code) const;
    static void Mark(EthnicRow& row, int difference);

    std::vector<std::string> codes_;
    std::array<EthnicBlock, kEthnicBlocks> blocks_;
};

// The rows of the report: the ethnic codes held by any record (withdrawn
// students and staff records included), each once, in text order; or the
// group letters of the group file, in text order, without the free slot "?",
// withdrawn "W" and off track "O".
std::vector<std::string> EthnicRowCodes(const Workspace& ws, EthnicMode mode);

inline constexpr std::string_view kTooManyCodesTitle = "Cannot Proceed";
inline constexpr std::string_view kTooManyCodesText =
    "Please use the 'Groups' button on the home screen to reduce the number of ethnic codes. (Max 14).\n\n"
    "Double click a student's name there and edit his/her ethnic code.";

struct EthnicityScan {
    EthnicityTable table;
    bool built = false;  // false: more than 14 codes, the message shown, no table
    int writeError = 0;  // a revalidated record could not be written; counting stopped there
    long stoppedAt = 0;  // that record
};
// Builds the rows, then counts every student not withdrawn or off track
// (records 1 to RecordCount, staff records too), each brought up to date
// and written back first, by the level it then stands on. The record
// current before the scan is current again after it. The caller holds the
// network timers stopped.
EthnicityScan ScanEthnicity(Workspace& ws, EthnicMode mode);

// The 19 lines of the window's help list.
std::vector<std::string> EthnicityHelpLines(std::string_view varsenTerm);

struct EthnicityPrintout {
    std::string caption;      // the window's caption
    std::string viewCaption;  // the caption of the chosen view
    std::string date;         // today's date text
    std::string varsenTerm;
};
// The table in landscape on one page: the caption, view and date lines,
// the five blocks side by side (code rows, empty row, totals row) and the
// notes under them. The printer is set back to portrait afterwards.
void PrintEthnicityTable(PrintSurface& printer, Progress* progress, const EthnicityTable& table,
                         const EthnicityPrintout& printout);

}  // namespace varsen
