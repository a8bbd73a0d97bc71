#pragma once
// Every fixed name or text that more than one file uses: the names of the
// files in the working folder and the program folder, the consequence stages,
// and the message texts several routines show. File names are matched
// without regard to letter case (base/FileSystem.h), so the spelling here is
// only the one a new file is given.
#include <array>
#include <cstddef>
#include <string_view>

namespace varsen {

// The record files and their copies.
inline constexpr std::string_view kStudentFile = "maindata.dat";
inline constexpr std::string_view kExtensionFile = "extend.dat";
// The safety-net copy of the student file: students missing from the
// student file are restored from it, and it takes the place of a missing
// student file at the start.
inline constexpr std::string_view kSafeNetFile = "safeNet.bkp";
// The last clean copy of the extension file; it takes the place of a
// missing extension file at the next start.
inline constexpr std::string_view kCleanExtensionFile = "RX.dat";
// A converted student file dropped in for the start-up's merge.
inline constexpr std::string_view kNewDataFile = "NewData.dat";
// The old student file, waiting between the two steps of the merge.
inline constexpr std::string_view kMergeSourceFile = "maindata.merge";
// The journal of a change of many records (store/ChangeJournal.h),
// written before its records and removed once they are on the disk: the next
// start finishes a change cut short. One that no longer fits the record files
// is kept under its name and ".bad".
inline constexpr std::string_view kChangeJournalFile = "maindata.journal";
// The publisher's record of the request lines it applied from request files
// it holds: "<file's token> <line>", the last line applied from each file,
// written in the same journalled change as the line's records, so that a
// check stopped between the two is known to have applied the line or not.
// A file's note goes once it is finished.
inline constexpr std::string_view kAppliedRequestsFile = "RequestsApplied.txt";
// The memory of the requests whose changes the data of this working folder
// holds, by their identity (sharing/requests/RequestsSeen.h): written whole, in the
// same change as the records it names, and carried with the data set by
// each publication and download, so that whichever workstation publishes
// knows what its data already holds. Two copies, written together, so that
// one damaged by a disk is taken up from the other. An earlier version kept
// it in kOldRequestsSeenFile, read until the memory is first written again.
inline constexpr std::string_view kRequestsSeenFile = "RequestsSeen.dat";
inline constexpr std::string_view kRequestsSeenCopyFile = "RequestsSeenCopy.dat";
// The runs noted since the memory above was last written, kept apart so that
// the change applying a request rewrites a few lines, not the school year's;
// folded into it once they are many.
inline constexpr std::string_view kRequestsRecentFile = "RequestsRecent.dat";
inline constexpr std::string_view kRequestsRecentCopyFile = "RequestsRecentCopy.dat";
inline constexpr std::string_view kOldRequestsSeenFile = "RequestsSeen.txt";
// The requests this workstation made that have not reached the shared
// folder yet (store/RequestOutbox.h): written with the change that makes
// them, sent from there and taken out once they stand in the request file.
inline constexpr std::string_view kRequestOutboxFile = "RequestsToSend.txt";
// A move into name order as an earlier version journalled it; finished as
// the change journal is.
inline constexpr std::string_view kMoveJournalFile = "maindata.move";
// What changes that were written still have to tell the user
// (JournalledChange::TellOnceWritten): written with the change's records,
// removed once the user was told, and told by the next start when the
// program stopped first.
inline constexpr std::string_view kUntoldFile = "maindata.untold";
// A year's notes folder is named by this and the year folder in capitals
// ("NotesVRS26"); the one folder whose entries a change renames (a
// student's notes following a new student number).
inline constexpr std::string_view kNotesFolderPrefix = "Notes";
// The merged student file and the extension file the merge wrote into, both
// complete before the merge source is deleted; they then take the names of
// the student and extension files.
inline constexpr std::string_view kMergedStudentFile = "maindata.merged";
inline constexpr std::string_view kMergedExtensionFile = "extend.merged";
// The student file rebuilt in name order, and its draft.
inline constexpr std::string_view kFixedDataFile = "fixdata.dat";
inline constexpr std::string_view kFixedDataDraftFile = "fixdata.tmp";
// Asks the start-up to take out the students the recovery of last year's
// students put back.
inline constexpr std::string_view kRecoveredStudentsFile = "ddrs.dat";
// Left in the shared folder: stops that recovery on every workstation for the day.
inline constexpr std::string_view kRecoveryOffFile = "ddrs.off";

// The daily backup: one set of the five data files per weekday slot
// ("Monday" to "Friday", "WeekEnd"), each file named by the slot word and its
// ending, and a marker per slot, "Last <slot>.<day code of the backup>", whose
// slot word begins at its sixth character.
inline constexpr std::string_view kBackupMarkerPrefix = "Last ";
inline constexpr std::string_view kDailyStudentBackupSuffix = "Maindata.bkp";
inline constexpr std::string_view kDailyStaffBackupSuffix = "Teacher.bkp";
inline constexpr std::string_view kDailySettingsBackupSuffix = "VRS.bkp";
inline constexpr std::string_view kDailySiteBackupSuffix = "Site.bkp";
inline constexpr std::string_view kDailyExtensionBackupSuffix = "Extend.bkp";
// The slots the verification window takes a missing file from.
inline constexpr std::string_view kTuesdayExtensionBackup = "TuesdayExtend.bkp";
inline constexpr std::string_view kThursdayExtensionBackup = "ThursdayExtend.bkp";
inline constexpr std::string_view kTuesdayStaffBackup = "TuesdayTeacher.bkp";
inline constexpr std::string_view kThursdayStaffBackup = "ThursdayTeacher.bkp";
// Left by the first daily backup of a day: the start-up publishes the web
// pages once when it finds it, and removes it.
inline constexpr std::string_view kPublishWebMarker = "pod";

// The settings, site and staff files and their spare copies.
inline constexpr std::string_view kSettingsFile = "vrs.dat";
inline constexpr std::string_view kShippedSettingsFile = "newvrs.dat";
inline constexpr std::string_view kSettingsSpareFile = "vrs.prv";
inline constexpr std::string_view kSiteFile = "site.dat";
inline constexpr std::string_view kSiteSpareFile = "site.prv";
inline constexpr std::string_view kSiteBackupFile = "site.bak";
inline constexpr std::string_view kStaffFile = "teacher.dat";
inline constexpr std::string_view kStaffSpareFile = "teacher.prv";
// Old staff keys and their new ones, for the merge of another year's students.
inline constexpr std::string_view kStaffTranslationFile = "newteacher.dat";
inline constexpr std::string_view kRatingTitlesFile = "VRalias.dat";
inline constexpr std::string_view kOldRatingTitlesFile = "alias.dat";

// The other files of the working folder.
inline constexpr std::string_view kYearStartFile = "NZ.dat";
inline constexpr std::string_view kSlipListFile = "list.dat";
// The date-to-be-served reminders; present while the reminders are on.
inline constexpr std::string_view kServeDatesFile = "dtbs.dat";
// Present while the print task manager sorts the slip list by grade.
inline constexpr std::string_view kSortByGradeFile = "SortByGrade.dat";
inline constexpr std::string_view kFlagFile = "flag.dat";
inline constexpr std::string_view kMakerFile = "maker.dat";
inline constexpr std::string_view kDateFile = "date.dat";
inline constexpr std::string_view kCallHomeFile = "callhome.dat";
inline constexpr std::string_view kRestartFile = "restart.dat";
inline constexpr std::string_view kExceptionsFile = "exceptions.tmp";
inline constexpr std::string_view kEventLogFile = "Log.dat";
// The numbers of the students an editor changed, kept until the publisher
// has taken its batches.
inline constexpr std::string_view kWorkListFile = "MyWork.txt";
// The entries of a batch that could not be entered, kept for entering again.
inline constexpr std::string_view kNotEnteredFile = "Not Entered.txt";
// A batch while "Done" enters it: which entries went into their students'
// records. Left behind only when the program stopped part way; the next
// start completes the batch from it.
inline constexpr std::string_view kBatchJournalFile = "Batch Journal.txt";
// The publisher's logs of entered batches, one file to a batch.
inline constexpr std::string_view kBatchLogFolder = "Entered Infractions";
inline constexpr std::string_view kBatchLogExtension = ".txt";
// The publisher's own copy of the shared notes: one folder per student
// number, kept in step with the notes the other workstations send.
inline constexpr std::string_view kNetNotesFolder = "NetNotes";
// This workstation's sharing settings; present only where it shares.
inline constexpr std::string_view kSharingFile = "sharing.txt";
// This workstation's name as publisher (store/formats/SharingFile.h).
inline constexpr std::string_view kPublisherIdFile = "myID.txt";
// A switched-off sharing file, kept to be switched on again.
inline constexpr std::string_view kOldSharingFile = "OldSharing.txt";
// Left when a running publisher made this workstation a subscriber for the
// launch; the publisher tools read it.
inline constexpr std::string_view kBumperFile = "bumper.txt";
// The markers in the shared folder, each a workstation's or user's name and
// one of these: running as publisher, the last publisher, signed on,
// tickled (a new publication waits).
inline constexpr std::string_view kPublisherMarkerExtension = ".pub";
inline constexpr std::string_view kLastPublisherExtension = ".was";
inline constexpr std::string_view kSignedOnExtension = ".act";
inline constexpr std::string_view kTickleExtension = ".tkl";
// Appended by the user who bumped a publisher off: the bumped publisher
// reads it when it next publishes and ends without publishing.
inline constexpr std::string_view kBumpOffExtension = ".off";
// A copy failed in this run: line 1 its date; after a failed download, line 2
// the publish sequence it failed on. Publications wait for the next start;
// a download waits only for a newer publication.
inline constexpr std::string_view kNoPublishFile = "NoPub.txt";
// The publisher's data hold changes that are not published yet (a
// publication began, or requests were applied): removed by the publication
// that puts them into the shared folder; the next start publishes while it
// stands.
inline constexpr std::string_view kNotPublishedFile = "NotPublished.txt";
// The changes the publisher's user made that no request carries, one line
// each in words, written with each change: removed with kNotPublishedFile by
// the publication that holds them. Where this data is replaced before that
// (the publisher was bumped, or another took the role over), they are lost
// from the school's data, and the user is told which (sharing/requests/UnpublishedChanges.h).
inline constexpr std::string_view kUnpublishedChangesFile = "ChangesNotPublished.txt";
// This data is a new start of the line of publications (a roll back at the
// publisher): its next publication follows the latest publication whatever
// pubseq.dat names, and it is not replaced by the latest publication before
// then. Removed by that publication, or by a download that replaces the data.
inline constexpr std::string_view kStartOfLineFile = "LineStart.txt";
// Lists the renames of a copy being switched into this folder, so that the
// next start finishes a switch the program was killed in.
inline constexpr std::string_view kCopySwitchFile = "copyswitch.dat";
inline constexpr std::string_view kAttemptToUpdateFile = "AttemptToUpdate.txt";
// Asks the next download to take the shared data even where it refused them.
inline constexpr std::string_view kDownloadAnywayFile = "DownLoadAnyWay";
// Asks the next start to rebuild a missing settings or site file; removed
// once the record files are open.
inline constexpr std::string_view kRebuildMarkerFile = "bump.tmp";

// The version date of this program (MM-DD-YY), as the main window's caption
// ends with it: written into the publish sequence files so that the other
// workstations can tell which version published. The build sets it with the
// release's school year (CMakeLists.txt).
#ifndef VARSEN_VERSION_DATE
#error "The build gives the release's version date (VARSEN_VERSION_DATE of CMakeLists.txt)."
#endif
inline constexpr std::string_view kVersionDate = VARSEN_VERSION_DATE;

// The folder of the working folder that takes printouts as PDF files where
// no printer is installed.
inline constexpr std::string_view kPrintoutsFolderName = "Printouts";

// The student numbers a member list hands to the award slip maker.
inline constexpr std::string_view kGroupExportFile = "Export.txt";

// The data files in the order the data file check lists them and every
// loop over them follows; the first five cannot be done without.
inline constexpr std::size_t kDataFileCount = 10;
inline constexpr std::array<std::string_view, kDataFileCount> kDataFileNames{
    kSettingsFile, kSiteFile, kStudentFile, kExtensionFile, kStaffFile,
    kSlipListFile, kFlagFile, kMakerFile,   kDateFile,      kCallHomeFile};

// Files of the program folder.
// The pointer file: names the working folder (store/PointerFile.h).
inline constexpr std::string_view kDataPathFile = "vrspath";
inline constexpr std::string_view kStartUpLogFile = "StartUp.log";
inline constexpr std::string_view kRefreshWebFile = "refreshweb.txt";
// The working folder's marker of the first start of a day: the start-up
// publishes the web pages then, whatever window is open.
inline constexpr std::string_view kPublishWebMarkerFile = "pod";
inline constexpr std::string_view kUpdateAttemptFile = "updateAttempt.txt";
// Empty markers left for an update of the program: an update is due, and
// this workstation runs a newer version than the network did.
inline constexpr std::string_view kUpdateDueFile = "VrsUpdate.txt";
inline constexpr std::string_view kUpdatePushFile = "VrsPush.txt";

// The consequence stages 1 to 7; a stage's bit in a consequence mask or
// slip state is 1 << stage, so bit 0 (the owed bit) is no stage.
inline constexpr int kStageCount = 7;
inline constexpr int kStageBits = 0xFE;
// Bit 0 of a consequence byte or mask: a consequence is owed.
inline constexpr int kOwedBit = 1;
// A consequence character: the stages 1 to 7, then the special consequences
// A to I (list position p of a consequence list stands for character p).
inline constexpr std::string_view kConsequenceCharacters = "1234567ABCDEFGHI";

// Message titles.
inline constexpr std::string_view kFileErrorTitle = "VRS File Error";
inline constexpr std::string_view kStartUpErrorTitle = "Start Up Error";
inline constexpr std::string_view kRepairTitle = "Dr. VRS";
inline constexpr std::string_view kNoticeTitle = "Please Note:";

// Message texts.
inline constexpr std::string_view kSettingsLoadProblem =
    "A problem loading vrs.dat has occurred. Please try launching your program again.";
inline constexpr std::string_view kInvalidDateMessage = "Please enter a valid date.";
inline constexpr std::string_view kNoInfractionWarning =
    "Please highlight an item in the infraction list box";
// Followed by the file error and ")".
inline constexpr std::string_view kRecordNotWritten = "the record could not be written (";
inline constexpr std::string_view kStudentRecordNotWritten = "The student's record could not be written (";
// Followed by what failed: a student's derived fields after an encoder run.
inline constexpr std::string_view kNotBroughtUpToDate = " was not brought up to date: ";
// Damage in the extension file: the title of its message, and the owner
// label of an extension record that names none.
inline constexpr std::string_view kExtensionErrorText = "Extend.dat Error";
// The event log line that heads each report of a damaged extension record.
inline constexpr std::string_view kModuleFoundTrace = "GetModuleHandleA Succeeded";
// Followed by the file error.
inline constexpr std::string_view kSitePathNotRewrittenTrace = "vrspath not rewritten, error ";

// Window captions several windows share.
inline constexpr std::string_view kUseThisDateCaption = "Use this date:";
inline constexpr std::string_view kInfractionCodeCaption = "Infraction Code(s)";
inline constexpr std::string_view kHighlightConsequenceCaption = "Highlight the Consequence Here:";

}  // namespace varsen
