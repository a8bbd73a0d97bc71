#include "store/formats/SiteFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <numeric>
#include <utility>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/formats/Secrets.h"
#include "store/formats/SettingLineReader.h"
#include "store/formats/SiteState.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeaderLines = 13;
constexpr std::size_t kCodeLineIndex = 11;  // line 12 of the header
constexpr int kDefaultCallHomeEvents = 3;
constexpr const char* kSectionEnd = "done";
constexpr const char* kSpecialSectionStart = "additional directs";
constexpr const char* kFreeConsequence = "free";
constexpr const char* kMinorWordDefault = "Minor";
constexpr const char* kMinorWordStored = "xxx";  // stands for the default word in the file
constexpr const char* kDefaultVerificationCode = "617";
constexpr const char* kCodeLinePlaceholder = "$argon2id$";

constexpr std::array<const char*, kSpecialConsequences> kDefaultSpecialConsequences{
    "Suspension",
    "In-School Suspension",
    "Saturday School",
    "School Service",
    "Lunch Room Duty",
    "Situation Report (see student folder)",
    "Conference with administrator",
    "Smoking Clinic",
    "Intervention"};

constexpr std::array<const char*, 9> kDefaultDirectOffences{"a fighting",
                                                            "b disruptive behavior",
                                                            "c theft",
                                                            "d vandalism",
                                                            "e possession of a weapon",
                                                            "f use of an illegal substance",
                                                            "g possession of an illegal substance",
                                                            "h threats to staff or student",
                                                            "z << see student folder >>"};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Site values are counts and packed digits, never below 0; the leading
// number is held far below the int range, so the packed line 3 cannot
// overflow.
int LeadingInt(std::string_view text) {
    return static_cast<int>(std::max(0L, LeadingNumber(text)));
}

// "days" or "days:count"; without ':' the count is `defaultCount`, or the
// days themselves when defaultCount is negative.
void ReadDaysAndCount(std::string_view text, int& days, int& count, int defaultCount) {
    std::size_t colon = text.find(':');
    days = LeadingInt(text.substr(0, colon));
    if (colon != std::string_view::npos) {
        count = LeadingInt(text.substr(colon + 1));
    } else {
        count = defaultCount < 0 ? days : defaultCount;
    }
}

std::string DaysAndCountText(int days, int count, int defaultCount) {
    int implied = defaultCount < 0 ? days : defaultCount;
    std::string text = std::to_string(days);
    if (count != implied)
        text += ":" + std::to_string(count);
    return text;
}

std::string Cut(std::string_view s, std::size_t width) {
    return std::string(s.substr(0, width));
}

void SetConsequenceRow(std::array<std::string, 2>& row, std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        row[0] = row[1] = Cut(line, kConsequenceTextWidth);
    } else {
        row[0] = Cut(line.substr(0, colon), kConsequenceTextWidth);
        row[1] = Cut(line.substr(colon + 1), kConsequenceTextWidth);
    }
}

