#include "store/JournalFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <tuple>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "store/ChangeJournal.h"
#include "store/records/RecordFile.h"

namespace varsen {

namespace fs = std::filesystem;

std::string_view SumText(const SumDigits& digits) {
    return std::string_view(digits.data(), digits.size());
}

namespace {

constexpr std::uint64_t kSum1 = 0x9E3779B185EBCA87ull, kSum2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t SumRound(std::uint64_t lane, std::uint64_t word) {
    lane += word * kSum2;
    lane = (lane << 31) | (lane >> 33);
    return lane * kSum1;
}

}  // namespace

SumOfPieces::SumOfPieces() : lanes_{kSum1 + kSum2, kSum2, 0, 0 - kSum1} {}

void SumOfPieces::TakeBlock(const char* block) {
    for (std::size_t l = 0; l < lanes_.size(); ++l) {
        std::uint64_t word;
        std::memcpy(&word, block + 8 * l, 8);
        lanes_[l] = SumRound(lanes_[l], word);
    }
}

void SumOfPieces::Add(std::string_view bytes) {
    total_ += bytes.size();
    if (waiting_ > 0) {
        const std::size_t n = std::min(bytes.size(), kBlock - waiting_);
        std::memcpy(block_.data() + waiting_, bytes.data(), n);
        waiting_ += n;
        bytes.remove_prefix(n);
        if (waiting_ < kBlock)
            return;
        TakeBlock(block_.data());
        waiting_ = 0;
    }
    for (; bytes.size() >= kBlock; bytes.remove_prefix(kBlock))
        TakeBlock(bytes.data());
    std::memcpy(block_.data(), bytes.data(), bytes.size());
    waiting_ = bytes.size();
}

SumDigits SumOfPieces::Digits() const {
    std::uint64_t sum = total_;
    for (std::uint64_t lane : lanes_)
        sum = SumRound(sum ^ lane, lane);
    for (std::size_t at = 0; at < waiting_; ++at)
        sum = SumRound(sum, static_cast<unsigned char>(block_[at]));
    sum ^= sum >> 29;
    sum *= kSum1;
    sum ^= sum >> 32;
    SumDigits text{};
    for (int i = 15; i >= 0; --i, sum >>= 4)
        text[static_cast<std::size_t>(i)] = "0123456789abcdef"[sum & 0xF];
    return text;
}

SumDigits SumOf(std::string_view bytes) {
    SumOfPieces sum;
    sum.Add(bytes);
    return sum.Digits();
}

std::string JournalSum(std::string_view bytes) {
    return std::string(SumText(SumOf(bytes)));
}

namespace {

// The journal is text, one item a line, fields apart by tabs; free text and
// record bytes are written with their backslashes, tabs and line ends
// escaped, and text files in hexadecimal. A record is written as the check
// sums of its bytes as it stood ("-" for a record past the end of the file)
// and as the change leaves it, then only the runs of bytes the change puts
// in place of its own ("Patch": the record, the two sums, then offset and
// bytes of each run): the next start tells by the sums whether a record
// still holds what it held or already holds what the change puts there, and
// lays the runs over the first. A text file the change only appends to is
// written the same way: the check sum and length of what it held, then the
// bytes put on its end ("Text": name, sum, length, bytes), where any other
// text file is written as it stood ("-" when it was not there) and as the
// change leaves it. A journal of its own begins with the title;
// an owner's journal (the batch of "Done") begins with the owner's lines,
// which are kept as they are. The closing line carries a check sum of every
// byte before it, so a journal torn anywhere reads as damaged.
//
// Journals earlier versions left are read and finished as well: of the
// version before (title ending in 2), whose "Patch" lines carry the record
// as it stood, escaped, in place of the two sums; and of the first (title
// ending in 1), each record whole in hexadecimal on a "Record" line, with
// no check sum.
constexpr std::string_view kTitle = "Varsen change journal 3";

constexpr std::array<std::string_view, 2> kEarlierTitles = {"Varsen change journal 1",
                                                            "Varsen change journal 2"};

constexpr std::string_view kChangeTag = "Change";

constexpr std::string_view kTellTag = "Tell";

constexpr std::string_view kRecordTag = "Record";

constexpr std::string_view kPatchTag = "Patch";

constexpr std::string_view kTextTag = "Text";

constexpr std::string_view kRenameTag = "Rename";

constexpr std::string_view kSwitchTag = "Switch";

// An event-log line of the change, as the log lays it out.
constexpr std::string_view kLogTag = "Log";

// Closes a whole journal, with the number of Record, Patch, Text, Rename,
// Switch and Log lines before it and the check sum of every byte before it.
constexpr std::string_view kWrittenTag = "Written";

// In place of the bytes of a record or file that was not there.
constexpr std::string_view kAbsent = "-";

constexpr std::array<char, kFileCount> kFileLetters = {'S', 'E'};

// The two hexadecimal digits of every byte value, so that the records of a
// journal, its largest part, are laid out a byte at a time.
constexpr std::array<char, 512> kHexPairs = [] {
    constexpr std::string_view digits = "0123456789abcdef";
    std::array<char, 512> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
        pairs[2 * b] = digits[b >> 4];
        pairs[2 * b + 1] = digits[b & 0xF];
    }
    return pairs;
}();

void AppendHex(std::string& out, std::string_view bytes) {
    // Through a buffer on the stack: the string is appended to, not first
    // grown and cleared.
    std::array<char, 512> chunk;
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), chunk.size() / 2);
        char* to = chunk.data();
        for (std::size_t i = 0; i < n; ++i, to += 2)
            std::memcpy(to, &kHexPairs[2 * static_cast<unsigned char>(bytes[i])], 2);
        out.append(chunk.data(), 2 * n);
        bytes.remove_prefix(n);
    }
}

