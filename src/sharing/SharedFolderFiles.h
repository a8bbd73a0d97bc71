#pragma once
// The files of the shared folder that workstations write for one another:
// listing them by extension, naming a workstation's or user's file, and
// appending to a file that another workstation may take at any moment.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"

namespace varsen {

struct Workspace;

// Files of the shared folder named for a user or a student.
inline constexpr std::string_view kRecoveryRecordExtension = ".s0s";     // a student posted for recovery
inline constexpr std::string_view kOldRecoveryRecordExtension = ".sos";  // an older form, never read
inline constexpr std::string_view kSequenceRequestExtension = ".pgg";    // asks a station for a newer copy
// In the working folder: the publisher gave the stations one call to answer
// their sequence requests.
inline constexpr std::string_view kRecoveryHoldFile = "hold.s0s";

// The question to the workstation whose marker stem is `station` about the
// posted student whose safe number is `safeNumber`: one file for each
// student and workstation, "<station>+<number>.pgg" ("+" is no character of
// a safe name, so the two parts never run together).
std::string SequenceRequestName(std::string_view station, std::string_view safeNumber);
// The questions to that workstation: its files of the form above, and the
// one file "<station>.pgg" an older version of the program asks with.
std::vector<std::filesystem::path> SequenceRequestsTo(const std::filesystem::path& shared,
                                                      std::string_view station);

// The shared folder of this workstation; empty when it does not share.
std::filesystem::path SharedFolder(const Workspace& ws);

// The regular files of `folder` whose names end with `extension` (".req"),
// letter case ignored, in name order.
std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& folder,
                                                      std::string_view extension);

// The file of user `id` with `extension` in `folder`: the id made safe for a
// file name (SafeName), the existing spelling of the name taken. nullopt for
// an id that names no file ("", "." or "..").
std::optional<std::filesystem::path> UserFile(const std::filesystem::path& folder, std::string_view id,
                                              std::string_view extension);

// What became of lines appended under a temporary name.
struct SharedAppend {
    int error = 0;  // 0, or the file error that stopped the append
    // The lines wait under the temporary name, after the lines an earlier
    // append left there, because the final name was taken meanwhile, or
    // because the append failed after the lines were whole in the file and
    // could not be taken back: the next append delivers them. With an error
    // and no wait, the lines are not in the file.
    bool waiting = false;
    // Bytes of a line an earlier append left half-written, dropped.
    std::size_t droppedBytes = 0;
};

// Appends `lines` (each ended by CRLF) to `final`, a file another
// workstation takes by renaming it: `final` is renamed to `temp`, the lines
// are appended there and `temp` gets the name `final` again, so no reader
// sees a half-written line. A new file begins with `header`. A `temp` left by
// an append cut short is kept: its half-written last line is dropped, and it
// takes the name `final` again before the new lines follow it. An append or
// rename back that fails cuts the file back to its length before and gives
// it the name `final` again, so the lines waiting before stay in the
// reader's sight. Every rename leaves an existing file in place. A file that
// another workstation takes away from under `temp` (giving it back under
// `final`, PutBackLeftAppend) before the lines are in it is never made again
// without its first lines: the append starts over. Taken away after the
// lines are in it, it has delivered them.
SharedAppend AppendUnderTemporaryName(const std::filesystem::path& final, const std::filesystem::path& temp,
                                      const std::vector<std::string>& header,
                                      const std::vector<std::string>& lines);

// What became of a file that an append cut short left under its temporary name.
struct LeftAppend {
    bool putBack = false;          // its whole lines wait under the final name again
    std::size_t droppedBytes = 0;  // a half-written last line, dropped
    int error = 0;                 // 0, or the file error that kept it where it is
};

// Gives the whole lines of a file that an append cut short left under
// `temp` (a writer killed inside it) back to its reader under `final`, once
// it has stood unchanged for the stale age on the shared folder's clock (an
// append under way changes it within moments) and no file waits under
// `final`; a file left empty begins with `header` again. Otherwise nothing
// is touched. Only the writer itself, or a reader that knows the writer is
// gone, may call it: a writer stalled in its append finishes it itself.
LeftAppend PutBackLeftAppend(const std::filesystem::path& final, const std::filesystem::path& temp,
                             const std::vector<std::string>& header);

}  // namespace varsen
