#pragma once
// A program folder and a data root in a fresh temporary folder, a working
// folder written by WriteWorkingFolder, fake desktop services, and recording
// stand-ins for the windows and timers the start-up reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "app/StartUpRepairs.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "store/EndProgram.h"
#include "store/StoreFilesFixture.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"
#include "years/BumpUp.h"
#include "years/SchoolYears.h"

namespace varsen::test {

namespace fs = std::filesystem;

// A workstation's program folder, data root and removable media in `root`,
// with the fakes and the recording stand-ins the start-up reaches.
inline void WireForStartUp(Workspace& ws, const fs::path& root, FakePlatform& fakes,
                           RecordingWindows& windows, RecordingTimers& timers, StartUpRepairs& repairs) {
    ws.platform = fakes.Wire();
    ws.paths.BasePath = root / "prog";
    ws.paths.DataRoot = root / "vrs";
    ws.paths.RemovableFolder = root / "media";
    ws.storeWindows = &windows;
    ws.timers = &timers;
    ws.startUpRepairs = &repairs;
}

// One launch of the program over the program folder and data root of
// `root`: a fresh workspace and fresh services, as every launch has, with
// the school-year tools wired as main() wires them. `Windows` stands in for
// the windows the start-up reaches.
template <typename Windows = RecordingWindows>
struct LaunchOf {
    explicit LaunchOf(const fs::path& root) : root(root) {
        WireForStartUp(ws, root, fakes, windows, timers, repairs);
        ws.yearServices = &years;
    }
    StartUpResult Start() { return RunStartUp(ws, root); }

    fs::path root;
    FakePlatform fakes;
    Windows windows;
    RecordingTimers timers;
    DroppedFileRepairs repairs;
    SchoolYears years;
    Workspace ws;
};
using Launch = LaunchOf<>;

class StartUpFixture : public ::testing::Test {
protected:
    void SetUp() override { WireForStartUp(ws, dir.Path(), fakes, windows, timers, repairs); }

    // This year's default working folder.
    fs::path Home() const { return dir / "vrs" / "vrs26"; }
    void PointTo(const std::vector<std::string>& lines) { dir.Write("prog/vrspath", Crlf(lines)); }

    StartUpResult Run() { return RunStartUp(ws, dir.Path()); }
    // Runs the Close button's steps; true when they ended the program.
    bool Close() {
        try {
            CloseProgram(ws);
        } catch (const ProgramEndRequested&) {
            return true;
        }
        return false;
    }

    std::vector<std::string> Lines(const fs::path& file) const {
        return ReadTextLines(file).value_or(std::vector<std::string>{});
    }
    std::vector<std::string> TraceLines() const { return Lines(dir / "prog" / "StartUp.log"); }
    long TraceCount(const std::string& line) const {
        auto lines = TraceLines();
        return std::count(lines.begin(), lines.end(), line);
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const MessageRequest& m : fakes.prompter.messages)
            texts.push_back(m.text);
        return texts;
    }
    // Names of the files in a folder, sorted.
    static std::vector<std::string> FileNames(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Files a whole-file rewrite leaves only when it stops half-way.
    static std::vector<std::string> TemporaryFiles(const fs::path& folder) {
        std::vector<std::string> names;
        for (const std::string& name : FileNames(folder)) {
            if (name.starts_with("."))
                names.push_back(name);
        }
        return names;
    }
    static std::string Crlf(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines)
            out += l + "\r\n";
        return out;
    }

    TempDir dir;
    FakePlatform fakes;
    RecordingWindows windows;
    RecordingTimers timers;
    DroppedFileRepairs repairs;
    Workspace ws;
};

// The installation choices of the new year with "Bump and Enter by Hand"
// chosen, as a small school makes its new year; the program then ends.
class BumpingWindows : public RecordingWindows {
public:
    void ShowNewYearWindow(Workspace& ws, const std::string& caption) override {
        RecordingWindows::ShowNewYearWindow(ws, caption);
        BumpAndEnterByHand(ws);
        EndProgram(ws);
    }
};

}  // namespace varsen::test
