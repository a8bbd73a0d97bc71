#include "sharing/WebPageEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/FileSystem.h"
#include "base/HtmlText.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "groups/ListExport.h"
#include "site/WebEngineSettings.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTokenMark = "][";
constexpr std::size_t kCodeLength = 4;
constexpr std::string_view kNoOneOnList = "<center><h2>There is no one on this list today</h2></center>";
constexpr std::string_view kDefaultNewsWords = "\"classroom\",\"education\",\"teacher\"";
constexpr std::string_view kGradeListPrefix = "GR";

// A file of the web folder could not be read or written.
struct PageFailed {};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Lines of a file; nullopt when missing.
std::optional<std::vector<std::string>> LinesOf(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    return ReadTextLines(path);
}

// Lines of `name` in `folder` (letter case ignored); nullopt when missing.
std::optional<std::vector<std::string>> LinesOf(const fs::path& folder, std::string_view name) {
    return LinesOf(ResolveFileName(folder, name));
}

// The ordinary files of a folder whose names satisfy `keep`, by name.
template <class Keep>
std::vector<std::string> FileNames(const fs::path& folder, Keep keep) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (!name.starts_with('.') && it->is_regular_file(typeEc) && keep(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string TimeText(const std::chrono::hh_mm_ss<std::chrono::seconds>& time) {
    const int hours = static_cast<int>(time.hours().count());
    const int twelve = hours % 12 == 0 ? 12 : hours % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d %s", twelve, static_cast<int>(time.minutes().count()),
                  hours < 12 ? "AM" : "PM");
    return text;
}

// One page being made: the lines written so far and the line still open,
// to which a token's replacement is written without a line end.
class PageWriter {
public:
    PageWriter(Workspace& ws, const WebPageRequest& request, std::string page, fs::path list,
               std::string_view ownList)
        : ws_(ws),
          request_(request),
          page_(std::move(page)),
          list_(std::move(list)),
          ownList_(ownList),
          web_(ws.paths.WebPath) {}

    // Copies the template; returns the bytes of the page, each line ended by
    // CRLF.
    std::string Copy(const std::vector<std::string>& templateLines) {
        bool handedOver = false;
        for (const std::string& line : templateLines) {
            if (handedOver) {
                Line(line);
                continue;
            }
            handedOver = CopyLine(line);
            if (handedOver)
                Body();
        }
        if (!handedOver)
            Body();
        return std::move(bytes_);
    }

private:
    void Line(std::string_view text) {
        bytes_ += open_;
        bytes_ += text;
        bytes_ += "\r\n";
        open_.clear();
    }
    void Text(std::string_view text) { open_ += text; }

    void Body() {
        if (!request_.body || bodyWritten_)
            return;
        bodyWritten_ = true;
        if (!open_.empty())
            Line("");
        for (const std::string& line : *request_.body)
            Line(line);
    }

    // True when the line held EXIT: the rest of that line is dropped.
    bool CopyLine(std::string_view line) {
        for (std::size_t at = line.find(kTokenMark); at != std::string_view::npos;
             at = line.find(kTokenMark)) {
            Line(line.substr(0, at));
            std::string code(line.substr(at + kTokenMark.size(), kCodeLength));
            std::transform(code.begin(), code.end(), code.begin(), Upper);
            line.remove_prefix(std::min(line.size(), at + kTokenMark.size() + kCodeLength));
            if (code == "EXIT")
                return true;
            Token(code);
        }
        Line(line);
        return false;
    }

    const std::string& Alias(std::size_t index) const {
        return ws_.settings.VarsenAliases[std::min<std::size_t>(index, 4)];
    }
    std::string GradeText(char code) const {
        return GradeCodeToText(std::string(1, code), ws_.dates.USA, ws_.settings.CANADA);
    }
    char PageChar(std::size_t index) const { return index < page_.size() ? page_[index] : ' '; }
    char LastPageChar() const { return page_.empty() ? ' ' : page_.back(); }

    void Token(const std::string& code) {
        if (code == "BULL")
            return Bulletins();
        if (code == "DATE")
            return Text(ShortDateText(Today(ws_), ws_.dates.USA));
        if (code == "FLAG")
            return ListTable();
        if (code == "FLGG")
            return Text(HtmlEscape(ListTitle(request_.listFile, ".txt")));
        if (code.size() == 4 && code.starts_with("GR0") && code[3] >= '0' && code[3] <= '4')
            return GradeLinks(code);
        if (code == "GLST")
            return ListOf(kGradeListExtension);
        if (code == "GRVR")
            return GradersOn();
        if (code == "VRST")
            return ListOf(kLevelListExtension);
        if (code.size() == 4 && code.starts_with("INS") && code[3] >= '1' && code[3] <= '8')
            return Insert(code);
        if (code == "MORE")
            return MoreLinks();
        if (code == "NEWS")
            return News();
        if (code == "SCHO")
            return Text(HtmlEscape(ws_.settings.SchoolName));
        if (code == "TEXT")
            return HomeNotes();
        if (code == "VRSN")
            return LevelName(code);
        if (code == "TIME")
            return Text(TimeText(ws_.platform.clock ? ws_.platform.clock->Now().time
                                                    : std::chrono::hh_mm_ss<std::chrono::seconds>{}));
        if (code == "WDAY")
            return DailyContent();
        if (code.starts_with("VR")) {
            const char last = code.back();
            Line(HtmlEscape(Alias(last >= '0' && last <= '9' ? static_cast<std::size_t>(last - '0') : 0)));
        }
        // XXXX and unknown codes write nothing.
    }

    void Bulletins() {
        const std::vector<std::string> files =
            FileNames(ResolveFileName(fs::path(web_), "Bulletins"), [](const std::string&) { return true; });
        if (files.empty())
            return;
        Line("<h3>Staff Bullentins:</h3><ul>");
        for (const std::string& name : files) {
            const std::string shown = name.substr(0, name.find('.'));
            Line("<li><a target=" + Quoted("_blank") + " href=" + Quoted("Bulletins/" + UrlPathEncode(name)) +
                 ">" + HtmlEscape(shown) + "</a><br>");
        }
        Text("</ul>");
    }

    // The exported list as a table; the list file is deleted afterwards.
    void ListTable() {
        const std::optional<std::vector<std::string>> rows = list_.empty() ? std::nullopt : LinesOf(list_);
        if (!rows)
            throw PageFailed{};
        const std::string first = rows->empty() ? std::string() : rows->front();
        const std::size_t fields = static_cast<std::size_t>(std::count(first.begin(), first.end(), ',')) + 1;
        const bool heading = first.starts_with("Last");
        Line("<center><table border=1 cellpadding=3>");
        int row = heading ? -1 : 0;
        for (std::size_t r = 0; r < rows->size(); ++r) {
            const std::string& line = (*rows)[r];
            if (!line.empty())
                ++row;
            const bool isHeading = heading && r == 0;
            Line("<tr><td align=right>" +
                 (row > 0     ? " " + std::to_string(row)
                  : isHeading ? std::string("&nbsp;")
                              : std::string()) +
                 " </td>");
            std::vector<std::string> cells = SplitFields(line, ',');
            cells.resize(fields);
            std::string text;
            for (const std::string& cell : cells)
                text += isHeading ? "<td><b>" + HtmlEscape(cell) + "</b></td>"
                                  : "<td>" + HtmlEscape(cell) + "</td>";
            Line(text + "</tr>");
        }
        Line("</table></center>");
        std::error_code ec;
        fs::remove(list_, ec);
    }

    void GradeLinks(const std::string& code) {
        Line("<UL>");
        for (const char grade : ws_.settings.GradeSpan) {
            std::string text = GradeText(grade);
            if (!text.starts_with('K'))
                text += " grade";
            Line("<LI><A target=" + Quoted("_blank") +
                 " href=" + Quoted(UrlPathEncode(code + std::string(1, grade) + ".htm")) + ">" +
                 HtmlEscape(text) + "</A>");
        }
        Line("</UL>");
        Text("<P>");
    }

    // The names of a list file of the working folder, one a list item. The
    // page's own list is taken as the caller wrote it, unless a name holds a
    // line end: only the file tells how that reads back.
    void ListOf(std::string_view extension) {
        const std::vector<std::string>* written = extension == ownList_ ? request_.list : nullptr;
        if (written && std::any_of(written->begin(), written->end(), [](const std::string& name) {
                return name.find('\n') != std::string::npos;
            }))
            written = nullptr;
        const std::optional<std::vector<std::string>> read =
            written ? std::nullopt : LinesOf(ws_.paths.WorkingDir, page_ + std::string(extension));
        // Taken where they stand, not copied: a level's list holds most of the school.
        const std::vector<std::string> none;
        const std::vector<std::string>& names = written ? *written : read ? *read : none;
        std::string item;
        for (const std::string& name : names) {
            item.assign("     <LI>");
            AppendHtmlEscaped(item, name);
            Line(item);
        }
        if (names.empty())
            Line(kNoOneOnList);
        Text("</ol>");
    }

    void GradersOn() {
        const std::string grade = GradeText(LastPageChar());
        const char level = PageChar(3);
        const std::size_t index = level >= '0' && level <= '4' ? static_cast<std::size_t>(level - '0') : 0;
        Text(HtmlEscape(grade + (grade.starts_with('K') ? "s on " : " Graders on ") + Alias(index)));
    }

    void Insert(const std::string& code) {
        // The school's own blocks of markup, written as they are.
        for (const std::string& line :
             LinesOf(fs::path(web_), code + ".txt").value_or(std::vector<std::string>{}))
            Line(line);
    }

    void MoreLinks() {
        const fs::path web(web_);
        const auto link = [](const std::string& href, const std::string& text) {
            return "<li><a target=" + Quoted("_blank") + " href=" + Quoted(UrlPathEncode(href)) + ">" + text +
                   "</a>";
        };
        if (FileExistsCi(web, "better.htm"))
            Line(link("better.htm", "Improved Today"));
        if (FileExistsCi(web, "detention.htm"))
            Line(link("detention.htm", "Detention Lists"));
        const std::string prefix = LowerAscii(kWebListPrefix);
        const int today = DecodeDayNumber(ws_.dates.dj);
        for (const std::string& name : FileNames(web, [&](const std::string& n) {
                 const std::string lower = LowerAscii(n);
                 return lower.starts_with(prefix) && lower.ends_with(".htm") &&
                        n.size() >= prefix.size() + 2 + 4;
             })) {
            const std::string code = name.substr(prefix.size(), 2);
            if (DecodeDayNumber(code) < today) {
                std::error_code ec;
                fs::remove(web / name, ec);
                continue;
            }
            Line("<li><A target=" + Quoted("_blank") + " href=" + Quoted(UrlPathEncode(name)) + ">" +
                 HtmlEscape(ListTitle(name, ".htm")) + "</a>");
        }
    }

    void News() {
        const std::optional<std::vector<std::string>> lines = LinesOf(fs::path(web_), "newsKey.txt");
        if (lines && !lines->empty() && IsNewsKeyLine(lines->front()))
            Text(lines->front());
        else
            Text(kDefaultNewsWords);
    }

    void HomeNotes() {
        Line("<center>");
        Line("<h3>" + HtmlEscape(ws_.settings.SchoolName) + " Notes:</h3></center>");
        Line("<hr width=50%>");
        for (const std::string& line :
             LinesOf(fs::path(web_), "HomePageText.txt").value_or(std::vector<std::string>{})) {
            Line(HtmlEscape(line));
            Line("<br>");
        }
        Text("<br>");
    }

    void LevelName(const std::string& code) {
        if (page_.size() == 4 && page_.starts_with("VR") && page_[3] == 'L' && page_[2] >= '0' &&
            page_[2] <= '4')
            return Text(HtmlEscape(Alias(static_cast<std::size_t>(page_[2] - '0'))));
        const char level = PageChar(3);
        std::string text = level >= '0' && level <= '4' ? Alias(static_cast<std::size_t>(level - '0')) : code;
        const std::string grade = GradeText(LastPageChar());
        text += " - " + grade;
        if (!grade.empty() && grade[0] >= '1' && grade[0] <= '9')
            text += " Grade";
        Text(HtmlEscape(text));
    }

    void DailyContent() {
        const std::chrono::weekday day{std::chrono::sys_days{Today(ws_)}};
        const unsigned number = std::min(day.c_encoding(), 5u);
        Text(ws_.paths.DailyContentPage + "/data/z" + std::to_string(number));
    }

    Workspace& ws_;
    const WebPageRequest& request_;
    std::string page_;
    fs::path list_;             // the exported list of a "flag" page, checked to lie in the web folder
    std::string_view ownList_;  // the extension of the page's own list file, if it has one
    std::string web_;
    std::string bytes_;
    std::string open_;
    bool bodyWritten_ = false;
};

// Where `tag` ("<head") opens in a lower-cased line: the place after its
// ">", or npos ("<header" is not "<head").
std::size_t AfterTag(std::string_view lower, std::string_view tag) {
    for (std::size_t at = lower.find(tag); at != std::string_view::npos; at = lower.find(tag, at + 1)) {
        const std::size_t next = at + tag.size();
        if (next < lower.size() && (lower[next] == '>' || lower[next] == ' ' || lower[next] == '\t')) {
            const std::size_t close = lower.find('>', next);
            return close == std::string_view::npos ? std::string_view::npos : close + 1;
        }
    }
    return std::string_view::npos;
}

// A template that is a whole document declares what its page is: a page is
// written in the records' one-byte encoding, so a browser must not guess
// (a name like "Élan" would show wrong). A document without a doctype gets
// one as its first line, one without a charset the meta tag right after its
// <head> (or <html>) tag. A fragment of a page is left as it is.
std::vector<std::string> DeclaredDocument(std::vector<std::string> lines) {
    std::string all;
    for (const std::string& line : lines)
        all += LowerAscii(line) + "\n";
    if (AfterTag(all, "<html") == std::string::npos)
        return lines;
    if (all.find("charset") == std::string::npos) {
        for (const std::string_view tag : {"<head", "<html"}) {
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return AfterTag(LowerAscii(l), tag) != std::string::npos;
            });
            if (line == lines.end())
                continue;
            line->insert(AfterTag(LowerAscii(*line), tag), std::string(kPageCharsetTag));
            break;
        }
    }
    const std::size_t first = all.find_first_not_of(" \t\n");
    if (first == std::string::npos || all.compare(first, 9, "<!doctype") != 0)
        lines.insert(lines.begin(), std::string(kPageDoctype));
    return lines;
}

