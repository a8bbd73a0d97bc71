/*
 * Builds the Options #3 and Options #4 pages of the site editor and runs what their controls do.
 * On both pages Fill loads stored values into the widgets, and Values gathers them again for Save.
 * Some clicks do not wait for Save: the marker boxes, the sharing switch, the removal of short day
 * flags and the number import act at once. HelpTopics watches the pointer over registered controls
 * and passes their topic to the page, which changes its help label while the help box is ticked.
 * Several click handlers return early while state_.skipClick is up.
 */
#include "site/gui/SettingsOptionPages.h"

#include <QEvent>
#include <QTimer>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/NetworkTimers.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/StudentReport.h"
#include "site/SiteEditorReload.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/formats/PhotoPublish.h"
#include "store/records/History.h"
#include "student/gui/frmResPhotoLinks.h"

namespace varsen {

namespace {

constexpr std::uint32_t kDisabledBackBgr = 0xE0E0E0;
constexpr std::uint32_t kDisabledTextBgr = 0x808080;

// Entry i captions chkGradeSpan[i], whose letter is kGradeLetters[i], so the three must keep the
// same order. Entry 0 is the kindergarten and entries 1 to 12 are the grades of the same number.
constexpr std::array<const char*, 13> kGradeCaptions{"Kindergarden", "1 st",  "2 nd", "3 rd", "4 th",
                                                     "5 th",         "6 th",  "7 th", "8 th", "  9 th",
                                                     "10 th",        "11 th", "12 th"};

QString HelpForLabel(const std::string& text) {
    // The texts break their lines with carriage returns.
    QString shown = ToQt(text);
    // A label breaks its lines at line feeds. Each carriage return gives one break, so a text with
    // both characters at a line end would show an empty line in between.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The label starts hidden with its resting text; the page's help box shows it and lifts it above
// its neighbours.
QLabel* MakeHelpLabel(QWidget* parent, const char* name, std::string_view resting, int left, int top,
                      int width, int height) {
    auto* label = MakePlaced<QLabel>(parent, name, ToQt(std::string(resting)), left, top, width, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    SetBackColor(label, ColorFromBgr(kHelpYellowBgr));
    label->hide();
    return label;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    PlaceTwips(box, left, top, width, height);
    return box;
}

void Tick(QAbstractButton* button, bool on) {
    button->setChecked(on);
}

// The resolver works on the link file the loaded settings name; without it
// there is nothing to resolve.
void ResolvePhotoLinksClick(Workspace& ws, QWidget* window) {
    // With an error code passed in, the test does not throw: a path that cannot be examined counts
    // as a missing file and ends in the message below.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(PhotoLinkPath(ws.settings), ec)) {
        Tell(ws.platform, "Unable to locate the file " + ws.settings.PhotoLinkFile, "Resolving Photo Links",
             MsgIcon::Critical);
        return;
    }
    ShowResolvePhotoLinks(ws, window);
}

}  // namespace

// Adding a control again replaces its topic. Without mouse tracking, move events would arrive only
// while a button is held down. The map is keyed by the control's address, so the control should
// live as long as this object is in use.
void HelpTopics::Add(QWidget* control, const QString& topic) {
    topics_[control] = topic;
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

bool HelpTopics::eventFilter(QObject* watched, QEvent* event) {
    // Moves count as well as entries: when the pointer goes from a check box back to the frame
    // around it, the frame gets no new Enter event, and only the move brings its topic back.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (auto it = topics_.find(watched); it != topics_.end())
            show_(it->second);
    }
    // The event is only watched, never swallowed, so the control still reacts to it as usual.
    return QObject::eventFilter(watched, event);
}

// ---- Options #3 ----

Options3Page::Options3Page(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    Frame10 = MakePlaced<QGroupBox>(this, "Frame10", "Include Grades:", 120, 120, 2460, 2160);
    for (std::size_t i = 0; i < chkGradeSpan.size(); ++i) {
        // The first seven boxes fill the left column and the other six the right one. For i = 9
        // the column is 1 and the row 2, which places the box at 1440, 780 inside the frame.
        const int column = i < 7 ? 0 : 1;
        const int row = static_cast<int>(i < 7 ? i : i - 7);
        chkGradeSpan[i] = MakePlaced<QCheckBox>(Frame10, QStringLiteral("chkGradeSpan%1").arg(i),
                                                QString::fromLatin1(kGradeCaptions[i]), 120 + column * 1320,
                                                270 + row * 255, column == 0 ? 1320 : 900, 255);
        connect(chkGradeSpan[i], &QCheckBox::clicked, this, [this] { NoteEdit(); });
    }

    Frame11 = MakePlaced<QGroupBox>(this, "Frame11", "Signature Request Line:", 120, 2400, 2460, 1020);
    optSigAll = MakePlaced<QRadioButton>(Frame11, "optSigAll", "All", 120, 255, 2200, 240);
    optSigYes = MakePlaced<QRadioButton>(Frame11, "optSigYes", "30 Day only", 120, 495, 2200, 240);
    optSigNo = MakePlaced<QRadioButton>(Frame11, "optSigNo", "None", 120, 735, 2200, 240);
    for (QRadioButton* button : {optSigAll, optSigYes, optSigNo})
        connect(button, &QRadioButton::clicked, this, [this] { NoteEdit(); });

    Frame9 = MakePlaced<QGroupBox>(this, "Frame9", "Add These Features to Reports and Slips:", 2700, 120,
                                   6285, 2160);
    // Holds the address of the member pointer, so that one loop can create the six boxes and store
    // each in its own member. The rows are 300 apart: the first lies at 270, the sixth at 1770.
    struct FeatureBox {
        QCheckBox** box;
        const char* name;
        const char* caption;
    };
    const std::array<FeatureBox, 6> features{{
        {&chkLegend, "chkLegend", "1 - Include Consequence Legend on Student Reports"},
        {&chkTotalDemerits, "chkTotalDemerits", "2 - Include Total Demerits Received on Student Reports"},
        {&chkPrintDemerits, "chkPrintDemerits", "3 - Print Number of Demerits Next to Infractions"},
        {&chkIncludeMinors, "chkIncludeMinors",
         "4 - Include Minor Infractions/Time Outs on Report to Detention Slip"},
        {&chkIncludeStuNum, "chkIncludeStuNum", "5- Include Student Number on Detention Attendance Lists"},
        {&chkAlwaysPrintComments, "chkAlwaysPrintComments",
         "6- Always include comments when printing reports"},
    }};
    for (std::size_t i = 0; i < features.size(); ++i) {
        *features[i].box = MakePlaced<QCheckBox>(Frame9, features[i].name, features[i].caption, 120,
                                                 270 + static_cast<int>(i) * 300, 6045, 285);
    }
    // For these three a click is an ordinary edit that waits for Save. The other three features do
    // more when clicked and get their own handlers below.
    for (QCheckBox* box : {chkLegend, chkPrintDemerits, chkIncludeMinors})
        connect(box, &QCheckBox::clicked, this, [this] { NoteEdit(); });
    // Reports printed before the save already show the total demerits as ticked.
    connect(chkTotalDemerits, &QCheckBox::clicked, this, [this](bool ticked) {
        if (state_.skipClick)
            return;
        NoteEdit();
        ws_.settings.ShowTotalDemerits = ticked;
    });
    connect(chkIncludeStuNum, &QCheckBox::clicked, this,
            [this] { RunGuarded([this] { MarkerClick(chkIncludeStuNum, kIncludeIdMarker); }); });
    connect(chkAlwaysPrintComments, &QCheckBox::clicked, this, [this] {
        RunGuarded([this] { MarkerClick(chkAlwaysPrintComments, kAlwaysPrintCommentsMarker); });
    });

    chkFreshStart = MakePlaced<QCheckBox>(this, "chkFreshStart",
                                          "Give students FRESH START when reaching highest consequence", 2700,
                                          2400, 6285, 315);
    connect(chkFreshStart, &QCheckBox::clicked, this, [this] { NoteEdit(); });

    chkHelpOption3 = MakePlaced<QCheckBox>(this, "chkHelpOption3", "help", 2700, 2880, 900, 315);
    helpOption3 = MakeHelpLabel(this, "helpOption3", kOptions3RestingHelp, 1770, 3480, 7215, 1335);
    connect(chkHelpOption3, &QCheckBox::clicked, this, [this](bool ticked) {
        helpOption3->setVisible(ticked);
        if (ticked)
            helpOption3->raise();
    });

    auto* topics = new HelpTopics(this, [this](const QString& topic) { Option3Help(topic); });
    topics->Add(chkLegend, "Legend");
    topics->Add(Frame10, "GradeSpan");
    for (QCheckBox* box : chkGradeSpan)
        topics->Add(box, "GradeSpan");
    topics->Add(chkFreshStart, "AutoFresh");
    // The list names its element type because frame and buttons have different pointer types, from
    // which the loop could not deduce one.
    for (QWidget* control : std::initializer_list<QWidget*>{Frame11, optSigAll, optSigYes, optSigNo})
        topics->Add(control, "SigRequest");
    topics->Add(chkIncludeMinors, "IncludeMinors");
    topics->Add(chkPrintDemerits, "PrintDemerits");
}

// Sets or removes a marker at once, so neither NoteEdit nor Values deals with these two boxes. For
// the student number marker the box's tick is ignored: if the marker is present a click removes
// it, otherwise a click creates it.
void Options3Page::MarkerClick(QCheckBox* box, std::string_view marker) {
    if (state_.skipClick)
        return;
    // "includeID.txt" follows its presence; the comments marker follows the box.
    const bool present = marker == kIncludeIdMarker ? !MarkerPresent(ws_, marker) : box->isChecked();
    if (const int error = SetMarker(ws_, marker, present); error != kFileOk) {
        Tell(ws_.platform, std::string(marker) + " could not be changed (" + FileErrorText(error) + ").",
             "VRS", MsgIcon::Exclamation);
    }
    // Reads the marker back, so after a failed change the box returns to what is really there.
    box->setChecked(MarkerPresent(ws_, marker));
}

// The two marker boxes are read from their markers and all the others from the loaded options.
// Since setChecked emits no clicked signal, filling runs none of the click handlers.
void Options3Page::Fill() {
    chkIncludeStuNum->setChecked(MarkerPresent(ws_, kIncludeIdMarker));
    chkAlwaysPrintComments->setChecked(MarkerPresent(ws_, kAlwaysPrintCommentsMarker));
    const Options3Values v = LoadedOptions3(ws_);
    for (std::size_t i = 0; i < chkGradeSpan.size(); ++i)
        chkGradeSpan[i]->setChecked(v.gradeSpan.find(kGradeLetters[i]) != std::string::npos);
    // 1 selects "All", -1 selects "30 Day only", and 0, a missing value or any other number
    // selects "None". Values must keep the same coding, or a fill followed by a save would change
    // the setting.
    const int signature = v.signature.value_or(0);
    (signature == 1 ? optSigAll : signature == -1 ? optSigYes : optSigNo)->setChecked(true);
    Tick(chkPrintDemerits, v.printDemerits);
    Tick(chkTotalDemerits, v.totalDemerits);
    Tick(chkFreshStart, v.freshStart);
    Tick(chkIncludeMinors, v.includeMinors);
    Tick(chkLegend, v.legend);
}

Options3Values Options3Page::Values() const {
    Options3Values v;
    // Letters are added in table order, whatever order the stored span had; Fill only looks
    // whether each letter occurs. With no box ticked, no letters are added.
    for (std::size_t i = 0; i < chkGradeSpan.size(); ++i) {
        if (chkGradeSpan[i]->isChecked())
            v.gradeSpan += kGradeLetters[i];
    }
    if (optSigAll->isChecked())
        v.signature = 1;
    else if (optSigYes->isChecked())
        v.signature = -1;
    else if (optSigNo->isChecked())
        v.signature = 0;
    v.legend = chkLegend->isChecked();
    v.printDemerits = chkPrintDemerits->isChecked();
    v.totalDemerits = chkTotalDemerits->isChecked();
    v.freshStart = chkFreshStart->isChecked();
    v.includeMinors = chkIncludeMinors->isChecked();
    return v;
}

// The page has no text boxes, so no typed text has to be checked first. A successful save is
// silent; only a failure is told.
void Options3Page::Save() {
    const SiteSaveResult result = SaveOptions3(ws_, Values(), ReloadSiteSettings);
    if (!result.Saved())
        Tell(ws_.platform, result.message, "Site Editor", MsgIcon::Exclamation);
}

void Options3Page::Print(PagePrinter& page) {
    PrintOptions3(page, Values());
}

// The label changes only while help is ticked, and a topic without a text leaves the last one
// standing. On the first tick the resting text shows until the pointer meets a registered control.
void Options3Page::Option3Help(const QString& topic) {
    if (!chkHelpOption3->isChecked())
        return;
    if (std::optional<std::string> text = Option3HelpText(topic.toStdString()))
        helpOption3->setText(HelpForLabel(*text));
}

// ---- Options #4 ----

Options4Page::Options4Page(Workspace& ws, SiteEditorState& state, QWidget* parent)
    : SiteEditorPage(state, parent), ws_(ws) {
    Frame13 = MakePlaced<QGroupBox>(this, "Frame13", "This school's:", 120, 120, 4800, 1080);
    Label31 = MakePlaced<QLabel>(Frame13, "Label31", "Name:", 120, 330, 600, 255);
    textSchool = MakeBox(Frame13, "textSchool", 1200, 300, 3480, 285);
    labelZip = MakePlaced<QLabel>(Frame13, "labelZip", "Postal Code:", 120, 690, 1020, 255);
    zip = MakeBox(Frame13, "zip", 1200, 660, 1800, 285);
    // textEdited is emitted for the user's typing and not for setText, so Fill can write these
    // boxes without marking an edit.
    connect(textSchool, &QLineEdit::textEdited, this, [this] { NoteEdit(); });
    connect(zip, &QLineEdit::textEdited, this, [this] { NoteEdit(); });

    chkNet = MakePlaced<QCheckBox>(this, "chkNet", "Activate Networking", 5160, 240, 2400, 315);
    connect(chkNet, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkNetClick(); }); });

    chkPhotos = MakePlaced<QCheckBox>(this, "chkPhotos", "Include Student Photos", 120, 1320, 2700, 315);
    connect(chkPhotos, &QCheckBox::clicked, this, [this] { chkPhotosClick(); });
    labelXRef = MakePlaced<QLabel>(this, "labelXRef", "Path to X-reference file:", 120, 1710, 2160, 255);
    XRefPath = MakeBox(this, "XRefPath", 2280, 1680, 6705, 285);
    labelPhotos = MakePlaced<QLabel>(this, "labelPhotos", "Path to photo files:", 120, 2070, 2160, 255);
    StudentPhotosPath = MakeBox(this, "StudentPhotosPath", 2280, 2040, 6705, 285);
    connect(XRefPath, &QLineEdit::textEdited, this, [this] { NoteEdit(); });
    connect(StudentPhotosPath, &QLineEdit::textEdited, this, [this] { NoteEdit(); });
    cmdResPhotoLinks = MakeButton(this, "cmdResPhotoLinks", "Resolve Photo Links");
    PlaceTwips(cmdResPhotoLinks, 2280, 2400, 2040, 375);
    // window() is asked at the time of the click, so the resolver gets the top-level window that
    // holds the page then.
    connect(cmdResPhotoLinks, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ResolvePhotoLinksClick(ws_, window()); }); });
    cmdImportStuID = MakeButton(this, "cmdImportStuID", "Import ID Numbers");
    PlaceTwips(cmdImportStuID, 4440, 2400, 2040, 375);
    connect(cmdImportStuID, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdImportStuIDClick(); }); });

    Frame12 = MakePlaced<QGroupBox>(this, "Frame12", "Grades on Short Window:", 120, 2880, 4020, 1500);
    // The first column holds the longest grade name ("Kindergarten").
    constexpr std::array<int, 3> kColumnLeft{120, 1560, 2820};
    // Each column starts where the one before ends: 120 + 1440 = 1560 and 1560 + 1260 = 2820. The
    // last ends at 3960, just inside the frame's width of 4020, so a wider column means moving the
    // others.
    constexpr std::array<int, 3> kColumnWidth{1440, 1260, 1140};
    for (std::size_t i = 0; i < chkShortGrade.size(); ++i) {
        // Five boxes go into each column: box 7 falls in column 1, row 2, at 1560, 720. With three
        // columns the array may hold at most 15 boxes; a sixteenth would read past the column
        // tables.
        const std::size_t column = i / 5;
        const int row = static_cast<int>(i) % 5;
        chkShortGrade[i] = MakePlaced<QCheckBox>(
            Frame12, QStringLiteral("chkShortGrade%1").arg(i), i == 0 ? QStringLiteral("none") : QString(),
            kColumnLeft[column], 240 + row * 240, kColumnWidth[column], 240);
        connect(chkShortGrade[i], &QCheckBox::clicked, this,
                [this, i] { RunGuarded([this, i] { chkShortGradeClick(static_cast<int>(i)); }); });
    }

    Frame14 = MakePlaced<QGroupBox>(this, "Frame14", "Printer Type and Codes:", 4320, 2880, 4665, 1500);
    optIBM = MakePlaced<QRadioButton>(Frame14, "optIBM", "IBM", 120, 240, 1000, 240);
    optHP = MakePlaced<QRadioButton>(Frame14, "optHP", "HP", 120, 480, 1000, 240);
    OptMac = MakePlaced<QRadioButton>(Frame14, "OptMac", "ImageWriter", 120, 720, 1300, 240);
    optOther = MakePlaced<QRadioButton>(Frame14, "optOther", "other", 120, 960, 1000, 240);
    MakePlaced<QLabel>(Frame14, "labelExpanded", "Expanded:", 1500, 240, 1000, 240);
    MakePlaced<QLabel>(Frame14, "labelNormal", "Normal:", 1500, 540, 1000, 240);
    MakePlaced<QLabel>(Frame14, "labelCompressed", "Compressed:", 1500, 840, 1000, 240);
    textExpanded = MakeBox(Frame14, "textExpanded", 2550, 210, 1980, 285);
    textNormal = MakeBox(Frame14, "textNormal", 2550, 510, 1980, 285);
    textCompressed = MakeBox(Frame14, "textCompressed", 2550, 810, 1980, 285);
    chkSingleSheet =
        MakePlaced<QCheckBox>(Frame14, "chkSingleSheet", "Single Sheet Printer?", 1500, 1140, 2500, 255);
    for (QRadioButton* button : {optIBM, optHP, OptMac, optOther})
        connect(button, &QRadioButton::clicked, this, [this, button] { PrinterTypeClick(button); });
    for (QLineEdit* box : {textExpanded, textNormal, textCompressed})
        connect(box, &QLineEdit::textEdited, this, [this] { NoteEdit(); });
    connect(chkSingleSheet, &QCheckBox::clicked, this, [this] { NoteEdit(); });
    // The hidden widgets still carry data: Fill writes the compressed code and the single-sheet
    // choice into them, and Values reads both back for the save. Removing the frame would break
    // that path.
    Frame14->hide();

    chkHelpOption4 = MakePlaced<QCheckBox>(this, "chkHelpOption4", "help", 7680, 240, 900, 315);
    helpOption4 = MakeHelpLabel(this, "helpOption4", kOptions4RestingHelp, 4200, 3960, 4815, 855);
    connect(chkHelpOption4, &QCheckBox::clicked, this, [this](bool ticked) {
        helpOption4->setVisible(ticked);
        if (ticked)
            helpOption4->raise();
    });

    auto* topics = new HelpTopics(this, [this](const QString& topic) { Option4Help(topic); });
    for (QWidget* control : std::initializer_list<QWidget*>{textSchool, Frame13, Label31})
        topics->Add(control, "School");
    topics->Add(chkNet, "network");
    topics->Add(Frame12, "shortGrades");
    topics->Add(Frame14, "printerCodes");
}

