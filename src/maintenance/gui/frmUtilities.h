#pragma once
// The maintenance console: a column of buttons that open the backup, repair,
// end-of-semester, sharing, set-up and site tools, a help box that explains
// the control under the pointer, and the printer's orientation. What it
// shows, hides and disables is worked out at each opening (UtilitiesLoad.h).
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>
#include <map>

#include "site/gui/frmsiteeditor.h"
#include "store/Workspace.h"

namespace varsen {

class frmUtilities : public QWidget {
    Q_OBJECT
public:
    // `mainCaption` is the main window's caption, which names an editing workstation.
    frmUtilities(Workspace& ws, const QString& mainCaption, QWidget* parent = nullptr);

    // Opens the folder window modally over `parent`: as the sharing set-up
    // window with `sharingSetUp`, else as the working-directory window. The
    // window lives in a higher folder, so main() hands it in.
    using SharingSetUpWindow = std::function<void(Workspace&, bool sharingSetUp, QWidget* parent)>;
    // Sharing Setup is offered once the window is handed in.
    void SetSharingSetUpWindow(SharingSetUpWindow open);

    // The school-year tools live in a higher folder: main() hands them in
    // once for every utilities window. Archive Assistant and Bump Up Grade
    // Levels are offered once they are.
    using YearTool = std::function<void(Workspace&, QWidget* parent)>;
    static void SetYearTools(YearTool archives, YearTool bumpUp);

    // The site editor this window opened, while it is open.
    frmsiteeditor* SiteEditor() const { return siteEditor_; }

    QGroupBox* Frame2;  // "Help"
    QPlainTextEdit* help;
    QPushButton* Picture1;
    QPushButton* cmdSynchAll;
    QPushButton* cmdFixGrades;
    QPushButton* cmdExtensions;
    QPushButton* cmdMergeAll;
    QPushButton* cmdNamedPhotos;
    QPushButton* ClearLog;
    QPushButton* cmdMergeRecord;
    QPushButton* cmdDorvan;

    QGroupBox* Frame3;  // "Printer Orientation"
    QRadioButton* optPortrait;
    QRadioButton* optLandscape;

    QGroupBox* Frame1;  // the button column
    QPushButton* cmdBackUp;
    QPushButton* cmdRestore;
    QPushButton* cmdDR;
    QPushButton* cmdEndSemester;
    QPushButton* cmdWizard;
    QPushButton* cmdForceDownload;
    QPushButton* Command8;  // Sharing Setup
    QPushButton* cmdArchives;
    QPushButton* cmdUpdate;
    QPushButton* Command12;  // Site Editor
    QPushButton* cmdBumpPub;
    QPushButton* cmdDocs;   // Guide
    QPushButton* Command1;  // Close

    QGroupBox* frameDR;
    QLabel* jLabel;
    QLabel* eofLabel;
    QLabel* zzzLabel;
    QPushButton* cmdSetJ;
    QPushButton* Command2;
    QPushButton* cmdExtensionLinking;
    QPushButton* cmdLostRecordRecovery;
    QPushButton* cmdDeleteWithdrawn;
    QPushButton* cmdDDRSoff;
    QPushButton* cmdDDRSon;
    QPushButton* Command3;
    QGroupBox* frameBackup;  // "Back Up / Restore Data"
    QRadioButton* optExternal;
    QRadioButton* optInternal;
    QLabel* arrowRight;  // shown: back up
    QLabel* arrowLeft;   // shown: restore
    QLabel* floppy;
    QLabel* hard;
    QLabel* Image1;
    QPlainTextEdit* BackUpText;
    QPushButton* cmdBKP;      // OK
    QPushButton* cmdBKPno;    // Cancel
    QLabel* lblBackupFolder;  // the backup folder of External
    QPushButton* cmdBackupFolder;
    QGroupBox* frameSemester;
    QGroupBox* Frame4;  // "Loading Operator's Guide"
    QLabel* ScreenNote;

    // What the backup folder's dialog does with the folder chosen in it.
    void BackupFolderChosen(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static YearTool& ArchivesTool();
    static YearTool& BumpUpTool();
    void BuildHelpFrame();
    void BuildButtonColumn();
    void BuildToolFrames();
    // The end-of-semester frame's buttons and help texts (frmUtilitiesSemester.cpp).
    void ConnectSemesterTools();
    void RegisterHelp();
    void Form_Load();
    void Command12Click();
    void Command8Release();
    void cmdSynchAllClick();
    void cmdExtensionsClick();
    void cmdDocsClick();
    void OrientationClick(bool landscape);
    // The record repair and merge tools (frmUtilitiesRepair.cpp).
    void ConnectRepairTools();
    void ShowRecordCounts();
    void cmdExtensionLinkingClick();
    void cmdLostRecordRecoveryClick();
    void cmdDeleteWithdrawnClick();
    void Picture1HiddenRelease();
    void cmdMergeAllClick();
    // The backup frame (frmUtilitiesBackup.cpp).
    void BuildBackupFrame();
    void ConnectBackupTools();
    void ShowBackupFrame(bool restore);
    void ShowBackupText();
    void cmdBKPClick();
    std::string BackUpExternalText(bool restore) const;
    void ShowBackupFolder();
    void cmdBackupFolderClick();
    // Update Software, Force Download, Bump Publisher, the recovery record
    // switch and Clear Log (frmUtilitiesSharing.cpp).
    void ConnectSharingTools();

    Workspace& ws_;
    QString mainCaption_;
    std::map<QObject*, QString> helpTexts_;
    QPointer<frmsiteeditor> siteEditor_;
    SharingSetUpWindow sharingSetUp_;
};

}  // namespace varsen
