/*
 * Moves the tail values of site.dat between their stored text and the boxes of an options page,
 * and renames the files that switch the date-to-be-served option. Options2From decodes the loaded
 * site values; a save goes the other way through ResetOptions2, SiteWithOptions2 and
 * SaveSiteSection. TriggerRuleLine and StageMessageLine have to write what Options2From can read,
 * so a change on one side needs its match on the other. The date switch is apart from that path:
 * its state is the presence of files in the working folder.
 */
#include "site/SiteTailOptions.h"

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "printing/PagePrinter.h"
#include "printing/ServeDates.h"
#include "site/SiteHeaderOptions.h"
#include "store/Workspace.h"
#include "store/formats/SiteFile.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The position in this string is the stage less one: stage 1 is 'a' and stage 7 is 'g'.
constexpr std::string_view kStageLetters = "abcdefg";
constexpr char kFirstStageMark = '@';
constexpr std::string_view kProgressive = "prog";
constexpr int kDefaultTrigger = 2;

int TailValue(std::string_view text) {
    return static_cast<int>(LeadingNumber(text));
}

std::string StageTitle(const SiteState& site, int stage) {
    return site.ConsequenceTable[static_cast<std::size_t>(stage)][0];
}

}  // namespace

Options2Values Options2From(const SiteState& site) {
    Options2Values v;
    v.minorWord = LowerAscii(site.MinorTypeText) == "xxx" ? "Minor" : site.MinorTypeText;
    const std::string& rule = site.DoubleMinorRule;
    v.doubleMinor = StartsWithYes(rule);
    v.triggeredProg = v.doubleMinor && rule.ends_with(kProgressive);
    // Without its first character and the trailing word, "y3prog" leaves "3". "yes" leaves "es",
    // which has no number in front, so the box falls back to 2.
    std::string number = rule.empty() ? std::string() : rule.substr(1);
    if (std::size_t prog = number.find(kProgressive); prog != std::string::npos)
        number.resize(prog);
    v.numberToTrigger = TailValue(number) > 0 ? number : std::to_string(kDefaultTrigger);
    v.counselorAlert = StartsWithYes(site.CounselorAlert);
    v.none = site.StageNoteMessage == "no";
    if (v.none) {
        v.message = std::string(kNoMessageText);
    } else {
        const std::string& line = site.StageNoteMessage;
        const std::size_t colon = line.find(':');
        const std::string letters = colon == std::string::npos ? std::string() : line.substr(0, colon);
        for (int stage = 1; stage <= kStageCount; ++stage)
            v.stages[static_cast<std::size_t>(stage)] =
                letters.find(kStageLetters[static_cast<std::size_t>(stage - 1)]) != std::string::npos;
        // The split is at the first colon, so a message may hold colons of its own: "@ac:Room 5:
        // bring work" ticks stages 1 and 3 and keeps "Room 5: bring work".
        v.message = colon == std::string::npos ? line : line.substr(colon + 1);
    }
    v.fading = std::to_string(site.FadingDays);
    return v;
}

std::string TriggerRuleLine(const Options2Values& v) {
    if (!v.doubleMinor)
        return "no";
    const int count = TailValue(v.numberToTrigger);
    // A count of 2 is spelled "yes" and 3 becomes "y3"; with the progressive box ticked they are
    // "yesprog" and "y3prog".
    std::string line = count == kDefaultTrigger ? "yes" : "y" + TrimLeft(v.numberToTrigger);
    if (v.triggeredProg)
        line += kProgressive;
    return line;
}

std::string StageMessageLine(const Options2Values& v) {
    std::string line;
    if (v.stages[1])
        line += kFirstStageMark;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        if (v.stages[static_cast<std::size_t>(stage)])
            line += kStageLetters[static_cast<std::size_t>(stage - 1)];
    }
    // The colon is written even with no stage ticked, so a message that reads "no" is stored as
    // ":no" and is not taken for the bare "no" that means none.
    return line + ":" + v.message;
}

bool ResetOptions2(Options2Values& v) {
    bool any = false;
    if (TrimLeft(v.minorWord).empty()) {
        v.minorWord = "xxx";
        any = true;
    }
    if (TrimLeft(v.numberToTrigger).empty())
        v.numberToTrigger = std::to_string(kDefaultTrigger);
    if (TrimLeft(v.fading).empty()) {
        v.fading = "0";
        any = true;
    }
    if (v.message.empty() && !v.none) {
        v.none = true;
        any = true;
    }
    return any;
}

