/*
 * Shows and edits one of two code lists, infractions or minors, with the list widget itself as the
 * working copy. Fill loads the items from the workspace, the key and edit handlers rewrite their
 * texts in place, and Save turns those texts back into lines for the site section. Selections come
 * together in ListClick, which first settles a half-typed new item and then fills the edit row.
 * shownRow_ names the item the edit row shows, or -1 for none, and codes_ holds the codes in use;
 * both must follow when items are added or removed.
 */
#include "site/gui/CodeListPage.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "site/SiteEditor.h"
#include "site/SiteEditorReload.h"
#include "site/SiteRoll.h"
#include "store/Workspace.h"
#include "store/formats/SiteFile.h"

namespace varsen {

namespace {

// The key value AddItem acts on; buttons and dialogs pass it too, to add the typed item just as
// Enter does.
constexpr int kCodeListPageEnterKey = 13;
// Where an item of the list holds its demerits and its flag.
constexpr int kCodeListDemeritsAt = 2;
constexpr int kCodeListFlagAt = 3;
constexpr std::uint32_t kCodeListPageLightGreenBgr = 0x80FF80;
constexpr const char* kNeedDemerits = "Please enter the number of demerits!";
constexpr const char* kCodeListPageCodeExists = "Code exists. Change it?";
constexpr const char* kCodeListPageListFull = "List is full!";

bool IsDigitKey(char key) {
    return key >= '0' && key <= '9';
}

// Only a to z change, so 'b' gives 'B' while digits and signs come back as they are.
char UpperKey(char key) {
    return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
}

}  // namespace

CodeListPage::CodeListPage(Workspace& ws, SiteEditorState& state, QWidget* parent, CodeList list)
    : SiteEditorPage(state, parent), ws_(ws), list_(list) {
    listInfraction = new QListWidget(this);
    listInfraction->setObjectName("listInfraction");
    listInfraction->setFont(FormFont("Courier New", 9.75));
    PlaceTwips(listInfraction, 240, 240, 6015, 3000);
    listInfraction->installEventFilter(this);

    labelCode = MakePlaced<QLabel>(this, "labelCode", "code", 240, 3360, 615, 240);
    labelDemerits = MakePlaced<QLabel>(this, "labelDemerits", "demerits", 960, 3360, 855, 240);
    labelText = MakePlaced<QLabel>(this, "labelText", "text", 1920, 3360, 855, 240);
    auto makeBox = [this](const char* name, int left, int width) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        PlaceTwips(box, left, 3600, width, 315);
        return box;
    };
    textCode = makeBox("textCode", 240, 615);
    // The code of an existing item cannot be typed over: RowOfCode finds the item by it.
    textCode->setReadOnly(true);
    textDemerits = makeBox("textDemerits", 960, 855);
    textDemerits->installEventFilter(this);
    textInfraction = makeBox("textInfraction", 1920, 4335);
    // The add boxes lie exactly over the three edit boxes, so showing them covers the edit row and
    // hiding them uncovers it.
    textAddCode = makeBox("textAddCode", 240, 615);
    textAddDemerits = makeBox("textAddDemerits", 960, 855);
    textAddInfraction = makeBox("textAddInfraction", 1920, 4335);
    for (QLineEdit* box : {textAddCode, textAddDemerits, textAddInfraction}) {
        SetBackColor(box, ColorFromBgr(kCodeListPageLightGreenBgr));
        box->hide();
    }
    // The watched boxes get their characters from eventFilter and the key handlers, not from the
    // line edit's own typing.
    textAddCode->installEventFilter(this);
    textAddDemerits->installEventFilter(this);

