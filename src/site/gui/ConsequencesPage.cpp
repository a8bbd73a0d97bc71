/*
 * Two editor pages for consequences: the stages with their texts and switches, and the extra ones
 * used only for direct assignments. On both, Fill copies the loaded site data into the widgets,
 * and Save reads the widgets back, refuses text the files cannot hold, and passes the rest on with
 * ReloadSiteSettings. state_.skipClick is on while code fills the widgets, and
 * state_.SiteDataChanged marks unsaved edits. On the first page the focus drives the row commands:
 * entering a title box arms Insert and Delete, leaving it records the row in WorkValue, and a
 * button press then works on that row.
 */
#include "site/gui/ConsequencesPage.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>

#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "site/SiteEditorReload.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// Colours are written blue, green, red for ColorFromBgr. These three read the same with red and
// blue swapped, so a mix-up of the order would first show with some other colour.
constexpr std::uint32_t kFocusGreenBgr = 0x80FF80;
constexpr std::uint32_t kSameGreyBgr = 0xC0C0C0;
constexpr std::uint32_t kInactiveGreyBgr = 0x808080;

// Columns of the Consequences page, in twips from the page's left edge.
constexpr int kRowTop = 600;
// The last of the seven rows starts at 600 + 6 * 405 = 3030 and its boxes end at 3345, just above
// the warning label at 3420. A larger step or another row needs the lower widgets moved too.
constexpr int kRowStep = 405;
constexpr int kBoxHeight = 315;
// A check box is 60 twips lower than a text box, so the rows place it at top + 30 to centre it
// beside the text.
constexpr int kCheckSize = 255;
constexpr int kActiveLeft = 540;
constexpr int kTitleLeft = 960;
constexpr int kTitleWidth = 2760;
constexpr int kSameLeft = 4200;
constexpr int kSlipLeft = 4800;
constexpr int kSlipWidth = 2520;
constexpr int kAutoLeft = 7740;
constexpr int kCreditLeft = 8580;

// Read from the palette at each call rather than kept in a constant, so the boxes go back to the
// colour the application uses at that moment.
QColor WindowBackground() {
    return QApplication::palette().color(QPalette::Base);
}

// Nothing is put between the pieces, so a space between two of them has to be part of one. The
// bytes are taken as Latin-1.
QString Joined(std::initializer_list<const char*> pieces) {
    QString text;
    for (const char* piece : pieces)
        text += QString::fromLatin1(piece);
    return text;
}

const QString kActiveHelp = Joined({"Checked items will be used in the normal progression.",
                                    " Disabled consequences appear in dark gray. They can",
                                    " be turned on for individual students.  To do so, select Edit "
                                    "Biographical on the student's screen."});
const QString kAutoHelp = Joined(
    {"The computer will automatically print",
     " reports when students are assigned to checked consequences.  These reports",
     " are called: Auto 30 Day Reports because they will only show events within the", " last 30 days."});
const QString kCreditHelp =
    Joined({"Checking a box here PREVENTS the computer from crediting students for attending this",
            " cons. when you click 'Clear Slips'. To clear a checked",
            " cons. you will need to choose Mark Consequence Served."});
const QString kSameHelp = Joined({"If checked the box on the right will be light gray. It will be a",
                                  " duplicate of the one on the left.  When checked, changes that you",
                                  " make to the first column will appear automatically in the second."});
const QString kTitleHelp =
    Joined({"This is the title that will appear on the detetion attendance list and the student's status.",
            " Click any box to edit that text.",
            "Dark gray items are disabled.  Click the box at the left to make them active."});
const QString kSlipHelp =
    Joined({"The title that appears on the report to detention slip does not have to be the same",
            " as the title of the consequence. If the SAME box is checked this item will",
            " be gray and can not be edited in this column."});
const QString kDeleteHelp = Joined(
    {"Click here to delete the highlighted consequence.  All those bellow it will move", " up one box."});
