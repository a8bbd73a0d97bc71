// A message box as the user sees it: wide enough that the title bar shows
// its title whole, however short its text (the bump-up's closing message
// among them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "platform/gui/QtPlatform.h"
#include "years/BumpUp.h"

namespace varsen {
namespace {

// Room a title bar takes besides the title: the window's icon and its
// minimise, maximise and close buttons, with their margins.
constexpr int kTitleBarRoom = 4 * 32;

TEST(MessageBoxTitleTest, ABoxShowsItsTitleWhole) {
    BumpUpResult bumped;
    bumped.carried = 1;
    BumpUpResult many;
    many.carried = 212;
    many.dropped = 81;
    many.graduated = 75;
    many.withdrawn = 5;
    many.noGrade = 1;
    const struct {
        QString shot;  // the screenshot's name
        MessageRequest request;
    } cases[] = {
        {"BumpUpDone",
         {BumpUpDoneText(bumped, "8th"), "Students Bumped Up.", MsgButtons::Ok, MsgIcon::None, 0}},
        {"BumpUpDoneMany",
         {BumpUpDoneText(many, "8th"), "Students Bumped Up.", MsgButtons::Ok, MsgIcon::None, 0}},
        {"ShortTextLongTitle",
         {"Done.", "Backup of the whole school finished", MsgButtons::OkCancel, MsgIcon::Question, 0}},
    };
    QWidget main;
    QtPrompter prompter(&main);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot.toStdString());
        int width = 0;
        QString title;
        QTimer opened;
        opened.setSingleShot(true);
        QObject::connect(&opened, &QTimer::timeout, &opened, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            title = box->windowTitle();
            const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
            if (folder.mkpath("."))
                box->grab().save(folder.filePath(c.shot + ".png"));
            box->done(QMessageBox::Ok);
        });
        opened.start(0);
        EXPECT_EQ(prompter.Message(c.request), MsgAnswer::Ok);
        EXPECT_EQ(title.toStdString(), c.request.title);
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        EXPECT_GE(width, QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarRoom);
    }
}

}  // namespace
}  // namespace varsen
