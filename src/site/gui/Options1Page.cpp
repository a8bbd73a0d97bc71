/*
 * Builds the first options tab of the site editor and moves its values between the widgets and the
 * workspace. Fill reads the stored options into an Options1Values and Show puts them in the boxes;
 * Save and Print go the other way through Values, so both work on what the boxes hold at that
 * moment. In between, click handlers lock or unlock dependent boxes, and an event filter runs
 * enter and leave handlers that mark the page changed and correct typed text. state_.skipClick
 * keeps the leave and click handlers quiet while a message is on screen.
 */
#include "site/gui/Options1Page.h"

#include <QEvent>

#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "site/OptionHelp.h"
#include "site/SiteEditorReload.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// Light grey for the text of a read-only box. All three bytes are equal, so the blue-green-red
// order makes no difference here.
constexpr std::uint32_t kOptions1PageLockedTextBgr = 0xC0C0C0;

// Sits 30 units lower than the `top` it is given, so a label and the box beside it can be passed
// the same value: 300 puts the box at 300 and the label at 330.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
    return MakePlaced<QLabel>(parent, name, QString::fromLatin1(caption), left, top + 30, width, 255);
}

QString Box(const std::string& text) {
    return ToQt(text);
}

}  // namespace

// Captions holding the term are composed once, here. Help and Print read VarsenTerm again on each
// use, so a later change of the setting reaches them but not the captions of a page already built.
Options1Page::Options1Page(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    const std::string& term = ws_.settings.VarsenTerm;
    Frame3 = MakePlaced<QGroupBox>(this, "Frame3", "Maximum Demerits for:", 120, 60, 2295, 1380);
    // The caption starts empty and is set afterwards because MakeLabel reads its text as Latin-1,
    // while the term has to go through ToQt.
    MakeLabel(Frame3, "Label19", "", 120, 300, 1200)->setText(ToQt(term + " 1"));
    TextMax1 = MakePageBox(Frame3, "TextMax1", 1440, 300, 735);
    MakeLabel(Frame3, "Label21", "", 120, 660, 1200)->setText(ToQt(term + " 2"));
    textMax2 = MakePageBox(Frame3, "textMax2", 1440, 660, 735);
    MakeLabel(Frame3, "Label22", "", 120, 1020, 1200)->setText(ToQt(term + " 3"));
    textMax3 = MakePageBox(Frame3, "textMax3", 1440, 1020, 735);

    Frame4 = MakePlaced<QGroupBox>(this, "Frame4", "Call Home Option:", 120, 1500, 2295, 1380);
    chkIncludeCallHome =
        MakePlaced<QCheckBox>(Frame4, "chkIncludeCallHome", "Include call home option", 120, 270, 2100, 285);
    textCallHomeEvents = MakePageBox(Frame4, "textCallHomeEvents", 120, 630, 615);
    MakeLabel(Frame4, "Label23", "events to trigger", 810, 630, 1400);
    textCallHomeDays = MakePageBox(Frame4, "textCallHomeDays", 120, 990, 615);
    MakeLabel(Frame4, "Label24", "days in window", 810, 990, 1400);

    Frame5 = MakePlaced<QGroupBox>(this, "Frame5", "Non-Progressive Detentions", 2520, 60, 2880, 1035);
    chkIncludeNonProg =
        MakePlaced<QCheckBox>(Frame5, "chkIncludeNonProg", "Include non-progressives", 120, 270, 2640, 285);
    textNonProgDays = MakePageBox(Frame5, "textNonProgDays", 120, 630, 495);
    MakeLabel(Frame5, "Label25", "days in window (max. 14)", 690, 630, 2070);

    FrameShort = MakePlaced<QGroupBox>(this, "FrameShort", "Short Window", 2520, 1155, 2880, 720);
    textShortWindow = MakePageBox(FrameShort, "textShortWindow", 120, 300, 495);
    MakeLabel(FrameShort, "Label26", "days in window [max. 14]", 690, 300, 2070);

    Frame20 =
        MakePlaced<QGroupBox>(this, "Frame20", "Print Task Economy - Detention Slips", 2520, 1935, 2880, 945);
    optSavePaper = MakePlaced<QRadioButton>(Frame20, "optSavePaper", "Save Paper", 120, 300, 2200, 255);
    optSaveTime = MakePlaced<QRadioButton>(Frame20, "optSaveTime", "Save Time", 120, 600, 2200, 255);
    // Radio buttons with the same parent exclude each other, so checking Save Time clears this
    // one. That is why Values needs to ask only optSaveTime.
    optSavePaper->setChecked(true);

    Frame22 = MakePlaced<QGroupBox>(this, "Frame22", ToQt(term + " Aliases"), 5490, 60, 3495, 1860);
    const std::array<const char*, 5> aliasLabels{"A.S.", "VR1", "VR2", "VR3", "VR4"};
    // Label captions are picked by the alias index, so aliasLabels must have an entry for every
    // element of Alias. Rows are 315 apart: index 0 lies at 270 and index 4 at 270 + 4 * 315 =
    // 1530, still inside the frame's height of 1860.
    for (std::size_t i = 0; i < Alias.size(); ++i) {
        const int top = 270 + static_cast<int>(i) * 315;
        MakeLabel(Frame22, QStringLiteral("LabelAlias%1").arg(i).toLatin1().constData(), aliasLabels[i], 120,
                  top, 600);
        Alias[i] =
            MakePageBox(Frame22, QStringLiteral("Alias%1").arg(i).toLatin1().constData(), 780, top, 2580);
    }

    FrameMisc = MakePlaced<QGroupBox>(this, "FrameMisc", "Miscellaneous:", 120, 2940, 8865, 1920);
    MakeLabel(FrameMisc, "Label28", "Person in charge of discipline...", 120, 270, 2640);
    textPrincipal = MakePageBox(FrameMisc, "textPrincipal", 2820, 270, 2160);
    MakeLabel(FrameMisc, "Label20", "Number of copies of attendance lists....", 5100, 270, 3060);
    textNumberOfLists = MakePageBox(FrameMisc, "textNumberOfLists", 8220, 270, 495);
    MakeLabel(FrameMisc, "Label27", "Verification code to allow deletion of records....", 120, 615, 3840);
    textVerificationCode = MakePageBox(FrameMisc, "textVerificationCode", 4020, 615, 1380);
    MakeLabel(FrameMisc, "LabelAgain", "Type it again:", 5520, 615, 1200);
    textVerificationAgain = MakePageBox(FrameMisc, "textVerificationAgain", 6780, 615, 1380);
    // Both entries of the code are masked. The placeholder is visible only while a box is empty.
    for (QLineEdit* box : {textVerificationCode, textVerificationAgain}) {
        box->setEchoMode(QLineEdit::Password);
        box->setPlaceholderText("unchanged");
    }
    chkIncludeGroupRating =
        MakePlaced<QCheckBox>(FrameMisc, "chkIncludeGroupRating",
                              "Include group rating at bottom of lists.....", 120, 960, 4080, 285);
    chkIncludeBetter = MakePlaced<QCheckBox>(
        FrameMisc, "chkIncludeBetter", ToQt("Print lists of students who better their " + term + "......"),
        4260, 960, 4500, 285);
    MakeLabel(FrameMisc, "LabelExtra", "Extra Line of Text on Welcome Back Slip:", 120, 1305, 3120);
    ExtraText = MakePageBox(FrameMisc, "ExtraText", 3300, 1305, 5445);
    chkHelpOptionGroup1 =
        MakePlaced<QCheckBox>(FrameMisc, "chkHelpOptionGroup1", "help", 120, 1620, 900, 255);
    // Shares the bottom row of the frame with the help check box and stays hidden until a save has
    // something to report; Fill hides it again.
    Warning = new WarningLabel(FrameMisc);
    Warning->setObjectName("Warning");
    PlaceTwips(Warning, 1140, 1590, 7605, 300);
    Warning->hide();

    // Has the same left, top and width as the alias frame but is 2820 high, so it ends at 2880,
    // just above the Miscellaneous frame at 2940.
    helpOption1 = MakePlaced<QLabel>(this, "helpOption1", QString::fromLatin1(kOptionHelpResting.data()),
                                     5490, 60, 3495, 2820);
    // Without a filled background the alias frame underneath would show through the help text;
    // raise() below keeps the label in front of that frame.
    helpOption1->setAutoFillBackground(true);
    helpOption1->setFrameShape(QFrame::Box);
    helpOption1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBackColor(helpOption1, ColorFromBgr(kHelpYellowBgr));
    helpOption1->raise();
    help_ = new HelpTexts(chkHelpOptionGroup1, helpOption1);
    // Must be read before the first Lock, which recolours boxes. Lock gives this colour back when
    // it unlocks one.
    textColour_ = textMax2->palette().color(QPalette::Text);

    // Passing over the page itself leaves the label empty.
    help_->Register(this, [] { return QString(); });
    // Each name serves twice: as the object name to search for and as the key of the help text.
    // Renaming a widget without changing its entry here makes the search return null, and the
    // widget then silently has no help.
    for (const char* name : {"Label28",
                             "textPrincipal",
                             "Frame3",
                             "Label21",
                             "Label22",
                             "textMax2",
                             "textMax3",
                             "Frame4",
                             "Label23",
                             "Label24",
                             "textCallHomeEvents",
                             "textCallHomeDays",
                             "chkIncludeCallHome",
                             "chkIncludeGroupRating",
                             "chkIncludeBetter",
                             "Frame22",
                             "Label27",
                             "textVerificationCode",
                             "Frame5",
                             "Label25",
                             "textNonProgDays",
                             "chkIncludeNonProg",
                             "textNumberOfLists",
                             "Label20",
                             "Frame20"}) {
        if (auto* control = findChild<QWidget*>(name))
            RegisterHelp(control, name);
    }

    // Change and click handlers: an edit marks the page changed.
    auto mark = [this] { NoteEdit(); };
    connect(TextMax1, &QLineEdit::textChanged, this, mark);
    for (QLineEdit* box : Alias)
        connect(box, &QLineEdit::textChanged, this, mark);
    connect(ExtraText, &QLineEdit::textChanged, this, mark);
    // clicked comes from the user's action and not from setChecked, so Show can set these buttons
    // without marking the page through this connection.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{optSavePaper, optSaveTime, chkIncludeGroupRating})
        connect(button, &QAbstractButton::clicked, this, mark);
    // Not connected to `mark` alone because the extra line of text can be edited only while this
    // box is checked. Show repeats the same rule for loaded values.
    connect(chkIncludeBetter, &QCheckBox::clicked, this, [this] {
        NoteEdit();
        ExtraText->setEnabled(chkIncludeBetter->isChecked());
    });
    // No `mark` here: the click methods call NoteEdit themselves, after testing skipClick.
    connect(chkIncludeCallHome, &QCheckBox::clicked, this,
            [this] { RunGuarded([this] { chkIncludeCallHomeClick(); }); });
    connect(chkIncludeNonProg, &QCheckBox::clicked, this,
            [this] { RunGuarded([this] { chkIncludeNonProgClick(); }); });

    // Entering a box marks the page changed; leaving some corrects them.
    OnFocus(textMax2, mark, [this] { LeaveMaximum(textMax2, false); });
    OnFocus(textMax3, mark, [this] { LeaveMaximum(textMax3, true); });
    OnFocus(textCallHomeEvents, mark, [this] {
        NoteEdit();
        textCallHomeEvents->setText(Box(varsen::LeaveCallHomeEvents(BoxText(textCallHomeEvents))));
    });
    OnFocus(textCallHomeDays, mark, [this] { LeaveCallHomeDays(); });
    OnFocus(textNonProgDays, mark, [this] {
        NoteEdit();
        textNonProgDays->setText(Box(LeaveNonProgDays(BoxText(textNonProgDays))));
    });
    OnFocus(textShortWindow, mark, {});
    OnFocus(textVerificationCode, mark, {});
    OnFocus(textVerificationAgain, mark, {});
    OnFocus(textNumberOfLists, mark,
            [this] { textNumberOfLists->setText(Box(LeaveNumberOfLists(BoxText(textNumberOfLists)))); });
    OnFocus(textPrincipal, mark, {});
}

