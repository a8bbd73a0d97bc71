// Writes the sample school that tools/run.sh copies into a fresh working
// folder: about thirty students with some history in the current school
// year, and the settings, site and staff files to go with them.
//
//   build-test/tests/make_sample sample
//
// Run it once by hand and commit what it writes; the program itself never
// writes into the repository.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"
#include "store/records/StudentRecord.h"
#include "support/SchoolBuilder.h"

namespace {

using Lines = std::vector<std::string>;

// Every letter and digit the sample's histories use must be in these files:
// staff keys ab cd ef gh jk mn, infraction codes A-F, minor codes M N P Q,
// grades 6 to 8.
Lines SettingsLines() {
    Lines lines{"Lakeside Middle School - Principal", "Report options:e"};
    // The sample uses the program's own default contact texts.
    lines.insert(lines.end(), varsen::kDefaultContactTypes.begin(), varsen::kDefaultContactTypes.end());
    const Lines rest{
        "no photos", "no photos2", "no photos3", "no photos4", "yes", "101", "yes", "1234",
        "678",       "34",         "no:no",      "no",         "no",  "12",  "all",
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

// The code line holds the hash of "617": the sample never ships it in clear.
Lines SiteLines(const std::string& codeLine) {
    Lines lines{"Principal", "0", "10", "20", "21", "yes", "21", "yes", "7", "yes", "yes", codeLine, "1"};
    for (const char* item : {"A2 Disruptive behavior", "B1 Tardy to class", "C3^Fighting", "D2 Defiance",
                             "E1+Gum or food in class", "F2 Inappropriate language"})
        lines.push_back(item);
    lines.push_back("done");
    for (const char* item :
         {"M1 No homework", "N1 Unprepared for class", "P1 Out of seat", "Q1+Hall pass missing"})
        lines.push_back(item);
    lines.push_back("done");
    for (const char* item : {"free", "Detention:Report to room 104 after school",
                             "Lunch Detention:Report to the office at lunch",
                             "Saturday School:Report to the library on Saturday",
                             "Parent Conference:Your parents will be asked to come in"})
        lines.push_back(item);
    lines.push_back("done");
    lines.push_back("additional directs");
    const varsen::SiteState defaults = varsen::DefaultSiteState();
    for (std::size_t i = 0; i < varsen::kSpecialConsequences; ++i)
        lines.push_back(defaults.ConsequenceTable[varsen::kFirstSpecialRow + i][0]);
    lines.push_back("done");
    for (const char* item : {"a fighting", "b bullying", "c theft"})
        lines.push_back(item);
    lines.push_back("done");
    for (const char* item : {"xxx", "no", "no", "no", "0"})
        lines.push_back(item);
    return lines;
}

// The school's staff with the built-in codes every staff file holds (none,
// offi and rmvd), whose keys the bumped-up and restarted histories carry.
Lines StaffLines() {
    return {"abjone", "cdgarc", "eflee", "ghpate", "jkkim", "mnokaf", "n1none", "o1offi", "r1rmvd", "zzzzzz"};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // The current school year's first four months: nothing lies in the future
    // of a launch during the year.
    varsen::test::SchoolOptions options;
    options.students = 30;
    options.entriesPerStudent = 8;
    options.seed = 26;
    options.lastDay = 120;
    options.infractionCodes = "ABCDEF";
    options.minorCodes = "MNPQ";
    options.grades = "678";
    const varsen::test::BuiltSchool school = varsen::test::BuildSchool(folder, options);

    const std::optional<std::string> codeLine = varsen::StoredVerificationCode("617");
    int error = codeLine ? 0 : varsen::kFileIoError;
    // No history is long enough to spill yet; the extension file still holds
    // its counter, as every school's does.
    if (std::filesystem::file_size(folder / "extend.dat") == 0)
        error = varsen::WriteFileAtomic(folder / "extend.dat", varsen::ExtensionRecord::Counter(1).Bytes());
    if (!error)
        error = varsen::WriteTextFileAtomic(folder / "vrs.dat", SettingsLines());
    if (!error)
        error = varsen::WriteTextFileAtomic(folder / varsen::kSiteFile, SiteLines(*codeLine));
    if (!error)
        error = varsen::WriteTextFileAtomic(folder / "teacher.dat", StaffLines());
    if (error) {
        std::cerr << "make_sample: file error " << error << "\n";
        return 1;
    }
    std::cout << school.RecordCount << " students written to " << folder << "\n";
    return 0;
}
