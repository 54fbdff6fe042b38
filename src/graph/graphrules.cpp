/*
 * Holds the window-free arithmetic of a graph window. It decides which measurements fill the chart
 * rows as data arrives or the scroll bar moves, maps that window onto a scroll bar capped at
 * ScrollBereik, times the recorder samples, and builds the row labels and the footnote statistics.
 * VerschuifVenster, VolgendePunt and RecorderMoment update the state they are passed by reference;
 * the other functions only compute a result from their arguments. VolgendePunt builds on
 * VerschuifVenster, and StatistiekTekst on VoetnootGetal.
 */
#include "graph/graphrules.h"

#include "platform/datetimetext.h"

#include <QLocale>
#include <cmath>

qint32 GeldigAantalPunten(qint32 maxGrafiekZichtbaar)
{
    return maxGrafiekZichtbaar < 1 ? 99 : maxGrafiekZichtbaar;
}

qint32 LabelStap(qint32 maxGrafiekZichtbaar, qint32 aantalTijdVerdelingen)
{
    // For example 99 points over 7 divisions gives a step of 14. A division count of 0 counts as
    // 1, and 3 points over 7 divisions still gives a step of 1.
    return qMax(1, GeldigAantalPunten(maxGrafiekZichtbaar) / qMax(1, aantalTijdVerdelingen));
}

VensterStand LadenGrafiekStand(qint32 max, qint32 aantalRijen)
{
    VensterStand s;
    s.AantalPunten = max;
    // EersteMeting is chosen so the last measurement lands in row max: with 500 measurements and
    // max 99 the window shows 402..500.
    s.EersteMeting = aantalRijen - max + 1;
    // With fewer measurements than rows the window starts at 1 and shrinks by the shortfall. With
    // 40 measurements and max 99, EersteMeting comes out at -58, so AantalPunten becomes 99 - 59 =
    // 40, starting from measurement 1.
    if (s.EersteMeting < 1) {
        s.AantalPunten -= 1 - s.EersteMeting;
        s.EersteMeting = 1;
    }
    // With no measurements at all (0 measurements, max 99) the count comes out at 0; the clamp
    // keeps a max below 1 from giving a negative count.
    s.AantalPunten = qMax(0, s.AantalPunten);
    return s;
}

bool VerschuifVenster(VensterStand &s, qint32 max, qint32 aantalRijen)
{
    // A window that is not yet full, or one placed past the last measurement, stays where it is.
    if (s.AantalPunten < max || s.EersteMeting > aantalRijen)
        return false;
    // A quarter of the window is dropped: with max 99, 3 * 99 / 4 = 74 rows are kept and
    // EersteMeting moves on by 25. The 64-bit product keeps 3 * max from overflowing.
    s.AantalPunten = qint32(3 * qint64(max) / 4);
    s.EersteMeting += max - s.AantalPunten;
    // These clamps keep the moved window within measurements 1..aantalRijen, and the last one
    // trims the count so the last row never goes past the last measurement.
    if (s.EersteMeting >= aantalRijen)
        s.EersteMeting = aantalRijen - s.AantalPunten;
    if (s.EersteMeting < 1)
        s.EersteMeting = 1;
    if (s.EersteMeting + s.AantalPunten > aantalRijen)
        s.AantalPunten = qMax(0, aantalRijen - s.EersteMeting);
    return true;
}

bool VolgendePunt(VensterStand &s, qint32 max, qint32 aantalRijen)
{
    const bool verschoven = VerschuifVenster(s, max, aantalRijen);
    // The new measurement takes the next row; qMax(1, ...) makes sure an empty window still gets
    // its first row.
    s.AantalPunten = qMax(1, s.AantalPunten + 1);
    return verschoven;
}

VensterStand ScrollStand(int waarde, qint32 max, qint32 aantalRijen)
{
    VensterStand s;
    qint64 e = waarde;
    // Beyond ScrollBereik measurements the bar value is scaled back up: value 15000 with 100000
    // measurements gives measurement 50000.
    if (aantalRijen > ScrollBereik)
        e = e * aantalRijen / ScrollBereik;
    // A value of 0 (the start of a scaled bar) maps to measurement 1.
    s.EersteMeting = qint32(qMax<qint64>(1, e));
    // Near the end only the measurements left are filled: with 500 measurements, max 99 and
    // EersteMeting 450, 51 rows are filled.
    if (s.EersteMeting > aantalRijen - max + 1)
        s.AantalPunten = qMax(0, aantalRijen - s.EersteMeting + 1);
    else
        s.AantalPunten = max;
    return s;
}

