/*
 * The page for the offences used in direct assignments: a list of items, each a code letter, a
 * space and a text, with an edit row for the picked item and an add row for new ones. The list
 * widget holds the working data, which Save and Print read through Items, while codes_ holds the
 * letters in use for proposing a free one. ListClick is the centre: clicks, typed letters,
 * additions and removals pass through it to fill the edit row, and it first settles any text
 * waiting in the add row. While the OK button is visible, each added item opens the add row again.
 */
#include "site/gui/DirectsPage.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "site/CodeLists.h"
#include "site/SiteEditorReload.h"
#include "site/SiteRoll.h"
#include "store/Workspace.h"
#include "store/formats/SiteFile.h"

namespace varsen {

namespace {

constexpr int kDirectsPageEnterKey = 13;
constexpr std::uint32_t kDirectsPageLightGreenBgr = 0x80FF80;
constexpr const char* kEntryWarning =
    "Changes made here can affect events previously entered in student record.";
constexpr const char* kEntryWarningTitle = "WARNING ...";
constexpr const char* kDirectsPageCodeExists = "Code exists. Change it?";
constexpr const char* kDirectsPageListFull = "List is full!";
constexpr const char* kFixedItem = "You must not delete item Z";

// Changes A to Z only, so 'Q' becomes 'q' and digits or signs come back as they are. The lists
// hold lower-case codes, so typed keys pass through here before a lookup.
char LowerKey(char key) {
    return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
}

}  // namespace

DirectsPage::DirectsPage(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    listDirects = new QListWidget(this);
    listDirects->setObjectName("listDirects");
    listDirects->setFont(FormFont("Courier New", 9.75));
    PlaceTwips(listDirects, 240, 240, 6015, 3000);
    listDirects->installEventFilter(this);

    auto makeBox = [this](const char* name, int left, int width) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        PlaceTwips(box, left, 3480, width, 315);
        return box;
    };
    textDirectCode = makeBox("textDirectCode", 240, 495);
    // The letter ties the edit row to its list item, so it cannot be typed over; it changes only
    // by picking another item.
    textDirectCode->setReadOnly(true);
    textDirect = makeBox("textDirect", 840, 5415);
    // The add boxes lie exactly over the edit boxes and are created later, so they cover them
    // while shown. The green tells the user which of the two rows is open.
    textAddDirectCode = makeBox("textAddDirectCode", 240, 495);
    textAddDirect = makeBox("textAddDirect", 840, 5415);
    for (QLineEdit* box : {textAddDirectCode, textAddDirect}) {
        SetBackColor(box, ColorFromBgr(kDirectsPageLightGreenBgr));
        box->hide();
    }
    textAddDirectCode->installEventFilter(this);

    cmdAddDirect = MakeButton(this, "cmdAddDirect", "Add Item");
    PlaceTwips(cmdAddDirect, 6600, 240, 1455, 375);
    // Lies under the Remove button, so that its help can still be shown while the button is
    // disabled.
    Label19 = MakePlaced<QLabel>(this, "Label19", QString(), 6600, 720, 1455, 375);
    cmdRemoveDirect = MakeButton(this, "cmdRemoveDirect", "Remove Item");
    PlaceTwips(cmdRemoveDirect, 6600, 720, 1455, 375);
    cmdRemoveDirect->setEnabled(false);
    cmdDoneDirect = MakeButton(this, "cmdDoneDirect", "OK");
    PlaceTwips(cmdDoneDirect, 6600, 1200, 1455, 375);
    cmdDoneDirect->hide();

