#pragma once
// Geometry, colours, fonts and window styles for forms laid out in twips
// with colours written &H00BBGGRR, as every window of the program is.
#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string_view>

namespace varsen {

// 1440 twips to the inch at 96 pixels to the inch.
inline constexpr int kTwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
constexpr int twips(int value) {
    return value >= 0 ? (value + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-value + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
// Pixels to twips, for a control's place read back in the form's units.
constexpr int ToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

QRect TwipsRect(int left, int top, int width, int height);
// Places a control inside its parent at a place and size given in twips.
void PlaceTwips(QWidget* control, int left, int top, int width, int height);
// Gives a fixed-border form its size in twips. The size is taken as the
// client area, so that controls the layout puts near the right or bottom edge
// are never clipped by a frame thicker than the one it was drawn for.
void SetFormSizeTwips(QWidget* form, int width, int height);

// A colour written &H00BBGGRR (blue in the high byte, red in the low one),
// e.g. 0xFFAAAA is light blue and 0x00FFFF yellow.
QColor ColorFromBgr(std::uint32_t bbggrr);
inline constexpr std::uint32_t kWhiteBgr = 0xFFFFFF;
inline constexpr std::uint32_t kLightBlueBgr = 0xFFAAAA;  // the type-over mark
inline constexpr std::uint32_t kYellowBgr = 0x00FFFF;
inline constexpr std::uint32_t kRedBgr = 0x0000FF;
inline constexpr std::uint32_t kLightGreyBgr = 0xC0C0C0;
inline constexpr std::uint32_t kGreyBgr = 0x808080;
inline constexpr std::uint32_t kBlackBgr = 0x000000;
inline constexpr std::uint32_t kBlueBgr = 0xFF0000;
inline constexpr std::uint32_t kLightYellowBgr = 0xC0FFFF;
inline constexpr std::uint32_t kHelpYellowBgr = 0x80FFFF;  // the help and hint boxes

// A control's background (the box of an edit, list or grid, the face of a
// label or frame) and its text colour.
void SetBackColor(QWidget* control, const QColor& color);
void SetForeColor(QWidget* control, const QColor& color);
QColor BackColor(const QWidget* control);

// A font named by the form ("MS Sans Serif", "Arial" ...) becomes a sans face
// metric-compatible with the form's at the pixel size the point size had on
// the 96-dpi screen the twips were laid out for, whatever this screen's dpi:
// the text then fits the controls the form placed around it. A fixed-pitch
// name ("Courier", "Courier New", "Lucida Console") becomes a fixed-pitch
// face, so that text set out in columns stays aligned.
QFont FormFont(std::string_view name, double points, bool bold = false);
// The faces FormFont picks for a name, set on `font`: besides the sans and
// fixed-pitch faces, a "Times" name (printouts use "times new roman" and
// "times") becomes a serif face metric-compatible with it.
void SetFontFaces(QFont& font, std::string_view name);

// The look the forms are laid out for: the program's style (ProgramStyle.h)
// and the forms' usual font, 8.25-point "MS Sans Serif", as the application's
// font. The program and the window tests call it before making any window,
// so that the tests measure what users see.
void UseProgramLook();

struct FormStyle {
    bool controlBox = false;  // the close box and system menu
    bool minButton = false;
    bool maxButton = false;
    bool showInTaskbar = false;
    // A form with neither caption nor control box has no title bar.
    bool titleBar = true;
};
// A fixed single border, and only the title-bar buttons the style asks for.
// A form not shown in the task bar is a dialog window, which the desktop
// keeps with its owner. Call before the form is first shown.
void ApplyFormStyle(QWidget* form, const FormStyle& style = {});

// A command button named `name` (also its objectName). Enter presses the one
// default button the form names, whichever button has the focus, so no
// button becomes default by taking the focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
// The same, placed in twips (375 twips is the forms' usual button height).
QPushButton* MakePlacedButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                              int width, int height = 375);

// A captioned control (a label, frame, check box or option button) made on
// `parent`, named and placed in twips.
template <typename Control>
Control* MakePlaced(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height) {
    auto* control = new Control(caption, parent);
    control->setObjectName(name);
    PlaceTwips(control, left, top, width, height);
    return control;
}

// Moves a top-level form to the middle of the screen it is on.
void CentreOnScreen(QWidget* form);

}  // namespace varsen
