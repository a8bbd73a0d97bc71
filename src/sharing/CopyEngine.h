#pragma once
// The one way a data set moves between folders: downloads of the published
// data set from the shared folder, publications into it, and copies between
// two local folders. Every reader sees a data set whole or not at all:
// - A publication writes a new set beside the published one, each file
//   under a name that bears the new publish sequence, and waits for the
//   disk once (for the files it read too, which the caller need not put on
//   the disk before); then it writes the set's seal (sharing/PublishSequence.h),
//   which makes it the publication, and waits once more. A publication
//   stopped before its seal leaves the published set as it was; the next
//   publication removes what it left, and the sets before the previous one.
// - A download or a local copy chooses the set after its waits, reads it
//   into staging names in the destination, checks that the set was not
//   removed meanwhile (and reads the newer one when it was), waits for the
//   disk once, and switches the staged files into place under a list of
//   its renames (kCopySwitchFile) that the next start finishes from when the
//   program was killed in the switch; then it waits once more.
// A copy that fails or is refused leaves the destination as it was.
#include <chrono>
#include <filesystem>
#include <string>

#include "base/Downloads.h"
#include "base/WorkFiles.h"
#include "sharing/CopyHolds.h"
#include "sharing/PublishSequence.h"

namespace varsen {

struct Workspace;

// The working-folder markers of the copy.
inline constexpr std::string_view kSameDataFile = "samedata.dat";
// How often a download reads the set again that the publisher removed while
// it was read (a publication every moment) before it gives up.
inline constexpr int kDownloadAttempts = 3;

inline constexpr std::string_view kWaitingStatus = "Please wait. Another user is loading data.";
inline constexpr std::string_view kThanksStatus = "Thank you for waiting";
// The progress bar runs from 0 to this.
inline constexpr int kCopyProgressEnd = 17;

enum class CopyStage { MainData, ExtendedData, SupportingData };
enum class StageState { Waiting, Running, Done };

// What the copy window shows of a copy. Without a window the copy runs the
// same, and its waits are plain sleeps.
class CopyView {
public:
    virtual ~CopyView() = default;
    // The copy starts: the two folders as the window shows them.
    virtual void Open(const std::string& /*from*/, const std::string& /*to*/) {}
    // `waiting`: the copy waits for another user (the status shows red).
    virtual void ShowStatus(std::string_view /*text*/, bool /*waiting*/) {}
    virtual void ShowStage(CopyStage, StageState) {}
    virtual void ShowProgress(int /*value*/) {}
    // Waits while another user's hold stands, keeping the window live.
    virtual void Pause(std::chrono::milliseconds span);
    // The user asked to stop waiting for another user's copy.
    virtual bool CancelRequested() { return false; }
    // The copy is over, however it ended.
    virtual void Close() {}
};

enum class CopyOutcome {
    // A whole-file scan runs, an earlier copy failed in this run (kNoPublishFile), or a publication
    // waits for a shared folder out of reach (sharing/SharedFolderReach.h).
    NotRun,
    SamePlace,  // source and destination are one folder
    Copied,
    Refused,    // the download would throw away newer local entries
    Cancelled,  // the user stopped waiting for another user's copy: nothing copied
    Failed,     // reported to the user; kNoPublishFile now stops the copies it would stop
};

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::NotRun;
    int error = 0;           // the file error of a failure
    std::string failedFile;  // the source file being copied when it failed
    // The sequence of the data set copied (a publication's new one).
    PublishSequence sequence;
};

struct CopyOptions {
    // Last year's data into a folder of its own: no refusal check, and the
    // working folder's pubseq.dat is left alone.
    bool archive = false;
};

// Copies the data set from `from` into `to`; the copy window shows it. A
// "bump.tmp" in the working folder exchanges the two. A copy whose source
// is the shared folder is a download; one whose destination is the shared
// folder is a publication, which names the published files after the
// next publish sequence. All record files are closed afterwards.
CopyResult CopyDataSet(Workspace& ws, std::filesystem::path from, std::filesystem::path to, CopyView& view,
                       const CopyOptions& options = {});

// Finishes the switch of a copy into `folder` that the program was killed
// in (kCopySwitchFile): every staged file still there takes its place.
// Returns how many did; -1 when the list could not be read or a rename
// failed (the list stays for the next start).
int FinishInterruptedCopy(const std::filesystem::path& folder);

// The data set's fetching for the record store, with the copy window.
class CopyEngine : public Downloads {
public:
    // The copy window; none (a tool without windows) runs the copy unseen.
    void SetView(CopyView* view) { view_ = view; }
    // Posts the students the publisher's list lacks (sharing/requests/RecoveryRecords.h).
    void DDRS(Workspace& ws) override;
    void CopyDataFiles(Workspace& ws, const std::filesystem::path& from,
                       const std::filesystem::path& to) override;
    void CopyArchiveDataFiles(Workspace& ws, const std::filesystem::path& from,
                              const std::filesystem::path& to) override;

private:
    CopyView unseen_;
    CopyView* view_ = nullptr;
};

}  // namespace varsen
