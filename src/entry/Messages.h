#pragma once
// Instant messages between the sharing users. A message to user <to> from
// user <from> is a line "<from>: " + text in the file <to> + "." + <from> +
// ".txt" of the shared folder (the ids written as safe file names); the
// sender appends, and the addressee's entry window shows the whole file in
// the message window and deletes it.
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kMessageExtension = ".txt";
// The caption under which the entry window shows a received message.
inline constexpr std::string_view kInstantMessageTitle = "VRS Instant Messaging";

struct ReceivedMessage {
    std::string sender;  // the message window's addressee, so that a reply goes back
    std::string text;    // the file's whole text, for the received-text box
    bool operator==(const ReceivedMessage&) const = default;
};

// One waiting message for this workstation's user: the first file (in name
// order) of the shared folder named UserId + "." + sender + ".txt". The file
// is deleted once read. A file whose sender the sharing users do not hold is
// never shown: it is noted in the event log and deleted, and the next file is
// looked at. nullopt when nothing waits, or without a shared folder or user id.
std::optional<ReceivedMessage> CheckMyMessages(Workspace& ws);

// Sends a message from this workstation's user to `to`: appends the line
// UserId + ": " + text (inner line breaks kept) to the message file, which is
// created when missing. Returns 0 or a file error number; nothing is written
// without a shared folder or user id.
int SendMessage(Workspace& ws, std::string_view to, std::string_view text);

}  // namespace varsen