    cmdAdd = MakeButton(this, "cmdAdd", "Add Item");
    PlaceTwips(cmdAdd, 6600, 240, 1455, 375);
    cmdRemove = MakeButton(this, "cmdRemove", "Remove Item");
    PlaceTwips(cmdRemove, 6600, 720, 1455, 375);
    cmdRemove->setEnabled(false);
    cmdDone = MakeButton(this, "cmdDone", "Done");
    PlaceTwips(cmdDone, 6600, 1200, 1455, 375);
    cmdDone->hide();
    optFading = MakePlaced<QRadioButton>(this, "optFading", "fading [+]", 6600, 1800, 2295, 315);
    optCallHome = MakePlaced<QRadioButton>(this, "optCallHome", "auto call home [^]", 6600, 2160, 2295, 315);
    optNone = MakePlaced<QRadioButton>(this, "optNone", "no flag", 6600, 2520, 2295, 315);
    optNone->setChecked(true);

    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    PlaceTwips(warning, 240, 4080, 6015, 615);

    // The wrapper takes no arguments, so Qt drops the row or text a signal carries and the
    // handlers read the controls themselves.
    auto guarded = [](auto fn) { return [fn] { RunGuarded(fn); }; };
    connect(listInfraction, &QListWidget::currentRowChanged, this, guarded([this] { ListClick(); }));
    // textEdited comes from the user's editing and not from setText, so ListClick can fill this
    // box without the change counting as an edit.
    connect(textInfraction, &QLineEdit::textEdited, this, guarded([this] { DescriptionEdited(); }));
    connect(textAddInfraction, &QLineEdit::textEdited, this, guarded([this] { AddDescriptionEdited(); }));
    connect(textAddInfraction, &QLineEdit::returnPressed, this,
            guarded([this] { AddItem(kCodeListPageEnterKey); }));
    connect(cmdAdd, &QPushButton::clicked, this, guarded([this] { cmdAddClick(); }));
    connect(cmdDone, &QPushButton::clicked, this, guarded([this] { cmdDoneClick(); }));
    connect(cmdRemove, &QPushButton::clicked, this, guarded([this] { cmdRemoveClick(); }));
    // A choice toggles two buttons, the one switched on and the one switched off; acting only on
    // the first writes the flag once.
    connect(optFading, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RunGuarded([this] { FlagChosen(kFadingFlag); });
    });
    connect(optCallHome, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RunGuarded([this] { FlagChosen(kCallHomeFlag); });
    });
    connect(optNone, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RunGuarded([this] { FlagChosen(kNoFlag); });
    });
}

// Converts the item texts in list order and lets `typed` gather what the conversion finds, so that
// Save can refuse text that cannot be held.
std::vector<std::string> CodeListPage::Items(TypedText& typed) const {
    std::vector<std::string> items;
    for (int i = 0; i < listInfraction->count(); ++i)
        items.push_back(typed(listInfraction->item(i)->text(), listInfraction));
    return items;
}

std::vector<std::string> CodeListPage::Items() const {
    // What the conversion finds is dropped here: printing and the trial checks need only the
    // texts.
    TypedText checkedOnly;
    return Items(checkedOnly);
}

// Starts the page afresh from the workspace; edits still in the list are lost.
void CodeListPage::Fill() {
    {
        // Clearing moves the current row, which would otherwise run ListClick on a list being
        // emptied.
        QSignalBlocker block(listInfraction);
        listInfraction->clear();
    }
    shownRow_ = -1;
    warning->hide();
    // Emptied before ClickRow(0) below, since ListClick would ask whether to add a description
    // left in the box.
    for (QLineEdit* box : {textAddCode, textAddDemerits, textAddInfraction})
        box->clear();
    AbortAdd();
    cmdDone->hide();
    codes_ = list_ == CodeList::Infractions ? ws_.site.InfractionCodes : ws_.site.MinorCodes;
    if (codes_.empty()) {
        noInfractions();
        return;
    }
    WeGotInfractions();
    for (const std::string& item : CodeListItems(ws_.site, list_))
        listInfraction->addItem(ToQt(item));
    cmdRemove->setEnabled(false);
    ShowFlag(kNoFlag);
    // The first item is picked, so that the edit row and the flag show an
    // item of the list.
    if (listInfraction->count() > 0)
        ClickRow(0);
}

