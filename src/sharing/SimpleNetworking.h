#pragma once
// Simple networking at start-up: the role from the sharing file's role word
// alone. The publisher claims the shared folder with its marker, or yields to
// a publisher already running there and becomes a subscriber for this
// launch; a publisher fetches a newer publication first; every other
// workstation fetches the published data set at every start.
//
// The updater exchange through the shared folder is not done: no program is
// ever copied into or out of the shared folder, nor started from it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/SharingStartUp.h"
#include "sharing/SharingSetUpView.h"

namespace varsen {

struct Workspace;

// The start-up's simple networking. Sets SharedPath and SharingPath, appends
// the role to main.caption and disables a subscriber's entry buttons. Opens
// the sharing set-up window through `openSetUp` (when set) when the shared
// folder cannot be found. May end the program.
StartUpRestart RunSimpleNetworking(Workspace& ws, MainWindowState& main, const SharingSetUpOpener& openSetUp);

// What the start-up does when the shared folder could not be reached with
// file error `error`: a drive that is not there (68) offers Abort, Retry and
// Ignore (Retry: the start-up from the top; Ignore: on with the local data
// from the settings); any other error, or a folder that is simply not there
// (kFileNotFound), takes the user to the sharing set-up and starts again
// from the top.
StartUpRestart AnswerUnreachableSharedFolder(Workspace& ws, int error, const SharingSetUpOpener& openSetUp);

// The publisher's marker another workstation holds in `shared`: the base name
// of the first "*.pub" there (in name order) unless it is `name`'s (letter
// case ignored) and this workstation's by its stamp; nullopt when this
// workstation may publish.
std::optional<std::string> OtherPublisher(const Workspace& ws, const std::filesystem::path& shared,
                                          std::string_view name);

// Whether the publication in `shared` is newer than this publisher's own
// data, so that it fetches it before it publishes: the first line of the
// working folder's "pubseq.dat" (nullopt when there is none) against the
// sequence the published student file of `vrsdir` bears.
bool SharedPublicationIsNewer(const std::optional<std::string>& localSequenceLine,
                              const std::filesystem::path& shared, std::string_view vrsdir);

// Asks for this workstation's name as publisher until it is one
// (CheckWorkstationName); nullopt when the user cancels the box.
std::optional<std::string> AskWorkstationName(Workspace& ws, const std::string& defaultName = {});

}  // namespace varsen
