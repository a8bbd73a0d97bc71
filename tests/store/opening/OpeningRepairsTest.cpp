/*
 * Damages the student file maindata.dat and the extension file extend.dat, opens them with
 * OpenFiles, and checks the bytes, event log and message box that result. A history starts in a
 * student's cells, and a link cell continues it in an extension record, whose own last entry may
 * link on to another. Records are numbered from 1 and record 1 of extend.dat is its counter, so
 * the first extension record a test writes is number 2. Damage comes before the opening and
 * ExpectSoundFiles after it, because that check relies on the record count the opening sets. Tests
 * that open several times clear the old log lines and messages, or put the damaged files back, so
 * that counts belong to one repair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "base/LogFormat.h"
#include "store/EndProgram.h"
#include "store/StoreFilesFixture.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpenFiles.h"
#include "store/records/HistoryWalk.h"
#include "support/SchoolBuilder.h"

namespace varsen {
namespace {

// Damage the opening mends on its own: each repair is logged, and the user
// is told of all of them in one message.
class OpeningRepairsTest : public test::StoreFilesFixture {
protected:
    // A student whose newest `entries` cells hold entries, followed by a link when given.
    static StudentRecord WithHistory(const std::string& name, const std::string& number, int entries,
                                     long link = 0) {
        // The link goes in the cell right after the entries, so 8 entries and link 2 fill cells 0
        // to 7 and put the link in cell 8. With a link, `entries` must stay below kHistoryCells to
        // leave it room.
        StudentRecord r = Student(name, number);
        // The letter follows the cell's index, so each cell differs from its neighbours: cell 0
        // holds "MABa  1 " and cell 7 "MABh  1 ". A cell that was moved or lost then shows in a
        // comparison.
        for (int i = 0; i < entries; ++i)
            r.SetCell(i, std::string("MAB") + static_cast<char>('a' + i) + "  1 ");
        // Zero can stand for "no link" because record numbers start at 1.
        if (link != 0)
            r.SetCell(entries, ExtensionLinkCell(link));
        return r;
    }
    // An extension record of 14 entries, the last of them a link when given.
    static ExtensionRecord Spilled(const std::string& owner, long link = 0) {
        // 14 cells of 8 bytes make 112. A link replaces the last of them, bytes 104 to 111, so a
        // linked record holds 13 entries followed by the link in cell 13.
        std::string cells(112, 'T');
        if (link != 0)
            cells.replace(13 * kHistoryCellLength, kHistoryCellLength, ExtensionLinkCell(link));
        return ExtensionRecord::FromSpill(cells, Student(owner).StudentName());
    }
    // Writes the counter as record 1 and the given records after it, so records[0] becomes
    // extension record 2. The counter's value includes the counter itself: two records give 3, and
    // an empty list gives a file of one record with the value 1.
    void WriteExtensions(const std::vector<ExtensionRecord>& records) {
        std::string bytes = ExtensionRecord::Counter(static_cast<long>(records.size()) + 1).Bytes();
        for (const ExtensionRecord& r : records)
            bytes += r.Bytes();
        dir.Write("extend.dat", bytes);
    }
    // Counts the lines that hold the text, not its occurrences: a line holding it twice counts
    // once.
    long LogCount(const std::string& text) const {
        const std::vector<std::string> log = Lines("Log.dat");
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Students whose chain names an extension record past `records`.
    long ChainsPast(long records) const {
        // The files are read from disk through handles of their own, apart from those of the
        // workspace under test.
        RecordFile students, extensions;
        students.Open(dir / "maindata.dat", kStudentRecordLength);
        extensions.Open(dir / "extend.dat", kExtensionRecordLength);
        long chains = 0;
        for (long n = 1; n <= students.Count(); ++n) {
            const StudentRecord student(students.Read(n));
            // The end marker and the like have no history to walk.
            if (!IsStudentRecord(student))
                continue;
            // A student counts once however many of the links point past the limit, which matches
            // a repair that cuts a chain once, at its first missing record.
            bool past = false;
            // With yieldLinks the walk stops at link cells as well as at entries, and IsLink tells
            // them apart.
            HistoryWalk walk(student, extensions, {.yieldLinks = true});
            while (walk.Next())
                past = past || (walk.IsLink() && ExtensionLinkTarget(walk.Cell()) > records);
            chains += past ? 1 : 0;
        }
        return chains;
    }

    // What a sound pair of files looks like: whole records, the end marker
    // after the last student, every chain complete and no extension record
    // in two chains, and a counter that covers the extension file.
    void ExpectSoundFiles() const {
        // A remainder here would mean that a partly written record was left at the end of the
        // student file.
        EXPECT_EQ(dir.Read("maindata.dat").size() % kStudentRecordLength, 0u);
        RecordFile students, extensions;
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // statement.
        ASSERT_EQ(students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        // This count comes from the last opening, so an opening must have run in `ws` before. If
        // it disagreed with the file, the end marker would not be found at count + 1.
        const long count = ws.store.RecordCount;
        EXPECT_TRUE(StudentRecord(students.Read(count + 1)).IsEndMarker());
        // Maps each extension record to the student whose chain reached it first. The emplace
        // below fails on a second arrival, whether from another student or from a loop within one
        // chain.
        std::map<long, long> chainOf;
        for (long n = 1; n <= count; ++n) {
            const StudentRecord student(students.Read(n));
            // Records of junk bytes have to pass this too, since the junk test ends with the same
            // check.
            EXPECT_TRUE(IsStudentRecord(student)) << n;
            HistoryWalk walk(student, extensions, {.yieldLinks = true});
            while (walk.Next()) {
                if (!walk.IsLink())
                    continue;
                const long target = ExtensionLinkTarget(walk.Cell());
                EXPECT_TRUE(chainOf.emplace(target, n).second) << "record " << target << " shared by " << n;
                // A record that was zeroed from its first byte would fail here even though its
                // number lies inside the file.
                EXPECT_NE(extensions.View(target)[0], '\0') << target;
            }
            EXPECT_EQ(walk.End(), HistoryWalkEnd::Complete) << n;
        }
        // The counter may be larger than the number of records in the file but never smaller.
        EXPECT_GE(ExtensionRecord(extensions.Read(1)).CounterValue(), extensions.Count());
    }

    // The one message of the opening holds every sentence, in order.
    void ExpectOneMessageTelling(const std::vector<std::string>& sentences) const {
        // An ASSERT rather than an EXPECT, because the next line reads messages[0] and needs it to
        // exist.
        ASSERT_EQ(fakes.prompter.messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
        const MessageRequest& m = fakes.prompter.messages[0];
        EXPECT_EQ(m.title, "VRS File Error");
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        // Finding the text at position 0 with rfind limited to 0 is a test for how the message
        // begins. The paragraphs are parted by carriage returns alone.
        EXPECT_EQ(m.text.rfind("Damaged data files were found and repaired.\r\r", 0), 0u) << m.text;
        EXPECT_TRUE(m.text.ends_with("\r\rThe details are in Log.dat.")) << m.text;
        // Each search starts behind the sentence found before it, so sentences in the wrong order
        // fail. After a miss the position stays where it was, and the remaining sentences are
        // still checked.
        std::size_t from = 0;
        for (const std::string& sentence : sentences) {
            const std::size_t at = m.text.find(sentence, from);
            EXPECT_NE(at, std::string::npos) << sentence << "\n in: " << m.text;
            from = at == std::string::npos ? from : at + sentence.size();
        }
    }
};

// What one damaged case should lead to. `check` runs after the opening, when the damage function
// has returned, so it may hold references only to variables of the test itself and must copy
// locals of the damage function.
struct Expected {
    std::map<std::string, long> logged;  // event-log text and how many records hold it
    std::string told;                    // what the message says of it
    std::function<void()> check = [] {};
};

TEST_F(OpeningRepairsTest, EachSilentRepairIsLoggedToldOnceAndLeavesSoundFiles) {
    const StudentRecord cole = WithHistory("Cole Cy", "3", 5);
    // Writes two whole students and then the first `bytes` bytes of Cole Cy's record. No end
    // marker follows, so the opening has to supply it.
    auto cutCole = [&](std::size_t bytes) {
        WriteStudents({Student("Abbott Amy", "1"), Student("Baker Bo", "2")});
        dir.Write("maindata.dat", dir.Read("maindata.dat") + cole.Bytes().substr(0, bytes));
    };
    // A school whose extension file lost its second half, with a clean copy
    // from an earlier opening or without one. Returns how many chains the cut
    // breaks.
    auto cutExtensions = [&](bool cleanCopy, std::string& whole) {
        // `whole` receives the extension file before the cut, for cases that compare the mended
        // file with it.
        test::BuildSchool(dir.Path(), {.students = 20, .entriesPerStudent = 40});
        whole = dir.Read("extend.dat");
        // This opening happens on sound files, so what it copies to RX.dat is the complete
        // extension file.
        if (cleanCopy) {
            EXPECT_EQ(OpenFiles(ws, OpenMode::SkipCheck), 0);
        }
        // Dividing by the record length first keeps the cut on a record boundary: 41 records would
        // leave 20, with none of them torn.
        const long kept = static_cast<long>(whole.size() / kExtensionRecordLength / 2);
        // The chains must be counted before the cut, while their links can still be followed into
        // the second half.
        const long broken = ChainsPast(kept);
        dir.Write("extend.dat", whole.substr(0, kept * kExtensionRecordLength));
        return broken;
    };
    // Both students link from cell 8 to extension record 2, the only one after the counter. The
    // name in that record is what decides between them.
    auto sharedRecord = [&](const std::string& owner) {
        WriteStudents({WithHistory("Abbott Amy", "1", 8, 2), WithHistory("Baker Bo", "2", 8, 2), Marker()});
        WriteExtensions({Spilled(owner)});
    };
    // Declared outside the cases because a damage function fills it and its check reads it later,
    // after the opening.
    std::string wholeExtensions;

    // `damage` returns the expectation instead of the table holding it, because some expected
    // counts are known only once the files have been built and cut.
    struct Case {
        const char* name;
        std::function<Expected()> damage;
    };
    const std::vector<Case> cases = {
        {"student file cut inside a history",
         [&] {
             // The history starts after 80 bytes, so this is 80 + 24 + 4 = 108: three whole cells
             // and half of the fourth. The half cell cannot be kept, which leaves 22 - 3 = 19
             // cells as the most the record may have lost.
             cutCole(StudentRecord::kHistoryPos - 1 + 3 * kHistoryCellLength + 4);
             return Expected{
                 {{"maindata.dat ended 108 bytes into record 3, Cole Cy 3: the record was kept, its "
                   "history ended after 3 cells",
                   1}},
                 "The student file ended part-way through the record of Cole Cy. Its 3 newest history "
                 "entries were kept; the cut took the rest of its history (up to 19 more entries of the "
                 "record, and any older history they led to), and no copy of the student file holds it.",
                 [&] {
                     // The end marker, listed as "zzz zzz", has to follow the completed record.
                     EXPECT_EQ(NamesOnDisk(),
                               (std::vector<std::string>{"Abbott Amy", "Baker Bo", "Cole Cy", "zzz zzz"}));
                     const StudentRecord kept = OnDisk(3);
                     // The order check marks the record in step with the publisher.
                     EXPECT_EQ(kept.Text(1, 74), cole.Text(1, 74));
                     // Together with the line above this covers the 80 bytes before the history
                     // except position 75, which the opening may change.
                     EXPECT_EQ(kept.Text(76, 5), cole.Text(76, 5));
                     // Cole Cy had five entries. Cells 0 to 2 must be unchanged, while cells 3 and
                     // 4 are lost and become slashes like the cells that were empty.
                     for (std::size_t i = 0; i < kHistoryCells; ++i)
                         EXPECT_EQ(kept.Cell(i), i < 3 ? cole.Cell(i) : "////////") << i;
                 }};
         }},
        {"student file cut before the history",
         [&] {
             // 50 bytes end before the history begins at byte 80, so the name can still be
             // reported but the record cannot be completed.
             cutCole(50);
             return Expected{{{"maindata.dat ended 50 bytes into record 3, Cole Cy 3: too little of the "
                               "record was left to keep it; the end marker was written over it",
                               1}},
                             "The student file ended part-way through the record of Cole Cy, and too little "
                             "of it was left to keep.",
                             [&] {
                                 EXPECT_EQ(NamesOnDisk(),
                                           (std::vector<std::string>{"Abbott Amy", "Baker Bo", "zzz zzz"}));
                             }};
         }},
        {"extension file cut to half, no clean copy",
         [&] {
             // Each broken chain gives one log line, so the count from the cut is also the number
             // of lines expected. The check below it makes sure the school has enough long
             // histories for the case to mean something.
             const long broken = cutExtensions(false, wholeExtensions);
             EXPECT_GT(broken, 5);
             return Expected{
                 {{"is missing from extend.dat and no copy of it was found: the history was cut at "
                   "that link",
                   broken}},
                 "now end where the file lost them: the entries of older history the file still held "
                 "were kept, and those older than them were lost."};
         }},
        {"extension file cut to half, clean copy kept",
         [&] {
             // The number of broken chains is not needed here: with a clean copy the log has one
             // line per record put back, not one per student.
             cutExtensions(true, wholeExtensions);
             const long lost = static_cast<long>((wholeExtensions.size() - dir.Read("extend.dat").size()) /
                                                 kExtensionRecordLength);
             return Expected{{{"is missing from extend.dat, put back from RX.dat", lost}},
                             std::to_string(lost) +
                                 " records of older history missing from the extension file were put back "
                                 "from its clean copy (RX.dat).",
                             [&] { EXPECT_EQ(dir.Read("extend.dat"), wholeExtensions); }};
         }},
        {"a record of older history torn inside its cells, no copy",
         [&] {
             WriteStudents({WithHistory("Abbott Amy", "1", 8, 2), Marker()});
             WriteExtensions({Spilled("Abbott Amy")});
             std::string bytes = dir.Read("extend.dat");
             // Byte 44 lies in the sixth cell: 5 * 8 = 40 bytes are whole cells, and the other
             // four bytes are half a cell that cannot be kept. The student's name at the end of
             // the record goes too.
             std::fill(bytes.begin() + kExtensionRecordLength + 44, bytes.end(), '\0');
             dir.Write("extend.dat", bytes);
             return Expected{
                 {{"Abbott Amy (record 1): extension record 2 is missing from extend.dat and no copy of it "
                   "was "
                   "found: the 5 whole cells it still held were kept, and the history ends there",
                   1}},
                 "The history of Abbott Amy (5 entries of older history kept) now ends where the file "
                 "lost it: the entries of older history the file still held were kept, and those older than "
                 "them were lost.",
                 [&] {
                     // The mended record must equal one built from the 40 surviving bytes and the
                     // student's name, so the torn half cell leaves nothing behind.
                     const ExtensionRecord kept(dir.Read("extend.dat").substr(kExtensionRecordLength));
                     EXPECT_EQ(kept, ExtensionRecord::FromSpill(std::string(40, 'T'),
                                                                Student("Abbott Amy").StudentName()));
                 }};
         }},
        {"a record of older history torn inside its cells, a cell it kept having lost a byte, no copy",
         [&] {
             WriteStudents({WithHistory("Abbott Amy", "1", 8, 2), Marker()});
             WriteExtensions({Spilled("Abbott Amy")});
             std::string bytes = dir.Read("extend.dat");
             std::fill(bytes.begin() + kExtensionRecordLength + 44, bytes.end(), '\0');
             // Byte 19 is the fourth byte of the third cell (16 to 23), well before the tear at
             // 44. The cell still counts among the five kept.
             bytes[kExtensionRecordLength + 19] = '\x07';
             dir.Write("extend.dat", bytes);
             return Expected{
                 {{"the 5 whole cells it still held were kept, and the history ends there", 1}},
                 "The history of Abbott Amy (5 entries of older history kept) now ends where the file "
                 "lost it",
                 [&] {
                     std::string cells(40, 'T');
                     // The unreadable byte comes back as a space; the other seven bytes of its
                     // cell stay as they were.
                     cells[19] = ' ';
                     const ExtensionRecord kept(dir.Read("extend.dat").substr(kExtensionRecordLength));
                     EXPECT_EQ(kept, ExtensionRecord::FromSpill(cells, Student("Abbott Amy").StudentName()));
                 }};
         }},
        {"the oldest record of older history torn in the fill after its entries, no copy",
         [&] {
             // 80 bytes make 10 entries, so the tear at byte 100 touches only the fill and the
             // name. Everything lost can be built again, and the file must end up byte for byte as
             // it was.
             WriteStudents({WithHistory("Abbott Amy", "1", 8, 2), Marker()});
             WriteExtensions(
                 {ExtensionRecord::FromSpill(std::string(80, 'T'), Student("Abbott Amy").StudentName())});
             const std::string whole = dir.Read("extend.dat");
             std::string bytes = whole;
             std::fill(bytes.begin() + kExtensionRecordLength + 100, bytes.end(), '\0');
             dir.Write("extend.dat", bytes);
             // `whole` is a local of this damage function, so the check copies it; a reference
             // would dangle by the time the check runs.
             return Expected{{{"its cells were whole, and the record was written whole again with the "
                               "student's name",
                               1}},
                             "1 record of older history had lost the student's name at its end, and no copy "
                             "of it was found: it was written whole again, and no entry was lost.",
                             [&, whole] { EXPECT_EQ(dir.Read("extend.dat"), whole); }};
         }},
        {"a record in the linking repair's layout torn in the name, no copy",
         [&] {
             WriteStudents({WithHistory("Abbott Amy", "1", 8, 2), Marker()});
             // This layout has 14 entries, the link as a fifteenth cell at bytes 112 to 119, and
             // an eight-byte tail with a shortened name. Spilled differs in that its link takes
             // the place of the fourteenth entry.
             const ExtensionRecord linked(std::string(112, 'T') + ExtensionLinkCell(3) + "/Abbot\r\n");
             WriteExtensions({linked, Spilled("Abbott Amy")});
             const std::string whole = dir.Read("extend.dat");
             std::string bytes = whole;
             // The tail starts at byte 120, so zeroing 124 to 127 wipes "ot" and the line end but
             // leaves "/Abb". The link before it is intact, and the chain still reaches record 3.
             std::fill_n(bytes.begin() + kExtensionRecordLength + 124, 4, '\0');
             dir.Write("extend.dat", bytes);
             return Expected{{{"its cells were whole, and the record was written whole again with the "
                               "student's name",
                               1}},
                             "1 record of older history had lost the student's name at its end, and no copy "
                             "of it was found: it was written whole again, and no entry was lost.",
                             [&, whole] { EXPECT_EQ(dir.Read("extend.dat"), whole); }};
         }},
        {"a record of older history in two chains, named for the second",
         [&] {
             // The record's own name outweighs file order: Baker Bo comes second in the student
             // file and still keeps it.
             sharedRecord("Baker Bo");
             return Expected{
                 {{"Abbott Amy (record 1) and Baker Bo (record 2) both led to extension record 2 of "
                   "Baker Bo: kept for Baker Bo, the history of Abbott Amy was cut at that link",
                   1}},
                 "1 record of older history belonged to more than one student's history. It was "
                 "kept for one student",
                 [&] {
                     EXPECT_EQ(OnDisk(1).Cell(8), "////////");
                     // WithHistory builds a cell from its index alone, so any name gives the right
                     // comparison value. The entry just before the cut link must be untouched.
                     EXPECT_EQ(OnDisk(1).Cell(7), WithHistory("x", "", 8).Cell(7));
                     EXPECT_EQ(OnDisk(2).Cell(8), ExtensionLinkCell(2));
                 }};
         }},
        {"a record of older history in two chains, named for neither",
         [&] {
             // The name fits neither student, so the record stays with Abbott Amy, who comes first
             // in the student file. The log names the student who loses the link first.
             sharedRecord("Cole Cy");
             return Expected{
                 {{"Baker Bo (record 2) and Abbott Amy (record 1) both led to extension record 2 of "
                   "Cole Cy: kept for Abbott Amy, the history of Baker Bo was cut at that link",
                   1}},
                 "1 record of older history belonged to more than one student's history.",
                 [&] {
                     EXPECT_EQ(OnDisk(1).Cell(8), ExtensionLinkCell(2));
                     EXPECT_EQ(OnDisk(2).Cell(8), "////////");
                 }};
         }},
        {"a record deep in one chain, named for the student it is the first record of",
         [&] {
             WriteStudents(
                 {WithHistory("Abbott Amy", "1", 8, 2), WithHistory("Baker Bo", "2", 8, 3), Marker()});
             // Abbott Amy's chain runs from record 2 to record 3, while Baker Bo links straight to
             // record 3. The cut therefore has to be made inside extension record 2 and not in a
             // student record.
             WriteExtensions({Spilled("Abbott Amy", 3), Spilled("Baker Bo")});
             return Expected{
                 {{"Abbott Amy (record 1) and Baker Bo (record 2) both led to extension record 3 of "
                   "Baker Bo: kept for Baker Bo, the history of Abbott Amy was cut at that link",
                   1}},
                 "1 record of older history belonged to more than one student's history.",
                 [&] {
                     // Abbott Amy keeps her own record 2, which now ends the chain.
                     EXPECT_EQ(OnDisk(1).Cell(8), ExtensionLinkCell(2));
                     const std::string extensions = dir.Read("extend.dat");
                     const ExtensionRecord second(extensions.substr(kExtensionRecordLength));
                     // Only the link in cell 13 gives way to slashes; the entry in cell 12 before
                     // it is kept.
                     EXPECT_EQ(second.Cell(12), std::string(8, 'T'));
                     EXPECT_EQ(second.Cell(13), "////////");
                     EXPECT_EQ(OnDisk(2).Cell(8), ExtensionLinkCell(3));
                 }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory. A log left behind would add to the line counts, and an
        // RX.dat from the case before could mend damage that is meant to have no copy.
        std::filesystem::remove(dir / "Log.dat");
        std::filesystem::remove(dir / "RX.dat");
        WriteExtensions({});
        fakes.prompter.messages.clear();
        // Damage comes after the extension file is reduced to its counter: the cases that cut only
        // the student file rely on that, and the others write their own over it.
        const Expected expected = c.damage();
        fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
        for (const auto& [text, times] : expected.logged)
            EXPECT_EQ(LogCount(text), times) << text;
        ExpectOneMessageTelling({expected.told});
        ExpectSoundFiles();
        expected.check();

        // A second opening shows that the repair lasts: it finds nothing more to tell, so no
        // answer is prepared for it.
        fakes.prompter.messages.clear();
        ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
        EXPECT_TRUE(fakes.prompter.messages.empty());
    }
}

// A file of junk read as students: every record is logged, none is lost, and
// the order check puts them in order as it would any names.
TEST_F(OpeningRepairsTest, JunkStudentsAreKeptLoggedAndToldAtEveryFullCheck) {
    // With a fixed seed this generator yields the same numbers on every platform, so the junk is
    // the same in each run.
    std::mt19937 random(11);
    std::vector<StudentRecord> junk;
    std::vector<std::string> names;
    for (int i = 0; i < 62; ++i) {
        std::string bytes(kStudentRecordLength, ' ');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        // Only the first byte is made a letter; the rest of the name stays random and may hold
        // control characters.
        bytes[0] = static_cast<char>('A' + random() % 26);  // read as a name
        // Nothing that the order check removes or stops at.
        std::replace(bytes.begin(), bytes.begin() + kStudentNameWidth, '+', '-');
        std::replace(bytes.begin(), bytes.begin() + kStudentNameWidth, '/', '\\');
        junk.emplace_back(bytes);
        names.push_back(junk.back().StudentName());
    }
    // The marker is added after the names were collected, so `names` holds the 62 junk records
    // alone.
    junk.push_back(Marker());
    WriteStudents(junk);

    // The full check runs on both sides of a skipped one: the junk stays in the file, so it is
    // reported again the third time, while the skipped check neither logs nor tells it.
    for (OpenMode mode : {OpenMode::Normal, OpenMode::SkipCheck, OpenMode::Normal}) {
        const bool check = mode == OpenMode::Normal;
        SCOPED_TRACE(check);
        std::filesystem::remove(dir / "Log.dat");
        fakes.prompter.messages.clear();
        if (check)
            fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(OpenFiles(ws, mode), 0);
        EXPECT_EQ(LogCount("holds no student's data"), check ? 62 : 0);
        EXPECT_EQ(LogCount("\"): left as it is"), check ? 62 : 0);
        if (check) {
            ExpectOneMessageTelling(
                {"62 records of the student file hold no student's data: unreadable "
                 "characters in the name, or fields no student's record has. They were left in the file"});
        } else {
            EXPECT_TRUE(fakes.prompter.messages.empty());
        }
        // Not one of them lost, and all in name order.
        ASSERT_EQ(ws.store.RecordCount, 62);
        std::vector<std::string> onDisk;
        for (long n = 1; n <= 62; ++n)
            onDisk.push_back(OnDisk(n).StudentName());
        // The comparison asks for strictly less, as is_sorted needs, so equal names may stand next
        // to each other.
        EXPECT_TRUE(std::is_sorted(
            onDisk.begin(), onDisk.end(),
            [](const std::string& a, const std::string& b) { return CompareNameOrder(a, b) < 0; }));
        // Both copies are sorted by plain string order only to compare them as sets with
        // duplicates; that order has nothing to do with the name order checked above.
        std::vector<std::string> sortedNames = names, sortedOnDisk = onDisk;
        std::sort(sortedNames.begin(), sortedNames.end());
        std::sort(sortedOnDisk.begin(), sortedOnDisk.end());
        EXPECT_EQ(sortedOnDisk, sortedNames);
        ExpectSoundFiles();
        // A damaged name cannot break the log's lines.
        for (const std::string& line : Lines("Log.dat")) {
            // Without the cast, bytes from 128 up would be negative where char is signed and would
            // wrongly count as control characters.
            EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
                return static_cast<unsigned char>(c) < 32;
            })) << line;
        }
    }
}

TEST_F(OpeningRepairsTest, EveryRepairOfOneOpeningIsToldInOneMessage) {
    // The unprintable grade code alone makes this record junk; its name is readable. The log shows
    // the code as "?".
    StudentRecord junk = Student("Doe Dan", "4");
    junk.SetGradeCode("\x01");
    // Cole Cy's two entries are followed by a link to extension record 3, but the file written
    // below has only the counter and record 2.
    const StudentRecord cole = WithHistory("Cole Cy", "3", 2, 3);
    WriteStudents({WithHistory("Abbott Amy", "1", 8, 2), WithHistory("Baker Bo", "2", 8, 2), cole, junk});
    // Nine bytes short of 256 leaves 247. Eve Ed's four entries end at byte 80 + 32 = 112, so the
    // cut takes no entry and the record can be kept whole.
    dir.Write("maindata.dat", dir.Read("maindata.dat") +
                                  WithHistory("Eve Ed", "5", 4).Bytes().substr(0, kStudentRecordLength - 9));
    WriteExtensions({Spilled("Baker Bo")});  // record 3, Cole Cy's, is lost
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
    // The order of these sentences is part of the check: the torn end of the student file, then
    // the missing record, the shared one, and last the junk.
    ExpectOneMessageTelling(
        {"The student file ended part-way through the record of Eve Ed, past the end of its history: the "
         "record was kept whole.",
         "The history of Cole Cy (no entry of older history kept) now ends where the file lost it",
         "1 record of older history belonged to more than one student's history.",
         "1 record of the student file holds no student's data"});
    EXPECT_EQ(LogCount("maindata.dat ended 247 bytes into record 5, Eve Ed 5: the record was kept"), 1);
    EXPECT_EQ(LogCount("Cole Cy (record 3): extension record 3 is missing from extend.dat"), 1);
    EXPECT_EQ(LogCount("kept for Baker Bo, the history of Abbott Amy was cut at that link"), 1);
    EXPECT_EQ(LogCount("record 4 holds no student's data (name \"Doe Dan\", grade \"?\", mark \"AA\")"), 1);
    // The junk record keeps its place, and the end marker, absent from the damaged file, now
    // follows Eve Ed.
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Abbott Amy", "Baker Bo", "Cole Cy", "Doe Dan",
                                                       "Eve Ed", "zzz zzz"}));
    ExpectSoundFiles();
}

// A link no chain reaches (left in an extension record nobody's history
// leads to any more) may name a record another chain holds: the chains are
// walked then, find nothing broken or shared, and nothing is changed.
TEST_F(OpeningRepairsTest, ALinkNoChainReachesChangesNothing) {
    WriteStudents({WithHistory("Abbott Amy", "1", 8, 2), WithHistory("Baker Bo", "2", 8, 3), Marker()});
    // Gone Gil's is record 4. Its link names record 2, which Abbott Amy's chain holds, but no
    // student links to record 4.
    WriteExtensions({Spilled("Abbott Amy"), Spilled("Baker Bo"), Spilled("Gone Gil", 2)});
    const std::string extensions = dir.Read("extend.dat");
    ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
    EXPECT_TRUE(fakes.prompter.messages.empty()) << ::testing::PrintToString(MessageTexts());
    // The stray link itself must survive as well, so the whole file is compared and not just the
    // two chains.
    EXPECT_EQ(dir.Read("extend.dat"), extensions);
    EXPECT_EQ(LogCount("was cut at that link"), 0);
    ExpectSoundFiles();
}

// The program stopped at each write of an opening that mends the chains of
// the extension file (records put back from the clean copy; a record kept
// for one of two chains): the next opening leaves the files sound, the
// message of the repair is shown once (twice only where the stop fell
// between the box and the removal of its note), and each line of the
// repair stands once in the event log.
TEST_F(OpeningRepairsTest, AStopAtAnyWriteOfAChainRepairTellsAndLogsItOnce) {
    // `told` is the text handed to the stop helper, and `logged` is the line text whose count is
    // worked out after each repair.
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string told;
        std::string logged;
    };
    std::string whole;
    // A school of six whose files were opened once (the clean copies made);
    // `whole` holds its extension file.
    auto buildOpened = [&] {
        test::BuildSchool(dir.Path(), {.students = 6, .entriesPerStudent = 40});
        whole = dir.Read("extend.dat");
        // A workspace of its own makes the clean copies and is closed again, so its files are not
        // open when the damage is written.
        Workspace first;
        WireWorkspace(first);
        EXPECT_EQ(OpenFiles(first, OpenMode::SkipCheck), 0);
        CloseAllFiles(first);
    };
    const std::vector<Case> cases = {
        {"records put back from the clean copy",
         [&] {
             buildOpened();
             dir.Write("extend.dat",
                       whole.substr(0, whole.size() / 2 / kExtensionRecordLength * kExtensionRecordLength));
         },
         "missing from the extension file were put back from its clean copy (RX.dat).",
         "is missing from extend.dat, put back from RX.dat"},
        {"a record of older history in two chains",
         [&] {
             WriteStudents(
                 {WithHistory("Abbott Amy", "1", 8, 2), WithHistory("Baker Bo", "2", 8, 2), Marker()});
             WriteExtensions({Spilled("Baker Bo")});
         },
         "1 record of older history belonged to more than one student's history.",
         "kept for Baker Bo, the history of Abbott Amy was cut at that link"},
        {"a record zeroed and the count with it, put back from the clean copy",
         [&] {
             buildOpened();
             // Numbers start at 1, so record 1, the counter, begins at offset 0 and record 3 at
             // two record lengths. The file keeps its size, which means the loss shows only in the
             // content. The message counts one record, as the counter is reported by a log line of
             // its own.
             std::string zeroed = whole;
             for (const std::size_t record : {1, 3})
                 std::fill_n(zeroed.begin() + static_cast<long>((record - 1) * kExtensionRecordLength),
                             kExtensionRecordLength, '\0');
             dir.Write("extend.dat", zeroed);
         },
         "1 record of older history missing from the extension file was put back from its clean copy "
         "(RX.dat).",
         "extension record 3 is missing from extend.dat, put back from RX.dat"},
    };
    auto count = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove_all(entry.path());
        // The wipe has just removed this file along with the rest, so it is written again before
        // the snapshot is taken.
        dir.Write("teacher.dat", "ababc\r\ncddef\r\nzzzzzz\r\n");
        WriteExtensions({});
        c.damage();
        // The snapshot is taken after the damage and includes RX.dat where an earlier opening made
        // one; without that copy the lost records could not be put back in later runs.
        std::map<std::string, std::string> damaged;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            damaged[entry.path().filename().string()] = dir.Read(entry.path().filename().string());
        // Everything is removed before the snapshot is written back, so logs, notes and copies
        // left by one stopped run cannot reach the next.
        auto reset = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
                std::filesystem::remove_all(entry.path());
            for (const auto& [name, bytes] : damaged)
                dir.Write(name, bytes);
        };
        ExpectEachStopOfTheOpeningTellsOnce(reset, c.told, [&] {
            ExpectSoundFiles();
            const std::vector<std::string> log = Lines("Log.dat");
            // Building a std::string makes this compare the text; two plain char pointers would be
            // compared by address.
            if (c.name ==
                std::string("a record zeroed and the count with it, put back from the clean copy")) {
                EXPECT_EQ(dir.Read("extend.dat"), whole);
                EXPECT_EQ(count(log, c.logged), 1);
                // The counter has its own log line, which must also stand exactly once.
                EXPECT_EQ(count(log, "the count of its records, was damaged: written whole as"), 1);
            } else if (c.name == std::string("records put back from the clean copy")) {
                EXPECT_EQ(dir.Read("extend.dat"), whole);
                // The size is taken from the snapshot because the file on disk is whole again by
                // now. Each lost record must have one line, even when the repair was stopped and
                // taken up again.
                const long lost =
                    static_cast<long>((whole.size() - damaged["extend.dat"].size()) / kExtensionRecordLength);
                EXPECT_EQ(count(log, c.logged), lost);
            } else {
                EXPECT_EQ(count(log, c.logged), 1);
            }
        });
    }
}

}  // namespace
}  // namespace varsen
