#pragma once
// What every test folder shares: a home of the test's own, one reset of the program's shared
// state, the settings file the user would have saved for a simulated line, and a folder for the
// pictures tests take of their windows.
#include "core/safefile.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "graph/graphwindow.h"
#include "instruments/connection.h"
#include "instruments/controllerdialog.h"
#include "instruments/pollloop.h"
#include "mainwindow/menucommands.h"
#include "mainwindow/settingsdialog.h"
#include "platform/pump.h"
#include "platform/serialport.h"
#include "printing/printdialog.h"
#include "printing/printrun.h"
#include "support/mainlink.h"
#include "support/wrappers.h"
#include "testkit/settingsbuilder.h"
#include "views/tableedits.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

// A home of the test's own, so tests running side by side never share the settings store or the
// documents folder; Qt's test mode keeps its settings and data apart from the user's too. It
// pins the locale the program works in (C unless the test names another), so dates and numbers
// read the same on every machine. With a port-table name it also holds the documents folder the
// program reads its settings from, and a port table of its own.
class TestHome {
public:
    explicit TestHome(const QLocale &locale = QLocale::c()) : m_locale(locale)
    {
        qputenv("HOME", m_dir.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        pinLocale();
    }
    explicit TestHome(const QString &portsApplication, const QLocale &locale = QLocale::c())
        : TestHome(locale)
    {
        qputenv("XDG_DOCUMENTS_DIR", documents().toLocal8Bit());
        QDir().mkpath(settingsFolder());
        SerialPortTable::setRegistryApplication(portsApplication);
    }
    // The home's locale again, for a test that tried another.
    void pinLocale() const { QLocale::setDefault(m_locale); }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }
    QString settingsFolder() const
    {
        return documents() + QStringLiteral("/Marquel/QLV-2/Settings");
    }
    QString settingsFile() const { return settingsFolder() + QStringLiteral("/Qlv2.CFG"); }
    QString dataFile() const
    {
        return documents() + QStringLiteral("/Marquel/QLV-2/Data/Untitled.csv");
    }

private:
    QTemporaryDir m_dir;
    QLocale m_locale;
};

// The program's shared state as before a start: no controllers in the slot table, nothing
// measuring, logging or busy, no stop or reload asked, no rows in the table and no graph windows
// counted, no data file named on the command line, the pump not ending, and every hook table
// empty, as before a main window wires it. A test that leaves any of this behind would hand it
// to the next one, so every test starts from here; a test installs its own hooks after it.
inline void resetSharedState()
{
    using namespace Hoofdmodule;
    ResetToestellen();
    Pump::setEnding(false);
    ProgrammaStoppen = InstellingenHerladen = LoggenActief = MetenActief = Bezig = false;
    BestandOpCommando = false;
    AantalRijen = 0;
    AantalGrafieken = 0;
    // What the line remembers of earlier exchanges (the rest they are owed).
    InstrumentConnection::current().forgetLine();
    // Each table's defaults are its empty hooks.
    pollHooks() = PollHooks{};
    settingsDialogHooks() = SettingsDialogHooks{};
    controllerDialogHooks() = ControllerDialogHooks{};
    menuHooks() = MenuHooks{};
    tableEditHooks() = TableEditHooks{};
    dataViews() = DataViews{};
    graphSettingsDialogHook() = {};
    graphDirectPrintHook() = {};
    Printerkode::printDialogHooks() = Printerkode::PrintDialogHooks{};
    Printerkode::printRunHooks() = Printerkode::PrintRunHooks{};
    // The single hooks a main window installs, which would outlive it.
    SafeFile::setLockWaitWatcher({});
    MainLink::setBlankMessagePanel({});
    setSystemInfoViewer({});
}

// Writes the settings file: port 9 at 9600 baud with these controllers, a record every interval
// seconds, logging from the start or not. Then the program's shared state is left as before a
// start, for the program to read the file.
inline bool writeProgramSettings(const QString &path, const QList<ControllerSlot> &devices,
                                 int interval, bool startLog)
{
    const bool written = SettingsFileBuilder()
                             .controllers(devices)
                             .port(9)
                             .interval(interval)
                             .startLog(startLog)
                             .write(path);
    resetSharedState();
    return written;
}

// Where a test leaves the pictures it takes of its windows: a temporary folder of the test
// program's own, never the build tree. It goes when the program ends; with QLV2_KEEP_PICTURES set
// it is kept, and its path told, so a developer can look at what the windows showed.
inline QString pictureFolder()
{
    static QTemporaryDir folder(QDir::temp().filePath(
        QStringLiteral("qlv2-pictures-%1-XXXXXX").arg(QCoreApplication::applicationName())));
    static const bool told = [] {
        if (qEnvironmentVariableIsSet("QLV2_KEEP_PICTURES")) {
            folder.setAutoRemove(false);
            qInfo("pictures in %s", qPrintable(folder.path()));
        }
        return true;
    }();
    Q_UNUSED(told);
    return folder.path();
}
