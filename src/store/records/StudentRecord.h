#pragma once
// The 256-byte student record of maindata.dat (and of every copy of it) and
// the 128-byte extension record of extend.dat. Fields are fixed-width texts
// of raw bytes: a bit-set field holds any byte 0-255.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/Text.h"

namespace varsen {

constexpr std::size_t kStudentRecordLength = 256;
constexpr std::size_t kExtensionRecordLength = 128;
constexpr std::size_t kHistoryCellLength = 8;
constexpr std::size_t kHistoryCells = 22;
constexpr std::size_t kHistoryLength = kHistoryCells * kHistoryCellLength;  // 176
constexpr std::size_t kExtensionCells = 14;
constexpr std::size_t kExtensionOwnerLength = 13;
constexpr std::size_t kStudentNameWidth = 28;
inline constexpr std::string_view kEndMarkerName = "zzz zzz";
inline constexpr std::string_view kEmptyHistoryCell = "////////";
// The grade codes of a student: K, 1-9, A-C for grades 10-12, "#" unknown.
inline constexpr std::string_view kGradeCodes = "K123456789ABC#";
// The grade of a placeholder record the name search makes.
inline constexpr std::string_view kPlaceholderGrade = "^";
// What every writer of a student record puts in Reserved16.
inline constexpr std::string_view kReserved16Mark = "AA";
// The RestartCode of a student whose history has never been restarted.
inline constexpr std::string_view kNoRestart = "--";

// The end marker stands after every student of the file whatever a name's
// first character: whether a name field holds the marker or a student is
// asked of these two, never of a byte comparison with "zzz".

// The name field's trimmed text equals "zzz zzz".
bool IsEndMarkerName(std::string_view nameField);
// The name field of a record that holds a student: its first character has a
// code of 32 or more, it is not all blanks, and it is not the end marker.
bool IsStudentName(std::string_view nameField);

// A fixed-length byte record with field access by 1-based position.
template <std::size_t N>
class FixedRecord {
public:
    FixedRecord() : bytes_(N, ' ') {}
    explicit FixedRecord(std::string_view raw) : bytes_(raw.substr(0, N)) { bytes_.resize(N, '\0'); }
    // Takes over a record read as a copy (RecordFile::Read) without copying it again.
    explicit FixedRecord(std::string&& raw) : bytes_(std::move(raw)) { bytes_.resize(N, '\0'); }

    const std::string& Bytes() const { return bytes_; }
    static constexpr std::size_t Length() { return N; }
    // Takes these bytes as the record, as the constructor does, in the storage it has.
    void Assign(std::string_view raw) {
        bytes_.assign(raw.substr(0, N));
        bytes_.resize(N, '\0');
    }

    // Characters pos..pos+width-1 (1-based), exactly as stored.
    std::string Text(std::size_t pos, std::size_t width) const { return bytes_.substr(pos - 1, width); }
    // The same without a copy; valid while the record lives and is not changed.
    std::string_view TextView(std::size_t pos, std::size_t width) const {
        return std::string_view(bytes_).substr(pos - 1, width);
    }
    // Left-aligned and blank-padded; a longer text is cut to the width.
    void SetText(std::size_t pos, std::size_t width, std::string_view value) {
        std::size_t n = std::min(width, value.size());
        std::copy_n(value.data(), n, bytes_.begin() + static_cast<std::ptrdiff_t>(pos - 1));
        std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos - 1 + n), width - n, ' ');
    }
    std::uint8_t Code(std::size_t pos) const { return static_cast<std::uint8_t>(bytes_[pos - 1]); }
    void SetCode(std::size_t pos, std::uint8_t code) { bytes_[pos - 1] = static_cast<char>(code); }

    bool operator==(const FixedRecord& other) const = default;

protected:
    std::string bytes_;
};

#define VARSEN_TEXT_FIELD(Name, pos, width)              \
    static constexpr std::size_t k##Name##Pos = pos;     \
    static constexpr std::size_t k##Name##Width = width; \
    std::string Name() const {                           \
        return Text(pos, width);                         \
    }                                                    \
    void Set##Name(std::string_view value) {             \
        SetText(pos, width, value);                      \
    }
#define VARSEN_CODE_FIELD(Name, pos)                 \
    static constexpr std::size_t k##Name##Pos = pos; \
    std::uint8_t Name() const {                      \
        return Code(pos);                            \
    }                                                \
    void Set##Name(std::uint8_t code) {              \
        SetCode(pos, code);                          \
    }

class StudentRecord : public FixedRecord<kStudentRecordLength> {
public:
    using FixedRecord::FixedRecord;

