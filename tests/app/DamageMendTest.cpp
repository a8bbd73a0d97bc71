// Each shape of damage to the student file, met by the real start-up: what
// a copy holds comes back, what none holds is told, the copies are never
// renewed from the damaged file, and a mend is told once, at the start that
// makes it.
#include <gtest/gtest.h>

#include "app/DamagedSchool.h"

namespace varsen::test {
namespace {

class DamageMendTest : public DamagedSchool {};

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    return all;
}

// A zeroed record is a student's place wherever it stands: the first, the
// last or one between. The student comes back from the spare, or, without
// it, from the newest daily backup that holds the student, and is named.
TEST_F(DamageMendTest, ABlankedRecordAnywhereIsPutBackAndNamed) {
    struct Row {
        long record;
        bool spare;
        std::string from;
    };
    for (const Row& row : {Row{1, true, "safeNet.bkp"}, Row{kStudents, true, "safeNet.bkp"},
                           Row{1, false, "the Thursday backup of 10/15/2026"},
                           Row{kStudents / 2, false, "the Thursday backup of 10/15/2026"}}) {
        SCOPED_TRACE("record " + std::to_string(row.record) + (row.spare ? " with the spare" : " without"));
        fs::remove_all(dir / "vrs");
        SetUp();
        if (!row.spare)
            fs::remove(Home() / "safeNet.bkp");
        Zero(row.record);
        const std::string name = school.names[static_cast<std::size_t>(row.record - 1)];

        ASSERT_TRUE(StartsOn(16)) << Told();
        EXPECT_EQ(Students("maindata.dat"), school.names) << Told();
        EXPECT_EQ(EntriesOf("maindata.dat"), entries);
        const std::string all = Joined(told);
        EXPECT_NE(all.find(name + " was put back from " + row.from), std::string::npos) << all;
        EXPECT_TRUE(Logged(Padded(name) + " recovered from ")) << all;

        told.clear();
        ASSERT_TRUE(CloseProgram());
        ASSERT_TRUE(StartsOn(16));
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_EQ(Students("safeNet.bkp"), school.names);
    }
}

}  // namespace
}  // namespace varsen::test
