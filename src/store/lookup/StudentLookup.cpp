#include "store/lookup/StudentLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/LookupDialogModels.h"
#include "store/opening/NameOrder.h"
#include "store/opening/RecordLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/Names.h"
#include "store/records/StudentAppend.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

constexpr std::string_view kNumberPrefix = "vrs";
// The mark of a lookup the user stopped from the import form of the
// spelling dialog.
constexpr std::string_view kCancelled = "cancel";
constexpr std::string_view kNoNameText = "No name was entered";
const std::string kNotFoundTitle = "Sorry ..." + std::string(21, ' ');

// The name field of record n, read in place: valid until the student file is
// next written, so a caller that writes first takes a copy.
std::string_view NameFieldAt(const Workspace& ws, long n) {
    return ws.store.students.View(n).substr(0, kStudentNameWidth);
}

// The field holds a student whose trimmed name, lower-cased, is `lowerText`.
bool NamesStudent(std::string_view field, std::string_view lowerText) {
    return IsStudentName(field) && LowerCp1252(TrimBlanks(field)) == lowerText;
}

// The pass over every record that backs up the halving search.
long LinearNameSearch(const Workspace& ws, std::string_view lowerText) {
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        if (NamesStudent(NameFieldAt(ws, n), lowerText))
            return n;
    }
    return 0;
}

// The leading numeric value of a text as the input box's number test reads
// it: blanks skipped, a sign, digits, a decimal part and an exponent; 0 when
// the text does not begin with a number.
double LeadingValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string number;
    auto digits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            number += text[i++];
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number += text[i++];
    digits();
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        digits();
    }
    if (number.find_first_of("0123456789") == std::string::npos)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exponent += text[j++];
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                exponent += text[j++];
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

// A student with the same name stands right after or right before record n.
bool HasNamesake(const Workspace& ws, long n) {
    const std::string_view name = NameFieldAt(ws, n);
    auto same = [&](long m) {
        const std::string_view other = NameFieldAt(ws, m);
        return IsStudentName(other) && SameStudentName(other, name);
    };
    return (n < ws.store.RecordCount && same(n + 1)) || (n > 1 && same(n - 1));
}

// The completion of a lookup that landed on record `found` with `nameWork`
// (stored order, or a tagged name): the choice among students of the same
// name, then the names handed back.
StudentLookup Complete(Workspace& ws, long found, std::string nameWork, const LookupOptions& options,
                       bool byNumber) {
    LookupState& lookup = ws.lookup;
    MakeCurrent(ws.store, found);
    // A student typed by number is the one meant, whoever shares the name.
    if (!options.shutDown && !byNumber) {
        if (lookup.DupeCheckOn) {
            lookup.DupeCheckOn = false;
        } else if (HasNamesake(ws, found)) {
            lookup.DupeCheckOn = true;
            DuplicateNamesModel model(ws, found);
            const DuplicateNamesOutcome chosen = ws.LookupWindows().ShowDuplicateNames(ws, model);
            if (!chosen.chosen || chosen.recordNumber < 1 || chosen.recordNumber > ws.store.RecordCount) {
                lookup.NameToCheck = std::string(kNoStudent);
                return {};
            }
            found = chosen.recordNumber;
            MakeCurrent(ws.store, found);
            nameWork = chosen.name;
        }
    }
    StudentLookup result;
    result.found = true;
    result.recordNumber = found;
    result.NameChoice = nameWork;
    result.displayName = nameWork.find(' ') != std::string::npos ? NameToFirstLast(nameWork) : nameWork;
    lookup.NameToCheck = result.displayName;
    return result;
}

StudentLookup FindByNumber(Workspace& ws, std::string_view number, const LookupOptions& options) {
    const long found = FindRecordByNumber(ws, number);
    if (found == 0) {
        ws.lookup.NameToCheck = std::string(kNoStudent);
        // Not left pointing past the students: a write to the current record
        // must never land on the end marker.
        ws.store.CurrentRecordNumber = 0;
        return {};
    }
    return Complete(ws, found, std::string(NameFieldAt(ws, found)), options, true);
}

