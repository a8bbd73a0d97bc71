/*
 * Lists the staff codes and lets the user add one, toggle its exempt mark, move its entries to
 * another code, or remove it after such a move. Rows of staffList match entries_ by index, and a
 * click sets either selectedKey_, the source, or targetKey_, the receiver. Moving and removing
 * take several clicks, and the step reached is held in the widgets themselves: guide, newStaff's
 * text and the two cancel buttons. Remove only prepares the choice; the Reassign button carries it
 * out for both. Fill reloads the table and drops an unfinished operation.
 */
#include "site/gui/StaffCodesPage.h"

#include "base/FileSystem.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"

namespace varsen {

namespace {

constexpr const char* kIntroHelp =
    "Please note: Do not use this window to reassign roll room or advisor \r\n"
    "groups. The items in this window will help you edit existing staff codes.  \r\n"
    "You may find that you have more than one code for the same staff \r\n"
    "member and need to delete the extra codes and reassign entries to the \r\n"
    "correct one. If a teacher gets married and changes her name use these \r\n"
    "controls.\r\n";
// The same note in one run, as the help box shows it again once the pointer
// has rested on the bare page.
constexpr const char* kRestingHelp =
    "Please note: Do not use this window to reassign roll room or advisor "
    " groups. The items in this window will help you edit existing staff codes."
    " You may find that you have more than one code for the same staff"
    " member and need to delete the extra codes and reassign entries to the"
    " correct one. If a teacher gets married and changes her name use these"
    " controls.";
constexpr const char* kAreYouSure = "ARE YOU SURE?";

// There is no vertical scroll bar, so text taller than the box runs out of sight without a sign; a
// longer message needs a larger height. The box starts hidden, which matters for guide: its hidden
// state tells staffListClick whether a click picks the source or the receiver.
QPlainTextEdit* LockedBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                          std::uint32_t back, std::uint32_t fore) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBackColor(box, ColorFromBgr(back));
    SetForeColor(box, ColorFromBgr(fore));
    PlaceTwips(box, left, top, width, height);
    box->hide();
    return box;
}

}  // namespace

