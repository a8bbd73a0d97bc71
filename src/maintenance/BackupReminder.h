#pragma once
// The reminder to take a backup onto removable media once the last one is a
// week old, and the quick backup it offers: the working folder's data files
// copied into the removable-media folder.
#include <optional>
#include <string>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kReminderTitle = "Dr. VRS Reminder";
// Line 2 of the settings file holding this letter switches the reminder off.
inline constexpr char kNoReminderOption = 'v';

// The date of the last removable-media backup when a reminder is due: the
// maintenance marker of the program folder, an archive and a sharing file
// keep it away; a date.dat is made ("VRS") when missing and reduced to "VRS"
// when it holds a single item; a date that cannot be read counts as today;
// the backup must be 7 days old or more; "v" in the settings' second line
// switches it off. nullopt when no reminder is due.
std::optional<std::string> BackupReminderDue(Workspace& ws);

// The reminder as the start-up and the welcome window give it: when due, the
// question, and on Yes the quick backup.
void RemindOfBackup(Workspace& ws);

enum class QuickBackupOutcome { Completed, Incomplete, Halted, Aborted };

// The quick backup into the removable-media folder: the student and
// extension files record by record, every other "*.dat" line by line. An
// earlier backup there is overwritten only when the user agrees, and only
// once the whole new set is written (maintenance/MediaCopy.h). A failed file
// asks Abort, Retry or Ignore. A completed backup renews lines 1 and 2 of
// date.dat; any other end leaves it as it was.
QuickBackupOutcome FloppyBackUp(Workspace& ws);

}  // namespace varsen
