#pragma once
// The students whose histories the opening's chain mend ended where the
// extension file lost them, as the user is told of them: each with the
// entries of older history it kept, the records of one student (twins, which
// the order check merges) as one student, and apart those for whom another
// record of the student holds older history still, so that no entry a record
// keeps is told as lost.
#include <string>
#include <vector>

namespace varsen {

class RecordFile;

// A student record whose chain the mend ended, and whether a daily backup
// the user chose not to take records from holds what it lost.
struct EndedChain {
    long student = 0;
    bool backupHolds = false;
};

// A student whose history ends where the file lost it, and the entries of
// older history (those the extension file holds) it still has.
struct EndedHistory {
    std::string name;
    long kept = 0;
};

struct EndedHistories {
    std::vector<EndedHistory> lost;  // no copy holds what they lost
    std::vector<EndedHistory> held;  // a backup the user declined holds it
    // The students another record of whom holds history older than all the
    // ended one kept, which the merge of the two keeps: their histories do
    // not end where the file lost them.
    std::vector<std::string> keptByTwin;
};

// The students of the chains ended, as the files now stand (records 1 to
// `recordCount` of the student file), in the order the chains were ended.
// An ended chain counts as kept by a twin when a twin record holds an entry
// it lacks that is not newer than the oldest entry it still holds; a student
// is told as kept by a twin when each of its ended chains is.
EndedHistories SortEndedHistories(const RecordFile& students, long recordCount, const RecordFile& extensions,
                                  const std::vector<EndedChain>& ended);

// "Kim Lee (9 entries of older history kept) and Ann Adams (no entry of
// older history kept)". Past ten students the rest are counted, and the
// event log names them.
std::string EndedHistoriesText(const std::vector<EndedHistory>& ended);

}  // namespace varsen
