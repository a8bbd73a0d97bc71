// An input box takes only what the files can keep: a character they cannot
// hold is named, and the box asks again with what was typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/gui/QtPlatform.h"

namespace varsen {
namespace {

// Answers the modal dialogs as they come up, one step each; a dialog past
// the steps is cancelled, so that the test fails rather than hangs.
class ScriptedDialogs {
public:
    explicit ScriptedDialogs(std::vector<std::function<void(QDialog*)>> steps) : steps_(std::move(steps)) {
        QObject::connect(&tick_, &QTimer::timeout, &tick_, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == last_)
                return;
            last_ = dialog;
            if (next_ < steps_.size())
                steps_[next_++](dialog);
            else
                dialog->done(QDialog::Rejected);
        });
        tick_.start(10);
    }

private:
    std::vector<std::function<void(QDialog*)>> steps_;
    std::size_t next_ = 0;
    QDialog* last_ = nullptr;
    QTimer tick_;
};

TEST(QtPrompterInput, ACharacterTheFilesCannotHoldIsNamedAndTheBoxAsksAgain) {
    QtPrompter prompter;
    QString told, offeredAgain;
    ScriptedDialogs dialogs({[](QDialog* box) {
                                 auto* input = qobject_cast<QInputDialog*>(box);
                                 ASSERT_NE(input, nullptr);
                                 input->setTextValue(QStringLiteral("\u0141\u00F3d\u017A"));
                                 input->accept();
                             },
                             [&told](QDialog* box) {
                                 auto* message = qobject_cast<QMessageBox*>(box);
                                 ASSERT_NE(message, nullptr);
                                 told = message->text();
                                 message->accept();
                             },
                             [&offeredAgain](QDialog* box) {
                                 auto* input = qobject_cast<QInputDialog*>(box);
                                 ASSERT_NE(input, nullptr);
                                 offeredAgain = input->textValue();
                                 input->setTextValue(QStringLiteral("Lo\u0301dz"));
                                 input->accept();
                             }});
    const std::optional<std::string> answer =
        prompter.Input({"Enter the name for your new group:", "VRS", ""});
    EXPECT_EQ(answer, std::optional<std::string>("L\xF3"
                                                 "dz"));
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("The characters \"\u0141\" (U+0141) and \"\u017A\" (U+017A) "
                                       "cannot be stored")))
        << told.toStdString();
    EXPECT_EQ(offeredAgain, QStringLiteral("\u0141\u00F3d\u017A"));
}

}  // namespace
}  // namespace varsen
