/*
 * Builds the Options #2 page in code and carries its values between the widgets and the site data.
 * Fill hands the loaded values to Show, while Save and Print collect them again through Values.
 * TriggerLook and MessageLook grey or free the controls that depend on a check box, and both the
 * click handlers and Show go through them. The handlers return at once while the shared flag
 * state_.skipClick is up, so whoever raises it must lower it again. The date-to-be-served box
 * stays outside this round trip: a click on it switches the files at once.
 */
#include "site/gui/Options2Page.h"

#include <QFontMetrics>

#include "base/FileSystem.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "site/OptionHelp.h"
#include "site/SiteEditorReload.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// Both greys have three equal bytes, so the blue-green-red order makes no difference to them.
constexpr std::uint32_t kOptions2PageLockedTextBgr = 0xC0C0C0;
constexpr std::uint32_t kGreyedStageBgr = 0xE0E0E0;
constexpr int kMessageLength = 80;
// The room a check box's own square takes before its caption.
constexpr int kCheckMarkPixels = 24;

}  // namespace

Options2Page::Options2Page(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    Frame6 = MakePlaced<QGroupBox>(this, "Frame6", "", 120, 60, 4335, 1380);
    Label29 = MakePlaced<QLabel>(Frame6, "Label29", "Text for Minor Infraction type:", 120, 270, 2340, 255);
    textPhonePrefix = MakePageBox(Frame6, "textPhonePrefix", 2520, 240, 1695);
    label32 = MakePlaced<QLabel>(Frame6, "label32", "Number of days in fading window: (0 means no fading) ",
                                 120, 570, 3360, 450);
    label32->setWordWrap(true);
    textFading = MakePageBox(Frame6, "textFading", 3540, 630, 675);
    chkCounselorAlert = MakePlaced<QCheckBox>(Frame6, "chkCounselorAlert",
                                              "Counselor alert on every third minor?", 120, 1050, 4095, 285);

    Frame7 = MakePlaced<QGroupBox>(this, "Frame7", "Triggered Detentions:", 4560, 60, 4425, 1380);
    chkDoubletm = MakePlaced<QCheckBox>(
        Frame7, "chkDoubletm", "More than one minor infraction triggers a detention?", 120, 270, 4215, 285);
    LabelNumber =
        MakePlaced<QLabel>(Frame7, "LabelNumber", "Number of minors to trigger:", 120, 660, 2280, 255);
    textNumberToTrigger = MakePageBox(Frame7, "textNumberToTrigger", 2460, 630, 615);
    LabelTriggered =
        MakePlaced<QLabel>(Frame7, "LabelTriggered", "Triggered Detention is:", 120, 1020, 1920, 255);
    optTriggeredNon = MakePlaced<QRadioButton>(Frame7, "optTriggeredNon", "non-prog.", 2100, 1005, 1140, 285);
    optTriggeredProg = MakePlaced<QRadioButton>(Frame7, "optTriggeredProg", "prog.", 3300, 1005, 1020, 285);
    // The two buttons share a parent, so Qt keeps them exclusive; ticking one here means that one
    // is chosen even before the first fill.
    optTriggeredNon->setChecked(true);

    Frame8 = MakePlaced<QGroupBox>(this, "Frame8", "Special message on Report to Detention Slips:", 120, 1500,
                                   8865, 2100);
    chkNone = MakePlaced<QCheckBox>(Frame8, "chkNone", "none", 120, 255, 1200, 255);
    // Stages count from 1 and element 0 of the array stays null, so loops over the boxes must
    // start at 1. Stage 3 lands at 510 + 2 * 210 = 930. The caption is a placeholder until Show
    // puts in the consequence's name.
    for (int stage = 1; stage <= kStageCount; ++stage) {
        chkNoteStage[static_cast<std::size_t>(stage)] = MakePlaced<QCheckBox>(
            Frame8, QStringLiteral("chkNoteStage%1").arg(stage), QStringLiteral(" %1 <not used>").arg(stage),
            120, 510 + (stage - 1) * 210, 3300, 225);
    }
    textMessage = MakePageBox(Frame8, "textMessage", 3540, 540, 5205);
    // QLineEdit applies this limit to setText as well as to typing, so a longer stored message
    // would be cut to its first 80 characters when shown.
    textMessage->setMaxLength(kMessageLength);

    IncludeDTBS =
        MakePlaced<QCheckBox>(this, "IncludeDTBS", "Include Date-To-Be-Served Option", 120, 3660, 3900, 285);
    chkHelpOption2 = MakePlaced<QCheckBox>(this, "chkHelpOption2", "help", 120, 4020, 900, 255);
    Warning = new WarningLabel(this);
    Warning->setObjectName("Warning");
    PlaceTwips(Warning, 120, 4320, 4080, 540);
    Warning->hide();
    helpOption2 = MakePlaced<QLabel>(this, "helpOption2", QString::fromLatin1(kOptionHelpResting.data()),
                                     4320, 3570, 4575, 1335);
    helpOption2->setAutoFillBackground(true);
    helpOption2->setFrameShape(QFrame::Box);
    helpOption2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBackColor(helpOption2, ColorFromBgr(kHelpYellowBgr));
    // Takes both widgets, so they must exist by now; the TopicOver calls below in turn need help_
    // to be set.
    help_ = new HelpTexts(chkHelpOption2, helpOption2);
    textColour_ = textMessage->palette().color(QPalette::Text);

    TopicOver(chkNone, "none");
    TopicOver(textMessage, "message");
    TopicOver(textFading, "fading");
    TopicOver(label32, "fading");
    for (int stage = 1; stage <= kStageCount; ++stage)
        TopicOver(chkNoteStage[static_cast<std::size_t>(stage)], "stages");
    TopicOver(chkCounselorAlert, "counselor");
    TopicOver(textPhonePrefix, "PhonePrefix");
    TopicOver(Label29, "PhonePrefix");
    TopicOver(Frame7, "TriggerFrame");

    // textChanged is emitted for setText as well as for typing, so NoteEdit also runs when Show
    // writes new text into these boxes.
    auto mark = [this] { NoteEdit(); };
    for (QLineEdit* box : {textPhonePrefix, textNumberToTrigger, textFading, textMessage})
        connect(box, &QLineEdit::textChanged, this, mark);
    // clicked comes from the user's click and not from setChecked, so code that sets a box must
    // call the matching handler or look method itself.
    connect(chkCounselorAlert, &QCheckBox::clicked, this, mark);
    connect(optTriggeredProg, &QRadioButton::clicked, this, mark);
    // Unguarded: it marks the page even while it is being filled.
    connect(optTriggeredNon, &QRadioButton::clicked, this, [this] { state_.SiteDataChanged = true; });
    connect(chkDoubletm, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkDoubletmClick(); }); });
    connect(chkNone, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkNoneClick(); }); });
    for (int stage = 1; stage <= kStageCount; ++stage) {
        connect(chkNoteStage[static_cast<std::size_t>(stage)], &QCheckBox::clicked, this,
                [this] { RunGuarded([this] { chkNoteStageClick(); }); });
    }
    connect(IncludeDTBS, &QCheckBox::clicked, this, [this] { RunGuarded([this] { IncludeDTBSClick(); }); });
}

