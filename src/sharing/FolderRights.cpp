/*
 * Tries four rights in a shared folder by doing each thing to a small file and then looking at
 * what the folder holds. The steps build on one another: the file written under the day's name is
 * renamed to the test name, overwritten there and deleted. One local function records each result,
 * and its answer decides whether the next step runs. The start-up's entry point tries all four and
 * keeps only the trace lines.
 */
#include "sharing/FolderRights.h"

#include <random>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"
#include "store/formats/SharingFile.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// Best-effort removal of a test file after a failed step.
void CleanUp(const fs::path& file) {
    // With an error code the removal does not throw, and a file that is already gone is no
    // failure.
    std::error_code ec;
    fs::remove(file, ec);
}

// A file that cannot be read or has no line gives an empty field, which the overwrite test counts
// as failed.
std::string FirstField(const fs::path& file) {
    const auto lines = ReadTextLines(file);
    if (!lines || lines->empty())
        return {};
    std::size_t pos = 0;
    return NextCsvField((*lines)[0], pos);
}

}  // namespace

std::optional<FolderRight> TestFolderRights(const fs::path& shared, std::string_view dayCode, int number,
                                            const std::function<void(const std::string&)>& trace,
                                            RightsTest mode) {
    const WriteKindForTesting probes(WriteKind::FolderProbe);
    const auto say = [&](const std::string& line) {
        if (trace)
            trace(line);
    };
    const fs::path test = shared / std::string(kFolderTestFile);
    say("Checking to see if Test file already exists - someone else may be testing right now");
    if (PathExists(test)) {
        say("Test file exits, we will try to delete it");
        RemoveFile(test);
    } else {
        say("File isn't here, we will continue testing");
    }
    // A leftover that cannot be deleted ends the test in either mode, before anything is written.
    if (PathExists(test)) {
        say("File still here, we were not allowed to delete it. - We cannot continue with tests");
        return FolderRight::Delete;
    }

    const fs::path first = shared / (std::string(dayCode) + NumberText(static_cast<long>(number)));
    std::optional<FolderRight> missing;
    // Each right's result; false when the test stops here.
    const auto result = [&](std::string_view right, bool passed, FolderRight which) {
        say("Testing right to " + std::string(right) + " - " + (passed ? "PASSED" : "FAILED"));
        // Only the first failure is kept: with rename and overwrite both failing under AllFour,
        // the answer is Rename.
        if (!passed && !missing)
            missing = which;
        return passed || mode == RightsTest::AllFour;
    };
    const auto cleanUp = [&] {
        CleanUp(first);
        CleanUp(test);
    };

    // Shared files are written as this program writes them: through a
    // temporary file that then takes the name. From the rename on, the test
    // file is "Test", whether or not the rename worked.
    WriteTextFileAtomic(first, {"Orlo"});
    // Existence is what counts here, not the write's own result.
    bool goOn = result("WRITE", PathExists(first), FolderRight::Write);
    if (goOn) {
        RenameNoReplace(first, test);
        goOn = result("RENAME", PathExists(test), FolderRight::Rename);
    }
    if (goOn) {
        WriteTextFileAtomic(test, {"Mirawen"});
        goOn = result("OVERWRITE", FirstField(test) == "Mirawen", FolderRight::Overwrite);
    }
    if (goOn) {
        RemoveFile(test);
        result("DELETE", !PathExists(test), FolderRight::Delete);
    }
    // When deleting is the right found missing, a second removal is not tried.
    if (missing != FolderRight::Delete)
        cleanUp();
    return missing;
}

void TestFolderPrivileges(Workspace& ws) {
    if (!ws.StartUpTrace)
        return;
    Trace(ws, std::string(32, '='));
    const std::string sharingPath = SharingPathOf(ws.paths.SharedPath);
    Trace(ws, "Testing Privileges at: " + sharingPath);
    // The remainder keeps the number within 0 to 19: 47 gives 7. Workstations testing on the same
    // day thus mostly start from different names.
    std::random_device random;
    const int number = static_cast<int>(random() % 20);
    TestFolderRights(
        fs::path(ws.paths.SharedPath), ws.dates.dj, number, [&](const std::string& line) { Trace(ws, line); },
        RightsTest::AllFour);
}

}  // namespace varsen
