#pragma once
// The data file verification window: shown when data files of the working
// folder are missing or empty. It ticks the missing files, reloads them from
// the removable-media folder, reopens the record files when closed by its
// close box, and ends the program through Cancel.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/DataFileCheck.h"
#include "base/ProgramEndRequested.h"
#include "store/Workspace.h"

namespace varsen {

class frmTestDir : public QDialog {
    Q_OBJECT
public:
    explicit frmTestDir(Workspace& ws, QWidget* parent = nullptr);

    // Shows the window modally. A step that ended the program (Cancel, a
    // vanished extension file, the reopening) ends it for the caller too:
    // ProgramEndRequested is thrown once the window is gone.
    void ShowModal();

    // Unticks and marks " [ok]" the boxes of the files the working folder holds.
    void testFiles();
    // Reloads one data file from the removable-media folder, then leaves the
    // wait window up for two seconds so its line can be read.
    LoadResult LoadFile(const std::string& file);

    // Escape does nothing: Cancel acts on the release of a mouse button only.
    void reject() override {}

    QLabel* WorkingDirectory;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QCheckBox* chkVRS;
    QCheckBox* chkSite;
    QCheckBox* chkMaindata;
    QCheckBox* chkExtend;
    QCheckBox* chkTeacher;
    QCheckBox* chkList;
    QCheckBox* chkFlag;
    QCheckBox* chkMaker;
    QCheckBox* chkDate;
    QCheckBox* chkCallhome;

protected:
    // The close box: the window hides and the record files are reopened.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildBoxes();
    void Command1Click();
    void Command2Click();
    void Command3Release(bool hidden);
    void Reload(const std::vector<std::string>& files, ReloadKind kind);
    void Pause();
    // Runs a step; a request to end the program closes the window and is
    // handed on to whoever showed it.
    template <typename Fn>
    void Run(Fn&& fn);
    void Ended(const ProgramEndRequested& end);

    Workspace& ws_;
    std::array<QCheckBox*, kDataFileCount> boxes_{};
    // The files this window's reloads copied, which Cancel names.
    std::vector<std::string> reloaded_;
    bool modal_ = false;
    bool closing_ = false;
    std::optional<ProgramEndRequested> end_;
};

}  // namespace varsen
