/*
 * Turns a student's stored history into tallies, sorted list lines and a printout.
 * CountStudentSummary walks the history cells once and fills the counters,
 * BuildStudentSummaryLists turns the counters into display text with the highest count first, and
 * StudentSummaryPrintLines joins those lists under their headings for PrintStudentSummary.
 * LoadStudentSummary runs the reading, counting and list building for the current record, in that
 * order, because the lists are made from the counts alone. ShortenBoxes stands apart: it works on
 * list heights and touches no record.
 */
#include "student/StudentSummary.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "base/Text.h"
#include "base/WorkFiles.h"
#include "printing/PagePrinter.h"
#include "store/Workspace.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/Names.h"
#include "store/rules/HistoryText.h"

namespace varsen {

namespace {

// In twips, both the step by which a list shrinks and the gap that ShortenBoxes leaves between
// stacked lists.
constexpr int kLineHeight = 260;

// The 1-based position of `code` in `codes`, 0 when it is not there.
std::size_t PositionOf(std::string_view codes, char code) {
    // Counting from 1 leaves 0 free as the slot for unknown codes: in "abc", 'c' gives 3 and 'x'
    // gives 0, so the result can index a counter array directly.
    const std::size_t pos = codes.find(code);
    return pos == std::string_view::npos ? 0 : pos + 1;
}

// A stage character missing from kConsequenceCharacters lands in slot 0, which no list reads. The
// array has 17 slots, so that string must hold at most 16 characters.
void CountConsequence(StudentSummaryCounts& counts, char stage) {
    if (stage == '@')
        stage = '1';  // a non-progressive entry counts as stage 1
    counts.consequences[PositionOf(kConsequenceCharacters, stage)] += 1;
}

// The staff key is the two characters after the cell's kind. Once kSummaryStaffLimit different
// keys are stored, a new key is dropped without notice, while keys already in the list go on
// counting.
void CountStaff(StudentSummaryCounts& counts, std::string_view cell) {
    const std::string key(cell.substr(1, 2));
    for (auto& [k, n] : counts.staff) {
        if (k == key) {
            ++n;
            return;
        }
    }
    if (counts.staff.size() < kSummaryStaffLimit)
        counts.staff.emplace_back(key, 1);
}

// A sorted list box orders its lines alphabetically without regard to case;
// the summary reads it from the end.
struct SortLine {
    // It opens with a zero-padded count, so that comparing text also compares numbers: "012 x"
    // sorts after "003 y", whereas a blank-padded or bare number would depend on its width.
    std::string key;   // what the box sorts: the count and the rest
    std::string text;  // what the list shows
};

// Sorts ascending and then reads backwards, which puts high counts first and reverses the alphabet
// within equal counts: "003 a", "012 c", "003 b" come out as the texts of "012 c", "003 b", "003
// a". Both fields of a SortLine must describe the same entry, since the key is thrown away here.
std::vector<std::string> HighestFirst(std::vector<SortLine> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const SortLine& a, const SortLine& b) {
        const std::string la = LowerAscii(a.key), lb = LowerAscii(b.key);
        // Keys that differ only in case fall back to a plain comparison, so their order does not
        // depend on the order in which they were added.
        return la != lb ? la < lb : a.key < b.key;
    });
    std::vector<std::string> out;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        out.push_back(it->text);
    return out;
}

// The remainder keeps the width at exactly three digits, which the sorting and the text.substr(3)
// in the administrative list rely on.
std::string ThreeDigits(int count) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", count % 1000);
    return buf;
}

}  // namespace

std::string SummaryCountText(int count) {
    std::string text = ThreeDigits(count);
    // The last digit is left out of the loop so that a zero still shows: 0 gives "  0", 7 gives "
    // 7", 40 gives " 40" and 105 stays "105".
    for (std::size_t i = 0; i + 1 < text.size() && text[i] == '0'; ++i)
        text[i] = ' ';
    return text;
}

