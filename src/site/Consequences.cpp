/*
 * Turns the consequence table and the stage sets into editable rows, moves those rows about, and
 * saves or prints them. SaveConsequences works on a trimmed copy of the rows: it tests them,
 * builds the new site section and settings lines in memory, asks its one question, and only then
 * opens a journalled change over both files and, if wanted, the student records. The special
 * consequences sit in their own rows of the same table and are saved through a section of their
 * own. Neither save alters ws.site directly; both hand on the caller's reload.
 */
#include "site/Consequences.h"

#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/ConsequenceMask.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteState.h"
#include "store/records/CurrentStudent.h"

namespace varsen {

namespace {

constexpr std::string_view kFreeConsequenceLine = "free";

// Bit n stands for stage n, so bit 0 belongs to no stage. A set of 10 is binary 1010: stages 1 and
// 3 are in it, stage 2 is not.
bool HasStage(int set, int stage) {
    return (set >> stage) & 1;
}

// The consequence table as the rows would load back, for the write check.
void PutRows(SiteState& site, const StageRows& rows) {
    // Rows count from 0 and stages from 1, so row 0 lands in table entry 1 and entry 0 is left
    // alone. With "same" ticked, any text still held in the slip is ignored.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StageRow& row = rows[i];
        site.ConsequenceTable[i + 1] = {row.title, row.same ? row.title : row.slip};
    }
}

// Every student record, 1 to RecordCount, given `mask`, in the caller's
// change. The record current before is read afresh afterwards, as after any
// whole-file rewrite.
std::optional<std::string> GiveEveryStudentMask(Workspace& ws, std::uint8_t mask) {
    ScopedCurrentStudent borrowed(ws.store);
    // The site editor, open while this runs, keeps the timers stopped and
    // starts them at its own close.
    TimerGuard timers(ws.Timers());
    timers.HandOver();
    std::optional<std::string> problem;
    // The first failed write ends the loop, and the caller then returns without Commit. With no
    // records the result is nullopt, which counts as success.
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        StudentRecord record(ws.store.students.Read(n));
        record.SetConsequenceMask(mask);
        if (const int error = ws.store.students.Write(n, record.Bytes()); error != kFileOk) {
            problem = "Student record " + std::to_string(n) + " could not be written (error " +
                      std::to_string(error) + "). Nothing was saved.";
            break;
        }
    }
    return problem;
}

}  // namespace

StageRows StageRowsFrom(const SiteState& site, const SettingsState& settings) {
    StageRows rows;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        StageRow& row = rows[static_cast<std::size_t>(stage - 1)];
        const auto& cells = site.ConsequenceTable[static_cast<std::size_t>(stage)];
        row.title = cells[0];
        row.slip = cells[1];
        row.same = row.title == row.slip && !row.title.empty();
        row.active = HasStage(settings.DefaultStageMask, stage);
        row.credit = HasStage(settings.AutoStageMask, stage);
        row.autoReport = HasStage(settings.StageMaskWork, stage);
    }
    return rows;
}

void DeleteStageRow(StageRows& rows, int row) {
    if (row < 0 || row >= kStageCount)
        return;
    // Works downwards from the gap, so each row is read before it is overwritten. With row 5, row
    // 6 is copied into 5 and then cleared; with row 6 the loop does nothing and only the clearing
    // remains.
    for (int i = row; i < kStageCount - 1; ++i)
        rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i + 1)];
    rows.back() = StageRow{};
}

void InsertStageRow(StageRows& rows, int row) {
    if (row < 0 || row >= kStageCount - 1)
        return;
    // Starts at the last row; the other direction would copy one row into all the places below it.
    // With row 4, row 5 goes to 6 and row 4 to 5, then row 4 is made blank.
    for (int i = kStageCount - 1; i > row; --i)
        rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i - 1)];
    rows[static_cast<std::size_t>(row)] = StageRow{};
    rows[static_cast<std::size_t>(row)].active = true;
}

// Only "same" with an empty title gives an empty string. A blank row with "same" clear gives ":"
// alone, so SaveConsequences still writes a line for it. Title "Lunch" with slip "Room 4" gives
// "Lunch:Room 4".
std::string StageLine(const StageRow& row) {
    return row.same ? row.title : row.title + ":" + row.slip;
}

std::string StageList(const StageRows& rows, bool StageRow::*pick, std::string_view none) {
    std::string digits;
    // Counting up keeps the digits in stage order, so equal choices give equal text, which
    // SaveConsequences needs when it compares lists. With titles on stages 1, 2 and 4 and the
    // switch set on 1, 2 and 3, the result is "12".
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const StageRow& row = rows[static_cast<std::size_t>(stage - 1)];
        if (row.*pick && !row.title.empty())
            digits += static_cast<char>('0' + stage);
    }
    return digits.empty() ? std::string(none) : digits;
}

