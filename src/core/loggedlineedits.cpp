/*
 * Carries a single cell edit from the table into the data file's working copy.
 * WijzigVeldInMeetbestand gets the row's record time from RijTijd, turns it into whole seconds,
 * works out the field number with VeldVanToestel, and rewrites each working-copy line whose time
 * falls in that second. RegelTijden reads the first field of a line with the time readers, first
 * trying the one that last worked. WisSelectieInTabel blanks one row in every valid grid.
 */
#include "core/loggedlineedits.h"

#include "core/conversions.h"
#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafilereader.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "platform/datetimetext.h"
#include "platform/grid.h"

#include <vector>

using namespace Hoofdmodule;

RegelTijden::RegelTijden() : m_readers(DataFileParse::timeReaders()) {}

qint64 RegelTijden::seconden(const QDateTime &moment)
{
    const qint64 ms = GridStore::wallMs(moment);
    // Seconds are floored: -1500 ms gives (-1500 - 999) / 1000 = -2, and 1500 ms gives 1.
    return ms == GridStore::NoTime ? GeenTijd : (ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
}

qint64 RegelTijden::seconden(QStringView regel)
{
    qsizetype rest = 0;
    const QStringView field = DataFileParse::firstField(regel, rest);
    if (field.trimmed().isEmpty())
        return GeenTijd;
    // The reader that read the last line is tried first, since the lines of one file share a form;
    // the loop below skips it.
    if (m_last >= 0) {
        const QDateTime moment = m_readers[size_t(m_last)].read(field);
        if (moment.isValid())
            return seconden(moment);
    }
    for (size_t i = 0; i < m_readers.size(); ++i) {
        if (int(i) == m_last)
            continue;
        const QDateTime moment = m_readers[i].read(field);
        if (moment.isValid()) {
            m_last = int(i);
            return seconden(moment);
        }
    }
    return GeenTijd;
}

int VeldVanToestel(int grid, int positie)
{
    int before = 0;
    for (int d = 1; d <= grid && d <= MaxToestellen; ++d)
        if (ToestelGeldig(d))
            ++before;
    // grid is 0-based and d is 1-based, so before counts the valid devices with a lower grid
    // index. With devices 1 and 2 valid, grid 2 and positie 3 give 1 + 22 + 3 = 26.
    return 1 + 11 * before + positie;
}

QDateTime RijTijd(int grid, qint32 rij)
{
    TableSink *tabel = dataViews().tabel;
    if (!tabel || grid < 0 || grid > MaxToestellen - 1)
        return QDateTime();
    const GridData &g = tabel->gridData(grid);
    // Row 0 is the header row; rows at or past rows() do not exist.
    if (rij < 1 || rij >= g.rows())
        return QDateTime();
    // The table keeps each row's record time, whichever way it shows it.
    const QDateTime stored = g.rowTime(rij);
    if (stored.isValid())
        return stored;
    const QString day = g.textMatrix(rij, 1).trimmed();
    const QString time = g.textMatrix(rij, 2).trimmed();
    if (day.isEmpty() || time.isEmpty())
        return QDateTime();
    // With relative times the two columns hold days and a signed time, which TekstNaarDuur reads
    // back.
    if (RelatieveTijd)
        return TekstNaarDuur(day, time);
    return DateTimeText::parse(day + QLatin1Char(' ') + time);
}

QDateTime TekstNaarDuur(const QString &dagen, const QString &tijd)
{
    // tijd needs a sign and then hh:mm:ss. For example, "-01:02:03" with days "-2" gives TijdBasis
    // minus 2 days minus 3723 seconds.
    if (!TijdBasis.isValid() || tijd.size() < 9)
        return QDateTime();
    const int sign = tijd.contains(QLatin1Char('-')) ? -1 : 1;
    const qint64 days = dagen.toLongLong(); // carries its own sign
    const qint64 secs = tijd.mid(1, 2).toLongLong() * 3600 + tijd.mid(4, 2).toLongLong() * 60
                        + tijd.mid(7, 2).toLongLong();
    return TijdBasis.addDays(days).addSecs(sign * secs);
}

bool WijzigVeldInMeetbestand(int grid, qint32 rij, int positie, const QString &tekst)
{
    if (AlleenLezen)
        return false; // edits that could never be accepted are not made
    const qint64 moment = RegelTijden::seconden(RijTijd(grid, rij));
    if (moment == RegelTijden::GeenTijd)
        return false;
    const int veld = VeldVanToestel(grid, positie);
    const QString value = DataVeldTekst(tekst);
    RegelTijden times;
    return HerschrijfWerkkopie(currentDataFile(), [&](QString &line, qint64 number) {
        if (number > 1 && times.seconden(line) == moment)
            VervangVeld(line, veld, value);
        // Returning true lets the rewrite go on through every line.
        return true;
    });
}

void WisSelectieInTabel(qint32 rij)
{
    TableSink *tabel = dataViews().tabel;
    if (!tabel)
        return;
    for (int d = 1; d <= MaxToestellen; ++d) {
        if (!ToestelGeldig(d))
            continue;
        GridData &g = tabel->gridData(d - 1);
        if (rij < 1 || rij >= g.rows())
            continue;
        // The row is written once, its number and time kept: deleting every row of a large
        // table blanks hundreds of thousands of them.
        std::vector<QString> keep(size_t(g.cols()));
        std::vector<QStringView> cells(size_t(g.cols()));
        for (int c = 0; c < g.cols(); ++c)
            if (c == 0 || c > KolomOpmerking) {
                keep[size_t(c)] = g.textMatrix(rij, c);
                cells[size_t(c)] = keep[size_t(c)];
            }
        // Table row rij is store row rij - 1; passing its stored time back keeps the record time.
        g.setRowTexts(rij, g.store().time(rij - 1), cells, 0);
    }
}
