// The window tests need one QApplication for the whole run, with the
// program's own look; they run on the offscreen platform unless the caller
// chose another.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/gui/WindowHelpers.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    varsen::UseProgramLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
