#pragma once
// The restart-marker window: the date and text of a new marker, the list of
// the markers set so far (one may be chosen to set again), Set New Marker
// and Remove All Markers. Its caption decides for whom it sets a marker: the
// design caption for the whole school, "Set Restart Marker for " + a name
// for the current student, from whose direct-assignment window it came.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <string>

#include "maintenance/RestartMarkers.h"
#include "store/Workspace.h"

namespace varsen {

class frmRestartMarker : public QDialog {
    Q_OBJECT
public:
    frmRestartMarker(Workspace& ws, const QString& caption, QWidget* parent = nullptr);

    QLabel* Text;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* RestartDate;
    QLineEdit* RestartText;
    QPushButton* cmdDateDown;
    QPushButton* cmdDateUp;
    QGroupBox* Frame1;
    QListWidget* CurrentMarkers;
    QProgressBar* ProgressBar;
    QPushButton* cmdNewMarker;
    QPushButton* cmdRemoveMarkers;
    QPushButton* cmdCancel;

private:
    void Form_Load();
    void LoadList();
    void MoveDate(int days);
    void CurrentMarkersClick();
    void cmdNewMarkerClick();
    void cmdRemoveMarkersClick();

    Workspace& ws_;
    bool wholeSchool_;
    RestartMarkerList list_;
};

// Shows the window without blocking under `caption` (kRestartMarkersCaption
// for the whole school); it deletes itself when closed.
frmRestartMarker* ShowRestartMarkerWindow(Workspace& ws, const std::string& caption,
                                          QWidget* parent = nullptr);

}  // namespace varsen
