#pragma once
// The whole set of web pages, made on the publisher: the home, menu, news,
// title bar and search pages, one page per rating level and one per level
// and grade.
#include <array>
#include <string>
#include <vector>

namespace varsen {

struct Workspace;
class StudentRecord;
struct SiteState;
class WebPageTemplates;

// Makes every page when this workstation writes web pages (WritesWebPages,
// base/NetRole.h) and nothing keeps it from it: the web engine file exists,
// no whole-file scan is under way and, outside the first start of a day, neither
// the record window nor the history editor is open. A list that cannot be
// written is told once, after the pages that could be made.
void PublishWebPages(Workspace& ws);

// The lists of the pages: the top group and levels One to Four.
inline constexpr std::size_t kWebLevelLists = 5;

// What BuildHTMLLists could not write.
struct WebListsWritten {
    // Whether each level's list was written; a level page is made only then.
    std::array<bool, kWebLevelLists> levelWritten{};
    std::array<std::vector<std::string>, kWebLevelLists> levelNames;  // each level's list as written
    std::vector<std::string> notWritten;                              // the list files not written, in order
    int error = 0;                                                    // the first error
};

// Writes the level lists (VR0L.web to VR4L.web) and the grade lists of the
// working folder and has the engine make the grade pages. A grade list that
// cannot be written makes no page, so that its page keeps what it showed.
// The grade pages read their templates through `templates`.
WebListsWritten BuildHTMLLists(Workspace& ws, WebPageTemplates& templates);

// Whether a level-One student belongs to the top group: from the newest
// entry on, only contacts, bravos, fresh starts and minor infractions of no
// demerits come before an empty cell of the record; a restart entry as the
// newest puts the student in it whatever came before.
bool InTopGroup(const StudentRecord& student, const SiteState& site);

}  // namespace varsen
