// Graph windows printed to PDF files the way a user gets them: a recorder's full page printed
// by itself, and a graph printed from its pop-up menu. The chart must go onto the page as lines
// and text, at the page's scale: a page of a few hundred kilobytes at most, the axis texts
// readable by a text tool, and no picture of the chart in the file.
#include "graphfixture.h"

#include "core/shared.h"
#include "core/slots.h"
#include "graph/graphwindow.h"
#include "platform/chart.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "printing/printdialog.h"
#include "printing/printrun.h"
#include "testkit/testhome.h"
#include "testkit/tooloutput.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtMath>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

// The pictures the file holds, one line each, as `pdfimages -list` lists them under its two
// heading lines.
QStringList pictures(const QString &pdf)
{
    QStringList lines = toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(2);
}

// The height in points of the first word of the page that is `word`; 0 when there is none.
double wordHeight(const QString &pdf, const QString &word)
{
    const QString boxes = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression box(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = box.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) == word)
            return qMin(m.captured(4).toDouble() - m.captured(2).toDouble(),
                        m.captured(3).toDouble() - m.captured(1).toDouble());
    }
    return 0;
}

} // namespace

class TestGraphPdf : public QObject {
    Q_OBJECT
    TestHome home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        RegisterNaam = QStringLiteral("QLV2-GRAPHPDF");
    }

    void pageOfLinesAndText_data()
    {
        QTest::addColumn<bool>("recorder");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("lines");
        // A recorder sampling every second fills its page and prints it by itself.
        QTest::newRow("recorder page printed by itself") << true << 300 << 4;
        QTest::newRow("graph from its pop-up menu") << false << 600 << 2;
    }
    void pageOfLinesAndText()
    {
        QFETCH(bool, recorder);
        QFETCH(int, points);
        QFETCH(int, lines);

        QTemporaryDir folder;
        DataMap = folder.path();
        Meetbestandsnaam = folder.filePath(QStringLiteral("kiln.csv"));
        ScriptedDialogProvider dialogs;
        GraphFixture f;
        // No printer on the system: the PDF file is the printer, as on the tester's machine.
        // Installed after the fixture, which starts from empty hooks.
        Printerkode::printDialogHooks().printers = [] { return QStringList(); };
        Printerkode::printDialogHooks().standaardPrinter = [] { return QString(); };
        f.configureSlot(1, 4);
        ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0)));
        Clock::install(&clock);
        const auto restore = qScopeGuard([] {
            Clock::install(nullptr);
            graphDirectPrintHook() = nullptr;
        });
        // The main window's wiring: a full recorder page goes to the printer at once.
        graphDirectPrintHook() = [](frmGrafiek &graph) { Printerkode::PrintDirect(&graph); };

        frmGrafiek *w = f.graph(1, [&](GraphSettings &g) {
            g.XYrecorder = recorder;
            g.AfdrukkenRecorder = recorder;
            g.RecorderTussentijd = 1;
            g.MaxGrafiekZichtbaar = qint16(points);
            g.LabelKeuze = 1;
            g.TitelTijdsas = QStringLiteral("Sampled");
            g.TitelWaardenas = QStringLiteral("Temperature");
            g.LegendeKeuze = true;
            g.AlarmHoog = true;
            g.AlarmHoogWaarde = 70;
            for (int k = 1; k <= lines; ++k) {
                g.SchrijfGrafiekLijnRef(k, 1, 1);
                g.SchrijfGrafiekLijnRef(k, 2, qint16(k));
            }
        });
        w->resize(900, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        // Every line its own wave, so no two lines draw the same.
        const auto wave = [](int i, int k) {
            return QString::number(50 + 20 * qSin(i / (7.0 + k)) + 3 * k, 'f', 2);
        };
        // Looked at afresh each time: a QDir keeps the listing it read first.
        const auto pdfs = [&folder] {
            return QDir(folder.path()).entryInfoList({QStringLiteral("*.pdf")});
        };
        if (recorder) {
            for (int i = 0; i < 2 * points && pdfs().isEmpty(); ++i) {
                clock.advance(1000);
                for (int k = 1; k <= lines; ++k)
                    Toestel[1].Kanaal[size_t(k)].Waarde = wave(i, k);
                w->VulGrafiekAan(0);
            }
        } else {
            for (int i = 0; i < points; ++i) {
                QStringList values;
                for (int k = 1; k <= lines; ++k)
                    values << wave(i, k);
                f.record(values);
                w->VulGrafiekAan(AantalRijen);
            }
            Printerkode::PrintDirect(w);
        }
        QCOMPARE(pdfs().size(), 1);
        const QString pdf = pdfs().constFirst().absoluteFilePath();
        const qint64 size = QFileInfo(pdf).size();
        qInfo("%s: %lld bytes", qPrintable(QFileInfo(pdf).fileName()), size);
        // Pictures of the page and of the window, to see that they look alike.
        const QString name = pictureFolder() + (recorder ? QStringLiteral("/graphpdf-recorder")
                                                         : QStringLiteral("/graphpdf-graph"));
        toolOutput(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf, name});
        w->grab().save(name + QStringLiteral("-screen.png"));
        QFile::copy(pdf, name + QStringLiteral(".pdf"));

        // The chart as lines and text, not as a picture of itself.
        QVERIFY2(pictures(pdf).isEmpty(), qPrintable(pictures(pdf).join(QLatin1Char('\n'))));
        QVERIFY2(size < 200 * 1024, qPrintable(QString::number(size)));

        // The axis titles and labels are text on the page.
        const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Sampled")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Temperature")), qPrintable(text));
        // The time labels the chart drew on the page, the last picture it made.
        const QList<Chart::TimeLabel> labels = w->Diagram()->drawnTimeLabels();
        QVERIFY(labels.size() >= 3);
        for (const Chart::TimeLabel &label : labels)
            QVERIFY2(text.contains(label.text), qPrintable(label.text + QStringLiteral("\n") + text));

        // The chart's text keeps its size against the page: about that of the printed legend.
        const double axis = wordHeight(pdf, QStringLiteral("Sampled"));
        const double legend = wordHeight(pdf, QStringLiteral("limit"));
        QVERIFY2(legend > 0 && axis > legend / 2 && axis < legend * 2,
                 qPrintable(QStringLiteral("axis title %1 pt, legend %2 pt").arg(axis).arg(legend)));

    }
};

QTEST_MAIN(TestGraphPdf)
#include "tst_graphpdf.moc"
