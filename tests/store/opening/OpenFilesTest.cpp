/*
 * Runs OpenFiles, and the reload and hook that lead to it, on small data files written to a test
 * directory, then checks what is left on disk, in the workspace, in the logs and in the messages
 * shown to the user. A test writes its files, queues in fakes.prompter.answers one answer for each
 * message box it expects, opens, and reads the files back. Ends() tells whether the opening ended
 * the program instead of returning, which is how a rebuild or a missing file shows. The workspace
 * lives through a whole test, so a second opening starts with the record number, buffer and
 * messages the first one left, and loops clear what would blur the next round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "store/StoreFilesFixture.h"
#include "store/opening/OpenFiles.h"
#include "support/SchoolBuilder.h"

namespace varsen {
namespace {

class OpenFilesTest : public test::StoreFilesFixture {
protected:
    // Normal runs the full check, which may sort, re-mark or rebuild the student file. SkipCheck
    // only opens and counts, though it still writes an end marker that is missing.
    int Open(OpenMode mode = OpenMode::Normal) { return OpenFiles(ws, mode); }
    // Reads Log.dat afresh on every call and looks for the text inside single lines, because a log
    // line can carry more than the text looked for. A text that spans two lines is never found.
    bool LogHas(const std::string& text) const {
        for (const std::string& line : Lines("Log.dat")) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    // Builds students without an end marker behind them. Names rise with i, so the file is already
    // in name order: 0 gives "NameAa0 Kim", 27 gives "NameBb0 Kim", 199 gives "NameHr0 Kim". From
    // 676 on the letters start again at "NameAa1 Kim", which sorts before "NameZz0 Kim", so a
    // larger count would no longer be in order.
    static std::vector<StudentRecord> Students(int count) {
        std::vector<StudentRecord> records;
        for (int i = 0; i < count; ++i) {
            const std::string name = std::string("Name") + static_cast<char>('A' + i / 26 % 26) +
                                     static_cast<char>('a' + i % 26) + std::to_string(i / 676) + " Kim";
            records.push_back(Student(name, std::to_string(1000 + i)));
        }
        return records;
    }
};

TEST_F(OpenFilesTest, MissingEndMarkerIsWrittenBehindTheLastStudentAndLogged) {
    for (int count : {10, 200}) {
        SCOPED_TRACE(count);
        // LogHas must find the line of this round, not one left by the round before.
        std::filesystem::remove(dir / "Log.dat");
        WriteStudents(Students(count));
        fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(Open(), 0);
        EXPECT_EQ(ws.store.RecordCount, count);
        std::vector<std::string> names = NamesOnDisk();
        // One record more than was written: the marker was added once, behind the students, and
        // none of them was replaced by it.
        ASSERT_EQ(names.size(), static_cast<std::size_t>(count + 1));
        EXPECT_EQ(names.back(), "zzz zzz");
        // The marker is made from the last student's record: only the name differs.
        StudentRecord marker = OnDisk(count + 1);
        EXPECT_EQ(marker.StudentNumber(), OnDisk(count).StudentNumber());
        EXPECT_TRUE(LogHas("end of file marker was missing after record " + std::to_string(count) +
                           ", written as record " + std::to_string(count + 1)));
        // Students behind the last one may have gone with the marker: no copy can say.
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_NE(
            MessageTexts()[0].find("The student file ended after the record of " +
                                   TrimBlanks(OnDisk(count).StudentName()) +
                                   " without the end marker that closes it; the end marker was written. "
                                   "There is no copy of the student file"),
            std::string::npos)
            << MessageTexts()[0];
        // The next round expects exactly one message, so this one must not stay in the list.
        fakes.prompter.messages.clear();
        // The marker is written into the student file itself; a missing marker alone does not lead
        // to a rebuild.
        EXPECT_FALSE(FileExistsCi(dir.Path(), "fixdata.dat"));
    }
}

TEST_F(OpenFilesTest, LargeSchoolOpensWithoutARebuild) {
    test::BuiltSchool school = test::BuildSchool(dir.Path(), {.students = 3500, .entriesPerStudent = 24});
    // Guards the test itself: the counter is the number of the last extension record and counts
    // itself as 1, so a value above 1 means histories did spill. Otherwise the opening would have
    // no extension records to check.
    ASSERT_GT(school.lastExtension, 1);
    // An ASSERT inside the lambda leaves only the lambda, not the test, so whether the program
    // ended is kept and checked separately.
    bool ended = Ends([&] { ASSERT_EQ(Open(), 0); });
    EXPECT_FALSE(ended);
    EXPECT_EQ(ws.store.RecordCount, 3500);
    EXPECT_FALSE(FileExistsCi(dir.Path(), "fixdata.dat"));
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(NamesOnDisk().size(), 3501u);
}

// Each row gives a file, the mode it is opened in, the count expected and the names on disk
// afterwards. The count is the number of the last student's record, so an empty record standing
// among students is counted with them when the check is skipped.
TEST_F(OpenFilesTest, CountEndsOnTheLastStudentWhateverStandsAroundIt) {
    StudentRecord lowEmpty = Empty();
    lowEmpty.SetCode(1, 1);  // an empty record that is not past the end of anything
    StudentRecord accented = Student("x", "9");
    // A plain comparison with "zzz zzz" by byte would put this name behind the end marker and drop
    // the student from the count.
    accented.SetStudentName("\xD8rsted Anna");  // its first byte sorts above "z"
    struct Case {
        const char* name;
        std::vector<StudentRecord> records;
        OpenMode mode;
        // A file holding only the end marker counts 1, not 0, although no student stands in it.
        long count;
        // The names of all records in the file, markers included. A full check leaves the file as
        // long as it was: a student behind the marker moves up, and the record it leaves, like an
        // empty one behind the students, reads as a marker.
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"only the end marker", {Marker()}, OpenMode::Normal, 1, {"zzz zzz"}},
        {"marker, empty, marker behind the students",
         {Student("Abbott Amy"), Student("Baker Bo"), Marker(), Empty(), Marker()},
         OpenMode::Normal,
         2,
         {"Abbott Amy", "Baker Bo", "zzz zzz", "zzz zzz", "zzz zzz"}},
        {"an empty record among students, not checked",
         {Student("Abbott Amy"), Empty(), Student("Baker Bo"), Student("Cole Cy")},
         OpenMode::SkipCheck,
         4,
         {"Abbott Amy", "", "Baker Bo", "Cole Cy", "zzz zzz"}},
        {"a student standing after the end marker",
         {Student("Abbott Amy"), Marker(), Student("Cole Cy")},
         OpenMode::Normal,
         2,
         {"Abbott Amy", "Cole Cy", "zzz zzz", "zzz zzz"}},
        {"a name above z",
         {Student("Abbott Amy"), accented, Marker()},
         OpenMode::Normal,
         2,
         {"Abbott Amy", "\xD8rsted Anna", "zzz zzz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStudents(c.records);
        // A file without any end marker is told of (MissingEndMarkerIsWritten...).
        fakes.prompter.answers = {MsgAnswer::Ok};
        bool ended = Ends([&] { EXPECT_EQ(Open(c.mode), 0); });
        // Only the file without any marker uses up its answer. In the other rounds it is left over
        // and would otherwise be waiting for a message box it was not meant for.
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
        EXPECT_FALSE(ended);
        EXPECT_EQ(ws.store.RecordCount, c.count);
        EXPECT_EQ(NamesOnDisk(), c.after);
        EXPECT_FALSE(FileExistsCi(dir.Path(), "fixdata.dat"));
    }

    // Checked, an empty record among the students is a student's record
    // that was lost: the file is rebuilt without it, and the user is told
    // where it stood, after the end marker the file lacked.
    WriteStudents({Student("Abbott Amy"), lowEmpty, Student("Baker Bo"), Student("Cole Cy")});
    // Two boxes are expected in this order: first the missing end marker, then the blanked record.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { Open(); }));
    // The rebuilt file goes to fixdata.dat, with the students in the order they stood and one
    // marker at the end.
    EXPECT_EQ(NamesOnDisk("fixdata.dat"),
              (std::vector<std::string>{"Abbott Amy", "Baker Bo", "Cole Cy", "zzz zzz"}));
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_NE(
        MessageTexts()[1].find("Record 2 of the student file, between Abbott Amy and Baker Bo, had been "
                               "blanked, and there is no copy of the student file to put a student back "
                               "from."),
        std::string::npos)
        << MessageTexts()[1];
}

// Two openings are needed to get from a file with a hole to a sorted one. The first writes the
// students to fixdata.dat and ends the program; the second takes that file over and continues as a
// normal opening.
TEST_F(OpenFilesTest, NeverWrittenRecordAmongStudentsIsRebuiltKeepingEveryStudent) {
    WriteStudents({Student("Abbott Amy"), Empty(), Student("Cole Cy"), Marker(), Student("Baker Bo")});
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { Open(); }));
    // Baker Bo stood behind the end marker and is still kept. The rebuild follows file order, so
    // it comes after Cole Cy here and is sorted only by the next opening.
    EXPECT_EQ(NamesOnDisk("fixdata.dat"),
              (std::vector<std::string>{"Abbott Amy", "Cole Cy", "Baker Bo", "zzz zzz"}));
    // The record may have been a student's: the repair is told in a message that waits.
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with these words.
    EXPECT_EQ(fakes.prompter.messages[0].text.rfind("Minor File Repair: ", 0), 0u);

    // The next opening puts the rebuilt file in place and sorts it.
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Abbott Amy", "Baker Bo", "Cole Cy", "zzz zzz"}));
    EXPECT_EQ(ws.store.RecordCount, 3);
}

// A student file of zero bytes ends the program whatever the answer is. Yes first shows the
// rollback window, No shows nothing.
TEST_F(OpenFilesTest, EmptyStudentFileAsksForBackedUpDataAndEnds) {
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        dir.Write("maindata.dat", "");
        fakes.prompter.messages.clear();
        windows.shown.clear();
        fakes.prompter.answers = {answer};
        EXPECT_TRUE(Ends([&] { Open(); }));
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text,
                  "No records are found. Would you like to try backed up data?");
        EXPECT_EQ(fakes.prompter.messages[0].title, "Dr. VRS");
        EXPECT_EQ(fakes.prompter.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(windows.shown, answer == MsgAnswer::Yes ? std::vector<std::string>{"rollback"}
                                                          : std::vector<std::string>{});
        // The file must not stay open once the opening has given up on it.
        EXPECT_FALSE(ws.store.students.IsOpen());
    }
}

// An empty extension file has nothing to lose, so it is given a counter of 1 and the opening goes
// on. In a longer file the records behind the counter may hold histories, so the file is left
// alone and the program ends.
TEST_F(OpenFilesTest, ExtensionCounterBelowOneIsRepairedOnlyInAShortFile) {
    // The message about the failed repair quotes this number, so it has to be set before the
    // opening.
    ws.support.Phone = "555-0100";
    WriteStudents({Student("Abbott Amy"), Marker()});

    dir.Write("extend.dat", "");
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(dir.Read("extend.dat"), ExtensionRecord::Counter(1).Bytes());
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Error in extension file, attempting file repair.",
                                                        "File Repaired." + std::string(20, ' ')}));
    for (const MessageRequest& m : fakes.prompter.messages) {
        EXPECT_EQ(m.title, "VRS File Error");
        EXPECT_EQ(m.icon, MsgIcon::Critical);
    }

    fakes.prompter.messages.clear();
    // Three blank records: the counter holds no number and so reads as below one, but the file is
    // too long to be started again.
    dir.Write("extend.dat", std::string(3 * kExtensionRecordLength, ' '));
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { Open(); }));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "Error in extension file, attempting file repair.",
                  "Extension file repair was NOT successfull. Please call 555-0100 for assistance."}));
    EXPECT_EQ(fakes.prompter.messages.back().icon, MsgIcon::Exclamation);
    // The failed repair must leave every byte as it was.
    EXPECT_EQ(dir.Read("extend.dat"), std::string(3 * kExtensionRecordLength, ' '));
}

// The counter is the number of the last extension record, and the counter record itself is number
// 1. With three records behind it the last one is 4, so counters of 1 and 3 are raised to 4, while
// 4 stays. A counter of 9 is ahead of the file and stays too, as the opening only ever raises it
// here.
TEST_F(OpenFilesTest, ExtensionCounterBehindTheFileIsRaisedToItsRecordsAndLogged) {
    WriteStudents({Student("Abbott Amy"), Marker()});
    const std::string inUse(kExtensionRecordLength, 'x');
    struct Case {
        long counter;
        int records;  // besides the counter
        long expected;
    };
    for (const Case& c : {Case{1, 3, 4}, Case{3, 3, 4}, Case{4, 3, 4}, Case{9, 3, 9}}) {
        SCOPED_TRACE(c.counter);
        std::filesystem::remove(dir / "Log.dat");
        std::string file = ExtensionRecord::Counter(c.counter).Bytes();
        for (int i = 0; i < c.records; ++i)
            file += inUse;
        dir.Write("extend.dat", file);
        ASSERT_EQ(Open(), 0);
        // The raised value must stand both in memory and on disk; if they differed, the next
        // history to spill would go by a number the file does not hold.
        EXPECT_EQ(ws.store.CurrentExtension.CounterValue(), c.expected);
        EXPECT_EQ(ExtensionRecord(dir.Read("extend.dat").substr(0, kExtensionRecordLength)).CounterValue(),
                  c.expected);
        // A line is logged exactly when the counter changed, so the rounds with 4 and 9 must leave
        // none.
        EXPECT_EQ(LogHas("extension counter " + std::to_string(c.counter) + " was below"),
                  c.expected != c.counter);
        // Only the counter record may be rewritten; the history records behind it keep their
        // bytes.
        EXPECT_EQ(dir.Read("extend.dat").substr(kExtensionRecordLength), file.substr(kExtensionRecordLength));
        EXPECT_TRUE(fakes.prompter.messages.empty());
    }
}

// A counter record that lost bytes is counted again from what is left; a
// number its stray digits still say counts only where a count can be one,
// or the file would take no record more.
TEST_F(OpenFilesTest, ALostCounterRecordCountsNoNumberPastTheLargestCount) {
    WriteStudents({Student("Abbott Amy"), Marker()});
    const std::string inUse(kExtensionRecordLength, 'x');
    // None of these can be a count: two are past the largest one and the last is below one. What
    // is left is the file itself, a counter and two records, which gives 3.
    for (const std::string digits : {"123456", "10000", "-5"}) {
        SCOPED_TRACE(digits);
        // The digits stand at the start of the record and NUL bytes fill the rest, as in a record
        // that lost most of its content.
        std::string counter = digits + std::string(kExtensionRecordLength - digits.size(), '\0');
        dir.Write("extend.dat", counter + inUse + inUse);
        std::filesystem::remove(dir / "RX.dat");
        fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(Open(), 0);
        EXPECT_EQ(ExtensionRecord(dir.Read("extend.dat").substr(0, kExtensionRecordLength)).CounterValue(),
                  3);
        // The next round writes extend.dat anew, which must not happen under files still open from
        // this one.
        CloseAllFiles(ws);
        fakes.prompter.messages.clear();
    }
}

// A temporary file is removed only if it was last written before this program started, since a
// newer one may belong to a writer still at work. SkipCheck leaves even the old ones, which is why
// that mode runs first.
TEST_F(OpenFilesTest, TempFilesOfWritersKilledBeforeThisStartAreRemovedOnANormalOpening) {
    WriteStudents({Student("Abbott Amy"), Marker()});
    const auto beforeStart = ProgramStartTime() - std::chrono::hours(1);
    for (OpenMode mode : {OpenMode::SkipCheck, OpenMode::Normal}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::filesystem::remove(dir / "Log.dat");
        for (const char* name : {".maindata.dat.tmp4242", ".VRalias.dat.tmp17"}) {
            dir.Write(name, "half written");
            // A file just written would count as newer than the program's start, so its time is
            // set back by an hour.
            std::filesystem::last_write_time(dir / name, beforeStart);
        }
        dir.Write(".vrs.dat.tmp4243", "being written");  // written since this program started
        ASSERT_EQ(Open(mode), 0);
        const bool removed = mode == OpenMode::Normal;
        // The file must exist exactly when it was not to be removed, so the two values have to
        // differ.
        EXPECT_NE(std::filesystem::exists(dir / ".maindata.dat.tmp4242"), removed);
        EXPECT_NE(std::filesystem::exists(dir / ".VRalias.dat.tmp17"), removed);
        EXPECT_TRUE(std::filesystem::exists(dir / ".vrs.dat.tmp4243"));
        // The count covers the two old files; the one written since the start is not in it.
        EXPECT_EQ(LogHas("removed 2 temporary files of unfinished writes"), removed);
    }
}

TEST_F(OpenFilesTest, MissingFilesShowTheirWindowsAndEnd) {
    WriteStudents({Student("Abbott Amy"), Marker()});
    std::filesystem::remove(dir / "extend.dat");
    EXPECT_TRUE(Ends([&] { Open(); }));
    EXPECT_EQ(windows.shown, std::vector<std::string>{"verification"});

    windows.shown.clear();
    // With extend.dat back in place, the missing staff file alone is what ends the next opening.
    dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
    std::filesystem::remove(dir / "teacher.dat");
    EXPECT_TRUE(Ends([&] { Open(); }));
    EXPECT_EQ(windows.shown, std::vector<std::string>{"verification"});

    // A staff file without its end line is rewritten and the program ends.
    dir.Write("teacher.dat", "ababc\r\n");
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { Open(); }));
    // The staff row that was there is kept and the end line "zzzzzz" is added behind it, so the
    // opening further down gets past this point.
    EXPECT_EQ(Lines("teacher.dat"), (std::vector<std::string>{"ababc", "zzzzzz"}));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "Your teacher data file needed to be repaired. Please restart your program"});

    // The rebuilt file left by a repair takes the student file's place.
    WriteStudents({Student("Abbott Amy"), Marker()});
    std::string rebuilt = Student("Baker Bo").Bytes() + Student("Cole Cy").Bytes() + Marker().Bytes();
    // The rebuilt file holds other students than maindata.dat, so the names read back show which
    // of the two was used.
    dir.Write("fixdata.dat", rebuilt);
    ASSERT_EQ(Open(), 0);
    EXPECT_FALSE(FileExistsCi(dir.Path(), "fixdata.dat"));
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Baker Bo", "Cole Cy", "zzz zzz"}));
    EXPECT_EQ(ws.store.RecordCount, 2);
    // The end line is not a staff row. The key is the first two characters of "ababc".
    ASSERT_EQ(ws.staff.rows.size(), 1u);
    EXPECT_EQ(ws.staff.rows[0].key, "ab");
}

// VRalias.dat holds five titles, alias.dat only the last four, so its titles get "All Star" put
// before them and are saved as VRalias.dat. Where both exist VRalias.dat wins. A VRalias.dat with
// too few lines is deleted with a message and the defaults apply.
TEST_F(OpenFilesTest, RatingTitlesComeFromVRaliasOrTheOldFile) {
    WriteStudents({Student("Abbott Amy"), Marker()});
    const std::array<std::string, 5> defaults{"All Star", "Varsen One", "Varsen Two", "Varsen Three",
                                              "Varsen Four"};
    const std::string five = "Top\r\nL1\r\nL2\r\nL3\r\nL4\r\n";
    struct Case {
        const char* name;
        const char* vralias;  // nullptr: no such file
        const char* alias;
        std::array<std::string, 5> titles;
        // Whether VRalias.dat exists after the opening: false where there was nothing to take
        // titles from or the file was short and deleted.
        bool vraliasAfter;
        bool message;
    };
    const std::vector<Case> cases = {
        {"neither file", nullptr, nullptr, defaults, false, false},
        {"VRalias.dat", five.c_str(), nullptr, {"Top", "L1", "L2", "L3", "L4"}, true, false},
        {"alias.dat only",
         nullptr,
         "A1\r\nA2\r\nA3\r\nA4\r\n",
         {"All Star", "A1", "A2", "A3", "A4"},
         true,
         false},
        {"both", five.c_str(), "A1\r\nA2\r\nA3\r\nA4\r\n", {"Top", "L1", "L2", "L3", "L4"}, true, false},
        {"short VRalias.dat", "Top\r\nL1\r\n", nullptr, defaults, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "VRalias.dat");
        std::filesystem::remove(dir / "alias.dat");
        fakes.prompter.messages.clear();
        if (c.vralias)
            dir.Write("VRalias.dat", c.vralias);
        if (c.alias)
            dir.Write("alias.dat", c.alias);
        if (c.message)
            fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(Open(), 0);
        EXPECT_EQ(ws.settings.VarsenAliases, c.titles);
        // The old file is gone after the opening in every case, also where its titles were not
        // used.
        EXPECT_FALSE(FileExistsCi(dir.Path(), "alias.dat"));
        EXPECT_EQ(FileExistsCi(dir.Path(), "VRalias.dat"), c.vraliasAfter);
        // A complete VRalias.dat is only read, so its bytes must be unchanged.
        if (c.vralias && c.vraliasAfter) {
            EXPECT_EQ(dir.Read("VRalias.dat"), c.vralias);
        }
        if (c.message) {
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(
                fakes.prompter.messages[0].text,
                "There is an error in the file that stores your Varsen Alias titles. It is being deleted. "
                "Your titles will be reset to the VRS defaults. Use Site Editor Option #1 to retitle your "
                "Varsens.");
        } else {
            EXPECT_TRUE(fakes.prompter.messages.empty());
        }
    }
}

// The default titles name the levels by the school's rating term; titles
// a file holds in the other form of the term read in the school's own, and
// a school's own titles stay as they are.
TEST_F(OpenFilesTest, TheDefaultRatingTitlesWriteTheSchoolsRatingTerm) {
    WriteStudents({Student("Abbott Amy"), Marker()});
    ws.settings.VarsenTerm = "Varsenne";
    const std::array<std::string, 5> varsenne{"All Star", "Varsenne One", "Varsenne Two", "Varsenne Three",
                                              "Varsenne Four"};
    struct Case {
        const char* vralias;  // nullptr: no such file
        std::array<std::string, 5> titles;
    };
    // The last row mixes both kinds: "Varsen One" is a default title and takes the school's term,
    // while "Top" and "L2" to "L4" are the school's own and stay.
    const std::vector<Case> cases = {
        {nullptr, varsenne},
        {"All Star\r\nVarsen One\r\nVarsen Two\r\nVarsen Three\r\nVarsen Four\r\n", varsenne},
        {"Top\r\nVarsen One\r\nL2\r\nL3\r\nL4\r\n", {"Top", "Varsenne One", "L2", "L3", "L4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vralias ? c.vralias : "no file");
        std::filesystem::remove(dir / "VRalias.dat");
        if (c.vralias)
            dir.Write("VRalias.dat", c.vralias);
        ASSERT_EQ(Open(), 0);
        EXPECT_EQ(ws.settings.VarsenAliases, c.titles);
    }
}

// Opens the same unsorted file twice, first with SkipCheck and then with the full check, so that
// what the second one changes can only come from the check: the sorting, the edit mark going from
// E to W, and the trace of its steps.
TEST_F(OpenFilesTest, FullCheckTracesSortsAndRestartsTheTimers) {
    ws.paths.BasePath = dir.Path();
    ws.StartUpTrace = true;
    dir.Write("testBench", "");
    dir.Write("bump.tmp", "");
    StudentRecord edited = Student("Cole Cy", "3");
    edited.SetEditMark("E");
    WriteStudents({Student("Baker Bo", "2"), Student("Abbott Amy", "1"), edited, Marker()});

    // Skip check: opened and counted, nothing sorted or re-marked.
    ASSERT_EQ(Open(OpenMode::SkipCheck), 0);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Baker Bo", "Abbott Amy", "Cole Cy", "zzz zzz"}));
    EXPECT_EQ(OnDisk(3).EditMark(), "E");
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_EQ(ws.store.CurrentExtension, ExtensionRecord::Counter(1));
    EXPECT_FALSE(ws.staff.rows.empty());
    // The timers are stopped before the opening and started again after it, once each, also when
    // the check is skipped.
    EXPECT_EQ(timers.calls, "stop start ");
    EXPECT_FALSE(FileExistsCi(dir.Path(), "bump.tmp"));

    // Drops the trace of the first opening, so the lines compared below belong to the full check
    // alone.
    std::filesystem::remove(dir / "StartUp.log");
    ASSERT_EQ(Open(OpenMode::Normal), 0);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Abbott Amy", "Baker Bo", "Cole Cy", "zzz zzz"}));
    EXPECT_EQ(OnDisk(3).EditMark(), "W");
    // The order matters: files are closed first, then the extensions are verified, and only then
    // is the name order checked, which reads and merges histories held in them.
    EXPECT_EQ(Lines("StartUp.log"),
              (std::vector<std::string>{
                  "OpenFiles had closed all files", "Log restarted", "OpenFiles is calling VerifyExtensions",
                  "returned to OpenFiles from sub VerifyExtensions", "OpenFiles is calling sub CheckOrder",
                  "Returned to OpenFiles from sub CheckOrder"}));
    const std::vector<std::string> log = Lines("Log.dat");
    ASSERT_FALSE(log.empty());
    // The last line is written on leaving OpenFiles and the one before it on leaving CheckOrder,
    // so the check ran inside the opening.
    EXPECT_NE(log.back().find("TestBench:Exit OpenFiles - "), std::string::npos) << log.back();
    EXPECT_NE(log[log.size() - 2].find("TestBench:Exit CheckOrder - "), std::string::npos);
}

// SkipCheck must leave the notice, the sharing status and safeNet.bkp alone. The full check with
// an archive set shows the notice, removes the file and clears the status, so the workstation no
// longer acts as publisher.
TEST_F(OpenFilesTest, ArchiveNoticeOnlyOnAFullCheck) {
    WriteStudents({Student("Abbott Amy"), Marker()});
    ws.dates.Archive = "vrs25";
    ws.paths.NetUserStatus = "Publish";
    dir.Write("safeNet.bkp", "x");
    ASSERT_EQ(Open(OpenMode::SkipCheck), 0);
    EXPECT_TRUE(windows.shown.empty());
    EXPECT_EQ(ws.paths.NetUserStatus, "Publish");

    ASSERT_EQ(Open(OpenMode::Normal), 0);
    EXPECT_EQ(windows.shown,
              std::vector<std::string>{"archive:[vrs25]\rclose this program and relaunch VRS to "
                                       "return to your current data"});
    // The lookup ignores case, so this finds the file written above as safeNet.bkp.
    EXPECT_FALSE(FileExistsCi(dir.Path(), "safenet.bkp"));
    EXPECT_EQ(ws.paths.NetUserStatus, "");
}

// The record held in memory is compared by name with the one now at its number. If they differ,
// the file is searched for the name, and both the number and the buffer are set to where it was
// found.
TEST_F(OpenFilesTest, HeldRecordThatMovedIsFoundByNameAndLogged) {
    const std::string ruth = Student("Lane Ruth").StudentName();
    WriteStudents({Student("Abbott Amy"), Student("Kay Kit"), Student("Lane Ruth", "7"), Marker()});
    ws.store.CurrentStudent = Student("Lane Ruth", "7");
    ws.store.CurrentRecordNumber = 2;  // another workstation added Kay Kit before it
    dir.Write("Log.dat", "");          // an existing log: the opening adds only its own lines
    ASSERT_EQ(Open(OpenMode::SkipCheck), 0);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 3);
    EXPECT_EQ(ws.store.CurrentStudent, OnDisk(3));
    std::vector<std::string> log = Lines("Log.dat");
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], RuleLine(25));
    EXPECT_NE(log[1].find("Sharing Conflict in OpenFiles:"), std::string::npos);
    EXPECT_EQ(log[2], "Holding: " + ruth + " became: " + Student("Kay Kit").StudentName());
    EXPECT_EQ(log[3], "Searching for match");
    EXPECT_EQ(log[4], "Match found was:  2 is now:  3");
    EXPECT_EQ(log[5], RuleLine(24));
    EXPECT_TRUE(fakes.prompter.messages.empty());

    // Held in place: nothing is logged, the buffer is what the file holds.
    dir.Write("Log.dat", "");
    // The name still matches record 3, so there is no conflict, yet the buffer is read again from
    // the file: a change held only in memory does not survive an opening.
    ws.store.CurrentStudent.SetPhone("stale");
    ASSERT_EQ(Open(OpenMode::SkipCheck), 0);
    EXPECT_EQ(ws.store.CurrentStudent, OnDisk(3));
    EXPECT_TRUE(Lines("Log.dat").empty());
}

// A held name beginning with É (cp1252 0xC9, above "zzz") is a student's,
// not an end marker's.
TEST_F(OpenFilesTest, HeldRecordOfANameBeginningWithAnAccentedLetterIsFoundAgain) {
    // The name is converted because the student file holds cp1252, where É is a single byte.
    const std::string edouard = Utf8ToCp1252("Édouard Eve");
    WriteStudents({Student("Abbott Amy"), Student("Kay Kit"), Student(edouard, "7"), Marker()});
    ws.store.CurrentStudent = Student(edouard, "7");
    ws.store.CurrentRecordNumber = 2;  // another workstation added Kay Kit before it
    ASSERT_EQ(Open(OpenMode::SkipCheck), 0);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 3);
    EXPECT_EQ(ws.store.CurrentStudent, OnDisk(3));
    EXPECT_TRUE(LogHas("Holding: " + Student(edouard).StudentName() + " became: "));
    EXPECT_TRUE(LogHas("Match found was:  2 is now:  3"));
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

TEST_F(OpenFilesTest, HeldRecordThatVanishedWarnsAndLeavesNoCurrentStudent) {
    WriteStudents({Student("Abbott Amy"), Student("Kay Kit"), Marker()});
    ws.store.CurrentStudent = Student("Lane Ruth", "7");
    ws.store.CurrentRecordNumber = 2;
    dir.Write("Log.dat", "");
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(Open(OpenMode::SkipCheck), 0);
    // Zero means no current student, so nothing later can be saved over the record that took the
    // place of the lost one.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& m = fakes.prompter.messages[0];
    EXPECT_EQ(
        m.text,
        "Unfortunately, another user on your network has altered the record you are working on. You should "
        "probably stop what you are doing now and start again.");
    EXPECT_EQ(m.title, "Sharing Conflict");
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(Lines("Log.dat")[4], "No match was found, warning user.");
    // Nothing of the students was overwritten.
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Abbott Amy", "Kay Kit", "zzz zzz", "zzz zzz"}));

    // A held number of 0, or a held end marker, skips the check.
    for (long held : {0L, 2L}) {
        fakes.prompter.messages.clear();
        // Each round meets one condition only: number 0 with a student's name in the buffer, then
        // number 2 with an end marker in it. No answer is queued, as neither may lead to a
        // message.
        ws.store.CurrentStudent = held == 0 ? Student("Lane Ruth") : Marker();
        ws.store.CurrentRecordNumber = held;
        ASSERT_EQ(Open(OpenMode::SkipCheck), 0);
        EXPECT_TRUE(fakes.prompter.messages.empty());
    }
}

// Notes the calls in one list and copies nothing, so a test can check the order of the calls as
// well as their paths.
class RecordingDownloads : public Downloads {
public:
    void DDRS(Workspace&) override { calls.push_back("DDRS"); }
    void CopyDataFiles(Workspace&, const std::filesystem::path& from,
                       const std::filesystem::path& to) override {
        calls.push_back("copy " + from.string() + " > " + to.string());
    }
    std::vector<std::string> calls;
};

// A reload replaces the data files, so it must do nothing while a student is being worked on: no
// download, no touch of the timers, no file opened. With the number at 0 it calls DDRS, copies
// from the sharing path to the data directory and then opens the files, in that order.
TEST_F(OpenFilesTest, ReloadAfterCopyNeverRunsUnderACurrentStudent) {
    RecordingDownloads downloads;
    ws.downloads = &downloads;
    ws.paths.SharingPath = "/shared";
    WriteStudents({Student("Abbott Amy"), Marker()});
    ws.store.CurrentRecordNumber = 1;
    ReloadAfterCopy(ws);
    EXPECT_TRUE(downloads.calls.empty());
    EXPECT_EQ(timers.calls, "");
    EXPECT_FALSE(ws.store.students.IsOpen());

    ws.store.CurrentRecordNumber = 0;
    ReloadAfterCopy(ws);
    EXPECT_EQ(downloads.calls, (std::vector<std::string>{"DDRS", "copy /shared > " + dir.Path().string()}));
    EXPECT_TRUE(ws.store.students.IsOpen());
    EXPECT_EQ(ws.store.RecordCount, 1);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

// WireOpenFiles sets the hook through which other code opens the files without calling OpenFiles
// directly; called that way it has to open and return just as the function does.
TEST_F(OpenFilesTest, WiredHookOpensTheFiles) {
    WriteStudents({Student("Abbott Amy"), Marker()});
    WireOpenFiles(ws);
    ASSERT_TRUE(ws.openFiles);
    EXPECT_EQ(ws.openFiles(ws, OpenMode::SkipCheck), 0);
    EXPECT_TRUE(ws.store.extensions.IsOpen());
}

}  // namespace
}  // namespace varsen
