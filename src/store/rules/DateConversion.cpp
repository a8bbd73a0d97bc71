#include "store/rules/DateConversion.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/formats/RestartFile.h"
#include "store/records/DayCode.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"

namespace varsen {

namespace {

// The old codes count from 1 August, the new ones from 1 January, each in the
// school year that holds today.
constexpr std::string_view kAugustStart = "AUG 1";
constexpr std::string_view kJanuaryStart = "JAN 1";
constexpr std::size_t kCellDatePos = kHistoryCellLength - 2;
constexpr std::size_t kExtensionCellsLength = kExtensionCells * kHistoryCellLength;  // 112

class DayCodeRecoder {
public:
    DayCodeRecoder(const DateState& dates, std::chrono::year_month_day today)
        : august_(dates), january_(dates), today_(today) {
        august_.StartUpDate = kAugustStart;
        january_.StartUpDate = kJanuaryStart;
    }

    // The new code of an old one; nullopt when the old one is no day code.
    std::optional<std::string> Recode(std::string_view code) {
        // Both letters as EncodeDayNumber writes them; anything else is not a
        // date, whatever a lenient decode would make of it.
        if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Y')
            return std::nullopt;
        std::string key(code);
        if (auto known = done_.find(key); known != done_.end())
            return known->second;
        auto date = TryConvertDateCode(august_, code, today_);
        if (!date)
            return std::nullopt;
        auto recoded = TryConvertDateCode(january_, *date, today_);
        if (!recoded || recoded->size() != 2)
            return std::nullopt;
        done_.emplace(std::move(key), *recoded);
        return recoded;
    }

private:
    DateState august_;
    DateState january_;
    std::chrono::year_month_day today_;
    std::map<std::string, std::string> done_;
};

struct Failure {
    DateConversionStatus status = DateConversionStatus::BadDate;
    int fileError = 0;
    std::string message;
};

Failure BadDate(std::string where) {
    return {DateConversionStatus::BadDate, 0, std::move(where)};
}

// Re-dates the dated cells of a history up to its first empty cell. Link
// cells carry no date and stay whole. Returns the first cell whose date
// cannot be read.
std::optional<std::string> RecodeHistory(StudentRecord& record, DayCodeRecoder& recoder) {
    const StudentRecord original = record;
    const RecordFile noExtensions;
    HistoryWalkOptions ownCells;
    ownCells.followLinks = false;
    ownCells.yieldLinks = true;
    HistoryWalk walk(original, noExtensions, ownCells);
    while (walk.Next()) {
        std::string_view cell = walk.Cell();
        if (cell.starts_with("EX"))
            continue;
        auto code = recoder.Recode(cell.substr(kCellDatePos));
        if (!code)
            return std::string(cell);
        record.SetCell(walk.Index(), std::string(cell.substr(0, kCellDatePos)) + *code);
    }
    return std::nullopt;
}

std::optional<Failure> ConvertStudentFile(std::string& bytes, DayCodeRecoder& recoder) {
    const std::size_t count = bytes.size() / kStudentRecordLength;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t at = n * kStudentRecordLength;
        StudentRecord record(std::string_view(bytes).substr(at, kStudentRecordLength));
        // The end marker closes the students; nothing behind it is a student.
        if (record.IsEndMarker())
            break;
        if (record.IsEmptySlot())
            continue;
        const std::string where =
            "Student record " + std::to_string(n + 1) + " (" + TrimBlanks(record.StudentName()) + ") ";
        if (auto bad = RecodeHistory(record, recoder))
            return BadDate(where + "holds the entry \"" + *bad + "\", whose date cannot be read.");
        auto since = recoder.Recode(record.DataSinceCode());
        if (!since)
            return BadDate(where + "has a \"data collected since\" date that cannot be read.");
        record.SetDataSinceCode(*since);
        if (record.RestartCode() != kNoRestart) {
            auto restart = recoder.Recode(record.RestartCode());
            if (!restart)
                return BadDate(where + "has a restart date that cannot be read.");
            record.SetRestartCode(*restart);
        }
        bytes.replace(at, kStudentRecordLength, record.Bytes());
    }
    return std::nullopt;
}

// Records 2 up to the number the counter holds; with a lost counter, every
// record of the file, so that no extension keeps its old dates.
std::optional<Failure> ConvertExtensionFile(std::string& bytes, DayCodeRecoder& recoder) {
    const long count = static_cast<long>(bytes.size() / kExtensionRecordLength);
    if (count < 2)
        return std::nullopt;
    long last = ExtensionRecord(std::string_view(bytes).substr(0, kExtensionRecordLength)).CounterValue();
    if (last < 1)
        last = count;
    last = std::min(last, count);
    for (long n = 2; n <= last; ++n) {
        const std::size_t at = static_cast<std::size_t>(n - 1) * kExtensionRecordLength;
        // The cells walked as a history of their own, never following links.
        std::string cells(bytes, at, kExtensionCellsLength);
        cells.resize(kHistoryLength, '/');
        StudentRecord scratch;
        scratch.SetHistory(cells);
        if (auto bad = RecodeHistory(scratch, recoder)) {
            return BadDate("Extension record " + std::to_string(n) + " holds the entry \"" + *bad +
                           "\", whose date cannot be read.");
        }
        bytes.replace(at, kExtensionCellsLength, scratch.History().substr(0, kExtensionCellsLength));
    }
    return std::nullopt;
}

// Re-codes the entry of every marker line, so that a line keeps matching the
// restart entry of the history it describes.
std::optional<Failure> ConvertRestartLines(std::vector<std::string>& lines, DayCodeRecoder& recoder) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::optional<RestartMarker> marker = ParseRestartLine(lines[i]);
        if (!marker)
            continue;
        auto code = recoder.Recode(marker->DayCode());
        if (!code) {
            return BadDate("Line " + std::to_string(i + 1) +
                           " of restart.dat holds a marker whose date cannot be read.");
        }
        marker->entry.replace(marker->entry.size() - 2, 2, *code);
        lines[i] = RestartLine(*marker);
    }
    return std::nullopt;
}

