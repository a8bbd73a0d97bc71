#include "sharing/requests/RecoveryRecords.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationMarkers.h"
#include "sharing/requests/AppliedRequestFiles.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestStudent.h"
#include "store/EndProgram.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/formats/Exceptions.h"
#include "store/records/DayCode.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentAppend.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The number a request of `code` with `fields` gives a student: a new
// student's ("ADD", its fourth field), or the new number of a number change
// ("BIO" "i"); none for any other request, or a blank number.
std::optional<NumberGiven> NumberGivenBy(std::string_view code, const std::vector<std::string>& fields) {
    std::optional<NumberGiven> given;
    if (code == kAddRequestCode && fields.size() == 7) {
        given = NumberGiven{TrimBlanks(fields[3]), std::nullopt};
    } else if (code == kBioRequestCode && fields.size() == 1 && fields[0].starts_with(kBioNumber)) {
        if (std::optional<NamedStudent> from = ReadStudentIdent(std::string_view(fields[0]).substr(1)))
            given = NumberGiven{TrimBlanks(from->rest), std::move(from)};
    }
    if (given && given->number.empty())
        return std::nullopt;
    return given;
}

void TrapLine(Workspace& ws, const std::string& what) {
    Trace(ws, "--- ERROR TRAP - DDRS/SkipItGuys/7 " + what);
}

// The days since the data set was last copied into the working folder or
// backed up, from the first field of "date.dat"; nullopt when the file or
// its date cannot be read.
std::optional<long> DaysSinceLaunchDate(Workspace& ws) {
    if (!ws.WorkFileExists(kDateFile))
        return std::nullopt;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(ws.WorkFile(kDateFile));
    if (!lines || lines->empty())
        return std::nullopt;
    const std::string field = TrimBlanks(SplitFields(lines->front(), ',').front());
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    const std::optional<ParsedDate> parsed = ParseDateText(field, monthFirst);
    const std::chrono::year_month_day today = Today(ws);
    if (!parsed)
        return std::nullopt;
    const std::chrono::year_month_day date{parsed->year.value_or(today.year()), parsed->month, parsed->day};
    if (!date.ok())
        return std::nullopt;
    return (std::chrono::sys_days(today) - std::chrono::sys_days(date)).count();
}

// The trimmed numbers of the publisher's list; blank lines (students
// without a number) name nobody.
std::set<std::string> ListedNumbers(const std::vector<std::string>& lines) {
    std::set<std::string> numbers;
    for (const std::string& line : lines) {
        std::string number = TrimBlanks(line);
        if (!number.empty())
            numbers.insert(std::move(number));
    }
    return numbers;
}

// The numbers the exceptions files of `folders` name: students removed, and
// the numbers students left and took. The end line stands where the file
// was last pruned; the changes made since are appended after it, and count
// as much.
std::set<std::string> ExceptionNumbers(const std::vector<fs::path>& folders) {
    std::set<std::string> numbers;
    for (const fs::path& folder : folders) {
        const auto lines = ReadExceptions(folder);
        if (!lines)
            continue;
        for (const ExceptionLine& line : *lines) {
            if (line.number != "AA")
                numbers.insert(line.number);
        }
    }
    return numbers;
}

// The numbers this workstation gave in requests the publisher has not
// finished: new students and number changes reach it that way, and a
// recovery record of one would add the student a second time. The file is
// looked for under each name it takes in the order it moves from one to
// the next (an append, waiting, taken by the publisher, applied and not yet
// published), so that a file moving on between two looks is seen under its
// next name.
std::set<std::string> NumbersStillSent(const Workspace& ws, const fs::path& shared) {
    std::set<std::string> numbers;
    // Those still waiting on this workstation to be sent count the same.
    for (const PublisherRequest& waiting : WaitingRequests(ws)) {
        if (std::optional<NumberGiven> given = NumberGivenBy(waiting.code, waiting.fields))
            numbers.insert(std::move(given->number));
    }
    const std::string setAside = std::string(kRequestTakenExtension) + ".old";
    for (std::string_view extension : {kRequestAppendExtension, kRequestExtension, kRequestTakenExtension,
                                       std::string_view(setAside), kRequestAppliedExtension}) {
        const std::optional<fs::path> file = UserFile(shared, ws.paths.UserId, extension);
        if (!file)
            continue;
        for (NumberGiven& given : NumbersGivenIn(*file))
            numbers.insert(std::move(given.number));
    }
    return numbers;
}

