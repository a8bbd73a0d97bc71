/*
 * Makes text fit to stand in a page or a link. Escaping appends to a string the caller owns, and
 * the returning form wraps the appending one. Neither conversion looks for text already converted,
 * so a value must pass through once: a second pass turns "&amp;" into "&amp;amp;".
 */
#include "base/HtmlText.h"

namespace varsen {

void AppendHtmlEscaped(std::string& out, std::string_view value) {
    for (const char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
}

std::string HtmlEscape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    AppendHtmlEscaped(out, value);
    return out;
}

std::string UrlPathEncode(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        // Where char is signed, a byte such as 0xE9 is negative and its shifted value would index
        // before kHex. As unsigned it gives "%E9".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace varsen
