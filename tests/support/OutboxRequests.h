#pragma once
// The requests a run of the program made, as the next start finds them:
// those it sent and those that still wait in its outbox.
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

#include "support/Fakes.h"

namespace varsen::test {

// The identities of the requests `requests` recorded as sent and of those
// waiting in the outbox of `workingDir`: a request sent and then stopped
// before it left the outbox counts once, as the publisher applies it once.
std::set<std::string> RequestsMade(const RecordingRequests& requests,
                                   const std::filesystem::path& workingDir);

// No request made yet: none recorded, none waiting in the outbox.
void ForgetRequests(RecordingRequests& requests, const std::filesystem::path& workingDir);

// The lines waiting in the outbox of `workingDir`.
std::size_t RequestsWaiting(const std::filesystem::path& workingDir);

}  // namespace varsen::test
