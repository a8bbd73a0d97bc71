/*
 * Escapes data into file names and back, and checks that a name is a single entry of its folder
 * before a path is made from it. The two steps are separate: SafeName sets no length limit, and
 * JoinInside refuses a name that has grown too long.
 */
#include "base/SafeName.h"

#include "base/FileSystem.h"

namespace varsen {

std::optional<std::string> SafeName(std::string_view raw) {
    if (raw.empty() || raw == "." || raw == "..")
        return std::nullopt;
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that a byte of 128 or more still gives an index from 0 to 15 into `hex`.
    for (unsigned char c : raw) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                  c == '-' || c == '_' || c == '.';
        if (ok) {
            out += static_cast<char>(c);
        } else {
            // '%' is escaped too, as "%25", so that the way back is unambiguous; "a/b" becomes
            // "a%2Fb".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The result can hold a separator or a NUL byte ("%2F" gives "/"), so it is data again and no file
// name.
std::string NameFromSafeName(std::string_view safe) {
    const auto hexValue = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < safe.size(); ++i) {
        // Two hex digits must follow the '%': "50%" and "%zz" come back unchanged.
        const bool escape =
            safe[i] == '%' && i + 2 < safe.size() && hexValue(safe[i + 1]) >= 0 && hexValue(safe[i + 2]) >= 0;
        if (escape) {
            out += static_cast<char>(hexValue(safe[i + 1]) * 16 + hexValue(safe[i + 2]));
            i += 2;
        } else {
            out += safe[i];
        }
    }
    return out;
}

std::string NameOfUserFile(const fs::path& file) {
    return NameFromSafeName(file.stem().string());
}

bool IsPlainName(std::string_view name) {
    // Both separators count: the helpers that open a name split it at either.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// At three characters an escaped byte, 81 of them just fit the 243 allowed and 82 are refused.
std::optional<fs::path> JoinInside(const fs::path& base, std::string_view name) {
    if (!IsPlainName(name) || name.size() > kLongestFileName)
        return std::nullopt;
    return (base / std::string(name)).lexically_normal();
}

std::optional<fs::path> ResolveInside(const fs::path& base, std::string_view name) {
    if (!JoinInside(base, name))
        return std::nullopt;
    return ResolveFileName(base, name);
}

}  // namespace varsen
