// A journal left in the working folder is read as any outside file is: a
// name it holds stays inside its folder, a number is bounded by what the
// file can hold, and a journal of this version is closed by its check sum.
// Anything else is damage: the journal is set aside, the user is told, and
// nothing of it is written, inside the working folder or outside it. A
// journal that reads whole but no longer fits its files is set aside and
// told the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/JournalFormat.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class JournalTrustTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        WriteStudents({Student("Abbott Amy", "1"), Student("Baker Bo", "2"), Marker()});
        dir.Write("list.dat", "abc b1001\r\n");
        dir.Write("vrs.dat", "settings\r\n");
        dir.Write("staged.tmp", "staged\r\n");
        dir.Write("NotesVRS08/1/General.txt", "a note");
        outside.Write("victim.txt", "victim\r\n");
    }

    // The bytes of a journal as this version writes them.
    static std::string Bytes(const Journal& journal) {
        std::string bytes;
        PutJournal(journal, [&bytes](std::string_view piece) {
            bytes += piece;
            return 0;
        });
        return bytes;
    }
    // A journal of this version holding what `fill` puts in it.
    template <typename Fill>
    static std::string JournalOf(Fill fill) {
        Journal journal;
        journal.what = "Test: a change";
        fill(journal);
        return Bytes(journal);
    }
    // A text file journalled by the lines a change appends to what it held.
    static JournalText Appended(std::string name, const std::string& held, const std::string& lines) {
        JournalText text{std::move(name), held, held + lines};
        text.appends = true;
        return text;
    }
    // A name that climbs out of the working folder into `outside`.
    std::string Climbing(const std::string& name) const {
        return "../" + outside.Path().filename().string() + "/" + name;
    }
    // Every file under both folders with its bytes, but the event log and
    // the journals themselves.
    std::map<std::string, std::string> Everything() const {
        std::map<std::string, std::string> files;
        for (const fs::path& root : {dir.Path(), outside.Path()}) {
            for (const auto& entry : fs::recursive_directory_iterator(root)) {
                const std::string name = entry.path().filename().string();
                if (!entry.is_regular_file() || name == "Log.dat" || name.starts_with("maindata.journal") ||
                    name.starts_with("maindata.move"))
                    continue;
                files[entry.path().string()] = ReadFileBytes(entry.path()).value_or("?");
            }
        }
        return files;
    }

    TempDir outside;
};

