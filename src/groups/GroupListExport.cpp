/*
 * Turns the rows of the member list into comma-separated text and writes it as one file or one
 * file per group. WriteGroupListExport finds the runs of rows that share a group code, builds the
 * lines through ExportHeadingLine and ExportMemberLine, and names separate files through
 * SeparateListFile. ExportGroupList wraps it: it tells the user the outcome, and only after a
 * successful write does it have the list pages made and then publish them. A cancelled or failed
 * export therefore never reaches the page engine.
 */
#include "groups/GroupListExport.h"

#include <algorithm>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/SharingStartUp.h"
#include "base/Text.h"
#include "base/WebPages.h"
#include "groups/ListExport.h"
#include "store/Workspace.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

using Row = std::array<std::string, kMemberColumns>;

constexpr std::string_view kClassListEnd = "'s class list";
// This name itself starts with the list prefix and ends in "txt", so the folder scan in
// ExportGroupList has to leave it out by name.
constexpr std::string_view kPageTemplate = "flag.txt";
constexpr std::string_view kErrorTitle = "Error writing file.";

// A group code as part of a file name: every byte that could leave the
// folder or trouble a file system is escaped.
std::string SafeCode(std::string_view code) {
    const std::string trimmed = TrimBlanks(code);
    // When SafeName gives nothing, the trimmed code is used as it is, and JoinInside in
    // SeparateListFile still decides whether the resulting name is accepted.
    return SafeName(trimmed).value_or(trimmed);
}

// The expiry code of a web list: the two characters after "flag.".
std::string ExpiryCodeOf(const fs::path& webList) {
    const std::string name = webList.filename().string();
    // The start is held to the name's length because substr throws when it begins past the end; a
    // short name gives a short or empty code. "flag.03x.txt" gives "03".
    return name.substr(std::min(name.size(), kWebListPrefix.size()), kWebListCodeLength);
}

// Lines for the half-open range of rows from first up to, but not including, last. An empty range
// gives the heading alone.
std::vector<std::string> FileLines(const std::vector<std::string>& heading, const std::vector<Row>& rows,
                                   std::size_t first, std::size_t last, const ListColumns& ticked) {
    std::vector<std::string> lines = heading;
    for (std::size_t r = first; r < last; ++r)
        lines.push_back(ExportMemberLine(rows[r], ticked));
    return lines;
}

}  // namespace

std::string ExportHeadingLine(const ListColumns& ticked, std::string_view varsenTerm) {
    static constexpr std::array<std::string_view, kOptionalListColumns> kHeadings{
        "Phone", "Stu. ID", "", "Roll", "Advisor", "Grade", "Day Back", "Total DM", "Status"};
    // The level column's place in the table is blank because its heading comes from varsenTerm at
    // run time. The table has to keep the order of ListColumns, or headings would stand over the
    // wrong cells.
    constexpr std::size_t kLevelColumn = 2;
    std::vector<std::string> fields{"Last Name", "First Name"};
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (ticked[i])
            fields.emplace_back(i == kLevelColumn ? varsenTerm : kHeadings[i]);
    }
    return CsvLine(fields);
}

std::string ExportMemberLine(const Row& row, const ListColumns& ticked) {
    // The list form puts its comma right before the name's first blank; a
    // comma the last name itself holds stays in the last name.
    const std::string& name = row[1];
    // "Smith, John" has its first blank at 6 and a comma at 5, which gives "Smith" and " John".
    // The test for a blank beyond position 0 keeps name[blank - 1] from reading before the string.
    const std::size_t blank = name.find(' ');
    std::vector<std::string> fields;
    if (blank != std::string::npos && blank > 0 && name[blank - 1] == ',')
        fields = {name.substr(0, blank - 1), name.substr(blank)};
    else
        fields = {name, std::string()};  // no first name: the columns stay under their headings
    // Tick i belongs to cell i + 2, so the first tick selects cell 2. Cell 1 is the name handled
    // above, and cell 0 is not exported.
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (ticked[i])
            fields.push_back(row[kFirstOptionalColumn + i]);
    }
    return CsvLine(fields);
}

std::optional<fs::path> SeparateListFile(const ListExportTarget& chosen, std::string_view groupCode) {
    // For group code 9A, provided SafeCode leaves it unchanged, a chosen "list.csv" gives
    // "list-9A.csv" and a chosen "flag.03x.txt" gives "flag.039A's class list.txt".
    const fs::path folder = chosen.path.parent_path();
    const std::string code = SafeCode(groupCode);
    if (chosen.kind == ListExportKind::Csv)
        return JoinInside(folder, chosen.path.stem().string() + "-" + code + ".csv");
    return JoinInside(folder, std::string(kWebListPrefix) + ExpiryCodeOf(chosen.path) + code +
                                  std::string(kClassListEnd) + ".txt");
}

