/*
 * Picks the students who may get bonus Bravo points, awards the points to a whole list and prints
 * that list. The form is checked first, then the change route, then the user is asked; only after
 * a Yes does the journalled change open. Each RankEntry carries a record number and a stored name,
 * which the award compares with the student file before it writes. Problems with single students
 * are gathered and told together at the end, while a failed commit cancels the award for everyone.
 */
#include "analysis/BonusPoints.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "entry/DirectAssign.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

// Printer positions: with these values the four columns start at 750, 3500, 6250 and 9000.
constexpr int kColumnLeft = 750;
constexpr int kColumnStep = 2750;
constexpr int kColumnsAcross = 4;

std::string Plural(int points) {
    return points > 1 ? "s" : "";
}

}  // namespace

// Tells the user about the first fault found, the points before the date, so a caller only has to
// stop on nullopt.
std::optional<BonusInput> CheckBonusForm(Workspace& ws, const BonusForm& form) {
    // The length is tested first so that points[0] exists. Only a single digit passes, which lets
    // later messages use the typed text as it stands.
    if (form.points.size() != 1 || form.points[0] < '1' || form.points[0] > '0' + kMaxBonusPoints) {
        Tell(ws.platform, std::string(kBonusPointsMessage));
        return std::nullopt;
    }
    const DateBoxReading date = ReadDateBox(ws, DateBox::BonusPoints, form.date);
    if (!date.code) {
        Tell(ws.platform,
             DateBoxWarning(date, kBonusDateMessage, kBonusAfterTodayMessage, kBonusOutsideYearMessage));
        return std::nullopt;
    }
    return BonusInput{form.points[0] - '0', *date.code};
}

// Takes students whose total is at or below `bonusNum`, so the limit itself qualifies. The stable
// sort leaves students whose names compare equal in the order they were shown.
std::vector<RankEntry> BonusCandidates(const std::vector<RankEntry>& shown, int bonusNum) {
    std::vector<RankEntry> list;
    for (const RankEntry& e : shown) {
        if (e.total <= bonusNum)
            list.push_back(e);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const RankEntry& a, const RankEntry& b) { return SortTextLess(a.name, b.name); });
    return list;
}

std::string BonusCountText(std::size_t count) {
    return std::to_string(count) + " Students on list";
}

std::string BonusQuestion(std::size_t count, const BonusForm& form, int points) {
    return "Are you sure you would like to give " + std::to_string(count) + " students " + form.points +
           " Bravo Point" + Plural(points) + " on " + form.date + "?";
}

