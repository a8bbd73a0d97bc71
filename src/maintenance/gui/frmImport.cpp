/*
 * Runs the import wizard in a single window: choosing the file, saying what each field of a sample
 * record is, ticking the fields that may change, and the import itself. The steps are one set of
 * controls shown, hidden and moved. text_ holds the file as read, sampleLine_ the record on show,
 * fields_ its cells and roles_ the answers so far, whose count is also the index of the field
 * being asked about. fill starts the questions over and RoleClick advances them; Command4Click
 * then opens the ticks, and Command6Click passes roles and ticks to StartImport.
 */
#include "maintenance/gui/frmImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QShortcut>

#include "base/FileSystem.h"
#include "maintenance/ImportData.h"
#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/changes/ChangeRoute.h"

namespace varsen {

namespace {

// Sizes and places are in twips, 1440 to the inch.
constexpr int kStep1Width = 3700;
constexpr int kStep1Height = 6660;
constexpr int kStep2Width = 6300;
constexpr int kStep2Height = 6975;
// Row i starts at 720 + i * 330, so row 3 is at 1710. The columns must not overlap: boxes end at
// 120 + 1755 = 1875, data runs from 1935 to 4215, and the options start at 4320.
constexpr int kRowTop = 720;
constexpr int kRowHeight = 330;
constexpr int kBoxLeft = 120;
constexpr int kBoxWidth = 1755;
constexpr int kDataLeft = 1935;
constexpr int kDataWidth = 2280;
constexpr int kOptionLeft = 4320;
constexpr int kOptionWidth = 1860;
constexpr int kButtonTop = 6060;
// Steps 2 and 3 keep a row of four buttons: Redo, Show A Different Record,
// Cancel and Next.
constexpr int kRedoLeft = 120;
constexpr int kRedoWidth = 1095;
// Each button starts 120 twips past the end of the one before: 120 + 1095 + 120 = 1335 here, and
// likewise 3855 and 5070. A changed width moves all those after it.
constexpr int kDifferentLeft = 1335;
constexpr int kDifferentWidth = 2400;
constexpr int kCancelLeft = 3855;
constexpr int kCancelWidth = 1095;
constexpr int kNextLeft = 5070;
constexpr int kNextWidth = 1110;

// Blue is the high byte and red the low one, so this is full blue and green with red at C0.
constexpr std::uint32_t kLightCyanBgr = 0xFFFFC0;

constexpr const char* kStep2Caption = "Import Wizard Step 2 - Identify the blue data.";
constexpr const char* kSupportTitle = "Please call the support line for help.";
constexpr const char* kEmptyField = "<<Empty Field>>";
// Lines worked between two repaints of the window during the import.
constexpr long kRepaintEvery = 200;

// A field as its label shows it: without blanks.
QString Shown(const std::string& field) {
    std::string text;
    // Blanks inside the text go too: "Mary Ann" shows as "MaryAnn", and a field of blanks alone
    // shows as empty. Only the label is affected; fields_ keeps the text.
    for (char c : field) {
        if (c != ' ')
            text += c;
    }
    return text.empty() ? QString::fromLatin1(kEmptyField) : ToQt(text);
}

}  // namespace

frmImport::frmImport(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmImport");
    setWindowTitle(QStringLiteral("Import Wizard Step 1"));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kStep1Width, kStep1Height);
    // Kept in an optional so that the finished signal can end the hold at once, without waiting
    // for the window to be destroyed.
    timers_.emplace(ws_.Timers());

    Label2 = MakePlaced<QLabel>(this, "Label2", "Follow these steps to select your import file.", 120, 120,
                                3420, 600);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    frameImport =
        MakePlaced<QGroupBox>(this, "frameImport", "Choose the file to import", 120, 840, 3420, 2400);
    auto* label = MakePlaced<QLabel>(
        frameImport, "Label1", "Comma separated (CSV), text (TXT, DAT) or any other file of student data.",
        120, 300, 3180, 700);
    label->setWordWrap(true);
    fileList = new QLineEdit(frameImport);
    fileList->setObjectName("fileList");
    PlaceTwips(fileList, 120, 1080, 3180, 345);
    cmdBrowse = MakeButton(frameImport, "cmdBrowse", "Browse...");
    PlaceTwips(cmdBrowse, 120, 1560, 1455, 375);
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel");
    PlaceTwips(cmdCancel, 120, 5940, 1455, 375);
    cmdNext = MakeButton(this, "cmdNext", "Next >");
    PlaceTwips(cmdNext, 2085, 5940, 1455, 375);
    cmdNext->setDefault(true);

