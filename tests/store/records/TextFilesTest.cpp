/*
 * Checks small file helpers: sorting a text file's lines, swapping strings, copying a text file,
 * and opening the guide or offering its web page. Each test works in a temporary folder of its
 * own, and the guide test reads what the fake prompter and launcher recorded.
 */
#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "base/Paths.h"
#include "store/records/StoreState.h"
#include "store/records/TextFiles.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::FakePlatform;
using test::TempDir;

TEST(SmallRoutines, SortTextFileOrdersAlertsFirstAndEndLineLast) {
    TempDir dir;
    dir.Write("callhome.dat", "zzzzz\r\nsmith John,AB\r\nAdams Kay,AC\r\n..alert line\r\n");
    ASSERT_EQ(SortTextFile(dir / "callhome.dat"), 0);
    // The expected order is also plain character order: "." is 46, "A" 65, "s" 115 and "z" 122.
    EXPECT_EQ(dir.Read("callhome.dat"), "..alert line\r\nAdams Kay,AC\r\nsmith John,AB\r\nzzzzz\r\n");
    dir.Write("empty.dat", "");
    ASSERT_EQ(SortTextFile(dir / "empty.dat"), 0);
    EXPECT_EQ(dir.Read("empty.dat"), "");
    EXPECT_EQ(SortTextFile(dir / "missing.dat"), kFileNotFound);
}

TEST(SmallRoutines, SwapAndCopy) {
    std::string a, b = "full";
    SwapStrings(a, b);
    EXPECT_EQ(a, "full");
    EXPECT_EQ(b, "");

    TempDir dir;
    StoreState store;
    dir.Write("a.txt", "one\ntwo\n");
    ASSERT_EQ(store.students.Open(dir / "maindata.dat", 256), 0);
    EXPECT_EQ(CopyTextFile(store, dir / "a.txt", dir / "b.txt"), 0);
    // The copy ends its lines with CR LF even where the source has a bare LF. It also closes the
    // open student file, so a caller must open that again before using it.
    EXPECT_EQ(dir.Read("b.txt"), "one\r\ntwo\r\n");
    EXPECT_FALSE(store.students.IsOpen());
    EXPECT_EQ(CopyTextFile(store, dir / "none.txt", dir / "b.txt"), kFileNotFound);
    // A missing source leaves the earlier copy untouched.
    EXPECT_EQ(dir.Read("b.txt"), "one\r\ntwo\r\n");
}

TEST(SmallRoutines, OperatorsGuideOpensOrOffersThePage) {
    TempDir dir;
    FakePlatform fakes;
    const Platform platform = fakes.Wire();
    PathState paths;
    paths.GuideFolder = dir.Path();

    fakes.prompter.answers = {MsgAnswer::Cancel};
    OpenOperatorsGuide(platform, paths);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Operator's Guide to VRS");
    EXPECT_TRUE(fakes.launcher.opened.empty());

    fakes.launcher.accept = false;
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};  // go to the page; the browser did not start
    OpenOperatorsGuide(platform, paths);
    // The fake keeps its messages across calls: one from the cancelled offer, then a second offer
    // and the browser's failure, three in all.
    ASSERT_EQ(fakes.prompter.messages.size(), 3u);
    EXPECT_EQ(fakes.prompter.messages[2].text, "VRS was not able to launch your web browser. Please got to " +
                                                   paths.GuidePage + " to load your manual.");

    dir.Write("Operator's Guide to VRS.doc", "guide");
    fakes.launcher.accept = true;
    OpenOperatorsGuide(platform, paths);
    EXPECT_EQ(fakes.launcher.opened.back(), "doc:" + (dir / "Operator's Guide to VRS.doc").string());
    // With the document in the folder it is opened without a question, so the count stays at
    // three.
    EXPECT_EQ(fakes.prompter.messages.size(), 3u);
}

}  // namespace
}  // namespace varsen
