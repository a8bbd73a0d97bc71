#include "store/rules/Validation.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// The stage bits run from 2 (stage 1) to 128 (stage 7); bit 0 of a mask is
// the owed position, never a stage.
constexpr int kHighestStageBit = 1 << kStageCount;
constexpr int kMaxDemerits = 99;
constexpr std::string_view kLoopedPrefix = "////////Looped on itself ";

// "!" in the first free slot when the school, or the student's grade, uses
// the short roll-over window.
void ApplyShortWindowFlag(StudentRecord& student, const SettingsState& settings) {
    std::string flags = student.Flags();
    auto mark = [&flags] {
        std::size_t slot = flags.find(kFlagFreeSlot);
        if (slot != std::string::npos)
            flags[slot] = kFlagShortWindow;
    };
    if (!Contains(flags, kFlagShortWindow) && Contains(settings.SpecialRequest, kFlagShortWindow))
        mark();
    const std::string& grades = settings.ShortWindowGrades;
    const std::string grade = student.GradeCode();
    if (!grades.empty() && !Contains(flags, kFlagShortWindow) && Contains(grades, grade[0]))
        mark();
    student.SetFlags(flags);
}

// The running values of one walk, newest entry first.
struct Tally {
    int stage = 1;  // one bit, doubled by each progressive detention
    long long demerits = 0;
    long long bonus = 0;
    bool freshSeen = false;
    int forced = 0;  // a FORCE entry's level floor + 1, then 1 for every older cell
    std::string marks;
    int stageMask = 0;
};

int ForcedValue(const SiteState& site, char level) {
    switch (level) {
        case '1':
            return 1;
        case '2':
            return site.VarsenOneMax + 2;
        case '3':
            return site.VarsenTwoMax + 2;
        case '4':
            return site.VarsenThreeMax + 2;
        default:
            return 0;
    }
}

// Moves a progressive detention's stage to the next stage the mask allows,
// holding it at the highest one ("+" in the marks).
void StageStep(Tally& t) {
    while (!t.freshSeen && t.stage != 0) {
        if (t.stage > t.stageMask) {
            t.stage /= 2;
            t.marks[1] = '+';
            break;
        }
        t.marks[1] = '.';
        if (t.stage & t.stageMask)
            break;
        t.stage *= 2;
    }
}

// Adds what one cell inside its window counts for.
void CountCell(const SiteState& site, const SettingsState& settings, std::string_view cell, bool shortWindow,
               int today, Tally& t) {
    // No window is longer than the roll-over, so most of a history is passed
    // over on its date alone, before its marks are looked at.
    const int age = today - DecodeDayNumber(cell);
    if (age < 0 || age >= kRollOverDays)
        return;
    int window = kRollOverDays;
    if (shortWindow)
        window = ClampWindowDays(site.ShortWindowDays);
    if (Contains(cell, kNonProgressiveMark))
        window = ClampWindowDays(site.NonProgDays);
    const int remaining = window - age;
    if (remaining < 1 || remaining > window)
        return;

    const char kind = cell[0];
    const CellDemerits counted = DemeritsOfCell(site, settings, cell);
    long long p = 0;
    switch (kind) {
        case kKindBravo:
            t.bonus += counted.bravo;
            break;
        case kKindFreshStart:
            if (Contains(cell, "FVRV1"))
                t.freshSeen = true;
            if (Contains(cell, "FRESH")) {
                t.freshSeen = true;
                return;
            }
            if (Contains(cell, "FORCE")) {
                if (int f = ForcedValue(site, cell[5]))
                    t.forced = f;
            } else if (Contains(cell, "FVRV1")) {
                if (int f = ForcedValue(site, cell[4]))
                    t.forced = f;
            }
            break;
        case kKindDetention:
            if (!t.freshSeen && cell[4] != kNonProgressiveMark)
                t.stage *= 2;
            if (t.forced == 0)
                p += counted.demerits;
            break;
        case kKindFurtherInfraction:
        case kKindFurtherMinor:
        case kKindMinor:
        case kKindAssignment:
            if (t.forced == 0)
                p += counted.demerits;
            break;
        default:
            break;
    }
    // A FORCE entry adds the lowest demerits of its level; every older cell
    // then adds nothing.
    if (t.forced != 0)
        p += t.forced - 1;
    t.demerits += p;
    if (kind == kKindDetention && !Contains(cell, kNonProgressiveMark))
        StageStep(t);
    // A detention whose "@" stands elsewhere than in its stage character
    // doubles the stage without a step; the stage still never leaves the byte.
    t.stage = std::min(t.stage, kHighestStageBit);
    if (t.forced != 0)
        t.forced = 1;
}

// An extension record that links to itself is emptied in place, keeping its
// old text behind a note, so that every later reader stops there. Returns 0
// or a file error.
int NeutraliseSelfLink(RecordFile& extensions, long record) {
    std::string neutral(kLoopedPrefix);
    neutral += extensions.Read(record);
    neutral.resize(kExtensionRecordLength);
    return extensions.Write(record, neutral);
}

ValidationResult Failed(ValidationResult result, int error) {
    result.status = ValidationStatus::WriteFailed;
    result.fileError = error;
    return result;
}

