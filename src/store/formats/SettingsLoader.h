#pragma once
// The settings loader's working state, shared by its steps (SettingsFile.cpp
// reads the lines; SettingsPhotos.cpp links and exchanges the student photos).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/formats/SettingLineReader.h"
#include "store/formats/SettingsFile.h"

namespace varsen {

struct Workspace;

class SettingsLoader {
public:
    SettingsLoader(Workspace& ws, std::filesystem::path path, std::vector<std::string> rawLines)
        : ws_(ws), path_(std::move(path)), reader_(std::move(rawLines)) {}

    SettingsLoadResult Load();

private:
    // The next line, standing for line `line` of the layout; when the file
    // has ended, that line's starter value.
    std::string Read(std::size_t line);
    // Rewrites the given lines (by layout position) in place, keeping every
    // other line, comments included, byte for byte. `what` names the change
    // in the event log when it cannot be made. True when written.
    bool RewriteLines(const std::vector<std::pair<std::size_t, std::string>>& changes,
                      const std::string& what);
    void Tell(const std::string& text);
    void Note(const std::string& text);

    void ReadOptions();
    void ReadContactTypes();
    void ReadPrinterWord();
    void ReadPostalCode();
    void ReadStageAndReportLines();
    void CallOpenFiles();
    void ReMarkEditorWork();

    // Photos (SettingsPhotos.cpp).
    void DetectPhotos();
    void MoveYearFolder();
    void LinkPhotos();
    void ExchangePhotos();
    void PhotoFailed();
    std::filesystem::path LinkFilePath() const;
    std::string PhotoFolderLine() const;

    Workspace& ws_;
    std::filesystem::path path_;
    SettingLineReader reader_;
    SettingsLoadResult result_;
};

}  // namespace varsen
