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

struct SettingsState;

class SettingsLoader {
public:
    SettingsLoader(SettingsState& settings, const SettingsSources& sources, std::filesystem::path path,
                   std::vector<std::string> rawLines)
        : settings_(settings), sources_(sources), path_(std::move(path)), reader_(std::move(rawLines)) {}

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
    void Trace(std::string line);

    void ReadOptions();
    void ReadContactTypes();
    void ReadPrinterWord();
    // False when the empty postal code line was mended: the rest is left unread.
    bool ReadPostalCode();
    void ReadStageAndReportLines();

    // Photos (SettingsPhotos.cpp).
    void DetectPhotos();
    void MoveYearFolder();
    void LinkPhotos();
    void ExchangePhotos();
    void PhotoFailed();
    std::filesystem::path LinkFilePath() const;
    std::string PhotoFolderLine() const;

    SettingsState& settings_;
    const SettingsSources& sources_;
    std::filesystem::path path_;
    SettingLineReader reader_;
    SettingsLoadResult result_;
};

}  // namespace varsen
