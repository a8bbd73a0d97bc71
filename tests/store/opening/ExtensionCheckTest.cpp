/*
 * Checks the start-up pass that looks for damaged records in extend.dat and keeps a clean copy of
 * them in RX.dat. A test writes both files with Files(), queues the answers to the message boxes,
 * runs VerifyExtensions, and then compares the outcome, the records of both files and the exact
 * text of Log.dat. Record 1 is a counter that says how many records to check. Sound records are
 * copied to RX.dat; a damaged one is repaired from there if the user agrees, and is otherwise left
 * as it is and logged.
 */
#include <gtest/gtest.h>

#include "store/Workspace.h"
#include "store/opening/ExtensionCheck.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::FakePlatform;
using test::TempDir;

// 14 cells of detentions, newest first.
std::string Cells(char kind = 'D') {
    // A cell is 8 characters: the kind, "abc1X", a letter and "A". The letter runs from Z down to
    // M, so the first cell is "DabcIXZA" with the digit 1 for the I, and the 14 cells fill 112
    // characters.
    std::string cells;
    for (int i = 0; i < 14; ++i)
        cells += std::string(1, kind) + "abc1X" + std::string(1, static_cast<char>('Z' - i)) + "A";
    return cells;
}
ExtensionRecord Extension(std::string_view owner, std::string cells = Cells()) {
    return ExtensionRecord::FromSpill(cells, owner);
}
// A continuation line of a log block, indented by 14 blanks. The owner label already ends in a
// line end, so Zoned(label) leaves an empty line behind it.
std::string Zoned(const std::string& text) {
    return std::string(14, ' ') + text + "\r\n";
}

class ExtensionCheckFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ws.platform = fakes.Wire();
        ws.paths.WorkingDir = dir.Path();
        ws.support.Email = "help@district.example";
        // An empty log is in place beforehand, so the tests see only the blocks that the check
        // appends; the first-run test removes it again.
        dir.Write("Log.dat", "");
    }
    // An empty rx list writes no RX.dat at all, which is how a first run looks. extend.dat is
    // opened only after it has been written, and calling this again replaces the files that it
    // writes.
    void Files(const std::vector<ExtensionRecord>& ext, const std::vector<ExtensionRecord>& rx) {
        auto bytes = [](const std::vector<ExtensionRecord>& records) {
            std::string b;
            for (const ExtensionRecord& r : records)
                b += r.Bytes();
            return b;
        };
        dir.Write("extend.dat", bytes(ext));
        if (!rx.empty())
            dir.Write("RX.dat", bytes(rx));
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    }
    ExtensionRecord Ext(long n) const { return ExtensionRecord(ws.store.extensions.Read(n)); }
    // Opens RX.dat afresh, so the test sees what reached the disk. EXPECT is used because
    // googletest's ASSERT macros need a function that returns void.
    ExtensionRecord Rx(long n) const {
        RecordFile rx;
        EXPECT_EQ(rx.Open(dir / "RX.dat", kExtensionRecordLength), 0);
        return ExtensionRecord(rx.Read(n));
    }
    long RxCount() const {
        RecordFile rx;
        EXPECT_EQ(rx.Open(dir / "RX.dat", kExtensionRecordLength), 0);
        return rx.Count();
    }

    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
    // Record 2 carries the fingerprint in its cells; its clean copy does not.
    const ExtensionRecord clean = Extension("Lane Ruth");
    // The text replaces the first 10 characters, so the cells keep their length of 112.
    const ExtensionRecord damaged = Extension("Lane Ruth", "SoundUtils" + Cells().substr(10));
    // The name is padded to 13 characters and followed by the line end; message titles and log
    // blocks both use it in this form.
    const std::string label = "Lane Ruth    \r\n";
    const std::string emailText =
        "Please email a copy of the files 'maindata.dat', 'extend.dat' and 'Log.dat' to "
        "help@district.example ASAP";
};