    chkHelpDirects = MakePlaced<QCheckBox>(this, "chkHelpDirects", "help", 6600, 1800, 855, 315);
    helpDirects =
        MakePlaced<QLabel>(this, "helpDirects", "Move mouse pointer over object in this frame to view help",
                           6600, 2160, 2295, 2535);
    helpDirects->setWordWrap(true);
    helpDirects->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    helpDirects->setFrameShape(QFrame::Box);
    help_ = new HelpTexts(chkHelpDirects, helpDirects);
    help_->Register(
        cmdAddDirect,
        QStringLiteral("Click here to add to list.  If list is full remove or edit unused item."));
    const QString removeHelp = QStringLiteral(
        "Click on an item in the window to the left and then click here to remove "
        "it. Please note, to remain compatible with VRS running on other computers, "
        "you will never be allowed to remove item Z.  You can, however, edit its "
        "text.");
    help_->Register(cmdRemoveDirect, removeHelp);
    help_->Register(Label19, removeHelp);
    help_->Register(listDirects, QStringLiteral("These items are major infractions that used with making "
                                                "Administrative Assignment entries."));

    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    PlaceTwips(warning, 240, 3960, 6015, 615);

    // Wraps each handler in RunGuarded. The resulting lambda takes no arguments, and Qt drops
    // those of the signal, so one wrapper fits all the connections below.
    auto guarded = [](auto fn) { return [fn] { RunGuarded(fn); }; };
    // The signal follows the arrow keys as well as clicks. SelectRow blocks it, so a selection
    // made by code does not run ListClick unless ClickRow calls it.
    connect(listDirects, &QListWidget::currentRowChanged, this, guarded([this] { ListClick(); }));
    connect(textDirect, &QLineEdit::textEdited, this, guarded([this] { TextEdited(); }));
    connect(textAddDirect, &QLineEdit::textEdited, this, guarded([this] { AddTextEdited(); }));
    connect(textAddDirect, &QLineEdit::returnPressed, this,
            guarded([this] { AddDirect(kDirectsPageEnterKey); }));
    connect(cmdAddDirect, &QPushButton::clicked, this, guarded([this] { cmdAddClick(); }));
    connect(cmdDoneDirect, &QPushButton::clicked, this, guarded([this] { cmdDoneClick(); }));
    connect(cmdRemoveDirect, &QPushButton::clicked, this, guarded([this] { cmdRemoveClick(); }));
}

std::vector<std::string> DirectsPage::Items() const {
    TypedText checkedOnly;
    return Items(checkedOnly);
}

std::vector<std::string> DirectsPage::Items(TypedText& typed) const {
    std::vector<std::string> items;
    for (int i = 0; i < listDirects->count(); ++i)
        items.push_back(typed(listDirects->item(i)->text(), listDirects));
    return items;
}

void DirectsPage::Fill() {
    {
        // clear() changes the current row; without the block, ListClick would run while the list
        // is being emptied.
        QSignalBlocker block(listDirects);
        listDirects->clear();
    }
    shownRow_ = -1;
    warning->hide();
    codes_ = ws_.site.DirectCodes;
    for (const std::string& item : DirectItems(ws_.site))
        listDirects->addItem(ToQt(item));
    if (listDirects->count() == 0)
        noDirects();
    // Entering the tab warns every time. A fill while the page still holds
    // edits is the refill after "Save changes?" was answered No as the tab
    // is left: no warning then.
    if (!state_.SiteDataChanged)
        Ask(ws_.platform, {kEntryWarning, kEntryWarningTitle, MsgButtons::Ok, MsgIcon::None, 0});
}

// Saves the list as it stands. On a refusal or failure the list and codes_ stay as they were, so
// the user can correct the entry and try again.
void DirectsPage::Save() {
    TypedText typed;
    const std::vector<std::string> items = Items(typed);
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    SiteSaveResult result = SaveSiteSection(ws_, SiteSection::Directs, items, ReloadSiteSettings);
    if (!result.Saved()) {
        ws_.platform.prompter->Notify(result.message, "Site Editor", MsgIcon::Exclamation);
        return;
    }
    // AddDirect appends new letters at the end of codes_, so after a save the string is taken
    // again from the site data.
    codes_ = ws_.site.DirectCodes;
}

void DirectsPage::Print(PagePrinter& page) {
    page.PrintLine("Direct Assignment Infraction List");
    page.PrintLine("");
    for (const std::string& item : Items())
        page.PrintLine(item);
}

void DirectsPage::RestHelp() {
    helpDirects->setText(QStringLiteral("Move mouse pointer over items in this frame to view help."));
}