std::string ConsequenceRowText(const std::array<std::string, 2>& row) {
    if (row[0] == row[1] && row[0].find(':') == std::string::npos)
        return row[0];
    return row[0] + ":" + row[1];
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The parallel lists of one item section.
struct ItemLists {
    std::string& codes;
    std::string& demerits;
    std::vector<std::string>& names;
    std::string& fading;
    std::string& callHome;
    std::size_t firstItem;  // 1 when the list begins with the absence entry
    std::size_t capacity;
    const char* kind;  // "infractions" or "minor infractions", for messages
};

// Puts the item ahead of the first entry with a higher demerit digit, so that
// the lists stay in ascending order of digits and equal digits keep file order.
void InsertByDemerits(ItemLists& lists, char code, char digit, std::string name) {
    std::size_t at = 0;
    while (at < lists.demerits.size() && lists.demerits[at] <= digit)
        ++at;
    lists.codes.insert(at, 1, code);
    lists.demerits.insert(at, 1, digit);
    lists.names.insert(lists.names.begin() + static_cast<std::ptrdiff_t>(at), std::move(name));
}

// Why an item line cannot be loaded; empty when it can.
std::string ItemProblem(const ItemLists& lists, std::string_view line, char code) {
    if (IsReservedItemCode(code)) {
        return "the code " + Quoted(std::string(1, code)) + " is a character the program's files reserve";
    }
    if (lists.firstItem == 1 && code == kAbsenceCode)
        return "the code \"0\" is the code of an absence";
    // A second line with a code already taken would shift which entry the
    // fading and call-home flags stand for.
    if (lists.codes.find(code, lists.firstItem) != std::string::npos) {
        return "the code " + Quoted(std::string(1, code)) + " is already taken by an earlier line";
    }
    if (line.size() < 2 || !IsDigit(line[1]))
        return "no demerit digit follows the code";
    if (lists.codes.size() - lists.firstItem >= lists.capacity) {
        return "more than " + std::to_string(lists.capacity) + " " + lists.kind;
    }
    return {};
}

// Reads item lines up to "done". False when the file ends first.
bool ReadItemSection(SettingLineReader& reader, ItemLists lists, std::vector<RefusedSiteLine>& refused) {
    for (;;) {
        std::optional<std::string> line = reader.Next();
        // An item whose code reads as a comment would vanish without a word.
        for (const auto& [number, text] : reader.PassedOver()) {
            if (text.size() >= 2 && std::string_view("!\"#").find(text[0]) != std::string_view::npos &&
                IsDigit(text[1])) {
                refused.push_back(
                    {number, text,
                     "the code " + Quoted(text.substr(0, 1)) + " makes the line read as a comment"});
            }
        }
        if (!line)
            return false;
        if (*line == kSectionEnd)
            return true;
        char code = UpperAscii(line->substr(0, 1))[0];
        std::string problem = ItemProblem(lists, *line, code);
        if (!problem.empty()) {
            refused.push_back({reader.LineNumber(), *line, std::move(problem)});
            continue;
        }
        char digit = (*line)[1];
        char flag = line->size() > 2 ? (*line)[2] : ' ';
        std::string name = line->size() > 3 ? line->substr(3) : std::string();
        InsertByDemerits(lists, code, digit, std::move(name));
        if (flag == '+')
            lists.fading += code;
        if (flag == '^')
            lists.callHome += code;
    }
}

void ReadHeader(const std::array<std::string, kHeaderLines>& h, SiteState& s) {
    s.PersonInCharge = h[0];
    s.SaveTime = h[1] == "1";
    int packed = LeadingInt(h[2]);
    // Level One's maximum rides in the thousands of level Two's.
    s.VarsenOneMax = packed > 1000 ? (packed - 1) / 1000 : 0;
    s.VarsenTwoMax = packed - s.VarsenOneMax * 1000;
    s.VarsenThreeMax = LeadingInt(h[3]);
    // h[4], the first count of level Four, follows from level Three.
    s.CallHomeOn = h[5];
    ReadDaysAndCount(h[6], s.CallHomeDays, s.CallHomeEvents, kDefaultCallHomeEvents);
    s.NonProgOption = h[7];
    ReadDaysAndCount(h[8], s.NonProgDays, s.ShortWindowDays, -1);
    s.IncludeGroupRating = h[9];
    s.ImprovedVarsenOption = h[10];
    s.VerificationCode = h[kCodeLineIndex];
    s.NumberOfLists = LeadingInt(h[12]);
}

// The tail may be short in files of older releases; missing values keep the
// defaults of a new file.
void ReadTail(SettingLineReader& reader, SiteState& s, std::vector<RefusedSiteLine>& refused) {
    if (auto word = reader.Next())
        s.MinorTypeText = LowerAscii(*word) == kMinorWordStored ? kMinorWordDefault : *word;
    if (auto rule = reader.Next())
        s.DoubleMinorRule = *rule;
    if (auto alert = reader.Next())
        s.CounselorAlert = *alert;
    s.StageNoteMessage = "no";
    if (auto note = reader.Next(); note && *note == "yes") {
        if (auto message = reader.Next()) {
            s.StageNoteMessage = *message;
            // The slips read the stages up to the ":" and the note after it;
            // without one they print no note.
            if (message->find(':') == std::string::npos)
                refused.push_back(
                    {reader.LineNumber(), *message, "stage note without \":\", printed as no note"});
        }
    }
    s.WindowCutoff = 0;
    if (auto fading = reader.Next())
        s.FadingDays = LeadingInt(*fading);
}

std::vector<std::size_t> OrderByDemerits(const std::string& demerits, std::size_t first) {
    std::vector<std::size_t> order(demerits.size() > first ? demerits.size() - first : 0);
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return demerits[a] < demerits[b]; });
    return order;
}

