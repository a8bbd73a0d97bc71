/*
 * Turns the stored site options into box texts and back, and corrects, saves and prints them. The
 * boxes stay text throughout, and numbers are read from them afresh at each check. The save runs
 * in a fixed order: the maxima are checked, the resets go into the caller's values, a new
 * SiteState is built from those, and its header lines are rolled into a new site.dat. That file is
 * committed together with the rating titles and the welcome line, and the loaded settings are
 * refreshed after the commit.
 */
#include "site/SiteHeaderOptions.h"

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "printing/PagePrinter.h"
#include "printing/Slips.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/formats/RatingTerm.h"
#include "store/formats/SiteFile.h"
#include "store/opening/OpenFiles.h"
#include "store/records/StudentFlags.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultMax2 = 10;
constexpr int kDefaultMax3 = 20;
constexpr int kDefaultCallHomeEvents = 3;
constexpr int kDefaultCallHomeDays = 21;
// Shared by both windows when their days are above the range; a ticked non-progressive box below 1
// gets it too.
constexpr int kDefaultWindowDays = 7;
constexpr int kMaxLists = 12;
constexpr int kDefaultLists = 2;
// The days box of a non-progressive option that is off.
constexpr int kNonProgOffDays = 14;
// The printout never tells the code, nor its length.
constexpr std::string_view kMaskedCode = "****";

// Characters after the number are passed over, so "1e9" counts as 1. Where that matters, the text
// itself has to be tested as well, as MaximumProblem does.
int Value(std::string_view text) {
    return static_cast<int>(LeadingNumber(text));
}

std::string Text(int n) {
    return std::to_string(n);
}

// The window ranges of the behaviour rules (0 to 14 days).
bool OutsideWindowRange(int days) {
    // Asks the clamp instead of repeating its bounds: 14 comes back unchanged and passes, 15 comes
    // back altered.
    return ClampWindowDays(days) != days;
}

// A missing, unreadable or empty file gives an empty text in each case, so the page opens with a
// blank welcome box instead of an error.
std::string FirstLine(const fs::path& dir, std::string_view name) {
    if (!FileExistsCi(dir, name))
        return {};
    const auto lines = ReadTextLines(ResolveFileName(dir, name));
    return lines && !lines->empty() ? lines->front() : std::string();
}

}  // namespace

Options1Values Options1From(const SiteState& site, const SettingsState& settings,
                            const fs::path& workingDir) {
    Options1Values v;
    v.principal = site.PersonInCharge;
    v.saveTime = site.SaveTime;
    v.max1 = Text(site.VarsenOneMax);
    v.max2 = Text(site.VarsenTwoMax);
    v.max3 = Text(site.VarsenThreeMax);
    // A stored text that merely contains "yes" counts as on here, while the other yes/no options
    // must be exactly "yes".
    v.callHome = site.CallHomeOn.find("yes") != std::string::npos;
    v.callHomeEvents = Text(site.CallHomeEvents);
    v.callHomeDays = Text(site.CallHomeDays);
    v.nonProg = site.NonProgOption == "yes";
    // With the option off the stored days are not shown: a stored 5 opens as 14, and that 14 is
    // what a save writes unless the box is changed.
    v.nonProgDays = NonProgDaysFor(v.nonProg, Text(site.NonProgDays));
    v.shortWindow = Text(site.ShortWindowDays);
    v.groupRating = site.IncludeGroupRating == "yes";
    v.better = site.ImprovedVarsenOption == "yes";
    // Needs v.better to be set already, because the option decides which of the two files holds
    // the line.
    v.extraText = FirstLine(workingDir, v.better ? kExtraWelcomeFile : kOldExtraWelcomeFile);
    v.numberOfLists = Text(site.NumberOfLists);
    for (std::size_t i = 0; i < v.aliases.size(); ++i)
        v.aliases[i] = settings.VarsenAliases[i];
    return v;
}

