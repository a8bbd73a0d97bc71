/*
 * Builds a school on disk from a seed and the options, and works out what the histories of twin
 * records should hold after a merge. BuildSchool sorts generated names, then fills one student at
 * a time in the workspace's current record, lets AddEvents grow the history there, and writes the
 * finished record before going on. One random engine runs through the whole build, so a student's
 * history depends on those built before. The merge helpers touch no files and work on plain lists
 * of cells.
 */
#include "support/SchoolBuilder.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <stdexcept>
#include <string_view>

#include "base/Text.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/History.h"

namespace varsen::test {

namespace {

constexpr std::array<std::string_view, 60> kSurnames = {
    "Abbott", "Acosta",    "Baker", "Banks",  "Barrett", "Bishop", "Bradley", "Burke",  "Carter", "Chavez",
    "Cole",   "Daniels",   "Dixon", "Duncan", "Ellis",   "Evans",  "Fields",  "Fisher", "Fowler", "Garner",
    "Gibson", "Graham",    "Hale",  "Harper", "Hayes",   "Holt",   "Ingram",  "Jensen", "Keller", "Knight",
    "Lane",   "Lawson",    "Lynch", "Marsh",  "Mendez",  "Moss",   "Nash",    "Norris", "Olsen",  "Owens",
    "Parks",  "Porter",    "Quinn", "Reeves", "Rhodes",  "Santos", "Shaw",    "Stone",  "Tate",   "Thorne",
    "Tucker", "Underwood", "Vance", "Wade",   "Walsh",   "Webb",   "Wolfe",   "Yates",  "Young",  "Zamora"};
constexpr std::array<std::string_view, 50> kGivenNames = {
    "Aaron", "Alice",  "Amir",  "Beth",  "Bruno", "Carla", "Caleb", "Dana",  "Derek", "Elena",
    "Ethan", "Fiona",  "Felix", "Grace", "Gavin", "Hana",  "Hugo",  "Iris",  "Ivan",  "Jade",
    "Jonah", "Kira",   "Kofi",  "Lena",  "Liam",  "Maya",  "Milo",  "Nora",  "Noel",  "Olga",
    "Omar",  "Paige",  "Pablo", "Quinn", "Rosa",  "Ruben", "Sara",  "Silas", "Tara",  "Theo",
    "Uma",   "Victor", "Vera",  "Wes",   "Willa", "Xavi",  "Yara",  "Yusuf", "Zoe",   "Zane"};
constexpr std::array<std::string_view, 6> kStaffKeys = {"ab", "cd", "ef", "gh", "jk", "mn"};

// The two letters of day n: 25 days to a first letter, second letter A to Y.
std::string DayLetters(int n) {
    // Day 365 gives 365 / 25 = 14 and 365 % 25 = 15, so "OP". From day 650 on the first letter
    // would run past Z.
    return {static_cast<char>('A' + n / 25), static_cast<char>('A' + n % 25)};
}

// Turns a failed history result into an exception, so that a build stops at the first entry that
// could not be added.
void Check(const HistoryResult& r) {
    if (!r.Ok())
        throw std::runtime_error("school builder: " + r.message + " (error " + std::to_string(r.fileError) +
                                 ")");
}

// Puts a ready-made entry in front through the one routine that grows
// histories, so spills and links are made exactly as the program makes them.
void PutInFront(Workspace& ws, const std::string& entry) {
    // The eight characters of an entry are its kind, two of staff key, three that vary by kind and
    // the two day letters. The code "x" only makes room for a single cell, which the next line
    // overwrites with the whole entry.
    Check(AddHistoryEntries(ws, "x", entry.substr(6, 2), "", entry.substr(1, 2), entry[0]));
    ws.store.CurrentStudent.SetCell(0, entry);
}

// Adds `entries` cells to the current student, going forward in time, with each event in front of
// the earlier ones. Both code strings must hold at least one character, since pick divides by
// their length.
void AddEvents(Workspace& ws, std::mt19937& rng, int entries, const SchoolOptions& options) {
    // The remainder comes straight from the engine, whose sequence the standard fixes for a given
    // seed; results of the standard distributions may differ between libraries.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int lastDay = options.lastDay;
    const std::string& infractionCodes = options.infractionCodes;
    const std::string& minorCodes = options.minorCodes;
    const int infractionCount = static_cast<int>(infractionCodes.size());
    const int minorCount = static_cast<int>(minorCodes.size());
    // Spreads the events over the days after the start. With 60 entries and last day 365 this is
    // 345 / 60 = 5, so an event falls 1 to 5 days after the one before. The outer max keeps the
    // step at 1 when entries outnumber days.
    const int step = std::max(1, (lastDay - 20) / std::max(1, entries));
    int day = 5 + pick(15);
    while (entries > 0) {
        // Once lastDay is reached, the remaining events all share that day.
        day = std::min(lastDay, day + 1 + pick(step));
        const std::string date = DayLetters(day);
        const std::string staff(kStaffKeys[static_cast<std::size_t>(pick(kStaffKeys.size()))]);
        const int roll = pick(100);
        if (roll < 35) {  // an infraction with a slip, and maybe further codes
            // One entry is kept back for the slip itself: with 2 entries left and a pick of 2,
            // further becomes 1 and the count ends at 0, not below.
            int further = std::min(entries - 1, pick(3));
            std::string codes;
            for (int i = 0; i < further; ++i)
                codes += infractionCodes[static_cast<std::size_t>(pick(infractionCount))];
            // Added before the slip, so that the slip ends up in front of its further codes.
            if (!codes.empty())
                Check(AddHistoryEntries(ws, codes, date, "", staff, kKindFurtherInfraction));
            std::string entry = "D" + staff +
                                infractionCodes[static_cast<std::size_t>(pick(infractionCount))] +
                                static_cast<char>('1' + pick(4)) + "X" + date;
            PutInFront(ws, entry);
            entries -= further + 1;
        } else if (roll < 70) {  // a minor infraction, and maybe a further code
            int further = std::min(entries - 1, pick(2));
            if (further > 0) {
                Check(AddHistoryEntries(
                    ws, std::string(1, minorCodes[static_cast<std::size_t>(pick(minorCount))]), date, "",
                    staff, kKindFurtherMinor));
            }
            PutInFront(ws,
                       "T" + staff + minorCodes[static_cast<std::size_t>(pick(minorCount))] + ".-" + date);
            entries -= further + 1;
        } else if (roll < 80) {  // Bravo points
            // The dots fill unused places, so the day letters stay at positions 6 and 7, where
            // PutInFront reads them.
            PutInFront(ws, "B" + staff + ".." + static_cast<char>('1' + pick(5)) + date);
            --entries;
        } else {  // a parent contact
            PutInFront(ws, "C" + staff + static_cast<char>('1' + pick(4)) + ".." + date);
            --entries;
        }
    }
}

// Makes distinct names by running through the surnames first: index 0 is "Abbott Aaron", 1 is
// "Acosta Aaron", 60 is "Abbott Alice". After 60 * 50 = 3000 names the pairs repeat, so index 3000
// becomes "Abbott Aaron1".
std::vector<std::string> SortedNames(int count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    const int perRound = static_cast<int>(kSurnames.size() * kGivenNames.size());
    for (int i = 0; i < count; ++i) {
        std::string name(kSurnames[static_cast<std::size_t>(i) % kSurnames.size()]);
        name += ' ';
        name += kGivenNames[static_cast<std::size_t>(i / static_cast<int>(kSurnames.size())) %
                            kGivenNames.size()];
        if (i >= perRound)
            name += std::to_string(i / perRound);
        names.push_back(name);
    }
    // The student file's order: upper-case, blank-padded 28-character names.
    auto key = [](const std::string& n) {
        std::string k = UpperAscii(n);
        k.resize(kStudentNameWidth, ' ');
        return k;
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return names;
}

}  // namespace

BuiltSchool BuildSchool(const std::filesystem::path& folder, const SchoolOptions& options) {
    // Starts from no files, so that no record of an earlier build stays behind; remove does not
    // treat a missing file as an error.
    std::filesystem::remove(folder / "maindata.dat");
    std::filesystem::remove(folder / "extend.dat");
    Workspace ws;
    ws.paths.WorkingDir = folder;
    if (ws.store.students.Open(folder / "maindata.dat", kStudentRecordLength) != 0 ||
        ws.store.extensions.Open(folder / "extend.dat", kExtensionRecordLength) != 0) {
        throw std::runtime_error("school builder: cannot open the record files in " + folder.string());
    }

    BuiltSchool school;
    school.names = SortedNames(options.students);
    std::mt19937 rng(options.seed);
    StudentRecord last;
    long record = 0;
    for (const std::string& name : school.names) {
        ++record;
        // A reference into the workspace, not a copy: AddEvents works on CurrentStudent, and what
        // it leaves there is what gets written.
        StudentRecord& s = ws.store.CurrentStudent;
        s = StudentRecord::NewStudent(name, "AB", 0x1E, false);
        s.SetStudentNumber(std::to_string(100000 + record * 7));
        // Record numbers start at 1, so with "9ABC" the first student gets 'A' and the fourth '9'.
        // The grades string must not be empty.
        s.SetGradeCode(
            std::string(1, options.grades[static_cast<std::size_t>(record) % options.grades.size()]));
        s.SetRollStaffKey(kStaffKeys[static_cast<std::size_t>(record) % kStaffKeys.size()]);
        // Three places further in a list of six, so the two staff keys of a student differ: record
        // 1 has "cd" and "jk".
        s.SetAdvisorStaffKey(kStaffKeys[static_cast<std::size_t>(record + 3) % kStaffKeys.size()]);
        s.SetDemerits("0");
        // Built in memory and written once: writing after every entry would
        // only slow the build down.
        ws.store.CurrentRecordNumber = 0;
        AddEvents(ws, rng, options.entriesPerStudent, options);
        if (ws.store.students.Write(record, s.Bytes()) != 0)
            throw std::runtime_error("school builder: write failed");
        last = s;
    }
    // The end marker is made from a copy of the last student's record. With no students a record
    // with an empty name takes its place, and the marker becomes record 1.
    if (record == 0)
        last = StudentRecord::NewStudent("", "AB", 0x1E, false);
    last.MakeEndMarker();
    if (ws.store.students.Write(record + 1, last.Bytes()) != 0)
        throw std::runtime_error("school builder: write failed");
    school.RecordCount = record;
    // Record 1 of the extension file holds its counter.
    school.lastExtension = ExtensionRecord(ws.store.extensions.Read(1)).CounterValue();
    return school;
}

std::string ExtensionBytes(const std::vector<std::string>& cells, std::string_view owner) {
    std::string text;
    // Cells beyond kExtensionCells are left out.
    for (std::size_t i = 0; i < kExtensionCells; ++i)
        text += i < cells.size() ? cells[i] : std::string(kEmptyHistoryCell);
    return ExtensionRecord::FromSpill(text, owner).Bytes();
}

std::multiset<std::string> MergedEntries(const std::vector<std::string>& a,
                                         const std::vector<std::string>& b) {
    // For x, x, y in one list and x, z in the other the result is x, x, y, z: the higher count
    // wins, where adding the two would give x three times.
    std::map<std::string, long> most;
    for (const std::vector<std::string>* cells : {&a, &b}) {
        std::map<std::string, long> held;
        for (const std::string& cell : *cells)
            ++held[cell];
        for (const auto& [cell, count] : held)
            most[cell] = std::max(most[cell], count);
    }
    std::multiset<std::string> merged;
    for (const auto& [cell, count] : most) {
        for (long i = 0; i < count; ++i)
            merged.insert(cell);
    }
    return merged;
}

std::multiset<std::string> Blanked(const std::multiset<std::string>& entries) {
    std::multiset<std::string> blanked;
    for (std::string entry : entries) {
        // Without the unsigned cast, bytes of 128 and above would be negative where char is
        // signed, and would be blanked too.
        std::replace_if(
            entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
        blanked.insert(entry);
    }
    return blanked;
}

std::multiset<std::string> MergedTwinEntries(const std::vector<std::string>& a,
                                             const std::vector<std::string>& b) {
    const auto lost = [](char c) { return static_cast<unsigned char>(c) < ' '; };
    // Each cell that lost bytes taken as the first whole cell of `whole` that
    // is the same wherever it did not lose one.
    const auto asCopies = [&](std::vector<std::string> cells, const std::vector<std::string>& whole) {
        for (std::string& cell : cells) {
            if (std::none_of(cell.begin(), cell.end(), lost))
                continue;
            for (const std::string& copy : whole) {
                bool same = copy.size() == cell.size() && std::none_of(copy.begin(), copy.end(), lost);
                // With _ for a lost byte, "Dab_2XOP" matches "Dabc2XOP" but not "Dabc3XOP".
                for (std::size_t i = 0; same && i < cell.size(); ++i)
                    same = lost(cell[i]) || cell[i] == copy[i];
                if (same) {
                    cell = copy;
                    break;
                }
            }
        }
        return cells;
    };
    // Both calls get the lists as passed in, so neither side's replacements feed the other. Cells
    // that found no copy still hold their low bytes until Blanked turns those into blanks.
    return Blanked(MergedEntries(asCopies(a, b), asCopies(b, a)));
}

std::vector<std::string> StudentNamesIn(std::string_view studentFile) {
    std::vector<std::string> names;
    // A tail shorter than a record is ignored, and without an end marker reading stops after the
    // last whole record.
    for (std::size_t at = 0; at + kStudentRecordLength <= studentFile.size(); at += kStudentRecordLength) {
        const StudentRecord record(studentFile.substr(at, kStudentRecordLength));
        if (record.IsEndMarker())
            break;
        names.push_back(TrimBlanks(record.StudentName()));
    }
    return names;
}

}  // namespace varsen::test
