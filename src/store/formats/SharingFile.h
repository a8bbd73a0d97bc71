#pragma once
// The two small files that say how this workstation shares.
//
// "sharing.txt" in the working folder holds the role word and the shared
// folder, each ended by a comma or a line end: one line "Publish,<path>", or
// two lines, the role word and the path. Both layouts read alike. A path
// that holds a comma is written in the two-line layout, where it stands
// whole on its own line. The file is absent while the workstation does not
// share.
//
// "myID.txt" in the working folder holds one line: the workstation's name
// as publisher, which names its marker in the shared folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct SharingFileContents {
    int error = 0;           // 0, or the file error that kept it from being read
    std::string roleWord;    // "Publish", "Subscribe", "Edit", ... as written
    std::string sharedPath;  // the shared folder as written (SharedPath)
};

// Reads "sharing.txt" of `workingDir` (letter case of the name ignored);
// error is kFileNotFound when there is none.
SharingFileContents ReadSharingFile(const std::filesystem::path& workingDir);

// The file's text for `roleWord` and `sharedPath`: one line, or two when
// the path holds a comma or a double quote.
std::vector<std::string> SharingFileLines(std::string_view roleWord, std::string_view sharedPath);

// Writes "sharing.txt" of `workingDir` through a temporary file, so that an
// interrupted write leaves the old file whole; a sharing file the user keeps
// elsewhere behind a symbolic link is written there, the link kept. Returns
// 0 or a file error.
int WriteSharingFile(const std::filesystem::path& workingDir, std::string_view roleWord,
                     std::string_view sharedPath);

// SharingPath for a shared folder: the folder with one separator appended
// (none when it already ends in one); empty for an empty folder.
std::string SharingPathOf(std::string_view sharedPath);

// Reads the workstation's name from "myID.txt": its first item, blanks
// trimmed; empty when the file is absent, unreadable or holds no name.
std::string ReadPublisherId(const std::filesystem::path& workingDir);

// Writes `name` as the one line of "myID.txt" (through a temporary file,
// and through the user's own link, as the sharing file).
int WritePublisherId(const std::filesystem::path& workingDir, std::string_view name);

// Why a typed workstation name is refused.
enum class WorkstationNameCheck {
    Ok,
    Empty,        // nothing but blanks: asked again without a message
    Punctuation,  // holds ".", ":", "," or a path separator
};
// A name is taken trimmed; it names a file in the shared folder, so the
// separators "/" and "\" are refused with the other punctuation.
WorkstationNameCheck CheckWorkstationName(std::string_view typed);

}  // namespace varsen