// The topic is copied into a string that the callback owns. The callback lets Option2Help update
// the label and then returns the label's text, so with help switched off or no text for the topic
// the present text comes back unchanged.
void Options2Page::TopicOver(QWidget* control, const char* topic) {
    const std::string word = topic;
    help_->Register(control, [this, word] {
        Option2Help(word);
        return helpOption2->text();
    });
}

void Options2Page::Option2Help(const std::string& topic) {
    if (!chkHelpOption2->isChecked())
        return;
    if (std::optional<std::string> text = Option2HelpText(topic))
        helpOption2->setText(ToQtLines(*text));
}

// The number box becomes read-only, so its text can still be selected, while the two option
// buttons are really disabled. Values reads all three in either state, so greyed entries are still
// collected.
void Options2Page::TriggerLook(bool on) {
    const QColor colour = on ? ColorFromBgr(kBlackBgr) : ColorFromBgr(kOptions2PageLockedTextBgr);
    SetForeColor(textNumberToTrigger, colour);
    textNumberToTrigger->setReadOnly(!on);
    SetForeColor(LabelTriggered, colour);
    optTriggeredNon->setEnabled(on);
    optTriggeredProg->setEnabled(on);
}

// Parks the chosen stages while "none" is on. With stages 2 and 5 ticked, turning it on makes
// those two partly checked, and turning it off ticks them again; unticked stages stay unticked
// throughout. A second call with true changes nothing, since no box is fully checked any more.
void Options2Page::MessageLook(bool none) {
    for (int stage = 1; stage <= kStageCount; ++stage) {
        QCheckBox* box = chkNoteStage[static_cast<std::size_t>(stage)];
        if (none) {
            // Greyed keeps the choice while the message is off.
            if (box->checkState() == Qt::Checked) {
                box->setTristate(true);
                box->setCheckState(Qt::PartiallyChecked);
            }
        } else {
            // Partly checked stands for a parked choice, so everything but unchecked returns as a
            // full tick.
            if (box->checkState() != Qt::Unchecked)
                box->setCheckState(Qt::Checked);
            // Back to two states, so that the user's clicks cannot reach the partly checked state.
            box->setTristate(false);
        }
        SetForeColor(box, none ? ColorFromBgr(kGreyedStageBgr) : ColorFromBgr(kBlackBgr));
    }
    SetForeColor(textMessage, none ? ColorFromBgr(kOptions2PageLockedTextBgr) : ColorFromBgr(kBlackBgr));
    textMessage->setReadOnly(none);
}

