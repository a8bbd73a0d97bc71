// Whatever was done to a working folder (copied, moved, moved and copied
// back, copied by an earlier version, imaged onto a computer with the same
// machine id, reached from a second computer), two programs that run at
// once never run as one station: the one that finds its id claimed by the
// other at the shared folder, and sees the claim renewed, takes an id of
// its own and says so, and only one of them publishes. A folder used by one program after another stays
// one station. Each program is a workspace of its own holding its folder's
// lock, on the computer the case names; the shared folder's clock moves
// only when the test moves it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "OnComputer.h"
#include "SharedFolderClock.h"
#include "base/StationIdentity.h"
#include "base/WorkingFolderLock.h"
#include "sharing/FolderClock.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/SignOff.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "store/changes/StudentRequests.h"
#include "store/formats/CsvFields.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// A program running on the computer `computer` (a disk image of another
// when `machineId` is given), logged on as "pat" with the publisher's role
// asked for, while the test holds it.
struct RunningProgram {
    RunningProgram(const Workstation& folders, const fs::path& shared, std::string computer,
                   std::optional<std::string> machineId = std::nullopt)
        : computer_(std::move(computer)), machineId_(std::move(machineId)) {
        const OnComputer here(computer_, machineId_);
        program = std::make_unique<LoggedOnStation>(folders, shared);
        took = program->ws.folderLock.Take(folders.working);
        if (took != WorkingFolderLock::Outcome::Taken)
            return;
        idBefore = StationId(program->ws);
        program->LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok, MsgAnswer::Ok});
    }
    bool Runs() const { return took == WorkingFolderLock::Outcome::Taken; }
    bool Publishes() const { return program->ws.paths.NetUserStatus == "Publish"; }
    std::string Id() const {
        const OnComputer here(computer_, machineId_);
        return StationId(program->ws);
    }
    bool ToldOfNewId() const {
        for (const std::string& text : program->fakes.prompter.Texts()) {
            if (text == kStationTakenMessage)
                return true;
        }
        return false;
    }
    // A tick of the claim timer.
    void RenewClaim() const {
        const OnComputer here(computer_, machineId_);
        SharedFolderTimerWork work;
        work.RenewOnClaimTimer(program->ws, true);
    }
    // A poll of the shared folder, as the network timer makes one (a
    // publisher that lost its station's id, and so its marker, is told so).
    void Poll() const {
        const OnComputer here(computer_, machineId_);
        program->fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        SharedFolderTimerWork work;
        work.PollSharedFolder(program->ws);
    }
    // Changes the phone number of the first student, sent to the publisher.
    void SendsAPhone(const std::string& phone) const {
        const OnComputer here(computer_, machineId_);
        Workspace& ws = program->ws;
        MakeCurrent(ws.store, 1);
        SendBioChange(ws, ws.store.CurrentStudent, kBioPhone, phone);
        ws.store.CurrentRecordNumber = 0;
    }
    // Closed as the user closes it, signing off: its claim goes.
    void SignOff() const {
        const OnComputer here(computer_, machineId_);
        EXPECT_TRUE(LoggedOnStation::Ends([this] { SignOffFromSharedFolder(program->ws); }));
    }

    std::string computer_;
    std::optional<std::string> machineId_;
    std::unique_ptr<LoggedOnStation> program;
    WorkingFolderLock::Outcome took = WorkingFolderLock::Outcome::Failed;
    std::string idBefore;
};

// While it lives, the program `running` renews its claim each time another
// looks at the shared folder's clock: its claim timer ticks while another
// program, started beside it, watches its claim.
class RenewsWhileWatched {
public:
    explicit RenewsWhileWatched(const RunningProgram& running)
        : looks_([this, &running] {
              if (renewing_)
                  return;
              renewing_ = true;
              running.RenewClaim();
              renewing_ = false;
          }) {}

private:
    bool renewing_ = false;
    PauseAtEachClockLookForTesting looks_;
};

class StationClaimTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}});
        clock.StandStill();
    }

    // The folder `folders` as a workstation of an earlier day left it: its
    // data and its station id, made on `computer`.
    static std::string Prepare(const Workstation& folders, const std::string& computer) {
        WriteWorkingFolder(folders.working, {.students = kStationStudents});
        const ThisComputerForTesting here(computer);
        return StationIdOf(folders.working).value();
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& other = school.Add("other");
    const MovableFolderClock clock{school.Shared().parent_path() / "clock"};
    const FolderClockAheadForTesting ahead = clock.Follow();
};

