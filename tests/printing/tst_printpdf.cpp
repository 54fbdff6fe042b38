/*
 * Drives the print dialog end to end and checks the PDF files it writes using the pdfinfo,
 * pdftotext and pdftoppm tools. Each test's init empties the registry file, fixes the font, points
 * the data folder and data file name into a temporary folder, hides the machine's printers through
 * printDialogHooks, collects status texts through printRunHooks and fills a shown table with three
 * rows; cleanup undoes the hooks and frees the windows. A test queues the save dialog's answer in
 * m_dialogs and arms answerPrintDialog before calling AfdrukkenMetDialoog, which returns only when
 * the run is over. The file, the registry and the status texts are inspected afterwards.
 */
#include "printwindows.h"

#include "core/shared.h"
#include "instruments/terminal.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "printing/pageengine.h"
#include "printing/printdialog.h"
#include "printing/printrun.h"
#include "support/language.h"
#include "views/rack.h"
#include "views/table.h"
#include "testkit/testhome.h"
#include "testkit/tooloutput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Printerkode;
using namespace Hoofdmodule;

namespace {

// Reads the number after "Pages:" in pdfinfo's output. It gives -1 when the output holds no such
// line, as for a missing or broken file, so a compare against a real count then fails.
int pages(const QString &pdf)
{
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(toolOutput(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QByteArray registryBytes()
{
    QFile file(Registry::filePath(RegisterNaam));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Answers the print dialog as soon as it is shown: clicks the button `choose` names.
void answerPrintDialog(std::function<QPushButton *(formPrint &)> choose)
{
    // Polls every 10 ms rather than firing once, because the dialog only appears after
    // AfdrukkenMetDialoog is entered, and that happens after this function has returned. The timer
    // has no parent and deletes itself once it has clicked.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, choose] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<formPrint *>(w);
            // A formPrint that exists but is not shown yet is skipped until it is visible.
            if (dialog && dialog->isVisible()) {
                // Stops before the click, so the chosen button is pressed once only, even if the
                // click keeps the event loop busy.
                timer->stop();
                timer->deleteLater();
                choose(*dialog)->click();
                return;
            }
        }
    });
    timer->start(10);
}

// The chooser most tests pass to answerPrintDialog: it presses OK.
QPushButton *print(formPrint &dialog) { return dialog.OKButton; }

} // namespace

// Printing to PDF files from the print dialog and by direct print, with the real table and
// terminal windows; the graphs are stand-ins that fill their chart with a colour.
class TestPrintPdf : public QObject {
    Q_OBJECT
    TestHome home;

    // Holds the data folder, the data file name and every PDF of the test object. It is removed
    // together with the object, so it is shared by all data rows.
    QTemporaryDir m_dir;
    // Graph windows are made on demand by graph(n) and rebuilt in each init.
    std::unique_ptr<PrintWindows> m_windows;
    std::unique_ptr<frmTabel> m_table;
    // Answers file and message dialogs from a script and records each request, so tests can check
    // what was asked and which messages appeared.
    std::unique_ptr<ScriptedDialogProvider> m_dialogs;
    // Every status text the run reported, in order, as collected by the hook set in init.
    QStringList m_status;

private slots:
    void initTestCase()
    {
        // Index 0 makes the message compared in unwritablePathGivesOneMessage the English one.
        qint16 english = 0;
        LaadTaal(english);
    }
    void init()
    {
        // Starting with no registry file means each test sees only what StandaardPrintInstellingen
        // and the test itself write.
        QFile::remove(Registry::filePath(RegisterNaam));
        // The same font whatever else the machine has installed.
        Registry::write(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Fontname"),
                        QStringLiteral("DejaVu Sans"));
        StandaardPrintInstellingen();
        PrintEnkelSelectie = false;
        // These two values feed the file dialog's proposal (run.pdf) and the names direct print
        // gives its files.
        DataMap = m_dir.path();
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("run.csv"));
        // PDFs from an earlier data row or test would otherwise be counted by the folder listings
        // below.
        for (const QString &f : QDir(m_dir.path()).entryList({"*.pdf"}))
            QFile::remove(m_dir.filePath(f));
        // Only the PDF file: the printers of the machine play no part.
        printDialogHooks().printers = [] { return QStringList(); };
        printDialogHooks().standaardPrinter = [] { return QString(); };
        m_status.clear();
        // The text arrives as a function; here it is called at once and the result kept.
        printRunHooks().statusMelding = [this](const std::function<QString()> &text) {
            m_status << text();
        };
        m_dialogs = std::make_unique<ScriptedDialogProvider>();