SiteState SiteWithOptions2(const SiteState& site, const Options2Values& v) {
    // Works on a copy: the loaded values stay as they are if the save is refused, and fields the
    // page has no box for go through unchanged.
    SiteState s = site;
    s.MinorTypeText = v.minorWord;
    s.DoubleMinorRule = TriggerRuleLine(v);
    s.CounselorAlert = v.counselorAlert ? "yes" : "no";
    s.StageNoteMessage = v.none ? "no" : StageMessageLine(v);
    s.FadingDays = TailValue(v.fading);
    return s;
}

SiteSaveResult SaveOptions2(Workspace& ws, Options2Values& values, const SiteReload& reload) {
    ws.SiteDataChanged = false;
    if (ResetOptions2(values)) {
        // Stays set when the save below is refused or fails; a save that succeeds clears it.
        ws.SiteDataChanged = true;
        Tell(ws.platform, std::string(kResetWarning), std::string(kResetWarningTitle), MsgIcon::None);
    }
    const SiteState site = SiteWithOptions2(ws.site, values);
    if (std::optional<std::string> problem = SiteDataWriteProblem(site))
        return {kSiteNotWritable, *problem + " Nothing was saved."};
    return SaveSiteSection(ws, SiteSection::Tail, SiteTailLines(site), reload);
}

void PrintOptions2(PagePrinter& page, const Options2Values& v, const SiteState& site) {
    auto row = [&page](const std::string& value, const std::string& rest) {
        page.PrintText(value);
        page.PrintLine("\t" + rest);
    };
    auto yesNo = [](bool on) { return std::string(on ? "YES" : "NO"); };
    page.PrintLine("Options Group 2");
    page.PrintLine("");
    row(TrimLeft(v.minorWord), "Primary telephone prefix");
    page.PrintLine("");
    row(yesNo(v.doubleMinor), "More than one minor infraction triggers automatic detention?");
    row(TrimLeft(v.numberToTrigger), "Number of minors to trigger automatic");
    page.PrintLine("");
    row(TrimLeft(v.fading), "How many days in the fading window? (0 means no fading)");
    page.PrintLine("");
    row(yesNo(!v.none), "Do you want a special message on detention notices?");
    if (v.none)
        return;
    page.PrintLine("");
    page.PrintLine("Special Message Text:");
    page.PrintLine("\t" + v.message);
    page.PrintLine("");
    for (int stage = 1; stage <= kStageCount; ++stage) {
        page.PrintLine(std::string("\t") + (v.stages[static_cast<std::size_t>(stage)] ? "[x]  " : "[ ]  ") +
                       StageTitle(site, stage));
    }
}

std::string ShortenedCaption(std::string title, const std::function<bool(const std::string&)>& fits) {
    // "Detention" goes to "Deten...", then "Dete...", then "Det...", one character shorter each
    // round. At "..." the loop has to stop even if that does not fit, since another round would
    // give "..." again.
    while (!title.empty() && !fits(title)) {
        // The "..." of the last round goes with the four characters.
        title.resize(title.size() > 4 ? title.size() - 4 : 0);
        title += "...";
        if (title == "...")
            break;
    }
    return title;
}

bool ServeDatesOn(const Workspace& ws) {
    return FileExistsCi(ws.paths.WorkingDir, kServeDatesFile);
}

int SwitchServeDatesOn(Workspace& ws) {
    const fs::path& dir = ws.paths.WorkingDir;
    if (FileExistsCi(dir, kServeDatesFile))
        return kFileOk;
    // Settings put aside by SwitchServeDatesOff come back under the live name; empty ones are
    // written only when there are none to bring back.
    if (FileExistsCi(dir, kOldServeDatesFile))
        return RenameNoReplace(ResolveFileName(dir, kOldServeDatesFile), dir / kServeDatesFile);
    return WriteEmptyServeDates(dir);
}

int SwitchServeDatesOff(Workspace& ws) {
    const fs::path& dir = ws.paths.WorkingDir;
    if (FileExistsCi(dir, kServeDatesFile)) {
        // The older file has to go first, because the rename does not replace an existing one. If
        // it cannot be removed, dtbs.dat keeps its name and the option stays on.
        if (FileExistsCi(dir, kOldServeDatesFile)) {
            if (int rc = RemoveFile(ResolveFileName(dir, kOldServeDatesFile)); rc != kFileOk)
                return rc;
        }
        if (int rc = RenameNoReplace(ResolveFileName(dir, kServeDatesFile), dir / kOldServeDatesFile);
            rc != kFileOk)
            return rc;
    }
    // Reached even when dtbs.dat is already gone, so a second call can still remove a shared copy
    // that the first could not.
    if (!ws.paths.SharingPath.empty()) {
        const std::string shared = "dtbs." + ws.dates.VRSDIR;
        if (FileExistsCi(fs::path(ws.paths.SharingPath), shared))
            return RemoveFile(ResolveFileName(fs::path(ws.paths.SharingPath), shared));
    }
    return kFileOk;
}

}  // namespace varsen