// The digit test starts behind an optional plus sign, so "+25" passes, while "25x" stops at the x
// and is refused although its number is in range. Numbers below 1 leave early, because
// LeaveMaximum and ResetOptions1 replace them with a default.
std::optional<std::string> MaximumProblem(std::string_view text, int level) {
    const std::string number = TrimBlanks(text);
    if (Value(number) < 1)
        return std::nullopt;
    const std::size_t digits = number.find_first_not_of("0123456789", number.starts_with('+') ? 1 : 0);
    if (digits == std::string::npos && Value(number) <= kHighestLevelMaximum)
        return std::nullopt;
    return "The VR " + Text(level) + " maximum must be a whole number of demerits from 1 to " +
           Text(kHighestLevelMaximum) + ".";
}

// A text that passes is handed back as typed, with whatever follows its number; MaximumProblem is
// the check that refuses such a tail.
std::string LeaveMaximum(std::string_view text, int fallback) {
    return Value(text) < 1 ? Text(fallback) : std::string(text);
}

std::string LeaveCallHomeEvents(std::string_view text) {
    return Value(text) < 1 ? Text(kDefaultCallHomeEvents) : std::string(text);
}

// A negative number is needed to clear the call-home box. A 0 is kept while the page is open, but
// ResetOptions1 turns it into 21 at the save.
std::string LeaveCallHomeDays(std::string_view text, bool& clearBox) {
    clearBox = Value(text) < 0;
    return clearBox ? "0" : std::string(text);
}

std::string LeaveNonProgDays(std::string_view text) {
    const int days = Value(text);
    // Too many days become the upper limit here, whereas the same number reaching the save falls
    // back to 7 in ResetOptions1.
    if (days > kRollOverDays)
        return Text(kRollOverDays);
    if (days < 1)
        return "0";
    return std::string(text);
}

std::string LeaveNumberOfLists(std::string_view text) {
    const int lists = Value(text);
    if (lists > kMaxLists)
        return Text(kMaxLists);
    if (lists < 1)
        return "1";
    return std::string(text);
}

// Supplies the message and changes no box. Equal values count as out of order, so 10 and 10 bring
// the notice.
std::string MaximaOrderNotice(std::string_view max2, std::string_view max3, bool leavingThird) {
    if (Value(max3) > Value(max2))
        return {};
    return leavingThird ? "VR 3 should be higher than VR 2" : "VR 2 should be lower than VR 3";
}

// Clearing the option discards the typed days: ticking it again with the 14 still in the box keeps
// 14, not the earlier number.
std::string NonProgDaysFor(bool ticked, std::string_view text) {
    if (!ticked)
        return Text(kNonProgOffDays);
    return Value(text) < 1 ? Text(kDefaultWindowDays) : std::string(text);
}

// Changes the caller's boxes in place, so they hold what is about to be saved. The lambda notes
// each replacement, and that note is what brings up the warning in SaveOptions1.
Options1Resets ResetOptions1(Options1Values& v, const SiteState& site, std::string_view ratingTerm) {
    Options1Resets r;
    auto reset = [&r](std::string& box, std::string_view to) {
        box = std::string(to);
        r.any = true;
    };
    if (Value(v.max2) < 1)
        reset(v.max2, Text(kDefaultMax2));
    if (Value(v.max3) < 1)
        reset(v.max3, Text(kDefaultMax3));
    // Runs after the single defaults, so it compares usable numbers: 5, 0 and 8 first become 5, 10
    // and 8, then fail here and end as 0, 10 and 20. Equal neighbours pass.
    if (Value(v.max3) < Value(v.max2) || Value(v.max2) < Value(v.max1)) {
        reset(v.max1, "0");
        reset(v.max2, Text(kDefaultMax2));
        reset(v.max3, Text(kDefaultMax3));
        r.maximaReordered = true;
    }
    if (Value(v.callHomeEvents) < 1)
        reset(v.callHomeEvents, Text(kDefaultCallHomeEvents));
    if (Value(v.callHomeDays) < 1)
        reset(v.callHomeDays, Text(kDefaultCallHomeDays));
    for (std::string* days : {&v.nonProgDays, &v.shortWindow}) {
        // The two ends are treated differently: -2 becomes 0, but 15 becomes 7. A 0 is in range
        // and stays.
        if (OutsideWindowRange(Value(*days)))
            reset(*days, Value(*days) < 0 ? "0" : Text(kDefaultWindowDays));
    }
    if (Value(v.numberOfLists) < 1 || Value(v.numberOfLists) > kMaxLists)
        reset(v.numberOfLists, Text(kDefaultLists));
    // All three must be empty. A code typed in one box only is left for the repeat check in
    // SaveOptions1, and a stored code makes two empty boxes valid.
    if (v.newCode.empty() && v.newCodeAgain.empty() && site.VerificationCode.empty()) {
        // No code at all would let nobody through; the default takes its place.
        v.newCode = v.newCodeAgain = std::string(kDefaultVerificationCode);
        r.any = true;
    }
    if (v.principal.empty())
        reset(v.principal, site.PersonInCharge);
    for (std::size_t i = 0; i < v.aliases.size(); ++i) {
        if (v.aliases[i].empty())
            reset(v.aliases[i], DefaultRatingTitle(ratingTerm, i));
    }
    return r;
}

