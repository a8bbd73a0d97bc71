#include "printing/ClearSlips.h"

#include <cstdint>
#include <optional>
#include <string>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/ConsequenceDialogs.h"
#include "entry/ConsequenceEngine.h"
#include "printing/SlipList.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"

namespace varsen {

namespace {

constexpr char kClearSlipsNonProgressiveOwed = '\\';
constexpr char kNonProgressiveServed = '/';
constexpr char kFreeFlagSlot = '?';
constexpr char kFreeHistoryCell = '/';
constexpr char kCreditStateOption = 'h';
constexpr std::size_t kStageDigit = 4;  // the stage digit of a detention cell

bool PassedOver(const StudentRecord& student) {
    const std::string name = student.StudentName();
    return name.starts_with("Zyyy") || name.starts_with("zzz");
}

// The highest stage bit of the student's mask, 2^7 down to 2^1; 2^1 when none is set.
int TopStageBit(const StudentRecord& student) {
    const int mask = student.ConsequenceMask();
    for (int bit = 1 << 7; bit > 1; bit >>= 1) {
        if (mask & bit)
            return bit;
    }
    return 2;
}

// The stage digit of the newest detention cell; nullopt when a free cell or
// the history's end comes first.
std::optional<int> NewestDetentionStage(const StudentRecord& student) {
    for (std::size_t i = 0; i < kHistoryCells; ++i) {
        const std::string cell = student.Cell(i);
        if (cell[0] == kFreeHistoryCell)
            return std::nullopt;
        if (cell[0] == kKindDetention) {
            const char digit = cell[kStageDigit];
            if (digit < '0' || digit > '7')
                return std::nullopt;
            return digit - '0';
        }
    }
    return std::nullopt;
}

bool AutoFreshStartsOn(const Workspace& ws) {
    const std::string value = LowerAscii(TrimBlanks(ws.settings.AutoFreshStart));
    return value == "on" || value == "yes";
}

enum class RecordChange { None, Write, FreshStart };

// Applies the clearing rules to the current student's buffer and says what
// has to be written.
RecordChange ClearOne(Workspace& ws, bool freshStartsOn, ClearSlipsResult& result) {
    StudentRecord& student = ws.store.CurrentStudent;
    RecordChange change = RecordChange::None;

    std::string marks = student.StageMarks();
    if (const std::size_t at = marks.find(kClearSlipsNonProgressiveOwed); at != std::string::npos) {
        marks[at] = kNonProgressiveServed;
        student.SetStageMarks(marks);
        change = RecordChange::Write;
    }

    const int consequence = student.ConsequenceByte();
    if (consequence & ws.settings.AutoStageMask) {
        // A credit-mask stage: listed again, starred, without a new slip.
        std::string flags = student.Flags();
        if (flags.find(kClearedSlipMarker) == std::string::npos) {
            if (const std::size_t free = flags.find(kFreeFlagSlot); free != std::string::npos) {
                flags[free] = kClearedSlipMarker;
                student.SetFlags(flags);
                ++result.repeatMarked;
                change = RecordChange::Write;
            }
        }
        return change;
    }
    if ((consequence & 1) == 0)
        return change;

    // The consequence counts as served whatever the history holds; only the
    // fresh start depends on the newest detention cell.
    bool freshStart = false;
    if (freshStartsOn) {
        if (const std::optional<int> stage = NewestDetentionStage(student))
            freshStart = (1 << *stage) == TopStageBit(student);
    }
    if (ws.settings.SpecialRequest.find(kCreditStateOption) != std::string::npos)
        student.SetSlipState(static_cast<std::uint8_t>(student.SlipState() & ws.settings.AutoStageMask));
    student.SetConsequenceByte(static_cast<std::uint8_t>(consequence & ~1));
    ++result.credited;
    if (freshStart) {
        ++result.freshStarts;
        return RecordChange::FreshStart;
    }
    return RecordChange::Write;
}

// What the start that finishes a clearing the program was stopped in tells.
std::string FinishedClearingText(const ClearSlipsResult& result) {
    return "The program stopped while it was clearing the detention slips. The clearing was completed "
           "when the program started again: " +
           std::to_string(result.credited) + " students were credited with the consequence they owed (" +
           std::to_string(result.freshStarts) + " of them given a fresh start), " +
           std::to_string(result.repeatMarked) +
           " were marked to be listed again, and the slip list was marked done. There is no need to clear "
           "the slips again.";
}

void TellWriteFailure(Workspace& ws, long recordNumber, const std::string& why) {
    Tell(ws.platform,
         "Record" + NumberText(recordNumber) + " could not be written (" + why +
             "), so the clearing stopped there.",
         ws.settings.SchoolName, MsgIcon::Exclamation);
}

}  // namespace

ClearSlipsResult ClearDetentionSlips(Workspace& ws) {
    ClearSlipsResult result;
    // Every record changes and no request carries the change: a workstation
    // that does not keep its own changes makes none.
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        result.status = ClearSlipsStatus::Refused;
        return result;
    }
    if (Ask(ws.platform, {std::string(kClearSlipsQuestion), ws.settings.SchoolName, MsgButtons::YesNo,
                          MsgIcon::Question, 0}) != MsgAnswer::Yes) {
        result.status = ClearSlipsStatus::Cancelled;
        return result;
    }
    if (ReadSlipList(ws.paths.WorkingDir).Cleared() &&
        Ask(ws.platform, {std::string(kSlipsAlreadyClearedQuestion), ws.settings.SchoolName,
                          MsgButtons::OkCancel, MsgIcon::Question, 0}) != MsgAnswer::Ok) {
        result.status = ClearSlipsStatus::Cancelled;
        return result;
    }

