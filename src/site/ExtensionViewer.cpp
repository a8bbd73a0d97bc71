/*
 * Steps through the extension records and follows the links between them. Each action first clears
 * the last notice, then works out a record number, and ShowRecord turns that record into text. A
 * link must pass LinkAllowed, which tests its target against the range in use and against chain_,
 * the records already met. An action that reaches a record in some other way starts a new chain
 * with it, while Trace adds to the present one.
 */
#include "site/ExtensionViewer.h"

#include "store/opening/ExtensionCheck.h"
#include "store/records/StoreState.h"

namespace varsen {

namespace {

constexpr std::size_t kGroupLength = 8;
constexpr char kFirstShownByte = 32;
constexpr long kFirstDataRecord = 2;  // record 1 holds the counter

long LastUsedExtension(const StoreState& store) {
    return ExtensionRecord(store.extensions.Read(1)).CounterValue();
}

}  // namespace

std::string ExtensionGroups(std::string_view record) {
    std::string text;
    text.reserve(record.size() + record.size() / kGroupLength + 1);
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        // Compared as unsigned, so that bytes from 128 up are kept even where char is signed.
        text += static_cast<unsigned char>(c) < kFirstShownByte ? ' ' : c;
        if ((i + 1) % kGroupLength == 0)
            text += ' ';
    }
    return text;
}

long FirstLinkTarget(std::string_view cells) {
    for (std::size_t at = 0; at + kHistoryCellLength <= cells.size(); at += kHistoryCellLength) {
        const std::string_view cell = cells.substr(at, kHistoryCellLength);
        if (HistoryWalk::IsLinkCell(cell))
            return ExtensionLinkTarget(cell);
    }
    return 0;
}

void ExtensionViewer::Begin() {
    notice_.clear();
    problem_ = HistoryWalkEnd::Complete;
}

void ExtensionViewer::ShowRecord(long record, ShownExtension& into) {
    const ExtensionRecord extension(store_.extensions.Read(record));
    into.record = record;
    into.text = ExtensionGroups(extension.Bytes());
    // The label begins after the first "/", which may be an empty cell's:
    // the name part is what follows the run of slashes, without its line end.
    std::string owner = ExtensionOwnerLabel(extension);
    // If the label is nothing but slashes, find_first_not_of gives npos and the erase empties it.
    owner.erase(0, owner.find_first_not_of('/'));
    std::erase_if(owner, [](char c) { return static_cast<unsigned char>(c) < kFirstShownByte; });
    into.owner = std::move(owner);
    if (IsDamagedExtension(extension))
        into.owner += "  (damaged)";
}

bool ExtensionViewer::LinkAllowed(long target) {
    // Range comes before the loop test, so a target out of range is never reported as a loop. With
    // 40 as the last used record, a link to 1 is too low and a link to 41 is past the end.
    if (target < kFirstDataRecord) {
        problem_ = HistoryWalkEnd::LinkTooLow;
        notice_ = "The link names record " + std::to_string(target) + ", which holds no history.";
        return false;
    }
    if (target > LastUsedExtension(store_)) {
        problem_ = HistoryWalkEnd::LinkPastEnd;
        notice_ = "The link names record " + std::to_string(target) + ", past the last one in use.";
        return false;
    }
    if (chain_.count(target)) {
        problem_ = HistoryWalkEnd::LinkLoop;
        notice_ = "The link leads back to record " + std::to_string(target) + ": the chain loops.";
        return false;
    }
    return true;
}

void ExtensionViewer::StartChain(long record) {
    chain_.clear();
    chain_.insert(record);
}

void ExtensionViewer::ShowStudent(const StudentRecord& student) {
    name_ = student.StudentName();
    history_ = student.History();
}

void ExtensionViewer::OpenStudent(const StudentRecord& student) {
    Begin();
    ShowStudent(student);
    // Emptied before the check, or a record met under the previous student could pass for a loop.
    // Without a usable link, shown_ keeps its earlier record.
    chain_.clear();
    const long target = FirstLinkTarget(history_);
    if (target != 0 && LinkAllowed(target)) {
        ShowRecord(target, shown_);
        StartChain(target);
    }
}

void ExtensionViewer::Plus() {
    Begin();
    ShowRecord(shown_.record + 1, shown_);
    StartChain(shown_.record);
}

void ExtensionViewer::Minus() {
    Begin();
    if (shown_.record <= 1)
        return;
    ShowRecord(shown_.record - 1, shown_);
    StartChain(shown_.record);
}

void ExtensionViewer::Last() {
    Begin();
    const long last = LastUsedExtension(store_);
    if (last < 1)
        return;
    ShowRecord(last, shown_);
    StartChain(last);
}

void ExtensionViewer::Trace() {
    Begin();
    if (shown_.record < 1)
        return;
    const ExtensionRecord record(store_.extensions.Read(shown_.record));
    const long next = FirstLinkTarget(record.TextView(1, kExtensionCells * kHistoryCellLength));
    if (next == 0 || !LinkAllowed(next))
        return;
    // The chain grows with each step. After going from 5 to 9, a link back to 5 finds 5 in the
    // chain, so it is refused and 9 stays shown.
    chain_.insert(next);
    ShowRecord(next, shown_);
}

void ExtensionViewer::Preview() {
    Begin();
    linked_ = {};
    if (shown_.record < 1)
        return;
    const ExtensionRecord record(store_.extensions.Read(shown_.record));
    const long next = FirstLinkTarget(record.TextView(1, kExtensionCells * kHistoryCellLength));
    if (next == 0)
        return;
    // The preview is one step along the chain: a record that links to
    // itself is a loop too.
    std::set<long> saved = chain_;
    // Only the shown record counts as met here, so the preview may show a record that Trace would
    // refuse. After 5 to 9, a link back to 5 is previewed, but a link from 9 to 9 is not.
    chain_ = {shown_.record};
    const bool allowed = LinkAllowed(next);
    chain_ = std::move(saved);
    if (allowed)
        ShowRecord(next, linked_);
}

std::string ExtensionViewer::BookmarkCaption() const {
    return bookmark_ ? std::to_string(*bookmark_) : std::string("Bookmark");
}

void ExtensionViewer::Bookmark() {
    Begin();
    if (!bookmark_) {
        bookmark_ = shown_.record;
        return;
    }
    const long kept = *bookmark_;
    // Cleared before the jump, so the next press keeps a record again. A kept 0, from a time when
    // nothing was shown, is simply dropped.
    bookmark_.reset();
    if (kept < 1)
        return;
    ShowRecord(kept, shown_);
    StartChain(kept);
}

void ExtensionViewer::Scan() {
    Begin();
    while (scanPointer_ < store_.RecordCount) {
        // Moved on before the read, so the first scan starts at student 1 and a later one resumes
        // after the student where it stopped. A refused link also ends the search, leaving that
        // student's name beside the notice.
        ++scanPointer_;
        const StudentRecord student(store_.students.Read(scanPointer_));
        ShowStudent(student);
        const long target = FirstLinkTarget(history_);
        if (target == 0)
            continue;
        chain_.clear();
        if (LinkAllowed(target)) {
            ShowRecord(target, shown_);
            StartChain(target);
        }
        return;
    }
}

}  // namespace varsen