// Only the look and the access change. The paths stay in the boxes, and Values collects them even
// when photos are switched off.
void Options4Page::PhotoPathsLook(bool enabled) {
    for (QLineEdit* box : {XRefPath, StudentPhotosPath}) {
        box->setEnabled(enabled);
        SetBackColor(box, enabled ? palette().color(QPalette::Base) : ColorFromBgr(kDisabledBackBgr));
        SetForeColor(box, ColorFromBgr(enabled ? kBlackBgr : kDisabledTextBgr));
    }
}

void Options4Page::Fill() {
    const Options4Values v = LoadedOptions4(ws_);
    chkNet->setChecked(SharingSwitchedOn(ws_));
    textSchool->setText(ToQt(v.schoolName));

    const std::string& span = ws_.settings.GradeSpan;
    // An absent shortGrades means "none". A present one, even if empty, leaves "none" unticked and
    // lists the ticked grades by letter.
    chkShortGrade[0]->setChecked(!v.shortGrades);
    for (std::size_t i = 1; i < chkShortGrade.size(); ++i) {
        // Box i belongs to the letter at position i - 1 of the grade span, because box 0 is
        // "none". A span of four letters shows boxes 1 to 4 and hides the rest.
        const bool shown = i <= span.size();
        chkShortGrade[i]->setVisible(shown);
        if (!shown) {
            // A tick left from a longer span must not survive in a box the user can no longer see.
            chkShortGrade[i]->setChecked(false);
            continue;
        }
        const std::string letter(1, span[i - 1]);
        chkShortGrade[i]->setText(ToQt(GradeCodeToText(letter, ws_.dates.USA, ws_.settings.CANADA)));
        chkShortGrade[i]->setChecked(v.shortGrades && v.shortGrades->find(letter) != std::string::npos);
    }

    chkPhotos->setChecked(v.photos);
    // Called directly, since setChecked above does not set off chkPhotosClick.
    PhotoPathsLook(v.photos);
    // Ticking the box later does not enable it: the paths must be saved first.
    cmdResPhotoLinks->setEnabled(v.photos);
    FillPathBox(XRefPath, v.photoLinkFile);
    FillPathBox(StudentPhotosPath, v.photoFolder);
    textCompressed->setText(ToQt(v.compressedCode));

    // A new school year: last year's link path may have a link file in this year's folder.
    if (std::optional<std::string> candidate = NewYearPhotoLink(ws_, v.photoLinkFile)) {
        // The error code keeps the test below from throwing; a path that cannot be checked is
        // treated as absent and the stored paths stay in the boxes.
        std::error_code ec;
        if (std::filesystem::exists(*candidate, ec)) {
            Tell(ws_.platform,
                 "It appears that new photos have been installed on your computer."
                 " Click OK to link the photos, close the editor and save your changes.",
                 "VRS Photos Found", MsgIcon::None);
            // A copy, because the loaded values are constant and MoveYearFolderIn works on the
            // string it is given.
            std::string folder = v.photoFolder;
            MoveYearFolderIn(folder, ws_.dates.LastYearFolder, ws_.dates.VRSDIR);
            FillPathBox(XRefPath, *candidate);
            FillPathBox(StudentPhotosPath, folder);
            // The window clears the changed mark once the page is filled;
            // the moved paths are an edit still to be saved.
            QTimer::singleShot(0, this, [this] { state_.SiteDataChanged = true; });
        }
    }

    // The type is worked out from the compressed code alone, and a code that matches none of the
    // three named printers selects "other". Setting the button emits no clicked signal, so
    // PrinterTypeClick does not write over the code just filled in.
    const std::string type = PrinterTypeOf(v.compressedCode);
    optOther->setChecked(true);
    (type == "HP"            ? optHP
     : type == "IBM"         ? optIBM
     : type == "ImageWriter" ? OptMac
                             : optOther)
        ->setChecked(true);
    zip->setText(ToQt(v.postalCode));
    chkSingleSheet->setChecked(v.singleSheet);
}

