#pragma once
// A workstation with a program folder, a working folder holding a small
// school, and a removable-media folder, on Thursday 15 October 2026.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace varsen::test {

inline StudentRecord Student(std::string_view name, std::string_view number) {
    StudentRecord r = StudentRecord::NewStudent(name, "AB", 254, false);
    r.SetStudentNumber(number);
    return r;
}

// The bytes of a student file: the students, then the end marker.
inline std::string StudentFileBytes(const std::vector<StudentRecord>& students) {
    std::string bytes;
    for (const StudentRecord& s : students)
        bytes += s.Bytes();
    StudentRecord marker = Student("", "");
    marker.MakeEndMarker();
    return bytes + marker.Bytes();
}

struct BackupStation {
    BackupStation() {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.BasePath = base.Path();
        ws.paths.WorkingDir = work.Path();
        ws.paths.RemovableFolder = media.Path();
        ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
        SetDay(15);
        WriteWorkingFolder(work.Path());
        work.Write("maindata.dat", StudentFileBytes({Student("Adams Ann", "A1"), Student("Baker Bob", "B2"),
                                                     Student("Lane Ruth", "L3")}));
    }
    // A day of October 2026 (the 15th a Thursday), and its day code.
    void SetDay(unsigned day) {
        fakes.clock.Set(2026, 10, day);
        EXPECT_TRUE(TODAY(ws.dates, *ws.platform.clock));
    }
    std::vector<std::string> WorkFilesNamed(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    FakePlatform fakes;
    TempDir base, work, media;
    Workspace ws;
};

class BackupFixture : public ::testing::Test, protected BackupStation {};

}  // namespace varsen::test
