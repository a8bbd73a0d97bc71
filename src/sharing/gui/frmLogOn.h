#pragma once
// The log-on window: the user types a user id and a password and picks a
// role; Log On signs on against the user table (sharing/LogOn.h). It also
// sets a first password or changes one, and, by Shift or Alt held while a
// mouse button is released over its picture, turns networking off here.
// Cancel ends the program.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <optional>

#include "base/ProgramEndRequested.h"
#include "platform/gui/QtText.h"
#include "sharing/LogOn.h"

namespace varsen {

struct Workspace;

class frmLogOn : public QDialog {
    Q_OBJECT
public:
    explicit frmLogOn(Workspace& ws, QWidget* parent = nullptr);

    // The window's load: the profile's user and role, the staff mode, the
    // Network Admin button.
    void Load();
    // A button ended the program (the window closed then).
    const std::optional<ProgramEndRequested>& EndRequested() const { return end_; }
    // Escape is Cancel.
    void reject() override;
    // The user has no password yet: the window asks for a new one, twice,
    // with the role of the user's level selected.
    void ShowFirstPassword(RoleOption role);

    QLabel* Label1;  // User ID:
    QLineEdit* UserID;
    QLabel* Label2;  // Password:
    QLineEdit* Password1;
    QLabel* Label3;  // Repeat the Password:
    QLineEdit* Password2;
    QGroupBox* Frame1;                     // Status:
    std::array<QRadioButton*, 5> Options;  // Publisher, Editor, Contributor, Subscriber, Staff
    QCheckBox* chkSkipNetData;
    QCheckBox* chkResetProfile;
    QCheckBox* chkHelp;
    QPushButton* cmdNetAdmin;
    QPushButton* cmdPassword;
    QPushButton* cmdCancel;
    QPushButton* cmdLogOn;
    QLabel* Label4;  // the shared folder
    // Shown while a first password is set: it needs the site's verification code.
    QLabel* lblFirstPassword;
    QLabel* Image1;
    QLabel* help;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(const std::function<void()>& step);
    // The boxes as typed; `typed` keeps what the files cannot hold.
    LogOnForm Form(TypedText& typed) const;
    void SelectRole(RoleOption role);
    void ShowPasswordSetUp();
    void ShowLogOn();
    void LayOut();
    void cmdLogOnClick();
    void cmdPasswordClick();

    Workspace& ws_;
    std::optional<ProgramEndRequested> end_;
};

// Shows the log-on window modally over `parent`; returns after a log-on, and
// ends the program (ProgramEndRequested) when the window did.
void ShowLogOnWindow(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
