// The verification code never reaches the shared folder in clear: a site
// file that still holds it so (a file of an older release, the shipped
// default) has it hashed in place before its first publication, every other
// byte kept, and the code still opens the guarded tools on the publisher and
// on the workstations that download it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "store/formats/Secrets.h"
#include "store/formats/SiteFile.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The published site file of `shared`.
std::optional<fs::path> PublishedSiteFile(const fs::path& shared) {
    for (const auto& entry : fs::directory_iterator(shared)) {
        if (entry.path().filename().string().starts_with("site."))
            return entry.path();
    }
    return std::nullopt;
}

TEST(PublishedCodeTest, ASiteFileHoldingTheCodeInClearIsPublishedWithItsHash) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // the lines before the code line's (none: as written)
        const char* code;
    };
    const std::vector<Case> cases{
        {"the shipped default", {}, "617"},
        {"a school's own code", {}, "Kestrel 42"},
        {"a file of an older release, with a note above its header", {"# kept since 2019"}, "Kestrel 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workstations school;
        const Workstation& office = school.Add("office");
        const Workstation& room = school.Add("room");
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"ed", "Edit"}});
        for (const Workstation* station : {&office, &room})
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        std::vector<std::string> site = SiteFileLines();
        site[11] = c.code;
        site.insert(site.begin(), c.before.begin(), c.before.end());
        WriteTextFileAtomic(office.working / "site.dat", site);

        LoggedOnStation publisher(office, school.Shared());
        ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
        const std::optional<fs::path> published = PublishedSiteFile(school.Shared());
        ASSERT_TRUE(published);

        const std::size_t codeLine = c.before.size() + 11;
        for (const fs::path& file : {office.working / "site.dat", *published}) {
            SCOPED_TRACE(file.filename().string());
            const std::vector<std::string> lines = ReadTextLines(file).value_or(std::vector<std::string>{});
            ASSERT_EQ(lines.size(), site.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_NE(lines[i], c.code) << "line " << i + 1 << " holds the code in clear";
                if (i != codeLine) {
                    EXPECT_EQ(lines[i], site[i]) << "line " << i + 1;
                }
            }
            EXPECT_TRUE(IsHashedVerificationCode(lines[codeLine]));
            EXPECT_TRUE(SecretMatches(lines[codeLine], c.code));
        }
        // The workstation that downloads it checks the code as before.
        LoggedOnStation editor(room, school.Shared());
        ASSERT_EQ(editor.Download(), CopyOutcome::Copied);
        SiteState loaded;
        ASSERT_EQ(LoadSiteFile(editor.ws.paths, loaded).status, SiteLoadStatus::Loaded);
        EXPECT_TRUE(CheckVerificationCode(loaded, c.code));
        EXPECT_FALSE(CheckVerificationCode(loaded, "wrong"));
    }
}

}  // namespace
}  // namespace varsen::test
