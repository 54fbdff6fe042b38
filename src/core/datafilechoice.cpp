/*
 * Takes the data file the user chose and makes it the program's data file, and picks the name File
 * > New offers. A chosen file that is accepted is loaded. A load stops logging and closes the
 * log's file first. It then sets Meetbestandsnaam, stores it as the last file, and resets the
 * graphs and relative time before reading the file.
 */
#include "core/datafilechoice.h"

#include "core/commondialogs.h"
#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafilereader.h"
#include "core/services.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "platform/registry.h"

#include <QFileInfo>

using namespace Hoofdmodule;

bool OpenMeetbestand(QString &naam)
{
    const QString chosen = KiesBestandOpenen(naam, QStringLiteral(".csv"), 182);
    bool loaded = false;
    if (!chosen.isEmpty() && acceptAsDataFile(chosen)) {
        loaded = loadChosenDataFile(chosen);
        // The name changes only when the choice was accepted, even if its load then failed.
        naam = chosen;
    }
    WindowHost::current().titleChanged();
    return loaded;
}

bool loadChosenDataFile(const QString &naam)
{
    // A file being logged is closed by a load: stop logging first, so no record is lost.
    if (LoggenActief && dataViews().stopVerbinding)
        dataViews().stopVerbinding();
    DataLog::instance().close();
    Meetbestandsnaam = naam;
    Registry::write(RegisterNaam, QStringLiteral("Settings"), QStringLiteral("LastFile"), naam);
    HerstelGrafieken();
    RelatieveTijd = false;
    TijdBasis = QDateTime();
    return LaadMeetbestand();
}

QString freeDataFileName(const QString &naam)
{
    // A data file, or edits of one still waiting to be accepted or dropped.
    auto inUse = [](const QString &path) {
        for (const QString &name : {path, WerkkopieNaam(path)}) {
            const QFileInfo info(name);
            // A dangling link counts as taken: exists() follows it and is false.
            if (info.exists() || info.isSymLink())
                return true;
        }
        return false;
    };
    const QString offered = startPath(VervangDatum(naam));
    if (!inUse(offered))
        return naam;
    const QString suffix = QFileInfo(offered).suffix();
    // For "/d/run.csv": stem "/d/run", dotSuffix ".csv", first candidate "/d/run (2).csv", with
    // the dialog's folder in the path.
    const QString stem = suffix.isEmpty() ? offered : offered.chopped(suffix.size() + 1);
    const QString dotSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + dotSuffix;
        if (!inUse(candidate))
            return candidate;
    }
}
