#pragma once
// The folder window, in two modes. As the working-directory window the user
// picks a folder and makes it the working folder (the program ends and the
// next launch works there), copies the data set into it, makes a folder, or
// takes the recommended default folder. Prepared by SetSharingPath it is the
// sharing set-up window: the user picks the shared folder and the role, and
// sets up or switches off sharing. A folder tree stands for the drive and
// folder lists: a single click opens a folder.
#include <QCheckBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/ProgramEndRequested.h"

#include "store/Workspace.h"

namespace varsen {

class HelpTexts;

class frmWorkingDirectoryFixed : public QDialog {
    Q_OBJECT
public:
    explicit frmWorkingDirectoryFixed(Workspace& ws, QWidget* parent = nullptr);

    // Turns the window into the sharing set-up window, filled from the
    // sharing file: the role and the shared folder set now ("<not yet set>"
    // without one). With `publishWhenDone` a workstation set up as publisher
    // publishes at once.
    void SetSharingPath(bool publishWhenDone = true);
    bool SharingSetUpMode() const { return sharingMode_; }

    // The folder the actions work on, and opening another.
    std::filesystem::path Folder() const { return folder_; }
    void OpenFolder(const std::filesystem::path& folder);

    // Set up as publisher and published: the main window names the publisher.
    bool PublishedAsPublisher() const { return publishedAsPublisher_; }
    // An action ended the program (the window closed then).
    const std::optional<ProgramEndRequested>& EndRequested() const { return end_; }

    QPushButton* cmdSetDefault;
    QPushButton* Command3;  // New Folder
    QLabel* FolderPath;     // the folder the tree has open
    QTreeView* Dir1;
    QPushButton* Command2;  // Copy current data base to this directory
    QPushButton* Command1;  // Change Directory
    QCheckBox* chkHelp;
    QLabel* help;
    QPushButton* cmdVelk;  // Set Sharing Path
    QGroupBox* Frame1;     // Share as:
    QRadioButton* optPub;
    QRadioButton* optSub;
    QLabel* Label2;  // Shared Folder Path:
    QLabel* Label1;  // the shared folder set now
    QPushButton* cmdSharingOff;

    void Command1Click();
    void Command2Click();
    void Command3Click();
    void cmdSetDefaultClick();
    void cmdVelkClick();
    void cmdSharingOffClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs an action; one that ends the program closes the window and is
    // handed on by ShowWorkingDirectoryWindow.
    void Run(const std::function<void()>& step);
    void RegisterHelp();
    void LayOut();
    // The folder the actions work on, shown; the tree is left as it is.
    void ChooseFolder(const std::filesystem::path& folder);

    Workspace& ws_;
    QFileSystemModel* model_;
    HelpTexts* helpTexts_;
    std::filesystem::path folder_;
    bool sharingMode_ = false;
    bool publishWhenDone_ = true;
    bool publishedAsPublisher_ = false;
    bool onNetwork_ = false;
    std::optional<ProgramEndRequested> end_;
};

// Shows the window modally over `parent`: prepared as the sharing set-up
// window with `sharingSetUp`, else as the working-directory window. An action
// that ended the program ends it for the caller too (ProgramEndRequested is
// thrown once the window is gone). True
// when the workstation was set up as publisher and published (never without
// `publishWhenDone`).
bool ShowWorkingDirectoryWindow(Workspace& ws, bool sharingSetUp, QWidget* parent,
                                bool publishWhenDone = true);

}  // namespace varsen
