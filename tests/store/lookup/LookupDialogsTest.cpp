/*
 * Runs the lookup's spelling and name dialogs through their models, with no window. A test queues
 * a script, then calls FindStudentByName or AskForStudent; when the lookup opens a dialog, the
 * fixture takes the next script, lets it press the model's buttons and hands the returned outcome
 * back to the lookup. The test then compares the result with the workspace and the files on disk.
 * Scripts, typed inputs and message answers must be queued before the step that uses them, and the
 * workspace carries state such as NameToCheck from one lookup to the next.
 */
#include <gtest/gtest.h>

#include "store/formats/Exceptions.h"
#include "store/lookup/LookupFixture.h"
#include "store/records/Names.h"

namespace varsen {
namespace {

using test::LookupFixture;

class SpellingDialog : public LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        // Record numbers follow from the sort: Adams Amy 1, Lane Ruth 2, Moss Tom 3, Zoe Ann 4,
        // the placeholder Zyyy Hold 5, then the end marker 6.
        School({Student("Adams Amy", "A1"), Student("Lane Ruth", "L1"), Student("Moss Tom", "T1"),
                Student("Zoe Ann", "Z1"), Student("Zyyy Hold")});
    }
};

TEST_F(SpellingDialog, UpdateWritesOneExceptionsLineThenRenamesAndResorts) {
    // Taken before the lookup, because the rename changes record 2 and moves it; the exceptions
    // line is made from the old spelling.
    const StudentRecord old = OnDisk(2);
    // One answer for each Ok in the script: Cancel refuses the first rename, Ok lets the second go
    // through.
    fakes.prompter.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    dialogs.spelling.push_back([&](Workspace& w, SpellingDialogModel& m) {
        EXPECT_EQ(m.LabelText(), "Check the Spelling of Zane, Ruth");
        EXPECT_EQ(m.UpdateCaption(), "Update the spelling to: Zane, Ruth");
        EXPECT_EQ(m.ComboText(), "Zoe, Ann");  // where the name would stand
        // Neither the placeholder Zyyy Hold nor the end marker is listed.
        EXPECT_EQ(m.ComboList(),
                  (std::vector<std::string>{"Adams, Amy", "Lane, Ruth", "Moss, Tom", "Zoe, Ann"}));
        EXPECT_EQ(w.lookup.NameToCheck, "Zane, Ruth");
        // Refused: the dialog stays open and nothing is written.
        EXPECT_FALSE(m.Ok(w, "Lane, Ruth ", true));
        EXPECT_FALSE(std::filesystem::exists(dir / "exceptions.tmp"));
        // With true, Ok renames the chosen student to the name that was typed; other scripts pass
        // false to take the student as is. A refused Ok gives no outcome, so this dereference
        // depends on the second queued answer.
        return *m.Ok(w, "Lane, Ruth ", true);
    });
    const StudentLookup r = FindStudentByName(ws, "zane ruth");

    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    const MessageRequest& confirm = fakes.prompter.messages[0];
    EXPECT_EQ(
        confirm.text,
        "You are about to change the spelling of: Lane, Ruth to Zane, Ruth. Are you sure this is what you "
        "want to do?");
    EXPECT_EQ(confirm.title, "ARE YOU SURE?");
    EXPECT_EQ(confirm.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(confirm.icon, MsgIcon::Question);

    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.displayName, "Ruth Zane");
    EXPECT_EQ(ws.lookup.NameToCheck, "Ruth Zane");
    // Zane sorts between Moss and Zoe, so Moss Tom moves up to record 2 and the renamed student
    // lands on 3.
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Adams Amy", "Moss Tom", "Zane Ruth", "Zoe Ann",
                                                       "Zyyy Hold", "zzz zzz"}));
    EXPECT_EQ(r.recordNumber, 3);
    // The student number shows that the whole record moved, not only its name.
    EXPECT_EQ(TrimBlanks(OnDisk(3).StudentNumber()), "L1");
    EXPECT_EQ(Lines("exceptions.tmp"), std::vector<std::string>{ExceptionLineText(ws.dates.dj, old)});
}