SiteState SiteWithOptions1(const SiteState& site, const Options1Values& v) {
    SiteState s = site;
    // The fixed word is the last resort, for when the box is empty and the stored name that
    // ResetOptions1 would put there is empty too.
    s.PersonInCharge = v.principal.empty() ? "Principal" : v.principal;
    s.SaveTime = v.saveTime;
    s.VarsenOneMax = Value(v.max1);
    s.VarsenTwoMax = Value(v.max2);
    s.VarsenThreeMax = Value(v.max3);
    // A non-progressive window of exactly nothing leaves nothing to call home about.
    s.CallHomeOn = YesNo(v.callHome && TrimBlanks(v.nonProgDays) != "0");
    s.CallHomeDays = Value(v.callHomeDays);
    s.CallHomeEvents = Value(v.callHomeEvents);
    s.NonProgOption = YesNo(v.nonProg);
    s.NonProgDays = Value(v.nonProgDays);
    s.ShortWindowDays = Value(v.shortWindow);
    s.IncludeGroupRating = YesNo(v.groupRating);
    s.ImprovedVarsenOption = YesNo(v.better);
    if (!v.newCode.empty())
        s.VerificationCode = v.newCode;
    s.NumberOfLists = Value(v.numberOfLists);
    return s;
}

// The resets stay in `values` even if a later step refuses the save. The typed codes are cleared
// only after the commit, so a failed save leaves them in place for another try.
SiteSaveResult SaveOptions1(Workspace& ws, Options1Values& values, const SiteReload& reload) {
    ws.SiteDataChanged = false;
    // Comes before the resets, so a refused maximum leaves the boxes as the user typed them.
    for (const auto& [box, level] : {std::pair{&values.max2, 2}, std::pair{&values.max3, 3}}) {
        if (std::optional<std::string> problem = MaximumProblem(*box, level))
            return {kSiteNotWritable, *problem + " Nothing was saved."};
    }
    const Options1Resets resets = ResetOptions1(values, ws.site, ws.settings.VarsenTerm);
    // The flag stays up if a later step refuses the save; ReloadSavedSite takes it down after a
    // successful one.
    if (resets.any)
        ws.SiteDataChanged = true;
    if (resets.maximaReordered)
        ws.platform.prompter->Beep();
    if (resets.any)
        Tell(ws.platform, std::string(kResetWarning), std::string(kResetWarningTitle), MsgIcon::None);

    if (values.newCode != values.newCodeAgain) {
        return {kSiteNotWritable,
                "The verification code was not typed the same way twice. Nothing was saved; type the new "
                "code again in both boxes."};
    }
    const SiteState site = SiteWithOptions1(ws.site, values);
    if (std::optional<std::string> problem = SiteDataWriteProblem(site))
        return {kSiteNotWritable, *problem + " Nothing was saved."};

    // The header is the first part, so it can be replaced on a freshly opened roll. The roll is
    // closed but not finished: FinishSiteRoll would write site.dat by itself, while here its lines
    // must go into one change with the other files.
    SiteRoll roll = OpenSiteRoll(ws);
    ReplaceSitePart(roll, SiteSection::Header, SiteHeaderLines(site));
    if (SiteSaveResult closed = CloseSiteRoll(roll); !closed.Saved())
        return closed;
    // The rating titles, the site file's header and the welcome text, in one
    // change: a stop part-way would leave titles and levels of two saves.
    JournalledChange change(ws, "Site options 1 saved");
    change.Rewrite(kRatingTitlesFile, std::vector<std::string>(values.aliases.begin(), values.aliases.end()));
    change.Rewrite(kSiteFile, roll.output);
    const std::string_view welcome = values.better ? kExtraWelcomeFile : kOldExtraWelcomeFile;
    // At most one of the two files remains after the commit. Turning the option off moves the line
    // from the first file to the second, turning it on moves it back, and an empty text removes
    // both.
    for (std::string_view name : {kExtraWelcomeFile, kOldExtraWelcomeFile}) {
        if (name == welcome && !values.extraText.empty())
            change.Rewrite(name, {values.extraText});
        else if (FileExistsCi(ws.paths.WorkingDir, name))
            change.Remove(name);
    }
    if (const int error = change.Commit(); error != kFileOk)
        return {error,
                "The options could not be saved (" + change.ErrorText(error) + "). Nothing was changed."};
    // The typed code has done its work; it is kept nowhere in clear.
    values.newCode.clear();
    values.newCodeAgain.clear();
    // The titles are loaded here directly, since ReloadSavedSite does no more than lower the flag
    // and run the caller's reload, which may be empty.
    LoadRatingTitles(ws);
    ReloadSavedSite(ws, reload);
    return {};
}

