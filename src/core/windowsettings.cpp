/*
 * Implements the window settings store declared in the header. Constructors fill in the default
 * series colours and column widths, and a graph's line table and pen colours are reached through
 * accessors that check their bounds. reset() clears the whole store. The default WindowHost
 * measures the screen in twips and sends message boxes through the dialog provider.
 * WindowHost::current returns the installed host or a static default, so callers can use it before
 * any window exists.
 */
#include "core/windowsettings.h"

#include "platform/dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

// Packs a colour as red + 256 * green + 65536 * blue, the encoding that FontSettings::colour and
// seriesColour keep; for example rgb(0, 128, 128) = 0 + 32768 + 8388608 = 8421376.
constexpr qint32 rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Series past the fifteenth palette entry reuse the table from its start (see
// defaultSeriesColour).
const qint32 palette[15] = {
    rgb(0, 0, 0),       rgb(0, 0, 128),     rgb(0, 128, 0),   rgb(0, 128, 128),
    rgb(128, 0, 0),     rgb(128, 0, 128),   rgb(128, 128, 0), rgb(192, 192, 192),
    rgb(128, 128, 128), rgb(0, 0, 255),     rgb(0, 255, 0),   rgb(0, 255, 255),
    rgb(255, 0, 0),     rgb(255, 0, 255),   rgb(255, 255, 0),
};

// Set by WindowHost::install and not owned here; while it is null, current() hands out the static
// fallback.
WindowHost *installedHost = nullptr;

} // namespace

QFont withFontSettings(QFont base, const FontSettings &settings)
{
    // A size of 0 or less keeps the point size that base already has.
    if (settings.size > 0)
        base.setPointSizeF(settings.size);
    base.setBold(settings.bold);
    base.setItalic(settings.italic);
    base.setUnderline(settings.underline);
    base.setStrikeOut(settings.strikeThrough);
    return base;
}

qint32 defaultSeriesColour(int serie)
{
    if (serie == 1)
        return rgb(0, 0, 255);
    if (serie == 2)
        return rgb(255, 0, 0);
    // Series 3..34 step through the palette: series 3 takes entry 0, series 17 entry 14, and
    // series 18 wraps back to entry 0, since (18 - 3) % 15 = 0.
    if (serie >= 3 && serie <= GrafiekReeksen)
        return palette[(serie - 3) % 15];
    // Series 0, negative series and series past GrafiekReeksen all get 0.
    return 0;
}

GraphSettings::GraphSettings()
{
    // Index 0 of seriesColour is not filled here; it keeps the 0 from its value-initialiser.
    for (int s = 1; s <= GrafiekReeksen; ++s)
        seriesColour[size_t(s)] = defaultSeriesColour(s);
}

void GraphSettings::resetToLoadDefaults(int number)
{
    *this = GraphSettings();
    // The assignment above reset every field, line table and series colours included; only the
    // graph number is set again.
    GrafiekIndex = qint16(number);
}

qint16 GraphSettings::LeesGrafiekLijnRef(int lijn, int index) const
{
    if (lijn < 1 || lijn > MaxGrafiekLijnen || index < 1 || index > 5)
        return 0;
    return lineTable[size_t(lijn)][size_t(index)];
}

void GraphSettings::SchrijfGrafiekLijnRef(int lijn, int index, qint16 waarde)
{
    // Out-of-range writes are dropped without any sign to the caller.
    if (lijn < 1 || lijn > MaxGrafiekLijnen || index < 1 || index > 5)
        return;
    lineTable[size_t(lijn)][size_t(index)] = waarde;
}

qint32 GraphSettings::GrafiekKleur(int serie) const
{
    if (serie < 1 || serie > GrafiekReeksen)
        return 0;
    return seriesColour[size_t(serie)];
}

void GraphSettings::ZetDiagramKleur(int serie, qint32 kleur)
{
    if (serie < 1 || serie > GrafiekReeksen)
        return;
    // Only the low 24 colour bits are kept, so 0x01FF0000 is stored as 0xFF0000.
    seriesColour[size_t(serie)] = kleur & 0xFFFFFF;
}

TableGridSettings::TableGridSettings()
{
    columnWidths.fill(0);
    // Column 13 is set only here. setDefaultColumnWidths fills columns 0..12 and leaves column 13
    // alone, so it keeps any width given to it later.
    columnWidths[13] = 2000;
    setDefaultColumnWidths();
}

void TableGridSettings::setDefaultColumnWidths()
{
    static const qint32 widths[13] = {600, 1000, 1000, 800, 600, 800, 600,
                                      800, 600,  800,  600,  3000, 1500};
    for (int c = 0; c < 13; ++c)
        columnWidths[size_t(c)] = widths[c];
}

namespace WindowSettings {
void reset()
{
    // Each part of the store gets freshly built defaults, so every graph entry has GrafiekIndex 0
    // again.
    mainWindow = WindowPlacement();
    rack.fill(RackWindowSettings());
    graph.fill(GraphSettings());
    terminal = TerminalSettings();
    table = TableSettings();
}
} // namespace WindowSettings

QSizeF WindowHost::screenTwips() const
{
    // Without a GUI application (for example in a console test), or without a primary screen, a
    // 1920 x 1080 screen is assumed, which gives 28800 x 16200 twips.
    QSizeF pixels(1920, 1080);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            pixels = screen->geometry().size();
    return pixels * 15.0; // 1440 twips per inch at 96 pixels per inch
}

int WindowHost::message(const QString &text, int flags, const QString &title)
{
    DialogProvider &provider = DialogProvider::current();
    // Only with the real Qt provider is a non-waiting box built here; any other provider receives
    // the call below, flags included.
    if ((flags & MsgBox::DoNotWait) && dynamic_cast<QtDialogProvider *>(&provider)) {
        // The real dialogs only know waiting boxes: show this one on its own and go on.
        auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok);
        // The box deletes itself once closed, so nothing here keeps or frees it.
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Not waited for, yet it holds the other windows until it is answered, as every box.
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        return 0;
    }
    const int answer = provider.messageBox(nullptr, text, flags, title);
    // With DoNotWait the provider's answer is thrown away and 0 is returned.
    return (flags & MsgBox::DoNotWait) ? 0 : answer;
}

WindowHost &WindowHost::current()
{
    static WindowHost fallback;
    // The fallback is a function-local static, created on first use and kept until the program
    // ends.
    return installedHost ? *installedHost : fallback;
}

// Replaces any earlier host without deleting it.
void WindowHost::install(WindowHost *host) { installedHost = host; }