// A name that sorts after every student would stand at the end marker: the
// nearest student before it is offered instead, never the marker or a
// placeholder, and OK on it finds that student.
TEST_F(SpellingDialog, ANameAfterEveryStudentOffersTheLastStudent) {
    // Zzyzx sorts after Zyyy Hold at 5 and before zzz zzz at 6; the offer steps back over the
    // placeholder to Zoe Ann at 4.
    dialogs.spelling.push_back([](Workspace& w, SpellingDialogModel& m) {
        EXPECT_EQ(m.LabelText(), "Check the Spelling of Zzyzx, Aaron");
        EXPECT_EQ(m.ComboText(), "Zoe, Ann");
        EXPECT_EQ(m.ComboList().back(), "Zoe, Ann");
        return *m.Ok(w, m.ComboText(), false);
    });
    const StudentLookup r = FindStudentByName(ws, "Zzyzx Aaron");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.displayName, "Ann Zoe");
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"spelling:Check the Spelling of Zzyzx, Aaron"});
}

TEST_F(SpellingDialog, ReEnterCancelAndImportMode) {
    dialogs.spelling.push_back([](Workspace&, SpellingDialogModel& m) {
        EXPECT_FALSE(m.ImportMode());
        EXPECT_EQ(m.CancelCaption(), "Cancel");
        return m.ReEnter();
    });
    // Queued for the prompt that ReEnter leads to; its answer is looked up in place of the
    // misspelled name.
    fakes.prompter.inputs.push_back("tom moss");  // typed given name first
    const StudentLookup again = FindStudentByName(ws, "Lain, Ruth");
    ASSERT_TRUE(again.found);
    EXPECT_EQ(again.recordNumber, 3);
    EXPECT_EQ(again.displayName, "Tom Moss");
    EXPECT_EQ(fakes.prompter.prompts.back().title, "Re-enter the name for   Lain Ruth");
    EXPECT_EQ(fakes.prompter.prompts.back().defaultText, "Lain, Ruth");

    // Cancel: no student, no current record; the name not found is offered next.
    EXPECT_FALSE(FindStudentByName(ws, "Lain Ruth").found);
    // The one script is used up, so the fixture returned a default outcome, which the lookup takes
    // as Cancel.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(ws.lookup.NameToCheck, "Lain, Ruth");

    dialogs.spelling.push_back([](Workspace&, SpellingDialogModel& m) { return m.TryHarder(); });
    EXPECT_FALSE(FindStudentByName(ws, "Lain Ruth").found);
    EXPECT_EQ(dialogs.shown.back(), "lost record search");

    ws.lookup.ImportMode = true;
    dialogs.spelling.push_back([](Workspace& w, SpellingDialogModel& m) {
        EXPECT_EQ(m.Caption(), "The Wizard couldn't find this student:");
        EXPECT_EQ(m.CancelCaption(), "Skip");
        // No student is offered for the line, and OK takes none.
        EXPECT_EQ(m.ComboText(), "");
        EXPECT_FALSE(m.Ok(w, "", false));
        return m.ImportCancel();
    });
    // Set beforehand to tell the two ways out apart: Cancel above left the current record at 0,
    // while ImportCancel must keep this 2 and report cancelled.
    ws.store.CurrentRecordNumber = 2;
    const StudentLookup stopped = FindStudentByName(ws, "Lain Ruth");
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.found);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 2);
}

class NameDialog : public LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        ws.settings.Photos = true;
        // Sorted, these are Annan 1, Mary Ann Lane 2, Ruth Lane 3, Price 4, Zyyy Hall 5 and Annie
        // Zzan 6. Annie stands behind the placeholder, where the scan no longer looks, though her
        // name contains "an".
        School({Student("Annan Kofi", "K1"), Student("Lane Ruth", "L1"), Student("Lane Mary Ann", "L2"),
                Student("Price Anna", "P1"), Student("Zyyy Hall"), Student("Zzan Annie", "Z1")});
    }
    // The name dialog's "First Name" for `word`, checked as the window shows it.
    static std::vector<std::string> Scan(Workspace& w, NameDialogModel& m) {
        m.FirstName(w);
        return m.Entries();
    }
};

