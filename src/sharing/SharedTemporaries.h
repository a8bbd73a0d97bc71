#pragma once
// The temporary files this workstation's stopped writes leave in the shared
// folder: a publication's staged set, the draft of a hold, a claim set aside.
// Several computers write there, so a process id tells nobody's; these
// writes name their temporary files for the station and the run that write
// them (TempWriterOf; a claim set aside is named so already, "<id>-<run>").
// The next start, once it holds its station's claim, and each publication
// remove those that another run of this station left: that run has ended,
// since a station runs one program at a time. A temporary file of this run,
// of another station, or of a writer that names none (an earlier version)
// may be a write under way and is never removed here.
#include <filesystem>

#include "base/FileSystem.h"

namespace varsen {

struct Workspace;

// This station and this run, as the temporary files of their writes in the
// shared folder name them: the station whose claim this run holds
// (sharing/StationClaim.h). A run that holds none names no writer; its
// temporary files go by their age, as an earlier version's do.
TempWriter TempWriterOf(const Workspace& ws);

// Removes from `shared` the temporary files that earlier runs of this
// station left, while this run holds its station's claim, as the claim
// reads now (nothing otherwise: a copy of its working folder may run as the
// same station until the claim tells them apart). Logs and returns how
// many went.
int RemoveOwnLeftTemporaries(Workspace& ws, const std::filesystem::path& shared);

}  // namespace varsen