// Where an evaluation may write: the student file at the record number, and
// the extension file for a record that links to itself. Both null for an
// evaluation that only looks.
struct EvaluationWrites {
    RecordFile* students = nullptr;
    long recordNumber = 0;
    RecordFile* extensions = nullptr;
};

ValidationResult Finish(StudentRecord& student, const EvaluationWrites& writes, ValidationResult result) {
    if (writes.students && writes.recordNumber > 0) {
        // A record that already holds these bytes is left untouched.
        int err = writes.students->WriteChanged(writes.recordNumber, student.Bytes());
        if (err != kFileOk)
            return Failed(result, err);
        result.written = true;
    }
    return result;
}

ValidationResult Evaluate(StudentRecord& student, const RecordFile& extensions,
                          const EvaluationWrites& writes, const SiteState& site,
                          const SettingsState& settings, const DateState& dates) {
    ValidationResult result;
    if (!extensions.IsOpen()) {
        result.status = ValidationStatus::ExtensionsClosed;
        return result;
    }
    ApplyShortWindowFlag(student, settings);
    if (site.FadingDays > 0)
        result.fadedRemoved = ExpireFadedEntries(student, extensions, site, dates);
    student.SetReserved16(kReserved16Mark);

    const int owed = student.ConsequenceByte() & kOwedBit;
    if (student.TextView(StudentRecord::kHistoryPos, 1) == "/") {
        student.SetConsequenceByte(0);
        student.SetDemerits("0");
        student.SetStageMarks(kEmptyStageMarks);
        return Finish(student, writes, result);
    }

    Tally tally;
    tally.marks = student.StageMarks();
    tally.stageMask = student.ConsequenceMask() & kStageBits;
    const bool shortWindow = Contains(student.Flags(), kFlagShortWindow);
    const int today = DecodeDayNumber(dates.dj);

    // The walk reads the record itself: the only field written while it runs
    // is the restart code, which lies before the history, in place. Nothing
    // is written to the extension file until the walk is over, so it reads
    // the extension records in place.
    HistoryWalk walk(student, extensions, {.readInPlace = true});
    // What the tally held when the walk entered the record it is in, so that
    // the entries of a record found to link to itself can be taken back out.
    Tally atRecordStart = tally;
    long record = HistoryWalk::kStudentRecord;
    bool restartEnded = false;
    while (walk.Next()) {
        std::string_view cell = walk.Cell();
        if (walk.Record() != record) {
            record = walk.Record();
            atRecordStart = tally;
        }
        if (cell[0] == kKindRestart) {
            // Entries older than a restart marker never count.
            const std::string date(cell.substr(6, 2));
            if (date > student.RestartCode()) {
                student.SetRestartCode(date);
                result.restartUpdated = true;
                if (writes.students && writes.recordNumber != 0) {
                    int err = writes.students->WriteChanged(writes.recordNumber, student.Bytes());
                    if (err != kFileOk)
                        return Failed(result, err);
                }
            }
            restartEnded = true;
            break;
        }
        CountCell(site, settings, cell, shortWindow, today, tally);
    }

    result.chainEnd = restartEnded ? HistoryWalkEnd::Complete : walk.End();
    result.badRecord = walk.BadRecord();
    if (walk.End() == HistoryWalkEnd::LinkTooLow && walk.BadRecord() == 0) {
        // A link that names no record at all: the record cannot be trusted
        // and is left as it was stored.
        result.status = ValidationStatus::LinkZero;
        return result;
    }
    if (walk.End() == HistoryWalkEnd::LinkLoop && walk.BadRecord() == walk.Record()) {
        // The record links to itself: none of its entries count, and it is
        // emptied so that the chain ends there for every reader.
        if (record == walk.Record())
            tally = atRecordStart;
        if (writes.extensions) {
            if (int err = NeutraliseSelfLink(*writes.extensions, walk.Record()); err != kFileOk)
                return Failed(result, err);
            result.neutralisedRecord = walk.Record();
        }
        result.chainEnd = HistoryWalkEnd::Complete;
        result.badRecord = 0;
    }

    const int stage = tally.stage < 2 ? 0 : tally.stage;
    student.SetConsequenceByte(static_cast<std::uint8_t>(stage + owed));
    student.SetStageMarks(tally.marks);
    const long long demerits = std::clamp<long long>(tally.demerits - tally.bonus, 0, kMaxDemerits);
    student.SetDemerits(std::to_string(demerits));
    return Finish(student, writes, result);
}

}  // namespace

ValidationResult ValidateStudentRecord(const StudentTarget& target, const SiteState& site,
                                       const SettingsState& settings, const DateState& dates) {
    const WriteKindForTesting writtenBack(WriteKind::RecordState);
    return Evaluate(target.student, target.extensions,
                    {&target.students, target.recordNumber, &target.extensions}, site, settings, dates);
}

ValidationResult EvaluateStudentRecordAsOf(StudentRecord& copy, const RecordFile& extensions,
                                           const SiteState& site, const SettingsState& settings,
                                           const DateState& dates, std::string_view dayCode) {
    DateState asOf = dates;
    asOf.dj = std::string(dayCode);
    return Evaluate(copy, extensions, {}, site, settings, asOf);
}

}  // namespace varsen
