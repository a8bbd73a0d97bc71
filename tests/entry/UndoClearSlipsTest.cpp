/*
 * Runs UndoClearSlips over a small record file and checks which students owe their slip again
 * afterwards, and what the user is asked and told. A test fills students[] first, then calls Open,
 * queues the prompter's answers and passes a date in the text form of the date box. Results are
 * read back with OnDisk, which counts from 1, so students[0] is OnDisk(1). Histories and dates
 * both count from the fixture's today, which must agree with the fake clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncoderFixture.h"
#include "entry/UndoClearSlips.h"
#include "store/changes/Requests.h"
#include "store/records/SchoolYear.h"

namespace varsen::test {
namespace {

class UndoClearSlipsTest : public EncoderFixture {
protected:
    // The date box's text for a day `days` from today (negative: in the past).
    std::string DateText(int days) const {
        // The fake clock's date goes in as well as the day code, so the text depends on both today
        // and the clock.
        return ConvertDateCode(ws.dates, EncodeDayNumber(today + days), fakes.clock.Now().date);
    }
    // Ages count backwards and DateText counts forwards: an entry of age 3 belongs to the date
    // DateText(-3).
    std::string Cell(const std::string& head, int age) const { return head + Day(age); }
};

TEST_F(UndoClearSlipsTest, StudentsWithADetentionOfTheDayOweTheirConsequenceAgain) {
    // Ann: a later minor entry, then the day's detention (its slip cleared: stage 1, not owed).
    students[0].SetHistory(History({Cell("TabP.-", 1), Cell("DabA1X", 3), Cell("DabB1X", 9)}));
    // Byte 2 is expected to become 3, the same stage with the slip owed.
    students[0].SetConsequenceByte(2);
    // Mary Ann: the day's detention stands behind an entry of an earlier day.
    students[1].SetHistory(History({Cell("DabA1X", 5), Cell("DabB1X", 3)}));
    // Same byte as Ann's, so only the order of the history can keep this record unchanged: the
    // entry of age 5 comes before the one of age 3.
    students[1].SetConsequenceByte(2);
    // Theo: only a minor and a further code of the day.
    students[2].SetHistory(History({Cell("MabC1X", 3), Cell("TabP.-", 3)}));
    // Again byte 2, so here it is the kind of entry, not the stage or the day, that leaves the
    // student out.
    students[2].SetConsequenceByte(2);
    Open();
    // Taken after Open and before the run, so a difference can only come from UndoClearSlips.
    const std::string marysBefore = OnDisk(2).Bytes(), theosBefore = OnDisk(3).Bytes();

    const std::string date = DateText(-3);
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};  // reactivate; the count
    const UndoClearResult result = UndoClearSlips(ws, date);

    EXPECT_EQ(result.status, UndoClearStatus::Done);
    EXPECT_EQ(result.reactivated, 1);
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 3);  // owed again at stage 1
    EXPECT_EQ(OnDisk(2).Bytes(), marysBefore);
    EXPECT_EQ(OnDisk(3).Bytes(), theosBefore);
    // The run walks the records but must leave none of them current.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    // The whole call log is compared: the timers are stopped once and not started again by the
    // run.
    EXPECT_EQ(timers.calls, "stop ");
    EXPECT_FALSE(fakes.progress.shown);
    // The progress window is hidden by now, but its maximum still shows that it was set up for all
    // three students.
    EXPECT_EQ(fakes.progress.maximum, 3);

    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    const MessageRequest& question = fakes.prompter.messages[0];
    EXPECT_EQ(question.title, "Undo 'Clear Slips' for " + date);
    EXPECT_EQ(question.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(
        question.text,
        "Would you like to reactivate slips that were entered on " + date +
            " that have since been cleared so they can be printed with the next batch?\r\r"
            "If you would like to reactivate slips that were entered on another date, click 'Cancel' and "
            "then change the date in the corner of the window.\r\r"
            "NOTE: abs/exc (offi,0) entries can not be reactivated this way and will have to be entered "
            "again by you.");
    // The number keeps a blank where a minus sign would stand, hence the leading space.
    EXPECT_EQ(fakes.prompter.messages[1].text, " 1 students reactivated");
    EXPECT_EQ(fakes.prompter.messages[1].title, "Undo Clear Slips for " + date);
}

// A date typed without a year is the day of the school year it names: on 5
// January, "12-28" is eight days back in the old calendar year.
TEST_F(UndoClearSlipsTest, TheWindowReachesBackAcrossNewYear) {
    // The order matters: TODAY works from the clock and StartUpDate, and today must be taken from
    // its result before Cell turns ages into days.
    fakes.clock.Set(2027, 1, 5);
    ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
    ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));
    today = DecodeDayNumber(ws.dates.dj);
    students[0].SetHistory(History({Cell("DabA1X", 8)}));
    students[0].SetConsequenceByte(2);
    Open();

    fakes.prompter.answers = {MsgAnswer::Ok};
    // From 20 December to 5 January is 11 + 5 = 16 days, beyond the window; 28 December gives 3 +
    // 5 = 8, the age of the entry above.
    EXPECT_EQ(UndoClearSlips(ws, "12-20").status, UndoClearStatus::OutOfWindow);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "12-20 was  16 days ago and is no longer in the rollover window.");

    // The prompter keeps adding to its messages, so the refusal is cleared before the second run
    // is counted.
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};  // reactivate; the count
    const UndoClearResult result = UndoClearSlips(ws, "12-28");
    EXPECT_EQ(result.status, UndoClearStatus::Done);
    EXPECT_EQ(result.reactivated, 1);
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 3);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Undo 'Clear Slips' for 12-28");
}

TEST_F(UndoClearSlipsTest, RefusalsChangeNothing) {
    struct Case {
        const char* role;
        std::string date;
        MsgAnswer answer;
        UndoClearStatus status;
        std::string message;  // the first message shown; empty for none
    };
    // The window is 14 days either way, ends included: at 14 the question is still asked, at 15
    // the date is refused. A future date shows as a negative age, as in -15.
    const std::vector<Case> cases = {
        {"", DateText(-15), MsgAnswer::Ok, UndoClearStatus::OutOfWindow,
         DateText(-15) + " was  15 days ago and is no longer in the rollover window."},
        {"", DateText(15), MsgAnswer::Ok, UndoClearStatus::OutOfWindow,
         DateText(15) + " was -15 days ago and is no longer in the rollover window."},
        {"", DateText(-14), MsgAnswer::Cancel, UndoClearStatus::Cancelled, "Would you like"},
        {"", DateText(14), MsgAnswer::Cancel, UndoClearStatus::Cancelled, "Would you like"},
        {"", "13-45-08", MsgAnswer::Ok, UndoClearStatus::InvalidDate, ""},
        {"Subscribe", DateText(-3), MsgAnswer::Ok, UndoClearStatus::Refused,
         PrivilegeExceededText("Subscribe")},
        {"Edit", DateText(-3), MsgAnswer::Ok, UndoClearStatus::Refused, PrivilegeExceededText("Edit")},
    };
    // This detention lies on the date of the two role cases, so they are refused although the day
    // has an entry.
    students[0].SetHistory(History({Cell("DabA1X", 3)}));
    Open();
    const std::string before = dir.Read("maindata.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role + std::string(" ") + c.date);
        ws.paths.NetUserStatus = c.role;
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {c.answer};
        EXPECT_EQ(UndoClearSlips(ws, c.date).status, c.status);
        if (c.message.empty()) {
            EXPECT_TRUE(fakes.prompter.messages.empty());
        } else {
            ASSERT_FALSE(fakes.prompter.messages.empty());
            // Only the beginning is compared, which lets the cancelled cases name the question by
            // its first words.
            EXPECT_EQ(fakes.prompter.messages[0].text.substr(0, c.message.size()), c.message);
        }
        // Compared as raw bytes after every case, so a write by one of them is reported under its
        // own trace.
        EXPECT_EQ(dir.Read("maindata.dat"), before);
    }
}

}  // namespace
}  // namespace varsen::test
