#pragma once
// The working-directory window's actions: moving the working folder (through
// the pointer file, then signing off), the recommended default folder,
// copying the data set into another folder, making a folder, and the warning
// for a folder on a network file system. The window picks the folder; these
// take its path.
#include <filesystem>
#include <optional>

namespace varsen {

struct Workspace;

// The text of the warning shown when the chosen working folder lies on a
// network file system.
extern const char* const kNetworkFolderWarning;

// True when `folder` lies on a network file system (NFS, SMB/CIFS, a FUSE
// network mount and the like).
bool IsNetworkFolder(const std::filesystem::path& folder);
// Warns once when `folder` lies on a network file system.
void WarnWhenNetworkFolder(Workspace& ws, const std::filesystem::path& folder);

// "Change Directory": the pointer file takes `chosen` (a redirect keeps its
// redirect, and the file it names takes the folder), the workstation signs
// off in "shut down" mode and the program ends. Returns only when it
// refused: `chosen` is the shared folder of this workstation's sharing file,
// or the pointer file could not be written (told, and nothing changed).
void ChangeDirectory(Workspace& ws, const std::filesystem::path& chosen);

// Whether the window offers the recommended default folder: not while the
// working folder is that folder already.
bool OffersDefaultDirectory(const Workspace& ws);

// "Set Recomended Default Directory": makes ws.DefaultWorkingDir() (and its
// parent), asks, points the pointer file there and ends the program. Returns
// on Cancel or when a folder or the pointer file could not be made; the
// folders made stay.
void SetDefaultDirectory(Workspace& ws);

// "Copy current data base to this directory": the data set of the working
// folder the pointer file names is copied into `chosen` through the copy
// window, after a question when `chosen` holds a data set already, and the
// record files are opened again. False when nothing was copied (No, or
// `chosen` is that working folder itself).
bool CopyDataBaseTo(Workspace& ws, const std::filesystem::path& chosen);

// "New Folder": asks for a name and makes that folder inside `chosen`.
// Returns the folder to show next (the new one, or the one of that name
// already there); nullopt when the name was empty, refused (a separator,
// "." or "..") or the folder could not be made.
std::optional<std::filesystem::path> NewFolder(Workspace& ws, const std::filesystem::path& chosen);

}  // namespace varsen