void AppendItems(std::vector<std::string>& out, const std::string& codes, const std::string& demerits,
                 const std::vector<std::string>& names, const std::string& fading,
                 const std::string& callHome, std::size_t first) {
    for (std::size_t i : OrderByDemerits(demerits, first)) {
        if (i >= codes.size())
            continue;
        char code = codes[i];
        char flag = ' ';
        if (fading.find(code) != std::string::npos)
            flag = '+';
        if (callHome.find(code) != std::string::npos)
            flag = '^';
        std::string line{code, demerits[i], flag};
        if (i < names.size())
            line += names[i];
        out.push_back(std::move(line));
    }
    out.push_back(kSectionEnd);
}

// The file's lines for the values, with `codeLine` as line 12. Items are put
// in the order the loader keeps them, and every line is trimmed as the loader
// would read it.
std::vector<std::string> BuildSiteLines(const SiteState& s, const std::string& codeLine) {
    std::vector<std::string> out{
        s.PersonInCharge,
        s.SaveTime ? "1" : "0",
        std::to_string(static_cast<long long>(s.VarsenOneMax) * 1000 + s.VarsenTwoMax),
        std::to_string(s.VarsenThreeMax),
        std::to_string(static_cast<long long>(s.VarsenThreeMax) + 1),
        s.CallHomeOn,
        DaysAndCountText(s.CallHomeDays, s.CallHomeEvents, kDefaultCallHomeEvents),
        s.NonProgOption,
        DaysAndCountText(s.NonProgDays, s.ShortWindowDays, -1),
        s.IncludeGroupRating,
        s.ImprovedVarsenOption,
        codeLine,
        std::to_string(s.NumberOfLists),
    };
    std::size_t firstInfraction =
        (!s.InfractionCodes.empty() && s.InfractionCodes[0] == kAbsenceCode) ? 1 : 0;
    AppendItems(out, s.InfractionCodes, s.InfractionDemerits, s.InfractionNames, s.FadingInfractionCodes,
                s.CallHomeInfractionCodes, firstInfraction);
    AppendItems(out, s.MinorCodes, s.MinorDemerits, s.MinorNames, s.FadingMinorCodes, s.CallHomeMinorCodes,
                0);

    std::size_t rows = 0;
    for (std::size_t r = 0; r <= static_cast<std::size_t>(kStageCount); ++r) {
        if (!s.ConsequenceTable[r][0].empty() || !s.ConsequenceTable[r][1].empty())
            rows = r + 1;
    }
    for (std::size_t r = 0; r < rows; ++r)
        out.push_back(ConsequenceRowText(s.ConsequenceTable[r]));
    out.push_back(kSectionEnd);

    out.push_back(kSpecialSectionStart);
    for (std::size_t i = 0; i < kSpecialConsequences; ++i) {
        const std::string& special = s.ConsequenceTable[kFirstSpecialRow + i][0];
        out.push_back(TrimBlanks(special).empty() ? std::string(kEmptySpecialLine) : special);
    }
    out.push_back(kSectionEnd);

    for (const auto& offence : s.DirectAssignTable)
        out.push_back(offence);
    out.push_back(kSectionEnd);

    bool defaultWord =
        s.MinorTypeText == kMinorWordDefault || LowerAscii(s.MinorTypeText) == kMinorWordStored;
    out.push_back(defaultWord ? kMinorWordStored : s.MinorTypeText);
    out.push_back(s.DoubleMinorRule);
    out.push_back(s.CounselorAlert);
    if (s.StageNoteMessage == "no") {
        out.push_back("no");
    } else {
        out.push_back("yes");
        out.push_back(s.StageNoteMessage);
    }
    out.push_back(std::to_string(s.FadingDays));
    for (auto& line : out)
        line = TrimBlanks(line);
    return out;
}