// The key is copied into the callback, and the context is built anew on each call, so the text
// follows the present consequence table, term and print choice instead of those at construction.
void Options1Page::RegisterHelp(QWidget* control, const char* name) {
    const std::string key = name;
    help_->Register(control, [this, key] {
        const Option1HelpContext context{ws_.site.ConsequenceTable[1][0], ws_.settings.VarsenTerm,
                                         optSaveTime->isChecked()};
        return ToQtLines(Option1HelpText(key, context));
    });
}

// Keeps one pair of handlers per box; a second call for the same box replaces the first pair. An
// empty function means nothing happens on that side.
void Options1Page::OnFocus(QWidget* box, std::function<void()> enter, std::function<void()> leave) {
    focus_[box] = {std::move(enter), std::move(leave)};
    box->installEventFilter(this);
}

// Only watches: after the handler has run, the event still goes to the base class, whose answer is
// returned. Handlers run inside RunGuarded, as the click handlers do.
bool Options1Page::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto it = focus_.find(watched); it != focus_.end()) {
            const auto& handler = event->type() == QEvent::FocusIn ? it->second.first : it->second.second;
            if (handler)
                RunGuarded([&handler] { handler(); });
        }
    }
    return SiteEditorPage::eventFilter(watched, event);
}

// Uses read-only instead of disabling, so a locked box can still take the focus and its enter and
// leave handlers still run. setText also keeps working on it.
void Options1Page::Lock(QLineEdit* box, bool locked) {
    box->setReadOnly(locked);
    SetForeColor(box, locked ? ColorFromBgr(kOptions1PageLockedTextBgr) : textColour_);
}

