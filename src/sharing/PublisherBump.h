#pragma once
// A publisher bumped off: another workstation took the role (Utilities,
// Bump Publisher, or the sharing set-up) and left a bump-off notice beside
// the marker it removed (maintenance/SharingTools.h). The bumped publisher
// is told who did it, once, and ends without publishing; its changes that
// make requests wait in its outbox for the new publisher.
#include <filesystem>
#include <string_view>

namespace varsen {

struct Workspace;

// How the bump-off box ends, after "A user at <workstation> has bumped you
// off as Publisher. ": where a publication or the claim timer found it, and
// where the request check did.
inline constexpr std::string_view kBumpedNotPublished = "VRS is shutting down without publishing your work!";
inline constexpr std::string_view kBumpedShuttingDown = "VRS is shutting down.";

// Tells the bump-off whose notice stands for this publisher in `shared`,
// with `ending` and the changes made here that no publication holds, and
// ends the program. The notice goes before the box shows, and that write
// alone: a program stopped before it tells the bump at its next look, one
// stopped while the box stands, or after, never tells it again.
[[noreturn]] void EndBumpedOff(Workspace& ws, const std::filesystem::path& shared, std::string_view ending);

// The claim timer's look, whatever window is open (a student's record, a
// modal window): a publisher, logged on or not, whose notice stands in
// place of its marker ends (EndBumpedOff). Every other role, and a
// publisher whose marker stands or went without a notice, goes on.
void EndIfBumpedOff(Workspace& ws, const std::filesystem::path& shared);

}  // namespace varsen
