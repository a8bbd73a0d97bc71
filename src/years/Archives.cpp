/*
 * Works out which school years' folders stand beside the working folder, repoints the program at
 * another of them, and copies an old year's files into a year folder. The layout only reads the
 * disk, and its options carry the folder names and positions the window needs. A switch runs in a
 * fixed order: the chosen folder is made complete, the shared folder is told, the files are
 * closed, and only then is the pointer file changed. The import has two separate steps, the check
 * of the typed year and the copying. Failures come back as return values.
 */
#include "years/Archives.h"

#include <algorithm>
#include <cctype>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/SharingStartUp.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr int kFirstOptionTop = 720;
constexpr int kOptionStep = 240;
constexpr int kButtonsBelowOptions = 240;  // one step below the next free place
constexpr int kDetailsAboveButtons = 480;
constexpr int kHelpBoxBelowButtons = 120;
constexpr int kWindowBelowButtons = 850;

// Adding 100 keeps the leading zero once the first digit is cut off: 2005 gives 105, then "05".
std::string TwoDigits(int year) {
    return std::to_string(100 + year % 100).substr(1);
}

// The five data files a year folder needs, without their extension.
constexpr std::array<std::string_view, 5> kDataFileStems = {"maindata", "extend", "teacher", "vrs", "site"};

// Gives `folder` each data file it lacks from its ".bkp", else ".bak" spare.
bool TakeSpares(const fs::path& folder) {
    for (std::string_view stem : kDataFileStems) {
        const std::string name = std::string(stem) + ".dat";
        if (FileExistsCi(folder, name))
            continue;
        bool taken = false;
        // The first spare found decides: if a ".bkp" exists but cannot be renamed, the ".bak" is
        // not tried. The rename uses the spare up, so none is left under its old name.
        for (std::string_view spare : {".bkp", ".bak"}) {
            const std::string spareName = std::string(stem) + std::string(spare);
            if (!FileExistsCi(folder, spareName))
                continue;
            std::error_code ec;
            fs::rename(ResolveFileName(folder, spareName), folder / name, ec);
            taken = !ec;
            break;
        }
        if (!taken)
            return false;
    }
    return true;
}

}  // namespace

ArchiveLayout ArchiveLayoutFor(const fs::path& parent, std::string_view workingName, int releaseFirstYear,
                               bool southern) {
    ArchiveLayout layout;
    const std::string thisYear = "vrs" + TwoDigits(releaseFirstYear);
    layout.offerThisYear = workingName != thisYear;
    std::vector<int> firstYears;
    for (std::size_t i = 0; i < kNamedArchiveOptions; ++i)
        firstYears.push_back(releaseFirstYear - static_cast<int>(i));
    // Every other year folder there, an import's among them, newest first.
    std::vector<int> others;
    std::error_code ec;
    // An unreadable parent ends the loop at once, without an exception, and leaves just the named
    // years.
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<int> first = YearOfFolderName(it->path().filename().string(), releaseFirstYear);
        // The last named year is the limit, so no named year is listed twice and later years stay
        // out. With 2025 as this year the named ones run to 2021, and 2020 is the newest that can
        // be added here.
        if (first && *first < firstYears.back() && IsFolder(it->path()))
            others.push_back(*first);
    }
    // The sort must come first, because unique drops only equal neighbours.
    std::sort(others.begin(), others.end(), std::greater<>());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    firstYears.insert(firstYears.end(), others.begin(), others.end());

    int next = kFirstOptionTop;
    for (std::size_t i = 0; i < firstYears.size(); ++i) {
        ArchiveOption& option = layout.options.emplace_back();
        const int first = firstYears[i];
        option.folder = "vrs" + TwoDigits(first);
        const int held = DataYearOfFolderYear(first, southern);
        option.caption = "Year " + std::to_string(held) + " - " + std::to_string(held + 1);
        if (i == 0)
            option.caption += " - This year's data";
        option.shown =
            FileExistsCi(parent, option.folder) && IsFolder(ResolveFileName(parent, option.folder));
        // A hidden option keeps its computed folder name and uses up no row, so the shown ones
        // close up.
        if (!option.shown)
            continue;
        // From here the option carries the name as found on disk instead of the computed one.
        option.folder = ResolveFileName(parent, option.folder).filename().string();
        option.current = LowerAscii(option.folder) == LowerAscii(workingName);
        option.top = next;
        next += kOptionStep;
    }
    // With three options shown at 720, 960 and 1200, next is 1440: the buttons go to 1680, Details
    // to 1200 (level with the last option), the help box to 1800, and the window is 2530 high.
    layout.buttonsTop = next + kButtonsBelowOptions;
    layout.detailsTop = layout.buttonsTop - kDetailsAboveButtons;
    layout.helpBoxTop = layout.buttonsTop + kHelpBoxBelowButtons;
    layout.windowHeight = layout.buttonsTop + kWindowBelowButtons;
    return layout;
}