// Checks the box for the second or third maximum when the focus leaves it. A refused text is
// replaced first, so the order notice compares the stored number instead: with 15 stored as the
// third maximum, an unusable entry becomes "15" before it is compared with the second. The final
// correction gets the limit 20 for the third and 10 for the second.
void Options1Page::LeaveMaximum(QLineEdit* box, bool third) {
    if (state_.skipClick)
        return;
    NoteEdit();
    // A text no maximum can be is refused here; the box takes the stored maximum back.
    if (const std::optional<std::string> problem = MaximumProblem(BoxText(box), third ? 3 : 2)) {
        // A message can move the focus and so bring this method in again; the flag makes that
        // inner call return at once instead of raising a second message.
        state_.skipClick = true;
        Tell(ws_.platform, *problem, "Site Editor", MsgIcon::Exclamation);
        state_.skipClick = false;
        box->setText(Box(std::to_string(third ? ws_.site.VarsenThreeMax : ws_.site.VarsenTwoMax)));
    }
    const std::string notice = MaximaOrderNotice(BoxText(textMax2), BoxText(textMax3), third);
    if (!notice.empty()) {
        state_.skipClick = true;
        ws_.Windows().ShowTimedNotice(ws_, notice);
        state_.skipClick = false;
    }
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function that corrects the text.
    box->setText(Box(varsen::LeaveMaximum(BoxText(box), third ? 20 : 10)));
}

