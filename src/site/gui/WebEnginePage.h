#pragma once
// Tab 12 of the site editor: the web folder the pages are posted to (chosen
// with the window's own folder dialog), the engine switched off, the pages
// and the tutorial opened in the browser, the home-page message, the seed
// files copied into the web folder and the news bar's search words. Every
// action writes its files at once; the page keeps nothing to save.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "site/gui/SiteEditorPage.h"

namespace varsen {

class WebEnginePage final : public SiteEditorPage {
    Q_OBJECT
public:
    WebEnginePage(Workspace& ws, SiteEditorState& state, QWidget* parent);

    void Fill() override;

    // The folder the chooser shows; runs the folder change.
    void ChooseFolder(const std::filesystem::path& folder);
    void cmdSetWebPathClick();
    void cmdWebFolderClick();
    void chkWebOffClick();
    void cmdViewWebClick();
    void cmdTutorialClick();
    void cmdHomePageTextClick();
    void cmdDeleteWebTextClick();
    void cmdRefreshClick();
    void cmdNewsClick();
    void StampMessage(bool time);

    QCheckBox* chkActivate;
    QCheckBox* chkWebOff;
    QGroupBox* Frame21;
    QLabel* WebPathText;
    QPushButton* WebDir;
    QPushButton* cmdSetWebPath;
    QPushButton* cmdWebFolder;
    QPushButton* cmdTutorial;
    QLabel* WebWiz;
    QPlainTextEdit* HomePageText;
    QLineEdit* NewsKey;
    QLabel* TextPrompt;
    QLabel* PubPrompt;
    QPushButton* cmdHomePageText;
    QPushButton* cmdDeleteWebText;
    QPushButton* cmdDate;
    QPushButton* cmdTimeStamp;
    QPushButton* cmdViewWeb;
    QPushButton* cmdRefresh;
    QPushButton* cmdNews;

private:
    void ShowWebControls(bool shown);
    void ShowMessageView(bool shown);
    void MessageEdited();

    Workspace& ws_;
    std::filesystem::path folder_;  // the chooser's folder
};

}  // namespace varsen
