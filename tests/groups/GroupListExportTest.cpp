/*
 * Checks the files a group list export leaves when it is split by roll or by advisor. The fixture
 * wires fake platform parts and a page recorder into a workspace and makes the two folders an
 * export can write to. Each test builds member rows, queues the answers, calls ExportGroupList,
 * and then reads the folders back, comparing file names, fields and messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/FileSystem.h"
#include "base/WebPages.h"
#include "groups/GroupListExport.h"
#include "store/Workspace.h"
#include "store/formats/CsvFields.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

using Row = std::array<std::string, kMemberColumns>;

// Notes each list it is asked to turn into a page and reports success without writing one. A page
// missing from the folder afterwards was therefore removed by the export itself.
class RecordingListPages : public WebPages {
public:
    bool ListPage(Workspace&, const std::string& listFile) override {
        lists.push_back(listFile);
        return true;
    }
    std::vector<std::string> lists;
};

struct GroupListExportFixture : ::testing::Test {
    GroupListExportFixture() {
        ws.platform = fakes.Wire();
        ws.webPages = &pages;
        fs::create_directories(dir / "web");
        fs::create_directories(dir / "lists");
        // The web folder is given as text that ends in a slash.
        ws.paths.WebPath = (dir / "web").string() + "/";
    }
    // A member row with its name, roll, advisor and status cells.
    static Row Member(std::string name, std::string roll, std::string advisor, std::string status) {
        // The braces empty every cell, so columns a test does not name stay blank.
        Row row{};
        row[1] = std::move(name);
        row[kRollColumn] = std::move(roll);
        row[kAdvisorColumn] = std::move(advisor);
        row[10] = std::move(status);
        return row;
    }
    // Reads a file back line by line and drops the carriage return before splitting, so it does
    // not end up in the last field. An empty line comes back as one empty field, the {""} expected
    // below a heading.
    static std::vector<std::vector<std::string>> Fields(const fs::path& path) {
        std::vector<std::vector<std::string>> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(ReadCsvLine(line));
        }
        return lines;
    }
    static std::vector<std::string> Files(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A folder is walked in no fixed order, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    FakePlatform fakes;
    RecordingListPages pages;
    // Declared last and so destroyed first, while the page recorder it points to still exists.
    Workspace ws;
};

TEST_F(GroupListExportFixture, SeparateCsvListsGoBesideTheChosenFileAndAreNamedInTheMessage) {
    ListColumns ticked{};
    // The ticks cover only the optional columns, so a cell's number is lowered by the first
    // optional one to find its tick.
    ticked[kRollColumn - kFirstOptionalColumn] = true;
    ticked[10 - kFirstOptionalColumn] = true;
    // Three members on two rolls give two files. The rolls carry a trailing blank, which appears
    // neither in the file names nor in the fields.
    const GroupListExportInput input{
        {Member("Smith,Jr, Ann", "ab ", "", "owes, Detention"), Member("Lane, Ruth \"Ru\"", "ab ", "", "OK"),
         Member("Baker, Tom", "cd ", "", "OK")},
        ticked,
        ListSplit::ByRoll};
    const fs::path chosen = dir / "lists" / "Rolls.csv";
    // Yes asks for the heading line, Ok closes the notice at the end.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    const GroupListExportResult result = ExportGroupList(ws, {ListExportKind::Csv, chosen}, input);

    const fs::path ab = dir / "lists" / "Rolls-ab.csv", cd = dir / "lists" / "Rolls-cd.csv";
    EXPECT_EQ(result.written, (std::vector<fs::path>{ab, cd}));
    // The chosen name serves only as the beginning of the others; no Rolls.csv is written.
    EXPECT_EQ(Files(dir / "lists"), (std::vector<std::string>{"Rolls-ab.csv", "Rolls-cd.csv"}));
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].title, "Export Successful");
    EXPECT_EQ(fakes.prompter.messages[1].text, "Your files have been stored at:\n" + ab.string() + "\n" +
                                                   cd.string() + "\n\nDouble click it there to launch Excel");

    // Every field keeps its column: the last name's own comma, the quotes of
    // a first name (kept whole by its quotes, leading blank too) and the
    // comma of a status.
    using Lines = std::vector<std::vector<std::string>>;
    const std::vector<std::string> heading{"Last Name", "First Name", "Roll", "Status"};
    EXPECT_EQ(Fields(ab), (Lines{heading,
                                 {""},
                                 {"Smith,Jr", "Ann", "ab", "owes, Detention"},
                                 {"Lane", " Ruth \"Ru\"", "ab", "OK"}}));
    EXPECT_EQ(Fields(cd), (Lines{heading, {""}, {"Baker", "Tom", "cd", "OK"}}));
    // The first name keeps its leading blank as the file holds it.
    std::ifstream in(cd);
    std::string line;
    // The third line is the first member, after the heading and the empty line.
    for (int i = 0; i < 3; ++i)
        std::getline(in, line);
    // Looks at the raw text, because ReadCsvLine drops the blank before an unquoted field and
    // gives "Tom".
    EXPECT_EQ(line.substr(0, 10), "Baker, Tom");
}

TEST_F(GroupListExportFixture, SeparateWebListsStayInTheWebFolderAndReplaceOnlyTheirOwnPages) {
    const fs::path web = dir / "web";
    // Three old files: the page of advisor cd, the page of cdx, whose name merely begins the same,
    // and the template flag.txt. Only the first may go.
    for (const char* page : {"flag.AAcd's class list.htm", "flag.AAcdx's class list.htm", "flag.txt"})
        ASSERT_EQ(WriteTextFileAtomic(web / page, {"old"}), kFileOk);
    // The first advisor would lead two folders up if it were put into a file name as it stands;
    // the second has a trailing blank.
    const GroupListExportInput input{
        {Member("Baker, Tom", "", "../../x", "OK"), Member("Lane, Ruth", "", "cd ", "OK")},
        {},
        ListSplit::ByAdvisor};
    fakes.prompter.answers = {MsgAnswer::Ok};
    const GroupListExportResult result =
        ExportGroupList(ws, {ListExportKind::Web, web / "flag.B4AllAdvisors.txt"}, input);

    ASSERT_EQ(result.written.size(), 2u);
    for (const fs::path& file : result.written)
        EXPECT_EQ(file.parent_path(), web) << file;
    EXPECT_EQ(fakes.prompter.messages[0].text, "Your list will be posted by the Web Page Engine");
    // Nothing has appeared beside the two folders, so no list climbed out of the web folder.
    EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"lists", "web"}));
    const std::string escaped = result.written[0].filename().string();
    // The old page of cd is gone although it began with flag.AA and the new list begins with
    // flag.B4, so those two characters do not count when a list's own page is looked for.
    EXPECT_EQ(Files(web), (std::vector<std::string>{"flag.AAcdx's class list.htm", escaped,
                                                    "flag.B4cd's class list.txt", "flag.txt"}));
    EXPECT_EQ(Fields(web / "flag.B4cd's class list.txt")[2], (std::vector<std::string>{"Lane", "Ruth"}));
    // Each list becomes its page; the page template does not.
    EXPECT_EQ(pages.lists, (std::vector<std::string>{escaped, "flag.B4cd's class list.txt"}));
}

}  // namespace
}  // namespace varsen::test
