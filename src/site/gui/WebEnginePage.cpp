/*
 * Lets the user pick the folder the web pages go to, switch the web engine on or off, and edit the
 * home-page message and the news bar's words. Fill reads the stored state and decides which
 * controls show; from then on each button handler acts on ws_ directly. ChooseFolder only holds a
 * candidate in folder_, and nothing is posted there until cmdSetWebPathClick hands it to
 * SetWebPath. HomePageText and NewsKey share one place on the page, as do TextPrompt and
 * PubPrompt, so the handlers show one of a pair and hide the other. Fill counts on the caller
 * having set state_.skipClick, without which its own text changes would pass for the user's edits.
 */
#include "site/gui/WebEnginePage.h"

#include <QFileDialog>
#include <QUrl>
#include <system_error>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/SharingStartUp.h"
#include "base/Text.h"
#include "base/WebFolder.h"
#include "platform/Platform.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "site/WebEngineSettings.h"
#include "store/Workspace.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The captions TextPrompt takes in turn: the first from the constructor, the second while the news
// words are open, the third once cmdNewsClick goes back to the message.
constexpr const char* kPostedPrompt = "The text above is posted on your VRS Home Page";
constexpr const char* kNewsPrompt = "Items below are search words for you News Side Bar";
constexpr const char* kPostedAgainPrompt = "Text above is posted on your VRS Home Page";

// The folder's path with a break allowed before every separator, so that a
// long path wraps in the label at its folders.
QString BreakablePath(const fs::path& folder) {
    // U+200B is a zero-width space, so "/srv/web" still reads the same but may wrap before "/web".
    // The result is for display only; the real path stays in folder_.
    QString text = QtPath(folder.string());
    text.replace(QLatin1Char('/'), QStringLiteral("\u200B/"));
    return text;
}

}  // namespace