// Writes the whole list as it stands. Both early returns leave the list and codes_ untouched, so
// the user can correct the text and save again.
void CodeListPage::Save() {
    TypedText typed;
    std::vector<std::string> lines;
    for (const std::string& item : Items(typed))
        lines.push_back(CodeListLine(item));
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    SiteSaveResult result = SaveSiteSection(ws_, SectionOf(list_), lines, ReloadSiteSettings);
    if (!result.Saved()) {
        ws_.platform.prompter->Notify(result.message, "Site Editor", MsgIcon::Exclamation);
        return;
    }
    // Taken from the workspace once more, as the save was given ReloadSiteSettings to bring the
    // settings up to date.
    codes_ = list_ == CodeList::Infractions ? ws_.site.InfractionCodes : ws_.site.MinorCodes;
}

// Prints the items as the list shows them, including changes not yet saved.
void CodeListPage::Print(PagePrinter& page) {
    page.PrintLine(list_ == CodeList::Infractions ? "List of Codes, Demerits and Infractions"
                                                  : "List of Codes, Demerits and Minor/TimeOuts");
    page.PrintLine("   + indicates fading infraction");
    page.PrintLine("   ^ indicates automatic call home");
    page.PrintLine("");
    for (const std::string& item : Items())
        page.PrintLine(item);
}

void CodeListPage::WeGotInfractions() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{textCode, textDemerits, textInfraction, labelCode, labelDemerits,
                                         labelText, optFading, optCallHome, optNone})
        w->show();
    cmdRemove->setEnabled(true);
}

// The state for an empty list: without an item there is nothing to edit, flag or remove.
// WeGotInfractions is its counterpart.
void CodeListPage::noInfractions() {
    for (QLineEdit* box : {textCode, textDemerits, textInfraction}) {
        box->clear();
        box->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{labelCode, labelDemerits, labelText, optFading,
                                                      optCallHome, optNone})
        w->hide();
    cmdRemove->setEnabled(false);
    shownRow_ = -1;
}

// Opens the add row. The flag buttons go because a new item starts with no flag; one can be chosen
// once the item is listed.
void CodeListPage::AddCode() {
    for (QLineEdit* box : {textAddCode, textAddDemerits, textAddInfraction})
        box->show();
    for (QRadioButton* flag : {optFading, optCallHome, optNone})
        flag->hide();
    if (const char code = ProposeNewCode(codes_))
        textAddCode->setText(QString(QChar(code)));
    // The demerits last shown are the starting value. After an item with 3 demerits the next one
    // begins with 3, and the cursor goes straight to the description.
    textAddDemerits->setText(textDemerits->text());
    if (textAddDemerits->text().isEmpty())
        textAddDemerits->setFocus();
    else
        textAddInfraction->setFocus();
}

// Checks everything before it changes anything: a refused item leaves the list and codes_ as they
// were and the typed text in its boxes.
void CodeListPage::AddItem(int key) {
    if (key != kCodeListPageEnterKey)
        return;
    TypedText typed;
    const std::string description = typed(textAddInfraction);
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    // Enter in an empty box ends the adding. If the list was empty at first, the edit row is still
    // hidden and has to be shown now that there are codes.
    if (description.empty()) {
        AbortAdd();
        if (!codes_.empty())
            WeGotInfractions();
        return;
    }
    if (textAddDemerits->text().isEmpty()) {
        ws_.platform.prompter->Notify(kNeedDemerits, "VRS", MsgIcon::None);
        textAddDemerits->setFocus();
        return;
    }
    const std::string codeText = FromQt(textAddCode->text());
    const char code = codeText.empty() ? 0 : codeText[0];
    // The list must have room, and the new item must read back as it is
    // listed (a code of its own, one the files can carry).
    if (listInfraction->count() >= static_cast<int>(CapacityOf(list_))) {
        warning->Warn(kCodeListPageListFull);
        return;
    }
    if (code == 0) {
        warning->Warn(QStringLiteral("Please type a code for the new item."));
        textAddCode->setFocus();
        return;
    }
    const std::string item = CodeListItem(code, FromQt(textAddDemerits->text())[0], kNoFlag, description);
    // The check runs on a copy with the new item at the end, so a problem never reaches the list.
    std::vector<std::string> items = Items();
    items.push_back(item);
    if (std::optional<std::string> problem = CodeListProblem(list_, items)) {
        warning->Warn(ToQt(*problem));
        return;
    }
    warning->hide();
    // Must be empty before ClickRow, because ListClick asks about any description still standing
    // here.
    textAddInfraction->clear();
    InsertSorted(item);
    textDemerits->setText(textAddDemerits->text());
    ClickRow(RowOfCode(code));
    // Added before AddCode runs, so that the next proposal is made with this code counted as in
    // use.
    codes_ += code;
    state_.SiteDataChanged = true;
    // A Done button on show means adding goes on, so the row opens for the next item. isHidden
    // tells whether the button itself was hidden, even while the whole page is not on screen.
    if (!cmdDone->isHidden())
        AddCode();
}

