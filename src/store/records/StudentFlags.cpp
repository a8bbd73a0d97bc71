/*
 * Reads numbers out of text fields and decides, through a chain of early exits, whether a
 * student's flags gain the counselor mark; only the record in memory changes.
 */
#include "store/records/StudentFlags.h"

#include <string>

namespace varsen {

int FieldNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int value = 0;
    // The bound ends the loop once value reaches 100000, so the int cannot overflow: "1234567"
    // gives 123456.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000)
        value = value * 10 + (text[i++] - '0');
    return negative ? -value : value;
}

bool UpdateFlagMarker(StudentRecord& student, const CounselorMarkerRule& rule, std::string_view kind,
                      int daysSinceEvent) {
    if (!rule.on)
        return false;
    // An event outside the roll-over window no longer weighs on the level.
    if (daysSinceEvent < 0 || daysSinceEvent >= kRollOverDays)
        return false;
    // A long detention skips the demerit test; for other kinds, demerits equal to levelTwoMax are
    // not enough.
    if (kind != "long" && FieldNumber(student.Demerits()) <= rule.levelTwoMax)
        return false;
    std::string flags = student.Flags();
    std::size_t slot = flags.find(kFlagFreeSlot);
    if (flags.find(kFlagCounselor) != std::string::npos || slot == std::string::npos)
        return false;
    flags[slot] = kFlagCounselor;
    student.SetFlags(flags);
    return true;
}

}  // namespace varsen
