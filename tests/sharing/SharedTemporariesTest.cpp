// A workstation killed at any write of the claim of its station or of a
// publication leaves temporary files in the shared folder; its next start,
// or its next publication, removes every one of them, and never one of
// another station's writes nor one of its own run's write under way.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FolderSnapshot.h"
#include "SharingStation.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "support/KillTrials.h"
#include "support/StoppedRun.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The office's program: a publisher logged on as "Office1", whose every
// message is answered as a user who goes on.
struct Office : SharingStation {
    Office(const Workstation& folders, const fs::path& shared) : SharingStation(folders, shared), at(shared) {
        ws.platform.prompter = &goingOn;
        ws.paths.UserId = "Office1";
        ws.paths.NetUserStatus = "Publish";
    }
    StationClaim Claim() { return ClaimStation(ws, at); }
    void Publish() {
        try {
            ws.Sharing().PublishNow(ws, PublishMoment::ShutDown);
        } catch (const ProgramEndRequested&) {
        }
    }

    fs::path at;
    GoingOnPrompter goingOn;
};

// The temporary files in `folder`: of writes, and claims set aside.
std::set<std::string> Temporaries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (IsAtomicWriteTempName(name) || name.ends_with(kStationClaimAsideExtension))
            names.insert(name);
    }
    return names;
}

class SharedTemporariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWorkingFolder(office.working);
        ASSERT_EQ(WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + shared.string()}),
                  kFileOk);
        ASSERT_EQ(WriteTextFileAtomic(office.working / "pubseq.dat", {"0", "07-01-01"}), kFileOk);
        Office first(office, shared);
        station = StationId(first.ws);
        ASSERT_EQ(
            WriteTextFileAtomic(shared / "Office1.pub", {PublisherMarkerStamp(station, "an ended run")}),
            kFileOk);
        // The office's earlier run claimed its station and published, and
        // ended without giving its claim up.
        ASSERT_EQ(first.Claim(), StationClaim::Held);
        first.Publish();
    }

    // What other writers hold in the shared folder while `next` runs: the
    // writes of another station under way (dated long ago: their age tells
    // nothing), a claim another station is setting aside, one of `next`'s own
    // writes under way, and one whose writer no name tells.
    std::set<std::string> PlantOthers(const Office& next) const {
        const std::string other = std::string(32, 'b') + "-0123456789abcdef";
        const std::string ownRun = "." + station + "-" + next.ws.RunId;
        const std::vector<std::pair<std::string, bool>> planted = {
            {".pubseq.dat." + other + ".tmp4242", true},
            {"..Office2.HLD." + other + ".tmp4242.tmp4242", true},
            {other + std::string(kStationClaimAsideExtension), true},
            {".pubseq.dat" + ownRun + ".tmp4242", false},
            {".pubseq.dat.tmp4242", false},
        };
        std::set<std::string> names;
        for (const auto& [name, old] : planted) {
            EXPECT_EQ(WriteFileAtomic(shared / name, "x", Flush::Later), kFileOk);
            if (old)
                fs::last_write_time(shared / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
            names.insert(name);
        }
        return names;
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const fs::path shared = school.Shared();
    std::string station;
};

TEST_F(SharedTemporariesTest, WhatAStoppedWriteLeftGoesAtTheNextStartOrPublicationAndNothingElse) {
    struct Case {
        std::string name;
        std::function<void()> killed;          // run in a child, killed before each of its writes
        std::function<void(Office&)> nextRun;  // the office's next run
    };
    // The office's program claims its station as its start does, and publishes.
    const auto publishes = [&] {
        Office run(office, shared);
        run.Claim();
        run.Publish();
    };
    const std::vector<Case> cases = {
        {"a start and publication, then the next start", publishes,
         [](Office& next) { EXPECT_EQ(next.Claim(), StationClaim::Held); }},
        {"a start and publication, then the next publication", publishes,
         [&](Office& next) {
             // The start found no shared folder; the claim timer claims the
             // station once it is back.
             EXPECT_EQ(ClaimStation(next.ws, shared / "gone"), StationClaim::NotClaimed);
             RenewStationClaim(next.ws, shared, true);
             ASSERT_FALSE(next.ws.stationClaim.file.empty());
             next.Publish();
         }},
    };
    const Files sharedBefore = Snapshot(shared);
    const Files officeBefore = Snapshot(office.working);
    for (const Case& c : cases) {
        Restore(shared, sharedBefore);
        Restore(office.working, officeBefore);
        const std::optional<std::size_t> writes = ChildWrites(c.killed);
        ASSERT_TRUE(writes && *writes > 0) << c.name;
        std::size_t leftSomething = 0;
        for (std::size_t write = 1; write <= *writes; ++write) {
            SCOPED_TRACE(c.name + ", killed before write " + std::to_string(write) + " of " +
                         std::to_string(*writes));
            Restore(shared, sharedBefore);
            Restore(office.working, officeBefore);
            ASSERT_TRUE(RunKilledBeforeWrite(c.killed, write));
            leftSomething += Temporaries(shared).empty() ? 0 : 1;
            Office next(office, shared);
            const std::set<std::string> others = PlantOthers(next);
            c.nextRun(next);
            EXPECT_EQ(Temporaries(shared), others);
        }
        EXPECT_GT(leftSomething, 0u) << c.name << ": no stop left a temporary file";
    }
}

// A run stalled past its claim's age, whose claim another program of the
// station took over meanwhile, removes nothing of that program's writes at
// its next publication.
TEST_F(SharedTemporariesTest, ARunWhoseClaimWasTakenOverRemovesNothing) {
    Office stalled(office, shared);
    ASSERT_EQ(stalled.Claim(), StationClaim::Held);
    const std::string takenBy = "fedcba9876543210";
    ASSERT_EQ(WriteTextFileAtomic(stalled.ws.stationClaim.file, {"run," + takenBy + ",a lock"}), kFileOk);
    const std::string underWay = ".pubseq.dat." + station + "-" + takenBy + ".tmp4242";
    ASSERT_EQ(WriteFileAtomic(shared / underWay, "x"), kFileOk);
    stalled.Publish();
    EXPECT_EQ(Temporaries(shared), std::set<std::string>{underWay});
}

}  // namespace
}  // namespace varsen::test
