#pragma once
// The add window, shown modally by the main window's "Add Student": the boxes
// of a new student, the site's groups to pick flags from, and "Add", which
// hands the boxes to student/AddStudent.h and opens the new student in the
// record window.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <utility>
#include <vector>

#include "student/AddStudent.h"

namespace varsen {

struct Workspace;
class HelpTexts;
class TypeOverMark;
class WarningLabel;

class frmAddStudent : public QDialog {
    Q_OBJECT
public:
    explicit frmAddStudent(Workspace& ws, QWidget* parent = nullptr);

    // However the window ends (a button, Escape, the close box).
    void done(int result) override;

    QGroupBox* Frame1;
    QLineEdit* StuName;
    QLineEdit* StuPhone;
    QLineEdit* StuRoll;
    QLineEdit* StuAdv;
    QLineEdit* StuGrade;
    QLineEdit* StuEthnic;
    QLineEdit* StuFlags;
    QLineEdit* textStuNum;
    QLineEdit* textDate;
    QGroupBox* Frame2;
    QListWidget* ListFlags;
    QCheckBox* chkHelp;
    QLabel* Label8;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* help;
    WarningLabel* warning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* MakeBox(const char* name, const char* caption, int left, int top, int width, int captionWidth);
    void BuildHelp();
    void Command1Click();
    QLineEdit* BoxOf(NewStudentBox box) const;

    Workspace& ws_;
    HelpTexts* helpTexts_ = nullptr;
    std::vector<std::pair<QLineEdit*, TypeOverMark*>> marks_;
};

}  // namespace varsen
