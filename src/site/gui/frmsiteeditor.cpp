/*
 * Runs the site editor window: twelve pages lie in one place under the tabs, and one of them is
 * shown at a time. A tab click goes to tabSiteDataClick, which settles unsaved edits through
 * checkOut and then has FillTab show and fill the new page. The pages share state_:
 * SiteDataChanged marks edits not yet saved, and skipClick tells the pages' handlers that a fill,
 * not the user, is changing the controls. Open is the way in, since it also runs Form_Load, and
 * every way of closing ends in closeEvent.
 */
#include "site/gui/frmsiteeditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QToolButton>
#include <array>

#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ScreenCatchUp.h"
#include "platform/gui/TabRows.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/Printout.h"
#include "site/SiteEditor.h"
#include "site/SiteEditorReload.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

// The twelve tabs take two rows (one row would cut them off at this width),
// so the window is one tab row taller than a one-row strip would make it.
constexpr int kTabRowHeight = 330;
// Rows times tabs per row must cover kSiteEditorTabCount: 2 * 6 = 12.
constexpr int kTabRows = 2;
constexpr int kTabsPerRow = 6;
// 120 + 330 * 2 - 480 = 300 twips. The form height becomes 6375, the button top 5820 and the page
// top 780, which is just where two rows starting at 120 end.
constexpr int kExtraRowHeight = 120 + kTabRowHeight * kTabRows - 480;
constexpr int kSiteeditorFormWidth = 9345;
constexpr int kSiteeditorFormHeight = 6075 + kExtraRowHeight;
constexpr int kSiteeditorButtonTop = 5520 + kExtraRowHeight;
constexpr int kSiteeditorButtonHeight = 375;
// The pages share one place under the tabs.
constexpr int kPageLeft = 120;
constexpr int kPageTop = 480 + kExtraRowHeight;
constexpr int kPageWidth = 9105;
// The pages reach down to 780 + 4920 = 5700, which leaves 120 twips above the buttons.
constexpr int kPageHeight = 4920;

constexpr std::uint32_t kNavyBgr = 0x800000;

constexpr const char* kSaveQuestion = "Save changes?                        ";
constexpr const char* kSaveTitle = "Site Editor";

// One tab's label, its tool tip (empty for none) and the window title while it is chosen. The rows
// of kTabs stand in tab order, so tab n is found at index n - 1.
struct TabText {
    const char* text;
    const char* toolTip;
    const char* caption;
};

// clang-format off
constexpr std::array<TabText, kSiteEditorTabCount> kTabs{{
    {"Info", "Information about this editor", kSiteEditorInfoCaption},
    {"Infractions", "Infractions from the teachers' slips", "VRS Site Data Editor - Infractions"},
    {"Minor Infractions", "Edit minor infractions or Time Outs", "VRS Site Data Editor - Minor Infractions/TimeOuts "},
    {"Consequences", "Edit the 7 stages of consequence", "VRS Site Data Editor - Consequences"},
    {"Special Consequences", "Cons. used in Admin. Assignments.", "VRS Site Data Editor - Special Consequences"},
    {"Admin. Assign.", "Big Ticket Offences", "VRS Site Data Editor - Admin. Assign. Infractions"},
    {"Options #1", "VR dmrts, Callhome, Non-Progs, and more", "VRS Site Data Editor - Options Group 1"},
    {"Options #2", "couns. alert, spcl. msg. on slips...more", "VRS Site Data Editor - Options Group 2"},
    {"Options #3", "grade span, fresh start, signature line and more", "VRS Site Data Editor - Options Group 3"},
    {"Options #4", "school name, printer codes and more", "VRS Site Data Editor - Options Group 4"},
    {"Staff Codes", "Edit Staff Codes", "VRS Site Data Editor - Edit Staff Codes"},
    {"Web Engine", "", "VRS Site Data Editor - Web Engine"},
}};
// clang-format on

constexpr int kInfractionsTab = 2;
// These tab numbers count from 1, while the tab bar and the arrays count from 0: tab 3 is
// kTabs[2].
constexpr int kMinorsTab = 3;
constexpr int kOptions4Tab = 10;
constexpr int kWebEngineTab = 12;

