/*
 * Exercises the staff table from its text file to lookups and back. The fixture gives each test
 * its own temporary directory and a Workspace wired to fakes. Rows reach the table either by
 * loading a hand-written teacher.dat or directly through SetRows, and are then read, looked up or
 * extended with AddStaffMember. Several tests close the circle by writing the table and loading it
 * again, because a new key or code is only good if the file can carry it. Expected messages are
 * compared word for word, so a change of wording in the store needs the same change here.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/ProgramEndRequested.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"
#include "store/formats/StaffTable.h"
#include "store/opening/TeacherData.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::TempDir;

// Answers the unknown-code question from a script and keeps the codes asked about.
class ScriptedStaffPrompt : public StaffCodePrompt {
public:
    std::optional<std::string> AskForStaffKey(Workspace&, const std::string& code) override {
        // Codes are kept in the form the lookup passes them, after its own trimming and
        // lower-casing, so a test can check that form as well as the number of questions.
        asked.push_back(code);
        // The same answer serves each call. Left unset it is an empty optional, which stands for a
        // question nobody answered.
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::string> asked;
};

// GoogleTest builds a new fixture for each test, so neither rows nor files carry over from one
// test to the next.
class StaffTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.paths.WorkingDir = dir.Path();
        ws.platform = fakes.Wire();
    }
    void SetRows(std::vector<StaffRow> rows) { ws.staff.rows = std::move(rows); }
    // Flattens the rows to key and code pairs in table order, so one comparison checks content,
    // padding and position together.
    std::vector<std::pair<std::string, std::string>> Rows() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const StaffRow& r : ws.staff.rows)
            out.emplace_back(r.key, r.code);
        return out;
    }

    // Members are destroyed in reverse order, so the workspace goes before the fakes its platform
    // was wired from, and the directory goes last. Keep that order when adding members.
    TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST_F(StaffTableTest, LoadsLowerCasedRowsUpToTheEndLine) {
    // One file covers the tolerated variations: upper case, leading blanks, a blank line and a
    // bare line feed. The first two characters are the key and the rest is the code, so "b1jo  *"
    // gives key "b1" and code "jo  *", with the exempt mark in fifth place. ZZZZZZ ends the list
    // in either case, which is why c1late does not appear.
    dir.Write("Teacher.DAT", "A1SMIT\r\n  b1jo  *\r\n\r\nb2jone\nZZZZZZ\r\nc1late\r\n");
    EXPECT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    EXPECT_EQ(Rows(), (Pairs{{"a1", "smit"}, {"b1", "jo  *"}, {"b2", "jone"}}));

    // Loading into the same table replaces its rows: b2 from the first file is gone afterwards.
    // Without an end line the rows are still delivered, and only the status tells the difference.
    dir.Write("Teacher.DAT", "a1smit\r\nb1jone\r\n");
    EXPECT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::EndLineMissing);
    EXPECT_EQ(Rows(), (Pairs{{"a1", "smit"}, {"b1", "jone"}}));
}

TEST_F(StaffTableTest, AFileWithMoreStaffThanTheTableHoldsIsReadAsFarAsItGoes) {
    std::string bytes;
    // Makes 275 rows, one more than the table's 274. The keys repeat after ten rows, from k0 to
    // k9, so the loader must count rows and not distinct keys to reach the limit. The file has no
    // end line either, yet the status expected is Overfull.
    for (int i = 0; i < 275; ++i)
        bytes += "k" + std::to_string(i % 10) + "c" + std::to_string(i) + "\r\n";
    dir.Write("teacher.dat", bytes);
    EXPECT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Overfull);
    EXPECT_EQ(ws.staff.rows.size(), kMaxStaffMembers);
}

TEST_F(StaffTableTest, LookUpStaffBothWays) {
    SetRows({{"a1", "smit"}, {"b1", "jo  *"}, {"b2", "jone"}, {"c1", "ab  "}, {"o1", "offi*"}});
    struct Case {
        std::string text;
        StaffLookup direction;
        std::string expected;
    };
    // A key gives the first four characters of its code, padding included, and an unknown key
    // comes back between exclamation marks. In the other direction the exempt mark and padding are
    // ignored, so "jo*" finds "jo  *". The text "ab" shows that the direction matters: it is the
    // code of c1 but nobody's key. The word "error" passes through both ways, in lower case.
    const Case cases[] = {
        {"a1", StaffLookup::KeyToCode, "smit"},
        {"B1", StaffLookup::KeyToCode, "jo  "},  // padded code, exempt mark cut off at four
        {"c1", StaffLookup::KeyToCode, "ab  "},
        {"ab", StaffLookup::KeyToCode, "!ab!"},
        {"zz", StaffLookup::KeyToCode, "!zz!"},
        {"jo*", StaffLookup::CodeToKey, "b1"},    // exempt row
        {"smit*", StaffLookup::CodeToKey, "a1"},  // row not exempt
        {"OFFI", StaffLookup::CodeToKey, "o1"},
        {"ab", StaffLookup::CodeToKey, "c1"},  // stored padded to four
        {"ab  ", StaffLookup::CodeToKey, "c1"},
        {"x-y", StaffLookup::CodeToKey, "x-y"},  // not letters and digits: nobody is asked
        {"ERROR", StaffLookup::CodeToKey, "error"},
        {"error", StaffLookup::KeyToCode, "error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookUpStaff(ws, c.text, c.direction), c.expected) << c.text;
}

TEST_F(StaffTableTest, AnUnknownCodeIsPutToTheStaffCodePrompt) {
    SetRows({{"a1", "smit"}});
    // Without a staff-code window nobody answers: the code comes back as typed.
    EXPECT_EQ(LookUpStaff(ws, "Xyz* ", StaffLookup::CodeToKey), "xyz");

    ScriptedStaffPrompt prompt;
    // The workspace holds only the address of this local object, so the prompt has to live as long
    // as lookups are made.
    ws.staffCodePrompt = &prompt;
    prompt.answer = "x1";
    EXPECT_EQ(LookUpStaff(ws, "XYZ *", StaffLookup::CodeToKey), "x1");
    // Neither a code with a character other than letters and digits nor an empty one is worth a
    // question. Both come back unchanged, and the list of asked codes below still has the single
    // entry from the lookup before.
    EXPECT_EQ(LookUpStaff(ws, "x.y", StaffLookup::CodeToKey), "x.y");
    EXPECT_EQ(LookUpStaff(ws, "", StaffLookup::CodeToKey), "");
    EXPECT_EQ(prompt.asked, std::vector<std::string>{"xyz"});
}

// The check edits its argument in place: a good code is lower-cased, an empty one stays empty, and
// any other character turns the whole code into "!!!!". A trailing blank counts as such a
// character, so a code padded to four, as the table stores it, would fail; strip it first.
TEST_F(StaffTableTest, ValidateStaffCode) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"SMIT", "smit"}, {"ab12", "ab12"}, {"a b", "!!!!"}, {"ab.", "!!!!"}, {"ab ", "!!!!"},
    };
    for (const auto& [input, expected] : cases) {
        std::string code = input;
        ValidateStaffCode(code);
        EXPECT_EQ(code, expected) << input;
    }
}

TEST_F(StaffTableTest, RepairAddsTheEndLineRewritesInPlaceAndEndsTheProgram) {
    // Each defect has its own effect in the repaired file: the blank lines vanish, the bare line
    // feed becomes a full line break, and the unfinished last line gets its break before the end
    // line is added. The leading blanks of c1late stay, since the loader skips them anyway.
    dir.Write("teacher.dat", "a1smit\r\n   \r\n\r\nb1jo  *\n  c1late");
    ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::EndLineMissing);

    fakes.prompter.answers = {MsgAnswer::Ok};
    // The repair ends by throwing, so code after this call does not run in the program. The file
    // is already rewritten and the message already shown by then, as the checks below confirm.
    EXPECT_THROW(RepairTeacherData(ws), ProgramEndRequested);
    EXPECT_EQ(dir.Read("teacher.dat"), "a1smit\r\nb1jo  *\r\n  c1late\r\nzzzzzz\r\n");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "Your teacher data file needed to be repaired. Please restart your program");
    // Nothing is left beside it, and the next start loads it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    EXPECT_EQ(ws.staff.rows.size(), 3u);

    // A file whose last line already is the end line gets no second one.
    dir.Write("teacher.dat", "\r\na1smit\r\nZZZZZZ\r\n");
    // This inner step takes only the directory and returns 0 on success, without a message or a
    // throw. It drops the blank line but leaves the end line in the upper case it was written in.
    ASSERT_EQ(RepairTeacherFile(ws.paths.WorkingDir), 0);
    EXPECT_EQ(dir.Read("teacher.dat"), "a1smit\r\nZZZZZZ\r\n");
}

TEST_F(StaffTableTest, NewKeysAreLowerCaseDistinctAndSurviveTheNextStart) {
    SetRows({{"a1", "abe "}, {"a2", "amy "}, {"b1", "bob "}});
    // The key is the code's first letter plus the next free second character: a1 and a2 are taken,
    // so "AL" gets a3. The code is stored in lower case and padded to four, and the row goes
    // between a2 and b1.
    StaffAddResult added = AddStaffMember(ws.staff, "AL");
    ASSERT_TRUE(added.added) << added.message;
    EXPECT_EQ(added.key, "a3");
    EXPECT_EQ(Rows(), (Pairs{{"a1", "abe "}, {"a2", "amy "}, {"a3", "al  "}, {"b1", "bob "}}));
    EXPECT_EQ(AddStaffMember(ws.staff, "Zed").key, "z1");

    // Every key an initial can take, in order, lower case and each one new.
    std::set<std::string> keys{"a1", "a2", "a3"};
    std::string last = "a3";
    // The loop has no bound of its own and relies on the table refusing once the letter has no key
    // left. Codes run a100, a101 and so on, which keeps them distinct and within four characters.
    // The refusal must name the letter, which tells it apart from the refusal of a full table.
    for (int n = 0;; ++n) {
        StaffAddResult r = AddStaffMember(ws.staff, "a" + std::to_string(100 + n));
        if (!r.added) {
            EXPECT_NE(r.message.find("\"a\""), std::string::npos) << r.message;
            break;
        }
        EXPECT_TRUE(keys.insert(r.key).second) << r.key;
        // Keys must grow in plain character order, because the rows are kept sorted by key and a
        // new one is placed by it.
        EXPECT_GT(r.key, last);
        for (char c : r.key)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << r.key;
        last = r.key;
    }
    EXPECT_GT(keys.size(), 26u);
    EXPECT_TRUE(keys.count("aa"));

    // Written and read back, every key still finds its code.
    ASSERT_EQ(WriteStaffFile(ws.staff, ws.paths.WorkingDir), 0);
    // The copy is needed because the load below refills the table it would otherwise be compared
    // with.
    const std::vector<StaffRow> before = ws.staff.rows;
    ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    ASSERT_EQ(ws.staff.rows.size(), before.size());
    for (const StaffRow& row : before)
        EXPECT_EQ(LookUpStaff(ws, row.key, StaffLookup::KeyToCode), row.code.substr(0, 4)) << row.key;
}

TEST_F(StaffTableTest, TheEndKeyIsNeverGiven) {
    // The table starts empty and all codes share the initial z, so the keys given run towards the
    // end key. Sixty is only an upper limit; the first refusal ends the loop.
    for (int i = 0; i < 60; ++i) {
        StaffAddResult r = AddStaffMember(ws.staff, "z" + std::to_string(100 + i));
        if (!r.added)
            break;
        EXPECT_NE(r.key, kStaffEndKey);
    }
}

TEST_F(StaffTableTest, CodesWithControlCharactersAreRefusedAndTheFileKeepsItsRows) {
    SetRows({{"a1", "abe "}, {"b1", "bob "}});
    const Pairs before = Rows();
    // The explicit length 3 keeps the null character inside the string; built from the literal
    // alone it would stop after "a". No case may be empty, since the failure text below reads the
    // last character, as a number because it cannot be printed.
    const std::string cases[] = {"ab\r\ncd", "ab\n", "\rab", "a\tb", std::string("a\0b", 3),
                                 "ab\x7f",   "\x1b"};
    for (const std::string& code : cases) {
        StaffAddResult r = AddStaffMember(ws.staff, code);
        EXPECT_FALSE(r.added) << static_cast<int>(code.back());
        EXPECT_EQ(
            r.message,
            "A staff code cannot hold a tab, a line break or another control character. Please type the "
            "code again.");
        EXPECT_EQ(Rows(), before);
    }

    // A printable code is still taken, and the file reads back with as many rows.
    ASSERT_TRUE(AddStaffMember(ws.staff, "cd").added);
    // The file holds one row to a line, so a line break let into a code would show up here as an
    // extra row.
    ASSERT_EQ(WriteStaffFile(ws.staff, ws.paths.WorkingDir), 0);
    ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    EXPECT_EQ(ws.staff.rows.size(), 3u);
}

TEST_F(StaffTableTest, AFullTableRefusesANewMember) {
    std::vector<StaffRow> rows;
    // Forty keys to a letter, counted up from the character '0', give distinct keys without going
    // through AddStaffMember. The last, for 273, is 'g' with the character 33 places after '0'. No
    // key begins with n, so only the size of the table can refuse "new".
    for (std::size_t i = 0; i < kMaxStaffMembers; ++i)
        rows.push_back(
            {std::string{static_cast<char>('a' + i / 40), static_cast<char>('0' + i % 40)}, "x   "});
    SetRows(rows);
    StaffAddResult r = AddStaffMember(ws.staff, "new");
    EXPECT_FALSE(r.added);
    EXPECT_EQ(r.message,
              "Your staff list is full: it holds 274 staff codes, the most it can hold. Remove a staff code "
              "that is no longer in use before you add new.");
    EXPECT_EQ(ws.staff.rows.size(), kMaxStaffMembers);
}

// Each case adds one code to the table it finds and writes the file.
TEST_F(StaffTableTest, AddingACodeTakesItsKeyAndPlaceOrIsRefusedWithTheTableUnchanged) {
    const std::vector<StaffRow> base{{"a1", "abe "}, {"n1", "none"}, {"o1", "offi*"}, {"r1", "rmvd"}};
    // Keys "a1" to "a9", then on to "a?": the sequence characters in order.
    auto ofA = [](std::string_view seconds) {
        std::vector<StaffRow> rows;
        // The number in the code is taken from the size before the push, so the codes run "a10 ",
        // "a11 " and on, each different.
        for (char c : seconds)
            rows.push_back({std::string{'a', c}, "a" + std::to_string(10 + rows.size()) + " "});
        return rows;
    };
    const std::vector<StaffRow> nineOfA = ofA("123456789");
    const std::vector<StaffRow> fifteenOfA = ofA("123456789:;<=>?");
    std::vector<StaffRow> full;
    for (std::size_t i = 0; i < kMaxStaffMembers; ++i)
        full.push_back({std::string{static_cast<char>('a' + i / 40), static_cast<char>('0' + i % 40)},
                        "x" + std::to_string(100 + i)});
    // An empty key marks a refusal, in which case the message and title are compared and the line
    // is unused. For an accepted code it is the reverse.
    struct Case {
        const char* what;
        std::vector<StaffRow> rows;
        std::string typed;
        std::string key;      // empty: refused
        std::string message;  // the refusal's, when refused
        std::string title;
        std::string line;  // the file's line for the new code
    };
    // After a9 comes a: and after a? comes aa, so the characters between '?' and 'a', upper case
    // among them, are passed over. In the refusals, "smithers" is turned away for its length
    // although "smit" is listed, and the reserved words are tried on tables that lack them, so
    // that the duplicate check cannot answer first.
    const std::vector<Case> cases{
        {"first of its letter, before every key",
         {{"n1", "none"}, {"o1", "offi"}},
         "Aaa",
         "a1",
         "",
         "",
         "a1aaa "},
        {"first of its letter, between keys", base, "Smit", "s1", "", "", "s1smit"},
        {"after the ninth of a letter", nineOfA, "amy", "a:", "", "", "a:amy "},
        {"the sixteenth of a letter", fifteenOfA, "ann", "aa", "", "", "aaann "},
        {"before the end row", base, "zhan", "z1", "", "", "z1zhan"},
        {"listed with the exempt mark", base, "OFFI", "", "OFFI is already in your list of staff codes.",
         "PLEASE NOTE:", ""},
        {"longer than four",
         {{"s1", "smit"}},
         "smithers",
         "",
         "Staff codes can be no more than 4 letters long. Please type a shorter code than smithers.",
         "Please try again.",
         ""},
        {"reserved and not listed",
         {{"a1", "abe "}},
         "None",
         "",
         "\"none\" has special meaning to the VRS software. Please choose another code.",
         "Please try again.",
         ""},
        {"the removed code, not listed",
         {{"a1", "abe "}},
         " rmvd ",
         "",
         "\"rmvd\" has special meaning to the VRS software. Please choose another code.",
         "Please try again.",
         ""},
        {"the end row's code", base, "zzzz", "",
         "zzzz is reserved for the end of the staff list, please choose "
         "another code.",
         "Please try again.", ""},
        {"not letters and digits", base, "c-d", "",
         "c-d contains an illegal character, please use only letters "
         "of the alphabet.",
         "Please try again.", ""},
        {"the 275th code", full, "new", "",
         "Your staff list is full: it holds 274 staff codes, the most it can "
         "hold. Remove a staff code that is no longer in use before you add new.",
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own rows, so a row added by one case does not reach the next.
        SetRows(c.rows);
        StaffAddResult r = AddStaffMember(ws.staff, c.typed);
        if (c.key.empty()) {
            EXPECT_FALSE(r.added);
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.title, c.title);
            EXPECT_EQ(ws.staff.rows.size(), c.rows.size());
            continue;
        }
        ASSERT_TRUE(r.added) << r.message;
        EXPECT_EQ(r.key, c.key);
        ASSERT_EQ(WriteStaffFile(ws.staff, ws.paths.WorkingDir), 0);
        const std::string file = dir.Read("teacher.dat");
        // Searching with the line break attached checks that nothing follows the code on its line,
        // such as a fifth character.
        const std::size_t at = file.find(c.line + "\r\n");
        ASSERT_NE(at, std::string::npos) << file;
        // In key order, the end line last.
        std::string previous;
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        // An empty string sorts before any key, so the first row passes. The strict comparison
        // also rules out two rows with the same key.
        for (const StaffRow& row : ws.staff.rows) {
            EXPECT_LT(previous, row.key);
            previous = row.key;
        }
        EXPECT_TRUE(file.ends_with("zzzzzz\r\n")) << file;
    }
}

}  // namespace
}  // namespace varsen
