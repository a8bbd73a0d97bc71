#pragma once
// The extension record viewer's state: one student's name and history, the
// extension record shown beside it, the record its link leads to, the scan
// position and the bookmark. It only reads the record files; the window
// shows what it holds.
#include <optional>
#include <set>
#include <string>

#include "store/records/HistoryWalk.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct StoreState;

// An extension record as the viewer shows it: its 128 characters in 16
// groups of 8, each followed by a blank; control characters show as blanks.
std::string ExtensionGroups(std::string_view record);

// The record number the first link cell of `cells` names, or 0.
long FirstLinkTarget(std::string_view cells);

struct ShownExtension {
    long record = 0;    // 0: nothing shown
    std::string text;   // ExtensionGroups of the record
    std::string owner;  // the owner's name part, with a damage note
};

class ExtensionViewer {
public:
    explicit ExtensionViewer(const StoreState& store) : store_(store) {}

    // Shows the student and the extension record its history links to.
    void OpenStudent(const StudentRecord& student);

    void Plus();      // the record after the shown one
    void Minus();     // the record before it, never below 1
    void Last();      // the last used record, as record 1 counts it
    void Trace();     // the record the shown one links to
    void Preview();   // the shown record's link into the preview; cleared when it has none
    void Bookmark();  // keeps the shown record, or goes back to the kept one
    void Scan();      // the next student, after the scan position, whose history links

    const std::string& Name() const { return name_; }
    const std::string& History() const { return history_; }
    const ShownExtension& Shown() const { return shown_; }
    const ShownExtension& Linked() const { return linked_; }
    long ScanPointer() const { return scanPointer_; }
    // The bookmark's caption: "Bookmark", or the kept record's number.
    std::string BookmarkCaption() const;
    // Why the last action showed nothing new; empty when it did.
    const std::string& Notice() const { return notice_; }
    HistoryWalkEnd LinkProblem() const { return problem_; }

private:
    // Every action starts with no notice.
    void Begin();
    // Checks a link's target: 2 to the last used record, and not met before
    // while tracing the same chain. Sets the notice when it is refused.
    bool LinkAllowed(long target);
    void ShowRecord(long record, ShownExtension& into);
    void ShowStudent(const StudentRecord& student);
    void StartChain(long record);

    const StoreState& store_;
    std::string name_;
    std::string history_;
    ShownExtension shown_;
    ShownExtension linked_;
    long scanPointer_ = 0;
    std::optional<long> bookmark_;
    std::string notice_;
    HistoryWalkEnd problem_ = HistoryWalkEnd::Complete;
    std::set<long> chain_;  // records met while tracing from the last one shown by other means
};

}  // namespace varsen
