#pragma once
// The notice that closes by itself: "Please Note" with the caller's text,
// shown modally for four seconds or until OK is pressed. It beeps as it
// opens and again as it closes, so that a notice nobody was watching is
// still heard.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <string>

namespace varsen {

class Prompter;

class frmQuicky : public QDialog {
    Q_OBJECT
public:
    // How long the notice stays up unless OK is pressed first.
    static constexpr std::chrono::milliseconds kShownFor{4000};

    // The timer runs from the moment the window is made.
    frmQuicky(Prompter& prompter, const std::string& text, QWidget* parent = nullptr,
              std::chrono::milliseconds shownFor = kShownFor);

    // However the notice closes (OK, Enter, Escape, the timer), it beeps once.
    void done(int result) override;

    QLabel* Picture1;
    QLabel* Label1;
    QPushButton* Command1;
    QTimer* Timer1;

private:
    Prompter& prompter_;
    bool closed_ = false;
};

// Shows `text` in the notice and returns once the notice has closed.
void ShowQuicky(Prompter& prompter, const std::string& text, QWidget* parent = nullptr,
                std::chrono::milliseconds shownFor = frmQuicky::kShownFor);

}  // namespace varsen
