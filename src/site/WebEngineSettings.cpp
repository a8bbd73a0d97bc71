/*
 * Keeps the web engine's setting, its news key, its home page message and its seed files on disk.
 * The setting is a small file in the shared folder, or in the working folder without one, whose
 * second line names the web folder; renaming it to the "off" name switches the engine off.
 * SetWebPath and SwitchWebEngineOff keep ws.paths.WebPath in step with that file, and the home
 * message and seed copy functions work on the folder WebPath names, doing no file work while it is
 * empty. Failures come back as error numbers or outcomes, or are passed over where a leftover file
 * does not matter.
 */
#include "site/WebEngineSettings.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WebFolder.h"
#include "store/Workspace.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSeedCopyLine = "Refreshing Web Engine Seed Files";

// Takes CR LF, a lone CR and a lone LF each as one line end, so "a\r\nb\rc" gives three lines. The
// text after the last line end is added too: "a\n" gives "a" and an empty line, and empty text
// gives one empty line.
std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is emptied before the next line
            // is gathered.
            line.clear();
        } else {
            line += text[i];
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

// The ordinary, visible files of a folder, by name.
std::vector<fs::path> SeedFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that is missing or cannot be read sets ec and ends the loop, so the caller gets the
    // files found so far, or none, rather than an exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // is_regular_file follows links, so a link to an ordinary file passes it and needs the
        // separate check. The type error has its own variable, so one odd entry does not end the
        // walk.
        if (!it->path().filename().string().starts_with('.') && it->is_regular_file(typeEc) &&
            !it->is_symlink(typeEc))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void RebuildIndexPage(Workspace& ws) {
    ws.Web().HTML(ws, "Index", {});
}

}  // namespace

bool IsNewsKeyLine(std::string_view line) {
    if (line.empty())
        return false;
    for (const std::string& field : SplitFields(line, ',')) {
        // Three characters are the least a field can have: two quotes and one character between
        // them. An empty pair of quotes is refused.
        if (field.size() < 3 || field.front() != '"' || field.back() != '"')
            return false;
        for (std::size_t i = 1; i + 1 < field.size(); ++i) {
            // std::isalnum is undefined for negative values, which a plain char above 127 can
            // have.
            const auto c = static_cast<unsigned char>(field[i]);
            if (!(std::isalnum(c) || c == ' '))
                return false;
        }
    }
    return true;
}

NewsKeyEdit NormalizeNewsKey(std::string_view typed) {
    NewsKeyEdit edit;
    std::string text(typed);
    if (text.empty())
        return edit;
    const auto quotes = std::count(text.begin(), text.end(), '"');
    if (quotes == 1) {
        edit.outcome = NewsKeyEdit::Outcome::OneQuote;
        return edit;
    }
    // Unquoted words are quoted at the commas: fire,drill becomes "fire","drill". Text with two or
    // more quotes is taken as typed and left to the check below.
    if (quotes == 0) {
        std::string quoted = "\"";
        for (const char c : text)
            quoted += c == ',' ? std::string("\",\"") : std::string(1, c);
        text = quoted + "\"";
    }
    // The text is filled in for refused words too, so the caller has the line that failed.
    edit.text = text;
    edit.outcome = IsNewsKeyLine(text) ? NewsKeyEdit::Outcome::Store : NewsKeyEdit::Outcome::BadWords;
    return edit;
}

int SaveNewsKey(const fs::path& webFolder, const NewsKeyEdit& edit) {
    const fs::path file = ResolveFileName(webFolder, kNewsKeyFile);
    if (edit.outcome == NewsKeyEdit::Outcome::Delete) {
        std::error_code ec;
        fs::remove(file, ec);
        return kFileOk;
    }
    // The refused outcomes also return kFileOk with nothing written; the caller has to look at the
    // outcome to know whether a key was stored.
    if (edit.outcome != NewsKeyEdit::Outcome::Store)
        return kFileOk;
    return WriteTextFileAtomic(file, {edit.text});
}

fs::path WebEngineFile(const Workspace& ws) {
    return ResolveFileName(SharedOrWorkingFolder(ws), kWebEngineFileName);
}

namespace {

// Line 2 of the web engine file `file`, as it stands; nullopt when the
// file or the line is missing.
std::optional<std::string> FolderLineOf(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    const auto lines = ReadTextLines(file);
    if (!lines || lines->size() < 2)
        return std::nullopt;
    return (*lines)[1];
}

// The same, blanks trimmed; empty where there is none.
std::string TrimmedFolderLineOf(const fs::path& file) {
    return TrimBlanks(FolderLineOf(file).value_or(""));
}

bool SameWebFolder(const std::string& a, const std::string& b) {
    return SameFolder(fs::path(a), fs::path(b));
}

}  // namespace

