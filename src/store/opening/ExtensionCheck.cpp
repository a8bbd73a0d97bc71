#include "store/opening/ExtensionCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

// Positions 1-113: the 14 cells and the "/" that ends them (or the first
// character of a link that the extension-linking repair put there).
constexpr std::size_t kCellsEnd = 113;
constexpr std::array<std::string_view, 2> kDamageTexts{"Load", "SoundUtils"};
constexpr std::size_t kBlockRuleWidth = 40;

enum class LogBlock { NoCleanCopy, EmptyCopy, Repaired, Cancelled, NotRepaired };

struct Finding {
    long n = 0;
    long rxTotal = 0;
    long extensions = 0;
    std::string label;
};

std::string Zoned(const std::string& text) {
    return PrintZoneLine({"", text});
}

// Date and time in print zones, then the further items.
std::string EventRecordLine(const Workspace& ws, std::vector<std::string> items) {
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    items.insert(items.begin(), {ShortDateText(now.date, monthFirst), LongTimeText(now.time, monthFirst)});
    return PrintZoneLine(items);
}

// Each block goes to the log in one append. The label keeps the record's own
// line end, so the log shows an empty line after it, as it always has.
int WriteBlock(Workspace& ws, LogBlock block, const Finding& f) {
    const std::string found = "Found at Start Up";
    const std::string module = Zoned(std::string(kModuleFoundTrace));
    const std::string rxTotal = Zoned("             RXtotal =" + NumberText(f.rxTotal));
    const std::string number = Zoned("    Extension Number =" + NumberText(f.n));
    const std::string count = Zoned("Number of Extensions =" + NumberText(f.extensions));
    const std::string label = Zoned(f.label);
    std::vector<std::string> lines;
    switch (block) {
        case LogBlock::NoCleanCopy:
            lines = {EventRecordLine(ws, {}),
                     Zoned(found),
                     module,
                     Zoned("No clean copy exists!"),
                     rxTotal,
                     number,
                     count,
                     label};
            break;
        case LogBlock::EmptyCopy:
            lines = {EventRecordLine(ws, {found}),
                     module,
                     Zoned("RX.dat contains empty extension"),
                     Zoned("    Extension number =" + NumberText(f.n)),
                     Zoned("Number of extensions = " + NumberText(f.extensions)),
                     label,
                     Zoned("Email prompt")};
            break;
        case LogBlock::Repaired:
            lines = {EventRecordLine(ws, {found}),
                     module,
                     Zoned("User selected repair"),
                     rxTotal,
                     number,
                     count,
                     label};
            break;
        case LogBlock::Cancelled:
            lines = {EventRecordLine(ws, {found}),
                     module,
                     Zoned("User selected CANCEL - Program terminated"),
                     label,
                     rxTotal,
                     number,
                     count};
            break;
        case LogBlock::NotRepaired:
            lines = {EventRecordLine(ws, {found}),
                     module,
                     Zoned("User selected no repair - Email Prompt"),
                     label,
                     rxTotal,
                     number,
                     count};
            break;
    }
    lines.push_back(RuleLine(kBlockRuleWidth));
    return AppendEventLines(ws, lines);
}

void AskForFiles(Workspace& ws, const std::string& label) {
    Tell(ws.platform,
         "Please email a copy of the files 'maindata.dat', 'extend.dat' and 'Log.dat' to " +
             ws.support.Email + " ASAP",
         label, MsgIcon::Critical);
}

MsgAnswer AskToRepair(Workspace& ws, const std::string& label) {
    return Ask(ws.platform, {std::string("An error was found in a student record. A clean copy of "
                                         "the same record has been found.") +
                                 " Would you like to repair this record now?",
                             label, MsgButtons::YesNoCancel, MsgIcon::Exclamation, 0});
}

}  // namespace

bool IsDamagedExtension(std::string_view bytes) {
    // Every damage text has "o" second, a letter the cells seldom hold (their
    // kinds and day codes are capitals), so the search goes from each "o"
    // that can follow a text's first letter within the cells.
    static_assert(kDamageTexts[0][1] == 'o' && kDamageTexts[1][1] == 'o');
    const std::string_view window = bytes.substr(0, kCellsEnd + 1);
    for (std::size_t o = window.find('o', 1); o != std::string_view::npos; o = window.find('o', o + 1)) {
        const std::string_view from = bytes.substr(o - 1);
        for (std::string_view text : kDamageTexts) {
            if (from.starts_with(text))
                return true;
        }
    }
    // The cells readers take, each looked at as one 8-byte word: a byte below
    // 32 leaves its high bit set in (word - 32 in every byte) & ~word, and
    // only such a byte can (a borrow it starts may mark a byte above it too,
    // which does not change the answer).
    static_assert(kHistoryCellLength == sizeof(std::uint64_t));
    constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    for (std::size_t i = 0; i < kExtensionCells && (i + 1) * kHistoryCellLength <= bytes.size(); ++i) {
        const char* cell = bytes.data() + i * kHistoryCellLength;
        const auto first = static_cast<unsigned char>(cell[0]);
        if (first == '/' || first <= ' ')
            break;
        std::uint64_t word = 0;
        std::memcpy(&word, cell, sizeof word);
        if (((word - kSpaces) & ~word & kHighBits) != 0)
            return true;
    }
    return false;
}