// The Info tab: what the editor is for and where the options are found.
class InfoPage final : public SiteEditorPage {
public:
    InfoPage(SiteEditorState& state, QWidget* parent) : SiteEditorPage(state, parent) {
        setObjectName("Frame15");
        SetBackColor(this, ColorFromBgr(kWhiteBgr));
        const QFont headingFont = FormFont("MS Sans Serif", 9.75);
        int top = 120;
        for (const char* text :
             {"This editor allows you to tune VRS to meet the needs of your school. ",
              "Click above to edit infractions,consequences, administrative assignments or staff codes.",
              "Below are lists of topics found under the Option Tabs:"}) {
            // The name's number is worked out from the position: tops of 120, 420 and 720 give
            // infoLine0, infoLine1 and infoLine2.
            auto* line = MakePlaced<QLabel>(this, QStringLiteral("infoLine%1").arg((top - 120) / 300),
                                            QString::fromLatin1(text), 120, top, 8865, 300);
            line->setFont(headingFont);
            SetForeColor(line, ColorFromBgr(kBlueBgr));
            top += 300;
        }
        struct Topics {
            const char* caption;
            const char* lines;
        };
        const std::array<Topics, 4> topics{{
            {"Options #1:",
             "Demerits for VR\nCall Home Settings\nShort Rollover Window\nNon-Progressives\nAttendance "
             "Lists\nImproved VR Option\nPerson in Charge\nVerification Code\nPrint Task Economy"},
            {"Options #2", "Telephone prefix\nMinor Infraction Trigger\nFading\nMessage on Slips"},
            {"Options #3",
             "Grade Span\nSignature Requests\nShow Total Demerits\nShow Demerits\nInclude Minors on "
             "Slips\nAuto "
             "Fresh Start"},
            {"Options #4", "School Name\nPhoto Linking Tools\nGrades on Short Window"},
        }};
        for (std::size_t i = 0; i < topics.size(); ++i) {
            // The four frames start at 120, 2340, 4560 and 6780; the last one ends at 8880, inside
            // the page width of 9105. A fifth would not fit.
            const int left = 120 + static_cast<int>(i) * 2220;
            auto* frame =
                MakePlaced<QGroupBox>(this, QStringLiteral("Frame%1").arg(16 + i),
                                      QString::fromLatin1(topics[i].caption), left, 1080, 2100, 2880);
            SetBackColor(frame, ColorFromBgr(kWhiteBgr));
            auto* list = MakePlaced<QLabel>(frame, QStringLiteral("topics%1").arg(i + 1),
                                            QString::fromLatin1(topics[i].lines), 120, 300, 1860, 2460);
            list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        auto* guideLine = MakePlaced<QLabel>(
            this, "infoGuide",
            QStringLiteral(
                "If you have Microsoft Word, you may optain additional help by clicking 'Operator's "
                "Guide' below."),
            120, 4200, 8865, 300);
        SetForeColor(guideLine, ColorFromBgr(kNavyBgr));
    }
    // The text is fixed, so there is nothing to load when FillTab calls this.
    void Fill() override {}
};

}  // namespace