// A placeholder record named `name`, put just before the end marker and made
// current. Its fields other than the ones set here come from the end marker.
StudentLookup MakePlaceholder(Workspace& ws, const std::string& name) {
    StoreState& store = ws.store;
    RecordFile& file = store.students;
    StudentRecord record(file.Read(store.RecordCount + 1));
    record.SetStudentName(name);
    record.SetGradeCode(kPlaceholderGrade);
    record.SetFlags("W");
    record.SetEthnicCode("");
    record.SetHistory(std::string(kHistoryLength, '/'));
    if (AppendStudentRecord(store, record) != kFileOk)
        return {};
    long n = store.RecordCount;
    MakeCurrent(store, n, record);
    TestAlpha(ws, n);
    store.CurrentRecordNumber = n;

    StudentLookup result;
    result.found = true;
    result.recordNumber = n;
    result.NameChoice = name;
    result.displayName = name;
    return result;
}

}  // namespace

std::string NameWorkOf(const Workspace& ws) {
    return NameToFirstLast(ws.store.CurrentStudent.StudentName());
}

bool RenameCurrentStudent(Workspace& ws, const std::string& newName) {
    StoreState& store = ws.store;
    const StudentRecord old(store.students.Read(store.CurrentRecordNumber));
    // The exceptions line, the new name and the move into name order are one
    // change (or part of the change open around it, with its requests).
    JournalledChange change(ws, "Name change: " + TrimBlanks(old.StudentName()) + " renamed");
    change.Append(kExceptionsFile, {ExceptionLineText(ws.dates.dj, old, TodayWithoutCode(ws))});
    StudentRecord renamed = old;
    renamed.SetStudentName(newName);
    int error = store.students.Write(store.CurrentRecordNumber, renamed.Bytes());
    long n = store.CurrentRecordNumber;
    if (error == kFileOk) {
        TestAlpha(ws, n);
        error = change.Commit();
    }
    if (error != kFileOk) {
        Tell(ws.platform,
             "The spelling was not changed: the student file could not be written (" +
                 change.ErrorText(error) + ").",
             std::string(kFileErrorTitle), MsgIcon::Exclamation);
        return false;
    }
    store.CurrentRecordNumber = n;
    return true;
}

