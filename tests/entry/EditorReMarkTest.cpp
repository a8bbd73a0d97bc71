/*
 * Checks how an editor's work list, MyWork.txt, is used to put the "E" mark back on student
 * records. The fixture opens a small student file as an editor's workstation would have it; each
 * case sets the role, the list and the shared Alt folder, calls ReMarkEditorWork, and compares the
 * count, the marks on disk, the list file and the log. A waiting "kim.put" means the list is still
 * needed; a reachable folder without it lets the list go.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "entry/EditorReMark.h"
#include "store/Workspace.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// An editor workstation whose record files the settings loader has just
// opened: five students, two of them with the same number.
struct EditorFixture : ::testing::Test {
    EditorFixture() {
        ws.platform = fakes.Wire();
        fs::create_directories(dir / "prog");
        fs::create_directories(dir / "work");
        ws.paths.BasePath = dir / "prog";
        ws.paths.WorkingDir = dir / "work";
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "kim";
        ws.paths.SharingPath = (dir / "share").string() + "/";
        fs::create_directories(dir / "share" / "Alt");
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_EQ(ws.store.students.Open(dir / "work" / "maindata.dat", kStudentRecordLength), 0);
        const char* numbers[] = {"1001", "1002", "1002", "", "1003"};
        for (int i = 0; i < 5; ++i) {
            StudentRecord r;
            r.SetStudentName("Student " + std::to_string(i + 1));
            r.SetStudentNumber(numbers[i]);
            ws.store.students.Write(i + 1, r.Bytes());
        }
        // The end marker sits in record 6, behind the students, and is not part of RecordCount.
        StudentRecord end;
        end.MakeEndMarker();
        ws.store.students.Write(6, end.Bytes());
        ws.store.RecordCount = 5;
    }
    // One character per record, in file order, read from the file; a blank is an unmarked record.
    std::string Marks() {
        std::string marks;
        for (long n = 1; n <= 5; ++n)
            marks += StudentRecord(ws.store.students.Read(n)).EditMark();
        return marks;
    }
    std::vector<std::string> Trace() const {
        return ReadTextLines(dir / "prog" / "StartUp.log").value_or(std::vector<std::string>{});
    }

    test::TempDir dir;
    test::FakePlatform fakes;
    // Declared last and so destroyed first, while the folder with its open files and the fakes
    // behind its platform still exist.
    Workspace ws;
};

TEST_F(EditorFixture, PendingBatchReMarksTheFirstRecordOfEachListedNumber) {
    dir.Write("share/Alt/kim.put", "batch\r\n");
    dir.Write("work/MyWork.txt", "1002      \r\n\r\n1003\r\n1002\r\n");
    ws.store.CurrentRecordNumber = 2;
    ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(2));

    // Of the four lines, the padded 1002 marks record 2 and 1003 marks record 5. The blank line
    // must not match record 4, whose number is empty, and the repeated 1002 neither counts again
    // nor moves on to record 3.
    EXPECT_EQ(ReMarkEditorWork(ws), 2u);
    EXPECT_EQ(Marks(), " E  E");
    // Record 2 is also the current student, so the copy in memory has to get the mark along with
    // the file.
    EXPECT_EQ(ws.store.CurrentStudent.EditMark(), "E");
    EXPECT_TRUE(fs::exists(dir / "work" / "MyWork.txt"));
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"Testing to see if we are an Editor", "YES we are an Editor"}));
}

TEST_F(EditorFixture, WorkListGoesOnlyWhenTheSharedFolderSaysTheBatchWasLoaded) {
    dir.Write("work/MyWork.txt", "1002\r\n");
    fs::remove_all(dir / "share" / "Alt");  // the shared folder cannot be reached
    EXPECT_EQ(ReMarkEditorWork(ws), 0u);
    EXPECT_TRUE(fs::exists(dir / "work" / "MyWork.txt"));

    // The folder is back and holds no batch, so only the role keeps the list here.
    ws.paths.NetUserStatus = "Publish";
    fs::create_directories(dir / "share" / "Alt");
    EXPECT_EQ(ReMarkEditorWork(ws), 0u);
    EXPECT_TRUE(fs::exists(dir / "work" / "MyWork.txt"));
    EXPECT_EQ(Trace().back(), "Testing to see if we are an Editor");

    // The role is compared without regard to letter case.
    ws.paths.NetUserStatus = "EDIT";
    EXPECT_EQ(ReMarkEditorWork(ws), 0u);
    EXPECT_FALSE(fs::exists(dir / "work" / "MyWork.txt"));
    EXPECT_EQ(Marks(), "     ");
}

}  // namespace
}  // namespace varsen