// Positions are in twips and count from the parent, so those inside Frame21 start at the frame's
// own corner. The final ShowWebControls(false) touches nearly every control made here, so it has
// to stay after the last of them.
WebEnginePage::WebEnginePage(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    Frame21 =
        MakePlaced<QGroupBox>(this, "Frame21", QStringLiteral("Web Page Directory:"), 120, 60, 4320, 2820);
    WebPathText = MakePlaced<QLabel>(Frame21, "WebPathText", QString(), 120, 300, 4080, 780);
    WebPathText->setWordWrap(true);
    WebPathText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    WebDir = MakeButton(Frame21, "WebDir", QStringLiteral("Choose Folder..."));
    PlaceTwips(WebDir, 120, 1140, 1980, 375);
    cmdWebFolder = MakeButton(Frame21, "cmdWebFolder", QStringLiteral("New Folder"));
    PlaceTwips(cmdWebFolder, 2220, 1140, 1980, 375);
    cmdSetWebPath = MakeButton(Frame21, "cmdSetWebPath", QStringLiteral("Set Path Now"));
    PlaceTwips(cmdSetWebPath, 120, 1620, 1980, 375);
    cmdTutorial = MakeButton(Frame21, "cmdTutorial", QStringLiteral("Tutorial"));
    PlaceTwips(cmdTutorial, 2220, 1620, 1980, 375);
    WebWiz = MakePlaced<QLabel>(
        Frame21, "WebWiz",
        QStringLiteral("Select the Drive and Folder where you want the Web Engine to post the HTML files. "
                       "Then click \"Set Path Now\""),
        120, 2100, 4080, 600);
    WebWiz->setWordWrap(true);
    WebWiz->setAutoFillBackground(true);
    SetBackColor(WebWiz, ColorFromBgr(kLightYellowBgr));

    chkActivate = MakePlaced<QCheckBox>(this, "chkActivate", QStringLiteral("Activate Web Page Engine now"),
                                        120, 3000, 4320, 315);
    chkWebOff =
        MakePlaced<QCheckBox>(this, "chkWebOff", QStringLiteral("Web Engine off"), 120, 3360, 4320, 315);
    cmdRefresh = MakeButton(this, "cmdRefresh", QStringLiteral("Refresh Web"));
    PlaceTwips(cmdRefresh, 120, 3780, 2100, 375);
    cmdViewWeb = MakeButton(this, "cmdViewWeb", QStringLiteral("View Web"));
    PlaceTwips(cmdViewWeb, 2340, 3780, 2100, 375);
    cmdNews = MakeButton(this, "cmdNews", QStringLiteral("News Bar"));
    PlaceTwips(cmdNews, 120, 4260, 2100, 375);

    HomePageText = MakePlaced<QPlainTextEdit>(this, "HomePageText", QString(), 4620, 120, 4365, 2460);
    HomePageText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Same left, top and width as HomePageText, hence hidden until cmdNewsClick swaps the two.
    NewsKey = MakePlaced<QLineEdit>(
        this, "NewsKey", QStringLiteral("\"classroom\",\"teacher\",\"education\""), 4620, 120, 4365, 375);
    NewsKey->hide();
    TextPrompt =
        MakePlaced<QLabel>(this, "TextPrompt", QString::fromLatin1(kPostedPrompt), 4620, 2640, 4365, 495);
    TextPrompt->setWordWrap(true);
    // Lies exactly over TextPrompt; it stands for text that has been edited but not yet published.
    PubPrompt = MakePlaced<QLabel>(
        this, "PubPrompt",
        QStringLiteral("Click: \"Publish Message\" to post this text on your VRS Home Page."), 4620, 2640,
        4365, 495);
    PubPrompt->setWordWrap(true);
    SetForeColor(PubPrompt, ColorFromBgr(kRedBgr));
    PubPrompt->hide();
    cmdHomePageText = MakeButton(this, "cmdHomePageText", QStringLiteral("Publish Message"));
    PlaceTwips(cmdHomePageText, 4620, 3240, 2100, 375);
    cmdDeleteWebText = MakeButton(this, "cmdDeleteWebText", QStringLiteral("Delete Message"));
    PlaceTwips(cmdDeleteWebText, 6885, 3240, 2100, 375);
    cmdDate = MakeButton(this, "cmdDate", QStringLiteral("Date Stamp"));
    PlaceTwips(cmdDate, 4620, 3720, 2100, 375);
    cmdTimeStamp = MakeButton(this, "cmdTimeStamp", QStringLiteral("Time Stamp"));
    PlaceTwips(cmdTimeStamp, 6885, 3720, 2100, 375);
    // There is nothing to publish or delete yet; Fill and MessageEdited switch these on.
    for (QPushButton* button : {cmdHomePageText, cmdDeleteWebText})
        button->setEnabled(false);

    // toggled also fires when Fill sets the box. An untick made under skipClick is passed over,
    // because Fill hides the controls itself; a tick always goes through.
    connect(chkActivate, &QCheckBox::toggled, this, [this](bool on) {
        if (!state_.skipClick || on)
            ShowWebControls(on);
    });
    // Uses clicked, not toggled, so that ShowWebControls can clear this box without running
    // chkWebOffClick.
    connect(chkWebOff, &QCheckBox::clicked, this, [this] { chkWebOffClick(); });
    connect(WebDir, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Web Page Directory:"),
                                                                 QtPath(folder_.string()));
        // A cancelled dialog returns an empty string, which leaves the earlier choice in place.
        if (!chosen.isEmpty())
            ChooseFolder(PathFromQt(chosen));
    });
    connect(cmdSetWebPath, &QPushButton::clicked, this, [this] { cmdSetWebPathClick(); });
    connect(cmdWebFolder, &QPushButton::clicked, this, [this] { cmdWebFolderClick(); });
    connect(cmdTutorial, &QPushButton::clicked, this, [this] { cmdTutorialClick(); });
    connect(cmdViewWeb, &QPushButton::clicked, this, [this] { cmdViewWebClick(); });
    connect(cmdHomePageText, &QPushButton::clicked, this, [this] { cmdHomePageTextClick(); });
    connect(cmdDeleteWebText, &QPushButton::clicked, this, [this] { cmdDeleteWebTextClick(); });
    connect(cmdDate, &QPushButton::clicked, this, [this] { StampMessage(false); });
    connect(cmdTimeStamp, &QPushButton::clicked, this, [this] { StampMessage(true); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefreshClick(); });
    connect(cmdNews, &QPushButton::clicked, this, [this] { cmdNewsClick(); });
    // textChanged fires for changes made by code as well as by typing, so each place that sets the
    // text needs skipClick or blocked signals to keep it from counting as an edit.
    connect(HomePageText, &QPlainTextEdit::textChanged, this, [this] { MessageEdited(); });
    ShowWebControls(false);
}

