#pragma once
// What the record window's own controls do to the record and the page: the
// two sizes of the photo, the two "assigned" boxes that change what the
// student owes, and the page of internal codes.
#include <optional>
#include <string>
#include <string_view>

#include "platform/PrintSurface.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

// The photo frame's place and size and the photo's size inside it, in
// twips; a photo ratio makes heights fractional.
struct PhotoPlace {
    int frameLeft = 1700;
    int frameTop = 120;
    double photoWidth = 900;
    double photoHeight = 1200;
    double frameWidth = 970;
    double frameHeight = 1370;
    bool operator==(const PhotoPlace&) const = default;
};

PhotoPlace SmallPhoto();
PhotoPlace LargePhoto();
// A ratio above 0 (height to width) sets the photo's height from its width
// and sizes the frame around it; 0 keeps the place as it is.
PhotoPlace FitPhotoRatio(PhotoPlace place, double photoRatio);
// A click on the photo: the large photo becomes small, any other large.
PhotoPlace ToggledPhoto(const PhotoPlace& now, double photoRatio);

// The title of the input box that asks for the student whose record to show.
inline constexpr std::string_view kViewStudentTitle = "View Student Record";

// The two boxes that say what the student owes.
enum class OwesBox {
    Owes,     // chkowes: bit 0 of ConsequenceByte
    NonProg,  // chkowesNonProg: a backslash in the first of the StageMarks
};
inline constexpr std::string_view kOwesTitle = "Edit Consequence Owed";

// The box's state after the user's click.
struct OwesEdit {
    bool ticked = false;                 // the state the box is to show
    std::optional<std::string> problem;  // a write that failed, for the window to tell
};
// The user toggled `box` to `ticked`. Only a workstation that keeps its own
// changes may make this change (no request carries it): any other is told
// that the change exceeds its role. Otherwise the user confirms the change
// in a message box with OK and Cancel; OK changes CurrentStudent and writes
// it back at once, Cancel changes nothing. A refused, cancelled or unwritten
// change puts the box back.
OwesEdit EditConsequenceOwed(Workspace& ws, OwesBox box, bool ticked);

inline constexpr std::string_view kInternalCodesHeading = "Internal codes, maindata.dat:";
// The page of a student's 22 stored history cells, each with a line to write
// on, headed by the name, the date and the record number and closed by the
// support contact lines; one print document.
void PrintInternalCodes(Workspace& ws, const StudentRecord& student, long recordNumber,
                        PrintSurface& printer);

// The user closed the record window (Close, its close box, Another Record):
// a recovered or merged record has the file's name order restored, no record
// is current any more, the publisher applies the requests that waited for
// that, and the timers run again (the web timer too when data changed).
// The lost-record view wrote nothing and leaves the timers to the search
// that opened it: only the current record is let go.
void RecordWindowClosed(Workspace& ws, bool lostRecordView);
// The record window unloaded without the Close button's steps (a caller that
// unloads it keeps the record number and makes it current again, Another
// Record asks for the next student): no record is current.
void RecordWindowUnloaded(Workspace& ws);

}  // namespace varsen