// Every shape of a damaged journal the next start may find: each is set
// aside under its name and ".bad", the user is told it was damaged and the
// event log says so, and not one byte of any file changes.
TEST_F(JournalTrustTest, ADamagedJournalIsSetAsideToldAndNothingIsWritten) {
    // A record of the move as it stood and as the move leaves it.
    const std::string first = dir.Read("maindata.dat").substr(0, kStudentRecordLength);
    const std::string pair = first + first;
    const std::string record(kStudentRecordLength, 'x');
    auto patch = [&record](long n, FileIndex file = kStudents) {
        return [n, file, &record](Journal& j) {
            j.held.push_back(
                {file, n, std::nullopt, std::string_view(record).substr(0, kRecordLengths[file])});
        };
    };
    struct Case {
        std::string what;
        std::string file;  // the journal's name in the working folder
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a text file's name climbing out of the folder", "maindata.journal", JournalOf([&](Journal& j) {
             j.texts.push_back({Climbing("victim.txt"), "victim\r\n", "written"});
         })},
        {"a text file named by a whole path", "maindata.journal", JournalOf([&](Journal& j) {
             j.texts.push_back({(outside / "victim.txt").string(), "victim\r\n", "written"});
         })},
        {"a text file in a folder of the working folder", "maindata.journal", JournalOf([&](Journal& j) {
             j.texts.push_back({"NotesVRS08/1/General.txt", "a note", "written"});
         })},
        {"appended lines of a text file climbing out of the folder", "maindata.journal",
         JournalOf([&](Journal& j) {
             j.texts.push_back(Appended(Climbing("victim.txt"), "victim\r\n", "x\r\n"));
         })},
        {"appended lines of a text file climbing out by the other separator", "maindata.journal",
         JournalOf([&](Journal& j) {
             std::string name = Climbing("victim.txt");
             std::replace(name.begin(), name.end(), '/', '\\');
             j.texts.push_back(Appended(name, "victim\r\n", "x\r\n"));
         })},
        {"appended lines of a text file named by a whole path", "maindata.journal",
         JournalOf([&](Journal& j) {
             j.texts.push_back(Appended((outside / "victim.txt").string(), "victim\r\n", "x\r\n"));
         })},
        {"appended lines of a text file in a folder of the working folder", "maindata.journal",
         JournalOf([&](Journal& j) {
             j.texts.push_back(Appended("NotesVRS08/1/General.txt", "a note", "x\r\n"));
         })},
        {"a switch that keeps the student file outside", "maindata.journal", JournalOf([&](Journal& j) {
             j.switches.push_back({"maindata.dat", std::nullopt, Climbing("kept")});
         })},
        {"a switch that brings a file in from outside", "maindata.journal", JournalOf([&](Journal& j) {
             j.switches.push_back({"vrs.dat", Climbing("victim.txt"), ""});
         })},
        {"a switch that replaces a file outside", "maindata.journal", JournalOf([&](Journal& j) {
             j.switches.push_back({Climbing("victim.txt"), "staged.tmp", ""});
         })},
        {"a switch of the folder itself", "maindata.journal", JournalOf([&](Journal& j) {
             j.switches.push_back({"..", "staged.tmp", ""});
         })},
        {"a switch that keeps a file under a name no file can bear", "maindata.journal",
         JournalOf([&](Journal& j) {
             j.switches.push_back({"vrs.dat", "staged.tmp", std::string(300, 'k')});
         })},
        {"a switch that puts a file in the place of a folder", "maindata.journal", JournalOf([&](Journal& j) {
             j.switches.push_back({"NotesVRS08", "staged.tmp", ""});
         })},
        {"a text file that is a folder", "maindata.journal", JournalOf([&](Journal& j) {
             j.texts.push_back({"NotesVRS08", std::nullopt, "written"});
         })},
        {"a switch that puts a file in its own place", "maindata.journal", JournalOf([&](Journal& j) {
             j.switches.push_back({"list.dat", "LIST.DAT", "list.old"});
         })},
        {"a rename to a name no folder can bear", "maindata.journal", JournalOf([&](Journal& j) {
             j.renames.push_back({dir / "NotesVRS08" / "1", dir / "NotesVRS08" / std::string(300, '9')});
         })},
        {"two renames of one folder", "maindata.journal", JournalOf([&](Journal& j) {
             j.renames.push_back({dir / "NotesVRS08" / "1", dir / "NotesVRS08" / "2"});
             j.renames.push_back({dir / "NotesVRS08" / "1", dir / "NotesVRS08" / "3"});
         })},
        {"a rename that moves the student file out", "maindata.journal", JournalOf([&](Journal& j) {
             j.renames.push_back({dir / "maindata.dat", outside / "maindata.dat"});
         })},
        {"a rename out of the notes folder", "maindata.journal", JournalOf([&](Journal& j) {
             j.renames.push_back({dir / "NotesVRS08" / "1", outside / "1"});
         })},
        {"a rename inside a folder that is no notes folder", "maindata.journal", JournalOf([&](Journal& j) {
             j.renames.push_back({dir / "vrs.dat", dir / "other.dat"});
         })},
        {"a record 2^56 places on", "maindata.journal", JournalOf(patch(72057594037927936L))},
        {"an extension record 2^57 places on", "maindata.journal",
         JournalOf(patch(144115188075855872L, kExtensions))},
        {"a record a million places on", "maindata.journal", JournalOf(patch(1000000))},
        {"a record one past what the change could add", "maindata.journal", JournalOf(patch(5))},
        {"a record twice", "maindata.journal", JournalOf([&](Journal& j) {
             patch(4)(j);
             patch(4)(j);
         })},
        {"a journal of this version without its sum", "maindata.journal",
         [&] {
             std::string bytes = JournalOf([](Journal& j) {
                 j.texts.push_back({"list.dat", "abc b1001\r\n", "x"});
             });
             return bytes.substr(0, bytes.rfind('\t')) + "\r\n";
         }()},
        {"a journal without its title", "maindata.journal",
         "Change\tTest: a change\r\nText\tlist.dat\tzz\r\nWritten\t1\r\n"},
        {"a journal of nothing but a line no journal holds", "maindata.journal", "hello\r\n"},
        {"an empty journal", "maindata.journal", ""},
        {"a move whose count wraps", "maindata.move", "1,36028797018963969\r\n" + pair},
        {"a move whose last record is past the largest number", "maindata.move",
         "9223372036854775807,2\r\n" + pair + pair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write(c.file, c.bytes);
        const std::map<std::string, std::string> before = Everything();

        Workspace next;
        WireWorkspace(next);
        fakes.prompter.answers = {MsgAnswer::Ok};
        InterruptedChanges done;
        EXPECT_FALSE(Ends([&] { done = FinishInterruptedChanges(next); })) << "the start ended the program";
        EXPECT_EQ(done.finished, 0);
        EXPECT_EQ(done.setAside, 1);
        EXPECT_EQ(done.damaged, 1);
        EXPECT_EQ(Everything(), before);
        EXPECT_FALSE(fs::exists(dir / c.file));
        EXPECT_EQ(dir.Read(c.file + ".bad"), c.bytes);
        const std::vector<std::string> told = MessageTexts();
        EXPECT_EQ(told.size(), 1u);
        EXPECT_NE(told.empty()
                      ? std::string::npos
                      : told[0].find("could not be completed: its journal is damaged. Nothing more of it was "
                                     "written; its journal was kept as \"" +
                                     c.file + ".bad\""),
                  std::string::npos)
            << ::testing::PrintToString(told);
        const std::vector<std::string> log = Lines("Log.dat");
        EXPECT_NE(log.empty()
                      ? std::string::npos
                      : log.back().find("its journal is damaged; its journal was kept as " + c.file + ".bad"),
                  std::string::npos)
            << ::testing::PrintToString(log);
        fakes.prompter.messages.clear();
        fs::remove(dir / (c.file + ".bad"));
    }
}

