#include "entry/ConsequenceEngine.h"

#include <cstdint>
#include <string>

#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/records/HistoryWalk.h"

namespace varsen {

namespace {

constexpr char kNonProgOwed = '\\';
constexpr char kCappedMark = '+';
constexpr char kFreeFlagSlot = '?';
constexpr char kSlipReminderOption = 'h';

// One step up the ladder of stage values: 1 -> 3 -> 7 -> 15 -> ... -> 191,
// each adding the next stage bit; from 191 on the top stage bit is added again.
int StepUp(int v) {
    if ((v & kOwedBit) == 0)
        v += 1;
    if (v >= 63)
        return v + 64;
    if (v >= 31)
        return v + 32;
    if (v >= 15)
        return v + 16;
    if (v >= 7)
        return v + 8;
    if (v >= 3)
        return v + 4;
    if (v >= 1)
        return v + 2;
    return v;
}

// After an absence the consequence is owed again, unless the entries up to
// and including the newest detention ("D") mark it non-progressive ("@").
// Only the record's own cells count: a detention older than 22 cells no
// longer decides anything.
int ReopenAfterAbsence(const Workspace& ws, int v) {
    if ((v & kOwedBit) == 0)
        v += 1;
    HistoryWalkOptions ownCells;
    ownCells.followLinks = false;
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions, ownCells);
    while (walk.Next()) {
        std::string_view cell = walk.Cell();
        const bool detention = cell.front() == 'D';
        // The last cell counts only when it is the detention itself.
        if (walk.Index() == kHistoryCells - 1 && !detention)
            break;
        if (cell.find('@') != std::string_view::npos && (v & kOwedBit) != 0)
            v -= 1;
        if (detention)
            break;
    }
    return v;
}

void SetStageMark(StudentRecord& student, std::size_t index, char mark) {
    std::string marks = student.StageMarks();
    marks[index] = mark;
    student.SetStageMarks(marks);
}

void FreeClearedSlipMarker(StudentRecord& student) {
    std::string flags = student.Flags();
    std::size_t at = flags.find(kClearedSlipMarker);
    if (at == std::string::npos)
        return;
    flags[at] = kFreeFlagSlot;
    student.SetFlags(flags);
}

}  // namespace

int TickleStatus(Workspace& ws, std::string_view kind) {
    StudentRecord& student = ws.store.CurrentStudent;
    int v = student.ConsequenceByte();

    if (kind == kTickleNonProg) {
        SetStageMark(student, 0, kNonProgOwed);
        FreeClearedSlipMarker(student);
        return 0;
    }
    if (kind == kTickleProg) {
        v = StepUp(v);
    } else if (kind == kTickleAbsent) {
        v = ReopenAfterAbsence(ws, v);
    }

    // Only the stage bits of the mask count: bit 0 is the owed bit, no stage, so
    // it never widens the cap; this also keeps the capped value m + 1 within a byte.
    const int m = student.ConsequenceMask() & kStageBits;
    if (v > m) {
        SetStageMark(student, 1, kCappedMark);
        v = m + 1;
    }
    int x = v - 1;
    if (x < 1)
        return v;
    // Move up to the lowest stage the student may be given; x <= m, so this
    // ends at the latest when x's top bit reaches m's.
    while ((x & m) == 0)
        x *= 2;
    v = x + 1;
    student.SetConsequenceByte(static_cast<std::uint8_t>(v));

    if (ws.settings.SpecialRequest.find(kSlipReminderOption) != std::string::npos) {
        student.SetSlipState(
            static_cast<std::uint8_t>((ws.settings.AutoStageMask & student.SlipState()) | v));
    }
    FreeClearedSlipMarker(student);
    return v;
}

void AbsentYesterday(Workspace& ws) {
    StudentRecord& student = ws.store.CurrentStudent;
    std::string marks = student.StageMarks();
    if (std::size_t at = marks.find('!'); at != std::string::npos) {
        marks[at] = kNonProgOwed;
        student.SetStageMarks(marks);
        TickleStatus(ws, kTickleNonProg);
        return;
    }
    if (std::size_t at = marks.find('/'); at != std::string::npos) {
        marks[at] = kNonProgOwed;
        student.SetStageMarks(marks);
    }
}

char StageCharacter(int stageValue) {
    for (int stage = kStageCount; stage >= 1; --stage) {
        if (stageValue & (1 << stage))
            return static_cast<char>('0' + stage);
    }
    return '@';
}

}  // namespace varsen