std::optional<std::string> WebEngineFolderLine(const Workspace& ws) {
    return FolderLineOf(WebEngineFile(ws));
}

// Copies the working folder's setting to the shared folder byte for byte, unless the shared folder
// already has one, on or off. Without a setting of its own the function returns the result as
// constructed. The working folder's file is left in place in every case.
WebEngineCarried CarryWebEngineSetting(const fs::path& working, const fs::path& shared) {
    WebEngineCarried carried;
    const fs::path own = ResolveFileName(working, kWebEngineFileName);
    std::error_code ec;
    if (!fs::is_regular_file(own, ec))
        return carried;
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(own, error);
    if (!bytes) {
        carried.outcome = WebEngineCarried::Outcome::Failed;
        carried.error = error;
        return carried;
    }
    carried.folder = TrimmedFolderLineOf(own);
    // Settles the result from what the shared folder holds and returns false when it holds no
    // setting. It runs before the write, and again when the write finds that another workstation's
    // file got there first.
    const auto sharedSetting = [&] {
        const fs::path on = ResolveFileName(shared, kWebEngineFileName);
        if (fs::is_regular_file(on, ec)) {
            carried.sharedFolder = TrimmedFolderLineOf(on);
            carried.outcome = SameWebFolder(*carried.sharedFolder, carried.folder)
                                  ? WebEngineCarried::Outcome::Nothing
                                  : WebEngineCarried::Outcome::SharedKeepsItsOwn;
            return true;
        }
        // A setting switched off counts as the shared folder's own choice, so the engine is not
        // turned on again there. sharedFolder is not filled in on this path.
        if (fs::is_regular_file(ResolveFileName(shared, kWebEngineOffFileName), ec)) {
            carried.outcome = WebEngineCarried::Outcome::SharedKeepsItsOwn;
            return true;
        }
        return false;
    };
    if (sharedSetting())
        return carried;
    // Written only where no setting has appeared meanwhile.
    error = WriteNewFileAtomic(shared / std::string(kWebEngineFileName), *bytes);
    if (error == kFileAlreadyExists && sharedSetting())
        return carried;
    // kFileAlreadyExists ends here as a failure when the name is taken by something that is not a
    // regular file.
    carried.outcome =
        error == kFileOk ? WebEngineCarried::Outcome::Carried : WebEngineCarried::Outcome::Failed;
    carried.error = error;
    return carried;
}

std::optional<std::string> WebEngineLeftInWorkingFolder(const Workspace& ws) {
    // Answers only for a workstation that shares, writes the web pages and finds neither form of
    // the setting in the shared folder.
    if (ws.paths.SharingPath.empty() || !WritesWebPages(ws.paths))
        return std::nullopt;
    const fs::path shared(ws.paths.SharingPath);
    if (FileExistsCi(shared, kWebEngineFileName) || FileExistsCi(shared, kWebEngineOffFileName))
        return std::nullopt;
    const std::optional<std::string> line =
        FolderLineOf(ResolveFileName(ws.paths.WorkingDir, kWebEngineFileName));
    if (!line)
        return std::nullopt;
    // A blank second line gives an empty string, which is not the same answer as nullopt: the file
    // is there but names no folder.
    return TrimBlanks(*line);
}

SetWebPathResult SetWebPath(Workspace& ws, const fs::path& folder) {
    SetWebPathResult result;
    const std::optional<std::string> web = CheckedWebFolder(folder.string());
    if (!web) {
        result.folderRefused = true;
        return result;
    }
    // The web engine file of a sharing workstation lies in the shared
    // folder, which is never written while it is out of reach.
    if (!ws.paths.SharingPath.empty() && !ws.Sharing().SharedFolderInReach(ws)) {
        result.error = kDeviceUnavailable;
        return result;
    }
    const fs::path base = SharedOrWorkingFolder(ws);
    result.error = WriteTextFileAtomic(ResolveFileName(base, kWebEngineFileName), {ws.dates.VRSDIR, *web});
    if (result.error != kFileOk)
        return result;
    // Set only after the file is written, so a failed write leaves the engine on the folder it
    // had.
    ws.paths.WebPath = *web;
    std::error_code ec;
    // The "off" file goes last: if the write above fails, the switched-off setting is still there.
    fs::remove(ResolveFileName(base, kWebEngineOffFileName), ec);
    result.needsSeedFiles = !FileExistsCi(fs::path(*web), kWebIndexTemplate);
    return result;
}