ConsequenceSaveResult SaveConsequences(Workspace& ws, const StageRows& given, const SiteReload& reload) {
    ConsequenceSaveResult result;
    auto fail = [&](ConsequenceSaveOutcome outcome, std::string message) {
        result.outcome = outcome;
        result.message = std::move(message);
        return result;
    };

    // The loader keeps no blanks around a value and cuts it to its width:
    // save what will read back.
    StageRows rows = given;
    // The first trim keeps leading blanks from using up the width; the second removes a blank that
    // the cut leaves at the end. If the width were 6, "  Lunch room" would become "Lunch room",
    // then "Lunch ", then "Lunch".
    auto readBack = [](const std::string& text) {
        return TrimBlanks(std::string_view(TrimBlanks(text)).substr(0, kConsequenceTextWidth));
    };
    for (StageRow& row : rows) {
        row.title = readBack(row.title);
        row.slip = readBack(row.slip);
    }
    SiteState check = ws.site;
    PutRows(check, rows);
    if (std::optional<std::string> problem = SiteDataWriteProblem(check))
        return fail(ConsequenceSaveOutcome::Refused, *problem);

    std::vector<std::string> section{std::string(kFreeConsequenceLine)};
    for (const StageRow& row : rows) {
        if (std::string line = StageLine(row); !line.empty())
            section.push_back(line);
    }
    // The new site text is only prepared in roll here. Its problem is tested once, after both
    // steps, and the roll is closed only when the question is settled.
    SiteRoll roll = RollThruMinors(ws);
    ReplaceSitePart(roll, SiteSection::Consequences, section);
    if (!roll.problem.empty())
        return fail(ConsequenceSaveOutcome::Refused, roll.problem);

    SiteSaveResult failed;
    std::optional<SettingsLines> settings = ReadSettingsLines(ws, failed);
    if (!settings)
        return fail(ConsequenceSaveOutcome::Failed, failed.message);
    const std::string active = StageList(rows, &StageRow::active, kNoActiveStages);
    // Taken before Replace puts the new list on this line; afterwards the comparison below could
    // find no difference.
    const std::optional<std::string> oldActive = settings->Line(kActiveStagesLine);
    if (std::optional<std::string> problem =
            settings->Replace({{kActiveStagesLine, active},
                               {kAutoReportStagesLine, StageList(rows, &StageRow::autoReport, kNoStageMask)},
                               {kCreditMaskStagesLine, StageList(rows, &StageRow::credit, kNoStageMask)}}))
        return fail(ConsequenceSaveOutcome::Failed, *problem + " Nothing was saved.");

    // Asked before anything is written, so that Cancel leaves every file as it was.
    bool updateRecords = false;
    // The lists are compared as text, and a line that was not there counts as a change. Editing a
    // title alone asks nothing, unless it gives an active stage its first title or empties it,
    // since StageList leaves out untitled stages.
    if (oldActive != active) {
        const MsgAnswer answer =
            Ask(ws.platform, {std::string(kActivePatternQuestion), std::string(kActivePatternTitle),
                              MsgButtons::YesNoCancel, MsgIcon::Question, 0});
        if (answer == MsgAnswer::Cancel)
            return fail(ConsequenceSaveOutcome::Cancelled, {});
        // No request carries a mask: where the change could not last, it is not made.
        updateRecords =
            answer == MsgAnswer::Yes && CheckChangeAllowed(ws, ChangeKind::LocalOnly) != ChangeRoute::Refused;
    }

    if (SiteSaveResult site = CloseSiteRoll(roll); !site.Saved())
        return fail(ConsequenceSaveOutcome::Failed, site.message);
    // The stage titles, the stage lists and the students' masks in one
    // change: a stop part-way would leave the new pattern saved and some
    // students on the old stages, and a second save would no longer ask.
    JournalledChange change(ws, updateRecords ? "Consequences: the stages saved and every student given the "
                                                "new pattern of active stages"
                                              : "Consequences: the stages saved");
    change.Rewrite(kSiteFile, roll.output);
    change.Rewrite(kSettingsFile, settings->RawLines());
    if (updateRecords) {
        // Built from the saved digits, so a ticked stage without a title is not handed out. With
        // bit n for stage n, stages 1 to 7 add up to at most 254, which fits the single byte of
        // the mask.
        if (std::optional<std::string> problem =
                GiveEveryStudentMask(ws, static_cast<std::uint8_t>(StageSet(active))))
            return fail(ConsequenceSaveOutcome::Failed, *problem);
    }
    if (const int error = change.Commit(); error != kFileOk)
        return fail(ConsequenceSaveOutcome::Failed, "The stages of consequence could not be saved (" +
                                                        change.ErrorText(error) + "). Nothing was changed.");
    result.recordsUpdated = updateRecords;
    // Has to wait for a successful Commit: until this call ws.site still holds the old table.
    ReloadSavedSite(ws, reload);
    return result;
}

