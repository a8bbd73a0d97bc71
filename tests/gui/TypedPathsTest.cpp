// A path typed into a box or chosen in a dialog reaches the file system as
// the user's own bytes (UTF-8 on this system), whatever its letters, and the
// window shows it back as it was typed; messages that name it name it as
// typed, as far as the code page of the messages holds its letters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QTimer>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EncoderFixture.h"
#include "groups/gui/frmCSV.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/gui/frmImport.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/QtPlatform.h"
#include "site/gui/SettingsOptionPages.h"
#include "site/gui/WebEnginePage.h"
#include "site/gui/frmsiteeditor.h"
#include "store/PointerFile.h"
#include "store/formats/SettingsFile.h"
#include "store/opening/SiteData.h"
#include "support/WorkingFolder.h"
#include "years/gui/frmNewYear.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The folder names of the sweep, as the file system holds them: letters the
// data files' code page holds, signs, a letter it does not hold, and an
// accent written as a character of its own after its letter.
const std::vector<std::string> kTypedFolderNames = {"École", "Zoë O'Brien (2), 5€", "Łódź",
                                                    "e\xCC\x81l\xC3\xA8ves"};

// A name as the messages show it: each letter the code page holds, "?" for another.
std::string ShownInMessages(const std::string& utf8) {
    return Utf8ToCp1252(utf8);
}

// Every entry below `root`, as the file system names it.
std::set<std::string> EntriesBelow(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(entry.path(), root).string());
    return names;
}

// Three students in a working folder whose record files are open.
class TypedPathsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        Open();
    }
};

// Set Path to a folder that exists finds it: no question, no second folder,
// and the pointer names it. One that does not exist is named as typed in the
// question, and Yes makes it under that very name.
TEST_F(TypedPathsTest, SetPathFindsTheFolderAsTypedAndMakesAMissingOneUnderItsOwnName) {
    ws.paths.BasePath = dir / "prog";
    ws.paths.DataRoot = dir / "vrs";
    ws.dates.VRSDIR = "vrs26";
    fs::create_directories(ws.paths.BasePath);
    for (const std::string& name : kTypedFolderNames) {
        SCOPED_TRACE(name);
        const fs::path root = dir / "schools";
        fs::remove_all(root);
        const fs::path existing = root / name / "vrs26";
        fs::create_directories(existing);
        fakes.prompter.messages.clear();
        {
            frmNewYear choices(ws, SharingSetUpOpener{});
            choices.Command4->click();
            choices.OurPath->setText(QString::fromStdString(existing.string()));
            choices.Command5->click();
        }
        EXPECT_TRUE(fakes.prompter.messages.empty()) << fakes.prompter.messages.front().text;
        EXPECT_EQ(ReadPointerFile(ws).workingFolder, existing.string());
        EXPECT_EQ(EntriesBelow(root), (std::set<std::string>{name, (fs::path(name) / "vrs26").string()}));

        const fs::path missing = root / name / "vrs27";
        fakes.prompter.answers = {MsgAnswer::Yes};
        frmNewYear choices(ws, SharingSetUpOpener{});
        choices.Command4->click();
        choices.OurPath->setText(QString::fromStdString(missing.string()));
        choices.Command5->click();
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text,
                  ShownInMessages(missing.string()) + " does not exist. Shall we create this directory now?");
        EXPECT_TRUE(fs::is_directory(missing));
        EXPECT_EQ(ReadPointerFile(ws).workingFolder, missing.string());
        EXPECT_EQ(EntriesBelow(root).size(), 3u);
    }
}

// The default the Set Path box offers is shown as the file system names it.
TEST_F(TypedPathsTest, SetPathOffersTheDefaultFolderAsItIsNamed) {
    ws.paths.DataRoot = dir / "Données";
    ws.dates.VRSDIR = "vrs26";
    frmNewYear choices(ws, SharingSetUpOpener{});
    choices.Command4->click();
    EXPECT_EQ(choices.OurPath->text().toStdString(), (dir / "Données" / "vrs26").string());
    EXPECT_NE(choices.SetPathText->text().toStdString().find((dir / "Données" / "vrs26").string()),
              std::string::npos);
}