// The lines of a template, declared; nullopt when it cannot be read.
std::optional<std::vector<std::string>> TemplateLines(const fs::path& path) {
    std::optional<std::vector<std::string>> lines = LinesOf(path);
    if (lines)
        lines = DeclaredDocument(std::move(*lines));
    return lines;
}

// The first grade list file of the working folder, by name.
std::optional<std::string> FirstGradeList(const fs::path& work) {
    const std::vector<std::string> names = FileNames(work, [](const std::string& name) {
        return LowerAscii(name).ends_with(kGradeListExtension) && name.size() > kGradeListExtension.size();
    });
    if (names.empty())
        return std::nullopt;
    return names.front();
}

}  // namespace

std::string ListTitle(std::string_view fileName, std::string_view ending) {
    std::string title(fileName);
    if (LowerAscii(title).starts_with(LowerAscii(kWebListPrefix)))
        title.erase(0, kWebListPrefix.size());
    title.erase(0, std::min<std::size_t>(2, title.size()));
    if (title.size() >= ending.size() && LowerAscii(title).ends_with(LowerAscii(ending)))
        title.erase(title.size() - ending.size());
    // The export names its list's file by the title as typed, in the file
    // system's letters; a list exported before that bears its escaped form.
    // The page shows it in the code page of the pages.
    return ShownName(NameFromSafeName(title));
}