// Shows or hides the engine's controls as one group; the buttons and labels inside Frame21 follow
// the frame. PubPrompt and NewsKey are hidden either way, so a page that is shown again starts on
// the message and not on the news words.
void WebEnginePage::ShowWebControls(bool shown) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             Frame21, chkWebOff, cmdRefresh, cmdViewWeb, cmdNews, HomePageText, TextPrompt, cmdHomePageText,
             cmdDeleteWebText, cmdDate, cmdTimeStamp})
        control->setVisible(shown);
    PubPrompt->hide();
    NewsKey->hide();
    // Clears the tick left by the last switch-off, so that the box can be ticked again.
    if (shown)
        chkWebOff->setChecked(false);
}

// True shows the message box with its four buttons, false puts NewsKey in its place. The prompts
// and the caption of cmdNews are left to the caller.
void WebEnginePage::ShowMessageView(bool shown) {
    for (QWidget* control : std::initializer_list<QWidget*>{cmdDate, cmdTimeStamp, cmdHomePageText,
                                                            cmdDeleteWebText, HomePageText})
        control->setVisible(shown);
    NewsKey->setVisible(!shown);
}

// With neither a web path nor a folder line the engine is not set up, and only the Activate box is
// left. A folder line brings up the controls even when its folder is unusable, so that the user
// can choose another.
void WebEnginePage::Fill() {
    chkActivate->show();
    const std::optional<std::string> line = WebEngineFolderLine(ws_);
    if (ws_.paths.WebPath.empty() && !line) {
        // Under skipClick the untick does not reach ShowWebControls, so the controls are hidden by
        // the call that follows.
        chkActivate->setChecked(false);
        ShowWebControls(false);
        // Set up before this workstation shared its data, the engine's file
        // stayed in the working folder, where nothing looks while it shares:
        // said, with its folder chosen for Set Path Now.
        if (const std::optional<std::string> left = WebEngineLeftInWorkingFolder(ws_)) {
            // Frame21 is hidden at this moment; the folder chosen here appears in it once the user
            // ticks the Activate box.
            if (CheckedWebFolder(*left))
                ChooseFolder(fs::path(*left));
            Tell(
                ws_.platform,
                "The web pages were made in " + ShownName(*left) +
                    " before this workstation shared its data. A workstation that shares takes the web "
                    "engine's setting from the shared folder, which has none, so the pages are not made now. "
                    "Tick \"Activate Web Page Engine now\" and click \"Set Path Now\" to make them again.",
                "Web Engine", MsgIcon::Information);
        }
        return;
    }
    // Emptied first, so that text from an earlier fill does not remain when no message is stored.
    HomePageText->clear();
    if (const std::optional<std::string> message = LoadHomeMessage(ws_)) {
        HomePageText->setPlainText(ToQtLines(*message));
        PubPrompt->hide();
        TextPrompt->show();
    }
    // Set after the text is loaded: a stored message needs no publishing until it is edited, while
    // Delete is offered as soon as there is text.
    cmdHomePageText->setEnabled(false);
    cmdDeleteWebText->setEnabled(!HomePageText->toPlainText().isEmpty());
    if (line) {
        // The start-up leaves the pages off when the web engine file names
        // no usable folder: said here, with the folder choice to mend it.
        if (CheckedWebFolder(*line))
            ChooseFolder(fs::path(TrimBlanks(*line)));
        else
            Tell(ws_.platform, "Unable to locate " + ShownName(*line) + " - Please set a new web directory.");
        // setChecked emits toggled only when the state changes, so a box that was already ticked
        // needs the direct call to ShowWebControls.
        chkActivate->setChecked(true);
        ShowWebControls(true);
    }
    cmdRefresh->show();
    // Without a usable web folder there is nothing to refresh, view or post
    // a message to until a folder is set.
    const bool usable = !ws_.paths.WebPath.empty();
    cmdRefresh->setEnabled(usable);
    cmdViewWeb->setEnabled(usable);
    if (!usable) {
        // Has to follow ShowWebControls(true), which has just shown these controls. Frame21 and
        // chkWebOff stay visible, so a folder can still be set or the engine switched off.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 cmdHomePageText, cmdDeleteWebText, cmdNews, cmdDate, cmdTimeStamp, HomePageText, TextPrompt})
            control->hide();
    }
}