// `confirmed` stays false when the form is wrong, the change is refused or the answer is not Yes,
// so the caller can tell these from an award that was attempted.
BonusAward AwardBonusPoints(Workspace& ws, const std::vector<RankEntry>& list, const BonusForm& form) {
    BonusAward award;
    const std::optional<BonusInput> input = CheckBonusForm(ws, form);
    if (!input)
        return award;
    // One route for the whole award, before anything is asked or written.
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
    if (route == ChangeRoute::Refused)
        return award;
    if (Ask(ws.platform, {BonusQuestion(list.size(), form, input->points), std::string(kBonusAwardTitle),
                          MsgButtons::YesNo, MsgIcon::None, 0}) != MsgAnswer::Yes)
        return award;
    award.confirmed = true;

    // The entry is the same for everyone, so it is built once from the checked day code.
    const std::string entry = BravoEntry(kSystemStaffKey, input->points, input->dayCode);
    // The whole award is one change: every listed student has the points
    // once, or none has, whenever the program is stopped.
    JournalledChange change(ws,
                            "Bonus points: the award of " + form.points + " Bravo points on " + form.date);
    // Each student is made current to be written; the record current before
    // is given back afterwards (none left current, the publisher goes on).
    ScopedCurrentStudent borrowed(ws.store);
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show("Awarding Bonus Bravo Points", static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (progress)
            progress->SetValue(static_cast<int>(i));
        const RankEntry& student = list[i];
        // The file may have changed since the list was made (a student added
        // or removed moves the others): the record must still be this student.
        if (student.recordNumber < 1 || student.recordNumber > ws.store.RecordCount) {
            award.problems.push_back(TrimBlanks(student.storedName) + " is no longer in the student file.");
            continue;
        }
        StudentRecord record(ws.store.students.Read(student.recordNumber));
        // The name is compared exactly as stored, blanks included; it is trimmed only for the
        // message.
        if (std::string(record.StudentName()) != student.storedName) {
            award.problems.push_back(TrimBlanks(student.storedName) + " is no longer in the student file.");
            continue;
        }
        // PutStudentEntry is given no record number, so the right student must be current before
        // it is called. `record` is moved from here and must not be used afterwards.
        borrowed.MakeCurrent(student.recordNumber, std::move(record));
        const EntryPut put = PutStudentEntry(ws, entry, route);
        if (put.problem)
            award.problems.push_back(*put.problem);
        // A problem and an added entry are judged separately: a student may have a problem
        // reported and still be counted.
        if (!put.added)
            continue;
        ++award.awarded;
        if (auto problem = SynchWhenOlder(ws, input->dayCode, 1))
            award.problems.push_back(*problem);
    }
    if (progress)
        progress->Hide();
    // Set after the loop, when the count is final, and before the commit, so the text is in place
    // if the program stops while the change is being completed.
    change.TellWhenFinished("The program stopped while it was giving " + std::to_string(award.awarded) +
                            " students " + form.points + " Bonus Bravo Point" + Plural(input->points) +
                            " on " + form.date +
                            ". The award was completed when the program started again: each of them has the "
                            "points once. Please do not award them again.");
    if (const int error = change.Commit(); error != kFileOk) {
        // Nothing was awarded, so the count is reset and the problems of single students give way
        // to this one message.
        award.awarded = 0;
        award.problems = {"The award could not be written (" + change.ErrorText(error) +
                          "); no student was given the points."};
    }
    std::string text(kBonusAwardedMessage);
    for (const std::string& problem : award.problems)
        text += "\n" + problem;
    Tell(ws.platform, text);
    return award;
}

void PrintBonusList(PagePrinter& page, const std::vector<RankEntry>& list, const BonusForm& form,
                    int points) {
    PrintSurface& printer = page.Printer();
    const auto blankLines = [&] {
        page.PrintLine("");
        page.PrintLine("");
    };
    blankLines();
    printer.SetPosition(kColumnLeft, printer.Y());
    page.PrintLine("======= Awarding Bonus Bravo Points =======");
    printer.SetPosition(kColumnLeft, printer.Y());
    page.PrintLine(std::to_string(list.size()) + " Students awarded " + form.points + " point" +
                   Plural(points) + " on " + form.date);
    blankLines();
    const int top = printer.Y();

    // Rounds up so that four columns hold the list: 9 students give 8 / 4 + 1 = 3 to a column. An
    // empty list is handled apart because size() - 1 would wrap around to a huge number.
    const std::size_t perColumn = list.empty() ? 1 : (list.size() - 1) / kColumnsAcross + 1;
    bool toBottom = false;  // once a column reached the bottom, every column runs down to it
    int x = kColumnLeft;
    int y = top;
    std::size_t inColumn = 0;
    for (const RankEntry& student : list) {
        const bool full = toBottom ? y >= page.Bottom() : inColumn >= perColumn;
        // A column takes at least one name before it can be full, so no column is left blank.
        if (inColumn > 0 && full) {
            x += kColumnStep;
            y = top;
            inColumn = 0;
            // A column needs a full step of width to its right; without that room the list goes on
            // at the left of a new page. `y` is still `top`, so names start at the same height as
            // on the first page.
            if (x > printer.PageWidth() - kColumnStep) {
                printer.NewPage();
                blankLines();
                x = kColumnLeft;
            }
        }
        printer.SetPosition(x, y);
        page.PrintLine(student.name);
        // The position is read back after printing, so the next name follows whatever height the
        // line took.
        y = printer.Y();
        ++inColumn;
        // Reached when the page is too short for an even share: with 200 students the share is 50,
        // and if only 40 fit, this and all later columns run to the bottom instead.
        if (!toBottom && inColumn < perColumn && y >= page.Bottom())
            toBottom = true;
    }
    page.EndPageOrDoc(true);
}

}  // namespace varsen
