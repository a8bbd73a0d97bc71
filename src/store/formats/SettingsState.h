#pragma once
// The values of the settings file as the program holds them.
#include <array>
#include <cstdint>
#include <string>

namespace varsen {

// Values from the settings file.
struct SettingsState {
    std::string SchoolName;
    std::string SpecialRequest = "x";            // option letters
    std::array<std::string, 10> ContactTypes{};  // entries 1 to 9
    bool Photos = false;
    std::string PhotoLinkFile;
    std::string PhotoFolder;   // kept with a trailing '/'
    int PhotoLinkColumns = 0;  // comma-separated fields a line of the link file holds
    double PhotoRatio = 0;     // from "ratio.txt" in the photo folder; 0 when none
    std::string PostalCode = "No Zip Code";
    std::uint8_t DefaultStageMask = 0;  // the ConsequenceMask of new students
    std::string GradeSpan;
    std::string ShortWindowGrades;
    int StageMaskWork = 0;
    std::string ShowDemerits = "no";
    bool ShowTotalDemerits = false;
    std::string AutoFreshStart = "no";
    std::string IncludeMinorsOnSlips = "no";
    int AutoStageMask = 0;
    int SignatureRequests = 1;
    int PageBottom = 14370;
    int PageWidth = 0;
    std::string BodyFontSize = "7";
    std::string TitleFontSize = "14";  // the loader leaves it; a slip page sets it
    std::array<std::string, 5> VarsenAliases{"", "One", "Two", "Three", "Four"};  // entries 1 to 4
    bool CANADA = false;
    std::string VarsenTerm = "Varsen";
};

}  // namespace varsen