    // The credits and the list marked "done" are one change: the list of the
    // students to credit stands until the whole clearing is written.
    JournalledChange change(ws, "Clear slips: the clearing of the detention slips");
    change.Rewrite(kSlipListFile, {std::string(kSlipsClearedMark)});

    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kClearingSlipsCaption), static_cast<int>(ws.store.RecordCount));
    ws.Timers().StopNetworkTimers();
    const bool freshStartsOn = AutoFreshStartsOn(ws);
    const std::string freshEntry = FreshStartEntry(ws.dates.dj);
    ScopedCurrentStudent borrowed(ws.store);
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        if (progress)
            progress->SetValue(static_cast<int>(n));
        borrowed.MakeCurrent(n);
        if (PassedOver(ws.store.CurrentStudent))
            continue;
        const RecordChange change = ClearOne(ws, freshStartsOn, result);
        if (change == RecordChange::None)
            continue;
        if (change == RecordChange::FreshStart) {
            // Spills a full history first; writes the record.
            const HistoryResult put = PutHistoryCell(CurrentStudentTarget(ws.store), ws.Timers(), freshEntry);
            if (!put.Ok()) {
                if (put.added == 0) {
                    // The entry is not in: the credit is written all the same.
                    if (const int error = WriteCurrentRecord(ws); error != kFileOk) {
                        TellWriteFailure(ws, n, FileErrorText(error));
                        result.status = ClearSlipsStatus::FileError;
                        break;
                    }
                }
                TellWriteFailure(ws, n, put.message.empty() ? FileErrorText(put.fileError) : put.message);
                result.status = ClearSlipsStatus::FileError;
                break;
            }
        } else if (const int error = WriteCurrentRecord(ws); error != kFileOk) {
            TellWriteFailure(ws, n, FileErrorText(error));
            result.status = ClearSlipsStatus::FileError;
            break;
        }
    }
    if (progress)
        progress->Hide();
    // A clearing that stopped at a record keeps what it did up to there, and
    // the list says "done" as it always has: a second clearing credits the rest.
    change.TellWhenFinished(FinishedClearingText(result));
    if (const int error = change.Commit(); error != kFileOk) {
        Tell(ws.platform,
             "The clearing could not be written (" + change.ErrorText(error) + "); nothing was cleared.",
             ws.settings.SchoolName, MsgIcon::Exclamation);
        return {ClearSlipsStatus::FileError};
    }
    return result;
}

}  // namespace varsen
