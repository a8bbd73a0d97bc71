#include "sharing/requests/OwnWaitingChanges.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/PublisherRequests.h"
#include "base/SafeName.h"
#include "base/StaffCodePrompt.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/AppliedRequestFiles.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestStudent.h"
#include "sharing/requests/StaffGroupRequestHandlers.h"
#include "sharing/requests/StudentRequestHandlers.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/JournalFormat.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/formats/StaffTable.h"
#include "store/opening/OpenFiles.h"
#include "store/records/History.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The marks of the lines of kChangesAgainFile: a request line to apply
// again ("A", the sender's file name, the line), and a line of what is to
// be told ("T", its words).
constexpr std::string_view kApplyMark = "A";
constexpr std::string_view kTellMark = "T";
constexpr char kFieldSeparator = '\t';
// The most changes of this workstation's own runs looked for at one
// download; a memory that names more is damage, and what is beyond is not told.
constexpr std::size_t kMostOwnChangesLookedFor = 100'000;

// A request line found where it waits, with where: how far along its way
// to the publisher (older first) and in which order it was read.
struct Found {
    std::string stem;  // the sender's file name, as the memory names senders
    RequestLine request;
    int age = 0;
    std::size_t at = 0;
};

// How far along its way a line stands, the oldest first: a file left by an
// earlier download, an applied file, a file an older check set aside, a
// taken file, a waiting one, one being appended to, the outbox.
enum Age { kLeftByDownload, kApplied, kSetAsideByCheck, kTaken, kWaiting, kAppending, kOutbox };

const std::string& TakenSetAsideExtension() {
    static const std::string extension = std::string(kRequestTakenExtension) + ".old";
    return extension;
}

// The lines of `path` that end with a line end: a file being appended to
// may end in half a line.
std::vector<std::string> WholeLines(const fs::path& path) {
    std::string bytes = ReadFileBytes(path).value_or(std::string());
    bytes.erase(bytes.find_last_of('\n') == std::string::npos ? 0 : bytes.find_last_of('\n') + 1);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The codes whose requests change the data set, and which are applied
// again on top of a publication that lacks them.
bool ChangesTheDataSet(std::string_view code) {
    return code == kAddRequestCode || code == kEntryRequestCode || code == kEditRequestCode ||
           code == kBioRequestCode || code == kFlagRequestCode || code == kStaffRequestCode;
}

// A request of the outbox (or of the record of those sent) as its line in
// a request file would carry it; nullopt for one no request file carries.
std::optional<RequestLine> AsRequestLine(const Workspace& ws, const PublisherRequest& made) {
    if (PayloadFieldCount(made.code) != static_cast<int>(made.fields.size()) || made.id.empty())
        return std::nullopt;
    RequestLine request;
    request.code = made.code;
    request.date = made.date;
    request.time = made.time;
    request.senderId = made.senderId;
    request.stationUser =
        ws.paths.ProfileUserName.empty() ? std::string(kNoProfileUser) : ws.paths.ProfileUserName;
    request.replyFlag = ReplyFlagOf(made.code);
    request.id = made.id;
    request.payload = made.fields;
    return request;
}

// The sender's file name of a request of this workstation.
std::string StemOf(const RequestLine& request) {
    return SafeName(request.senderId).value_or(std::string());
}

// kChangesAgainFile as it stands: the lines to apply again and the words to tell.
struct ChangesAgainFile {
    bool present = false;
    std::vector<Found> lines;
    std::vector<std::string> told;
};

ChangesAgainFile ReadChangesAgain(const Workspace& ws) {
    ChangesAgainFile file;
    if (!ws.WorkFileExists(kChangesAgainFile))
        return file;
    file.present = true;
    const std::vector<std::string> lines =
        ReadTextLines(ws.WorkFile(kChangesAgainFile)).value_or(std::vector<std::string>{});
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t tab = line.find(kFieldSeparator);
        if (tab == std::string::npos)
            continue;  // the header, or damage: nothing to apply or tell
        const std::string_view mark = std::string_view(line).substr(0, tab);
        const std::string rest = line.substr(tab + 1);
        if (mark == kTellMark) {
            file.told.push_back(PrintableText(rest));
            continue;
        }
        const std::size_t second = rest.find(kFieldSeparator);
        if (mark != kApplyMark || second == std::string::npos)
            continue;
        ReadRequest read = ReadRequestLine(std::string_view(rest).substr(second + 1));
        if (!read.request || read.request->id.empty() || !ChangesTheDataSet(read.request->code))
            continue;
        file.lines.push_back({rest.substr(0, second), std::move(*read.request), kLeftByDownload, at++});
    }
    return file;
}

