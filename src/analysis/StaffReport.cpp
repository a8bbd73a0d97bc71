#include "analysis/StaffReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>

#include "analysis/AnalysisScan.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "printing/Printout.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/RecordLookup.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/rules/HistoryText.h"

namespace varsen {

namespace {

// Print positions from the left margin.
constexpr int kNameX = 1000;
constexpr int kDateX = 1200;
constexpr int kTypeX = 2000;
constexpr int kTextX = 3500;
constexpr int kHeaderTop = 720;
// An entry is not begun this close to the page body's bottom.
constexpr int kEntryRoom = 1300;

constexpr std::string_view kContinuedNext = "Report continued next page";
constexpr std::string_view kContinuedFrom = "continued from previous page";
const std::string kNoDate(5, ' ');  // a further item of the entry above
const std::string kNoType(9, ' ');
const std::string kAssignmentType = "Adm. Assign.";
const std::string kContactType = "Contact";
constexpr std::string_view kSlipsMayBeLess = "(number of items checked, number of slips may be less)";

// The days two letters of a cell can name, whatever the letters.
constexpr int kLowestDay = -kDayCodeBase;
constexpr int kHighestDay = 26 * 255 - kDayCodeBase;

std::size_t ByteIndex(char c) {
    return static_cast<unsigned char>(c);
}

// One tally: the total, and a counter per code of its list (code k at k).
// Sized from the list loaded, however long it is; a table by byte gives each
// code its counter (the first of a code listed twice, as a search would).
class Tally {
public:
    explicit Tally(std::string_view codes) : counts_(codes.size() + 1, 0) {
        for (std::size_t k = codes.size(); k > 0; --k)
            counterOf_[ByteIndex(codes[k - 1])] = k;
    }
    // The total, and the code's counter when the code is in the list.
    void Add(char code) {
        ++counts_[0];
        if (const std::size_t k = counterOf_[ByteIndex(code)]; k != 0)
            ++counts_[k];
    }
    int Total() const { return counts_[0]; }
    int Count(std::size_t k) const { return counts_[k]; }

private:
    std::array<std::size_t, 256> counterOf_{};  // 0: no counter of its own
    std::vector<int> counts_;
};

std::string Count4(int count) {
    const std::string digits = std::to_string(count);
    return digits.size() >= 4 ? digits : std::string(4 - digits.size(), ' ') + digits;
}

// The texts every member's pages repeat, each worked out once a run and then
// found by table: the date of each day an entry line shows, the text of each
// kind and code (an assignment's for its consequence and level too), and the
// words of the type column.
class StaffReportTexts {
public:
    StaffReportTexts(Workspace& ws, const StaffReportJob& job)
        : ws_(ws),
          detentionType_(HasOption('i') ? "Infraction" : "Detention"),
          printedLine_("Staff report, printed " + ws.dates.dt),
          crossReferenceLine_(job.xref ? " Cross Reference to: " +
                                             NameToFirstLast(RemoveFirstComma(job.student.listed))
                                       : std::string()),
          firstDay_(std::max(job.fromDay, kLowestDay)),
          dates_(static_cast<std::size_t>(std::max(0, std::min(job.toDay, kHighestDay) - firstDay_ + 1))),
          dated_(dates_.size(), false) {
        for (std::size_t i = 0; i < kConsequenceCharacters.size(); ++i)
            consequenceRow_[ByteIndex(kConsequenceCharacters[i])] = i + 1;
    }

    bool HasOption(char letter) const {
        return ws_.settings.SpecialRequest.find(letter) != std::string::npos;
    }

    const std::string& DetentionType() const { return detentionType_; }
    const std::string& PrintedLine() const { return printedLine_; }
    const std::string& CrossReferenceLine() const { return crossReferenceLine_; }
    const std::string& MinorType() const { return ws_.site.MinorTypeText; }

    std::string Describe(std::string_view cell) const {
        return DescribeHistoryCode(ws_.site, ws_.paths.WorkingDir, cell);
    }