// Closes the add row but keeps its text; cmdRemoveClick reads the description afterwards. The flag
// buttons return only if the edit row is in use.
void CodeListPage::AbortAdd() {
    for (QLineEdit* box : {textAddCode, textAddDemerits, textAddInfraction})
        box->hide();
    cmdAdd->show();
    if (!textInfraction->isHidden()) {
        for (QRadioButton* flag : {optFading, optCallHome, optNone})
            flag->show();
        textInfraction->setFocus();
    }
}

// Handles character keys for the four watched controls and returns true, so the control never sees
// them and cannot insert them a second time. A key for which TypedChar gives 0 goes on to the base
// class.
bool CodeListPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return SiteEditorPage::eventFilter(watched, event);
    const char key = TypedChar(static_cast<QKeyEvent*>(event));
    if (key == 0)
        return SiteEditorPage::eventFilter(watched, event);
    if (watched == listInfraction)
        RunGuarded([this, key] { ListKey(key); });
    else if (watched == textDemerits)
        RunGuarded([this, key] { DemeritKey(key); });
    else if (watched == textAddCode)
        RunGuarded([this, key] { AddCodeKey(key); });
    else if (watched == textAddDemerits)
        RunGuarded([this, key] { AddDemeritKey(key); });
    else
        return SiteEditorPage::eventFilter(watched, event);
    return true;
}

// Runs for the user's clicks and, through ClickRow, for the program's own. A typed but unadded
// description is settled first: Cancel goes back to the item shown before, Yes adds it, No leaves
// it out.
void CodeListPage::ListClick() {
    const int row = listInfraction->currentRow();
    const QString clicked = row >= 0 ? listInfraction->item(row)->text() : QString();
    if (!textAddInfraction->text().isEmpty()) {
        const MsgAnswer answer = Ask(ws_.platform, {"Add " + FromQt(textAddInfraction->text()), "VRS",
                                                    MsgButtons::YesNoCancel, MsgIcon::None, 0});
        if (answer == MsgAnswer::Cancel) {
            // The edit row goes on showing the item it showed.
            SelectRow(shownRow_);
            return;
        }
        if (answer == MsgAnswer::Yes) {
            // Hidden during the call so that AddItem does not open the add row again for another
            // item.
            cmdDone->hide();
            AddItem(kCodeListPageEnterKey);
            cmdDone->show();
        }
        AbortAdd();
        // AddItem has picked the new item, so the clicked one is looked up by its text. With A and
        // C listed, C is clicked at row 1; adding B moves it to row 2.
        if (answer == MsgAnswer::Yes && !clicked.isEmpty()) {
            // The new item may stand above the one clicked.
            const QList<QListWidgetItem*> found = listInfraction->findItems(clicked, Qt::MatchExactly);
            if (!found.isEmpty())
                SelectRow(listInfraction->row(found.front()));
        }
    } else if (Adding()) {
        AbortAdd();
    }
    // Read again, because the steps above may have moved the selection.
    const int picked = listInfraction->currentRow();
    if (picked < 0)
        return;
    const std::string item = FromQt(listInfraction->item(picked)->text());
    shownRow_ = picked;
    // Positions are fixed: in "B 3+Late" the code is B, the demerits 3, the flag + and the
    // description, from position 4 on, Late.
    textCode->setText(ToQt(item.substr(0, 1)));
    textDemerits->setText(ToQt(item.substr(2, 1)));
    textInfraction->setText(ToQt(item.size() > 4 ? item.substr(4) : std::string()));
    // While the first item of an empty list is being added the edit row is hidden, and Remove
    // waits until it is shown.
    if (!textCode->isHidden())
        cmdRemove->setEnabled(true);
    if (!optNone->isHidden())
        ShowFlag(item.size() > 3 ? item[3] : kNoFlag);
}

