/*
 * Goes through the photo link file and ties each link to a student, by number first and then by
 * name, asking the user where link and record disagree. Scan stops after each link it leaves
 * unresolved, so that the window can show it, and goes on when called again; Save works only once
 * Scan has reached the end. Until then newLines_ collects the new links and numbers_ the student
 * numbers they gave, while tentative_ holds a number proposed for the link in hand. NumberOf looks
 * through these layers, so later links see what earlier ones decided.
 */
#include "student/PhotoLinkResolver.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "base/ActionWrites.h"
#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "base/PhotoExchange.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/formats/PhotoPublish.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/Names.h"
#include "student/PhotoLink.h"
#include "student/PhotoLinkWriter.h"
#include "student/PhotoList.h"

namespace varsen {

namespace {

constexpr std::string_view kUnresolvedText =
    "This photo link is marked as unresolved. You may correct it later.";
constexpr std::string_view kDuplicateText =
    "An earlier photo has already been assigned to this student. Would you like to mark this one as "
    "unresolved for now?";
constexpr std::string_view kNoNumberText =
    "Neither data base lists an ID number. Enter the correct one here, or use this VRS number for now.";
constexpr std::string_view kAutoFillText = "Would you like to resolve all missing VRS ID numbers this way?";
constexpr std::string_view kWhoIsItTitle = "Who is the student in the photograph?";
// Every link the resolver writes has all five fields, quoted.
constexpr PhotoLinkShape kResolvedShape{5, true};

}  // namespace

// Import mode stays on as long as the resolver lives, and the destructor puts the earlier mode
// back. When photos are off or the link file cannot be read, ready_ stays false and Scan does
// nothing.
PhotoLinkResolver::PhotoLinkResolver(Workspace& ws) : ws_(ws), previousImportMode_(ws.lookup.ImportMode) {
    ws_.lookup.ImportMode = true;
    if (!ws_.settings.Photos)
        return;
    linkPath_ = PhotoLinkPath(ws_.settings);
    std::optional<std::vector<std::string>> lines = ReadTextLines(linkPath_);
    if (!lines)
        return;
    original_ = std::move(*lines);
    for (const std::string& line : original_)
        hasUnresolved_ = hasUnresolved_ || ReadLinkRecord(line).link.starts_with('~');
    ready_ = true;
}

PhotoLinkResolver::~PhotoLinkResolver() {
    ws_.lookup.ImportMode = previousImportMode_;
}

void PhotoLinkResolver::Scan(bool skipStaff, const std::function<void(const ResolverPanel&)>& onLink) {
    if (!ready_ || (stage_ != ResolverStage::Start && stage_ != ResolverStage::Continue))
        return;
    stage_ = ResolverStage::Continue;
    // Built again on each call, so a scan that goes on after a pause uses the numbers stored now.
    // Records are added in rising order.
    fileNumbers_.clear();
    for (long n = 1; n <= ws_.store.RecordCount; ++n)
        fileNumbers_[TrimRight(StudentRecord(ws_.store.students.Read(n)).StudentNumber())].push_back(n);
    while (next_ < original_.size()) {
        // next_ moves on before the line is resolved, so the call after a pause starts with the
        // following line and no link is written twice.
        const std::string& line = original_[next_++];
        if (TrimBlanks(line).empty())
            continue;
        const Outcome outcome = ResolveLine(line, skipStaff);
        if (onLink)
            onLink(panel_);
        // The paused link is already in newLines_ as unresolved. If it was the last one, the stage
        // is still Continue, and one more call finds no lines left and moves to Save.
        if (outcome == Outcome::Paused)
            return;
        panel_.yellowName.clear();
    }
    stage_ = ResolverStage::Save;
}

PhotoLinkResolver::Outcome PhotoLinkResolver::ResolveLine(const std::string& line, bool skipStaff) {
    ++counter_;
    panel_.counter = std::to_string(counter_);
    const LinkRecordFields record = ReadLinkRecord(line);
    std::string link = record.link;
    // A link left unresolved earlier gets another try: "~0042" is looked up as 42.
    if (link.starts_with('~'))
        link.erase(0, 1);
    linkID_ = PhotoLinkNumber(link);
    panel_.linkID = linkID_;
    photoFile_ = record.file;
    panel_.PhotoFile = photoFile_;
    if (const std::optional<std::filesystem::path> picture = PhotoInFolder(ws_.settings, photoFile_)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(*picture, ec))
            panel_.picture = picture;
    }
    linkGrade_ = record.hasGrade ? record.grade : std::string();
    panel_.linkGrade = linkGrade_;
    // With skipStaff, links of grade "0" are kept as unresolved without a question. The line is
    // put together here because PlugIt would use the names last shown, which belong to an earlier
    // link. Settled lets the scan run on.
    if (record.hasGrade && linkGrade_ == "0" && skipStaff) {
        newLines_.push_back(PhotoLinkLine(
            {"~" + linkID_, photoFile_, linkGrade_, record.lastName, record.firstName}, kResolvedShape));
        return Outcome::Settled;
    }
    linkHasNames_ = record.hasNames;
    linkLast_ = record.lastName;
    linkFirst_ = record.firstName;
    linkName_ = linkHasNames_ ? LinkDisplayName(record) : std::string();
    panel_.linkName = linkHasNames_ ? linkName_ : std::string("Link Name");
    tentative_.reset();
    return Find();
}

