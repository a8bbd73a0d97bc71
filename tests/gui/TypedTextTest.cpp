// Typed text is taken only as the files can keep it: a character they cannot
// hold is named (never one of a secret), and the user asked again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/gui/QtPlatform.h"
#include "platform/gui/QtText.h"
#include "sharing/gui/frmLogOn.h"
#include "store/StoreFilesFixture.h"
#include "support/Fakes.h"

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

// A step that notes what an input box offers, types `text` and takes it.
std::function<void(QDialog*)> Type(const QString& text, QString* offered = nullptr) {
    return [text, offered](QDialog* box) {
        auto* input = qobject_cast<QInputDialog*>(box);
        ASSERT_NE(input, nullptr);
        if (offered)
            *offered = input->textValue();
        input->setTextValue(text);
        input->accept();
    };
}

// An input box refuses a character the files cannot hold and asks again:
// with what was typed, or empty for a secret, whose refusal names none.
TEST(QtPrompterInput, ACharacterTheFilesCannotHoldIsRefusedAndTheBoxAsksAgain) {
    struct Case {
        InputRequest request;
        QString first, second;
        std::string answer;
        std::string told;  // how the refusal begins
        QString offeredAgain;
    };
    for (const Case& c : {Case{{"Enter the name for your new group:", "VRS", ""},
                               QStringLiteral("\u0141\u00F3d\u017A"),
                               QStringLiteral("Lo\u0301dz"),
                               "L\xF3"
                               "dz",
                               "The characters \"\u0141\" (U+0141) and \"\u017A\" (U+017A) cannot be stored",
                               QStringLiteral("\u0141\u00F3d\u017A")},
                          Case{{"Enter your old password now", "Verify Old Password", "", true},
                               QStringLiteral("pa\u017A\u0144"),
                               QStringLiteral("pass"),
                               "pass",
                               std::string(kUnheldSecretText),
                               QString()}}) {
        SCOPED_TRACE(c.request.prompt);
        QtPrompter prompter;
        QString told, offeredAgain = QStringLiteral("unset");
        ScriptedDialogs dialogs({Type(c.first),
                                 [&told](QDialog* box) {
                                     auto* message = qobject_cast<QMessageBox*>(box);
                                     ASSERT_NE(message, nullptr);
                                     told = message->text();
                                     message->accept();
                                 },
                                 Type(c.second, &offeredAgain)});
        EXPECT_EQ(prompter.Input(c.request), std::optional<std::string>(c.answer));
        EXPECT_TRUE(told.toStdString().starts_with(c.told)) << told.toStdString();
        EXPECT_EQ(offeredAgain, c.offeredAgain);
    }
}

// A window's boxes read together: a secret among them keeps every character
// unnamed, and the focus goes back to the secret.
TEST(TypedText, ASecretAmongTheBoxesKeepsEveryCharacterUnnamed) {
    QWidget window;
    auto* user = new QLineEdit(QStringLiteral("\u0141ukasz"), &window);
    auto* password = new QLineEdit(QStringLiteral("\u017Cak"), &window);
    password->setEchoMode(QLineEdit::Password);
    TypedText typed;
    EXPECT_EQ(typed(user), "?ukasz");
    EXPECT_EQ(typed(password), "?ak");
    EXPECT_FALSE(typed.Held());
    EXPECT_EQ(typed.Box(), password);
    test::FakePrompter prompter;
    prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(RefuseUnheldText(prompter, typed, "Log On"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, kUnheldSecretText);

    TypedText held;
    EXPECT_EQ(held(QStringLiteral("Zoe\u0308")), "Zo\xEB");
    EXPECT_TRUE(held.Held());
    EXPECT_FALSE(RefuseUnheldText(prompter, held));
    EXPECT_EQ(prompter.messages.size(), 1u);
}

// The log-on window refuses a password the files cannot hold, naming no
// character, before it is checked: "?" in its place would match another.
class LogOnTypedText : public test::StoreFilesFixture {};
TEST_F(LogOnTypedText, APasswordTheFilesCannotHoldIsRefusedBeforeItIsChecked) {
    frmLogOn window(ws);
    window.UserID->setText("pat");
    window.Options[1]->setChecked(true);
    window.Password1->setText(QStringLiteral("pa\u017A"));
    fakes.prompter.answers = {MsgAnswer::Ok};
    window.cmdLogOn->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kUnheldSecretText);
}

}  // namespace
}  // namespace varsen
