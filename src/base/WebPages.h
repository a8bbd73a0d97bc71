#pragma once
// The school's web pages. A printout that keeps a web copy hands its own
// lines to the page engine, which writes page `name` from its template in
// the web folder with those lines in the template's body. A workstation
// without the page engine, or one that does not publish, writes no page.
#include <string>
#include <vector>

namespace varsen {

struct Workspace;

class WebPages {
public:
    virtual ~WebPages() = default;
    // Writes page `name` ("detention", "better", …) from the template
    // `name` + ".txt" in the web folder, with `body` where the template
    // stops for the caller's part. The engine writes the body lines as it
    // is given them: the caller passes every value it puts into a line
    // through HtmlEscape (base/HtmlText.h) as it builds the line. Returns
    // whether a page was written.
    virtual bool HTML(Workspace&, const std::string& /*name*/, const std::vector<std::string>& /*body*/) {
        return false;
    }
    // Turns the list file `listFile` ("flag." + expiry code + name + ".txt")
    // of the web folder into its page of the same name ending ".htm", made
    // from the template "flag.txt". Returns whether a page was written.
    virtual bool ListPage(Workspace&, const std::string& /*listFile*/) { return false; }
};

}  // namespace varsen
