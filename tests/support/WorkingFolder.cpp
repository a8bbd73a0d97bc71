/*
 * Writes a small working folder with fixed contents: text files as lines ended by CR LF, and
 * record files as records laid end to end. WriteWorkingFolder hands its options to the two line
 * builders and makes the student records itself, so a test varies just the few values the options
 * hold.
 */
#include "support/WorkingFolder.h"

#include <fstream>
#include <stdexcept>

#include "store/records/StudentRecord.h"

namespace varsen::test {

namespace {

// Binary mode keeps "\r\n" as given on platforms that would otherwise translate newlines.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

}  // namespace

// A line is known by its place, so adding or dropping one shifts all that follow.
std::vector<std::string> SettingsFileLines(const WorkingFolderOptions& o) {
    return {o.schoolName,
            "Report options:ek",
            "Called home",
            "Phoned",
            "Mailed",
            "Note sent",
            "Visited",
            "Shadowed",
            "Teacher called",
            "Mediation",
            "Counselor called",
            "color",
            "none",
            "none",
            "cp",
            "yes",
            o.postalCode,
            "yes",
            "4321",
            "6789:78",
            "12",
            "yes:yes",
            "On",
            "no",
            "3 4",
            "yes"};
}

std::vector<std::string> SiteFileLines(const WorkingFolderOptions& o) {
    return {"Mr. Okafor",
            "1",
            "3012",
            "25",
            "26",
            o.callHomeOn,
            "14:4",
            "no",
            "7:3",
            "yes",
            "no",
            "617",
            "2",
            "A1 Tardy to class",
            "B2+Gum",
            "C3^Fighting",
            "D3 Defiance",
            "done",
            "M1 No pencil",
            "N2+Hall pass missing",
            "done",
            "free",
            "Detention:Report to room 12 after school",
            "Saturday School",
            "Parent conference",
            "done",
            "additional directs",
            "Suspension",
            "In-School Suspension",
            "Saturday School",
            "School Service",
            "Lunch Room Duty",
            "Situation Report (see student folder)",
            "Conference with administrator",
            "Smoking Clinic",
            "Counselor referral",
            "done",
            "a fighting",
            "b disruptive behavior",
            "done",
            "Tardies",
            "y3prog",
            "yes",
            "yes",
            "AB:Bring your planner",
            "14"};
}

void WriteWorkingFolder(const std::filesystem::path& folder, const WorkingFolderOptions& o) {
    std::filesystem::create_directories(folder);
    WriteBytes(folder / "vrs.dat", Crlf(SettingsFileLines(o)));
    WriteBytes(folder / "site.dat", Crlf(SiteFileLines(o)));
    WriteBytes(folder / "teacher.dat", "ababc\r\ncddef\r\nzzzzzz\r\n");
    std::string students;
    // Declared outside the loop because the end marker is made from the last student's record.
    // That student's bytes are appended before the change, so the student stays as made. Three
    // names give four records; with no names the marker comes from a default record.
    StudentRecord last;
    for (const std::string& name : o.students) {
        last = StudentRecord::NewStudent(name, "AB", 30, false);
        students += last.Bytes();
    }
    if (o.endMarker) {
        last.MakeEndMarker();
        students += last.Bytes();
    }
    WriteBytes(folder / "maindata.dat", students);
    // The counter is the only extension record, as the students are new and have no spilled
    // history.
    WriteBytes(folder / "extend.dat", ExtensionRecord::Counter(1).Bytes());
}

}  // namespace varsen::test
