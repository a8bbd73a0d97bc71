// The phone-dialer export: list lines, "LastList.txt", the three export
// layouts, the hard copy and the export itself.
#include "groups/PhoneDialer.h"

#include <algorithm>
#include <system_error>

#include "base/ActionWrites.h"
#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "groups/ListExport.h"
#include "platform/Platform.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "store/Workspace.h"
#include "store/opening/RecordLookup.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

// These index MemberRow::cells, so a change in the member grid's column order has to be carried
// over here; PhoneListFromRows reads no other cells.
constexpr int kNameColumn = 1;
constexpr int kNumberColumn = 3;
constexpr int kStatusColumn = 10;
constexpr std::string_view kOwesStatus = "owes";
constexpr std::string_view kCurrentStatusPrefix = "Current status: ";

// The fixed-width layout's fields.
constexpr std::size_t kFixedNumberWidth = 12;
constexpr std::size_t kFixedLastWidth = 25;
constexpr std::size_t kFixedFirstWidth = 15;
// The four widths add up to 67; the three-character sex field brings the fixed part to 70, and the
// date follows it without padding.
constexpr std::size_t kFixedPhoneWidth = 15;

// The hard copy's geometry, in twips.
constexpr int kCopyLeft = 750;
constexpr int kColumnStep = 2750;
constexpr int kColumnBottomReserve = 512;
constexpr std::size_t kCopyColumns = 4;

// Cuts or pads to exactly `width` bytes, so fields joined one after another keep their offsets:
// width 5 turns "Ruth" into "Ruth " and "Rebecca" into "Rebec".
std::string Fit(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

std::string_view NamePart(std::string_view line) {
    return line.substr(0, std::min(line.size(), kDialerNameWidth));
}

// The list's words: runs of characters between blanks.
std::vector<std::string_view> Words(std::string_view line) {
    // The views point into `line`, so its text must outlive the result. find gives npos when the
    // last word has no blank after it, and min turns that into the end of the line; runs of blanks
    // yield no empty words.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string_view::npos) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string TodayShort(const Workspace& ws) {
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : ws.dates.USA;
    const std::chrono::local_days day = std::chrono::floor<std::chrono::days>(LocalNow(ws));
    return ShortDateText(std::chrono::year_month_day(day), monthFirst);
}

void Refuse(Workspace& ws, std::string_view text) {
    Tell(ws.platform, std::string(text), "VRS", MsgIcon::Exclamation);
}

}  // namespace

// A trailing separator would make parent_path() drop only the separator, so it is removed first:
// "/data/work" and "/data/work/" both give "/data/PhoneDialer".
std::filesystem::path DialerFolder(const std::filesystem::path& workingDir) {
    std::filesystem::path dir = workingDir.lexically_normal();
    if (!dir.has_filename())
        dir = dir.parent_path();
    return dir.parent_path() / std::string(kPhoneDialerFolder);
}

DialerLayout LayoutForSchool(std::string_view schoolName) {
    if (schoolName.starts_with("Quenby"))
        return DialerLayout::FixedWidth;
    if (schoolName.starts_with("Ravund") || schoolName.starts_with("Felsk "))
        return DialerLayout::Comma;
    return DialerLayout::Numbers;
}

std::optional<std::string> FixedFileName(DialerLayout layout) {
    switch (layout) {
        case DialerLayout::FixedWidth:
            return std::string(kFixedWidthDialerFile);
        case DialerLayout::Comma:
            return std::string(kCommaDialerFile);
        case DialerLayout::Numbers:
            break;
    }
    return std::nullopt;
}

// The number starts at offset 24 however long the name is: "Lane, Ruth" is padded with 14 blanks.
// NumberOfLine, NamePart and a list read back from disk depend on that offset.
std::string PhoneListLine(std::string_view name, std::string_view number) {
    return Fit(name, kDialerNameWidth) + std::string(number);
}

std::vector<std::string> PhoneListFromRows(const std::vector<MemberRow>& rows, bool onlyOwes) {
    std::vector<std::string> lines;
    for (const MemberRow& row : rows) {
        const std::string& name = row.cells[kNameColumn];
        if (name.empty())
            break;
        if (onlyOwes && !row.cells[kStatusColumn].starts_with(kOwesStatus))
            continue;
        lines.push_back(PhoneListLine(name, row.cells[kNumberColumn]));
    }
    return lines;
}

