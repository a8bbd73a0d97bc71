// Every shape of damage a record file meets, through the real start-up,
// then the next start and a Close.
//
// The student file: cut at every record and inside the first, a middle and
// the last record and the end marker, a record zeroed (the first, a middle
// one, the last, two side by side); with the spare, with only the daily
// backups, with neither. Whatever the shape:
// - no student is lost that a copy held, and none is doubled;
// - no history entry is lost that a copy held;
// - no copy (the spare, the day's backup) is ever taken that lacks what the
//   copies held;
// - every repair is told once, at the start that makes it, and a start that
//   repairs nothing tells nothing.
//
// The extension file: every record zeroed, a cut at every record boundary
// and inside each record, some with the student file cut too; with its clean
// copy RX.dat damaged the same way, with the daily backup damaged the same
// way, or with no copy at all. Where one copy holds what the damage took:
// - each student's whole history is there after the start, every entry in
//   its order, and the clean copy and the day's backup hold it too;
// - the repair is told once, never as history lost.
// With no copy, each student's history is kept up to where the file lost it,
// and the loss is told once. Whatever the shape and the copies:
// - the start leaves the file whole: the daily backup is taken of it as
//   mended, and holds what the files hold;
// - the opening is a fixed point: the next start changes no byte of the
//   record files, and asks and tells nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/DamagedSchool.h"
#include "base/FileSystem.h"
#include "store/opening/OpeningRepairs.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"
#include "support/SchoolBuilder.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

enum class Copies { SpareAndBackups, BackupsOnly, None };

struct Damage {
    std::string name;
    std::function<void(std::string&)> apply;  // to the bytes of maindata.dat
};

std::vector<Damage> Damages(long students) {
    const long length = static_cast<long>(kStudentRecordLength);
    auto cutTo = [](long size) {
        return [size](std::string& b) { b.resize(static_cast<std::size_t>(size)); };
    };
    std::vector<Damage> damages{{"no damage", [](std::string&) {}}};
    for (long k = 1; k <= students; ++k)
        damages.push_back({"cut after record " + std::to_string(k), cutTo(k * length)});
    for (long record : {1L, students / 2, students}) {
        for (long byte : {40L, 200L})
            damages.push_back({"cut " + std::to_string(byte) + " bytes into record " + std::to_string(record),
                               cutTo((record - 1) * length + byte)});
    }
    damages.push_back({"cut 40 bytes into the end marker", cutTo(students * length + 40)});
    for (const std::vector<long>& records :
         std::vector<std::vector<long>>{{1}, {students / 2}, {students}, {students / 2, students / 2 + 1}}) {
        std::string name = "zeroed record";
        for (long r : records)
            name += " " + std::to_string(r);
        damages.push_back({name, [records](std::string& b) {
                               for (long r : records)
                                   std::fill_n(b.begin() + (r - 1) * length, length, '\0');
                           }});
    }
    // Both at once: the cut is mended first, then the blank record.
    damages.push_back({"zeroed record 5 and cut 200 bytes into record " + std::to_string(students - 5),
                       [students](std::string& b) {
                           std::fill_n(b.begin() + 4 * length, length, '\0');
                           b.resize(static_cast<std::size_t>((students - 6) * length + 200));
                       }});
    return damages;
}

// An entry list as a multiset: merging puts a history back in date order.
std::multiset<std::string> Counted(const std::vector<std::string>& cells) {
    return {cells.begin(), cells.end()};
}

// The school as its first day left it, kept aside, so that each case starts
// from it without building the school again. No process is stopped here, so
// no write waits for the disk.
class SweptSchool : public DamagedSchool {
protected:
    const NoDiskWaitsForTesting noDiskWaits;

    void KeepTheFirstDay() { fs::copy(Home(), firstDay.Path() / "vrs26", fs::copy_options::recursive); }
    void StartFromTheFirstDay() {
        fs::remove_all(Home());
        fs::copy(firstDay.Path() / "vrs26", Home(), fs::copy_options::recursive);
        told.clear();
    }
    void DamageFile(const std::string& file, const std::function<void(std::string&)>& damage) {
        std::string bytes = Read(file);
        damage(bytes);
        Write(file, bytes);
    }
    // The damaged start and the relaunch a rebuild asks for; false when the
    // main window never shows.
    bool StartsAfterDamage(const std::function<void(const std::string&)>& afterEachLaunch) {
        for (int launch = 0; launch < 3; ++launch) {
            const bool shown = LaunchOn(16).end == StartUpEnd::ShowMainWindow;
            afterEachLaunch("launch " + std::to_string(launch + 1));
            if (shown)
                return true;
        }
        return false;
    }

