#pragma once
// The installation choices: the window a workstation shows when it finds no
// usable data. Seven ways to get data in place, each in a frame with its
// explanation; nearly every one ends the program for a relaunch.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "base/ProgramEndRequested.h"
#include "base/StoreWindows.h"
#include "sharing/SharingSetUpView.h"

namespace varsen {

struct Workspace;

class frmNewYear : public QDialog {
    Q_OBJECT
public:
    // `openSharingSetUp` shows the sharing set-up window for Update from
    // Network; without one that choice copies nothing. `caption` says why
    // the window shows; any other than the window's own is also shown over
    // the choices.
    frmNewYear(Workspace& ws, SharingSetUpOpener openSharingSetUp, QWidget* parent = nullptr,
               const std::string& caption = std::string(kInstallationChoicesCaption));

    // Shows the window modally. A choice that ended the program ends it for
    // the caller too, once the window is gone.
    void ShowModal();

    QLabel* Heading;  // why the window shows, when the caller says
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame6, *Frame7, *Frame8, *Frame9;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command8, *Command9,
        *Command10, *Command11;
    QLabel* SetPathText;
    QLineEdit* OurPath;

private:
    template <typename Fn>
    void Guarded(Fn&& fn);
    void Command1Click();
    void Command2Click();
    void Command4Click();
    void Command5Click();
    void Command8Click();
    void Command9Click();

    Workspace& ws_;
    SharingSetUpOpener openSharingSetUp_;
    std::optional<ProgramEndRequested> end_;
};

}  // namespace varsen
