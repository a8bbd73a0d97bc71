/*
 * Carries out what the record window's own controls do: the photo's size, the two boxes for what a
 * student owes, the page of internal codes, and the steps on closing. The photo functions compute
 * values and touch no shared state, while the rest work through the Workspace. There
 * CurrentStudent is the record being edited and CurrentRecordNumber says whether one is current,
 * with 0 for none. An owes change is confirmed, applied in memory and written at once, and is
 * undone in memory if the write fails.
 */
#include "student/VideoWindow.h"

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentWrites.h"
#include "store/opening/NameOrder.h"
#include "store/opening/SafeNet.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

// Also the threshold by which ToggledPhoto recognises the large size, so LargePhoto must keep
// using it as its width.
constexpr double kLargePhotoWidth = 3750;
// Room the frame keeps around a photo whose height follows the ratio.
constexpr double kFrameExtraWidth = 80;
constexpr double kFrameExtraHeight = 170;

constexpr char kNonProgMark = '\\';
constexpr char kNoNonProgMark = '.';
// Records recovered from the safety net (kRecoveredMark), and merged ones,
// may stand out of the file's name order.
constexpr std::string_view kMergedMark = "C";

// Has to run before ApplyOwesChange: for the Owes box the direction is read from the bit still
// stored in the record, for the other box from the new tick.
std::string OwesQuestion(OwesBox box, const StudentRecord& student, bool ticked) {
    if (box == OwesBox::Owes)
        return (student.ConsequenceByte() & kOwedBit)
                   ? "WARNING: You have just switched this student from OWES to SERVED!"
                   : "WARNING: You have just switched this student SERVED to OWES!";
    return ticked ? "WARNING: You have just switched this student from SERVED NON PROG to OWES NON PROG!"
                  : "WARNING: You have just switched this student OWES NON PROG to SERVED NON PROG!";
}

// The Owes box flips the stored bit and ignores `ticked`; the other box sets its mark from
// `ticked`. With bit 0 as the flag, a byte of 5 becomes 4 and 4 becomes 5, and the other bits keep
// their values.
void ApplyOwesChange(OwesBox box, StudentRecord& student, bool ticked) {
    if (box == OwesBox::Owes) {
        const std::uint8_t byte = student.ConsequenceByte();
        student.SetConsequenceByte(
            static_cast<std::uint8_t>(byte & kOwedBit ? byte - kOwedBit : byte + kOwedBit));
        return;
    }
    std::string marks = student.StageMarks();
    // Only the first mark changes and the rest are written back as read. The marks must not be
    // empty.
    marks[0] = ticked ? kNonProgMark : kNoNonProgMark;
    student.SetStageMarks(marks);
}

}  // namespace

PhotoPlace SmallPhoto() {
    return {1700, 120, 900, 1200, 970, 1360};
}

PhotoPlace LargePhoto() {
    return {2300, 720, kLargePhotoWidth, 5250, 3830, 5430};
}

// The width is the fixed side. A ratio of 1.4 on the large photo gives a height of 3750 * 1.4 =
// 5250 and a frame of 3830 by 5420; a ratio of 0 or below leaves the place untouched.
PhotoPlace FitPhotoRatio(PhotoPlace place, double photoRatio) {
    if (photoRatio <= 0)
        return place;
    place.photoHeight = photoRatio * place.photoWidth;
    place.frameHeight = place.photoHeight + kFrameExtraHeight;
    place.frameWidth = place.photoWidth + kFrameExtraWidth;
    return place;
}

PhotoPlace ToggledPhoto(const PhotoPlace& now, double photoRatio) {
    // The width tells the sizes apart: with a ratio of 1 the large photo is
    // as high as it is wide.
    const bool large = now.photoWidth >= kLargePhotoWidth;
    return FitPhotoRatio(large ? SmallPhoto() : LargePhoto(), photoRatio);
}

OwesEdit EditConsequenceOwed(Workspace& ws, OwesBox box, bool ticked) {
    OwesEdit edit;
    // Starts from the state before the click, so every early return puts the box back; the new
    // state is set only after a successful write.
    edit.ticked = !ticked;
    if (RouteOfChange(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        WarnPrivilegeExceeded(ws);
        return edit;
    }
    StudentRecord& student = ws.store.CurrentStudent;
    const MessageRequest question{OwesQuestion(box, student, ticked), std::string(kOwesTitle),
                                  MsgButtons::OkCancel, MsgIcon::None, 0};
    if (Ask(ws.platform, question) != MsgAnswer::Ok)
        return edit;
    // Kept because the change is made directly in CurrentStudent; without this copy a failed write
    // would leave memory and file in disagreement.
    const StudentRecord before = student;
    ApplyOwesChange(box, student, ticked);
    if (const int error = WriteCurrentRecord(ws); error != kFileOk) {
        student = before;
        edit.problem = "The record of " + TrimBlanks(student.StudentName()) + " could not be written (" +
                       FileErrorText(error) + "), so what the student owes was not changed.";
        return edit;
    }
    edit.ticked = ticked;
    return edit;
}

// The cells are printed in stored order, empty ones included, so a cell's place on the page gives
// its index. The page is closed before the printout as a whole is ended.
void PrintInternalCodes(Workspace& ws, const StudentRecord& student, long recordNumber,
                        PrintSurface& printer) {
    PagePrinter page(printer, ws.settings);
    printer.SetDocumentName("Internal codes - " + NameToFirstLast(student.StudentName()));
    page.PrintLine(NameToFirstLast(student.StudentName()) + " " + ws.dates.dj + " " + ws.dates.dt);
    page.PrintLine(ws.settings.SchoolName + NumberText(recordNumber));
    page.PrintLine("");
    page.PrintLine(kInternalCodesHeading);
    page.PrintLine("");
    for (std::size_t i = 0; i < kHistoryCells; ++i) {
        page.PrintText(student.Cell(i));
        page.PrintLine("  " + std::string(12, '_'));
        page.PrintLine("");
    }
    page.PrintLine(std::string(40, '_'));
    page.PrintLine("");
    page.PrintLine("");
    page.PrintLine("For assistance call " + ws.support.Phone + ".");
    page.PrintLine("Or write to " + ws.support.Email + ".");
    page.EndPageOrDoc(true);
    EndPrintout(ws.platform);
}

void RecordWindowUnloaded(Workspace& ws) {
    ws.store.CurrentRecordNumber = 0;
}

// The order matters: the log line and the edit mark need the student while the record is still
// current, then the record is let go, then waiting requests are handled, and the timers start
// last.
void RecordWindowClosed(Workspace& ws, bool lostRecordView) {
    if (lostRecordView) {
        RecordWindowUnloaded(ws);
        return;
    }
    StudentRecord& student = ws.store.CurrentStudent;
    // TestBenchLine adds the current student's name.
    TestBenchLine(ws, "VideoClose Clicked");
    // Taken as a copy before CheckOrder runs, so both comparisons see the mark the record had on
    // closing.
    const std::string mark = student.EditMark();
    if (mark == kRecoveredMark || mark == kMergedMark)
        CheckOrder(ws);
    // The publisher applies requests only while no record is current.
    RecordWindowUnloaded(ws);
    ws.Sharing().CheckForRequests(ws);
    ws.Timers().StartNetworking();
}

}  // namespace varsen