void DirectsPage::WeGotDirects() {
    textDirectCode->show();
    textDirect->show();
    cmdRemoveDirect->setEnabled(true);
}

// Puts the page in its state for an empty list: no edit row and nothing to remove. WeGotDirects
// undoes this once there is an item.
void DirectsPage::noDirects() {
    for (QLineEdit* box : {textDirectCode, textDirect}) {
        box->clear();
        box->hide();
    }
    cmdRemoveDirect->setEnabled(false);
    shownRow_ = -1;
}

// Opens the add row with a proposed letter that the user may change. With no letter left, or the
// list at its limit, a short notice is shown and the row closes again.
void DirectsPage::AddDirectCode() {
    textAddDirectCode->show();
    textAddDirect->show();
    const char code = ProposeDirectCode(codes_);
    if (code == 0 || listDirects->count() >= static_cast<int>(kMaxDirectOffences)) {
        ws_.Windows().ShowTimedNotice(ws_, kDirectsPageListFull);
        AbortAddDirect();
        return;
    }
    textAddDirectCode->setText(QString(QChar(code)));
    textAddDirect->setFocus();
}

// Takes the key so that it can serve the Return key and be called from code alike; anything but
// Enter is ignored. An empty text ends the adding, and a refused item leaves the add row filled in
// for correction.
void DirectsPage::AddDirect(int key) {
    if (key != kDirectsPageEnterKey)
        return;
    TypedText typed;
    const std::string text = typed(textAddDirect);
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    if (text.empty()) {
        AbortAddDirect();
        return;
    }
    const std::string codeText = FromQt(textAddDirectCode->text());
    const char code = codeText.empty() ? 0 : codeText[0];
    if (code == 0) {
        warning->Warn(QStringLiteral("Please type a letter for the new offence."));
        return;
    }
    // The braces matter: they make a string of the two characters, so 'q' and "Left campus" give
    // "q Left campus". With parentheses the letter would be taken as a count of spaces.
    const std::string item = std::string{code, ' '} + text;
    // The rules are checked on a trial copy with the new item added, so the list widget is
    // untouched if there is a problem.
    std::vector<std::string> items = Items();
    items.push_back(item);
    if (std::optional<std::string> problem = DirectListProblem(items)) {
        warning->Warn(ToQt(*problem));
        return;
    }
    warning->hide();
    // Must come before ClickRow: ListClick asks whether to add any text still in this box, and
    // would ask about the item just taken.
    textAddDirect->clear();
    InsertSorted(item);
    WeGotDirects();
    ClickRow(RowOfCode(code));
    // Has to happen before AddDirectCode below, which picks the next free letter from codes_ and
    // could otherwise propose this one again.
    codes_ += code;
    state_.SiteDataChanged = true;
    if (!cmdDoneDirect->isHidden())
        AddDirectCode();
}

// Closes the add row but keeps its text; callers that want it gone clear it themselves.
// cmdAddClick relies on this to bring a pending text back.
void DirectsPage::AbortAddDirect() {
    textAddDirectCode->hide();
    textAddDirect->hide();
    cmdAddDirect->show();
    if (!textDirect->isHidden())
        textDirect->setFocus();
}

bool DirectsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return SiteEditorPage::eventFilter(watched, event);
    // Keys without a character give 0 and go on to the widget.
    const char key = TypedChar(static_cast<QKeyEvent*>(event));
    if (key == 0)
        return SiteEditorPage::eventFilter(watched, event);
    if (watched == listDirects)
        RunGuarded([this, key] { ListKey(key); });
    else if (watched == textAddDirectCode)
        RunGuarded([this, key] { AddCodeKey(key); });
    else
        return SiteEditorPage::eventFilter(watched, event);
    // The key is used up here. Otherwise the list would also run its own search by letter, and the
    // code box would insert the character beside the one AddCodeKey sets.
    return true;
}