// Whether any file of the shared folder bears the student's safe name and a
// dot: the student is posted already (or another workstation posts it now).
bool AlreadyPosted(const fs::path& shared, std::string_view safeNumber) {
    const std::string prefix = LowerAscii(std::string(safeNumber) + ".");
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        if (LowerAscii(it->path().filename().string()).starts_with(prefix))
            return true;
    }
    return false;
}

// The student as it is posted: the owed consequence cleared, since the
// publisher sees to the student's consequences, and the first "\" of the
// stage marks turned into "/".
StudentRecord PostedCopy(const StudentRecord& own) {
    StudentRecord posted = own;
    posted.SetConsequenceByte(static_cast<std::uint8_t>(posted.ConsequenceByte() & ~1u));
    std::string marks = posted.StageMarks();
    if (const std::size_t at = marks.find('\\'); at != std::string::npos) {
        marks[at] = '/';
        posted.SetStageMarks(marks);
    }
    return posted;
}

// Asks every other signed-on workstation whether it holds a newer copy of
// the student: a question of its own for this student, the sequence and
// the student number.
void AskOtherWorkstations(Workspace& ws, const fs::path& shared, const std::string& sequence,
                          const std::string& safeNumber, const std::string& number) {
    const std::optional<std::string> own = StationMarkerName(ws);
    std::vector<fs::path> markers = FilesWithExtension(shared, kSignedOnExtension);
    for (fs::path& tickled : FilesWithExtension(shared, kTickleExtension))
        markers.push_back(std::move(tickled));
    for (const fs::path& marker : markers) {
        const std::string stem = marker.stem().string();
        if (own && LowerAscii(stem) == LowerAscii(*own))
            continue;
        const fs::path question = ResolveFileName(shared, SequenceRequestName(stem, safeNumber));
        if (const int error = WriteTextFileAtomic(question, {sequence, number}); error != kFileOk)
            TrapLine(ws, "the question " + question.filename().string() + " could not be written (" +
                             FileErrorText(error) + ")");
    }
}

// Posts one student: written whole under the temporary name, the questions
// asked, then given its final name, never over a file that stands there.
void Post(Workspace& ws, const fs::path& shared, const std::string& safeNumber, const std::string& number,
          const StudentRecord& own, const std::string& sequence) {
    const WriteKindForTesting message(WriteKind::Message);
    const StudentRecord posted = PostedCopy(own);
    StudentRecord label = posted;
    label.SetStudentName(sequence);
    const fs::path temp = shared / (safeNumber + ".tmp");
    const fs::path final = shared / (safeNumber + std::string(kRecoveryRecordExtension));
    if (const int error = WriteFileAtomic(temp, label.Bytes() + posted.Bytes()); error != kFileOk) {
        TrapLine(ws, temp.filename().string() + " could not be written (" + FileErrorText(error) + ")");
        return;
    }
    AskOtherWorkstations(ws, shared, sequence, safeNumber, number);
    if (const int error = RenameNoReplace(temp, final); error != kFileOk) {
        TrapLine(ws, final.filename().string() + " not posted (" + FileErrorText(error) + ")");
        RemoveFile(temp);
        return;
    }
    Trace(ws, "Posted " + final.filename().string());
}