const QString kDeletePlaceHelp =
    Joined({"First click an item above then click here to delete the highlighted "
            "consequence.  All those bellow it will move",
            " up one box."});
const QString kInsertHelp = Joined({"You may have up to 7 stages of consequence.  Click box in the",
                                    " Consequence Title column and then click this button to",
                                    " insert a new consequence at that point.  If all 7 boxes",
                                    " are filled, this button is disabled."});

const QString kRegularHelp = QString::fromLatin1(
    "The consequences in this list are the regular stages that are assigned when infractions slips are "
    "entered.  Click the tab labeled \"Consequences\" to edit items in this list.  Any consequence from this "
    "list may be used with an Administrative direct assignment, however an administrator would be well "
    "advised to use a common infraction slip rather than directly assign one of the lower stages from this "
    "list.");
const QString kAdditionalHelp =
    Joined({"Items in this list may only be used with Administrative Direct Assignments.",
            " You may edit any item in this list. HOWEVER, changes",
            " will be retro-active i.e., if you change an item that",
            " has already been used in a student record, that event", " will be listed with the new text."});

// The header area runs from 60 to 540, just above the first row at 600. Bottom alignment makes
// captions of one line and of two lines both end next to their column.
QLabel* MakeHeader(QWidget* parent, const char* name, const char* caption, int left, int width) {
    auto* label = MakePlaced<QLabel>(parent, name, QString::fromLatin1(caption), left, 60, width, 480);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    label->setWordWrap(true);
    return label;
}

// Both pages use this one placement, so their help boxes sit at the same spot below the fields.
QLabel* MakeHelpLabel(QWidget* parent, const char* name, const char* caption) {
    auto* label = MakePlaced<QLabel>(parent, name, QString::fromLatin1(caption), 120, 4140, 8880, 735);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFrameShape(QFrame::Box);
    return label;
}

}  // namespace