void Options1Page::LeaveCallHomeDays() {
    NoteEdit();
    bool clearBox = false;
    textCallHomeDays->setText(Box(varsen::LeaveCallHomeDays(BoxText(textCallHomeDays), clearBox)));
    // setChecked does not emit clicked, so the click method is called by hand. Otherwise the check
    // mark would go while the two boxes stayed unlocked and contact home requests stayed enabled.
    if (clearBox && chkIncludeCallHome->isChecked()) {
        chkIncludeCallHome->setChecked(false);
        chkIncludeCallHomeClick();
    }
}

// While skipClick is set, neither the locks nor the contact home requests follow the check box.
void Options1Page::chkIncludeCallHomeClick() {
    if (state_.skipClick)
        return;
    NoteEdit();
    if (chkIncludeCallHome->isChecked())
        chkCallHomeYes();
    else
        chkCallHomeNo();
}

void Options1Page::chkIncludeNonProgClick() {
    if (state_.skipClick)
        return;
    NoteEdit();
    if (chkIncludeNonProg->isChecked())
        chkNonProgYes();
    else
        chkNonProgNo();
}

// Takes effect on the application's windows at once, without waiting for Save. Show calls this or
// its counterpart too, so a Fill sets the requests back to the stored option.
void Options1Page::chkCallHomeYes() {
    Lock(textCallHomeEvents, false);
    Lock(textCallHomeDays, false);
    ws_.Windows().EnableContactHomeRequests(ws_, true);
}

void Options1Page::chkCallHomeNo() {
    Lock(textCallHomeEvents, true);
    Lock(textCallHomeDays, true);
    ws_.Windows().EnableContactHomeRequests(ws_, false);
}

// Works from the text already in the box, so the days must be filled in before this is called.
void Options1Page::chkNonProgYes() {
    Lock(textNonProgDays, false);
    textNonProgDays->setText(Box(NonProgDaysFor(true, BoxText(textNonProgDays))));
}