std::string Hex(std::string_view bytes) {
    std::string hex;
    AppendHex(hex, bytes);
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        if (ec != std::errc() || end != hex.data() + 2 * i + 2)
            return std::nullopt;
        bytes[i] = static_cast<char>(value);
    }
    return bytes;
}

std::string BytesField(const std::optional<std::string>& bytes) {
    return bytes ? Hex(*bytes) : std::string(kAbsent);
}

// nullopt inside: the field says "not there"; nullopt outside: no such field.
std::optional<std::optional<std::string>> ReadBytesField(std::string_view field) {
    if (field == kAbsent)
        return std::optional<std::string>();
    std::optional<std::string> bytes = FromHex(field);
    if (!bytes)
        return std::nullopt;
    return bytes;
}

// Eight bytes at a time: a word of eight bytes read in the machine's order.
std::uint64_t WordAt(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether any byte of the word is one the journal escapes (backslash, tab,
// line end): a byte equal to one of them leaves a byte of zero after the xor.
bool HasEscaped(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    return (hasZero(word ^ (ones * '\\')) | hasZero(word ^ (ones * '\t')) | hasZero(word ^ (ones * '\r')) |
            hasZero(word ^ (ones * '\n'))) != 0;
}

// The bytes with backslashes, tabs and line ends escaped; the runs between
// them are appended whole.
void AppendEscaped(std::string& out, std::string_view bytes) {
    std::size_t from = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (i + 8 <= bytes.size() && !HasEscaped(WordAt(bytes.data() + i))) {
            i += 8;
            continue;
        }
        const std::size_t end = std::min(i + 8, bytes.size());
        for (; i < end; ++i) {
            const char c = bytes[i];
            if (c != '\\' && c != '\t' && c != '\r' && c != '\n')
                continue;
            out.append(bytes.data() + from, i - from);
            out += '\\';
            out += c == '\t' ? 't' : c == '\r' ? 'r' : c == '\n' ? 'n' : '\\';
            from = i + 1;
        }
    }
    out.append(bytes.data() + from, bytes.size() - from);
}

std::string Escape(std::string_view text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

void AppendNumber(std::string& out, std::size_t value) {
    std::array<char, 24> digits;
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), end);
}

// Equal bytes fewer than this apart join two runs of a patch: a run of its
// own costs its offset and two tabs.
constexpr std::size_t kPatchGap = 8;

// AppendPatch reads the bytes of a word in their order in memory.
static_assert(kPatchGap <= 8 && std::endian::native == std::endian::little);