void Options2Page::chkDoubletmClick() {
    if (state_.skipClick)
        return;
    NoteEdit();
    TriggerLook(chkDoubletm->isChecked());
}

// The flag is up only while the stage boxes change. It lives in the state object passed to the
// page, so leaving between the two assignments would keep every handler that tests it silent.
void Options2Page::chkNoneClick() {
    if (state_.skipClick)
        return;
    state_.skipClick = true;
    MessageLook(chkNone->isChecked());
    state_.skipClick = false;
    NoteEdit();
}

void Options2Page::chkNoteStageClick() {
    if (state_.skipClick)
        return;
    // A stage chosen is an edit like any other: unmarked, leaving the tab
    // would drop it without asking.
    NoteEdit();
    if (!chkNone->isChecked())
        return;
    // setChecked emits no clicked signal, so the handler is called by hand. It brings back all
    // parked stages, not just the one clicked; the clicked one has already moved from partly to
    // fully checked.
    chkNone->setChecked(false);
    chkNoneClick();
}

// Works on the files straight away and does not wait for Save. Switching on also forces "none",
// because the special message cannot stay active beside the served date.
void Options2Page::IncludeDTBSClick() {
    if (state_.skipClick)
        return;
    state_.skipClick = true;
    int rc = kFileOk;
    if (IncludeDTBS->isChecked()) {
        rc = SwitchServeDatesOn(ws_);
        if (rc == kFileOk && !chkNone->isChecked()) {
            Tell(ws_.platform, std::string(kServeDatesOverride), "VRS", MsgIcon::None);
            chkNone->setChecked(true);
            // chkNoneClick returns at once while the flag is up, so it is lowered for this call.
            // It leaves the flag down, hence the raise afterwards.
            state_.skipClick = false;
            chkNoneClick();
            state_.skipClick = true;
        }
    } else {
        // With any answer but Yes, rc stays kFileOk: the files are left alone, no error is told,
        // and the box gets its state back from the folder below.
        const MsgAnswer answer = Ask(
            ws_.platform, {std::string(kDeactivateServeDatesQuestion),
                           std::string(kDeactivateServeDatesTitle), MsgButtons::YesNo, MsgIcon::Question, 0});
        if (answer == MsgAnswer::Yes)
            rc = SwitchServeDatesOff(ws_);
    }
    if (rc != kFileOk) {
        Tell(ws_.platform, "The date-to-be-served files could not be switched (" + FileErrorText(rc) + ").",
             "VRS", MsgIcon::Exclamation);
    }
    // The box tells what the folder holds.
    IncludeDTBS->setChecked(ServeDatesOn(ws_));
    state_.skipClick = false;
}

