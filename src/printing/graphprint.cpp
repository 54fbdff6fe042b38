/*
 * Prints a graph's chart with its title and legend, prints an alarm report that checks each graph
 * line's values against the graph's high and low limits, and copies the chart to the clipboard as
 * a picture. Series 1 and 2 are the limit lines and 3 to 34 the graph lines, whose device and
 * channel come from Bron. For each line, a Rapport tracks whether a high or low episode is open,
 * prints a heading when one starts and a recovery line when it ends, then prints the counts.
 * Values come from chart points in XY-recorder mode and from the device's table otherwise.
 */
#include "printing/graphprint.h"

#include "core/conversions.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/unitconversion.h"
#include "instruments/cellreading.h"
#include "platform/grid.h"
#include "platform/printdevice.h"
#include "printing/pageengine.h"
#include "printing/printablegraph.h"
#include "support/language.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <optional>

using namespace Printerkode;

namespace Grafiekafdruk {

namespace {

constexpr int LaagSerie = 1;  // the low limit line
constexpr int HoogSerie = 2;  // the high limit line
constexpr int EersteLijn = 3; // series of graph line 1
constexpr int LaatsteLijn = 34;

// The source of the line of a series, or nullopt when the line has none in range.
std::optional<PrintableGraph::Lijn> Bron(const PrintableGraph &grafiek, int serie)
{
    // Series n reads index n - 2, so series 3 reads index 1. A device number outside
    // 1..MaxToestellen or a channel outside 1..4 leaves the line out of both legend and report.
    const PrintableGraph::Lijn lijn = grafiek.LezenGrafiekIndexen(qint16(serie - 2));
    if (lijn.Rg < 1 || lijn.Rg > MaxToestellen || lijn.Kg < 1 || lijn.Kg > 4)
        return std::nullopt;
    return lijn;
}

void Vet(PrintDevice &printer, bool vet)
{
    QFont font = printer.font();
    font.setBold(vet);
    printer.setFont(font);
}

QString Getal(double waarde) { return PuntNaarDecimaal(QString::number(waarde)); }

} // namespace

void PrintGrafiek(const PrintableGraph &grafiek, PrintDevice &printer, float &PositieX,
                  float &PositieY, float Breedte, float Hoogte, bool Kader)
{
    const QString titel = grafiek.chartTitle();
    const bool legende = grafiek.legendShown();

    if (Kader) {
        printer.setDrawWidth(3);
        printer.drawRect(QRectF(PositieX, PositieY, Breedte, Hoogte), Qt::black);
        printer.setDrawWidth(1);
    }
    // The chart is drawn straight onto the page without its title and legend, which follow
    // as text; the user's clipboard is left alone.
    const QRectF plaats(PositieX + 0.05 * Breedte, PositieY + 0.05 * Hoogte, 0.9 * Breedte,
                        0.9 * Hoogte);
    // The chart fills the middle 90% of the box: a 170 × 100 box at (20, 30) draws it as 153 × 90
    // at (28.5, 35).
    printer.drawPicture(plaats, [&grafiek](QPainter &painter, const QRectF &doel) {
        grafiek.renderChart(painter, doel, false, false);
    });

    // Text continues from the bottom of the box, so the title sits below the frame.
    printer.setCurrentY(PositieY + Hoogte);
    if (!titel.isEmpty()) {
        // With the box at 20, 170 wide, and a title 40 wide, printing starts at 20 + 85 - 20 = 85.
        printer.setCurrentX(PositieX + Breedte / 2 - printer.textWidth(titel) / 2);
        printer.print(titel);
        printer.endLine();
    }
    if (!legende)
        return;

    const float beginX = PositieX;
    float legendeBoven = float(printer.currentY());
    constexpr float Kolom = 50;
    float kolomX = PositieX;
    for (int serie = LaagSerie; serie <= LaatsteLijn; ++serie) {
        QString tekst;
        // A limit line is listed only while that limit is in use; a graph line only when it has a
        // source.
        if (serie == LaagSerie || serie == HoogSerie) {
            if (!(serie == LaagSerie ? grafiek.AlarmLaag() : grafiek.AlarmHoog()))
                continue;
            // A limit line has no device: its legend text says what it is.
            tekst = grafiek.legendText(serie);
        } else {
            const auto bron = Bron(grafiek, serie);
            if (!bron)
                continue;
            tekst = Toestel[bron->Rg].Naam.trimmed() + QStringLiteral(": ")
                    + grafiek.legendText(serie);
        }
        PositieX = kolomX;
        PositieY = float(printer.currentY());
        TekenLijn(printer, PositieX, PositieY + 1.25f, 5, 5, grafiek.seriesColour(serie));
        // The Y returns to the entry's top after the colour sample, and the text starts 3 mm right
        // of where the sample left X, wrapped within a 50 mm column.
        printer.setCurrentY(PositieY);
        const float x = float(printer.currentX());
        AfdrukkenTekstTerugloop(printer, x + 3, x + Kolom, tekst);
        printer.endLine();

        // A new column begins only when one more text line plus 1 mm would pass PrintOnder.
        if (printer.currentY() + printer.textHeight(QStringLiteral(" ")) + 1 <= PrintOnder)
            continue;
        // Columns stand 62.5 mm apart (1.25 × 50). If another 50 mm column plus 8 mm would pass
        // the page width, the legend moves to a new page, below the heading and a two-line gap,
        // back in the first column.
        kolomX += Kolom * 1.25f;
        printer.setCurrentY(legendeBoven);
        if (printer.pageSize().width() < kolomX + Kolom + 8) {
            printer.newPage();
            AfdrukkenPaginaHoofding(printer);
            legendeBoven = float(printer.currentY() + 2 * printer.textHeight(QStringLiteral(" ")));
            printer.setCurrentY(legendeBoven);
            kolomX = beginX;
        }
    }
}

namespace {

// One run of the alarm report over a graph: the X at which measurement lines are printed is
// kept from the last heading, across lines.
struct Rapport {
    const PrintableGraph &grafiek;
    PrintDevice &printer;
    float x = 0;