    for (std::size_t i = 0; i < kImportFieldLabels; ++i) {
        const int top = kRowTop + static_cast<int>(i) * kRowHeight;
        const QString n = QString::number(i);
        // The box and the LockedOut label share one place; RoleClick shows one or the other for a
        // field.
        Check1[i] = MakePlaced<QCheckBox>(this, "Check1_" + n, QString(), kBoxLeft, top, kBoxWidth, 285);
        LockedOut[i] = MakePlaced<QLabel>(this, "LockedOut_" + n, QString(), kBoxLeft, top, kBoxWidth, 285);
        TheData[i] = MakePlaced<QLabel>(this, "TheData_" + n, QString(), kDataLeft, top, kDataWidth, 285);
        TheData[i]->setAutoFillBackground(true);
        TheData[i]->setFrameShape(QFrame::Panel);
        TheData[i]->setFrameShadow(QFrame::Sunken);
    }
    // These rows stand for roles, not fields: option i has nothing to do with the data beside it.
    for (std::size_t i = 0; i < kImportRoleCount; ++i) {
        const int top = kRowTop + static_cast<int>(i) * kRowHeight;
        Option1[i] = MakePlaced<QRadioButton>(this, "Option1_" + QString::number(i),
                                              ToQt(std::string(kImportRoleCaptions[i])), kOptionLeft, top,
                                              kOptionWidth, 285);
        // Radio buttons of one parent would otherwise release each other. Here the roles already
        // given stay marked, and Redo must be able to clear every button, which an exclusive group
        // does not allow for its checked one.
        Option1[i]->setAutoExclusive(false);
        // clicked comes from the user's click and not from setChecked, so clearing the options in
        // Redo does not answer a question.
        connect(Option1[i], &QRadioButton::clicked, this,
                [this, i] { RunGuarded([this, i] { RoleClick(i); }); });
    }
    Step3Label = MakePlaced<QLabel>(this, "Step3Label", QString(), kOptionLeft, kRowTop, kOptionWidth, 2400);
    Step3Label->setWordWrap(true);
    Step3Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    PlaceTwips(ProgressBar, 120, 5520, 6060, 240);

    Command2 = MakeButton(this, "Command2", "Redo");
    PlaceTwips(Command2, kRedoLeft, kButtonTop, kRedoWidth, 375);
    Command1 = MakeButton(this, "Command1", "Show A Different Record");
    PlaceTwips(Command1, kDifferentLeft, kButtonTop, kDifferentWidth, 375);
    Command4 = MakeButton(this, "Command4", "Next >>");
    PlaceTwips(Command4, kNextLeft, kButtonTop, kNextWidth, 375);
    // Takes the same place as Command4, so the two must never show together; Command4Click hides
    // that one before showing this.
    Command6 = MakeButton(this, "Command6", "Next >>>");
    PlaceTwips(Command6, kNextLeft, kButtonTop, kNextWidth, 375);
    for (QWidget* control :
         std::initializer_list<QWidget*>{Step3Label, ProgressBar, Command1, Command2, Command4, Command6})
        control->hide();
    for (std::size_t i = 0; i < kImportFieldLabels; ++i) {
        Check1[i]->hide();
        LockedOut[i]->hide();
        TheData[i]->hide();
    }
    for (QRadioButton* option : Option1)
        option->hide();

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdBrowseClick(); }); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdNextClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { ShowDifferentRecord(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Redo(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command4Click(); }); });
    connect(Command6, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command6Click(); }); });
    // However the window closes, the timers start again.
    connect(this, &QDialog::finished, this, [this] { timers_.reset(); });

    CentreOnScreen(this);
    fileList->setFocus();
}

void frmImport::cmdBrowseClick() {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Wizard"), fileList->text(),
        QStringLiteral(
            "Comma Separated Variables (CSV) (*.csv);;Text Files (*.txt *.dat);;Show All files (*)"));
    // A cancelled file box gives an empty text; the path already typed stays.
    if (chosen.isEmpty())
        return;
    fileList->setText(chosen);
    Label2->setText(chosen);
}

