/*
 * Keeps the weekday reminders of the consequence stages: reads and writes their file, works out
 * the next serve date and translates between the days field and the edit frame's boxes.
 * FillConsequences parses one line for each titled stage, turns it into a dated row and offers to
 * rewrite the file when the lines do not suffice. Editing goes from ReadServeDateSetting through
 * DayBoxesFor, DayBoxesAfterClick and DaysField to SaveServeDateSetting. Nothing is cached, so
 * rows already loaded do not follow a later save.
 */
#include "printing/ServeDates.h"

#include <algorithm>
#include <array>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

using namespace std::chrono;

constexpr std::string_view kWeekdayLetters = "S M T W T F S";
constexpr std::array<const char*, 7> kDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Bit w set for each weekday digit w (1 to 7) the field holds.
unsigned WeekdayBits(std::string_view days) {
    unsigned bits = 0;
    for (char c : days) {
        // Other characters are passed over and a repeated digit changes nothing. "52" sets bits 5
        // and 2, the value 36.
        if (c >= '1' && c <= '7')
            bits |= 1u << (c - '0');
    }
    return bits;
}

std::string BadDaysMessage(int stage) {
    return "The Date To Be Served reminder of consequence #" + std::to_string(stage) +
           " names no weekday, so it shows no date. Choose its days with Edit.";
}

// The date stays empty for "X", for an invalid today and for a field that names no weekday. The
// pattern is filled only together with a date, so a row shows both or neither.
ServeDateRow RowFor(int stage, const ServeDateSetting& setting, year_month_day today) {
    ServeDateRow row;
    row.stage = stage;
    row.prefix = setting.prefix;
    if (setting.days == kNoReminderDays)
        return row;
    if (today.ok())
        row.date = NextServeDate(today, setting.days);
    if (row.date)
        row.weekDays = WeekDaysPattern(setting.days);
    return row;
}

std::vector<std::string> EmptySettings() {
    return std::vector<std::string>(kServeDateLines, FormatServeDateLine({}));
}

}  // namespace

std::string FormatServeDateLine(const ServeDateSetting& setting) {
    return setting.days + ",\"" + setting.prefix + "\"";
}

std::optional<ServeDateSetting> ParseServeDateLine(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    ServeDateSetting setting;
    setting.days = TrimBlanks(line.substr(0, comma));
    const std::string_view rest = line.substr(comma + 1);
    const std::size_t open = rest.find('"');
    const std::size_t close = rest.rfind('"');
    // With a single quote mark open and close are equal, so the text counts as unquoted and keeps
    // the mark.
    if (open != std::string_view::npos && close > open)
        setting.prefix = std::string(rest.substr(open + 1, close - open - 1));
    else
        setting.prefix = TrimBlanks(rest);
    return setting;
}

int WeekdayNumber(year_month_day date) {
    // c_encoding counts from 0 for Sunday, while the file's digits start at 1.
    return static_cast<int>(weekday(sys_days(date)).c_encoding()) + 1;
}

std::optional<year_month_day> NextServeDate(year_month_day today, std::string_view days) {
    if (days == kNoReminderDays)
        return std::nullopt;
    const unsigned bits = WeekdayBits(days);
    // Seven days ahead reach every weekday once; a field without one of
    // them has no serve date.
    for (int ahead = 1; ahead <= 7; ++ahead) {
        // Counting starts at tomorrow, so today is never the answer: on a Monday the field "2"
        // gives the Monday a week later, and on a Wednesday "52" gives the next day, Thursday.
        // Going through sys_days carries the date over month and year ends.
        const year_month_day day{sys_days(today) + std::chrono::days(ahead)};
        if (bits & (1u << WeekdayNumber(day)))
            return day;
    }
    return std::nullopt;
}

std::string WeekDaysPattern(std::string_view days) {
    const unsigned bits = WeekdayBits(days);
    std::string pattern;
    for (int day = 1; day <= 7; ++day) {
        // The letters end without a blank, so Saturday's place is one character and the others are
        // two. Padding by place.size() keeps the pattern 13 characters long whichever days are
        // named.
        const std::string_view place = kWeekdayLetters.substr(static_cast<std::size_t>(2 * (day - 1)), 2);
        pattern += (bits & (1u << day)) ? std::string(place) : std::string(place.size(), ' ');
    }
    return pattern;
}

// The date must be valid, because its weekday and month index the name tables.
std::string ServeDateCaption(year_month_day date) {
    return std::string(kDayNames[static_cast<std::size_t>(WeekdayNumber(date) - 1)]) + ", " +
           kMonthNames[static_cast<unsigned>(date.month()) - 1] + ". " +
           std::to_string(static_cast<unsigned>(date.day()));
}

std::string ServeDateRow::Caption() const {
    return date ? ServeDateCaption(*date) : std::string(kNoDateReminder);
}

void ServeDateRow::MoveDate(int days) {
    if (date)
        date = year_month_day{sys_days(*date) + std::chrono::days(days)};
}

