// Wires the Qt implementations of the seam into the workspace and shows the
// main window.
#include <QApplication>

#include "app/ProgramEnd.h"
#include "app/gui/frmMain.h"
#include "entry/gui/frmWrongTeach.h"
#include "platform/gui/QtPlatform.h"
#include "store/gui/QtLookupDialogs.h"
#include "store/Workspace.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    varsen::Workspace ws;
    varsen::QtPrompter prompter;
    varsen::QtClock clock;
    varsen::QtKeyState keys;
    varsen::QtLauncher launcher;
    ws.platform.prompter = &prompter;
    ws.platform.clock = &clock;
    ws.platform.keys = &keys;
    ws.platform.launcher = &launcher;
    varsen::QtStaffCodePrompt staffCodePrompt;
    ws.staffCodePrompt = &staffCodePrompt;
    varsen::QtLookupDialogs lookupDialogs;
    ws.lookupDialogs = &lookupDialogs;
    ws.paths.GuideFolder = (QCoreApplication::applicationDirPath() + "/docs").toStdString();

    try {
        varsen::frmMain window(ws);
        prompter.SetParent(&window);
        staffCodePrompt.SetParent(&window);
        window.show();
        return app.exec();
    } catch (const varsen::ProgramEndRequested& end) {
        // A routine ended the program before the event loop ran.
        return end.exitCode;
    }
}
