#pragma once
// What the per-student consequence windows (the direct assignment and the
// consequence-served windows) share: the consequence list and the
// fresh-start changes. How they change the student (route, write, send) is
// in store/changes, which they include themselves.
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct SiteState;
class StudentRecord;

inline constexpr std::string_view kNoConsequenceWarning =
    "Please highlight an item in the consequence list box";

// The titles of the stages 1 to 7, then the names of the special
// consequences A to I up to the first empty one.
std::vector<std::string> ConsequenceListItems(const SiteState& site);
// The consequence character of list position `index`; '\0' outside the list.
char ConsequenceCharacter(const SiteState& site, int index);

// A fresh start: the stage is no longer held ("." as the second stage mark)
// and no consequence is owed or reached.
void ApplyFreshStartChanges(StudentRecord& student);

// "FRESH-" + day code.
std::string FreshStartEntry(std::string_view dayCode);

}  // namespace varsen
