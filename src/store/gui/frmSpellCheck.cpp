#include "store/gui/frmSpellCheck.h"

#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

frmSpellCheck::frmSpellCheck(Workspace& ws, SpellingDialogModel& model, QWidget* parent)
    : QDialog(parent), ws_(ws), model_(model) {
    setObjectName("frmSpellCheck");
    const bool importMode = model_.ImportMode();
    // Only import mode gives the dialog a caption. Without one, and without a
    // control box, the dialog has no title bar; a window list still names it
    // by the question it asks, never by the program's name.
    const QString caption = ToQt(model_.Caption());
    setWindowTitle(caption.isEmpty() ? ToQt(model_.LabelText()) : caption);
    ApplyFormStyle(this, {.titleBar = !caption.isEmpty()});
    SetFormSizeTwips(this, 4875, importMode ? 3190 : 4125);

    Label1 = new QLabel(ToQt(model_.LabelText()), this);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 120, 120, 6495, 375);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    PlaceTwips(Combo1, 360, 480, 2775, 315);
    for (const std::string& name : model_.ComboList())
        Combo1->addItem(ToQt(name));
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(ToQt(model_.ComboText()));

    cmdOK = MakeButton(this, "cmdOK", "OK");
    PlaceTwips(cmdOK, 3480, 480, 1215, 495);
    cmdReEnter = MakeButton(this, "cmdReEnter", "Re-Enter");
    PlaceTwips(cmdReEnter, 3480, 1080, 1215, 495);
    cmdCancel = MakeButton(this, "cmdCancel", ToQt(std::string(model_.CancelCaption())));
    PlaceTwips(cmdCancel, 3480, importMode ? 1080 : 1680, 1215, 495);
    cmdImprtCancel = MakeButton(this, "cmdImprtCancel", "Cancel");
    PlaceTwips(cmdImprtCancel, 3480, 1680, 1215, 495);
    cmdTryHard = MakeButton(this, "cmdTryHard", "Try Harder");
    PlaceTwips(cmdTryHard, 3480, 2400, 1215, 615);

    update = new QCheckBox(ToQt(model_.UpdateCaption()), this);
    update->setObjectName("update");
    PlaceTwips(update, 120, 3480, 4575, 495);

    cmdReEnter->setVisible(!importMode);
    update->setVisible(!importMode);
    cmdImprtCancel->setVisible(importMode);
    // The import form preselects no student: "Skip" is the default, and OK
    // takes only a name the user chose.
    (importMode ? cmdCancel : cmdOK)->setDefault(true);
    cmdOK->setEnabled(!Combo1->currentText().trimmed().isEmpty());
    connect(Combo1, &QComboBox::editTextChanged, this,
            [this](const QString& text) { cmdOK->setEnabled(!text.trimmed().isEmpty()); });

    connect(cmdOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdOKClick(); }); });
    connect(cmdReEnter, &QPushButton::clicked, this, [this] { Finish(model_.ReEnter()); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Finish(model_.Cancel()); });
    connect(cmdImprtCancel, &QPushButton::clicked, this, [this] { Finish(model_.ImportCancel()); });
    connect(cmdTryHard, &QPushButton::clicked, this, [this] { Finish(model_.TryHarder()); });

    CentreOnScreen(this);
}

void frmSpellCheck::reject() {
    if (model_.ImportMode())
        Finish(model_.ImportCancel());
}

void frmSpellCheck::Finish(SpellingDialogOutcome outcome) {
    outcome_ = std::move(outcome);
    done(QDialog::Accepted);
}

void frmSpellCheck::cmdOKClick() {
    std::optional<SpellingDialogOutcome> chosen =
        model_.Ok(ws_, FromQt(Combo1->currentText()), update->isChecked());
    if (!chosen) {
        // The new spelling was not confirmed: nothing is written and the
        // user chooses again.
        update->setChecked(false);
        return;
    }
    Finish(std::move(*chosen));
}

}  // namespace varsen