// A link with a number goes to Check as soon as a record is found, by number or by name. A link
// without one can only be found by name, and the user must then confirm the number it takes from
// the student.
PhotoLinkResolver::Outcome PhotoLinkResolver::Find() {
    if (!linkID_.empty()) {
        if (const long record = FindByNumber(linkID_))
            return Check(record);
        panel_.yellowName = linkName_;
        const long record = FindByName();
        return record ? Check(record) : NoMatch(true);
    }
    const long record = FindByName();
    if (!record)
        return NoMatch(false);
    ShowStudent(record);
    std::string shown = NumberOf(record);
    if (shown.empty()) {
        // The student has no number either, so one is proposed from the record number: for record
        // 12 it is "VR12" followed by the text in dj. A cancelled or blank answer leaves the link
        // unresolved.
        const std::optional<std::string> typed =
            AskText(ws_.platform, {std::string(kNoNumberText), panel_.StudentName,
                                   "VR" + std::to_string(record) + ws_.dates.dj, false});
        shown = typed ? TrimBlanks(*typed) : std::string();
        // A number another student holds would put the photo on that student.
        if (shown.empty() || NumberHeldByOther(shown, record))
            return Unresolve(true);
        panel_.StudentID = shown;
        // Held as a proposal so that NumberOf answers with it in Check, although the student file
        // has no number yet.
        tentative_ = std::pair{record, shown};
    }
    if (Ask(ws_.platform, {"Link this photo with ID Number: " + shown + "? ", "Resove This Link",
                           MsgButtons::YesNo, MsgIcon::Question, 0}) != MsgAnswer::Yes)
        return Unresolve(true);
    // With the link taking the student's number, Check finds both equal and does not ask about the
    // number again.
    linkID_ = shown;
    return Check(record);
}

// Each pass puts the questions for one record. The name question may bring in another student, and
// the loop then starts over, because the duplicate and number checks have to hold for that record
// too.
PhotoLinkResolver::Outcome PhotoLinkResolver::Check(long record) {
    for (;;) {
        ShowStudent(record);
        // linked_ holds the records that earlier links of this scan were settled on. Any answer
        // but Yes lets the student have a further photo line.
        if (linked_.contains(record) &&
            Ask(ws_.platform, {std::string(kDuplicateText), "Duplicate Photo", MsgButtons::YesNo,
                               MsgIcon::Question, 0}) == MsgAnswer::Yes)
            return Unresolve(true);

        const std::string shown = NumberOf(record);
        if (shown != linkID_) {
            if (!shown.empty()) {
                // A link kept on a number other than its student's would
                // show the photo on whoever holds that number.
                if (Ask(ws_.platform, {"Link this photo with ID Number: " + shown + "? ",
                                       "ID numbers do not match", MsgButtons::YesNo, MsgIcon::Question, 0}) !=
                    MsgAnswer::Yes)
                    return Unresolve(true);
                linkID_ = shown;
            } else if (NumberHeldByOther(linkID_, record)) {
                return Unresolve(true);
            } else {
                // autoFill_ is empty until the user has been asked once. "yes" inserts later
                // numbers without a question, "no" asks for each of them. The answer does not
                // change the present link: whoever declines this insertion and then agrees to all
                // gets this link unresolved and the later ones filled in.
                bool insert = autoFill_ == "yes";
                if (!insert)
                    insert =
                        Ask(ws_.platform, {"ID missing from VRS record. Insert number: " + linkID_ + " now?",
                                           "Update Student Record", MsgButtons::YesNo, MsgIcon::Question,
                                           0}) == MsgAnswer::Yes;
                panel_.StudentID = linkID_;
                if (autoFill_.empty())
                    autoFill_ = Ask(ws_.platform, {std::string(kAutoFillText), "Update All Records",
                                                   MsgButtons::YesNo, MsgIcon::Question, 0}) == MsgAnswer::Yes
                                    ? "yes"
                                    : "no";
                if (!insert)
                    return Unresolve(true);
                // Only a proposal until the link is settled. When the loop comes round for the
                // same record, NumberOf returns it, so the number question is not repeated.
                tentative_ = std::pair{record, linkID_};
            }
        }

        if (linkHasNames_) {
            const std::string shownName = panel_.StudentName;
            // Upper and lower case do not count as a difference.
            if (LowerCp1252(shownName) != LowerCp1252(linkName_) &&
                Ask(ws_.platform,
                    {"Link Data Name and VRS Data Name are not a perfect match. Is the VRS Data "
                     "Name, " +
                         shownName + ", correct?",
                     "Names do not match", MsgButtons::YesNo, MsgIcon::Question, 0}) != MsgAnswer::Yes) {
                ws_.lookup.NameToCheck = linkName_;
                const std::optional<std::string> answer = AskStudentAnswer(ws_, std::string(kWhoIsItTitle));
                if (!answer)
                    continue;  // the name question comes back
                ScopedCurrentStudent borrowed(ws_.store);
                const StudentLookup who = LookUpAnswer(ws_, *answer);
                if (!who.found)
                    return NoMatch(true);
                // The proposed number was meant for the student just rejected. Once it is dropped,
                // the next pass compares the link with the new student's own number.
                if (tentative_ && tentative_->first != who.recordNumber)
                    tentative_.reset();
                record = who.recordNumber;
                continue;
            }
        } else {
            // A link without names takes the student's grade; one with names keeps the grade it
            // came with.
            linkGrade_ = panel_.StudentGrade;
        }

        linked_.insert(record);
        // The proposal becomes a number to be saved only here, after the last question, so a link
        // given up on the way leaves no number behind.
        if (tentative_ && tentative_->first == record)
            numbers_[record] = tentative_->second;
        tentative_.reset();
        PlugIt(linkID_);
        return Outcome::Settled;
    }
}