// The numbers the requests waiting in the shared folder give to students of
// the student file, or to students they add. Each file's lines are read in
// their order, so that a number given to a student another line renumbered
// counts too.
std::set<std::string> NumbersRequestsGive(Workspace& ws, const fs::path& shared) {
    std::vector<fs::path> files;
    for (const std::string& extension :
         {std::string(kRequestTakenExtension), std::string(kRequestTakenExtension) + ".old",
          std::string(kRequestExtension), std::string(kRequestAppendExtension),
          std::string(kRequestAppliedExtension)}) {
        for (fs::path& file : FilesWithExtension(shared, extension))
            files.push_back(std::move(file));
    }
    std::set<std::string> given;
    for (const fs::path& file : files) {
        for (NumberGiven& number : NumbersGivenIn(file)) {
            const bool held = !number.from || (number.from->byNumber && given.count(number.from->key)) ||
                              FindNamedStudent(ws, *number.from) != 0;
            if (held)
                given.insert(std::move(number.number));
        }
    }
    return given;
}

}  // namespace

void DDRS(Workspace& ws) {
    const fs::path shared = SharedFolder(ws);
    if (shared.empty())
        return;
    if (PathExists(ResolveFileName(shared, kRecoveryOffFile))) {
        Trace(ws, "ddrs.off exits we are going to do a quick return");
        return;
    }
    if (ws.store.CurrentRecordNumber > 0) {
        Trace(ws, "Record>0 so we are jumping out of DDRS .... Record=" +
                      std::to_string(ws.store.CurrentRecordNumber));
        return;
    }
    const std::optional<long> away = DaysSinceLaunchDate(ws);
    if (!away) {
        TrapLine(ws, "date.dat could not be read");
        return;
    }
    if (*away > kRecoveryDaysAway) {
        Trace(ws,
              "User has not logged on in " + std::to_string(*away) + " days ...we will exit sub DDRS now.");
        return;
    }

    const fs::path localList = ws.WorkFile(kFullHouseFile);
    if (PathExists(localList)) {
        Trace(ws, "Deleting old FullHouse.dat");
        RemoveFile(localList);
    }
    // The list of the publication, whole with the rest of its set.
    const std::optional<PublishedStudentFile> published = FindPublishedStudentFile(shared, ws.dates.VRSDIR);
    const fs::path sharedList =
        ResolveFileName(shared, published ? WithEnding(kFullHouseFile, published->ending)
                                          : PublishedName(kFullHouseFile, ws.dates.VRSDIR));
    if (PathExists(sharedList)) {
        Trace(ws, "copying fullHouse.dat from shared folder");
        if (const auto bytes = ReadFileBytes(sharedList))
            WriteFileAtomic(localList, *bytes, Flush::Later);
    }
    if (!PathExists(localList) || !ws.WorkFileExists(kStudentFile))
        return;

    Trace(ws, "Comparing data files in DDRS");
    Trace(ws, "DDRS is closing all files now");
    Trace(ws, std::string(18, '='));
    CloseAllFiles(ws);
    const std::optional<std::vector<std::string>> listLines = ReadTextLines(localList);
    if (!listLines) {
        TrapLine(ws, "FullHouse.dat could not be read");
        return;
    }
    // The list is read once and every student of this workstation is looked
    // up in it, in whatever order either file stands.
    const std::set<std::string> listed = ListedNumbers(*listLines);
    if (listed.empty()) {
        // A list naming nobody is a publication cut short, not a publisher
        // that lost every student.
        Trace(ws, "FullHouse.dat names no student: nothing compared");
        return;
    }
    RecordFile students;
    if (const int error = students.Open(ws.WorkFile(kStudentFile), kStudentRecordLength); error != kFileOk) {
        TrapLine(ws, "maindata.dat could not be opened (" + FileErrorText(error) + ")");
        return;
    }
    ws.store.RecordCount = students.Count();

    std::optional<std::set<std::string>> exceptions;
    std::optional<std::set<std::string>> stillSent;
    std::optional<std::string> sequence;
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        const StudentRecord own(students.Read(n));
        if (own.IsEndMarker())
            break;
        if (!IsStudentName(own.StudentName()) || own.EditMark() == "W")
            continue;
        const std::string number = TrimRight(own.StudentNumber());
        if (TrimBlanks(number).empty() || listed.count(TrimBlanks(number)))
            continue;
        // The requests first: the publisher lists a changed number in the
        // exceptions file before it removes the request that changed it, so
        // a change it finishes between the two looks is seen in one of them.
        if (!stillSent)
            stillSent = NumbersStillSent(ws, shared);
        if (stillSent->count(TrimBlanks(number)))
            continue;
        if (!exceptions)
            // The shared file, with the changes the publisher made, and this
            // workstation's own, with those it made itself (also one whose
            // request a stop kept from the publisher: its student is no
            // student the publisher lost).
            exceptions = ExceptionNumbers({shared, ws.paths.WorkingDir});
        if (exceptions->count(TrimBlanks(number)))
            continue;
        const std::optional<std::string> safeNumber = SafeName(number);
        if (!safeNumber || AlreadyPosted(shared, *safeNumber))
            continue;
        if (!sequence) {
            std::optional<PublishSequenceLines> local;
            if (ws.WorkFileExists(kPublishSequenceFile))
                local = ReadPublishSequenceFile(ws.WorkFile(kPublishSequenceFile));
            sequence = local ? local->sequence : std::string();
        }
        Post(ws, shared, *safeNumber, number, own, *sequence);
    }
}

