#pragma once
// The student record window's content as data: the upper frame's texts and
// boxes, the history grid's rows with the roll-over marker and the selected
// block, the note icons and note keys, the photo, and the shared alert. The
// window only renders what these routines give; every rule of what it shows,
// and every write opening it makes, lives here.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"
#include "student/PhotoLink.h"

namespace varsen {

struct Workspace;

// Columns of the history grid.
enum VideoColumn : int {
    kVideoColMarker = 0,
    kVideoColDate = 1,
    kVideoColStaff = 2,
    kVideoColType = 3,
    kVideoColCons = 4,
    kVideoColCode = 5,
    kVideoColDescription = 6,
    kVideoColDemerits = 7,
    kVideoColNotes = 8,
    kVideoCols = 9,
};
// The texts of row 0 and the column widths in twips; the code column's
// header is centred. The demerits column is 90 twips wider than the
// original 610 (taken from the description) so that its header is not cut;
// the notes column still starts at 8150.
inline constexpr std::array<std::string_view, kVideoCols> kVideoColumnHeaders = {
    "", "date", "staff", "type", "cons.", "code", "description", "demerits", "notes"};
inline constexpr std::array<int, kVideoCols> kVideoColumnWidths = {200, 600,  600, 1200, 500,
                                                                   400, 3950, 700, 450};

// The marker of rows counted in their roll-over window: "»" (cp1252 187).
inline constexpr std::string_view kWindowMarker = "\xBB";
// The grid's rows (header included) before the walk; a school whose name
// holds "Rosswell" keeps the longer grid. The walk fills at most one fewer.
inline constexpr int kVideoGridRows = 600;
inline constexpr int kVideoGridRowsLong = 900;
// The grid never shows fewer rows than this (header included).
inline constexpr int kVideoGridMinRows = 20;
// At most this many note file names take part in choosing the note icons.
inline constexpr std::size_t kVideoNoteNames = 751;

// Colours of the name label (0x00BBGGRR): red for a record changed here and
// not yet published ("X", "E"), blue for a recovered or merged one ("R", "C").
inline constexpr std::uint32_t kNameBlack = 0;
inline constexpr std::uint32_t kNameRed = 255;
inline constexpr std::uint32_t kNameBlue = 16711680;

// One row of the history grid (grid row n is rows[n - 1]).
struct VideoRow {
    std::array<std::string, kVideoColNotes> cells;  // columns 0 to 7, cp1252 bytes
    bool hasNote = false;                           // column 8: imgGraphic (true) or imgGraphic2
    std::string noteKey;                            // the row's NotesTable item
    bool inWindow = false;                          // counted in the row's roll-over window
};

// What FillStudentHistoryList fills: the grid, the hidden note table, the
// Show All box, the Data Collected date where the history moves it, the two
// "assigned" boxes and the photo.
struct VideoHistory {
    std::vector<VideoRow> rows;
    int rowCount = kVideoGridMinRows;  // the grid's row count, header row included
    // Rows 1 to this, columns 0 to 7, are the visible selection (the rows
    // inside the roll-over window as one block); 0: no cell is selected.
    int selectedLastRow = 0;
    bool showAllShown = false;  // a restart cuts the history: chkShowAll is shown
    // The new text of DataCollectedDate when the walk set one ("History
    // Restarted: " or a moved-back "Data Collected Since:"); nullopt keeps it.
    std::optional<std::string> dataCollectedDate;
    bool chkowesShown = false;         // a "D" row lies inside its window
    bool chkowesTicked = false;        // bit 0 of ConsequenceByte
    bool chkowesNonProgShown = false;  // an "@" row lies inside the non-progressive window
    int StudentTotalDemerits = 0;      // D, T and A rows walked (ShowTotalDemerits)
    // The extension chain loops or links outside the file: the walk ended at
    // the damaged link and `damageNote` says so, for the window to show.
    bool damaged = false;
    std::string damageNote;
    // A cell began with a control character: the walk stopped there and the
    // corruption message was shown through the prompter.
    bool corrupted = false;
    // The photo to load when photos are in use; nullopt keeps "no photo available".
    std::optional<PhotoFound> photo;
};

// The upper frame and the window caption, as Video sets them.
struct VideoHeader {
    std::string caption;  // display name + " - " + SchoolName
    std::string kidName;  // display name
    std::uint32_t kidNameColour = kNameBlack;
    std::string recordNum;
    std::string phone;
    std::string frameCaption;       // Frame1: dt, or the archive's label
    std::string dataCollectedDate;  // "Data Collected Since:" + date (the history may replace it)
    std::string roll;
    std::string advisor;
    std::optional<std::string> grade;  // nullopt: the label keeps its text (GradeCode "#")
    std::string status;
    // A stage is owed (the history's content then decides afresh whether
    // the box shows; the window's ticks come from both).
    bool chkowesShown = false;
    // Set when the flags hold neither "W" nor "O"; nullopt leaves the box's tick.
    std::optional<bool> chkowesNonProgTicked;
    std::string numDemerits;
    std::string flags;
    std::string ethnic;
    std::string stuNumber;
    bool daysBackShown = false;  // DaysBack: its text and list items
    std::string daysBackText;
    std::vector<std::string> daysBackItems;
    std::string varsen;
    // An archive is shown: Varsen, numDemerits, status and both "assigned"
    // boxes are hidden (after the history's content is applied).
    bool archive = false;
    // Open the student's shared alert note in the notes window (optSharedAlert).
    bool sharedAlert = false;
};

struct VideoContent {
    bool shown = false;  // false for the end marker: no window is shown
    VideoHeader header;
    VideoHistory history;  // applied after the header
};

// Video for the current student (CurrentStudent at CurrentRecordNumber):
// spills a full history, shows the "E"-mark message through the prompter
// (`displayName` is the name it names; empty: the stored name in first-last
// order) and writes "X", brings the derived fields up to date
// (NormalizeDemeritField), upper-cases a lower-case ethnic code, moves
// DataSinceCode back to the oldest entry shown, tidies the notes folder, and
// returns what the window shows. `showAll`: "Show All" is ticked.
VideoContent BuildVideoContent(Workspace& ws, bool showAll = false, std::string_view displayName = {});

// FillStudentHistoryList for the current student: the history part alone,
// as the window refills it when "Show All" changes or the notes window
// closes. Moves DataSinceCode back (written) and tidies the notes folder.
VideoHistory FillStudentHistoryList(Workspace& ws, bool showAll);

// The content of a record held in memory (the lost-record search), its
// extension chain read from `extensions`: nothing is written to any file
// (the extension file is only read; a damaged chain is not repaired), no
// notes are tidied and the "E"-mark message is not shown. The fields Video
// would bring up to date are worked out on a copy.
VideoContent BuildVideoContentReadOnly(Workspace& ws, const StudentRecord& student, long recordNumber,
                                       RecordFile& extensions, bool showAll = false);

// The note key of a history cell as the notes window names a new note file;
// the grid lists an older note under the key it is kept under.
std::string VideoNoteKey(std::string_view cell);

// The note names of a student's notes folder as the fill tidies it: pending
// entry notes (".tmp") older than a day that no row of an open entry window
// names are deleted; a name longer than a note's is shortened to its first
// 8 characters of entry and its 4-character extension, never onto a note
// that exists. Returns the names left, in directory order.
std::vector<std::string> TidyNotesFolder(const std::filesystem::path& folder,
                                         const std::vector<std::string>& openEntryNotes,
                                         std::filesystem::file_time_type now);

}  // namespace varsen
