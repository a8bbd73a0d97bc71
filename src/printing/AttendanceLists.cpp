/*
 * Rewrites the day's slip list as sortable lines in a work file, sorts and rereads it, and prints
 * the students from it. Each copy walks the same sorted lines with a new AttendanceCopy, called in
 * the order Heading, Row for each student, Finish. Row opens groups and turns pages itself, so the
 * lines of one group have to arrive together. The first copy can also gather HTML lines, which are
 * handed on once that copy is finished.
 */
#include "printing/AttendanceLists.h"

#include <algorithm>
#include <optional>

#include "base/FileSystem.h"
#include "base/HtmlText.h"
#include "base/Text.h"
#include "entry/ConsequenceEngine.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "printing/SlipList.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/records/TextFiles.h"
#include "store/rules/HistoryText.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

constexpr std::string_view kStageLetters = "abcdefg";
constexpr std::string_view kIncludeIdMarker = "includeID.txt";
constexpr std::string_view kContinued = "continued next page ...";
constexpr std::string_view kListFor = "List for ";
constexpr char kOwnPageOption = 'y';
constexpr char kNoPhoneOption = 'p';
constexpr int kFullMargin = 720;  // a page is full this far above PageBottom
constexpr int kGroupIndent = 900;
constexpr int kHeavyRuleFrom = 1100;

// Column positions in twips.
constexpr int kExtraBoxX = 900;
constexpr int kPresentHeadX = 1100, kPresentBoxX = 1300;
constexpr int kAbsentHeadX = 1950, kAbsentBoxX = 2300;
constexpr int kNoShowHeadX = 3250, kNoShowBoxX = 3300;
constexpr int kAttendanceListsRowNumberEnd = 4200;
constexpr int kAttendanceNameX = 4250;
constexpr int kNumberHeadX = 8500, kNumberX = 8450;
constexpr int kGradeHeadX = 10000, kAttendanceListsGradeX = 10050;
constexpr std::string_view kBox = "[  ]";
constexpr std::string_view kWebPage = "detention";
constexpr std::size_t kWebNameWidth = 33;  // names are padded to this many places on the web copy

// An option is a single letter found anywhere in SpecialRequest; its place does not matter, its
// case does.
bool HasOption(const Workspace& ws, char letter) {
    return ws.settings.SpecialRequest.find(letter) != std::string::npos;
}

// The letter's place counted from 1: 'c' gives 3. A letter outside a to g counts as stage 1.
int StageOf(char letter) {
    const std::size_t at = kStageLetters.find(letter);
    return at == std::string_view::npos ? 1 : static_cast<int>(at) + 1;
}

// The running state of one copy: its page, row number and open group. The public fields must be
// set before the first Row, which lays out its boxes, number column and web lines by them.
class AttendanceCopy {
public:
    AttendanceCopy(Workspace& ws, PagePrinter& pages, int copy) : ws_(ws), pages_(pages), copy_(copy) {}

    void Heading() {
        pages_.PrintTopMargin();
        pages_.BeginSlipPage();
        Printer().SetFontSize(pages_.TitleSize());
        pages_.PrintCentered("VRS Attendance List");
        Printer().SetFontSize(pages_.BodySize());
        // Only the second copy is headed with the name of the person in charge.
        if (copy_ == 2)
            pages_.PrintText(std::string(kListFor) + ws_.site.PersonInCharge);
        pages_.PrintCentered("printed on " + ws_.dates.dt);
        pages_.PrintLine(std::string(90, '_'));
    }

    // Closes the present page with its footer and heads the next. page_ counts the pages already
    // closed, so it is still 0 in a copy that fits on one page.
    void NewPage() {
        ++page_;
        pages_.PrintPageFooter(page_, false);
        Heading();
        Printer().SetFontSize(pages_.BodySize());
        pages_.PrintLine("");
    }

