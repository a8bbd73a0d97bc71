#pragma once
// Last year's folder once a new school year has begun and its folder holds
// its data: the files the program made there for the running year alone
// (the daily backups and their markers, the spare and temporary copies, the
// copy markers) are removed, and the sharing set-up moves on into this
// year's folder. Everything else stays: the data and settings files, the
// logs and lists, and any file of the school's own.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// True for a file that only the running year needs and the program makes
// again: a daily backup file or its slot marker, a temporary file, a copy
// marker, or a spare copy (only while the file it stands in for exists in
// `folder`, as the spare then holds nothing that file does not).
bool IsTransientYearFile(const std::filesystem::path& folder, std::string_view name);

struct ClearOutResult {
    std::vector<std::string> removed;     // names of the files removed
    std::vector<std::string> notRemoved;  // transient files that could not be removed
    bool sharingMoved = false;            // "sharing.txt" moved into this year's folder
};

// Clears `folder` (last year's) of its transient files and moves its
// "sharing.txt" into the folder beside it named `thisYear`, when that folder
// stands and holds none. Subfolders are left alone.
ClearOutResult ClearOutOldFiles(Workspace& ws, const std::filesystem::path& folder,
                                const std::string& thisYear);

// Clears out last year's folder beside the working folder (ClearOutOldFiles)
// once this year's folder there holds its data (HoldsWholeYear): before,
// last year's backups and spare copies are the only ones of the school's
// data, which the installation choices may still roll back to. Nothing when
// the working folder's name is no year folder's.
void ClearOutLastYear(Workspace& ws);

}  // namespace varsen