std::vector<std::string> ChangesAgainLines(const std::vector<Found>& lines,
                                           const std::vector<std::string>& told) {
    std::vector<std::string> file{std::string(kChangesAgainHeader)};
    for (const Found& found : lines)
        file.push_back(std::string(kApplyMark) + kFieldSeparator + found.stem + kFieldSeparator +
                       RequestFileLine(found.request));
    for (const std::string& words : told)
        file.push_back(std::string(kTellMark) + kFieldSeparator + words);
    return file;
}

// The words of a student a request names.
std::string StudentInWords(std::string_view ident) {
    const std::optional<NamedStudent> named = ReadStudentIdent(ident);
    if (!named)
        return "a student";
    return named->byNumber ? "student " + named->key : TrimBlanks(named->key);
}

std::string BioFieldInWords(char letter) {
    switch (letter) {
        case kBioName:
            return "the name";
        case kBioPhone:
            return "the phone number";
        case kBioRoll:
            return "the roll teacher";
        case kBioAdvisor:
            return "the advisor";
        case kBioGrade:
            return "the grade";
        case kBioEthnic:
            return "the ethnic code";
        case kBioDataSince:
            return "the date the data begin";
        case kBioNumber:
            return "the student number";
        default:
            return "a field";
    }
}

// A change this workstation made, in words: when, and what of whom.
std::string ChangeInWords(const PublisherRequest& made) {
    const std::vector<std::string>& f = made.fields;
    const std::string first = f.empty() ? std::string() : f.front();
    std::string what;
    if (made.code == kAddRequestCode && f.size() > 3) {
        what = "the new student " + TrimBlanks(f[0]) +
               (TrimBlanks(f[3]).empty() ? std::string() : " [" + TrimBlanks(f[3]) + "]");
    } else if (made.code == kEntryRequestCode && first.size() > kHistoryCellLength) {
        what = std::string(first[0] == kKindContact ? "a parent contact" : "an entry of the history") +
               " of " + StudentInWords(std::string_view(first).substr(kHistoryCellLength));
    } else if (made.code == kEditRequestCode && !f.empty()) {
        what = "an edit of the history of " + StudentInWords(first);
    } else if (made.code == kBioRequestCode && first.size() > 1) {
        const std::string student = StudentInWords(std::string_view(first).substr(1));
        what = first[0] == kBioRemoved ? "the removal of " + student
                                       : BioFieldInWords(first[0]) + " of " + student;
    } else if (made.code == kFlagRequestCode && first.size() > 1) {
        what = first[0] == kNewGroupMark
                   ? "the new group " + first.substr(1)
                   : "the groups of " + StudentInWords(std::string_view(first).substr(1));
    } else if (made.code == kStaffRequestCode && !f.empty()) {
        what = "the new staff code " + TrimBlanks(first);
    } else if (made.code == kNoteRequestCode && !f.empty()) {
        what = "a note of student " + TrimBlanks(first);
    } else if (made.code == kNumberRequestCode && f.size() > 1) {
        what = "the notes of student " + TrimBlanks(f[0]) + " moved to " + TrimBlanks(f[1]);
    } else {
        what = "a change (" + made.code + ")";
    }
    return PrintableText(made.date + " " + made.time + ": " + what);
}

