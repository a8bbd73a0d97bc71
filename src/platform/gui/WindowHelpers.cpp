#include "platform/gui/WindowHelpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <cmath>

#include "platform/gui/ProgramStyle.h"

namespace varsen {

namespace {

// The forms' usual font, and the screen their twips were laid out on.
constexpr std::string_view kFormFontName = "MS Sans Serif";
constexpr double kFormFontPoints = 8.25;
constexpr double kPixelsPerPoint = 96.0 / 72.0;

}  // namespace

QRect TwipsRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

void PlaceTwips(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(TwipsRect(left, top, width, height));
}

void SetFormSizeTwips(QWidget* form, int width, int height) {
    form->setFixedSize(twips(width), twips(height));
}

QColor ColorFromBgr(std::uint32_t bbggrr) {
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

void SetBackColor(QWidget* control, const QColor& color) {
    QPalette palette = control->palette();
    // Edits, lists and grids paint their box with Base, labels and frames
    // their face with Window; a control has only one of the two to show.
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

void SetForeColor(QWidget* control, const QColor& color) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    control->setPalette(palette);
}

QColor BackColor(const QWidget* control) {
    return control->palette().color(QPalette::Base);
}

void SetFontFaces(QFont& font, std::string_view name) {
    const bool fixedPitch = name.starts_with("Courier") || name == "Lucida Console" || name == "Terminal";
    const bool serif =
        name.size() >= 5 && QString::fromLatin1(name.data(), 5).compare("times", Qt::CaseInsensitive) == 0;
    // The first a desktop has, in this order: fontconfig also takes the
    // names of the faces the forms name to the metric-compatible ones.
    if (fixedPitch) {
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                          QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::TypeWriter);
    } else if (serif) {
        font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                          QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
        font.setStyleHint(QFont::Serif);
    } else {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                          QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
    }
}

QFont FormFont(std::string_view name, double points, bool bold) {
    QFont font;
    SetFontFaces(font, name);
    font.setPixelSize(static_cast<int>(std::lround(points * kPixelsPerPoint)));
    font.setBold(bold);
    return font;
}

void UseProgramLook() {
    // A window or box without a title of its own is titled by the desktop
    // with the application's name, which would be the program file's
    // ("varsen"): it takes the name every window of the program shows.
    QApplication::setApplicationName(QStringLiteral("VRS"));
    QApplication::setStyle(new ProgramStyle);
    QApplication::setFont(FormFont(kFormFontName, kFormFontPoints));
}

void ApplyFormStyle(QWidget* form, const FormStyle& style) {
    Qt::WindowFlags flags = style.showInTaskbar ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if (style.titleBar)
        flags |= Qt::WindowTitleHint;
    if (style.controlBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.minButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style.maxButton)
        flags |= Qt::WindowMaximizeButtonHint;
    form->setWindowFlags(flags);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QPushButton* MakePlacedButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                              int width, int height) {
    QPushButton* button = MakeButton(parent, name, QString::fromLatin1(caption));
    PlaceTwips(button, left, top, width, height);
    return button;
}

void CentreOnScreen(QWidget* form) {
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = form->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form->move(frame.topLeft());
}

}  // namespace varsen
