/*
 * Runs the handlers for student requests (add, history event, history edit, biographical edit,
 * note, change of number) against files in a test folder and checks what they leave on disk. A
 * test alters the students, calls Open(), hands a RequestLine straight to one handler with the
 * workspace ws, then reads the record, extension, notes or log files back. Changes to students or
 * the extension file have to come before Open(). ExpectRefusedUnchanged holds the common rule for
 * refusals: a reason is given and the record files stay byte for byte the same.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "sharing/requests/StudentRequestHandlers.h"
#include "store/formats/Exceptions.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

using Handler = RequestOutcome (*)(Workspace&, const RequestLine&);

// Date, time and the next three values are the same in each request, so two outcomes can differ
// only through the handler, the payload or the files. The code selects nothing here, because the
// tests call the handler directly. The braced list follows the order of the RequestLine members,
// so a new or moved member has to be matched here.
RequestLine Request(const std::string& code, std::vector<std::string> payload) {
    return {code, "10/15/2008", "10:00:00 AM", "u1", "Ann", "no", std::move(payload)};
}

// A publisher that shares through dir/shared: Ann Baker (1001), Mary Ann
// Lane (1002) and Theo Moss (1003), staff "abc" (key ab) and "def" (key cd),
// today "DB".
class StudentRequestHandlersTest : public EncoderFixture {
protected:
    // The base SetUp runs first so that the values assigned here are the ones that stay. Later
    // expectations rest on them: grades 7 and 8 are taken while 9 is refused because of "678", and
    // an added student is expected to carry the mask 30. Open() is left to each test, which may
    // want to change students beforehand.
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.paths.NetUserStatus = "Publish";
        ws.paths.SharingPath = (dir / "shared").string();
        ws.dates.VRSDIR = "vrs08";
        ws.settings.GradeSpan = "678";
        ws.settings.DefaultStageMask = 30;
        // The shared folder has to exist before a test runs, since renames, removals and number
        // changes are expected to leave an exceptions.tmp in it.
        fs::create_directories(dir / "shared");
    }
    // The student and extension files as they stand on the disk.
    std::string Files() const { return dir.Read("maindata.dat") + "|" + dir.Read("extend.dat"); }
    // Record numbers count from 1, so record 2 starts one kExtensionRecordLength into the file. If
    // extend.dat ends before that offset, substr throws and the test fails there.
    ExtensionRecord ExtensionOnDisk(long n) const {
        return ExtensionRecord(
            dir.Read("extend.dat").substr((n - 1) * kExtensionRecordLength, kExtensionRecordLength));
    }
    // A full history of 22 entries, one a day, newest first.
    std::vector<std::string> FullHistory() const {
        std::vector<std::string> cells;
        // Days start at 2 and grow older with the index, so cell 0 is Day(2) and cell 21 is
        // Day(23). That leaves Day(1) free for an event newer than all of them, and makes each
        // cell different, so a shifted cell can be recognised.
        for (int i = 0; i < static_cast<int>(kHistoryCells); ++i)
            cells.push_back("Dab1 ." + Day(i + 2));
        return cells;
    }
    // Ann's history: 8 newest entries in her record, 14 older ones in
    // extension record 2.
    void OpenWithExtension(const std::vector<std::string>& cells) {
        // Splits 22 cells so that cells[0] to cells[7] stay in the record, the link takes cell 8,
        // and cells[8] to cells[21] are joined into the spill. An entry i from 8 on is therefore
        // cell i - 8 of the extension record. The list needs at least 8 entries, or the iterator
        // range runs past its end.
        std::string spilled;
        for (std::size_t i = 8; i < cells.size(); ++i)
            spilled += cells[i];
        std::vector<std::string> kept(cells.begin(), cells.begin() + 8);
        kept.push_back(ExtensionLinkCell(2));
        students[0].SetHistory(History(kept));
        // The counter takes the place of record 1, so the spill written after it is record 2, the
        // number that the link cell above names. The two must change together.
        dir.Write("extend.dat", ExtensionRecord::Counter(2).Bytes() +
                                    ExtensionRecord::FromSpill(spilled, students[0].StudentName()).Bytes());
        Open();
    }
    fs::path NetNotes() const { return dir / "NetNotes"; }
    // The "VRS08" in the folder name matches the "vrs08" that SetUp gives ws.dates.VRSDIR.
    fs::path SharedNotes(const std::string& number) const { return dir / "shared" / "NotesVRS08" / number; }
    static void Put(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before a handler reads it. A file already there is overwritten.
        std::ofstream(file) << text;
    }
    // A file that is not there reads as "<missing>", so a comparison fails with a readable message
    // instead of reaching into an empty optional.
    static std::string Get(const fs::path& file) { return ReadFileBytes(file).value_or("<missing>"); }

    // Each request is refused and leaves the record files as they were.
    void ExpectRefusedUnchanged(Handler handler, const std::vector<RequestLine>& requests) {
        for (const RequestLine& request : requests) {
            SCOPED_TRACE(request.payload.empty() ? "" : request.payload[0]);
            // Taken again for each request, so a request that does change the files is reported
            // under its own trace and does not make the following ones fail as well.
            const std::string before = Files();
            const RequestOutcome outcome = handler(ws, request);
            EXPECT_FALSE(outcome.applied);
            EXPECT_FALSE(outcome.refusal.empty());
            // Whatever the payload held, the reason must come back without a comma.
            EXPECT_EQ(outcome.refusal.find(','), std::string::npos);
            EXPECT_EQ(Files(), before);
            // A refused request must leave no student selected, even when the handler had found
            // the student before it refused the value.
            EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
        }
    }
};

TEST_F(StudentRequestHandlersTest, AddOnTenStudentsWritesRecordElevenAndTheMarkerTwelve) {
    students.clear();
    // The numbers run from 2065 ('A' is 65) to 2074, so none of them is the 4242 of the student to
    // be added. All ten names sort before "Zorn Zoe", which puts the new student last, in record
    // 11.
    for (char c = 'A'; c <= 'J'; ++c)
        students.push_back(Student(std::string("Adams ") + c, std::to_string(2000 + c)));
    Open();
    // The payload holds name, grade, phone, number, roll staff, advisor and flags, in that order.
    // Staff come as codes and are stored as keys: "def " with its trailing blank must still give
    // "cd", and "abc" gives "ab". The two flags "FG" are filled up to six with question marks.
    const RequestOutcome outcome =
        ReqAdd(ws, Request("ADD", {"Zorn Zoe", "7", "555-0199", "4242", "def ", "abc", "FG"}));
    ASSERT_TRUE(outcome.applied) << outcome.refusal;
    EXPECT_EQ(ws.store.RecordCount, 11);
    EXPECT_TRUE(ws.store.RecordAddedFlag);
    // The count of 11 leaves the end marker out, while the file holds it as a twelfth name. A
    // marker lost or overwritten by the new student would show here.
    EXPECT_EQ(NamesOnDisk().size(), 12u);
    EXPECT_EQ(NamesOnDisk()[11], "zzz zzz");
    const StudentRecord added = OnDisk(11);
    EXPECT_EQ(TrimBlanks(added.StudentName()), "Zorn Zoe");
    EXPECT_EQ(added.GradeCode(), "7");
    EXPECT_EQ(TrimBlanks(added.Phone()), "555-0199");
    EXPECT_EQ(TrimBlanks(added.StudentNumber()), "4242");
    EXPECT_EQ(added.RollStaffKey(), "cd");
    EXPECT_EQ(added.AdvisorStaffKey(), "ab");
    EXPECT_EQ(added.Flags(), "FG????");
    EXPECT_EQ(added.EditMark(), "W");
    EXPECT_EQ(added.DataSinceCode(), ws.dates.dj);
    EXPECT_EQ(added.ConsequenceMask(), 30);
    EXPECT_EQ(added.StageMarks(), "..4");
    EXPECT_EQ(added.History(), std::string(kHistoryLength, '/'));
}

TEST_F(StudentRequestHandlersTest, AddWithAValueTheRecordCannotHoldIsRefused) {
    Open();
    // Phone, advisor and flags are fixed to values that are not under test, and each case below
    // spoils one of the four remaining fields, so the refusal can be laid to that field.
    auto add = [](std::string name, std::string grade, std::string number, std::string roll) {
        return Request("ADD", {name, grade, "", number, roll, "abc", "??????"});
    };
    ExpectRefusedUnchanged(ReqAdd, {
                                       add("zzz zzz", "7", "", "abc"),              // a second end marker
                                       add("  ", "7", "", "abc"),                   // no name
                                       add("Lost///Name", "7", "", "abc"),          // stops the name order
                                       add("Tab\tName", "7", "", "abc"),            // splits a line
                                       add("Zorn Zoe", "Q", "", "abc"),             // no grade
                                       add("Zorn Zoe", "9", "", "abc"),             // not this school's
                                       add("Zorn Zoe", "7", "12345678901", "abc"),  // 11 characters
                                       add("Zorn Zoe", "7", "", "xyz"),             // not in the staff list
                                   });
    EXPECT_EQ(ws.store.RecordCount, 3);
    // RecordAddedFlag is set by a successful add, so a refusal has to leave it false along with
    // the count of 3.
    EXPECT_FALSE(ws.store.RecordAddedFlag);
}

// A field longer than the record keeps, and a new student whose number is
// there already (sent twice, or recovered before its request came), are
// refused with a reason that names the field; nothing is cut or doubled.
TEST_F(StudentRequestHandlersTest, AnOverLongFieldOrANumberAlreadyThereIsRefusedNamingIt) {
    Open();
    const auto add = [](std::string name, std::string phone, std::string number, std::string flags) {
        return Request("ADD", {name, "7", phone, number, "abc", "def", flags});
    };
    struct Case {
        Handler handler;
        RequestLine request;
        const char* refusal;
    };
    // Two of the cases carry a value of this size to show that the reason stays the same short
    // sentence however long the input is. Most of the other cases sit one character over the
    // limit: 29 for 28 in the name, 15 for 14 in the phone, 7 for 6 in the flags.
    const std::string flood(10000, 'x');
    const std::vector<Case> cases{
        {ReqAdd, add(std::string(29, 'n'), "", "", ""), "the name is longer than 28 characters"},
        {ReqAdd, add("Zorn " + flood, "", "", ""), "the name is longer than 28 characters"},
        {ReqAdd, add("Zorn Zoe", "555-0199-123456", "", ""), "the phone number is longer than 14 characters"},
        {ReqAdd, add("Zorn Zoe", "", "", "FGHIJKL"), "the field of group flags is longer than 6 characters"},
        {ReqAdd, add("Zorn Zoe", "", "1001", ""), "the student number 1001 is already a student's"},
        {ReqEditBio, Request("BIO", {"p[1001]555-0199-123456"}),
         "the phone number is longer than 14 characters"},
        {ReqEditBio, Request("BIO", {"n[1001]" + flood}), "the name is longer than 28 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        const std::string before = Files();
        const RequestOutcome outcome = c.handler(ws, c.request);
        EXPECT_FALSE(outcome.applied);
        // The whole sentence is compared, which ExpectRefusedUnchanged does not do, so a change of
        // wording or of a limit in a handler has to be made here too.
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(Files(), before);
    }
    EXPECT_EQ(ws.store.RecordCount, 3);
}

TEST_F(StudentRequestHandlersTest, EventFindsItsStudentByNumberOrByNameAndGoesInFront) {
    // Without a number Theo can be found by name only, which the second and third cases rely on.
    students[2].SetStudentNumber("");
    students[0].SetHistory(History({"Dab1 ." + Day(3)}));
    students[2].SetHistory(History({"Dab1 ." + Day(3)}));
    Open();
    // Six characters and a two-character day make one 8-character cell. The identification follows
    // with no separator, so the handler has to split the payload by the length of a cell.
    const std::string entry = "Dcd2 ." + Day(1);
    struct Case {
        std::string ident;
        long record;
    };
    // Covers the three ways to name a student: the number in brackets, the bare name, and the name
    // as the record itself returns it. Each new entry is dated Day(1), newer than the Day(3)
    // already there, so it belongs in cell 0.
    for (const Case& c : {Case{"[1001]", 1}, Case{"Moss Theo", 3}, Case{students[2].StudentName(), 3}}) {
        SCOPED_TRACE(c.ident);
        ASSERT_TRUE(ReqAddEvent(ws, Request("EVE", {entry + c.ident})).applied);
        const StudentRecord student = OnDisk(c.record);
        EXPECT_EQ(student.Cell(0), entry);
        EXPECT_EQ(student.EditMark(), "W");
        EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    }
    EXPECT_EQ(OnDisk(3).Cell(2), "Dab1 ." + Day(3));  // the name given twice, the entry twice
    // Mary got no event, so her mark is still "C", whereas a changed record is marked "W".
    EXPECT_EQ(OnDisk(2).EditMark(), "C");
}

TEST_F(StudentRequestHandlersTest, EventOnAFullHistorySpillsTheOldestEntriesFirst) {
    const std::vector<std::string> cells = FullHistory();
    students[0].SetHistory(History(cells));
    Open();
    // With the new entry there are 23 for 22 cells. The record is expected to keep the new one and
    // cells[0] to cells[7], nine in all, then the link in cell 9, and the 14 oldest go to
    // extension record 2, still newest first.
    const std::string entry = "Dcd2 ." + Day(1);
    ASSERT_TRUE(ReqAddEvent(ws, Request("EVE", {entry + "[1001]"})).applied);
    const StudentRecord ann = OnDisk(1);
    EXPECT_EQ(ann.Cell(0), entry);
    EXPECT_EQ(ann.Cell(1), cells[0]);
    EXPECT_EQ(ann.Cell(9), ExtensionLinkCell(2));
    EXPECT_EQ(ExtensionOnDisk(2).Cell(0), cells[8]);
    EXPECT_EQ(ExtensionOnDisk(2).Cell(13), cells[21]);
}

TEST_F(StudentRequestHandlersTest, AnOlderEventIsPutIntoDateOrder) {
    students[0].SetHistory(History({"Dab1 ." + Day(2), "Dab1 ." + Day(9)}));
    Open();
    // A larger Day is further back, so Day(5) belongs between Day(2) and Day(9) and must land in
    // cell 1, not in front.
    const std::string older = "Dcd2 ." + Day(5);
    ASSERT_TRUE(ReqAddEvent(ws, Request("EVE", {older + "[1001]"})).applied);
    const StudentRecord ann = OnDisk(1);
    EXPECT_EQ(ann.Cell(0), "Dab1 ." + Day(2));
    EXPECT_EQ(ann.Cell(1), older);
    EXPECT_EQ(ann.Cell(2), "Dab1 ." + Day(9));
    EXPECT_EQ(ann.EditMark(), "W");
}

TEST_F(StudentRequestHandlersTest, AFreshStartClearsTheFirstStageMarkAndTheConsequenceByte) {
    // The third mark and a nonzero byte are set up on purpose: "5.4" must become "..4", which
    // shows that the first mark alone is cleared, and 12 must become 0.
    students[0].SetStageMarks("5.4");
    students[0].SetConsequenceByte(12);
    Open();
    const std::string fresh = "FRESH-" + Day(0);
    ASSERT_TRUE(ReqAddEvent(ws, Request("EVE", {fresh + "[1001]"})).applied);
    const StudentRecord ann = OnDisk(1);
    EXPECT_EQ(ann.Cell(0), fresh);
    EXPECT_EQ(ann.StageMarks(), "..4");
    EXPECT_EQ(ann.ConsequenceByte(), 0);
}

TEST_F(StudentRequestHandlersTest, RequestsForAStudentNotFoundOrWithoutAnEntryAreRefused) {
    Open();
    const std::string entry = "Dcd2 ." + Day(1);
    // The first five fail on the student: an unknown number, empty brackets, a bracket not closed,
    // an unknown name and nothing at all. The last two name Ann correctly, so there it is the cell
    // that is refused, because a link or an empty cell is not an event.
    ExpectRefusedUnchanged(ReqAddEvent, {
                                            Request("EVE", {entry + "[9999]"}),
                                            Request("EVE", {entry + "[]"}),
                                            Request("EVE", {entry + "[1001"}),
                                            Request("EVE", {entry + "Nobody Here"}),
                                            Request("EVE", {entry}),
                                            Request("EVE", {"EXTE0002[1001]"}),  // a link
                                            Request("EVE", {"////////[1001]"}),
                                        });
    ExpectRefusedUnchanged(ReqEditHistory, {Request("EDI", {"[9999]", entry, "X" + entry.substr(1)})});
    ExpectRefusedUnchanged(ReqEditBio, {Request("BIO", {"p[9999]555"}), Request("BIO", {"pNobody Here"})});
}

TEST_F(StudentRequestHandlersTest, EditDeletesAnEntryAndTheCellsBehindCloseUp) {
    const std::vector<std::string> cells = {"Dab1 ." + Day(2), "Dab2 ." + Day(3), "Dab3 ." + Day(4)};
    std::vector<std::string> full = FullHistory();
    // Gives Mary's full history the same entry that Ann has in cell 1, so one kind of request can
    // be tried on a short and on a full history.
    full[1] = cells[1];
    students[0].SetHistory(History(cells));
    students[1].SetHistory(History(full));
    Open();
    // An edit carries the student, the entry to find and the entry to put there. When the new one
    // is the old one with its first character turned into "X", the entry is taken out and is not
    // stored with the "X".
    ASSERT_TRUE(ReqEditHistory(ws, Request("EDI", {"[1001]", cells[1], "X" + cells[1].substr(1)})).applied);
    EXPECT_EQ(OnDisk(1).History(), History({cells[0], cells[2]}));
    EXPECT_EQ(OnDisk(1).EditMark(), "W");
    // A full history: the last cell becomes empty.
    ASSERT_TRUE(ReqEditHistory(ws, Request("EDI", {"[1002]", cells[1], "X" + cells[1].substr(1)})).applied);
    const StudentRecord mary = OnDisk(2);
    EXPECT_EQ(mary.Cell(0), full[0]);
    EXPECT_EQ(mary.Cell(1), full[2]);
    EXPECT_EQ(mary.Cell(20), full[21]);
    EXPECT_EQ(mary.Cell(21), "////////");
}

TEST_F(StudentRequestHandlersTest, EditReplacesAnEntryAndARestoredEntryComesBackInFront) {
    const std::vector<std::string> cells = {"Dab1 ." + Day(2), "Dab2 ." + Day(3)};
    students[0].SetHistory(History(cells));
    Open();
    const std::string recoded = "Dab4 ." + Day(3);
    // An ordinary new entry replaces the old one in the same cell; the other entries do not move.
    ASSERT_TRUE(ReqEditHistory(ws, Request("EDI", {"[1001]", cells[1], recoded})).applied);
    EXPECT_EQ(OnDisk(1).History(), History({cells[0], recoded}));
    const std::string restored = "Dcd7 ." + Day(9);
    // The "X" form is not in the history, yet the request is applied, because turning it back into
    // the plain entry means a restore. The entry goes to cell 0 although Day(9) is the oldest of
    // the three, so an edit does not sort by date the way an event does.
    ASSERT_TRUE(ReqEditHistory(ws, Request("EDI", {"[1001]", "X" + restored.substr(1), restored})).applied);
    EXPECT_EQ(OnDisk(1).History(), History({restored, cells[0], recoded}));
}

TEST_F(StudentRequestHandlersTest, EditInsideAnExtensionRecordChangesOnlyItsCells) {
    const std::vector<std::string> cells = FullHistory();
    OpenWithExtension(cells);
    const std::string annBefore = OnDisk(1).History();
    const ExtensionRecord before = ExtensionOnDisk(2);
    // cells[10] is cell 2 of the extension record, since the first 8 entries stay with Ann. The
    // later cells move up one within that record, so cells[21] goes from 13 to 12 and cell 13
    // becomes empty.
    ASSERT_TRUE(ReqEditHistory(ws, Request("EDI", {"[1001]", cells[10], "X" + cells[10].substr(1)})).applied);
    const ExtensionRecord after = ExtensionOnDisk(2);
    EXPECT_EQ(after.Cell(1), cells[9]);
    EXPECT_EQ(after.Cell(2), cells[11]);
    EXPECT_EQ(after.Cell(12), cells[21]);
    EXPECT_EQ(after.Cell(13), "////////");
    // The 14 cells of 8 characters fill positions 1 to 112, so the 16 characters from 113 on lie
    // behind them and must not be pulled up when the cells close.
    EXPECT_EQ(after.Text(113, 16), before.Text(113, 16));  // "/", the name, CR LF
    // The link and the 8 entries beside it stay as they were. Only the edit mark of the main
    // record changes, although the entry itself was in the extension file.
    EXPECT_EQ(OnDisk(1).History(), annBefore);
    EXPECT_EQ(OnDisk(1).EditMark(), "W");
}

TEST_F(StudentRequestHandlersTest, EditFindsOnlyAWholeCell) {
    // The last six characters of one entry and the first two of the next
    // read as an entry; no such entry is in the history.
    const std::vector<std::string> cells = {"Dab1 .AB", "Dab2 .AC"};
    students[0].SetHistory(History(cells));
    Open();
    // This gives "b1 .ABDa", which stands at offset 2 of the joined history. A plain text search
    // would find it and overwrite parts of two entries, so a match has to begin at a multiple of
    // 8.
    const std::string spanning = cells[0].substr(2) + cells[1].substr(0, 2);
    // Three different grounds for refusal: text that lies across two cells, an entry that is not
    // in the history, and a replacement that would plant a link to an extension record.
    ExpectRefusedUnchanged(ReqEditHistory, {
                                               Request("EDI", {"[1001]", spanning, "X" + spanning.substr(1)}),
                                               Request("EDI", {"[1001]", "Dab9 .AB", "XAB9 .AB"}),
                                               Request("EDI", {"[1001]", cells[0], "EXTE0002"}),
                                           });
}

TEST_F(StudentRequestHandlersTest, BioSetsTheFieldItsLetterNames) {
    Open();
    struct Case {
        std::string payload;
        std::function<std::string(const StudentRecord&)> field;
        std::string expected;
    };
    // The payload is one letter for the field, the student, then the value. In the last case no
    // bracket ends the student, so the name is given just as the record returns it and the phone
    // follows directly. The cases run one after another on the same record.
    const std::vector<Case> cases = {
        {"p[1001]555-0101", [](const StudentRecord& r) { return TrimBlanks(r.Phone()); }, "555-0101"},
        {"r[1001]cd", [](const StudentRecord& r) { return r.RollStaffKey(); }, "cd"},
        {"a[1001]cd", [](const StudentRecord& r) { return r.AdvisorStaffKey(); }, "cd"},
        {"e[1001]H2", [](const StudentRecord& r) { return r.EthnicCode(); }, "H2"},
        {"g[1001]8", [](const StudentRecord& r) { return r.GradeCode(); }, "8"},
        {"d[1001]AK", [](const StudentRecord& r) { return r.DataSinceCode(); }, "AK"},
        {"p" + students[0].StudentName() + "555-0102",
         [](const StudentRecord& r) { return TrimBlanks(r.Phone()); }, "555-0102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        ASSERT_TRUE(ReqEditBio(ws, Request("BIO", {c.payload})).applied);
        EXPECT_EQ(c.field(OnDisk(1)), c.expected);
        EXPECT_EQ(OnDisk(1).EditMark(), "W");
    }
    // None of these fields changes who the student is, so no exceptions line is due. A rename, a
    // removal and a change of number do write one.
    EXPECT_FALSE(fs::exists(dir / "exceptions.tmp"));
}

TEST_F(StudentRequestHandlersTest, BioWithAValueTheSchoolDoesNotKeepIsRefused) {
    Open();
    ExpectRefusedUnchanged(ReqEditBio, {
                                           Request("BIO", {"r[1001]zz"}),           // no such key
                                           Request("BIO", {"a[1001]abc"}),          // a code, not a key
                                           Request("BIO", {"e[1001]ABC"}),          // too long
                                           Request("BIO", {"e[1001]a!"}),           // not a code
                                           Request("BIO", {"g[1001]Q"}),            // no grade
                                           Request("BIO", {"g[1001]9"}),            // not this school's
                                           Request("BIO", {"d[1001]zz"}),           // no day code
                                           Request("BIO", {"i[1001]12345678901"}),  // 11 characters
                                           Request("BIO", {"i[1001]1003"}),         // Theo's number
                                           Request("BIO", {"i[1001]"}),             // no number
                                           Request("BIO", {"n[1001]zzz zzz"}),      // the end marker's
                                           Request("BIO", {"n[1001]Lost///Name"}),  // stops the name order
                                           Request("BIO", {"q[1001]x"}),            // no field
                                       });
    // Files() covers only the student and extension files, so a line written before the refusal
    // would go unnoticed without this check.
    EXPECT_FALSE(fs::exists(dir / "exceptions.tmp"));
}

TEST_F(StudentRequestHandlersTest, BioRenameMovesTheStudentAndANumberStillFindsIt) {
    Open();
    // The new name sorts before "Baker Ann", so Mary moves from record 2 to record 1 and Ann to
    // record 2. From here on OnDisk(1) is Mary.
    ASSERT_TRUE(ReqEditBio(ws, Request("BIO", {"n[1002]Aaron Mary"})).applied);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Aaron Mary", "Baker Ann", "Moss Theo", "zzz zzz"}));
    EXPECT_EQ(OnDisk(1).EditMark(), "W");
    // The old spelling is what the recovery of vanished students looks for.
    const std::vector<std::string> exceptions = Lines("exceptions.tmp");
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("Lane Mary Ann"), std::string::npos);
    // The shared copy must equal the local one. ReadTextLines gives an optional, so a shared file
    // that is not there compares unequal and fails the test.
    EXPECT_EQ(ReadTextLines(dir / "shared" / "exceptions.tmp"), exceptions);

    const std::string entry = "Dcd2 ." + Day(1);
    // Number 1002 has to lead to record 1 now; a lookup that still held the old position would put
    // the event into Ann's history.
    ASSERT_TRUE(ReqAddEvent(ws, Request("EVE", {entry + "[1002]"})).applied);
    EXPECT_EQ(OnDisk(1).Cell(0), entry);
}

TEST_F(StudentRequestHandlersTest, BioRemovalTakesTheStudentOutAndTellsTheSharedFolder) {
    Open();
    // For a removal the letter is "X" and the number is given again as the value.
    ASSERT_TRUE(ReqEditBio(ws, Request("BIO", {"X[1001]1001"})).applied);
    EXPECT_EQ(ws.store.RecordCount, 2);
    // The file keeps its four records. The remaining students close up and the freed place at the
    // end becomes a second end marker, so RecordCount, not the length of the file, tells how many
    // students there are.
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Lane Mary Ann", "Moss Theo", "zzz zzz", "zzz zzz"}));
    const std::vector<std::string> shared =
        ReadTextLines(dir / "shared" / "exceptions.tmp").value_or(std::vector<std::string>{});
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_NE(shared[0].find("1001"), std::string::npos);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

TEST_F(StudentRequestHandlersTest, BioNumberChangeIsWrittenWithItsExceptionsLine) {
    Open();
    ASSERT_TRUE(ReqEditBio(ws, Request("BIO", {"i[1001]2001"})).applied);
    EXPECT_EQ(TrimBlanks(OnDisk(1).StudentNumber()), "2001");
    // The number the student leaves and the one it takes.
    const std::vector<std::string> lines = Lines("exceptions.tmp");
    // The order counts as well: the number left comes first, the number taken second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ParseExceptionLine(lines[0]).number, "1001");
    EXPECT_EQ(ParseExceptionLine(lines[1]).number, "2001");
    EXPECT_TRUE(fs::exists(dir / "shared" / "exceptions.tmp"));
}

// A change made on a workstation that still held a student under a number
// the student has left (it downloaded a publication older than the number
// change) names the student by the old number: each request finds the
// student under the number it took, through every number change since, and
// is applied to it. A number no student left is refused.
TEST_F(StudentRequestHandlersTest, AChangeMadeOnANumberTheStudentLeftReachesTheStudent) {
    Open();
    // Ann goes from 1001 to 2001, and Theo from 1003 over 3003 to 4003, the second step naming him
    // by the number he has just taken. Names do not change, so Ann stays in record 1 and Theo in
    // record 3.
    ASSERT_TRUE(ReqEditBio(ws, Request("BIO", {"i[1001]2001"})).applied);
    ASSERT_TRUE(ReqEditBio(ws, Request("BIO", {"i[1003]3003"})).applied);
    ASSERT_TRUE(ReqEditBio(ws, Request("BIO", {"i[3003]4003"})).applied);
    const std::string entry = "Dcd2 ." + Day(1);
    struct Case {
        const char* what;
        Handler handler;
        RequestLine request;
        long record;  // 0: refused
    };
    const std::vector<Case> cases{
        {"an entry on the number left", ReqAddEvent, Request("EVE", {entry + "[1001]"}), 1},
        {"a phone on the number left", ReqEditBio, Request("BIO", {"p[1001]555-0101"}), 1},
        {"an entry two number changes back", ReqAddEvent, Request("EVE", {entry + "[1003]"}), 3},
        {"an entry on the number between", ReqAddEvent, Request("EVE", {entry + "[3003]"}), 3},
        {"an entry on a number nobody held", ReqAddEvent, Request("EVE", {entry + "[9999]"}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RequestOutcome outcome = c.handler(ws, c.request);
        EXPECT_EQ(outcome.applied, c.record != 0) << outcome.refusal;
        // A refused case has no record to look at, and 0 is not a valid record number.
        if (c.record != 0) {
            EXPECT_EQ(OnDisk(c.record).EditMark(), "W");
        }
    }
    EXPECT_EQ(OnDisk(1).Cell(0), entry);
    EXPECT_EQ(TrimBlanks(OnDisk(1).Phone()), "555-0101");
    EXPECT_EQ(OnDisk(3).Cell(0), entry);
    // Theo received the entry twice, once through 1003 and once through 3003, so both changes
    // reached the same record and neither replaced the other.
    EXPECT_EQ(OnDisk(3).Cell(1), entry);
    EXPECT_EQ(TrimBlanks(OnDisk(3).StudentNumber()), "4003");
}

TEST_F(StudentRequestHandlersTest, CommentCopiesTheNoteFromTheSharedNotesAndReplacesItsOlderVersion) {
    // NetNotes does not exist yet. The note of 1002 is there to show that the first request brings
    // over the shared notes of other students too, not only the one it names.
    Put(SharedNotes("1001") / "General.txt", "new text");
    Put(SharedNotes("1002") / "Alert.axt", "alert");
    // The sender's own view of the shared folder plays no part.
    ASSERT_TRUE(ReqComments(ws, Request("CMT", {"1001", "1001\\General.txt"})).applied);
    EXPECT_EQ(Get(NetNotes() / "1001" / "General.txt"), "new text");
    EXPECT_EQ(Get(NetNotes() / "1002" / "Alert.axt"), "alert");  // the first note fills the copy

    // By now NetNotes exists, so this request copies a single note. The older version has another
    // extension, so copying alone would leave both files; the handler has to remove "Dab1.nxt"
    // itself.
    Put(NetNotes() / "1001" / "Dab1.nxt", "old");
    Put(SharedNotes("1001") / "Dab1.txt", "printed");
    ASSERT_TRUE(ReqComments(ws, Request("CMT", {"1001", "1001\\Dab1.txt"})).applied);
    EXPECT_FALSE(fs::exists(NetNotes() / "1001" / "Dab1.nxt"));
    EXPECT_EQ(Get(NetNotes() / "1001" / "Dab1.txt"), "printed");
}

TEST_F(StudentRequestHandlersTest, KillRemovesTheNoteOfItsKey) {
    Put(NetNotes() / "1001" / "Dab1.txt", "old");
    // The key "Dab1" comes without an extension and is also the beginning of "Dab12". Removing by
    // prefix would take this note as well.
    Put(NetNotes() / "1001" / "Dab12.txt", "another entry's");
    ASSERT_TRUE(ReqComments(ws, Request("CMT", {"1001", "KILL1001\\Dab1"})).applied);
    EXPECT_FALSE(fs::exists(NetNotes() / "1001" / "Dab1.txt"));
    EXPECT_TRUE(fs::exists(NetNotes() / "1001" / "Dab12.txt"));
}

TEST_F(StudentRequestHandlersTest, CommentNamingAPathOutsideTheStudentsFolderIsRefused) {
    // Both files really exist, so a refusal comes from the form of the path and not from a source
    // that could not be found.
    Put(SharedNotes("1001") / "General.txt", "note");
    Put(dir / "shared" / "secret.txt", "secret");
    // The first three spoil the student's folder, the others the path behind it: climbing up, a
    // subfolder, a forward slash, another student's folder, or no file name. The last shows that
    // the path of a KILL is held to the same rule.
    const std::vector<RequestLine> requests = {
        Request("CMT", {"..", "..\\secret.txt"}),
        Request("CMT", {"10/01", "10/01\\General.txt"}),
        Request("CMT", {"c:1001", "c:1001\\General.txt"}),
        Request("CMT", {"1001", "1001\\..\\secret.txt"}),
        Request("CMT", {"1001", "1001\\..\\..\\secret.txt"}),
        Request("CMT", {"1001", "1001\\sub\\General.txt"}),
        Request("CMT", {"1001", "1001\\../secret.txt"}),
        Request("CMT", {"1001", "1001/General.txt"}),
        Request("CMT", {"1001", "1002\\General.txt"}),
        Request("CMT", {"1001", "1001\\"}),
        Request("CMT", {"1001", "KILL1001\\.."}),
    };
    for (const RequestLine& request : requests) {
        SCOPED_TRACE(request.payload[1]);
        const RequestOutcome outcome = ReqComments(ws, request);
        EXPECT_FALSE(outcome.applied);
        EXPECT_FALSE(outcome.refusal.empty());
        // The first note accepted would create NetNotes, so the check of the path has to come
        // before any copying.
        EXPECT_FALSE(fs::exists(NetNotes()));
    }
}

TEST_F(StudentRequestHandlersTest, ChangeIdMovesAFolderInTheWayAsideAndLogsIt) {
    Put(NetNotes() / "100" / "General.txt", "the student's");
    Put(NetNotes() / "200" / "General.txt", "in the way");
    // With "200x" taken as well, one added "x" is not enough: the folder in the way has to become
    // "200xx", and what was set aside earlier must survive.
    Put(NetNotes() / "200x" / "General.txt", "in the way before");
    ASSERT_TRUE(reqChangeID(ws, Request("CID", {"100", "200"})).applied);
    EXPECT_EQ(Get(NetNotes() / "200" / "General.txt"), "the student's");
    EXPECT_EQ(Get(NetNotes() / "200xx" / "General.txt"), "in the way");
    EXPECT_EQ(Get(NetNotes() / "200x" / "General.txt"), "in the way before");
    EXPECT_FALSE(fs::exists(NetNotes() / "100"));
    const std::vector<std::string> log = Lines("Log.dat");
    // The fatal check comes first because the lines are then read by index. One conflict makes one
    // block of four lines, a rule of 23 equal signs above and below.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], std::string(23, '='));
    EXPECT_NE(log[1].find("Student ID conflict in renaming NetNotes/100 AS NetNotes/200 - folder exists"),
              std::string::npos);
    EXPECT_EQ(log[2], "Original renamed NetNotes/200xx");
    EXPECT_EQ(log[3], std::string(23, '='));
}

TEST_F(StudentRequestHandlersTest, ChangeIdKeepsAFolderWhoseNumberStaysAndRefusesPaths) {
    Put(NetNotes() / "100" / "General.txt", "kept");
    // With equal numbers the folder would otherwise be in its own way and be moved aside, so the
    // request counts as applied and leaves it alone.
    ASSERT_TRUE(reqChangeID(ws, Request("CID", {"100", "100"})).applied);
    EXPECT_EQ(Get(NetNotes() / "100" / "General.txt"), "kept");
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"100", ".."}, {"..", "100"}, {"100", "a/b"}, {"100", "a\\b"}, {"100", "c:x"}, {"", "100"}}) {
        SCOPED_TRACE(from + " " + to);
        EXPECT_FALSE(reqChangeID(ws, Request("CID", {from, to})).applied);
        EXPECT_EQ(Get(NetNotes() / "100" / "General.txt"), "kept");
    }
    // Neither the unchanged number nor the refused paths may be logged as a conflict.
    EXPECT_FALSE(fs::exists(dir / "Log.dat"));
}

// A note saved just before its student's number changes: the editor's
// number change moves the student's shared notes folder before the
// publisher takes the note. The note is applied, and the number changes
// that follow bring it under the student's latest number, in place of the
// older version the publisher held.
TEST_F(StudentRequestHandlersTest, ANoteWhoseFolderANumberChangeMovedIsTakenUnderTheLatestNumber) {
    const std::vector<std::vector<std::string>> cases{{"1001", "5001"}, {"1001", "5001", "5002"}};
    for (const std::vector<std::string>& numbers : cases) {
        SCOPED_TRACE(::testing::PrintToString(numbers));
        // Both cases run in the same test folder, so the notes of the first must go before the
        // second. remove_all accepts a path that does not exist, as in the first round.
        fs::remove_all(NetNotes());
        fs::remove_all(dir / "shared" / "NotesVRS08");
        Put(NetNotes() / "1001" / "General.nxt", "older");
        Put(NetNotes() / "1002" / "General.txt", "another student's");
        // The shared note lies only under the latest number, while the request below still names
        // 1001, and it has to be applied all the same.
        Put(SharedNotes(numbers.back()) / "General.txt", "the note");
        const RequestOutcome note = ReqComments(ws, Request("CMT", {"1001", "1001\\General.txt"}));
        EXPECT_TRUE(note.applied) << note.refusal;
        // The changes are sent one step at a time, for the second case 1001 to 5001 and then 5001
        // to 5002, so each starts from the folder the one before it left.
        for (std::size_t i = 1; i < numbers.size(); ++i)
            ASSERT_TRUE(reqChangeID(ws, Request("CID", {numbers[i - 1], numbers[i]})).applied);
        EXPECT_EQ(Get(NetNotes() / numbers.back() / "General.txt"), "the note");
        EXPECT_FALSE(fs::exists(NetNotes() / numbers.back() / "General.nxt"));
        for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
            EXPECT_FALSE(fs::exists(NetNotes() / numbers[i]));
        EXPECT_EQ(Get(NetNotes() / "1002" / "General.txt"), "another student's");
        // A folder already standing under the new number would be moved aside and logged, as in
        // the conflict test, so the absence of a log shows that none was in the way.
        EXPECT_FALSE(fs::exists(dir / "Log.dat"));
    }
}

}  // namespace
}  // namespace varsen::test
