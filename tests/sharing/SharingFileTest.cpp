/*
 * Checks three things kept in folders: the sharing file, which holds a role word and the shared
 * folder's path, the file with the publisher's name, and the trial of which rights the program has
 * in a shared folder. Each test works in temporary folders of its own, so none depends on what
 * another left. The file tests write bytes and read them back through the store's readers, or the
 * other way round. The rights tests limit how many writes succeed, gather the trace lines through
 * a callback, and compare the passes and failures, the right reported missing and the names left
 * in the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "sharing/FolderRights.h"
#include "store/Workspace.h"
#include "store/formats/SharingFile.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The names directly in the folder, files and folders alike, without going down into subfolders. A
// directory iterator gives its entries in no fixed order; the set makes the result comparable with
// an expected list. The iterator throws if the folder does not exist.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(SharingFileTest, BothLayoutsReadAlike) {
    struct Case {
        std::string bytes;
        std::string role;
        std::string path;
    };
    // The role word comes back in the case it was written in, and the path keeps its closing slash
    // if it had one. Quotes around the fields are dropped. A file holding a role alone is still
    // read without error, with an empty path.
    const std::vector<Case> cases{
        {"Publish,/srv/share\r\n", "Publish", "/srv/share"},
        {"Publish\r\n/srv/share\r\n", "Publish", "/srv/share"},
        {"subscribe\n/srv/share/\n", "subscribe", "/srv/share/"},
        {"\"Subscribe\",\"/srv/share\"\r\n", "Subscribe", "/srv/share"},
        // A path with a comma: whole on its own line, and whole after the
        // role word of a one-line file an older set-up wrote.
        {"Publish\r\n/srv/office, main\r\n", "Publish", "/srv/office, main"},
        {"Publish,/srv/office, main\r\n", "Publish", "/srv/office, main"},
        {"Edit\r\n", "Edit", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The mixed-case name is deliberate: the reader must find the file whatever the case of
        // its name, also on a file system that tells cases apart.
        dir.Write("Sharing.TXT", c.bytes);
        const SharingFileContents read = ReadSharingFile(dir.Path());
        EXPECT_EQ(read.error, kFileOk) << c.bytes;
        EXPECT_EQ(read.roleWord, c.role) << c.bytes;
        EXPECT_EQ(read.sharedPath, c.path) << c.bytes;
    }
    // An empty folder gives an error of its own, so that a missing file is not taken for one with
    // an empty role.
    TempDir none;
    EXPECT_EQ(ReadSharingFile(none.Path()).error, kFileNotFound);
}

TEST(SharingFileTest, WrittenFileReadsBackAndAPathWithACommaTakesTwoLines) {
    TempDir dir;
    ASSERT_EQ(WriteSharingFile(dir.Path(), "Publish", "/srv/share"), kFileOk);
    EXPECT_EQ(dir.Read("sharing.txt"), "Publish,/srv/share\r\n");
    ASSERT_EQ(WriteSharingFile(dir.Path(), "Subscribe", "/srv/a,b"), kFileOk);
    // On one line the path's comma would look like another field separator, so the writer changes
    // to the two-line layout for such a path.
    EXPECT_EQ(dir.Read("sharing.txt"), "Subscribe\r\n/srv/a,b\r\n");
    const SharingFileContents read = ReadSharingFile(dir.Path());
    EXPECT_EQ(read.roleWord, "Subscribe");
    EXPECT_EQ(read.sharedPath, "/srv/a,b");
}

TEST(SharingFileTest, AnInterruptedRewriteLeavesTheOldFileWhole) {
    TempDir dir;
    dir.Write("sharing.txt", "Publish,/srv/old\r\n");
    {
        // Lives only in this block, so the failure it sets up covers the rewrite and nothing after
        // it.
        FailWritesAfterForTesting fail(4);
        EXPECT_NE(WriteSharingFile(dir.Path(), "Subscribe", "/srv/new"), kFileOk);
    }
    EXPECT_EQ(dir.Read("sharing.txt"), "Publish,/srv/old\r\n");
    // The old bytes alone would not show a leftover temporary file; the list of names does.
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"sharing.txt"});
}

TEST(SharingFileTest, SharingPathGetsOneSeparator) {
    EXPECT_EQ(SharingPathOf("/srv/share"), "/srv/share/");
    EXPECT_EQ(SharingPathOf("/srv/share/"), "/srv/share/");
    // An empty path stays empty: a separator added to it would turn "no shared folder" into the
    // root folder.
    EXPECT_EQ(SharingPathOf(""), "");
}

TEST(PublisherIdFileTest, NameIsReadTrimmedAndChecked) {
    TempDir dir;
    // With no file there the name reads as empty, not as an error.
    EXPECT_EQ(ReadPublisherId(dir.Path()), "");
    ASSERT_EQ(WritePublisherId(dir.Path(), "  Library "), kFileOk);
    // The blanks are already gone in the file itself, so the trimming seen here is done by the
    // writer.
    EXPECT_EQ(dir.Read("myID.txt"), "Library\r\n");
    EXPECT_EQ(ReadPublisherId(dir.Path()), "Library");

    // A blank inside a name is accepted, while a name of blanks alone counts as empty. The dot,
    // colon, comma and both slashes are refused.
    const std::vector<std::pair<std::string, WorkstationNameCheck>> names{
        {"Library", WorkstationNameCheck::Ok},        {"Front Office", WorkstationNameCheck::Ok},
        {"   ", WorkstationNameCheck::Empty},         {"", WorkstationNameCheck::Empty},
        {"lib.1", WorkstationNameCheck::Punctuation}, {"a:b", WorkstationNameCheck::Punctuation},
        {"a,b", WorkstationNameCheck::Punctuation},   {"../x", WorkstationNameCheck::Punctuation},
        {"a\\b", WorkstationNameCheck::Punctuation},
    };
    for (const auto& [typed, expected] : names)
        EXPECT_EQ(CheckWorkstationName(typed), expected) << typed;
}

// The folder's rights are taken away one by one by stopping every file
// write after the first few: write, rename, overwrite, delete.
TEST(FolderRightsTest, StopsAtTheFirstMissingRightAndLeavesNoTestFile) {
    struct Case {
        std::optional<std::size_t> writesAllowed;
        std::optional<FolderRight> missing;
        std::vector<std::string> results;
        std::set<std::string> left;
    };
    // Without a number nothing is stopped. Otherwise the number allowed equals the number of
    // rights that pass: with 2, write and rename pass, overwrite fails and delete is not tried.
    // Only the run that fails at the delete itself leaves "Test" behind.
    const std::vector<Case> cases{
        {std::nullopt,
         std::nullopt,
         {"WRITE - PASSED", "RENAME - PASSED", "OVERWRITE - PASSED", "DELETE - PASSED"},
         {}},
        {0, FolderRight::Write, {"WRITE - FAILED"}, {}},
        {1, FolderRight::Rename, {"WRITE - PASSED", "RENAME - FAILED"}, {}},
        {2, FolderRight::Overwrite, {"WRITE - PASSED", "RENAME - PASSED", "OVERWRITE - FAILED"}, {}},
        {3,
         FolderRight::Delete,
         {"WRITE - PASSED", "RENAME - PASSED", "OVERWRITE - PASSED", "DELETE - FAILED"},
         {"Test"}},
    };
    for (const Case& c : cases) {
        TempDir shared;
        std::vector<std::string> trace;
        std::optional<FolderRight> missing;
        {
            // Filled only when the case has a limit, and gone at the end of the block, before the
            // folder is listed and removed.
            std::optional<CrashAfterWritesForTesting> stop;
            if (c.writesAllowed)
                stop.emplace(*c.writesAllowed);
            missing =
                TestFolderRights(shared.Path(), "AB", 7, [&](const std::string& l) { trace.push_back(l); });
        }
        EXPECT_EQ(missing, c.missing);
        std::vector<std::string> results;
        for (const std::string& line : trace) {
            // Keeps the result lines only; the prefix is 17 characters long, so "Testing right to
            // WRITE - PASSED" becomes "WRITE - PASSED".
            if (line.rfind("Testing right to ", 0) == 0)
                results.push_back(line.substr(17));
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(NamesIn(shared.Path()), c.left);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[1], "File isn't here, we will continue testing");
    }
}

TEST(FolderRightsTest, ALeftoverTestFileIsDeletedOrStopsTheTest) {
    TempDir shared;
    shared.Write("Test", "Orlo\r\n");
    std::vector<std::string> trace;
    const auto collect = [&](const std::string& l) { trace.push_back(l); };
    EXPECT_EQ(TestFolderRights(shared.Path(), "AB", 7, collect), std::nullopt);
    EXPECT_EQ(trace[1], "Test file exits, we will try to delete it");
    EXPECT_TRUE(NamesIn(shared.Path()).empty());

    // A "Test" that cannot be deleted (here a folder with a file in it).
    fs::create_directories(shared / "Test" / "inside");
    trace.clear();
    EXPECT_EQ(TestFolderRights(shared.Path(), "AB", 7, collect), FolderRight::Delete);
    EXPECT_EQ(trace.back(),
              "File still here, we were not allowed to delete it. - We cannot continue with tests");
    EXPECT_EQ(NamesIn(shared.Path()), std::set<std::string>{"Test"});
}

// The start-up's test: results in the start-up trace only, and nothing at
// all while the trace is off.
TEST(FolderRightsTest, TheStartUpTestWritesOnlyToTheTraceAndOnlyWhileItIsOn) {
    TempDir dir;
    fs::create_directories(dir / "shared");
    // The leftover shows whether the test ran: it must still be there after the call with the
    // trace off, and be gone after the call with it on.
    dir.Write("shared/Test", "Orlo\r\n");
    Workspace ws;
    ws.paths.BasePath = dir.Path();
    ws.paths.SharedPath = (dir / "shared").string();
    ws.dates.dj = "AB";

    ws.StartUpTrace = false;
    TestFolderPrivileges(ws);
    EXPECT_EQ(NamesIn(dir / "shared"), std::set<std::string>{"Test"});
    EXPECT_FALSE(fs::exists(dir / "StartUp.log"));

    ws.StartUpTrace = true;
    TestFolderPrivileges(ws);
    EXPECT_TRUE(NamesIn(dir / "shared").empty());
    const std::string trace = dir.Read("StartUp.log");
    // SharedPath was set without a closing slash; the trace shows it with one.
    EXPECT_NE(
        trace.find(std::string(32, '=') + "\r\nTesting Privileges at: " + ws.paths.SharedPath + "/\r\n"),
        std::string::npos);
    for (const char* right : {"WRITE", "RENAME", "OVERWRITE", "DELETE"})
        EXPECT_NE(trace.find("Testing right to " + std::string(right) + " - PASSED"), std::string::npos)
            << right;
}

// The start-up's test goes on past a missing right: its trace holds all
// four results, whatever the first to fail.
TEST(FolderRightsTest, TheStartUpsTestTracesAllFourResults) {
    struct Case {
        std::size_t writesAllowed;
        std::vector<std::string> results;
        FolderRight missing;  // the first to fail
    };
    // Delete can pass after earlier rights failed, as with 0 or 1 writes allowed. With 2 both
    // overwrite and delete fail, and the first of them, overwrite, is the one returned.
    const std::vector<Case> cases{
        {0,
         {"WRITE - FAILED", "RENAME - FAILED", "OVERWRITE - FAILED", "DELETE - PASSED"},
         FolderRight::Write},
        {1,
         {"WRITE - PASSED", "RENAME - FAILED", "OVERWRITE - FAILED", "DELETE - PASSED"},
         FolderRight::Rename},
        {2,
         {"WRITE - PASSED", "RENAME - PASSED", "OVERWRITE - FAILED", "DELETE - FAILED"},
         FolderRight::Overwrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writesAllowed);
        TempDir shared;
        std::vector<std::string> results;
        std::optional<FolderRight> missing;
        {
            CrashAfterWritesForTesting stop(c.writesAllowed);
            missing = TestFolderRights(
                shared.Path(), "AB", 7,
                [&](const std::string& line) {
                    if (line.starts_with("Testing right to "))
                        results.push_back(line.substr(17));
                },
                RightsTest::AllFour);
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(missing, c.missing);
    }
}

}  // namespace
}  // namespace varsen