    // Prints one student. The steps keep their order: the page is turned first, then a group
    // opened if the title changes, and only then is the row numbered, because StartGroup sets the
    // count back to 0.
    void Row(char stageLetter, const StudentRecord& student) {
        const std::string title = GetConsequenceName(ws_.site, StageOf(stageLetter));
        // With this option one blank line goes before the first stage 'a' student of the copy;
        // separated_ keeps it from being repeated.
        if (HasOption(ws_, kKeepNonProgressiveOption) && stageLetter == 'a' && !separated_) {
            separated_ = true;
            pages_.PrintLine(" ");
        }
        // With a PageBottom of 14000 the limit is 13280, so a row that would start at 13300 goes
        // to a new page.
        if (Printer().Y() > ws_.settings.PageBottom - kFullMargin) {
            pages_.PrintLine(std::string(kContinued));
            NewPage();
            // Only a group that runs on over the page gets this shorter heading, and its row
            // numbers run on. A new group gets its full heading from StartGroup below.
            if (grouped_ && title == group_) {
                pages_.PrintLine("");
                Printer().SetPosition(kGroupIndent, Printer().Y());
                pages_.PrintLine(std::string(kListFor) + title + " continued ...");
            }
        }
        // grouped_ is tested as well because group_ starts empty and would match an empty title.
        if (!grouped_ || title != group_)
            StartGroup(title);

        std::string name = NameToLastCommaFirst(TrimBlanks(student.StudentName()));
        // The star becomes part of the name, so the web copy shows it too; starred_ makes Finish
        // print the legend.
        if (student.Flags().find(kClearedSlipMarker) != std::string::npos) {
            name = "*" + name;
            starred_ = true;
        }
        ++row_;
        // A heavy rule comes before rows 1, 4, 7 and so on, which sets the list out in threes.
        if (row_ % 3 == 1)
            pages_.PrintHeavyRule(kHeavyRuleFrom);
        // Read after the rule is drawn, then used for each cell, so that the whole row stands at
        // one height.
        const int y = Printer().Y();
        if (quellan_)
            At(kExtraBoxX, y, kBox);
        At(kPresentBoxX, y, kBox);
        At(kAbsentBoxX, y, kBox);
        At(kNoShowBoxX, y, kBox);
        std::string number = std::to_string(row_);
        // Pads to three places: row 7 becomes "  7. ". The size test keeps the unsigned
        // subtraction from wrapping round once a number has more than three digits.
        number = std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + ". ";
        // Placed by its measured width, so the numbers end at the same column whatever the width
        // of their digits.
        At(kAttendanceListsRowNumberEnd - Printer().TextWidth(number), y, number);
        At(kAttendanceNameX, y, name);
        // The student number takes the phone's column and is printed even when the no-phone option
        // is set.
        if (includeId_)
            At(kNumberX, y, student.StudentNumber().substr(0, 10));
        else if (!HasOption(ws_, kNoPhoneOption))
            At(kNumberX, y, student.Phone().substr(0, 14));
        const std::string grade = GradeCodeToText(student.GradeCode(), ws_.dates.USA, ws_.settings.CANADA);
        const std::string staff = LookUpStaff(ws_, student.RollStaffKey(), StaffLookup::KeyToCode);
        Printer().SetPosition(kAttendanceListsGradeX, y);
        pages_.PrintLine(grade + " " + staff);
        if (web_) {
            // The padding counts the name before escaping, so an "&" takes one place, not five. A
            // name of 20 characters gets 13 blanks, one of 33 or more gets none.
            std::string line = "<li>" + HtmlEscape(name);
            for (std::size_t i = name.size(); i < kWebNameWidth; ++i)
                line += "&nbsp;";
            web_->push_back(line + HtmlEscape(staff));
            web_->push_back("&nbsp;" + HtmlEscape(grade) + " grade ");
            const int level = ComputeVarsenLevel(student, ws_.site, ws_.settings).level;
            web_->push_back(HtmlEscape(ws_.settings.VarsenAliases[static_cast<std::size_t>(level)]));
        }
    }

    void Finish() {
        if (starred_) {
            pages_.PrintLine(" ");
            pages_.PrintLine(std::string(kRepeatLegend));
        }
        // The last page has not been counted yet: after two page turns page_ is 2 and the last
        // footer gets 3. A one-page copy passes 0 instead.
        if (page_ > 0)
            ++page_;
        pages_.PrintPageFooter(page_, true);
        if (web_)
            web_->push_back("</ol>");
    }

    bool quellan_ = false;
    bool includeId_ = false;
    std::vector<std::string>* web_ = nullptr;  // the web copy's body lines, for the first copy only

private:
    PrintSurface& Printer() { return pages_.Printer(); }

    void At(int x, int y, std::string_view text) {
        Printer().SetPosition(x, y);
        pages_.PrintText(text);
    }

    // Opens the group for a title: turns the page if needed, prints the heading and column heads,
    // and restarts the row numbers.
    void StartGroup(const std::string& title) {
        // grouped_ is still false for the first group, which therefore stays on the page the copy
        // began with.
        if (HasOption(ws_, kOwnPageOption) && grouped_)
            NewPage();
        // Keeps a heading from standing at the foot of a page with few rows under it: with a
        // PageBottom of 14000 no group starts below 11200.
        if (Printer().Y() > 0.8 * ws_.settings.PageBottom) {
            pages_.PrintLine(std::string(kContinued));
            NewPage();
        }
        pages_.PrintLine(" ");
        pages_.PrintLine(" ");
        Printer().SetFontSize(pages_.TitleSize());
        Printer().SetPosition(kGroupIndent, Printer().Y());
        pages_.PrintLine(std::string(kListFor) + title);
        Printer().SetFontSize(pages_.BodySize());
        pages_.PrintLine(" ");
        if (web_) {
            // Ends the list of the group before, or for the first group the empty list opened by
            // the caller.
            web_->push_back("</ol><hr></tt><h3>");
            web_->push_back(std::string(kListFor) + HtmlEscape(title) + "</h3><tt>");
            web_->push_back("<ol>");
        }
        const int y = Printer().Y();
        At(kPresentHeadX, y, "PRSNT");
        At(kAbsentHeadX, y, "ABS/EXC");
        At(kNoShowHeadX, y, "N/S");
        At(kAttendanceNameX, y, "NAME");
        At(kNumberHeadX, y, includeId_ ? "STUID" : "PHONE");
        Printer().SetPosition(kGradeHeadX, y);
        pages_.PrintLine("GRADE");
        row_ = 0;
        group_ = title;
        grouped_ = true;
    }

