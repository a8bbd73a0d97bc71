/*
 * Collects the student numbers of the listed members and puts them into the hand-over file, either
 * after the numbers already there or in place of them, as the user answers. The result carries
 * what was handed over and who was passed over, and the second function turns those names into the
 * closing question. The file is written in one step at the end, so each earlier return leaves it
 * untouched.
 */
#include "groups/SlipMakerHandOver.h"

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "groups/MemberList.h"
#include "store/Workspace.h"

namespace varsen {

HandOverResult HandOverToSlipMaker(Workspace& ws, const std::vector<HandOverMember>& members) {
    HandOverResult result;
    std::vector<std::string> numbers;
    for (const HandOverMember& member : members) {
        if (TrimBlanks(member.studentNumber).empty())
            result.skipped.push_back(member.displayName);
        else
            numbers.push_back(member.studentNumber);
    }
    if (numbers.empty()) {
        Tell(ws.platform, std::string(kNoMembersToExport), "VRS", MsgIcon::Exclamation);
        // Nothing was handed over, so the message shown here stands alone and no names are passed
        // on.
        result.skipped.clear();
        return result;
    }

    const std::filesystem::path file = ws.WorkFile(kGroupExportFile);
    std::vector<std::string> lines;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        const MsgAnswer add =
            Ask(ws.platform, {std::string(kAddToExportQuestion), std::string(kHandOverTitle),
                              MsgButtons::YesNo, MsgIcon::Question, 0});
        if (add == MsgAnswer::Yes) {
            std::optional<std::vector<std::string>> old = ReadTextLines(file);
            if (!old) {
                Tell(ws.platform, "The file " + ShownName(file.string()) + " could not be read.",
                     std::string(kHandOverTitle), MsgIcon::Exclamation);
                // Stopping here keeps an unreadable file from being replaced by the new numbers
                // alone.
                return result;
            }
            lines = std::move(*old);
        }
    }
    // Without a Yes above, lines is still empty and the file starts afresh. Numbers already in the
    // file are added again, not merged.
    lines.insert(lines.end(), numbers.begin(), numbers.end());
    // Rewritten whole through a temporary file: a failed write leaves the
    // earlier hand-over as it was.
    if (const int error = WriteTextFileAtomic(file, lines); error != 0) {
        Tell(ws.platform,
             "The file " + ShownName(file.string()) + " could not be written: " + FileErrorText(error),
             std::string(kHandOverTitle), MsgIcon::Exclamation);
        return result;
    }
    result.written = true;
    result.handedOver = static_cast<int>(numbers.size());
    return result;
}

std::string ProceedToSlipMakerQuestion(const HandOverResult& result) {
    if (result.skipped.empty())
        return std::string(kProceedToSlipMakerQuestion);
    std::string text = "These students have no student number and were not sent to the Slip Maker:\n";
    for (const std::string& name : result.skipped)
        text += "    " + name + "\n";
    return text + "\n" + std::string(kProceedToSlipMakerQuestion);
}

}  // namespace varsen
