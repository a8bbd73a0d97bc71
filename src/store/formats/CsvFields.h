#pragma once
// Comma-separated fields, written and read one way for every file that holds
// them (the exceptions file, the small settings files, exported lists). A
// field holding a comma or a double quote is written between double quotes
// with its inner quotes doubled; every other field is written as it stands.
// A reader drops the blanks around an unquoted field and keeps a quoted one
// whole, so a field that must keep its outer blanks is read as the writer
// meant only when quoted.
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

// One field as a line holds it.
std::string CsvField(std::string_view text);
// A field between double quotes, its inner quotes doubled, whatever it holds.
std::string CsvQuoted(std::string_view text);

// The fields joined by commas, each through CsvField.
std::string CsvLine(const std::vector<std::string>& fields);

// Same, and a field with a blank at its start or end is quoted too, so that
// the reader gives it back with its blanks (a name padded to its width).
std::string CsvFieldKeepingBlanks(std::string_view text);
std::string CsvLineKeepingBlanks(const std::vector<std::string>& fields);

// Reads the field that begins at `pos` and moves `pos` past the separator
// (a comma unless told otherwise: an imported file may separate by tabs)
// that ends it; after the line's last field `pos` becomes npos, and a further
// call gives an empty field. Text between a closing quote and the next
// separator is dropped; a quote never closed runs to the end of the line.
std::string NextCsvField(std::string_view line, std::size_t& pos, char separator = ',');

// Every field of a line, in order (an empty line holds one empty field).
std::vector<std::string> ReadCsvLine(std::string_view line, char separator = ',');

}  // namespace varsen