// The kind in cell[0] decides which tallies a cell feeds; a kind without a case here changes
// nothing. The code is read from cell[3] and the stage from cell[4].
StudentSummaryCounts CountStudentSummary(const SiteState& site, const StudentRecord& student,
                                         const RecordFile& extensions) {
    StudentSummaryCounts counts;
    // One slot more than there are codes, because positions start at 1 and slot 0 takes unknown
    // codes.
    counts.infractions.assign(site.InfractionCodes.size() + 1, 0);
    counts.minors.assign(site.MinorCodes.size() + 1, 0);
    HistoryWalk walk(student, extensions);
    walk.ForEach([&](const HistoryWalk& w) {
        const std::string_view cell = w.Cell();
        // The longest reach below is cell[4], so a shorter cell is skipped before anything is read
        // from it.
        if (cell.size() < 5)
            return;
        const char code = cell[3];
        switch (cell[0]) {
            case kKindDetention:
                CountStaff(counts, cell);
                CountConsequence(counts, cell[4]);
                counts.infractions[PositionOf(site.InfractionCodes, code)] += 1;
                break;
            // A further infraction adds its code alone; staff member and consequence are counted
            // for the detention kind, not here.
            case kKindFurtherInfraction:
                counts.infractions[PositionOf(site.InfractionCodes, code)] += 1;
                break;
            case kKindMinor:
                // Set even when the code is unknown to the site, so the minors heading can appear
                // above an empty list.
                counts.showMinors = true;
                CountStaff(counts, cell);
                counts.minors[PositionOf(site.MinorCodes, code)] += 1;
                break;
            case kKindFurtherMinor:
                counts.showMinors = true;
                counts.minors[PositionOf(site.MinorCodes, code)] += 1;
                break;
            case kKindAssignment:
                counts.showAdmin = true;
                // The letter's place in the alphabet is its slot: 'c' goes to 3, and anything but
                // a lower-case letter goes to 0.
                counts.admin[PositionOf("abcdefghijklmnopqrstuvwxyz", code)] += 1;
                CountStaff(counts, cell);
                CountConsequence(counts, cell[4]);
                break;
            default:
                break;
        }
    });
    return counts;
}

// The counts must come from the same site state, because the counter vectors are indexed by
// positions in its code strings.
StudentSummaryLists BuildStudentSummaryLists(const SiteState& site, const std::filesystem::path& workingDir,
                                             const StaffTable& staff, const StudentSummaryCounts& counts) {
    StudentSummaryLists lists;
    {
        std::vector<SortLine> lines;
        for (const auto& [key, n] : counts.staff) {
            // The two-character key is replaced by the staff code before sorting, so equal counts
            // are ordered by the code the user sees.
            const std::string code = LookUpStaff(staff, key, StaffLookup::KeyToCode);
            lines.push_back({ThreeDigits(n) + " " + code, SummaryCountText(n) + " " + code});
        }
        lists.staff = HighestFirst(std::move(lines));
    }
    auto byCode = [&](std::string_view codes, const std::vector<int>& n, char kind) {
        std::vector<SortLine> lines;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // Skips past slot 0, so code i of the string reads counter i + 1.
            const int count = n[i + 1];
            if (count <= 0)
                continue;
            // A minimal history cell: the kind, two blanks where the staff key would stand, and
            // the code at index 3, the place CountStudentSummary reads it from.
            const std::string entry = std::string(1, kind) + "  " + codes[i];
            // The key carries the code character, not its description, so equal counts are ordered
            // by code.
            lines.push_back({ThreeDigits(count) + " " + codes[i],
                             SummaryCountText(count) + " " + DescribeHistoryCode(site, workingDir, entry)});
        }
        return HighestFirst(std::move(lines));
    };
    lists.infractions = byCode(site.InfractionCodes, counts.infractions, kKindDetention);
    if (counts.showMinors)
        lists.minors = byCode(site.MinorCodes, counts.minors, kKindMinor);
    if (counts.showAdmin) {
        std::vector<SortLine> lines;
        for (int i = 1; i <= 26; ++i) {
            const int count = counts.admin[static_cast<std::size_t>(i)];
            if (count <= 0)
                continue;
            const std::string entry = std::string("A  ") + static_cast<char>('a' + i - 1);
            const std::string text =
                SummaryCountText(count) + "  " + DescribeHistoryCode(site, workingDir, entry);
            // Cuts the three-character blanked count off the text and puts the zero-padded one in
            // its place. Unlike the infraction lists, equal counts are therefore ordered by
            // description.
            lines.push_back({ThreeDigits(count) + text.substr(3), text});
        }
        lists.admin = HighestFirst(std::move(lines));
    }
    {
        std::vector<SortLine> lines;
        // Starts at 1, which leaves out slot 0 with its unknown stages.
        for (int i = 1; i <= 16; ++i) {
            const int count = counts.consequences[static_cast<std::size_t>(i)];
            if (count <= 0)
                continue;
            const std::string step = i <= 7 ? "[step " + std::to_string(i) + "] " : std::string("[admin.] ");
            // Shared by key and text, so that they differ only in how the count is padded. With
            // equal counts the reversed order puts "[step 5]" before "[step 2]", and both before
            // "[admin.]".
            const std::string rest = " " + step + GetConsequenceName(site, i);
            lines.push_back({ThreeDigits(count) + rest, SummaryCountText(count) + rest});
        }
        lists.consequences = HighestFirst(std::move(lines));
    }
    return lists;
}