Options4Values Options4Page::Values(TypedText& typed) const {
    Options4Values v;
    v.schoolName = typed(textSchool);
    v.photos = chkPhotos->isChecked();
    v.photoLinkFile = PathOfBox(XRefPath);
    v.photoFolder = PathOfBox(StudentPhotosPath);
    v.compressedCode = typed(textCompressed);
    v.postalCode = typed(zip);
    v.singleSheet = chkSingleSheet->isChecked();
    // With "none" ticked shortGrades stays without a value. Otherwise it gets a string, which is
    // empty if no grade is ticked; Fill tells the two cases apart.
    if (!chkShortGrade[0]->isChecked()) {
        std::string letters;
        // Letters are found by position, so the span must still be the one Fill used for the
        // captions. With boxes 1 and 3 ticked, the result is the span's first and third letters.
        const std::string& span = ws_.settings.GradeSpan;
        for (std::size_t i = 1; i < chkShortGrade.size() && i <= span.size(); ++i) {
            if (chkShortGrade[i]->isChecked())
                letters += span[i - 1];
        }
        v.shortGrades = letters;
    }
    return v;
}

void Options4Page::Save() {
    TypedText typed;
    const Options4Values values = Values(typed);
    // Stops before anything is written, so a refused text leaves both the stored options and the
    // page as they were.
    if (RefuseUnheldText(ws_.platform, typed, "Site Editor"))
        return;
    const SiteSaveResult result = SaveOptions4(ws_, values, ReloadSiteSettings);
    if (!result.Saved()) {
        Tell(ws_.platform, result.message, "Site Editor", MsgIcon::Exclamation);
        return;
    }
    // Reached only after a successful save: an empty or blank postal code is replaced on screen by
    // kNoZipCode. setText does not emit textEdited, so the page is not marked as edited again.
    if (zip->text().trimmed().isEmpty())
        zip->setText(QString::fromLatin1(kNoZipCode));
}

