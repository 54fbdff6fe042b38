/*
 * Lays out printed pages on a PrintDevice from the shared print settings and margins.
 * InstellenPrinter must run first: it sets the orientation, clamps the stored margins, works out
 * the print area PrintLinks/PrintRechts/PrintBoven/PrintOnder and resets RompBoven to -1.
 * AfdrukkenPaginaHoofding prints the title, the date and a frame, and records in RompBoven where
 * the page body starts. ControlePaginaEinde uses that mark to start a new page and repeat the
 * heading. AfdrukkenTekstTerugloop wraps text word by word inside two x limits and checks for a
 * page end at each line break. AfdrukkenVensterHoofding builds a window's full heading block on
 * top of these.
 */
#include "printing/pageengine.h"

#include "core/shared.h"
#include "core/slots.h"
#include "instruments/transport.h"
#include "platform/clock.h"
#include "platform/datetimetext.h"
#include "platform/printdevice.h"
#include "printing/printablegraph.h"
#include "support/language.h"

#include <QTime>

namespace Printerkode {

namespace {

// Shrinks two opposite margins in proportion so that the page keeps a body of at least
// MinimaleRomp between them (all of the page when it is smaller than that).
void RuimteHouden(float pagina, float &eerste, float &tweede)
{
    // For example, with a page of 100, a minimum body of 20 and margins 60 and 60: toegestaan is
    // 80, samen is 120, the factor is 2/3 and the margins become 40 and 40, which leaves a body of
    // 20.
    const float toegestaan = qMax(0.0f, pagina - MinimaleRomp);
    const float samen = eerste + tweede;
    if (samen <= toegestaan)
        return;
    // The check on samen keeps the division away from zero.
    const float factor = samen > 0 ? toegestaan / samen : 0.0f;
    eerste *= factor;
    tweede *= factor;
}

bool IsBreekteken(QChar c)
{
    // Besides blanks and punctuation, the opening characters < [ ( { ' " and the slashes also end
    // a word. The wrapper prints them glued to the word that follows.
    static const QString breektekens = QStringLiteral(" .,!?-;:/\\<[({'\"");
    return breektekens.contains(c);
}

bool IsStuurteken(QChar c)
{
    // These end a word just as break characters do. In the wrapper, only \r, \n and \f start a new
    // line, \t prints a blank, and the rest print nothing.
    return c == u'\r' || c == u'\n' || c == u'\t' || c == u'\b' || c == u'\f' || c == u'\0';
}

} // namespace

// Keeps waarde within 0..maximum: a negative value gives 0 and a value above maximum gives
// maximum.
float Begrenzen(float waarde, float maximum)
{
    if (waarde < 0)
        return 0;
    if (waarde > maximum)
        return maximum;
    return waarde;
}

// Writes the results back into the stored margins. Each top or bottom margin is held to at most
// half the page height, each side margin to half the width, and negative margins become 0.
void BegrenzenMarges(const PrintDevice &printer)
{
    const QSizeF pagina = printer.pageSize();
    const float hoogte = float(pagina.height());
    const float breedte = float(pagina.width());
    MargeBoven = Begrenzen(MargeBoven, hoogte / 2);
    MargeOnder = Begrenzen(MargeOnder, hoogte / 2);
    MargeLinks = Begrenzen(MargeLinks, breedte / 2);
    MargeRechts = Begrenzen(MargeRechts, breedte / 2);
}

void InstellenPrinter(PrintDevice &printer)
{
    // Only PrintOrientatie 2 prints landscape; every other value prints portrait.
    printer.setOrientation(PrintOrientatie == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setForeColor(Qt::black);
    printer.setDrawWidth(1);
    BegrenzenMarges(printer);

    // Each margin may take half the page, so two of them together can leave no body at all;
    // the stored margins stay as the user set them, only this printout gets the room.
    const QSizeF pagina = printer.pageSize();
    float links = MargeLinks, rechts = MargeRechts, boven = MargeBoven, onder = MargeOnder;
    RuimteHouden(float(pagina.width()), links, rechts);
    RuimteHouden(float(pagina.height()), boven, onder);
    PrintLinks = links;
    // PrintRechts and PrintOnder are coordinates of the right and bottom edge of the print area,
    // not widths.
    PrintRechts = float(pagina.width()) - rechts;
    PrintBoven = boven;
    PrintOnder = float(pagina.height()) - onder;
    // -1 marks that no page heading is printed yet, so ControlePaginaEinde will start a new page
    // whenever a line does not fit.
    RompBoven = -1;
    printer.setCurrentPos(QPointF(PrintLinks, PrintBoven));
}

bool BestaatLettertype(const PrintDevice &printer, const QString &naam)
{
    // The name must match an installed printer font exactly, including case.
    return printer.fonts().contains(naam, Qt::CaseSensitive);
}

// The heading font: the chosen family and slant, bold, at 10 points, in black.
void InstellenStandaardLettertype(PrintDevice &printer)
{
    QFont font(PrintLettertype);
    font.setBold(true);
    font.setItalic(PrintCursief);
    font.setPointSizeF(10);
    font.setStrikeOut(false);
    font.setUnderline(false);
    printer.setFont(font);
    printer.setForeColor(Qt::black);
}

void AfdrukkenPaginaHoofding(PrintDevice &printer)
{
    // The caller's font and colour are saved and restored at the end, so body text goes on in its
    // own style after a page break.
    const QFont font = printer.font();
    const QColor kleur = printer.foreColor();
    InstellenStandaardLettertype(printer);

    const QDateTime nu = Clock::current().now();
    const QString datum = DateTimeText::formatDate(nu.date()) + QStringLiteral(" - ")
                          + nu.time().toString(QStringLiteral("hh:mm"));

    printer.setCurrentPos(QPointF(PrintLinks, PrintBoven));
    printer.print(PaginaTitel);
    // The body starts one and a quarter lines below the top, measured with a blank in the heading
    // font.
    const float y1 = PrintBoven + 1.25f * float(printer.textHeight(QStringLiteral(" ")));
    // The date is right-aligned, so its end meets PrintRechts.
    printer.setCurrentPos(QPointF(PrintRechts - printer.textWidth(datum), PrintBoven));
    printer.print(datum);

    printer.setDrawWidth(3);
    // A frame of width 3 runs from the body top down to PrintOnder.
    printer.drawRect(QRectF(QPointF(PrintLinks, y1), QPointF(PrintRechts, PrintOnder)), Qt::black);
    printer.setDrawWidth(1);

    printer.setCurrentPos(QPointF(PrintLinks, y1));
    // ControlePaginaEinde compares the cursor with this mark to tell whether the body is still
    // empty.
    RompBoven = y1;
    printer.setFont(font);
    printer.setForeColor(kleur);
}

void ControlePaginaEinde(PrintDevice &printer, const QString &tekst)
{
    // The line fits when its bottom stays above PrintOnder.
    if (printer.currentY() + printer.textHeight(tekst) < PrintOnder)
        return;
    // On a body that is still empty a new page would not give more room: the line is
    // placed here, so no page loop can turn out blank pages for ever.
    if (printer.currentY() <= RompBoven)
        return;
    // On the new page the heading repeats, and the cursor is left at the top of the new body.
    printer.newPage();
    AfdrukkenPaginaHoofding(printer);
}

void AfdrukkenTekstTerugloop(PrintDevice &printer, float links, float rechts, QString tekst)
{
    // A CRLF pair becomes a single \r, so it gives one line break and not two.
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    printer.setCurrentX(links);
    QString voorvoegsel;

    const auto nieuweRegel = [&](const QString &maat) {
        printer.endLine();
        ControlePaginaEinde(printer, maat);
        printer.setCurrentX(links);
    };

    while (!tekst.isEmpty()) {
        qsizetype einde = 0;
        // einde stops at the first break or control character; it equals the length when the rest
        // is one word.
        while (einde < tekst.size() && !IsBreekteken(tekst[einde]) && !IsStuurteken(tekst[einde]))
            ++einde;
        QString woord;
        woord.reserve(einde);
        // Characters below a blank are dropped from the word, and the word is then trimmed.
        for (qsizetype i = 0; i < einde; ++i)
            if (tekst[i] >= u' ')
                woord += tekst[i];
        woord = woord.trimmed();
        const bool heeftStop = einde < tekst.size();
        const QChar stop = heeftStop ? tekst[einde] : QChar();

        const QString afTeDrukken = voorvoegsel + woord;
        // A word that does not fit goes to the next line, unless the line is still empty:
        // a word wider than the whole width then stands on its own line. An empty word
        // (between two break characters) needs no room.
        if (!afTeDrukken.isEmpty() && printer.currentX() > links
            && printer.currentX() + printer.textWidth(afTeDrukken) > rechts)
            nieuweRegel(woord);
        // The word is printed even when it overflows an empty line. A prefix held from an opening
        // character goes with it.
        printer.print(afTeDrukken);
        voorvoegsel.clear();

        // Punctuation from the set is printed straight after the word, without being measured, so
        // it can pass rechts. A slash or backslash is held as the prefix of the next word.
        if (heeftStop) {
            if (stop == u' ') {
                printer.print(QStringLiteral(" "));
            } else if (QStringLiteral(".,!?-;:").contains(stop)) {
                printer.print(QString(stop));
            } else if (stop == u'\t') {
                // A tab keeps the words apart as a blank does.
                printer.print(QStringLiteral(" "));
            } else if (stop == u'\r' || stop == u'\n' || stop == u'\f') {
                // A hard line break: the next line is checked for room with the height of a blank.
                nieuweRegel(QStringLiteral(" "));
            } else if (stop >= u' ') {
                // An opening character is printed glued to the next word and measured with it.
                voorvoegsel = stop;
            }
            // The word and its stop character are removed together, so the loop always shrinks the
            // text.
            tekst.remove(0, einde + 1);
        } else {
            tekst.clear();
        }
    }
}

void TekenLijn(PrintDevice &printer, float x, float y, int breedte, float lengte,
               const QColor &kleur)
{
    // The drawing width is restored afterwards. The cursor is left at the line's right end.
    const int bewaard = printer.drawWidth();
    printer.setDrawWidth(breedte);
    printer.drawLine(QPointF(x, y), QPointF(x + lengte, y), kleur);
    printer.setCurrentPos(QPointF(x + lengte, y));
    printer.setDrawWidth(bewaard);
}

void TekenHorizontaleLijn(PrintDevice &printer, int breedte)
{
    // The line spans the full print width at the current height, and the cursor then returns to
    // the left edge.
    TekenLijn(printer, PrintLinks, float(printer.currentY()), breedte, PrintRechts - PrintLinks,
              Qt::black);
    printer.setCurrentX(PrintLinks);
}

QString BepaalPaginaTitel(const AfTePrintenVenster &venster)
{
    // The window plays no part: every page is titled with the measurement file's name.
    Q_UNUSED(venster);
    return Hoofdmodule::Meetbestandsnaam;
}

namespace {

// One line of the heading block: the label in bold at x, the value in regular weight at
// waardeX, then the line is ended.
void HoofdingRegel(PrintDevice &printer, float x, float waardeX, const QString &label,
                   const QString &waarde)
{
    QFont font = printer.font();
    font.setBold(true);
    printer.setFont(font);
    printer.setCurrentX(x);
    printer.print(label);
    // The same font copy, made non-bold, prints the value, so its size and family match the label.
    font.setBold(false);
    printer.setFont(font);
    printer.setCurrentX(waardeX);
    printer.print(waarde);
    printer.endLine();
}

} // namespace

void AfdrukkenVensterHoofding(const AfTePrintenVenster &venster, PrintDevice &printer,
                              int nummer)
{
    // The title must be set before the heading prints, and every page break repeats it.
    PaginaTitel = BepaalPaginaTitel(venster);
    AfdrukkenPaginaHoofding(printer);
    InstellenStandaardLettertype(printer);
    const double regel = printer.textHeight(QStringLiteral(" "));

    // blokBoven lets the right-hand column start at the same height as the left one.
    printer.setCurrentY(printer.currentY() + regel);
    const double blokBoven = printer.currentY();
    const float labelX = PrintLinks + 10, waardeX = PrintLinks + 40;
    HoofdingRegel(printer, labelX, waardeX, Taaltekst(195), PrintOperator);
    HoofdingRegel(printer, labelX, waardeX, Taaltekst(196), PrintBedrijf);
    HoofdingRegel(printer, labelX, waardeX, Taaltekst(197), PrintAfdeling);
    // Two more line ends leave space before the note or the rule.
    printer.endLine();
    printer.endLine();

    // The note is printed only when it has text. It wraps between waardeX and 10 short of
    // PrintRechts and may run over onto new pages.
    if (!PrintNota.isEmpty()) {
        QFont font = printer.font();
        font.setBold(true);
        printer.setFont(font);
        printer.setCurrentX(labelX);
        printer.print(Taaltekst(198));
        font.setBold(false);
        printer.setFont(font);
        AfdrukkenTekstTerugloop(printer, waardeX, PrintRechts - 10, PrintNota);
        printer.setCurrentY(printer.currentY() + 2 * regel);
    }
    TekenHorizontaleLijn(printer, 3);
    // blokOnder is where the body continues once the heading block is done.
    const double blokOnder = printer.currentY();

    // The right column appears only for nummer 1 or more. Its kind is picked from the first five
    // letters of the window's Tag.
    if (nummer >= 1) {
        QString regels[4][2];
        const QString soort = venster.Tag.left(5);
        if (soort == QLatin1String("termi")) {
            regels[0][0] = Taaltekst(265);
        } else if (soort == QLatin1String("tabel") && nummer <= MaxToestellen) {
            const ToestelGegevens &toestel = Toestel[nummer];
            regels[0][0] = Taaltekst(122) + QLatin1Char(':');
            regels[0][1] = toestel.Naam.trimmed();
            regels[1][0] = Taaltekst(199);
            regels[1][1] = toestel.Type.trimmed();
            regels[2][0] = Taaltekst(402) + QLatin1Char(':');
            regels[2][1] = AdresTekst(toestel.Idno);
        } else if (soort == QLatin1String("grafi") && venster.grafiek) {
            const PrintableGraph &grafiek = *venster.grafiek;
            if (grafiek.XYrecorder()) {
                regels[0][0] = Taaltekst(344) + QLatin1Char(':');
                const qint64 seconden = grafiek.RecorderTussentijd();
                // The interval wraps after a day. For example, 90061 seconds leaves 3661, which
                // shows as 01:01:01.
                const QTime tussentijd = QTime(0, 0).addSecs(seconden % 86400);
                regels[1][0] = Taaltekst(126) + QLatin1Char(':');
                regels[1][1] = Taaltekst(134) + QLatin1Char('=')
                               + tussentijd.toString(QStringLiteral("hh:mm:ss"));
            } else {
                regels[0][0] = Taaltekst(121) + QLatin1Char(':');
            }
            regels[0][1] = grafiek.caption().trimmed();
        }
        // All four rows are printed from blokBoven, label at the middle and value 35 further on. A
        // kind that is not recognised gives four empty rows.
        const float midden = PrintLinks + (PrintRechts - PrintLinks) / 2;
        printer.setCurrentY(blokBoven);
        for (const auto &r : regels)
            HoofdingRegel(printer, midden, midden + 35, r[0], r[1]);
    }

    QFont font = printer.font();
    font.setBold(false);
    printer.setFont(font);
    // The cursor returns to the left edge under the rule, whatever the right column printed.
    printer.setCurrentPos(QPointF(PrintLinks, blokOnder));
}

} // namespace Printerkode