// Makes the folder the candidate for Set Path Now and for New Folder. The web path in use does not
// change here.
void WebEnginePage::ChooseFolder(const fs::path& folder) {
    folder_ = folder;
    std::string text = folder.string();
    // Trailing separators would hide the folder's name from the test below: "/web/images/" is
    // tested as "/web/images". The size check keeps "/" itself from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    // The engine's own folders inside a web folder are no web folder.
    const bool ownFolder = text.ends_with("mages") || text.ends_with("ulletins");
    // An own folder is still shown and kept in folder_, but it can be neither set nor given a
    // subfolder until another one is chosen.
    cmdSetWebPath->setEnabled(!ownFolder);
    cmdWebFolder->setEnabled(!ownFolder);
    WebPathText->setText(BreakablePath(folder));
}

// Makes the chosen folder the one the pages are posted to. Declining the question, a refused
// folder and a failed write each return before any control is touched, so the page stays as it was
// and the user can try again.
void WebEnginePage::cmdSetWebPathClick() {
    if (folder_.empty())
        return;
    const std::string chosen = ShownName(folder_.string());
    const std::string current = ws_.paths.WebPath;
    // Only a move away from a different folder is confirmed; a first folder, or the same one
    // again, is set without a question.
    if (!current.empty() && !SameFolder(fs::path(current), folder_)) {
        const MsgAnswer answer = Ask(ws_.platform, {"The web pages are posted to " + ShownName(current) +
                                                        " now. Post them to " + chosen + " instead?",
                                                    "Web Engine", MsgButtons::YesNo, MsgIcon::Question, 0});
        if (answer != MsgAnswer::Yes)
            return;
    }
    const SetWebPathResult set = SetWebPath(ws_, folder_);
    if (set.folderRefused) {
        Tell(ws_.platform,
             "The web pages can only be posted to an existing folder that this program may write into: " +
                 chosen,
             "Web Engine", MsgIcon::Exclamation);
        return;
    }
    if (set.error != kFileOk) {
        Tell(ws_.platform, "The web engine file could not be written (" + FileErrorText(set.error) + ").",
             "Web Engine", MsgIcon::Exclamation);
        return;
    }
    // Brings back what Fill hides and disables when no folder is usable, without waiting for the
    // next Fill.
    ShowWebControls(true);
    cmdRefresh->setEnabled(true);
    cmdViewWeb->setEnabled(true);
    // A folder that lacks the seed files gets them as if Refresh Web had been clicked. The path is
    // set by then, so the message follows in either case.
    if (set.needsSeedFiles)
        cmdRefreshClick();
    Tell(ws_.platform, "Web Engine path has been set to: " + chosen);
}

