#pragma once
// The file work behind the two installation windows: getting last year's
// settings in place when the roll-over finds none (from the removable-media
// folder, the shared folder or default settings), and the ways a workstation
// without usable data gets them (a copy from removable media, a corrected
// data path, last year's data for a new computer, the published data set).
// Nothing here shows a window; the questions go through ws.platform.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// The lines of the settings file a school starts with when it has no
// settings of last year: `schoolName` (blank: "No School Name") first.
std::vector<std::string> DefaultSettingsLines(std::string_view schoolName);

// Writes the default settings and site files into `folder` ("vrs.prv" and
// "site.prv", each through a temporary file), then gives them the names
// "vrs.dat" and "site.dat" (replacing files of those names) and removes the
// roll-over marker "bump.tmp". A blank `personInCharge` becomes "Principal".
// Returns 0 or the first file error (nothing is renamed then).
int InstallDefaultSettings(const std::filesystem::path& folder, std::string_view schoolName,
                           std::string_view personInCharge);

// The files of last year's data set taken from removable media, in the
// order they are copied; the year-start file only a school whose year does
// not begin in August has.
inline constexpr std::string_view kLastYearMediaFiles[] = {
    "vrs.dat", "site.dat", "teacher.dat", "flag.dat", "maker.dat", "maindata.dat", "extend.dat", "NZ.dat"};

// Copies last year's data set from the removable-media folder `media` into
// `lastYear`, creating that folder first: only the files `lastYear` lacks, so
// that last year's students there are never written over. Nothing is copied
// when the media hold no settings file. Returns the number of files copied
// (files the media lack are passed over), or -1 when `lastYear` cannot be made.
int CopyLastYearFromMedia(const std::filesystem::path& media, const std::filesystem::path& lastYear);

// After the sharing set-up for a lost last year: takes the shared folder's
// settings (as "vrs.tmp") and site file into `thisYear`; with the marker
// "bump.tmp" present, "vrs.tmp" becomes "vrs.dat" and the marker goes.
// Both are taken or neither: the files the shared folder lacks or that
// could not be written are returned ("site.dat"), and the marker stays for
// the next launch. Does nothing when `thisYear` holds no sharing file.
std::vector<std::string> TakeSharedSettings(const std::filesystem::path& thisYear);

// The folder a copy from removable media installs into: the working folder
// when its path holds this year's folder name, else the default working
// folder.
std::filesystem::path DiskInstallFolder(const Workspace& ws);

// The installation from removable media: every "*.dat" of ws.paths.RemovableFolder
// (and "bump.tmp" when present) copied into DiskInstallFolder, which the
// pointer file then names. A self-extracting data set on the media is never
// run: its presence asks for the first-install-only confirmation before
// the copy (No copies nothing). Returns the files copied; -1 when the media
// folder cannot be read or holds no data file.
int DiskInstall(Workspace& ws);

// Set Path's OK: the pointer file names `folder`, but only once the folder
// exists. A missing folder is offered for creation first; on No (or when
// it cannot be made) the pointer is left unchanged. True when the folder
// exists and the pointer names it.
bool SetDataPath(Workspace& ws, const std::filesystem::path& folder);

// The files last year's data set must bring to a new computer, in the order
// they are copied. The year-start file (kYearStartFile) comes with them when
// the media hold it: without it a school whose year begins in January would
// count its days from August.
inline constexpr std::string_view kNewComputerFiles[] = {"vrs.dat", "site.dat", "maindata.dat", "extend.dat",
                                                         "teacher.dat"};

// Not Last Year's Computer: the roll-over marker "bump.xxx" of the working
// folder becomes "bump.tmp"; last year's data set is copied from removable
// media into DataRoot/LastYearFolder (made when missing). Asks for the
// media first (Cancel: nothing more). A folder that holds last year's
// students already is written over only on Yes and the verification code of
// its data; No copies only the files it lacks. On the first file the media
// lack it says so and stops; files copied before it stay. True when all
// were copied.
bool InstallForNewComputer(Workspace& ws);

// Update from Network after the sharing set-up: the published data set of
// this year copied from the shared folder named in the working folder's
// sharing file into the working folder (ws.Fetch()), which the pointer file
// then names. The pointer is left as it was unless a data set (a student
// and a settings file) stands in the folder after the copy.
enum class NetworkUpdate {
    NoSharingSetUp,     // the working folder holds no sharing file: nothing copied
    NotCopied,          // no data set arrived
    PointerNotWritten,  // the data arrived; the pointer file could not be rewritten
    Copied,
};
NetworkUpdate UpdateFromNetwork(Workspace& ws);

}  // namespace varsen
