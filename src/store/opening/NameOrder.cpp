#include "store/opening/NameOrder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/formats/Exceptions.h"
#include "store/opening/RecordFileCopies.h"
#include "store/opening/SafeNet.h"
#include "store/records/HistoryMerge.h"

namespace varsen {

namespace {

// A name holding this was read from a record whose bytes were shifted into
// the history area: the file cannot be trusted.
constexpr std::string_view kCorruptNameMark = "///";
constexpr std::string_view kBuildingListLine = "  Building student list.";
constexpr std::string_view kSearchingLine = "Searching for records with blank names.";
// The lowest data-since code; anything below it (blanks, digits, code 0) was never set.
constexpr std::string_view kFirstDayCode = "AA";
constexpr std::string_view kMarksToResend = "RCE";
// Letters below this fold to capitals in the name order, those from here on
// to small letters (CompareNameOrder).
constexpr unsigned char kFirstHighByte = 0x80;

std::string_view NameField(const StudentRecord& record) {
    return std::string_view(record.Bytes()).substr(0, kStudentNameWidth);
}

// Every byte as the name order compares it, made once.
const std::array<unsigned char, 256> kFolded = [] {
    std::array<unsigned char, 256> folded{};
    for (std::size_t b = 0; b < folded.size(); ++b) {
        const char c = static_cast<char>(b);
        folded[b] = static_cast<unsigned char>(b < kFirstHighByte ? UpperCp1252(c) : LowerCp1252(c));
    }
    return folded;
}();

unsigned char FoldedByte(std::string_view name, std::size_t i) {
    if (i >= name.size())
        return ' ';
    return kFolded[static_cast<unsigned char>(name[i])];
}

// Writes one record in place; a failure ends the program rather than going
// on with a file that does not hold what the order check believes.
void WriteOrEnd(Workspace& ws, RecordFile& file, long n, const StudentRecord& record) {
    if (const int error = file.Write(n, record.Bytes()); error != kFileOk)
        StudentFileNotWritten(ws, "NameOrder/WriteRecord", error);
}

// Moves `record`, which stands at record `from`, to record `to`; the records
// between move one place towards `from`. Only the records whose bytes change
// are written.
void MoveStudentRecord(Workspace& ws, long from, long to, const StudentRecord& record) {
    if (from == to)
        return;
    RecordFile& file = ws.store.students;
    // The records passed over close up behind the one that moves.
    if (const int error = file.MoveRecord(from, to); error != kFileOk)
        StudentFileNotWritten(ws, "NameOrder/MoveRecord", error);
    if (file.View(to) != record.Bytes())
        WriteOrEnd(ws, file, to, record);
}

// Writes the change of the order check or of one TestAlpha (nothing when it
// is part of a larger one); ends the program when it cannot be written.
void CommitOrEnd(Workspace& ws, JournalledChange& change) {
    if (const int error = change.Commit(); error != kFileOk)
        StudentFileNotWritten(ws, "NameOrder/Journal", error);
}

// Writes a record that is about to become an end marker to the exceptions
// file, so that it can be fetched back from the day's backup, and logs it.
// False (the record is then kept) when the exceptions line cannot be written.
bool RecordRemoval(Workspace& ws, const StudentRecord& record, const std::string& logText) {
    // Inside a change its lines are written with it: a program stopped
    // before the change is written leaves neither, one stopped after it both.
    // The change writes the exceptions file whole; where it cannot (a folder
    // stands there) the record is kept, as below.
    JournalledChange* change = ws.store.openChange;
    if (change && ExceptionsFileWritable(ws.paths.WorkingDir)) {
        change->Append(kExceptionsFile, {ExceptionLineText(ws.dates.dj, record, TodayWithoutCode(ws))});
        change->Log(logText);
        return true;
    }
    if (AppendException(ws.paths.WorkingDir, ws.dates.dj, record, TodayWithoutCode(ws)) != kFileOk) {
        AppendEvent(ws, record.StudentName() + " - not deleted: exceptions.tmp could not be written");
        return false;
    }
    AppendEvent(ws, logText);
    return true;
}

// Turns an empty record into an end marker in place. A record whose name
// or number holds anything besides its damaged first byte was a student: it goes to the
// exceptions file first, and stays when it cannot be written there.
bool MendEmptyRecord(Workspace& ws, long n, StudentRecord& record) {
    if (!record.IsEmptySlot())
        return false;
    auto holdsText = [](std::string_view field) {
        return field.find_first_not_of(std::string_view("\0 ", 2)) != std::string_view::npos;
    };
    // The data-since code alone does not count: the order check stamps every record it reads.
    const bool heldData = holdsText(NameField(record).substr(1)) || holdsText(record.StudentNumber());
    if (heldData &&
        !RecordRemoval(ws, record,
                       "Record" + NumberText(n) + ", " + TrimBlanks(record.StudentName().substr(1)) + " " +
                           TrimBlanks(record.StudentNumber()) +
                           " - Damaged first letter of the name was Deleted"))
        return false;
    record.MakeEndMarker();
    WriteOrEnd(ws, ws.store.students, n, record);
    --ws.store.RecordCount;
    return true;
}

// Puts into the record at keptAt every entry of the duplicate that the kept
// record does not hold yet (an entry both hold counts once, so an exact copy
// adds nothing), then puts the history back in date order. False, with the
// duplicate to be left in place, when the two are not the same student, a
// chain cannot be read whole, or an entry cannot be written.
bool MergeDuplicate(Workspace& ws, long keptAt, const StudentRecord& duplicate) {
    StudentRecord kept(ws.store.students.Read(keptAt));
    if (kept.StudentNumber() != duplicate.StudentNumber() ||
        TrimBlanks(kept.StudentName()) != TrimBlanks(duplicate.StudentName()))
        return false;
    return MergeMissingEntries(ws, kept, keptAt, duplicate);
}

// The last record at or before `from` that holds a student, or 0.
long LastStudentRecord(const RecordFile& file, long from) {
    for (long n = from; n >= 1; --n) {
        if (IsStudentName(std::string_view(file.Read(n)).substr(0, kStudentNameWidth)))
            return n;
    }
    return 0;
}

}  // namespace

bool IsStudentRecord(const StudentRecord& record) {
    return IsStudentName(NameField(record));
}

bool TwinRecords(std::string_view a, std::string_view b) {
    const std::size_t numberAt = StudentRecord::kStudentNumberPos - 1;
    return IsStudentName(a.substr(0, kStudentNameWidth)) &&
           a.substr(numberAt, StudentRecord::kStudentNumberWidth) ==
               b.substr(numberAt, StudentRecord::kStudentNumberWidth) &&
           TrimBlanks(a.substr(0, kStudentNameWidth)) == TrimBlanks(b.substr(0, kStudentNameWidth));
}

int CompareNameOrder(std::string_view a, std::string_view b) {
    a = a.substr(0, std::min(a.size(), kStudentNameWidth));
    b = b.substr(0, std::min(b.size(), kStudentNameWidth));
    const bool aMarker = IsEndMarkerName(a);
    if (aMarker != IsEndMarkerName(b))
        return aMarker ? 1 : -1;
    for (std::size_t i = 0; i < kStudentNameWidth; ++i) {
        const unsigned char ca = FoldedByte(a, i);
        const unsigned char cb = FoldedByte(b, i);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

namespace {

// What the order check compares the record at `before` + 1 with: the
// student at `before` (its name cut at a "+" that marks it for deletion,
// which merges nothing into it), or nothing.
void ComparedWith(const RecordFile& file, long before, std::string& name, std::string& number, long& keptAt) {
    keptAt = 0;
    name.clear();
    number.clear();
    if (before < 1)
        return;
    const std::string_view record = file.View(before);
    const std::string_view field = record.substr(0, kStudentNameWidth);
    number.assign(record.substr(StudentRecord::kStudentNumberPos - 1, StudentRecord::kStudentNumberWidth));
    if (!IsStudentName(field) || field.find(kEndMarkerName) != std::string_view::npos)
        return;
    const std::size_t plus = field.find('+');
    name.assign(field.substr(0, plus));
    if (plus == std::string_view::npos)
        keptAt = before;
}

// A record that TestAlpha would neither mend nor move: it holds a name, not
// the mark of a shifted record, and stands between its neighbours in name
// order, the one behind it holding a name too. Most records of a file that
// was in order when it was last closed are such; they are read in place.
bool StandsInPlace(const RecordFile& file, long n) {
    const std::string_view a = file.View(n).substr(0, kStudentNameWidth);
    if (static_cast<unsigned char>(a[0]) < 32 || a.find(kCorruptNameMark) != std::string_view::npos)
        return false;
    const std::string_view behind = file.View(n + 1);
    if (behind[0] == '\0' || CompareNameOrder(a, behind) > 0)
        return false;
    return n == 1 || CompareNameOrder(a, file.View(n - 1)) >= 0;
}

}  // namespace

void TestAlpha(Workspace& ws, long& n) {
    if (n < 1)
        return;
    StoreState& store = ws.store;
    RecordFile& file = store.students;
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->SetCaption(NumberText(n));
    if (StandsInPlace(file, n)) {
        store.CurrentStudent.Assign(file.View(n));
        return;
    }
    // Whole or not at all: a program killed part-way leaves the file whole.
    JournalledChange change(ws, "Name order: the move of record" + NumberText(n) + " into its place");
    change.TellWhenFinished({});  // a repair of the opening: the event log says it was finished

    // The record is carried in hand past its neighbours to the place it
    // belongs, and then moved there in one step (MoveStudentRecord). Until
    // then the records behind and before it stand where they stood, so each
    // neighbour is read from its own place.
    StudentRecord a(file.Read(n));
    MendEmptyRecord(ws, n, a);
    if (NameField(a).find(kCorruptNameMark) != std::string_view::npos) {
        Tell(ws.platform, "Fatal Error reading data. Please call " + ws.support.Phone + " for assistance.",
             "Corrupted Data !!!!", MsgIcon::Exclamation);
        EndProgram(ws);
    }

    // Moving down, past every neighbour the record should follow.
    long to = n;
    for (;; ++to) {
        if (progress && to != n)
            progress->SetCaption(NumberText(to));
        // Read in place: nothing is written until the record stops.
        const std::string_view b = file.View(to + 1);
        if (b[0] == '\0') {
            // An end marker that is the file's last record is where it belongs.
            if (IsEndMarkerName(NameField(a)) && to + 1 > file.Count())
                break;
            Trace(ws, "TestAlpha has found an empty record it.");
            Trace(ws, "TestAlpha is calling RepairLostEndOfFileMarker");
            // The rebuild reads the file as it stands, which the change
            // dropped by the end of the program has left whole.
            RepairLostEndOfFileMarker(ws);
        }
        if (CompareNameOrder(NameField(a), file.View(to + 1)) <= 0)
            break;
    }

    // Moving up, past every neighbour the record should precede. A record
    // that moved down follows the one it passed last and goes no further
    // (an empty record was made an end marker above and never moves up).
    if (to == n) {
        while (to != 1) {
            if (CompareNameOrder(NameField(a), file.View(to - 1)) >= 0)
                break;
            --to;
        }
    }
    MoveStudentRecord(ws, n, to, a);
    CommitOrEnd(ws, change);
    n = to;
    store.CurrentStudent = a;
}

CheckOrderResult CheckOrder(Workspace& ws) {
    StoreState& store = ws.store;
    RecordFile& file = store.students;
    Progress* progress = ws.platform.progress;
    CheckOrderResult result;

    store.RecordAddedFlag = false;
    if (progress)
        progress->Show(std::string(kBuildingListLine), static_cast<int>(file.Count()));
    // The whole check is one change: one journal, however many records move.
    JournalledChange change(ws, "Name order: the order check of the student file");
    change.TellWhenFinished({});  // a repair of the opening: the event log says it was finished

    const long lastAtStart = store.RecordCount;
    // The record this one is compared with (the one before it as it stands
    // now, since the check's own moves put other records there), and where
    // it stands; 0 when it is removed or is an end marker, so that nothing
    // is taken for a duplicate of a record that no longer holds a student.
    std::string previousName, previousNumber;
    long keptAt = 0;
    StudentRecord& record = store.CurrentStudent;
    // Kept across the records, so that reading one takes no new storage.
    StudentRecord asRead;
    std::string name, number;
    for (long k = 1; k <= lastAtStart;) {
        long j = k;
        if (progress)
            progress->SetValue(static_cast<int>(k));
        ComparedWith(file, k - 1, previousName, previousNumber, keptAt);
        record.Assign(file.View(j));
        asRead = record;
        if (record.TextView(StudentRecord::kDataSinceCodePos, StudentRecord::kDataSinceCodeWidth) <
            kFirstDayCode)
            record.SetDataSinceCode(ws.dates.dj);

        name.assign(NameField(record));
        number.assign(record.TextView(StudentRecord::kStudentNumberPos, StudentRecord::kStudentNumberWidth));
        if (keptAt != 0 && number == previousNumber && TrimBlanks(name) == TrimBlanks(previousName)) {
            if (!MergeDuplicate(ws, keptAt, record)) {
                AppendChangeEvent(ws, name + " - Duplicate was kept: its history could not be merged");
                ++result.duplicatesKept;
            } else if (!RecordRemoval(ws, record, previousName + " - Duplicate was Deleted")) {
                ++result.duplicatesKept;
            } else {
                record.MakeEndMarker();
                ++result.duplicatesMerged;
                result.mergedNames.push_back(PrintableText(TrimBlanks(name)));
            }
        } else if (IsStudentRecord(record) && name.find(kEndMarkerName) == std::string::npos &&
                   name.find('+') != std::string::npos) {
            if (RecordRemoval(ws, record, name + " - Marked for deletion was Deleted")) {
                record.MakeEndMarker();
                ++result.markedRemoved;
            }
        }

        if (record.EditMark().size() == 1 && kMarksToResend.find(record.EditMark()[0]) != std::string::npos)
            record.SetEditMark("W");
        // A record that is already as it should be is not written again.
        if (record != asRead)
            WriteOrEnd(ws, file, j, record);
        TestAlpha(ws, j);
        // A record that moved leaves another at k, which is examined in
        // turn. One that moved up beside its twin, which the check has
        // passed, is examined again there, so that the two are merged now.
        if (j == k)
            ++k;
        else if (j < k && j > 1 && TwinRecords(file.View(j - 1), file.View(j)))
            k = j;
    }

    // Its message is written with the merges, as it may be shown only after them.
    if (const std::string merged = MergedTwinsText(result.mergedNames); !merged.empty())
        change.TellOnceWritten(merged, std::string(kFileErrorTitle));
    CommitOrEnd(ws, change);
    if (progress)
        progress->Hide();
    // Removed records stand behind the last student now; the count ends there.
    store.RecordCount = std::max(1L, LastStudentRecord(file, std::max(lastAtStart, store.RecordCount)));
    if (store.CurrentRecordNumber != 0)
        store.CurrentStudent = StudentRecord(file.Read(store.CurrentRecordNumber));
    TestBenchLine(ws, "Exit CheckOrder");
    return result;
}

std::string MergedTwinsText(const std::vector<std::string>& names) {
    if (names.empty())
        return {};
    const bool one = names.size() == 1;
    return ListedText(names) + (one ? " was" : " were each") +
           " in the student file twice, under one student number. " +
           (one ? "The two records were" : "Each pair of records was") +
           " merged into one, which holds the history of both; the event log keeps a line for each.";
}

namespace {

// A run of blank records among the students, the name fields of the
// students around it, and the students of a copy who belong in its place.
struct BlankPlace {
    BlankRecord blank;
    std::string beforeField, afterField;
    std::vector<StudentRecord> students;
    bool Holds(std::string_view name) const {
        return (beforeField.empty() || CompareNameOrder(beforeField, name) < 0) &&
               (afterField.empty() || CompareNameOrder(name, afterField) < 0);
    }
};

// "between Kim Lee and Lou Ng", "after Kim Lee", "before Lou Ng", or "".
std::string Where(const BlankRecord& blank) {
    if (!blank.before.empty() && !blank.after.empty())
        return "between " + blank.before + " and " + blank.after;
    if (!blank.before.empty())
        return "after " + blank.before;
    return blank.after.empty() ? std::string() : "before " + blank.after;
}

// "Record 12" or "Records 12 to 14".
std::string RecordsText(const BlankRecord& blank) {
    if (blank.records == 1)
        return "Record" + NumberText(blank.recordNumber);
    return "Records" + NumberText(blank.recordNumber) + " to" +
           NumberText(blank.recordNumber + blank.records - 1);
}

// The runs of blank records before the first end marker of `source`, in
// file order: records side by side are one place, since the students who
// belong there cannot be told apart by the records around them.
std::vector<BlankPlace> BlankPlaces(const RecordFile& source) {
    std::vector<BlankPlace> places;
    const long count = source.Count();
    auto nameAt = [&](long n) { return source.View(n).substr(0, kStudentNameWidth); };
    long end = 1;
    while (end <= count && !IsEndMarkerName(nameAt(end)))
        ++end;
    std::string before;
    for (long n = 1; n < end; ++n) {
        if (IsStudentName(nameAt(n)))
            before = nameAt(n);
        // A blank name is left to the blank-name repair; a record never
        // written, or zeroed, had a student's place.
        if (static_cast<unsigned char>(nameAt(n)[0]) >= 32)
            continue;
        if (!places.empty() && places.back().blank.recordNumber + places.back().blank.records == n) {
            ++places.back().blank.records;
            continue;
        }
        long m = n + 1;
        while (m < end && !IsStudentName(nameAt(m)))
            ++m;
        const std::string after = m < end ? std::string(nameAt(m)) : std::string();
        BlankPlace place;
        place.blank.recordNumber = n;
        place.blank.before = PrintableText(TrimBlanks(before));
        place.blank.after = PrintableText(TrimBlanks(after));
        place.beforeField = before;
        place.afterField = after;
        places.push_back(std::move(place));
    }
    return places;
}

// The students of `copy` whom `source` lacks, no user removed, and whose
// names fall in a blank place, each given to its place. False when there
// is none.
bool FillPlaces(const Workspace& ws, const RecordFile& source, std::string_view copy,
                std::vector<BlankPlace>& places) {
    bool filled = false;
    for (StudentRecord& student : VanishedStudents(copy, source.WholeRecords(), ws.paths.WorkingDir)) {
        const std::string_view name = NameField(student);
        for (BlankPlace& place : places) {
            if (place.Holds(name)) {
                place.students.push_back(std::move(student));
                filled = true;
                break;
            }
        }
    }
    return filled;
}

// Whether the students a daily backup holds for the blank places are put
// back: asked once for all of them.
bool PutBackWanted(Workspace& ws, const RecordFileCopy& copy, const std::vector<BlankPlace>& places) {
    long count = 0;
    for (const BlankPlace& place : places)
        count += static_cast<long>(place.students.size());
    const bool one = count == 1;
    const std::string them = one ? "the student" : "them";
    return TakeFromCopyWanted(
        ws, copy,
        "The student file holds blank records: " + std::to_string(count) + (one ? " student" : " students") +
            (one ? " who is in " : " who are in ") + copy.shown + (one ? " belongs" : " belong") +
            " there and" + (one ? " is" : " are") + " missing from it. Put " + them +
            " back from that backup? Anything entered for " + them + " since then would be lost.");
}

}  // namespace

bool HoldsBlankRecords(std::string_view wholeRecords) {
    for (std::size_t at = 0; at + kStudentRecordLength <= wholeRecords.size(); at += kStudentRecordLength) {
        const std::string_view name = wholeRecords.substr(at, kStudentNameWidth);
        if (IsEndMarkerName(name))
            return false;
        if (static_cast<unsigned char>(name[0]) < 32)
            return true;
    }
    return false;
}

long RebuildResult::PutBack() const {
    long count = 0;
    for (const BlankRecord& blank : blanks)
        count += static_cast<long>(blank.putBack.size());
    return count;
}

std::string BlankRecordsText(const RebuildResult& result) {
    std::string text;
    for (const BlankRecord& blank : result.blanks) {
        if (!text.empty())
            text += "\r\r";
        const std::size_t count = blank.putBack.size();
        if (count > 0) {
            text += ListedText(blank.putBack) + (count == 1 ? " was" : " were") + " put back from " +
                    result.from + ": " + (count == 1 ? "the record had" : "their records had") +
                    " been blanked. Anything entered for " +
                    (count == 1 ? "this student" : "these students") + " since then is lost.";
            continue;
        }
        const std::string where = Where(blank);
        text += RecordsText(blank) + " of the student file" + (where.empty() ? "" : ", " + where + ",") +
                (blank.records == 1 ? " had" : " had all") + " been blanked";
        if (!blank.notTaken.empty()) {
            const bool one = blank.notTaken.size() == 1;
            text += ". " + ListedText(blank.notTaken) + (one ? " belongs" : " belong") + " there and" +
                    (one ? " was" : " were") + " not put back: " + result.from + " still holds " +
                    (one ? "the student" : "them") +
                    ", and Roll Back Data in the utilities window can bring your data back to it.";
            continue;
        }
        text += std::string(", and ") +
                (result.copyRead ? "no copy of the student file holds a student missing from there"
                                 : "there is no copy of the student file to put a student back from") +
                ". If a student is missing, look for the student with Lost Record Recovery, or with the "
                "Search of Roll Back Data, in the utilities window.";
    }
    return text;
}

RebuildResult RebuildStudentFile(Workspace& ws, const RebuildLeaveOut& leaveOut,
                                 std::string_view searchLine) {
    RebuildResult result;
    CloseAllFiles(ws);
    RecordFile source;
    if (int error = source.Open(ws.WorkFile(kStudentFile), kStudentRecordLength); error != kFileOk) {
        result.fileError = error;
        return result;
    }
    result.recordsRead = source.Count();
    std::vector<BlankPlace> places = BlankPlaces(source);
    // The spare, else the newest daily backup, that holds a student for a blank place.
    std::optional<RecordFileCopy> copy;
    if (!places.empty()) {
        copy = FirstCopyThat(ws, kStudentFileCopies, [&](const RecordFileCopy& candidate) {
            result.copyRead = true;
            return FillPlaces(ws, source, candidate.bytes, places);
        });
    }
    if (copy) {
        result.from = copy->Described();
        if (!PutBackWanted(ws, *copy, places)) {
            result.from = copy->shown;
            for (BlankPlace& place : places) {
                for (const StudentRecord& student : place.students)
                    place.blank.notTaken.push_back(PrintableText(TrimBlanks(student.StudentName())));
                place.students.clear();
            }
        }
    }

    const std::filesystem::path temp = ws.WorkFile(kFixedDataDraftFile);
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    RecordFile target;
    if (int error = target.Open(temp, kStudentRecordLength); error != kFileOk) {
        result.fileError = error;
        return result;
    }
    auto fail = [&](int error) {
        target.Close();
        std::filesystem::remove(temp, ec);
        result.fileError = error;
        return result;
    };

    auto place = places.begin();
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(searchLine.empty() ? kSearchingLine : searchLine),
                       static_cast<int>(result.recordsRead + 1));
    // The end marker is made from the last record read, as every writer of
    // the marker takes a record in hand and replaces only its name.
    StudentRecord last;
    for (long n = 1; n <= result.recordsRead; ++n) {
        last = StudentRecord(source.Read(n));
        if (progress) {
            progress->SetValue(static_cast<int>(n));
            progress->SetCaption(last.StudentName());
        }
        if (place != places.end() && place->blank.recordNumber == n) {
            for (StudentRecord& student : place->students) {
                student.SetEditMark(kRecoveredMark);
                if (int error = target.Write(++result.studentsKept, student.Bytes()); error != kFileOk)
                    return fail(error);
            }
            ++place;
        }
        if (!IsStudentRecord(last) || (leaveOut && leaveOut(n, last)))
            continue;
        if (int error = target.Write(++result.studentsKept, last.Bytes()); error != kFileOk)
            return fail(error);
    }
    last.MakeEndMarker();
    if (int error = target.Write(result.studentsKept + 1, last.Bytes()); error != kFileOk)
        return fail(error);
    if (int error = target.Flush(); error != kFileOk)
        return fail(error);
    target.Close();
    source.Close();
    // The rebuilt file takes the name the next opening looks for in one
    // change with its lines of the event log (and the caller's message of
    // it, when the change is the caller's): a program stopped at any point
    // leaves either all of them or none.
    JournalledChange change(ws, "Rebuild of the student file");
    for (BlankPlace& blank : places) {
        for (const StudentRecord& student : blank.students)
            change.Log(student.StudentName() + " recovered from " + copy->file);
        if (blank.students.empty()) {
            const std::string where = Where(blank.blank);
            change.Log("Rebuild of the student file: " + LowerAscii(RecordsText(blank.blank)) +
                       (blank.blank.records == 1 ? " was" : " were") + " blank" +
                       (where.empty() ? "" : ", " + where) + "; " +
                       (!blank.blank.notTaken.empty()
                            ? copy->file + " holds " + ListedText(blank.blank.notTaken) + ", not put back"
                        : result.copyRead ? "no copy of the student file holds a student missing from there"
                                          : "there is no copy of the student file"));
        }
        for (const StudentRecord& student : blank.students)
            blank.blank.putBack.push_back(PrintableText(TrimBlanks(student.StudentName())));
        result.blanks.push_back(std::move(blank.blank));
    }
    change.Replace(kFixedDataFile, kFixedDataDraftFile);
    if (int error = change.Commit(); error != kFileOk)
        return fail(error);
    if (progress)
        progress->Hide();
    return result;
}

void RepairLostEndOfFileMarker(Workspace& ws) {
    if (!RightsOf(ws.paths.NetUserStatus).keepsChanges) {
        Trace(ws,
              "We're not the publisher so we are telling them to have the publisher freshly launch - program "
              "ends here");
        Tell(ws.platform,
             "The maindata file needs minor repair. Please ask your publisher to freshly launch her program "
             "and "
             "reclose it.",
             "Unable to launch VRS", MsgIcon::Exclamation);
        EndProgram(ws);
    }

    CloseAllFiles(ws);
    Trace(ws, "We are opening up a new file: fixdata.tmp");
    Trace(ws, "J=" + NumberText(ws.store.RecordCount));
    {
        RecordFile source;
        source.Open(ws.WorkFile(kStudentFile), kStudentRecordLength);
        ws.store.RecordCount = source.Count();
    }
    if (ws.store.RecordCount < 2) {
        Trace(ws, "We will give them the chance to grab a backup");
        if (Ask(ws.platform, {"There is no data here, would you like to try another copy?",
                              std::string(kRepairTitle), MsgButtons::YesNo, MsgIcon::None, 0}) ==
            MsgAnswer::Yes) {
            ws.Windows().ShowRollBackWindow(ws);
            Tell(ws.platform, "Please Relaunch your program.", "VRS", MsgIcon::None);
            Trace(ws, "Data Rolled back program ends");
            EndProgram(ws);
        }
    }

    // The rebuilt file, its lines of the event log and the message that
    // names the students put back reach the disk together: a program stopped
    // before the message was shown shows it at its next start.
    JournalledChange change(ws, "Repair: the rebuild of a student file with blank records");
    RebuildResult rebuilt = RebuildStudentFile(ws);
    const std::string rebuiltText = "Minor File Repair: Maindata contained blank entries. File rebuilt.";
    const std::string named = BlankRecordsText(rebuilt);
    if (rebuilt.fileError == kFileOk) {
        if (!named.empty())
            change.TellOnceWritten(rebuiltText + "\r\r" + named, std::string(kRepairTitle));
        rebuilt.fileError = change.Commit();
    }
    if (rebuilt.fileError != kFileOk) {
        Trace(ws, "--- ERROR TRAP - RepairLostEndOfFileMarker/" + std::to_string(rebuilt.fileError));
        Tell(ws.platform,
             "The student file needs repair, but fixdata.tmp could not be written (" +
                 FileErrorText(rebuilt.fileError) + "). Please relaunch your program.",
             std::string(kFileErrorTitle), MsgIcon::Critical);
        EndProgram(ws);
    }
    const std::string notice = rebuiltText + " Please relaunch your program.";
    // A student put back, or one that may be lost, is named in a message that
    // stays until it is read; the notice alone goes by itself.
    if (!named.empty()) {
        Tell(ws.platform, notice + "\r\r" + named, std::string(kRepairTitle), MsgIcon::Exclamation);
        ChangesTold(ws);
    } else {
        ws.Windows().ShowTimedNotice(ws, notice);
    }
    EndProgram(ws);
}

bool ExceptionsFileWritable(const std::filesystem::path& folder) {
    if (folder.empty())
        return false;
    const std::filesystem::path path = ResolveFileName(folder, kExceptionsFile);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return true;
    return std::filesystem::is_regular_file(status) && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace varsen
