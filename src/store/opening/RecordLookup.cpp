#include "store/opening/RecordLookup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "store/Workspace.h"
#include "store/opening/NameOrder.h"

namespace varsen {

namespace {

std::string_view Trimmed(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Read in place; nothing here writes the file while a name is in hand.
std::string_view NameAt(const RecordFile& file, long n) {
    return file.View(n).substr(0, kStudentNameWidth);
}

}  // namespace

long FindRecordByNumber(Workspace& ws, std::string_view number) {
    const std::string_view wanted = Trimmed(number);
    if (wanted.empty())
        return 0;
    constexpr std::size_t kWidth = StudentRecord::kStudentNumberWidth;
    if (wanted.size() > kWidth)
        return 0;
    // A number stored from its first character on matches exactly when its
    // field is the number padded with blanks: two loads and two compares a
    // record. One stored with blanks in front is trimmed.
    std::array<char, kWidth> padded;
    padded.fill(' ');
    std::copy(wanted.begin(), wanted.end(), padded.begin());
    std::uint64_t head = 0;
    std::uint16_t tail = 0;
    static_assert(kWidth == sizeof head + sizeof tail);
    std::memcpy(&head, padded.data(), sizeof head);
    std::memcpy(&tail, padded.data() + sizeof head, sizeof tail);
    // The records past the file's end read as bytes of code 0, which no
    // student's number holds.
    const RecordFile& file = ws.store.students;
    const std::string_view records = file.WholeRecords();
    const long count = std::min(ws.store.RecordCount, file.Count());
    const std::size_t length = file.RecordLength();
    for (long n = 1; n <= count; ++n) {
        const char* record = records.data() + static_cast<std::size_t>(n - 1) * length;
        const char* field = record + StudentRecord::kStudentNumberPos - 1;
        std::uint64_t fieldHead = 0;
        std::uint16_t fieldTail = 0;
        std::memcpy(&fieldHead, field, sizeof fieldHead);
        std::memcpy(&fieldTail, field + sizeof fieldHead, sizeof fieldTail);
        const bool same = (fieldHead == head && fieldTail == tail) ||
                          (field[0] == ' ' && Trimmed(std::string_view(field, kWidth)) == wanted);
        if (same && IsStudentName(std::string_view(record, kStudentNameWidth)))
            return n;
    }
    return 0;
}

long FindRecordByName(Workspace& ws, std::string_view storedName) {
    std::string wanted(storedName.substr(0, kStudentNameWidth));
    wanted.resize(kStudentNameWidth, ' ');
    if (!IsStudentName(wanted))
        return 0;
    const RecordFile& file = ws.store.students;
    const long count = ws.store.RecordCount;

    // The first record that does not sort below the name, then the records
    // of equal order after it (names that differ in letter case only).
    long low = 1, high = count;
    while (low <= high) {
        const long mid = low + (high - low) / 2;
        if (CompareNameOrder(NameAt(file, mid), wanted) < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    for (long n = low; n <= count; ++n) {
        const std::string_view name = NameAt(file, n);
        if (CompareNameOrder(name, wanted) != 0)
            break;
        if (name == wanted)
            return n;
    }

    // A record out of order (just added, or moved by another workstation).
    for (long n = 1; n <= count; ++n) {
        if (NameAt(file, n) == wanted)
            return n;
    }
    return 0;
}

}  // namespace varsen
