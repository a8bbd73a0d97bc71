#pragma once
// The web page engine: copies a template of the web folder into its page,
// putting today's values in the place of each token ("][" and a four-letter
// code, any letter case). Only the publisher writes pages, and only while a
// web folder is set. Every value written into a page is HTML-escaped; the
// template's own text and the school's INS blocks pass as they are.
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
// The base address of the daily-content site the token WDAY links to.
inline constexpr std::string_view kDailyContentAddress = "https://varsen.example.org/daily";

enum class WebPageResult { Off, Written, Failed };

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
};

struct WebPageMade {
    WebPageResult result = WebPageResult::Off;
    std::string page;  // the page's base name ("GR019" for "GradeLists")
};

// Makes one page. A file error shows kWebPagesFailedMessage and empties
// WebPath.
WebPageMade MakeWebPage(Workspace& ws, const WebPageRequest& request);

// The title of an exported list or its page: the file name without
// "flag.", the two-letter day code after it and `ending`.
std::string ListTitle(std::string_view fileName, std::string_view ending);

// Whether this workstation writes web pages: it publishes and a web folder is set.
bool WritesWebPages(const Workspace& ws);

// The WebPages service for the printouts and the list export.
class WebPageEngine final : public WebPages {
public:
    bool HTML(Workspace& ws, const std::string& name, const std::vector<std::string>& body) override;
    bool ListPage(Workspace& ws, const std::string& listFile) override;
};

}  // namespace varsen