    const std::string& ContactText(char digit) const {
        static const std::string none;
        if (digit < '1' || digit > '9')
            return none;
        return ws_.settings.ContactTypes[static_cast<std::size_t>(digit - '0')];
    }

    // The text of an entry's item ("D", "M", "T", "m" or "A" cells).
    const std::string& EntryText(std::string_view cell) {
        const std::string*& text = EntrySlot(cell);
        if (!text)
            text = &kept_.emplace_back(cell[0] == kKindAssignment ? AssignmentText(cell) : Describe(cell));
        return *text;
    }

    // The date of a day as an entry line shows it.
    const std::string& ShortDate(int day) {
        const std::size_t at = static_cast<std::size_t>(day - firstDay_);
        if (day < firstDay_ || at >= dates_.size()) {
            outside_ = DateText(day);
            return outside_;
        }
        if (!dated_[at]) {
            dates_[at] = DateText(day);
            dated_[at] = true;
        }
        return dates_[at];
    }

private:
    std::string DateText(int day) const {
        return ConvertDateCode(ws_.dates, EncodeDayNumber(day), Today(ws_)).substr(0, 5);
    }

    std::string AssignmentText(std::string_view cell) const {
        const std::size_t row = consequenceRow_[ByteIndex(cell[4])];
        const std::string consequence =
            row == 0 ? std::string() : GetConsequenceName(ws_.site, static_cast<int>(row));
        return consequence + "/" + Describe(cell) + "/VR" + cell[5];
    }

    // An infraction's or minor's text follows its code alone; an assignment's
    // also its consequence and level, in a table of its own for each code.
    const std::string*& EntrySlot(std::string_view cell) {
        const std::size_t code = ByteIndex(cell[3]);
        switch (cell[0]) {
            case kKindDetention:
            case kKindFurtherInfraction:
                return infractions_[code];
            case kKindMinor:
            case kKindFurtherMinor:
                return minors_[code];
            default:
                break;
        }
        std::size_t& table = assignmentTable_[code];
        if (table == 0) {
            assignments_.emplace_back((kConsequenceCharacters.size() + 1) * 256, nullptr);
            table = assignments_.size();
        }
        return assignments_[table - 1][consequenceRow_[ByteIndex(cell[4])] * 256 + ByteIndex(cell[5])];
    }

    Workspace& ws_;
    const std::string detentionType_;
    const std::string printedLine_;
    const std::string crossReferenceLine_;
    const int firstDay_;
    std::vector<std::string> dates_;  // from firstDay_ on
    std::vector<bool> dated_;
    std::string outside_;
    std::array<std::size_t, 256> consequenceRow_{};  // 0: no consequence character
    std::deque<std::string> kept_;                   // every entry text, never moved
    std::array<const std::string*, 256> infractions_{}, minors_{};
    std::array<std::size_t, 256> assignmentTable_{};  // 0: none yet, else its place + 1
    std::vector<std::vector<const std::string*>> assignments_;
};

// The report of one staff member, page by page.
class StaffPrintout {
public:
    StaffPrintout(Workspace& ws, PagePrinter& page, const StaffReportJob& job, StaffReportTexts& texts,
                  std::string code)
        : ws_(ws),
          page_(page),
          printer_(page.Printer()),
          job_(job),
          texts_(texts),
          code_(std::move(code)),
          key_(LookUpStaff(ws.staff, code_, StaffLookup::CodeToKey)),
          t_(ws.site.MinorCodes),
          d_(ws.site.InfractionCodes),
          a_(ws.site.DirectCodes) {}

    void Begin() {
        PlanKinds();
        page_.PrintLine("");
        page_.BeginSlipPage();
        Header(false);
    }

    void NewStudent() {
        nameLinePrinted_ = false;
        studentDone_ = false;
    }

    const std::string& Key() const { return key_; }

