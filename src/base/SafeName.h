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

// Whether `name` is one plain name of an entry of a folder: not empty, not
// "." or "..", and holding neither separator ('/' nor '\\', which
// ResolveFileName splits at) nor a NUL byte.
bool IsPlainName(std::string_view name);

// base/name when `name` is one plain name (IsPlainName); nullopt otherwise. Every name
// built from data or found in a folder that others write passes here before
// a file of that name is read, written or removed.
std::optional<fs::path> JoinInside(const fs::path& base, std::string_view name);
// The same check, and the entry of base that the name matches without regard
// to letter case (ResolveFileName): the one path to open for that name.
std::optional<fs::path> ResolveInside(const fs::path& base, std::string_view name);

}  // namespace varsen
