/*
 * Follows a lookup of an unknown name through the name dialog to the photo window. The dialog is
 * modal, so timers queued before the lookup press its buttons from inside its event loop. The
 * photo window outlives the lookup and is then found among the top-level widgets by its object
 * name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "store/gui/QtLookupDialogs.h"
#include "store/gui/frmShortName.h"
#include "store/lookup/LookupFixture.h"
#include "store/lookup/StudentLookup.h"
#include "student/gui/frmPhotos.h"

namespace varsen {
namespace {

class frmPhotosTest : public test::LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        windows_.SetPhotoWindow([](Workspace& w, const FoundPhotos& found) { ShowFoundPhotos(w, found); });
        ws.lookupDialogs = &windows_;
    }
    // The photo window is still open when the test ends, so it is deleted here and cannot be found
    // by a later test.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmPhotos")
                delete w;
    }
    QtLookupDialogs windows_;
};

TEST_F(frmPhotosTest, ShowPhotosOfTheNameDialogOpensThePhotoWindowWithItsRows) {
    School({Student("Lane Ruth", "R1"), Student("Price Anna", "P1"), Student("Anna Paul", "A1")});
    ws.settings.Photos = true;
    // This must be queued before AskAboutUnknownName, which does not return until the dialog
    // closes.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<frmShortName*>(w); dialog && dialog->isVisible()) {
                dialog->cmdFirstName->click();  // lists the students whose names hold the word
                dialog->cmdPhotos->click();
            }
    });
    // Should the dialog stay open, the test fails rather than hangs.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<frmShortName*>(w); dialog && dialog->isVisible())
                dialog->reject();
    });
    stuck.start(5000);
    // Going to the photos picks no student, so the lookup reports nothing found.
    EXPECT_FALSE(AskAboutUnknownName(ws, "anna").found);

    frmPhotos* photos = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmPhotos" && w->isVisible())
            photos = static_cast<frmPhotos*>(w);
    ASSERT_NE(photos, nullptr);
    EXPECT_TRUE(photos->windowTitle().startsWith("2 Found While")) << photos->windowTitle().toStdString();
    QStringList names;
    // Labels without a student are empty and are skipped.
    for (QLabel* label : photos->student)
        if (!label->text().isEmpty())
            names << label->text();
    // Records hold the last name first and the labels show the first name first: "Anna Paul"
    // becomes "Paul Anna". The word matches a last name as well as a first name, and Lane Ruth is
    // left out.
    EXPECT_EQ(names.join("|"), "Paul Anna|Anna Price");
    EXPECT_FALSE(photos->Command1->isVisible());
    EXPECT_TRUE(photos->Command7->isVisible());
}

}  // namespace
}  // namespace varsen
