/*
 * Offers four print qualities as radio buttons, with two buttons that print tests and one that
 * applies the choice and closes. Each button handler names the document, does its printing work
 * through the workspace's printer and ends the printout. The options are kept in an array whose
 * order ties each button to its quality code.
 */
#include "printing/gui/frmPrintQuality.h"

#include "platform/gui/Guard.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/PrintQuality.h"
#include "printing/Printout.h"

namespace varsen {

namespace {
constexpr std::string_view kQualityTestName = "Print quality test";
}

frmPrintQuality::frmPrintQuality(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmPrintQuality");
    setWindowTitle(QStringLiteral("Set Printer Quality"));
    ApplyFormStyle(this,
                   {.controlBox = true, .minButton = false, .maxButton = false, .showInTaskbar = false});
    SetFormSizeTwips(this, 4320, 1920);
    setFont(FormFont("MS Sans Serif", 8.25));

    const std::array<const char*, 4> names = {"Option1", "Option2", "Option3", "Option4"};
    const std::array<const char*, 4> captions = {"draft", "low", "medium", "high"};
    // The index also selects the code in kQualityOptions, so the two orders must agree. Index 2,
    // medium, lands at 240 + 2 * 360 = 960 twips.
    for (std::size_t i = 0; i < options_.size(); ++i) {
        options_[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        options_[i]->setObjectName(names[i]);
        PlaceTwips(options_[i], 240, 240 + static_cast<int>(i) * 360, 1335, 255);
    }
    Option1 = options_[0];
    Option2 = options_[1];
    Option3 = options_[2];
    Option4 = options_[3];
    // The buttons share one parent, so Qt keeps them exclusive and one stays ticked from here on.
    Option4->setChecked(true);

    Command2 = MakeButton(this, "Command2", QStringLiteral("Test 4 Qualities"));
    PlaceTwips(Command2, 1920, 240, 2160, 375);
    Command3 = MakeButton(this, "Command3", QStringLiteral("Manual Test"));
    PlaceTwips(Command3, 1920, 720, 2160, 375);
    Command1 = MakeButton(this, "Command1", QStringLiteral("Done"));
    PlaceTwips(Command1, 1920, 1320, 2160, 375);

    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command2Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command3Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    CentreOnScreen(this);
}

int frmPrintQuality::ChosenQuality() const {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (options_[i]->isChecked())
            return kQualityOptions[i];
    }
    // Reached if no option is ticked; it gives the same quality as the button preset in the
    // constructor.
    return kQualityHigh;
}

void frmPrintQuality::Command2Click() {
    ws_.platform.printer->SetDocumentName(std::string(kQualityTestName));
    PrintFourQualityTests(*ws_.platform.printer);
    EndPrintout(ws_.platform);
}

void frmPrintQuality::Command3Click() {
    ws_.platform.printer->SetDocumentName(std::string(kQualityTestName));
    PrintManualQualityTest(ws_.platform, *ws_.platform.printer, ws_.settings.SchoolName);
    EndPrintout(ws_.platform);
}

// accept comes last: if a printer call throws, it is skipped and the window stays open with its
// choice.
void frmPrintQuality::Command1Click() {
    ws_.platform.printer->SetDocumentName(std::string(kQualityTestName));
    ChoosePrintQuality(*ws_.platform.printer, ChosenQuality());
    EndPrintout(ws_.platform);
    accept();
}

}  // namespace varsen
