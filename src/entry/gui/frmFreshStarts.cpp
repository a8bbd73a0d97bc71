/*
 * Gives a fresh start to the students of the ticked grades, behind a code check. ShowFreshStarts
 * asks for the code first and builds the window only if it is accepted; the constructor then shows
 * a ticked box for each grade FreshStartGrades names. cmdContinueClick passes the ticks in box
 * order to ContinueFreshStarts, which reports through a WindowProgress to the caption and bar, and
 * the result decides whether the window closes.
 */
#include "entry/gui/frmFreshStarts.h"

#include <QGuiApplication>
#include <QScreen>

#include "entry/FreshStarts.h"
#include "platform/Progress.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

// The window's caption and bar as the walk over the students reports to them.
class WindowProgress : public Progress {
public:
    WindowProgress(QWidget* window, QProgressBar* bar) : window_(window), bar_(bar) {}
    void Show(const std::string& caption, int maximum) override {
        window_->setWindowTitle(ToQt(caption));
        // A maximum of 0 gives the range 1 to 1, so the top never falls below the bottom.
        bar_->setRange(1, std::max(1, maximum));
        bar_->setValue(1);
    }
    void SetValue(int value) override { bar_->setValue(value); }
    void SetCaption(const std::string& caption) override { window_->setWindowTitle(ToQt(caption)); }
    // The bar is a fixed part of the window, so it stays in view when the walk ends.
    void Hide() override {}

private:
    QWidget* window_;
    QProgressBar* bar_;
};

// The window stands in the middle of the screen from left to right, where
// it was put from top to bottom.
void CentreHorizontally(QWidget* form) {
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Uses the frame's width, borders included: a frame 400 wide on an area 1920 wide starting at
    // 0 goes to 760.
    form->move(area.left() + (area.width() - form->frameGeometry().width()) / 2, form->y());
}

}  // namespace

frmFreshStarts::frmFreshStarts(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmFreshStarts");
    setWindowTitle(ToQt(std::string(kFreshStartsCaption)));
    ApplyFormStyle(this);
    SetFormSizeTwips(this, 4800, 4110);

    FrameGrades = new QGroupBox("Include students in grades:", this);
    FrameGrades->setObjectName("FrameGrades");
    PlaceTwips(FrameGrades, 120, 120, 4560, 2955);
    for (std::size_t i = 0; i < includeGrade.size(); ++i) {
        includeGrade[i] = new QCheckBox(FrameGrades);
        includeGrade[i]->setObjectName(QStringLiteral("includeGrade%1").arg(i));
        // A box without a grade stays hidden but ticked, so its place in the list of ticks is
        // true.
        includeGrade[i]->setChecked(true);
        includeGrade[i]->hide();
        // Seven boxes to a column: box 8 goes to column 1, row 1, at left 2340 and top 660.
        PlaceTwips(includeGrade[i], 120 + static_cast<int>(i / 7) * 2220, 300 + static_cast<int>(i % 7) * 360,
                   2100, 315);
    }
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    PlaceTwips(ProgressBar1, 120, 3195, 4560, 300);
    cmdContinue = MakeButton(this, "cmdContinue", "Continue");
    PlaceTwips(cmdContinue, 1080, 3615, 1215, 375);
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel");
    PlaceTwips(cmdCancel, 2505, 3615, 1215, 375);

    connect(cmdContinue, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdContinueClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    RunGuarded([this] {
        const std::vector<std::string> grades = FreshStartGrades(ws_);
        // Box i stands for grades[i], and a grade beyond the thirteenth gets no box. The ticks
        // carry no names, so this order is what ties them to grades.
        for (std::size_t i = 0; i < grades.size() && i < includeGrade.size(); ++i) {
            includeGrade[i]->setText(ToQt(grades[i]));
            includeGrade[i]->show();
        }
    });
    CentreHorizontally(this);
}

void frmFreshStarts::cmdContinueClick() {
    std::vector<bool> ticked;
    for (QCheckBox* box : includeGrade)
        ticked.push_back(box->isChecked());
    WindowProgress progress(this, ProgressBar1);
    const FreshStartsResult result = ContinueFreshStarts(ws_, ticked, progress);
    if (!result.problems.empty()) {
        std::string text;
        // The problems are joined with line breaks and told in one message.
        for (const std::string& problem : result.problems)
            text += (text.empty() ? "" : "\r\n") + problem;
        Tell(ws_.platform, text, "VRS", MsgIcon::Exclamation);
    }
    // A date that was not accepted leaves the window open for another try.
    if (result.dateAccepted || result.refused)
        accept();
}

void ShowFreshStarts(Workspace& ws, QWidget* parent) {
    if (!AskFreshAllCode(ws))
        return;
    frmFreshStarts window(ws, parent);
    window.exec();
}

}  // namespace varsen
