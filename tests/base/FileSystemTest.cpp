#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::TempDir;

TEST(FileSystem, ResolvesNamesWithoutRegardToCase) {
    TempDir dir;
    dir.Write("SafeNet.BKP", "x");
    dir.Write("Entered Infractions/AB0930.TXT", "y");
    EXPECT_EQ(ResolveFileName(dir.Path(), "safenet.bkp").filename(), "SafeNet.BKP");
    EXPECT_EQ(ResolveFileName(dir.Path(), "entered infractions\\ab0930.txt"),
              dir.Path() / "Entered Infractions" / "AB0930.TXT");
    // A missing file keeps the spelling asked for, so it is created that way.
    EXPECT_EQ(ResolveFileName(dir.Path(), "Log.dat"), dir / "Log.dat");
    EXPECT_TRUE(FileExistsCi(dir.Path(), "SAFENET.bkp"));
}

TEST(FileSystem, ReadsCrlfAndLfLines) {
    TempDir dir;
    dir.Write("a.txt", "one\r\ntwo\nthree\r\n\r\nlast");
    auto lines = ReadTextLines(dir / "a.txt");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
    EXPECT_FALSE(ReadTextLines(dir / "missing.txt"));
}

// Every byte comes back, whatever its code and however long the file; a
// file that cannot be opened or read (a folder) gives nothing.
TEST(FileSystem, ReadsAWholeFilesBytes) {
    TempDir dir;
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    std::string large;
    for (int i = 0; i < 5000; ++i)
        large += every;  // 1.25 MB, more than any single buffer of the stream library
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.dat", ""}, {"codes.dat", every}, {"large.dat", large}, {"crlf.txt", "a\r\n\r\nb\n"}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        dir.Write(name, bytes);
        const std::optional<std::string> read = ReadFileBytes(dir / name);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, bytes);
    }
    EXPECT_FALSE(ReadFileBytes(dir / "missing.dat"));
    EXPECT_FALSE(ReadFileBytes(dir / "no folder" / "x.dat"));
    std::filesystem::create_directories(dir / "folder");
    EXPECT_FALSE(ReadFileBytes(dir / "folder"));
}

// What could not be read says why, by the numbers the messages use.
TEST(FileSystem, ReadingWhatIsNoFileGivesItsErrorNumber) {
    TempDir dir;
    dir.Write("file.dat", "abc");
    std::filesystem::create_directories(dir / "folder");
    const std::vector<std::pair<std::filesystem::path, int>> cases = {
        {dir / "file.dat", kFileOk},
        {dir / "missing.dat", kFileNotFound},
        {dir / "file.dat" / "x.dat", kPathNotFound},
        {dir / "folder", kPathFileAccessError},
        {"/dev/null", kPathFileAccessError},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path.string());
        int error = -1;
        const std::optional<std::string> read = ReadFileBytes(path, error);
        EXPECT_EQ(error, expected);
        EXPECT_EQ(read.has_value(), expected == kFileOk);
    }
    EXPECT_EQ(FileErrorText(kPathFileAccessError), "Path/File access error");
}

// Only the temporary files of atomic rewrites written before the cut-off go.
TEST(FileSystem, LeftTempFilesOlderThanTheCutOffAreRemoved) {
    TempDir dir;
    const auto cutOff = std::filesystem::file_time_type::clock::now();
    const auto before = cutOff - std::chrono::hours(1);
    const auto after = cutOff + std::chrono::hours(1);
    const std::string ownPid = std::to_string(::getpid());
    struct Case {
        std::string name;
        std::filesystem::file_time_type written;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".maindata.dat.tmp4242", before, true},
        {".vrs.dat.tmp7", before, true},
        {".maindata.dat.tmp4243", after, false},  // a writer that may still run
        {".maindata.dat.tmp" + ownPid, before, false},
        {"maindata.dat.tmp4242", before, false},
        {".notes.tmpx1", before, false},
        {".notes.tmp", before, false},
        {"maindata.dat", before, false},
    };
    for (const Case& c : cases) {
        dir.Write(c.name, "x");
        std::filesystem::last_write_time(dir / c.name, c.written);
    }
    EXPECT_EQ(RemoveLeftTempFiles(dir.Path(), cutOff), 2);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_EQ(RemoveLeftTempFiles(dir / "no folder", cutOff), 0);
}

