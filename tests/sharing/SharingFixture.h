#pragma once
// Two workstations sharing one folder: the publisher "pat" in the fixture's
// working folder and the editor "ed" with a working folder of its own, a
// copy of the same three students, the staff "abc" (key ab) and "def" (key
// cd), grades 6 to 8. The user table of the shared folder holds
// a user of each level; the publisher's marker stands as its log-on posted
// it. The publisher republishes through a counting stand-in.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/Text.h"
#include "sharing/AckFile.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/StationMarkers.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/StaffTable.h"

namespace varsen::test {

namespace fs = std::filesystem;

class CountingSharing : public SharedFolderSharing {
public:
    void PublishNow(Workspace&, PublishMoment) override { ++publishes; }
    void PublishWeb(Workspace&) override { ++webPublishes; }
    int publishes = 0;
    int webPublishes = 0;
};

// Copies nothing: records each data set copy asked for, from and to.
class RecordingDownloads : public Downloads {
public:
    void CopyDataFiles(Workspace&, const fs::path& from, const fs::path& to) override {
        copies.push_back({from, to});
    }
    std::vector<std::pair<fs::path, fs::path>> copies;
};

class SharingFixture : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(shared());
        OpenStudents(
            {Student("Baker Ann", "1001"), Student("Lane Mary"), Student("Moss Theo", "1003"), Marker()}, 3);
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        ws.settings.GradeSpan = "678";
        ws.paths.SharingPath = shared().string() + "/";
        ws.paths.NetUserStatus = "Publish";
        ws.paths.UserId = "pat";
        ws.sharingStartUp = &sharing;
        ws.requests = &requests;
        WriteUserTable(
            "pat,p1,p1,Publish\r\ned,e1,e1,Edit\r\ncon,c1,c1,Contribute\r\nsub,s1,s1,Subscribe\r\n");
        // Signed on as the publisher, as the log-on leaves it.
        ASSERT_EQ(PostPublisherMarker(ws, shared() / "pat.pub"), kFileOk);

        const fs::path folder = dir / "ed";
        fs::create_directories(folder);
        for (const char* file : {"maindata.dat", "extend.dat", "teacher.dat"})
            fs::copy_file(dir / file, folder / file);
        WireWorkspace(editor);
        editor.paths.WorkingDir = folder;
        editor.paths.SharingPath = ws.paths.SharingPath;
        editor.paths.NetUserStatus = "Edit";
        editor.paths.UserId = "ed";
        editor.sharingStartUp = &sharing;
        editor.requests = &requests;
        ASSERT_EQ(editor.store.students.Open(folder / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(editor.store.extensions.Open(folder / "extend.dat", kExtensionRecordLength), 0);
        editor.store.RecordCount = 3;
    }

    fs::path shared() const { return dir / "shared"; }
    void WriteUserTable(const std::string& bytes) const { dir.Write("shared/cntrl.csv", bytes); }
    // A file of the shared folder, written as another workstation left it.
    void Leave(const std::string& name, const std::vector<std::string>& lines) const {
        dir.Write("shared/" + name, JoinCrlf(lines));
    }
    bool InShared(const std::string& name) const { return fs::exists(shared() / name); }
    std::vector<std::string> SharedLines(const std::string& name) const { return Lines("shared/" + name); }
    // The lines of a request file as the publisher applies them: each
    // request once (a line whose identity came before is sent again, and
    // left out), written without its identity as an earlier version wrote
    // it.
    std::vector<std::string> SharedRequests(const std::string& name) const {
        std::vector<std::string> requests;
        std::set<std::string> seen;
        for (const std::string& line : SharedLines(name)) {
            const ReadRequest read = ReadRequestLine(line);
            if (read.request && !read.request->id.empty() && !seen.insert(read.request->id).second)
                continue;
            const std::string marked = "\"" + (read.request ? read.request->replyFlag : "") + "\"#";
            const std::size_t at = line.find(marked);
            if (!read.request || read.request->id.empty() || at == std::string::npos) {
                requests.push_back(line);
                continue;
            }
            requests.push_back(line.substr(0, at) + read.request->replyFlag +
                               line.substr(at + marked.size() + read.request->id.size()));
        }
        return requests;
    }
    // The name the editor's own sign-on marker, notice of new data and
    // questions bear (sharing/StationMarkers.h).
    std::string EditorStation() const { return StationMarkerName(editor).value(); }
    // The refusals written for `user`.
    std::vector<std::string> Refusals(const std::string& user) const { return SharedLines(user + ".ack"); }
    // The event log lines that hold `text`.
    std::vector<std::string> Logged(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : Lines("Log.dat")) {
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
    // A request line as a workstation writes it at the fixture's moment.
    static std::string EditorLine(const std::string& code, const std::string& sender,
                                  const std::vector<std::string>& payload) {
        std::string line = code + ",10/15/2008,9:30:00 AM," + sender + ",His/Her,no";
        for (const std::string& field : payload)
            line += "," + field;
        return line;
    }

    // History entries of today.
    std::string Entry(const std::string& head = "Dab1 .") const { return head + ws.dates.dj; }
    // How often the publisher's Baker Ann holds today's entry that begins so.
    int Held(const std::string& head) const {
        const StudentRecord ann = OnDisk(1);
        int times = 0;
        for (std::size_t i = 0; i < kHistoryCells; ++i)
            times += ann.Cell(i) == Entry(head);
        return times;
    }

    CountingSharing sharing;
    SharedFolderRequests requests;
    Workspace editor;
};

}  // namespace varsen::test