    float links() const { return PrintLinks + 10; }
    float rechts() const { return PrintRechts - 10; }

    // The unit a line's values are compared in: the line's unit on the chart, to which they
    // are converted as the chart converts them. A line that found no unit compares its values
    // as they came, in the controller's unit.
    QString Eenheid(int serie, const PrintableGraph::Lijn &bron) const
    {
        const QString lijn = grafiek.GrafiekEenheid(serie - 2).trimmed();
        return lijn.isEmpty() ? Toestel[bron.Rg].Kanaal[size_t(bron.Kg)].Eenheid.trimmed() : lijn;
    }

    // In XY-recorder mode the line shows the point's row label and chart value. Otherwise it comes
    // from the table row: the value is in column (Kg - 1) × 2 + 3 and its unit in the next, so
    // channel 2 reads columns 5 and 6. The row number is padded to five digits (42 gives 00042)
    // and followed by columns 1 and 2. The value is the cell text, unconverted. Only Lijn's table
    // branch reaches this, after it has checked that the table exists.
    QString MeetRegel(qint32 nummer, int serie, const PrintableGraph::Lijn &bron) const
    {
        const QString naam = Toestel[bron.Rg].Kanaal[size_t(bron.Kg)].Naam.trimmed();
        if (grafiek.XYrecorder()) {
            return naam + QStringLiteral(" (") + Eenheid(serie, bron) + QStringLiteral("): ")
                   + grafiek.rowLabel(nummer) + QStringLiteral("; ")
                   + Getal(grafiek.chartValue(serie, nummer));
        }
        const GridData &tabel = dataViews().tabel->gridData(bron.Rg - 1);
        const int kolom = (bron.Kg - 1) * 2 + 3;
        return naam + QStringLiteral(" (") + tabel.textMatrix(nummer, kolom + 1)
               + QStringLiteral("): ") + QStringLiteral("%1").arg(nummer, 5, 10, QLatin1Char('0'))
               + QStringLiteral(": ") + tabel.textMatrix(nummer, 1) + QStringLiteral(" - ")
               + tabel.textMatrix(nummer, 2) + QStringLiteral("; ")
               + tabel.textMatrix(nummer, kolom);
    }