// What a download finds of the request lines of the changes its data held
// that the publication lacks.
class Search {
public:
    Search(const Workspace& ws, std::function<bool(const std::string&, const std::string&)> wanted)
        : ws_(ws), wanted_(std::move(wanted)) {}

    void Outbox() {
        for (const PublisherRequest& made : WaitingRequests(ws_)) {
            if (std::optional<RequestLine> request = AsRequestLine(ws_, made))
                Add(StemOf(*request), std::move(*request), kOutbox);
        }
    }
    // The request files of the shared folder, in the order a line moves
    // through them: one that moves meanwhile is found where it went.
    void SharedFolder() {
        const fs::path shared = varsen::SharedFolder(ws_);
        if (shared.empty())
            return;
        const std::pair<std::string_view, Age> kinds[] = {{kRequestAppendExtension, kAppending},
                                                          {kRequestExtension, kWaiting},
                                                          {kRequestTakenExtension, kTaken},
                                                          {TakenSetAsideExtension(), kSetAsideByCheck},
                                                          {kRequestAppliedExtension, kApplied}};
        for (const auto& [extension, age] : kinds) {
            for (const fs::path& path : FilesWithExtension(shared, extension)) {
                const std::string name = path.filename().string();
                const std::string stem = name.substr(0, name.size() - extension.size());
                for (const std::string& line : WholeLines(path)) {
                    ReadRequest read = ReadRequestLine(line);
                    if (read.request)
                        Add(stem, std::move(*read.request), age);
                }
            }
        }
    }
    void Left(const std::vector<Found>& lines) {
        for (const Found& found : lines)
            Add(found.stem, found.request, kLeftByDownload);
    }

    bool Has(const std::string& stem, const std::string& id) const {
        return ids_.contains({LowerAscii(stem), id});
    }
    // What was found to apply again, in the order the changes were made:
    // the requests of one run by their numbers, the runs by where their
    // oldest line stood.
    std::vector<Found> ToApply() const {
        std::map<std::string, std::pair<int, std::size_t>> runFirst;
        for (const Found& found : found_) {
            const std::string run(ReadRequestIdentity(found.request.id)->run);
            const auto place = std::make_pair(found.age, found.at);
            const auto [it, added] = runFirst.emplace(run, place);
            if (!added)
                it->second = std::min(it->second, place);
        }
        std::vector<Found> apply;
        for (const Found& found : found_) {
            if (ChangesTheDataSet(found.request.code))
                apply.push_back(found);
        }
        std::sort(apply.begin(), apply.end(), [&](const Found& a, const Found& b) {
            const RequestIdentity ia = *ReadRequestIdentity(a.request.id);
            const RequestIdentity ib = *ReadRequestIdentity(b.request.id);
            return std::tie(runFirst.at(std::string(ia.run)), ia.run, ia.number) <
                   std::tie(runFirst.at(std::string(ib.run)), ib.run, ib.number);
        });
        return apply;
    }

private:
    void Add(const std::string& stem, RequestLine request, int age) {
        if (request.id.empty() || !ReadRequestIdentity(request.id) || !wanted_(stem, request.id) ||
            !ids_.insert({LowerAscii(stem), request.id}).second)
            return;
        found_.push_back({stem, std::move(request), age, next_++});
    }

    const Workspace& ws_;
    std::function<bool(const std::string&, const std::string&)> wanted_;
    std::set<std::pair<std::string, std::string>> ids_;
    std::vector<Found> found_;
    std::size_t next_ = 0;
};

// The identities of the lines set aside at this workstation's outbox: their
// changes were told when they were set aside.
std::set<std::string> SetAsideIdentities(const Workspace& ws) {
    std::set<std::string> ids;
    const std::string aside = std::string(kRequestOutboxFile) + std::string(kSetAsideExtension);
    if (!ws.WorkFileExists(aside))
        return ids;
    for (const std::string& line : ReadTextLines(ws.WorkFile(aside)).value_or(std::vector<std::string>{})) {
        if (const std::optional<PublisherRequest> request = ReadOutboxLine(line))
            ids.insert(request->id);
    }
    return ids;
}

