#pragma once
// A student's consequence mask: the stages 1 to 7 this student may be given,
// bit d for stage d, stored as one character of the student record. The
// stage engine caps the student's stage with it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/WorkFiles.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kMaskInitialCaption = "Set Credit Mask";
inline constexpr std::string_view kMaskCaptionPrefix = "Consequence Mask for ";
inline constexpr std::string_view kUnusedStepCaption = "[This step is not used]";
inline constexpr std::string_view kResetMarksCaption = " Reset Set Marks";
inline constexpr std::string_view kResetMaskCaption = "Reset Mask";
inline constexpr std::string_view kSetMaskCaption = "Set Mask";
inline constexpr std::string_view kMaskCancelCaption = "Cancel ";
inline constexpr std::string_view kMaskHelpFrameCaption = "Help: ";
// The help label: the mask, then (after two carriage returns) the site-wide way.
std::string ConsequenceMaskHelpText();

// One stage's check box: ticked when the mask holds the stage, captioned with
// the stage's title, hidden when the site gives the stage no title.
struct MaskStageBox {
    bool ticked = false;
    std::string caption;
    bool visible = false;
};
// Boxes for stages 1 to 7 (index 0 is stage 1).
std::array<MaskStageBox, kStageCount> ConsequenceMaskBoxes(const Workspace& ws, std::uint8_t mask);

// The mask of the ticked boxes: the sum of 2^i over each ticked stage i.
// A hidden box keeps the state it was given, so the stage it stands for
// stays as it was. Bit 0 is never set.
std::uint8_t MaskFromBoxes(const std::array<bool, kStageCount>& ticked);

// A workstation that keeps its own changes (the publisher, one that does not
// share, a network-down launch) may change a student's mask. No request
// carries a mask to the publisher, so on any other sharing workstation the
// change could only ever stay here.
bool MayChangeConsequenceMask(const Workspace& ws);

enum class MaskStatus {
    Set,        // ConsequenceMask holds the new mask and the record was written
    Refused,    // the workstation may not change it; the user was told; nothing changed
    FileError,  // the record could not be written; the buffer keeps the old mask
};
struct MaskResult {
    MaskStatus status = MaskStatus::Set;
    int fileError = 0;
};

// "Set Mask": stores `mask` as CurrentStudent's ConsequenceMask and writes
// the record at CurrentRecordNumber. The site's own stage sets
// (StageMaskWork, AutoStageMask, DefaultStageMask) are not touched.
MaskResult SetConsequenceMask(Workspace& ws, std::uint8_t mask);

}  // namespace varsen
