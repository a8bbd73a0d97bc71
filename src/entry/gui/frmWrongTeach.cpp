#include "entry/gui/frmWrongTeach.h"

#include <QFocusEvent>
#include <QPointer>
#include <memory>

#include "entry/WrongTeach.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtPlatform.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TypeOverMark.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"

namespace varsen {

frmWrongTeach::frmWrongTeach(Workspace& ws, const std::string& typedCode, QWidget* parent)
    : QDialog(parent), ws_(ws), typedCode_(typedCode) {
    setObjectName("frmWrongTeach");
    setWindowTitle("Staff Code Not Found");
    ApplyFormStyle(this);
    SetFormSizeTwips(this, 3570, 3930);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 120, 240, 3255, 255);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    PlaceTwips(Combo1, 120, 840, 1935, 315);

    again = new QLineEdit(this);
    again->setObjectName("again");
    PlaceTwips(again, 120, 840, 1455, 375);
    again->hide();
    againMark_ = new TypeOverMark(again);
    again->installEventFilter(this);

    ok = MakeButton(this, "ok", "OK");
    PlaceTwips(ok, 2280, 840, 1215, 375);
    ADD = MakeButton(this, "ADD", "ADD");
    PlaceTwips(ADD, 2280, 1320, 1215, 375);
    redo = MakeButton(this, "redo", "REDO");
    PlaceTwips(redo, 2280, 1800, 1215, 375);
    redo->setDefault(true);

    connect(ok, &QPushButton::clicked, this, [this] { RunGuarded([this] { okClick(); }); });
    connect(redo, &QPushButton::clicked, this, [this] { RunGuarded([this] { redoClick(); }); });
    connect(ADD, &QPushButton::clicked, this, [this] { RunGuarded([this] { ADDClick(); }); });

    ws_.platform.prompter->Beep();
    CentreOnScreen(this);
    // The network timer waits for a quiet spell; a user answering this
    // question is not quiet.
    StampLastActivity(ws_);

    RunGuarded([this] {
        const WrongTeachView view = OpenWrongTeach(ws_, typedCode_);
        Label1->setText(ToQt(view.notice));
        for (const std::string& code : view.codes)
            Combo1->addItem(ToQt(code));
        Combo1->setCurrentIndex(-1);
        Combo1->setEditText(ToQt(view.preselected));
        ADD->setText(ToQt(view.addCaption));
    });
}

bool frmWrongTeach::eventFilter(QObject* watched, QEvent* event) {
    if (watched == again && event->type() == QEvent::FocusOut) {
        // Another window or a popup taking the focus is not leaving the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            CommitRetype();
    }
    return QDialog::eventFilter(watched, event);
}

void frmWrongTeach::CommitRetype() {
    if (again->isHidden())
        return;
    Combo1->setEditText(again->text());
    Combo1->show();
    again->hide();
}

void frmWrongTeach::okClick() {
    // Enter presses OK without moving the focus; the retyped code is still
    // what OK takes, as it is when OK is clicked.
    CommitRetype();
    const std::string text = Combo1->isHidden() ? std::string("error") : FromQt(Combo1->currentText());
    std::optional<std::string> choice = WrongTeachChoice(text);
    if (!choice) {
        Ask(ws_.platform, WrongTeachTryAgainMessage());
        return;
    }
    choice_ = std::move(*choice);
    accept();
}

void frmWrongTeach::redoClick() {
    Combo1->hide();
    again->setText(ToQt(typedCode_));
    again->show();
    againMark_->Mark();
    again->setFocus();
    redo->setDefault(false);
    ok->setDefault(true);
}

void frmWrongTeach::ADDClick() {
    WrongTeachAddResult result = WrongTeachAdd(ws_, typedCode_);
    switch (result.outcome) {
        case WrongTeachAddOutcome::NothingToAdd:
            ws_.platform.prompter->Beep();
            return;
        case WrongTeachAddOutcome::Refused:
            Tell(ws_.platform, result.message, "VRS", MsgIcon::Exclamation);
            return;
        case WrongTeachAddOutcome::Added:
            addedKey_ = std::move(result.key);
            accept();
            return;
    }
}

std::optional<std::string> QtStaffCodePrompt::AskForStaffKey(Workspace& ws, const std::string& code) {
    std::string choice;
    {
        // The window under this one may be closed for good while it is up (a
        // timer's doing) and take it along; exec() then answers Rejected.
        QPointer<frmWrongTeach> opened = new frmWrongTeach(ws, code, DialogParent(mainWindow_));
        const int result = opened->exec();
        const std::unique_ptr<frmWrongTeach> window(opened.data());
        if (result != QDialog::Accepted || !window)
            return std::nullopt;
        if (window->AddedKey())
            return window->AddedKey();
        choice = window->Choice();
    }
    // The window is gone before the chosen code is looked up: a code that is
    // still unknown opens a fresh window for it.
    return LookUpStaff(ws, choice, StaffLookup::CodeToKey);
}

}  // namespace varsen