// The words of the changes of this workstation's own runs that no line
// carries any more: each by the request this workstation sent, where it is
// kept, and the others by their run, when and how many.
std::vector<std::string> LostInWords(const Workspace& ws, const std::vector<RequestsSeen::Held>& lost,
                                     const std::vector<OwnRequestRun>& runs) {
    std::map<std::string, const PublisherRequest*> byId;
    const std::vector<PublisherRequest> sent = SentRequests(ws);
    for (const PublisherRequest& request : sent)
        byId.emplace(request.id, &request);
    std::vector<std::string> words;
    std::map<std::string, long> unnamed;
    for (const RequestsSeen::Held& held : lost) {
        if (const auto it = byId.find(held.Id()); it != byId.end())
            words.push_back(ChangeInWords(*it->second));
        else
            ++unnamed[held.run];
    }
    for (const OwnRequestRun& run : runs) {
        const auto it = unnamed.find(run.token);
        if (it == unnamed.end())
            continue;
        words.push_back(std::to_string(it->second) + (it->second == 1 ? " change" : " changes") +
                        " made here in the run of VRS begun " + (run.began.empty() ? "earlier" : run.began) +
                        ", whose words are no longer kept");
    }
    return words;
}

// Whether the publication whose memory `pathOf` places carries one.
bool CarriesMemory(const RequestsSeen::PathOf& pathOf) {
    for (const std::string_view name :
         {kRequestsSeenFile, kRequestsSeenCopyFile, kRequestsRecentFile, kRequestsRecentCopyFile}) {
        if (PathExists(pathOf(name)))
            return true;
    }
    return false;
}

// The changes of this workstation's own runs that its data held, the
// publication lacks and no line carries: their words.
std::vector<std::string> OwnChangesLost(const Workspace& ws, const RequestsSeen& held,
                                        const RequestsSeen& published, Search& search) {
    const std::vector<OwnRequestRun> runs = OwnRequestRuns(ws);
    if (runs.empty())
        return {};
    std::set<std::string, std::less<>> tokens;
    for (const OwnRequestRun& run : runs)
        tokens.insert(run.token);
    const auto own = [&](std::string_view run) { return tokens.contains(run); };
    const std::set<std::string> setAside = SetAsideIdentities(ws);
    const auto unaccounted = [&] {
        std::vector<RequestsSeen::Held> lost = held.HeldBeyond(published, own, kMostOwnChangesLookedFor);
        // The publisher's own changes no request carries are told by the
        // note of what it did not publish (UnpublishedChanges.h).
        std::erase_if(lost, [&](const RequestsSeen::Held& change) {
            return change.sender == kUnpublishedChangeSender || search.Has(change.sender, change.Id()) ||
                   setAside.contains(change.Id());
        });
        return lost;
    };
    std::vector<RequestsSeen::Held> lost = unaccounted();
    if (lost.empty())
        return {};
    // A line that moved back meanwhile (an applied file taken again) is
    // found by a second look; a change the newest publication holds comes
    // with the next download.
    search.SharedFolder();
    lost = unaccounted();
    if (lost.empty())
        return {};
    const fs::path shared = SharedFolder(ws);
    if (const std::optional<RequestsSeen> latest =
            shared.empty() ? std::nullopt : LatestPublishedMemory(ws, shared))
        std::erase_if(
            lost, [&](const RequestsSeen::Held& change) { return latest->Seen(change.sender, change.Id()); });
    return LostInWords(ws, lost, runs);
}