// One file of the data set: what it held and what it is to hold.
struct Replacement {
    std::filesystem::path target;
    std::filesystem::path copy;
    std::string original;
    std::string converted;
    bool replaced = false;
};

// The file's bytes, nullopt when it does not exist; a file that exists but
// cannot be read is a failure.
std::optional<std::string> ReadIfPresent(const std::filesystem::path& path, std::optional<Failure>& failure) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::nullopt;
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        failure = Failure{DateConversionStatus::FileError, kPermissionDenied,
                          path.filename().string() + " could not be read."};
    return bytes;
}

void RemoveCopies(const std::vector<Replacement>& files) {
    std::error_code ec;
    for (const Replacement& r : files)
        std::filesystem::remove(r.copy, ec);
}

// Puts the original bytes back into every file already replaced. Returns the
// names of the files that could not be put back.
std::string PutBack(std::vector<Replacement>& files) {
    std::string failed;
    for (Replacement& r : files) {
        if (!r.replaced)
            continue;
        if (WriteFileAtomic(r.target, r.original) != kFileOk)
            failed += (failed.empty() ? "" : ", ") + r.target.filename().string();
        else
            r.replaced = false;
    }
    RemoveCopies(files);
    return failed;
}

DateConversionResult Failed(DateConversionStatus status, int error, const std::string& detail) {
    DateConversionResult r;
    r.status = status;
    r.fileError = error;
    r.message =
        "The dates of the data files could not be converted to a school year that starts on "
        "January 1. " +
        detail;
    return r;
}

DateConversionResult FailedAfterReplacing(std::vector<Replacement>& files, int error,
                                          const std::string& what) {
    std::string notRestored = PutBack(files);
    if (!notRestored.empty()) {
        return Failed(DateConversionStatus::FileError, error,
                      what + " Then " + notRestored +
                          " could not be put back as it was and may hold converted dates; restore the data "
                          "files from a backup before the program is started again.");
    }
    return Failed(DateConversionStatus::FileError, error, what + " Nothing was changed.");
}

}  // namespace

