/*
 * Rebuilds site.dat in memory part by part and writes it only after the new lines have been read
 * back successfully. A SiteRoll carries the state: `next` is the part it stands at, `read` the
 * input line behind the last part taken, and `written` the ranges that were replaced. Parts have
 * to be taken in file order, and closing appends whatever input is left. The first problem stops
 * the later steps, so calls can be chained and judged by the final result. Line changes to vrs.dat
 * are saved here as well, and both kinds of save end in ReloadSavedSite.
 */
#include "site/SiteRoll.h"

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "store/formats/SettingLineReader.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"

namespace varsen {

namespace {

constexpr std::size_t kCodeLineIndex = 11;  // line 12 of the header

// Keeps the first problem and drops later ones. An empty `problem` is what marks a roll as usable,
// so a refusal must come with a text or the roll would carry on.
void Refuse(SiteRoll& roll, int error, std::string problem) {
    if (roll.problem.empty()) {
        roll.error = error;
        roll.problem = std::move(problem);
    }
}

std::string NotSaved(SiteSection part, const std::string& why) {
    return "The " + SiteSectionName(part) + " of site.dat could not be saved: " + why +
           " Nothing was changed.";
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A new line the loader would pass over, or read as the end of the part,
// would shift every value after it.
std::optional<std::string> LineProblem(SiteSection part, const std::string& line) {
    // One entry with a break in it would become two lines in the file and move the values behind
    // it.
    if (line.find_first_of("\r\n") != std::string::npos)
        return "the line " + Quoted(line) + " holds a line break.";
    if (SettingLineReader::IsComment(line)) {
        return "the line " + Quoted(line) +
               " is empty or begins with a character at or below \"#\", so it would not be read.";
    }
    // The header and the tail are written without an end marker, so this test concerns just the
    // sections between them.
    if (part != SiteSection::Header && part != SiteSection::Tail && SiteFileLines::EndsSection(line))
        return "the line " + Quoted(line) + " would end the section early.";
    return std::nullopt;
}

// Reads the new file back: every replaced part must end where it was
// written, and none of its lines may be refused by the loader.
std::optional<std::string> ReadBackProblem(const SiteRoll& roll) {
    SiteFileLines back(roll.output);
    // The limits are worked out again from the new text alone. An end that differs from the
    // recorded one means some line closes the part too early or fails to close it.
    for (const auto& w : roll.written) {
        auto range = back.Range(w.part);
        if (!range || range->second != w.last)
            return NotSaved(w.part, "its lines would not read back as one part.");
    }
    // Parsed into a scratch SiteState, so the values loaded in the workspace stay as they are
    // whatever the outcome.
    SiteState site;
    SiteLoadResult result = ParseSiteLines(roll.output, site);
    if (result.status != SiteLoadStatus::Loaded) {
        // A failed load is not tied to a line, so the message names the first replaced part, or
        // the header when nothing was replaced.
        SiteSection part = roll.written.empty() ? SiteSection::Header : roll.written.front().part;
        return NotSaved(part, "the new file would not load.");
    }
    for (const auto& refused : result.refused) {
        auto index = static_cast<std::size_t>(refused.lineNumber - 1);
        for (const auto& w : roll.written) {
            if (index >= w.first && index < w.last) {
                return NotSaved(w.part, "line " + std::to_string(refused.lineNumber) + " (" +
                                            Quoted(refused.text) + "): " + refused.reason + ".");
            }
        }
    }
    return std::nullopt;
}

// The test of `problem` also ends the loop: CopySitePart returns without moving `next` once a roll
// is refused, so the loop would otherwise run forever.
SiteRoll RollThrough(const Workspace& ws, SiteSection through) {
    SiteRoll roll = OpenSiteRoll(ws);
    while (roll.problem.empty() && roll.next <= through)
        CopySitePart(roll);
    return roll;
}

// Relies on the enumerators standing in file order without gaps. For Tail it gives a value beyond
// the last part, which stands for a roll with nothing left to take.
SiteSection After(SiteSection part) {
    return static_cast<SiteSection>(static_cast<int>(part) + 1);
}

}  // namespace

SiteRoll OpenSiteRoll(const Workspace& ws) {
    SiteRoll roll;
    roll.file = ws.WorkFile(kSiteFile);
    int error = kFileOk;
    // This first read is made for its error code; ReadTextLines reports failure without one.
    if (!ReadFileBytes(roll.file, error)) {
        Refuse(roll, error,
               "site.dat could not be read (error " + std::to_string(error) + "). Nothing was saved.");
        return roll;
    }
    std::optional<std::vector<std::string>> lines = ReadTextLines(roll.file);
    if (!lines) {
        Refuse(roll, kFileIoError, "site.dat could not be read. Nothing was saved.");
        return roll;
    }
    roll.input = SiteFileLines(std::move(*lines));
    return roll;
}

void CopySitePart(SiteRoll& roll) {
    if (!roll.problem.empty() || roll.next > SiteSection::Tail)
        return;
    // Must come before the range is dereferenced below, since a missing part has none.
    if (auto missing = roll.input.MissingPartProblem(roll.next)) {
        Refuse(roll, kSiteNotWritable, *missing);
        return;
    }
    auto [first, last] = *roll.input.Range(roll.next);
    const auto& raw = roll.input.RawLines();
    for (std::size_t i = first; i < last; ++i) {
        // ReplaceSitePart leaves blank header lines out too, so the header loses them whether it
        // is copied or replaced.
        if (roll.next == SiteSection::Header && SiteFileLines::IsBlank(raw[i]))
            continue;
        roll.output.push_back(raw[i]);
    }
    roll.read = last;
    roll.next = After(roll.next);
}

// The checks all come before the output is touched, so a refused replacement adds nothing to it.
// Callers give the lines without the section's end marker, and for Additionals without the opener;
// both are added here.
void ReplaceSitePart(SiteRoll& roll, SiteSection part, const std::vector<std::string>& lines) {
    if (!roll.problem.empty())
        return;
    if (part != roll.next) {
        Refuse(roll, kSiteNotWritable,
               NotSaved(part, "the rewrite does not stand at it (it stands at the " +
                                  SiteSectionName(roll.next) + ")."));
        return;
    }
    if (auto missing = roll.input.MissingPartProblem(part)) {
        Refuse(roll, kSiteNotWritable, *missing);
        return;
    }
    std::vector<std::string> added = lines;
    if (part == SiteSection::Header) {
        if (added.size() != kSiteHeaderLines) {
            Refuse(roll, kSiteNotWritable,
                   NotSaved(part, std::to_string(added.size()) + " lines were given for its " +
                                      std::to_string(kSiteHeaderLines) + "."));
            return;
        }
        // The count check above makes this index valid. The stored form is put in before the line
        // checks, so they judge the text that goes into the file.
        std::optional<std::string> code = StoredVerificationCode(added[kCodeLineIndex]);
        if (!code) {
            Refuse(roll, kFileIoError, NotSaved(part, "the verification code could not be stored."));
            return;
        }
        added[kCodeLineIndex] = *code;
    }
    // The loader takes the nine lines after the opener as the special
    // consequences, whatever they hold, and the next as the section's end.
    if (part == SiteSection::Additionals && added.size() != kSpecialConsequences) {
        Refuse(roll, kSiteNotWritable,
               NotSaved(part, std::to_string(added.size()) + " lines were given for its " +
                                  std::to_string(kSpecialConsequences) + "."));
        return;
    }
    // Added after the count check, so the opener is not taken for one of the nine lines.
    if (part == SiteSection::Additionals)
        added.insert(added.begin(), std::string(kAdditionalDirectsStart));
    for (const auto& line : added) {
        if (auto problem = LineProblem(part, line)) {
            Refuse(roll, kSiteNotWritable, NotSaved(part, *problem));
            return;
        }
    }
    // Has to follow the line checks, which would refuse the marker as ending the section early.
    if (part != SiteSection::Header && part != SiteSection::Tail)
        added.emplace_back(kSiteSectionEnd);

    auto [first, last] = *roll.input.Range(part);
    const auto& raw = roll.input.RawLines();
    if (part == SiteSection::Header) {
        // The comment lines of the header stay; its counted lines are the new ones.
        for (std::size_t i = first; i < last; ++i) {
            // The new lines go in as one block, so a comment that stood between two header values
            // moves above all of them.
            if (!SiteFileLines::IsBlank(raw[i]) && !SiteFileLines::CountsInHeader(raw[i]))
                roll.output.push_back(raw[i]);
        }
    }
    // Taken after the header's comments, so the range covers the new lines alone. Its end lies
    // behind the end marker, where ReadBackProblem expects the part to stop.
    std::size_t at = roll.output.size();
    roll.output.insert(roll.output.end(), added.begin(), added.end());
    roll.written.push_back({part, at, roll.output.size()});
    roll.read = last;
    roll.next = After(part);
}

// The returned roll stands at the part behind the minors; the caller still has to go on from there
// and close it, and a failed read shows up only then.
SiteRoll RollThruMinors(const Workspace& ws) {
    return RollThrough(ws, SiteSection::Minors);
}

// Nothing on disk changes here. The caller gets a checked `output` and decides how to write it,
// alone or within a larger change.
SiteSaveResult CloseSiteRoll(SiteRoll& roll) {
    if (roll.problem.empty()) {
        const auto& raw = roll.input.RawLines();
        roll.output.insert(roll.output.end(), raw.begin() + static_cast<std::ptrdiff_t>(roll.read),
                           raw.end());
        // Marks the whole input as taken, so closing the roll again would append nothing more.
        roll.read = raw.size();
        roll.next = After(SiteSection::Tail);
        if (auto problem = ReadBackProblem(roll))
            Refuse(roll, kSiteNotWritable, *problem);
    }
    if (!roll.problem.empty())
        return {roll.error, roll.problem};
    return {};
}

SiteSaveResult FinishSiteRoll(Workspace& ws, SiteRoll& roll, const SiteReload& reload) {
    if (SiteSaveResult closed = CloseSiteRoll(roll); !closed.Saved())
        return closed;
    // The reload comes only after a successful write, so a failed one leaves the workspace and its
    // changed flag alone.
    if (int rc = WriteTextFileAtomic(roll.file, roll.output); rc != kFileOk) {
        Refuse(roll, rc,
               "site.dat could not be written (error " + std::to_string(rc) + "). Nothing was changed.");
        return {roll.error, roll.problem};
    }
    ReloadSavedSite(ws, reload);
    return {};
}

SiteSaveResult SaveSiteSection(Workspace& ws, SiteSection part, const std::vector<std::string>& lines,
                               const SiteReload& reload) {
    // No part precedes the header, so it starts on a freshly opened roll; the others first copy
    // everything up to their predecessor. For Minors, that is each part before Minors.
    SiteRoll roll = part == SiteSection::Header
                        ? OpenSiteRoll(ws)
                        : RollThrough(ws, static_cast<SiteSection>(static_cast<int>(part) - 1));
    ReplaceSitePart(roll, part, lines);
    return FinishSiteRoll(ws, roll, reload);
}

// `failed` is filled in only when nothing is returned; on success it keeps what the caller had in
// it.
std::optional<SettingsLines> ReadSettingsLines(const Workspace& ws, SiteSaveResult& failed) {
    int error = kFileOk;
    std::optional<SettingsLines> lines = SettingsLines::Read(ws.WorkFile(kSettingsFile), error);
    if (!lines)
        failed = {error,
                  "vrs.dat could not be read (error " + std::to_string(error) + "). Nothing was saved."};
    return lines;
}

SiteSaveResult FinishVRSRoll(Workspace& ws, const SettingsLines& lines, const SiteReload& reload) {
    if (int rc = lines.Write(ws.WorkFile(kSettingsFile)); rc != kFileOk)
        return {rc, "vrs.dat could not be written (error " + std::to_string(rc) + "). Nothing was changed."};
    ReloadSavedSite(ws, reload);
    return {};
}

void ReloadSavedSite(Workspace& ws, const SiteReload& reload) {
    // Lowered before the callback, so a reload that raises the flag has the last word. With an
    // empty callback the workspace keeps the values it had.
    ws.SiteDataChanged = false;
    if (reload)
        reload(ws);
}

SiteSaveResult SaveSettingsLines(Workspace& ws, const std::vector<SettingsLineChange>& changes,
                                 const SiteReload& reload) {
    SiteSaveResult failed;
    std::optional<SettingsLines> lines = ReadSettingsLines(ws, failed);
    if (!lines)
        return failed;
    // The changes are made to the lines in memory, so a refusal leaves vrs.dat as it was.
    if (std::optional<std::string> problem = lines->Replace(changes))
        return {kSiteNotWritable, *problem + " Nothing was changed."};
    return FinishVRSRoll(ws, *lines, reload);
}

}  // namespace varsen