    // One cell of the member's own key, newest first, of the student whose
    // name line is `listedName`. The items of an entry line share the line's
    // y, read once: printing without line end keeps it.
    void Cell(const std::string& listedName, std::string_view cell, int day) {
        if (studentDone_)
            return;
        int y = printer_.Y();
        if (y > page_.Bottom() - kEntryRoom) {
            printer_.SetBold(false);
            ContinuedNextPage();
            printer_.SetBold(false);
            Header(nameLinePrinted_);
            y = printer_.Y();
        }
        if (day > job_.toDay)
            return;
        if (day < job_.fromDay) {
            studentDone_ = true;
            return;
        }
        const KindPlan& plan = plans_[ByteIndex(cell[0])];
        const char code = cell[3];
        if (plan.tally)
            plan.tally->Add(code);
        if (plan.type && !nameLinePrinted_) {
            page_.PrintLine(" ");
            printer_.SetBold(true);
            printer_.SetPosition(kNameX, printer_.Y());
            printer_.PrintLine(listedName);
            printer_.SetBold(false);
            nameLinePrinted_ = true;
            y = printer_.Y();
        }
        printer_.SetPosition(kDateX, y);
        if (!plan.type)
            return;
        printer_.PrintText(plan.noDate ? kNoDate : texts_.ShortDate(day));
        Line(y, *plan.type, plan.contact ? texts_.ContactText(code) : texts_.EntryText(cell));
    }

    void End() {
        const StaffReportIncludes& in = job_.include;
        if (in.ListsEntries()) {
            ++pageNumber_;
            if (in.tally) {
                page_.PrintLine(" ");
                printer_.SetPosition(kDateX, printer_.Y());
                page_.PrintLine(kContinuedNext);
                Footer(false);
            } else {
                Footer(true);
            }
        }
        if (!in.tally)
            return;
        if (!in.ListsEntries() || in.infractions) {
            InfractionSheet();
            if (!ws_.site.MinorCodes.empty())
                MinorSheet();
        }
        if (a_.Total() > 0 && in.admins)
            DirectSheet();
    }

    // Whether the last page was begun and not ended.
    bool PageOpen() const { return pageOpen_; }

private:
    // What a cell of a kind counts and prints under the job's Include boxes,
    // worked out once, so that a cell takes one look-up by its kind.
    struct KindPlan {
        Tally* tally = nullptr;             // the tally it counts in
        const std::string* type = nullptr;  // its type column; none: no line at all
        bool noDate = false;                // a further item: blanks in the date column
        bool contact = false;               // its text is the contact type's
    };

    // Set when printing begins, since the plans point at the member's tallies.
    void PlanKinds() {
        const StaffReportIncludes& in = job_.include;
        const auto plan = [&](char kind, bool counts, bool listed, const std::string& type) -> KindPlan& {
            KindPlan& p = plans_[ByteIndex(kind)];
            p = {};
            p.tally = counts ? &TallyOf(kind) : nullptr;
            p.type = listed ? &type : nullptr;
            return p;
        };
        plan(kKindMinor, true, in.infractions, texts_.MinorType());
        plan(kKindFurtherMinor, in.infractions, in.infractions, kNoType).noDate = true;
        plan(kKindDetention, true, in.infractions, texts_.DetentionType());
        plan(kKindFurtherInfraction, in.infractions, in.infractions, kNoType).noDate = true;
        plan(kKindAssignment, in.admins, in.admins, kAssignmentType);
        plan(kKindContact, false, in.contacts, kContactType).contact = true;
    }

    Tally& TallyOf(char kind) {
        switch (kind) {
            case kKindMinor:
            case kKindFurtherMinor:
                return t_;
            case kKindDetention:
            case kKindFurtherInfraction:
                return d_;
            default:
                return a_;
        }
    }

    // The type and the text of an entry line at its y, each handed to the
    // printer as it is kept, not copied.
    void Line(int y, const std::string& type, const std::string& text) {
        printer_.SetPosition(kTypeX, y);
        printer_.PrintText(type);
        printer_.SetPosition(kTextX, y);
        printer_.PrintLine(text);
    }