    void AfdrukkenMeetRegel(qint32 nummer, int serie, const PrintableGraph::Lijn &bron)
    {
        AfdrukkenTekstTerugloop(printer, x, rechts(), MeetRegel(nummer, serie, bron));
    }

    // Prints the heading, then the measurement 5 mm after where the heading ended; recovery lines
    // later in the report reuse that X.
    void AfdrukkenOverschrijding(bool &open, qint32 nummer, int serie,
                                 const PrintableGraph::Lijn &bron, int tekst)
    {
        AfdrukkenTekstTerugloop(printer, links(), rechts(), Taaltekst(tekst));
        x = float(printer.currentX()) + 5;
        AfdrukkenMeetRegel(nummer, serie, bron);
        printer.endLine();
        open = true;
    }

    // Prints the recovery only for an open episode, followed by a blank line, and closes the
    // episode either way.
    void AfdrukkenHerstel(bool &open, qint32 nummer, int serie, const PrintableGraph::Lijn &bron)
    {
        if (open) {
            AfdrukkenTekstTerugloop(printer, links(), rechts(), Taaltekst(228));
            AfdrukkenMeetRegel(nummer, serie, bron);
            printer.endLine();
            printer.endLine();
        }
        open = false;
    }

    // For each limit in use, prints how many episodes there were, or a separate text when there
    // were none.
    void AfdrukkenAlarmTelling(qint32 hoog, qint32 laag, int serie,
                               const PrintableGraph::Lijn &bron)
    {
        printer.endLine();
        const QString label = Toestel[bron.Rg].Kanaal[size_t(bron.Kg)].Naam.trimmed()
                              + QStringLiteral(" (") + Eenheid(serie, bron) + QStringLiteral("): ");
        const QString einde = QStringLiteral("\r\n");
        if (grafiek.AlarmHoog()) {
            AfdrukkenTekstTerugloop(printer, links(), rechts(),
                                    label + (hoog >= 1 ? Taaltekst(229) + QLatin1Char(' ')
                                                             + QString::number(hoog)
                                                       : Taaltekst(230))
                                        + einde);
        }
        if (grafiek.AlarmLaag()) {
            AfdrukkenTekstTerugloop(printer, links(), rechts(),
                                    label + (laag >= 1 ? Taaltekst(231) + QStringLiteral("  ")
                                                             + QString::number(laag)
                                                       : Taaltekst(232))
                                        + einde);
        }
    }