// The proposal for the link in hand comes first, then a number given earlier in this scan, then
// the student file. Save has not written the first two, so reading the file alone would miss them.
std::string PhotoLinkResolver::NumberOf(long record) const {
    if (tentative_ && tentative_->first == record)
        return tentative_->second;
    if (const auto given = numbers_.find(record); given != numbers_.end())
        return given->second;
    return TrimRight(StudentRecord(ws_.store.students.Read(record)).StudentNumber());
}

std::vector<long> PhotoLinkResolver::HoldersOf(const std::string& number) const {
    // A record holds the number by the file, by a number this scan gave it,
    // or by the number proposed while its link is checked; NumberOf decides.
    std::vector<long> candidates;
    if (const auto inFile = fileNumbers_.find(number); inFile != fileNumbers_.end())
        candidates = inFile->second;
    for (const auto& [record, given] : numbers_)
        candidates.push_back(record);
    if (tentative_)
        candidates.push_back(tentative_->first);
    // A record can come from more than one source, so doubles are removed, and the last step drops
    // those whose number in force is another. Example: record 5 has no number in the file and an
    // earlier link gave it "20"; it comes in through numbers_, NumberOf confirms "20", and a later
    // link 20 finds it.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::erase_if(candidates, [&](long record) { return NumberOf(record) != number; });
    return candidates;
}

long PhotoLinkResolver::FindByNumber(const std::string& number) const {
    const std::vector<long> holders = HoldersOf(number);
    // Records count from 1, so 0 can stand for none. The holders are sorted, so the lowest record
    // number wins when several share the number.
    return holders.empty() ? 0 : holders.front();
}

bool PhotoLinkResolver::NumberHeldByOther(const std::string& number, long record) const {
    const std::vector<long> holders = HoldersOf(number);
    return std::any_of(holders.begin(), holders.end(), [record](long n) { return n != record; });
}

long PhotoLinkResolver::FindByName() {
    if (linkName_.empty())
        return 0;
    // The resolver keeps the record number; the lookup leaves none current.
    ScopedCurrentStudent borrowed(ws_.store);
    const StudentLookup found = FindStudentByName(ws_, NameToFirstLast(linkName_));
    return found.found ? found.recordNumber : 0;
}

// Sets the panel and also the names PlugIt writes into the new line, so it has to run for a record
// before its link is settled.
void PhotoLinkResolver::ShowStudent(long record) {
    const StudentRecord student(ws_.store.students.Read(record));
    panel_.StudentName = NameToFirstLast(TrimBlanks(student.StudentName()));
    panel_.yellowName = panel_.StudentName;
    panel_.StudentGrade = TrimBlanks(student.GradeCode());
    panel_.StudentID = NumberOf(record);
    const std::string stored = TrimBlanks(student.StudentName());
    // The stored name is split at its first blank: "AAA BBB CCC" gives last name "AAA" and first
    // name "BBB CCC". A name without a blank is all last name.
    const std::size_t blank = stored.find(' ');
    shownLast_ = stored.substr(0, blank);
    shownFirst_ = blank == std::string::npos ? std::string() : stored.substr(blank + 1);
}