// The runs where `after` differs from `base` (of the same length), each as a
// tab, its offset, a tab and its bytes escaped.
void AppendPatch(std::string& out, std::string_view base, std::string_view after) {
    const std::size_t length = after.size();
    for (std::size_t i = 0; i < length;) {
        if (i + 8 <= length && WordAt(base.data() + i) == WordAt(after.data() + i)) {
            i += 8;
            continue;
        }
        if (base[i] == after[i]) {
            ++i;
            continue;
        }
        // The run ends before the first kPatchGap equal bytes after it; the
        // bytes are compared eight at a time, as most of a run differs.
        std::size_t end = i + 1;
        std::size_t same = 0;  // equal bytes since the last that differs
        for (std::size_t j = end; j < length && same < kPatchGap;) {
            if (j + 8 > length) {
                same = base[j] == after[j] ? same + 1 : 0;
                end = same == 0 ? j + 1 : end;
                ++j;
                continue;
            }
            const std::uint64_t diff = WordAt(base.data() + j) ^ WordAt(after.data() + j);
            if (diff == 0)
                break;
            // The first and the last byte of the eight that differ.
            const std::size_t first = static_cast<std::size_t>(std::countr_zero(diff)) / 8;
            const std::size_t last = static_cast<std::size_t>(63 - std::countl_zero(diff)) / 8;
            if (same + first >= kPatchGap)
                break;
            end = j + last + 1;
            same = 7 - last;
            j += 8;
        }
        out += '\t';
        AppendNumber(out, i);
        out += '\t';
        AppendEscaped(out, after.substr(i, end - i));
        i = end;
    }
}

}  // namespace

void LayRuns(std::string& record, const std::vector<std::pair<std::size_t, std::string>>& runs) {
    for (const auto& [offset, run] : runs)
        record.replace(offset, run.size(), run);
}

namespace {

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

}  // namespace

std::optional<long> ParseCount(std::string_view text) {
    const std::optional<long> value = WholeNumber<long>(text);
    return value && *value >= 0 ? value : std::nullopt;
}

std::size_t ChangeCount(const Journal& journal) {
    return journal.records.size() + journal.held.size() + journal.texts.size() + journal.renames.size() +
           journal.switches.size();
}

std::size_t ItemCount(const Journal& journal) {
    return ChangeCount(journal) + journal.logLines.size();
}

int PutJournal(const Journal& journal, const PutBytes& put) {
    // Laid out in one buffer of a few pages, handed on whenever it is
    // full: a change of every record of a large school journals megabytes,
    // which would otherwise take a string of their whole size each time.
    // The sum of what is handed on is taken on the way.
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    std::string bytes;
    bytes.reserve(kPiece + std::max(kStudentRecordLength, kExtensionRecordLength) * 2 + 256);
    SumOfPieces sum;
    int error = kFileOk;
    auto handOn = [&] {
        if (error == kFileOk && !bytes.empty()) {
            sum.Add(bytes);
            error = put(bytes);
        }
        bytes.clear();
    };
    auto lineEnd = [&] {
        bytes += kLineEnd;
        if (bytes.size() >= kPiece)
            handOn();
    };
    auto line = [&](std::initializer_list<std::string_view> fields) {
        bool first = true;
        for (std::string_view field : fields) {
            if (!first)
                bytes += '\t';
            bytes += field;
            first = false;
        }
        lineEnd();
    };
    if (journal.owned) {
        for (const std::string& owner : journal.ownerLines)
            line({owner});
    } else {
        line({kTitle});
    }
    line({kChangeTag, Escape(journal.what)});
    if (!journal.tell.empty())
        line({kTellTag, Escape(journal.tell)});
    const std::string zeros(std::max(kStudentRecordLength, kExtensionRecordLength), '\0');
    for (const HeldRecord& record : journal.held) {
        // The largest part of a journal: laid out without a string per field.
        bytes += kPatchTag;
        bytes += '\t';
        bytes += kFileLetters[record.file];
        bytes += '\t';
        AppendNumber(bytes, static_cast<std::size_t>(record.n));
        bytes += '\t';
        const std::optional<std::string_view>& before = record.before;
        bytes += before ? SumText(SumOf(*before)) : kAbsent;
        bytes += '\t';
        bytes += SumText(SumOf(record.after));
        AppendPatch(bytes, before ? *before : std::string_view(zeros).substr(0, record.after.size()),
                    record.after);
        lineEnd();
    }
    for (const JournalText& text : journal.texts) {
        if (text.appends && text.before && text.after.starts_with(*text.before)) {
            // A file that grows by a line a change (the number changes of a
            // year) is not journalled whole each time.
            line({kTextTag, Escape(text.name), SumText(SumOf(*text.before)),
                  std::to_string(text.before->size()),
                  Hex(std::string_view(text.after).substr(text.before->size()))});
        } else {
            line({kTextTag, Escape(text.name), BytesField(text.before), Hex(text.after)});
        }
    }
    for (const JournalRename& rename : journal.renames)
        line({kRenameTag, Escape(rename.from.string()), Escape(rename.to.string())});
    for (const JournalSwitch& item : journal.switches)
        line({kSwitchTag, Escape(item.name), item.staged ? Escape(*item.staged) : std::string(kAbsent),
              item.kept.empty() ? std::string(kAbsent) : Escape(item.kept)});
    for (const std::string& logLine : journal.logLines)
        line({kLogTag, Escape(logLine)});
    handOn();
    if (error != kFileOk)
        return error;
    // The closing line is not in its own sum.
    const SumDigits digits = sum.Digits();
    bytes.clear();
    line({kWrittenTag, std::to_string(ItemCount(journal)), SumText(digits)});
    return put(bytes);
}

