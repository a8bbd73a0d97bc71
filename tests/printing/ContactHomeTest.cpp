/*
 * Prints the call home requests listed in callhome.dat on a recording printer and checks the paper
 * and the list together. Each test writes the list, queues the answers it needs and prints, then
 * compares the printed texts and what is left in the file. The list may be emptied only once the
 * printer took the job or the user confirmed clearing it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry/EncoderFixture.h"
#include "printing/ContactHome.h"
#include "store/formats/CallHome.h"

namespace varsen::test {
namespace {

class ContactHomeTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.PageWidth = fakes.printer.pageWidth;
        ws.site.CallHomeInfractionCodes.clear();
        Open();
    }
    // `count` distinct requests for Ann Baker, written behind the end line
    // as the encoders append them.
    void Requests(int count) {
        // An emptied list still holds this end line, so the tests expect the same text after
        // emptying.
        std::string list = "zzzzz\r\n";
        // The keys run kA, kB and on to kU for 21 requests, so none is a repeat that would print
        // only once.
        for (int i = 0; i < count; ++i)
            list +=
                CallHomeRequestLine("k" + std::string(1, static_cast<char>('A' + i)), "Baker Ann") + "\r\n";
        dir.Write("callhome.dat", list);
    }
    // Counts printed items whose whole text is equal, over all documents since items was last
    // cleared.
    long Count(const std::string& text) const {
        return std::count_if(fakes.printer.items.begin(), fakes.printer.items.end(),
                             [&](const auto& it) { return it.text == text; });
    }
};

TEST_F(ContactHomeTest, TwentyRequestsOrMoreWarnFirst) {
    struct Case {
        int requests;
        std::vector<MsgAnswer> answers;
        bool warned;
        ContactHomeOutcome outcome;
        bool emptied;
    };
    // The warning starts at 20, not above it. Yes must be followed by Ok before the list is
    // emptied; Cancel at either question keeps it.
    for (const Case& c :
         {Case{19, {}, false, ContactHomeOutcome::Printed, true},
          Case{20, {MsgAnswer::Cancel}, true, ContactHomeOutcome::Cancelled, false},
          Case{21, {MsgAnswer::Yes, MsgAnswer::Cancel}, true, ContactHomeOutcome::Cancelled, false},
          Case{21, {MsgAnswer::Yes, MsgAnswer::Ok}, true, ContactHomeOutcome::Cleared, true}}) {
        Requests(c.requests);
        const std::string before = dir.Read("callhome.dat");
        fakes.prompter.messages.clear();
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        fakes.printer.items.clear();
        EXPECT_EQ(PrintContactHomeRequests(ws), c.outcome) << c.requests;
        ASSERT_EQ(fakes.prompter.messages.empty(), !c.warned) << c.requests;
        if (c.warned) {
            EXPECT_EQ(fakes.prompter.messages[0].text,
                      "Warning: there are " + std::to_string(c.requests) +
                          " call homes. It would be better to clear the call home list and print again "
                          "tomorrow. Would you like to clear them now?");
            EXPECT_EQ(fakes.prompter.messages[0].title, "VRS Print Call Home Requests");
            // Once warned, these runs print nothing, whether the list was cleared or kept.
            EXPECT_TRUE(fakes.printer.items.empty());
        }
        EXPECT_EQ(dir.Read("callhome.dat"), c.emptied ? "zzzzz\r\n" : before) << c.requests;
    }
}

TEST_F(ContactHomeTest, PrintsOneReportPerRequestThenTheChecklistAndEmptiesTheListOnlyWhenAccepted) {
    dir.Write("callhome.dat", "zzzzz\r\n" + CallHomeRequestLine("ab", "Moss Theo") + "\r\n" +
                                  CallHomeRequestLine("ab", "Moss Theo") + "\r\n" +
                                  CounselorAlertLine("Baker Ann") + "\r\n");
    const std::string before = dir.Read("callhome.dat");
    const std::string message =
        "You have referred this student for discipline many times in the last 21 days.";

    fakes.printer.accepted = false;
    fakes.prompter.answers = {MsgAnswer::Ok};
    // A refused job leaves the requests in the file, so the next call can print them.
    EXPECT_EQ(PrintContactHomeRequests(ws), ContactHomeOutcome::NotAccepted);
    EXPECT_EQ(dir.Read("callhome.dat"), before);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);

    fakes.printer.accepted = true;
    // Without this the counts below could include items from the refused try.
    fakes.printer.items.clear();
    // The fake counts documents across calls, so the difference is taken.
    const int documents = fakes.printer.documentsEnded;
    EXPECT_EQ(PrintContactHomeRequests(ws), ContactHomeOutcome::Printed);
    EXPECT_EQ(dir.Read("callhome.dat"), "zzzzz\r\n");
    // Two reports (the repeated request prints once) and the checklist.
    EXPECT_EQ(fakes.printer.documentsEnded - documents, 3);
    // The alert's key is no staff member's: its report takes the message too.
    EXPECT_EQ(Count("Counselor Alert"), 1);
    EXPECT_EQ(Count("!..!"), 2);  // above the report and on the checklist
    // The message stands once in each report and not on the checklist.
    EXPECT_EQ(Count(message), 2);
    EXPECT_EQ(Count("Please contact his/her home and discuss the situation."), 2);
    EXPECT_EQ(Count("abc "), 2);
    // The report gives the first name first, the checklist the last name first.
    EXPECT_EQ(Count("Theo Moss"), 1);
    EXPECT_EQ(Count("Moss, Theo"), 1);  // the checklist names each request once
    EXPECT_EQ(Count("Baker, Ann"), 1);

    // An empty list prints the checklist's notice alone.
    fakes.printer.items.clear();
    // Having no requests still counts as Printed, not as a cancel or a refused job.
    EXPECT_EQ(PrintContactHomeRequests(ws), ContactHomeOutcome::Printed);
    EXPECT_EQ(Count("NO CALL HOME REQUESTS TODAY "), 1);
}

}  // namespace
}  // namespace varsen::test