void Options4Page::chkPhotosClick() {
    if (state_.skipClick)
        return;
    NoteEdit();
    PhotoPathsLook(chkPhotos->isChecked());
    // Unticking disables the button at once, but a tick leaves it as it is; Fill enables it when
    // the loaded options include photos.
    if (!chkPhotos->isChecked())
        cmdResPhotoLinks->setEnabled(false);
}

void Options4Page::PrinterTypeClick(QRadioButton* button) {
    if (state_.skipClick)
        return;
    NoteEdit();
    // The button's caption is the key for the lookup, so rewording a caption would lose its codes.
    // A type for which no codes are found leaves the three boxes unchanged.
    const std::string type = button->text().toStdString();
    if (std::optional<PrinterCodes> codes = PrinterCodesOf(type)) {
        textExpanded->setText(QString::fromLatin1(codes->expanded));
        textNormal->setText(QString::fromLatin1(codes->normal));
        textCompressed->setText(QString::fromLatin1(codes->compressed));
    }
}

void Options4Page::chkShortGradeClick(int index) {
    if (state_.skipClick)
        return;
    NoteEdit();
    state_.skipClick = true;
    // Its destructor lowers the flag on every way out, early returns and exceptions included. The
    // flag therefore stays up while the question below is open.
    struct Lower {
        bool& flag;
        ~Lower() { flag = false; }
    } lower{state_.skipClick};
    // Covers a click on a grade and the unticking of "none". Ticking any grade clears "none", but
    // unticking the last grade does not bring it back; the page then holds neither.
    if (index != 0 || !chkShortGrade[0]->isChecked()) {
        bool anyGrade = false;
        for (std::size_t i = 1; i < chkShortGrade.size(); ++i)
            anyGrade = anyGrade || (chkShortGrade[i]->isVisible() && chkShortGrade[i]->isChecked());
        if (anyGrade)
            chkShortGrade[0]->setChecked(false);
        return;
    }
    // From here on "none" has just been ticked, so the grades are cleared before the question.
    // Cancel keeps that choice on the page and leaves the student records alone.
    for (std::size_t i = 1; i < chkShortGrade.size(); ++i)
        chkShortGrade[i]->setChecked(false);
    const MsgAnswer answer = Ask(
        ws_.platform, {"Would you like to remove the short day flag from all student records at this time?",
                       "Short Day Flags", MsgButtons::OkCancel, MsgIcon::None, 0});
    if (answer != MsgAnswer::Ok)
        return;
    // The editor keeps the timers stopped until it closes, and starts them then.
    TimerGuard timers(ws_.Timers());
    timers.HandOver();
    std::string problem;
    RemoveShortDayFlags(ws_, problem);
    // Set whatever the outcome, so a removal that reports a problem still counts as a change to
    // the data.
    ws_.DataChanged = true;
    if (!problem.empty())
        Tell(ws_.platform, problem, "Short Day Flags", MsgIcon::Exclamation);
}