// Makes a folder inside the chosen one and selects it. Set Path Now is still needed before pages
// are posted there.
void WebEnginePage::cmdWebFolderClick() {
    const std::optional<std::string> name =
        AskText(ws_.platform, {"Directory Name:", "New Folder", "", false, true});
    if (!name || name->empty())
        return;
    // A name, not a path: it stays inside the chosen folder.
    const std::optional<fs::path> folder = JoinInside(folder_, *name);
    // A name that leads back to the chosen folder leaves nothing to create.
    if (!folder || *folder == folder_)
        return;
    // With the error code the file calls report failure instead of throwing. The is_directory test
    // then settles the outcome: a new or existing folder is chosen, while a failed creation or a
    // file of that name leaves the choice alone.
    std::error_code ec;
    if (!fs::exists(*folder, ec))
        fs::create_directory(*folder, ec);
    if (fs::is_directory(*folder, ec))
        ChooseFolder(*folder);
}

// Acts on a tick only. Everything but chkActivate disappears, this box included, so ticking
// Activate is the way back.
void WebEnginePage::chkWebOffClick() {
    if (!chkWebOff->isChecked())
        return;
    // The Activate box brings the folder chooser back.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Frame21, chkWebOff, cmdRefresh, cmdDate, cmdTimeStamp, cmdHomePageText, cmdDeleteWebText,
             cmdViewWeb, HomePageText, TextPrompt, PubPrompt, cmdNews, NewsKey})
        control->hide();
    {
        // The controls are hidden already; the toggled handler would only do it a second time.
        const QSignalBlocker quiet(chkActivate);
        chkActivate->setChecked(false);
    }
    SwitchWebEngineOff(ws_);
}

void WebEnginePage::cmdViewWebClick() {
    // The conditions are tested in this order, so OpenUrl is not reached without a web path or
    // with a null launcher. Whichever one fails, the user gets the same message.
    const bool opened =
        !ws_.paths.WebPath.empty() && ws_.platform.launcher &&
        ws_.platform.launcher->OpenUrl(
            QUrl::fromLocalFile(QtPath(ResolveFileName(fs::path(ws_.paths.WebPath), "index.htm").string()))
                .toString()
                .toStdString());
    if (!opened)
        Tell(ws_.platform, std::string(kBrowserFailedMessage));
}

void WebEnginePage::cmdTutorialClick() {
    if (!ws_.platform.launcher || !ws_.platform.launcher->OpenUrl(ws_.paths.WebTutorialPage))
        Tell(ws_.platform, std::string(kBrowserFailedMessage));
}

// Runs at every change of the message text and marks it as unpublished. While skipClick is set the
// change comes from Fill, and the prompts and buttons must stay as Fill leaves them.
void WebEnginePage::MessageEdited() {
    if (state_.skipClick)
        return;
    TextPrompt->hide();
    PubPrompt->show();
    cmdDeleteWebText->setEnabled(true);
    cmdHomePageText->setEnabled(true);
}

// Puts the date, or with time set the time, at the cursor, followed by " - "; selected text is
// replaced. The insertion counts as an edit, so MessageEdited turns Publish on, and the focus goes
// back to the box for typing.
void WebEnginePage::StampMessage(bool time) {
    const LocalDateTime now = ws_.platform.clock ? ws_.platform.clock->Now() : LocalDateTime{};
    const std::string stamp =
        time ? LongTimeText(now.time, ws_.dates.USA) : ShortDateText(now.date, ws_.dates.USA);
    HomePageText->textCursor().insertText(ToQt(stamp + " - "));
    HomePageText->setFocus();
}