// Builds all twelve pages at once and hides all but the first; their data is read only when
// FillTab calls Fill. The pages have to exist before chkDataHistory, which is a child of one of
// them, and before the tab bar is connected.
frmsiteeditor::frmsiteeditor(Workspace& ws, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), state_(ws.SiteDataChanged) {
    setObjectName("frmsiteeditor");
    setWindowTitle(QString::fromLatin1(kSiteEditorInfoCaption));
    ApplyFormStyle(this);
    SetFormSizeTwips(this, kSiteeditorFormWidth, kSiteeditorFormHeight);

    tabSiteData = new QTabBar(this);
    tabSiteData->setObjectName("tabSiteData");
    tabSiteData->setElideMode(Qt::ElideNone);
    tabSiteData->setUsesScrollButtons(true);
    tabSiteData->setExpanding(false);
    tabSiteData->setDrawBase(false);
    for (const TabText& tab : kTabs) {
        const int index = tabSiteData->addTab(QString::fromLatin1(tab.text));
        if (*tab.toolTip)
            tabSiteData->setTabToolTip(index, QString::fromLatin1(tab.toolTip));
    }
    // The twelve tabs stand whole in two rows over the hidden bar that
    // keeps the selected tab and runs the tab switching.
    ShowTabsInRows(tabSiteData, kPageLeft, 120, kPageWidth, kTabRowHeight, kTabsPerRow);

    for (int tab = 1; tab <= kSiteEditorTabCount; ++tab) {
        // The cast gives both branches of the conditional one common pointer type.
        SiteEditorPage* page = tab == 1 ? static_cast<SiteEditorPage*>(new InfoPage(state_, this))
                                        : MakeSiteEditorPage(tab, ws_, state_, this);
        // Tab 2 becomes frame0 and tab 11 frame9. The Info page has already named itself Frame15.
        if (tab != 1)
            page->setObjectName(tab == kWebEngineTab ? QStringLiteral("FrameWeb")
                                                     : QStringLiteral("frame%1").arg(tab - 2));
        PlaceTwips(page, kPageLeft, kPageTop, kPageWidth, kPageHeight);
        page->setVisible(tab == 1);
        // Mouse tracking delivers move events with no button held down, which eventFilter needs to
        // notice the pointer leaving a control. The Info and Web Engine pages are left out.
        if (tab != 1 && tab != kWebEngineTab) {
            page->setMouseTracking(true);
            page->installEventFilter(this);
        }
        pages_[static_cast<std::size_t>(tab - 1)] = page;
    }
    Frame15 = pages_[0];

    chkDataHistory = MakePlaced<QCheckBox>(Page(kOptions4Tab), "chkDataHistory", "Access Data Entry History",
                                           120, 4440, 3000, 315);
    // Stays hidden unless Form_Load finds a sharing path.
    chkDataHistory->hide();
    connect(chkDataHistory, &QCheckBox::clicked, this,
            [this] { RunGuarded([this] { chkDataHistoryClick(); }); });

    cmdGuide = MakeButton(this, "cmdGuide", "Operator's Guide");
    PlaceTwips(cmdGuide, 240, kSiteeditorButtonTop, 1575, kSiteeditorButtonHeight);
    GuideNote =
        MakePlaced<QLabel>(this, "GuideNote", "Please wait. It may take a few minutes to load this guide",
                           1920, kSiteeditorButtonTop - 60, 2880, 495);
    GuideNote->setWordWrap(true);
    GuideNote->setAutoFillBackground(true);
    SetBackColor(GuideNote, ColorFromBgr(kLightYellowBgr));
    SetForeColor(GuideNote, ColorFromBgr(kBlueBgr));
    GuideNote->hide();
    cmdPrintForm = MakeButton(this, "cmdPrintForm", "&Print");
    PlaceTwips(cmdPrintForm, 4920, kSiteeditorButtonTop, 1335, kSiteeditorButtonHeight);
    cmdPrintForm->hide();
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel");
    PlaceTwips(cmdCancel, 6480, kSiteeditorButtonTop, 1335, kSiteeditorButtonHeight);
    Command1 = MakeButton(this, "Command1", "Close");
    PlaceTwips(Command1, 7920, kSiteeditorButtonTop, 1335, kSiteeditorButtonHeight);

    // Connected only now, because adding the first tab to the bar already emits currentChanged,
    // which would have run tabSiteDataClick before the pages existed.
    connect(tabSiteData, &QTabBar::currentChanged, this,
            [this](int index) { RunGuarded([this, index] { tabSiteDataClick(index); }); });
    connect(cmdGuide, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdGuideClick(); }); });
    connect(cmdPrintForm, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdPrintFormClick(); }); });
    // Cancel closes without setting publishOnClose_, so nothing is published. closeEvent still
    // asks about unsaved changes.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
}

frmsiteeditor::~frmsiteeditor() = default;