// Builds all widgets and connections once; no stage data is read here, that is left to Fill. The
// help object has to exist before the row loop, which registers every box with it.
ConsequencesPage::ConsequencesPage(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    MakeHeader(this, "Label1", "Active?", kActiveLeft - 240, 735);
    MakeHeader(this, "Label2", "Text for Consequence Title", kTitleLeft, kTitleWidth);
    MakeHeader(this, "Label3", "--> same -->", kSameLeft - 420, 1095);
    MakeHeader(this, "Label4", "Text for Student's Slip", kSlipLeft, kSlipWidth);
    MakeHeader(this, "Label5", "Auto Reports? <-", kAutoLeft - 360, 975);
    MakeHeader(this, "Label6", "Credit Mask? ->", kCreditLeft - 300, 855);

    chkConsHelp = MakePlaced<QCheckBox>(this, "chkConsHelp", "help", 7440, 3540, 735, 255);
    helpCons = MakeHelpLabel(this, "helpCons", "Move pointer over object to view help.");
    help_ = new HelpTexts(chkConsHelp, helpCons);
    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    // Between Delete Consequence and the help box, above the help label.
    PlaceTwips(warning, 4800, 3420, 2580, 690);

    // Qt's default tab order follows the order of creation, so building row by row lets Tab run
    // through one stage from left to right before it goes down to the next. Regrouping the loop by
    // column would change that.
    for (int i = 0; i < kStageCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int top = kRowTop + i * kRowStep;
        const QString n = QString::number(i);
        MakePlaced<QLabel>(this, "rowNumber" + n, QString::number(i + 1), 120, top + 30, 240, 255);
        chkActive[at] =
            MakePlaced<QCheckBox>(this, "chkActive" + n, "", kActiveLeft, top + 30, kCheckSize, kCheckSize);
        textConsTitle[at] = new QLineEdit(this);
        textConsTitle[at]->setObjectName("textConsTitle" + n);
        PlaceTwips(textConsTitle[at], kTitleLeft, top, kTitleWidth, kBoxHeight);
        chkSame[at] =
            MakePlaced<QCheckBox>(this, "chkSame" + n, "", kSameLeft, top + 30, kCheckSize, kCheckSize);
        textConsSlip[at] = new QLineEdit(this);
        textConsSlip[at]->setObjectName("textConsSlip" + n);
        PlaceTwips(textConsSlip[at], kSlipLeft, top, kSlipWidth, kBoxHeight);
        // The loader keeps no more of a title or slip text.
        textConsTitle[at]->setMaxLength(static_cast<int>(kConsequenceTextWidth));
        // The limit also cuts text set from code, not only typing. Both boxes have the same limit,
        // so a title copied across by "same" always fits whole.
        textConsSlip[at]->setMaxLength(static_cast<int>(kConsequenceTextWidth));
        chkAuto[at] =
            MakePlaced<QCheckBox>(this, "chkAuto" + n, "", kAutoLeft, top + 30, kCheckSize, kCheckSize);
        chkCredit[at] =
            MakePlaced<QCheckBox>(this, "chkCredit" + n, "", kCreditLeft, top + 30, kCheckSize, kCheckSize);

        help_->Register(chkActive[at], kActiveHelp);
        help_->Register(textConsTitle[at], kTitleHelp);
        help_->Register(chkSame[at], kSameHelp);
        help_->Register(textConsSlip[at], kSlipHelp);
        help_->Register(chkAuto[at], kAutoHelp);
        help_->Register(chkCredit[at], kCreditHelp);
        // Only the two text boxes are watched: the title's focus events arm the row buttons and
        // record the row, and the slip's switch the buttons off.
        textConsTitle[at]->installEventFilter(this);
        textConsSlip[at]->installEventFilter(this);

        // clicked comes from a user's click and not from setChecked, so ShowRows can set the boxes
        // without running these handlers.
        connect(chkActive[at], &QCheckBox::clicked, this, [this] {
            if (state_.skipClick)
                return;
            EditConsequencesColors();
            NoteEdit();
            DisableRowButtons();
        });
        // These two switches have no colour of their own, so they only note the edit. The row
        // buttons go off because the user has moved away from the title they would work on.
        auto switchClicked = [this] {
            NoteEdit();
            DisableRowButtons();
        };
        connect(chkAuto[at], &QCheckBox::clicked, this, switchClicked);
        connect(chkCredit[at], &QCheckBox::clicked, this, switchClicked);
        // Ticking overwrites the slip text with the title and locks it; the earlier slip text is
        // not kept. Unticking leaves the copied text in place and opens it for editing. The row
        // index is captured by value, since the loop variable is gone when the click comes.
        connect(chkSame[at], &QCheckBox::clicked, this, [this, at](bool ticked) {
            EditConsequencesColors();
            if (ticked)
                textConsSlip[at]->setText(textConsTitle[at]->text());
            textConsSlip[at]->setReadOnly(ticked);
            NoteEdit();
            DisableRowButtons();
        });
        // textChanged also fires for setText, so the slip copy follows a title whether it is typed
        // or set by ShowRows. The row buttons stay as they are here, because the user is still in
        // the title box they refer to.
        connect(textConsTitle[at], &QLineEdit::textChanged, this, [this, at](const QString& text) {
            NoteEdit();
            if (chkSame[at]->isChecked())
                textConsSlip[at]->setText(text);
        });
        // textEdited fires for typing only. With textChanged, each letter typed into a title with
        // "same" ticked would reach this handler through the copied slip and switch off the Insert
        // and Delete buttons.
        connect(textConsSlip[at], &QLineEdit::textEdited, this, [this] {
            NoteEdit();
            DisableRowButtons();
        });
    }

    // The labels lie where the buttons stand, for the help while they are disabled.
    Label17 = MakePlaced<QLabel>(this, "Label17", "", kTitleLeft, 3540, 1815, 375);
    Label18 = MakePlaced<QLabel>(this, "Label18", "", kTitleLeft + 1935, 3540, 1815, 375);
    // The buttons are created after the labels because a later sibling lies on top in Qt; the
    // other way round the labels would cover them. They start disabled, since no title has the
    // focus yet.
    cmdInsertCons = MakeButton(this, "cmdInsertCons", "Insert Consequence");
    PlaceTwips(cmdInsertCons, kTitleLeft, 3540, 1815, 375);
    cmdDeleteCons = MakeButton(this, "cmdDeleteCons", "Delete Consequence");
    PlaceTwips(cmdDeleteCons, kTitleLeft + 1935, 3540, 1815, 375);
    cmdInsertCons->setEnabled(false);
    cmdDeleteCons->setEnabled(false);
    help_->Register(cmdInsertCons, kInsertHelp);
    help_->Register(Label17, kInsertHelp);
    help_->Register(cmdDeleteCons, kDeleteHelp);
    help_->Register(Label18, kDeletePlaceHelp);
    connect(cmdInsertCons, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdInsertConsClick(); }); });
    connect(cmdDeleteCons, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdDeleteConsClick(); }); });
}

