#pragma once
// The settings file a user would have saved, built from what a test names and written by the
// program's own writer, so the file is always one the program itself could have written.
#include "core/settingsfile.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"

#include <QList>
#include <QString>

// A controller in the settings file: its slot, model, number and channel count; a name where a
// test looks for it, and switched off where it must not be polled.
struct ControllerSlot {
    int slot;
    const char *type;
    int idno;
    int channels = 1;
    QString name{};
    bool active = true;
};

// While a builder is at work, the program's shared state is the settings it builds: the writer
// writes what the program holds. What a test does not name is as in a program that has read no
// settings file: port COM1 at 9600 baud, a record every second, no logging from the start, no
// controller, no graph and no window shown.
class SettingsFileBuilder {
public:
    SettingsFileBuilder() { clear(); }

    SettingsFileBuilder &controller(const ControllerSlot &c)
    {
        ToestelGegevens &t = Toestel[c.slot];
        t.Type = QString::fromLatin1(c.type);
        t.Idno = c.idno;
        t.Kanalen = qint16(c.channels);
        t.Naam = c.name;
        t.Actief = c.active;
        return *this;
    }
    SettingsFileBuilder &controllers(const QList<ControllerSlot> &list)
    {
        for (const ControllerSlot &c : list)
            controller(c);
        return *this;
    }
    // Port COM`number`, at `baud` bits a second.
    SettingsFileBuilder &port(int number, const QString &baud = QStringLiteral("9600"))
    {
        Hoofdmodule::SeriePoort = QStringLiteral("COM%1").arg(number);
        Hoofdmodule::Baudrate = baud;
        return *this;
    }
    // A record every `seconds` while logging.
    SettingsFileBuilder &interval(int seconds)
    {
        Hoofdmodule::MeetInterval = seconds;
        return *this;
    }
    SettingsFileBuilder &startLog(bool on = true)
    {
        Hoofdmodule::StartLoggen = on;
        return *this;
    }
    // Graph window `number` open, with the values a newly loaded graph has, for the test to
    // fill in.
    GraphSettings &graph(int number)
    {
        GraphSettings &g = WindowSettings::graph[size_t(number)];
        g.resetToLoadDefaults(number);
        return g;
    }
    // The rack window of a slot, the table and the terminal shown at a place of their own.
    SettingsFileBuilder &rackShown(int slot, const WindowPlacement &at)
    {
        WindowSettings::rack[size_t(slot)].visible = true;
        WindowSettings::rack[size_t(slot)].placement = at;
        return *this;
    }
    SettingsFileBuilder &tableShown(const WindowPlacement &at)
    {
        WindowSettings::table.TabelTonen = true;
        WindowSettings::table.placement = at;
        return *this;
    }
    SettingsFileBuilder &terminalShown(const WindowPlacement &at)
    {
        WindowSettings::terminal.menuChecked = true;
        WindowSettings::terminal.placement = at;
        return *this;
    }

    // Writes the settings file for the program to start from: afterwards the program holds no
    // settings again, as before a start. False when the writer failed.
    bool write(const QString &path)
    {
        const bool written = save(path);
        clear();
        return written;
    }
    // Writes the settings file as the program's own save does: the program goes on holding
    // the settings it saved.
    bool save(const QString &path) { return SchrijfInstellingen(path); }

private:
    static void clear()
    {
        ResetToestellen();
        resetReadSettings();
    }
};