// Typing a code in the list jumps to its item, in either case: 'b' finds B. A code not in the list
// only beeps.
void CodeListPage::ListKey(char key) {
    const char code = UpperKey(key);
    const int row = RowOfCode(code);
    if (row < 0) {
        Beep();
        return;
    }
    textCode->setText(QString(QChar(code)));
    ClickRow(row);
}

// The digit replaces the old one in both the item and the box: 5 turns "B 3+Late" into "B 5+Late".
void CodeListPage::DemeritKey(char key) {
    NoteEdit();
    if (!IsDigitKey(key) || shownRow_ < 0)
        return;
    SetShownItemChar(kCodeListDemeritsAt, key);
    textDemerits->setText(QString(QChar(key)));
}

void CodeListPage::SetShownItemChar(int at, char c) {
    // The item's own text, so that a description not yet saved stays as typed.
    QListWidgetItem* shown = listInfraction->item(shownRow_);
    QString item = shown->text();
    if (item.size() <= kCodeListFlagAt)
        return;
    item[at] = QLatin1Char(c);
    shown->setText(item);
}

void CodeListPage::DescriptionEdited() {
    NoteEdit();
    const std::string code = FromQt(textCode->text());
    if (code.empty())
        return;
    const int row = RowOfCode(code[0]);
    if (row < 0 || shownRow_ < 0)
        return;
    // The list keeps the description as typed; the save reads it, and
    // refuses by name a character the site file cannot hold.
    const QString item = listInfraction->item(shownRow_)->text().left(4) + textInfraction->text();
    std::vector<std::string> items = Items();
    items[static_cast<std::size_t>(row)] = FromQt(item);
    // Runs at each change of the text, so the warning is silent.
    if (std::optional<std::string> problem = CodeListProblem(list_, items))
        warning->Warn(ToQt(*problem), WarningLabel::Sound::Silent);
    else
        warning->hide();
    listInfraction->item(row)->setText(item);
}

void CodeListPage::FlagChosen(char flag) {
    if (state_.skipClick)
        return;
    // With no item to carry the flag, the buttons go back to "no flag".
    if (shownRow_ < 0) {
        ShowFlag(kNoFlag);
        return;
    }
    if (listInfraction->item(shownRow_)->text().size() <= kCodeListFlagAt)
        return;
    SetShownItemChar(kCodeListFlagAt, flag);
    NoteEdit();
}

void CodeListPage::AddCodeKey(char key) {
    const char code = UpperKey(key);
    // Only a character the code lists may hold becomes a code: never a
    // lower-case letter, "0" or a character the files reserve.
    if (!AcceptsNewCode(code)) {
        Beep();
        return;
    }
    textAddCode->setText(QString(QChar(code)));
    const int row = RowOfCode(code);
    if (row < 0) {
        textAddDemerits->setFocus();
        return;
    }
    // Shows the item that already has the code. OK leaves it in the edit row to be changed; Cancel
    // opens the add row again with a newly proposed code.
    ClickRow(row);
    const MsgAnswer answer =
        Ask(ws_.platform, {kCodeListPageCodeExists, "VRS", MsgButtons::OkCancel, MsgIcon::None, 0});
    if (answer == MsgAnswer::Ok) {
        AbortAdd();
    } else {
        AddCode();
    }
}

// A digit replaces the box's content and another key beeps; the cursor moves on to the description
// either way.
void CodeListPage::AddDemeritKey(char key) {
    if (IsDigitKey(key))
        textAddDemerits->setText(QString(QChar(key)));
    else
        Beep();
    textAddInfraction->setFocus();
}

void CodeListPage::AddDescriptionEdited() {
    state_.SiteDataChanged = true;
    cmdDone->show();
}