void DirectsPage::ListClick() {
    const int row = listDirects->currentRow();
    // Kept as text and not as a row number, because adding the pending item can shift the rows:
    // with row 4 clicked and the new item sorted in at row 2, the clicked one is then in row 5.
    const QString clicked = row >= 0 ? listDirects->item(row)->text() : QString();
    if (!textAddDirect->text().isEmpty()) {
        const MsgAnswer answer = Ask(ws_.platform, {"Add " + FromQt(textAddDirect->text()), "VRS",
                                                    MsgButtons::YesNoCancel, MsgIcon::None, 0});
        if (answer == MsgAnswer::Cancel) {
            // Returns the selection to the item the edit row still shows and leaves the add row
            // open with its text.
            SelectRow(shownRow_);
            return;
        }
        if (answer == MsgAnswer::Yes) {
            // With OK hidden, AddDirect does not open the add row for a further item, which the
            // user who has just clicked elsewhere does not want.
            cmdDoneDirect->hide();
            AddDirect(kDirectsPageEnterKey);
            cmdDoneDirect->show();
            // AddDirect has selected the new item, so the one the user clicked is looked up again
            // by its text.
            if (!clicked.isEmpty()) {
                const QList<QListWidgetItem*> found = listDirects->findItems(clicked, Qt::MatchExactly);
                if (!found.isEmpty())
                    SelectRow(listDirects->row(found.front()));
            }
        }
        // No declines the text: it is dropped, so that Add Item starts afresh.
        if (answer == MsgAnswer::No)
            textAddDirect->clear();
        AbortAddDirect();
    }
    const int picked = listDirects->currentRow();
    if (picked < 0)
        return;
    if (!cmdRemoveDirect->isHidden())
        cmdRemoveDirect->setEnabled(true);
    const std::string item = FromQt(listDirects->item(picked)->text());
    shownRow_ = picked;
    // "q Left campus" gives "Left campus". The length check is needed because substr(2) throws on
    // a string shorter than two characters.
    textDirect->setText(ToQt(item.size() > 2 ? item.substr(2) : std::string()));
    textDirectCode->setText(ToQt(item.substr(0, 1)));
}

// Typing a letter in the list picks the item with that code. For an unused letter, shownRow_
// becomes -1, and TextEdited then changes no item.
void DirectsPage::ListKey(char key) {
    const char code = LowerKey(key);
    textDirectCode->setText(QString(QChar(code)));
    const int row = RowOfCode(code);
    if (row < 0) {
        // No offence has the letter: nothing is selected.
        SelectRow(-1);
        shownRow_ = -1;
        return;
    }
    ClickRow(row);
}

// Carries each keystroke from the edit box into the list item, keeping its first two characters,
// the letter and the space. A problem is shown on the label without a sound, as it may be gone
// with the next letter, and the item takes the text either way.
void DirectsPage::TextEdited() {
    NoteEdit();
    cmdDoneDirect->show();
    const std::string code = FromQt(textDirectCode->text());
    const int row = code.empty() ? -1 : RowOfCode(code[0]);
    if (row < 0 || shownRow_ < 0)
        return;
    // The list keeps the text as typed; the save reads it, and refuses by
    // name a character the site file cannot hold.
    const QString item = listDirects->item(shownRow_)->text().left(2) + textDirect->text();
    std::vector<std::string> items = Items();
    items[static_cast<std::size_t>(row)] = FromQt(item);
    if (std::optional<std::string> problem = DirectListProblem(items))
        warning->Warn(ToQt(*problem), WarningLabel::Sound::Silent);
    else
        warning->hide();
    listDirects->item(row)->setText(item);
}

// A free letter moves the user on to the text. For a used one its item is shown and the user
// chooses: OK closes the add row to edit that item, Cancel proposes a free letter again.
void DirectsPage::AddCodeKey(char key) {
    const char code = LowerKey(key);
    // Only the letters a to z are offence codes.
    if (kDirectAlphabet.find(code) == std::string_view::npos) {
        ws_.platform.prompter->Beep();
        return;
    }
    textAddDirectCode->setText(QString(QChar(code)));
    const int row = RowOfCode(code);
    if (row < 0) {
        textAddDirect->setFocus();
        return;
    }
    ClickRow(row);
    const MsgAnswer answer =
        Ask(ws_.platform, {kDirectsPageCodeExists, "VRS", MsgButtons::OkCancel, MsgIcon::None, 0});
    if (answer == MsgAnswer::Ok)
        AbortAddDirect();
    else
        AddDirectCode();
}