namespace {

// The name that a nested lookup's student, now current, completes the outer
// lookup with: its stored name as the record holds it now (a display name
// swapped back would turn "Mary Ann Lane" into "Ann Lane Mary"), tagged again
// when the duplicate-names dialog tagged it.
std::string NameOfNestedResult(const Workspace& ws, const StudentLookup& inner) {
    const StudentRecord& current = ws.store.CurrentStudent;
    const std::string stored = TrimBlanks(current.StudentName());
    if (ParseTaggedName(inner.displayName))
        return TaggedName(current.StudentNumber(), NameToFirstLast(stored));
    return stored;
}

// The fallbacks after the halving search missed. Either ends the lookup with
// its result, or leaves the student's record in `found` and the name to
// complete with in `nameWork`.
std::optional<StudentLookup> Fallbacks(Workspace& ws, std::string& nameWork, long& found,
                                       const LookupOptions& options) {
    StoreState& store = ws.store;
    LookupState& lookup = ws.lookup;
    if (nameWork.starts_with(kPlaceholderPrefix))
        return MakePlaceholder(ws, nameWork);

    const std::string lowerText = LowerCp1252(nameWork);
    if ((found = LinearNameSearch(ws, lowerText)) != 0)
        return std::nullopt;

    const SafeNetResult restored =
        CheckSafeNet(ws, nameWork, {options.dataCheck, false}, StoreRecordSearch());
    if (restored.Restored() && store.CurrentRecordNumber != 0 &&
        SameStudentName(store.CurrentStudent.StudentName(), nameWork)) {
        found = store.CurrentRecordNumber;
        return std::nullopt;
    }

    lookup.SavedRecordNumber = store.RecordCount + 1;
    for (long n = 1; n <= store.RecordCount; ++n) {
        if (LowerCp1252(NameFieldAt(ws, n)) > lowerText) {
            lookup.SavedRecordNumber = n;
            break;
        }
    }
    if (options.dataCheck) {
        store.CurrentRecordNumber = 0;
        return StudentLookup{};
    }

    ws.platform.prompter->Beep();
    SpellingDialogModel model(ws, nameWork);
    const SpellingDialogOutcome outcome = ws.LookupWindows().ShowSpellCheck(ws, model);
    switch (outcome.action) {
        case SpellingAction::Cancel:
            store.CurrentRecordNumber = 0;
            return StudentLookup{};
        case SpellingAction::ImportCancel: {
            StudentLookup stopped;
            stopped.cancelled = true;
            stopped.NameChoice = std::string(kCancelled);
            return stopped;
        }
        case SpellingAction::TryHarder:
            if (store.CurrentRecordNumber != 0)
                lookup.NameToCheck = std::string(kNoStudent);
            ws.LookupWindows().ShowLostRecordSearch(ws);
            return StudentLookup{};
        case SpellingAction::ReEnter: {
            StudentLookup again = AskForStudent(ws, outcome.reEnterTitle);
            if (!again.found)
                return again;
            found = again.recordNumber;
            nameWork = NameOfNestedResult(ws, again);
            return std::nullopt;
        }
        case SpellingAction::Ok: {
            StudentLookup chosen = FindStudentByName(ws, outcome.chosenName, options);
            if (!chosen.found)
                return chosen;
            // Only a student actually found is ever renamed.
            if (!outcome.newSpelling.empty())
                RenameCurrentStudent(ws, outcome.newSpelling);
            found = store.CurrentRecordNumber;
            nameWork = NameOfNestedResult(ws, chosen);
            return std::nullopt;
        }
    }
    return StudentLookup{};
}

// A typed name ("Ruth Lane" or "Lane, Ruth") in stored order, looked up.
StudentLookup SearchTypedName(Workspace& ws, std::string_view typed) {
    const std::string nameWork =
        typed.find(',') != std::string_view::npos ? RemoveFirstComma(typed) : NameToFirstLast(typed);
    return FindStudentByName(ws, CapitalizeName(nameWork));
}

// "Last name" of the name dialog: a search text that no student has, sorting
// just before the family named by `word`, so that the spelling dialog opens
// on that family's first student.
StudentLookup LookUpFamilyName(Workspace& ws, const std::string& word) {
    const std::string searchText = NameToFirstLast(CapitalizeName("* " + word));
    StudentLookup result = FindStudentByName(ws, searchText);
    ws.Timers().StopNetworkTimers();
    return result;
}

}  // namespace

NameProbe HalvingNameSearch(Workspace& ws, std::string_view searchText) {
    const long count = ws.store.RecordCount;
    const std::string lowerText = LowerCp1252(searchText);
    long step = 1;
    while (step < count)
        step *= 2;
    long probe = step;
    for (;;) {
        probe = std::max(1L, std::min(probe, count));
        const std::string_view field = NameFieldAt(ws, probe);
        step /= 2;
        if (NamesStudent(field, lowerText))
            return {probe, probe};
        if (step == 0)
            return {0, probe};
        if (lowerText < LowerCp1252(field)) {
            probe -= step;
        } else {
            probe += step;
        }
    }
}

long FindStudentNameQuietly(Workspace& ws, std::string_view name) {
    const std::string text = TrimBlanks(name);
    if (text.empty())
        return 0;
    if (const NameProbe probe = HalvingNameSearch(ws, text); probe.found != 0)
        return probe.found;
    return LinearNameSearch(ws, LowerCp1252(text));
}

RecordSearch StoreRecordSearch() {
    RecordSearch search;
    search.checkOrder = [](Workspace& ws) { CheckOrder(ws); };
    search.findByNumber = [](Workspace& ws, const std::string& number) {
        return FindRecordByNumber(ws, number);
    };
    search.findByName = [](Workspace& ws, const std::string& name) {
        return FindStudentNameQuietly(ws, name);
    };
    return search;
}

