#pragma once
// The values of the site file as the program holds them.
#include <array>
#include <string>
#include <vector>

namespace varsen {

// The absence: code and name of the entry that heads the infraction lists
// (the site file does not hold it). An infraction entry that leads with it
// writes no entry of its own.
inline constexpr char kAbsenceCode = '0';
inline constexpr const char* kAbsenceName = "Absent/Excused-Reprint the Slip";
// The infraction code under which the entry records a triggered detention.
// A school may give it an item of its own (its demerits then decide the
// detention), so the code lists accept it though no free code is ever it.
inline constexpr char kTriggeredDetentionCode = ':';

// Values of the site file: thresholds, options and the school's code lists.
struct SiteState {
    std::string PersonInCharge = "Principal";
    bool SaveTime = false;
    int VarsenOneMax = 0;     // highest demerits of level One
    int VarsenTwoMax = 10;    // highest demerits of level Two
    int VarsenThreeMax = 20;  // highest demerits of level Three; Four begins one above
    std::string CallHomeOn = "yes";
    int CallHomeDays = 21;
    int CallHomeEvents = 3;
    std::string NonProgOption = "yes";
    int NonProgDays = 7;      // roll-over window of non-progressive ("@") entries
    int ShortWindowDays = 7;  // roll-over window of students flagged "!"
    std::string IncludeGroupRating = "yes";
    std::string ImprovedVarsenOption = "yes";
    std::string VerificationCode = "617";  // as stored: a salted hash, or an older plain value
    int NumberOfLists = 1;

    // Codes in list order; InfractionCodes and InfractionDemerits begin with
    // "0", the absence. Names are parallel to the codes (index 0 = the absence).
    std::string InfractionCodes = "0";
    std::string InfractionDemerits = "0";
    std::vector<std::string> InfractionNames{kAbsenceName};
    std::string FadingInfractionCodes;
    std::string CallHomeInfractionCodes;
    std::string MinorCodes;
    std::string MinorDemerits;
    std::vector<std::string> MinorNames;
    std::string FadingMinorCodes;
    std::string CallHomeMinorCodes;
    std::string DirectCodes;
    std::vector<std::string> DirectAssignTable;  // parallel to DirectCodes, e.g. "a fighting"
    // Row 0 the free consequence, rows 1-7 the stages, 8-16 the special
    // consequences; column 0 the title, column 1 the slip text.
    std::array<std::array<std::string, 2>, 17> ConsequenceTable{};
    int WindowCutoff = 0;  // cap on what a further code of an event adds

    std::string MinorTypeText = "Minor";
    std::string DoubleMinorRule = "no";
    std::string CounselorAlert = "no";
    std::string StageNoteMessage = "no";
    int FadingDays = 0;
};

// The one call-home rule for the main window's Contact Home Requests button:
// usable unless the site's call-home option is "no".
inline bool ContactHomeRequestsOn(const SiteState& site) {
    return site.CallHomeOn != "no";
}

}  // namespace varsen