// A staff code added as the staff-code window adds it, without asking: the
// change of this workstation's own user that the line carries.
RequestOutcome AddStaffCodeAgain(Workspace& ws, const RequestLine& request, JournalledChange& change,
                                 StaffTable& table) {
    if (request.payload.size() != 1)
        return RefuseRequest("the request does not hold one staff code");
    const std::string code = TrimBlanks(request.payload[0]);
    if (table.rows.empty())
        LoadStaffTable(table, ws.paths.WorkingDir);
    if (table.FindCode(code))
        return RequestOutcome::Applied();
    StaffAddResult added = AddStaffMember(table, code);
    if (!added.added)
        return RefuseRequest(added.message);
    change.Rewrite(kStaffFile, StaffFileLines(table));
    return RequestOutcome::Applied();
}

// Applies one line again, as the publisher's handler applies it, on the
// working folder's files alone: the handlers' own changes join `change`,
// and nothing is handed to the shared folder or asked.
RequestOutcome ApplyAgain(Workspace& ws, const RequestLine& request, JournalledChange& change,
                          StaffTable& staff) {
    if (request.code == kAddRequestCode)
        return ReqAdd(ws, request);
    if (request.code == kEntryRequestCode)
        return ReqAddEvent(ws, request);
    if (request.code == kEditRequestCode)
        return ReqEditHistory(ws, request);
    if (request.code == kBioRequestCode)
        return ReqEditBio(ws, request);
    if (request.code == kFlagRequestCode)
        return ReqFlg(ws, request);
    if (request.code == kStaffRequestCode)
        return AddStaffCodeAgain(ws, request, change, staff);
    return RefuseRequest("the request is the publisher's to apply");
}

// Takes what a handler would ask or tell while a line is applied again: the
// user made the change already, and is at no window of it. The default
// button answers, an input box is cancelled, and the event log keeps the
// words. The staff-code window is not asked either: an unknown code is
// refused as a publisher's handler refuses it.
class QuietWhileApplied final : public Prompter {
public:
    explicit QuietWhileApplied(Workspace& ws)
        : ws_(ws), prompter_(ws.platform.prompter), staff_(ws.staffCodePrompt) {
        ws.platform.prompter = this;
        ws.staffCodePrompt = nullptr;
    }
    ~QuietWhileApplied() override {
        ws_.platform.prompter = prompter_;
        ws_.staffCodePrompt = staff_;
        for (const std::string& text : texts_)
            AppendEvent(ws_, "While changes of this workstation were applied again: " + PrintableText(text));
    }
    QuietWhileApplied(const QuietWhileApplied&) = delete;
    QuietWhileApplied& operator=(const QuietWhileApplied&) = delete;

    MsgAnswer Message(const MessageRequest& request) override {
        texts_.push_back(request.text);
        return DefaultAnswer(request);
    }
    std::optional<std::string> Input(const InputRequest& request) override {
        texts_.push_back(request.prompt);
        return std::nullopt;
    }
    void Beep() override {}

private:
    Workspace& ws_;
    Prompter* prompter_;
    StaffCodePrompt* staff_;
    std::vector<std::string> texts_;
};