void DirectsPage::AddTextEdited() {
    state_.SiteDataChanged = true;
    cmdDoneDirect->show();
}

void DirectsPage::cmdAddClick() {
    // Shown first, because AddDirect looks at this button to decide whether to go on with another
    // item.
    cmdDoneDirect->show();
    if (!textAddDirect->text().isEmpty()) {
        // A text left by Remove Item's cancel: the add row opens again with it.
        textAddDirectCode->show();
        textAddDirect->show();
        textAddDirect->setFocus();
        return;
    }
    AddDirectCode();
}

// Ends the adding. After Yes, AddDirect may have opened the row for a next item, since OK is still
// visible at that point; the lines below close it in either case.
void DirectsPage::cmdDoneClick() {
    if (!textAddDirect->text().isEmpty()) {
        const MsgAnswer answer = Ask(ws_.platform, {"Add " + FromQt(textAddDirect->text()), "VRS",
                                                    MsgButtons::YesNoCancel, MsgIcon::None, 0});
        if (answer == MsgAnswer::Cancel)
            return;
        if (answer == MsgAnswer::Yes)
            AddDirect(kDirectsPageEnterKey);
        else
            textAddDirect->clear();
    }
    cmdDoneDirect->hide();
    AbortAddDirect();
    if (!codes_.empty())
        WeGotDirects();
}

void DirectsPage::cmdRemoveClick() {
    const int row = listDirects->currentRow();
    // Checked before anything is changed, so a press on the fixed item leaves the list, the add
    // row and the change flag alone.
    if (row >= 0 && listDirects->item(row)->text().startsWith(QChar(kFixedDirectCode))) {
        ws_.Windows().ShowTimedNotice(ws_, kFixedItem);
        return;
    }
    if (Adding()) {
        AbortAddDirect();
        cmdDoneDirect->hide();
        // With text waiting, the press counts as cancelling the add and removes no item. With an
        // empty add row it goes on to remove the picked one.
        if (!textAddDirect->text().isEmpty())
            return;
    }
    state_.SiteDataChanged = true;
    if (row < 0)
        return;
    const std::string item = FromQt(listDirects->item(row)->text());
    {
        QSignalBlocker block(listDirects);
        // takeItem hands the item over to the caller, so it must be deleted here. The signals are
        // blocked because the current row moves as the item goes.
        delete listDirects->takeItem(row);
    }
    if (const std::size_t at = codes_.find(item[0]); at != std::string::npos)
        codes_.erase(at, 1);
    warning->hide();
    shownRow_ = -1;
    if (listDirects->count() == 0) {
        noDirects();
        return;
    }
    // Shows the item that moved up into the gap, or the new last one: after removing row 4 of five
    // items, four are left and min(4, 3) picks row 3.
    ClickRow(std::min(row, listDirects->count() - 1));
}

void DirectsPage::SelectRow(int row) {
    QSignalBlocker block(listDirects);
    listDirects->setCurrentRow(row);
}

// Runs ListClick even if the row was already current, a case in which Qt would send no signal and
// the edit row would keep its old contents.
void DirectsPage::ClickRow(int row) {
    SelectRow(row);
    ListClick();
}

int DirectsPage::RowOfCode(char code) const {
    for (int i = 0; i < listDirects->count(); ++i) {
        const QString text = listDirects->item(i)->text();
        if (!text.isEmpty() && text[0] == QChar(code))
            return i;
    }
    return -1;
}

// Goes in before the first item that is not smaller. The letter comes first in the text, so it
// decides the place: a new "c" item lands after "b" and before "d".
void DirectsPage::InsertSorted(const std::string& text) {
    QSignalBlocker block(listDirects);
    int at = 0;
    while (at < listDirects->count() && FromQt(listDirects->item(at)->text()) < text)
        ++at;
    listDirects->insertItem(at, ToQt(text));
}

}  // namespace varsen