std::vector<NumberGiven> NumbersGivenIn(const fs::path& requestFile) {
    std::vector<NumberGiven> given;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(requestFile);
    if (!lines)
        return given;
    for (const std::string& line : *lines) {
        const ReadRequest read = ReadRequestLine(line);
        if (!read.request)
            continue;
        if (std::optional<NumberGiven> number = NumberGivenBy(read.request->code, read.request->payload))
            given.push_back(std::move(*number));
    }
    return given;
}

bool TakeRecoveryRecords(Workspace& ws, const fs::path& shared) {
    bool took = false;
    std::optional<std::set<std::string>> given;
    std::optional<std::set<std::string>> excepted;
    for (const fs::path& file : FilesWithExtension(shared, kRecoveryRecordExtension)) {
        const std::string name = file.filename().string();
        Trace(ws, "SOS file=" + name);
        const std::optional<std::string> bytes = ReadFileBytes(file);
        if (!bytes)
            continue;
        took = true;
        const StudentRecord posted(bytes->size() >= 2 * kStudentRecordLength
                                       ? bytes->substr(kStudentRecordLength, kStudentRecordLength)
                                       : std::string());
        if (posted.IsEmptySlot() || posted.IsEndMarker()) {
            AppendEvent(ws, "Recovery record " + name + " holds no student; removed");
            RemoveFile(file);
            continue;
        }
        const std::string number = posted.StudentNumber();
        bool known = false;
        for (long n = 1; n <= ws.store.RecordCount && !known; ++n)
            known = StudentRecord(ws.store.students.Read(n)).StudentNumber() == number;
        if (!known && !TrimBlanks(number).empty()) {
            if (!excepted)
                excepted = ExceptionNumbers({ws.paths.WorkingDir});
            known = excepted->count(TrimBlanks(number)) > 0;
            if (known)
                AppendEvent(ws, "Recovery record " + name +
                                    " not added: the student of its number was removed or renumbered here");
        }
        if (!known) {
            if (!given)
                given = NumbersRequestsGive(ws, shared);
            known = given->count(TrimBlanks(number)) > 0;
            if (known)
                AppendEvent(ws, "Recovery record " + name +
                                    " not added: a request that waits gives its number to a student");
        }
        if (!known) {
            if (const int error = AppendStudentRecord(ws.store, posted); error != kFileOk) {
                // Kept for the next call: the student is not lost with the file.
                AppendEvent(
                    ws, "Recovery record " + name + " not added (file error " + std::to_string(error) + ")");
                continue;
            }
            // Out of name order at the end: the next search by name sorts the file first.
            ws.store.RecordAddedFlag = true;
            AppendEvent(ws, posted.StudentName() + "recovered in DDRS");
        }
        RemoveFile(file);
    }
    Trace(ws, "SOS file=");
    return took;
}

}  // namespace varsen