std::string NumberOfLine(std::string_view line) {
    // A line of 24 characters or fewer has no number and gives an empty string; substr would throw
    // for a line shorter than the offset.
    return line.size() > kDialerNameWidth ? std::string(line.substr(kDialerNameWidth)) : std::string();
}

// The words are counted over the whole line: in "Lane, Ruth" the second is "Ruth". A line with
// fewer than two words leaves the caption as "Remove " with nothing after it.
std::string RemoveCaption(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    return "Remove " + (words.size() > 1 ? std::string(words[1]) : std::string());
}

std::vector<std::string> SortPhoneList(std::vector<std::string> lines) {
    std::stable_sort(lines.begin(), lines.end(), SortTextLess);
    return lines;
}

std::optional<LastList> ReadLastList(const std::filesystem::path& workingDir) {
    const std::optional<std::vector<std::string>> lines =
        ReadTextLines(ResolveFileName(workingDir, kLastListFile));
    if (!lines || lines->empty())
        return std::nullopt;
    const std::vector<std::string>& all = *lines;
    LastList list;
    // The value is written as " 1 " or " 0 ", hence the trim; anything other than "1" counts as a
    // header being wanted.
    list.noHeader = TrimBlanks(all[0]) == "1";
    if (all.size() > 1)
        list.header = all[1];
    if (all.size() > 2)
        list.fileName = all[2];
    const auto end = std::find(all.begin(), all.end(), kLastListEnd);
    if (end != all.end())
        list.lines.assign(end + 1, all.end());
    return list;
}

std::vector<std::string> LastListLines(const LastList& list) {
    // ReadLastList expects this order by position: flag, header, file name, then the marker. A
    // header or file name must therefore stay on one line.
    std::vector<std::string> lines{list.noHeader ? " 1 " : " 0 ", list.header, list.fileName,
                                   std::string(kLastListEnd)};
    lines.insert(lines.end(), list.lines.begin(), list.lines.end());
    return lines;
}

std::string NumbersLine(std::string_view line) {
    return NumberOfLine(line);
}

std::optional<std::string> CommaLine(std::string_view line, const StudentRecord& student) {
    // Trailing blanks go first, so that padding after a one-word name is not taken for the gap
    // between last and first name.
    std::string name = TrimRight(student.StudentName());
    const std::size_t blank = name.find(' ');
    if (blank == std::string::npos)
        return std::nullopt;
    // Only the first blank becomes a comma; later ones stay in the first names, so "Lane Ruth Ann"
    // gives "Lane,Ruth Ann".
    name[blank] = ',';
    return TrimRight(NumberOfLine(line)) + "," + name + "," + student.Phone();
}

std::string FixedWidthLine(std::string_view line, const StudentRecord& student, std::string_view today) {
    const std::string_view name = NamePart(line);
    // Last name up to the comma, first name from two characters after it;
    // a name written with a blank alone splits at the blank.
    std::size_t split = name.find(',');
    // For "Lane, Ruth" split is 4 and first is 6; for "Lane Ruth" they are 4 and 5.
    std::size_t first = split == std::string_view::npos ? std::string_view::npos : split + 2;
    if (split == std::string_view::npos) {
        split = std::min(name.find(' '), name.size());
        first = split + 1;
    }
    // With no separator, or nothing after it, first lies at or past the end, where substr could
    // throw, so the first name is left blank.
    const std::string_view firstName = first < name.size() ? name.substr(first) : std::string_view();
    std::string phone = student.Phone();
    std::erase(phone, '-');
    const std::string flags = student.Flags();
    // M is looked for first and wins when both letters are present; each result is three
    // characters wide to keep the date at offset 70.
    const char* sex = flags.find('M') != std::string::npos   ? "M  "
                      : flags.find('F') != std::string::npos ? "F  "
                                                             : "?  ";
    return Fit(TrimRight(NumberOfLine(line)), kFixedNumberWidth) +
           Fit(UpperCp1252(name.substr(0, split)), kFixedLastWidth) +
           Fit(UpperCp1252(firstName), kFixedFirstWidth) + Fit(phone, kFixedPhoneWidth) + sex +
           std::string(today);
}