// The import wizard reads the file whose name was typed or chosen.
TEST_F(TypedPathsTest, TheImportWizardImportsTheFileAsNamed) {
    int n = 0;
    for (const std::string& name : kTypedFolderNames) {
        SCOPED_TRACE(name);
        const std::string phone = "555-000" + std::to_string(++n);
        const fs::path file = dir / name / "élèves.csv";
        dir.Write((fs::path(name) / "élèves.csv").string(), "1002," + phone + "\r\n");
        frmImport* window = ShowImportWindow(ws);
        window->fileList->setText(QString::fromStdString(file.string()));
        fakes.prompter.answers = {MsgAnswer::Ok};
        fakes.prompter.messages.clear();
        window->cmdNext->click();
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text, "We have found 1 records in the import file.");
        // The student number and the phone, the phone ticked.
        for (int role : {4, 2})
            window->Option1[role]->click();
        window->Command4->click();
        window->Check1[1]->setChecked(true);
        fakes.prompter.answers = {MsgAnswer::Ok};
        window->Command6->click();
        EXPECT_EQ(fakes.prompter.messages.back().text, "1 student updated, 0 lines skipped");
        EXPECT_EQ(TrimRight(OnDisk(2).Phone()), phone);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The backup folder chosen is the one the backups go to, and is shown so.
TEST_F(TypedPathsTest, TheBackupFolderChosenIsTheOneUsed) {
    ws.paths.BasePath = dir / "prog";
    fs::create_directories(ws.paths.BasePath);
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    for (const std::string& name : kTypedFolderNames) {
        SCOPED_TRACE(name);
        const fs::path stick = dir / "media" / name;
        fs::create_directories(stick);
        fakes.prompter.answers = {MsgAnswer::Ok};  // the same-disk warning
        fakes.prompter.messages.clear();
        utilities.BackupFolderChosen(QString::fromStdString(stick.string()));
        EXPECT_EQ(ws.paths.RemovableFolder, stick);
        EXPECT_EQ(dir.Read("prog/" + std::string(kBackupFolderFile)), stick.string() + "\r\n");
        EXPECT_EQ(utilities.lblBackupFolder->toolTip().toStdString(), stick.string());
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_TRUE(fakes.prompter.messages[0].text.starts_with(
            "Please note: " + ShownInMessages(stick.string()) + " lies"))
            << fakes.prompter.messages[0].text;
    }
}

// A working folder whose settings and site files are loaded, for the site editor.
class TypedSitePathsTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        WriteWorkingFolder(dir.Path());
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
        ASSERT_EQ(
            LoadSettingsFile(ws.settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()})
                .status,
            SettingsLoadStatus::Loaded);
    }
};

// The web folder chosen is set as chosen and named so.
TEST_F(TypedSitePathsTest, TheWebFolderChosenIsSetAndNamedAsChosen) {
    for (const std::string& name : kTypedFolderNames) {
        SCOPED_TRACE(name);
        const fs::path web = dir / "sites" / name;
        fs::create_directories(web);
        dir.Write((fs::path("sites") / name / "index.txt").string(), "");
        frmsiteeditor editor(ws);
        editor.show();
        editor.tabSiteData->setCurrentIndex(11);
        auto* page = static_cast<WebEnginePage*>(editor.Page(12));
        page->ChooseFolder(web);
        EXPECT_NE(page->WebPathText->text().remove(QChar(0x200B)).toStdString().find(web.string()),
                  std::string::npos);
        // A folder set before is named in the question whether to move.
        const std::string before = ws.paths.WebPath;
        fakes.prompter.answers = {MsgAnswer::Ok};
        if (!before.empty())
            fakes.prompter.answers.push_front(MsgAnswer::Yes);
        fakes.prompter.messages.clear();
        page->cmdSetWebPath->click();
        if (!before.empty()) {
            ASSERT_EQ(fakes.prompter.messages.size(), 2u);
            EXPECT_EQ(fakes.prompter.messages[0].text, "The web pages are posted to " +
                                                           ShownInMessages(before) + " now. Post them to " +
                                                           ShownInMessages(web.string()) + " instead?");
        }
        EXPECT_EQ(ws.paths.WebPath, web.string() + "/");
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(fakes.prompter.messages.back().text,
                  "Web Engine path has been set to: " + ShownInMessages(web.string()));
        fakes.prompter.answers.clear();
        ws.SiteDataChanged = false;
    }
}

