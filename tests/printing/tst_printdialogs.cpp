#include "core/conversions.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/tablesink.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/printdevice.h"
#include "platform/registry.h"
#include "printing/pagesetupdialog.h"
#include "printing/printablegraph.h"
#include "printing/printdialog.h"
#include "support/language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "fakegraph.h"
#include "testkit/testhome.h"

using namespace Printerkode;
using namespace Hoofdmodule;

namespace {

// The registry section that every printer setting in these tests is read from and written to.
const QString Sectie = QStringLiteral("Printer");

// A graph window as far as the print dialog asks: its number and its limit lines.
class AlarmGraph : public QWidget, public FakeGraph {
public:
    // Copies the number and the two limit flags into the FakeGraph fields the dialog reads, and
    // sets a "grafiekN" Tag property; caption() returns the window title, which the dialog shows
    // in the "Current window (...)" label.
    AlarmGraph(qint16 number, bool hoog, bool laag)
    {
        index = number;
        high = hoog;
        low = laag;
        setProperty("Tag", QStringLiteral("grafiek%1").arg(number));
    }
    QString caption() const override { return windowTitle(); }
};

// The table window as far as the print dialog asks: the tab on show and each grid's
// selected rows.
class SelectionTable : public QWidget, public TableSink {
public:
    // Only Tab() and Geselecteerd() return test data; the other overrides are empty so the dialog
    // can call them without effect.
    SelectionTable() { setProperty("Tag", QStringLiteral("tabel")); }
    GridData &gridData(int) override { return m_data; }
    void StelTabelIn(bool) override {}
    void WisTabelGegevens(int) override {}
    void beginFileLoad() override {}
    void endFileLoad() override {}
    void fillFromFileLine(int, QStringView, qsizetype &, QStringView) override {}
    void InstellenZichtbaarheidTabel() override {}
    void redraw() override {}
    int Tab() const override { return shownTab; }
    // The row argument is ignored, and QMap::value gives 0 for a grid with no entry, so only grids
    // put into selected report a selection.
    qint32 Geselecteerd(int tab, qint32) const override { return selected.value(tab); }

