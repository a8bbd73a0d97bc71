#pragma once
// The site data editor's rewrites of the site file and the settings file.
// A page's save copies the parts of site.dat before its own, puts its own
// lines in place of the old part, copies the rest and writes the whole file
// through the temporary-file rewrite; or it replaces lines of vrs.dat by their
// position. Either way a save then clears SiteDataChanged and reloads, so
// that every other window works with what is on disk.
//
// The usual call is one line:
//     SaveSiteSection(ws, SiteSection::Infractions, lines, ReloadSiteSettings);
//     SaveSettingsLines(ws, {{19, "123"}, {21, "no mask"}}, ReloadSiteSettings);
// The roll-through steps are there for a save that must look at the old file
// between its steps.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/formats/SettingsLines.h"
#include "store/formats/SiteFileLines.h"

namespace varsen {

struct Workspace;

// Reloads the site and settings values after a save (the window hands in
// the editor's reload).
using SiteReload = std::function<void(Workspace&)>;

// What a save did. On a failure the file on disk is as it was, `message`
// says why for the user, and SiteDataChanged is left as it stood.
struct SiteSaveResult {
    int error = 0;  // 0, a file error number, or kSiteNotWritable (SiteFile.h)
    std::string message;
    bool Saved() const { return error == 0; }
};

// A rewrite of site.dat under way: the old file's lines, how far they have
// been read, and the lines the new file takes so far. Once `problem` is set
// every further step leaves it alone and the finish writes nothing.
struct SiteRoll {
    std::filesystem::path file;
    SiteFileLines input;
    SiteSection next = SiteSection::Header;  // the part the input stands at
    std::size_t read = 0;                    // raw lines of the input read so far
    std::vector<std::string> output;
    // Where each replaced part stands in `output`, for the read-back check.
    struct Written {
        SiteSection part;
        std::size_t first;
        std::size_t last;
    };
    std::vector<Written> written;
    int error = 0;
    std::string problem;
};

// Reads site.dat of the working folder; nothing is copied yet.
SiteRoll OpenSiteRoll(const Workspace& ws);
// Copies the part the roll stands at: the header without its blank lines
// (its comment lines kept), a section through its "done", the tail.
void CopySitePart(SiteRoll& roll);
// Reads and drops the old `part`, which must be the one the roll stands at,
// and writes `lines` in its place: for the header its comment lines first and
// then the 13 new lines (line 12, the verification code, stored as a hash);
// for a section the lines and then "done" (the additional directs section
// opens with its "additional directs" line, which the caller leaves out);
// for the tail the lines alone.
void ReplaceSitePart(SiteRoll& roll, SiteSection part, const std::vector<std::string>& lines);

// A rewrite of site.dat with the header, the infractions and the minor
// infractions copied: the roll stands at the consequences.
SiteRoll RollThruMinors(const Workspace& ws);

// Copies the rest of the old file and checks that the new file reads back
// with the replaced parts in place and none of their lines passed over or
// refused: `roll.output` is then the file as it is to stand. Writes nothing.
SiteSaveResult CloseSiteRoll(SiteRoll& roll);
// CloseSiteRoll, then writes the new file in place of site.dat through the
// temporary-file rewrite, clears SiteDataChanged and calls `reload` (when
// given).
SiteSaveResult FinishSiteRoll(Workspace& ws, SiteRoll& roll, const SiteReload& reload);

// One part of site.dat saved: the chain up to the part before it, the new
// lines, the finish.
SiteSaveResult SaveSiteSection(Workspace& ws, SiteSection part, const std::vector<std::string>& lines,
                               const SiteReload& reload);

// Reads vrs.dat of the working folder; nullopt with the failure in `failed`.
std::optional<SettingsLines> ReadSettingsLines(const Workspace& ws, SiteSaveResult& failed);
// Writes the lines in place of vrs.dat through the temporary-file rewrite,
// clears SiteDataChanged and calls `reload` (when given).
SiteSaveResult FinishVRSRoll(Workspace& ws, const SettingsLines& lines, const SiteReload& reload);
// What every save does once its files are written: clears SiteDataChanged
// and calls `reload` (when given).
void ReloadSavedSite(Workspace& ws, const SiteReload& reload);
// Lines of vrs.dat replaced by their position, every other line kept.
SiteSaveResult SaveSettingsLines(Workspace& ws, const std::vector<SettingsLineChange>& changes,
                                 const SiteReload& reload);

}  // namespace varsen
