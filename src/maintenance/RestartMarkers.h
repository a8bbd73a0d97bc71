#pragma once
// Restart markers: an entry of kind "R" put in front of a history, behind
// which nothing counts any more, so that a quarter or semester starts every
// student afresh while the older entries stay in the record. The numbered
// list of markers lives in the restart file (store/formats/RestartFile.h).
// A marker is set for every student or for the current one, and all markers
// are removed again together. The restart-marker window shows and calls
// what is here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/RestartFile.h"

namespace varsen {

struct Workspace;
class Progress;

inline constexpr std::string_view kRestartMarkersCaption = "Semester/Quarter Restart Markers";
inline constexpr std::string_view kRestartMarkerForPrefix = "Set Restart Marker for ";
inline constexpr std::string_view kClearSlipsToo =
    "We recommend that you also clear infractions slips. Would you like to do that at this time?";
inline constexpr std::string_view kClearSlipsTooTitle = "restart Markers";
inline constexpr std::string_view kRemoveMarkersCodePrompt =
    "Enter verification code to remove all restart markers";
inline constexpr std::string_view kRemoveMarkersTitle = "Remove All Markers";
inline constexpr std::string_view kRemoveMarkersRefused = "Incorrect code. No restart marker was removed.";
inline constexpr std::string_view kTooManyMarkers =
    "No more than 999 restart markers can be kept. Remove All Markers starts the numbering again at 001.";

// A caption beginning with "Semester" sets markers for the whole school; any
// other (the student's "Set Restart Marker for " + name) for the current student.
bool IsWholeSchoolCaption(std::string_view caption);

struct RestartMarkerList {
    std::vector<RestartMarker> markers;     // the file's markers in number order
    std::vector<std::string> displayLines;  // one per marker: number, date, staff code, text
    int lastItem = 0;                       // the highest number; 0 with no marker
    bool present = false;                   // the restart file exists
    int error = 0;                          // a file that is there could not be read
};
RestartMarkerList LoadRestartMarkerList(const Workspace& ws);

// The date text `days` days after (before, when negative) the date of
// `dateText`, as the arrows step it: through the open school year, not out
// of it; nullopt when the box holds no date or the step would leave the
// year, and the user is told why (where the year begins or ends) in the
// words of a date typed so.
std::optional<std::string> MoveDateText(const Workspace& ws, std::string_view dateText, int days);

// The marker to set: an existing one by its number (its own date and text),
// or a new one of the date and text typed.
struct MarkerChoice {
    std::optional<int> existing;
    std::string dateText;
    std::string text;
};

enum class MarkerStatus {
    Done,
    Refused,    // this workstation may not make the change; the user was told
    BadDate,    // the date typed is not a date; the user was told, nothing changed
    Full,       // no marker number is left; the user was told, nothing changed
    Cancelled,  // the verification code was not given
    FileError,  // a file could not be written; nothing changed, the user was told
};

struct MarkerResult {
    MarkerStatus status = MarkerStatus::Done;
    std::string entry;                  // the entry set
    long students = 0;                  // students whose history took it (or lost their markers)
    std::vector<std::string> problems;  // students left as they were, and why
};

// Puts the marker in front of every student's history (withdrawn students
// too), each history in date order afterwards and each record brought into
// line with it, as one change of many records with the restart file; then
// offers to clear the detention slips. Timers stay stopped throughout.
MarkerResult SetRestartMarkerForAll(Workspace& ws, const MarkerChoice& choice, Progress* progress);
// Puts the marker in front of the current student's history, the way every
// window changes one student (kept here or sent to the publisher), and shows
// the student again.
MarkerResult SetRestartMarkerForStudent(Workspace& ws, const MarkerChoice& choice);
// After the verification code: takes every restart entry out of every
// history, clears each record's restart date, brings the record into line
// and removes the restart file.
MarkerResult RemoveAllRestartMarkers(Workspace& ws, Progress* progress);

}  // namespace varsen
