#pragma once
// The Rank Order tab of the analysis window: the list options, the ranked
// list with its rank and count, View List, Default Settings, Print List (or
// the export with Shift or Alt) and the bonus frame that awards Bravo points
// to students of the list. Every list line carries its student's record
// number, which the double click and the award act on.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "analysis/RankOrder.h"

namespace varsen {

struct Workspace;
class frmDataAnalysis;

class RankOrderFrame : public QGroupBox {
    Q_OBJECT
public:
    RankOrderFrame(frmDataAnalysis& window, Workspace& ws);

    QGroupBox* frameList;
    QRadioButton* optDemerits;
    QRadioButton* optAlpha;
    QGroupBox* frameOrder;
    QRadioButton* optAscending;
    QRadioButton* optDescending;
    QGroupBox* frameCut;
    QRadioButton* optWhole;
    QRadioButton* optTop;
    QLineEdit* txtRange;
    QRadioButton* optLessThan;
    QLineEdit* LessThanDemerits;
    QLabel* labelDmrts;
    QCheckBox* chkBravoOnly;
    QCheckBox* SubBravos;
    QPushButton* cmdViewList;
    QPushButton* cmdDefaults;
    QPushButton* cmdPrintRankOrder;
    QPushButton* cmdShowAwardFrame;
    QListWidget* RankList;
    QListWidget* ReverseList;
    QLabel* rank;
    QLabel* total;
    QLabel* Label3;

    // The bonus frame over the whole tab, and the cover over the date and
    // grade boxes that goes with it.
    QGroupBox* Frame8;
    QGroupBox* frame9;
    QLineEdit* BonusPoints;
    QLabel* labelBonusFor;
    QLineEdit* BonusNum;
    QLabel* labelDmts;
    QLabel* labelUseDate;
    QLineEdit* BonusDate;
    QPushButton* cmdViewBonusList;
    QPushButton* cmdPrintBonusKids;
    QPushButton* cmdAwardBonus;
    QPushButton* cmdBonusCancel;
    QListWidget* BonusList;
    QLabel* BonusCount;

    // Selecting the tab: today's date for the bonus, the default options.
    void TabSelected();
    void SetRankOrderDefaults();
    // The window's reset of results: the lists emptied, Print List off, View
    // List on only while a grade is ticked.
    void ResetResults(bool anyGrade);
    void cmdViewListClick();
    void PrintList();
    void ExportList();
    void ListClick(QListWidget* list, int row);
    void ListDoubleClick(QListWidget* list, int row);
    void chkBravoOnlyClick();

    void ShowAwardFrame();
    void CloseAwardFrame();
    void cmdViewBonusListClick();
    void cmdPrintBonusKidsClick();
    void cmdAwardBonusClick();
    void BonusListDoubleClick(int row);

    // The students the shown list holds, in its order.
    const std::vector<RankEntry>& Shown() const { return shown_; }

private:
    void BuildBonusFrame();
    void RegisterHelp();
    RankOrder Order() const;
    RankOptions Options() const;
    void ShowRanking();
    void OpenRecord(long recordNumber);
    RankPrintout Printout() const;

    frmDataAnalysis& window_;
    Workspace& ws_;
    bool scanned_ = false;
    RankOptions scanOptions_;       // the options the last scan read
    std::vector<RankEntry> all_;    // every student of the last scan, in record order
    std::vector<RankEntry> shown_;  // the list as shown, counted, printed and exported
    std::vector<RankEntry> bonus_;  // the bonus list
};

}  // namespace varsen