    void Lijn(int serie)
    {
        const auto bron = Bron(grafiek, serie);
        if (!bron)
            return;
        bool hoogOpen = false, laagOpen = false;
        qint32 hoog = 0, laag = 0;
        // A high episode opens at the first value at or above the high limit and ends at the first
        // value below it. With a high limit of 50, values 40, 55, 60, 45 open one episode at
        // measurement 2 and report its end at 4. The low limit works the same way in mirror.
        const auto waarde = [&](qint32 nummer, double v) {
            if (grafiek.AlarmHoog()) {
                if (v >= grafiek.AlarmHoogWaarde() && !hoogOpen) {
                    // An open low episode is closed before a high one opens, so its recovery line
                    // comes first.
                    AfdrukkenHerstel(laagOpen, nummer, serie, *bron);
                    AfdrukkenOverschrijding(hoogOpen, nummer, serie, *bron, 225);
                    ++hoog;
                } else if (v < grafiek.AlarmHoogWaarde()) {
                    AfdrukkenHerstel(hoogOpen, nummer, serie, *bron);
                }
            }
            if (grafiek.AlarmLaag()) {
                if (v <= grafiek.AlarmLaagWaarde() && !laagOpen) {
                    AfdrukkenOverschrijding(laagOpen, nummer, serie, *bron, 226);
                    ++laag;
                } else if (v > grafiek.AlarmLaagWaarde()) {
                    AfdrukkenHerstel(laagOpen, nummer, serie, *bron);
                }
            }
        };
        // Null points are skipped. In table mode rows 1 up to the lower of AantalRijen and the
        // table's last row are checked.
        if (grafiek.XYrecorder()) {
            for (qint32 punt = 1; punt <= grafiek.MaxGrafiekZichtbaar(); ++punt)
                if (!grafiek.isNull(serie, punt))
                    waarde(punt, grafiek.chartValue(serie, punt));
        } else if (TableSink *tabel = dataViews().tabel) {
            const GridData &cellen = tabel->gridData(bron->Rg - 1);
            const int kolom = (bron->Kg - 1) * 2 + 3;
            const qint32 laatste = qMin<qint32>(Hoofdmodule::AantalRijen, cellen.rows() - 1);
            const QString lijnEenheid = grafiek.GrafiekEenheid(serie - 2);
            // The factor of the last unit met: a file changes its unit seldom.
            std::optional<QString> eenheid;
            double factor = 1;
            for (qint32 nummer = 1; nummer <= laatste; ++nummer) {
                const QString tekst = cellen.textMatrix(nummer, kolom);
                switch (ReadingOf(tekst, bron->Rg)) {
                case CellReading::None:
                    break;
                case CellReading::OverRange:
                    // An over-range reading is checked as 9999, so it opens a high episode for any
                    // high limit below that.
                    waarde(nummer, 9999);
                    break;
                case CellReading::Number:
                    // An empty eenheid differs from every cell, so the first number always
                    // computes its factor.
                    if (const QString cel = cellen.textMatrix(nummer, kolom + 1); cel != eenheid) {
                        eenheid = cel;
                        factor = OmrekenFactor(lijnEenheid, cel);
                    }
                    // Values are converted to the line's chart unit before the comparison, so the
                    // limits apply in that unit.
                    waarde(nummer, OmrekenenMetFactor(tekst.trimmed(), factor));
                    break;
                }
            }
        }
        // The counts print even if an episode is still open; that episode gets no recovery line.
        AfdrukkenAlarmTelling(hoog, laag, serie, *bron);
    }
};

} // namespace

void AfdrukkenAlarmRapport(const PrintableGraph &grafiek, PrintDevice &printer)
{
    InstellenStandaardLettertype(printer);
    printer.setCurrentX(PrintLinks + 10);
    printer.setCurrentY(printer.currentY() + printer.textHeight(QStringLiteral(" ")));
    printer.print(Taaltekst(224));
    printer.endLine();
    printer.endLine();

    // Each limit in use gets a bold label at 10 mm in from PrintLinks and its value at 40 mm.
    const auto grens = [&printer](int tekst, double waarde) {
        Vet(printer, true);
        printer.setCurrentX(PrintLinks + 10);
        printer.print(Taaltekst(tekst) + QLatin1Char(':'));
        printer.setCurrentX(PrintLinks + 40);
        Vet(printer, false);
        printer.print(Getal(waarde));
        printer.endLine();
    };
    if (grafiek.AlarmHoog())
        grens(221, grafiek.AlarmHoogWaarde());
    if (grafiek.AlarmLaag())
        grens(222, grafiek.AlarmLaagWaarde());
    printer.endLine();
    Vet(printer, false);

    Rapport rapport{grafiek, printer};
    for (int serie = EersteLijn; serie <= LaatsteLijn; ++serie)
        rapport.Lijn(serie);
}

void CopyGrafiek(const PrintableGraph &grafiek, QSize grootte)
{
    QImage beeld(grootte, QImage::Format_ARGB32_Premultiplied);
    // The white fill turns whatever the chart leaves unpainted white rather than transparent.
    beeld.fill(Qt::white);
    {
        // The painter ends with its scope, so the picture is finished before it reaches the
        // clipboard. The title is drawn only when there is one, and the legend as the screen shows
        // it.
        QPainter painter(&beeld);
        grafiek.renderChart(painter, QRectF(QPointF(0, 0), QSizeF(grootte)),
                            !grafiek.chartTitle().isEmpty(), grafiek.legendShown());
    }
    // Setting the clipboard cannot fail in a way the system reports.
    QGuiApplication::clipboard()->setImage(beeld);
}

} // namespace Grafiekafdruk