void Options1Page::chkNonProgNo() {
    textNonProgDays->setText(Box(NonProgDaysFor(false, BoxText(textNonProgDays))));
    Lock(textNonProgDays, true);
}

// Reading a box through `typed` also records text that the site file cannot hold, so the caller
// can test `typed` only after this has returned.
Options1Values Options1Page::Values(TypedText& typed) const {
    Options1Values v;
    v.principal = typed(textPrincipal);
    v.saveTime = optSaveTime->isChecked();
    v.max1 = typed(TextMax1);
    v.max2 = typed(textMax2);
    v.max3 = typed(textMax3);
    v.callHome = chkIncludeCallHome->isChecked();
    v.callHomeEvents = typed(textCallHomeEvents);
    v.callHomeDays = typed(textCallHomeDays);
    v.nonProg = chkIncludeNonProg->isChecked();
    v.nonProgDays = typed(textNonProgDays);
    v.shortWindow = typed(textShortWindow);
    v.groupRating = chkIncludeGroupRating->isChecked();
    v.better = chkIncludeBetter->isChecked();
    v.extraText = typed(ExtraText);
    v.newCode = typed(textVerificationCode);
    v.newCodeAgain = typed(textVerificationAgain);
    v.numberOfLists = typed(textNumberOfLists);
    for (std::size_t i = 0; i < Alias.size(); ++i)
        v.aliases[i] = typed(Alias[i]);
    return v;
}

void Options1Page::Show(const Options1Values& v) {
    textPrincipal->setText(Box(v.principal));
    // Only the Save Time button is set here; its partner is cleared by the exclusion between them.
    if (v.saveTime)
        optSaveTime->setChecked(true);
    TextMax1->setText(Box(v.max1));
    textMax2->setText(Box(v.max2));
    textMax3->setText(Box(v.max3));
    chkIncludeCallHome->setChecked(v.callHome);
    textCallHomeEvents->setText(Box(v.callHomeEvents));
    textCallHomeDays->setText(Box(v.callHomeDays));
    // Called directly because setChecked above does not trigger the click handler. This also
    // bypasses its skipClick test and its NoteEdit.
    if (v.callHome)
        chkCallHomeYes();
    else
        chkCallHomeNo();
    chkIncludeNonProg->setChecked(v.nonProg);
    // Has to come before the Yes or No call below, which reads this text and may replace it. Set
    // afterwards, it would overwrite their result.
    textNonProgDays->setText(Box(v.nonProgDays));
    if (v.nonProg)
        chkNonProgYes();
    else
        chkNonProgNo();
    textShortWindow->setText(Box(v.shortWindow));
    chkIncludeGroupRating->setChecked(v.groupRating);
    chkIncludeBetter->setChecked(v.better);
    ExtraText->setEnabled(v.better);
    ExtraText->setText(Box(v.extraText));
    textVerificationCode->setText(Box(v.newCode));
    textVerificationAgain->setText(Box(v.newCodeAgain));
    textNumberOfLists->setText(Box(v.numberOfLists));
    for (std::size_t i = 0; i < Alias.size(); ++i)
        Alias[i]->setText(Box(v.aliases[i]));
}

// Replaces whatever is in the boxes, unsaved edits included, and hides the warning first so that
// one from an earlier save does not stay beside newly loaded values.
void Options1Page::Fill() {
    Warning->hide();
    Show(Options1From(ws_.site, ws_.settings, ws_.paths.WorkingDir));
}

void Options1Page::Save() {
    TypedText typed;
    Options1Values values = Values(typed);
    // Tested before anything is written: on refusal the method ends with the boxes as typed and
    // the stored options untouched.
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    const SiteSaveResult saved = SaveOptions1(ws_, values, ReloadSiteSettings);
    // The callback lets the outcome step refill the boxes from `values`. It holds references to
    // locals, so it may be used only during this call.
    ShowSaveOutcome(ws_.platform, saved, Warning, [&] { Show(values); });
}

void Options1Page::RestHelp() {
    helpOption1->clear();
}

// Prints the present contents of the boxes, saved or not. `printed` is needed to call Values, but
// unlike in Save its findings do not stop the output.
void Options1Page::Print(PagePrinter& page) {
    TypedText printed;
    PrintOptions1(page, Values(printed), ws_.settings.VarsenTerm);
}

}  // namespace varsen