// The share is n / 4 rounded up: 8 names give 2 a column, 9 give 3. Zero is handled apart because
// n - 1 would wrap around in the unsigned type.
int NamesPerColumn(std::size_t n) {
    return n == 0 ? 0 : static_cast<int>((n - 1) / kCopyColumns) + 1;
}

void PrintDialerHardCopy(PrintSurface& printer, SettingsState& settings, const DialerHardCopy& copy) {
    PagePrinter pages(printer, settings);
    auto at = [&](int x) { printer.SetPosition(x, printer.Y()); };

    pages.PrintLine(" ");
    pages.PrintLine(" ");
    at(kCopyLeft);
    // Shortens a status caption to the status itself: "Current status: owes" prints as "owes". The
    // min keeps substr within a caption that is shorter than the prefix.
    const std::string_view caption =
        copy.caption.starts_with("Current")
            ? std::string_view(copy.caption)
                  .substr(std::min(copy.caption.size(), kCurrentStatusPrefix.size()))
            : std::string_view(copy.caption);
    pages.PrintText("Phone Dialer List - " + std::string(caption));
    pages.PrintRightAligned(copy.today);
    at(kCopyLeft);
    pages.PrintText(copy.exportPath + (copy.header ? " - with header: " + *copy.header : std::string()));
    const std::size_t n = copy.lines.size();
    pages.PrintRightAligned(std::to_string(n) + (n == 1 ? " student on list" : " students on list"));
    // Later pages start their columns here.
    const int laterPagesTop = printer.Y();
    pages.PrintLine(" ");
    at(kCopyLeft);
    pages.PrintRuleLine();
    pages.PrintLine(" ");

    const int perColumn = NamesPerColumn(n);
    const int bottom = settings.PageBottom - kColumnBottomReserve;
    int columnTop = printer.Y();
    int x = kCopyLeft;
    int inColumn = 0;
    // Set when the first column reaches the bottom before it holds its share:
    // every column then runs down to the bottom.
    bool toBottom = false;
    int page = 0;
    // A column is moved on from only when another name follows, so a full
    // last column never leaves an empty page behind it.
    bool nextColumn = false;
    for (const std::string& line : copy.lines) {
        if (nextColumn) {
            nextColumn = false;
            inColumn = 0;
            x += kColumnStep;
            // A column needs a full step of width. When that is gone the page is closed with its
            // footer, and the next one starts at the left edge from laterPagesTop, because the
            // heading is printed only once.
            if (x > printer.PageWidth() - kColumnStep) {
                ++page;
                at(kCopyLeft);
                pages.PrintPageFooter(page, false, kCopyLeft);
                x = kCopyLeft;
                columnTop = laterPagesTop;
            }
            printer.SetPosition(x, columnTop);
        }
        printer.SetPosition(x, printer.Y());
        pages.PrintLine(NamePart(line));
        ++inColumn;
        // The bottom limit comes before the share. With 200 names the share is 50; if only 40 fit,
        // toBottom is set and later columns ignore the 50 and fill up to the bottom, so the
        // remaining names spill into more columns or pages.
        if (printer.Y() > bottom) {
            if (inColumn < perColumn)
                toBottom = true;
            nextColumn = true;
        } else if (!toBottom && inColumn >= perColumn) {
            nextColumn = true;
        }
    }
    // page counts the footers of finished pages, so the last page gets the next number; a copy
    // that fits one page passes 0.
    if (page > 0)
        ++page;
    at(kCopyLeft);
    pages.PrintPageFooter(page, true, kCopyLeft);
}