TEST(ExtensionDamage, OnlyTheCellsCarryTheFingerprint) {
    std::string deleted = Cells('X');
    // Thirteen cells take 104 characters, and the link cell fills the remaining 8.
    std::string withLink = Cells().substr(0, 104) + ExtensionLinkCell(12);
    std::string filled = Cells().substr(0, 24) + std::string(88, '/');
    // The linking repair's layout: a link at 113-120, "/" and five name letters after it.
    std::string repaired = Cells() + ExtensionLinkCell(7) + "/Loadh\r\n";
    std::string control = Cells();
    // Index 19 lies in the third cell, which is in use, so this byte counts as damage.
    control[19] = '\x07';
    // The third cell, indexes 16 to 23, is all slashes and ends the list. The control byte at
    // index 30 lies in the fourth cell, which is no longer looked at.
    std::string controlAfterEnd = Cells().substr(0, 16) + "////////" + Cells().substr(0, 88);
    controlAfterEnd[30] = '\x07';
    // Bytes at the edges of the control range, in the last cell readers take.
    std::string highBytes = Cells();
    // Where char is signed these bytes are negative, so a plain "less than 32" test would take
    // them for control codes. Both lie in the 14th cell, indexes 104 to 111.
    highBytes[105] = '\xE9';
    highBytes[110] = '\x80';
    std::string unitSeparator = Cells();
    // Code 31 is the last one below the blank, placed on the very last character of the cells.
    unitSeparator[111] = '\x1F';
    struct Case {
        const char* what;
        ExtensionRecord record;
        bool damaged;
    };
    // The owner's name begins at position 114, just past the range searched, so students called
    // Loadholt or Loader raise no alarm, while the same letters one position earlier do.
    const std::vector<Case> cases{
        {"ordinary", Extension("Lane Ruth"), false},
        {"owner Loadholt", Extension("Loadholt Amy"), false},
        {"owner Loader", Extension("Loader Sam"), false},
        {"deleted twins", Extension("Lane Ruth", deleted), false},
        {"link in the 14th cell", Extension("Lane Ruth", withLink), false},
        {"slash fill", Extension("Lane Ruth", filled), false},
        {"15-cell repair layout", ExtensionRecord(repaired), false},
        {"control byte after the first empty cell", Extension("Lane Ruth", controlAfterEnd), false},
        {"counter", ExtensionRecord::Counter(57), false},
        {"Load in the cells", Extension("Lane Ruth", Cells().substr(0, 40) + "Load" + Cells().substr(44)),
         true},
        {"SoundUtils in the cells", Extension("Lane Ruth", "SoundUtils" + Cells().substr(10)), true},
        // A text counts when it begins within positions 1-113, wherever it ends.
        {"Load at the very start", Extension("Lane Ruth", "Load" + Cells().substr(4)), true},
        {"Load beginning at 113", ExtensionRecord(Cells() + "Loadholt Amy\r\n"), true},
        {"SoundUtils beginning at 113", ExtensionRecord(Cells() + "SoundUtils\r\n"), true},
        {"Load beginning at 114", ExtensionRecord(Cells() + "/Loadholt Am\r\n"), false},
        {"o without its first letter", Extension("Lane Ruth", "Xoad" + Cells().substr(4)), false},
        {"control byte in a cell", Extension("Lane Ruth", control), true},
        {"bytes of code 128 and more", Extension("Lane Ruth", highBytes), false},
        {"code 31 in the last cell", Extension("Lane Ruth", unitSeparator), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsDamagedExtension(c.record), c.damaged);
    }
    EXPECT_EQ(ExtensionOwnerLabel(Extension("Loadholt Amy")), "Loadholt Amy \r\n");
    // A record filled with nothing but L gets a fixed text in place of an owner.
    EXPECT_EQ(ExtensionOwnerLabel(ExtensionRecord(std::string(128, 'L'))), "Extend.dat Error");
}

TEST_F(ExtensionCheckFixture, CounterOfOneChecksAndCopiesOnlyRecordOne) {
    // The file holds two records but the counter says 1: the counter, not the file's length, sets
    // how far the check goes.
    Files({ExtensionRecord::Counter(1), Extension("Lane Ruth")}, {});
    EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::Checked);
    EXPECT_EQ(RxCount(), 1);
    EXPECT_EQ(Rx(1), ExtensionRecord::Counter(1));
}

TEST_F(ExtensionCheckFixture, FirstRunCreatesTheLogAndTheCleanCopy) {
    std::filesystem::remove(dir / "Log.dat");
    // There is no RX.dat yet, so the check must create it. The owner Loadholt would show up here
    // as a message if names counted as damage.
    Files({ExtensionRecord::Counter(3), Extension("Loadholt Amy"), Extension("Moss Tom")}, {});
    EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::Checked);
    EXPECT_EQ(RxCount(), 3);
    for (long n = 1; n <= 3; ++n)
        EXPECT_EQ(Rx(n), Ext(n));
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(dir.Read("Log.dat"),
              "10/15/2026    9:30:00 AM    Log Created at Start Up\r\n" + std::string(40, '=') + "\r\n");
}

