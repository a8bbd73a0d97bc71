#pragma once
// Ann Baker (1001), Mary Ann Lane (1002) and Theo Moss (1003) on a
// workstation that does not share (its changes are kept here), the staff
// "abc" (key ab) and "def" (key cd), every grade, the spelling dialog answered by scripts,
// and an import file written by the test.
#include <filesystem>
#include <string>
#include <vector>

#include "entry/EncoderFixture.h"
#include "maintenance/ImportData.h"
#include "store/lookup/LookupFixture.h"

namespace varsen::test {

class ImportFixture : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.GradeSpan = "K123456789ABC";
        ws.paths.UserId = "u1";
        ws.requests = &requests;
        ws.lookupDialogs = &dialogs;
    }
    std::filesystem::path File(const std::string& text) {
        dir.Write("in.csv", text);
        return dir / "in.csv";
    }
    static ImportMapping Mapping(const std::string& letters, const std::string& ticks) {
        ImportMapping mapping;
        const std::string roles = "lfpgnraesd";
        for (std::size_t i = 0; i < letters.size(); ++i) {
            mapping.roles.push_back(static_cast<ImportRole>(roles.find(letters[i])));
            mapping.ticked.push_back(ticks[i] == 'x');
        }
        return mapping;
    }
    // The spelling dialog answered with Skip, or with the import's Cancel.
    void Skip() {
        dialogs.spelling.push_back([](Workspace&, SpellingDialogModel&) { return SpellingDialogOutcome{}; });
    }
    void StopThere() {
        dialogs.spelling.push_back([](Workspace&, SpellingDialogModel& model) {
            EXPECT_EQ(model.CancelCaption(), "Skip");
            return model.ImportCancel();
        });
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const MessageRequest& m : fakes.prompter.messages)
            texts.push_back(m.text);
        return texts;
    }

    RecordingRequests requests;
    ScriptedLookupDialogs dialogs;
};

}  // namespace varsen::test
