#pragma once
// Students the publisher lost, posted back by a workstation that still holds
// them. The publisher lists the number of every student it holds in the
// shared folder when it publishes ("FullHouse." + the year folder); a
// workstation that is not the publisher compares its own student file with
// that list and posts each student the list lacks, and the shared exceptions
// file does not name as renumbered or removed, as a recovery record: the
// file "<number>.s0s" of two student records, the first holding in its name
// field the publish sequence of the data set the student comes from, the
// second the student with the owed consequence cleared. Every other
// signed-on workstation is asked (its ".pgg" file: the sequence and the
// student number) whether it holds a newer copy; the publisher takes the
// student at its next request check.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sharing/requests/RequestStudent.h"

namespace varsen {

struct Workspace;

// The days a workstation may have been away and still offer its students:
// the data set copied or backed up longer ago ("date.dat") offers none.
inline constexpr int kRecoveryDaysAway = 6;

// The comparison and the posting. Does nothing when the workstation does not
// share, "ddrs.off" stands in the shared folder, a student record is open,
// "date.dat" is missing, unreadable or more than six days old, or either list
// or the student file is missing; the reason goes to the start-up trace.
// Closes all files when it compares (the caller opens them again), leaving
// RecordCount set to the number of records of the student file.
void DDRS(Workspace& ws);

// A student number a request gives: the number of a new student ("ADD"),
// or the new number of the student a number change ("BIO" "i") names. A
// recovery record under such a number while the request waits would be a
// second copy of that student.
struct NumberGiven {
    std::string number;                // without blanks
    std::optional<NamedStudent> from;  // the student renumbered; none for a new student
};

// The numbers the request lines of `requestFile` give, in the order of its
// lines; none when it cannot be read.
std::vector<NumberGiven> NumbersGivenIn(const std::filesystem::path& requestFile);

// The publisher's side: takes the students other stations posted for
// recovery. A number the student file lacks is added at its end; an
// existing student is never overwritten, and nor is a second copy made of a
// student that a waiting request adds or renumbers to the posted number (a
// station compared its students while the request waited): the request
// brings it. Nor is a student added again under a number the exceptions
// file names: the publisher removed it, or it left the number for another (a
// station's copy older than the change, which a comparison that raced with
// it posted, or another station gave in answer to the question). True when
// a recovery file was taken.
bool TakeRecoveryRecords(Workspace& ws, const std::filesystem::path& shared);

}  // namespace varsen