TEST_F(ExtensionCheckFixture, RepairedFromTheCleanCopy) {
    Files({ExtensionRecord::Counter(2), damaged}, {ExtensionRecord::Counter(2), clean});
    fakes.prompter.answers = {MsgAnswer::Yes};
    EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::Checked);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& ask = fakes.prompter.messages[0];
    EXPECT_EQ(
        ask.text,
        "An error was found in a student record. A clean copy of the same record has been found. Would you "
        "like to repair this record now?");
    EXPECT_EQ(ask.title, label);
    EXPECT_EQ(ask.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ask.icon, MsgIcon::Exclamation);
    EXPECT_EQ(Ext(2), clean);
    EXPECT_EQ(Rx(2), clean);
    // After a repair the owner label closes the block; after No or Cancel it comes right after the
    // choice, ahead of the totals.
    EXPECT_EQ(dir.Read("Log.dat"), "10/15/2026    9:30:00 AM    Found at Start Up\r\n" +
                                       Zoned("GetModuleHandleA Succeeded") + Zoned("User selected repair") +
                                       Zoned("             RXtotal = 2") + Zoned("    Extension Number = 2") +
                                       Zoned("Number of Extensions = 2") + Zoned(label) +
                                       std::string(40, '=') + "\r\n");
}

TEST_F(ExtensionCheckFixture, NotRepairedIsLoggedAndTheFilesAreAskedFor) {
    Files({ExtensionRecord::Counter(2), damaged}, {ExtensionRecord::Counter(2), clean});
    // No declines the repair, and Ok closes the message that then asks for the files.
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};
    EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::Checked);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    const MessageRequest& email = fakes.prompter.messages[1];
    EXPECT_EQ(email.text, emailText);
    EXPECT_EQ(email.title, label);
    EXPECT_EQ(email.icon, MsgIcon::Critical);
    EXPECT_EQ(email.buttons, MsgButtons::Ok);
    EXPECT_EQ(Ext(2), damaged);
    EXPECT_EQ(Rx(2), clean);  // the damage never reaches the clean copy
    EXPECT_EQ(dir.Read("Log.dat"), "10/15/2026    9:30:00 AM    Found at Start Up\r\n" +
                                       Zoned("GetModuleHandleA Succeeded") +
                                       Zoned("User selected no repair - Email Prompt") + Zoned(label) +
                                       Zoned("             RXtotal = 2") + Zoned("    Extension Number = 2") +
                                       Zoned("Number of Extensions = 2") + std::string(40, '=') + "\r\n");
}

TEST_F(ExtensionCheckFixture, CancelLogsAndStops) {
    // RX.dat starts one record short. Had the check gone on after Cancel, Moss Tom would have been
    // copied there as record 3.
    Files({ExtensionRecord::Counter(3), damaged, Extension("Moss Tom")},
          {ExtensionRecord::Counter(2), clean});
    fakes.prompter.answers = {MsgAnswer::Cancel};
    EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::Cancelled);
    EXPECT_EQ(RxCount(), 2);  // record 3 was never reached
    // The two totals come from different places: 2 is the size of the clean copy, 3 the counter in
    // extend.dat.
    EXPECT_EQ(dir.Read("Log.dat"), "10/15/2026    9:30:00 AM    Found at Start Up\r\n" +
                                       Zoned("GetModuleHandleA Succeeded") +
                                       Zoned("User selected CANCEL - Program terminated") + Zoned(label) +
                                       Zoned("             RXtotal = 2") + Zoned("    Extension Number = 2") +
                                       Zoned("Number of Extensions = 3") + std::string(40, '=') + "\r\n");
}