    int shownTab = 0;
    // Filled by a test before Form_Load; each value is the selected-row count returned for that
    // grid.
    QMap<int, qint32> selected; // grid -> selected rows

private:
    GridData m_data;
};

QByteArray registryBytes()
{
    QFile file(Registry::filePath(RegisterNaam));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// A PDF printer whose printable area is 203.2 x 287 mm upright.
void marginPrinter(QPrinter &printer, QPageLayout::Orientation orientation)
{
    // A4 is 210 x 297 mm; the margins take 2 x 3.4 off the width and 2 x 5 off the height, leaving
    // 203.2 x 287 mm upright. For landscape the margins are swapped, so the printable area turns
    // to 287 x 203.2 mm.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    const bool upright = orientation == QPageLayout::Portrait;
    printer.setPageMargins(upright ? QMarginsF(3.4, 5, 3.4, 5) : QMarginsF(5, 3.4, 5, 3.4),
                           QPageLayout::Millimeter);
}

void typeInto(MargeVeld *veld, const QString &text)
{
    // Selecting first makes the typed keys replace the field's text instead of adding to it.
    veld->Tekstveld()->selectAll();
    QTest::keyClicks(veld->Tekstveld(), text);
}

void pressEnter(QWidget *widget) { QTest::keyClick(widget, Qt::Key_Return); }

} // namespace

// Each slot runs between init and cleanup; a name with a _data twin runs once per row of that
// table.
class TestPrintDialogs : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The C locale makes the expected texts use a decimal point; tests that switch to nl_NL
        // rely on this reset.
        QLocale::setDefault(QLocale::c());
        // With the file removed, each test starts with no "Printer" section, so any value a test
        // does not write comes from the dialog's defaults.
        QFile::remove(Registry::filePath(RegisterNaam));
        qint16 taal = 0;
        // Language 0 gives the English texts the tests compare against, such as "Print ..." and
        // "Paper size: ".
        LaadTaal(taal);
        printDialogHooks() = {};
        printDialogHooks().printers = [] {
            return QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                               QStringLiteral("Gamma")};
        };
        printDialogHooks().standaardPrinter = [] { return QStringLiteral("Beta"); };
        dataViews().activeWindow = nullptr;
        // Nonzero on purpose: defaultsWithoutPrinterSection expects Form_Load to replace them with
        // 0 when the section is missing.
        MargeBoven = MargeOnder = MargeLinks = MargeRechts = 10;
        PrintLettertype = QStringLiteral("Arial");
        PrintCursief = false;
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void defaultsWithoutPrinterSection()
    {
        formPrint dialog;
        dialog.Form_Load();
        QCOMPARE(PrintLettertype, QStringLiteral("Arial"));
        QVERIFY(!PrintCursief);
        QVERIFY(dialog.TextOperator->text().isEmpty());
        QVERIFY(dialog.TextBedrijf->text().isEmpty());
        QVERIFY(dialog.TextAfdeling->text().isEmpty());
        QVERIFY(dialog.TextNota->toPlainText().isEmpty());
        QVERIFY(dialog.OptionAlles->isChecked());
        QVERIFY(dialog.OptionOrientatie[0]->isChecked());
        QCOMPARE(dialog.ComboPrinter->currentText(), QStringLiteral("Beta"));
        // The margins went in at 10 and come out at 0, so Form_Load reads them from the empty
        // section instead of keeping the old globals.
        QCOMPARE(MargeBoven, 0.f);
        QCOMPARE(MargeOnder, 0.f);
        QCOMPARE(MargeLinks, 0.f);
        QCOMPARE(MargeRechts, 0.f);
        QVERIFY(!dialog.CheckAlarmRapport->isChecked());
        // Nothing has been changed since loading, so Save settings starts disabled.
        QVERIFY(!dialog.CommandSaveSettings->isEnabled());
        QCOMPARE(dialog.SSTab->currentIndex(), 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Print ..."));
    }

    void printerList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<int>("selected");
        // The combo lists the three hook printers and then "PDF file" at index 3. With no stored
        // Device, the hook's default printer is chosen if it is listed, else the PDF entry; a
        // stored index past the printers (7 of 3) falls back to 0, while 3 keeps the PDF entry.
        QTest::newRow("default printer") << "" << "Gamma" << 2;
        QTest::newRow("no default printer: PDF") << "" << "" << 3;
        QTest::newRow("unknown default printer: PDF") << "" << "Delta" << 3;
        QTest::newRow("7 of 3 printers: first") << "7" << "Beta" << 0;
        QTest::newRow("PDF keeps its place") << "3" << "Beta" << 3;
        QTest::newRow("stored printer") << "2" << "Beta" << 2;
    }
    void printerList()
    {
        QFETCH(QString, stored);
        QFETCH(QString, standard);
        QFETCH(int, selected);
        printDialogHooks().standaardPrinter = [standard] { return standard; };
        if (!stored.isEmpty())
            Registry::write(RegisterNaam, Sectie, QStringLiteral("Device"), stored);
        formPrint dialog;
        dialog.Form_Load();
        QCOMPARE(dialog.ComboPrinter->count(), 4);
        QCOMPARE(dialog.ComboPrinter->itemText(3), QStringLiteral("PDF file"));
        QCOMPARE(dialog.ComboPrinter->currentIndex(), selected);
        // PrintToestel ends up holding the same index as the combo.
        QCOMPARE(PrintToestel, selected);
    }

    void decimalCommaRoundTrip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("written");
        // Margins are written in the current locale's notation: "12,5" under nl_NL, "12.5" under
        // en_US.
        QTest::newRow("comma") << "nl_NL" << "12,5";
        QTest::newRow("point") << "en_US" << "12.5";
    }
    void decimalCommaRoundTrip()
    {
        QFETCH(QString, locale);
        QFETCH(QString, written);
        QLocale::setDefault(QLocale(locale));
        // Loading first sets every other printer global from the empty section, so the save below
        // writes defined values.
        LadenPrinterinstellingen(Sectie);
        MargeBoven = 12.5f;
        MargeLinks = 7.25f;
        BewarenPrinterinstellingen(Sectie);
        QCOMPARE(Registry::read(RegisterNaam, Sectie, QStringLiteral("Offset top")), written);
        // Read back in the other notation too.
        QLocale::setDefault(QLocale::c());
        MargeBoven = MargeLinks = 0;
        LadenPrinterinstellingen(Sectie);
        QCOMPARE(MargeBoven, 12.5f);
        QCOMPARE(MargeLinks, 7.25f);
    }

    void orientation_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("landscape");
        // Only a stored "2" means landscape; "1", "3" and "0" all load as portrait, and
        // PrintOrientatie is then 1 or 2.
        QTest::newRow("1") << "1" << false;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("3") << "3" << false;
        QTest::newRow("0") << "0" << false;
    }
    void orientation()
    {
        QFETCH(QString, stored);
        QFETCH(bool, landscape);
        Registry::write(RegisterNaam, Sectie, QStringLiteral("Orientation"), stored);
        formPrint dialog;
        dialog.Form_Load();
        QCOMPARE(PrintOrientatie, landscape ? 2 : 1);
        QCOMPARE(dialog.OptionOrientatie[1]->isChecked(), landscape);
        const QPixmap before = dialog.ImageOrientation->pixmap();
        // The orientation picture is wider than tall exactly when landscape is chosen.
        QCOMPARE(before.width() > before.height(), landscape);
        // The other choice turns the icon and enables Save settings.
        dialog.OptionOrientatie[landscape ? 0 : 1]->click();
        const QPixmap after = dialog.ImageOrientation->pixmap();
        QCOMPARE(after.width() > after.height(), !landscape);
        QVERIFY(dialog.CommandSaveSettings->isEnabled());
        // Copies the dialog's choices into the globals, so PrintOrientatie follows the option that
        // was just clicked.
        dialog.UitlezenPrinterinstellingen();
        QCOMPARE(PrintOrientatie, landscape ? 1 : 2);
    }

    void paperNames_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("name");
        // WeergavePapierSoort maps a paper code to its display name; 0 and codes beyond the table,
        // such as 42 and 256, give "User-defined".
        QTest::newRow("9") << 9 << "A4, 210 x 297 mm";
        QTest::newRow("1") << 1 << "Letter, 8 1/2 x 11 in.";
        QTest::newRow("28") << 28 << "Envelope C5, 162 x 229 mm";
        QTest::newRow("41") << 41 << "German Legal Fanfold, 8 1/2 x 13 in.";
        QTest::newRow("0") << 0 << "User-defined";
        QTest::newRow("42") << 42 << "User-defined";
        QTest::newRow("256") << 256 << "User-defined";
    }
    void paperNames()
    {
        QFETCH(int, size);
        QFETCH(QString, name);
        QCOMPARE(WeergavePapierSoort(size), name);
    }

    void paperLabelFollowsThePrinter()
    {
        formPrint dialog;
        dialog.Form_Load();
        dialog.ComboPrinter->setCurrentIndex(3);
        // The handler is called directly after setting the index, and the label is then compared
        // with the paper of a PDF printer built by MaakPrinter for the same index 3.
        dialog.ComboPrinter_Click();
        const std::unique_ptr<QPrinter> pdf = MaakPrinter(3, QPageLayout::Portrait);
        QCOMPARE(dialog.LabelPapier->text(),
                 QStringLiteral("Paper size: ") + WeergavePapierSoort(PapierSoort(*pdf)));
        QVERIFY(dialog.CommandSaveSettings->isEnabled());
    }

    void saveButtonFollowsChanges_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("operator") << 0;
        QTest::newRow("note") << 1;
        QTest::newRow("current window") << 2;
        QTest::newRow("alarm report") << 3;
    }
    void saveButtonFollowsChanges()
    {
        QFETCH(int, change);
        QWidget active;
        // An active window has to exist, otherwise the "Current window" option is disabled and
        // case 2 could not click it.
        dataViews().activeWindow = [&active] { return &active; };
        formPrint dialog;
        dialog.Form_Load();
        QVERIFY(!dialog.CommandSaveSettings->isEnabled());
        switch (change) {
        case 0: QTest::keyClicks(dialog.TextOperator, QStringLiteral("Jan")); break;
        case 1: dialog.TextNota->setPlainText(QStringLiteral("x")); break;
        case 2: dialog.OptionActiefVenster->click(); break;
        // Each case makes a single change through a different control; any one of them must enable
        // Save settings.
        default: dialog.CheckAlarmRapport->setChecked(true); break;
        }
        QVERIFY(dialog.CommandSaveSettings->isEnabled());
        dialog.CommandSaveSettings->click();
        // Saving clears the changed state, so the button is disabled again.
        QVERIFY(!dialog.CommandSaveSettings->isEnabled());
    }

    void alarmReportEnabling_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("high");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("enabled");
        // The alarm report box is enabled only if a graph to be printed has a high or a low limit,
        // both for the current window and when printing all.
        QTest::newRow("current, high limit") << false << true << false << true;
        QTest::newRow("current, low limit") << false << false << true << true;
        QTest::newRow("current, no limits") << false << false << false << false;
        QTest::newRow("all, a graph with a limit") << true << true << false << true;
        QTest::newRow("all, no limits") << true << false << false << false;
    }
    void alarmReportEnabling()
    {
        QFETCH(bool, all);
        QFETCH(bool, high);
        QFETCH(bool, low);
        QFETCH(bool, enabled);
        AlarmGraph graph(5, high, low);
        graph.setWindowTitle(QStringLiteral("Oven"));
        dataViews().activeWindow = [&graph]() -> QWidget * { return &graph; };
        printDialogHooks().grafiek = [&graph](int g) -> const PrintableGraph * {
            return g == 5 ? &graph : nullptr;
        };
        Registry::write(RegisterNaam, Sectie, QStringLiteral("Print All"),
                        BooleanTekst(all));
        formPrint dialog;
        dialog.Form_Load();
        QCOMPARE(dialog.OptionActiefVenster->text(), QStringLiteral("Current window (Oven)"));
        QCOMPARE(dialog.OptionAlles->isChecked(), all);
        QCOMPARE(dialog.CheckAlarmRapport->isEnabled(), enabled);
        // The graph is taken as the window to print only when "Current window" is chosen.
        if (!all)
            QCOMPARE(dialog.tePrintenVenster.data(), &graph);
        // Cleared before the graph goes out of scope, so no later code is handed its address
        // through the lambda.
        dataViews().activeWindow = nullptr;
    }

    void selectionNeedsTheTable()
    {
        formPrint dialog;
        dialog.Form_Load();
        // No table is set in dataViews(), so the selection box stays disabled even after "Current
        // window" is chosen.
        QVERIFY(!dialog.CheckEnkelSelectie->isEnabled());
        dialog.OptionActiefVenster->click();
        QVERIFY(!dialog.CheckEnkelSelectie->isEnabled());
    }

    void selectionEnabling_data()
    {
        QTest::addColumn<bool>("current");   // "Current window" chosen, the table active
        QTest::addColumn<bool>("visible");   // the table window is shown
        QTest::addColumn<int>("shownTab");
        QTest::addColumn<int>("selectedGrid");
        QTest::addColumn<bool>("enabled");
        // With "Current window" and the table active, only a selection in the tab on show counts.
        // With "Print all" and the table shown, a selection counts in grid 1 but not in grid 4,
        // and nothing counts while the table is hidden.
        QTest::newRow("current, shown tab has a selection") << true << true << 1 << 1 << true;
        QTest::newRow("current, another tab has it") << true << true << 0 << 1 << false;
        QTest::newRow("all, a valid slot's grid") << false << true << 0 << 1 << true;
        QTest::newRow("all, an invalid slot's grid") << false << true << 0 << 4 << false;
        QTest::newRow("all, table hidden") << false << false << 0 << 1 << false;
    }
    void selectionEnabling()
    {
        QFETCH(bool, current);
        QFETCH(bool, visible);
        QFETCH(int, shownTab);
        QFETCH(int, selectedGrid);
        QFETCH(bool, enabled);
        // Only slot 2 is set up, as a T512 with one channel; the reset before and after keeps
        // other tests from seeing it.
        ResetToestellen();
        Toestel[2].Type = "T512";
        Toestel[2].Idno = 2;
        Toestel[2].Kanalen = 1;
        SelectionTable table;
        table.shownTab = shownTab;
        table.selected[selectedGrid] = 3;
        if (visible)
            table.show();
        dataViews().tabel = &table;
        dataViews().activeWindow = [&table]() -> QWidget * { return &table; };
        Registry::write(RegisterNaam, Sectie, QStringLiteral("Print All"),
                        BooleanTekst(!current));
        formPrint dialog;
        dialog.Form_Load();
        QCOMPARE(dialog.CheckEnkelSelectie->isEnabled(), enabled);
        // Both views are cleared before the table goes out of scope.
        dataViews().tabel = nullptr;
        dataViews().activeWindow = nullptr;
        ResetToestellen();
    }

    void fontThenCancel()
    {
        Registry::write(RegisterNaam, Sectie, QStringLiteral("Fontname"),
                        QStringLiteral("DejaVu Sans"));
        Registry::write(RegisterNaam, Sectie, QStringLiteral("Note"), QStringLiteral("kept"));
        // Taken before the dialog loads, so the last check proves Cancel wrote nothing to the
        // registry.
        const QByteArray before = registryBytes();
        ScriptedDialogProvider provider;
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setItalic(true);
        chosen.setPointSize(20);
        // The provider answers the dialog's font requests in order: the first click gets this
        // font, the second gets no font, as if the font dialog were cancelled.
        provider.answerFont(chosen);
        provider.answerFont(std::nullopt);
        formPrint dialog;
        dialog.Form_Load();
        QCOMPARE(PrintLettertype, QStringLiteral("DejaVu Sans"));
        dialog.CommandPrinterFont->click();
        QCOMPARE(provider.requests().last().title, QStringLiteral("Change Font"));
        QCOMPARE(PrintLettertype, QStringLiteral("DejaVu Serif"));
        QVERIFY(PrintCursief);
        QCOMPARE(dialog.LabelTonenLettertype->text(), QStringLiteral("DejaVu Serif"));
        // The label names the chosen family but is always drawn at 8 points, not the 20 points
        // that were chosen.
        QCOMPARE(dialog.LabelTonenLettertype->font().pointSizeF(), 8.0);
        QVERIFY(dialog.CommandSaveSettings->isEnabled());
        // A cancelled font dialog changes nothing.
        dialog.CommandPrinterFont->click();
        QCOMPARE(PrintLettertype, QStringLiteral("DejaVu Serif"));
        dialog.TextOperator->setText(QStringLiteral("not kept"));
        // Cancel restores the font settings loaded by Form_Load, discards the typed operator, and
        // sets Gesloten but not Geprint.
        dialog.CancelButton->click();
        QCOMPARE(PrintLettertype, QStringLiteral("DejaVu Sans"));
        QVERIFY(!PrintCursief);
        QVERIFY(dialog.Gesloten);
        QVERIFY(!dialog.Geprint);
        QCOMPARE(registryBytes(), before);
    }

    void fontFallback_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QString>("result");
        const QStringList all{"DejaVu Sans", "Liberation Sans", "Arial", "Zeta"};
        // GeldigLettertype keeps the name if it is in the list, else tries Arial, then Liberation
        // Sans, then DejaVu Sans. An empty list keeps the name unchanged.
        QTest::newRow("installed") << "Zeta" << all << "Zeta";
        QTest::newRow("Arial first") << "Nope" << all << "Arial";
        QTest::newRow("then Liberation Sans")
            << "Nope" << QStringList{"DejaVu Sans", "Liberation Sans"} << "Liberation Sans";
        QTest::newRow("then DejaVu Sans") << "" << QStringList{"Zeta", "DejaVu Sans"}
                                          << "DejaVu Sans";
        QTest::newRow("no fonts keep the name") << "Nope" << QStringList{} << "Nope";
    }
    void fontFallback()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, fonts);
        QFETCH(QString, result);
        QCOMPARE(GeldigLettertype(name, fonts), result);
    }

    void fontFallbackElseDefault()
    {
        // With a non-empty list that holds none of the fallbacks, the application's default font
        // family is returned.
        QCOMPARE(GeldigLettertype(QStringLiteral("Nope"), {QStringLiteral("Zeta")}),
                 QApplication::font().family());
    }

    void missingFontIsReplacedWhenRead()
    {
        Registry::write(RegisterNaam, Sectie, QStringLiteral("Fontname"),
                        QStringLiteral("No Such Font"));
        Registry::write(RegisterNaam, Sectie, QStringLiteral("Fontitalic"),
                        QStringLiteral("True"));
        formPrint dialog;
        dialog.Form_Load();
        dialog.UitlezenPrinterinstellingen();
        // The stored name is swapped for the same fallback GeldigLettertype picks from the
        // installed families.
        QCOMPARE(PrintLettertype, GeldigLettertype(QStringLiteral("No Such Font"),
                                                   QFontDatabase::families()));
        QVERIFY(PrintLettertype != QStringLiteral("No Such Font"));
        // The stored "True" for italic does not survive once the font has been replaced.
        QVERIFY(!PrintCursief);
    }

    void currentWindowNeedsAnActiveChild_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active child") << true;
        QTest::newRow("none") << false;
    }
    void currentWindowNeedsAnActiveChild()
    {
        QFETCH(bool, active);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Table"));
        if (active)
            dataViews().activeWindow = [&window] { return &window; };
        // "Print All" is stored as false, yet without an active window the dialog falls back to
        // printing all and leaves the window to print empty.
        Registry::write(RegisterNaam, Sectie, QStringLiteral("Print All"), QStringLiteral("False"));
        formPrint dialog;
        dialog.Form_Load();
        QCOMPARE(dialog.OptionActiefVenster->isEnabled(), active);
        QCOMPARE(dialog.OptionActiefVenster->isChecked(), active);
        QCOMPARE(dialog.OptionAlles->isChecked(), !active);
        QCOMPARE(dialog.tePrintenVenster.data(), active ? &window : nullptr);
        // The window title is added in brackets only when there is an active window.
        QCOMPARE(dialog.OptionActiefVenster->text(),
                 active ? QStringLiteral("Current window (Table)") : QStringLiteral("Current window"));
    }

    void saveStoresTheFourteenValues()
    {
        QWidget active;
        dataViews().activeWindow = [&active] { return &active; };
        formPrint dialog;
        dialog.Form_Load();
        dialog.TextOperator->setText(QStringLiteral("Jan"));
        dialog.TextNota->setPlainText(QStringLiteral("line"));
        dialog.OptionOrientatie[1]->click();
        dialog.OptionActiefVenster->click();
        dialog.CommandSaveSettings->click();
        auto stored = [](const char *key) {
            return Registry::read(RegisterNaam, Sectie, QLatin1String(key));
        };
        // Device "1" is Beta, the hook's default printer; "Offset top" is "0" because Form_Load
        // read the margins from an empty section.
        QCOMPARE(stored("Operator"), QStringLiteral("Jan"));
        QCOMPARE(stored("Note"), QStringLiteral("line"));
        QCOMPARE(stored("Orientation"), QStringLiteral("2"));
        QCOMPARE(stored("Print All"), QStringLiteral("False"));
        QCOMPARE(stored("Device"), QStringLiteral("1"));
        QCOMPARE(stored("Alarm report"), QStringLiteral("False"));
        QCOMPARE(stored("Offset top"), QStringLiteral("0"));
        QCOMPARE(stored("Fontitalic"), QStringLiteral("False"));
    }

    // --- The page-margin dialog ---------------------------------------------------------

    void marginLimits_data()
    {
        // Each margin may be at most one third of the printable extent it runs along. Upright, top
        // and bottom run along the 287 mm height, giving 95.67 mm (957 tenths), and left and right
        // along 203.2 mm, giving 67.73 mm (677 tenths); in landscape the two swap.
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }
    void marginLimits()
    {
        QFETCH(bool, landscape);
        QPrinter printer;
        marginPrinter(printer, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The margin dialog takes its printable area from the device built on the PDF printer.
        PrinterDevice device(printer);
        formPaginaSetup dialog(device);
        MargeVeld *tall = landscape ? dialog.TextLeft : dialog.TextTop;
        MargeVeld *wide = landscape ? dialog.TextTop : dialog.TextLeft;
        QCOMPARE(qRound(tall->maximum() * 10), 957);
        QCOMPARE(qRound(wide->maximum() * 10), 677);
        QCOMPARE(dialog.LabelSizes->text(),
                 landscape ? QStringLiteral("Values in mm,\nrelative to printable area! = 287.0 x 203.2 mm")
                           : QStringLiteral("Values in mm,\nrelative to printable area! = 203.2 x 287.0 mm"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Page margins"));
        typeInto(tall, QStringLiteral("120"));
        pressEnter(tall);
        // Enter ends the editing: 120 is above the limit, so the field shows the limit rounded to
        // tenths.
        QCOMPARE(tall->text(), QStringLiteral("95.7"));
        dialog.OKButton_Click();
        // The stored value is the unrounded float third of 287 mm, not the 95.7 shown in the
        // field.
        QCOMPARE(landscape ? MargeLinks : MargeBoven, 287.f * 0.33333334f);
    }

    void marginTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("stored");
        // Input ending at or above the limit stores that limit; negatives and letters become 0. A
        // comma is read as a decimal mark even under the C locale, and values are rounded to
        // tenths, so 12,34 gives 12.3 and 7.25 gives 7.3.
        QTest::newRow("12") << "12" << "12.0" << 12.f;
        QTest::newRow("above the limit") << "120" << "95.7" << 287.f * 0.33333334f;
        QTest::newRow("negative") << "-3" << "0.0" << 0.f;
        QTest::newRow("letters") << "abc" << "0.0" << 0.f;
        QTest::newRow("decimal comma") << "12,34" << "12.3" << 12.3f;
        QTest::newRow("decimal point") << "7.25" << "7.3" << 7.3f;
    }
    void marginTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(float, stored);
        QPrinter printer;
        marginPrinter(printer, QPageLayout::Portrait);
        PrinterDevice device(printer);
        formPaginaSetup dialog(device);
        dialog.show();
        // The window has to be exposed before focus changes take effect, since leaving the field
        // is what ends the editing.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.TextBottom->setFocus();
        typeInto(dialog.TextBottom, typed);
        // Nothing is rewritten while typing.
        QCOMPARE(dialog.TextBottom->text(), typed);
        // Leaving the field ends the editing.
        dialog.TextRight->setFocus();
        QCOMPARE(dialog.TextBottom->text(), shown);
        dialog.OKButton_Click();
        QVERIFY(!dialog.CancelGeklikt);
        QCOMPARE(MargeOnder, stored);
    }

    void okReadsTextStillBeingTyped()
    {
        QPrinter printer;
        marginPrinter(printer, QPageLayout::Portrait);
        PrinterDevice device(printer);
        formPaginaSetup dialog(device);
        typeInto(dialog.TextLeft, QStringLiteral("12"));
        // OK picks up text still being typed, without the field losing focus first.
        dialog.OKButton->click();
        QCOMPARE(MargeLinks, 12.f);
    }

    void spinnerStepsTenths()
    {
        MargeRechts = 5;
        QPrinter printer;
        marginPrinter(printer, QPageLayout::Portrait);
        PrinterDevice device(printer);
        formPaginaSetup dialog(device);
        QCOMPARE(dialog.TextRight->text(), QStringLiteral("5.0"));
        // Each step changes the value by 0.1 mm, and the field shows one decimal.
        dialog.TextRight->stepUp();
        QCOMPARE(dialog.TextRight->text(), QStringLiteral("5.1"));
        dialog.TextRight->stepDown();
        dialog.TextRight->stepDown();
        QCOMPARE(dialog.TextRight->text(), QStringLiteral("4.9"));
        dialog.OKButton_Click();
        QCOMPARE(MargeRechts, 4.9f);
    }

    void storedMarginAboveTheLimit()
    {
        QPrinter printer;
        marginPrinter(printer, QPageLayout::Portrait);
        PrinterDevice device(printer);
        {
            // A stored value above the limit is shown clamped, but Cancel leaves the global at
            // 120.
            MargeBoven = 120;
            formPaginaSetup dialog(device);
            QCOMPARE(dialog.TextTop->text(), QStringLiteral("95.7"));
            dialog.CancelButton_Click();
            QVERIFY(dialog.CancelGeklikt);
            QCOMPARE(MargeBoven, 120.f);
        }
        formPaginaSetup dialog(device);
        dialog.OKButton_Click();
        // A new dialog with the same stored 120 stores the clamped limit as soon as OK is pressed.
        QCOMPARE(MargeBoven, 287.f * 0.33333334f);
    }

    void marginsInTheLocaleNotation()
    {
        QLocale::setDefault(QLocale(QStringLiteral("nl_NL")));
        MargeBoven = 12.5f;
        QPrinter printer;
        marginPrinter(printer, QPageLayout::Portrait);
        PrinterDevice device(printer);
        formPaginaSetup dialog(device);
        // Both the field and the size label use the decimal comma of nl_NL, and the spinner keeps
        // that notation.
        QCOMPARE(dialog.TextTop->text(), QStringLiteral("12,5"));
        QVERIFY(dialog.LabelSizes->text().endsWith(QStringLiteral("203,2 x 287,0 mm")));
        dialog.TextTop->stepUp();
        QCOMPARE(dialog.TextTop->text(), QStringLiteral("12,6"));
    }

    void frameCloseIsCancel_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("frame") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("Cancel") << 2;
        QTest::newRow("OK") << 3;
    }
    void frameCloseIsCancel()
    {
        QFETCH(int, how);
        MargeBoven = 20;
        QPrinter printer;
        marginPrinter(printer, QPageLayout::Portrait);
        PrinterDevice device(printer);
        // The zero-delay timer fires inside the modal loop started by TonenEnWachten, so the
        // dialog found among the top-level widgets is the one being shown. It types 30 and then
        // ends the dialog one of four ways.
        QTimer::singleShot(0, this, [how] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<formPaginaSetup *>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                dialog->TextTop->Tekstveld()->setText(QStringLiteral("30"));
                if (how == 0)
                    dialog->close();
                else if (how == 1)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    (how == 2 ? dialog->CancelButton : dialog->OKButton)->click();
            }
        });
        const bool ok = formPaginaSetup::TonenEnWachten(device, nullptr);
        // Only OK returns true and keeps the 30; closing the frame, Escape and Cancel all return
        // false and leave the margin at 20.
        QCOMPARE(ok, how == 3);
        QCOMPARE(MargeBoven, how == 3 ? 30.f : 20.f);
    }

    void printDialogShownAndWaited()
    {
        QTimer::singleShot(0, this, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<formPrint *>(w); dialog && dialog->isVisible())
                    dialog->OKButton->click();
        });
        formPrint dialog;
        // TonenEnWachten returns true after OK and hides the dialog; PrintAlles is set because
        // "Print all" is the default with no stored section.
        QVERIFY(dialog.TonenEnWachten());
        QVERIFY(!dialog.isVisible());
        QVERIFY(PrintAlles);
    }

    // The dialog is made once and shown again for every print: each time it names the paper
    // of the chosen printer, as it did the first time.
    void paperShownEveryTime()
    {
        formPrint dialog;
        // Index 1 is Beta, the default printer from the hooks, so the label should name Beta's
        // paper each time.
        const std::unique_ptr<QPrinter> beta = MaakPrinter(1, QPageLayout::Portrait);
        const QString paper = QStringLiteral("Paper size: ") + WeergavePapierSoort(PapierSoort(*beta));
        for (int time = 1; time <= 2; ++time) {
            QString shown;
            QTimer::singleShot(0, this, [&shown] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<formPrint *>(w); d && d->isVisible()) {
                        shown = d->LabelPapier->text();
                        d->CancelButton->click();
                    }
            });
            // Cancel makes TonenEnWachten return false; the loop shows the same dialog object a
            // second time.
            QVERIFY(!dialog.TonenEnWachten());
            QVERIFY2(shown == paper, qPrintable(QStringLiteral("time %1: \"%2\"").arg(time).arg(shown)));
        }
    }

    void pictures()
    {
        const QString dir = pictureFolder();
        // Screenshots are saved for languages 0 and 2, one per tab for each of the three tabs, and
        // then one of the margin dialog.
        for (qint16 taal : {qint16(0), qint16(2)}) {
            LaadTaal(taal);
            formPrint dialog;
            dialog.Form_Load();
            // Resizing to the size hint gives the pictures the dialog's natural size.
            dialog.resize(dialog.sizeHint());
            dialog.show();
            for (int tab = 0; tab < 3; ++tab) {
                dialog.SSTab->setCurrentIndex(tab);
                QVERIFY(dialog.grab().save(
                    QStringLiteral("%1/print-%2-tab%3.png").arg(dir).arg(taal).arg(tab)));
            }
        }
        QPrinter printer;
        marginPrinter(printer, QPageLayout::Portrait);
        PrinterDevice device(printer);
        formPaginaSetup dialog(device);
        dialog.show();
        QVERIFY(dialog.grab().save(dir + QStringLiteral("/margins.png")));
    }
};

QTEST_MAIN(TestPrintDialogs)
#include "tst_printdialogs.moc"