// A temporary file named for its writer still reads as a temporary file of
// the name it is to take, as a reader that knows only the plain shape reads
// it too, and gives back the writer it was named for, also through a
// temporary file of itself; a part that only looks like a writer is the name's.
TEST(FileSystem, ATemporaryFileNamedForItsWriterTellsTheWriterAndTheName) {
    const std::string station(32, 'a');
    const std::string run = "0123456789abcdef";
    const std::string pid = std::to_string(::getpid());
    const TempWriter writer{station, run};
    const std::string named = AtomicWriteTempPath("/s/maindata.CK1.vrs26", writer).filename().string();
    EXPECT_EQ(named, ".maindata.CK1.vrs26." + station + "-" + run + ".tmp" + pid);
    EXPECT_EQ(AtomicWriteTempPath("/s/pubseq.dat", TempWriter{"a station", run}).filename(),
              AtomicWriteTempPath("/s/pubseq.dat").filename());
    struct Case {
        std::string name;
        std::string target;  // empty: no temporary file
        std::optional<TempWriter> writer;
    };
    const std::string tag = "." + station + "-" + run;
    const std::vector<Case> cases = {
        {named, "maindata.CK1.vrs26", writer},
        {"." + named + ".tmp77", "maindata.CK1.vrs26", writer},
        {".maindata.CK1.vrs26.tmp77", "maindata.CK1.vrs26", std::nullopt},
        {".Office1.hld" + tag + ".tmp5", "Office1.hld", writer},
        {"." + tag + ".tmp5", tag, std::nullopt},
        {".flag.dat." + std::string(32, 'A') + "-" + run + ".tmp5",
         "flag.dat." + std::string(32, 'A') + "-" + run, std::nullopt},
        {".flag.dat." + station + "-" + run.substr(1) + ".tmp5", "flag.dat." + station + "-" + run.substr(1),
         std::nullopt},
        {"maindata.CK1.vrs26" + tag + ".tmp5", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAtomicWriteTempName(c.name), !c.target.empty());
        if (!c.target.empty())
            EXPECT_EQ(AtomicWriteTargetName(c.name), c.target);
        EXPECT_EQ(AtomicWriteTempWriter(c.name), c.writer);
    }
}
// A file written after one whose time lies ahead (another workstation's
// clock, or the same step of a coarse clock) is still the later of the two.
TEST(FileSystem, AWriteAfterAFileIsLaterThanItWhateverTheClockSays) {
    TempDir dir;
    const auto ahead = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
    ASSERT_EQ(WriteFileAtomicWrittenAfter(dir / "a.txt", "new", ahead), 0);
    EXPECT_EQ(dir.Read("a.txt"), "new");
    EXPECT_GT(std::filesystem::last_write_time(dir / "a.txt"), ahead);
    const auto behind = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    ASSERT_EQ(WriteFileAtomicWrittenAfter(dir / "b.txt", "new", behind), 0);
    EXPECT_LT(std::filesystem::last_write_time(dir / "b.txt"), ahead);
    EXPECT_GT(std::filesystem::last_write_time(dir / "b.txt"), behind);
}

TEST(FileSystem, AtomicRewriteWritesCrlfAndLeavesOldFileWholeOnFailure) {
    TempDir dir;
    ASSERT_EQ(WriteTextFileAtomic(dir / "vrs.dat", {"School", "x"}), 0);
    EXPECT_EQ(dir.Read("vrs.dat"), "School\r\nx\r\n");

    {
        FailWritesAfterForTesting failing(5);
        EXPECT_NE(WriteTextFileAtomic(dir / "vrs.dat", {"Another school entirely", "y"}), 0);
    }
    EXPECT_EQ(dir.Read("vrs.dat"), "School\r\nx\r\n");
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// A guard's limit holds only while it lives, and ending it gives back the
// limit it found: a nested guard must not switch the outer one off.
TEST(FileSystem, FailingWritesLastOnlyAsLongAsTheirGuard) {
    TempDir dir;
    const std::string big(200, 'x');
    {
        FailWritesAfterForTesting outer(100);
        EXPECT_EQ(WriteFileAtomic(dir / "a.dat", "short"), kFileOk);
        {
            FailWritesAfterForTesting inner(2);
            EXPECT_EQ(WriteFileAtomic(dir / "a.dat", "short"), kDiskFull);
        }
        EXPECT_EQ(WriteFileAtomic(dir / "a.dat", "short"), kFileOk);
        EXPECT_EQ(WriteFileAtomic(dir / "a.dat", big), kDiskFull);
    }
    EXPECT_EQ(WriteFileAtomic(dir / "a.dat", big), kFileOk);
    EXPECT_EQ(dir.Read("a.dat"), big);
}

// A file written in pieces counts the bytes of all its pieces against a
// failing write's limit, and any error, the disk's or the maker's own, ends
// the write with the old file whole.
TEST(FileSystem, AFileWrittenInPiecesFailsAtItsLimitAcrossPieces) {
    struct Case {
        std::optional<std::size_t> limit;
        int makerError;  // what the maker returns after its second piece, if anything
        int expected;
        std::size_t piecesTaken;
    };
    const std::vector<std::string> pieces = {"abc", "defg", "", "hi"};
    const std::vector<Case> cases = {
        {std::nullopt, kFileOk, kFileOk, 4}, {9, kFileOk, kFileOk, 4},
        {8, kFileOk, kDiskFull, 4},          {7, kFileOk, kDiskFull, 4},
        {3, kFileOk, kDiskFull, 2},          {2, kFileOk, kDiskFull, 1},
        {0, kFileOk, kDiskFull, 1},          {std::nullopt, kFileIoError, kFileIoError, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit ? "limit " + std::to_string(*c.limit) : "no limit");
        TempDir dir;
        dir.Write("a.dat", "old");
        std::optional<FailWritesAfterForTesting> failing;
        if (c.limit)
            failing.emplace(*c.limit);
        std::size_t taken = 0;
        const int rc = WriteFileAtomicInPieces(dir / "a.dat", [&](const PutBytes& put) -> int {
            for (const std::string& piece : pieces) {
                ++taken;
                if (const int error = put(piece); error != kFileOk)
                    return error;
                if (taken == 2 && c.makerError != kFileOk)
                    return c.makerError;
            }
            return kFileOk;
        });
        EXPECT_EQ(rc, c.expected);
        EXPECT_EQ(taken, c.piecesTaken);
        EXPECT_EQ(dir.Read("a.dat"), c.expected == kFileOk ? "abcdefghi" : "old");
        int entries = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path()))
            ++entries;
        EXPECT_EQ(entries, 1);
    }
}