// A journal that reads whole but whose files no longer fit it (they hold
// neither what the change found nor what it leaves) is set aside, nothing
// of it written, and the user is told which change did not happen, whether
// or not the change asked to be told of its finish. Lines appended to
// list.dat are journalled by the check sum and length of what it held.
TEST_F(JournalTrustTest, AJournalThatNoLongerFitsIsToldWhichChangeDidNotHappen) {
    const std::string held = dir.Read("list.dat");
    const std::string sum(SumText(SumOf(held)));
    const auto hex = [](std::string_view bytes) {
        std::string out;
        for (const unsigned char c : bytes) {
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 0xF];
        }
        return out;
    };
    // A journal of this version, closed by its count and sum, with one line
    // of lines appended.
    const auto appending = [&](const std::string& name, const std::string& heldSum,
                               const std::string& length) {
        std::string bytes = "Varsen change journal 3\r\nChange\tTest: a change\r\nText\t" + name + "\t" +
                            heldSum + "\t" + length + "\t" + hex("appended\r\n") + "\r\n";
        return bytes + "Written\t1\t" + JournalSum(bytes) + "\r\n";
    };
    const std::string size = std::to_string(held.size());
    const std::string noLongerHolds = "list.dat no longer holds what it changed";
    const std::string other = Student("Cole Cy", "3").Bytes();
    struct Case {
        std::string what;
        std::string bytes;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"a wrong sum", appending("list.dat", std::string(SumText(SumOf("xyz"))), size), noLongerHolds},
        {"a length one short", appending("list.dat", sum, std::to_string(held.size() - 1)), noLongerHolds},
        {"a length one long", appending("list.dat", sum, std::to_string(held.size() + 1)), noLongerHolds},
        {"a length of a million", appending("list.dat", sum, "1000000"), noLongerHolds},
        {"a length of 0", appending("list.dat", sum, "0"), noLongerHolds},
        {"the student file as the name", appending("maindata.dat", sum, size),
         "maindata.dat no longer holds what it changed"},
        {"a whole path as the name", appending((dir / "list.dat").string(), sum, size),
         "its journal is damaged"},
        {"a record that holds neither", JournalOf([&](Journal& j) {
             j.held.push_back({kStudents, 1, std::string_view(other), std::string_view(other)});
         }),
         "record 1 of maindata.dat no longer holds what it changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("maindata.journal", c.bytes);
        const std::map<std::string, std::string> before = Everything();

        Workspace next;
        WireWorkspace(next);
        fakes.prompter.answers = {MsgAnswer::Ok};
        const InterruptedChanges done = FinishInterruptedChanges(next);
        EXPECT_EQ(done.finished, 0);
        EXPECT_EQ(done.setAside, 1);
        EXPECT_EQ(Everything(), before);
        EXPECT_FALSE(fs::exists(dir / "maindata.journal"));
        EXPECT_EQ(dir.Read("maindata.journal.bad"), c.bytes);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{SetAsideMessage("Test: a change", c.why)});
        const std::vector<std::string> log = Lines("Log.dat");
        EXPECT_NE(log.empty() ? std::string::npos
                              : log.back().find("Test: a change that was interrupted was not finished, " +
                                                c.why + "; its journal was kept as maindata.journal.bad"),
                  std::string::npos)
            << ::testing::PrintToString(log);

        // Told once: the next start finds nothing to finish and says nothing.
        fakes.prompter.messages.clear();
        Workspace after;
        WireWorkspace(after);
        const InterruptedChanges again = FinishInterruptedChanges(after);
        EXPECT_EQ(again.setAside + again.finished, 0);
        EXPECT_TRUE(MessageTexts().empty());
        fs::remove(dir / "maindata.journal.bad");
    }
}