DateConversionResult RecodeDatesToJanuaryYear(const std::filesystem::path& workingDir, const DateState& dates,
                                              std::chrono::year_month_day today,
                                              const SwitchInConverted& switchIn) {
    auto workFile = [&workingDir](std::string_view name) { return ResolveFileName(workingDir, name); };
    // The converted copy of a file: its name with the extension ".jan".
    auto copyFile = [&workFile](std::string_view name) {
        return workFile(std::filesystem::path(name).replace_extension(".jan").string());
    };
    const std::filesystem::path yearStart = workFile(kYearStartFile);
    std::error_code ec;
    if (std::filesystem::is_regular_file(yearStart, ec)) {
        DateConversionResult r;
        r.status = DateConversionStatus::AlreadyConverted;
        return r;
    }

    DayCodeRecoder recoder(dates, today);
    std::vector<Replacement> files;
    std::optional<Failure> failure;
    if (auto bytes = ReadIfPresent(workFile(kStudentFile), failure)) {
        files.push_back({workFile(kStudentFile), copyFile(kStudentFile), *bytes, *bytes});
        failure = ConvertStudentFile(files.back().converted, recoder);
    }
    if (!failure) {
        if (auto bytes = ReadIfPresent(workFile(kExtensionFile), failure)) {
            files.push_back({workFile(kExtensionFile), copyFile(kExtensionFile), *bytes, *bytes});
            failure = ConvertExtensionFile(files.back().converted, recoder);
        }
    }
    if (!failure) {
        const std::filesystem::path restart = workFile(kRestartFile);
        if (auto bytes = ReadIfPresent(restart, failure)) {
            auto lines = ReadTextLines(restart);
            if (!lines) {
                failure = Failure{DateConversionStatus::FileError, kPermissionDenied,
                                  std::string(kRestartFile) + " could not be read."};
            } else if (!(failure = ConvertRestartLines(*lines, recoder))) {
                std::string converted;
                for (const std::string& line : *lines)
                    converted += line + "\r\n";
                files.push_back({restart, copyFile(kRestartFile), *bytes, converted});
            }
        }
    }
    if (failure)
        return Failed(failure->status, failure->fileError, failure->message + " Nothing was changed.");

    // Every converted file is written whole beside its original before any
    // original is replaced.
    const WriteKindForTesting staged(WriteKind::CopySwitch);
    for (const Replacement& r : files) {
        if (int err = WriteFileAtomic(r.copy, r.converted); err != kFileOk) {
            RemoveCopies(files);
            return Failed(DateConversionStatus::FileError, err,
                          r.copy.filename().string() + " could not be written. Nothing was changed.");
        }
    }
    if (switchIn) {
        std::vector<std::pair<std::string, std::string>> copies;
        for (const Replacement& r : files)
            copies.emplace_back(r.target.filename().string(), r.copy.filename().string());
        if (int err = switchIn(copies, {kJanuaryYearStartLine}); err != kFileOk) {
            RemoveCopies(files);
            return Failed(DateConversionStatus::FileError, err,
                          "The converted files could not be put in place. Nothing was changed.");
        }
        return {};
    }
    for (Replacement& r : files) {
        std::filesystem::rename(r.copy, r.target, ec);
        if (ec) {
            return FailedAfterReplacing(files, FileErrorFromErrno(ec.value()),
                                        r.target.filename().string() + " could not be replaced.");
        }
        r.replaced = true;
    }
    // Last: the mark that the data now counts from 1 January.
    if (int err = WriteTextFileAtomic(yearStart, {kJanuaryYearStartLine}); err != kFileOk)
        return FailedAfterReplacing(files, err, std::string(kYearStartFile) + " could not be written.");
    return {};
}

}  // namespace varsen
