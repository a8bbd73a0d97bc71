#pragma once
// The change journal as a file: what one holds, and its bytes written and
// read, and the files it carries for the changes (the note of untold
// messages, the outbox of requests). Only the change journal, its outbox
// and their tests include this.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/FileSystem.h"
#include "base/PublisherRequests.h"
#include "base/WorkFiles.h"
#include "store/records/StudentRecord.h"

namespace varsen {

// Ends each line of a journal.
constexpr std::string_view kLineEnd = "\r\n";
// Added to the name of a journal that could not be finished, kept for a look.
constexpr std::string_view kSetAsideExtension = ".bad";

// The record files a journal names.
enum FileIndex : std::size_t { kStudents, kExtensions, kFileCount };
constexpr std::array<std::string_view, kFileCount> kFileNames = {kStudentFile, kExtensionFile};
constexpr std::array<std::size_t, kFileCount> kRecordLengths = {kStudentRecordLength, kExtensionRecordLength};

struct JournalRecord {
    std::size_t file = kStudents;
    long n = 0;
    std::optional<std::string> before;  // nullopt: past the end of the file
    std::string after;
    // A record journalled by its sums: `before` and `after` are known only
    // once the record file is read (Resolve), from what it holds now.
    struct Summed {
        std::string before, after;
        std::vector<std::pair<std::size_t, std::string>> runs;
    };
    std::optional<Summed> summed;
};

// A record as the change being written leaves it, read where the record
// file holds it until the journal is written.
struct HeldRecord {
    std::size_t file = kStudents;
    long n = 0;
    std::optional<std::string_view> before;  // nullopt: past the end of the file
    std::string_view after;
};

struct JournalText {
    std::string name;
    std::optional<std::string> before;  // nullopt: the file was not there
    std::string after;
    // A journal being written: the change only puts bytes on the end of
    // `before`, and the journal holds those and a check sum of `before`.
    bool appends = false;
    // A text journalled so: `before` and `after` are known only once the
    // file is read (ResolveAppend), from what it holds now.
    struct Appended {
        std::string beforeSum;
        std::size_t beforeLength = 0;
        std::string bytes;
    };
    std::optional<Appended> appended = std::nullopt;
};

// A text journalled by what was appended, read against what its file holds
// now: holding what it held, `before` is that and `after` that with the
// bytes put on; holding that already, the same. False when it holds
// neither.
bool ResolveAppend(JournalText& text, const std::optional<std::string>& now);

// A file or folder renamed once the records and text files are written.
struct JournalRename {
    std::filesystem::path from, to;
};

// A file replaced by a staged one (or removed), its old bytes kept under
// another name or dropped.
struct JournalSwitch {
    std::string name;
    std::optional<std::string> staged;  // nullopt: removed
    std::string kept;                   // "": not kept
};

struct Journal {
    std::string what;
    std::string tell;
    // Event-log lines of the change, laid out: appended once its records are
    // written, by the start that finishes it if the program stopped first.
    std::vector<std::string> logLines;
    std::vector<JournalRecord> records;
    std::vector<HeldRecord> held;  // a journal being written: its records
    std::vector<JournalText> texts;
    std::vector<JournalRename> renames;
    std::vector<JournalSwitch> switches;
    bool owned = false;    // an owner's journal, which stays after its records are finished
    bool written = false;  // the records part is whole
    bool damaged = false;  // a line of the records part could not be read, or a name or number it
                           // holds leaves what its file or folder can hold
    bool patched = false;  // it has Patch lines, which come only with a check sum
    bool summed = false;   // its check sum was read and matched
    std::vector<std::string> ownerLines;
};

// A check sum in its sixteen hexadecimal digits, without a string of its own.
using SumDigits = std::array<char, 16>;
std::string_view SumText(const SumDigits& digits);
// The check sum of a journal's bytes: 64 bits, eight bytes a step in four
// lanes, so that it costs little beside writing them.
SumDigits SumOf(std::string_view bytes);
// The same sum of bytes handed in pieces, as a journal is written: the
// Digits of the pieces are the SumOf their whole.
class SumOfPieces {
public:
    SumOfPieces();
    void Add(std::string_view bytes);
    SumDigits Digits() const;

private:
    static constexpr std::size_t kBlock = 32;  // the four lanes take a block a step
    void TakeBlock(const char* block);
    std::array<std::uint64_t, 4> lanes_;
    std::array<char, kBlock> block_{};  // the bytes of a block not yet whole
    std::size_t waiting_ = 0;
    std::uint64_t total_ = 0;
};

// Puts each run (offset, bytes) of a patch in place in `record`.
void LayRuns(std::string& record, const std::vector<std::pair<std::size_t, std::string>>& runs);
// A count of a journal's text: decimal digits only.
std::optional<long> ParseCount(std::string_view text);
// The items (records, texts, renames, switches, event-log lines) a journal carries.
std::size_t ItemCount(const Journal& journal);
// The items that change a file (all but the event-log lines).
std::size_t ChangeCount(const Journal& journal);

// Hands the bytes of a journal, closed by its count of items and its check
// sum, to `put` in pieces of some kilobytes; returns 0 or the first error
// `put` returned, after which nothing more is handed on.
int PutJournal(const Journal& journal, const PutBytes& put);
// Whose journals a file may hold: only journals of their own, which begin
// with the title (the change journal), or an owner's too (the batch's).
enum class JournalKinds { OwnOnly, OwnOrOwners };
// A journal read back from its bytes; `damaged` or not `written` where they
// are torn or altered. Read as any file from outside is: a text file or a
// switch must be named by one plain name (of the working folder), a record
// number must be one its file can hold and name one record once, a journal
// of a version that closes it by its check sum must carry the sum, and
// bytes that do not begin with the title are an owner's only where `kinds`
// allows one; otherwise it is `damaged`. (The renames and how far past the
// end of its file a record may lie are for the reader that knows the
// folders and the files.)
Journal ParseJournal(std::string_view bytes, JournalKinds kinds);
// A move into name order as an earlier version journalled it: the line
// "first,count", then the records of the range as they stood, then as the
// move leaves them. nullopt when the bytes are no such move, or name a
// record past what the student file can hold.
std::optional<Journal> ParseMoveJournal(std::string_view bytes);

// A message of a written change that the user has not yet been told.
struct UntoldMessage {
    std::string title;
    std::string text;
};
// The line of the note of untold messages (kUntoldFile) that holds one: its
// title and text apart by a tab, each escaped as the journal escapes text.
std::string UntoldLine(const UntoldMessage& message);
// The messages of such a note, nullopt when a line is none.
std::optional<std::vector<UntoldMessage>> ParseUntoldNote(std::string_view bytes);

// The line of the outbox (kRequestOutboxFile, store/RequestOutbox.h) that
// holds one request: its identity, date, time, code and sender, then its
// payload fields, apart by tabs, each escaped as the journal escapes text.
std::string OutboxLine(const PublisherRequest& request);
// The request of such a line; nullopt when the line is none.
std::optional<PublisherRequest> ReadOutboxLine(std::string_view line);

}  // namespace varsen