        m_windows = std::make_unique<PrintWindows>();
        // Slots 2 and 5 get channel CH1 with value 21.5 and unit C. The table rows checked in
        // allWindows show this value and unit.
        for (int slot : {2, 5}) {
            Toestel[slot].Kanalen = 2;
            Toestel[slot].Kanaal[1].Naam = QStringLiteral("CH1");
            Toestel[slot].Kanaal[1].Waarde = QStringLiteral("21.5");
            Toestel[slot].Kanaal[1].Eenheid = QStringLiteral("C");
        }
        m_table = std::make_unique<frmTabel>();
        m_table->StelTabelIn(true);
        // AantalRijen and MeetTijdstip are set before each VulTabellenAan call, so the table gets
        // three rows whose times are one second apart; the third row's time is searched for in the
        // PDF.
        for (int row = 1; row <= 3; ++row) {
            AantalRijen = row;
            MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(10, 0, row));
            m_table->VulTabellenAan(QString());
        }
        // The table is shown because emptyRunWritesNoFile hides it to leave nothing to print.
        m_table->show();
        dataViews().tabel = m_table.get();
    }
    void cleanup()
    {
        // The global pointer is cleared before the table is freed, so nothing can reach a deleted
        // window through it.
        dataViews().tabel = nullptr;
        m_table.reset();
        m_windows.reset();
        m_dialogs.reset();
        printRunHooks().statusMelding = nullptr;
        // Puts every print dialog hook back to its default for the next test.
        printDialogHooks() = {};
    }

    // Orientation values as written to the registry, paired with the A4 size pdfinfo must report;
    // landscape swaps width and height.
    void allWindows_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("pageSize");
        QTest::newRow("portrait") << "1" << "595 x 842 pts (A4)";
        QTest::newRow("landscape") << "2" << "842 x 595 pts (A4)";
    }
    void allWindows()
    {
        QFETCH(QString, orientation);
        QFETCH(QString, pageSize);
        Registry::write(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Orientation"),
                        orientation);
        Registry::write(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Offset left"),
                        QStringLiteral("15"));
        Registry::write(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Operator"),
                        QStringLiteral("Jan"));
        // Graph 1 keeps its defaults, and graph 3 gets a title, a chart title, a legend and a
        // limit line. With the two table pages this gives four pages.
        m_windows->graph(1);
        GraphWindow &kiln = m_windows->graph(3);
        kiln.title = QStringLiteral("Kiln");
        kiln.chartTitleText = QStringLiteral("Kiln temperatures");
        kiln.legend = true;
        kiln.high = true;
        kiln.legends[2] = QStringLiteral("High limit");
        kiln.lines[1] = {2, 1};
        kiln.legends[3] = QStringLiteral("C CH1");
        const QString pdf = m_dir.filePath(QStringLiteral("all.pdf"));
        // The save dialog returns this path; the proposal it was opened with is checked below.
        m_dialogs->answerFile(pdf);
        answerPrintDialog(print);
        AfdrukkenMetDialoog(nullptr);

        // The file was asked for in the data folder under the data file's name.
        QCOMPARE(m_dialogs->requests().size(), 1);
        QCOMPARE(m_dialogs->requests()[0].kind, QStringLiteral("save"));
        // The proposal is the data file's name with .pdf, in the data folder: run.csv becomes
        // run.pdf.
        QCOMPARE(m_dialogs->requests()[0].text, m_dir.filePath(QStringLiteral("run.pdf")));
        QCOMPARE(pages(pdf), 4);
        const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
        // pdfinfo pads the label to a fixed column, so those spaces are part of the match.
        QVERIFY2(info.contains(QStringLiteral("Page size:       ") + pageSize), qPrintable(info));

        const QStringList text = toolOutput(QStringLiteral("pdftotext"), {"-layout", pdf, "-"})
                                     .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(text.size(), 4);
        // The order is graphs by number, then the two tables.
        const QStringList expected{"Graph:\\s+g1", "Graph:\\s+Kiln", "Table:\\s+Oven",
                                   "Table:\\s+Press"};
        for (int page = 0; page < 4; ++page) {
            QVERIFY2(text[page].contains(QRegularExpression(expected[page])),
                     qPrintable(text[page]));
            QVERIFY(text[page].contains(QRegularExpression(QStringLiteral("Operator:\\s+Jan"))));
            // The text tool may split a long name where the glyphs stand apart, so spaces are
            // not compared (the temporary folder's name is random).
            QString firstText = text[page].trimmed();
            firstText.remove(QRegularExpression(QStringLiteral("[ \t]")));
            // Every page starts with the data file's path written with native separators.
            QVERIFY2(firstText.startsWith(QDir::toNativeSeparators(Meetbestandsnaam)),
                     qPrintable(Meetbestandsnaam + QStringLiteral("\n") + text[page]));
        }
        QVERIFY(text[1].contains(QStringLiteral("Kiln temperatures")));
        QVERIFY(text[1].contains(QStringLiteral("High limit")));
        QVERIFY(text[1].contains(QStringLiteral("Oven: C CH1")));
        // Third table row: time, value and unit of CH1, in columns.
        QVERIFY(text[2].contains(QRegularExpression(QStringLiteral("10:00:03\\s+21.5\\s+C"))));

        // The page title stands where PrintLinks puts it, on the paper with Qt's border.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Qt's default left margin in millimetres. The first word must start at this margin plus
        // the 15 mm Offset left written above.
        const double border = printer.pageLayout().paintRect(QPageLayout::Millimeter).left();
        const QString bbox = toolOutput(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
        // The first word on page 1 with its box; -bbox gives coordinates in points.
        const auto word = QRegularExpression(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"))
                              .match(bbox);
        QVERIFY2(word.hasMatch(), qPrintable(bbox.left(500)));
        QCOMPARE(word.captured(3), Meetbestandsnaam);
        // Converts points to millimetres: 25.4 mm per inch over 72 points per inch, so 120 pt
        // gives about 42.3 mm.
        const double x = word.captured(1).toDouble() * 25.4 / 72;
        QVERIFY2(qAbs(x - (border + 15)) < 0.5, qPrintable(QString::number(x)));

        // The run stored the settings it printed with.
        QCOMPARE(Registry::read(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Device")),
                 QStringLiteral("0"));
        // The run writes Device and Orientation back, and the orientation must be the one this
        // data row set.
        QCOMPARE(Registry::read(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Orientation")),
                 orientation);

        // Pictures of the pages to look at (pdftoppm).
        const QString pictures = pictureFolder();
        toolOutput(QStringLiteral("pdftoppm"),
            {"-png", "-r", "50", pdf, pictures + QStringLiteral("/print-all-") + orientation});
    }

    void emptyRunWritesNoFile()
    {
        // With the table hidden and no graph made there is nothing to print.
        m_table->hide();
        const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
        m_dialogs->answerFile(pdf);
        answerPrintDialog(print);
        AfdrukkenMetDialoog(nullptr);
        QVERIFY(!QFile::exists(pdf));
        // No message either: an empty run is not treated as a failure.
        QVERIFY(m_dialogs->messageTexts().isEmpty());
        // Printing nothing is still a completed run.
        QCOMPARE(Registry::read(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Print All")),
                 QStringLiteral("True"));
    }

    // With 0 the print dialog's Cancel is pressed; with 1 OK is pressed and the save dialog
    // returns an empty path.
    void cancelKeepsTheSettings_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("dialog Cancel") << 0;
        QTest::newRow("file dialog Cancel") << 1;
    }
    void cancelKeepsTheSettings()
    {
        QFETCH(int, how);
        Registry::write(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Operator"),
                        QStringLiteral("Jan"));
        // The snapshot is taken after Operator is written, so only changes the run makes count.
        const QByteArray before = registryBytes();
        m_windows->graph(1);
        answerPrintDialog([how](formPrint &dialog) {
            // The operator field is edited before the button is pressed, so a run that stored its
            // settings would change the registry bytes.
            dialog.TextOperator->setText(QStringLiteral("Piet"));
            return how == 0 ? dialog.CancelButton : dialog.OKButton;
        });
        // An empty answer is how the scripted save dialog is cancelled. With how set to 0 it is
        // never reached.
        m_dialogs->answerFile(QString());
        AfdrukkenMetDialoog(nullptr);
        QCOMPARE(registryBytes(), before);
        QVERIFY(QDir(m_dir.path()).entryList({"*.pdf"}).isEmpty());
    }

    // A path inside a folder that does not exist. The run must give exactly one message with the
    // fixed English opening, store no settings and leave no run in progress.
    void unwritablePathGivesOneMessage()
    {
        // Two printable pages, yet only one message may appear.
        m_windows->graph(1);
        m_windows->graph(3);
        const QByteArray before = registryBytes();
        m_dialogs->answerFile(m_dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
        answerPrintDialog(print);
        AfdrukkenMetDialoog(nullptr);
        QCOMPARE(m_dialogs->messageTexts().size(), 1);
        QVERIFY2(m_dialogs->messageTexts()[0].startsWith(QStringLiteral("The printout could not be made: ")),
                 qPrintable(m_dialogs->messageTexts()[0]));
        QCOMPARE(registryBytes(), before);
        QVERIFY(!RunBezig());
    }

    // Ninety lines fill more than one page, so the text must flow onto a second page with every
    // line kept, in order.
    void terminalText()
    {
        frmTerminal terminal;
        terminal.Form_Load();
        QStringList lines;
        for (int i = 1; i <= 90; ++i)
            lines << QStringLiteral("#%1 reply %2").arg(i, 3, 10, QLatin1Char('0')).arg(i * 7);
        terminal.ToevoegenTextBox(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), 0);
        // With Print All set to False only the active window is printed, and this hook names the
        // terminal as that window.
        dataViews().activeWindow = [&terminal] { return &terminal; };
        Registry::write(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Print All"),
                        QStringLiteral("False"));
        const QString pdf = m_dir.filePath(QStringLiteral("terminal.pdf"));
        m_dialogs->answerFile(pdf);
        answerPrintDialog(print);
        AfdrukkenMetDialoog(nullptr);

        const QString text = toolOutput(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
        QVERIFY(pages(pdf) >= 2);
        QVERIFY(text.contains(QStringLiteral("Terminal window")));
        qsizetype at = -1;
        // Each line must appear after the one before it, which catches lines lost or reordered at
        // a page break.
        for (const QString &line : lines) {
            const qsizetype next = text.indexOf(line);
            QVERIFY2(next > at, qPrintable(line));
            at = next;
        }
    }

    void rackPicture()
    {
        // A rack window prints as one page holding only its picture.
        FormRack rack(2);
        rack.resize(500, 300);
        rack.show();
        rack.LaadVensterTitel();
        rack.FormInstellenControls();
        dataViews().activeWindow = [&rack] { return &rack; };
        Registry::write(RegisterNaam, QStringLiteral("Printer"), QStringLiteral("Print All"),
                        QStringLiteral("False"));
        const QString pdf = m_dir.filePath(QStringLiteral("rack.pdf"));
        m_dialogs->answerFile(pdf);
        answerPrintDialog(print);
        AfdrukkenMetDialoog(nullptr);
        QCOMPARE(pages(pdf), 1);
        // No heading block: the page holds only the window's picture.
        QVERIFY(!toolOutput(QStringLiteral("pdftotext"), {pdf, "-"}).contains(QStringLiteral("Operator")));
        const QString pictures = pictureFolder();
        toolOutput(QStringLiteral("pdftoppm"), {"-png", "-r", "50", pdf, pictures + QStringLiteral("/print-rack")});
    }

    // Direct print writes straight to a file named from the data file and the clock (eight digits,
    // a dash, six digits) with no dialog. It reports the full path once in the status texts.
    void directPrint()
    {
        Clock::current(); // the real clock names the file
        m_windows->graph(3);
        PrintDirect(m_windows->graph(3).window());
        const QStringList files = QDir(m_dir.path()).entryList({"run-*.pdf"});
        QCOMPARE(files.size(), 1);
        QVERIFY2(files[0].contains(QRegularExpression(QStringLiteral("^run-\\d{8}-\\d{6}\\.pdf$"))),
                 qPrintable(files[0]));
        // No file dialog: the status bar names the file.
        QVERIFY(m_dialogs->requests().isEmpty());
        QCOMPARE(m_status, QStringList{"Printed to " + QDir::toNativeSeparators(m_dir.filePath(files[0]))});
        QCOMPARE(pages(m_dir.filePath(files[0])), 1);
    }

    // A direct print asked for while a dialog run is drawing must not write during the run. It
    // writes its one-page file only after the run has finished.
    void directPrintDuringARunWaits()
    {
        QStringList writtenInTheRun;
        // Acts only while RunBezig is true, that is during the dialog run, and lists the folder
        // right after asking for the direct print.
        m_windows->graph(1).whileDrawn = [this, &writtenInTheRun] {
            if (!RunBezig())
                return;
            PrintDirect(&m_windows->graph(3));
            writtenInTheRun = QDir(m_dir.path()).entryList({"run-*.pdf"});
        };
        m_windows->graph(3);
        const QString pdf = m_dir.filePath(QStringLiteral("all.pdf"));
        m_dialogs->answerFile(pdf);
        answerPrintDialog(print);
        AfdrukkenMetDialoog(nullptr);
        QCOMPARE(pages(pdf), 4);
        // Nothing was written while the run lasted.
        QVERIFY(writtenInTheRun.isEmpty());
        // After the run, the waiting direct print has written its single file.
        const QStringList direct = QDir(m_dir.path()).entryList({"run-*.pdf"});
        QCOMPARE(direct.size(), 1);
        QCOMPARE(pages(m_dir.filePath(direct[0])), 1);
        QVERIFY(!RunBezig());
    }
};

QTEST_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