GroupListExportResult WriteGroupListExport(Workspace& ws, const ListExportTarget& chosen,
                                           const GroupListExportInput& input) {
    GroupListExportResult result;
    const bool csv = chosen.kind == ListExportKind::Csv;
    bool headings = true;
    if (csv) {
        const MsgAnswer answer = Ask(ws.platform, {"Include column headings?", "CSV File Export",
                                                   MsgButtons::YesNoCancel, MsgIcon::Question, 0});
        if (answer == MsgAnswer::Cancel) {
            result.cancelled = true;
            return result;
        }
        headings = answer == MsgAnswer::Yes;
    }
    // The second, empty entry puts a blank line between the headings and the first member. Without
    // headings the vector stays empty and the file starts with a member.
    std::vector<std::string> heading;
    if (headings)
        heading = {ExportHeadingLine(input.ticked, ws.settings.VarsenTerm), ""};

    // The groups: runs of rows with one roll or advisor code, or the whole
    // list as one.
    const std::vector<Row>& rows = input.rows;
    // Holds the first row of each run, closed by the row count, so run g covers starts[g] up to
    // starts[g + 1]. Rolls A, A, B give 0, 2, 3. An empty list gives 0, 0, which counts as one
    // group and writes at most the heading.
    std::vector<std::size_t> starts{0};
    if (input.split != ListSplit::None) {
        for (std::size_t r = 1; r < rows.size(); ++r) {
            if (GroupCodeOf(rows[r], input.split) != GroupCodeOf(rows[r - 1], input.split))
                starts.push_back(r);
        }
    }
    starts.push_back(rows.size());

    // One group, or no split: the list keeps the chosen name.
    if (starts.size() == 2) {
        result.error =
            WriteTextFileAtomic(chosen.path, FileLines(heading, rows, 0, rows.size(), input.ticked));
        if (result.error == kFileOk)
            result.written.push_back(chosen.path);
        return result;
    }
    // Each group's file, in the order the groups first appear; a group whose
    // rows come in more than one run still gets one file holding them all.
    std::vector<std::pair<fs::path, std::vector<std::string>>> files;
    // All names and contents are settled before the first write, so a group code that gives no
    // acceptable file name ends the export with nothing written.
    for (std::size_t g = 0; g + 1 < starts.size(); ++g) {
        const std::optional<fs::path> path =
            SeparateListFile(chosen, GroupCodeOf(rows[starts[g]], input.split));
        if (!path) {
            result.error = kFileNotFound;
            return result;
        }
        // The search compares paths, not codes, so codes that lead to the same file name share a
        // file too. The iterator is taken again from insert because growing the vector invalidates
        // the old one.
        auto file = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == *path; });
        if (file == files.end())
            file = files.insert(files.end(), {*path, heading});
        // No heading is passed here because the file's entry already began with it; a second run
        // would otherwise repeat it in the middle of the file.
        const std::vector<std::string> lines = FileLines({}, rows, starts[g], starts[g + 1], input.ticked);
        file->second.insert(file->second.end(), lines.begin(), lines.end());
    }
    const WriteKindForTesting exported(WriteKind::Output);
    for (const auto& [path, lines] : files) {
        // The stem without prefix and expiry code identifies the group's list: "flag.039A's class
        // list" gives "9A's class list". Removal comes before the new list is written.
        if (!csv)
            RemoveEarlierWebPages(path.parent_path(),
                                  path.stem().string().substr(kWebListPrefix.size() + kWebListCodeLength));
        result.error = WriteTextFileAtomic(path, lines);
        // A failure stops at this group. Files of earlier groups stay in place and are named in
        // result.written.
        if (result.error != kFileOk)
            return result;
        result.written.push_back(path);
    }
    return result;
}

GroupListExportResult ExportGroupList(Workspace& ws, const ListExportTarget& chosen,
                                      const GroupListExportInput& input) {
    const GroupListExportResult result = WriteGroupListExport(ws, chosen, input);
    if (result.cancelled)
        return result;
    if (result.error != kFileOk) {
        // kFileNotFound is also what WriteGroupListExport returns when SeparateListFile refuses a
        // name, hence the advice about illegal characters.
        const std::string text =
            result.error == kFileNotFound
                ? "File name may contain an illegal character. Please try again with a new file name."
                : FileErrorText(result.error) +
                      "! Please correct and try again or try another location/disk.";
        Tell(ws.platform, text, std::string(kErrorTitle), MsgIcon::Critical);
        return result;
    }
    if (chosen.kind == ListExportKind::Csv) {
        std::string paths;
        for (const fs::path& path : result.written)
            paths += (paths.empty() ? "" : "\n") + ShownName(path.string());
        Tell(ws.platform,
             std::string(result.written.size() > 1 ? "Your files have been stored at:"
                                                   : "Your file has been stored at:") +
                 "\n" + paths + "\n\nDouble click it there to launch Excel",
             "Export Successful", MsgIcon::Information);
    } else {
        Tell(ws.platform, "Your list will be posted by the Web Page Engine", "Export Successful",
             MsgIcon::Information);
    }
    // Every list file waiting in the web folder becomes its page.
    std::vector<std::string> lists;
    if (!ws.paths.WebPath.empty()) {
        std::error_code ec;
        // With the error code passed in, a folder that cannot be opened gives an empty loop
        // instead of an exception. Names are gathered first and handled after the scan, so making
        // pages cannot disturb the iteration.
        for (const auto& entry : fs::directory_iterator(fs::path(ws.paths.WebPath), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(kWebListPrefix) && LowerAscii(name).ends_with("txt") &&
                name != kPageTemplate)
                lists.push_back(name);
        }
    }
    // Directory order is unspecified; sorting makes the pages in a repeatable order.
    std::sort(lists.begin(), lists.end());
    for (const std::string& name : lists)
        ws.Web().ListPage(ws, name);
    ws.store.CurrentRecordNumber = 0;
    ws.Sharing().PublishWeb(ws);
    return result;
}

}  // namespace varsen