bool IsLostExtension(std::string_view bytes) {
    return bytes.size() < kExtensionRecordLength ||
           bytes.substr(0, kExtensionRecordLength).find('\0') != std::string_view::npos;
}

bool IsDamagedExtension(const ExtensionRecord& record) {
    return IsDamagedExtension(std::string_view(record.Bytes()));
}

std::string ExtensionOwnerLabel(const ExtensionRecord& record) {
    const std::string& bytes = record.Bytes();
    const std::size_t slash = bytes.find('/');
    if (slash == std::string::npos)
        return std::string(kExtensionErrorText);
    return bytes.substr(slash + 1);
}

ExtensionCheckOutcome VerifyExtensions(Workspace& ws) {
    if (!FileExistsCi(ws.paths.WorkingDir, kEventLogFile))
        AppendEventLines(ws, {EventRecordLine(ws, {"Log Created at Start Up"}), RuleLine(kBlockRuleWidth)});

    // Any error from here on drops the clean copy; the next opening builds it
    // afresh from every record that is not damaged.
    const auto rxPath = ws.WorkFile(kCleanExtensionFile);
    RecordFile rx;
    auto dropCopy = [&]() {
        rx.Close();
        std::error_code ec;
        std::filesystem::remove(rxPath, ec);
        return ExtensionCheckOutcome::RebuildNextTime;
    };
    RecordFile& ext = ws.store.extensions;
    if (!ext.IsOpen() || rx.Open(rxPath, kExtensionRecordLength) != kFileOk)
        return dropCopy();

    const long extensions = ExtensionRecord(ext.Read(1)).CounterValue();
    const long rxTotal = ExtensionRecord(rx.Read(1)).CounterValue();
    // The records of the clean copy that differ are gathered into runs of
    // neighbours, each written in one call: the first opening copies the
    // whole file in a few large writes. The copy's counter (record 1) is
    // written after the records it counts, and the copy is put on disk once.
    std::string run;
    long runStart = 0;
    std::string counter;
    bool copied = false;
    auto putRun = [&]() {
        if (run.empty())
            return true;
        copied = true;
        const bool ok = rx.WriteRecords(runStart, run) == kFileOk;
        run.clear();
        return ok;
    };
    auto putCopy = [&]() {
        if (!putRun())
            return false;
        if (!counter.empty()) {
            copied = true;
            if (rx.Write(1, counter) != kFileOk)
                return false;
        }
        return !copied || rx.Flush() == kFileOk;
    };
    constexpr std::size_t kRunBytes = std::size_t{1} << 20;
    // A record past the end of the extension file reads as code 0; copying
    // that would wipe out the clean copy of a record the file lost.
    const long last = std::min(extensions, ext.Count());
    for (long n = 1; n <= last; ++n) {
        // Read in place; only a damaged record is taken out as a copy.
        std::string_view bytes = ext.View(n);
        // A record that lost bytes is the chain mend's, which puts it back
        // from RX.dat as it stands now: copying it would wipe that out.
        if (IsLostExtension(bytes))
            continue;
        if (IsDamagedExtension(bytes)) {
            const Finding f{n, rxTotal, extensions, ExtensionOwnerLabel(ExtensionRecord(bytes))};
            if (rxTotal < n) {
                if (WriteBlock(ws, LogBlock::NoCleanCopy, f) != kFileOk)
                    return dropCopy();
                AskForFiles(ws, f.label);
                continue;
            }
            const ExtensionRecord copy(rx.Read(n));
            if (copy.Code(1) <= ' ') {
                if (WriteBlock(ws, LogBlock::EmptyCopy, f) != kFileOk)
                    return dropCopy();
                AskForFiles(ws, f.label);
                continue;
            }
            const MsgAnswer answer = AskToRepair(ws, f.label);
            if (answer == MsgAnswer::Cancel) {
                WriteBlock(ws, LogBlock::Cancelled, f);
                putCopy();
                rx.Close();
                return ExtensionCheckOutcome::Cancelled;
            }
            if (answer != MsgAnswer::Yes) {
                if (WriteBlock(ws, LogBlock::NotRepaired, f) != kFileOk)
                    return dropCopy();
                AskForFiles(ws, f.label);
                continue;
            }
            if (ext.Write(n, copy.Bytes()) != kFileOk || WriteBlock(ws, LogBlock::Repaired, f) != kFileOk)
                return dropCopy();
            bytes = ext.View(n);
        }
        // Refresh the clean copy, writing only where it differs.
        if (rx.View(n) == bytes)
            continue;
        if (n == 1) {
            counter = bytes;
            continue;
        }
        if (!run.empty() && (runStart + static_cast<long>(run.size() / kExtensionRecordLength) != n ||
                             run.size() >= kRunBytes)) {
            if (!putRun())
                return dropCopy();
        }
        if (run.empty()) {
            runStart = n;
            // Taken once, at its largest: a run grown by doubling copies what it holds.
            run.reserve(kRunBytes + kExtensionRecordLength);
        }
        run += bytes;
    }
    if (!putCopy())
        return dropCopy();
    rx.Close();
    return ExtensionCheckOutcome::Checked;
}

}  // namespace varsen
