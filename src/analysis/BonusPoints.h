#pragma once
// Bonus Bravo points for the students of the rank list whose total is at or
// below a chosen number: the bonus list, its printout in columns, and the
// award, one Bravo entry dated on the chosen day in each listed student's
// history. Each listed student is reached by the record number the rank
// list carries, never by a search for the shortened name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/RankOrder.h"
#include "printing/PagePrinter.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kBonusPointsMessage = "Please choose between 1 and 5 Bravo Points";
inline constexpr std::string_view kBonusDateMessage = "Please choose a correct date.";
inline constexpr std::string_view kBonusAfterTodayMessage =
    "Please choose a date that is not later than today.";
inline constexpr std::string_view kBonusOutsideYearMessage =
    "Please choose a date inside the current school year.";
inline constexpr std::string_view kBonusAwardTitle = "Award Bonus Points";
inline constexpr std::string_view kBonusAwardedMessage = "Your Bonus Bravo Points have been awarded.";
inline constexpr std::string_view kBonusPrintedMessage = "Your list has been sent to the printer.";
inline constexpr int kMaxBonusPoints = 5;

// The frame's three boxes as typed.
struct BonusForm {
    std::string points;  // BonusPoints
    std::string date;    // BonusDate
};

struct BonusInput {
    int points = 0;
    std::string dayCode;
};
// The points check (exactly one digit 1 to 5) and then the date check (a
// date of the open school year up to today, the rule of every box that
// dates an entry); the user is told what is wrong and nullopt comes back.
std::optional<BonusInput> CheckBonusForm(Workspace& ws, const BonusForm& form);

// The students of `shown` whose total is at most `bonusNum`, in name order.
std::vector<RankEntry> BonusCandidates(const std::vector<RankEntry>& shown, int bonusNum);

// "12 Students on list".
std::string BonusCountText(std::size_t count);

// "Are you sure you would like to give 3 students 2 Bravo Points on 10-15-08?"
std::string BonusQuestion(std::size_t count, const BonusForm& form, int points);

struct BonusAward {
    bool confirmed = false;  // the checks passed, the role allows it and the user said Yes
    int awarded = 0;         // students whose history took the entry
    std::vector<std::string> problems;
};

// Checks the form, refuses on a workstation whose role may not change
// records (the privilege warning, nothing written), asks for confirmation
// and then puts one Bravo entry "Bo1.." + points + day code in front of each
// listed student's history: on the record number the list carries, once the
// record there is seen to still hold that student. Where the role sends its
// changes, each entry also goes to the publisher. A date older than the
// entry behind it puts the history in date order. The caller holds the
// timers stopped. The record current before the award is current again after it.
BonusAward AwardBonusPoints(Workspace& ws, const std::vector<RankEntry>& list, const BonusForm& form);

// The heading lines and the names in columns 2750 twips apart, as many to a
// column as (count - 1) / 4 + 1, or down to the page's bottom once one
// column reached it; a column that would not fit starts a new page.
void PrintBonusList(PagePrinter& page, const std::vector<RankEntry>& list, const BonusForm& form, int points);

}  // namespace varsen
