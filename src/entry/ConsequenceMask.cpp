/*
 * Turns a student's consequence mask into check boxes and back, and stores a changed mask in the
 * current record. ConsequenceMaskBoxes and MaskFromBoxes use the same layout, stage n at index n -
 * 1 and bit n, so they have to change together. SetConsequenceMask repeats the permission check
 * itself and does not depend on MayChangeConsequenceMask having been asked first.
 */
#include "entry/ConsequenceMask.h"

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EncoderSteps.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/records/History.h"
#include "store/rules/HistoryText.h"

namespace varsen {

std::string ConsequenceMaskHelpText() {
    return std::string(
               "The consequence mask determines which stages of consequence this student will be "
               "assigned as he/she receives infractions.") +
           " You may need to turn one or more stages off for some students who either can not or should not" +
           " be assigned to one of your regular stages. Uncheck a box here and click 'Set Mask'" +
           " to set this student's mask." + "\r\r" +
           "If you want to change the mask for every student, Click the 'Consequences' tab in the" +
           " site editor and make a stage inactive, save the change. Then make it active again and save the "
           "change. You will" +
           " be given the option to set that pattern for all students.";
}

std::array<MaskStageBox, kStageCount> ConsequenceMaskBoxes(const Workspace& ws, std::uint8_t mask) {
    std::array<MaskStageBox, kStageCount> boxes;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        MaskStageBox& box = boxes[static_cast<std::size_t>(stage - 1)];
        // Bit 0 is never looked at, as the loop starts at stage 1. A mask of 10 (2 + 8) ticks
        // stages 1 and 3.
        box.ticked = (mask & (1 << stage)) != 0;
        box.caption = GetConsequenceName(ws.site, stage);
        // Only the visibility depends on the title; ticked is still filled in, so a hidden stage
        // keeps its bit when the boxes are turned back into a mask.
        box.visible = !TrimBlanks(box.caption).empty();
    }
    return boxes;
}

std::uint8_t MaskFromBoxes(const std::array<bool, kStageCount>& ticked) {
    int mask = 0;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        if (ticked[static_cast<std::size_t>(stage - 1)])
            mask += 1 << stage;
    }
    // All seven stages ticked give 2 + 4 + ... + 128 = 254, so the sum fits the byte.
    return static_cast<std::uint8_t>(mask);
}

bool MayChangeConsequenceMask(const Workspace& ws) {
    return RouteOfChange(ws, ChangeKind::LocalOnly) != ChangeRoute::Refused;
}

MaskResult SetConsequenceMask(Workspace& ws, std::uint8_t mask) {
    MaskResult result;
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        result.status = MaskStatus::Refused;
        return result;
    }
    StudentRecord& student = ws.store.CurrentStudent;
    // Kept because the setter changes the shared CurrentStudent buffer before the write is known
    // to succeed.
    const std::uint8_t before = student.ConsequenceMask();
    student.SetConsequenceMask(mask);
    if (const int error = WriteCurrentRecord(ws); error != kFileOk) {
        student.SetConsequenceMask(before);
        result.status = MaskStatus::FileError;
        result.fileError = error;
    }
    return result;
}

}  // namespace varsen
