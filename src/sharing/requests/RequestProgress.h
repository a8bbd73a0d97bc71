#pragma once
// How far the publisher applied the lines of a request file it took, kept
// so that a check stopped at any write (the publisher killed, the power
// gone) is finished by the next one with each line applied exactly once.
//
// Two records keep it. The progress file beside the taken file in the
// shared folder (its sender + ".rxp") is begun with "taken" and a token of
// this taking of the file before the file is taken; then "B <n>" is
// written before line n is applied by itself, "D <n>" once it is done, and
// "R <n>" once its refusal is told. A refusal told is settled for every
// publisher, whatever its data holds: the sender was told to enter the
// change again where it should be made, so no publisher applies or tells
// the line again, also one that takes the role over with data that never
// saw it refused. The file's note in kAppliedRequestsFile
// of the working folder, under the same token, is written within each
// journalled change that applies lines of the file: the last line the
// change applied and the refusals among its lines, not yet told when the
// change reaches the disk. Lines are applied in order, so every line up
// to the note's last is done.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

inline constexpr std::string_view kProgressExtension = ".rxp";
inline constexpr std::string_view kProgressTaken = "taken";

struct RequestProgress {
    bool known = false;             // the progress file was there
    std::string token;              // this taking's, when the progress names one
    std::set<std::size_t> done;     // lines applied or refused
    std::set<std::size_t> begun;    // lines whose application was begun and not seen to end
    std::set<std::size_t> refused;  // lines whose refusal was told (done too)
};

// The progress marks of line `line`: done, and refused and told.
std::string DoneMark(std::size_t line);
std::string RefusedMark(std::size_t line);

// The progress file of a taken request file.
std::filesystem::path ProgressFileOf(const std::filesystem::path& taken);

// Only whole lines count: a mark cut in half by a stop was never made.
RequestProgress ReadProgress(const std::filesystem::path& progressFile);

// A token that names one taking of a request file among every other.
std::string NewTakingToken();

// A line refused inside a journalled change, with the reason its sender is told.
struct NotedRefusal {
    std::size_t line = 0;
    std::string why;
};

// The note of one taken file: its lines up to `last` are done.
struct FileNote {
    std::size_t last = 0;
    std::vector<NotedRefusal> refused;
};

// The note as it follows the token in its line of kAppliedRequestsFile:
// the last line, then a tab, the line and the reason of each refusal (a
// control character of a reason becomes a blank, so that the note stays one
// line), and back.
std::string FileNoteText(const FileNote& note);
FileNote ReadFileNote(std::string_view text);

}  // namespace varsen