// Applies the lines whose identities the memory lacks; false when a change
// could not be written (the file stays for the next download).
bool ApplyLines(Workspace& ws, const std::vector<Found>& lines) {
    RequestsSeen seen = RequestsSeen::Read(ws);
    std::vector<const Found*> due;
    for (const Found& found : lines) {
        if (!seen.Seen(found.stem, found.request.id))
            due.push_back(&found);
    }
    if (due.empty())
        return true;
    if (!seen.Sound()) {
        AppendEvent(ws,
                    "The changes of this workstation wait to be applied again on the published data: the "
                    "memory of applied requests is damaged (" +
                        seen.Damage() + ")");
        return false;
    }
    const bool opened = !ws.store.students.IsOpen();
    if (opened && (ws.openFiles ? ws.openFiles(ws, OpenMode::SkipCheck)
                                : OpenFiles(ws, OpenMode::SkipCheck)) != kFileOk) {
        AppendEvent(ws,
                    "The changes of this workstation wait to be applied again on the published data: the "
                    "record files could not be opened");
        return false;
    }
    bool written = true;
    const QuietWhileApplied quiet(ws);
    for (const Found* found : due) {
        const RequestLine& request = found->request;
        StaffTable staff = ws.staff;
        JournalledChange change(ws, "Own change applied again on the published data: " + request.code +
                                        " of " + request.date + " " + request.time);
        // The program's own: no user asked for it, and the start that
        // finishes it tells nothing.
        change.TellWhenFinished({});
        const RequestOutcome outcome = ApplyAgain(ws, request, change, staff);
        if (!outcome.applied) {
            AppendEvent(ws, "A change of this workstation was not applied again on the published data (" +
                                request.code + " of " + request.date + " " + request.time +
                                "): " + outcome.refusal);
            continue;
        }
        seen.Note(found->stem, request.id);
        seen.WriteInto(change);
        if (change.Commit() != kFileOk) {
            AppendEvent(ws,
                        "A change of this workstation could not be applied again on the published data (" +
                            request.code + " of " + request.date + " " + request.time + "); it waits");
            written = false;
            break;
        }
        ws.staff = std::move(staff);
    }
    if (opened)
        CloseAllFiles(ws);
    return written;
}

}  // namespace

std::optional<std::vector<std::string>> ChangesAgainOfDownload(const Workspace& ws,
                                                               const RequestsSeen::PathOf& published) {
    const ChangesAgainFile left = ReadChangesAgain(ws);
    const auto keepLeft = [&]() -> std::optional<std::vector<std::string>> {
        if (!left.present)
            return std::nullopt;
        return ChangesAgainLines(left.lines, left.told);
    };
    if (!CarriesMemory(published))
        return keepLeft();
    const RequestsSeen held = RequestsSeen::Read(ws);
    const RequestsSeen taken = RequestsSeen::ReadAt(published);
    if (!held.Sound() || !taken.Sound())
        return keepLeft();
    std::set<std::pair<std::string, std::string>> leftIds;
    for (const Found& found : left.lines)
        leftIds.insert({LowerAscii(found.stem), found.request.id});
    Search search(ws, [&](const std::string& stem, const std::string& id) {
        return (held.Seen(stem, id) || leftIds.contains({LowerAscii(stem), id})) && !taken.Seen(stem, id);
    });
    search.Left(left.lines);
    search.Outbox();
    search.SharedFolder();
    // The publisher's own check applies what its data lacks.
    std::vector<Found> apply;
    if (!RightsOf(ws.paths.NetUserStatus).publishes)
        apply = search.ToApply();
    std::vector<std::string> told = left.told;
    for (std::string& words : OwnChangesLost(ws, held, taken, search))
        told.push_back(std::move(words));
    if (!left.present && apply.empty() && told.empty())
        return std::nullopt;
    return ChangesAgainLines(apply, told);
}

void WorkOffChangesAgain(Workspace& ws, bool tell) {
    if (!ws.WorkFileExists(kChangesAgainFile))
        return;
    const ChangesAgainFile file = ReadChangesAgain(ws);
    if (!ApplyLines(ws, file.lines))
        return;
    const fs::path path = ws.WorkFile(kChangesAgainFile);
    if (!tell && !file.told.empty()) {
        // Told by the download that follows: the lines are done.
        WriteTextFileAtomic(path, ChangesAgainLines({}, file.told), Flush::Later);
        return;
    }
    for (const std::string& words : file.told)
        AppendEvent(ws, "Not in the published data, and no request carries it any more: " + words);
    // Marked told before the box: a stop in between never shows it twice.
    if (RemoveFile(path) != kFileOk || file.told.empty())
        return;
    Tell(ws.platform,
         "These changes made on this workstation are not in the published data, and no publisher will apply "
         "them: their requests did not reach the publisher, or the publisher rolled its data back to before "
         "them:" +
             ListedChanges(file.told) +
             "\n\nThe data of this workstation is now the published data. Please look at these students and "
             "enter again what is missing.",
         std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
}

}  // namespace varsen
