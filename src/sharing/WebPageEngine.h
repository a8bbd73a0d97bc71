#pragma once
// The web page engine: copies a template of the web folder into its page,
// putting today's values in the place of each token ("][" and a four-letter
// code, any letter case). Only the publisher writes pages, and only while a
// web folder is set. Every value written into a page is HTML-escaped; the
// template's own text and the school's INS blocks pass as they are.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WebPages.h"

namespace varsen {

struct Workspace;

// The message shown when a page cannot be made; the web pages then stay off
// until the next start.
inline constexpr std::string_view kWebPagesFailedMessage =
    "VRS was not able to update your web pages. Please check your Web Page Engine path.";

// The working folder's list files the grade and level pages are made from:
// "GR0" + level + grade code + kGradeListExtension, "VR" + level + "L" +
// kLevelListExtension.
inline constexpr std::string_view kGradeListExtension = ".bld";
inline constexpr std::string_view kLevelListExtension = ".web";

// What every page declares: the pages are written in the records' one-byte
// encoding (Windows-1252).
inline constexpr std::string_view kPageDoctype = "<!DOCTYPE html>";
inline constexpr std::string_view kPageCharsetTag = "<meta charset=\"windows-1252\">";

// Puts `bytes` under `path` as WriteFileAtomic does without waiting for the
// disk (a temporary file that then takes the name), unless the file standing
// there already holds exactly these bytes: then it is left as it is. Pages
// and their lists mostly come out as they were, and replacing a file frees
// the old one's blocks, which a disk that discards freed blocks at once
// makes a wait for each file. Returns an error number (0 = done).
int WriteWebFile(const std::filesystem::path& path, std::string_view bytes);

enum class WebPageResult { Off, Written, Failed, Refused };

// The templates of one set of pages, each read and prepared once however
// many pages are made from it (the twenty grade pages share one).
class WebPageTemplates {
public:
    // Where the template `name` of the web folder `web` lies; nullopt when
    // the name is refused (ResolveInside).
    const std::optional<std::filesystem::path>& Find(const std::filesystem::path& web,
                                                     const std::string& name);
    // The prepared lines of the template found under `name`; nullopt when it
    // cannot be read.
    const std::optional<std::vector<std::string>>& Lines(const std::string& name);

private:
    struct Template {
        std::optional<std::filesystem::path> path;
        bool read = false;
        std::optional<std::vector<std::string>> lines;
    };
    std::map<std::string, Template> found_;
};

struct WebPageRequest {
    // The page asked for: "Index", "menu", "VR2L", "GradeLists", "flag", ...
    std::string name;
    // For "flag": the exported list's file name in the web folder. For
    // "GradeLists": the grade list's name ("GR019"); empty takes the first
    // grade list file of the working folder.
    std::string listFile;
    // Lines the caller puts where the template stops for its part (the
    // token EXIT), already escaped where they hold values. A template
    // without EXIT gets them at its end.
    const std::vector<std::string>* body = nullptr;
    // The templates of the set of pages this one belongs to; null reads the
    // template for this page alone.
    WebPageTemplates* templates = nullptr;
    // The names of the page's own list as they were just written to its
    // file (the grade list of "GradeLists", the level list of "VR1L"); null
    // reads the file.
    const std::vector<std::string>* list = nullptr;
};

struct WebPageMade {
    WebPageResult result = WebPageResult::Off;
    std::string page;  // the page's base name ("GR019" for "GradeLists")
};

// Makes one page when this workstation writes the web pages (base/NetRole.h)
// and a web folder is set. A file error shows kWebPagesFailedMessage and
// empties WebPath. A page, template or list name that is not one plain name
// of its folder (base/FileSystem.h, JoinInside) is refused before anything
// is read: WebPageResult::Refused, and the other pages stay on.
WebPageMade MakeWebPage(Workspace& ws, const WebPageRequest& request);

// The title of an exported list or its page, as it was typed: the file name
// without "flag.", the two-letter day code after it and `ending`, and with
// the escapes of its safe form (SafeName) undone.
std::string ListTitle(std::string_view fileName, std::string_view ending);

// The WebPages service for the printouts and the list export.
class WebPageEngine final : public WebPages {
public:
    bool HTML(Workspace& ws, const std::string& name, const std::vector<std::string>& body) override;
    bool ListPage(Workspace& ws, const std::string& listFile) override;
};

}  // namespace varsen