std::string SwitchCaption(std::string_view optionCaption) {
    constexpr std::size_t kYearAt = 5;  // "Year 2025 - 2026": the first year
    // The min keeps substr from throwing on a caption shorter than five characters; the year is
    // then left blank.
    return "Switch to " + std::string(optionCaption.substr(std::min(kYearAt, optionCaption.size()), 4));
}

ArchiveSwitch SwitchYearFolder(Workspace& ws, const fs::path& working, const fs::path& chosen) {
    if (FolderText(chosen) == FolderText(working))
        return ArchiveSwitch::SameFolder;
    // Done before anything outside the chosen folder is touched, so a missing file leaves the
    // pointer and the shared folder as they were.
    if (!TakeSpares(chosen))
        return ArchiveSwitch::MissingFiles;

    // Other workstations stop sending recovery records to a data set that
    // is being left.
    if (!ws.paths.SharingPath.empty())
        WriteFileAtomic(fs::path(ws.paths.SharingPath) / kRecoveryOffFile, "");
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    // Each PointerFailed below is returned after this close, so the caller gets it with the files
    // closed.
    CloseAllFiles(ws);

    const PointerFileContents pointer = ReadPointerFile(ws);
    if (pointer.error != kFileOk)
        return ArchiveSwitch::PointerFailed;
    const auto isThisYear = [&ws](const fs::path& folder) {
        return LowerAscii(fs::path(FolderText(folder)).filename().string()) == LowerAscii(ws.dates.VRSDIR);
    };
    // The copy that leads back to this year is made when this year is left;
    // a switch from one archive to another keeps it.
    if (isThisYear(working) || pointer.savedCopy.empty()) {
        // The copy has to be taken before the pointer is rewritten, or it would name the chosen
        // folder. An archive left with no copy present gets one too.
        const fs::path saved = pointer.file.parent_path() /
                               (std::string(kSavedPointerPrefix) + pointer.file.filename().string());
        const auto bytes = ReadFileBytes(pointer.file);
        if (!bytes || WriteFileAtomic(ResolveFileName(saved.parent_path(), saved.filename().string()),
                                      *bytes) != kFileOk)
            return ArchiveSwitch::PointerFailed;
    }
    if (WriteTextFileAtomic(pointer.file, {FolderText(chosen), FolderText(working)}) != kFileOk)
        return ArchiveSwitch::PointerFailed;
    // Back in this year the way back has been taken: a copy left would send a
    // later close to the year left behind.
    if (isThisYear(chosen)) {
        // Read afresh because the copy may have been made just above, after the first reading.
        const PointerFileContents now = ReadPointerFile(ws);
        if (!now.savedCopy.empty())
            RemoveFile(now.savedCopy);
    }
    return ArchiveSwitch::Switched;
}

ImportYear ImportYearAnswer(std::string_view answer, std::string_view thisYearFolder) {
    // Only the length is tested here; two characters that yield no year end as NotUnderstood.
    if (answer.size() != 2)
        return ImportYear::NotTwoDigits;
    // For "vrs25" the answer "25" stops here. The later test refuses only years after this one, so
    // it would let this year through.
    if (thisYearFolder.size() >= 2 && answer == thisYearFolder.substr(thisYearFolder.size() - 2))
        return ImportYear::ThisYear;
    // Two digits name a year before this one, which the assistant then lists.
    const int thisYear = YearOfFolderName(thisYearFolder).value_or(kReleaseFirstYear);
    const std::optional<int> year = YearOfTwoDigits(answer, thisYear);
    if (!year || *year > thisYear)
        return ImportYear::NotUnderstood;
    return ImportYear::Accepted;
}

std::string ImportYearMessage(ImportYear verdict) {
    switch (verdict) {
        case ImportYear::NotTwoDigits:
            return "Please enter only two digits.";
        case ImportYear::ThisYear:
            return "That is this year!";
        case ImportYear::NotUnderstood:
            return "The software does not understand that year.";
        case ImportYear::Accepted:
            break;
    }
    return {};
}

bool ImportArchiveFiles(const fs::path& from, const fs::path& yearFolder,
                        const std::function<void(int)>& step) {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    // All five are looked for before the folder is created, so an incomplete source leaves nothing
    // behind.
    for (std::string_view name : kArchiveDataFiles)
        if (!FileExistsCi(from, name))
            return false;
    std::error_code ec;
    // The error code is not examined: a folder that could not be made shows up as a failed write
    // in the loop.
    fs::create_directories(yearFolder, ec);
    // One value for each entry of kArchiveDataFiles, in the same order; a file added there needs a
    // value here.
    constexpr std::array<int, 5> kSteps = {1, 3, 7, 8, 9};
    for (std::size_t i = 0; i < kArchiveDataFiles.size(); ++i) {
        const auto bytes = ReadFileBytes(ResolveFileName(from, kArchiveDataFiles[i]));
        // Files copied before a failure stay in the year folder.
        if (!bytes || WriteFileAtomic(yearFolder / kArchiveDataFiles[i], *bytes) != kFileOk)
            return false;
        if (step)
            step(kSteps[i]);
    }
    return true;
}

}  // namespace varsen