StaffCodesPage::StaffCodesPage(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    Prompt = MakePlaced<QLabel>(this, "Prompt", QString(), 240, 120, 2895, 435);
    Prompt->setFont(FormFont("MS Sans Serif", 13.5, true));
    SetForeColor(Prompt, ColorFromBgr(kBlueBgr));

    chkExempt = MakePlaced<QCheckBox>(this, "chkExempt", "Exempt", 240, 720, 1095, 315);
    chkExempt->setEnabled(false);
    // Remove and both cancel buttons share one place. Qt stacks siblings in creation order, so a
    // cancel button, made later, covers Remove as soon as it is shown, and Remove need not be
    // hidden.
    cmdRemoveStaff = MakeButton(this, "cmdRemoveStaff", "Remove");
    PlaceTwips(cmdRemoveStaff, 240, 1200, 1335, 375);
    cmdCancelRemove = MakeButton(this, "cmdCancelRemove", "Cancel Remove");
    PlaceTwips(cmdCancelRemove, 240, 1200, 1335, 375);
    cmdCancelReassign = MakeButton(this, "cmdCancelReassign", "Cancel Reassign");
    PlaceTwips(cmdCancelReassign, 240, 1200, 1335, 375);
    cmdReassign = MakeButton(this, "cmdReassign", "Reassign");
    PlaceTwips(cmdReassign, 240, 1680, 1335, 375);
    Command5 = MakeButton(this, "Command5", "Add New Code");
    PlaceTwips(Command5, 240, 2160, 1335, 375);
    for (QPushButton* button : {cmdRemoveStaff, cmdReassign})
        button->setEnabled(false);
    for (QPushButton* button : {cmdCancelRemove, cmdCancelReassign})
        button->hide();

    const QFont operationFont = FormFont("MS Sans Serif", 9.75, true);
    // Side by side these read as one line: for a source smit, oldStaff shows "smit->" and newStaff
    // "?" until a receiver is known. oldStaff ends at 1800 + 1095 = 2895 twips, just before
    // newStaff at 2940.
    oldStaff = MakePlaced<QLabel>(this, "oldStaff", QString(), 1800, 1230, 1095, 315);
    newStaff = MakePlaced<QLabel>(this, "newStaff", QString(), 2940, 1230, 1095, 315);
    for (QLabel* label : {oldStaff, newStaff}) {
        label->setFont(operationFont);
        SetForeColor(label, ColorFromBgr(kBlueBgr));
        label->hide();
    }
    guide = LockedBox(this, "guide", 1800, 1680, 3975, 855, kGreyBgr, kWhiteBgr);
    Warning = LockedBox(this, "Warning", 1800, 1680, 3975, 855, kYellowBgr, kRedBgr);
    StaffWarning = LockedBox(this, "StaffWarning", 240, 2640, 5535, 1455, kWhiteBgr, kRedBgr);
    StaffWarning->setFont(FormFont("MS Sans Serif", 13.5));
    StaffWarning->setPlainText(
        "This will change discipline entries as well\nas roll and advisor codes. Do not use this\nroutine to "
        "simply change roll room or\nadvisor groups.");
    // This box starts at the same corner as StaffWarning, is taller (1935 against 1455 twips) and
    // is made later, so it covers that warning when both are shown. cmdReassignClick therefore
    // closes it.
    help = LockedBox(this, "help", 240, 2640, 5535, 1935, kLightYellowBgr, 0);
    help->setPlainText(ToQtLines(kIntroHelp));
    chkHelp = MakePlaced<QCheckBox>(this, "chkHelp", "help", 240, 4620, 855, 255);

    staffList = new QListWidget(this);
    staffList->setObjectName("staffList");
    staffList->setFont(FormFont("Courier New", 9.75));
    PlaceTwips(staffList, 6000, 120, 1815, 4215);
    staffCount = MakePlaced<QLabel>(this, "staffCount", QString(), 6000, 4440, 1815, 285);
    staffCount->setAlignment(Qt::AlignCenter);
    Label37 = MakePlaced<QLabel>(this, "Label37", "* call home exempt", 7920, 120, 1095, 495);
    Label37->setWordWrap(true);

    helpTexts_ = new HelpTexts(chkHelp, help);
    // The box keeps its text while help is off: ticking it shows the note first.
    helpTexts_->OnlyWhileTicked();
    helpTexts_->Register(
        staffList, QStringLiteral("Select codes in this list by clicking on them.  The exempt check box at "
                                  "the left will not be active unless a code is highlighted here."));
    helpTexts_->Register(cmdRemoveStaff,
                         QStringLiteral("Click here to assign all entries made using one staff "
                                        "code to another and then delete the first staff code."));
    helpTexts_->Register(cmdCancelReassign, QStringLiteral("Click here quit or start over"));
    helpTexts_->Register(
        staffCount,
        QStringLiteral(
            "The current number of staff codes in your list is displayed here. PLEASE NOTE you are "
            "limited to no more than 275 codes. If you are approaching this number be sure you have "
            "deleted unneeded codes and do not have multiple codes for the same staff member."));
    helpTexts_->Register(
        Command5,
        QStringLiteral(
            "You may add new staff codes here if you wish, but the software will accept and add new "
            "codes any time you enter them in all routines. Codes will be automatically shortened to "
            "no more than four letters and switched to lower case. No characters other than letters "
            "of the alphabet will be accepted."));
    // These three are given as functions because their wording depends on which controls are shown
    // or enabled, and that changes after construction.
    helpTexts_->Register(cmdReassign, [this] { return ReassignHelp(); });
    helpTexts_->Register(Label37, [this] { return ExemptHelp(false); });
    helpTexts_->Register(chkExempt, [this] { return ExemptHelp(true); });

    // itemClicked comes from the user's clicks; setCurrentRow does not raise it. Code that selects
    // a row must call staffListClick itself, as SelectEntry does, and clearing the selection in
    // cmdCancelClick runs no handler.
    connect(staffList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        RunGuarded([this, item] { staffListClick(staffList->row(item)); });
    });
    // The signal is clicked, not toggled: staffListClick sets the tick from the entry, and toggled
    // would answer that by changing the exempt mark of the code just selected.
    connect(chkExempt, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkExemptClick(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command5Click(); }); });
    connect(cmdRemoveStaff, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdRemoveStaffClick(); }); });
    connect(cmdReassign, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdReassignClick(); }); });
    for (QPushButton* cancel : {cmdCancelRemove, cmdCancelReassign})
        connect(cancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdCancelClick(); }); });
}