PhotoLinkResolver::Outcome PhotoLinkResolver::NoMatch(bool withMessage) {
    panel_.StudentName = linkName_;
    // No student belongs to this line, so the link's own names go into it, and they must be set
    // before Unresolve writes it. The texts for the panel follow afterwards.
    shownLast_ = linkHasNames_ ? linkLast_ : std::string();
    shownFirst_ = linkHasNames_ ? linkFirst_ : std::string();
    panel_.StudentID.clear();
    panel_.StudentGrade.clear();
    Unresolve(withMessage);
    panel_.StudentName = "No Match Found";
    panel_.StudentID = "Unresolved Link";
    return Outcome::Paused;
}

// Keeps the link in the new file under "~" and its current number, for example "~42", so that a
// later scan can try it again. Dropping the proposal keeps a number that was not confirmed out of
// Save.
PhotoLinkResolver::Outcome PhotoLinkResolver::Unresolve(bool withMessage) {
    tentative_.reset();
    PlugIt("~" + linkID_);
    if (withMessage)
        Tell(ws_.platform, std::string(kUnresolvedText), "Unresolved Photo Link", MsgIcon::Critical);
    return Outcome::Paused;
}

void PhotoLinkResolver::PlugIt(const std::string& link) {
    newLines_.push_back(
        PhotoLinkLine({link, photoFile_, linkGrade_, shownLast_, shownFirst_}, kResolvedShape));
}

// May be called again after an error, because the stage stays at Save until the whole work is
// done. fileWritten_ keeps a second call from repeating the part that succeeded.
ResolverSave PhotoLinkResolver::Save() {
    ResolverSave result;
    if (stage_ != ResolverStage::Save)
        return result;
    TimerGuard timers(ws_.Timers());
    if (!fileWritten_) {
        // A photo deleted or linked in the meantime would come back with
        // this scan's copy of the file.
        if (ReadTextLines(linkPath_) != std::optional(original_)) {
            result.changedMeanwhile = true;
            return result;
        }
        // The numbers the links gave, in one change; the link file follows
        // them, and a stop between finds them written when the scan is
        // saved again.
        JournalledChange numbered(ws_, "Photo links: the student numbers the links gave");
        std::vector<long> renumbered;
        for (const auto& [record, number] : numbers_) {
            StudentRecord student(ws_.store.students.Read(record));
            if (TrimRight(student.StudentNumber()) == number)
                continue;
            student.SetStudentNumber(number);
            // On an error the method leaves before Commit, and numbers_ keeps its content for the
            // next try.
            if (const int error = ws_.store.students.Write(record, student.Bytes()); error != kFileOk) {
                result.error = error;
                return result;
            }
            renumbered.push_back(record);
        }
        if (const int error = numbered.Commit(); error != kFileOk) {
            result.error = error;
            return result;
        }
        // This waits for the commit. The current student is a copy in memory, and if it was
        // renumbered it would still show the old number unless read again.
        for (const long record : renumbered) {
            if (ws_.store.CurrentRecordNumber == record)
                ws_.store.CurrentStudent = StudentRecord(ws_.store.students.Read(record));
            ws_.DataChanged = true;
        }
        // The numbers are stored now; should the link file fail below, the next Save has none left
        // to write and goes on to the file.
        numbers_.clear();
        const WriteKindForTesting photos(WriteKind::Photos);
        if (const int error = WriteTextFileAtomic(linkPath_, newLines_); error != kFileOk) {
            result.error = error;
            return result;
        }
        fileWritten_ = true;
        original_ = newLines_;
        // The lines now have five fields whatever they had before, so the column setting has to
        // follow.
        ws_.settings.PhotoLinkColumns = kResolvedShape.columns;
    }
    result.written = true;

    PhotoExchange& shared = ws_.SharedPhotos();
    // Without a sharing path, a reachable exchange or an existing shared counter there is nothing
    // to publish, and the save is complete.
    if (!ws_.paths.SharingPath.empty() && shared.Available() && shared.SharedCounterExists()) {
        const std::optional<long> number = shared.ReadSharedCounter();
        if (!number) {
            result.error = kFileNotFound;
            return result;
        }
        // The set goes out under the next number: a shared counter of 7 publishes 8.
        result.error = PublishPhotoSet(shared, ws_.settings.PhotoFolder, linkPath_,
                                       ws_.WorkFile(PhotoCounterName(ws_.dates.VRSDIR)), *number + 1);
        // written is already true here, so the caller can tell that the links were saved although
        // publishing failed. Another call then tries the publishing alone.
        if (result.error != kFileOk)
            return result;
    }
    stage_ = ResolverStage::Saved;
    return result;
}

}  // namespace varsen
