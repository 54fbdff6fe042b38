/*
 * Prints program windows: either every open graph (each with its alarm report when asked) and
 * every valid instrument table, or one window chosen by the kind its Tag names. Uitvoeren builds
 * the printer, asks for a PDF file name when needed, runs one of the two paths, then ends or
 * discards the document, reports a failure once and stores the settings. The flag runBezig is set
 * for the length of the printing. While it is set, dialog prints are refused and direct prints
 * wait in a queue that WachtendeAfdrukken empties after the run. AfdrukkenMetDialoog keeps one
 * dialog per main window, while PrintDirect loads the settings through a dialog that is never
 * shown.
 */
#include "printing/printrun.h"

#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/tablesink.h"
#include "core/windowsettings.h"
#include "instruments/terminal.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/printdevice.h"
#include "printing/graphprint.h"
#include "printing/pageengine.h"
#include "printing/printablegraph.h"
#include "printing/printdialog.h"
#include "printing/tableprint.h"
#include "support/language.h"
#include "support/utilities.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <memory>

namespace Printerkode {

PrintRunHooks &printRunHooks()
{
    // Function-local static: one hooks object for the whole program, made on the first call.
    static PrintRunHooks hooks;
    return hooks;
}

namespace {

// Set and cleared only by RunVlag inside Uitvoeren; AfdrukkenMetDialoog, PrintDirect and
// WachtendeAfdrukken read it.
bool runBezig = false;
// Direct prints asked while a run was printing, in the order asked.
QList<QPointer<QWidget>> wachtend;

QString SoortVan(const QWidget *venster)
{
    // First five characters of the Tag, lower-cased: "Grafiek3" gives "grafi". A null window gives
    // an empty string, which matches no kind.
    return venster ? venster->property("Tag").toString().left(5).toLower() : QString();
}

const PrintableGraph *OpenGrafiek(int nummer)
{
    const auto &grafiek = printDialogHooks().grafiek;
    const PrintableGraph *g = grafiek ? grafiek(nummer) : nullptr;
    // A graph counts only when its own index equals the number asked, so a hook that returns
    // another graph yields null.
    return g && g->GrafiekIndex() == nummer ? g : nullptr;
}

// The graph behind a graph window: the window itself when it is one, else the graph that
// carries its number.
const PrintableGraph *GrafiekVan(const QWidget *venster, int nummer)
{
    if (const auto *g = dynamic_cast<const PrintableGraph *>(venster))
        return g;
    return OpenGrafiek(nummer);
}

bool MetAlarm(const PrintableGraph &grafiek)
{
    // The alarm report needs both the global setting and a high or low alarm on the graph.
    return PrintAlarmRapport && (grafiek.AlarmHoog() || grafiek.AlarmLaag());
}

void GrafiekMetHoofding(PrintDevice &printer, const PrintableGraph &grafiek, int nummer)
{
    // The header is named "grafiek" plus the number, for example "grafiek2".
    const AfTePrintenVenster venster{QStringLiteral("grafiek%1").arg(nummer), &grafiek};
    AfdrukkenVensterHoofding(venster, printer, nummer);
    AfdrukkenGrafiek(printer, grafiek);
}

void AlarmRapportMetHoofding(PrintDevice &printer, const PrintableGraph &grafiek, int nummer)
{
    const AfTePrintenVenster venster{QStringLiteral("grafiek%1").arg(nummer), &grafiek};
    AfdrukkenVensterHoofding(venster, printer, nummer);
    Grafiekafdruk::AfdrukkenAlarmRapport(grafiek, printer);
}

void TabelMetHoofding(PrintDevice &printer, TableSink &tabel, int slot, bool selectie)
{
    // The header uses the one-based slot; PrintTabel takes a zero-based index, hence slot - 1.
    AfdrukkenVensterHoofding({QStringLiteral("tabel"), nullptr}, printer, slot);
    PrintTabel(printer, tabel, slot - 1, selectie);
}

bool TabelZichtbaar(const TableSink *tabel)
{
    // A table that is not a widget counts as hidden, so "All" then prints no tables.
    const auto *venster = dynamic_cast<const QWidget *>(tabel);
    return venster && venster->isVisible();
}

// The window's picture on a page of its own, at its size on the screen or shrunk to fit.
void AfdrukkenVensterBeeld(PrintDevice &printer, QWidget &venster)
{
    // A zero size would divide by zero in the scale below.
    if (venster.width() <= 0 || venster.height() <= 0)
        return;
    // Logical dpi turns pixels into millimetres; qMax guards against a zero dpi. At 96 dpi, one
    // pixel is 25.4 / 96 ≈ 0.265 mm, so an 800-pixel window is about 211.7 mm wide.
    const double mmPerPixelX = 25.4 / qMax(1, venster.logicalDpiX());
    const double mmPerPixelY = 25.4 / qMax(1, venster.logicalDpiY());
    const QSizeF natuurlijk(venster.width() * mmPerPixelX, venster.height() * mmPerPixelY);
    const QSizeF pagina = printer.pageSize();
    // The factor is capped at 1, so the picture shrinks but never grows. A 211.7 mm window on a
    // 190 mm page gets a factor of about 0.897.
    const double factor = qMin(1.0, qMin(pagina.width() / natuurlijk.width(),
                                         pagina.height() / natuurlijk.height()));
    const QRectF plaats(QPointF(0, 0), natuurlijk * factor);
    // The lambda checks through the QPointer that the window still exists when it draws; if not,
    // it draws nothing.
    QPointer<QWidget> doel = &venster;
    printer.drawPicture(plaats, [doel](QPainter &painter, const QRectF &rect) {
        if (!doel)
            return;
        painter.translate(rect.topLeft());
        painter.scale(rect.width() / doel->width(), rect.height() / doel->height());
        doel->render(&painter, QPoint(), QRegion(),
                     QWidget::DrawChildren | QWidget::DrawWindowBackground);
    });
}

Afloop AllesAfdrukken(PrintDevice &printer)
{
    // Both lists are gathered before the progress window opens, so its total is known; each entry
    // is checked again when its turn comes.
    TableSink *tabel = dataViews().tabel;
    const bool tabellen = tabel && TabelZichtbaar(tabel);
    QList<int> grafieken, toestellen;
    for (int i = 1; i <= MaxGrafieken; ++i)
        if (OpenGrafiek(i))
            grafieken << i;
    if (tabellen)
        for (int j = 1; j <= MaxToestellen; ++j)
            if (ToestelGeldig(j))
                toestellen << j;

    // One step per graph and per table: 3 graphs and 2 tables give 5 steps.
    ToonVoortgang(0, int(grafieken.size() + toestellen.size()), 0, Taaltekst(356));
    int gedaan = 0;
    // Reports the current step and moves on; gives false once the user aborted in the progress
    // window.
    const auto volgende = [&] {
        bool afgebroken = false;
        StapVoortgang(gedaan++, &afgebroken);
        return !afgebroken;
    };
    for (int i : grafieken) {
        if (!volgende())
            return Afloop::Afgebroken;
        const PrintableGraph *grafiek = OpenGrafiek(i);
        if (!grafiek)
            continue; // closed while the progress window was served
        GrafiekMetHoofding(printer, *grafiek, i);
        // Every graph gets a page of its own, and its alarm report the page after it.
        printer.newPage();
        if (MetAlarm(*grafiek)) {
            AlarmRapportMetHoofding(printer, *grafiek, i);
            printer.newPage();
        }
        // Checked after each window, so a run stops at the first device failure.
        if (printer.failed())
            return Afloop::Mislukt;
    }
    for (int j : toestellen) {
        if (!volgende())
            return Afloop::Afgebroken;
        // The table view may have gone, or the instrument turned invalid, while progress was
        // served; the step still counts.
        if (!dataViews().tabel || !ToestelGeldig(j))
            continue;
        // "All" prints every table whole, whatever the selection.
        TabelMetHoofding(printer, *dataViews().tabel, j, false);
        printer.newPage();
        if (printer.failed())
            return Afloop::Mislukt;
    }
    // The last step passes no abort flag, so it cannot be aborted.
    StapVoortgang(gedaan, nullptr);
    return Afloop::Klaar;
}

Afloop VensterAfdrukken(PrintDevice &printer, QWidget *venster)
{
    // Two steps, starting at 1; only the graph branch steps again.
    ToonVoortgang(0, 2, 1, Taaltekst(356));
    const QString soort = SoortVan(venster);
    // The number is read from the window chosen, not from the one asked for earlier.
    const int n = venster ? VensterSoort(venster->property("Tag").toString()) : 0;
    if (soort == QLatin1String("metin")) {
        AfdrukkenVensterBeeld(printer, *venster);
    } else if (soort == QLatin1String("tabel")) {
        if (TableSink *tabel = dataViews().tabel) {
            // Tab() is zero-based; a negative value means no tab, and nothing is printed.
            const int t = tabel->Tab();
            if (t >= 0)
                TabelMetHoofding(printer, *tabel, t + 1, PrintEnkelSelectie);
        }
    } else if (soort == QLatin1String("termi")) {
        if (const auto *terminal = qobject_cast<const frmTerminal *>(venster)) {
            AfdrukkenVensterHoofding({QStringLiteral("terminal"), nullptr}, printer, 1);
            // The terminal writes its text itself, wrapping lines through the callback it is
            // given.
            terminal->PrintTerminalTekst(printer, &AfdrukkenTekstTerugloop);
        }
    } else if (soort == QLatin1String("grafi")) {
        if (const PrintableGraph *grafiek = GrafiekVan(venster, n)) {
            GrafiekMetHoofding(printer, *grafiek, n);
            bool afgebroken = false;
            // The abort check falls between the graph and its alarm report, so the graph is
            // already on the page.
            StapVoortgang(2, &afgebroken);
            if (afgebroken)
                return Afloop::Afgebroken;
            printer.newPage();
            if (MetAlarm(*grafiek))
                AlarmRapportMetHoofding(printer, *grafiek, n);
        }
    }
    // An unknown kind prints nothing and still returns Klaar.
    return printer.failed() ? Afloop::Mislukt : Afloop::Klaar;
}

QString Basisnaam()
{
    const QString naam = QFileInfo(Hoofdmodule::Meetbestandsnaam).completeBaseName();
    // "meting.v2.dat" gives "meting.v2"; a missing name gives "Untitled".
    return naam.isEmpty() ? QStringLiteral("Untitled") : naam;
}

QString DataFolder() { return Hoofdmodule::DataMap.isEmpty() ? QDir::homePath() : Hoofdmodule::DataMap; }

// Clears the flag on every way out of Uitvoeren after it is made.
struct RunVlag {
    RunVlag() { runBezig = true; }
    ~RunVlag() { runBezig = false; }
};

// Prints with the settings the dialog has read: the printer chosen, the file asked for when it
// is the PDF file, the windows, and then the end of the document, the stored settings and the
// one message a failure gives.
void Uitvoeren(bool alles, QWidget *venster, bool direct, QWidget *ouder)
{
    // Setting 2 means landscape; any other value means portrait.
    const auto orientatie = PrintOrientatie == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    std::unique_ptr<QPrinter> qprinter = MaakPrinter(PrintToestel, orientatie);
    QString bestand;
    // Only PDF output needs a file name. Direct prints take a time-stamped name without asking;
    // dialog prints propose the base name in the data folder.
    if (qprinter->outputFormat() == QPrinter::PdfFormat) {
        if (direct) {
            bestand = DirectPdfBestand();
        } else {
            bestand = DialogProvider::current().saveFileName(
                ouder, VerwijderAmpersand(Taaltekst(106), QString()),
                QDir(DataFolder()).absoluteFilePath(Basisnaam() + QStringLiteral(".pdf")),
                Taaltekst(508) + QStringLiteral(" (*.pdf)"), QStringLiteral("pdf"));
            if (bestand.isEmpty())
                return; // nothing printed, nothing stored
        }
        qprinter->setOutputFileName(bestand);
    }

    // The flag covers the printing only, not the save dialog above it.
    RunVlag vlag;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrinterDevice printer(*qprinter);
    InstellenPrinter(printer);
    const Afloop afloop = alles ? AllesAfdrukken(printer) : VensterAfdrukken(printer, venster);
    SluitVoortgang();
    // Success needs a run that did not fail, a device that did not fail, and a document that ends
    // well. An aborted run still ends its document.
    bool gelukt = afloop != Afloop::Mislukt && !printer.failed();
    if (gelukt)
        gelukt = printer.endDoc();
    if (!gelukt)
        printer.killDoc();
    // A failed PDF file is deleted, so no partial file stays.
    if (!gelukt && !bestand.isEmpty())
        QFile::remove(bestand);
    QApplication::restoreOverrideCursor();

    if (!gelukt) {
        QString melding = Taaltekst(550);
        // Every '#' in text 550 becomes the device's failure text.
        melding.replace(QLatin1Char('#'), printer.failure());
        DialogProvider::current().messageBox(ouder, melding, MsgBox::Exclamation,
                                             VerwijderAmpersand(Taaltekst(106), QString()));
        return;
    }
    // Only a complete run stores its settings; an aborted one keeps its document but stores
    // nothing.
    if (afloop == Afloop::Klaar)
        BewarenPrinterinstellingen(QStringLiteral("Printer"));
    // The hook receives a function that builds the message, not the text itself, and only when the
    // file exists.
    if (!bestand.isEmpty() && QFileInfo::exists(bestand) && printRunHooks().statusMelding) {
        printRunHooks().statusMelding([bestand] {
            return Taaltekst(551).replace(QLatin1Char('#'), QDir::toNativeSeparators(bestand));
        });
    }
}

void WachtendeAfdrukken()
{
    // Windows closed while they waited read as null and are skipped; each PrintDirect call also
    // empties the queue itself.
    while (!wachtend.isEmpty() && !runBezig) {
        QPointer<QWidget> venster = wachtend.takeFirst();
        if (venster)
            PrintDirect(venster);
    }
}

} // namespace

Afloop AfdrukkenVensters(PrintDevice &printer, bool alles, QWidget *venster)
{
    // The same two paths, for a caller that brings its own device.
    return alles ? AllesAfdrukken(printer) : VensterAfdrukken(printer, venster);
}

void AfdrukkenGrafiek(PrintDevice &printer, const PrintableGraph &grafiek)
{
    constexpr float MinimaleHoogte = 60;
    // The graph takes 75% of the remaining height in landscape and 65% in portrait.
    const float f = PrintOrientatie == 2 ? 0.75f : 0.65f;
    float y = float(printer.currentY());
    // A new page comes when less than 60 units remain, but not while y is still at or above
    // RompBoven.
    if (PrintOnder - y < MinimaleHoogte && y > RompBoven) {
        printer.newPage();
        AfdrukkenPaginaHoofding(printer);
        y = float(printer.currentY());
    }
    float x = PrintLinks + 5;
    // Inset 5 from the left and 10 below y. With PrintLinks 20 and PrintRechts 200, x is 25 and
    // the width is 170.
    float boven = y + 10;
    Grafiekafdruk::PrintGrafiek(grafiek, printer, x, boven, PrintRechts - PrintLinks - 10,
                                (PrintOnder - y) * f, false);
}

bool RunBezig() { return runBezig; }

QString DirectPdfBestand()
{
    // The name is the base name, a dash and the time to the second, placed in the data folder.
    const QString tijd = Clock::current().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QDir(DataFolder()).absoluteFilePath(Basisnaam() + QLatin1Char('-') + tijd
                                               + QStringLiteral(".pdf"));
}

void AfdrukkenMetDialoog(QWidget *hoofdvenster)
{
    // Refused outright during a run: nothing is queued.
    if (runBezig)
        return;
    // One dialog for the main window's life, hidden between prints: after Print what the user
    // typed in it or chose stays, also when the print did not finish; after Cancel it loads the
    // stored settings again. Without a main window it lasts one print.
    static QPointer<formPrint> bewaard;
    std::unique_ptr<formPrint> eenmalig;
    // A new dialog is made when there is none yet or the main window has changed.
    if (hoofdvenster && (!bewaard || bewaard->parentWidget() != hoofdvenster))
        bewaard = new formPrint(hoofdvenster);
    if (!hoofdvenster)
        eenmalig = std::make_unique<formPrint>();
    formPrint &dialoog = hoofdvenster ? *bewaard : *eenmalig;
    dialoog.PrintDirekt = false;
    if (dialoog.TonenEnWachten()) {
        // With "All" no window is passed; a chosen window that has since closed reads as null, and
        // nothing is printed.
        QWidget *venster = PrintAlles ? nullptr : dialoog.tePrintenVenster.data();
        if (PrintAlles || venster)
            Uitvoeren(PrintAlles, venster, false, hoofdvenster);
    }
    // Prints the direct requests that came in during this run.
    WachtendeAfdrukken();
}

void PrintDirect(QWidget *venster)
{
    if (!venster)
        return;
    if (runBezig) {
        // Queued, to be printed once the running print ends.
        wachtend << venster;
        return;
    }
    QWidget *ouder = venster->window();
    {
        // A dialog that is never shown: its load steps run so that a direct print uses the stored
        // settings, and it is destroyed before printing starts.
        formPrint dialoog(ouder);
        dialoog.PrintDirekt = true;
        dialoog.tePrintenVenster = venster;
        dialoog.Form_Load();
        dialoog.UitlezenPrinterinstellingen();
    }
    Uitvoeren(false, venster, true, ouder);
    WachtendeAfdrukken();
}

} // namespace Printerkode