PhoneExportResult ExportPhoneList(Workspace& ws, const PhoneExportRequest& request) {
    PhoneExportResult result;
    if (request.lines.empty()) {
        Refuse(ws, kNoNamesOnList);
        return result;
    }
    result.fileName = TrimBlanks(request.fileName);
    if (result.fileName.empty()) {
        result.outcome = PhoneExportOutcome::NoFileName;
        Refuse(ws, kChooseFileName);
        return result;
    }
    if (result.fileName.find('.') == std::string::npos)
        result.fileName += ".txt";
    // The name is the user's, as typed: it may only name a file inside the folder.
    const std::filesystem::path folder = DialerFolder(ws.paths.WorkingDir);
    const std::optional<std::filesystem::path> target = JoinInside(folder, ListFileName(result.fileName));
    if (!target) {
        result.outcome = PhoneExportOutcome::NoFileName;
        Refuse(ws, kChooseFileName);
        return result;
    }
    result.exportPath = *target;

    // An empty header becomes one blank, so the header line is still there in the export and
    // LastList.txt keeps a line in that position.
    const std::string header = request.header.empty() ? std::string(" ") : request.header;
    const DialerLayout layout = LayoutForSchool(ws.settings.SchoolName);
    const std::string today = TodayShort(ws);

    // Every line is made before anything is written.
    std::vector<std::string> out;
    if (!request.noHeader)
        out.push_back(header);
    std::vector<std::string> exported;
    for (const std::string& line : request.lines) {
        // The plain numbers need no student record, so no lookup is made and skipped stays empty
        // for this layout.
        if (layout == DialerLayout::Numbers) {
            out.push_back(NumbersLine(line));
            exported.push_back(line);
            continue;
        }
        const long n = FindRecordByNumber(ws, NumberOfLine(line));
        // Record number 0 means no match; the line is remembered for the closing message and the
        // others go on.
        if (n == 0) {
            result.skipped.push_back(line);
            continue;
        }
        const StudentRecord student(ws.store.students.Read(n));
        if (layout == DialerLayout::FixedWidth) {
            out.push_back(FixedWidthLine(line, student, today));
        } else if (std::optional<std::string> comma = CommaLine(line, student)) {
            out.push_back(std::move(*comma));
        } else {
            // One name that cannot be split stops the whole export, unlike a missing record, which
            // only leaves out its line.
            result.outcome = PhoneExportOutcome::BadName;
            Refuse(ws, TrimRight(student.StudentName()) +
                           "'s name does not include a space. Please correct and then try again.");
            return result;
        }
        exported.push_back(line);
    }

    std::error_code made;
    std::filesystem::create_directories(folder, made);
    int error = made ? FileErrorFromErrno(made.value()) : kFileOk;
    if (error == kFileOk) {
        // Inside this block `exported` is the write kind, hiding the vector of lines, and it lives
        // only for the export write, not for LastList.txt below.
        const WriteKindForTesting exported(WriteKind::Output);
        error = WriteTextFileAtomic(result.exportPath, out);
    }
    // The list is remembered once its export is on disk.
    if (error == kFileOk)
        error =
            WriteTextFileAtomic(ResolveFileName(ws.paths.WorkingDir, kLastListFile),
                                LastListLines({request.noHeader, header, result.fileName, request.lines}));
    if (error != kFileOk) {
        result.outcome = PhoneExportOutcome::FileError;
        Refuse(ws, std::string(kUnableToWrite) + FileErrorText(error));
        return result;
    }
    result.outcome = PhoneExportOutcome::Written;

    if (request.hardCopy && ws.platform.printer) {
        // The copy lists `exported`, the lines that went into the file, so its count leaves out
        // the skipped ones; LastList.txt keeps them all.
        DialerHardCopy copy{request.caption, ShownName(result.exportPath.string()),
                            request.noHeader ? std::nullopt : std::optional<std::string>(header), today,
                            exported};
        ws.platform.printer->SetDocumentName("Phone list - " + request.caption);
        PrintDialerHardCopy(*ws.platform.printer, ws.settings, copy);
        EndPrintout(ws.platform);
    }
    if (!result.skipped.empty()) {
        std::string text(kNumbersLeftOut);
        for (const std::string& line : result.skipped)
            text += "\r" + TrimRight(line);
        Tell(ws.platform, text, "VRS", MsgIcon::Exclamation);
    }
    Tell(ws.platform, std::string(kExportWritten) + ShownName(result.exportPath.string()));
    return result;
}

}  // namespace varsen
