#pragma once
// What a start tells of the work a stopped program left: every change it
// finishes from a journal, a change it found was not made, a note save it
// found unwritten, each told once and in the same way.
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

// What the user is told of a change the start finished after the program
// was stopped in it, when the change asked for no words of its own
// (JournalledChange::TellWhenFinished): `what` names it.
std::string FinishedChangeText(std::string_view what);

// Tells the user, once, what became of a change the program was stopped in,
// as the start found it: `made` when the start finished it, false when it
// was not made.
void TellStoppedChange(Workspace& ws, const std::string& text, bool made);

}  // namespace varsen