TEST_F(NameDialog, FirstNameScanStopsAtPlaceholdersAndFindsTheChosenEntry) {
    dialogs.name.push_back([](Workspace& w, NameDialogModel& m) {
        EXPECT_EQ(m.Caption(), "Tell me more about \"AN\"");
        EXPECT_FALSE(m.View().listVisible);
        // The word matches anywhere in a name, not only at its start: Annan, Ann, Lane and Anna
        // all contain "an".
        EXPECT_EQ(Scan(w, m), (std::vector<std::string>{"kofi annan", "mary ann lane", "ruth lane",
                                                        "anna price"}));  // not "annie zzan"
        EXPECT_EQ(m.Caption(), "Searching for \"an\"");
        EXPECT_TRUE(m.View().okVisible);
        EXPECT_FALSE(m.View().firstNameEnabled);
        EXPECT_TRUE(m.View().photosVisible && m.View().photosEnabled);
        EXPECT_EQ(m.View().defaultButton, NameDialogDefault::Ok);
        // Entries count from 0, so 1 is "mary ann lane", record 2.
        return m.Choose(1);
    });
    fakes.prompter.inputs.push_back("AN");
    const StudentLookup r = AskForStudent(ws, "View Student Record");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.displayName, "Mary Ann Lane");
    EXPECT_EQ(TrimBlanks(OnDisk(r.recordNumber).StudentNumber()), "L2");
    EXPECT_EQ(dialogs.shown.size(), 1u);  // found without the spelling dialog

    dialogs.name.push_back([](Workspace& w, NameDialogModel& m) {
        EXPECT_TRUE(Scan(w, m).empty());
        // With nothing found, the default button is ReEnter and First Name can be pressed again;
        // after a scan with hits it is disabled and Ok is the default.
        EXPECT_EQ(m.View().defaultButton, NameDialogDefault::ReEnter);
        EXPECT_TRUE(m.View().firstNameEnabled);
        return m.Cancel();
    });
    fakes.prompter.inputs.push_back("qq");
    EXPECT_FALSE(AskForStudent(ws, "View Student Record").found);
}

TEST_F(NameDialog, ShowPhotosHandsTheFoundStudentsOver) {
    dialogs.name.push_back([](Workspace& w, NameDialogModel& m) {
        Scan(w, m);
        return m.ShowPhotos();
    });
    fakes.prompter.inputs.push_back("lane");
    // Handing over the photos picks no student, so the lookup itself reports none found.
    EXPECT_FALSE(AskForStudent(ws, "View Student Record").found);
    ASSERT_EQ(dialogs.photos.size(), 1u);
    const FoundPhotos& photos = dialogs.photos[0];
    EXPECT_EQ(photos.caption, "2 Found While Searching for \"lane\"");
    ASSERT_EQ(photos.rows.size(), 2u);
    EXPECT_EQ(photos.rows[0].studentName, OnDisk(2).StudentName());
    EXPECT_EQ(photos.rows[1].studentNumber, OnDisk(3).StudentNumber());
}

TEST_F(NameDialog, LastNameListsTheFamilyAndReEnterTakesANewWord) {
    dialogs.name.push_back([](Workspace&, NameDialogModel& m) { return m.LastName(); });
    dialogs.spelling.push_back([](Workspace& w, SpellingDialogModel& m) {
        // LastName leads on to the spelling dialog, with a star in place of the unknown given
        // name.
        EXPECT_EQ(m.LabelText(), "Check the Spelling of Lane, *");
        EXPECT_EQ(m.ComboText(), "Lane, Mary Ann");  // the family's first student
        return *m.Ok(w, m.ComboText(), false);
    });
    fakes.prompter.inputs.push_back("lane");
    const StudentLookup family = AskForStudent(ws, "View Student Record");
    ASSERT_TRUE(family.found);
    EXPECT_EQ(family.displayName, "Mary Ann Lane");

    // A single word re-entered becomes the open dialog's word.
    dialogs.name.push_back([&](Workspace& w, NameDialogModel& m) {
        // Beeps made before this point are already counted, so the check below looks at the
        // difference only.
        const int beeps = fakes.prompter.beeps;
        fakes.prompter.inputs.push_back("price");
        EXPECT_FALSE(m.ReEnter(w));
        EXPECT_EQ(m.Caption(), "Tell me more about \"price\"");
        EXPECT_EQ(fakes.prompter.beeps, beeps + 2);
        EXPECT_EQ(Scan(w, m), std::vector<std::string>{"anna price"});
        // A full name re-entered closes the dialog with its student.
        fakes.prompter.inputs.push_back("ruth lane");
        std::optional<NameDialogOutcome> found = m.ReEnter(w);
        EXPECT_EQ(fakes.prompter.prompts.back().title, "Re-enter the student name ");
        return found.value_or(m.Cancel());
    });
    fakes.prompter.inputs.push_back("pryce");
    const StudentLookup r = AskForStudent(ws, "View Student Record");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.displayName, "Ruth Lane");
}

}  // namespace
}  // namespace varsen
