// The publisher's web pages follow its publications: whichever way a
// publication comes (its start after a log-on, requests applied as it
// starts, data an earlier run left unpublished, the network tick, the web
// timer after its own change, the entry window's Done), the level pages
// list every student of the data set just published, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "app/StartUp.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "entry/EntryWindow.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharingSetUp.h"
#include "sharing/requests/RequestFile.h"
#include "site/WebEngineSettings.h"
#include "store/StoreFilesFixture.h"
#include "store/changes/Requests.h"
#include "store/formats/Secrets.h"
#include "store/records/Names.h"
#include "student/AddStudent.h"
#include "student/VideoWindow.h"
#include "support/LaunchedWorkstation.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

const StationUser kWebPublisher{"office", "pat", "pat-secret", RoleOption::Publisher, "Publish"};

class WebPagesFollowPublicationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWorkingFolder(Home());
        ASSERT_EQ(WriteTextFileAtomic(Home() / "sharing.txt", {"Publish," + school.Shared().string()}),
                  kFileOk);
        const std::string hash = HashVerificationCode(kWebPublisher.password, HashCost::Minimum).value();
        ASSERT_EQ(WriteTextFileAtomic(school.Shared() / "cntrl.csv",
                                      {"pat,PAT,\"" + hash + "\",Publish", "ed,ED,\"" + hash + "\",Edit"}),
                  kFileOk);
        fs::copy(fs::path(VARSEN_SOURCE_DIR) / "html", Web(), fs::copy_options::recursive);
        ASSERT_EQ(WriteTextFileAtomic(school.Shared() / "htmlpath", {"vrs26", Web().string()}), kFileOk);
    }
    fs::path Home() const { return office.working / "vrs26"; }
    fs::path Web() const { return office.program / "web"; }

    // An editor's new student waiting in the shared folder.
    void EditorSendsNewStudent(const std::string& name, const std::string& number) {
        RequestLine add{std::string(kAddRequestCode),
                        "10/15/2026",
                        "9:30:00 AM",
                        "ed",
                        "His/Her",
                        "no",
                        {name, "7", "", number, "abc", "def", ""}};
        const fs::path file = school.Shared() / "ed.req";
        std::vector<std::string> lines =
            ReadTextLines(file).value_or(std::vector<std::string>{std::string(kRequestFileHeader)});
        lines.push_back(RequestFileLine(add));
        ASSERT_EQ(WriteTextFileAtomic(file, lines), kFileOk);
    }

    // The names on the level pages One to Four, as written, sorted; and the
    // students of the last publication as those pages write them.
    std::vector<std::string> NamesOnLevelPages() const {
        std::vector<std::string> names;
        for (const char* page :
             {"VRShtmlVR1L.htm", "VRShtmlVR2L.htm", "VRShtmlVR3L.htm", "VRShtmlVR4L.htm"}) {
            for (const std::string& line : ReadTextLines(Web() / page).value_or(std::vector<std::string>{})) {
                if (const std::size_t at = line.find("<LI>"); at != std::string::npos)
                    names.push_back(line.substr(at + 4));
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> PublishedNames() const {
        const std::optional<PublishedStudentFile> published =
            FindPublishedStudentFile(school.Shared(), "vrs26");
        std::vector<std::string> names;
        if (!published)
            return names;
        const std::string bytes = ReadFileBytes(published->path).value_or("");
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            const StudentRecord record(bytes.substr(at, kStudentRecordLength));
            if (record.IsEndMarker())
                break;
            names.push_back(NameToLastCommaFirst(TrimRight(record.StudentName())));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    Workstations school;
    const Workstation& office = school.Add("office");
};

TEST_F(WebPagesFollowPublicationsTest, EveryPublicationMakesTheLevelPagesOfItsStudents) {
    int added = 0;
    const auto name = [&] { return "Webb Student" + std::string(1, static_cast<char>('a' + added++)); };
    const auto editorSends = [&] {
        const std::string student = name();
        EditorSendsNewStudent(student, "900" + std::to_string(added));
    };
    std::optional<LaunchedWorkstation> running;
    const auto start = [&] {
        running.emplace(office, kWebPublisher);
        ASSERT_EQ(running->Start(), std::nullopt);
    };
    const auto close = [&] {
        running->Close();
        running.reset();
    };
    // Each way a publication comes, each with a student more.
    struct Route {
        const char* what;
        std::function<void()> publish;
    };
    const std::vector<Route> routes{
        {"the Close button", [&] { close(); }},
        {"requests applied as the publisher starts",
         [&] {
             editorSends();
             start();
         }},
        {"the network tick applying requests",
         [&] {
             editorSends();
             running->ws.TickWork().PollSharedFolder(running->ws);
         }},
        {"the web timer after the publisher's own change",
         [&] {
             NewStudentForm form;
             const std::string full = name();
             form.name = full.substr(full.find(' ') + 1) + " " + full.substr(0, full.find(' '));
             form.roll = "abc";
             form.advisor = "def";
             form.grade = "7";
             form.number = "900" + std::to_string(added);
             form.date = running->ws.dates.dt;
             ASSERT_TRUE(AddNewStudent(running->ws, form).added) << running->Messages();
             // The record window shows the new student until it is closed.
             RecordWindowClosed(running->ws, false);
             running->ws.TickWork().PublishOnWebTimer(running->ws);
         }},
        {"the entry window's Done",
         [&] {
             editorSends();
             EntryWindowClosing(running->ws);
         }},
        {"data an earlier run left unpublished",
         [&] {
             close();
             std::vector<std::string> students{"Adams Ann", "Baker Bob", "Chen Cy"};
             for (int i = 0; i < added; ++i)
                 students.push_back("Webb Student" + std::string(1, static_cast<char>('a' + i)));
             students.push_back(name());
             WriteWorkingFolder(Home(), {.students = students});
             ASSERT_EQ(WriteFileAtomic(Home() / "NotPublished.txt", ""), kFileOk);
             start();
         }},
    };

    start();
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        route.publish();
        const std::vector<std::string> published = PublishedNames();
        ASSERT_EQ(published.size(), 3u + static_cast<std::size_t>(added))
            << "the route published its student" << ::testing::PrintToString(NamesIn(school.Shared()))
            << (running ? running->Messages() : std::string());
        EXPECT_EQ(NamesOnLevelPages(), published);
    }
    close();
}

// A web engine set up on a workstation before it shares its data (its file
// in the working folder) goes on making the pages once Sharing Setup has made
// the workstation the shared folder's publisher, where a sharing
// workstation's web engine looks for its setting: the Web Engine tab shows
// the engine on, and the publications the publisher makes from now on make
// the pages.
TEST_F(WebPagesFollowPublicationsTest, AWebEngineSetUpBeforeSharingFollowsThePublisherItBecomes) {
    fs::remove(Home() / "sharing.txt");
    fs::remove(school.Shared() / "htmlpath");
    {
        LaunchedWorkstation alone(office, kWebPublisher);
        ASSERT_EQ(RunStartUp(alone.ws, alone.ws.paths.BasePath).end, StartUpEnd::ShowMainWindow)
            << alone.Messages();
        ASSERT_EQ(SetWebPath(alone.ws, Web()).error, kFileOk);
        ASSERT_TRUE(fs::exists(Home() / "htmlpath"));
        // Utilities, Sharing Setup, as Publisher.
        alone.ws.platform.prompter = &alone.fakes.prompter;
        alone.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        alone.fakes.prompter.inputs = {"Office"};
        ASSERT_TRUE(SetUpSharing(alone.ws, school.Shared(), ShareAs::Publisher, true).written);
        EXPECT_EQ(
            alone.fakes.prompter.Texts(),
            (std::vector<std::string>{
                "This button may alter your VRS sharing capabilities. Are you sure you want to do this?",
                "Publish path written to sharing.txt"}));
        alone.ws.platform.prompter = &alone.prompter;
        alone.Close();
    }
    LaunchedWorkstation publisher(office, kWebPublisher);
    ASSERT_EQ(publisher.Start(), std::nullopt);
    EXPECT_EQ(WebEngineFolderLine(publisher.ws), Web().string() + "/") << "the Web Engine tab shows it off";
    EditorSendsNewStudent("Webb Student", "9001");
    publisher.ws.TickWork().PollSharedFolder(publisher.ws);
    const std::vector<std::string> published = PublishedNames();
    ASSERT_EQ(published.size(), 4u) << publisher.Messages();
    EXPECT_EQ(NamesOnLevelPages(), published) << "the publication made no page";
    publisher.Close();
}

}  // namespace
}  // namespace varsen::test