Options2Values Options2Page::Values(TypedText& typed) const {
    Options2Values v;
    v.minorWord = typed(textPhonePrefix);
    v.doubleMinor = chkDoubletm->isChecked();
    v.numberToTrigger = typed(textNumberToTrigger);
    v.triggeredProg = optTriggeredProg->isChecked();
    v.counselorAlert = chkCounselorAlert->isChecked();
    v.none = chkNone->isChecked();
    // Only a full tick counts. Parked stages read as false, so showing these values again leaves
    // them unticked.
    for (int stage = 1; stage <= kStageCount; ++stage)
        v.stages[static_cast<std::size_t>(stage)] =
            chkNoteStage[static_cast<std::size_t>(stage)]->checkState() == Qt::Checked;
    v.message = typed(textMessage);
    v.fading = typed(textFading);
    return v;
}

void Options2Page::Show(const Options2Values& v) {
    textPhonePrefix->setText(ToQt(v.minorWord));
    chkDoubletm->setChecked(v.doubleMinor);
    (v.triggeredProg ? optTriggeredProg : optTriggeredNon)->setChecked(true);
    if (v.doubleMinor) {
        TriggerLook(true);
    } else {
        // The fill greys the number and its label; the option buttons keep their state.
        const bool non = optTriggeredNon->isEnabled();
        const bool prog = optTriggeredProg->isEnabled();
        TriggerLook(false);
        optTriggeredNon->setEnabled(non);
        optTriggeredProg->setEnabled(prog);
    }
    textNumberToTrigger->setText(ToQt(v.numberToTrigger));
    chkCounselorAlert->setChecked(v.counselorAlert);
    // Asked from the folder and not taken from the values, which do not carry this switch.
    IncludeDTBS->setChecked(ServeDatesOn(ws_));
    for (int stage = 1; stage <= kStageCount; ++stage) {
        QCheckBox* box = chkNoteStage[static_cast<std::size_t>(stage)];
        // The width comes from the placed box: one 220 pixels wide leaves 196 for the text. The
        // callback measures each candidate caption in the box's own font.
        const int room = box->width() - kCheckMarkPixels;
        const QFontMetrics metrics(box->font());
        box->setText(ToQt(ShortenedCaption(ws_.site.ConsequenceTable[static_cast<std::size_t>(stage)][0],
                                           [&metrics, room](const std::string& caption) {
                                               return metrics.horizontalAdvance(ToQt(caption)) <= room;
                                           })));
        box->show();
        box->setTristate(false);
        // With "none" set every stage is unticked here, so MessageLook below finds nothing to
        // park.
        box->setChecked(!v.none && v.stages[static_cast<std::size_t>(stage)]);
    }
    chkNone->setChecked(v.none);
    textMessage->setText(ToQt(v.message));
    MessageLook(v.none);
    textFading->setText(ToQt(v.fading));
}

void Options2Page::Fill() {
    Warning->hide();
    Show(Options2From(ws_.site));
}

// Values must run first, since it fills typed, which decides whether the save is refused before
// SaveOptions2 is reached.
void Options2Page::Save() {
    TypedText typed;
    Options2Values values = Values(typed);
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    const SiteSaveResult saved = SaveOptions2(ws_, values, ReloadSiteSettings);
    ShowSaveOutcome(ws_.platform, saved, Warning, [&] { Show(values); });
}

// Prints what the widgets hold now, unsaved edits included. The collected text is not checked, so
// text that would stop a save does not stop the printing.
void Options2Page::Print(PagePrinter& page) {
    TypedText printed;
    PrintOptions2(page, Values(printed), ws_.site);
}

}  // namespace varsen