// Writes, reads back and writes again: any value that the layout cannot hold
// (a text read as a comment or as a section end, a ':' in a stage title, a
// reserved code, numbers the packed lines cannot carry) shows as a difference.
std::optional<std::string> RoundTripProblem(const SiteState& s, const std::string& codeLine) {
    std::vector<std::string> lines = BuildSiteLines(s, codeLine);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of("\r\n") != std::string::npos) {
            return "Line " + std::to_string(i + 1) + " holds a line break.";
        }
    }
    SiteState back;
    SiteLoadResult result = ParseSiteLines(lines, back);
    if (result.status != SiteLoadStatus::Loaded) {
        return "The site values would not read back: a value is empty, begins with a character at or below "
               "\"#\", or reads as the end of a section.";
    }
    if (!result.refused.empty()) {
        const RefusedSiteLine& r = result.refused.front();
        return "Line " + std::to_string(r.lineNumber) + " (" + Quoted(r.text) + "): " + r.reason + ".";
    }
    // A few values share one text with others ("a:b:c" splits at the first
    // ':'; 2000 is both 2 and 0 and 1 and 1000): compare them as values.
    // Blanks at the end of a line are not kept, and a cut to 35 characters
    // may leave one there.
    auto same = [](const std::string& a, const std::string& b) { return TrimBlanks(a) == TrimBlanks(b); };
    for (std::size_t r = 0; r < s.ConsequenceTable.size(); ++r) {
        bool special = r >= kFirstSpecialRow;
        if (!same(back.ConsequenceTable[r][0], s.ConsequenceTable[r][0]) ||
            (!special && !same(back.ConsequenceTable[r][1], s.ConsequenceTable[r][1]))) {
            return "Consequence " + Quoted(s.ConsequenceTable[r][0]) + " would read back as " +
                   Quoted(back.ConsequenceTable[r][0]) + ".";
        }
    }
    if (back.VarsenOneMax != s.VarsenOneMax || back.VarsenTwoMax != s.VarsenTwoMax) {
        return "The level One and Two maxima " + std::to_string(s.VarsenOneMax) + " and " +
               std::to_string(s.VarsenTwoMax) + " cannot be stored on one line.";
    }
    if (back.DirectCodes != s.DirectCodes)
        return "The direct-assignment codes do not match their offences.";
    std::vector<std::string> again = BuildSiteLines(back, codeLine);
    for (std::size_t i = 0; i < std::max(lines.size(), again.size()); ++i) {
        std::string written = i < lines.size() ? lines[i] : std::string();
        std::string read = i < again.size() ? again[i] : std::string();
        if (written != read) {
            return "Line " + std::to_string(i + 1) + " (" + Quoted(written) + ") would read back as " +
                   Quoted(read) + ".";
        }
    }
    return std::nullopt;
}

// Whether the values, with the code line as the writer stores it, would read
// back as they are: the one reading of the code line that the check before a
// save and the writer share. A stored hash is written as it stands, damaged
// or not; a plain code is written as its hash, for which any hash stands
// here (making it costs the full hashing work, which only the write pays).
// A code line that alone would not read back is named as the code.
std::optional<std::string> CodeAndValuesProblem(const SiteState& site) {
    const std::string codeLine =
        IsHashedVerificationCode(site.VerificationCode) ? site.VerificationCode : kCodeLinePlaceholder;
    std::optional<std::string> problem = RoundTripProblem(site, codeLine);
    if (problem && codeLine != kCodeLinePlaceholder && !RoundTripProblem(site, kCodeLinePlaceholder)) {
        return std::string(
            "The verification code stored in site.dat is damaged and cannot be stored again. Type a new "
            "verification code in both of its boxes in the Site Editor's options, then save.");
    }
    return problem;
}

// Puts the hash of the plain code in place of the file's code line (the
// twelfth line the reader takes), keeping every other byte, so that the code
// does not stay in clear until the site editor next writes.
int HashPlainCodeLine(const fs::path& file, const std::vector<std::string>& lines, SiteState& site) {
    SettingLineReader reader(lines);
    for (std::size_t i = 0; i <= kCodeLineIndex; ++i) {
        if (!reader.Next())
            return kInputPastEnd;
    }
    const int number = reader.LineNumber();
    std::optional<std::string> hash = HashVerificationCode(site.VerificationCode);
    std::optional<std::string> bytes = ReadFileBytes(file);
    if (!hash || !bytes)
        return kFileIoError;
    // The lines are split as ReadTextLines splits them: at '\n', a '\r' before
    // it belonging to the line end.
    std::size_t start = 0;
    for (int n = 1; n < number; ++n) {
        start = bytes->find('\n', start);
        if (start == std::string::npos)
            return kInputPastEnd;
        ++start;
    }
    std::size_t end = std::min(bytes->find('\n', start), bytes->size());
    if (end > start && (*bytes)[end - 1] == '\r')
        --end;
    bytes->replace(start, end - start, *hash);
    if (int rc = WriteFileAtomic(file, *bytes); rc != kFileOk)
        return rc;
    site.VerificationCode = std::move(*hash);
    return kFileOk;
}