ScrollBarStand AanpassenScrollBarStand(qint32 eersteMeting, qint32 aantalRijen)
{
    if (aantalRijen >= ScrollBereik)
        return {ScrollBereik, int(qint64(eersteMeting) * ScrollBereik / aantalRijen), 0};
    // Below ScrollBereik the bar uses measurement numbers directly over 1..aantalRijen; with 0
    // measurements the maximum is still 1.
    return {qMax(1, aantalRijen), eersteMeting, 1};
}

bool RecorderMoment(qint64 &volgendeMs, qint64 nuMs, qint32 tussentijdSeconden)
{
    // Not yet due: the schedule is left untouched.
    if (nuMs < volgendeMs)
        return false;
    // An interval below 1 second counts as 1 second.
    const qint64 tussentijd = qint64(qMax(1, tussentijdSeconden)) * 1000;
    // With a 5 s interval and a sample due at 10000 ms: at now 12000 the next moment becomes
    // 15000. At now 20000, 10000 < 15000, so the schedule restarts and the next moment becomes
    // 25000, with no burst of catch-up samples.
    if (volgendeMs < nuMs - tussentijd)
        volgendeMs = nuMs;
    volgendeMs += tussentijd;
    return true;
}

QString RijLabel(qint16 labelKeuze, const QString &nummer, const QString &datum,
                 const QString &tijd, bool *geen)
{
    if (geen)
        *geen = false;
    // The cast accepts any number; only 0..3 match a case.
    switch (LabelSoort(labelKeuze)) {
    case LabelSoort::DatumTijd: return datum + QLatin1Char(' ') + tijd;
    case LabelSoort::Tijd: return tijd;
    case LabelSoort::Datum: return datum;
    case LabelSoort::Nummer: return nummer;
    }
    // Any other choice ends up here: an empty label, with geen set.
    if (geen)
        *geen = true;
    return QString();
}

QString RecorderLabel(qint16 labelKeuze, const QDateTime &nu, qint32 aantalPunten)
{
    switch (LabelSoort(labelKeuze)) {
    case LabelSoort::DatumTijd: return DateTimeText::format(nu);
    case LabelSoort::Tijd: return DateTimeText::formatTime(nu.time());
    case LabelSoort::Datum: return DateTimeText::formatDate(nu.date());
    // Nummer, and any choice outside 0..3, leave the switch and number the sample.
    case LabelSoort::Nummer: break;
    }
    return QString::number(aantalPunten);
}

QString VoetnootGetal(double waarde)
{
    QLocale locale;
    // Uses the default QLocale with grouping switched off and the 'g' format with 15 significant
    // digits.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(waarde, 'g', 15);
}

QString StatistiekTekst(std::span<const double> waarden, int vlaggen, const QString &eenheid,
                        const QString &gemiddeldeTekst)
{
    // The low three bits choose minimum, maximum and mean; with none of them set there is nothing
    // to compute.
    if ((vlaggen & 7) == 0)
        return QString();
    double minimum = 0, maximum = 0, som = 0;
    qint64 aantal = 0;
    for (double v : waarden) {
        // NaN marks a null point and is neither counted nor compared.
        if (std::isnan(v))
            continue;
        // The first number sets both extremes, so a line with only negative values does not report
        // a maximum of 0.
        if (aantal == 0)
            minimum = maximum = v;
        minimum = qMin(minimum, v);
        maximum = qMax(maximum, v);
        som += v;
        ++aantal;
    }
    // An empty span, or one holding only NaN, gives empty text.
    if (aantal == 0)
        return QString();
    QString tekst = QStringLiteral(" [");
    if (vlaggen & 1)
        tekst += QStringLiteral("MIN: ") + VoetnootGetal(minimum) + eenheid + QStringLiteral("  ");
    if (vlaggen & 2)
        tekst += QStringLiteral("MAX: ") + VoetnootGetal(maximum) + eenheid + QStringLiteral("  ");
    if (vlaggen & 4)
        tekst += gemiddeldeTekst + VoetnootGetal(som / double(aantal)) + eenheid;
    return tekst + QLatin1Char(']');
}