// For callers that only show or print the rows: the record of characters that do not fit is
// dropped, so a save must use the other overload and check it.
StageRows ConsequencesPage::Rows() const {
    TypedText printed;
    return Rows(printed);
}

// Reads the widgets and not the loaded site data, so unsaved edits are included. Title and slip go
// through `typed`, which yields the text for the files and remembers what could not be held.
StageRows ConsequencesPage::Rows(TypedText& typed) const {
    StageRows rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].title = typed(textConsTitle[i]);
        rows[i].slip = typed(textConsSlip[i]);
        rows[i].active = chkActive[i]->isChecked();
        rows[i].same = chkSame[i]->isChecked();
        rows[i].autoReport = chkAuto[i]->isChecked();
        rows[i].credit = chkCredit[i]->isChecked();
    }
    return rows;
}

// The title must be set before the slip. Setting it fires textChanged, and while the old "same"
// tick is still on, that handler copies the title into the slip box; the slip line after it then
// puts the row's own text back. In the reverse order a row moved here could lose its slip text.
void ConsequencesPage::ShowRows(const StageRows& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        textConsTitle[i]->setText(ToQt(rows[i].title));
        textConsSlip[i]->setText(ToQt(rows[i].slip));
        chkActive[i]->setChecked(rows[i].active);
        chkSame[i]->setChecked(rows[i].same);
        chkAuto[i]->setChecked(rows[i].autoReport);
        chkCredit[i]->setChecked(rows[i].credit);
        textConsSlip[i]->setReadOnly(rows[i].same);
    }
}

// Loads the page from the site data and settings and drops whatever was typed. The earlier
// skipClick value is kept and put back, so a caller that already holds the guard still holds it
// afterwards.
void ConsequencesPage::Fill() {
    warning->hide();
    const bool guarded = state_.skipClick;
    state_.skipClick = true;
    const StageRows rows = StageRowsFrom(ws_.site, ws_.settings);
    ShowRows(rows);
    // A slip text equal to its title is locked, an empty stage's too.
    for (std::size_t i = 0; i < rows.size(); ++i)
        textConsSlip[i]->setReadOnly(rows[i].title == rows[i].slip);
    // The rows have just been replaced, so the buttons wait until a title is entered again.
    cmdInsertCons->setEnabled(false);
    cmdDeleteCons->setEnabled(false);
    state_.skipClick = guarded;
    // Cleared after ShowRows, because its setText calls run the title handler, which calls
    // NoteEdit.
    state_.SiteDataChanged = false;
    // Called directly and not through EditConsequencesColors, which does nothing while skipClick
    // is on, as it may be here if the caller had set it.
    ColourRows();
}

