#pragma once
// A one-button window without border or caption that cancels the printer's
// current document: what was sent to it so far is discarded and the document
// ended. It closes itself a quarter of a second after it is made, whether or
// not its button was pressed.
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>

namespace varsen {

class PrintSurface;

class frmCancelOverlay : public QDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kShownFor{250};

    explicit frmCancelOverlay(PrintSurface& printer, QWidget* parent = nullptr);

    // Escape presses Command1.
    void reject() override;

    QPushButton* Command1;
    QTimer* Timer1;

private:
    void Command1Click();

    PrintSurface& printer_;
};

}  // namespace varsen
