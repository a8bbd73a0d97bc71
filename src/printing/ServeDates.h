#pragma once
// The date-to-be-served reminders of dtbs.dat: for each consequence stage the
// weekdays on which it is served and the text printed before the date on the
// stage's slips. The file's presence switches the reminders on.
//
// Seven lines, line n for stage n: the days field, a comma and the prefix in
// double quotes, e.g. 52,"Serve this consequence on:". The days field is "X"
// for no reminder, otherwise the digits of the weekdays (1 Sunday to
// 7 Saturday), written highest first and read in any order.
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

inline constexpr int kServeDateLines = 7;
inline constexpr std::string_view kNoReminderDays = "X";
// The row's option caption without a date.
inline constexpr std::string_view kNoDateReminder = "No Date Reminder";
inline constexpr std::string_view kServeDatesErrorMessage =
    "There is an error in your Date To Be Served settings. You will need to reconfigure them.";

struct ServeDateSetting {
    std::string days{kNoReminderDays};
    std::string prefix;
    bool operator==(const ServeDateSetting&) const = default;
};

// The line as it is written: days, a comma, the prefix between double quotes.
std::string FormatServeDateLine(const ServeDateSetting& setting);
// A line read back: the days field up to the first comma, the prefix from
// the first to the last double quote after it (so a quote inside the prefix
// comes back too; an unquoted prefix is taken as it stands, trimmed).
// nullopt for a line without a comma.
std::optional<ServeDateSetting> ParseServeDateLine(std::string_view line);

// 1 for Sunday to 7 for Saturday.
int WeekdayNumber(std::chrono::year_month_day date);
// The serve date: the first day after today whose weekday digit the field
// holds, 1 to 7 days ahead. nullopt for "X" and for a field that holds no
// digit from 1 to 7.
std::optional<std::chrono::year_month_day> NextServeDate(std::chrono::year_month_day today,
                                                         std::string_view days);
// The weekdays of the field under "S M T W T F S": each named day keeps its
// letter and the blank after it, the others are two blanks ("71" gives
// "S           S").
std::string WeekDaysPattern(std::string_view days);
// "dddd, mmm. d": "Sunday, Oct. 19".
std::string ServeDateCaption(std::chrono::year_month_day date);

// One stage's row of the reminder frame. The date stays a date: moving it a
// day and printing it never read the caption back.
struct ServeDateRow {
    int stage = 0;
    std::string prefix;
    std::string weekDays;  // the pattern; empty without a reminder
    std::optional<std::chrono::year_month_day> date;
    // The option's caption: the date, or "No Date Reminder".
    std::string Caption() const;
    // The date moved by `days` (the "+ Date" and "- Date" buttons); a row
    // without a date stays as it is.
    void MoveDate(int days);
};

enum class ServeDatesLoadStatus {
    Loaded,
    // The user cancelled the repair of a damaged file (or the repair could
    // not be written): the task manager's opening stops and its opener closes it.
    Cancelled,
};

struct ServeDatesLoad {
    ServeDatesLoadStatus status = ServeDatesLoadStatus::Loaded;
    std::vector<ServeDateRow> rows;  // one per titled stage, from stage 1
};

// Loads the reminders of the titled stages (the stages with a title in the
// site's consequence table, which run from stage 1 without gaps) from the
// working folder's dtbs.dat, line n for the n-th titled stage, dated from
// the clock's today. A missing, short or unreadable file asks whether to
// start again with seven empty settings: OK rewrites the file so and loads
// it, Cancel gives Cancelled. A days field naming no weekday gives a row
// without a date and a message naming its stage.
ServeDatesLoad FillConsequences(Workspace& ws);

// The setting of `stage` (1 to 7) as the edit frame starts from; the empty
// setting when the file is missing or holds no such line.
ServeDateSetting ReadServeDateSetting(const std::filesystem::path& workingDir, int stage);
// Rewrites dtbs.dat with the stage's line replaced and lines 1 to 7 kept;
// missing lines are filled with the empty setting. Returns 0 or a file
// error number; on an error the file stands as it was.
int SaveServeDateSetting(const std::filesystem::path& workingDir, int stage, const ServeDateSetting& setting);
// Seven empty settings.
int WriteEmptyServeDates(const std::filesystem::path& workingDir);

// The edit frame's day boxes: [0] "No Reminder", [1] to [7] Sundays to Saturdays.
using ServeDayBoxes = std::array<bool, kServeDateLines + 1>;
// The boxes as the edit frame opens on a days field.
ServeDayBoxes DayBoxesFor(std::string_view days);
// The boxes after the user changed box `clicked` (already toggled): "No
// Reminder" ticked clears the days; a day changed clears "No Reminder", and
// ticks it again when no day is left.
ServeDayBoxes DayBoxesAfterClick(ServeDayBoxes boxes, int clicked);
// The days field of the boxes: the ticked days' digits, highest first, or
// "X" when no day is ticked.
std::string DaysField(const ServeDayBoxes& boxes);

}  // namespace varsen
