#pragma once
// The data-folder chooser: at start-up, when the working folder holds a list
// of several data folders, one button per folder and a Cancel that ends the
// program. The chosen folder becomes the data folder of the launch.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "years/YearFolders.h"

namespace varsen {

struct Workspace;

class frmMultiDir : public QDialog {
    Q_OBJECT
public:
    // Fills the buttons from the list in `hub`.
    frmMultiDir(Workspace& ws, const std::filesystem::path& hub, QWidget* parent = nullptr);

    // The folder chosen; nullopt after Cancel (or before any choice).
    const std::optional<std::string>& Chosen() const { return chosen_; }
    // Only its buttons leave it.
    void reject() override {}

    QLabel* Image1;
    QLabel* Image2;
    std::array<QPushButton*, kDataFolderButtons + 1> LaunchDir{};
    std::array<QLineEdit*, kDataFolderButtons> Target{};

private:
    void Click(std::size_t index);

    Workspace& ws_;
    std::optional<std::string> chosen_;
};

// Shows the chooser modally over `parent`; the folder chosen, or nullopt
// for Cancel.
std::optional<std::string> ChooseDataFolder(Workspace& ws, const std::filesystem::path& hub,
                                            QWidget* parent = nullptr);

}  // namespace varsen