    // The heading of every page; its lines are the run's kept texts.
    void Header(bool continued) {
        printer_.SetPosition(0, kHeaderTop);
        printer_.SetFontSize(page_.TitleSize());
        printer_.PrintLine(code_);
        printer_.SetFontSize(page_.BodySize());
        printer_.PrintLine(texts_.PrintedLine());
        printer_.PrintLine(job_.rangeLine);
        if (job_.xref)
            printer_.PrintLine(texts_.CrossReferenceLine());
        page_.PrintHeavyRule(0);
        printer_.SetPosition(kDateX, printer_.Y());
        if (continued)
            page_.PrintLine(kContinuedFrom);
        pageOpen_ = true;
    }

    void ContinuedNextPage() {
        page_.PrintLine(" ");
        printer_.SetPosition(kDateX, printer_.Y());
        page_.PrintLine(kContinuedNext);
        ++pageNumber_;
        Footer(false);
    }

    void Footer(bool endsDocument) {
        page_.PrintPageFooter(pageNumber_, endsDocument);
        pageOpen_ = !endsDocument;
    }

    void CountRow(int count, std::string_view text) {
        printer_.SetPosition(kDateX, printer_.Y());
        page_.PrintText(Count4(count));
        printer_.SetPosition(kTypeX, printer_.Y());
        page_.PrintLine(text);
    }

    void TotalLine(int total, std::string_view text) {
        page_.PrintLine(" ");
        printer_.SetPosition(kDateX, printer_.Y());
        page_.PrintLine(std::to_string(total) + std::string(text));
    }

    void SheetHeading(int x, std::string_view heading) {
        Header(false);
        page_.PrintLine("");
        printer_.SetPosition(x, printer_.Y());
        page_.PrintLine(heading);
    }

    void InfractionSheet() {
        const std::string& codes = ws_.site.InfractionCodes;
        SheetHeading(kNameX, "Infractions reported:");
        // The first code is the absence, which has no row.
        for (std::size_t k = 2; k <= codes.size(); ++k)
            CountRow(d_.Count(k), texts_.Describe(std::string{kKindDetention, ' ', ' ', codes[k - 1]}));
        TotalLine(d_.Total(), " Total Infractions " + std::string(kSlipsMayBeLess));
        ++pageNumber_;
        Footer(ws_.site.MinorCodes.empty());
    }

    void MinorSheet() {
        const std::string& codes = ws_.site.MinorCodes;
        const bool named = texts_.HasOption('t');
        if (named)
            SheetHeading(kNameX, ws_.site.MinorTypeText + "s Given Out:");
        else
            SheetHeading(0, "Time-Outs/Minor Infractions reported:");
        for (std::size_t k = 1; k <= codes.size(); ++k)
            CountRow(t_.Count(k), texts_.Describe(std::string{kKindMinor, ' ', ' ', codes[k - 1]}));
        TotalLine(t_.Total(),
                  (named ? " Total " + ws_.site.MinorTypeText : " Total Time outs/Minor Infractions") + "  " +
                      std::string(kSlipsMayBeLess));
        ++pageNumber_;
        Footer(true);
    }

    void DirectSheet() {
        const std::string& codes = ws_.site.DirectCodes;
        SheetHeading(0, "Administrative Assignments reported:");
        for (std::size_t k = 1; k <= codes.size(); ++k)
            CountRow(a_.Count(k), texts_.Describe(std::string{kKindAssignment, ' ', ' ', codes[k - 1]}));
        TotalLine(a_.Total(), " Total Administrative Assignments:");
        ++pageNumber_;
        Footer(true);
    }

    Workspace& ws_;
    PagePrinter& page_;
    PrintSurface& printer_;
    const StaffReportJob& job_;
    StaffReportTexts& texts_;
    std::string code_;
    std::string key_;
    Tally t_, d_, a_;
    int pageNumber_ = 0;
    bool nameLinePrinted_ = false;
    bool studentDone_ = false;
    bool pageOpen_ = false;
    std::array<KindPlan, 256> plans_{};
};

// A student with at least one cell of a member's key.
struct GatheredStudent {
    long recordNumber = 0;
    std::string listed;  // the name as its line shows it
};

// A cell of a member's key, with the student it belongs to: twelve bytes,
// since a year of a school's entries is kept at once.
struct StaffCell {
    std::uint32_t student = 0;  // in StaffEntries::students
    std::array<char, kHistoryCellLength> cell{};