void frmImport::cmdNextClick() {
    importFile_ = std::filesystem::path(PathFromQt(fileList->text()));
    Label2->setText(fileList->text());
    ImportFileReading reading;
    // An empty path is not read at all and ends in the same message as a path that does not exist.
    if (!importFile_.empty())
        reading = ReadImportFile(importFile_);
    else
        reading.error = kPathNotFound;
    // A refusal brings its own text, so it is told before the error number is looked at.
    if (!reading.refusal.empty()) {
        Tell(ws_.platform, reading.refusal, kSupportTitle, MsgIcon::Exclamation);
        return;
    }
    if (reading.error != kFileOk) {
        const std::string text =
            reading.error == kPathNotFound || reading.error == kFileNotFound
                ? std::string("Please select a valid import file")
                : "Error: " + std::to_string(reading.error) + " " + FileErrorText(reading.error);
        Tell(ws_.platform, text, kSupportTitle, MsgIcon::Exclamation);
        return;
    }
    if (reading.text.lines.empty()) {
        Tell(ws_.platform, std::string(kImportNoData), "Import Wizard Says:");
        return;
    }
    // Reached only with at least one line, which fill relies on when it takes
    // text_.lines[sampleLine_] unchecked. Every return above leaves the wizard on its first step.
    text_ = std::move(reading.text);
    Tell(ws_.platform, "We have found " + std::to_string(text_.lines.size()) + " records in the import file.",
         "Import Wizard Says:");
    if (text_.widest > kImportFieldLabels)
        Tell(ws_.platform, ImportColumnsNotShownText(text_.widest), "Import Wizard Says:");
    frameImport->hide();
    cmdNext->hide();
    // The one Cancel button serves all steps and moves into the button row of the larger window.
    PlaceTwips(cmdCancel, kCancelLeft, kButtonTop, kCancelWidth, 375);
    SetFormSizeTwips(this, kStep2Width, kStep2Height);
    Label2->setGeometry(TwipsRect(120, 120, 6060, 480));
    CentreOnScreen(this);
    setWindowTitle(QString::fromLatin1(kStep2Caption));
    sampleLine_ = 0;
    for (QRadioButton* option : Option1)
        option->show();
    Command1->show();
    Command2->show();
    Command1->setEnabled(text_.lines.size() > 1);
    fill();
}

// Shows the sample record and starts the questions again at its first field. Clearing roles_ is
// what drops the earlier answers; they cannot be carried over to another record, which may have a
// different number of fields.
void frmImport::fill() {
    fields_ = ImportFields(text_.lines[sampleLine_].text, text_.delimiter);
    // The wizard has room for the first fields only; those past them are not imported.
    if (fields_.size() > kImportFieldLabels)
        fields_.resize(kImportFieldLabels);
    roles_.clear();
    for (std::size_t i = 0; i < kImportFieldLabels; ++i) {
        const bool used = i < fields_.size();
        TheData[i]->setVisible(used);
        TheData[i]->setText(used ? Shown(fields_[i]) : QString());
        SetBackColor(TheData[i], ColorFromBgr(kLightGreyBgr));
        Check1[i]->setText(QString());
        Check1[i]->setChecked(false);
        Check1[i]->hide();
        LockedOut[i]->setText(QString());
        LockedOut[i]->hide();
    }
    ShowField(0, true);
}

// Colours the field and, when it is asked about, puts the question. The question uses the label's
// text, so an empty cell reads "What is <<Empty Field>>?".
void frmImport::ShowField(std::size_t field, bool asked) {
    SetBackColor(TheData[field], ColorFromBgr(asked ? kLightCyanBgr : kLightGreyBgr));
    if (asked)
        Label2->setText("What is " + TheData[field]->text() + "?");
}

void frmImport::RoleClick(std::size_t option) {
    // The number of answers given is the field now asked: after two answers the click settles
    // fields_[2]. Once all are answered, a further click does nothing.
    const std::size_t field = roles_.size();
    if (field >= fields_.size())
        return;
    // The option's index is the role's value, so the order of kImportRoleCaptions must follow that
    // of ImportRole.
    const ImportRole role = static_cast<ImportRole>(option);
    const QString caption = ToQt(std::string(kImportRoleCaptions[option]));
    Check1[field]->setText(caption);
    // The two name roles get a plain label and their check box stays hidden, so they cannot be
    // ticked in step 3 and Command6Click reports them as not ticked. Other roles show their box,
    // disabled until Command4Click enables it.
    if (role == ImportRole::LastName || role == ImportRole::FirstName) {
        LockedOut[field]->setText(caption);
        LockedOut[field]->show();
    } else {
        Check1[field]->show();
        Check1[field]->setEnabled(false);
    }
    // Any number of fields may be ignored, so this option is released for the next one. Every
    // other role can be given once and stays marked and disabled until Redo.
    if (role == ImportRole::Ignore)
        Option1[option]->setChecked(false);
    else
        Option1[option]->setEnabled(false);
    roles_.push_back(role);
    ShowField(field, false);
    if (roles_.size() < fields_.size()) {
        ShowField(roles_.size(), true);
        return;
    }
    Label2->setText(QStringLiteral("If you are satisfied with your selections click NEXT"));
    // With all fields answered no option may take another click, not even Ignore, which was left
    // enabled so far.
    for (QRadioButton* o : Option1)
        o->setEnabled(false);
    Command4->show();
    setWindowTitle(QStringLiteral("Import Wizard Step 2 - Click NEXT to continue."));
}