// The value the code line holds, read as the loader reads it; nullopt when
// the file ends before it.
std::optional<std::string> CodeLineOf(const std::vector<std::string>& lines) {
    SettingLineReader reader(lines);
    std::optional<std::string> line;
    for (std::size_t i = 0; i <= kCodeLineIndex; ++i) {
        if (!(line = reader.Next()))
            return std::nullopt;
    }
    return line;
}

void CopySharedSiteData(const PathState& paths) {
    fs::path shared = ResolveFileName(fs::path(paths.SharingPath), kSiteFile);
    std::optional<std::string> bytes = ReadFileBytes(shared);
    if (bytes)
        WriteFileAtomic(paths.WorkingDir / kSiteFile, *bytes);
}

}  // namespace

bool IsReservedSiteCode(char code) {
    return SettingLineReader::IsComment(std::string_view(&code, 1)) ||
           kReservedCodeChars.find(code) != std::string_view::npos;
}

bool IsReservedItemCode(char code) {
    return code != kTriggeredDetentionCode && IsReservedSiteCode(code);
}

SiteLoadResult ParseSiteLines(const std::vector<std::string>& lines, SiteState& site) {
    SiteLoadResult result;
    auto fail = [&](SiteLoadStatus status) {
        result.status = status;
        result.error = status == SiteLoadStatus::ReadError ? kInputPastEnd : 0;
        return result;
    };
    SettingLineReader reader(lines);
    SiteState s;  // fresh lists: the absence entry alone, no flagged or direct codes

    std::array<std::string, kHeaderLines> header;
    for (auto& value : header) {
        std::optional<std::string> line = reader.Next();
        if (!line)
            return fail(SiteLoadStatus::ReadError);
        value = std::move(*line);
    }
    ReadHeader(header, s);

    ItemLists infractions{s.InfractionCodes,         s.InfractionDemerits,
                          s.InfractionNames,         s.FadingInfractionCodes,
                          s.CallHomeInfractionCodes, 1,
                          kMaxInfractions,           "infractions"};
    ItemLists minors{s.MinorCodes,       s.MinorDemerits,      s.MinorNames,
                     s.FadingMinorCodes, s.CallHomeMinorCodes, 0,
                     kMaxMinors,         "minor infractions"};
    if (!ReadItemSection(reader, infractions, result.refused))
        return fail(SiteLoadStatus::ReadError);
    if (!ReadItemSection(reader, minors, result.refused))
        return fail(SiteLoadStatus::ReadError);

    // Row 0 is the free consequence, rows 1 to 7 the stages.
    std::size_t row = 0;
    for (;;) {
        std::optional<std::string> line = reader.Next();
        if (!line)
            return fail(SiteLoadStatus::ReadError);
        if (*line == kSectionEnd)
            break;
        if (row > static_cast<std::size_t>(kStageCount)) {
            result.refused.push_back({reader.LineNumber(), *line,
                                      "more than " + std::to_string(kStageCount) + " consequence stages"});
            continue;
        }
        SetConsequenceRow(s.ConsequenceTable[row++], *line);
    }

    for (std::size_t i = 0; i < kSpecialConsequences; ++i) {
        s.ConsequenceTable[kFirstSpecialRow + i][0] = kDefaultSpecialConsequences[i];
    }
    std::optional<std::string> special = reader.Next();
    if (!special)
        return fail(SiteLoadStatus::ReadError);
    if (*special != kSpecialSectionStart)
        return fail(SiteLoadStatus::NeedsFirstRunUpdate);
    for (std::size_t i = 0; i <= kSpecialConsequences; ++i) {
        std::optional<std::string> line = reader.Next();
        if (!line)
            return fail(SiteLoadStatus::ReadError);
        // The line after the nine names closes the section.
        if (i < kSpecialConsequences)
            s.ConsequenceTable[kFirstSpecialRow + i][0] = *line == kEmptySpecialLine ? std::string() : *line;
    }

    for (;;) {
        std::optional<std::string> line = reader.Next();
        if (!line)
            return fail(SiteLoadStatus::ReadError);
        if (*line == kSectionEnd)
            break;
        std::string problem;
        if (IsReservedSiteCode((*line)[0])) {
            problem =
                "the code " + Quoted(line->substr(0, 1)) + " is a character the program's files reserve";
        } else if (s.DirectAssignTable.size() >= kMaxDirectOffences) {
            problem = "more than " + std::to_string(kMaxDirectOffences) + " direct-assignment offences";
        }
        if (!problem.empty()) {
            result.refused.push_back({reader.LineNumber(), *line, std::move(problem)});
            continue;
        }
        s.DirectCodes += (*line)[0];
        s.DirectAssignTable.push_back(*line);
    }

    ReadTail(reader, s, result.refused);
    site = std::move(s);
    return result;
}

