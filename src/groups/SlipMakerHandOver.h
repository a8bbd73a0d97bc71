#pragma once
// The member list's hand-over to the award slip maker: the listed members'
// student numbers appended to the hand-over file (Export.txt) that the slip
// maker imports and that the member list shows as its hand-over list.
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kHandOverTitle = "VRS Wizard";
inline constexpr std::string_view kNoMembersToExport = "There are no members in this list to export";
inline constexpr std::string_view kAddToExportQuestion =
    "An export file already exists. Would you like to add to it?";
inline constexpr std::string_view kProceedToSlipMakerQuestion =
    "Do you want to proceed to the Slip Maker now?";

// One listed member as the member grid shows it.
struct HandOverMember {
    std::string displayName;    // "Lane, Ruth"
    std::string studentNumber;  // the 10-character number cell, trailing blanks kept
};

struct HandOverResult {
    bool written = false;  // the hand-over file holds the members' numbers
    int handedOver = 0;
    // Members without a student number, passed over (display names).
    std::vector<std::string> skipped;
};

// Appends the number of every member that has one, in list order, to the
// hand-over file; when the file exists the user is asked whether to add to
// it, and No starts it afresh. Members without a number are passed over and
// the rest still go. A list with no numbered member hands over nothing and
// says so; a file that cannot be written is reported and left as it was.
HandOverResult HandOverToSlipMaker(Workspace& ws, const std::vector<HandOverMember>& members);

// The question that ends a hand-over, naming first the students passed over.
std::string ProceedToSlipMakerQuestion(const HandOverResult& result);

}  // namespace varsen
