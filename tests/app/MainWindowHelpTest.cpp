/*
 * Pins the wording of the main window's help and the trimming of a page address to its site.
 * MainWindowHelp is called with a control's name, the rating term and a web site, and gives back
 * one finished string, empty for a control without help. The expected texts are literals, so a
 * change of wording has to be made here as well.
 */
#include <gtest/gtest.h>

#include "app/MainWindowHelp.h"
#include "store/records/SchoolYear.h"

namespace varsen {
namespace {

TEST(MainWindowHelp, TextsAreBuiltWithTheRatingTermAndTheWebSite) {
    EXPECT_EQ(
        MainWindowHelp(kMainBackground, "Varsen", "https://varsen.example.org"),
        "Make use of the \"help\" check boxes that you will find throughout VRS.  Experiment by moving the "
        "pointer over all the objects.  You will discover extra features that might not otherwise be "
        "obvious.\r\rAlso check out: https://varsen.example.org on the web for more information.");
    // A term other than the usual one shows that it is put in from the argument, here twice, with
    // the plural s added by the text.
    EXPECT_EQ(
        MainWindowHelp("Command5", "Varsenne", ""),
        "Clicking here will display a table of the number of kids on each Varsenne.  If you want, you will "
        "be able to print the table and/or Varsenne lists.");
    EXPECT_EQ(
        MainWindowHelp("cmdSlipMaker", "Varsen", ""),
        "Create your own award slips with this easy to use slip editor.  Then print them for any group by "
        "Varsen.");
    EXPECT_EQ(
        MainWindowHelp("cmdGuide", "Varsen", ""),
        "If your computer has Microsoft Word and The Operator's Guide to VRS has been installed. Click here "
        "to load and view the manual.\r\rIf the guide does not appear. Check to see if Word is minimized on "
        "your task bar.");
    const std::string clearSlips = MainWindowHelp("Command6", "Varsen", "");
    EXPECT_TRUE(
        clearSlips.ends_with("when you first start up VRS. \r\rNote: this item used to be named: Credit "
                             "Detentions"));
    // The archive help names this release's school year and its folder digits.
    const std::string first = std::to_string(kReleaseFirstYear);
    // Drops the century: a first year of 2026 gives "26", so the text must end with Upper26,
    // Lower26 and 2026-2027.
    const std::string digits = first.substr(2);
    EXPECT_TRUE(MainWindowHelp("Label2", "Varsen", "")
                    .ends_with(" Upper and Lower, change them to Upper" + digits + " and Lower" + digits +
                               " for the current " + first + "-" + std::to_string(kReleaseFirstYear + 1) +
                               " school year. "));
}

TEST(MainWindowHelp, EveryListedControlHasATextAndCloseHelpAndFramesHaveNone) {
    // The control's name is streamed so that a failure tells which entry of the list lacks a text.
    for (std::string_view control : kMainWindowHelpControls)
        EXPECT_FALSE(MainWindowHelp(control, "Varsen", "x").empty()) << control;
    for (std::string_view control : {"Command1", "chkHelp", "Frame1", "Picture1"})
        EXPECT_TRUE(MainWindowHelp(control, "Varsen", "x").empty()) << control;
}

TEST(MainWindowHelp, WebSiteOfAPageIsItsSchemeAndHost) {
    EXPECT_EQ(WebSiteOf("https://varsen.example.org/guide/"), "https://varsen.example.org");
    EXPECT_EQ(WebSiteOf("http://host"), "http://host");
    // Without a scheme the address comes back unchanged, its path included.
    EXPECT_EQ(WebSiteOf("www.example.org/x"), "www.example.org/x");
}

}  // namespace
}  // namespace varsen