// With a description already typed the button adds that item; otherwise it opens the add row, if
// the list has room.
void CodeListPage::cmdAddClick() {
    if (!textAddInfraction->text().isEmpty()) {
        AddItem(kCodeListPageEnterKey);
        return;
    }
    if (listInfraction->count() >= static_cast<int>(CapacityOf(list_))) {
        warning->Warn(kCodeListPageListFull);
        return;
    }
    cmdDone->show();
    AddCode();
}

void CodeListPage::cmdDoneClick() {
    if (!textAddInfraction->text().isEmpty()) {
        const MsgAnswer answer = Ask(ws_.platform, {"Add " + FromQt(textAddInfraction->text()), "VRS",
                                                    MsgButtons::YesNoCancel, MsgIcon::None, 0});
        if (answer == MsgAnswer::Cancel)
            return;
        if (answer == MsgAnswer::Yes)
            AddItem(kCodeListPageEnterKey);
    }
    // Done was showing during AddItem, so the add row may have opened for a further item; it is
    // closed here.
    cmdDone->hide();
    AbortAdd();
    if (!codes_.empty())
        WeGotInfractions();
}

void CodeListPage::cmdRemoveClick() {
    if (Adding()) {
        AbortAdd();
        cmdDone->hide();
        // AbortAdd keeps the text, so with a description typed this press only closes the add row.
        // With the box empty it goes on to remove the selected item.
        if (!textAddInfraction->text().isEmpty())
            return;
    }
    state_.SiteDataChanged = true;
    const int row = listInfraction->currentRow();
    if (row < 0)
        return;
    const std::string item = FromQt(listInfraction->item(row)->text());
    {
        // Taking the item out moves the current row, and ListClick must not run before codes_ and
        // shownRow_ agree with the list. takeItem hands over ownership, hence the delete.
        QSignalBlocker block(listInfraction);
        delete listInfraction->takeItem(row);
    }
    if (const std::size_t at = codes_.find(item[0]); at != std::string::npos)
        codes_.erase(at, 1);
    warning->hide();
    shownRow_ = -1;
    if (listInfraction->count() == 0) {
        noInfractions();
        return;
    }
    // Picks the item that moved up, or the new last one: removing row 2 of three leaves two items,
    // and min(2, 1) gives row 1.
    ClickRow(std::min(row, listInfraction->count() - 1));
}

// Moves the selection without running ListClick.
void CodeListPage::SelectRow(int row) {
    QSignalBlocker block(listInfraction);
    listInfraction->setCurrentRow(row);
}

// Calls ListClick directly and exactly once, even where the row is already current and the signal
// would not come.
void CodeListPage::ClickRow(int row) {
    SelectRow(row);
    ListClick();
}

// Returns the first row whose text begins with the code, or -1; the case must match, so typed keys
// go through UpperKey first.
int CodeListPage::RowOfCode(char code) const {
    for (int i = 0; i < listInfraction->count(); ++i) {
        const QString text = listInfraction->item(i)->text();
        if (!text.isEmpty() && text[0] == QChar(code))
            return i;
    }
    return -1;
}

void CodeListPage::ShowFlag(char flag) {
    // The program shows the item's flag; only the user's choice rewrites it.
    QRadioButton* chosen = flag == kFadingFlag ? optFading : flag == kCallHomeFlag ? optCallHome : optNone;
    // All three are blocked because checking one unchecks another, and a toggled signal would
    // reach FlagChosen and count as the user's edit.
    const QSignalBlocker b1(optFading), b2(optCallHome), b3(optNone);
    chosen->setChecked(true);
}

// Inserts before the first text that is not smaller, comparing whole texts. The code comes first,
// so it decides the place: B goes between A and C whatever the descriptions say.
void CodeListPage::InsertSorted(const std::string& text) {
    QSignalBlocker block(listInfraction);
    int at = 0;
    while (at < listInfraction->count() && FromQt(listInfraction->item(at)->text()) < text)
        ++at;
    listInfraction->insertItem(at, ToQt(text));
}

void CodeListPage::Beep() {
    ws_.platform.prompter->Beep();
}

}  // namespace varsen
