/*
 * Draws a day-by-day bar chart, laid out in twips and converted to pixels as it is painted. The
 * constructor builds the chart data once from the workspace and paintEvent draws from that copy,
 * while the threshold levels are read from the site settings at each repaint. Headings and
 * threshold lines are painted first and the bars after them, so a tall bar covers the lines it
 * crosses. ShowDemeritHistory creates the window, places it and returns at once.
 */
#include "student/gui/frmDemeritHistory.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kDemeritHistoryFormWidth = 9270;
constexpr int kDemeritHistoryFormHeight = 4995;
constexpr int kLeft = 360;
constexpr int kRight = 8910;
constexpr int kBase = 3510;
// Lies 10 twips above kBase, so a day with 0 demerits still gets a thin bar from 3500 to 3510.
constexpr int kBarTop = 3500;
// With 29 days the last bar starts at 300 * 28 + 360 = 8760 and ends 150 further on at 8910, which
// is kRight. A change to the step, the bar width or the number of days has to keep these in line.
constexpr int kBarStep = 300;
constexpr int kBarWidth = 150;
constexpr int kTwipsPerDemerit = 20;
constexpr int kValueTop = 3700;
constexpr int kDayNumberBase = 3200;
constexpr int kNarrowShift = 25;  // a one-digit number stands this much further right
constexpr int kMaxShown = 99;

QLabel* Legend(QWidget* parent, const char* name, int left, int width, std::uint32_t back,
               std::uint32_t fore) {
    auto* label = MakePlaced<QLabel>(parent, name, QString(), left, 4320, width, 255);
    label->setAlignment(Qt::AlignCenter);
    SetBackColor(label, ColorFromBgr(back));
    SetForeColor(label, ColorFromBgr(fore));
    label->setAutoFillBackground(true);
    return label;
}

}  // namespace

frmDemeritHistory::frmDemeritHistory(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmDemeritHistory");
    setWindowTitle(ToQt(std::string(kChartCaption)));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kDemeritHistoryFormWidth, kDemeritHistoryFormHeight);
    SetBackColor(this, ColorFromBgr(kChartSilver));
    setAutoFillBackground(true);
    setFont(FormFont("MS Sans Serif", 8.25));

    Label1 = Legend(this, "Label1", 360, 1935, kChartGreen, kChartBlack);
    Label2 = Legend(this, "Label2", 2400, 2055, kChartBlue, 0xFFFFFF);
    Label3 = Legend(this, "Label3", 4560, 2175, kChartYellow, kChartBlack);
    Label4 = Legend(this, "Label4", 6840, 2175, kChartRed, kChartBlack);
    QLabel* legends[] = {Label1, Label2, Label3, Label4};
    // The aliases are indexed by level, so entry 0 is not used here, while the legends array
    // starts at 0.
    for (std::size_t level = 1; level <= 4; ++level)
        legends[level - 1]->setText(ToQt(ws_.settings.VarsenAliases[level]));

    chart_ = BuildDemeritChart(ws_);
}

void frmDemeritHistory::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int lineHeight = ToTwips(metrics.height());
    // Qt draws text from its baseline; adding the ascent lets callers give y as the top of the
    // line.
    auto text = [&](int x, int y, const std::string& shown, std::uint32_t colour) {
        painter.setPen(ColorFromBgr(colour));
        painter.drawText(twips(x), twips(y) + metrics.ascent(), ToQt(shown));
    };
    const SiteState& site = ws_.site;

    text(kLeft, 200, "Demerit History for " + chart_.name, kChartBlack);
    text(kLeft, 500, std::string(kChartPastText), kChartBlack);
    text(kLeft, 500 + lineHeight, std::string(kChartProjectedText), kChartGray);
    text(kLeft, 500 + 2 * lineHeight, std::to_string(chart_.dayOfMonth[kChartToday]) + " is today.",
         kChartBlue);

    // The vertical axis grows downwards, so a value is subtracted from the base: a threshold of 15
    // is drawn at 3510 - 20 * 15 = 3210.
    auto threshold = [&](int value, std::uint32_t colour) {
        painter.setPen(ColorFromBgr(colour));
        const int y = twips(kBase - kTwipsPerDemerit * value);
        painter.drawLine(twips(kLeft), y, twips(kRight), y);
    };
    threshold(site.VarsenOneMax, kChartBlue);
    threshold(site.VarsenTwoMax, kChartYellow);
    threshold(site.VarsenThreeMax, kChartRed);
    threshold(0, kChartGray);

    // One height serves the whole row of day numbers, above both the tallest bar and the top
    // threshold. With a largest value of 12 and a threshold of 20 the row is at 3200 - 400 = 2800,
    // clear of the line at 3110.
    const int dayNumberTop =
        kDayNumberBase - kTwipsPerDemerit * std::max(chart_.largest, site.VarsenThreeMax);
    for (int i = 0; i < kChartDays; ++i) {
        const int v = chart_.values[static_cast<std::size_t>(i)];
        const QColor colour = ColorFromBgr(BarColourBgr(site, v));
        const int x = kBarStep * i + kLeft;
        const QRect bar = QRect(QPoint(twips(x), twips(kBarTop - kTwipsPerDemerit * v)),
                                QPoint(twips(x + kBarWidth), twips(kBase)));
        painter.setPen(colour);
        // Days up to and including today are filled solid; later days, which are projected, are
        // hatched.
        painter.setBrush(QBrush(colour, i <= kChartToday ? Qt::SolidPattern : Qt::FDiagPattern));
        painter.drawRect(bar);
        painter.setBrush(Qt::NoBrush);

        const std::uint32_t textColour = BarTextColourBgr(i);
        text(x + (v < 10 ? kNarrowShift : 0), kValueTop, std::to_string(v), textColour);
        // The legend is written once, under the first day's value; its wording changes when the
        // largest value reaches 99.
        if (i == 0)
            text(x, kValueTop + lineHeight,
                 std::string(chart_.largest < kMaxShown ? kChartDemeritsLegend : kChartDemeritsLegendMax),
                 textColour);
        const int day = chart_.dayOfMonth[static_cast<std::size_t>(i)];
        text(x + (day < 10 ? kNarrowShift : 0), dayNumberTop, std::to_string(day), textColour);
    }
}

frmDemeritHistory* ShowDemeritHistory(Workspace& ws, QWidget* recordWindow) {
    auto* window = new frmDemeritHistory(ws, recordWindow);
    // The window deletes itself when it closes, so the returned pointer is valid only until then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 0;
    const int top = recordWindow ? recordWindow->y() + twips(1200) : 0;
    // Sets the window left of centre: on a screen 1920 pixels wide a 600 pixel window starts at
    // 480 - 150 = 330.
    window->move(screenWidth / 4 - window->width() / 4, top);
    window->showNormal();
    return window;
}

}  // namespace varsen