    VARSEN_TEXT_FIELD(StudentName, 1, 28)
    VARSEN_TEXT_FIELD(DataSinceCode, 29, 2)
    VARSEN_TEXT_FIELD(StudentNumber, 31, 10)
    VARSEN_TEXT_FIELD(RollStaffKey, 41, 2)
    VARSEN_TEXT_FIELD(RestartCode, 43, 2)
    VARSEN_CODE_FIELD(SlipState, 45)
    VARSEN_TEXT_FIELD(Phone, 46, 14)
    VARSEN_TEXT_FIELD(GradeCode, 60, 1)
    VARSEN_CODE_FIELD(ConsequenceMask, 61)
    VARSEN_TEXT_FIELD(Demerits, 62, 2)
    VARSEN_CODE_FIELD(ConsequenceByte, 64)
    VARSEN_TEXT_FIELD(Flags, 65, 6)
    VARSEN_TEXT_FIELD(EthnicCode, 71, 2)
    VARSEN_TEXT_FIELD(AdvisorStaffKey, 73, 2)
    VARSEN_TEXT_FIELD(EditMark, 75, 1)
    VARSEN_TEXT_FIELD(Reserved16, 76, 2)
    VARSEN_TEXT_FIELD(StageMarks, 78, 3)
    VARSEN_TEXT_FIELD(History, 81, 176)

    // A new student as the add-student window builds it; the caller fills the
    // typed fields. Demerits stay blank until the record is first validated.
    static StudentRecord NewStudent(std::string_view name, std::string_view dataSinceCode,
                                    std::uint8_t defaultStageMask, bool editorWorkstation);

    // History cell i (0-based, 0 = newest).
    std::string Cell(std::size_t i) const { return Text(81 + i * kHistoryCellLength, kHistoryCellLength); }
    void SetCell(std::size_t i, std::string_view cell) {
        SetText(81 + i * kHistoryCellLength, kHistoryCellLength, cell);
    }

    // Turns this record into the end marker: only the name changes.
    void MakeEndMarker() { SetStudentName(kEndMarkerName); }
    bool IsEndMarker() const;                          // trimmed name equals "zzz zzz"
    bool IsEmptySlot() const { return Code(1) < 32; }  // never written, or past the end
};

class ExtensionRecord : public FixedRecord<kExtensionRecordLength> {
public:
    using FixedRecord::FixedRecord;

    // A spilled extension: the 14 oldest cells (112 bytes), "/", the first
    // 13 characters of the owner's 28-character name field, CR LF.
    static ExtensionRecord FromSpill(std::string_view cells112, std::string_view nameField);

    VARSEN_TEXT_FIELD(Cells, 1, 112)
    VARSEN_TEXT_FIELD(OwnerName, 114, 13)

    std::string Cell(std::size_t i) const { return Text(1 + i * kHistoryCellLength, kHistoryCellLength); }
    // The counter of record 1: " 57" form, blank-padded to 128 characters.
    static ExtensionRecord Counter(long lastUsed);
    // The numeric value of record 1's leading text, as the counter is read
    // (leading blanks skipped, digits taken, anything else ends the number).
    long CounterValue() const;
};

#undef VARSEN_TEXT_FIELD
#undef VARSEN_CODE_FIELD

// A link cell is this mark and the record number in four digits.
inline constexpr std::string_view kExtensionLinkMark = "EXTE";
// Whether the cell bears the link mark; the walk and the link parser both
// decide by it, so a cell is never a link to one and data to the other.
inline bool HasExtensionLinkMark(std::string_view cell) {
    return cell.starts_with(kExtensionLinkMark);
}

// The link cell of a record; the number must be 1..9999.
std::string ExtensionLinkCell(long recordNumber);
// The record number a link cell names, or 0 when the cell is not a link.
long ExtensionLinkTarget(std::string_view cell);

// History cells as the program writes them into an extension record: a byte
// below 32, which no entry holds and only damage leaves in a student's
// record, is written as a blank. In an extension record a NUL marks a record
// that lost bytes, whose history the next opening ends before it, and any
// other such byte among the cells a damaged record, which the opening asks
// about: the cells moved there must not read as either.
std::string ExtensionCellsText(std::string_view cells);
// The owner's name as the program writes it into an extension record: the
// first 13 characters of the name field, blank-padded, a NUL written as a
// blank for the same reason.
std::string ExtensionOwnerText(std::string_view nameField);

// How a request to the publisher names a student: "[" + the student number
// without trailing blanks + "]", or the 28-character name when the record has
// no number.
std::string StudentIdent(const StudentRecord& student);

}  // namespace varsen