// Works in two steps: text outside the files' code page stops the save before anything is written,
// then SaveConsequences decides the outcome. The page keeps its contents in all cases, so a
// refused or failed save loses no typing.
void ConsequencesPage::Save() {
    warning->hide();
    TypedText typed;
    const StageRows rows = Rows(typed);
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    // ReloadSiteSettings is handed over as a function for the save to use; this page does not call
    // it itself.
    const ConsequenceSaveResult result = SaveConsequences(ws_, rows, ReloadSiteSettings);
    switch (result.outcome) {
        // Neither outcome needs a word from the page: the user either got what was asked for or
        // has just cancelled.
        case ConsequenceSaveOutcome::Saved:
        case ConsequenceSaveOutcome::Cancelled:
            return;
        case ConsequenceSaveOutcome::Refused:
            // The label stays by the rows; the message box makes sure the
            // user sees why the page could not be left.
            warning->Warn(ToQt(result.message), WarningLabel::Sound::Silent);
            Tell(ws_.platform, result.message, "Site Editor", MsgIcon::Exclamation);
            return;
        case ConsequenceSaveOutcome::Failed:
            Tell(ws_.platform, result.message, "Site Editor", MsgIcon::Exclamation);
            return;
    }
}

// Prints the rows as they stand on the page, unsaved edits included; only the school name comes
// from the settings.
void ConsequencesPage::Print(PagePrinter& page) {
    PrintConsequenceList(page, Rows(), ws_.settings.SchoolName);
}

void ConsequencesPage::RestHelp() {
    helpCons->setText(QStringLiteral("Move mouse pointer over objects only in this frame to view help."));
}

// Takes all rows out of the widgets, removes one and shows the result again. `row` counts from 0.
// Reached both from the Delete button and from leaving an emptied title.
void ConsequencesPage::DeleteConsequence(int row) {
    // The rows move through the files' code page: a text it cannot hold is
    // refused by name first rather than moved as "?".
    TypedText typed;
    StageRows rows = Rows(typed);
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    // The guard covers ShowRows, which sets every box again. The colours are drawn only after it
    // has been put back, since EditConsequencesColors does nothing while it is on.
    const bool guarded = state_.skipClick;
    state_.skipClick = true;
    DeleteStageRow(rows, row);
    ShowRows(rows);
    state_.skipClick = guarded;
    EditConsequencesColors();
}

void ConsequencesPage::EditConsequencesColors() {
    if (!state_.skipClick)
        ColourRows();
}

// Inactive wins over "same": for a disabled stage both boxes turn dark grey, even where the slip
// had just been given the light grey. The green of a focused title is painted over as well, until
// TitleFocused sets it again.
void ConsequencesPage::ColourRows() {
    for (std::size_t i = 0; i < textConsTitle.size(); ++i) {
        QColor title = WindowBackground();
        QColor slip = WindowBackground();
        if (chkSame[i]->isChecked())
            slip = ColorFromBgr(kSameGreyBgr);
        if (!chkActive[i]->isChecked())
            title = slip = ColorFromBgr(kInactiveGreyBgr);
        SetBackColor(textConsTitle[i], title);
        SetBackColor(textConsSlip[i], slip);
    }
}

void ConsequencesPage::DisableRowButtons() {
    cmdInsertCons->setEnabled(false);
    cmdDeleteCons->setEnabled(false);
}

// A title box got the focus. Insert needs a row above the last, an empty last title to leave room
// for the shift, and a title in this row. With seven stages and five filled, rows 0 to 4 allow it,
// while rows 5 and 6 do not.
void ConsequencesPage::TitleFocused(int row) {
    // Forgets the emptied stage of the last box, so that the next Delete press works on the title
    // now entered.
    emptiedStageRemoved_ = false;
    const auto at = static_cast<std::size_t>(row);
    SetBackColor(textConsTitle[at], ColorFromBgr(kFocusGreenBgr));
    cmdDeleteCons->setEnabled(true);
    cmdInsertCons->setEnabled(row < kStageCount - 1 && textConsTitle.back()->text().isEmpty());
    if (textConsTitle[at]->text().isEmpty())
        cmdInsertCons->setEnabled(false);
}

