#pragma once
// The school year the calendar says it is. The data of one school year go
// into one year folder, and a day code names a day of that year only: a
// program used past the end of its school year would store an entry of
// today on the same day of the year before. So the start-up moves on with
// the calendar, and never runs on a school year that today lies past.

#include <filesystem>
#include <string>

namespace varsen {

struct StartUpRun;

// Once the pointer file has named the working folder: this year is the
// year its data belong to when they are ahead of run.names (the program has
// moved on into a later year before), or, with an archive open, the year of
// the folder its way back leads to. When today lies past the end of this
// year (by the working folder's school-year start), says so and offers the
// new-year path for the school year today falls in: Yes takes that year,
// No ends the program; never with an archive open. Before this year begins
// nothing is asked: its data open as they are. run.names and the year
// names of ws.dates become this year's for the rest of the start-up, one
// year back for a southern-calendar school (YearFolderNames), whose data in
// this year's folder are put on the January calendar once when they lack
// the year-start file (which ends the program).
void FollowTheCalendar(StartUpRun& run);

// Once the year checks have settled the working folder: the school year its
// data belong to (ws.dates.OpenYear), the year of run.names moved by as many
// years as the folder's name lies from this year's folder name (none for a
// folder of another name). Day codes are made only for days of that year.
void SettleOpenYear(StartUpRun& run);

// The message when today lies outside the open school year of `folder`.
std::string OpenYearEndedMessage(int openYear, const std::filesystem::path& folder);

}  // namespace varsen