// What a change of this version may name is finished as before: a text
// file and a switch of plain names, lines appended to a file of a plain
// name (a request put in the outbox), a rename inside the notes folder, a
// record the change added at the end.
TEST_F(JournalTrustTest, AJournalThatStaysInsideItsFoldersIsFinished) {
    const std::string record = Student("Cole Cy", "3").Bytes();
    const std::string waiting =
        OutboxLine({"run-1", "10/15/2008", "9:00:00 AM", "EVE", "kim", {"x"}}) + "\r\n";
    const std::string queued =
        OutboxLine({"run-2", "10/15/2008", "9:00:01 AM", "EVE", "kim", {"y"}}) + "\r\n";
    dir.Write(std::string(kRequestOutboxFile), waiting);
    dir.Write("maindata.journal", JournalOf([&](Journal& j) {
                  j.held.push_back({kStudents, 4, std::nullopt, record});
                  j.texts.push_back({"list.dat", "abc b1001\r\n", "done\r\n"});
                  j.texts.push_back(Appended(std::string(kRequestOutboxFile), waiting, queued));
                  j.switches.push_back({"vrs.dat", "staged.tmp", "vrs.old"});
                  j.renames.push_back({dir / "NotesVRS08" / "1", dir / "NotesVRS08" / "9"});
              }));
    Workspace next;
    WireWorkspace(next);
    const InterruptedChanges done = FinishInterruptedChanges(next);
    EXPECT_EQ(done.finished, 1);
    EXPECT_EQ(done.damaged, 0);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Abbott Amy", "Baker Bo", "zzz zzz", "Cole Cy"}));
    EXPECT_EQ(dir.Read("list.dat"), "done\r\n");
    EXPECT_EQ(dir.Read(std::string(kRequestOutboxFile)), waiting + queued);
    EXPECT_EQ(dir.Read("vrs.dat"), "staged\r\n");
    EXPECT_EQ(dir.Read("vrs.old"), "settings\r\n");
    EXPECT_EQ(dir.Read("NotesVRS08/9/General.txt"), "a note");
    EXPECT_EQ(outside.Read("victim.txt"), "victim\r\n");
}

}  // namespace
}  // namespace varsen::test
