/*
 * Supplies the defaults of a first start: a main window placement taken from the screen size, the
 * steps run once the general settings dialog is accepted, and a font read from registry keys.
 * StandaardInstellingen does nothing more unless the dialog is accepted; after that it reloads the
 * texts, places and tiles the main window, sets the print defaults and writes the settings file.
 * LeesLettertypeRegister reads each key with a fallback, so a missing key still gives a value.
 */
#include "core/defaults.h"

#include "core/conversions.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "platform/registry.h"
#include "core/printsettings.h"

using namespace Hoofdmodule;

WindowPlacement StandaardHoofdvenster(const QSizeF &screenTwips)
{
    WindowPlacement p;
    p.state = 0;
    // With a 15360 by 11520 twip screen this gives top 1440, left 1920, width 11520 and height
    // 8640.
    p.top = float(screenTwips.height() * 0.125);
    p.left = float(screenTwips.width() * 0.125);
    p.width = float(screenTwips.width() * 0.75);
    p.height = float(screenTwips.height() * 0.75);
    return p;
}

QDialog::DialogCode StandaardInstellingen()
{
    WindowHost &host = WindowHost::current();
    if (host.generalSettingsDialog() != QDialog::Accepted)
        return QDialog::Rejected;
    host.reloadTexts();
    WindowSettings::mainWindow = StandaardHoofdvenster(host.screenTwips());
    host.mainWindowRead();
    host.tileWindows();
    Printerkode::StandaardPrintInstellingen();
    BewaarInstellingen(InstellingenBestandsnaam);
    CommInitOverslaan = true;
    return QDialog::Accepted;
}

void LeesLettertypeRegister(const QString &section, FontSettings &font, bool terminalForm)
{
    auto value = [&](const char *key, const char *fallback) {
        return Registry::read(RegisterNaam, section, QString::fromLatin1(key),
                              QString::fromLatin1(fallback));
    };
    font.name = value("Fontname", "MS Sans Serif");
    const float size = TekstNaarSingle(value("Fontsize", "8"));
    // A size of 0 or below leaves the caller's font.size as it was.
    if (size > 0)
        font.size = size;
    font.bold = TekstNaarBoolean(value("Fontbold", "False"));
    font.italic = TekstNaarBoolean(value("Fontitalic", "False"));
    font.strikeThrough = TekstNaarBoolean(value("Fontstrikethrough", "False"));
    font.underline = TekstNaarBoolean(value("Fontunderline", "False"));
    if (!terminalForm) {
        // The colour is read as a number and cut to qint32.
        font.colour = qint32(TekstNaarDouble(value("Fontcolor", "0")));
        return;
    }
    // The terminal font record wins over the registry (its colour is not applied).
    font.name = TerminalLettertype;
    font.bold = TerminalVet;
    font.italic = TerminalCursief;
    font.underline = TerminalOnderstreept;
    font.strikeThrough = TerminalDoorgestreept;
    // As with the registry size, a terminal size of 0 or below keeps the size already in font.
    if (TerminalGrootte > 0)
        font.size = TerminalGrootte;
}