// A button that takes the focus on a press causes this first, and its click handler runs
// afterwards. That is why WorkValue already names the row the user was in when Insert or Delete
// starts.
void ConsequencesPage::TitleLeft(int row) {
    WorkValue = row;
    // An empty title stands for no stage, so leaving one closes the gap. This holds for a freshly
    // inserted row too: if nothing was typed into it, the rows move back up.
    if (textConsTitle[static_cast<std::size_t>(row)]->text().isEmpty()) {
        DeleteConsequence(row);
        emptiedStageRemoved_ = true;
    }
    EditConsequencesColors();
}

// Opens up a row at the title last left. The focus then goes to that title so that the user can
// type; TitleFocused runs again and decides anew which buttons are on.
void ConsequencesPage::cmdInsertConsClick() {
    DisableRowButtons();
    const int row = WorkValue;
    // The button is off in the last row already; this check keeps a shift from starting there
    // whatever the button's state.
    if (row >= kStageCount - 1)
        return;
    TypedText typed;
    StageRows rows = Rows(typed);
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    state_.skipClick = true;
    InsertStageRow(rows, row);
    ShowRows(rows);
    state_.skipClick = false;
    textConsTitle[static_cast<std::size_t>(row)]->setFocus();
}

// Example: the user clears the title of row 2 and presses Delete. The lost focus runs
// TitleLeft(2), which removes the stage; without the flag, this handler would then remove the
// stage that moved up into row 2 as well.
void ConsequencesPage::cmdDeleteConsClick() {
    if (!emptiedStageRemoved_) {
        DeleteConsequence(WorkValue);
        // The stage is gone from the page: leaving the tab offers to save.
        state_.SiteDataChanged = true;
    }
    emptiedStageRemoved_ = false;
    // Back in the same row, which now shows the stage that followed, TitleFocused turns Delete on
    // again, so repeated presses remove one stage after another.
    textConsTitle[static_cast<std::size_t>(WorkValue)]->setFocus();
}

// Turns focus events into the row handlers. It only observes: the event still goes to the base
// class, and the line edit handles it as usual.
bool ConsequencesPage::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    // The focus moving to another window (a message box) and back is no
    // move between the page's boxes.
    const bool otherWindow =
        (in || out) && (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason ||
                        static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason);
    // If a window change counted as leaving, a message box opened over an emptied title would
    // remove the stage while the user is still working in it.
    if ((in || out) && !otherWindow) {
        for (int i = 0; i < kStageCount; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (watched == textConsTitle[at]) {
                RunGuarded([&] { in ? TitleFocused(i) : TitleLeft(i); });
                break;
            }
            if (watched == textConsSlip[at] && in) {
                DisableRowButtons();
                break;
            }
        }
    }
    return SiteEditorPage::eventFilter(watched, event);
}