void SwitchWebEngineOff(Workspace& ws) {
    // Cleared whether or not the rename below succeeds, so this session stops using the web folder
    // at once.
    ws.paths.WebPath.clear();
    const fs::path base = SharedOrWorkingFolder(ws);
    const fs::path on = ResolveFileName(base, kWebEngineFileName);
    std::error_code ec;
    if (fs::is_regular_file(on, ec))
        fs::rename(on, base / std::string(kWebEngineOffFileName), ec);
}

std::optional<std::string> LoadHomeMessage(const Workspace& ws) {
    if (ws.paths.WebPath.empty())
        return std::nullopt;
    const fs::path file = ResolveFileName(fs::path(ws.paths.WebPath), kHomePageTextFile);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    const auto lines = ReadTextLines(file);
    if (!lines)
        return std::nullopt;
    // Line ends go between the lines only, so "a" and "b" give "a\nb" with none at the end.
    std::string text;
    for (std::size_t i = 0; i < lines->size(); ++i)
        text += (i ? "\n" : "") + (*lines)[i];
    return text;
}

int PublishHomeMessage(Workspace& ws, std::string_view text) {
    if (ws.paths.WebPath.empty())
        return kFileOk;
    const fs::path web(ws.paths.WebPath);
    const fs::path existing = ResolveFileName(web, kHomePageTextFile);
    if (text.empty()) {
        std::error_code ec;
        fs::remove(existing, ec);
        return kFileOk;
    }
    // Written under the name the engine reads, whichever letter case an
    // older file had.
    const int error = WriteTextFileAtomic(existing, TextLines(text));
    // A failed write returns before the rebuild, so the index page is not made anew for a message
    // that was not stored.
    if (error != kFileOk)
        return error;
    RebuildIndexPage(ws);
    return kFileOk;
}

void DeleteHomeMessage(Workspace& ws) {
    if (ws.paths.WebPath.empty())
        return;
    const fs::path file = ResolveFileName(fs::path(ws.paths.WebPath), kHomePageTextFile);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return;
    fs::remove(file, ec);
    RebuildIndexPage(ws);
}

std::optional<fs::path> WebSeedFolder(const Workspace& ws) {
    // A seed folder under BasePath goes before the installed one, which is used only when the
    // first is missing.
    const fs::path own = ResolveFileName(ws.paths.BasePath, kWebSeedFolder);
    if (IsFolder(own))
        return own;
    if (IsFolder(ws.paths.InstalledSeedFolder))
        return ws.paths.InstalledSeedFolder;
    return std::nullopt;
}

SeedCopyResult CopyWebSeedFiles(Workspace& ws) {
    SeedCopyResult result;
    const std::optional<fs::path> found = WebSeedFolder(ws);
    if (!found) {
        result.outcome = SeedCopyOutcome::NoSeedFolder;
        return result;
    }
    const fs::path& seeds = *found;
    std::error_code ec;
    if (ws.paths.WebPath.empty()) {
        result.outcome = SeedCopyOutcome::Failed;
        return result;
    }
    // Only the web folder's own folders are made: a web folder that went
    // (a share that dropped out with it) is never made anew.
    const fs::path web(ws.paths.WebPath);
    if (!IsFolder(web)) {
        result.outcome = SeedCopyOutcome::Failed;
        return result;
    }
    const fs::path images = ResolveFileName(web, kWebImagesFolder);
    // An existing folder is no error here. If the images folder cannot be made, the copies into it
    // fail and the outcome shows that.
    fs::create_directory(images, ec);
    fs::create_directory(ResolveFileName(web, kWebBulletinsFolder), ec);
    // Both lists are read before the first copy, because the progress display needs the total.
    const std::vector<fs::path> pages = SeedFiles(seeds);
    const std::vector<fs::path> pictures = SeedFiles(ResolveFileName(seeds, kWebSeedImages));
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kSeedCopyLine), static_cast<int>(pages.size() + pictures.size()));
    // One file that cannot be copied marks the outcome as failed but does not stop the rest. Only
    // copied files are counted: with 10 files and 2 failures, files ends at 8 and so does the
    // progress value.
    const auto copy = [&](const fs::path& from, const fs::path& folder) {
        std::error_code copyEc;
        fs::copy_file(from, ResolveFileName(folder, from.filename().string()),
                      fs::copy_options::overwrite_existing, copyEc);
        if (copyEc)
            result.outcome = SeedCopyOutcome::Failed;
        else
            ++result.files;
        if (progress)
            progress->SetValue(result.files);
    };
    for (const fs::path& file : pages)
        copy(file, web);
    for (const fs::path& file : pictures)
        copy(file, images);
    if (progress)
        progress->Hide();
    return result;
}

}  // namespace varsen