int WriteWebFile(const fs::path& path, std::string_view bytes) {
    // Only a file of the same size is read to compare.
    std::error_code ec;
    if (fs::file_size(path, ec) == bytes.size() && !ec) {
        const std::optional<std::string> standing = ReadFileBytes(path);
        if (standing && *standing == bytes)
            return kFileOk;
    }
    return WriteFileAtomic(path, bytes, Flush::Later);
}

const std::optional<fs::path>& WebPageTemplates::Find(const fs::path& web, const std::string& name) {
    const auto known = found_.find(name);
    if (known != found_.end())
        return known->second.path;
    Template& found = found_[name];
    found.path = ResolveInside(web, name);
    return found.path;
}

const std::optional<std::vector<std::string>>& WebPageTemplates::Lines(const std::string& name) {
    Template& found = found_[name];
    if (!found.read && found.path)
        found.lines = TemplateLines(*found.path);
    found.read = true;
    return found.lines;
}

WebPageMade MakeWebPage(Workspace& ws, const WebPageRequest& request) {
    WebPageMade made;
    if (ws.paths.WebPath.empty() || !WritesWebPages(ws.paths))
        return made;
    const fs::path web(ws.paths.WebPath);
    // Names come from the files of the web and working folders, which others
    // may write: each must be one name inside its folder before anything is
    // read, and only the paths checked here are opened.
    if (!JoinInside(web, request.name) || (!request.listFile.empty() && !JoinInside(web, request.listFile))) {
        made.result = WebPageResult::Refused;
        return made;
    }
    std::string templateName = request.name + ".txt";
    std::string page = request.name;
    std::string pageFile;
    std::string listFile;      // the exported list of a "flag" page
    std::string_view ownList;  // the extension of the page's own list file
    if (request.name == "GradeLists") {
        const std::optional<std::string> list =
            request.listFile.empty()
                ? FirstGradeList(ws.paths.WorkingDir)
                : std::optional<std::string>(request.listFile + std::string(kGradeListExtension));
        if (!list)
            return made;
        page = list->substr(0, 5);
        templateName = "GradeList.txt";
        pageFile = page + ".htm";
        ownList = kGradeListExtension;
    } else if (request.name == "flag") {
        if (LowerAscii(request.listFile) == "flag.txt")
            return made;
        templateName = "flag.txt";
        listFile = request.listFile;
        page = listFile.substr(0, listFile.size() - std::min<std::size_t>(4, listFile.size()));
        pageFile = page + ".htm";
    } else if (request.name.size() == 4 && request.name.starts_with("VR") && request.name[3] == 'L' &&
               request.name[2] >= '0' && request.name[2] <= '4') {
        templateName = "VRShtmlVRSN.txt";
        pageFile = "VRShtml" + request.name + ".htm";
        ownList = kLevelListExtension;
    } else {
        pageFile = request.name + ".htm";
    }
    made.page = page;
    const std::optional<fs::path> target = ResolveInside(web, pageFile);
    WebPageTemplates ownTemplates;
    WebPageTemplates& templates = request.templates ? *request.templates : ownTemplates;
    const std::optional<fs::path>& templatePath = templates.Find(web, templateName);
    const std::optional<fs::path> listPath =
        listFile.empty() ? std::optional<fs::path>(fs::path()) : ResolveInside(web, listFile);
    const std::optional<fs::path> gradeList =
        page.starts_with(kGradeListPrefix)
            ? ResolveInside(ws.paths.WorkingDir, page + std::string(kGradeListExtension))
            : std::optional<fs::path>(fs::path());
    if (!target || !templatePath || !listPath || !gradeList) {
        made.result = WebPageResult::Refused;
        return made;
    }
    const std::optional<std::vector<std::string>>& lines = templates.Lines(templateName);
    int error = lines ? kFileOk : kFileNotFound;
    if (error == kFileOk) {
        try {
            PageWriter writer(ws, request, page, *listPath, ownList);
            error = WriteWebFile(*target, writer.Copy(*lines));
        } catch (const PageFailed&) {
            error = kFileNotFound;
        }
    }
    if (!gradeList->empty()) {
        std::error_code ec;
        fs::remove(*gradeList, ec);
    }
    if (error != kFileOk) {
        Tell(ws.platform, std::string(kWebPagesFailedMessage));
        ws.paths.WebPath.clear();
        made.result = WebPageResult::Failed;
        return made;
    }
    made.result = WebPageResult::Written;
    return made;
}

bool WebPageEngine::HTML(Workspace& ws, const std::string& name, const std::vector<std::string>& body) {
    return MakeWebPage(ws, {name, {}, &body}).result == WebPageResult::Written;
}

bool WebPageEngine::ListPage(Workspace& ws, const std::string& listFile) {
    return MakeWebPage(ws, {"flag", listFile, nullptr}).result == WebPageResult::Written;
}

}  // namespace varsen
