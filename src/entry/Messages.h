#pragma once
// Instant messages between the sharing users. A message to user <to> from
// user <from> is a line "<from>: " + text in the file MessageFileName(to,
// from) of the shared folder; the sender appends, and the addressee's entry
// window shows the whole file in the message window and deletes it.
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kMessageExtension = ".txt";
// The caption of the message window, and of the box that shows a received
// message where there is no such window.
inline constexpr std::string_view kInstantMessageTitle = "VRS Instant Messaging";

// The ids a message file name carries, as typed (not as safe names).
struct MessageFileParts {
    std::string to;
    std::string from;
    bool operator==(const MessageFileParts&) const = default;
};

// <to> + "." + <from> + ".txt", each id written as a safe file name with its
// '.' escaped too ("%2E"), so that the one '.' between them is the only one
// and no id can pass for the start of another ("kim.x" is "kim%2Ex").
// nullopt for an id that has no safe name.
std::optional<std::string> MessageFileName(std::string_view to, std::string_view from);

// The ids of a message file name: only a name that MessageFileName builds
// (letter case aside) parses, so a name that could be read more than one way
// (an id's '.' left bare, an escape another spelling could give) is nullopt.
std::optional<MessageFileParts> ParseMessageFileName(std::string_view name);

struct ReceivedMessage {
    std::string sender;  // the message window's addressee, so that a reply goes back
    std::string text;    // the file's whole text, for the received-text box
    bool operator==(const ReceivedMessage&) const = default;
};

// One waiting message for this workstation's user: the first file (in name
// order) of the shared folder whose name parses to UserId (letter case aside)
// and a sender; a name that does not parse is left alone. The file
// is deleted once read. A file whose sender the sharing users do not hold is
// never shown: it is noted in the event log and deleted, and the next file is
// looked at. nullopt when nothing waits, or without a shared folder or user id.
std::optional<ReceivedMessage> CheckMyMessages(Workspace& ws);

// Sends a message from this workstation's user to `to`: appends the line
// UserId + ": " + text (inner line breaks kept) to the message file, which is
// created when missing. Returns 0 or a file error number; nothing is written
// without a shared folder or user id, nor while the shared folder is out of
// reach (SharingStartUp::SharedFolderInReach: kDeviceUnavailable).
int SendMessage(Workspace& ws, std::string_view to, std::string_view text);

}  // namespace varsen
