/*
 * Supplies the photo window with its rows and reads link file records for the list of unlinked
 * photos. A row comes either from a student, with the number that leads to the photo, or from an
 * unresolved link, with its own file name and a number starting with "~"; that mark decides how
 * PhotoOfRow looks for the picture. PhotoWindowModel holds the rows and maps the visible slots
 * onto them.
 */
#include "student/PhotoList.h"

#include <system_error>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "store/Workspace.h"
#include "store/records/Names.h"
#include "student/PhotoLink.h"
#include "student/PhotoLinkWriter.h"

namespace varsen {

namespace {

constexpr std::string_view kNoUnlinkedText =
    "There does not seem to be any unlinked photos. Would you like to resolve the unlinked photos at this "
    "time?";

// A missing field and a blank one both give "?", so a name taken from a record is not empty.
std::string NameField(const std::vector<std::string>& fields, std::size_t i) {
    const std::string value = i < fields.size() ? TrimBlanks(fields[i]) : std::string();
    return value.empty() ? "?" : value;
}

}  // namespace

std::string WhichPhotoCaption(std::string_view displayName) {
    return "Which photo should be linked to " + std::string(displayName) + "'s student record?";
}

// Permission hangs on the wording: WhichPhotoCaption and kUnlinkedPhotosCaption both contain
// "student record", so rewording either would take the changes away.
bool PhotoCaptionAllowsChanges(std::string_view caption) {
    return caption.find("student record") != std::string_view::npos;
}

std::vector<PhotoListRow> PhotoListOf(const std::vector<PhotoRow>& rows) {
    std::vector<PhotoListRow> list;
    for (const PhotoRow& row : rows)
        list.push_back({TrimBlanks(row.studentName), "", TrimBlanks(row.studentNumber), row.recordNumber});
    return list;
}

std::string PhotoSlotName(const PhotoListRow& row) {
    std::string name = row.name;
    // "Lane, Ruth" becomes "Lane Ruth" before the names are swapped: the comma and the character
    // after it give one blank. A comma at the very end is replaced alone.
    if (const std::size_t comma = name.find(','); comma != std::string::npos)
        name.replace(comma, comma + 1 < name.size() ? 2 : 1, " ");
    return NameToFirstLast(name);
}

std::optional<std::filesystem::path> PhotoOfRow(const SettingsState& settings, const PhotoListRow& row) {
    // An unlinked photo whose own file is gone falls through to the lookup by number.
    if (row.number.starts_with('~')) {
        const std::optional<std::filesystem::path> own = PhotoInFolder(settings, row.file);
        std::error_code ec;
        if (own && std::filesystem::is_regular_file(*own, ec))
            return own;
    }
    if (const std::optional<PhotoFound> found = FindPhotoFile(settings, row.number))
        return found->path;
    return std::nullopt;
}

// Rows after the first nameless one are not counted, even if they have names: with row 8 blank, 12
// rows count as 7.
PhotoWindowModel::PhotoWindowModel(std::vector<PhotoListRow> rows) : rows_(std::move(rows)) {
    while (count_ < static_cast<long>(rows_.size()) &&
           !TrimBlanks(rows_[static_cast<std::size_t>(count_)].name).empty())
        ++count_;
}

// The steps do not clamp ourRef_, so rows off either end are caught here. From 3, PrevRow gives
// -2: slots 0 to 2 are hidden and slot 3 shows row 1. The pointer is into rows_ and lives no
// longer than the model.
const PhotoListRow* PhotoWindowModel::RowOfSlot(int slot) const {
    const long row = ourRef_ + slot;
    if (slot < 0 || slot >= kSlots || row < 1 || row > count_)
        return nullptr;
    return &rows_[static_cast<std::size_t>(row - 1)];
}

LinkRecordFields ReadLinkRecord(std::string_view line) {
    const std::vector<std::string> fields = PhotoLinkFields(line);
    LinkRecordFields record;
    record.link = TrimBlanks(fields.front());
    record.file = fields.size() > 1 ? TrimBlanks(fields[1]) : std::string();
    record.hasGrade = fields.size() > 2;
    if (record.hasGrade)
        record.grade = std::to_string(LeadingNumber(fields[2]));
    record.lastName = NameField(fields, 3);
    record.firstName = NameField(fields, 4);
    // Tells that both name fields are present, not that they are filled; either may still be "?".
    record.hasNames = fields.size() > 4;
    return record;
}

std::string LinkDisplayName(const LinkRecordFields& record) {
    return CapitalizeName(LowerCp1252(record.firstName + " " + record.lastName));
}

UnresolvedList UnresolvedPhotos(Workspace& ws, bool skipStaff) {
    UnresolvedList list;
    const std::vector<std::string> lines =
        ReadTextLines(PhotoLinkPath(ws.settings)).value_or(std::vector<std::string>{});
    // Counted before staff are left out, so the question comes up when the file has no unlinked
    // photo at all. If staff photos are the only ones, the list is empty and nothing is asked.
    long unlinked = 0;
    for (const std::string& line : lines)
        if (ReadLinkRecord(line).link.starts_with('~'))
            ++unlinked;
    if (unlinked == 0) {
        list.resolveNow = Ask(ws.platform, {std::string(kNoUnlinkedText), "Resolved Photos",
                                            MsgButtons::YesNo, MsgIcon::Question, 0}) == MsgAnswer::Yes;
        return list;
    }
    for (const std::string& line : lines) {
        const LinkRecordFields record = ReadLinkRecord(line);
        if (!record.link.starts_with('~'))
            continue;
        if (skipStaff && record.hasGrade && record.grade == "0")
            continue;
        // Family name first, the order PhotoSlotName turns round. The "?" of a missing name keeps
        // the row from ending the window's list early.
        list.rows.push_back({CapitalizeName(LowerCp1252(record.lastName + " " + record.firstName)),
                             record.file, record.link, 0});
    }
    return list;
}

}  // namespace varsen