// The flags, not the lists' sizes, decide whether the minor and administrative sections appear; a
// shown section keeps its heading even with no lines below it.
std::vector<std::string> StudentSummaryPrintLines(const StudentSummaryPrint& labels,
                                                  const StudentSummaryLists& lists, bool showMinors,
                                                  bool showAdmin) {
    std::vector<std::string> out{" ", "Individual Student Summary", labels.name, " ",
                                 labels.infractionsLabel};
    auto add = [&out](const std::vector<std::string>& lines) {
        out.insert(out.end(), lines.begin(), lines.end());
    };
    add(lists.infractions);
    if (showMinors) {
        out.insert(out.end(), {" ", labels.minorsLabel});
        add(lists.minors);
    }
    if (showAdmin) {
        out.insert(out.end(), {" ", labels.adminLabel});
        add(lists.admin);
    }
    out.insert(out.end(), {" ", labels.consequencesLabel});
    add(lists.consequences);
    out.insert(out.end(), {" ", labels.staffLabel});
    add(lists.staff);
    return out;
}

// Works on its own copy of the heights. With firstTop 1000, infractions 2000, consequences 1000,
// both other lists hidden and formHeight 4000, the bottom plus 260 is 4520 against a limit of
// 3740. Three steps take infractions to 1220 and the sum to exactly 3740, which fits.
SummaryBoxes ShortenBoxes(SummaryBoxes h, bool showMinors, bool showAdmin, int firstTop, int formHeight) {
    auto consequenceBottom = [&] {
        int top = firstTop + h.infractions + kLineHeight;
        if (showMinors)
            top += h.minors + kLineHeight;
        if (showAdmin)
            top += h.admin + kLineHeight;
        return top + h.consequences;
    };
    // Each pass takes something off a positive height or breaks out, so the loop ends even when
    // the form is too low for the headings alone.
    while (consequenceBottom() + kLineHeight > formHeight - kLineHeight) {
        // The tallest shown list; on equal heights the first of this order.
        std::vector<int*> order;
        if (showMinors)
            order.push_back(&h.minors);
        order.push_back(&h.infractions);
        order.push_back(&h.consequences);
        if (showAdmin)
            order.push_back(&h.admin);
        int* tallest = order.front();
        // The strict comparison keeps the earlier box on a tie, which makes the order of the
        // push_back calls the tie-breaking rule.
        for (int* box : order) {
            if (*box > *tallest)
                tallest = box;
        }
        if (*tallest <= 0)
            break;  // nothing left to shrink
        *tallest = std::max(0, *tallest - kLineHeight);
    }
    return h;
}

StudentSummary LoadStudentSummary(Workspace& ws) {
    StudentSummary summary;
    if (ws.store.CurrentRecordNumber <= 0)
        return summary;
    // Replaces whatever CurrentStudent held with the record as read from the store, so edits not
    // yet written would be lost here.
    ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(ws.store.CurrentRecordNumber));
    summary.loaded = true;
    summary.name = NameToFirstLast(ws.store.CurrentStudent.StudentName());
    summary.counts = CountStudentSummary(ws.site, ws.store.CurrentStudent, ws.store.extensions);
    summary.lists = BuildStudentSummaryLists(ws.site, ws.paths.WorkingDir, ws.staff, summary.counts);
    return summary;
}

// Room is asked before a line is printed, so a page is ended only when another line needs the next
// one. The document is ended once, after the loop, even for an empty list.
void PrintStudentSummary(PagePrinter& page, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!page.Room())
            page.EndPageOrDoc(false);
        page.PrintLine(line);
    }
    page.Printer().EndDocument();
}

}  // namespace varsen