    TempDir firstDay;
};

class DamageSweepTest : public SweptSchool, public ::testing::WithParamInterface<Copies> {
protected:
    void SetUp() override {
        DamagedSchool::SetUp();
        if (GetParam() != Copies::SpareAndBackups)
            fs::remove(Home() / "safeNet.bkp");
        if (GetParam() == Copies::None)
            RemoveDailyBackups();
        KeepTheFirstDay();
        // What the copies hold, which no damage may take.
        if (GetParam() != Copies::None)
            held = entries;
    }
    // Every student and entry the copies held is in the student file or copy `file`.
    void ExpectHoldsWhatTheCopiesHeld(const std::string& file, const std::string& extensions) const {
        const SchoolEntries now = EntriesOf(file, extensions);
        for (const auto& [name, cells] : held) {
            const auto found = now.find(name);
            if (found == now.end()) {
                ADD_FAILURE() << file << " lost " << name;
                continue;
            }
            std::multiset<std::string> missing = Counted(cells);
            for (const std::string& cell : found->second) {
                if (const auto it = missing.find(cell); it != missing.end())
                    missing.erase(it);
            }
            EXPECT_TRUE(missing.empty()) << file << " lost " << missing.size() << " entries of " << name;
        }
    }
    // After each launch: a copy that stands holds what the copies held.
    void ExpectCopiesWhole(const std::string& when) const {
        SCOPED_TRACE(when);
        if (fs::exists(Home() / "safeNet.bkp"))
            ExpectHoldsWhatTheCopiesHeld("safeNet.bkp", "extend.dat");
        if (fs::exists(Home() / "FridayMaindata.bkp"))
            ExpectHoldsWhatTheCopiesHeld("FridayMaindata.bkp", "FridayExtend.bkp");
    }

    SchoolEntries held;
};