// Returns to the start of step 2 on the record now shown. Command4 is hidden because the answers
// it would carry on are dropped; fill comes last and clears them.
void frmImport::Redo() {
    setWindowTitle(QString::fromLatin1(kStep2Caption));
    Step3Label->hide();
    Command1->show();
    Command4->hide();
    for (QRadioButton* o : Option1) {
        o->show();
        o->setEnabled(true);
        o->setChecked(false);
    }
    fill();
}

void frmImport::ShowDifferentRecord() {
    // Moves forward only. With three records the index goes 0, 1, 2, and the button is disabled on
    // reaching 2. The answers given so far are lost, since Redo follows.
    if (sampleLine_ + 1 < text_.lines.size())
        ++sampleLine_;
    Command1->setEnabled(sampleLine_ + 1 < text_.lines.size());
    Redo();
}

// Turns the boxes that named the fields into the choice of what may change. All start unticked, so
// a field is marked as changeable only by the user's own tick.
void frmImport::Command4Click() {
    for (std::size_t i = 0; i < kImportFieldLabels; ++i) {
        Check1[i]->setChecked(false);
        Check1[i]->setEnabled(true);
        // Roles that write nothing have nothing to allow and lose their box; Sex keeps its box
        // whatever ImportRoleWrites says of it.
        if (i < roles_.size() && !ImportRoleWrites(roles_[i]) && roles_[i] != ImportRole::Sex)
            Check1[i]->hide();
    }
    for (QRadioButton* o : Option1)
        o->hide();
    Command1->hide();
    Command2->hide();
    Command4->hide();
    setWindowTitle(QStringLiteral("Import Wizard Step 3 - Which Data May Change?"));
    Step3Label->setText(QStringLiteral(
        "Check the items on the left that you will allow to change  when importing from your file."));
    Step3Label->show();
    Label2->setText(QStringLiteral("Click NEXT after choosing data."));
    Command6->show();
    Command6->setDefault(true);
}

void frmImport::Command6Click() {
    ImportMapping mapping;
    mapping.roles = roles_;
    // One entry for each role in the same order, so ticked[i] belongs to roles[i]. A hidden box
    // counts as not ticked.
    for (std::size_t i = 0; i < roles_.size(); ++i)
        mapping.ticked.push_back(Check1[i]->isVisible() && Check1[i]->isChecked());
    // The import runs inside this click, so neither button may start or end anything until it
    // returns; the statuses that keep the window open enable them again below.
    Command6->setEnabled(false);
    cmdCancel->setEnabled(false);
    setWindowTitle(ToQt(std::string(kImportingCaption)));
    ProgressBar->setRange(0, static_cast<int>(text_.lines.size()));
    ProgressBar->setValue(0);
    ProgressBar->show();
    const ImportResult result =
        StartImport(ws_, importFile_, mapping, [this](long line, const std::vector<std::string>& fields) {
            ProgressBar->setValue(static_cast<int>(line));
            // Bounding by roles_ keeps the index within TheData, because fill cut the fields to
            // kImportFieldLabels; a longer line shows only its first fields.
            for (std::size_t i = 0; i < fields.size() && i < roles_.size(); ++i)
                TheData[i]->setText(Shown(fields[i]));
            if (line % kRepaintEvery == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    switch (result.status) {
        case ImportStatus::NothingTicked:
        case ImportStatus::NeedsNumberKey:
        case ImportStatus::LookUpStopped:
            // The wizard stays on its step, every record as it was.
            ProgressBar->hide();
            Command6->setEnabled(true);
            cmdCancel->setEnabled(true);
            setWindowTitle(QStringLiteral("Import Wizard Step 3 - Which Data May Change?"));
            return;
        // Every other outcome ends the wizard, whether the import succeeded or not.
        default:
            close();
    }
}

// Gives nullptr, and no window, when local changes are refused, so a caller must test the result.
// Otherwise it returns while the window is still open; the window deletes itself on closing, and
// the pointer must not be used after that.
frmImport* ShowImportWindow(Workspace& ws, QWidget* parent) {
    if (RouteOfChange(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        CheckChangeAllowed(ws, ChangeKind::LocalOnly);
        return nullptr;
    }
    auto* window = new frmImport(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