void Options4Page::cmdImportStuIDClick() {
    // The editor keeps the timers stopped until it closes, and starts them then.
    TimerGuard timers(ws_.Timers());
    timers.HandOver();
    const MsgAnswer answer =
        Ask(ws_.platform, {"Continue if you have created a CSV file: StuIDs.csv in your working folder.",
                           "Importing Student ID numbers.", MsgButtons::OkCancel, MsgIcon::Information, 0});
    if (answer != MsgAnswer::Ok)
        return;
    const StudentIdImport result = ImportStudentNumbers(ws_);
    if (result.fileMissing) {
        Tell(ws_.platform, "The file StuIDs.csv was not found.", "Importing failed.", MsgIcon::Exclamation);
        return;
    }
    // A refused import ends here with no further message and without marking the data as changed.
    if (result.refused)
        return;
    // An import that updated nobody leaves the mark alone, yet its report is still shown.
    if (result.updated > 0)
        ws_.DataChanged = true;
    Tell(ws_.platform, StudentIdImportReport(result), "Importing Student ID numbers.", MsgIcon::Information);
}

// Takes effect at once: the sharing file is switched first, and once that has worked the method
// always goes on to end the program.
void Options4Page::chkNetClick() {
    if (state_.skipClick)
        return;
    const bool on = chkNet->isChecked();
    if (const int error = SwitchSharingFile(ws_, on); error != kFileOk) {
        Tell(ws_.platform, "The sharing file could not be renamed (" + FileErrorText(error) + ").", "VRS",
             MsgIcon::Exclamation);
        // The rename failed, so the box goes back to the state that is really in force and the
        // program keeps running.
        chkNet->setChecked(SharingSwitchedOn(ws_));
        return;
    }
    if (on) {
        // The program is about to end, so the page's values are saved now. This comes before the
        // publishing, which would otherwise hand on the data without them.
        Save();
        window()->hide();
        // A publisher hands its data on one last time before the program ends.
        if (RightsOf(ws_.paths.NetUserStatus).publishes) {
            // Closing comes first, so that the last publishing does not run while the workspace
            // still has its files open.
            CloseAllFiles(ws_);
            ws_.Sharing().PublishNow(ws_, PublishMoment::ShutDown);
        }
    }
    // The message has to precede EndProgram, since it is the user's only notice to start the
    // program again.
    Tell(ws_.platform, "Relaunch your program");
    EndProgram(ws_);
}

void Options4Page::Option4Help(const QString& topic) {
    if (!chkHelpOption4->isChecked())
        return;
    // The lookup also takes the present tick of the networking box, so the text for a topic can
    // differ with it. The tick is read each time the pointer brings up a topic.
    if (std::optional<std::string> text = Option4HelpText(topic.toStdString(), chkNet->isChecked()))
        helpOption4->setText(HelpForLabel(*text));
}

}  // namespace varsen
