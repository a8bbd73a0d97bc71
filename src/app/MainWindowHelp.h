#pragma once
// The main window's fixed texts: the help texts its controls show in the
// help label, the label's first text, and the notices of its banner.
#include <array>
#include <string>
#include <string_view>

namespace varsen {

// The control name that stands for the window's own background.
inline constexpr std::string_view kMainBackground = "frmMain";

inline constexpr std::string_view kMainHelpStart =
    "Move pointer over any object to view help. Click HERE to load Operator's Guide.";
// The workstation notice's text until the start-up sets another.
inline constexpr std::string_view kSubscribeOnlyNotice =
    "This is a subscribe only workstation. Changes made here will not be permanent. Make permanent changes "
    "at the Publisher Workstation.";
// Shown in the workstation notice while the operator's guide loads.
inline constexpr std::string_view kGuideLoadingNotice =
    "It may take a few minutes to load this document."
    "If the document doesn't appear on your screen check to see if Word is minimized on your task bar.";

// The help text of a main-window control by its name (kMainBackground for
// the background); empty for a control that has none. `varsenTerm` is the
// rating term, `webSite` the product's web site named in the background text.
std::string MainWindowHelp(std::string_view control, std::string_view varsenTerm, std::string_view webSite);

// The controls that have a help text, the background first.
inline constexpr std::array<std::string_view, 17> kMainWindowHelpControls{
    kMainBackground, "cmdReport", "Command11",    "Command10", "Command6", "TimeOuts",
    "Infractions",   "Command3",  "Command4",     "Command7",  "Command9", "Command5",
    "cmdSlipMaker",  "Command13", "cmdUtilities", "cmdGuide",  "Label2"};

// The web site of a page address: its scheme and host ("https://host"); the
// address itself when it has no scheme.
std::string WebSiteOf(std::string_view pageAddress);

}  // namespace varsen
