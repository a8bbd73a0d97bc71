#pragma once
// What writes killed part way leave outside the working folder, cleared as
// the program starts: the temporary files of writes that never took their
// name, in every other folder the program writes (the notes folders, the
// private notes, the publisher's copy of the shared notes, last year's
// folder, the photos, the printouts and the export folders), and a
// note key with two files, which a note save stopped between writing the
// new note and removing the old one leaves. The opening of the record files
// clears the working folder's own.
#include <filesystem>
#include <vector>

namespace varsen {

struct Workspace;

// The folders cleared, as far as they exist. The notes folders only on a
// workstation that writes notes; those in the shared folder not while the
// network is down.
std::vector<std::filesystem::path> WrittenFolders(const Workspace& ws);

// Clears every folder of WrittenFolders and logs, per folder, how many
// temporary files went and which older notes were set aside. A temporary
// file counts as left behind when it was last written before this program
// started; in the shared folder, which other workstations write, only when
// it is older than that by a margin that covers their clocks. On the
// workstation that copies the exceptions file into the shared folder, what
// a copy killed part way left there goes too, once it is older than the
// stale age by the shared folder's clock.
void ClearLeftWrites(Workspace& ws);

}  // namespace varsen
