// Every shape of damage a student file meets, through the real start-up:
// cut at every record and inside the first, a middle and the last record
// and the end marker, a record zeroed (the first, a middle one, the last,
// two side by side); with the spare, with only the daily backups, with
// neither; then the next start and a Close. Whatever the shape:
// - no student is lost that a copy held, and none is doubled;
// - no history entry is lost that a copy held;
// - no copy (the spare, the day's backup) is ever taken that lacks what the
//   copies held;
// - every repair is told once, at the start that makes it, and a start that
//   repairs nothing tells nothing.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/DamagedSchool.h"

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
        damages.push_back({name, [records, length](std::string& b) {
                               for (long r : records)
                                   std::fill_n(b.begin() + (r - 1) * length, length, '\0');
                           }});
    }
    // Both at once: the cut is mended first, then the blank record.
    damages.push_back({"zeroed record 5 and cut 200 bytes into record " + std::to_string(students - 5),
                       [length, students](std::string& b) {
                           std::fill_n(b.begin() + 4 * length, length, '\0');
                           b.resize(static_cast<std::size_t>((students - 6) * length + 200));
                       }});
    return damages;
}

// An entry list as a multiset: merging puts a history back in date order.
std::multiset<std::string> Counted(const std::vector<std::string>& cells) {
    return {cells.begin(), cells.end()};
}

class DamageSweepTest : public DamagedSchool, public ::testing::WithParamInterface<Copies> {
protected:
    void SetUp() override {
        DamagedSchool::SetUp();
        if (GetParam() != Copies::SpareAndBackups)
            fs::remove(Home() / "safeNet.bkp");
        if (GetParam() == Copies::None)
            RemoveDailyBackups();
        fs::copy(Home(), firstDay.Path() / "vrs26", fs::copy_options::recursive);
        // What the copies hold, which no damage may take.
        if (GetParam() != Copies::None)
            held = entries;
    }
    void StartFromTheFirstDay() {
        fs::remove_all(Home());
        fs::copy(firstDay.Path() / "vrs26", Home(), fs::copy_options::recursive);
        told.clear();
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

    TempDir firstDay;
    SchoolEntries held;
};

TEST_P(DamageSweepTest, NoDamageLosesWhatACopyHoldsAndEveryRepairIsToldOnce) {
    for (const Damage& damage : Damages(kStudents)) {
        SCOPED_TRACE(damage.name);
        StartFromTheFirstDay();
        std::string bytes = Read("maindata.dat");
        damage.apply(bytes);
        Write("maindata.dat", bytes);

        // The damaged start, and the relaunch a rebuild asks for.
        bool shown = false;
        for (int launch = 0; launch < 3 && !shown; ++launch) {
            shown = LaunchOn(16).end == StartUpEnd::ShowMainWindow;
            ExpectCopiesWhole("launch " + std::to_string(launch + 1));
        }
        ASSERT_TRUE(shown) << Told();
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

}  // namespace
}  // namespace varsen::test
