#pragma once
// The web engine settings of the site editor: the web engine file, the
// home-page message, the news bar's search words and the seed files the
// pages are made from. The window only reads its controls and calls these.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kHomePageTextFile = "HomePageText.txt";
inline constexpr std::string_view kNewsKeyFile = "NewsKey.txt";
inline constexpr std::string_view kWebSeedFolder = "html";
inline constexpr std::string_view kWebSeedImages = "images";
inline constexpr std::string_view kWebImagesFolder = "Images";
inline constexpr std::string_view kWebBulletinsFolder = "Bulletins";
inline constexpr std::string_view kWebIndexTemplate = "index.txt";

inline constexpr std::string_view kNoSeedFilesMessage =
    "Please click 'Update Software', follow the directions and then try again.";
inline constexpr std::string_view kWebEngineActivatedMessage = "Your Web Page Engine is activated.";
inline constexpr std::string_view kNewsKeyQuotesMessage = "Make sure your search key has quotes and commas";
inline constexpr std::string_view kNewsKeyWordsMessage =
    "Search words may hold only letters, digits and blanks.";
inline constexpr std::string_view kBrowserFailedMessage = "VRS was not able to launch your web browser.";

// The news line as the pages take it: words of letters, digits and blanks,
// each in double quotes, separated by commas.
bool IsNewsKeyLine(std::string_view line);

struct NewsKeyEdit {
    enum class Outcome {
        Store,     // `text` is the line to write
        Delete,    // the box is empty: no news words
        OneQuote,  // refused: exactly one double quote
        BadWords,  // refused: a word holds another character
    };
    Outcome outcome = Outcome::Delete;
    std::string text;
};
// The typed search words as they are stored: without any double quote,
// each comma becomes quote-comma-quote and the whole is put between quotes
// ("classroom,teacher" gives "\"classroom\",\"teacher\""); with two or more
// quotes the text stands as typed.
NewsKeyEdit NormalizeNewsKey(std::string_view typed);
// Writes the stored line into the web folder, or deletes the file for an
// empty box. Returns 0 or a file error.
int SaveNewsKey(const std::filesystem::path& webFolder, const NewsKeyEdit& edit);

// The web engine file of this workstation (it may not exist).
std::filesystem::path WebEngineFile(const Workspace& ws);
// Line 2 of the web engine file; nullopt when the file or the line is missing.
std::optional<std::string> WebEngineFolderLine(const Workspace& ws);

// A workstation that shares its data looks for the web engine file in the
// shared folder; one set up before it shared keeps the file in its working
// folder, where nothing looks while it shares.
struct WebEngineCarried {
    enum class Outcome {
        Nothing,            // no web engine file in the working folder, or the shared one says the same
        Carried,            // the shared folder has the working folder's file now
        SharedKeepsItsOwn,  // the shared folder has a setting of its own, which stays
        Failed,             // it could not be written into the shared folder (`error`)
    } outcome = Outcome::Nothing;
    std::string folder;  // the web folder the working folder's file names
    // The web folder the shared folder's own file names; nullopt when the
    // engine is switched off there.
    std::optional<std::string> sharedFolder;
    int error = 0;
};
// Carries the web engine file of `working` into `shared`, as it stands, when
// `shared` has neither its own file nor a switched-off one; a shared folder's
// own setting is never replaced. The working folder's file stays: it is the
// setting again where sharing is turned off.
WebEngineCarried CarryWebEngineSetting(const std::filesystem::path& working,
                                       const std::filesystem::path& shared);

// The web folder of a web engine file left in the working folder of a
// workstation that makes the shared folder's pages, while the shared folder
// has no setting at all (on or off): the pages it made before it shared are
// no longer made. nullopt otherwise.
std::optional<std::string> WebEngineLeftInWorkingFolder(const Workspace& ws);

struct SetWebPathResult {
    int error = 0;                // 0, or the error that left everything as it was
    bool folderRefused = false;   // not an absolute, existing, writable folder
    bool needsSeedFiles = false;  // the folder holds no index page template
};
// Records `folder` as the web folder: the web engine file written anew
// (the school-year folder's name, then the folder with a final "/"), WebPath
// set, and the switched-off copy of the file deleted. Nothing while the
// shared folder, which holds the file, is out of reach
// (SharingStartUp::SharedFolderInReach): the error is kDeviceUnavailable.
SetWebPathResult SetWebPath(Workspace& ws, const std::filesystem::path& folder);
// Switches the web pages off: WebPath emptied and the web engine file
// renamed to its switched-off name (a missing file is no error).
void SwitchWebEngineOff(Workspace& ws);

// The home-page message file's text (lines joined by "\n"); nullopt without one.
std::optional<std::string> LoadHomeMessage(const Workspace& ws);
// Publish Message: a text is written (its lines, "\r\n" or "\n" apart) and
// the index page rebuilt; an empty text only deletes the file. Returns 0 or
// the write error, which leaves the old file.
int PublishHomeMessage(Workspace& ws, std::string_view text);
// Delete Message: the file deleted and the index page rebuilt, when there is one.
void DeleteHomeMessage(Workspace& ws);

// The folder of the seed files: the program folder's "html" (which
// tools/run.sh fills) where it stands, else the one installed beside the
// program; nullopt when neither is there.
std::optional<std::filesystem::path> WebSeedFolder(const Workspace& ws);

enum class SeedCopyOutcome { Copied, NoSeedFolder, Failed };
struct SeedCopyResult {
    SeedCopyOutcome outcome = SeedCopyOutcome::Copied;
    int files = 0;  // files copied
};
// Refresh Web's copy: the seed folder's files into the web folder and its
// "images" into the web folder's "Images", over files of the same
// name; "Images" and "Bulletins" made where missing. Hidden files and
// folders stay aside. Shows the wait window while it copies. A web folder
// that is gone fails the copy; it is not made anew.
SeedCopyResult CopyWebSeedFiles(Workspace& ws);

}  // namespace varsen
