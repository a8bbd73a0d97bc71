#pragma once
// The requests and their memory: how each change made at any workstation
// reaches the school's data exactly once. The rule every file of this folder
// keeps:
// - the memory beside a data set (RequestsSeen) names exactly the changes
//   that data holds: those applied for other workstations and the
//   workstation's own;
// - a change made at any workstation, whatever its role, notes its request
//   identities in the memory within the same journalled change that makes
//   it: a request line the publisher's check applies, and a change of this
//   workstation's user, whose requests go into its outbox with it;
// - a publication carries the memory beside the records, and a download
//   replaces data and memory together;
// - so a check applies exactly the request lines whose identities the data
//   lacks, whatever route brought them (the outbox, the workstation's own
//   request file, a kept applied file, a file a stopped check or an earlier
//   version left), and skips the others, whoever publishes;
// - a kept applied file goes only when this data's memory and a publication
//   this data made or took hold every request in it.
//
// The files:
// - RequestLine.h: one request as the publisher reads it, and what became of it.
// - RequestFile.h: a workstation's request file in the shared folder, each line with its identity.
// - SharedFolderRequests.h: sends this workstation's requests to its request file, notes its own
//   changes in the memory, and gives back request files an append cut short left.
// - RequestsSeen.h: the memory of the requests a data set holds, in two files with a copy each.
// - RequestsMemoryCheck.h: the memory as the check takes it: a damaged copy taken up, or the memory taken
//   from the publication this data descends from, or the requests held back.
// - UnpublishedChanges.h: the publisher's own changes until a publication holds them; those no request
//   carries are told when the data is replaced before that.
// - AppliedRequestFiles.h: an applied request file kept in the shared folder until a publication holds it.
// - PublisherRequestCheck.h: the publisher's check: notices, recovery records, then every request file
//   taken, its lines applied once or refused, and one republication.
// - RequestProgress.h: how far the check applied the lines of a taken file, so that a stopped check is
//   finished with each line applied once.
// - AppliedNotes.h: the check's note in the working folder of the lines applied from a taken file.
// - RequestDispatch.h: which handler applies a request of each code.
// - StudentRequestHandlers.h: the handlers of the requests that change students.
// - StaffGroupRequestHandlers.h: the handlers of the log, tickle, staff-code and group requests.
// - RequestStudent.h: the student a request names, found as every handler finds it.
// - RecoveryRecords.h: students the publisher lost, posted back by a workstation that holds them, and
//   never a second copy of one a waiting request adds or renumbers.
// - RollBackRequests.h: a roll back to a daily backup takes the memory back with the data and tells the
//   senders whose changes it undoes.