TEST_P(DamageSweepTest, NoDamageLosesWhatACopyHoldsAndEveryRepairIsToldOnce) {
    for (const Damage& damage : Damages(kStudents)) {
        SCOPED_TRACE(damage.name);
        StartFromTheFirstDay();
        DamageFile("maindata.dat", damage.apply);

        ASSERT_TRUE(StartsAfterDamage([&](const std::string& when) { ExpectCopiesWhole(when); })) << Told();
        const std::vector<std::string> repairs = told;
        ASSERT_TRUE(CloseProgram());
        ASSERT_EQ(LaunchOn(16).end, StartUpEnd::ShowMainWindow) << Told();
        ASSERT_TRUE(CloseProgram());
        ExpectCopiesWhole("the next start");

        // Told once, by the start that repaired: the close, the next start
        // and its close tell nothing; a file with no damage, nothing at all.
        EXPECT_EQ(told, repairs) << Told();
        EXPECT_EQ(std::set<std::string>(told.begin(), told.end()).size(), told.size()) << Told();
        if (damage.name == "no damage")
            EXPECT_TRUE(told.empty()) << Told();
        else
            EXPECT_FALSE(told.empty());

        const std::vector<std::string> names = Students("maindata.dat");
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "doubled";
        ExpectHoldsWhatTheCopiesHeld("maindata.dat", "extend.dat");
        // What no copy holds is lost only as far as the damage reached.
        for (const std::string& name : names)
            EXPECT_NE(std::find(school.names.begin(), school.names.end(), name), school.names.end()) << name;
        EXPECT_EQ(Students("safeNet.bkp"), names);
        EXPECT_EQ(Students("FridayMaindata.bkp"), names);
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, DamageSweepTest,
                         ::testing::Values(Copies::SpareAndBackups, Copies::BackupsOnly, Copies::None),
                         [](const ::testing::TestParamInfo<Copies>& info) {
                             switch (info.param) {
                                 case Copies::SpareAndBackups:
                                     return std::string("WithTheSpare");
                                 case Copies::BackupsOnly:
                                     return std::string("WithOnlyTheDailyBackups");
                                 case Copies::None:
                                     return std::string("WithNeither");
                             }
                             return std::string();
                         });

// ---- the extension file ------------------------------------------------------

// Which copy of the extension file is damaged the same way as the file; the
// other holds what the damage took. (With both whole, the clean copy serves
// as it does with the backup damaged.) Or neither is there: RX.dat and the
// daily backups are gone.
enum class ExtensionCopies { CleanCopyDamaged, BackupDamaged, None };

struct ExtensionDamage {
    std::string name;
    std::function<void(std::string&)> apply;     // to the bytes of extend.dat, and of the copy damaged too
    std::function<void(std::string&)> students;  // to the bytes of maindata.dat, when it is damaged too
};

// Where a cut inside a record falls, record by record in turn: within the
// first cell (in record 1, inside its count " 41"), on a cell boundary,
// inside a middle cell, inside the last cell, at the "/" that ends the cells,
// inside the owner's name, before the line end.
constexpr std::array<std::size_t, 8> kCutsInside{1, 2, 8, 60, 108, 112, 120, 127};

std::vector<ExtensionDamage> ExtensionDamages(long records) {
    const long length = static_cast<long>(kExtensionRecordLength);
    auto cutTo = [](long size) {
        return [size](std::string& b) { b.resize(std::min(b.size(), static_cast<std::size_t>(size))); };
    };
    auto zero = [](long record) {
        return [record](std::string& b) {
            if (b.size() >= static_cast<std::size_t>(record * length))
                std::fill_n(b.begin() + (record - 1) * length, length, '\0');
        };
    };
    std::vector<ExtensionDamage> damages;
    for (long k = 1; k <= records; ++k)
        damages.push_back({"extension record " + std::to_string(k) + " zeroed", zero(k), {}});
    for (long k = 0; k < records; ++k)
        damages.push_back({"extension file cut after record " + std::to_string(k), cutTo(k * length), {}});
    for (long k = 1; k <= records; ++k) {
        const long byte = static_cast<long>(kCutsInside[static_cast<std::size_t>(k) % kCutsInside.size()]);
        damages.push_back(
            {"extension file cut " + std::to_string(byte) + " bytes into record " + std::to_string(k),
             cutTo((k - 1) * length + byte),
             {}});
    }
    // With the student file cut too, 200 bytes into a student's record: the
    // cut takes the link into that student's chain, which a zeroed record
    // or a cut of the extension file breaks as well (its students own
    // records 2k and 2k + 1).
    const long studentLength = static_cast<long>(kStudentRecordLength);
    for (const long student : {3L, 10L, 20L}) {
        auto cutStudent = [student](std::string& b) {
            b.resize(static_cast<std::size_t>((student - 1) * studentLength + 200));
        };
        damages.push_back({"extension record " + std::to_string(2 * student + 1) +
                               " zeroed and the student file cut 200 bytes into record " +
                               std::to_string(student),
                           zero(2 * student + 1), cutStudent});
        damages.push_back({"extension file cut 60 bytes into record " + std::to_string(2 * student) +
                               " and the student file cut 200 bytes into record " + std::to_string(student),
                           cutTo((2 * student - 1) * length + 60), cutStudent});
    }
    return damages;
}

class ExtensionDamageSweepTest : public SweptSchool, public ::testing::WithParamInterface<ExtensionCopies> {
protected:
    void SetUp() override {
        DamagedSchool::SetUp();
        KeepTheFirstDay();
        whole = Read("extend.dat");
    }
    // The copy of the extension file damaged with it.
    std::string DamagedCopy() const {
        switch (GetParam()) {
            case ExtensionCopies::CleanCopyDamaged:
                return "RX.dat";
            case ExtensionCopies::BackupDamaged:
                return "ThursdayExtend.bkp";
            case ExtensionCopies::None:
                return {};
        }
        return {};
    }
    bool NoCopy() const { return GetParam() == ExtensionCopies::None; }
    // Every student's history, entry by entry in its order, in the student
    // file `file` walked into `extensions`.
    // All but the student `apart`, whose history a test looks at itself.
    void ExpectWholeHistories(const std::string& file, const std::string& extensions,
                              const std::string& apart = {}) const {
        const SchoolEntries now = EntriesOf(file, extensions);
        for (const auto& [name, cells] : entries) {
            if (name == apart)
                continue;
            const auto found = now.find(name);
            if (found == now.end()) {
                ADD_FAILURE() << file << " lost " << name;
                continue;
            }
            EXPECT_EQ(found->second, cells) << file << " and " << extensions << ": " << name;
        }
    }

    // With no copy: every student is there, each history kept in its order
    // up to where the file lost it. True when some entry was lost.
    bool ExpectHistoriesKeptUpToTheLoss(const std::string& apart = {}) const {
        const SchoolEntries now = EntriesOf("maindata.dat", "extend.dat");
        bool lost = false;
        for (const auto& [name, cells] : entries) {
            if (name == apart)
                continue;
            const auto found = now.find(name);
            if (found == now.end()) {
                ADD_FAILURE() << "lost " << name;
                continue;
            }
            const std::vector<std::string>& kept = found->second;
            EXPECT_TRUE(kept.size() <= cells.size() && std::equal(kept.begin(), kept.end(), cells.begin()))
                << name;
            lost = lost || kept.size() < cells.size();
        }
        return lost;
    }
    // Today's backup was taken, and holds what the files hold; the check
    // that puts it off finds nothing left to mend.
    void ExpectTodaysBackup() const {
        RecordFile students, extensions;
        ASSERT_EQ(students.OpenForReading(Home() / "maindata.dat", kStudentRecordLength), kFileOk);
        ASSERT_EQ(extensions.OpenForReading(Home() / "extend.dat", kExtensionRecordLength), kFileOk);
        EXPECT_EQ(ExtensionFileDamage(students, extensions), std::nullopt);
        bool marked = false;
        for (const auto& entry : fs::directory_iterator(Home()))
            marked = marked || entry.path().filename().string().starts_with("Last Friday.");
        EXPECT_TRUE(marked) << "no daily backup was taken";
        EXPECT_EQ(EntriesOf("FridayMaindata.bkp", "FridayExtend.bkp"),
                  EntriesOf("maindata.dat", "extend.dat"));
    }
    // A fixed point: after a Close, the next start and its Close change no
    // byte of the record files and tell nothing more than `repairs`, what
    // the damaged start told.
    void ExpectTheNextStartChangesNothing(const std::vector<std::string>& repairs) {
        ASSERT_TRUE(CloseProgram());
        const std::string students = Read("maindata.dat");
        const std::string extensions = Read("extend.dat");
        ASSERT_EQ(LaunchOn(16).end, StartUpEnd::ShowMainWindow) << Told();
        ASSERT_TRUE(CloseProgram());
        EXPECT_EQ(told, repairs) << Told();
        EXPECT_TRUE(Read("maindata.dat") == students) << "the next start rewrote the student file";
        EXPECT_TRUE(Read("extend.dat") == extensions) << "the next start rewrote the extension file";
    }

    // One case: the damaged start, a Close, the next start and its Close.
    void Sweep(const ExtensionDamage& damage) {
        StartFromTheFirstDay();
        DamageFile("extend.dat", damage.apply);
        if (NoCopy()) {
            fs::remove(Home() / "RX.dat");
            RemoveDailyBackups();
        } else {
            DamageFile(DamagedCopy(), damage.apply);
        }
        if (damage.students)
            DamageFile("maindata.dat", damage.students);

        // No launch takes the day's backup of a file that lacks history a copy holds.
        ASSERT_TRUE(StartsAfterDamage([&](const std::string& when) {
            SCOPED_TRACE(when);
            if (!NoCopy() && fs::exists(Home() / "FridayExtend.bkp"))
                ExpectWholeHistories("FridayMaindata.bkp", "FridayExtend.bkp");
        })) << Told();
        const std::vector<std::string> repairs = told;
        EXPECT_FALSE(repairs.empty());
        if (NoCopy()) {
            // What no copy holds is lost, and told so.
            if (ExpectHistoriesKeptUpToTheLoss()) {
                EXPECT_TRUE(std::any_of(repairs.begin(), repairs.end(), [](const std::string& text) {
                    return text.find("were lost") != std::string::npos;
                })) << Told();
            }
        } else {
            ExpectWholeHistories("maindata.dat", "extend.dat");
            // Told, and told true: a copy held every record the damage took.
            // The user is asked to take records from a backup only when the
            // clean copy lacks them.
            for (const std::string& text : repairs) {
                for (const std::string lost :
                     {"no copy", "not put back", "the older history of", "no clean copy"})
                    EXPECT_EQ(text.find(lost), std::string::npos) << text;
                if (GetParam() == ExtensionCopies::BackupDamaged) {
                    EXPECT_EQ(text.find("from that backup?"), std::string::npos) << text;
                }
            }
        }
        // The start left nothing for the next to mend: the day's backup was
        // taken of the files as mended.
        ExpectTodaysBackup();
        ExpectTheNextStartChangesNothing(repairs);
        ExpectTodaysBackup();
        if (NoCopy())
            return;
        ExpectWholeHistories("maindata.dat", "extend.dat");
        ExpectWholeHistories("FridayMaindata.bkp", "FridayExtend.bkp");
        // The clean copy follows the mended file, record for record.
        EXPECT_EQ(Read("RX.dat").substr(0, whole.size()), whole);
        EXPECT_EQ(Read("extend.dat"), whole);
    }

    std::string whole;  // extend.dat as the first day left it
};

TEST_P(ExtensionDamageSweepTest, TheStartMendsToAFixedPointTellsItOnceAndTakesTheDaysBackup) {
    const std::vector<ExtensionDamage> damages =
        ExtensionDamages(static_cast<long>(whole.size() / kExtensionRecordLength));
    ASSERT_EQ(damages.size(), 3 * 41u + 6u);
    // Every case runs, and the count of those that failed closes the list.
    const auto failures = [] {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    long failed = 0;
    for (const ExtensionDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const int before = failures();
        Sweep(damage);
        failed += failures() > before ? 1 : 0;
    }
    EXPECT_EQ(failed, 0) << "of " << damages.size() << " cases";
}

// ---- twins ------------------------------------------------------------------

// A second record of a student, with the same name and number, whose history
// overlaps the first's: as a record written twice, or put back from an older
// copy beside the newer one, leaves it.
enum class TwinShape {
    Copy,              // the same record
    LinkCut,           // the same, its link to the older history cut
    NewerEntries,      // its newest entries replaced by entries the first lacks
    OlderCopy,         // the first's newest entries missing, leading into the oldest record only
    OlderWithNewer,    // an older copy with entries of its own in front
    OwnRecordJoining,  // entries of its own spilled into a record of its own, leading into the first's chain
    ByteLost,          // as NewerEntries, and the oldest cell of its record lost a byte (code 0 inside it)
};
constexpr std::array<TwinShape, 7> kTwinShapes{
    TwinShape::Copy,           TwinShape::LinkCut,          TwinShape::NewerEntries, TwinShape::OlderCopy,
    TwinShape::OlderWithNewer, TwinShape::OwnRecordJoining, TwinShape::ByteLost};

// Where the damage falls in the chain of the student who has a twin: its
// newer or older record zeroed, the file cut 60 bytes into either, or cut
// before the older one.
enum class ChainDamage { ZeroNewer, ZeroOlder, CutInsideNewer, CutInsideOlder, CutBeforeOlder };
constexpr std::array<ChainDamage, 5> kChainDamages{ChainDamage::ZeroNewer, ChainDamage::ZeroOlder,
                                                   ChainDamage::CutInsideNewer, ChainDamage::CutInsideOlder,
                                                   ChainDamage::CutBeforeOlder};

// A student's history walked into the extension file `extensions` (its
// bytes): the records its chain leads into, newest first, and its entries.
struct Walked {
    std::vector<long> chain;
    std::vector<std::string> entries;
};
Walked Walk(const StudentRecord& student, const std::string& extensions) {
    TempDir scratch;
    scratch.Write("extend.dat", extensions);
    RecordFile chains;
    chains.OpenForReading(scratch.Path() / "extend.dat", kExtensionRecordLength);
    Walked walked;
    HistoryWalk walk(student, chains, {.yieldLinks = true});
    while (walk.Next()) {
        if (walk.IsLink())
            walked.chain.push_back(ExtensionLinkTarget(walk.Cell()));
        else
            walked.entries.emplace_back(walk.Cell());
    }
    return walked;
}

// The twin of `first`, whose history (`held`, newest first) runs through
// `chain`; `other` is another student's record, whose entries it lacks. A
// twin with a record of its own appends it to `extensions` and counts it.
StudentRecord MakeTwin(TwinShape shape, const StudentRecord& first, const std::vector<std::string>& held,
                       const std::vector<long>& chain, const StudentRecord& other, std::string& extensions) {
    StudentRecord twin = first;
    const std::size_t link = kHistoryCells - 1;
    auto takeNewer = [&](std::size_t cells) {
        for (std::size_t c = 0; c < cells; ++c)
            twin.SetCell(c, other.Cell(c));
    };
    auto olderCopy = [&] {
        // The entries just newer than those of the oldest record, then the link to it.
        const std::size_t oldest = held.size() - kExtensionCells;
        for (std::size_t c = 0; c < link; ++c)
            twin.SetCell(c, held[oldest - link + c]);
        twin.SetCell(link, ExtensionLinkCell(chain.back()));
    };
    switch (shape) {
        case TwinShape::Copy:
            break;
        case TwinShape::LinkCut:
            twin.SetCell(link, kEmptyHistoryCell);
            break;
        case TwinShape::NewerEntries:
            takeNewer(5);
            break;
        case TwinShape::ByteLost: {
            takeNewer(5);
            std::size_t oldest = 0;
            while (oldest + 1 < link && !HistoryWalk::IsLinkCell(twin.Cell(oldest + 1)))
                ++oldest;
            std::string cell = twin.Cell(oldest);
            cell[2] = '\0';
            twin.SetCell(oldest, cell);
            break;
        }
        case TwinShape::OlderCopy:
            olderCopy();
            break;
        case TwinShape::OlderWithNewer:
            olderCopy();
            takeNewer(4);
            break;
        case TwinShape::OwnRecordJoining: {
            // Its 13 newest entries are its own; the 8 after them are the
            // first's newest, and its record holds the first's next 13.
            const long own = static_cast<long>(extensions.size() / kExtensionRecordLength) + 1;
            std::vector<std::string> spilled;
            for (std::size_t c = 8; c < link; ++c)
                spilled.push_back(first.Cell(c));
            spilled.push_back(ExtensionLinkCell(chain.front()));
            extensions += ExtensionBytes(spilled, first.StudentName());
            extensions.replace(0, kExtensionRecordLength, ExtensionRecord::Counter(own).Bytes());
            takeNewer(13);
            for (std::size_t c = 13; c < link; ++c)
                twin.SetCell(c, first.Cell(c - 13));
            twin.SetCell(link, ExtensionLinkCell(own));
            break;
        }
    }
    return twin;
}

// The damage `damage` to the bytes of an extension file, in the chain of
// records `newer` and `older`.
void DamageChain(ChainDamage damage, long newer, long older, std::string& bytes) {
    const long length = static_cast<long>(kExtensionRecordLength);
    switch (damage) {
        case ChainDamage::ZeroNewer:
        case ChainDamage::ZeroOlder: {
            const long record = damage == ChainDamage::ZeroNewer ? newer : older;
            std::fill_n(bytes.begin() + (record - 1) * length, length, '\0');
            return;
        }
        case ChainDamage::CutInsideNewer:
        case ChainDamage::CutInsideOlder:
            bytes.resize(static_cast<std::size_t>(
                ((damage == ChainDamage::CutInsideNewer ? newer : older) - 1) * length + 60));
            return;
        case ChainDamage::CutBeforeOlder:
            bytes.resize(static_cast<std::size_t>((older - 1) * length));
            return;
    }
}

// Twins of a student whose histories overlap, one or both of them leading
// into a record of the extension file that is zeroed or cut (with the copy
// of the extension file damaged the same way, or none at all), the twin
// before or after the first. The start mends the chains and merges the
// twins, and what the merge writes into the extension file is as sound as
// what the mend left: the next start changes no byte and tells nothing, and
// the day's backup is taken of the files as mended. Where a copy held what
// the damage took, the merged student holds every entry either twin held
// once (a cell that lost a byte counts as the entry the other twin holds
// whole), and every other student a whole history; with no copy, nothing
// that neither held, every other history up to where the file lost it, and
// the student's history is told as lost only when an entry is gone that
// either twin held.
TEST_P(ExtensionDamageSweepTest, TwinsMergedAfterTheChainMendLeaveAFixedPoint) {
    const auto failures = [] {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    long failed = 0, cases = 0;
    for (const long student : {3L, 20L}) {
        for (std::size_t shape = 0; shape < kTwinShapes.size(); ++shape) {
            for (const bool twinFirst : {false, true}) {
                for (std::size_t damage = 0; damage < kChainDamages.size(); ++damage) {
                    SCOPED_TRACE("student " + std::to_string(student) + ", twin shape " +
                                 std::to_string(shape) +
                                 (twinFirst ? ", the twin first" : ", the twin second") + ", damage " +
                                 std::to_string(damage));
                    const int before = failures();
                    ++cases;
                    StartFromTheFirstDay();
                    std::string students = Read("maindata.dat");
                    std::string extensions = Read("extend.dat");
                    const std::size_t at = static_cast<std::size_t>(student - 1) * kStudentRecordLength;
                    const StudentRecord first(students.substr(at, kStudentRecordLength));
                    const std::string name = TrimBlanks(first.StudentName());
                    const std::vector<long> chain = Walk(first, extensions).chain;
                    ASSERT_EQ(chain.size(), 2u);
                    const StudentRecord other(
                        students.substr(static_cast<std::size_t>(student % kStudents) * kStudentRecordLength,
                                        kStudentRecordLength));
                    const StudentRecord twin =
                        MakeTwin(kTwinShapes[shape], first, entries.at(name), chain, other, extensions);
                    const std::multiset<std::string> merged =
                        MergedTwinEntries(entries.at(name), Walk(twin, extensions).entries);
                    students.insert(twinFirst ? at : at + kStudentRecordLength, twin.Bytes());
                    Write("maindata.dat", students);
                    const auto apply = [&](std::string& bytes) {
                        DamageChain(kChainDamages[damage], chain.front(), chain.back(), bytes);
                    };
                    Write("extend.dat", extensions);
                    DamageFile("extend.dat", apply);
                    if (NoCopy()) {
                        fs::remove(Home() / "RX.dat");
                        RemoveDailyBackups();
                    } else {
                        // The copy damaged with the file holds the twin's own record too.
                        Write(DamagedCopy(), extensions);
                        DamageFile(DamagedCopy(), apply);
                    }

                    ASSERT_TRUE(StartsAfterDamage([](const std::string&) {})) << Told();
                    const std::vector<std::string> repairs = told;
                    EXPECT_EQ(std::count_if(repairs.begin(), repairs.end(),
                                            [](const std::string& text) {
                                                return text.find("in the student file twice") !=
                                                       std::string::npos;
                                            }),
                              1)
                        << Told();
                    // A record both twins led into was one student's: no history was cut short.
                    for (const std::string& text : repairs)
                        EXPECT_EQ(text.find("belonged to more than one student's history"), std::string::npos)
                            << text;
                    const std::vector<std::string> mergedNow = EntriesOf("maindata.dat").at(name);
                    const std::multiset<std::string> mergedHeld =
                        Blanked(std::multiset<std::string>(mergedNow.begin(), mergedNow.end()));
                    if (NoCopy()) {
                        EXPECT_TRUE(
                            std::includes(merged.begin(), merged.end(), mergedHeld.begin(), mergedHeld.end()))
                            << "an entry neither twin held";
                        ExpectHistoriesKeptUpToTheLoss(name);
                        if (std::includes(mergedHeld.begin(), mergedHeld.end(), merged.begin(),
                                          merged.end())) {
                            for (const std::string& text : repairs)
                                EXPECT_EQ(text.find(name + " ("), std::string::npos)
                                    << "told as lost: " << text;
                        }
                    } else {
                        EXPECT_EQ(mergedHeld, merged) << name;
                        ExpectWholeHistories("maindata.dat", "extend.dat", name);
                    }
                    EXPECT_EQ(Students("maindata.dat").size(), static_cast<std::size_t>(kStudents));
                    ExpectTodaysBackup();
                    ExpectTheNextStartChangesNothing(repairs);
                    failed += failures() > before ? 1 : 0;
                }
            }
        }
    }
    EXPECT_EQ(failed, 0) << "of " << cases << " cases";
}

INSTANTIATE_TEST_SUITE_P(Copies, ExtensionDamageSweepTest,
                         ::testing::Values(ExtensionCopies::CleanCopyDamaged, ExtensionCopies::BackupDamaged,
                                           ExtensionCopies::None),
                         [](const ::testing::TestParamInfo<ExtensionCopies>& info) {
                             switch (info.param) {
                                 case ExtensionCopies::CleanCopyDamaged:
                                     return std::string("WithTheCleanCopyDamagedToo");
                                 case ExtensionCopies::BackupDamaged:
                                     return std::string("WithTheBackupDamagedToo");
                                 case ExtensionCopies::None:
                                     return std::string("WithNoCopyAtAll");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace varsen::test