// The photo paths of Options 4 are shown as stored and saved as shown:
// saving another option changes neither, however often it is saved.
TEST_F(TypedSitePathsTest, SavingOptionsFourKeepsThePhotoPaths) {
    for (const std::string& name : kTypedFolderNames) {
        SCOPED_TRACE(name);
        const fs::path photos = dir / name;
        const fs::path link = photos / "IDlink.txt";
        dir.Write((fs::path(name) / "IDlink.txt").string(), "\"~1\",\"a.jpg\"\r\n");
        ws.settings.Photos = true;
        ws.settings.PhotoFolder = photos.string() + "/";
        ws.settings.PhotoLinkFile = link.string();
        for (const char* zip : {"12345", "54321", "54321"}) {
            SCOPED_TRACE(zip);
            frmsiteeditor editor(ws);
            editor.tabSiteData->setCurrentIndex(9);
            auto* four = static_cast<Options4Page*>(editor.Page(10));
            EXPECT_EQ(four->StudentPhotosPath->text().toStdString(), photos.string());
            EXPECT_EQ(four->XRefPath->text().toStdString(), link.string());
            four->zip->setText(zip);
            fakes.prompter.messages.clear();
            four->Save();
            EXPECT_TRUE(fakes.prompter.messages.empty()) << fakes.prompter.messages.front().text;
            EXPECT_EQ(ws.settings.PhotoFolder, photos.string() + "/");
            EXPECT_EQ(ws.settings.PhotoLinkFile, link.string());
            ws.SiteDataChanged = false;
        }
    }
}

// The name typed for an exported list names the file as typed, but for a
// colon; the folder chosen is the folder written into.
TEST_F(TypedPathsTest, AnExportsNameAndFolderAreTakenAsTyped) {
    for (const std::string& name : kTypedFolderNames) {
        SCOPED_TRACE(name);
        const fs::path folder = dir / "exports" / name;
        fs::create_directories(folder);
        frmCSV dialog(ws, "Roll Group: smit");
        dialog.Dir1->setText(QString::fromStdString(folder.string()));
        dialog.Text1->setText(QString::fromStdString(name + ": list"));
        dialog.cmdSave->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Target().path, folder / (name + "- list.csv"));
    }
}

// An input box that asks for a folder or a file offers the name, and gives
// it back, in the file system's own letters: also one the data files cannot
// hold, which a box for text refuses.
TEST(TypedPathInput, AnInputBoxForANameOffersAndGivesItAsTyped) {
    for (const std::string& name : kTypedFolderNames) {
        SCOPED_TRACE(name);
        QtPrompter prompter;
        QString offered;
        int dialogs = 0;
        // The first box takes the name; any other (a refusal, the box again) is closed.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QDialog*>(modal);
            if (!box || box->property("answered").isValid())
                return;
            box->setProperty("answered", true);
            auto* input = qobject_cast<QInputDialog*>(box);
            if (++dialogs > 1 || !input) {
                box->reject();
                return;
            }
            offered = input->textValue();
            input->setTextValue(QString::fromStdString(name + "/x"));
            input->accept();
        });
        answer.start(10);
        const InputRequest request{"Type the folder", "Backup Folder", "/media/" + name, false, true};
        EXPECT_EQ(prompter.Input(request), std::optional<std::string>(name + "/x"));
        EXPECT_EQ(offered.toStdString(), "/media/" + name);
        EXPECT_EQ(dialogs, 1);
    }
}

}  // namespace
}  // namespace varsen::test