// Returns the editor already on screen, in which case parent is not used, or a new one that
// deletes itself when closed. The visibility test passes over an editor that has been closed but
// not yet destroyed.
frmsiteeditor* frmsiteeditor::Open(Workspace& ws, QWidget* parent) {
    // One editor at a time, whichever window asks for it: two editors
    // would each rewrite the site file from their own pages.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* open = qobject_cast<frmsiteeditor*>(window);
        if (open && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto* window = new frmsiteeditor(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Form_Load();
    return window;
}

void frmsiteeditor::Form_Load() {
    // Held until closeEvent lets the window go, so the timer guard lasts as long as the editor is
    // open.
    timers_.emplace(ws_.Timers());
    show();
    CentreOnScreen(this);
    // The visible tab buttons are found by object name; if none has this name, the focus is left
    // alone.
    if (auto* first = findChild<QToolButton*>(QStringLiteral("tabButton1")))
        first->setFocus();
    selectedTab_ = 1;
    if (!ws_.paths.SharingPath.empty()) {
        // Ticked while hidden: only a click by the user changes the marker.
        chkDataHistory->setChecked(EntryHistoryMarked(ws_.paths));
        chkDataHistory->show();
    }
    for (SiteEditorPage* page : pages_)
        page->setVisible(page == Frame15);
    // Comes last, when the window is on screen and the Info page is in place.
    OfferNewTemplates(ws_);
}

// Asks whether to save the changed page and returns true when the caller may leave it. False means
// that the user chose to save but the page is still marked as changed, so the caller has to stay.
bool frmsiteeditor::checkOut() {
    const MsgAnswer answer =
        Ask(ws_.platform, {kSaveQuestion, kSaveTitle, MsgButtons::YesNo, MsgIcon::Question, 0});
    // Relies on selectedTab_ still naming the page with the edits, so a tab switch may change it
    // only after this call.
    SiteEditorPage* page = Page(selectedTab_);
    if (answer == MsgAnswer::Yes) {
        // A save clears the flag; one the user called off at a question of
        // its own, or that refused a value, leaves the page changed.
        page->Save();
        return !state_.SiteDataChanged;
    }
    // The page's edits may already stand in the loaded codes and
    // settings; what the files hold is what every window must see.
    ReloadSiteSettings(ws_);
    // The order matters: the settings are read back first, then the page is filled from them with
    // its handlers quiet, and the flag is cleared last so that nothing done by Fill leaves it set.
    state_.skipClick = true;
    page->Fill();
    state_.skipClick = false;
    state_.SiteDataChanged = false;
    return true;
}

// Proposes a code from the list behind the selected tab, infractions or minor infractions; on the
// other tabs it returns 0.
char frmsiteeditor::AddCodeProposal() const {
    if (selectedTab_ == kInfractionsTab)
        return ProposeNewCode(ws_.site.InfractionCodes);
    if (selectedTab_ == kMinorsTab)
        return ProposeNewCode(ws_.site.MinorCodes);
    return 0;
}

void frmsiteeditor::tabSiteDataClick(int index) {
    // Setting the bar back to the old tab below emits currentChanged again; this keeps that from
    // being taken as another click by the user.
    if (returningToTab_)
        return;
    StampLastActivity(ws_);
    if (state_.SiteDataChanged) {
        ws_.platform.prompter->Beep();
        if (!checkOut()) {
            // The save was refused or called off: the user stays on the
            // page with the edits, and the tabs show it chosen again.
            returningToTab_ = true;
            tabSiteData->setCurrentIndex(selectedTab_ - 1);
            returningToTab_ = false;
            return;
        }
    }
    Frame15->hide();
    cmdPrintForm->show();
    for (SiteEditorPage* page : pages_)
        page->hide();
    // Changed only after checkOut has dealt with the old page, which it finds through this number.
    selectedTab_ = index + 1;
    // An exception while this page is filled goes on to the guard around the click, so the editor
    // is not closed as it is for the other tabs.
    if (selectedTab_ == kWebEngineTab) {
        FillTab(selectedTab_);
        return;
    }
    try {
        FillTab(selectedTab_);
    } catch (const ProgramEndRequested&) {
        throw;
    } catch (...) {
        // A page that cannot be filled closes the editor; the close still
        // offers to save what was changed.
        close();
    }
}

// Shows a page, sets the window title and fills the page. The tab must be between 1 and
// kSiteEditorTabCount, because it indexes kTabs directly.
void frmsiteeditor::FillTab(int tab) {
    const TabText& text = kTabs[static_cast<std::size_t>(tab - 1)];
    SiteEditorPage* page = Page(tab);
    page->show();
    cmdPrintForm->setVisible(tab != 1);
    setWindowTitle(QString::fromLatin1(text.caption));
    state_.skipClick = true;
    try {
        page->Fill();
    } catch (...) {
        // Left on after a failure, skipClick would make the handlers ignore the user's later
        // edits.
        state_.skipClick = false;
        throw;
    }
    state_.skipClick = false;
    // Reached only after a complete fill; what Fill put into the controls is not an edit.
    state_.SiteDataChanged = false;
}

// Closes and publishes. The edits are settled before close(), so closeEvent finds the flag cleared
// and does not ask a second time.
void frmsiteeditor::Command1Click() {
    if (state_.SiteDataChanged && !checkOut())
        return;
    publishOnClose_ = true;
    close();
}

void frmsiteeditor::closeEvent(QCloseEvent* event) {
    bool stay = false;
    // stay becomes true only if checkOut finishes with a refusal; if it throws, stay remains
    // false.
    RunGuarded([this, &stay] { stay = state_.SiteDataChanged && !checkOut(); });
    if (stay) {
        // A refused save keeps the window open on the page with the edits.
        publishOnClose_ = false;
        event->ignore();
        return;
    }
    // The timers are given back before publishing, and only once it is certain that the window
    // closes.
    timers_.reset();
    if (publishOnClose_) {
        // Cleared before the call, so that a second close event cannot publish again.
        publishOnClose_ = false;
        RunGuarded([this] { ws_.Sharing().PublishNow(ws_, PublishMoment::Running); });
    }
    event->accept();
}

// Puts the help texts back to rest when the pointer is over bare page. The filter is installed on
// pages only, which is what makes the cast to QWidget hold.
bool frmsiteeditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        auto* page = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // childAt gives null where no control lies under the pointer.
        if (!page->childAt(at)) {
            for (SiteEditorPage* each : pages_)
                each->RestHelp();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmsiteeditor::cmdGuideClick() {
    GuideNote->show();
    // Gives the note a chance to be drawn before the guide is opened, which may keep the window
    // busy.
    ScreenCatchUp();
    // The destructor hides the note on every way out, also when opening the guide throws.
    struct HideNote {
        QLabel* note;
        ~HideNote() { note->hide(); }
    } hideNote{GuideNote};
    OpenOperatorsGuide(ws_.platform, ws_.paths);
}

// Prints the page of the selected tab: this method supplies the margin, footer and document name,
// and the page's own Print the content between them.
void frmsiteeditor::cmdPrintFormClick() {
    // If the user answers No, the page is filled again from the files, so those values are printed
    // and not the dropped edits.
    if (state_.SiteDataChanged)
        checkOut();
    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    PagePrinter page(*printer, ws_.settings);
    // The document is named before its first page begins; EndPrintout must come last, after the
    // footer.
    printer->SetDocumentName("Site data - " + FromQt(tabSiteData->tabText(selectedTab_ - 1)));
    page.BeginSlipPage();
    page.PrintTopMargin();
    Page(selectedTab_)->Print(page);
    page.PrintPageFooter(0, true);
    EndPrintout(ws_.platform);
}

// The box is shown only on a workstation with a sharing path, so a click without one changes
// nothing. The marker is flipped, not set from the tick; the two agree because Form_Load ticks the
// box from the marker.
void frmsiteeditor::chkDataHistoryClick() {
    if (chkDataHistory->isHidden())
        return;
    ToggleEntryHistoryMarker(ws_.paths);
}

}  // namespace varsen