ServeDatesLoad FillConsequences(Workspace& ws) {
    const year_month_day today = Today(ws);
    std::vector<int> titled;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        if (!ws.site.ConsequenceTable[static_cast<std::size_t>(stage)][0].empty())
            titled.push_back(stage);
    }

    // One repair at most: the rewritten file always holds seven good lines.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<std::vector<std::string>> lines = ReadTextLines(ws.WorkFile(kServeDatesFile));
        std::vector<ServeDateSetting> settings;
        // Lines beyond the titled stages are ignored, even when damaged; too few lines leave
        // settings short and lead to the repair.
        if (lines && lines->size() >= titled.size()) {
            for (std::size_t i = 0; i < titled.size(); ++i) {
                std::optional<ServeDateSetting> setting = ParseServeDateLine((*lines)[i]);
                if (!setting)
                    break;
                settings.push_back(std::move(*setting));
            }
        }
        // A line that failed to parse stopped the loop above, so equal counts mean that every
        // needed line was good. Without titled stages both are zero and an empty load is returned
        // without a question, even if the file is missing.
        if (settings.size() == titled.size()) {
            ServeDatesLoad load;
            for (std::size_t i = 0; i < titled.size(); ++i) {
                load.rows.push_back(RowFor(titled[i], settings[i], today));
                // A field that names no weekday is reported but does not stop the load. An invalid
                // today also leaves rows undated, and is excluded here so that the setting is not
                // blamed for it.
                if (settings[i].days != kNoReminderDays && !load.rows.back().date && today.ok())
                    Tell(ws.platform, BadDaysMessage(titled[i]), std::string(kRepairTitle),
                         MsgIcon::Exclamation);
            }
            return load;
        }
        // The file was already rewritten once; asking again would not help, so the load ends as
        // Cancelled.
        if (attempt > 0)
            break;
        if (Ask(ws.platform, {std::string(kServeDatesErrorMessage), std::string(kRepairTitle),
                              MsgButtons::OkCancel, MsgIcon::None, 0}) != MsgAnswer::Ok)
            return {ServeDatesLoadStatus::Cancelled, {}};
        if (const int error = WriteEmptyServeDates(ws.paths.WorkingDir); error != kFileOk) {
            Tell(ws.platform,
                 std::string(kServeDatesFile) + " could not be written (" + FileErrorText(error) + ").",
                 std::string(kRepairTitle), MsgIcon::Exclamation);
            break;
        }
    }
    return {ServeDatesLoadStatus::Cancelled, {}};
}

ServeDateSetting ReadServeDateSetting(const std::filesystem::path& workingDir, int stage) {
    const std::optional<std::vector<std::string>> lines =
        ReadTextLines(ResolveFileName(workingDir, kServeDatesFile));
    if (!lines || stage < 1 || static_cast<std::size_t>(stage) > lines->size())
        return {};
    return ParseServeDateLine((*lines)[static_cast<std::size_t>(stage - 1)]).value_or(ServeDateSetting{});
}

int SaveServeDateSetting(const std::filesystem::path& workingDir, int stage,
                         const ServeDateSetting& setting) {
    if (stage < 1 || stage > kServeDateLines)
        return kFileIoError;
    const std::filesystem::path path = ResolveFileName(workingDir, kServeDatesFile);
    std::vector<std::string> lines = ReadTextLines(path).value_or(std::vector<std::string>{});
    // Short files are padded with empty settings and lines after the seventh are dropped. A file
    // that could not be read starts as seven empty lines, so saving stage 3 then leaves the other
    // six without a reminder.
    lines.resize(kServeDateLines, FormatServeDateLine({}));
    lines[static_cast<std::size_t>(stage - 1)] = FormatServeDateLine(setting);
    return WriteTextFileAtomic(path, lines);
}

int WriteEmptyServeDates(const std::filesystem::path& workingDir) {
    return WriteTextFileAtomic(ResolveFileName(workingDir, kServeDatesFile), EmptySettings());
}

ServeDayBoxes DayBoxesFor(std::string_view days) {
    ServeDayBoxes boxes{};
    if (days == kNoReminderDays) {
        boxes[0] = true;
        return boxes;
    }
    // A field that names no weekday leaves all boxes clear, "No Reminder" included.
    const unsigned bits = WeekdayBits(days);
    for (int day = 1; day <= 7; ++day)
        boxes[static_cast<std::size_t>(day)] = (bits & (1u << day)) != 0;
    return boxes;
}

ServeDayBoxes DayBoxesAfterClick(ServeDayBoxes boxes, int clicked) {
    if (clicked == 0) {
        // Unticking "No Reminder" changes nothing else, so all boxes may be clear; DaysField still
        // gives "X" for them.
        if (boxes[0])
            std::fill(boxes.begin() + 1, boxes.end(), false);
        return boxes;
    }
    boxes[0] = std::none_of(boxes.begin() + 1, boxes.end(), [](bool ticked) { return ticked; });
    return boxes;
}

std::string DaysField(const ServeDayBoxes& boxes) {
    std::string days;
    // Running from 7 down gives the written order: boxes 2 and 5 become "52".
    for (int day = 7; day >= 1; --day) {
        if (boxes[static_cast<std::size_t>(day)])
            days += static_cast<char>('0' + day);
    }
    return days.empty() ? std::string(kNoReminderDays) : days;
}

}  // namespace varsen
