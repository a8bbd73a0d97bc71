/*
 * Lets the user give an existing history entry another code picked from a list.
 * ShowEditEntryDialog looks the entry up, chooses the editor that fits it and opens one of two
 * thin subclasses, while the shared base class builds the window and handles OK. The dialog keeps
 * the entry's number and its text as opened, and hands both with the chosen code to
 * ChangeEntryCode. The result decides whether entryEdited is emitted, what the user is told and
 * whether the dialog closes.
 */
#include "entry/gui/EditEntryDialog.h"

#include <QEvent>
#include <QPointer>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kMargin = 120;
constexpr int kCurrentItemHeight = 495;
constexpr int kFrameTop = 720;
constexpr int kEditButtonWidth = 1455;
constexpr int kEditButtonHeight = 375;

}  // namespace

EditEntryDialog::EditEntryDialog(Workspace& ws, EntryEditor editor, int entryNumber, std::string openedEntry,
                                 int widthTwips, int heightTwips, QWidget* parent)
    : QDialog(parent),
      ws_(ws),
      editor_(editor),
      entryNumber_(entryNumber),
      openedEntry_(std::move(openedEntry)) {
    setWindowTitle(ToQt(std::string(EditorCaption(editor))));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, widthTwips, heightTwips);

    // Sizes are in twips, and children of Frame1 are placed relative to the frame. At 6945 by
    // 5010, innerWidth is 6705, frameHeight 4170 and buttonTop 3675; Cancel then starts at 3555
    // and OK at 5130, one margin apart.
    const int innerWidth = widthTwips - 2 * kMargin;
    currentItem = new QLabel(ToQt(std::string(kCurrentItemCaption)), this);
    currentItem->setObjectName("currentItem");
    currentItem->setWordWrap(true);
    SetBackColor(currentItem, ColorFromBgr(kYellowBgr));
    PlaceTwips(currentItem, kMargin, kMargin, innerWidth, kCurrentItemHeight);

    const int frameHeight = heightTwips - kFrameTop - kMargin;
    Frame1 = new QGroupBox(QStringLiteral("Change to:"), this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, kMargin, kFrameTop, innerWidth, frameHeight);

    const int buttonTop = frameHeight - kEditButtonHeight - kMargin;
    listInfraction = new QListWidget(Frame1);
    listInfraction->setObjectName("listInfraction");
    listInfraction->setFont(FormFont("Courier New", 8.25));
    PlaceTwips(listInfraction, kMargin, 300, innerWidth - 2 * kMargin, buttonTop - 300 - kMargin);

    Command8 = MakeButton(Frame1, "Command8", QStringLiteral("Cancel"));
    PlaceTwips(Command8, innerWidth - 2 * (kEditButtonWidth + kMargin), buttonTop, kEditButtonWidth,
               kEditButtonHeight);
    Command9 = MakeButton(Frame1, "Command9", QStringLiteral("OK"));
    PlaceTwips(Command9, innerWidth - kEditButtonWidth - kMargin, buttonTop, kEditButtonWidth,
               kEditButtonHeight);

    // The items come sorted from core, as the program's sorted lists sort.
    for (const std::string& item : EditEntryItems(ws_, editor_))
        listInfraction->addItem(ToQt(item));
    // Starts with no current row, so that OK without a choice is turned down instead of taking the
    // first code.
    listInfraction->setCurrentRow(-1);

    // Without mouse tracking Qt reports moves only while a button is held. The filter sits on the
    // viewport because that is the widget that receives the list's mouse events.
    if (editor_ == EntryEditor::Infraction) {
        listInfraction->setMouseTracking(true);
        listInfraction->viewport()->setMouseTracking(true);
        listInfraction->viewport()->installEventFilter(this);
    }

    connect(Command8, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command9, &QPushButton::clicked, this, [this] { RunGuarded([this] { okClick(); }); });
    CentreOnScreen(this);
}

bool EditEntryDialog::eventFilter(QObject* watched, QEvent* event) {
    // The pointer moving over the list counts as the user at work, so the
    // network timer does not poll meanwhile.
    if (watched == listInfraction->viewport() && event->type() == QEvent::MouseMove)
        StampLastActivity(ws_);
    // The event is passed on, so the list still handles the move itself.
    return QDialog::eventFilter(watched, event);
}

