#pragma once
// The archive assistant: the year folders that stand beside the working
// folder, one option each; Switch points the program at the chosen one and
// ends it, Import copies an old year's data from the removable-media folder
// into a new year folder.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/NetworkTimers.h"
#include "base/ProgramEndRequested.h"

#include "years/Archives.h"

namespace varsen {

struct Workspace;

class frmArchives : public QDialog {
    Q_OBJECT
public:
    // Lists the year folders beside ws.paths.WorkingDir.
    explicit frmArchives(Workspace& ws, QWidget* parent = nullptr);

    // The dialog's result after an import: the window opens again, listing anew.
    static constexpr int kReopen = 2;

    // A handler that ended the program closed the window; the request is
    // handed on to whoever showed it (ShowArchives throws it).
    const std::optional<ProgramEndRequested>& EndRequest() const { return end_; }

    std::vector<QRadioButton*> optArchive;
    QLabel* SearchPrompt;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* HoldDir;
    QLineEdit* SisterDir;
    QPushButton* cmdSwitch;
    QPushButton* cmdImport;
    QPushButton* cmdCancel;
    QPushButton* cmdDetails;
    QCheckBox* chkHelp;
    QLabel* help;
    QProgressBar* ProgressBar1;

    void Choose(std::size_t index);
    void cmdSwitchClick();
    void cmdImportClick();
    void cmdDetailsClick();
    void chkHelpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetHeightTwips(int height);
    int HeightTwips() const;
    QString HelpFor(QObject* control) const;

    Workspace& ws_;
    // The timers stay stopped while the window is open and start again when
    // it closes without a switch.
    TimerGuard timers_;
    std::filesystem::path browse_;
    std::filesystem::path parent_;
    std::filesystem::path sister_;
    ArchiveLayout layout_;
    std::optional<ProgramEndRequested> end_;
};

// Shows the assistant modally over `parent`, again after each import. A
// switch that ends the program ends it for the caller too, once the window
// is gone (ProgramEndRequested).
void ShowArchives(Workspace& ws, QWidget* parent);

}  // namespace varsen
