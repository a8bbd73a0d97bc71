// The name typed for an exported list (the list export dialog, the phone
// list) names its file as typed, but for a colon; the message that says
// where the file went names it so. Only a name no file can have (it would
// leave its folder, or is too long) is asked for again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1252.h"
#include "base/Text.h"
#include "groups/GroupListExport.h"
#include "groups/ListExport.h"
#include "groups/PhoneDialer.h"
#include "store/StoreFilesFixture.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

struct TypedExportName {
    std::string typed;  // as the box gives it: the file system's own bytes
    std::string file;   // the file's name without its extension
};

// Signs the old escape changed, letters of many scripts, an accent of its
// own, blanks and a colon.
const std::vector<TypedExportName> kTypedExportNames = {
    {"O'Brien list", "O'Brien list"},
    {"Élèves", "Élèves"},
    {"(Grade 7), 5€ & 100%", "(Grade 7), 5€ & 100%"},
    {"Łódź #1", "Łódź #1"},
    {"e\xCC\x81l\xC3\xA8ves", "e\xCC\x81l\xC3\xA8ves"},
    {"Roll: smit", "Roll- smit"},
    {"a:b:c", "a-b-c"},
    {" spaced ", " spaced "},
    {std::string(232, 'x'), std::string(232, 'x')},
};

// Names no file in the folder can have, each asked for again.
const std::vector<std::string> kRefusedExportNames = {"a/b", "../../etc/passwd", "c\\x",
                                                      std::string(240, 'x')};

class ExportNameAsTypedTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.paths.WorkingDir = dir / "vrs08";
        fs::create_directories(ws.paths.WorkingDir);
        fs::create_directories(dir / "lists");
        fs::create_directories(dir / "web");
        ws.paths.WebPath = (dir / "web").string() + "/";
        StudentRecord ann = Student("Baker Ann", "1001");
        ann.SetPhone("555-123-4567");
        OpenStudents({ann, Marker()}, 1);
        ws.settings.SchoolName = "Lincoln Middle School";
    }
    ListExportSave Save(ListExportKind kind, const std::string& name) {
        return SaveListExport(ws, {kind, dir / "lists", name, "0"});
    }
};

TEST_F(ExportNameAsTypedTest, AListExportNamesItsFileAsTypedAndSaysSo) {
    for (const TypedExportName& c : kTypedExportNames) {
        SCOPED_TRACE(c.typed);
        const ListExportSave csv = Save(ListExportKind::Csv, c.typed);
        EXPECT_EQ(csv.name, c.typed);
        EXPECT_EQ(csv.path, dir / "lists" / (c.file + ".csv"));
        EXPECT_EQ(Save(ListExportKind::Web, c.typed).path, dir / "web" / ("flag.XX" + c.file + ".txt"));

        fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};  // no headings; the notice
        fakes.prompter.messages.clear();
        const GroupListExportResult written =
            ExportGroupList(ws, {ListExportKind::Csv, csv.path}, {{{"", "Baker, Ann"}}, {}, ListSplit::None});
        ASSERT_EQ(written.error, 0);
        EXPECT_TRUE(fs::exists(csv.path));
        ASSERT_EQ(fakes.prompter.messages.size(), 2u);
        EXPECT_EQ(fakes.prompter.messages[1].text, "Your file has been stored at:\n" +
                                                       Utf8ToCp1252(csv.path.string()) +
                                                       "\n\nDouble click it there to launch Excel");
        fs::remove(csv.path);
    }
}

TEST_F(ExportNameAsTypedTest, OnlyANameNoFileCanHaveIsAskedForAgain) {
    for (ListExportKind kind : {ListExportKind::Csv, ListExportKind::Web}) {
        for (const std::string& name : kRefusedExportNames) {
            SCOPED_TRACE(name);
            fakes.prompter.prompts.clear();
            fakes.prompter.inputs = {std::string("Élèves.csv")};
            const ListExportSave saved = Save(kind, name);
            ASSERT_EQ(fakes.prompter.prompts.size(), 1u);
            EXPECT_EQ(fakes.prompter.prompts[0].title, "Missing File Name");
            EXPECT_EQ(saved.name, "Élèves");
            EXPECT_EQ(saved.path.filename().string(), kind == ListExportKind::Csv
                                                          ? std::string("Élèves.csv")
                                                          : std::string("flag.XXÉlèves.txt"));
        }
    }
}

TEST_F(ExportNameAsTypedTest, APhoneListNamesItsFileAsTyped) {
    for (const TypedExportName& c : kTypedExportNames) {
        SCOPED_TRACE(c.typed);
        PhoneExportRequest request;
        request.lines = {PhoneListLine("Baker, Ann", "1001      ")};
        request.header = std::string(kDefaultDialerHeader);
        request.fileName = c.typed + ".txt";
        request.hardCopy = false;
        fakes.prompter.answers = {MsgAnswer::Ok};
        fakes.prompter.messages.clear();
        const PhoneExportResult result = ExportPhoneList(ws, request);
        ASSERT_EQ(result.outcome, PhoneExportOutcome::Written);
        // The box's blanks around the name are dropped, as they always were.
        const fs::path file = dir / "PhoneDialer" / TrimBlanks(c.file + ".txt");
        EXPECT_EQ(result.exportPath, file);
        EXPECT_TRUE(fs::exists(file));
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text, std::string(kExportWritten) + Utf8ToCp1252(file.string()));
    }
    for (const std::string& name : kRefusedExportNames) {
        SCOPED_TRACE(name);
        PhoneExportRequest request;
        request.lines = {PhoneListLine("Baker, Ann", "1001      ")};
        request.fileName = name + ".txt";
        request.hardCopy = false;
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_EQ(ExportPhoneList(ws, request).outcome, PhoneExportOutcome::NoFileName);
        EXPECT_EQ(fakes.prompter.messages.back().text, kChooseFileName);
    }
}

}  // namespace
}  // namespace varsen::test
