#pragma once
// The window of the roll-over when last year's folder holds no settings:
// last year's data from removable media, the settings from the shared
// folder, default settings, or stop.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <optional>

#include "base/ProgramEndRequested.h"
#include "sharing/SharingSetUpView.h"

namespace varsen {

struct Workspace;

class frmLastYearGone : public QDialog {
    Q_OBJECT
public:
    frmLastYearGone(Workspace& ws, const std::filesystem::path& lastYear, SharingSetUpOpener openSharingSetUp,
                    QWidget* parent = nullptr);

    // Shows the window modally; a choice that ended the program ends it for
    // the caller too, once the window is gone.
    void ShowModal();
    // Only its buttons leave it.
    void reject() override {}

    QLabel *Label1, *Label2;
    QGroupBox* Frame1;
    QRadioButton *optFloppy, *optUseSharing, *OptProceed, *OptCancel;
    QPushButton *cmdOK, *cmdCancel;

private:
    template <typename Fn>
    void Guarded(Fn&& fn);
    void cmdOKClick();
    void FromMedia();
    void FromSharing();
    void WithDefaults();

    Workspace& ws_;
    std::filesystem::path lastYear_;
    SharingSetUpOpener openSharingSetUp_;
    std::optional<ProgramEndRequested> end_;
};

}  // namespace varsen