namespace {

// The record file a journal line names by its letter; npos for none.
std::size_t FileOfLetter(std::string_view field) {
    return field.size() == 1 ? std::string_view(kFileLetters.data(), kFileCount).find(field[0])
                             : std::string_view::npos;
}

// A record number of the file at `letter`: one it can hold.
std::optional<long> RecordNumber(std::string_view field, std::size_t letter) {
    const std::optional<long> n = ParseCount(field);
    if (!n || *n < 1 || letter == std::string_view::npos ||
        *n > RecordFile::LastRecordNumber(kRecordLengths[letter]))
        return std::nullopt;
    return n;
}

// A name of a file of the working folder, as a text or switch line holds it.
std::optional<std::string> PlainName(std::string_view field) {
    std::string name = Unescape(field);
    if (!IsPlainName(name))
        return std::nullopt;
    return name;
}

// One line of the records part; false when it does not read as one.
bool ReadItem(const std::vector<std::string>& f, Journal& journal) {
    if (f[0] == kRecordTag && f.size() == 5) {
        JournalRecord record;
        const std::size_t letter = FileOfLetter(f[1]);
        const std::optional<long> n = RecordNumber(f[2], letter);
        const auto before = ReadBytesField(f[3]);
        std::optional<std::string> after = FromHex(f[4]);
        if (!n || !before || !after || after->size() != kRecordLengths[letter] ||
            (*before && (*before)->size() != kRecordLengths[letter]))
            return false;
        journal.records.push_back({letter, *n, std::move(*before), std::move(*after), std::nullopt});
        return true;
    }
    if (f[0] == kPatchTag && f.size() >= 4) {
        journal.patched = true;
        const std::size_t letter = FileOfLetter(f[1]);
        const std::optional<long> n = RecordNumber(f[2], letter);
        if (!n)
            return false;
        const std::size_t length = kRecordLengths[letter];
        // Two sums and the runs make an odd number of fields; the version
        // before wrote the record as it stood in their place, an even number.
        const bool bySums = f.size() % 2 == 1;
        JournalRecord record{letter, *n, std::nullopt, std::string(), std::nullopt};
        JournalRecord::Summed summed;
        if (bySums) {
            if (f[3] != kAbsent)
                summed.before = f[3];
            summed.after = f[4];
        } else if (f[3] != kAbsent) {
            record.before = Unescape(f[3]);
            if (record.before->size() != length)
                return false;
        }
        std::size_t done = 0;  // the runs come in order, apart from each other
        for (std::size_t i = bySums ? 5 : 4; i < f.size(); i += 2) {
            const std::optional<long> offset = ParseCount(f[i]);
            std::string run = Unescape(f[i + 1]);
            if (!offset || static_cast<std::size_t>(*offset) < done || run.empty() ||
                static_cast<std::size_t>(*offset) + run.size() > length)
                return false;
            done = static_cast<std::size_t>(*offset) + run.size();
            summed.runs.emplace_back(static_cast<std::size_t>(*offset), std::move(run));
        }
        if (!bySums || summed.before.empty()) {
            // The record it stood on is known: the one journalled, or code 0
            // bytes past the end of the file.
            record.after = record.before.value_or(std::string(length, '\0'));
            LayRuns(record.after, summed.runs);
            if (bySums && SumText(SumOf(record.after)) != summed.after)
                return false;
        } else {
            record.summed = std::move(summed);
        }
        journal.records.push_back(std::move(record));
        return true;
    }
    if (f[0] == kTextTag && f.size() == 5) {
        // Appended bytes after the check sum and length of what the file held.
        const std::optional<long> length = ParseCount(f[3]);
        std::optional<std::string> bytes = FromHex(f[4]);
        std::optional<std::string> name = PlainName(f[1]);
        if (!name || f[2].size() != std::tuple_size_v<SumDigits> || !length || !bytes)
            return false;
        JournalText text{std::move(*name), std::nullopt, std::string()};
        text.appended = JournalText::Appended{f[2], static_cast<std::size_t>(*length), std::move(*bytes)};
        journal.texts.push_back(std::move(text));
        return true;
    }
    if (f[0] == kTextTag && f.size() == 4) {
        std::optional<std::string> name = PlainName(f[1]);
        const auto before = ReadBytesField(f[2]);
        std::optional<std::string> after = FromHex(f[3]);
        if (!name || !before || !after)
            return false;
        journal.texts.push_back({std::move(*name), std::move(*before), std::move(*after)});
        return true;
    }
    if (f[0] == kRenameTag && f.size() == 3) {
        if (f[1].empty() || f[2].empty())
            return false;
        journal.renames.push_back({fs::path(Unescape(f[1])), fs::path(Unescape(f[2]))});
        return true;
    }
    if (f[0] == kSwitchTag && f.size() == 4) {
        std::optional<std::string> name = PlainName(f[1]);
        const std::optional<std::string> staged =
            f[2] == kAbsent ? std::optional<std::string>() : PlainName(f[2]);
        const std::optional<std::string> kept =
            f[3] == kAbsent ? std::optional<std::string>() : PlainName(f[3]);
        if (!name || (f[2] != kAbsent && !staged) || (f[3] != kAbsent && !kept))
            return false;
        journal.switches.push_back({std::move(*name), staged, kept.value_or(std::string())});
        return true;
    }
    if (f[0] == kLogTag && f.size() == 2) {
        journal.logLines.push_back(Unescape(f[1]));
        return true;
    }
    return false;
}

}  // namespace

