#pragma once
// Bringing this workstation's photos and link file to the shared photo set
// and raising the photo counters, so that the other workstations fetch them
// at their next start. The settings loader and the photo link resolver both
// publish through this one routine.
#include <filesystem>
#include <string>

#include "store/formats/SettingsState.h"

namespace varsen {

class PhotoExchange;

// The link file as the settings name it, matched without regard to case.
std::filesystem::path PhotoLinkPath(const SettingsState& settings);

// The photo counter file of the year ("Photos" + the year folder).
std::string PhotoCounterName(const std::string& yearFolder);

// Copies the photos the shared set lacks and the link file up, then writes
// `number` to the shared counter and to `localCounter`. A counter is raised
// only once the copies are there: a failed copy leaves both counters as
// they were, so the next attempt copies again. Returns 0 or a file error
// number.
int PublishPhotoSet(PhotoExchange& shared, const std::filesystem::path& photoFolder,
                    const std::filesystem::path& linkFile, const std::filesystem::path& localCounter,
                    long number);

}  // namespace varsen
