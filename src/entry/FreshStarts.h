#pragma once
// A fresh start for every student of the chosen grades as of a date, and,
// if asked, level One for them all as of that date. The utilities window
// opens it only after the site's verification code was typed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;
class Progress;

inline constexpr std::string_view kFreshStartsCaption = "Give Students A Fresh Start";
inline constexpr std::string_view kFreshAllCodePrompt =
    "This can not easily be undone, if you are REALLY sure you want to do this, enter your verification "
    "code:";
inline constexpr std::string_view kFreshStartTitle = "FRESH START";
inline constexpr std::size_t kMaxGradeBoxes = 13;

// Asks for the verification code in a masked box; true only when the typed
// code is the site's.
bool AskFreshAllCode(Workspace& ws);

// The captions of the grade boxes, one per letter of GradeSpan (at most 13).
std::vector<std::string> FreshStartGrades(const Workspace& ws);

struct FreshStartsResult {
    bool refused = false;  // this workstation may not change records: told, nothing written
    bool dateAccepted = false;
    long freshStarts = 0;  // students given a fresh start
    long forced = 0;       // students put on level One
    std::vector<std::string> problems;
};

// Continue: asks for the date and the two questions, walks the students,
// publishes. `ticked` holds the grade boxes in order; `progress` is the
// window's caption and bar.
FreshStartsResult ContinueFreshStarts(Workspace& ws, const std::vector<bool>& ticked, Progress& progress);

}  // namespace varsen