SpecialConsequences SpecialConsequencesFrom(const SiteState& site) {
    SpecialConsequences texts;
    for (std::size_t i = 0; i < kSpecialConsequences; ++i)
        texts[i] = site.ConsequenceTable[kFirstSpecialRow + i][0];
    return texts;
}

std::optional<std::string> SpecialConsequencesProblem(const SiteState& site,
                                                      const SpecialConsequences& texts) {
    // Trims as SaveAdditionals does, so the text tested is the text saved. Only the first cell of
    // each special row is replaced, and only in this copy.
    SiteState check = site;
    for (std::size_t i = 0; i < kSpecialConsequences; ++i)
        check.ConsequenceTable[kFirstSpecialRow + i][0] = TrimBlanks(texts[i]);
    return SiteDataWriteProblem(check);
}

SiteSaveResult SaveAdditionals(Workspace& ws, const SpecialConsequences& texts, const SiteReload& reload) {
    if (std::optional<std::string> problem = SpecialConsequencesProblem(ws.site, texts))
        return {kSiteNotWritable, *problem + " Nothing was saved."};
    std::vector<std::string> lines;
    for (const std::string& text : texts) {
        const std::string line = TrimBlanks(text);
        lines.push_back(line.empty() ? std::string(kEmptySpecialLine) : line);
    }
    return SaveSiteSection(ws, SiteSection::Additionals, lines, reload);
}

void PrintConsequenceList(PagePrinter& page, const StageRows& rows, std::string_view schoolName) {
    PrintSurface& printer = page.Printer();
    // Leaves the line open, while lineAt ends it, so a printed row is a run of these calls closed
    // by one lineAt.
    auto at = [&](int x, std::string_view text) {
        printer.SetPosition(x, printer.Y());
        page.PrintText(text);
    };
    auto lineAt = [&](int x, std::string_view text) {
        printer.SetPosition(x, printer.Y());
        page.PrintLine(text);
    };
    auto mark = [](bool ticked) { return ticked ? "[X]" : "[ ]"; };

    page.PrintLine("Stages of Consequence");
    page.PrintLine("");
    at(2000, "Auto");
    lineAt(3000, "Credit");
    at(1000, "Active");
    at(2000, "Report");
    at(3000, "Mask");
    lineAt(4000, "Text");
    page.PrintHeavyRule(0);
    page.PrintLine("");
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const StageRow& row = rows[static_cast<std::size_t>(stage - 1)];
        at(500, " " + std::to_string(stage));
        at(1000, mark(row.active));
        at(2000, mark(row.autoReport));
        at(3000, mark(row.credit));
        lineAt(4000, "Title: " + row.title);
        lineAt(4000, "Slip:  " + (row.same ? row.title : row.slip));
        page.PrintLine("");
    }
    // The three bars stand for the Active, Report and Mask columns. Each line below explains the
    // last bar still open and then drops it, so the legend runs from right to left.
    lineAt(1000, " |      |      |");
    lineAt(1000, " |      |      '__ Items not cleared by \"Credit Yesterday's Detentions\"");
    lineAt(1000, " |      '__ Automatic 30 Report printed when student is assigned cons.");
    lineAt(1000, " '__ Stages currently in use at " + std::string(schoolName));
}

void PrintSpecialConsequences(PagePrinter& page, const SiteState& site) {
    page.PrintLine("Regular Consequences:");
    page.PrintLine("");
    for (int stage = 1; stage <= kStageCount; ++stage)
        page.PrintLine("\t" + site.ConsequenceTable[static_cast<std::size_t>(stage)][0]);
    page.PrintLine("");
    page.PrintLine("");
    page.PrintLine("Special Direct Assignment Consequences:");
    page.PrintLine("");
    for (std::size_t i = 0; i < kSpecialConsequences; ++i)
        page.PrintLine("\t" + site.ConsequenceTable[kFirstSpecialRow + i][0]);
}

}  // namespace varsen
