#pragma once
// The award slips: small slips, five to a page, naming a student, the staff
// code, the student's level, a date, two lines of small and two lines of
// large text chosen by the school, and the school's name. Printed in batches
// by grades and levels, one at a time, or as a test page of the first five
// students. The award slip maker keeps its texts and options in maker.dat.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/PagePrinter.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;
struct SiteState;

inline constexpr std::string_view kAwardSlipSettingsFile = "maker.dat";
// A maker.dat that cannot be read is renamed to this, for the user to look at.
inline constexpr std::string_view kAwardSlipSettingsKeptAside = "maker.bad";
inline constexpr std::string_view kAwardSlipSettingsMark = "last slip";
inline constexpr std::string_view kAwardEmptyText = "][";
inline constexpr std::string_view kTotalDemeritsMark = "][tdm";
inline constexpr std::string_view kAwardSlipsName = "Award slips";  // the documents' name
inline constexpr int kAwardSlipsPerPage = 5;
inline constexpr int kPagesPerDocument = 5;
inline constexpr int kSlipDrop = 120;            // twips above each slip
inline constexpr int kSlipCuttingMargin = 1200;  // the page height less this is shared by five slips

// The texts and options the window keeps. A line break in a text is CR LF.
struct AwardSlipSettings {
    std::string smallText = "Take this slip to the student store for a small reward.\r\n";
    std::string largeText = "KEEP UP THE GOOD WORK.\r\n";
    bool byRoll = true;
    std::array<bool, 5> levels{};  // All Stars, One, Two, Three, Four

    bool operator==(const AwardSlipSettings&) const = default;
};

// The file's lines. A text's own final line break is the empty line after
// it; a line break inside a text is written "\n" and a backslash "\\", so
// that each text stays on one line and a two-line text reads back.
std::vector<std::string> FormatAwardSlipSettings(const AwardSlipSettings& settings);
// nullopt when the lines are not a settings file. Files of texts written
// without the escapes read as they always did.
std::optional<AwardSlipSettings> ParseAwardSlipSettings(const std::vector<std::string>& lines);

enum class AwardSettingsLoad { Missing, Read, KeptAside, Unreadable };
struct AwardSettingsResult {
    AwardSlipSettings settings;  // the defaults unless read
    AwardSettingsLoad load = AwardSettingsLoad::Missing;
    std::filesystem::path keptAs;  // the new name of a file that could not be read
};
// Reads maker.dat of the folder. A file that cannot be read is renamed to
// maker.bad (an older maker.bad gives way) and never deleted; when even the
// rename fails the file stays as it is (Unreadable).
AwardSettingsResult LoadAwardSlipSettings(const std::filesystem::path& dir);
// The report of a file that was not read.
std::string AwardSettingsNotice(const AwardSettingsResult& result);
// Replaces maker.dat. Returns 0 or a file error number.
int SaveAwardSlipSettings(const std::filesystem::path& dir, const AwardSlipSettings& settings);

// The first "][tdm" (as typed, lower case) replaced by the total.
std::string ReplaceTotalDemerits(std::string_view text, int totalDemerits);
// The two printed lines of a text: the parts around its first line break,
// or the text and the filler.
std::array<std::string, 2> AwardTextLines(std::string_view text, bool large);

// The slip's own All Star test: newest first, parent contacts and minor
// infractions of weight 0 are passed over; the student passes when the
// "/" fill follows. No restart rule, any level.
bool PassesAwardAllStarTest(const StudentRecord& student, const SiteState& site);

// A batch key: the staff code, a blank and the record number plus 1000.
std::string FormatAwardBatchKey(std::string_view staffCode, long recordNumber);
struct AwardBatchKey {
    std::string staffCode;  // the part before the first blank
    long recordNumber = 0;  // the whole number after the code, less 1000
};
// The record number is read as a whole number, so records from 9000 on come
// back as they went in.
std::optional<AwardBatchKey> ParseAwardBatchKey(std::string_view key);
// Sorts the keys as the program's sorted lists do (SortTextLess).
void SortAwardBatchKeys(std::vector<std::string>& keys);

// What a slip prints besides the student.
struct AwardSlipStyle {
    AwardSlipSettings settings;
    std::string slipDate;
};
// One slip for the current student at the printer's position.
void PrintAward(Workspace& ws, PagePrinter& page, const AwardSlipStyle& style);
// Begins a page of slips: top margin, slip page, position at the top.
void BeginAwardPage(PagePrinter& page);
// The cutting line under the k-th slip of a page (k = 1 to 5).
void PrintCuttingLine(PagePrinter& page, int k);

// The batch's choice of students.
struct AwardBatchChoice {
    std::array<bool, 5> levels{};  // All Stars, One .. Four
    std::string grades;            // grade letters of the ticked boxes
    bool importList = false;       // only the students of Export.txt
    bool byRoll = true;
};
// The batch keys of the chosen students, sorted. Each record read is
// brought up to date with its history (and written when that changed it).
std::vector<std::string> CollectAwardBatch(Workspace& ws, const AwardBatchChoice& choice);
// "Print slips for N students on Varsen: ..." of the batch.
std::string AwardBatchQuestion(std::size_t keys, std::string_view varsenTerm,
                               const std::array<bool, 5>& levels);

// Prints the slips of the keys in order: a new document at each staff code
// when `saveTime`, five slips a page, five pages a document; then ends the
// printout. `onSlip` is told the count of keys taken so far.
void PrintAwardBatch(Workspace& ws, PagePrinter& page, const std::vector<std::string>& keys, bool saveTime,
                     const AwardSlipStyle& style, const std::function<void(int)>& onSlip = {});
// The first five students on one page, as a printout of its own.
void PrintAwardTestPage(Workspace& ws, PagePrinter& page, const AwardSlipStyle& style);

}  // namespace varsen