bool ResolveAppend(JournalText& text, const std::optional<std::string>& now) {
    const JournalText::Appended& appended = *text.appended;
    if (!now || now->size() < appended.beforeLength)
        return false;
    const std::string_view held = std::string_view(*now).substr(0, appended.beforeLength);
    const std::string_view rest = std::string_view(*now).substr(appended.beforeLength);
    if (!rest.empty() && rest != appended.bytes)
        return false;
    if (SumText(SumOf(held)) != appended.beforeSum)
        return false;
    text.before = std::string(held);
    text.after = text.before.value() + appended.bytes;
    return true;
}

Journal ParseJournal(std::string_view bytes, JournalKinds kinds) {
    Journal journal;
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        const bool ended = end != std::string_view::npos;
        if (!ended)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // A line without its end was cut short: only an owner appends, and
        // never to a whole journal.
        if (ended)
            lines.emplace_back(line);
        start = end + 1;
    }
    journal.owned =
        lines.empty() || (lines[0] != kTitle && std::find(kEarlierTitles.begin(), kEarlierTitles.end(),
                                                          lines[0]) == kEarlierTitles.end());
    if (journal.owned && kinds == JournalKinds::OwnOnly) {
        // No owner writes this file: without its title it is no journal at all.
        journal.owned = false;
        journal.damaged = true;
        return journal;
    }
    std::optional<long> count;
    for (std::size_t i = journal.owned ? 0 : 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i], '\t');
        if (f[0] == kWrittenTag && f.size() == 3) {
            const std::size_t start = static_cast<std::size_t>(lines[i].data() - bytes.data());
            journal.summed = f[2] == JournalSum(bytes.substr(0, start));
            journal.damaged |= !journal.summed;
        }
        if (f[0] == kChangeTag && f.size() == 2) {
            journal.what = Unescape(f[1]);
        } else if (f[0] == kTellTag && f.size() == 2) {
            journal.tell = Unescape(f[1]);
        } else if (f[0] == kRecordTag || f[0] == kPatchTag || f[0] == kTextTag || f[0] == kRenameTag ||
                   f[0] == kSwitchTag || f[0] == kLogTag) {
            journal.damaged |= !ReadItem(f, journal);
        } else if (f[0] == kWrittenTag && (f.size() == 2 || f.size() == 3)) {
            count = ParseCount(f[1]);
            journal.written = true;
        } else if (journal.owned) {
            journal.ownerLines.emplace_back(lines[i]);
        } else {
            journal.damaged = true;
        }
    }
    const std::size_t items = ItemCount(journal);
    if (journal.written && (!count || static_cast<std::size_t>(*count) != items))
        journal.damaged = true;
    // Every version since the first closes its own journal by the sum.
    const bool sumWritten = !journal.owned && lines[0] != kEarlierTitles[0];
    if ((journal.patched || sumWritten) && !journal.summed)
        journal.damaged = true;
    // A change writes each record once: a record named twice was put there by another hand.
    std::vector<std::pair<std::size_t, long>> named;
    named.reserve(journal.records.size());
    for (const JournalRecord& record : journal.records)
        named.emplace_back(record.file, record.n);
    std::sort(named.begin(), named.end());
    if (std::adjacent_find(named.begin(), named.end()) != named.end())
        journal.damaged = true;
    // A journal of its own is renamed into place whole; an owner's has a
    // records part only once its change was written.
    if (!journal.owned && !journal.written)
        journal.damaged = true;
    if (journal.owned && !journal.written && items > 0)
        journal.damaged = true;
    return journal;
}

