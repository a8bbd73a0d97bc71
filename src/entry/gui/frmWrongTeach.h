#pragma once
// The staff-code window: shown modally when a typed staff code made of
// letters and digits is not in the staff table. The user picks a code from
// the list, types the code again, or adds the typed code as a new staff
// member. It has no Cancel: it ends through OK with a usable code or ADD.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "base/StaffCodePrompt.h"
#include "store/Workspace.h"

namespace varsen {

class TypeOverMark;

class frmWrongTeach : public QDialog {
    Q_OBJECT
public:
    // `typedCode` as LookUpStaff passes it: lower case, cut before any "*",
    // right-trimmed.
    frmWrongTeach(Workspace& ws, const std::string& typedCode, QWidget* parent = nullptr);

    // After the window has ended: the key of the code ADD added, or else the
    // code OK accepted (still to be translated into its key).
    const std::optional<std::string>& AddedKey() const { return addedKey_; }
    const std::string& Choice() const { return choice_; }

    // There is no way out but OK and ADD: Escape and the window's close do nothing.
    void reject() override {}

    QLabel* Label1;
    QComboBox* Combo1;
    QLineEdit* again;
    QPushButton* ok;
    QPushButton* ADD;
    QPushButton* redo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void okClick();
    void redoClick();
    void ADDClick();
    // The retyped code goes back into the combo box, which takes its place.
    void CommitRetype();

    Workspace& ws_;
    std::string typedCode_;
    TypeOverMark* againMark_;
    std::optional<std::string> addedKey_;
    std::string choice_;
};

// Answers LookUpStaff's question with the staff-code window, opened over the
// active window (DialogParent) so that focus goes back to where the code was typed.
class QtStaffCodePrompt : public StaffCodePrompt {
public:
    explicit QtStaffCodePrompt(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}
    void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }
    std::optional<std::string> AskForStaffKey(Workspace& ws, const std::string& code) override;

private:
    QWidget* mainWindow_;
};

}  // namespace varsen
