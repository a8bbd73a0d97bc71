#pragma once
// The pointer file "vrspath" in the program folder names the working folder.
// Direct form: line 1 the working folder, an optional line 2 the folder to
// fall back to when the working folder holds no settings file. Redirect form:
// line 1 "Redirect", line 2 the path of a second pointer file of the direct
// form. A rewrite keeps the form: a redirect stays in place and the file it
// names takes the new folder, so that every workstation pointed there moves
// with it.
#include <filesystem>
#include <string>

namespace varsen {

struct Workspace;

inline constexpr const char* kRedirectWord = "Redirect";

struct PointerFileContents {
    int error = 0;               // a file error number; the fields below are empty then
    std::filesystem::path file;  // the pointer file in use
    std::string workingFolder;   // its line 1
    std::string defaultDir;      // its line 2; empty when it has one line
};

// The pointer file in use: the program folder's "vrspath", or the file its
// "Redirect" line names (followed once).
PointerFileContents ReadPointerFile(const Workspace& ws);

// Rewrites the pointer file in direct form with `folder` as its only line
// (through a temporary file): the program folder's "vrspath", or the file its
// "Redirect" line names. Returns 0 or a file error number.
int WritePointerFile(const Workspace& ws, const std::filesystem::path& folder);

}  // namespace varsen