QString StaffCodesPage::ExemptHelp(bool overBox) const {
    QString text = QStringLiteral(
                       "If the callhome feature is activiated (see options #1) staff codes marked with an "
                       "asterisk will not generate contact home requests.  Normally code \"offi*\" is marked "
                       "exempt to keep the software from printing numerous requests that are not needed.  ") +
                   (overBox ? QStringLiteral("Click this box to toggle")
                            : QStringLiteral("Click the check box to toggle")) +
                   QStringLiteral(
                       " exempt status on and off. Click the Options #1 tab above and check help to "
                       "learn more about the call home option.");
    if (!chkExempt->isEnabled())
        text += overBox
                    ? QStringLiteral(" Highlight a code in the list at the right to activate this check box.")
                    : QStringLiteral(" Highlight a code in the list above to activate the check box.");
    return text;
}

// The cancel button on show tells which operation is open. With smit as source and jone as
// receiver, the first text ends in "of smit to jone."; while newStaff is still "?", the help asks
// for a second code instead.
QString StaffCodesPage::ReassignHelp() const {
    if (!cmdCancelReassign->isHidden()) {
        if (newStaff->text() != QStringLiteral("?"))
            return QStringLiteral("Now click here again to switch all occurances of ") + Prompt->text() +
                   QStringLiteral(" to ") + newStaff->text() + QStringLiteral(".");
        return QStringLiteral(
            "Click here again after you have selected a second staff code to reassign all entries belonging "
            "to "
            "the first.");
    }
    if (!cmdCancelRemove->isHidden())
        return QStringLiteral(
                   "Click here again after you have selected a staff code that can assume any entries "
                   "that have been previously recorded by ") +
               Prompt->text() + QStringLiteral(".");
    return QStringLiteral("Click here to change all occurances of one staff code to another.");
}

void StaffCodesPage::Fill() {
    // The file is the truth: a code added elsewhere since the start is listed.
    StaffTable read;
    // Loading into a local table keeps an unreadable or partial file from replacing the codes in
    // memory: any status but Complete leaves ws_.staff as it was and beeps.
    const StaffFileStatus status = LoadStaffTable(read, ws_.paths.WorkingDir);
    if (status == StaffFileStatus::Complete)
        ws_.staff = read;
    else
        ws_.platform.prompter->Beep();
    cmdCancelClick();
    BuildStaffList();
}

void StaffCodesPage::BuildStaffList() {
    // entries_ and the rows are rebuilt together in one order, so row i stays entries_[i]. The
    // source is dropped as well, so a caller that still needs its key must copy it first;
    // targetKey_ and the buttons are left alone.
    entries_ = StaffListEntries(ws_.staff);
    staffList->clear();
    for (const StaffListEntry& entry : entries_)
        staffList->addItem(ToQt(entry.text));
    Prompt->clear();
    selectedKey_.clear();
    staffCount->setText(QString::number(entries_.size()));
}

void StaffCodesPage::SelectEntry(const std::string& text) {
    // Matches the shown text, exempt mark included, and treats the first match as a click, so
    // guide decides whether it becomes source or receiver. Without a match the earlier selection
    // stays.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].text == text) {
            staffList->setCurrentRow(static_cast<int>(i));
            staffListClick(static_cast<int>(i));
            return;
        }
    }
}

void StaffCodesPage::ShowWarning(const std::string& text) {
    Warning->setPlainText(ToQt(text));
    Warning->show();
    ws_.platform.prompter->Beep();
}