// Left the seven stage titles as plain labels, right the boxes for the extra consequences. The
// captions say "not used" until Fill finds a title for the stage.
SpecialConsequencesPage::SpecialConsequencesPage(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", "Regular Consequences:", 120, 60, 3900, 3360);
    for (int i = 0; i < kStageCount; ++i) {
        const QString caption = QString(" %1 <not used>").arg(i + 1);
        fixedCons[static_cast<std::size_t>(i)] = MakePlaced<QLabel>(Frame1, "fixedCons" + QString::number(i),
                                                                    caption, 180, 360 + i * 420, 3600, 300);
    }
    Frame2 = MakePlaced<QGroupBox>(this, "Frame2", "Additional Direct Assignment Consequences:", 4200, 60,
                                   4800, 3360);
    for (std::size_t i = 0; i < kSpecialConsequences; ++i) {
        textadditional[i] = new QLineEdit(Frame2);
        textadditional[i]->setObjectName("textadditional" + QString::number(i));
        PlaceTwips(textadditional[i], 180, 300 + static_cast<int>(i) * 330, 4440, 300);
        textadditional[i]->installEventFilter(this);
        // textChanged also fires when Fill sets the boxes, which is why TextChanged checks
        // skipClick first.
        connect(textadditional[i], &QLineEdit::textChanged, this,
                [this] { RunGuarded([this] { TextChanged(); }); });
    }
    chkHelpAdditionals = MakePlaced<QCheckBox>(this, "chkHelpAdditionals", "help", 4200, 3540, 735, 255);
    helpAdditionals = MakeHelpLabel(this, "helpAdditionals",
                                    "Move the mouse pointer over either of these two frames to view help.");
    auto* help = new HelpTexts(chkHelpAdditionals, helpAdditionals);
    help->Register(Frame1, kRegularHelp);
    for (QLabel* label : fixedCons)
        help->Register(label, kRegularHelp);
    help->Register(Frame2, kAdditionalHelp);
    for (QLineEdit* box : textadditional)
        help->Register(box, kAdditionalHelp);
    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    PlaceTwips(warning, 5040, 3480, 3960, 600);
}

void SpecialConsequencesPage::Fill() {
    warning->hide();
    const bool guarded = state_.skipClick;
    state_.skipClick = true;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        // The table counts stages from 1 and the labels from 0: stage 3 is read from
        // ConsequenceTable[3] and shown in fixedCons[2].
        const std::string& title = ws_.site.ConsequenceTable[static_cast<std::size_t>(stage)][0];
        if (!title.empty())
            fixedCons[static_cast<std::size_t>(stage - 1)]->setText(
                ToQt(" " + std::to_string(stage) + " " + title));
    }
    // Every box takes its row, an emptied one too, so the page shows the file.
    const SpecialConsequences texts = SpecialConsequencesFrom(ws_.site);
    for (std::size_t i = 0; i < texts.size(); ++i)
        textadditional[i]->setText(ToQt(texts[i]));
    state_.SiteDataChanged = false;
    state_.skipClick = guarded;
}

SpecialConsequences SpecialConsequencesPage::Texts(TypedText& typed) const {
    SpecialConsequences texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = typed(textadditional[i]);
    return texts;
}

// Warns on the first change only. The message comes while SiteDataChanged is still false and the
// flag is set after it, so later keystrokes pass silently until Fill clears the flag again.
void SpecialConsequencesPage::TextChanged() {
    if (state_.skipClick)
        return;
    if (!state_.SiteDataChanged)
        Tell(ws_.platform, std::string(kSpecialChangeWarning), std::string(kSpecialChangeTitle));
    state_.SiteDataChanged = true;
}

void SpecialConsequencesPage::Save() {
    warning->hide();
    // A refused text stays in its box; the page says why, on its label and
    // in a message.
    TypedText typed;
    const SpecialConsequences texts = Texts(typed);
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    ShowSaveOutcome(ws_.platform, SaveAdditionals(ws_, texts, ReloadSiteSettings), warning, [] {});
}

// Prints the loaded site data and not the boxes, unlike the stage page: text typed here but not
// yet saved is missing from the printout.
void SpecialConsequencesPage::Print(PagePrinter& page) {
    PrintSpecialConsequences(page, ws_.site);
}

void SpecialConsequencesPage::RestHelp() {
    helpAdditionals->setText(
        QStringLiteral("Move the mouse pointer over either of these two frames to view help."));
}

// The focus changes only the colour here and moves no rows, so the focus reason need not be looked
// at.
bool SpecialConsequencesPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (QLineEdit* box : textadditional) {
            if (watched == box) {
                SetBackColor(box, event->type() == QEvent::FocusIn ? ColorFromBgr(kFocusGreenBgr)
                                                                   : WindowBackground());
                break;
            }
        }
    }
    return SiteEditorPage::eventFilter(watched, event);
}

}  // namespace varsen
