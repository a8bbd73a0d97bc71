#pragma once
// Writes a small complete working folder: settings, site and staff files, a
// student file of a few students closed by the end marker, and an extension
// file with its counter.
#include <filesystem>
#include <string>
#include <vector>

namespace varsen::test {

struct WorkingFolderOptions {
    std::string schoolName = "Lincoln Middle School";
    std::string postalCode = "T2N 1N4";
    std::string callHomeOn = "yes";
    // Stored names in name order.
    std::vector<std::string> students{"Adams Ann", "Baker Bob", "Chen Cy"};
    bool endMarker = true;
};

// The settings file's lines (line 1 the school name, line 17 the postal code).
std::vector<std::string> SettingsFileLines(const WorkingFolderOptions& options = {});
// The site file's lines (verification code "617" in clear, as an older file holds it).
std::vector<std::string> SiteFileLines(const WorkingFolderOptions& options = {});

// Writes vrs.dat, site.dat, teacher.dat, maindata.dat and extend.dat into
// `folder` (created when missing), replacing any there.
void WriteWorkingFolder(const std::filesystem::path& folder, const WorkingFolderOptions& options = {});

}  // namespace varsen::test