void StaffCodesPage::staffListClick(int row) {
    Warning->hide();
    if (row < 0 || row >= static_cast<int>(entries_.size()))
        return;
    const StaffListEntry& entry = entries_[static_cast<std::size_t>(row)];
    // isHidden reads the box's own flag, so the answer holds even while the page is not on screen,
    // where isVisible would be false. With guide open the click names the receiver, and Prompt and
    // selectedKey_ keep the source.
    if (!guide->isHidden()) {
        newStaff->setText(ToQt(entry.text));
        targetKey_ = entry.key;
        return;
    }
    Prompt->setText(ToQt(entry.text));
    selectedKey_ = entry.key;
    cmdRemoveStaff->setEnabled(true);
    cmdReassign->setEnabled(true);
    chkExempt->setEnabled(true);
    chkExempt->setChecked(entry.text.find(kStaffExemptMark) != std::string::npos);
}

void StaffCodesPage::chkExemptClick() {
    if (selectedKey_.empty())
        return;
    // Copied because BuildStaffList clears selectedKey_. The search below goes by key since
    // toggling changes the entry's text, as from offi to offi*.
    const std::string key = selectedKey_;
    const StaffFileChange change = ToggleStaffExempt(ws_, key);
    if (!change.done)
        ShowWarning(change.message);
    BuildStaffList();
    for (const StaffListEntry& entry : entries_) {
        if (entry.key == key) {
            SelectEntry(entry.text);
            break;
        }
    }
}

void StaffCodesPage::Command5Click() {
    const std::optional<std::string> answer = AskText(
        ws_.platform, {"Staff codes may contain only letters of the alphabet. The code can be no more "
                       "than 4 letters long.",
                       "Enter New Staff Code", "", false});
    if (!answer || answer->empty())
        return;
    // AddStaffMember changes the table in memory before the file is written, so a failed write
    // goes back to this copy. Without it the code would be listed now and gone after the next
    // load.
    const StaffTable before = ws_.staff;
    StaffAddResult added = AddStaffMember(ws_.staff, *answer);
    if (!added.added) {
        Tell(ws_.platform, added.message, added.title.empty() ? "VRS" : added.title, MsgIcon::Exclamation);
        return;
    }
    if (const int error = WriteStaffFile(ws_.staff, ws_.paths.WorkingDir); error != 0) {
        ws_.staff = before;
        Tell(ws_.platform,
             "The staff list could not be saved (" + FileErrorText(error) +
                 "), so the staff code was not added.",
             "VRS", MsgIcon::Exclamation);
        return;
    }
    BuildStaffList();
    for (const StaffListEntry& entry : entries_) {
        if (entry.key == added.key) {
            SelectEntry(entry.text);
            break;
        }
    }
}

void StaffCodesPage::cmdRemoveStaffClick() {
    if (selectedKey_.empty())
        return;
    chkExempt->setEnabled(false);
    cmdCancelRemove->show();
    const std::string code = StaffEntryCode(FromQt(Prompt->text()));
    // A reserved code ends here: Remove is switched off and guide is not opened, so the next list
    // click picks a new source and switches Remove on again.
    if (IsReservedStaffCode(code)) {
        cmdRemoveStaff->setEnabled(false);
        ShowWarning(ReservedStaffCodeMessage(code));
        return;
    }
    guide->setPlainText(ToQt("Assign " + code +
                             "'s entries to who? Select a staff code at the right and click "
                             "\"Reassign.\""));
    // guide must be open before SelectEntry runs: only then does the call propose
    // kRemovedStaffCode as the receiver instead of replacing the source. If no entry has exactly
    // that text, newStaff keeps "?" and the user has to pick one.
    guide->show();
    newStaff->setText(QStringLiteral("?"));
    targetKey_.clear();
    SelectEntry(std::string(kRemovedStaffCode));
    oldStaff->setText(ToQt(code + "->"));
    oldStaff->show();
    newStaff->show();
}