SiteState DefaultSiteState() {
    SiteState s;  // the header values and the tail are those of a new file
    s.VerificationCode = kDefaultVerificationCode;
    s.ConsequenceTable[0] = {kFreeConsequence, kFreeConsequence};
    for (std::size_t stage = 1; stage <= static_cast<std::size_t>(kStageCount); ++stage) {
        std::string title = "Stage " + std::to_string(stage);
        s.ConsequenceTable[stage] = {title, title};
    }
    for (std::size_t i = 0; i < kSpecialConsequences; ++i) {
        s.ConsequenceTable[kFirstSpecialRow + i][0] = kDefaultSpecialConsequences[i];
    }
    for (const char* offence : kDefaultDirectOffences) {
        s.DirectCodes += offence[0];
        s.DirectAssignTable.emplace_back(offence);
    }
    return s;
}

SiteLoadResult LoadSiteFile(const PathState& paths, SiteState& site) {
    std::error_code ec;
    fs::path file = ResolveFileName(paths.WorkingDir, kSiteFile);
    if (!fs::exists(file, ec) && !paths.SharingPath.empty()) {
        CopySharedSiteData(paths);
        file = ResolveFileName(paths.WorkingDir, kSiteFile);
    }
    SiteLoadResult result;
    if (!fs::exists(file, ec)) {
        result.status = SiteLoadStatus::OpenError;
        result.error = kFileNotFound;
        return result;
    }
    errno = 0;
    std::optional<std::vector<std::string>> lines = ReadTextLines(file);
    if (!lines) {
        result.status = SiteLoadStatus::OpenError;
        result.error = errno != 0 ? FileErrorFromErrno(errno) : kFileIoError;
        return result;
    }
    result = ParseSiteLines(*lines, site);
    // The code every new site file starts with is no secret: the program
    // ships it. Hashed, it would cost the first start of every new school
    // the full hashing work and hide nothing, so it stays as it stands
    // until the site file is next written, which stores it hashed.
    if (result.status == SiteLoadStatus::Loaded && !IsHashedVerificationCode(site.VerificationCode) &&
        site.VerificationCode != kDefaultVerificationCode)
        result.codeRewriteError = HashPlainCodeLine(file, *lines, site);
    return result;
}

std::string RefusedSiteLinesText(const std::vector<RefusedSiteLine>& refused) {
    std::string text = "These lines of site.dat were not loaded:\n";
    for (const auto& r : refused) {
        text += "\nLine " + std::to_string(r.lineNumber) + " (" + Quoted(r.text) + "): " + r.reason + ".";
    }
    text += "\n\nPlease correct them with the Site Editor.";
    return text;
}

