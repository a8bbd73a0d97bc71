#pragma once
// The site editor's pages "Options #3" (grades, signature line, report
// features, fresh start) and "Options #4" (school, photos, short-window
// grades, the student number import and the networking switch).
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <map>

#include "site/SettingsOptions.h"
#include "site/gui/SiteEditorPage.h"

namespace varsen {

// Moving the pointer over a control names its help topic to the page.
class HelpTopics : public QObject {
    Q_OBJECT
public:
    HelpTopics(QObject* parent, std::function<void(const QString&)> show)
        : QObject(parent), show_(std::move(show)) {}
    void Add(QWidget* control, const QString& topic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> show_;
    std::map<QObject*, QString> topics_;
};

class Options3Page final : public SiteEditorPage {
    Q_OBJECT
public:
    Options3Page(Workspace& ws, SiteEditorState& state, QWidget* parent);

    void Fill() override;
    void Save() override;
    void Print(PagePrinter& page) override;
    // Puts the topic's text into the help label while the help box is ticked.
    void Option3Help(const QString& topic);

    QGroupBox* Frame10;
    std::array<QCheckBox*, 13> chkGradeSpan{};
    QGroupBox* Frame11;
    QRadioButton* optSigAll;
    QRadioButton* optSigYes;
    QRadioButton* optSigNo;
    QGroupBox* Frame9;
    QCheckBox* chkLegend;
    QCheckBox* chkTotalDemerits;
    QCheckBox* chkPrintDemerits;
    QCheckBox* chkIncludeMinors;
    QCheckBox* chkIncludeStuNum;
    QCheckBox* chkAlwaysPrintComments;
    QCheckBox* chkFreshStart;
    QCheckBox* chkHelpOption3;
    QLabel* helpOption3;

private:
    Options3Values Values() const;
    void MarkerClick(QCheckBox* box, std::string_view marker);

    Workspace& ws_;
};

class Options4Page final : public SiteEditorPage {
    Q_OBJECT
public:
    Options4Page(Workspace& ws, SiteEditorState& state, QWidget* parent);

    void Fill() override;
    void Save() override;
    void Option4Help(const QString& topic);

    // The handlers, unguarded against a program end: "Activate Networking"
    // ends the program (EndProgram) after its message.
    void chkNetClick();
    void chkShortGradeClick(int index);
    void cmdImportStuIDClick();

    QGroupBox* Frame13;
    QLabel* Label31;
    QLineEdit* textSchool;
    QLabel* labelZip;
    QLineEdit* zip;
    QCheckBox* chkNet;
    QCheckBox* chkPhotos;
    QLabel* labelXRef;
    QLineEdit* XRefPath;
    QLabel* labelPhotos;
    QLineEdit* StudentPhotosPath;
    QPushButton* cmdResPhotoLinks;
    QPushButton* cmdImportStuID;
    QGroupBox* Frame12;
    std::array<QCheckBox*, 14> chkShortGrade{};
    // Never shown: it carries the stored printer code between fill and save.
    QGroupBox* Frame14;
    QRadioButton* optIBM;
    QRadioButton* optHP;
    QRadioButton* OptMac;
    QRadioButton* optOther;
    QLineEdit* textExpanded;
    QLineEdit* textNormal;
    QLineEdit* textCompressed;
    QCheckBox* chkSingleSheet;
    QCheckBox* chkHelpOption4;
    QLabel* helpOption4;

private:
    void chkPhotosClick();
    void PhotoPathsLook(bool enabled);
    void PrinterTypeClick(QRadioButton* button);
    // The page's values; `typed` keeps what the files cannot hold.
    Options4Values Values(TypedText& typed) const;

    Workspace& ws_;
};

}  // namespace varsen