std::string UntoldLine(const UntoldMessage& message) {
    return Escape(message.title) + "\t" + Escape(message.text);
}

std::optional<std::vector<UntoldMessage>> ParseUntoldNote(std::string_view bytes) {
    std::vector<UntoldMessage> messages;
    for (const std::string& line : TextFileLines(bytes)) {
        const std::vector<std::string> f = SplitFields(line, '\t');
        if (f.size() != 2)
            return std::nullopt;
        messages.push_back({Unescape(f[0]), Unescape(f[1])});
    }
    return messages;
}

namespace {
// An identity, date, time, code and sender before the payload.
constexpr std::size_t kOutboxHeadFields = 5;
}  // namespace

std::string OutboxLine(const PublisherRequest& request) {
    std::string line = Escape(request.id);
    for (const std::string* field : {&request.date, &request.time, &request.code, &request.senderId}) {
        line += '\t';
        line += Escape(*field);
    }
    for (const std::string& field : request.fields) {
        line += '\t';
        line += Escape(field);
    }
    return line;
}

std::optional<PublisherRequest> ReadOutboxLine(std::string_view line) {
    const std::vector<std::string> f = SplitFields(line, '\t');
    if (f.size() < kOutboxHeadFields || f[0].empty() || f[3].empty())
        return std::nullopt;
    PublisherRequest request{Unescape(f[0]), Unescape(f[1]), Unescape(f[2]),
                             Unescape(f[3]), Unescape(f[4]), {}};
    for (std::size_t i = kOutboxHeadFields; i < f.size(); ++i)
        request.fields.push_back(Unescape(f[i]));
    return request;
}

std::optional<Journal> ParseMoveJournal(std::string_view bytes) {
    const std::size_t lineEnd = bytes.find(kLineEnd);
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view header = bytes.substr(0, lineEnd);
    const std::size_t comma = header.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<long> first = ParseCount(header.substr(0, comma));
    const std::optional<long> count = ParseCount(header.substr(comma + 1));
    const std::string_view records = bytes.substr(lineEnd + kLineEnd.size());
    // The count is checked against what the file holds before it is multiplied,
    // and the last record of the range against the largest number.
    constexpr std::size_t kPairLength = 2 * kStudentRecordLength;
    if (!first || !count || *first < 1 || *count < 1 || records.size() % kPairLength != 0 ||
        static_cast<std::size_t>(*count) != records.size() / kPairLength ||
        *first > RecordFile::LastRecordNumber(kStudentRecordLength) - (*count - 1))
        return std::nullopt;
    Journal journal;
    journal.written = true;
    journal.what =
        "Name order: a move of records" + NumberText(*first) + " to" + NumberText(*first + *count - 1);
    const std::size_t half = static_cast<std::size_t>(*count) * kStudentRecordLength;
    for (long k = 0; k < *count; ++k) {
        const std::size_t at = static_cast<std::size_t>(k) * kStudentRecordLength;
        journal.records.push_back(
            {kStudents, *first + k, std::string(records.substr(at, kStudentRecordLength)),
             std::string(records.substr(half + at, kStudentRecordLength)), std::nullopt});
    }
    return journal;
}

}  // namespace varsen
