#pragma once
// The list of photos the photo window steps through (the members of a group
// list, the students the name dialog found, or the photos that belong to no
// student yet), what each slot of the window shows, and the unlinked photos
// of the link file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/LookupDialogs.h"
#include "store/formats/SettingsState.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kUnlinkedPhotosCaption =
    "These photos are not currently linked to any student record.";
inline constexpr std::string_view kLinkPhotoTitle = "Link this photo to which kid?";

// The caption when the biographical editor lets the user choose a photo.
std::string WhichPhotoCaption(std::string_view displayName);

// A caption that lets the window delete and link photos.
bool PhotoCaptionAllowsChanges(std::string_view caption);

// One entry: the name (family name first, with or without a comma), the
// photo file (unlinked photos only), and the student number, or "~" and the
// link number for an unlinked photo. `recordNumber` is the student's record
// when the opener knows it.
struct PhotoListRow {
    std::string name;
    std::string file;
    std::string number;
    long recordNumber = 0;
};

std::vector<PhotoListRow> PhotoListOf(const std::vector<PhotoRow>& rows);

// The name a slot shows for the row ("Lane, Ruth" and "Lane Ruth" give
// "Ruth Lane").
std::string PhotoSlotName(const PhotoListRow& row);

// The picture of the row: an unlinked photo's own file, else the student's
// photo through the link file. nullopt when there is none.
std::optional<std::filesystem::path> PhotoOfRow(const SettingsState& settings, const PhotoListRow& row);

// The ten slots over the list: slot i shows row OurRef + i (rows count from
// 1); the list ends at its first row without a name.
class PhotoWindowModel {
public:
    static constexpr int kSlots = 10;

    explicit PhotoWindowModel(std::vector<PhotoListRow> rows);

    long OurRef() const { return ourRef_; }
    long Count() const { return count_; }
    // The row slot `slot` shows, or null when the slot is hidden.
    const PhotoListRow* RowOfSlot(int slot) const;
    // The step buttons are shown when there are more rows than slots.
    bool StepsShown() const { return count_ > kSlots; }
    bool ForwardEnabled() const { return ourRef_ + kSlots <= count_; }
    bool BackEnabled() const { return ourRef_ >= 2; }

    void NextStudent() { ourRef_ += 1; }
    void PrevStudent() { ourRef_ -= 1; }
    void NextRow() { ourRef_ += 5; }
    void PrevRow() { ourRef_ -= 5; }

private:
    std::vector<PhotoListRow> rows_;
    long count_ = 0;
    long ourRef_ = 1;
};

// The unlinked photos of the link file, staff members left out when
// `skipStaff`. When there are none, asks whether to resolve the links now;
// `resolveNow` then carries the answer and the list stays empty.
struct UnresolvedList {
    bool resolveNow = false;
    std::vector<PhotoListRow> rows;
};
UnresolvedList UnresolvedPhotos(Workspace& ws, bool skipStaff);

// The link numbers and names of the link file's records, as the resolver
// and the unlinked list read them.
struct LinkRecordFields {
    std::string link;  // field 1 as written, "~" kept
    std::string file;
    std::string grade;  // the numeric value of field 3 as text; "0" when it is no number
    bool hasGrade = false;
    std::string lastName;  // "?" when empty
    std::string firstName;
    bool hasNames = false;  // the record carries both name fields
};
LinkRecordFields ReadLinkRecord(std::string_view line);

// "first last" in lower case, then capitalised, from the record's names.
std::string LinkDisplayName(const LinkRecordFields& record);

}  // namespace varsen