int WriteFirstRunUpdate(const fs::path& workingDir) {
    const fs::path file = ResolveFileName(workingDir, kSiteFile);
    std::optional<std::vector<std::string>> raw = ReadTextLines(file);
    if (!raw)
        return kFileNotFound;
    SettingLineReader reader(*raw);
    std::vector<std::string> taken;
    std::vector<int> numbers;
    while (auto line = reader.Next()) {
        taken.push_back(*line);
        numbers.push_back(reader.LineNumber());
    }
    if (taken.size() < kHeaderLines)
        return kInputPastEnd;
    std::optional<std::string> codeLine = StoredVerificationCode(taken[kCodeLineIndex]);
    if (!codeLine)
        return kFileIoError;

    std::vector<std::string> backup = *raw;
    backup[static_cast<std::size_t>(numbers[kCodeLineIndex] - 1)] = *codeLine;
    if (int rc = WriteTextFileAtomic(ResolveFileName(workingDir, kSiteBackupFile), backup); rc != kFileOk)
        return rc;

    taken[kCodeLineIndex] = *codeLine;
    // The special section goes after the ends of the infraction, minor and
    // consequence sections.
    std::size_t insertAt = taken.size();
    int ends = 0;
    for (std::size_t i = kHeaderLines; i < taken.size(); ++i) {
        if (taken[i] == kSectionEnd && ++ends == 3) {
            insertAt = i + 1;
            break;
        }
    }
    std::vector<std::string> special{kSpecialSectionStart};
    special.insert(special.end(), kDefaultSpecialConsequences.begin(), kDefaultSpecialConsequences.end());
    special.push_back(kSectionEnd);
    taken.insert(taken.begin() + static_cast<std::ptrdiff_t>(insertAt), special.begin(), special.end());
    return WriteTextFileAtomic(file, taken);
}

int WriteDefaultSiteFile(const fs::path& workingDir) {
    SiteState defaults = DefaultSiteState();
    std::optional<std::string> codeLine = StoredVerificationCode(defaults.VerificationCode);
    if (!codeLine)
        return kFileIoError;
    return WriteTextFileAtomic(ResolveFileName(workingDir, kSiteSpareFile),
                               BuildSiteLines(defaults, *codeLine));
}

std::optional<std::string> SiteDataWriteProblem(const SiteState& site) {
    // A free text typed in the editor must read back as typed: the file
    // drops a leading blank, passes over a line at or below '#', and "done"
    // and "free" mark its sections.
    const std::pair<const char*, const std::string*> texts[] = {
        {"The person in charge", &site.PersonInCharge},
        {"The minor infraction word", &site.MinorTypeText},
        {"The special message", &site.StageNoteMessage}};
    for (const auto& [what, text] : texts) {
        if (text->empty() || static_cast<unsigned char>((*text)[0]) <= '#' || *text == kSectionEnd ||
            *text == kFreeConsequence) {
            return std::string(what) + " " + Quoted(*text) +
                   " cannot be stored: it is empty, begins with a blank or a character at or below \"#\", "
                   "or is \"done\" or \"free\".";
        }
    }
    return CodeAndValuesProblem(site);
}

std::vector<std::string> SiteHeaderLines(const SiteState& site) {
    std::vector<std::string> lines = BuildSiteLines(site, site.VerificationCode);
    lines.resize(kHeaderLines);
    return lines;
}

std::vector<std::string> SiteTailLines(const SiteState& site) {
    const std::vector<std::string> lines = BuildSiteLines(site, site.VerificationCode);
    // The tail follows the last section's "done".
    std::size_t at = lines.size();
    while (at > 0 && lines[at - 1] != kSectionEnd)
        --at;
    return {lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end()};
}

std::optional<std::vector<std::string>> SiteDataLines(const SiteState& site) {
    if (CodeAndValuesProblem(site))
        return std::nullopt;
    std::optional<std::string> codeLine = StoredVerificationCode(site.VerificationCode);
    if (!codeLine)
        return std::nullopt;
    return BuildSiteLines(site, *codeLine);
}

int HashStoredVerificationCode(const fs::path& file) {
    const WriteKindForTesting housekeeping(WriteKind::Housekeeping);
    const std::optional<std::vector<std::string>> lines = ReadTextLines(file);
    if (!lines)
        return PathExists(file) ? kFileIoError : kFileNotFound;
    const std::optional<std::string> code = CodeLineOf(*lines);
    // An empty code matches no answer; hashed, it would match an empty one.
    if (!code || code->empty() || IsHashedVerificationCode(*code))
        return kFileOk;
    SiteState site;
    site.VerificationCode = *code;
    return HashPlainCodeLine(file, *lines, site);
}

int WriteSiteData(const SiteState& site, const fs::path& path) {
    if (CodeAndValuesProblem(site))
        return kSiteNotWritable;
    std::optional<std::string> codeLine = StoredVerificationCode(site.VerificationCode);
    if (!codeLine)
        return kFileIoError;
    return WriteTextFileAtomic(path, BuildSiteLines(site, *codeLine));
}

}  // namespace varsen
