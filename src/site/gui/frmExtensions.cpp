/*
 * Shows what an ExtensionViewer holds and passes the user's clicks to it. Each button, and a click
 * on Label4, goes through Act, which runs one viewer method and then has Refresh copy the viewer's
 * state into the labels. The labels are output only; the position, link, notice and bookmark all
 * come from viewer_. Open is the usual way in: it stops the timers, asks for the student, and
 * shows the window, which holds timers_ until closeEvent.
 */
#include "site/gui/frmExtensions.h"

#include <QCloseEvent>
#include <QEvent>

#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"

namespace varsen {

namespace {

constexpr int kExtensionsFormWidth = 9345;
constexpr int kExtensionsFormHeight = 5280;
constexpr int kTextLeft = 1320;
constexpr int kTextWidth = 7800;
constexpr int kExtensionsButtonTop = 4680;
constexpr int kExtensionsButtonHeight = 375;

// Makes one boxed, wrapping text field for record data. The white background is painted only
// because autoFillBackground is on.
QLabel* RecordLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const QFont& font) {
    auto* label = MakePlaced<QLabel>(parent, name, QString(), left, top, width, height);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    SetBackColor(label, ColorFromBgr(kWhiteBgr));
    return label;
}

}  // namespace

frmExtensions::frmExtensions(Workspace& ws, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), viewer_(ws.store) {
    setObjectName("frmExtensions");
    setWindowTitle(QStringLiteral("Extension Viewer"));
    ApplyFormStyle(this, FormStyle{.controlBox = true});
    SetFormSizeTwips(this, kExtensionsFormWidth, kExtensionsFormHeight);

    const QFont fixed = FormFont("Courier New", 9.75);
    Label1 = MakePlaced<QLabel>(this, "Label1", QString(), 120, 120, 4695, 285);
    Label1->setFont(FormFont("MS Sans Serif", 9.75, true));
    Label2 = RecordLabel(this, "Label2", 120, 480, 9105, 855, fixed);
    Label3 = RecordLabel(this, "Label3", 120, 1440, 1095, 315, fixed);
    Label4 = RecordLabel(this, "Label4", kTextLeft, 1440, kTextWidth, 735, fixed);
    Label4->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
    Label4->installEventFilter(this);
    owner4 = MakePlaced<QLabel>(this, "owner4", QString(), kTextLeft, 2220, kTextWidth, 285);
    Label5 = RecordLabel(this, "Label5", 120, 2580, 1095, 315, fixed);
    Label6 = RecordLabel(this, "Label6", kTextLeft, 2580, kTextWidth, 735, fixed);
    owner6 = MakePlaced<QLabel>(this, "owner6", QString(), kTextLeft, 3360, kTextWidth, 285);
    notice = MakePlaced<QLabel>(this, "notice", QString(), 120, 3720, 9105, 285);
    SetForeColor(notice, ColorFromBgr(kRedBgr));
    ScanPointer = RecordLabel(this, "ScanPointer", 120, 4200, 1095, 315, fixed);
    ScanPointer->setText(QStringLiteral("0"));

    // Each row holds the address of a button member, so the loop can create the button and store
    // it in its field in one go. A button missing from the table would leave its pointer unset for
    // the connects below.
    struct ButtonPlace {
        QPushButton** button;
        const char* name;
        const char* caption;
        int left;
        int width;
    };
    for (const ButtonPlace& place : {ButtonPlace{&cmdScan, "cmdScan", "Scan", 120, 1095},
                                     ButtonPlace{&Command1, "Command1", "+", 1320, 615},
                                     ButtonPlace{&Command2, "Command2", "-", 2040, 615},
                                     ButtonPlace{&Command3, "Command3", "Last", 2760, 855},
                                     ButtonPlace{&Command4, "Command4", "Trace", 3720, 855},
                                     ButtonPlace{&cmdMark, "cmdMark", "Bookmark", 4680, 1215}}) {
        *place.button = MakeButton(this, place.name, QString::fromLatin1(place.caption));
        PlaceTwips(*place.button, place.left, kExtensionsButtonTop, place.width, kExtensionsButtonHeight);
    }
    connect(cmdScan, &QPushButton::clicked, this, [this] { Act(&ExtensionViewer::Scan); });
    connect(Command1, &QPushButton::clicked, this, [this] { Act(&ExtensionViewer::Plus); });
    connect(Command2, &QPushButton::clicked, this, [this] { Act(&ExtensionViewer::Minus); });
    connect(Command3, &QPushButton::clicked, this, [this] { Act(&ExtensionViewer::Last); });
    connect(Command4, &QPushButton::clicked, this, [this] { Act(&ExtensionViewer::Trace); });
    connect(cmdMark, &QPushButton::clicked, this, [this] { Act(&ExtensionViewer::Bookmark); });
}

// The window deletes itself when closed, so the caller must not delete it or keep the pointer past
// that. It is returned and shown even when no student was found.
frmExtensions* frmExtensions::Open(Workspace& ws, QWidget* parent) {
    auto* window = new frmExtensions(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    CentreOnScreen(window);
    // The question stops the timers and leaves them stopped; the window
    // starts them again when it closes.
    window->timers_.emplace(ws.Timers());
    const StudentLookup lookup = AskForStudent(ws, "Who's extensions shall we view?");
    // Filled before show(), so that the window appears with the student already in it.
    window->ShowCurrentStudent(lookup.found);
    window->show();
    return window;
}

void frmExtensions::ShowCurrentStudent(bool found) {
    // After a question that found nobody the display stays empty rather
    // than showing whichever record happened to be current.
    if (found)
        viewer_.OpenStudent(ws_.store.CurrentStudent);
    Refresh();
}

// Runs one viewer method and redraws. An exception from the method skips Refresh, so the labels
// then keep the state from before the click.
void frmExtensions::Act(void (ExtensionViewer::*action)()) {
    RunGuarded([this, action] {
        (viewer_.*action)();
        Refresh();
    });
}

// Only reads from the viewer, so it may be called at any time. A record number of 0 or less means
// no record and leaves its label blank: 12 shows as "12", 0 as nothing. ScanPointer is the
// exception and shows 0 as a number.
void frmExtensions::Refresh() {
    Label1->setText(ToQt(viewer_.Name()));
    Label2->setText(ToQt(ExtensionGroups(viewer_.History())));
    const ShownExtension& shown = viewer_.Shown();
    Label3->setText(shown.record > 0 ? QString::number(shown.record) : QString());
    Label4->setText(ToQt(shown.text));
    owner4->setText(ToQt(shown.owner));
    const ShownExtension& linked = viewer_.Linked();
    Label5->setText(linked.record > 0 ? QString::number(linked.record) : QString());
    Label6->setText(ToQt(linked.text));
    owner6->setText(ToQt(linked.owner));
    notice->setText(ToQt(viewer_.Notice()));
    ScanPointer->setText(QString::number(viewer_.ScanPointer()));
    // The caption comes from the viewer, so it may change with any action and is set again each
    // time.
    cmdMark->setText(ToQt(viewer_.BookmarkCaption()));
}

void frmExtensions::closeEvent(QCloseEvent* event) {
    // Released here and not left to the destructor, because a window deleted on close is destroyed
    // only later, from the event loop. For a window built without Open this does nothing.
    timers_.reset();
    QWidget::closeEvent(event);
}

// Previews the linked record when the mouse button is released over Label4. The event is not
// consumed, so the label still receives it.
bool frmExtensions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease)
        Act(&ExtensionViewer::Preview);
    return QWidget::eventFilter(watched, event);
}

}  // namespace varsen