TEST(FileSystem, RenameNoReplaceRefusesAnExistingTarget) {
    TempDir dir;
    dir.Write("a.alt", "A");
    dir.Write("b.alt", "B");
    EXPECT_EQ(RenameNoReplace(dir / "a.alt", dir / "b.alt"), kFileAlreadyExists);
    EXPECT_EQ(dir.Read("a.alt"), "A");
    EXPECT_EQ(dir.Read("b.alt"), "B");
    EXPECT_EQ(RenameNoReplace(dir / "a.alt", dir / "c.alt"), 0);
    EXPECT_EQ(dir.Read("c.alt"), "A");
    EXPECT_EQ(RenameNoReplace(dir / "gone.alt", dir / "d.alt"), kFileNotFound);
}

TEST(FileSystem, SafeNamesAndContainedPaths) {
    EXPECT_EQ(SafeName("12345"), "12345");
    EXPECT_EQ(SafeName("../etc"), "..%2Fetc");
    EXPECT_EQ(SafeName("a\\b"), "a%5Cb");
    EXPECT_FALSE(SafeName(".."));
    EXPECT_FALSE(SafeName(""));
    const std::filesystem::path base = "/data/shared";
    EXPECT_EQ(JoinInside(base, "x.alt"), std::filesystem::path("/data/shared/x.alt"));
    EXPECT_EQ(JoinInside(base, "Smith..Jones.txt"), std::filesystem::path("/data/shared/Smith..Jones.txt"));
    // One name only: both separators count, as the file helpers open names
    // with either (ResolveFileName).
    for (const char* name : {"", ".", "..", "../other", "/etc/passwd", "Alt/x.alt", "Alt\\x.alt",
                             "flag.ZZ\\..\\..\\x.txt", "..\\x", "x/"})
        EXPECT_FALSE(JoinInside(base, name)) << name;
}

TEST(Cp1252, RoundTripsThroughUtf8) {
    std::string bytes = "Caf\xE9 \x80 \x93quoted\x94";
    std::string utf8 = Cp1252ToUtf8(bytes);
    EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D");
    EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no cp1252 form
}

// Text that is not UTF-8, or that cp1252 cannot hold, is marked as the
// caller asks; how much of a text reads as UTF-8 tells its encoding.
TEST(Cp1252, BytesThatAreNotUtf8AreMarkedAndCounted) {
    struct Case {
        std::string bytes;
        std::string cp1252;  // with '#' for each character or byte not held
        std::size_t multiByte, invalid;
    };
    for (const Case& c : {Case{"Jos\xC3\xA9", "Jos\xE9", 1, 0}, Case{"Jos\xE9", "Jos#", 0, 1},
                          Case{"\xC5\x81ukasz", "#ukasz", 1, 0}, Case{"a\xC3", "a#", 0, 1},
                          Case{"\xC0\xAF", "##", 0, 2},       // an overlong form
                          Case{"\xED\xA0\x80", "###", 0, 3},  // a surrogate
                          Case{"\xF0\x9F\x98\x80!", "#!", 1, 0}}) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(Utf8ToCp1252(c.bytes, '#'), c.cp1252);
        const Utf8Reading reading = ReadAsUtf8(c.bytes);
        EXPECT_EQ(reading.multiByte, c.multiByte);
        EXPECT_EQ(reading.invalid, c.invalid);
    }
}

