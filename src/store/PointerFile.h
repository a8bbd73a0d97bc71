#pragma once
// The pointer file "vrspath" in the program folder names the working folder.
// Direct form: line 1 the working folder, an optional line 2 the folder to
// fall back to when the working folder holds no settings file. Redirect form:
// line 1 "Redirect", line 2 the path of a second pointer file of the direct
// form. A rewrite keeps the form: a redirect stays in place and the file it
// names takes the new folder, so that every workstation pointed there moves
// with it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr const char* kRedirectWord = "Redirect";
// While an earlier year is open, the pointer file in use is set aside beside
// itself under this prefix and its own name ("Xvrspath"), to be given back
// when the archive is closed.
inline constexpr std::string_view kSavedPointerPrefix = "X";

struct PointerFileContents {
    int error = 0;               // a file error number; the fields below are empty then
    std::filesystem::path file;  // the pointer file in use
    std::string workingFolder;   // its line 1, without trailing separators
    std::string defaultDir;      // its line 2 (the same); empty when it has one line
    // The saved copy of the file in use ("X" + its name beside it); empty
    // when there is no such copy.
    std::filesystem::path savedCopy;
};

// The pointer file in use: the program folder's "vrspath", or the file its
// "Redirect" line names (followed once).
PointerFileContents ReadPointerFile(const Workspace& ws);

// Rewrites the pointer file in direct form with `folder` as its only line
// (through a temporary file): the program folder's "vrspath", or the file its
// "Redirect" line names. Returns 0 or a file error number.
int WritePointerFile(const Workspace& ws, const std::filesystem::path& folder);

// Puts the saved copy back in place of the pointer file in use, in one
// rename, so that a pointer file always stands.
enum class GiveBackResult { NoSavedCopy, GivenBack, Failed };
GiveBackResult GiveBackSavedPointer(const PointerFileContents& pointer);

// The rules by which a writer turns a folder of one school year into the
// same folder of another; each writer names the rule it follows.
//
// The last five characters of `line` (a year folder name such as "vrs25"
// at its end) become `yearFolder`; a line shorter than five characters
// becomes `yearFolder`. The first occurrence of a year folder name in a line
// is the other rule: MoveYearFolderIn (store/formats/SettingsFile.h).
std::string ReplaceLastFiveCharacters(std::string_view line, std::string_view yearFolder);
// `path` up to the first occurrence of `thisYear`, followed by `otherYear`
// ("/data/vrs26/x" with vrs26, vrs25 gives "/data/vrs25"); nullopt when
// `path` does not hold `thisYear`.
std::optional<std::string> CutAtYearFolder(std::string_view path, std::string_view thisYear,
                                           std::string_view otherYear);

}  // namespace varsen
