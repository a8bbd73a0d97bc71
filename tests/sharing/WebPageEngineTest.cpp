/*
 * Checks, with Google Test, how template files in a web folder become pages, how exported lists
 * and student records feed those pages, and when publication runs, waits or leaves a file alone.
 * The fixture puts the web folder inside the working folder, so templates and pages lie in web/
 * while the .web and .bld name lists lie one level up. A test writes its templates, sets the fake
 * clock, prompter or record window, calls the engine, and then reads the files back. Templates
 * have to stand before the call, because a missing one makes the engine clear WebPath and so
 * switches the pages off. Dates in file names come from ws.dates.dj, the shown time from the fake
 * clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/FileSystem.h"
#include "base/HtmlText.h"
#include "base/RecordWindow.h"
#include "base/Text.h"
#include "base/WebFolder.h"
#include "groups/ListExport.h"
#include "sharing/WebPageEngine.h"
#include "sharing/WebPublishing.h"
#include "store/StoreFilesFixture.h"
#include "store/records/DayCode.h"
#include "store/records/Names.h"
#include "support/DemeritCells.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The name of a student whose every page must show it as text.
const std::string kMarkupName = "<b>Ann & \"Co\"</b>";
// The lists show a name as last name, comma, rest. The first word here is "<b>Ann", so the comma
// lands after Ann, and the escaping is applied to that reordered text.
const std::string kMarkupNameEscaped = "&lt;b&gt;Ann, &amp; &quot;Co&quot;&lt;/b&gt;";

// Stands in for a record window that is open, so that a publication finds a reason to wait.
class OpenRecordWindow : public RecordWindow {
public:
    bool RecordWindowShown() const override { return true; }
};

// The publisher of a school that does not share, with its web folder "web"
// switched on.
class WebPageEngineTest : public StoreFilesFixture {
protected:
    // The base set-up has to run first, since it prepares dir and ws. WebPath and the second line
    // of htmlpath name the same folder, both with a closing slash. The position of an alias is its
    // level number, 0 for Top to 4 for Four, and the four characters of GradeSpan times those five
    // levels give the twenty grade pages counted further down.
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(web());
        ws.paths.WebPath = web().string() + "/";
        ws.paths.NetUserStatus = "Publish";
        ws.settings.SchoolName = "Hill & Dale";
        ws.settings.VarsenAliases = {"Top", "Gold", "Gold Star", "Three", "Four"};
        ws.settings.GradeSpan = "9ABC";
        UseDemeritSite(ws.site, ws.settings);
        dir.Write("htmlpath", "vrs08\r\n" + web().string() + "/\r\n");
    }
    fs::path web() const { return dir / "web"; }
    // Writes straight into the web folder with CRLF line ends. The name is taken with its
    // extension, so the same helper also puts ready-made .htm pages and files of subfolders in
    // place.
    void Template(const std::string& name, const std::vector<std::string>& lines) const {
        dir.Write("web/" + name, JoinCrlf(lines));
    }
    std::vector<std::string> Page(const std::string& name) const { return Lines("web/" + name); }
    std::string PageText(const std::string& name) const { return dir.Read("web/" + name); }
    // Cell 0 holds the newest entry of the history. Without cell0 the history stays empty, which
    // puts the student in the top group.
    static StudentRecord InGrade(const std::string& name, char grade, const std::string& cell0 = "") {
        StudentRecord r = Student(name);
        r.SetGradeCode(std::string(1, grade));
        if (!cell0.empty())
            r.SetCell(0, cell0);
        return r;
    }
};

TEST_F(WebPageEngineTest, TheTextBeforeEachTokenIsALineOfItsOwn) {
    // 15:07 on the fake clock must come out as 03:07 PM, which shows the change to the twelve-hour
    // clock and the leading zero.
    fakes.clock.now.time =
        std::chrono::hh_mm_ss<std::chrono::seconds>{std::chrono::hours(15) + std::chrono::minutes(7)};
    Template("Index.txt", {"<p>Today is ][DATE, ][time.", "plain <b>line</b>", "][SCHO of ][xxxx", "][VRSN"});
    ASSERT_EQ(MakeWebPage(ws, {"Index", {}, nullptr}).result, WebPageResult::Written);
    // A token's value is joined with the text that follows it, up to the next token. So "][SCHO of
    // ][xxxx" gives three lines: an empty one for the nothing before SCHO, "Hill &amp; Dale of ",
    // and an empty one for the unknown token xxxx. The lower-case ][time works like an upper-case
    // token, and VRSN, with no list named in the request, gives its "grade unknown" text.
    EXPECT_EQ(Page("Index.htm"),
              (std::vector<std::string>{"<p>Today is ", "10/15/2008, ", "03:07 PM.", "plain <b>line</b>", "",
                                        "Hill &amp; Dale of ", "", "", "VRSN - grade unknown"}));
}

TEST_F(WebPageEngineTest, AnExportedListBecomesATableWithAsManyCellsAsItsFirstLine) {
    struct Case {
        std::string what;
        std::vector<std::string> list;
        std::vector<std::string> rows;  // the page lines between the table's own
    };
    // The first line fixes the width. With "a,b,c" on top, the row d to h loses g and h, and the
    // row "i" is filled up with two empty cells. A heading line is set in bold and takes no
    // number, so Smith in the line below it is row 1.
    const std::vector<Case> cases{
        {"a heading row",
         {"Last Name,First Name", "Smith,Ann", "Jones,<Bo>"},
         {"<tr><td align=right>&nbsp; </td>", "<td><b>Last Name</b></td><td><b>First Name</b></td></tr>",
          "<tr><td align=right> 1 </td>", "<td>Smith</td><td>Ann</td></tr>", "<tr><td align=right> 2 </td>",
          "<td>Jones</td><td>&lt;Bo&gt;</td></tr>"}},
        {"short and long rows",
         {"a,b,c", "d,e,f,g,h", "i"},
         {"<tr><td align=right> 1 </td>", "<td>a</td><td>b</td><td>c</td></tr>",
          "<tr><td align=right> 2 </td>", "<td>d</td><td>e</td><td>f</td></tr>",
          "<tr><td align=right> 3 </td>", "<td>i</td><td></td><td></td></tr>"}},
    };
    Template("flag.txt", {"<h1>][FLGG</h1>][FLAG"});
    // The list name is "flag.", the day code, the title and ".txt". FLGG shows just the title
    // part, so the day code must not appear in the heading, and the markup characters in the title
    // must be escaped.
    const std::string list = "flag." + ws.dates.dj + "Smith's <class>.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("web/" + list, JoinCrlf(c.list));
        ASSERT_TRUE(WebPageEngine().ListPage(ws, list));
        // The closing h1 tag stays on the title's line because it follows the token FLGG directly,
        // while the table of FLAG starts on a line of its own.
        std::vector<std::string> expected{"<h1>", "Smith&#39;s &lt;class&gt;</h1>",
                                          "<center><table border=1 cellpadding=3>"};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        expected.insert(expected.end(), {"</table></center>", ""});
        EXPECT_EQ(Page("flag." + ws.dates.dj + "Smith's <class>.htm"), expected);
        // ListPage deletes the exported list once its page is made, which is why each case writes
        // the list again.
        EXPECT_FALSE(fs::exists(web() / list)) << "the list is used up";
    }
    // The template itself is no list.
    EXPECT_FALSE(WebPageEngine().ListPage(ws, "flag.txt"));
}

// Every file of a folder with its bytes, names as they stand.
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
    // Keys are paths relative to the folder, so two snapshots compare equal exactly when the same
    // files hold the same bytes. A file that cannot be read counts as "?" instead of dropping out.
    // Empty folders leave no trace in the map.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path()).value_or("?");
    }
    return files;
}

TEST_F(WebPageEngineTest, AListOrPageNameThatCouldLeaveTheWebFolderIsRefusedBeforeAnythingIsRead) {
    Template("flag.txt", {"][FLGG][FLAG"});
    Template("Index.txt", {"x"});
    // A folder whose name the hostile names climb through, and a file beside
    // the web folder they aim at.
    fs::create_directories(web() / "flag.ZZ");
    dir.Write("x.txt", "secret,line\r\n");
    // Both separators are tried. With POSIX paths a backslash is an ordinary character of a file
    // name, so a name with backslashes can be a real file in the web folder, while the one with
    // slashes leads up to x.txt beside it.
    const std::vector<std::string> names{"flag.ZZ\\..\\..\\x.txt", "flag.ZZ/../../x.txt", "..",
                                         "flag.ZZ\\x.txt"};
    // The names that can be plain files are really created, so that a refusal cannot be mistaken
    // for a file that was not found. The other two are left out: one would overwrite x.txt and the
    // other is a folder.
    for (const std::string& name : names)
        if (name.find('/') == std::string::npos && name != "..")
            dir.Write("web/" + name, "listed,here\r\n");
    // Taken after the last set-up write, because anything written later would look like a change
    // made by the engine.
    const std::map<std::string, std::string> before = FolderFiles(dir.Path());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WebPageEngine().ListPage(ws, name));
        EXPECT_EQ(MakeWebPage(ws, {name, {}, nullptr}).result, WebPageResult::Refused) << "as a page name";
        EXPECT_EQ(FolderFiles(dir.Path()), before) << "nothing read away, deleted or written";
    }
    // A refusal differs from a failure: WebPath keeps its value and no message appears, so the
    // good request for Index below still succeeds.
    EXPECT_EQ(ws.paths.WebPath, web().string() + "/") << "the other pages stay on";
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(MakeWebPage(ws, {"Index", {}, nullptr}).result, WebPageResult::Written);
}

TEST_F(WebPageEngineTest, AnExportedListsTitleShowsAsTyped) {
    Template("flag.txt", {"<h1>][FLGG</h1>"});
    Template("menu.txt", {"<ul>][MORE</ul>"});
    const ListExportSave saved = SaveListExport(ws, {ListExportKind::Web, {}, "O'Brien's 100% class", "3"});
    ASSERT_FALSE(saved.path.empty());
    ASSERT_EQ(WriteTextFileAtomic(saved.path, {"Last Name,First Name", "Ng,Al"}), 0);
    // ListPage takes a bare file name and looks in the web folder itself, so the folder part of
    // the saved path is dropped.
    ASSERT_TRUE(WebPageEngine().ListPage(ws, saved.path.filename().string()));
    // stem() strips the last extension alone, so the dot after "flag" in the name does no harm and
    // the page differs from the list just in its ending.
    const std::string page = saved.path.stem().string() + ".htm";
    EXPECT_EQ(Page(page)[1], "O&#39;Brien&#39;s 100% class</h1>");
    ASSERT_EQ(MakeWebPage(ws, {"menu", {}, nullptr}).result, WebPageResult::Written);
    // One file name is encoded in two ways here: percent-encoded for the link, and turned back
    // into the typed title, HTML-escaped, for the text. Index 1 is used because index 0 holds the
    // "<ul>" before the token.
    EXPECT_EQ(Page("menu.htm")[1], "<li><A target=\"_blank\" href=\"" + UrlPathEncode(page) +
                                       "\">O&#39;Brien&#39;s 100% class</a>");
}

TEST_F(WebPageEngineTest, MoreLinksTodaysListsAndDeletesAnEarlierDaysOnly) {
    // A day code has to be decoded to a number before a day can be added or taken away, and then
    // encoded again.
    const std::string yesterday = EncodeDayNumber(DecodeDayNumber(ws.dates.dj) - 1);
    const std::string tomorrow = EncodeDayNumber(DecodeDayNumber(ws.dates.dj) + 1);
    for (const std::string& name :
         {"flag." + yesterday + "Smith's class list.htm", "flag." + ws.dates.dj + "Jones & Co.htm",
          "flag." + tomorrow + "Kay.htm", std::string("better.htm"), std::string("other.htm")})
        dir.Write("web/" + name, "");
    Template("menu.txt", {"<ul>][MORE</ul>"});
    ASSERT_EQ(MakeWebPage(ws, {"menu", {}, nullptr}).result, WebPageResult::Written);
    // Filling in ][MORE has a side effect: it deletes yesterday's list page. A list dated tomorrow
    // is kept and linked, better.htm gets its own link text at the head, and other.htm is neither
    // linked nor deleted. The ampersand of "Jones & Co" becomes %26 in the link and &amp; in the
    // text.
    EXPECT_EQ(Page("menu.htm"),
              (std::vector<std::string>{
                  "<ul>", "<li><a target=\"_blank\" href=\"better.htm\">Improved Today</a>",
                  "<li><A target=\"_blank\" href=\"flag." + ws.dates.dj +
                      "Jones%20%26%20Co.htm\">Jones &amp; Co</a>",
                  "<li><A target=\"_blank\" href=\"flag." + tomorrow + "Kay.htm\">Kay</a>", "</ul>"}));
    EXPECT_FALSE(fs::exists(web() / ("flag." + yesterday + "Smith's class list.htm")));
    EXPECT_TRUE(fs::exists(web() / "other.htm"));
}

TEST_F(WebPageEngineTest, AMissingTemplateSwitchesThePagesOffWithTheMessage) {
    ws.paths.NetUserStatus = "Edit";
    // There is no template for search, yet the result is Off and not Failed, and no message
    // appears. The user status therefore decides before a lack of templates can count.
    EXPECT_EQ(MakeWebPage(ws, {"search", {}, nullptr}).result, WebPageResult::Off)
        << "only the publisher writes pages";
    EXPECT_TRUE(MessageTexts().empty());
    ws.paths.NetUserStatus = "Publish";
    // The Ok is queued before the call because the failure message is put to the prompter during
    // it.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(MakeWebPage(ws, {"search", {}, nullptr}).result, WebPageResult::Failed);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{std::string(kWebPagesFailedMessage)}));
    // An empty WebPath is what "switched off" means here.
    EXPECT_TRUE(ws.paths.WebPath.empty());
}

TEST_F(WebPageEngineTest, AWholeDocumentDeclaresItsDoctypeAndCharsetOnce) {
    struct Case {
        std::string what;
        std::vector<std::string> lines;     // the template
        std::vector<std::string> expected;  // the page
    };
    const std::string meta = "<meta charset=\"windows-1252\">";
    // The charset goes directly after the head tag, or after the html tag when there is no head.
    // "<header>" must not be taken for a head, or the meta element would land inside the body. A
    // charset already declared is kept even if it is another one, a doctype is recognised in lower
    // case, and text without an html tag stays as it is.
    const std::vector<Case> cases{
        {"a document",
         {"<HTML lang=en>", "<head><title>x</title></head>", "</HTML>"},
         {"<!DOCTYPE html>", "<HTML lang=en>", "<head>" + meta + "<title>x</title></head>", "</HTML>"}},
        {"a document that declares both",
         {"<!doctype html>", "<html><head><meta charset=utf-8></head>", "</html>"},
         {"<!doctype html>", "<html><head><meta charset=utf-8></head>", "</html>"}},
        {"a header is no head",
         {"<html>", "<header>x</header>", "</html>"},
         {"<!DOCTYPE html>", "<html>" + meta, "<header>x</header>", "</html>"}},
        {"a fragment", {"<p>x</p>"}, {"<p>x</p>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Template("search.txt", c.lines);
        ASSERT_EQ(MakeWebPage(ws, {"search", {}, nullptr}).result, WebPageResult::Written);
        EXPECT_EQ(Page("search.htm"), c.expected);
    }
}

TEST_F(WebPageEngineTest, ACallersBodyGoesWhereTheTemplateStops) {
    Template("better.txt", {"<html>", "<h1>][SCHO</h1>][EXIT dropped", "</html>"});
    // The body lines go into the page as given, so the caller does the escaping. If the engine
    // escaped them again, the li tag would show as text and &#39; would become &amp;#39;. The word
    // "dropped" behind ][EXIT must not reach the page.
    ASSERT_TRUE(WebPageEngine().HTML(ws, "better", {"<li>" + HtmlEscape("O'Neil, <i>")}));
    // A whole document declares itself: the doctype, and the charset of its bytes.
    EXPECT_EQ(Page("better.htm"),
              (std::vector<std::string>{"<!DOCTYPE html>", "<html><meta charset=\"windows-1252\">", "<h1>",
                                        "Hill &amp; Dale</h1>", "<li>O&#39;Neil, &lt;i&gt;", "</html>"}));
}

TEST_F(WebPageEngineTest, TheTopGroupWalkStopsAtTheFirstEntryThatCounts) {
    // The two strings are read by position: code P costs 1 demerit, Q costs 2 and R costs 0. That
    // is why "TabR" leaves a student in the top group and "TabP" does not, while Z, which is not
    // among the codes, counts against the student.
    ws.site.MinorCodes = "PQR";
    ws.site.MinorDemerits = "120";
    const std::string day = ws.dates.dj;
    struct Case {
        std::string what;
        std::vector<std::string> cells;  // newest first
        bool top;
    };
    // Entries that do not count are passed over until one decides. In the last case the restart
    // entry comes first and ends the walk with true, so the older "DabB1X" behind it is not
    // reached.
    const std::vector<Case> cases{
        {"no entries", {}, true},
        {"contacts, bravos and a minor of no demerits",
         {"Cab  1" + day, "Bab  1" + day, "TabR 1" + day},
         true},
        {"a minor that counts", {"Cab  1" + day, "TabP 1" + day}, false},
        {"a minor of an unknown code", {"TabZ 1" + day}, false},
        {"a restart entry as the newest", {"Ro1001" + day, "DabB1X" + day}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StudentRecord r = Student("Pupil One");
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            r.SetCell(i, c.cells[i]);
        EXPECT_EQ(InTopGroup(r, ws.site), c.top);
    }
    // None of these entries counts by itself, as the second case above shows. The result is still
    // false, because the walk has to meet an empty cell to say yes and a full history offers none.
    StudentRecord full = Student("Pupil Full");
    for (std::size_t i = 0; i < kHistoryCells; ++i)
        full.SetCell(i, "Cab  1" + day);
    EXPECT_FALSE(InTopGroup(full, ws.site)) << "a full history has no empty cell";
}

TEST_F(WebPageEngineTest, EachStudentIsOnTheListOfItsOwnLevelAndGrade) {
    StudentRecord withdrawn = InGrade("Gone Greg", '9');
    withdrawn.SetFlags("W     ");
    StudentRecord offTrack = InGrade("Away Olga", '9');
    offTrack.SetFlags("  O   ");
    OpenStudents({InGrade(kMarkupName, '9'), InGrade("Star Bo", 'A', "DabA1X" + ws.dates.dj), withdrawn,
                  offTrack, InGrade("Four Cy", 'C', "DabB1X" + ws.dates.dj), Marker()},
                 5);
    // The flag is put on record 5, Four Cy, through the store after opening. The lambda is called
    // on the spot and hands Write the changed bytes, with the rest of the record as it was read.
    ws.store.students.Write(5, [&] {
        StudentRecord r(ws.store.students.Read(5));
        r.SetFlags("+     ");
        return r.Bytes();
    }());
    // GLST and VRST bring in the names of a grade list and a level list, GRVR and VRSN their
    // headings. The template ends at the opened list, and the closing ol tag in the pages comes
    // from the engine.
    Template("GradeList.txt", {"<h2>][GRVR</h2><ol>][GLST"});
    Template("VRShtmlVRSN.txt", {"<h2>][VRSN</h2><ol>][VRST"});
    Template("Index.txt", {"][GR01"});
    for (const char* page : {"vrsindex", "menu", "vrsnews", "vrstitlebar", "search"})
        Template(std::string(page) + ".txt", {"x"});
    PublishWebPages(ws);

    // The .web lists hold the names unescaped, since escaping belongs to the page. The first
    // student, with an empty history, is on both level 0 and level 1, while Star Bo is on level 2
    // alone. The withdrawn and the off-track student appear on none of the five.
    EXPECT_EQ(Lines("VR0L.web"), (std::vector<std::string>{NameToLastCommaFirst(kMarkupName)}));
    EXPECT_EQ(Lines("VR1L.web"), (std::vector<std::string>{NameToLastCommaFirst(kMarkupName)}));
    EXPECT_EQ(Lines("VR2L.web"), (std::vector<std::string>{"Star, Bo"})) << "Gold Star is not also Gold";
    EXPECT_TRUE(Lines("VR3L.web").empty());
    EXPECT_EQ(Lines("VR4L.web"), (std::vector<std::string>{"Four, Cy"}));
    // Twenty grade pages, one per level and grade; their lists are used up.
    int pages = 0;
    for (const char grade : std::string("9ABC"))
        for (int level = 0; level < 5; ++level) {
            // The name is built as "GR0", level, grade: GR02C is level 2, Gold Star, for grade C,
            // the twelfth. The .bld file of the same name is the working list and must be gone
            // after publication.
            const std::string name = "GR0" + std::to_string(level) + grade;
            pages += fs::exists(web() / (name + ".htm"));
            EXPECT_FALSE(fs::exists(dir / (name + ".bld"))) << name;
        }
    EXPECT_EQ(pages, 20);
    for (const char* page : {"GR019.htm", "GR009.htm", "VRShtmlVR1L.htm", "VRShtmlVR0L.htm"}) {
        SCOPED_TRACE(page);
        // These templates contain no b tag themselves, so a "<b>" anywhere in the page could come
        // just from the student's name.
        EXPECT_NE(PageText(page).find("<LI>" + kMarkupNameEscaped), std::string::npos);
        EXPECT_EQ(PageText(page).find("<b>"), std::string::npos);
    }
    EXPECT_EQ(Page("GR019.htm"), (std::vector<std::string>{"<h2>", "9th Graders on Gold</h2><ol>",
                                                           "     <LI>" + kMarkupNameEscaped, "</ol>"}));
    // A list without names still gets its page, with a sentence in place of the items, so that a
    // link to it does not lead nowhere.
    EXPECT_EQ(
        Page("GR02C.htm"),
        (std::vector<std::string>{"<h2>", "12th Graders on Gold Star</h2><ol>",
                                  "<center><h2>There is no one on this list today</h2></center>", "</ol>"}));
    EXPECT_EQ(Page("VRShtmlVR2L.htm")[1], "Gold Star</h2><ol>");
    EXPECT_EQ(Page("Index.htm")[2], "<LI><A target=\"_blank\" href=\"GR019.htm\">9th grade</A>");
    // Publishing reads through the student records and must not leave one of them behind as the
    // current record.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

TEST_F(WebPageEngineTest, PublishingWaitsForTheRecordWindowOutsideTheFirstStartOfADay) {
    OpenStudents({InGrade("Pupil Ann", '9'), Marker()}, 1);
    for (const char* page :
         {"Index", "vrsindex", "menu", "vrsnews", "vrstitlebar", "search", "GradeList", "VRShtmlVRSN"})
        Template(std::string(page) + ".txt", {"x"});
    OpenRecordWindow open;
    // The workspace gets a plain pointer to a local object, so the object must outlive the
    // publications below.
    ws.recordWindow = &open;
    PublishWebPages(ws);
    EXPECT_FALSE(fs::exists(web() / "Index.htm"));
    EXPECT_TRUE(timers.calls.empty()) << "the timers are not touched";

    // With the file "pod" in the working folder the publication goes ahead although the record
    // window is still open.
    dir.Write("pod", "");
    PublishWebPages(ws);
    EXPECT_TRUE(fs::exists(web() / "Index.htm"));
    // The timers are stopped once and started once around the run, and the string keeps their
    // order.
    EXPECT_EQ(timers.calls, "stop start ");
    EXPECT_EQ(fakes.progress.maximum, 12);
    EXPECT_EQ(fakes.progress.lines,
              (std::vector<std::string>{"Web Page Engine is Publishing:", "VRS Home Page", "Attendance Lists",
                                        "Top", "Gold", "Gold Star", "Three", "Four"}));
    EXPECT_FALSE(fakes.progress.shown);

    // Without the web engine file nothing is made.
    fs::remove(web() / "Index.htm");
    // The page of the run before was removed first. Otherwise its mere presence would hide whether
    // this run made anything.
    fs::remove(dir / "htmlpath");
    PublishWebPages(ws);
    EXPECT_FALSE(fs::exists(web() / "Index.htm"));
}

TEST_F(WebPageEngineTest, AListThatCannotBeWrittenLeavesItsPageAsItWasAndIsToldOnce) {
    OpenStudents({InGrade("Pupil Ann", '9'), InGrade("Pupil Bo", 'A'), Marker()}, 2);
    for (const char* page : {"Index", "vrsindex", "menu", "vrsnews", "vrstitlebar", "search"})
        Template(std::string(page) + ".txt", {"x"});
    Template("GradeList.txt", {"<ol>][GLST"});
    Template("VRShtmlVRSN.txt", {"<ol>][VRST"});
    PublishWebPages(ws);
    // The contents are kept for comparison after the failed run. The two assertions below make
    // sure that they really list a name, as comparing two empty pages would prove nothing.
    const std::string levelPage = PageText("VRShtmlVR1L.htm");
    const std::string gradePage = PageText("GR019.htm");
    ASSERT_NE(levelPage.find("Pupil, Ann"), std::string::npos);
    ASSERT_NE(gradePage.find("Pupil, Ann"), std::string::npos);

    // Folders stand where the level One list and the list of its ninth
    // graders are written; the next publication lists a third student.
    for (const char* list : {"VR1L.web", "GR019.bld"}) {
        // The .bld list is already used up by then, and fs::remove simply returns false for a
        // missing file. The file "keep" makes each folder non-empty, so it can neither be replaced
        // by a file nor removed by a plain delete.
        fs::remove(dir / list);
        dir.Write(std::string(list) + "/keep", "");
    }
    // Pupil Cy is a ninth grader, so a page made afresh would differ from the kept one. Without
    // the third student an unchanged page would not show that it had been left alone.
    OpenStudents({InGrade("Pupil Ann", '9'), InGrade("Pupil Bo", 'A'), InGrade("Pupil Cy", '9'), Marker()},
                 3);
    // The record of timer calls grows with each run, so it is emptied to show the second
    // publication alone.
    timers.calls.clear();
    fakes.prompter.answers = {MsgAnswer::Ok};
    PublishWebPages(ws);

    ASSERT_EQ(MessageTexts().size(), 1u);
    // Both failures are gathered into one message at the end instead of one message per list.
    EXPECT_EQ(MessageTexts()[0],
              "The lists GR019.bld, VR1L.web could not be written in the working folder (Path/File access "
              "error). Their web pages show what they showed before.");
    EXPECT_EQ(PageText("VRShtmlVR1L.htm"), levelPage);
    EXPECT_EQ(PageText("GR019.htm"), gradePage);
    EXPECT_NE(PageText("GR01A.htm").find("Pupil, Bo"), std::string::npos) << "the other lists are made";
    // Unlike a missing template, a list that cannot be written does not clear WebPath.
    EXPECT_EQ(ws.paths.WebPath, web().string() + "/") << "the pages stay on";
    EXPECT_EQ(timers.calls, "stop start ");
}

TEST_F(WebPageEngineTest, AGradePageListsItsNamesAsTheirFileReadsBack) {
    // A name holding a line end reads back from the grade list as two
    // lines; the page the publication makes shows what the file holds.
    const std::string name = "Pupil Ann\nBo";
    OpenStudents({InGrade(name, '9'), Marker()}, 1);
    for (const char* page : {"Index", "vrsindex", "menu", "vrsnews", "vrstitlebar", "search", "VRShtmlVRSN"})
        Template(std::string(page) + ".txt", {"x"});
    Template("GradeList.txt", {"<ol>][GLST"});
    PublishWebPages(ws);
    const std::vector<std::string> published = Page("GR019.htm");

    // Publication has deleted its own grade list, so the same content is written again by hand and
    // the page is made from the file. Both ways must give the same page.
    ASSERT_EQ(WriteTextFileAtomic(dir / "GR019.bld", {NameToLastCommaFirst(TrimRight(name))}), kFileOk);
    // The second field names the list, and the page takes its name: GR019.bld becomes GR019.htm,
    // laid out by GradeList.txt.
    ASSERT_EQ(MakeWebPage(ws, {"GradeLists", "GR019", nullptr}).result, WebPageResult::Written);
    EXPECT_EQ(published, Page("GR019.htm"));
    // The line end splits the one student into two items, "Pupil, Ann" and "Bo".
    EXPECT_EQ(std::count_if(published.begin(), published.end(),
                            [](const std::string& line) { return line.starts_with("     <LI>"); }),
              2);
}

TEST_F(WebPageEngineTest, APageOrListIsReplacedWhenItsBytesChangeAndOnlyThen) {
    OpenStudents({InGrade("Pupil Ann", '9'), InGrade("Pupil Bo", 'A'), Marker()}, 2);
    Template("Index.txt", {"][TIME"});
    for (const char* page : {"vrsindex", "menu", "vrsnews", "vrstitlebar", "search"})
        Template(std::string(page) + ".txt", {"x"});
    Template("GradeList.txt", {"<ol>][GLST"});
    Template("VRShtmlVRSN.txt", {"<ol>][VRST"});
    PublishWebPages(ws);
    // Each page of the web folder and list of the working folder, by the
    // file standing under its name: a replaced one is a new file.
    const auto files = [&] {
        // Inode numbers tell a replaced file from an untouched one even when the bytes are equal.
        // A new file moved over the old name has another inode, since both exist at the same
        // moment.
        std::map<std::string, ino_t> found;
        for (const fs::path& folder : {web(), dir.Path()})
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                struct stat info {};
                if ((name.ends_with(".htm") || name.ends_with(".web")) &&
                    ::stat(entry.path().c_str(), &info) == 0)
                    found[name] = info.st_ino;
            }
        return found;
    };
    // Twenty grade pages, five level pages, six single pages and five .web lists make 36. A name
    // missing here would escape the comparisons below.
    ASSERT_EQ(files().size(), 36u);

    struct Case {
        std::string what;
        std::function<void()> change;
        std::set<std::string> replaced;
    };
    // The cases build on one another, as each starts from the files and records the one before
    // left behind. The first proves that a second run over unchanged data replaces nothing. The
    // time affects just Index.htm, because no other template here holds ][TIME.
    const std::vector<Case> cases{
        {"nothing", [] {}, {}},
        {"the time the home page shows",
         [&] { fakes.clock.now.time = std::chrono::hh_mm_ss<std::chrono::seconds>{std::chrono::hours(14)}; },
         {"Index.htm"}},
        {"a name on the lists of the top group and level One in the tenth grade",
         [&] {
             // Record 2 is Pupil Bo in grade A with an empty history, so the new name touches the
             // lists of levels 0 and 1, their two pages and the two grade pages for A.
             StudentRecord r(ws.store.students.Read(2));
             r.SetStudentName("Pupil Bob");
             ws.store.students.Write(2, r.Bytes());
         },
         {"GR00A.htm", "GR01A.htm", "VRShtmlVR0L.htm", "VRShtmlVR1L.htm", "VR0L.web", "VR1L.web"}},
        {"a page changed by hand", [&] { dir.Write("web/menu.htm", "y\r\n"); }, {"menu.htm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The change comes before the first snapshot. A file rewritten by hand is thus not counted
        // as one replaced by the publication.
        c.change();
        const std::map<std::string, ino_t> before = files();
        PublishWebPages(ws);
        const std::map<std::string, ino_t> after = files();
        ASSERT_EQ(after.size(), before.size());
        std::set<std::string> replaced;
        // at() throws for a name that was not there before. Together with the equal sizes this
        // makes sure that both snapshots hold the same names.
        for (const auto& [name, file] : after)
            if (before.at(name) != file)
                replaced.insert(name);
        EXPECT_EQ(replaced, c.replaced);
    }
    // The hand-made "y" is gone, so the comparison is made with the bytes on the disk and not with
    // what the last run wrote.
    EXPECT_EQ(PageText("menu.htm"), "x\r\n");
    EXPECT_NE(PageText("GR01A.htm").find("Pupil, Bob"), std::string::npos);
    EXPECT_EQ(Lines("VR1L.web"), (std::vector<std::string>{"Pupil, Ann", "Pupil, Bob"}));
}

// A fingerprint of a page's bytes (64-bit FNV-1a), so that the expected
// pages below stay short.
std::uint64_t Fingerprint(const std::string& bytes) {
    // No bytes at all give this starting value back, which is the number expected for VR3L.web
    // below: that list is empty. The loop needs unsigned char, since a signed one would spread the
    // sign bit of bytes such as 0xC9 over the upper half of the hash. The product wraps round at
    // 64 bits, as unsigned arithmetic defines.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

TEST_F(WebPageEngineTest, TheSeedTemplatesMakeTheSamePagesByteForByte) {
    // Every page and list of a small school from the shipped templates, as
    // this engine first made them: a faster engine must not change a byte.
    fs::copy(fs::path(VARSEN_SOURCE_DIR) / "html", web(), fs::copy_options::recursive);
    StudentRecord withdrawn = InGrade("Gone Greg", '9');
    withdrawn.SetFlags("W     ");
    // The names cover a case each: markup, a withdrawn student, a minor entry, and a first letter
    // outside ASCII given as the single byte 0xC9. That byte must reach the pages unchanged, as
    // the fingerprints are taken over raw bytes.
    OpenStudents(
        {InGrade(kMarkupName, '9'), InGrade("Star Bo", 'A', "DabA1X" + ws.dates.dj), withdrawn,
         InGrade("Four Cy", 'C', "DabB1X" + ws.dates.dj), InGrade("Minor Dee", '9', "TabQ.-" + ws.dates.dj),
         InGrade("\xC9lan Eve", 'B'), InGrade("Plain Al", 'B'), Marker()},
        7);
    // Four Cy is record 4 in this school, so the number has to follow if the order of the students
    // above changes.
    ws.store.students.Write(4, [&] {
        StudentRecord r(ws.store.students.Read(4));
        r.SetFlags("+     ");
        return r.Bytes();
    }());
    Template("HomePageText.txt", {"Buses run late <today>.", "Caf\xE9 closed"});
    Template("Bulletins/Staff Meeting.pdf", {"x"});
    Template("better.htm", {"x"});
    Template("flag." + ws.dates.dj + "Lunch_List.htm", {"x"});
    // The clock is fixed before publishing because any time shown on a page goes into its
    // fingerprint.
    fakes.clock.now.time =
        std::chrono::hh_mm_ss<std::chrono::seconds>{std::chrono::hours(13) + std::chrono::minutes(5)};
    PublishWebPages(ws);
    // WebPath would be empty had a template been missing, so this stops the test before a long and
    // misleading list of differences.
    ASSERT_EQ(ws.paths.WebPath, web().string() + "/");

    std::map<std::string, std::uint64_t> made;
    // The iterator does not go down into subfolders, so the web folder has to be named beside the
    // working folder. Names from both share one map, which works because no page and list have the
    // same name.
    for (const fs::path& folder : {web(), dir.Path()})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // better.htm and the flag page were written by the test itself as targets for links,
            // so they say nothing about the engine.
            if (entry.is_regular_file() && (name.ends_with(".htm") || name.ends_with(".web")) &&
                !name.starts_with("flag.") && name != "better.htm")
                made[name] = Fingerprint(dir.Read(fs::relative(entry.path(), dir.Path()).string()));
        }
    const std::map<std::string, std::uint64_t> expected{
        {"GR009.htm", 10060553106772531273ull},       {"GR00A.htm", 3027809623476492322ull},
        {"GR00B.htm", 14412711265832421920ull},       {"GR00C.htm", 11786980605281455384ull},
        {"GR019.htm", 8486125166148782668ull},        {"GR01A.htm", 381456166818239761ull},
        {"GR01B.htm", 11453884573068437685ull},       {"GR01C.htm", 10265754896018018919ull},
        {"GR029.htm", 5582004857789534526ull},        {"GR02A.htm", 1835329102681203144ull},
        {"GR02B.htm", 3188929682705552078ull},        {"GR02C.htm", 518325786236838593ull},
        {"GR039.htm", 4408314705518264553ull},        {"GR03A.htm", 6496247683903016577ull},
        {"GR03B.htm", 10690020058371211428ull},       {"GR03C.htm", 1324347791936965287ull},
        {"GR049.htm", 18312692258032893183ull},       {"GR04A.htm", 16758082800165757959ull},
        {"GR04B.htm", 16835474003143370496ull},       {"GR04C.htm", 1258887930544664961ull},
        {"Index.htm", 4536047988708329950ull},        {"VR0L.web", 18124523345766671579ull},
        {"VR1L.web", 18124523345766671579ull},        {"VR2L.web", 15015159144585779259ull},
        {"VR3L.web", 14695981039346656037ull},        {"VR4L.web", 11399295716754182126ull},
        {"VRShtmlVR0L.htm", 13084074898964797943ull}, {"VRShtmlVR1L.htm", 4789406718845674137ull},
        {"VRShtmlVR2L.htm", 5541231756390440067ull},  {"VRShtmlVR3L.htm", 6029079161243108821ull},
        {"VRShtmlVR4L.htm", 13266790006734734313ull}, {"menu.htm", 3952634100138409330ull},
        {"search.htm", 8569585414564390783ull},       {"vrsindex.htm", 15532432608180754023ull},
        {"vrsnews.htm", 17254577574333292604ull},     {"vrstitlebar.htm", 16029645128703768567ull},
    };
    // Builds the whole table in the form of the initialiser above, so a wanted change of the pages
    // can be taken over from the failure output.
    std::string shown;
    for (const auto& [name, hash] : made)
        shown += "        {\"" + name + "\", " + std::to_string(hash) + "ull},\n";
    EXPECT_EQ(made, expected) << shown;
}

TEST(WebFolderTest, OnlyAnAbsoluteExistingWritableFolderIsTaken) {
    TempDir dir;
    fs::create_directories(dir / "web");
    dir.Write("page.htm", "");
    const std::string web = (dir / "web").string();
    // The result ends in exactly one slash, whether the input had none or a backslash, so a file
    // name can be appended directly.
    EXPECT_EQ(CheckedWebFolder(web), web + "/");
    EXPECT_EQ(CheckedWebFolder(web + "\\"), web + "/");
    // Refused are relative paths, a missing folder, a plain file, an empty line, and a good path
    // with a carriage return left at its end. The last one is not trimmed, so whoever reads the
    // path from a CRLF file has to strip the line end first.
    for (const std::string& line : {std::string("web"), std::string("./web"), (dir / "missing").string(),
                                    (dir / "page.htm").string(), std::string(), web + "\r"})
        EXPECT_FALSE(CheckedWebFolder(line)) << line;
}

}  // namespace
}  // namespace varsen::test