// Prints the boxes as they stand, whether saved or not. Each row puts the value first and its
// description behind a tab.
void PrintOptions1(PagePrinter& page, const Options1Values& v, std::string_view varsenTerm) {
    const std::string max2 = TrimBlanks(v.max2);
    const std::string max3 = TrimBlanks(v.max3);
    const int one = Value(v.max1);
    auto row = [&page](const std::string& value, const std::string& rest) {
        page.PrintText(value);
        page.PrintLine("\t" + rest);
    };
    auto onOff = [](bool on) { return std::string(on ? "ON" : "OFF"); };
    auto yesNo = [](bool on) { return std::string(on ? "YES" : "NO"); };
    page.PrintLine("Options Group 1");
    page.PrintLine("");
    // Level One runs from 0 to its own maximum; each level after it begins one above the last.
    row(Text(0) + (one > 0 ? "-" + Text(one) : std::string()), "demerits for VR1 - can not be changed");
    // Maxima of 0, 10 and 20 print as 0, 1-10, 11-20 and 21. A first maximum of 5 changes the
    // first two rows to 0-5 and 6-10.
    row(Text(one + 1) + "-" + max2, "demerits for VR2");
    row(Text(Value(max2) + 1) + "-" + max3, "demerits for VR3");
    row(Text(Value(max3) + 1), "demerits for VR4");
    page.PrintLine("");
    row(TrimBlanks(v.callHomeEvents), "events to trigger call home request");
    row(TrimBlanks(v.callHomeDays), "days in call home window");
    page.PrintLine("\tCall Home Option is currently " + onOff(v.callHome));
    page.PrintLine("");
    row(TrimBlanks(v.nonProgDays), "days for short window and non=prog. window");
    page.PrintLine("\tNon-progressive Option is currently " + onOff(v.nonProg));
    page.PrintLine("");
    row(TrimBlanks(v.numberOfLists), "Copies of attendance lists to print");
    page.PrintLine("");
    row(yesNo(v.groupRating), "Include group rating at bottom of lists?");
    page.PrintLine("");
    row(yesNo(v.better), "Print lists of students who better their " + std::string(varsenTerm) + "?");
    page.PrintLine("");
    row(std::string(kMaskedCode), "Verification code");
    page.PrintLine("");
    page.PrintLine("Person in charge of displine: " + v.principal);
}

}  // namespace varsen
