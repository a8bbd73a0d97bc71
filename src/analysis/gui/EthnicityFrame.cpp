/*
 * Lets the user open the disproportionality window in one of two modes. ShowEthnicIntro and
 * ShowGroupIntro each set mode_ together with the matching texts, and a click on Command7 passes
 * that mode on. The frame starts hidden with an empty intro label, so one of the two has to run
 * before the frame is shown.
 */
#include "analysis/gui/EthnicityFrame.h"

#include "analysis/gui/frmEthnicity.h"
#include "base/NetworkTimers.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/formats/RatingTerm.h"

namespace varsen {

namespace {

// The leading space matters: both intros end in "any particular group" and this text is joined
// straight on.
constexpr const char* kIntroTail =
    " seems to get into trouble more or less often than the general population of your student body?"
    " The reports that you can generate here will help you answer that question.";

}  // namespace

EthnicityFrame::EthnicityFrame(Workspace& ws, QWidget* parent)
    : QGroupBox(QStringLiteral("Ethnicity and Disproportionality"), parent), ws_(ws) {
    setObjectName("frameEthnicity");
    Label8 = MakePlaced<QLabel>(this, "Label8", "", 240, 360, 6240, 1560);
    Label8->setFont(FormFont("MS Sans Serif", 9.75));
    Label8->setWordWrap(true);
    Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetForeColor(Label8, QColor(0, 0, 255));

    Frame7 = MakePlaced<QGroupBox>(this, "Frame7", "View report on Ethnicity and:", 240, 2040, 3240, 1815);
    // The caption takes the rating term from the settings once, at construction; the intro methods
    // do not refresh it.
    optEthVR = MakePlaced<QRadioButton>(Frame7, "optEthVR", ToQt(RatingTermPlural(ws_.settings.VarsenTerm)),
                                        240, 360, 2760, 255);
    optEthInfractions =
        MakePlaced<QRadioButton>(Frame7, "optEthInfractions", "Number of Infractions", 240, 720, 2760, 255);
    optEthVR->setChecked(true);
    optEthInfractions->setEnabled(false);
    Command7 = MakeButton(Frame7, "Command7", "View Data");
    PlaceTwips(Command7, 240, 1200, 1215, 375);
    connect(Command7, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command7Click(); }); });
    hide();
}

void EthnicityFrame::ShowEthnicIntro() {
    mode_ = EthnicMode::Ethnic;
    Label8->setText(
        QStringLiteral(
            "Our schools include many ethnic groups. Do you want to know if any particular group") +
        QString::fromLatin1(kIntroTail));
    Frame7->setTitle(QStringLiteral("View report on Ethnicity and:"));
    setTitle(QStringLiteral("Ethnicity and Disproportionality"));
}

void EthnicityFrame::ShowGroupIntro() {
    // The mode must change along with the texts, since the click handler looks only at mode_ to
    // decide what to open.
    mode_ = EthnicMode::Group;
    Label8->setText(QStringLiteral("Do you want to know if any particular group") +
                    QString::fromLatin1(kIntroTail));
    Frame7->setTitle(QStringLiteral("View based on:"));
    setTitle(QStringLiteral("Disproportionality"));
}

frmEthnicity* EthnicityFrame::OpenWindow() const {
    return window_;
}

void EthnicityFrame::Command7Click() {
    // While a window is open a click does nothing, so switching the intro in the meantime leaves
    // that window in the mode it was opened with.
    if (window_)
        return;
    // The count writes the records it brings up to date; the timers run
    // again however this handler is left.
    TimerGuard timers(ws_.Timers());
    // window() is Qt's call for the top-level widget that holds this frame, not the window_ member
    // being assigned.
    window_ = ShowEthnicity(ws_, mode_, window());
}

}  // namespace varsen
