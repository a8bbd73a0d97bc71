#pragma once
// Resolving the photo link file against the student records: each link is
// matched to a student by number and then by name, the user is asked where
// the two disagree, and a new link file is built in which every link either
// carries its student's number or is marked unresolved with "~". Nothing is
// written before Save: a cancelled scan leaves the link file and every
// student record as they were.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/formats/SettingsState.h"

namespace varsen {

struct Workspace;

// What the window shows of the link being resolved.
struct ResolverPanel {
    std::string linkName = "Link Name";
    std::string linkID = "Link ID";
    std::string linkGrade = "Link Grade";
    std::string PhotoFile = "Photo File Name";
    std::string counter = "Counter";
    std::string StudentName = "Student Name";
    std::string StudentID = "Student ID";
    std::string StudentGrade = "Student Grade";
    std::string yellowName;
    std::optional<std::filesystem::path> picture;  // the last picture found of a link
};

// The start button's caption is the state: "Start", "Continue", "Save".
enum class ResolverStage { Start, Continue, Save, Saved };

struct ResolverSave {
    bool written = false;           // the link file (and any student numbers) are written
    bool changedMeanwhile = false;  // the link file changed since it was read: nothing written
    int error = 0;                  // a file error of the writing or of the publishing
};

class PhotoLinkResolver {
public:
    // Reads the link file and sets the spelling dialog's import mode for as
    // long as the resolver lives. Prepares nothing while photos are off.
    explicit PhotoLinkResolver(Workspace& ws);
    ~PhotoLinkResolver();
    PhotoLinkResolver(const PhotoLinkResolver&) = delete;
    PhotoLinkResolver& operator=(const PhotoLinkResolver&) = delete;

    bool Ready() const { return ready_; }
    long Total() const { return static_cast<long>(original_.size()); }
    // The link file holds unlinked photos ("View Unresolved Photos").
    bool HasUnresolved() const { return hasUnresolved_; }
    ResolverStage Stage() const { return stage_; }
    const ResolverPanel& Panel() const { return panel_; }
    // The link file as Save will write it, so far.
    const std::vector<std::string>& NewLines() const { return newLines_; }

    // One press of "Start" or "Continue": settles links until one is left
    // unresolved (a pause) or the file ends (the stage becomes Save).
    // `onLink` is told after each link.
    void Scan(bool skipStaff, const std::function<void(const ResolverPanel&)>& onLink = {});

    // Writes the student numbers the scan gave, then the new link file,
    // then publishes it to the shared photo set when this workstation
    // shares one. Once the file is written, a later Save only publishes
    // again, so a failed copy can be tried again.
    ResolverSave Save();

private:
    enum class Outcome { Settled, Paused };
    Outcome ResolveLine(const std::string& line, bool skipStaff);
    Outcome Find();
    Outcome Check(long record);
    long FindByNumber(const std::string& number) const;
    long FindByName();
    bool NumberHeldByOther(const std::string& number, long record) const;
    std::string NumberOf(long record) const;
    // The records whose number, as this scan has it, is `number`, in order.
    std::vector<long> HoldersOf(const std::string& number) const;
    void ShowStudent(long record);
    Outcome NoMatch(bool withMessage);
    Outcome Unresolve(bool withMessage);
    void PlugIt(const std::string& link);

    Workspace& ws_;
    bool previousImportMode_ = false;
    bool ready_ = false;
    bool hasUnresolved_ = false;
    std::filesystem::path linkPath_;
    std::vector<std::string> original_;
    std::vector<std::string> newLines_;
    std::size_t next_ = 0;
    long counter_ = 0;
    ResolverStage stage_ = ResolverStage::Start;
    ResolverPanel panel_;
    std::string autoFill_;  // "", "yes" or "no", for as long as the resolver lives

    // The link being resolved.
    std::string linkID_;
    std::string linkName_;
    std::string linkGrade_;
    std::string photoFile_;
    bool linkHasNames_ = false;
    std::string linkLast_, linkFirst_;
    // The names the record panel shows, family name and given names apart,
    // as a link written now carries them.
    std::string shownLast_, shownFirst_;

    // Students a link of this scan went to.
    std::set<long> linked_;
    // The student file's numbers (trimmed) and the records holding them,
    // read once at each Start or Continue, so that a link's number is found
    // without reading the whole file for each link.
    std::map<std::string, std::vector<long>> fileNumbers_;
    // Numbers the scan gives students (record -> number), written by Save.
    std::map<long, std::string> numbers_;
    // A number proposed for a student while its link is being checked.
    std::optional<std::pair<long, std::string>> tentative_;
    bool fileWritten_ = false;
};

}  // namespace varsen
