#pragma once
// The one way a name built from data (a student number, an entry code, a
// user id) or found in a folder others write becomes a file name: escaped
// to letters, digits and a few safe characters, and kept inside its folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

namespace fs = std::filesystem;

// A file or folder name built from data (a student number, an entry code, a
// user id): letters, digits, blank, '-', '_' and '.' pass, every other byte
// becomes '%' and two hex digits. Returns nullopt for "", "." and "..".
std::optional<std::string> SafeName(std::string_view raw);

// The data a safe name was built from: every '%' and two hex digits back to
// its byte. Text that is no safe name comes back as it stands.
std::string NameFromSafeName(std::string_view safe);

// The name of the user or workstation a file of the shared folder was named
// for (UserFile): its whole name less its extension, made back from its
// safe form. A user id may hold a "." of its own ("j.doe.pub" is j.doe's).
std::string NameOfUserFile(const fs::path& file);

// The most bytes of one name of a folder's entry that can be written: the
// file system takes 255, and an atomic rewrite first writes "." + the name +
// ".tmp" + its process number (up to 7 digits) beside it.
inline constexpr std::size_t kLongestFileName = 255 - 1 - 4 - 7;

// Whether `name` is one plain name of an entry of a folder: not empty, not
// "." or "..", and holding neither separator ('/' nor '\\', which
// ResolveFileName splits at) nor a NUL byte.
bool IsPlainName(std::string_view name);

// base/name when `name` is one plain name (IsPlainName) no longer than can
// be written (kLongestFileName); nullopt otherwise. Every name
// built from data or found in a folder that others write passes here before
// a file of that name is read, written or removed.
std::optional<fs::path> JoinInside(const fs::path& base, std::string_view name);
// The same check, and the entry of base that the name matches without regard
// to letter case (ResolveFileName): the one path to open for that name.
std::optional<fs::path> ResolveInside(const fs::path& base, std::string_view name);

}  // namespace varsen