    std::string_view Text() const { return {cell.data(), cell.size()}; }
};

// Every cell of the members' keys, as one walk of the school found them, in
// walk order: a member's report reads its own list as though it had walked
// the school itself.
struct StaffEntries {
    std::vector<GatheredStudent> students;
    // One list a distinct key, and an empty one for each member whose key
    // no cell can hold. A list grows in blocks: a cell is written once, never
    // moved.
    std::vector<std::deque<StaffCell>> byKey;
    std::vector<std::uint32_t> listOfMember;
    static constexpr std::uint32_t kNoList = std::numeric_limits<std::uint32_t>::max();

    const std::deque<StaffCell>& MemberCells(std::size_t member) const { return byKey[listOfMember[member]]; }
};

// The walk's visitor: each cell is sorted to its key's list by a table of
// every two-byte key.
class StaffCellGatherer {
public:
    StaffCellGatherer(StaffEntries& entries, Progress* progress, std::vector<std::uint32_t> listOfKey)
        : entries_(entries), progress_(progress), listOfKey_(std::move(listOfKey)) {}

    void Student(long n, const StudentRecord&) {
        if (progress_)
            progress_->SetValue(static_cast<int>(n));
        recordNumber_ = n;
        added_ = false;
    }
    EntryAnswer Entry(const StudentRecord& student, std::string_view cell, int) {
        if (cell.size() < kHistoryCellLength)
            return EntryAnswer::GoOn;
        const std::uint32_t list = listOfKey_[KeyIndex(cell[1], cell[2])];
        if (list == StaffEntries::kNoList)
            return EntryAnswer::GoOn;
        if (!added_) {
            entries_.students.push_back({recordNumber_, NameToLastCommaFirst(student.StudentName())});
            added_ = true;
        }
        StaffCell& found = entries_.byKey[list].emplace_back();
        found.student = static_cast<std::uint32_t>(entries_.students.size() - 1);
        std::copy_n(cell.begin(), kHistoryCellLength, found.cell.begin());
        return EntryAnswer::GoOn;
    }
    DamagedChainAnswer DamagedChain(long, const StudentRecord&, HistoryWalkEnd) {
        return DamagedChainAnswer::SkipRest;
    }

