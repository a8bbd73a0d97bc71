#include "groups/ListExport.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMissingNameTitle = "Missing File Name";
constexpr std::string_view kMissingNamePrompt = "Please enter a file name.";
constexpr std::string_view kWebListExtension = ".txt";
constexpr std::string_view kWebPageExtension = ".htm";
constexpr std::string_view kCsvExtension = ".csv";
// The analysis window's title up to the report's name ("VRS Data Analysis ").
constexpr std::size_t kAnalysisTitlePrefix = 18;
constexpr std::string_view kStageListPrefix = "Currentstatus-";
// More days than any school year holds; a longer number typed is held here.
constexpr int kMostDays = 1000;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void RemoveAll(std::string& text, std::string_view characters) {
    std::erase_if(text, [&](char c) { return characters.find(c) != std::string_view::npos; });
}

// The days typed into a box, held below any number a school year could use.
int DaysOfBox(std::string_view text) {
    return static_cast<int>(std::min<long>(LeadingNumber(text), kMostDays));
}

}  // namespace

void RemoveEarlierWebPages(const fs::path& webFolder, std::string_view listName) {
    const std::string prefix = LowerAscii(kWebListPrefix);
    const std::string suffix = LowerAscii(std::string(listName) + std::string(kWebPageExtension));
    std::error_code ec;
    std::vector<fs::path> earlier;
    for (const fs::directory_entry& entry : fs::directory_iterator(webFolder, ec)) {
        const std::string name = LowerAscii(entry.path().filename().string());
        if (name.size() == prefix.size() + kWebListCodeLength + suffix.size() && name.starts_with(prefix) &&
            name.ends_with(suffix) && entry.is_regular_file(ec))
            earlier.push_back(entry.path());
    }
    for (const fs::path& page : earlier)
        RemoveFile(page);
}

std::string ListFileName(std::string name) {
    ReplaceAll(name, ":", "-");
    return name;
}

std::string ProposeExportName(std::string_view caption) {
    std::string text(caption);
    if (text.find('-') == 1)
        text.erase(0, 2);
    ReplaceAll(text, ": ", "-");
    RemoveAll(text, "?*");
    while (!text.empty() && text.front() == '-') {
        text.erase(0, 1);
        text = TrimLeft(text);
    }
    RemoveAll(text, " ");
    if (text.starts_with(kStageListPrefix))
        text.erase(0, kStageListPrefix.size());
    return text;
}

std::string ExportCaptionOfAnalysis(std::string_view analysisTitle) {
    return std::string(analysisTitle.substr(std::min(analysisTitle.size(), kAnalysisTitlePrefix)));
}

std::optional<int> StoredDeleteDays(const fs::path& workingDir) {
    const auto lines = ReadTextLines(ResolveFileName(workingDir, kWebDeleteDaysFile));
    if (!lines || lines->empty())
        return std::nullopt;
    const int days = DaysOfBox(lines->front());
    if (days <= 0)
        return std::nullopt;
    return days;
}

std::string WebListExpiryCode(const DateState& dates, std::chrono::year_month_day today, int days) {
    if (days <= 0)
        return std::string(kNeverExpires);
    const int lastDay = LastDayNumber(dates, today).value_or(365);
    return EncodeDayNumber(std::min(DecodeDayNumber(dates.dj) + days, lastDay));
}

ListExportSave SaveListExport(Workspace& ws, const ListExportForm& form) {
    ListExportSave result;
    result.name = form.name;
    const bool csv = form.kind == ListExportKind::Csv;
    if (!csv && TrimBlanks(ws.paths.WebPath).empty())
        return result;
    const fs::path folder = csv ? form.folder : fs::path(ws.paths.WebPath);
    const std::string_view extension = csv ? kCsvExtension : kWebListExtension;
    // The file of a list of that name, with `code` its expiry code on the web.
    auto listFile = [&](const std::string& name, std::string_view code) {
        const std::string prefix = csv ? std::string() : std::string(kWebListPrefix) + std::string(code);
        return JoinInside(folder, prefix + ListFileName(name) + std::string(extension));
    };
    // Asked again only for a name that no file of the folder can bear (one
    // that would leave it, or is too long); every expiry code is as long as
    // the code of a list that never expires.
    while (result.name.empty() || !listFile(result.name, kNeverExpires)) {
        const std::string prompt = result.name.empty()
                                       ? std::string(kMissingNamePrompt)
                                       : "\"" + ShownName(result.name) + "\" cannot be the name of a file. " +
                                             std::string(kMissingNamePrompt);
        const std::optional<std::string> answer =
            AskText(ws.platform, {prompt, std::string(kMissingNameTitle), "", false, true});
        if (!answer)
            return result;
        result.name = answer->substr(0, answer->find('.'));
    }

    std::optional<fs::path> path;
    if (csv) {
        path = listFile(result.name, "");
        std::error_code ec;
        if (fs::exists(*path, ec)) {
            const MessageRequest question{
                "file " + ShownName(path->string()) + " exists. Replace existing file?", "Overwrite file?",
                MsgButtons::YesNo, MsgIcon::None, 0};
            if (Ask(ws.platform, question) != MsgAnswer::Yes)
                return result;
        }
    } else {
        const int days = DaysOfBox(form.deleteDays);
        const auto today = Today(ws);
        const std::string code = WebListExpiryCode(ws.dates, today, days);
        // Only the number of days of a list that expires is remembered; a
        // failed rewrite only loses that suggestion for the next list.
        if (days > 0)
            WriteTextFileAtomic(ResolveFileName(ws.paths.WorkingDir, kWebDeleteDaysFile),
                                {std::to_string(days)});
        RemoveEarlierWebPages(folder, ListFileName(result.name));
        path = listFile(result.name, code);
    }
    result.path = *path;
    return result;
}

}  // namespace varsen
