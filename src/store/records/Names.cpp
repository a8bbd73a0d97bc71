/*
 * Rearranges, capitalises, tags and compares names held as text, returning new strings and keeping
 * no state. The first blank is taken as the border between last and first name, and a leading "["
 * marks a tagged name, which TaggedName builds and ParseTaggedName takes apart.
 */
#include "store/records/Names.h"

#include "base/Cp1252.h"
#include "base/Text.h"

namespace varsen {

// "Meyer Anna Lena" becomes "Anna Lena Meyer"; a tagged name or a single word keeps its order.
std::string NameToFirstLast(std::string_view text) {
    if (!text.empty() && text.front() == '[')
        return std::string(text);
    std::string name(text);
    // From the second character on, so that a text beginning with a blank is
    // not cut to nothing.
    if (const std::size_t padding = name.find("  ", 1); padding != std::string::npos)
        name.resize(padding);
    const std::size_t blank = name.find(' ');
    if (blank == std::string::npos)
        return name;
    return name.substr(blank + 1) + ' ' + name.substr(0, blank);
}

std::string NameToLastCommaFirst(std::string_view text) {
    // Trimmed first, so that padding behind a single word does not draw a comma.
    std::string name = TrimRight(text);
    if (const std::size_t blank = name.find(' '); blank != std::string::npos)
        name.insert(blank, 1, ',');
    return name;
}

std::string CapitalizeName(std::string_view text) {
    // Past this check the text starts with a non-blank, so name[0] exists after trimming.
    if (text.empty() || text.front() == ' ')
        return std::string(text);
    std::string name = TrimBlanks(text);
    name[0] = UpperCp1252(name[0]);
    // Later words stay as they are: "meyer anna lena" gives "Meyer Anna lena".
    if (const std::size_t blank = name.find(' '); blank != std::string::npos && blank + 1 < name.size())
        name[blank + 1] = UpperCp1252(name[blank + 1]);
    return name;
}

std::string RemoveFirstComma(std::string_view text) {
    std::string name(text);
    if (const std::size_t comma = name.find(','); comma != std::string::npos)
        name.erase(comma, 1);
    return name;
}

std::string TaggedName(std::string_view number, std::string_view displayName) {
    return "[" + TrimRight(number) + "] " + std::string(displayName);
}

std::optional<TaggedNameParts> ParseTaggedName(std::string_view text) {
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    TaggedNameParts parts;
    parts.number = std::string(text.substr(1, close - 1));
    std::string_view rest = text.substr(close + 1);
    // Drops just the one blank TaggedName puts in; further blanks belong to the name.
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    parts.displayName = std::string(rest);
    return parts;
}

// Case and outer blanks are ignored, but blanks inside the name still count.
bool SameStudentName(std::string_view a, std::string_view b) {
    return LowerCp1252(TrimBlanks(a)) == LowerCp1252(TrimBlanks(b));
}

}  // namespace varsen
