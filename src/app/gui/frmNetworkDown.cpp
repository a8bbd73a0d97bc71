/*
 * Lays out a warning dialog with three buttons and turns the one pressed into the value the caller
 * gets back. A click stores its choice and ends the modal loop, after which the caller reads the
 * choice from the window, which lives for a single question.
 */
#include "app/gui/frmNetworkDown.h"

#include <QStyle>

#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

// The buttons share one row and differ in left and width: 120 + 3975 ends at 4095, before Cancel
// at 4320, which ends at 5535, before Help at 5760. Turning autoDefault off keeps focus from
// making another button the default, so cmdLaunchAnyWay stays it.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int width) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    PlaceTwips(button, left, 2160, width, 375);
    return button;
}

}  // namespace

frmNetworkDown::frmNetworkDown(QWidget* parent) : QDialog(parent) {
    setObjectName("frmNetworkDown");
    setWindowTitle(ToQt(std::string(kNetworkDownCaption)));
    ApplyFormStyle(this,
                   {.controlBox = false, .minButton = false, .maxButton = false, .showInTaskbar = false});
    SetFormSizeTwips(this, 7275, 2760);
    setFont(FormFont("MS Sans Serif", 8.25));
    SetBackColor(this, ColorFromBgr(kWhiteBgr));

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    PlaceTwips(Picture1, 240, 240, 1215, 1335);
    Picture1->setAlignment(Qt::AlignCenter);
    // The icon is asked for 8 pixels smaller than the label's width, which leaves a margin around
    // it.
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(twips(1215) - 8));

    Label1 = new QLabel(
        QStringLiteral(
            "VRS was not able to successfully launch your networking features. Make sure that you are "
            "correctly connected to your network and that it is functioning."),
        this);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 1680, 240, 4215, 1695);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(FormFont("MS Sans Serif", 12, true));
    SetForeColor(Label1, ColorFromBgr(kBlueBgr));
    SetBackColor(Label1, ColorFromBgr(kWhiteBgr));

    cmdLaunchAnyWay =
        MakeButton(this, "cmdLaunchAnyWay", "Launch anyway using resent copy of VRS Data", 120, 3975);
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel", 4320, 1215);
    cmdHelp = MakeButton(this, "cmdHelp", "Help", 5760, 975);
    cmdLaunchAnyWay->setDefault(true);

    connect(cmdLaunchAnyWay, &QPushButton::clicked, this,
            [this] { Choose(NetworkDownChoice::LaunchAnyway); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Choose(NetworkDownChoice::Cancel); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { Choose(NetworkDownChoice::Help); });
    CentreOnScreen(this);
}

// Cancel too ends through accept(), because reject() is overridden to do nothing. The dialog's
// result code therefore says nothing; choice_ must be set first.
void frmNetworkDown::Choose(NetworkDownChoice choice) {
    choice_ = choice;
    accept();
}

NetworkDownChoice QtNetworkDownWindow::Show(Workspace&, const std::string& caption) {
    frmNetworkDown window(parent_);
    window.setWindowTitle(ToQt(caption));
    window.exec();
    return window.Choice();
}

}  // namespace varsen
