// The backup frame of the utilities window: the medium, the direction shown
// by the arrow, a text that says what "OK" will do, and the action itself.
#include <QFileDialog>
#include <QPainter>
#include <QPainterPath>

#include "base/FileSystem.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/BackupTools.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/WorkspaceRules.h"

namespace varsen {

namespace {

constexpr std::uint32_t kPaleCyanBgr = 0xFFFFC0;
constexpr std::uint32_t kBlueTextBgr = 0xFF0000;
constexpr const char* kBackUpInternal = "Back up data internally onto your hard drive.";
constexpr const char* kRestoreInternalFrom = "Restore data backed up internally from your hard drive.";
constexpr const char* kRestoreInternalOn = "Restore data backed up internally on your hard drive.";

enum class Picture { Floppy, HardDisk, ArrowRight, ArrowLeft, Computer };

QPixmap Draw(Picture picture, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(QPen(QColor(0, 0, 96), 2));
    switch (picture) {
        case Picture::Floppy:
            p.setBrush(QColor(40, 40, 40));
            p.drawRect(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.8));
            p.setBrush(QColor(200, 200, 210));
            p.drawRect(QRectF(w * 0.3, h * 0.1, w * 0.4, h * 0.28));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(w * 0.22, h * 0.5, w * 0.56, h * 0.4));
            break;
        case Picture::HardDisk:
            p.setBrush(QColor(150, 150, 160));
            p.drawRoundedRect(QRectF(w * 0.08, h * 0.3, w * 0.84, h * 0.4), 4, 4);
            p.setBrush(QColor(0, 200, 0));
            p.drawEllipse(QPointF(w * 0.78, h * 0.5), w * 0.05, w * 0.05);
            break;
        case Picture::ArrowRight:
        case Picture::ArrowLeft: {
            QPainterPath arrow;
            arrow.moveTo(w * 0.05, h * 0.35);
            arrow.lineTo(w * 0.6, h * 0.35);
            arrow.lineTo(w * 0.6, h * 0.1);
            arrow.lineTo(w * 0.95, h * 0.5);
            arrow.lineTo(w * 0.6, h * 0.9);
            arrow.lineTo(w * 0.6, h * 0.65);
            arrow.lineTo(w * 0.05, h * 0.65);
            arrow.closeSubpath();
            if (picture == Picture::ArrowLeft) {
                p.translate(w, 0);
                p.scale(-1, 1);
            }
            p.setBrush(QColor(255, 200, 0));
            p.drawPath(arrow);
            break;
        }
        case Picture::Computer:
            p.setBrush(QColor(220, 220, 200));
            p.drawRect(QRectF(w * 0.1, h * 0.08, w * 0.8, h * 0.6));
            p.setBrush(QColor(0, 0, 128));
            p.drawRect(QRectF(w * 0.18, h * 0.15, w * 0.64, h * 0.45));
            p.setBrush(QColor(220, 220, 200));
            p.drawRect(QRectF(w * 0.05, h * 0.75, w * 0.9, h * 0.17));
            break;
    }
    return pixmap;
}

QLabel* PictureLabel(QWidget* parent, const char* name, Picture picture, int left, int top, int width,
                     int height) {
    auto* label = MakePlaced<QLabel>(parent, name, QString(), left, top, width, height);
    label->setPixmap(Draw(picture, label->size()));
    return label;
}

}  // namespace

void frmUtilities::BuildBackupFrame() {
    optExternal = MakePlaced<QRadioButton>(frameBackup, "optExternal", "External", 240, 300, 1095, 285);
    optInternal = MakePlaced<QRadioButton>(frameBackup, "optInternal", "Internal", 1440, 300, 1095, 285);
    optExternal->setChecked(true);
    // The computer on the left, the medium on the right: a backup's arrow
    // points to the medium, a restore's back to the computer.
    floppy = PictureLabel(frameBackup, "floppy", Picture::Floppy, 1920, 720, 615, 615);
    hard = PictureLabel(frameBackup, "hard", Picture::HardDisk, 1920, 720, 615, 615);
    arrowRight = PictureLabel(frameBackup, "arrowRight", Picture::ArrowRight, 960, 840, 735, 375);
    arrowLeft = PictureLabel(frameBackup, "arrowLeft", Picture::ArrowLeft, 960, 840, 735, 375);
    Image1 = PictureLabel(frameBackup, "Image1", Picture::Computer, 240, 720, 615, 615);
    hard->hide();
    arrowLeft->hide();

    BackUpText = new QPlainTextEdit(frameBackup);
    BackUpText->setObjectName("BackUpText");
    PlaceTwips(BackUpText, 240, 1560, 2295, 1095);
    BackUpText->setReadOnly(true);
    SetBackColor(BackUpText, ColorFromBgr(kPaleCyanBgr));
    SetForeColor(BackUpText, ColorFromBgr(kBlueTextBgr));

    cmdBKP = MakeButton(frameBackup, "cmdBKP", QStringLiteral("OK"));
    PlaceTwips(cmdBKP, 240, 2880, 1095, 375);
    cmdBKPno = MakeButton(frameBackup, "cmdBKPno", QStringLiteral("Cancel"));
    PlaceTwips(cmdBKPno, 1440, 2880, 1095, 375);

    // Where External backs up to and restores from: a USB stick's folder or any other.
    lblBackupFolder = MakePlaced<QLabel>(frameBackup, "lblBackupFolder", QString(), 240, 3360, 1620, 375);
    cmdBackupFolder = MakeButton(frameBackup, "cmdBackupFolder", QStringLiteral("Folder..."));
    PlaceTwips(cmdBackupFolder, 1920, 3345, 720, 375);
    ShowBackupFolder();
    BackUpText->setPlainText(ToQt(BackUpExternalText(false)));
}

