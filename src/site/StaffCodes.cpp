#include "site/StaffCodes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "base/Text.h"
#include "platform/Progress.h"
#include "printing/PagePrinter.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/formats/StaffTable.h"
#include "store/records/CurrentStudent.h"
#include "store/records/HistoryWalk.h"

namespace varsen {

namespace {

constexpr std::size_t kCellKeyOffset = 1;  // a cell's key is its characters 2 and 3

// Writes the table to teacher.dat and reads the file back, so the workspace
// holds what the next start will read. On a write failure the workspace
// keeps the table it had.
StaffFileChange WriteAndReload(Workspace& ws, const StaffTable& table) {
    StaffFileChange change;
    if (const int error = WriteStaffFile(table, ws.paths.WorkingDir); error != kFileOk) {
        change.message =
            "The staff list could not be saved (" + FileErrorText(error) + "); nothing was changed.";
        return change;
    }
    LoadStaffTable(ws.staff, ws.paths.WorkingDir);
    change.done = true;
    return change;
}

bool SwapCellKey(std::string& bytes, std::size_t cellStart, std::string_view oldKey,
                 std::string_view newKey) {
    // Both keys are kStaffKeyLength bytes (the caller refuses others): the
    // cell's key is compared and put in place where it stands.
    if (cellStart + kCellKeyOffset + kStaffKeyLength > bytes.size())
        return false;
    char* key = bytes.data() + cellStart + kCellKeyOffset;
    if (std::memcmp(key, oldKey.data(), kStaffKeyLength) != 0)
        return false;
    std::memcpy(key, newKey.data(), kStaffKeyLength);
    return true;
}

constexpr std::size_t kRowsPerColumn = 47;
constexpr std::array<int, 3> kColumnX{1000, 2500, 4000};
constexpr std::size_t kEntriesPerPage = kRowsPerColumn * kColumnX.size();
constexpr std::size_t kRuleLength = 80;

}  // namespace

void PrintStaffCodes(PagePrinter& page, const std::vector<std::string>& entries, std::string_view today) {
    PrintSurface& printer = page.Printer();
    for (std::size_t first = 0; first == 0 || first < entries.size(); first += kEntriesPerPage) {
        if (first > 0)
            page.PrintPageFooter(0, false);
        printer.SetFontSize(page.TitleSize());
        page.PrintCentered(" Current Active Teacher Codes" + std::to_string(entries.size()));
        printer.SetFontSize(page.BodySize());
        page.PrintCentered("printed on " + std::string(today));
        page.PrintCentered(std::string(kRuleLength, '_'));
        page.PrintLine(" ");
        for (std::size_t row = 0; row < kRowsPerColumn && first + row < entries.size(); ++row) {
            const int y = printer.Y();
            for (std::size_t column = 0; column < kColumnX.size(); ++column) {
                const std::size_t at = first + column * kRowsPerColumn + row;
                if (at >= entries.size() || at >= first + kEntriesPerPage)
                    continue;
                printer.SetPosition(kColumnX[column], y);
                printer.PrintText(entries[at]);
            }
            page.PrintLine("");
        }
    }
}

std::string StaffEntryCode(std::string_view entry) {
    return TrimRight(entry.substr(0, entry.find(kStaffExemptMark)));
}

std::vector<StaffListEntry> StaffListEntries(const StaffTable& table) {
    std::vector<StaffListEntry> entries;
    entries.reserve(table.rows.size());
    for (const StaffRow& row : table.rows) {
        std::string text = StaffEntryCode(row.code);
        if (row.code.find(kStaffExemptMark) != std::string::npos)
            text += kStaffExemptMark;
        entries.push_back({std::move(text), row.key});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const StaffListEntry& a, const StaffListEntry& b) {
        return LowerAscii(a.text) < LowerAscii(b.text);
    });
    return entries;
}

StaffFileChange ToggleStaffExempt(Workspace& ws, std::string_view key) {
    StaffTable table = ws.staff;
    auto row =
        std::find_if(table.rows.begin(), table.rows.end(), [&](const StaffRow& r) { return r.key == key; });
    if (row == table.rows.end())
        return {false, "That staff code is no longer in your staff list."};
    // The mark follows the code without blanks; without it the code is
    // padded to four again, as it was added.
    const bool exempt = row->code.find(kStaffExemptMark) != std::string::npos;
    row->code = StaffEntryCode(row->code);
    if (exempt)
        row->code.resize(std::max(row->code.size(), kStaffCodeLength), ' ');
    else
        row->code += kStaffExemptMark;
    return WriteAndReload(ws, table);
}

std::string ReservedStaffCodeMessage(std::string_view code) {
    return "\"" + std::string(code) + "\" has special meaning to the VRS software. It cannot be deleted.";
}

StaffFileChange RemoveStaffMember(Workspace& ws, std::string_view key) {
    const StaffRow* row = ws.staff.FindKey(key);
    if (!row)
        return {false, "That staff code is no longer in your staff list."};
    const std::string code = StaffEntryCode(row->code);
    if (IsReservedStaffCode(code))
        return {false, ReservedStaffCodeMessage(code)};
    StaffTable table = ws.staff;
    std::erase_if(table.rows, [&](const StaffRow& r) { return r.key == key; });
    return WriteAndReload(ws, table);
}

