/*
 * Loads the settings by position: LoadSettingsFile sets the page defaults, reads the raw lines and
 * hands them to a SettingsLoader, whose Load runs the steps in file order. Each step takes the
 * next line from the shared reader_, so the order of the Read calls is the file's layout, and a
 * value nobody needs must still be read. Problems are gathered in result_ and the event log rather
 * than stopping the load; only a mended postal code line ends it early.
 */
#include "store/formats/SettingsFile.h"

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "store/formats/SettingsLines.h"
#include "store/formats/SettingsLoader.h"
#include "store/formats/SettingsState.h"
#include "store/formats/StarterFiles.h"

namespace varsen {

namespace {

// Twips are 1/1440 inch, so the width is about 7.9 inches and the bottom limit about 10 inches.
constexpr int kPageWidthTwips = 11400;
constexpr int kPageBottomTwips = 14370;
constexpr int kPrinterBottomMarginTwips = 1226;

// A line that holds nothing but blanks and control characters.
bool IsEmptyLine(std::string_view raw) {
    // Narrower than SettingLineReader::IsComment: a line such as "# note" is a comment but not
    // empty, so the postal code mend never overwrites it.
    for (char c : raw) {
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    }
    return true;
}

}  // namespace

std::string OptionLetters(std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return "x";
    // Only the first colon splits: "a:b:c" gives "b:c", and a line ending in its only colon gives
    // an empty text, not "x".
    return std::string(line.substr(colon + 1));
}

bool MoveYearFolderIn(std::string& path, std::string_view lastYear, std::string_view thisYear) {
    // find would match an empty name at position 0, and replace would then put this year's name in
    // front of the path.
    if (lastYear.empty())
        return false;
    std::size_t at = path.find(lastYear);
    if (at == std::string::npos)
        return false;
    path.replace(at, lastYear.size(), thisYear);
    return true;
}

// Digits are taken one by one, whatever stands between them: "1,3" and "13" both give 2 + 8 = 10.
// Bit 0 is never set, and a repeated digit changes nothing.
int StageSet(std::string_view line) {
    int set = 0;
    for (char c : line) {
        if (c >= '1' && c <= '0' + kStageCount)
            set |= 1 << (c - '0');
    }
    return set;
}

// Words are matched whole and with their letter case; any other word, an empty one included, gets
// "7".
std::string BodyFontSizeFor(std::string_view word) {
    if (word == "color" || word == "Brannock")
        return "11";
    if (word == "hp" || word == "rev")
        return "13";
    return "7";
}

SettingsLoadResult LoadSettingsFile(SettingsState& settings, const SettingsSources& sources) {
    SettingsState& s = settings;
    s.PhotoRatio = 0;
    s.PageWidth = kPageWidthTwips;
    s.PageBottom = kPageBottomTwips;

    std::filesystem::path path = ResolveFileName(sources.paths.WorkingDir, kSettingsFile);
    auto lines = ReadTextLines(path);
    if (!lines) {
        // ReadTextLines gives no reason for failing, so the file's existence decides between the
        // two error numbers. The error_code form of exists reports trouble without throwing.
        std::error_code ec;
        SettingsLoadResult failed;
        failed.status = SettingsLoadStatus::MissingFile;
        failed.fileError = std::filesystem::exists(path, ec) ? kPermissionDenied : kFileNotFound;
        return failed;
    }
    SettingsLoader loader(settings, sources, path, std::move(*lines));
    return loader.Load();
}

SettingsLoadResult SettingsLoader::Load() {
    SettingsState& s = settings_;
    s.SchoolName = Read(1);
    ReadOptions();
    ReadContactTypes();
    ReadPrinterWord();
    s.PhotoLinkFile = Read(13);
    s.PhotoFolder = Read(14) + "/";
    DetectPhotos();
    if (s.Photos) {
        MoveYearFolder();
        LinkPhotos();
    }
    ExchangePhotos();
    Read(15);
    Read(16);
    if (!ReadPostalCode())
        return result_;
    ReadStageAndReportLines();

    if (result_.missingLines > 0) {
        Note("Settings file " + path_.string() + " is short:" + NumberText(long(result_.missingLines)) +
             " of its" + NumberText(long(kSettingsLineCount)) +
             " lines are missing; their starter values are in use");
    }
    return result_;
}

// `line` does not seek; it only picks the starter value. ReadSettingLine leaves `text` alone at
// the end of the file, so the value put there beforehand survives. A file with 24 taken lines
// gives starter values for 25 and 26, and missingLines becomes 2.
std::string SettingsLoader::Read(std::size_t line) {
    // A line the file lacks stands for what a new school's file holds there.
    std::string text = StarterSettingsValue(line);
    if (!reader_.ReadSettingLine(text))
        ++result_.missingLines;
    return text;
}

void SettingsLoader::Tell(const std::string& text) {
    varsen::Tell(sources_.platform, text, "VRS", MsgIcon::None);
}

void SettingsLoader::Note(const std::string& text) {
    AppendEvent(sources_.events, text);
}

void SettingsLoader::Trace(std::string line) {
    result_.trace.push_back(std::move(line));
}

bool SettingsLoader::RewriteLines(const std::vector<std::pair<std::size_t, std::string>>& changes,
                                  const std::string& what) {
    std::vector<SettingsLineChange> lineChanges;
    for (const auto& [line, text] : changes)
        lineChanges.push_back({line, text});
    // The changes go into a copy first, so a refused change or a failed write leaves reader_
    // matching the file on disk.
    SettingsLines lines(reader_.RawLines());
    if (std::optional<std::string> problem = lines.Replace(lineChanges)) {
        Note("Settings file " + path_.string() + " not updated (" + what + "): " + *problem);
        return false;
    }
    int rc = lines.Write(path_);
    if (rc != kFileOk) {
        Note("Settings file " + path_.string() + " not updated (" + what + "): file error" + NumberText(rc));
        return false;
    }
    // RawIndexOf has a value here because Replace refuses lines the file lacks. It also refuses
    // texts that read as comments, so no position shifts during the loop.
    for (const auto& change : lineChanges)
        reader_.ReplaceRawLine(*reader_.RawIndexOf(change.line), change.text);
    return true;
}

void SettingsLoader::ReadOptions() {
    SettingsState& s = settings_;
    s.SpecialRequest = OptionLetters(Read(2));
    Trace("SpecialRequest$=" + s.SpecialRequest);
    // Without a printer (documents going to files instead) the page keeps the
    // fixed bottom limit.
    const PrintSurface* printer = sources_.platform.printer;
    if (s.SpecialRequest.find('~') != std::string::npos && printer && printer->PrinterInstalled()) {
        // A page height of 15840 twips (11 inches) gives a bottom limit of 14614.
        s.PageBottom = printer->PageHeight() - kPrinterBottomMarginTwips;
    }
}

void SettingsLoader::ReadContactTypes() {
    SettingsState& s = settings_;
    for (std::size_t i = 1; i <= 9; ++i)
        s.ContactTypes[i] = Read(i + 2);
    const std::string& first = s.ContactTypes[1];
    if (first.starts_with("xxx") || first.find("main") != std::string::npos) {
        for (std::size_t i = 1; i <= 9; ++i)
            s.ContactTypes[i] = kDefaultContactTypes[i - 1];
    }
}

void SettingsLoader::ReadPrinterWord() {
    SettingsState& s = settings_;
    s.Photos = false;
    std::string word = Read(12);
    if (word == "photos") {
        s.Photos = true;
    } else {
        // The font size is left untouched when the word is "photos".
        s.BodyFontSize = BodyFontSizeFor(word);
    }
    Trace("Photos=" + BoolText(s.Photos));
}

bool SettingsLoader::ReadPostalCode() {
    SettingsState& s = settings_;
    // Must be taken before Read(17), which moves the count on; the search for the empty line below
    // starts from it.
    std::size_t line16 = reader_.LinesRead();  // taken lines so far; 16 unless the file ended
    std::string postal = Read(17);
    std::string lower = LowerAscii(postal);
    if (lower != "yes" && lower != "no") {
        s.PostalCode = postal == "101" ? kNoZipCode : postal;
        Read(18);
        return true;
    }
    // The postal line was left empty, so line 18 was read in its place. Mend
    // the empty line that stands between lines 16 and 18, never one elsewhere
    // in the file: a blank line above is a comment, and filling it would shift
    // every line after it.
    s.PostalCode = kNoZipCode;
    std::size_t from = line16 == 0 ? 0 : *reader_.RawIndexOf(line16) + 1;
    std::size_t to = *reader_.RawIndexOf(line16 + 1);
    for (std::size_t i = from; i < to; ++i) {
        if (!IsEmptyLine(reader_.RawLines()[i]))
            continue;
        std::vector<std::string> raw = reader_.RawLines();
        raw[i] = kNoZipCode;
        int rc = WriteTextFileAtomic(path_, raw);
        if (rc != kFileOk) {
            Note("Settings file " + path_.string() + " not mended (postal code line): file error" +
                 NumberText(rc));
            break;
        }
        result_.status = SettingsLoadStatus::MendedForRelaunch;
        return false;
    }
    // Nothing could be mended: the line read stands for line 18 and the rest
    // is read in its place, leaving the file as it is.
    result_.postalLineUnmended = true;
    Note(
        "Settings file " + path_.string() +
        ": the postal code line is missing and no empty line stands in its place; the file is left as it is");
    return true;
}

void SettingsLoader::ReadStageAndReportLines() {
    SettingsState& s = settings_;
    // The highest stage bit is 7, so the full set is 254 and fits the eight-bit field.
    s.DefaultStageMask = static_cast<std::uint8_t>(StageSet(Read(19)));

    std::string span = Read(20);
    std::size_t colon = span.find(':');
    // "6-8:7" gives "6-8" and "7". Without a colon, substr takes the whole line as the span.
    s.GradeSpan = span.substr(0, colon);
    s.ShortWindowGrades = colon == std::string::npos ? "" : span.substr(colon + 1);

    s.StageMaskWork = StageSet(Read(21));

    std::string demerits = Read(22);
    s.ShowTotalDemerits = demerits.find(":y") != std::string::npos;
    s.ShowDemerits = demerits.substr(0, demerits.find(':'));
    s.AutoFreshStart = LowerAscii(Read(23));
    s.IncludeMinorsOnSlips = Read(24);

    std::string credit = LowerAscii(Read(25));
    // An "f" or "o" anywhere, as in "off" or "no", gives mask 0 even when digits are present;
    // otherwise "1,2" gives 6.
    bool switchedOff = credit.find_first_of("fo") != std::string::npos;
    s.AutoStageMask = switchedOff ? 0 : StageSet(credit);

    std::string signature = Read(26);
    // Three states: -1 for "yes", 1 for "all" and 0 for anything else.
    s.SignatureRequests = signature == "yes" ? -1 : signature == "all" ? 1 : 0;
}

}  // namespace varsen