std::string frmUtilities::BackUpExternalText(bool restore) const {
    const std::string folder = PathShown(ws_.paths.RemovableFolder);
    return restore ? "Restore data backed up externally in the backup folder " + folder + "."
                   : "Back up data externally into the backup folder " + folder + ".";
}

void frmUtilities::ShowBackupFolder() {
    const QString folder = QtFolder(ws_.paths.RemovableFolder);
    lblBackupFolder->setText(
        lblBackupFolder->fontMetrics().elidedText(folder, Qt::ElideMiddle, lblBackupFolder->width()));
    lblBackupFolder->setToolTip(folder);
}

void frmUtilities::cmdBackupFolderClick() {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Choose the backup folder (a USB stick or any folder)"),
        QtFolder(ws_.paths.RemovableFolder));
    if (!chosen.isEmpty())
        BackupFolderChosen(chosen);
}

void frmUtilities::BackupFolderChosen(const QString& chosen) {
    if (int error = RememberBackupFolder(ws_, PathFromQt(chosen)); error != kFileOk)
        Tell(ws_.platform, "The backup folder could not be remembered (" + FileErrorText(error) + ").",
             "Backup Folder", MsgIcon::Exclamation);
    ShowBackupFolder();
    ShowBackupText();
    if (const std::string warning = SameDiskWarning(ws_); !warning.empty())
        Tell(ws_.platform, warning.substr(2), "Backup Folder", MsgIcon::Exclamation);
}

void frmUtilities::ConnectBackupTools() {
    connect(cmdBackUp, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowBackupFrame(false); }); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (Ask(ws_.platform,
                    {"If you are trying to recover an individual student record that seems to be lost or was "
                     "previously deleted, click CANCEL here. Then Click on the \"Dr. VRS\" button followed "
                     "by the "
                     "\"Lost Record Recovery\" button.",
                     "Please Note:", MsgButtons::OkCancel, MsgIcon::Critical}) == MsgAnswer::Ok)
                ShowBackupFrame(true);
        });
    });
    auto medium = [this](bool internal) {
        hard->setVisible(internal);
        floppy->setVisible(!internal);
        ShowBackupText();
    };
    connect(optInternal, &QRadioButton::clicked, this, [medium] { medium(true); });
    connect(optExternal, &QRadioButton::clicked, this, [medium] { medium(false); });
    connect(cmdBKPno, &QPushButton::clicked, frameBackup, &QWidget::hide);
    connect(cmdBKP, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdBKPClick(); }); });
    connect(cmdBackupFolder, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdBackupFolderClick(); }); });

    const std::vector<std::pair<QWidget*, const char*>> texts = {
        {cmdBackUp,
         "Back up your data onto a USB stick (or any backup folder you choose) or make a spare copy of the "
         "data files on your hard drive."},
        {cmdRestore,
         "Restore some or all of your data files from either your backup folder or spare copies stored on "
         "your hard drive."},
        {frameBackup,
         "The icons and the text in the blue box should assist you in backing up your data. We recommend "
         "three USB sticks, used in turn: back up onto the first, next time onto the second, then onto the "
         "third; the fourth backup goes onto the first stick again. Folder... chooses where External backs "
         "up to: the folder of the stick."},
        {cmdBackupFolder,
         "Choose the backup folder that External backs up to and restores from: the folder where your USB "
         "stick is mounted, or any other folder. It is remembered."},
    };
    for (const auto& [control, text] : texts) {
        helpTexts_[control] = QString::fromLatin1(text);
        control->setAttribute(Qt::WA_Hover);
        control->installEventFilter(this);
    }
}

void frmUtilities::ShowBackupFrame(bool restore) {
    StampLastActivity(ws_);
    frameDR->hide();
    frameSemester->hide();
    frameBackup->show();
    frameBackup->raise();
    arrowLeft->setVisible(restore);
    arrowRight->setVisible(!restore);
    const bool internal = optInternal->isChecked();
    hard->setVisible(internal);
    floppy->setVisible(!internal);
    ShowBackupFolder();
    if (restore) {
        BackUpText->setPlainText(internal ? QString(kRestoreInternalFrom) : ToQt(BackUpExternalText(true)));
    } else {
        BackUpText->setPlainText(internal ? QString(kBackUpInternal) : ToQt(BackUpExternalText(false)));
    }
}

void frmUtilities::ShowBackupText() {
    const bool internal = optInternal->isChecked();
    if (arrowLeft->isVisibleTo(frameBackup)) {
        BackUpText->setPlainText(internal ? QString(kRestoreInternalOn) : ToQt(BackUpExternalText(true)));
    } else {
        BackUpText->setPlainText(internal ? QString(kBackUpInternal) : ToQt(BackUpExternalText(false)));
    }
}

void frmUtilities::cmdBKPClick() {
    const BackupMedium medium = optInternal->isChecked() ? BackupMedium::Internal : BackupMedium::External;
    const BackupDirection direction =
        arrowLeft->isVisibleTo(frameBackup) ? BackupDirection::Restore : BackupDirection::BackUp;
    hide();
    const BackupRun run = RunBackupAction(ws_, medium, direction, FromQt(mainCaption_));
    if (!run.summary.empty())
        BackUpText->setPlainText(ToQt(run.summary));
    if (run.showWindowAgain)
        show();
}

}  // namespace varsen
