#include "entry/UndoClearSlips.h"

#include <chrono>
#include <optional>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "entry/ConsequenceEngine.h"
#include "entry/EncoderSteps.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"

namespace varsen {

namespace {

constexpr const char* kQuestionTitle = "Undo 'Clear Slips' for ";
constexpr const char* kCountTitle = "Undo Clear Slips for ";

// Days from the typed date to today, the date being the day of the school
// year whose code the scan looks for ("12-28" on 5 January is eight days ago).
int DaysAgo(std::chrono::year_month_day day, std::chrono::year_month_day today) {
    return static_cast<int>((std::chrono::sys_days(today) - std::chrono::sys_days(day)).count());
}

std::string Question(const std::string& dateText) {
    return "Would you like to reactivate slips that were entered on " + dateText +
           " that have since been cleared so they can be printed with the next batch?" + "\r\r" +
           "If you would like" + " to reactivate slips that were entered on another date," +
           " click 'Cancel' and then change the date in the corner" + " of the window." + "\r\r" +
           "NOTE: abs/exc (offi,0) entries can not be reactivated this way" +
           " and will have to be entered again by you.";
}

// Whether the scan from the newest entry, passing over later days, reaches a
// detention of the day before an earlier day. Only the record's own cells
// are read.
bool HasDetentionOfDay(const Workspace& ws, std::string_view dayCode) {
    HistoryWalkOptions ownCells;
    ownCells.followLinks = false;
    ownCells.yieldLinks = true;
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions, ownCells);
    while (walk.Next()) {
        // A link's digits sort below every day code: it ends the scan as an
        // earlier day would.
        if (walk.IsLink())
            return false;
        const std::string_view day = walk.Cell().substr(6, 2);
        if (day > dayCode)
            continue;
        if (day < dayCode)
            return false;
        if (walk.Cell()[0] == kKindDetention)
            return true;
    }
    return false;
}

}  // namespace

void ReactivateSlips(Workspace& ws, std::string_view dayCode, UndoClearResult& result) {
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kScanningRecordsCaption), static_cast<int>(ws.store.RecordCount));
    ScopedCurrentStudent borrowed(ws.store);
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        if (progress)
            progress->SetValue(static_cast<int>(n));
        borrowed.MakeCurrent(n);
        if (!HasDetentionOfDay(ws, dayCode))
            continue;
        AbsentYesterday(ws);
        TickleStatus(ws, kTickleAbsent);
        if (const int error = WriteCurrentRecord(ws); error != kFileOk) {
            result.status = UndoClearStatus::FileError;
            result.fileError = error;
            result.failedRecord = n;
            break;
        }
        ++result.reactivated;
    }
    if (progress)
        progress->Hide();
}

UndoClearResult UndoClearSlips(Workspace& ws, const std::string& dateText) {
    UndoClearResult result;
    // Clearing slips is the publisher's work; a workstation that may not
    // change consequences could not send this change on, so it makes none.
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        result.status = UndoClearStatus::Refused;
        return result;
    }
    const std::chrono::year_month_day today = Today(ws);
    // The entry window's date box, read as the entries it dates are.
    const DateBoxReading typed = ReadDateBox(ws.dates, today, DateBox::Entry, dateText);
    if (!typed.code || !today.ok()) {
        result.status = UndoClearStatus::InvalidDate;
        return result;
    }

    const std::string title = kQuestionTitle + dateText;
    const int days = DaysAgo(*typed.date, today);
    if (days > kRolloverWindowDays || days < -kRolloverWindowDays) {
        Tell(ws.platform,
             dateText + " was " + NumberText(days) + " days ago and is no longer in the rollover window.",
             title, MsgIcon::None);
        result.status = UndoClearStatus::OutOfWindow;
        return result;
    }
    if (Ask(ws.platform, {Question(dateText), title, MsgButtons::OkCancel, MsgIcon::Question, 0}) !=
        MsgAnswer::Ok) {
        result.status = UndoClearStatus::Cancelled;
        return result;
    }

    ws.Timers().StopNetworkTimers();
    ReactivateSlips(ws, *typed.code, result);
    const std::string countTitle = kCountTitle + dateText;
    if (result.status == UndoClearStatus::FileError) {
        Tell(ws.platform,
             "Record" + NumberText(result.failedRecord) + " could not be written (" +
                 FileErrorText(result.fileError) + "), so the scan stopped there.",
             countTitle, MsgIcon::Exclamation);
    }
    Tell(ws.platform, NumberText(result.reactivated) + " students reactivated", countTitle, MsgIcon::None);
    return result;
}

}  // namespace varsen