void EditEntryDialog::Say(const std::string& text) {
    Tell(ws_.platform, text, "VRS", MsgIcon::None);
}

// Done, EntryChanged and Refused close the dialog. A missing code, or a file error before the
// entry was written, leaves it open for another try.
void EditEntryDialog::okClick() {
    const QListWidgetItem* item = listInfraction->currentItem();
    // An item can be current without being selected, and that counts as no choice. The empty check
    // that follows also guards text[0], the item's first character, which is the new code.
    const std::string text = item && item->isSelected() ? FromQt(item->text()) : std::string();
    if (text.empty()) {
        ws_.platform.prompter->Beep();
        Say(std::string(kNoInfractionWarning));
        return;
    }

    const EditEntryResult result = ChangeEntryCode(ws_, editor_, entryNumber_, openedEntry_, text[0]);
    // Tested apart from the status, because a FileError can also come with the entry written and
    // the grid must be redrawn then too.
    if (result.entryWritten)
        emit entryEdited(entryNumber_);
    if (result.note == NoteMove::NotMoved)
        Say(std::string(kNoteNotMovedMessage));
    switch (result.status) {
        case EditEntryStatus::Done:
            accept();
            return;
        case EditEntryStatus::NoCode:
            Say(std::string(kNoInfractionWarning));
            return;
        case EditEntryStatus::EntryChanged:
            Say(std::string(kEntryChangedMessage));
            reject();
            return;
        case EditEntryStatus::Refused:
            reject();
            return;
        case EditEntryStatus::FileError:
            Say(std::string(kStudentRecordNotWritten) + FileErrorText(result.fileError) + ").");
            // Once the entry is written, openedEntry_ holds outdated text, so the dialog closes
            // instead of offering a retry.
            if (result.entryWritten)
                accept();
            return;
    }
}

frmEditInfraction::frmEditInfraction(Workspace& ws, int entryNumber, std::string openedEntry, QWidget* parent)
    : EditEntryDialog(ws, EntryEditor::Infraction, entryNumber, std::move(openedEntry), 6945, 5010, parent) {
    setObjectName("frmEditInfraction");
}

frmEditTimeOut::frmEditTimeOut(Workspace& ws, int entryNumber, std::string openedEntry, QWidget* parent)
    : EditEntryDialog(ws, EntryEditor::Minor, entryNumber, std::move(openedEntry), 6915, 4995, parent) {
    setObjectName("frmEditTimeOut");
}

EditEntryDialog* ShowEditEntryDialog(Workspace& ws, int entryNumber, const QStringList& itemTexts,
                                     QWidget* historyEditor, WarningLabel* warning) {
    const std::optional<HistoryEntryPlace> place = FindHistoryEntry(ws, entryNumber);
    const std::optional<EntryEditor> editor = place ? EditorForEntry(place->entry) : std::nullopt;
    // Reached both when the entry is not found and when no editor fits it. Nothing has been
    // created or hidden yet, so the label stays visible with its warning.
    if (!editor) {
        if (warning)
            warning->Warn(ToQt(std::string(kDeleteAndReenter)));
        return nullptr;
    }

    EditEntryDialog* dialog = nullptr;
    if (*editor == EntryEditor::Infraction)
        dialog = new frmEditInfraction(ws, entryNumber, place->entry, historyEditor);
    else
        dialog = new frmEditTimeOut(ws, entryNumber, place->entry, historyEditor);
    // The dialog deletes itself on closing, so a caller must not use the returned pointer after
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QString caption = dialog->currentItem->text();
    for (const QString& text : itemTexts)
        caption += text + QLatin1Char(' ');
    dialog->currentItem->setText(caption);

    if (warning) {
        warning->hide();
        QPointer<WarningLabel> label(warning);
        // QDialog emits finished for OK and Cancel alike, so the label returns either way. The
        // label may be destroyed while the dialog is open; QPointer then reads as null.
        QObject::connect(dialog, &QDialog::finished, warning, [label] {
            if (label)
                label->show();
        });
    }
    dialog->show();
    return dialog;
}

}  // namespace varsen
