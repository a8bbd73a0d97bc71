/*
 * Merges students from another file into the student file, either a whole maindata.mrg with
 * MergeAll or one record at a time with MergeData over a folder that plays the removable medium.
 * Each test opens a small student file, scripts the prompter's inputs and answers, runs the merge
 * and then reads the files back from disk. MergeData has no direction argument: what waits on the
 * medium decides whether it exports or imports, so the order of the calls within a test matters.
 * The source file is renamed or removed once it has been dealt with, which keeps it from being
 * merged again.
 */
#include "maintenance/RecordMerge.h"

#include <gtest/gtest.h>

#include "store/StoreFilesFixture.h"
#include "store/records/HistoryWalk.h"

namespace varsen::test {
namespace {

using Cells = std::vector<std::string>;

class RecordMergeTest : public StoreFilesFixture {
protected:
    // Joins the cells from the front of the history and fills the rest with '/', as the field has
    // a fixed length. Cells beyond kHistoryLength would be cut off silently, so a test must not
    // pass more than fit.
    static StudentRecord WithHistory(const std::string& name, const std::string& number, const Cells& cells) {
        StudentRecord r = Student(name, number);
        std::string history;
        for (const std::string& c : cells)
            history += c;
        history.resize(kHistoryLength, '/');
        r.SetHistory(history);
        return r;
    }
    // Adds no end marker of its own; a test that wants one in the merge file puts it among the
    // records.
    static std::string Bytes(const std::vector<StudentRecord>& records) {
        std::string bytes;
        for (const StudentRecord& r : records)
            bytes += r.Bytes();
        return bytes;
    }
    // Gives the events of record n, counted from 1, including those that went to the extension
    // file, so a test need not know where the history was split.
    Cells Events(long n) const { return ChainEvents(ws, n); }
};

// A student known by number takes the other history, spilling into the
// extension file; an unknown one is added; a blank number matches no other
// blank number; end markers, blank records and link cells stay behind.
TEST_F(RecordMergeTest, MergeAllMergesKnownStudentsAndAddsTheOthers) {
    OpenStudents({WithHistory("Adams Ann", "1001", DetentionDays(5, 5)),
                  WithHistory("Baker Bob", "1002", DetentionDays(30, 10)),
                  WithHistory("Evans Eve", "", DetentionDays(7, 7)), Marker()},
                 3);
    // The link cell at the end refers to an extension record of the other file. Carried over, it
    // would point into this file's extensions, at a record that has nothing to do with the
    // student.
    Cells otherBaker = DetentionDays(60, 40);
    otherBaker.push_back("EXTE0005");
    Cells chen = DetentionDays(4, 3);
    chen.push_back("EXTE0007");
    // The marker carries a history of its own and is followed by a blank record. Both are counted
    // as skipped, so reading does not stop at the marker.
    StudentRecord marker = WithHistory("", "", DetentionDays(2, 2));
    marker.MakeEndMarker();
    dir.Write("maindata.mrg",
              Bytes({WithHistory("Baker Bob", "1002", otherBaker), WithHistory("Chen Cy", "1003", chen),
                     WithHistory("Ford Fay", "", DetentionDays(8, 8)), marker, Student("")}));

    const std::string mergeFile = dir.Read("maindata.mrg");
    fakes.prompter.answers = {MsgAnswer::Ok};
    const MergeAllResult result = MergeAll(ws);
    EXPECT_EQ(result.fileError, 0);
    // Of the five records Baker Bob is merged, Chen Cy and Ford Fay are added, and the marker and
    // the blank record are skipped: 1 + 2 + 2.
    EXPECT_EQ(result.merged, 1);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.skipped, 2);
    // The user is told what was merged, and the file is kept aside, not to be merged again.
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "maindata.mrg was merged into the student file: students found here and given the entries "
                  "they lacked: 1; students added: 2; maindata.mrg was kept as maindata.mrg.merged. The "
                  "program will now close; start it again to put the added students into name order."});
    EXPECT_FALSE(std::filesystem::exists(dir / "maindata.mrg"));
    EXPECT_EQ(dir.Read("maindata.mrg.merged"), mergeFile);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Adams Ann", "Baker Bob", "Evans Eve", "Chen Cy",
                                                       "Ford Fay", "zzz zzz"}));
    // The other file's 40 entries come first and the 10 already here follow, 50 in all, with the
    // link cell gone.
    Cells merged = DetentionDays(60, 40);
    const Cells own = DetentionDays(30, 10);
    merged.insert(merged.end(), own.begin(), own.end());
    EXPECT_EQ(Events(2), merged);
    EXPECT_GT(ExtensionRecord(ws.store.extensions.Read(1)).CounterValue(), 1);
    EXPECT_EQ(Events(4), DetentionDays(4, 3));
    EXPECT_EQ(OnDisk(4).History().find("EXTE"), std::string::npos);
    EXPECT_EQ(Events(3), DetentionDays(7, 7)) << "a blank number is matched by name only";
}

