/*
 * Builds a modal window from the list file in the hub folder and hands back the folder the user
 * picks. The constructor reads the lines, lets DataFolderListOf decide which buttons show, and
 * keeps each folder's path in a hidden text box at the same index as its button. Click reads the
 * caption and that box back, fills chosen_ unless the button is Cancel, and closes the window.
 * ChooseDataFolder runs these steps and returns what Chosen holds.
 */
#include "years/gui/frmMultiDir.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

constexpr int kButtonLeft = 1560;
constexpr int kMultiDirButtonWidth = 3615;
constexpr int kMultiDirButtonHeight = 495;
constexpr int kButtonTop = 360;
constexpr int kButtonStep = 615;

}  // namespace

frmMultiDir::frmMultiDir(Workspace& ws, const std::filesystem::path& hub, QWidget* parent)
    : QDialog(parent), ws_(ws) {
    setObjectName("frmMultiDir");
    setWindowTitle(QStringLiteral("The Varsen System - Directory"));
    ApplyFormStyle(this,
                   {.controlBox = false, .minButton = false, .maxButton = false, .showInTaskbar = true});
    // Cancel has a row of its own, so the height counts one row more than there are folders. Four
    // rows, for example, would need 2 * 360 + 4 * 615 = 3180 twips.
    const int rows = static_cast<int>(LaunchDir.size());
    SetFormSizeTwips(this, 6735, 2 * kButtonTop + rows * kButtonStep);
    setFont(FormFont("MS Sans Serif", 8.25));
    SetBackColor(this, ColorFromBgr(kWhiteBgr));

    const QPixmap folder = style()->standardIcon(QStyle::SP_DirIcon).pixmap(twips(975));
    Image1 = MakePlaced<QLabel>(this, "Image1", QString(), 240, kButtonTop, 1095, 1095);
    Image2 = MakePlaced<QLabel>(this, "Image2", QString(), 5400, kButtonTop, 1095, 1095);
    for (QLabel* image : {Image1, Image2}) {
        image->setAlignment(Qt::AlignCenter);
        image->setPixmap(folder);
    }

    // Each button starts hidden with the caption Cancel; those that get a folder are renamed
    // below. The index is captured by value because the loop variable is gone by the time of a
    // click.
    for (std::size_t i = 0; i < LaunchDir.size(); ++i) {
        const QString name = QStringLiteral("LaunchDir%1").arg(i);
        LaunchDir[i] = MakeButton(this, name.toLatin1().constData(), QStringLiteral("Cancel"));
        PlaceTwips(LaunchDir[i], kButtonLeft, kButtonTop + static_cast<int>(i) * kButtonStep,
                   kMultiDirButtonWidth, kMultiDirButtonHeight);
        LaunchDir[i]->hide();
        connect(LaunchDir[i], &QPushButton::clicked, this, [this, i] { Click(i); });
    }
    for (std::size_t i = 0; i < Target.size(); ++i) {
        Target[i] = new QLineEdit(this);
        Target[i]->setObjectName(QStringLiteral("Target%1").arg(i));
        Target[i]->hide();
    }

    Trace(ws_, RuleLine(38));
    Trace(ws_, "MultiDir.txt contains:");
    const auto lines = ReadTextLines(ResolveFileName(hub, kMultiDirFile));
    // When the read gives no lines back, the window is built from an empty list.
    const std::vector<std::string> read = lines.value_or(std::vector<std::string>{});
    // The limit applies to the trace alone; DataFolderListOf gets every line read.
    for (std::size_t i = 0; i < read.size() && i < kDataFolderButtons; ++i)
        TraceIndented(ws_, read[i]);
    const DataFolderList list = DataFolderListOf(read);
    for (std::size_t i = 0; i < list.buttons.size(); ++i) {
        if (!list.buttons[i].shown)
            continue;
        LaunchDir[i]->setText(ToQt(list.buttons[i].caption));
        FillPathBox(Target[i], list.buttons[i].folder);
        LaunchDir[i]->show();
    }
    // This button must keep its first caption, since Click knows Cancel by its text.
    LaunchDir[list.cancelButton]->show();

    // Centred across, its bottom edge at the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height());
    }
}

void frmMultiDir::Click(std::size_t index) {
    const std::string caption = FromQt(LaunchDir[index]->text());
    Trace(ws_, "User has clicked " + caption);
    // The last button has no path box, so the index is checked before Target is used.
    if (index < Target.size() && caption != "Cancel") {
        chosen_ = PathOfBox(Target[index]);
        Trace(ws_, "DataPath = " + *chosen_);
        Trace(ws_, RuleLine(38));
    }
    // Cancel closes through accept too, because reject does nothing here; an empty chosen_ is what
    // tells the two apart.
    accept();
}

std::optional<std::string> ChooseDataFolder(Workspace& ws, const std::filesystem::path& hub,
                                            QWidget* parent) {
    frmMultiDir window(ws, hub, parent);
    window.exec();
    return window.Chosen();
}

}  // namespace varsen
