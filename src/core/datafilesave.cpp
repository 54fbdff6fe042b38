#include "core/datafilesave.h"

#include "core/conversions.h"
#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafilenames.h"
#include "core/filesteps.h"
#include "core/safefile.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/registry.h"
#include "support/language.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

using namespace Hoofdmodule;
using namespace DataFileSteps;

namespace {

QString joinFields(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += Aanhalingsteken + DataVeldTekst(fields[i]) + Aanhalingsteken;
    }
    return line;
}

} // namespace

bool SchrijfMeetbestand(const QString &bestandsnaam)
{
    TableSink *tabel = dataViews().tabel;
    // Windows-1252 until a text does not fit; then the file is written again as UTF-8.
    bool utf8 = false;
    for (;;) {
        bool restart = false;
        // Written aside and put in the name's place only when whole and on the disk: a short
        // file never takes the name, and the old one (if any) stays.
        const SafeFile::Outcome written = SafeFile::replace(bestandsnaam, [&](QFile &file) {
            const QString header = KopRegel();
            utf8 = utf8 || !FileText::fitsCp1252(header);
            QByteArray out = (utf8 ? QByteArray(FileText::utf8Bom) : QByteArray())
                             + encodedLine(header, utf8);
            for (qint32 r = 1; tabel && r <= AantalRijen; ++r) {
                QStringList fields;
                bool timeDone = false;
                for (int d = 1; d <= MaxToestellen; ++d) {
                    if (!ToestelGeldig(d))
                        continue;
                    const GridData &g = tabel->gridData(d - 1);
                    if (!timeDone) {
                        // The absolute record time, also when the table shows relative times:
                        // the file must read back.
                        const QDateTime moment = g.rowTime(r);
                        fields << (moment.isValid() ? DateTimeText::format(moment)
                                                    : g.textMatrix(r, 1) + QLatin1Char(' ')
                                                          + g.textMatrix(r, 2));
                        timeDone = true;
                    }
                    for (qint16 k = 1; k <= MaxKanalen; ++k) {
                        const int v = KolomVanKanaal(k);
                        if (k <= Toestel[d].Kanalen)
                            fields << g.textMatrix(r, v).trimmed()
                                   << g.textMatrix(r, v + 1).trimmed();
                        else
                            fields << QString() << QString();
                    }
                    fields << g.textMatrix(r, KolomRegeling) << g.textMatrix(r, KolomRelais)
                           << g.textMatrix(r, KolomOpmerking);
                }
                if (!timeDone)
                    continue;
                const QString line = joinFields(fields);
                if (!utf8 && !FileText::fitsCp1252(line)) {
                    restart = true;
                    return false;
                }
                out += encodedLine(line, utf8);
                if (out.size() > (1 << 20)) {
                    if (!SafeFile::writeWhole(file, out))
                        return false;
                    out.clear();
                }
            }
            return SafeFile::writeWhole(file, out);
        });
        if (restart) {
            utf8 = true;
            continue;
        }
        if (written)
            return true;
        if (!written.made) {
            const int answer = WindowHost::current().message(
                SchrijfFoutTekst(bestandsnaam, written.error),
                MsgBox::RetryCancel | MsgBox::Exclamation, bestandsnaam);
            if (answer == MsgBox::Retry)
                continue;
            return false;
        }
        WindowHost::current().message(SchrijfFoutTekst(bestandsnaam, written.error),
                                      MsgBox::OkOnly | MsgBox::Exclamation, bestandsnaam);
        return false;
    }
}

bool BewaarMeetbestandAls(QString &naam, bool nieuwBestand)
{
    const QString old = naam;
    QString chosen;
    int result = 4;
    while (result == 4) {
        const FileChoice choice =
            KiesBestandOpslaan(naam, QStringLiteral(".csv"), 182, nieuwBestand ? 284 : 186, 0);
        chosen = choice.name;
        if (!choice.chosen) {
            result = 2;
            break;
        }
        const QString target = VervangDatum(chosen);
        // The file in memory under any other spelling of its name is still that file: writing
        // "over" it would back it up and write it again from the table.
        if (!nieuwBestand && (chosen == old || IsSameFile(target, VervangDatum(old)))) {
            systemBox(Taaltekst(282), MsgBox::OkOnly | MsgBox::Exclamation,
                      Taaltekst(186) + QStringLiteral(": ") + chosen);
            continue;
        }
        // Edits of that file still wait in its working copy: a file put in its place would be
        // offered them as its own.
        if (QFileInfo::exists(WerkkopieNaam(target))) {
            systemBox(QString(Taaltekst(525)).replace(QLatin1Char('#'), target),
                      MsgBox::OkOnly | MsgBox::Exclamation,
                      Taaltekst(nieuwBestand ? 284 : 186) + QStringLiteral(": ") + chosen);
            continue;
        }
        result = 1;
        bool failed = false;
        int failure = 0;
        // A name that is a link keeps naming the file: the file it names is backed up and
        // written, the link stays.
        const QString real = DataFileRealPath(target);
        if (QFileInfo::exists(target)) {
            if (systemBox(Taaltekst(118), MsgBox::YesNo | MsgBox::Exclamation, target)
                != MsgBox::Yes) {
                result = 4;
                continue;
            }
            // The old backup goes only as the new one takes its place.
            DataLog::instance().close();
            failed = !renameOver(real, BackupNaam(real));
            failure = errno;
        }
        if (!failed && !nieuwBestand) {
            const QString oldPath = VervangDatum(old);
            if (!old.isEmpty() && QFileInfo::exists(oldPath)) {
                // The copy is taken under the file's lock, after the last record went whole to
                // the disk, so it holds every record. The log lets go of the old file; it is
                // reopened under the chosen name below.
                DataLog::instance().close();
                failed = !copyFile(oldPath, real);
                failure = errno;
            } else if (!SchrijfMeetbestand(target)) {
                // Already told; the old name stays.
                result = 2;
                break;
            }
        }
        if (failed) {
            const int answer = systemBox(SchrijfFoutTekst(chosen, failure),
                                         MsgBox::OkCancel | MsgBox::Exclamation, chosen);
            result = answer == MsgBox::Ok ? 4 : 2;
            continue;
        }
        if (dataViews().updateFileMenu) {
            dataViews().updateFileMenu(chosen);
        } else {
            ToevoegenRecentBestand(chosen);
            VulRecenteBestanden();
        }
    }
    if (result == 1) {
        Registry::write(RegisterNaam, QStringLiteral("Settings"), QStringLiteral("LastFile"),
                        chosen);
        Meetbestandsnaam = chosen;
        naam = chosen;
        // The new data file is ours to write, whatever the one before was.
        ZetAlleenLezen(VervangDatum(chosen));
        WindowHost::current().titleChanged();
    } else {
        naam = old;
    }
    // Logging goes on in the data file now named, from the next record.
    if (LoggenActief && !DataLog::instance().isOpen())
        DataLog::instance().open();
    ZetAntwoord(qint16(result));
    return result == 1;
}
