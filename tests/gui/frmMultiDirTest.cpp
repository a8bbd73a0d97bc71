/*
 * Feeds the launch window different MultiDir.txt texts in a temporary folder and checks its row of
 * buttons. Each line has the form caption#folder, and a button's place in the row is its line's
 * place in the file. Start-up tracing is turned off before each window is built.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "years/gui/frmMultiDir.h"

namespace varsen {
namespace {

// Which buttons show, and with what caption ("-" for a hidden one).
std::vector<std::string> Buttons(const frmMultiDir& window) {
    std::vector<std::string> shown;
    for (const QPushButton* button : window.LaunchDir)
        shown.push_back(button->isVisible() ? button->text().toStdString() : "-");
    return shown;
}

TEST(frmMultiDirTest, OneButtonPerFolderLineAndCancelAfterTheLastLine) {
    const struct {
        std::string list;
        std::vector<std::string> buttons;
    } cases[]{
        {"North#/srv/n/vrs26\r\nSouth#/srv/s/vrs26\r\n", {"North", "South", "Cancel", "-", "-"}},
        {"A#/a\r\nB#/b\r\nC#/c\r\nD#/d\r\n", {"A", "B", "C", "D", "Cancel"}},
        {"A#/a\r\nno folder\r\nC#/c\r\n", {"A", "-", "C", "Cancel", "-"}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::FakePlatform fakes;
        Workspace ws;
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        dir.Write("MultiDir.txt", c.list);
        frmMultiDir window(ws, dir.Path());
        window.show();
        EXPECT_EQ(Buttons(window), c.buttons) << c.list;
        EXPECT_EQ(window.windowTitle(), "The Varsen System - Directory");
    }
}

TEST(frmMultiDirTest, AFolderButtonChoosesItsFolderAndCancelChoosesNone) {
    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.StartUpTrace = false;
    dir.Write("MultiDir.txt", "North#/srv/n/vrs26\r\nSouth#/srv/s/vrs26\r\n");

    frmMultiDir south(ws, dir.Path());
    // Index 1 is the second line, South.
    south.LaunchDir[1]->click();
    EXPECT_EQ(south.Chosen(), "/srv/s/vrs26");
    EXPECT_EQ(south.result(), QDialog::Accepted);

    frmMultiDir cancelled(ws, dir.Path());
    // Two folder lines fill indexes 0 and 1, so Cancel is index 2 here.
    cancelled.LaunchDir[2]->click();
    EXPECT_EQ(cancelled.Chosen(), std::nullopt);
}

}  // namespace
}  // namespace varsen
