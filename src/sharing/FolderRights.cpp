#include "sharing/FolderRights.h"

#include <random>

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
    std::error_code ec;
    fs::remove(file, ec);
}

std::string FirstField(const fs::path& file) {
    const auto lines = ReadTextLines(file);
    if (!lines || lines->empty())
        return {};
    std::size_t pos = 0;
    return NextCsvField((*lines)[0], pos);
}

}  // namespace

std::optional<FolderRight> TestFolderRights(const fs::path& shared, std::string_view dayCode, int number,
                                            const std::function<void(const std::string&)>& trace) {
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
    if (PathExists(test)) {
        say("File still here, we were not allowed to delete it. - We cannot continue with tests");
        return FolderRight::Delete;
    }

    const fs::path first = shared / (std::string(dayCode) + NumberText(static_cast<long>(number)));
    const auto cleanUp = [&] {
        CleanUp(first);
        CleanUp(test);
    };
    const auto result = [&](std::string_view right, bool passed) {
        say("Testing right to " + std::string(right) + " - " + (passed ? "PASSED" : "FAILED"));
        return passed;
    };

    // Shared files are written as this program writes them: through a
    // temporary file that then takes the name.
    WriteTextFileAtomic(first, {"Orlo"});
    if (!result("WRITE", PathExists(first))) {
        cleanUp();
        return FolderRight::Write;
    }
    RenameNoReplace(first, test);
    if (!result("RENAME", PathExists(test))) {
        cleanUp();
        return FolderRight::Rename;
    }
    WriteTextFileAtomic(test, {"Mirawen"});
    if (!result("OVERWRITE", FirstField(test) == "Mirawen")) {
        cleanUp();
        return FolderRight::Overwrite;
    }
    RemoveFile(test);
    if (!result("DELETE", !PathExists(test)))
        return FolderRight::Delete;
    return std::nullopt;
}

void TestFolderPrivileges(Workspace& ws) {
    if (!ws.StartUpTrace)
        return;
    Trace(ws, std::string(32, '='));
    const std::string sharingPath = SharingPathOf(ws.paths.SharedPath);
    Trace(ws, "Testing Privileges at: " + sharingPath);
    std::random_device random;
    const int number = static_cast<int>(random() % 20);
    TestFolderRights(fs::path(ws.paths.SharedPath), ws.dates.dj, number,
                     [&](const std::string& line) { Trace(ws, line); });
}

}  // namespace varsen