    Workspace& ws_;
    PagePrinter& pages_;
    // Counted from 1.
    int copy_;
    int page_ = 0;
    int row_ = 0;
    std::string group_;
    bool grouped_ = false;
    bool starred_ = false;
    bool separated_ = false;
};

}  // namespace

AttendanceWorkFile BuildAttendanceWorkFile(const std::filesystem::path& workingDir, int& error) {
    error = kFileOk;
    const SlipListFile list = ReadSlipList(workingDir);
    AttendanceWorkFile work;
    std::vector<std::string> lines;
    lines.reserve(list.lines.size());
    for (const std::string& line : list.lines) {
        if (const std::optional<SlipListLine> student = ParseSlipListLine(line)) {
            // The cleared mark becomes an empty line, the sign on which printing stops.
            lines.push_back(FormatAttendanceSortLine(*student));
            // One line with a grade is enough for the whole file to be parsed as holding grades.
            work.withGrade = work.withGrade || student->grade != '\0';
        } else if (IsSlipsClearedLine(line)) {
            lines.emplace_back();
        }
    }
    const std::filesystem::path file = ResolveFileName(workingDir, kAttendanceWorkFile);
    // The sort runs only after a successful write, and error keeps the code of the step that
    // failed.
    if ((error = WriteTextFileAtomic(file, lines)) != kFileOk || (error = SortTextFile(file)) != kFileOk)
        return {};
    // The sort works on the file, not on the vector, so the lines are read back from it.
    std::optional<std::vector<std::string>> sorted = ReadTextLines(file);
    if (!sorted) {
        error = kFileNotFound;
        return {};
    }
    work.lines = std::move(*sorted);
    return work;
}

void PrintDetentionAttendanceLists(Workspace& ws) {
    PrintSurface* printer = ws.platform.printer;
    if (!printer)
        return;
    if (ws.platform.progress)
        ws.platform.progress->Show(std::string(kPrintingListsCaption), 0);
    int error = kFileOk;
    const AttendanceWorkFile work = BuildAttendanceWorkFile(ws.paths.WorkingDir, error);
    // Hidden before the error is looked at, so that the progress window is gone when the message
    // appears.
    if (ws.platform.progress)
        ws.platform.progress->Hide();
    if (error != kFileOk) {
        Tell(ws.platform,
             "The work file " + std::string(kAttendanceWorkFile) + " could not be written (" +
                 FileErrorText(error) + "), so no lists were printed.",
             "VRS", MsgIcon::Exclamation);
        return;
    }
    PagePrinter pages(*printer, ws.settings);
    printer->SetDocumentName("Attendance list");
    // A setting of 20 gives 12 copies; 0 gives none, though the work file has been written by
    // then.
    const int copies = std::min(ws.site.NumberOfLists, kMostAttendanceCopies);
    const bool quellan = LowerAscii(ws.settings.SchoolName).find("quellan") != std::string::npos;
    const bool includeId = FileExistsCi(ws.paths.WorkingDir, kIncludeIdMarker);
    // The web copy is made with the first copy, on a workstation with web pages.
    const bool webCopy = !TrimBlanks(ws.paths.WebPath).empty();
    std::vector<std::string> web;
    for (int c = 1; c <= copies; ++c) {
        AttendanceCopy copy(ws, pages, c);
        copy.quellan_ = quellan;
        copy.includeId_ = includeId;
        if (c == 1 && webCopy) {
            copy.web_ = &web;
            web.push_back("<ol><tt>");
        }
        copy.Heading();
        printer->SetFontSize(pages.BodySize());
        for (const std::string& line : work.lines) {
            if (line.empty()) {
                // A list already cleared: nothing to print. The document the
                // heading began is discarded rather than left open.
                ws.Windows().ShowTimedNotice(ws, std::string(kNoNamesToPrint));
                printer->CancelDocument();
                printer->EndDocument();
                if (c == 1 && webCopy) {
                    web.push_back("</tt>No is one assigned to detention today.");
                    ws.Web().HTML(ws, std::string(kWebPage), web);
                }
                EndPrintout(ws.platform);
                return;
            }
            const std::optional<SlipListLine> student = ParseAttendanceSortLine(line, work.withGrade);
            if (!student)
                continue;
            // Ends the student rows of this copy: whatever is sorted after the first such line is
            // not printed either.
            if (student->stage == kWelcomeBackStage)
                break;
            // The list can name a record beyond the end of the student file; such a line is passed
            // over.
            if (student->recordNumber > ws.store.RecordCount)
                continue;
            copy.Row(student->stage, StudentRecord(ws.store.students.Read(student->recordNumber)));
        }
        // Reached even when there were no lines, so an empty list still gets its heading and
        // footer.
        copy.Finish();
        if (c == 1 && webCopy)
            ws.Web().HTML(ws, std::string(kWebPage), web);
    }
    EndPrintout(ws.platform);
}

}  // namespace varsen