std::string FirstPhone(const fs::path& working) {
    const std::string bytes = ReadFileBytes(working / "maindata.dat").value_or("");
    return bytes.size() < kStudentRecordLength
               ? std::string()
               : TrimBlanks(StudentRecord(bytes.substr(0, kStudentRecordLength)).Phone());
}

// The invariant over programs running at once: each its own id, one publisher.
void ExpectOneStationEach(const std::vector<const RunningProgram*>& running) {
    int publishers = 0;
    for (std::size_t i = 0; i < running.size(); ++i) {
        publishers += running[i]->Publishes() ? 1 : 0;
        for (std::size_t j = i + 1; j < running.size(); ++j)
            EXPECT_NE(running[i]->Id(), running[j]->Id()) << "two running programs with one station id";
    }
    EXPECT_EQ(publishers, 1);
}

TEST_F(StationClaimTest, TwoProgramsAtOnceNeverRunAsOneStation) {
    enum class Op { Copy, CopyToAnotherComputer, MoveAndCopyBack, OldFormatCopy, DiskImage, SecondComputer };
    struct Case {
        const char* name;
        Op op;
        bool secondRuns;     // the second program gets its folder's lock
        bool secondIsMoved;  // it found its id claimed, took another and said so
    };
    const std::vector<Case> cases{
        {"copied beside it", Op::Copy, true, false},
        {"copied to another computer", Op::CopyToAnotherComputer, true, false},
        {"moved, then copied back to its path", Op::MoveAndCopyBack, true, true},
        {"copied with an earlier version's station id", Op::OldFormatCopy, true, true},
        {"a disk image on a computer with the same machine id", Op::DiskImage, true, true},
        {"the same folder from a second computer", Op::SecondComputer, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSharedFolder(school.Shared());
        fs::remove_all(office.working);
        fs::remove_all(other.working);
        const std::string id = Prepare(office, "alpha");
        Workstation first = office;
        Workstation second = other;
        std::string secondComputer = "alpha";
        std::optional<std::string> machineId;
        switch (c.op) {
            case Op::Copy:
                fs::copy(office.working, other.working, fs::copy_options::recursive);
                break;
            case Op::CopyToAnotherComputer:
                fs::copy(office.working, other.working, fs::copy_options::recursive);
                secondComputer = "beta";
                break;
            case Op::MoveAndCopyBack:
                // mv office other; cp -r other office: the moved folder keeps
                // its node, the copy its path.
                fs::rename(office.working, other.working);
                fs::copy(other.working, office.working, fs::copy_options::recursive);
                first = other;
                second = office;
                break;
            case Op::OldFormatCopy:
                fs::copy(office.working, other.working, fs::copy_options::recursive);
                WriteTextFileAtomic(other.working / "station.id", {id});
                break;
            case Op::DiskImage: {
                // The image carries the id's file as the original has it,
                // tied to a place the image's computer reads as its own.
                fs::copy(office.working, other.working, fs::copy_options::recursive);
                WriteTextFileAtomic(other.working / "station.id", {id});
                const OnComputer image("image", "m1");
                ASSERT_EQ(StationIdOf(other.working), id);
                secondComputer = "image";
                machineId = "m1";
                break;
            }
            case Op::SecondComputer:
                second = office;
                secondComputer = "beta";
                break;
        }
        const std::optional<std::string> firstMachine =
            c.op == Op::DiskImage ? std::optional<std::string>("m1") : std::nullopt;
        if (c.op == Op::DiskImage) {
            // The original runs on the computer the image was made of.
            const OnComputer alpha("alpha", "m1");
            ASSERT_EQ(StationIdOf(office.working), id);
        }
        const RunningProgram one(first, school.Shared(), "alpha", firstMachine);
        ASSERT_TRUE(one.Runs());
        EXPECT_TRUE(one.Publishes());
        EXPECT_EQ(one.Id(), id) << "the first program is the station it was";
        std::optional<RenewsWhileWatched> renewing(one);
        const RunningProgram two(second, school.Shared(), secondComputer, machineId);
        renewing.reset();
        EXPECT_EQ(two.Runs(), c.secondRuns);
        if (!two.Runs())
            continue;
        EXPECT_EQ(two.idBefore == id, c.secondIsMoved) << "the folder alone tells the copy apart";
        EXPECT_EQ(two.ToldOfNewId(), c.secondIsMoved);
        EXPECT_FALSE(one.ToldOfNewId());
        ExpectOneStationEach({&one, &two});
        // Polls on both sides change nothing, however often they come.
        for (int poll = 0; poll < 2; ++poll) {
            one.Poll();
            two.Poll();
        }
        EXPECT_EQ(one.Id(), id);
        EXPECT_FALSE(one.ToldOfNewId());
        ExpectOneStationEach({&one, &two});
        // A change made at the second reaches the one publisher.
        two.SendsAPhone("555-0199");
        one.Poll();
        EXPECT_EQ(FirstPhone(first.working), "555-0199");
        EXPECT_FALSE(fs::exists(school.Shared() / "pat.req"));
    }
}

// One program after another with one folder: closed, killed and started
// again on the same computer, or on a second computer (a network drive) once
// the killed one's claim has aged: always the one station, never told.
TEST_F(StationClaimTest, OneProgramAfterAnotherStaysOneStation) {
    enum class End { SignedOff, Killed };
    struct Case {
        const char* name;
        End end;
        const char* nextComputer;
        bool clockMoved;  // the claim of the killed one has aged past any stall
    };
    const std::vector<Case> cases{
        {"closed, then started on the same computer", End::SignedOff, "alpha", false},
        {"closed, then started on a second computer", End::SignedOff, "beta", false},
        {"killed, then started again on the same computer", End::Killed, "alpha", false},
        {"killed, then started on a second computer later", End::Killed, "beta", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSharedFolder(school.Shared());
        fs::remove_all(office.working);
        const std::string id = Prepare(office, "alpha");
        clock.StandStill();
        int moves = 0;
        for (const char* computer : {"alpha", c.nextComputer, "alpha", c.nextComputer}) {
            {
                const RunningProgram program(office, school.Shared(), computer);
                ASSERT_TRUE(program.Runs());
                EXPECT_EQ(program.Id(), id) << computer;
                EXPECT_TRUE(program.Publishes()) << computer;
                EXPECT_FALSE(program.ToldOfNewId()) << computer;
                if (c.end == End::SignedOff)
                    program.SignOff();
            }
            if (c.clockMoved)
                clock.StandStill(++moves * 2 *
                                 std::chrono::duration_cast<std::chrono::milliseconds>(kClaimGoneAge));
        }
    }
}

// A program stopped longer than any stall of a program at work finds, when
// it polls again, that a copy started meanwhile took its station's id: it is
// the one that gives way, takes an id of its own and says so.
TEST_F(StationClaimTest, AProgramStoppedPastTheStallAgeGivesWayAtItsNextPoll) {
    const std::string id = Prepare(office, "alpha");
    fs::copy(office.working, other.working, fs::copy_options::recursive);
    WriteTextFileAtomic(other.working / "station.id", {id});
    const RunningProgram one(office, school.Shared(), "alpha");
    ASSERT_EQ(one.Id(), id);
    clock.StandStill(2 * std::chrono::duration_cast<std::chrono::milliseconds>(kClaimGoneAge));
    const RunningProgram two(other, school.Shared(), "alpha");
    EXPECT_EQ(two.Id(), id);
    EXPECT_FALSE(two.ToldOfNewId());
    one.Poll();
    EXPECT_TRUE(one.ToldOfNewId());
    EXPECT_NE(one.Id(), id);
    two.Poll();
    EXPECT_EQ(two.Id(), id);
}

// A program that renewed its claim all along finds it taken by another run
// that names it as the one taken over (a copy of its computer started a
// moment before, which took the claim for one left before that start): it
// takes the claim back, told nothing, and keeps its id. A claim of another
// run that names no such thing is another program at work: it gives way.
TEST_F(StationClaimTest, AClaimTakenFromAProgramThatRenewedItAllAlongIsTakenBack) {
    for (const bool namesIt : {true, false}) {
        SCOPED_TRACE(namesIt ? "the taker names it" : "the claim names another run");
        ClearSharedFolder(school.Shared());
        fs::remove_all(office.working);
        const std::string id = Prepare(office, "alpha");
        const RunningProgram one(office, school.Shared(), "alpha");
        ASSERT_EQ(one.Id(), id);
        const fs::path claim = school.Shared() / (id + ".stn");
        std::vector<std::string> fields = ReadCsvLine(ReadTextLines(claim).value().front());
        ASSERT_EQ(fields.size(), 7u);
        fields[1] = "feedfacefeedface";
        fields[6] = namesIt ? one.program->ws.RunId : std::string("0123456789abcdef");
        WriteTextFileAtomic(claim, {CsvLine(fields)});
        one.RenewClaim();
        EXPECT_EQ(one.ToldOfNewId(), !namesIt);
        EXPECT_EQ(one.Id() == id, namesIt);
        EXPECT_EQ(ReadCsvLine(ReadTextLines(claim).value().front())[1],
                  namesIt ? one.program->ws.RunId : "feedfacefeedface");
    }
}

}  // namespace
}  // namespace varsen::test