StaffReassignResult ReassignStaffKey(Workspace& ws, std::string_view oldKey, std::string_view newKey,
                                     Progress* progress) {
    StaffReassignResult result;
    // A reassignment to nowhere, or into itself, would re-label the school's
    // history with a key no code stands for.
    if (oldKey == newKey || !ws.staff.FindKey(oldKey) || !ws.staff.FindKey(newKey) ||
        oldKey.size() != kStaffKeyLength || newKey.size() != kStaffKeyLength) {
        result.message = "Please select a second staff code, other than the first, to take over its entries.";
        return result;
    }
    // Every record changes: no request could carry that to the publisher, so
    // only a workstation that keeps its own changes makes it.
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused)
        return result;

    TimerGuard timers(ws.Timers());
    StoreState& store = ws.store;
    // The record current before is read afresh when the rewrite is done.
    ScopedCurrentStudent borrowed(store);
    // Every record the reassignment changes goes to the disk in one change.
    JournalledChange change(ws, "Staff codes: the reassignment of the entries of key " + std::string(oldKey) +
                                    " to key " + std::string(newKey));
    int writeError = kFileOk;
    auto write = [&](RecordFile& file, long n, std::string_view bytes) {
        if (writeError == kFileOk)
            writeError = file.Write(n, bytes);
    };

    const long count = store.RecordCount;
    if (progress)
        progress->Show("Reassigning staff code entries", static_cast<int>(count));
    // The records of one student and their changed copies, kept from one
    // student to the next so that the walk allocates nothing per student.
    StudentRecord student;
    std::string bytes;
    struct ChangedExtension {
        long record = 0;
        std::string bytes;
    };
    std::vector<ChangedExtension> extensions;
    for (long n = 1; n <= count && writeError == kFileOk; ++n) {
        if (progress)
            progress->SetValue(static_cast<int>(n));
        student.Assign(store.students.View(n));
        bytes.assign(student.Bytes());
        bool studentChanged =
            SwapCellKey(bytes, StudentRecord::kRollStaffKeyPos - 1 - kCellKeyOffset, oldKey, newKey);
        studentChanged |=
            SwapCellKey(bytes, StudentRecord::kAdvisorStaffKeyPos - 1 - kCellKeyOffset, oldKey, newKey);
        // The walk reads its own copies, so the changes gather here and each
        // record is written once, after the walk.
        std::size_t changed = 0;
        HistoryWalk walk(student, store.extensions);
        while (walk.Next()) {
            const std::size_t at = walk.Index() * kHistoryCellLength;
            if (walk.Record() == HistoryWalk::kStudentRecord) {
                studentChanged |= SwapCellKey(bytes, StudentRecord::kHistoryPos - 1 + at, oldKey, newKey);
                continue;
            }
            auto it =
                std::find_if(extensions.begin(), extensions.begin() + static_cast<std::ptrdiff_t>(changed),
                             [&](const ChangedExtension& e) { return e.record == walk.Record(); });
            if (it == extensions.begin() + static_cast<std::ptrdiff_t>(changed)) {
                if (store.extensions.View(walk.Record()).substr(at + kCellKeyOffset, kStaffKeyLength) !=
                    oldKey)
                    continue;
                if (changed == extensions.size())
                    extensions.emplace_back();
                it = extensions.begin() + static_cast<std::ptrdiff_t>(changed++);
                it->record = walk.Record();
                it->bytes.assign(store.extensions.View(walk.Record()));
            }
            SwapCellKey(it->bytes, at, oldKey, newKey);
        }
        if (walk.ChainDamaged())
            ++result.damagedChains;
        if (studentChanged) {
            write(store.students, n, bytes);
            ++result.studentsWritten;
        }
        std::sort(extensions.begin(), extensions.begin() + static_cast<std::ptrdiff_t>(changed),
                  [](const ChangedExtension& a, const ChangedExtension& b) { return a.record < b.record; });
        for (std::size_t i = 0; i < changed; ++i) {
            write(store.extensions, extensions[i].record, extensions[i].bytes);
            ++result.extensionsWritten;
        }
    }

    // Then every extension record, linked or not, up to the last used one.
    const long last =
        std::min(ExtensionRecord(store.extensions.Read(1)).CounterValue(), store.extensions.Count());
    if (progress)
        progress->Show("Reassigning staff code entries in extension records", static_cast<int>(last));
    for (long n = 2; n <= last && writeError == kFileOk; ++n) {
        if (progress)
            progress->SetValue(static_cast<int>(n));
        // Copied only when a cell holds the old key: most records hold none.
        const std::string_view record = store.extensions.View(n);
        bool changed = false;
        for (std::size_t cell = 0; cell < kExtensionCells; ++cell) {
            const std::size_t at = cell * kHistoryCellLength;
            if (record.substr(at, kHistoryCellLength) == kEmptyHistoryCell)
                break;
            if (record.substr(at + kCellKeyOffset, kStaffKeyLength) != oldKey)
                continue;
            if (!changed)
                bytes.assign(record);
            changed |= SwapCellKey(bytes, at, oldKey, newKey);
        }
        if (changed) {
            write(store.extensions, n, bytes);
            ++result.extensionsWritten;
        }
    }
    if (progress)
        progress->Hide();
    if (writeError == kFileOk)
        writeError = change.Commit();
    if (writeError != kFileOk) {
        result.message = "The reassignment could not be written (" + change.ErrorText(writeError) +
                         "); nothing was changed. Run the reassignment again once the problem is mended.";
        return result;
    }
    ws.DataChanged = true;
    result.done = true;
    return result;
}

}  // namespace varsen
