#include "maintenance/ImportFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace {

constexpr std::string_view kGradeLetters = "K123456789ABC";

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number a text begins with: an optional sign, digits and one decimal
// point; nullopt when it begins with none.
std::optional<double> ImportedNumber(std::string_view text) {
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    bool digits = false, point = false;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return std::nullopt;
    return std::strtod(std::string(text.substr(0, end)).c_str(), nullptr);
}

}  // namespace

bool ImportRoleWrites(ImportRole role) {
    switch (role) {
        case ImportRole::Phone:
        case ImportRole::Grade:
        case ImportRole::StudentId:
        case ImportRole::Roll:
        case ImportRole::Advisor:
        case ImportRole::Ethnic:
            return true;
        default:
            return false;
    }
}

char ImportDelimiter(std::string_view firstLine) {
    return firstLine.find('\t') != std::string_view::npos ? '\t' : ',';
}

std::vector<std::string> ImportFields(std::string_view line, char delimiter) {
    return ReadCsvLine(line, delimiter);
}

std::optional<std::vector<std::string>> ReadImportLines(const std::filesystem::path& file, int& error) {
    error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(file, error);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes->size()) {
        std::size_t end = bytes->find('\n', start);
        if (end == std::string::npos)
            end = bytes->size();
        std::string line = bytes->substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string ImportNumberKey(std::string_view number) {
    std::string key = TrimBlanks(number);
    if (AllDigits(key)) {
        const std::size_t first = key.find_first_not_of('0');
        key = first == std::string::npos ? std::string("0") : key.substr(first);
    }
    return key;
}

std::optional<char> ImportGradeCode(std::string_view value) {
    const std::string text = TrimBlanks(value);
    if (text == "K" || text == "k")
        return 'K';
    const std::optional<double> number = ImportedNumber(text);
    if (!number)
        return std::nullopt;
    // nearbyint rounds a half to the even number in the default rounding mode.
    const double grade = std::nearbyint(*number);
    if (grade < 0 || grade >= static_cast<double>(kGradeLetters.size()))
        return ' ';
    return kGradeLetters[static_cast<std::size_t>(grade)];
}

}  // namespace varsen
