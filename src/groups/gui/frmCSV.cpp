/*
 * Lets the user settle where an exported list goes, either a CSV file in a chosen folder or a list
 * for the web page engine. ChooseListExport runs the dialog; the two option buttons decide through
 * ShowKind which row of fields is on view, and Save gathers the fields into a form for
 * SaveListExport. The dialog closes as accepted only when that call gives a path, which is kept in
 * target_. Every other ending empties target_, so the caller can take an empty path as nothing to
 * write.
 */
#include "groups/gui/frmCSV.h"

#include <QFileDialog>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kCSVFormWidth = 5475;
constexpr int kCSVFormHeight = 1935;
constexpr const char* kCsvTitle = "Export to CSV format file";
constexpr const char* kWebTitle = "Export to Web";

}  // namespace

frmCSV::frmCSV(Workspace& ws, const std::string& caption, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmCSV");
    setWindowTitle(kCsvTitle);
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kCSVFormWidth, kCSVFormHeight);

    optCSV = MakePlaced<QRadioButton>(this, "optCSV", "Export to CSV file", 120, 120, 2415, 255);
    optHTML = MakePlaced<QRadioButton>(this, "optHTML", "Export to Web Page Engine", 2640, 120, 2715, 255);

    lblFolder = MakePlaced<QLabel>(this, "lblFolder", "Folder:", 120, 510, 735, 255);
    Dir1 = new QLineEdit(this);
    Dir1->setObjectName("Dir1");
    Dir1->setReadOnly(true);
    PlaceTwips(Dir1, 840, 480, 3315, 285);
    cmdFolder = MakeButton(this, "cmdFolder", "Folder...");
    PlaceTwips(cmdFolder, 4260, 450, 1095, 345);

    // This row lies on the same spot as the folder row above (tops 510 and 480), so only one of
    // the two may be visible at a time; ShowKind keeps it so.
    lblDeleteIn = MakePlaced<QLabel>(this, "lblDeleteIn", "Delete in", 120, 510, 735, 255);
    DeleteDays = new QLineEdit(QString::number(kDefaultDeleteDays), this);
    DeleteDays->setObjectName("DeleteDays");
    PlaceTwips(DeleteDays, 840, 480, 495, 285);
    lblDeleteDays =
        MakePlaced<QLabel>(this, "lblDeleteDays", "days. 0 = Do Not Delete", 1440, 510, 2535, 255);

    lblSaveAs = MakePlaced<QLabel>(this, "lblSaveAs", "Save As:", 120, 960, 735, 255);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    PlaceTwips(Text1, 840, 930, 4515, 285);

    cmdSave = MakeButton(this, "cmdSave", "Save");
    PlaceTwips(cmdSave, 3000, 1440, 1095, 375);
    cmdSave->setDefault(true);
    Command1 = MakeButton(this, "Command1", "Cancel");
    PlaceTwips(Command1, 4260, 1440, 1095, 375);

    // Whoever asked may have left the wait window up.
    if (ws_.platform.progress)
        ws_.platform.progress->Hide();
    // setChecked does not emit clicked, so ShowKind is called by hand below to bring the rows in
    // line with the CSV choice.
    optCSV->setChecked(true);
    optHTML->setEnabled(!TrimBlanks(ws_.paths.WebPath).empty());
    Dir1->setText(QtPath(ws_.paths.WorkingDir.string()));
    Text1->setText(ToQt(ProposeExportName(caption)));
    ShowKind();

    connect(optCSV, &QRadioButton::clicked, this, [this] { RunGuarded([this] { ShowKind(); }); });
    connect(optHTML, &QRadioButton::clicked, this, [this] { RunGuarded([this] { ShowKind(); }); });
    connect(cmdFolder, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdFolderClick(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdSaveClick(); }); });
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    Text1->setFocus();
}

void frmCSV::ShowKind() {
    const bool web = optHTML->isChecked();
    lblFolder->setVisible(!web);
    Dir1->setVisible(!web);
    cmdFolder->setVisible(!web);
    lblDeleteIn->setVisible(web);
    DeleteDays->setVisible(web);
    lblDeleteDays->setVisible(web);
    setWindowTitle(web ? kWebTitle : kCsvTitle);
    if (web) {
        // A stored number replaces the field each time the web kind is clicked; with none stored
        // the text already there stays.
        if (const std::optional<int> days = StoredDeleteDays(ws_.paths.WorkingDir))
            DeleteDays->setText(QString::number(*days));
    }
}

void frmCSV::cmdFolderClick() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Choose a folder", Dir1->text());
    // Cancelling the folder chooser gives an empty string, and the earlier folder is then kept.
    if (!folder.isEmpty())
        Dir1->setText(folder);
}

void frmCSV::cmdSaveClick() {
    ListExportForm form;
    form.kind = optHTML->isChecked() ? ListExportKind::Web : ListExportKind::Csv;
    form.folder = std::filesystem::path(PathFromQt(Dir1->text()));
    // The name names a file: it is taken in the file system's own letters, as typed.
    form.name = PathFromQt(Text1->text());
    TypedText typed;
    form.deleteDays = typed(DeleteDays);
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    const ListExportSave saved = SaveListExport(ws_, form);
    // The name goes back into the field before the path is tested, so when no path comes back the
    // dialog stays open showing the name as SaveListExport returned it.
    Text1->setText(QtPath(saved.name));
    if (saved.path.empty())
        return;
    // Set before accept(), which runs done() at once; done() leaves the target alone only for
    // Accepted.
    target_ = {form.kind, saved.path};
    accept();
}

// Cancel, Escape and the close box all arrive here through reject().
void frmCSV::done(int result) {
    if (result != QDialog::Accepted) {
        target_ = {};
        if (ws_.platform.progress)
            ws_.platform.progress->Hide();
    }
    QDialog::done(result);
}

ListExportTarget ChooseListExport(Workspace& ws, const std::string& caption, QWidget* parent) {
    frmCSV dialog(ws, caption, parent);
    dialog.exec();
    return dialog.Target();
}

}  // namespace varsen
