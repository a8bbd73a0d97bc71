#pragma once
// The list export dialog "Export to CSV format file": where an exported list
// goes, a CSV file in a folder the user chooses or a list for the web page
// engine. Windows that export a list call ChooseListExport and then write
// the list at the path it gives.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "groups/ListExport.h"

namespace varsen {

struct Workspace;

class frmCSV : public QDialog {
    Q_OBJECT
public:
    // `caption` is the text the file name is proposed from (see ChooseListExport).
    frmCSV(Workspace& ws, const std::string& caption, QWidget* parent = nullptr);

    // The file chosen by Save; an empty path after Cancel or the close box.
    const ListExportTarget& Target() const { return target_; }

    QRadioButton* optCSV;
    QRadioButton* optHTML;
    QLabel* lblFolder;
    QLineEdit* Dir1;  // the chosen folder; the Folder button changes it
    QPushButton* cmdFolder;
    QLabel* lblDeleteIn;
    QLineEdit* DeleteDays;
    QLabel* lblDeleteDays;
    QLabel* lblSaveAs;
    QLineEdit* Text1;
    QPushButton* cmdSave;
    QPushButton* Command1;

    void done(int result) override;

private:
    void ShowKind();
    void cmdFolderClick();
    void cmdSaveClick();

    Workspace& ws_;
    ListExportTarget target_;
};

// Shows the list export dialog modally and gives the file to write: a CSV
// file the user agreed to create or replace, or a web list to be written as
// the web page engine reads it (kind Web); an empty path when the user
// cancelled, and nothing is then to be written. The file name is proposed
// from `caption`: the member list passes its window title, the analysis
// window ExportCaptionOfAnalysis of its title.
ListExportTarget ChooseListExport(Workspace& ws, const std::string& caption, QWidget* parent);

}  // namespace varsen
