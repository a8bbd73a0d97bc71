#pragma once
// The test of this workstation's rights in a shared folder: write, rename,
// overwrite and delete, tried on a test file of its own. The start-up runs
// it for its trace; the sharing set-up runs it before it takes a folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

enum class FolderRight { Delete, Write, Rename, Overwrite };

// The name the test file ends under; one found in the folder is taken for
// the leftover of another workstation's test and deleted first.
inline constexpr std::string_view kFolderTestFile = "Test";

// Whether the test stops at the first right found missing (the sharing
// set-up, which reports it) or tries all four (the start-up's trace).
enum class RightsTest { StopAtFirst, AllFour };

// Tests the rights in `shared` with a test file first named `dayCode`, a
// blank and `number` (0 to 19), then "Test". Returns the first right found
// missing; nullopt when all four were there. Whatever the outcome, no test
// file it made is left behind where the folder lets it be deleted. Each line
// for the start-up trace goes to `trace` when one is given.
std::optional<FolderRight> TestFolderRights(const std::filesystem::path& shared, std::string_view dayCode,
                                            int number,
                                            const std::function<void(const std::string&)>& trace = {},
                                            RightsTest mode = RightsTest::StopAtFirst);

// The start-up's rights test of ws.paths.SharedPath, reported in the start-up
// trace only (PASSED or FAILED for each right tried); nothing while the trace
// is off. Changes no program state.
void TestFolderPrivileges(Workspace& ws);

}  // namespace varsen
