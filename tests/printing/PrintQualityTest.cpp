/*
 * Runs the print quality test pages against a recording surface and compares the printout as one
 * list of strings. EndMarkingSurface adds a marker item at each end of document, and Printout
 * turns the recorded items into that list, so the order of setting a quality, printing and ending
 * is checked together. The manual test also takes its typed code from a fake prompter, whose
 * inputs and answers are queued before the call.
 */
#include "printing/PrintQuality.h"

#include <gtest/gtest.h>

#include "support/Fakes.h"

namespace varsen {
namespace {

// Marks where each document ends among the printed items.
class EndMarkingSurface : public test::RecordingPrintSurface {
public:
    void EndDocument() override {
        // The marker goes in before the base class closes the document, so it belongs to the
        // document that is ending and documentStart can come to lie behind it.
        items.push_back({page, x, y, "", "end", bold, size});
        RecordingPrintSurface::EndDocument();
    }
};

class PrintQualityTest : public ::testing::Test {
protected:
    PrintQualityTest() { platform = fakes.Wire(); }

    // The printed lines, each quality set ("q-1") and each end of document.
    std::vector<std::string> Printout() const {
        std::vector<std::string> out;
        for (const auto& item : printer.items)
            out.push_back(item.kind == "quality" ? "q" + item.text
                          : item.kind == "end"   ? "(end)"
                                                 : item.text);
        return out;
    }

    test::FakePlatform fakes;
    // Wired to fakes, so what a test queues in fakes.prompter answers the prompts of the code
    // under test.
    Platform platform;
    EndMarkingSurface printer;
};

TEST_F(PrintQualityTest, EachTestPageIsADocumentOfItsOwnAtItsQuality) {
    PrintFourQualityTests(printer);
    EXPECT_EQ(Printout(), (std::vector<std::string>{"q-1", "The quality of this page is 1", "(end)", "q-2",
                                                    "The quality of this page is 2", "(end)", "q-3",
                                                    "The quality of this page is 3", "(end)", "q-4",
                                                    "The quality of this page is 4", "(end)"}));
    EXPECT_EQ(printer.documentsEnded, 4);

    // Pressed again: four more documents, none waiting for the next printout.
    PrintFourQualityTests(printer);
    EXPECT_EQ(printer.documentsEnded, 8);
    // Equal when no printed item is waiting in an unfinished document.
    EXPECT_EQ(printer.documentStart, printer.items.size());
}

TEST_F(PrintQualityTest, DoneSetsTheQualityForWhatFollowsAndEndsItsTestLine) {
    ChoosePrintQuality(printer, kQualityLow);
    EXPECT_EQ(Printout(), (std::vector<std::string>{"q-2", "this is simply a test", "(end)"}));
    EXPECT_EQ(printer.Quality(), kQualityLow);

    // The next printout's document holds only its own lines: cancelling it
    // leaves the test line printed.
    printer.PrintLine("Detention slip");
    // Drops what was printed since the last end of document, here the slip line; the quality stays
    // as it was set.
    printer.CancelDocument();
    EXPECT_EQ(printer.TextsOnPage(1), std::vector<std::string>{"this is simply a test"});
    EXPECT_EQ(printer.Quality(), kQualityLow);
}

TEST_F(PrintQualityTest, ManualTestPrintsAPageAtTheTypedCode) {
    struct Case {
        std::string answer;
        int quality;
    };
    // A leading blank and text behind the number do not matter, so " 600 dpi" sets 600, while the
    // printed page repeats the answer as typed.
    for (const Case& c : {Case{"-3", kQualityMedium}, Case{" 600 dpi", 600}}) {
        SCOPED_TRACE(c.answer);
        printer.items.clear();
        fakes.prompter.inputs.push_back(c.answer);
        EXPECT_EQ(PrintManualQualityTest(platform, printer, "Lakeside"), ManualTestResult::Printed);
        ASSERT_EQ(fakes.prompter.prompts.size(), 1u);
        EXPECT_EQ(fakes.prompter.prompts[0].prompt, "Enter a print quality code to test on your printer.");
        EXPECT_EQ(fakes.prompter.prompts[0].title, "Lakeside - printer test");
        // Emptied so that the next round again finds exactly one prompt.
        fakes.prompter.prompts.clear();

        EXPECT_EQ(printer.Quality(), c.quality);
        EXPECT_EQ(Printout(),
                  (std::vector<std::string>{"q" + std::to_string(c.quality), "", " ", " ", " ", " ", " ", " ",
                                            "Testing code: " + c.answer, "(end)"}));
        EXPECT_EQ(printer.font, "times");
        EXPECT_EQ(printer.size, 14);
    }
}

TEST_F(PrintQualityTest, ManualTestOfNoCodePrintsNothing) {
    // 0 and -5 are numbers, but lie outside both the four negative codes and the positive
    // resolutions.
    for (const std::string answer : {"", "abc", "0", "-5"}) {
        SCOPED_TRACE(answer);
        fakes.prompter.inputs.push_back(answer);
        fakes.prompter.answers.push_back(MsgAnswer::Ok);
        EXPECT_EQ(PrintManualQualityTest(platform, printer, "Lakeside"), ManualTestResult::NotACode);
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(
            fakes.prompter.messages.back().text,
            "\"" + answer +
                "\" is not a print quality code. Enter -1 (draft), -2 (low), -3 (medium), -4 (high) or a "
                "resolution in dots per inch.");
    }
    // A cancelled box asks nothing more.
    fakes.prompter.inputs.push_back(std::nullopt);
    EXPECT_EQ(PrintManualQualityTest(platform, printer, "Lakeside"), ManualTestResult::Cancelled);
    // The four refused answers gave one message each, and the cancelled box added none.
    EXPECT_EQ(fakes.prompter.messages.size(), 4u);
    EXPECT_TRUE(printer.items.empty());
    EXPECT_EQ(printer.documentsEnded, 0);
}

}  // namespace
}  // namespace varsen