void WebEnginePage::cmdHomePageTextClick() {
    TypedText typed;
    // The text has to be read through typed before RefuseUnheldText can judge it. A refusal leaves
    // the box untouched for correction.
    const std::string text = typed(HomePageText);
    if (RefuseUnheldText(ws_.platform, typed, "Web Engine"))
        return;
    const int error = PublishHomeMessage(ws_, text);
    if (error != kFileOk) {
        Tell(ws_.platform, "The message could not be written (" + FileErrorText(error) + ").", "Web Engine",
             MsgIcon::Exclamation);
        return;
    }
    // After an empty message the prompt stays as it is, since there is no text above it that could
    // be called posted.
    if (!text.empty()) {
        PubPrompt->hide();
        TextPrompt->show();
    }
}

void WebEnginePage::cmdDeleteWebTextClick() {
    DeleteHomeMessage(ws_);
    {
        // Unblocked, clear() would run MessageEdited, which would bring up the Publish prompt and
        // enable both buttons for a message just deleted.
        const QSignalBlocker quiet(HomePageText);
        HomePageText->clear();
    }
    PubPrompt->hide();
    TextPrompt->show();
    cmdDeleteWebText->setEnabled(false);
}

// Without a seed folder the whole editor window is asked to close, not just this page. Also runs
// from cmdSetWebPathClick when the new folder lacks its seed files.
void WebEnginePage::cmdRefreshClick() {
    if (!WebSeedFolder(ws_)) {
        Tell(ws_.platform, std::string(kNoSeedFilesMessage));
        window()->close();
        return;
    }
    ws_.Sharing().RefreshWeb(ws_);
}

// One button with two steps: the first click opens the search words and renames the button, the
// second checks and stores them. Whether NewsKey is hidden tells the steps apart, so no separate
// flag is kept.
void WebEnginePage::cmdNewsClick() {
    if (NewsKey->isHidden()) {
        ShowMessageView(false);
        // Only the first line of the file is used. Without one, NewsKey keeps what it held, at
        // first the three words given in the constructor.
        if (const std::optional<std::vector<std::string>> lines =
                ReadTextLines(ResolveFileName(fs::path(ws_.paths.WebPath), kNewsKeyFile));
            lines && !lines->empty())
            NewsKey->setText(ToQt(lines->front()));
        cmdNews->setText(QStringLiteral("Set News Bar"));
        TextPrompt->setText(QString::fromLatin1(kNewsPrompt));
        TextPrompt->show();
        PubPrompt->hide();
        NewsKey->setFocus();
        return;
    }
    TypedText typed;
    const std::string words = typed(NewsKey);
    if (RefuseUnheldText(ws_.platform, typed, "Web Engine"))
        return;
    // Both refusals below return with NewsKey still open, so the user can correct the words and
    // click again.
    const NewsKeyEdit edit = NormalizeNewsKey(words);
    if (edit.outcome == NewsKeyEdit::Outcome::OneQuote) {
        Tell(ws_.platform, std::string(kNewsKeyQuotesMessage));
        return;
    }
    if (edit.outcome == NewsKeyEdit::Outcome::BadWords) {
        Tell(ws_.platform, std::string(kNewsKeyWordsMessage));
        return;
    }
    // The box takes the normalized text, and the message view returns before anything is written;
    // a failed save is therefore reported over the message view.
    NewsKey->setText(ToQt(edit.text));
    TextPrompt->setText(QString::fromLatin1(kPostedAgainPrompt));
    ShowMessageView(true);
    cmdNews->setText(QStringLiteral("News Bar"));
    // With no web folder there is no file to write, so the words remain in the box only.
    if (ws_.paths.WebPath.empty())
        return;
    const int error = SaveNewsKey(fs::path(ws_.paths.WebPath), edit);
    if (error != kFileOk) {
        Tell(ws_.platform, "The search words could not be written (" + FileErrorText(error) + ").",
             "Web Engine", MsgIcon::Exclamation);
        return;
    }
    // The other outcomes that get this far are saved without publishing the web.
    if (edit.outcome == NewsKeyEdit::Outcome::Store)
        ws_.Sharing().PublishWeb(ws_);
}

}  // namespace varsen
