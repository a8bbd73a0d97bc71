#include "store/opening/RecordLookup.h"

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
    const RecordFile& file = ws.store.students;
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        const std::string_view record = file.View(n);
        // The number decides for nearly every record, so it is compared first.
        if (Trimmed(record.substr(StudentRecord::kStudentNumberPos - 1,
                                  StudentRecord::kStudentNumberWidth)) == wanted &&
            IsStudentName(record.substr(0, kStudentNameWidth)))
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