TEST_F(ExtensionCheckFixture, WithoutACleanCopyOrWithAnEmptyOne) {
    // No copy of record 3 (RXtotal 2), an empty copy of record 2.
    ExtensionRecord blank(std::string(128, ' '));
    Files({ExtensionRecord::Counter(3), damaged, damaged}, {ExtensionRecord::Counter(2), blank});
    // No repair can be offered for either record, so each brings up only the message asking for
    // the files, and Ok answers both.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::Checked);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].text, emailText);
    EXPECT_EQ(fakes.prompter.messages[1].text, emailText);
    EXPECT_EQ(Rx(2), blank);
    EXPECT_EQ(RxCount(), 2);
    // Record 1 is sound, so it is copied as usual and the counter in RX.dat goes from 2 to 3,
    // although the file still holds only two records.
    EXPECT_EQ(Rx(1), ExtensionRecord::Counter(3));
    // The two blocks are worded and laid out differently. The one for an empty copy has "Extension
    // number" and two blanks before the 3; the one for no copy has the date on a line of its own.
    EXPECT_EQ(dir.Read("Log.dat"),
              "10/15/2026    9:30:00 AM    Found at Start Up\r\n" + Zoned("GetModuleHandleA Succeeded") +
                  Zoned("RX.dat contains empty extension") + Zoned("    Extension number = 2") +
                  Zoned("Number of extensions =  3") + Zoned(label) + Zoned("Email prompt") +
                  std::string(40, '=') + "\r\n" + "10/15/2026    9:30:00 AM\r\n" +
                  Zoned("Found at Start Up") + Zoned("GetModuleHandleA Succeeded") +
                  Zoned("No clean copy exists!") + Zoned("             RXtotal = 2") +
                  Zoned("    Extension Number = 3") + Zoned("Number of Extensions = 3") + Zoned(label) +
                  std::string(40, '=') + "\r\n");
}

TEST_F(ExtensionCheckFixture, AnErrorDropsTheCleanCopy) {
    // RX.dat holds only its counter, so record 2 has no copy and the check has to write to the
    // log.
    Files({ExtensionRecord::Counter(2), damaged}, {ExtensionRecord::Counter(1)});
    std::filesystem::remove(dir / "Log.dat");
    std::filesystem::create_directory(dir / "Log.dat");  // appending to the log fails
    EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::RebuildNextTime);
    // With RX.dat gone, the next check starts as a first run does and builds the copy anew.
    EXPECT_FALSE(std::filesystem::exists(dir / "RX.dat"));
}

TEST_F(ExtensionCheckFixture, RecordsTheFileLostKeepTheirCleanCopy) {
    // The counter says 3, but the file ends after record 2.
    Files({ExtensionRecord::Counter(3), Extension("Lane Ruth")},
          {ExtensionRecord::Counter(3), Extension("Lane Ruth"), Extension("Moss Tom")});
    // Record 3 can't be read from extend.dat. Copying whatever came back for it would destroy the
    // only good copy of Moss Tom.
    EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::Checked);
    EXPECT_EQ(Rx(3), Extension("Moss Tom"));
}

// A record zeroed, or torn (its bytes from some point on read as code 0),
// even where its cells carry the fingerprint or a control byte: no question,
// no log block, and the clean copy keeps it for the chain mend to put back.
TEST_F(ExtensionCheckFixture, ARecordThatLostBytesIsLeftToTheChainMendAndKeepsItsCleanCopy) {
    std::string torn = damaged.Bytes();
    // Zeros start at index 20, so the fingerprint in the first 10 bytes survives. The lost bytes
    // must be noticed before the damage test, or the user would be asked about this record.
    std::fill(torn.begin() + 20, torn.end(), '\0');
    std::string tornName = clean.Bytes();
    // Here the cells are whole and only the end of the owner's name and the line end are gone.
    std::fill(tornName.begin() + 120, tornName.end(), '\0');
    for (const std::string& lost : {std::string(128, '\0'), torn, tornName}) {
        // Both files are written anew on each turn, but Log.dat is not, so its staying empty
        // covers the turns before as well.
        Files({ExtensionRecord::Counter(3), ExtensionRecord(lost), Extension("Moss Tom")},
              {ExtensionRecord::Counter(3), clean, Extension("Moss Tom")});
        EXPECT_TRUE(IsLostExtension(lost));
        EXPECT_EQ(VerifyExtensions(ws), ExtensionCheckOutcome::Checked);
        EXPECT_TRUE(fakes.prompter.messages.empty());
        EXPECT_EQ(Rx(2), clean);
        EXPECT_EQ(dir.Read("Log.dat"), "");
    }
    EXPECT_FALSE(IsLostExtension(clean.Bytes()));
    // One byte short of the full 128 is already enough to count as lost.
    EXPECT_TRUE(IsLostExtension(clean.Bytes().substr(0, 127)));
}

}  // namespace
}  // namespace varsen
