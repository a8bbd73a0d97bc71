#pragma once
// What the utilities window shows, hides and disables when it opens: marker
// files of the working, shared and program folders, the workstation's role,
// the screen's width and the printer's orientation. The window reads this
// afresh at every opening, so a marker made or removed meanwhile counts the
// next time.
#include <optional>
#include <string>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kDorvanSchoolWord = "Dorvan";
inline constexpr std::string_view kDorvanFixedFile = "qw.dat";
inline constexpr std::string_view kDataRefusedFile = "DataRefused";
inline constexpr std::string_view kMaintenanceMarkerFile = "myComputer.vrs";
// Below this width the window asks for a larger screen.
inline constexpr int kNarrowScreenTwips = 12000;

// What the utilities window learns of its surroundings.
struct UtilitiesSurroundings {
    std::string mainCaption;  // the main window's caption ("Editor" names an editing workstation)
    int screenWidthTwips = 0;
};

struct UtilitiesView {
    bool ddrsOn = false;         // "Turn DDRS On" in front of "Turn DDRS Off"
    bool bumpPublisher = false;  // "Bump Publisher" in front of "Site Editor"
    bool dorvanFix = false;      // "@ Fix for Dorvan"
    bool forceDownload = false;  // "Force Download" in front of "End of Semester"
    bool screenNote = false;     // the request for a larger screen
    bool maintenance = false;    // the six maintenance buttons of this computer
    bool clearLog = false;       // "Clear Log"
    bool publisherTools = true;  // Back Up, Restore, Dr. VRS, End of Semester and Site Editor enabled
    // The printer's orientation: true landscape, false portrait; nullopt when
    // there is no printer to ask, and both choices are disabled.
    std::optional<bool> landscape;
};

// Works out the view and, while the start-up trace is on, traces each
// finding; the trace is then closed and switched off. A check that fails
// (a shared folder that cannot be reached) is traced and passed over.
UtilitiesView LoadUtilities(Workspace& ws, const UtilitiesSurroundings& around);

}  // namespace varsen