// Merge All is one change, which also keeps maindata.mrg aside: stopped at
// any of its writes, the next start finds the merge whole (and says so) or
// not begun with maindata.mrg still waiting, never a student half merged;
// once merged, the file is not there to be merged a second time.
TEST_F(RecordMergeTest, MergeAllStoppedAtAnyWriteIsWholeAndNeverMergedTwice) {
    // Puts everything back to the same start before a run. Both stores are closed before their
    // files are written anew, the extension counter goes back to 1, and the file kept aside by an
    // earlier run is removed.
    auto reset = [&] {
        ws.store.students.Close();
        ws.store.extensions.Close();
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        std::filesystem::remove(dir / "maindata.mrg.merged");
        OpenStudents({WithHistory("Adams Ann", "1001", DetentionDays(5, 5)),
                      WithHistory("Baker Bob", "1002", DetentionDays(30, 10)), Marker()},
                     2);
        dir.Write("maindata.mrg", Bytes({WithHistory("Baker Bob", "1002", DetentionDays(60, 40)),
                                         WithHistory("Ford Fay", "", DetentionDays(8, 8))}));
    };
    // Takes all four files as one string to compare. A missing file is shown as "-", so that it
    // differs from one that is there but empty.
    auto files = [&] {
        std::string all = dir.Read("maindata.dat") + dir.Read("extend.dat");
        for (const char* name : {"maindata.mrg", "maindata.mrg.merged"})
            all += std::string("|") + name + ":" +
                   (std::filesystem::exists(dir / name) ? dir.Read(name) : std::string("-"));
        return all;
    };
    const StopPoints points = ExpectWholeOrNone(reset, [&] { MergeAll(ws); }, files, {MsgAnswer::Ok});
    // Guards against an empty proof: there must be several writes to stop at, and at least one
    // stop that the next start finishes.
    EXPECT_GE(points.writes, 4u);
    EXPECT_GT(points.finished, 0u);
    EXPECT_EQ(
        points.told,
        std::vector<std::string>{
            "The program stopped while it was merging maindata.mrg into the student file. The merge was "
            "completed when the program started again: students found here and given the entries they "
            "lacked: 1; students added: 1; maindata.mrg was kept as maindata.mrg.merged. There is no "
            "need to merge it again."});

    reset();
    fakes.prompter.answers = {MsgAnswer::Ok};
    MergeAll(ws);
    const std::string merged = files();
    // The second call finds no maindata.mrg, so it must report a file error and leave every byte
    // as the first call left it.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_NE(MergeAll(ws).fileError, 0);
    EXPECT_EQ(files(), merged);
}

TEST_F(RecordMergeTest, MergeDataExportsThenImportsThroughTheMedium) {
    OpenStudents({Student("Baker Bob", "2"), Student("Chen Cy", "3"), Marker()}, 2);
    std::filesystem::create_directory(dir / "media");
    ws.paths.RemovableFolder = dir / "media";

    // Nothing waits on the medium: the chosen student is exported.
    fakes.prompter.inputs = {std::string("2")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    MergeData(ws);
    EXPECT_EQ(fakes.prompter.messages.back().title, OnDisk(2).StudentName());
    EXPECT_EQ(dir.Read("media/merge.tmp"), OnDisk(2).Bytes());

    // Pressed again, the record waiting there is offered for import.
    fakes.prompter.answers = {MsgAnswer::Ok};
    // Replaces the exported Chen Cy with a student this file does not know, so that the import has
    // someone to add. Able Al goes in at his place by name, which makes him record 1 and moves
    // Baker Bob to record 2.
    dir.Write("media/merge.tmp", Student("Able Al", "9").Bytes());
    MergeData(ws);
    EXPECT_EQ(fakes.prompter.messages.back().text, "Inport this student's record?");
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Able Al", "Baker Bob", "Chen Cy", "zzz zzz"}));
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "media" / "merge.tmp"));

    // A record exported from this file comes back as the same student: refused, and said so.
    fakes.prompter.inputs = {std::string("2")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    MergeData(ws);
    fakes.prompter.answers = {MsgAnswer::Ok};
    MergeData(ws);
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "Baker Bob [2] is in the student file already, so the record on the disk was not imported. It "
              "was removed from the disk, and the next MergeData exports again.");
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Able Al", "Baker Bob", "Chen Cy", "zzz zzz"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "media" / "merge.tmp"));
}

TEST_F(RecordMergeTest, MergeDataWritesAWaitingExtensionLineIntoAUsedRecord) {
    OpenStudents({Student("Baker Bob"), Marker()}, 1);
    // Record 1 holds the counter, here 3, so the records a line may go to end at 3.
    ASSERT_EQ(ws.store.extensions.Write(1, ExtensionRecord::Counter(3).Bytes()), 0);
    std::filesystem::create_directory(dir / "media");
    ws.paths.RemovableFolder = dir / "media";
    // Record 1 is the counter itself and 4 lies beyond it, so both are refused; 3 is the last one
    // in use and is accepted.
    for (const auto& [typed, written] :
         {std::pair{"1", false}, std::pair{"4", false}, std::pair{"3", true}}) {
        dir.Write("media/tarvik", "DabA1XAA/Baker Bob\r\n");
        fakes.prompter.inputs = {std::string(typed)};
        MergeData(ws);
        EXPECT_EQ(ws.store.extensions.Read(3).starts_with("DabA1XAA/Baker Bob   "), written) << typed;
        // A refused line stays on the medium and can be tried again with another number; only a
        // written one is removed.
        EXPECT_NE(std::filesystem::exists(dir / "media" / "tarvik"), written) << typed;
    }
    // Counted over all three rounds, so only one of the two refusals beeps.
    EXPECT_EQ(fakes.prompter.beeps, 1);
}

}  // namespace
}  // namespace varsen::test