void StaffCodesPage::cmdReassignClick() {
    if (selectedKey_.empty())
        return;
    // An empty newStaff means no operation is open, so this click only sets one up. Remove has
    // already put "?" or a code there, which is why the first Reassign click after Remove goes
    // straight on to the move.
    if (newStaff->text().isEmpty()) {
        cmdCancelReassign->show();
        StaffWarning->show();
        if (chkHelp->isChecked()) {
            chkHelp->setChecked(false);
            help->hide();
        }
        const std::string code = StaffEntryCode(FromQt(Prompt->text()));
        guide->setPlainText(ToQt("Reassign " + code +
                                 "'s entries to who? Select a staff code at the right and "
                                 "click \"Reassign\" again."));
        guide->show();
        oldStaff->setText(ToQt(code + "->"));
        newStaff->setText(QStringLiteral("?"));
        targetKey_.clear();
        oldStaff->show();
        newStaff->show();
        return;
    }
    // No target chosen yet, or the code itself: there is nothing to move.
    if (targetKey_.empty() || targetKey_ == selectedKey_) {
        ShowWarning("Please select a second staff code, other than " + FromQt(Prompt->text()) +
                    ", to take over its entries.");
        return;
    }
    const std::string from = FromQt(Prompt->text());
    const std::string to = FromQt(newStaff->text());
    const MsgAnswer sure = Ask(ws_.platform, {"Change all of " + from + "'s entries to " + to, kAreYouSure,
                                              MsgButtons::OkCancel, MsgIcon::Question, 0});
    if (sure == MsgAnswer::Ok) {
        const StaffReassignResult result =
            ReassignStaffKey(ws_, selectedKey_, targetKey_, ws_.platform.progress);
        if (!result.message.empty())
            ShowWarning(result.message);
        // cmdCancelRemove still being shown marks this move as the first half of a removal, so it
        // must not be hidden earlier. The second question comes only after a finished move;
        // answering Cancel keeps the code, with its entries already moved.
        if (result.done && !cmdCancelRemove->isHidden() &&
            Ask(ws_.platform, {"Remove staff code: " + from, kAreYouSure, MsgButtons::OkCancel,
                               MsgIcon::Question, 0}) == MsgAnswer::Ok) {
            const StaffFileChange removed = RemoveStaffMember(ws_, selectedKey_);
            BuildStaffList();
            if (!removed.done)
                ShowWarning(removed.message);
        }
        oldStaff->hide();
        newStaff->hide();
        // The text, not the visibility, of newStaff marks an open operation. Left filled, it would
        // make the next Reassign click count as a second one.
        newStaff->clear();
        targetKey_.clear();
        guide->hide();
    }
    cmdCancelRemove->hide();
    cmdRemoveStaff->setEnabled(false);
    StaffWarning->hide();
}

void StaffCodesPage::cmdCancelClick() {
    // Serves both cancel buttons and Fill. It resets the page only: a move or removal already
    // carried out is not undone.
    staffList->setCurrentRow(-1);
    staffList->clearSelection();
    Prompt->clear();
    selectedKey_.clear();
    targetKey_.clear();
    for (QWidget* hidden : std::initializer_list<QWidget*>{guide, oldStaff, newStaff, cmdCancelRemove,
                                                           cmdCancelReassign, StaffWarning})
        hidden->hide();
    newStaff->clear();
    cmdRemoveStaff->setEnabled(false);
    cmdReassign->setEnabled(false);
    chkExempt->setEnabled(false);
}

void StaffCodesPage::RestHelp() {
    // Set whether or not chkHelp is ticked. The text has no line breaks of its own, so the box
    // wraps it to its width.
    help->setPlainText(QString::fromLatin1(kRestingHelp));
}

void StaffCodesPage::Print(PagePrinter& page) {
    const int selected = staffList->currentRow();
    std::vector<std::string> texts;
    texts.reserve(entries_.size());
    for (const StaffListEntry& entry : entries_)
        texts.push_back(entry.text);
    PrintStaffCodes(page, texts, ws_.dates.dt);
    // The row is -1 when none was current. setCurrentRow raises no itemClicked, so Prompt, the
    // keys and the buttons stay as they were.
    staffList->setCurrentRow(selected);
}

}  // namespace varsen
