#pragma once
// Text that goes into the school's web pages. Every value taken from the
// records or the settings (a student's name, a staff code, a caption, the
// school's name, a field of an exported list) passes through HtmlEscape as
// its line is built; template text and the markup of the pages pass as
// they are. A file name inside a link passes through UrlPathEncode.
#include <string>
#include <string_view>

namespace varsen {

// "&", "<", ">", the double and the single quote as character references,
// every other byte as it is: the value reads as text, inside an element as
// inside a quoted attribute.
std::string HtmlEscape(std::string_view value);
// The same, appended to `out`: for a page built line by line.
void AppendHtmlEscaped(std::string& out, std::string_view value);

// The bytes of a file name as a relative link: letters, digits and "-._~"
// pass, every other byte is written as "%" and two hex digits.
std::string UrlPathEncode(std::string_view name);

}  // namespace varsen
