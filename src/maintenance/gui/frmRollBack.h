#pragma once
// The roll back window: lists the daily backups, newest on top, puts the
// data files back to the one chosen, undoes the last roll back, and opens
// the search of the backups for a vanished student.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>
#include <vector>

#include "base/ProgramEndRequested.h"
#include "maintenance/RollBack.h"
#include "store/Workspace.h"

namespace varsen {

class frmRollBack : public QDialog {
    Q_OBJECT
public:
    explicit frmRollBack(Workspace& ws, QWidget* parent = nullptr);

    // Shows the window modally over `parent`. "Search" closes it and opens
    // the search window without blocking; the search's Cancel shows the roll
    // back again. A roll back or undo that ended the program ends it for the
    // caller too: ProgramEndRequested is thrown once the window is gone.
    static void ShowModal(Workspace& ws, QWidget* parent);

    QGroupBox* Frame1;
    std::array<QRadioButton*, 6> optRollBack{};
    QPushButton* cmdUndo;
    QLabel* Label1;
    QCheckBox* SupportOnly;
    QPushButton* cmdRollBack;
    QPushButton* cmdCancel;
    QPushButton* cmdSearch;

private:
    void Form_Load();
    void optRollBackClick(std::size_t i);
    void cmdRollBackClick();
    void cmdUndoClick();
    // Runs a handler; a program end it asked for closes the window first.
    template <typename Fn>
    void Guarded(Fn&& fn);

    Workspace& ws_;
    std::vector<BackupEntry> entries_;  // oldest first; option i shows entry i
    std::optional<std::size_t> chosen_;
    std::optional<UndoPoint> undo_;
    bool searchAsked_ = false;
    std::optional<ProgramEndRequested> end_;
};

}  // namespace varsen