// A base letter and a combining accent, as some systems export accented
// letters, become the one letter cp1252 holds; the characters it cannot hold
// are listed once each, and named with their codes for the user.
TEST(Cp1252, CombiningAccentsComposeAndUnheldCharactersAreListed) {
    const std::string composable = "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöùúûüýÿŠšŽžŸ";
    const std::string decomposed =
        "A\u0300A\u0301A\u0302A\u0303A\u0308A\u030AC\u0327E\u0300E\u0301E\u0302E\u0308I\u0300I\u0301I\u0302"
        "I\u0308N\u0303O\u0300O\u0301O\u0302O\u0303O\u0308U\u0300U\u0301U\u0302U\u0308Y\u0301a\u0300a\u0301"
        "a\u0302a\u0303a\u0308a\u030Ac\u0327e\u0300e\u0301e\u0302e\u0308i\u0300i\u0301i\u0302i\u0308n\u0303"
        "o\u0300o\u0301o\u0302o\u0303o\u0308u\u0300u\u0301u\u0302u\u0308y\u0301y\u0308S\u030Cs\u030CZ\u030C"
        "z\u030CY\u0308";
    const Cp1252Conversion all = ConvertUtf8ToCp1252(decomposed);
    EXPECT_TRUE(all.Held());
    EXPECT_EQ(all.text, Utf8ToCp1252(composable));
    EXPECT_EQ(Utf8ToCp1252("Garci\u0301a Jose\u0301"),
              "Garc\xED"
              "a Jos\xE9");

    struct Case {
        std::string utf8;
        std::string cp1252;
        std::vector<char32_t> unheld;
    };
    for (const Case& c : {Case{"Zoë & Łukasz Łódź",
                               "Zo\xEB & ?ukasz ?\xF3"
                               "d?",
                               {0x141, 0x17A}},
                          Case{"q\u0301", "q?", {0x301}},           // no letter cp1252 holds
                          Case{"\u0301e", "?e", {0x301}},           // an accent with no letter before it
                          Case{"e\u0301\u0301", "\xE9?", {0x301}},  // one accent composes, not two
                          Case{"e\u0323", "e?", {0x323}}}) {
        SCOPED_TRACE(c.utf8);
        const Cp1252Conversion converted = ConvertUtf8ToCp1252(c.utf8);
        EXPECT_EQ(converted.text, c.cp1252);
        EXPECT_EQ(converted.unheld, c.unheld);
    }
    EXPECT_EQ(UnheldCharactersText({0x141}),
              "The character \"Ł\" (U+0141) cannot be stored: the files hold only the letters and signs of "
              "Western European languages (Windows-1252). Please type the text without it.");
    EXPECT_THAT(UnheldCharactersText({0x141, 0x17A, 0x1F600}),
                ::testing::StartsWith(
                    "The characters \"Ł\" (U+0141), \"ź\" (U+017A) and \"😀\" (U+1F600) cannot be stored: "));
    EXPECT_EQ(ReadableUtf8("Łukasz \xE9!"), "Łukasz \xEF\xBF\xBD!");
}

TEST(Cp1252, LetterCaseFoldsEveryLetterThatHasBothForms) {
    const std::string capitals = Utf8ToCp1252("ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŠŒŽŸ");
    const std::string smalls = Utf8ToCp1252("abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþšœžÿ");
    ASSERT_EQ(capitals.size(), smalls.size());
    ASSERT_EQ(capitals.find('?'), std::string::npos);
    EXPECT_EQ(LowerCp1252(capitals), smalls);
    EXPECT_EQ(UpperCp1252(smalls), capitals);
    EXPECT_EQ(UpperCp1252(capitals), capitals);
    EXPECT_EQ(LowerCp1252(smalls), smalls);
    // Every other byte (digits, signs, ×, ÷, ß, µ, ...) stays as it is.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (capitals.find(c) != std::string::npos || smalls.find(c) != std::string::npos)
            continue;
        EXPECT_EQ(UpperCp1252(c), c) << b;
        EXPECT_EQ(LowerCp1252(c), c) << b;
    }
}

}  // namespace
}  // namespace varsen