    static std::size_t KeyIndex(char first, char second) {
        return static_cast<std::size_t>(static_cast<unsigned char>(first)) << 8 |
               static_cast<unsigned char>(second);
    }

private:
    StaffEntries& entries_;
    Progress* progress_;
    std::vector<std::uint32_t> listOfKey_;
    long recordNumber_ = 0;
    bool added_ = false;
};

// Walks the school once (or only `onlyRecord`, when given; 0 reads nothing)
// for the cells of every member's key.
StaffEntries GatherStaffEntries(Workspace& ws, Progress* progress, const std::vector<std::string>& keys,
                                std::optional<long> onlyRecord) {
    StaffEntries entries;
    std::vector<std::uint32_t> listOfKey(std::size_t{1} << 16, StaffEntries::kNoList);
    for (const std::string& key : keys) {
        std::uint32_t unused = StaffEntries::kNoList;
        std::uint32_t& list =
            key.size() == kStaffKeyLength ? listOfKey[StaffCellGatherer::KeyIndex(key[0], key[1])] : unused;
        if (list == StaffEntries::kNoList) {
            list = static_cast<std::uint32_t>(entries.byKey.size());
            entries.byKey.emplace_back();
        }
        entries.listOfMember.push_back(list);
    }
    if (onlyRecord == 0)
        return entries;
    AnalysisScanOptions options;
    options.endRule = ScanEndRule::None;
    options.outOfOrderGuard = false;
    options.earlyStop = false;
    options.readInPlace = true;  // the gathering copies each cell it keeps and writes nothing
    if (onlyRecord) {
        options.skipStaffRecords = false;
        options.onlyRecord = onlyRecord;
    }
    StaffCellGatherer gatherer(entries, progress, std::move(listOfKey));
    AnalysisScanWith(ws.store.students, ws.store.RecordCount, ws.store.extensions, options, gatherer);
    return entries;
}

}  // namespace

std::vector<std::string> StaffCodesOf(const StaffTable& staff) {
    std::vector<std::string> codes;
    for (const StaffRow& row : staff.rows)
        codes.push_back(row.code);
    return codes;
}

std::vector<XrefStudent> XrefStudents(Workspace& ws) {
    std::vector<XrefStudent> students;
    AnalysisScanOptions options;
    options.endRule = ScanEndRule::None;
    options.skipStaffRecords = false;
    // Only the names are wanted: the first cell ends each history walk.
    options.fromDay = std::numeric_limits<int>::max();
    AnalysisScanVisitor visitor;
    visitor.student = [&](long n, const StudentRecord& student) {
        students.push_back({n, NameToLastCommaFirst(student.StudentName())});
    };
    AnalysisScan(ws.store.students, ws.store.RecordCount, ws.store.extensions, options, visitor);
    return students;
}

long FindXrefStudent(Workspace& ws, const XrefStudent& chosen) {
    const std::string stored = RemoveFirstComma(chosen.listed);
    const long n = chosen.recordNumber;
    if (n >= 1 && n <= ws.store.RecordCount &&
        TrimRight(StudentRecord(ws.store.students.Read(n)).StudentName()) == TrimBlanks(stored))
        return n;
    if (const long exact = FindRecordByName(ws, stored); exact != 0)
        return exact;
    return FindStudentNameQuietly(ws, stored);
}

std::string StaffRangeLine(bool wholeYear, std::string_view today, std::string_view from,
                           std::string_view to) {
    if (wholeYear)
        return "From beginning of school to " + std::string(today);
    return "From " + std::string(from) + " to " + std::string(to);
}

void PrintStaffReport(Workspace& ws, PagePrinter& page, Progress* progress, const StaffReportJob& job) {
    page.Printer().SetDocumentName(job.include.ListsEntries() ? "Staff report" : "Tally sheets");
    StaffReportTexts texts(ws, job);
    std::vector<StaffPrintout> printouts;
    printouts.reserve(job.staffCodes.size());
    for (const std::string& code : job.staffCodes)
        printouts.emplace_back(ws, page, job, texts, code);
    std::vector<std::string> keys;
    for (const StaffPrintout& printout : printouts)
        keys.push_back(printout.Key());
    // The chosen student whatever the grade; a name gone from the file
    // leaves the headers and the footers alone.
    const long onlyRecord = job.xref ? FindXrefStudent(ws, job.student) : 0;
    std::optional<StaffEntries> entries;

    bool pageOpen = false;
    for (std::size_t m = 0; m < printouts.size(); ++m) {
        StaffPrintout& printout = printouts[m];
        printout.Begin();
        if (progress)
            progress->Show("Printing report for " + job.staffCodes[m],
                           static_cast<int>(ws.store.RecordCount));
        ws.Timers().StopNetworkTimers();
        // The school is walked once, under the first member's caption, for
        // every member of the job.
        if (!entries)
            entries =
                GatherStaffEntries(ws, progress, keys, job.xref ? std::optional(onlyRecord) : std::nullopt);
        std::size_t last = std::numeric_limits<std::size_t>::max();
        for (const StaffCell& found : entries->MemberCells(m)) {
            const GatheredStudent& student = entries->students[found.student];
            if (found.student != last) {
                if (progress)
                    progress->SetValue(static_cast<int>(student.recordNumber));
                printout.NewStudent();
                last = found.student;
            }
            printout.Cell(student.listed, found.Text(), DecodeDayNumber(found.Text()));
        }
        printout.End();
        pageOpen = printout.PageOpen();
    }
    if (progress)
        progress->Hide();
    if (pageOpen)
        page.Printer().EndDocument();
    EndPrintout(ws.platform);
}

}  // namespace varsen
