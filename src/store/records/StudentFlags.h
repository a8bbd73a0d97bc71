#pragma once
// The marks of a student's Flags field and the counselor marker, which the
// history writers set as they put entries in front.
#include <string_view>

#include "store/records/StudentRecord.h"

namespace varsen {

// Marks of the Flags field.
inline constexpr char kFlagLockedOnFour = '+';
inline constexpr char kFlagShortWindow = '!';
inline constexpr char kFlagCounselor = ']';
inline constexpr char kFlagFreeSlot = '?';
// The roll-over window of ordinary entries, in days; every other window
// length is held inside 0 to this.
inline constexpr int kRollOverDays = 14;

// A number written as text in a record field ("5 ", "42", " 7"): leading
// blanks, a sign, then digits up to the first other character; 0 when there
// are none.
int FieldNumber(std::string_view text);

// When the counselor marker is due, as the settings and the site say.
struct CounselorMarkerRule {
    bool on = false;      // option "c" of the settings
    int levelTwoMax = 0;  // the site's highest demerits of level Two
};

// Sets the counselor marker "]" in the first free slot of Flags when the rule
// is on, the event is no older than the 14-day window, and it is a long
// detention ("long") or the student's demerits are above levelTwoMax. The
// record is not written. True when the marker was set by this call.
bool UpdateFlagMarker(StudentRecord& student, const CounselorMarkerRule& rule, std::string_view kind,
                      int daysSinceEvent);

}  // namespace varsen
