#pragma once
// The exported member list: comma-separated lines, one a member, with the
// name split into last and first name and the ticked columns after it; a
// CSV file wherever the user chose, or a list file in the web folder that
// the page engine turns into a page. An all-rolls or all-advisors list may
// be exported as one file per roll or advisor.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "groups/GroupListPrint.h"
#include "groups/ListExport.h"

namespace varsen {

struct Workspace;

// The heading line: "Last Name" and "First Name", then the ticked columns'
// headings (the level column takes the school's rating term).
std::string ExportHeadingLine(const ListColumns& ticked, std::string_view varsenTerm);
// A member's line: the display name split at the comma the list form puts
// before its first blank into last and first name (the first name keeps its
// leading blank), then each ticked cell as the grid shows it. Every field
// goes through the CSV codec, so a comma or a double quote inside a field
// keeps its column.
std::string ExportMemberLine(const std::array<std::string, kMemberColumns>& row, const ListColumns& ticked);

struct GroupListExportInput {
    std::vector<std::array<std::string, kMemberColumns>> rows;  // the grid's member rows in order
    ListColumns ticked{};
    ListSplit split = ListSplit::None;
};

struct GroupListExportResult {
    bool cancelled = false;                      // Cancel at the heading question: nothing written
    int error = 0;                               // the file error that ended the export (0 = none)
    std::vector<std::filesystem::path> written;  // every file written, in order
};

// The file of one group of a separate export: a CSV file goes beside the
// chosen one, named by its name, "-" and the group code; a web list is named
// "flag.", the chosen list's expiry code, the group code and "'s class
// list.txt". The group code is made safe for a file name; nullopt when the
// name would leave the folder.
std::optional<std::filesystem::path> SeparateListFile(const ListExportTarget& chosen,
                                                      std::string_view groupCode);

// Writes the export to the file the export dialog chose. A CSV file asks
// whether to include the column headings; a web list always has them.
// Every file is written whole through the temporary-file rewrite. With
// separate lists and more than one group each group gets its own file and
// nothing is written at the chosen path; a separate web list replaces the
// pages made earlier from its group's list under any expiry code.
GroupListExportResult WriteGroupListExport(Workspace& ws, const ListExportTarget& chosen,
                                           const GroupListExportInput& input);

// The whole export after the dialog: writes it, reports an error or the
// files written, then has the page engine turn every list file of the web
// folder into its page and publishes the web pages.
GroupListExportResult ExportGroupList(Workspace& ws, const ListExportTarget& chosen,
                                      const GroupListExportInput& input);

}  // namespace varsen
