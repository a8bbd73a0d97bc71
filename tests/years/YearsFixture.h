#pragma once
// A program folder and a data root in a fresh temporary folder, with the
// school-year services wired, fake desktop services and recording stand-ins
// for the installation choices and the data-set copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "store/StoreFilesFixture.h"
#include "store/Workspace.h"
#include "store/records/SchoolYear.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "years/SchoolYears.h"

namespace varsen::test {

namespace fs = std::filesystem;

// Records each copy of a data set; a download brings a settings and a
// student file along, as the published set would, unless it is to fail.
class RecordingDownloads : public Downloads {
public:
    struct Copy {
        fs::path from, to;
        bool archive = false;
        std::string yearNames;  // VRSDIR while the copy ran
    };
    void CopyDataFiles(Workspace& ws, const fs::path& from, const fs::path& to) override {
        copies.push_back({from, to, false, ws.dates.VRSDIR});
        if (fail)
            return;
        WriteTextFileAtomic(to / "vrs.dat", {"Downloaded School"});
        WriteFileAtomic(to / "maindata.dat", "students");
    }
    void CopyArchiveDataFiles(Workspace& ws, const fs::path& from, const fs::path& to) override {
        copies.push_back({from, to, true, ws.dates.VRSDIR});
    }
    std::vector<Copy> copies;
    bool fail = false;
};

// One school's program folder and data root; a table of cases makes one per row.
class YearsEnv {
public:
    YearsEnv() {
        ws.platform = fakes.Wire();
        ws.paths.BasePath = dir / "prog";
        ws.paths.DataRoot = dir / "vrs";
        ws.storeWindows = &windows;
        ws.downloads = &downloads;
        ws.yearServices = &years;
        const SchoolYearNames names = NamesForSchoolYear();
        ws.dates.VRSDIR = names.VRSDIR;
        ws.dates.LastYearFolder = names.LastYearFolder;
        ws.dates.NextYearFolder = names.NextYearFolder;
        ws.dates.StartUpDate = names.StartUpDate;
        fs::create_directories(ws.paths.BasePath);
    }

    fs::path Folder(const std::string& name) const { return dir / "vrs" / name; }
    fs::path ThisYear() const { return Folder(ws.dates.VRSDIR); }
    fs::path LastYear() const { return Folder(ws.dates.LastYearFolder); }

    // Writes files (name → text) into a folder, creating it.
    static void Put(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files) {
        fs::create_directories(folder);
        for (const auto& [name, text] : files)
            WriteFileAtomic(folder / name, text);
    }
    // The pointer file names `folder`; the start-up has read it.
    void PointTo(const fs::path& folder) {
        WriteTextFileAtomic(ws.paths.BasePath / "vrspath", {FolderText(folder)});
        ws.paths.WorkingDir = folder;
    }
    std::vector<std::string> PointerLines() const {
        return ReadTextLines(ws.paths.BasePath / "vrspath").value_or(std::vector<std::string>{});
    }
    static std::vector<std::string> FileNames(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Text(const fs::path& file) { return ReadFileBytes(file).value_or("<none>"); }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const MessageRequest& m : fakes.prompter.messages)
            texts.push_back(m.text);
        return texts;
    }

    // The verdict of the new-year check, or "ended" when it ended the program.
    std::string CheckNewYear() {
        try {
            return ws.Years().IsThisNewYear(ws);
        } catch (const ProgramEndRequested&) {
            return "ended";
        }
    }

    TempDir dir;
    FakePlatform fakes;
    RecordingWindows windows;
    RecordingDownloads downloads;
    SchoolYears years;
    Workspace ws;
};

class YearsFixture : public ::testing::Test, public YearsEnv {};

}  // namespace varsen::test