StudentLookup FindStudentByName(Workspace& ws, std::string_view text, const LookupOptions& options) {
    StoreState& store = ws.store;
    if (!options.shutDown && store.RecordAddedFlag)
        CheckOrder(ws);
    ws.lookup.DupeCheckOn = false;
    ws.Timers().StopNetworkTimers();

    if (text.empty()) {
        Tell(ws.platform, std::string(kNoNameText), std::string(kNoticeTitle), MsgIcon::None);
        return {};
    }
    if (text.find(' ') == std::string_view::npos)
        return FindByNumber(ws, text, options);

    std::string nameWork = RemoveFirstComma(CapitalizeName(text));
    const NameProbe probe = HalvingNameSearch(ws, nameWork);
    ws.lookup.SavedRecordNumber = probe.lastProbe;
    long found = probe.found;
    if (found == 0) {
        if (std::optional<StudentLookup> ended = Fallbacks(ws, nameWork, found, options))
            return *ended;
    }
    return Complete(ws, found, nameWork, options, false);
}

bool IsStudentNumberAnswer(std::string_view answer) {
    if (answer.starts_with(kNumberPrefix))
        return true;
    return std::nearbyint(LeadingValue(answer)) != 0;
}

std::optional<std::string> AskStudentAnswer(Workspace& ws, const std::string& title) {
    ws.Timers().StopNetworkTimers();
    const std::string& offered = ws.lookup.NameToCheck;
    std::optional<std::string> answer = AskText(
        ws.platform, {std::string(kStudentPrompt), title, offered == kNoStudent ? std::string() : offered});
    if (!answer || TrimBlanks(*answer).empty())
        return std::nullopt;
    return answer;
}

StudentLookup LookUpAnswer(Workspace& ws, std::string_view answer) {
    if (IsStudentNumberAnswer(answer)) {
        const std::string number = UpperAscii(answer);
        const long found = FindRecordByNumber(ws, number);
        if (found == 0) {
            Tell(ws.platform, "Student " + number + " not found", kNotFoundTitle, MsgIcon::Exclamation);
            return {};
        }
        MakeCurrent(ws.store, found);
        StudentLookup result;
        result.found = true;
        result.recordNumber = found;
        result.NameChoice = number;
        result.displayName = NameToFirstLast(ws.store.CurrentStudent.StudentName());
        return result;
    }
    const std::string typed = TrimBlanks(answer);
    if (typed.find(' ') == std::string::npos)
        return AskAboutUnknownName(ws, typed);
    return SearchTypedName(ws, typed);
}

StudentLookup AskForStudent(Workspace& ws, const std::string& title) {
    const std::optional<std::string> answer = AskStudentAnswer(ws, title);
    if (!answer)
        return {};
    return LookUpAnswer(ws, *answer);
}

StudentLookup AskAboutUnknownName(Workspace& ws, const std::string& word) {
    DoubleBeep(ws.platform);
    NameDialogModel model(word);
    NameDialogOutcome outcome = ws.LookupWindows().ShowNameDialog(ws, model);
    switch (outcome.action) {
        case NameDialogAction::Cancel:
            return {};
        case NameDialogAction::ShowPhotos:
            ws.LookupWindows().ShowFoundPhotos(ws, FoundPhotosFor(ws, outcome));
            return {};
        case NameDialogAction::Found:
            // The student the re-entered answer found is current already.
            return outcome.found;
        case NameDialogAction::LastName:
            return LookUpFamilyName(ws, outcome.name);
        case NameDialogAction::Chosen:
            // The entry was read from this record; its stored name finds it
            // whatever the number of words in it.
            if (outcome.record >= 1 && outcome.record <= ws.store.RecordCount) {
                const std::string stored = TrimBlanks(NameFieldAt(ws, outcome.record));
                if (stored.find(' ') != std::string::npos &&
                    LowerCp1252(NameToFirstLast(stored)) == outcome.name)
                    return FindStudentByName(ws, stored);
            }
            return SearchTypedName(ws, outcome.name);
    }
    return {};
}

}  // namespace varsen
