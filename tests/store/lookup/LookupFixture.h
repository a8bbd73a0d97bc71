#pragma once
// A working folder for the student lookup: the student file built from
// chosen names (sorted into the file's name order), and the lookup dialogs
// answered by scripts that drive the dialogs' models as their windows do.
#include <algorithm>
#include <deque>
#include <functional>

#include "store/StoreFilesFixture.h"
#include "store/lookup/LookupDialogModels.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/NameOrder.h"

namespace varsen::test {

class ScriptedLookupDialogs : public LookupDialogs {
    // Runs the next script; a dialog without a script left is given up, as
    // its Cancel would.
    template <typename Script, typename Model>
    static auto Next(std::deque<Script>& scripts, Workspace& ws, Model& model) {
        using Outcome = decltype(scripts.front()(ws, model));
        if (scripts.empty())
            return Outcome{};
        Script script = std::move(scripts.front());
        scripts.pop_front();
        return script(ws, model);
    }

public:
    using NameScript = std::function<NameDialogOutcome(Workspace&, NameDialogModel&)>;
    using SpellingScript = std::function<SpellingDialogOutcome(Workspace&, SpellingDialogModel&)>;
    using DuplicateScript = std::function<DuplicateNamesOutcome(Workspace&, DuplicateNamesModel&)>;

    NameDialogOutcome ShowNameDialog(Workspace& ws, NameDialogModel& model) override {
        shown.push_back("name:" + model.Caption());
        return Next(name, ws, model);
    }
    SpellingDialogOutcome ShowSpellCheck(Workspace& ws, SpellingDialogModel& model) override {
        shown.push_back("spelling:" + model.LabelText());
        return Next(spelling, ws, model);
    }
    DuplicateNamesOutcome ShowDuplicateNames(Workspace& ws, DuplicateNamesModel& model) override {
        shown.push_back("duplicates:" + model.Caption());
        return Next(duplicates, ws, model);
    }
    void ShowFoundPhotos(Workspace&, const FoundPhotos& found) override { photos.push_back(found); }
    void ShowLostRecordSearch(Workspace&) override { shown.push_back("lost record search"); }

    std::deque<NameScript> name;
    std::deque<SpellingScript> spelling;
    std::deque<DuplicateScript> duplicates;
    std::vector<std::string> shown;
    std::vector<FoundPhotos> photos;
};

class LookupFixture : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.lookupDialogs = &dialogs;
    }
    // The students in the file's name order, then the end marker.
    void School(std::vector<StudentRecord> students) {
        std::stable_sort(students.begin(), students.end(),
                         [](const StudentRecord& a, const StudentRecord& b) {
                             return CompareNameOrder(a.StudentName(), b.StudentName()) < 0;
                         });
        const long count = static_cast<long>(students.size());
        students.push_back(Marker());
        OpenStudents(students, count);
    }
    long RecordOf(const std::string& number) const {
        for (long n = 1; n <= ws.store.RecordCount; ++n) {
            if (TrimBlanks(OnDisk(n).StudentNumber()) == number)
                return n;
        }
        return 0;
    }

    ScriptedLookupDialogs dialogs;
};

}  // namespace varsen::test
