#pragma once
// What the site data editor does besides its pages: the new-template offer
// and the data entry history marker of its opening, and the code proposed
// for a new infraction or minor infraction.
#include <string_view>

namespace varsen {

struct Workspace;
struct PathState;

// The codes proposed for a new code, in the order they are tried.
inline constexpr std::string_view kNewCodeAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789[]\\,./!@$%^&*(){}<>?~";

// The first character of kNewCodeAlphabet that `usedCodes` does not hold and
// that may be a code at all (IsReservedSiteCode: a separator or a character
// that would make its line a comment is never proposed). 0 when none is left.
char ProposeNewCode(std::string_view usedCodes);
// A character typed as a new infraction or minor code is taken: one of
// kNewCodeAlphabet that may be a code, or the triggered detention's code.
bool AcceptsNewCode(char code);

// The marker file whose presence ticks "Access Data Entry History".
inline constexpr std::string_view kEntryHistoryFile = "EntryHistory";
// The marker that a template offer was declined, followed by the day code of that day.
inline constexpr std::string_view kDeclinedTemplatesPrefix = "dontupdateweb.";
inline constexpr std::string_view kNewTemplatesQuestion =
    "New Templates for your Web Engine have been downloaded. Would you like to activate them now?";
inline constexpr std::string_view kNewTemplatesTitle = "Web Engine Update";

bool EntryHistoryMarked(const PathState& paths);
// Creates the marker when it is missing, removes it when present. Returns 0 or a file error.
int ToggleEntryHistoryMarker(const PathState& paths);

enum class TemplateOffer {
    NoWebEngine,    // no web folder set
    DeclinedToday,  // the offer was declined today already
    UpToDate,       // the web folder's templates are not a day older than the program's
    Accepted,       // the templates were refreshed
    Declined,       // not now; not asked again today
};

// The opening's offer of newer web templates, once a day at most. A missing
// template, folder or file date ends the offer silently.
TemplateOffer OfferNewTemplates(Workspace& ws);

}  // namespace varsen
