// The Graph menu's rules: what it enables, which items it shows, and how a new graph is made.
#include "core/services.h"
#include "core/shared.h"
#include "core/windowsettings.h"
#include "graph/graphsettingsdialog.h"
#include "mainwindow/graphmenu.h"
#include "platform/dialogs.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "testkit/testhome.h"

#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

// Returns a writable reference into the shared WindowSettings::graph array, so tests change the
// same settings the menu code reads; n is converted to size_t with no range check.
GraphSettings &graph(int n) { return WindowSettings::graph[size_t(n)]; }

// Marks each listed number as in use by resetting its settings to load defaults and adding one to
// AantalGrafieken per number, so useGraphs({1, 3, 4}) leaves the count at 3.
void useGraphs(const QList<int> &numbers)
{
    for (int g : numbers) {
        graph(g).resetToLoadDefaults(g);
        ++AantalGrafieken;
    }
}

} // namespace

// Tests of the free functions behind the Graph menu, driven by recording hooks instead of real
// graph windows, with all graph state kept in the shared WindowSettings and AantalGrafieken
// globals.
class TestGraphMenu : public QObject {
    Q_OBJECT
    TestHome home;

    // Holds the settings file that confirming a new graph writes, so saving never touches a file
    // outside the test.
    QTemporaryDir m_dir;

    // Stand-ins for the graph windows the hooks make and destroy.
    QMap<int, QPointer<QWidget>> m_windows;
    // Graph numbers handed to each hook in call order, so tests can compare exactly which windows
    // were loaded, rebuilt or unloaded.
    QList<int> m_loaded, m_rebuilt, m_unloaded;
    // Tab the settings dialog showed when the hook answered it; -1 means no dialog appeared.
    int m_tabShown = -1;
    QString m_answerWith; // "ok" or "cancel"

    // Hooks that record their arguments; loadNewWindow makes a plain widget, queues an answer for
    // the settings dialog and then opens that dialog for the graph, returning its result to
    // NieuweGrafiek.
    NewGraphHooks hooks()
    {
        NewGraphHooks h;
        h.loadNewWindow = [this](int g) {
            m_loaded << g;
            auto *w = new QWidget;
            m_windows[g] = w;
            w->show();
            // What the window's load does: its settings dialog on the lines, bound to it.
            QTimer::singleShot(0, qApp, [this] {
                // The zero-delay callback only runs while ToonGrafiekInstellingen below is still
                // waiting, so geopend() finds its dialog; with no dialog open the answer is
                // skipped.
                frmGrafiekInstellen *d = frmGrafiekInstellen::geopend();
                if (!d)
                    return;
                m_tabShown = d->SSTab->currentIndex();
                (m_answerWith == QLatin1String("ok") ? d->CmdOK : d->CmdCancel)->click();
            });
            return ToonGrafiekInstellingen(g, w, 3);
        };
        h.herInitialiseer = [this](int g) { m_rebuilt << g; };
        h.unloadWindow = [this](int g) {
            m_unloaded << g;
            // QPointer goes null when the widget is deleted, so tests can check the window is gone
            // through m_windows.value(g), and cleanup's later delete of that null pointer does
            // nothing.
            delete m_windows.value(g);
        };
        return h;
    }

private slots:
    // Loads language 0, whose texts the checks compare against, and points the settings file into
    // the temporary directory.
    void initTestCase()
    {
        qint16 english = 0;
        LaadTaal(english);
        QVERIFY(m_dir.isValid());
        InstellingenBestandsnaam = m_dir.filePath(QStringLiteral("Menu.CFG"));
    }

    // Each test starts with default settings, no graphs counted, nothing marked changed, and
    // dialogs answered with OK unless the test says otherwise.
    void init()
    {
        WindowSettings::reset();
        AantalGrafieken = 0;
        InstellingenGewijzigd = false;
        m_loaded.clear();
        m_rebuilt.clear();
        m_unloaded.clear();
        m_tabShown = -1;
        m_answerWith = QStringLiteral("ok");
    }

    void cleanup()
    {
        for (QPointer<QWidget> &w : m_windows)
            delete w;
        m_windows.clear();
    }

    void enabling_data()
    {
        QTest::addColumn<bool>("validController");
        QTest::addColumn<int>("graphs");
        QTest::addColumn<QString>("activeTag");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("newGraph");
        // The rows expect New whenever the controller is valid; Settings needs in addition a graph
        // tag, matched regardless of case as "Grafiek12" shows, and a count above zero, so
        // "tabel", "meting3", "grafi" or an empty tag leave it off.
        QTest::newRow("no valid controller") << false << 2 << "grafiek1" << false << false;
        QTest::newRow("table window active") << true << 2 << "tabel" << false << true;
        QTest::newRow("graph active") << true << 2 << "grafiek2" << true << true;
        QTest::newRow("graph tag in capitals") << true << 1 << "Grafiek12" << true << true;
        QTest::newRow("no active child") << true << 2 << "" << false << true;
        QTest::newRow("rack window active") << true << 1 << "meting3" << false << true;
        QTest::newRow("no graphs counted") << true << 0 << "grafiek1" << false << true;
        QTest::newRow("short tag") << true << 1 << "grafi" << false << true;
    }
    void enabling()
    {
        QFETCH(bool, validController);
        QFETCH(int, graphs);
        QFETCH(QString, activeTag);
        QFETCH(bool, settings);
        QFETCH(bool, newGraph);
        const GraphMenuEnabling e = GraphMenuRules(validController, graphs, activeTag);
        QCOMPARE(e.settings, settings);
        QCOMPARE(e.newGraph, newGraph);
    }

    void visibility_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("shown");
        const QStringList all = {"mnuGraphCopy", "mnuGraphPrint", "mnuGraphCopySettings",
                                 "mnuGraphPasteSettings"};
        // Outside a pop-up the offered items are ignored; in a pop-up New and linegraph1 hide, and
        // a separator line shows only with an offered item after it, as the printing and
        // everything rows show.
        QTest::newRow("menu, after the captions or a left release")
            << false << all << QStringList{"mnuExtraSettingsGraph", "linegraph1", "mnuGraphNew"};
        QTest::newRow("right-button pop-up, nothing but settings yet")
            << true << QStringList{} << QStringList{"mnuExtraSettingsGraph"};
        QTest::newRow("pop-up with printing")
            << true << QStringList{"mnuGraphPrint"}
            << QStringList{"mnuExtraSettingsGraph", "linegraph2", "mnuGraphPrint"};
        QTest::newRow("pop-up with everything")
            << true << all
            << QStringList{"mnuExtraSettingsGraph", "linegraph2", "mnuGraphCopy", "mnuGraphPrint",
                           "linegraph3", "mnuGraphCopySettings", "mnuGraphPasteSettings"};
    }
    void visibility()
    {
        QFETCH(bool, popup);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, shown);
        const QHash<QString, bool> v =
            GraphMenuVisibility(popup, [&](const QString &item) { return offered.contains(item); });
        QStringList visible;
        // Walking GraphMenuItems() keeps the menu's order, so the comparison checks order as well
        // as the set, and each item must have an entry in the hash.
        for (const QString &item : GraphMenuItems()) {
            QVERIFY(v.contains(item));
            if (v.value(item))
                visible << item;
        }
        QCOMPARE(visible, shown);
    }

    void unloadingGraphWindows_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<int>>("unloaded");
        QTest::newRow("those not in use") << false << QList<int>{2, 5};
        QTest::newRow("all") << true << QList<int>{1, 2, 3, 5};
    }
    void unloadingGraphWindows()
    {
        QFETCH(bool, all);
        QFETCH(QList<int>, unloaded);
        // Graphs 1, 3, 4 are in use and windows exist for 1, 2, 3, 5: without all only 2 and 5,
        // whose graphs are unused, are unloaded; with all every existing window is, in ascending
        // order, and 4 is never passed because it has no window.
        useGraphs({1, 3, 4});
        const QList<int> windows = {1, 2, 3, 5};
        QList<int> got;
        // The first callback says whether a window exists for a number; the second receives each
        // number to unload.
        WissenNietGrafieken(
            all, [&](int g) { return windows.contains(g); }, [&](int g) { got << g; });
        QCOMPARE(got, unloaded);
    }

    void settingsCommand_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("answer"); // what the user does in the dialog
        QTest::addColumn<int>("shownFor");   // the graph the dialog opened for, 0: none
        QTest::addColumn<QList<int>>("rebuilt");
        QTest::newRow("OK") << "grafiek7" << "ok" << 7 << QList<int>{7};
        QTest::newRow("Cancel") << "grafiek7" << "cancel" << 7 << QList<int>{};
        QTest::newRow("table window") << "tabel" << "ok" << 0 << QList<int>{};
        QTest::newRow("no active child") << "" << "ok" << 0 << QList<int>{};
    }
    void settingsCommand()
    {
        QFETCH(QString, tag);
        QFETCH(QString, answer);
        QFETCH(int, shownFor);
        QFETCH(QList<int>, rebuilt);
        useGraphs({7});
        QWidget window;
        int shown = 0;
        // Tied to the window: no dialog, and the answer never runs.
        QTimer::singleShot(0, &window, [&] {
            // When the tag opens no dialog, shown stays 0, which the table and empty-tag rows
            // expect.
            if (frmGrafiekInstellen *d = frmGrafiekInstellen::geopend()) {
                shown = d->graphNumber();
                (answer == QLatin1String("ok") ? d->CmdOK : d->CmdCancel)->click();
            }
        });
        QList<int> got;
        const qint16 result =
            GrafiekInstellingenCommando(&window, tag, [&](int g) { got << g; });
        QCOMPARE(shown, shownFor);
        QCOMPARE(got, rebuilt);
        // Expected result: 1 only when a dialog was shown and answered OK, 2 for Cancel and for
        // tags that open no dialog.
        QCOMPARE(result, qint16(answer == QLatin1String("ok") && shownFor ? 1 : 2));
    }

    void lowestFreeNumber()
    {
        // With 1, 2 and 4 in use the lowest free number is 3.
        useGraphs({1, 2, 4});
        // What an earlier graph 3 left behind does not carry over.
        graph(3).MaxGrafiekZichtbaar = 777;
        graph(3).SchrijfGrafiekLijnRef(1, 1, 5);
        graph(3).caption = QStringLiteral("old");
        GraphSettings seen;
        NewGraphHooks h = hooks();
        // Capturing graph 3's settings at load time shows what the window would start from;
        // returning 1 answers as OK does, without opening a dialog.
        h.loadNewWindow = [&](int g) {
            m_loaded << g;
            seen = graph(g);
            return qint16(1);
        };
        QCOMPARE(NieuweGrafiek(true, h), 3);
        QCOMPARE(m_loaded, QList<int>{3});
        // The stale values set above must all be replaced: index 3, new-graph and XY-recorder
        // flags from the true argument, a maximum of 99, an empty line reference and a caption
        // carrying the number.
        QCOMPARE(seen.GrafiekIndex, 3);
        QVERIFY(seen.NieuweGrafiek);
        QVERIFY(seen.XYrecorder);
        QCOMPARE(seen.MaxGrafiekZichtbaar, 99);
        QCOMPARE(seen.LeesGrafiekLijnRef(1, 1), 0);
        QCOMPARE(seen.caption, QStringLiteral("XY-recorder 3"));
        QCOMPARE(AantalGrafieken, 4);
        QVERIFY(GrafiekInGebruik(3));
    }

    void allNumbersTaken()
    {
        for (int g = 1; g <= MaxGrafieken; ++g)
            useGraphs({g});
        // Snapshot of every graph's settings, to show a refused New changes none of them.
        const auto before = WindowSettings::graph;
        QString text, title;
        // NieuweGrafiek shows a message box; the queued callback reads and closes the first open
        // box, which is what lets the call below return.
        QTimer::singleShot(0, qApp, [&] {
            FormMelding *box = FormMelding::openBoxes().value(0);
            QVERIFY(box);
            text = box->MijnMelding;
            title = box->MijnTitel;
            box->knop(MsgBox::Ok)->click();
        });
        QCOMPARE(NieuweGrafiek(false, hooks()), 0);
        QCOMPARE(text, Taaltekst(335));
        QVERIFY(text.startsWith(QStringLiteral("The maximum number of graphs has been reached!")));
        QCOMPARE(title, QStringLiteral("New graph"));
        QVERIFY(m_loaded.isEmpty());
        QVERIFY(m_unloaded.isEmpty());
        QCOMPARE(AantalGrafieken, MaxGrafieken);
        QVERIFY(WindowSettings::graph == before);
    }

    void newGraphConfirmed()
    {
        useGraphs({1});
        m_answerWith = QStringLiteral("ok");
        // With graph 1 in use, OK keeps number 2: its window is rebuilt rather than unloaded, the
        // new-graph flag is cleared, the caption becomes "Graph 2" and the settings file is
        // written.
        QCOMPARE(NieuweGrafiek(false, hooks()), 2);
        QCOMPARE(m_tabShown, 3);
        QCOMPARE(m_rebuilt, QList<int>{2});
        QVERIFY(m_unloaded.isEmpty());
        QVERIFY(GrafiekInGebruik(2));
        QCOMPARE(AantalGrafieken, 2);
        QVERIFY(!graph(2).NieuweGrafiek);
        QCOMPARE(graph(2).caption, QStringLiteral("Graph 2"));
        QVERIFY(QFile::exists(InstellingenBestandsnaam));
        QVERIFY(InstellingenGewijzigd);
        QVERIFY(m_windows.value(2));
    }

    void newGraphCancelled()
    {
        useGraphs({1});
        m_answerWith = QStringLiteral("cancel");
        // Cancel unloads the just-loaded window, takes back the count and leaves the settings
        // unchanged, so the next New gets 2 again.
        QCOMPARE(NieuweGrafiek(true, hooks()), 0);
        QCOMPARE(m_tabShown, 3);
        QCOMPARE(m_unloaded, QList<int>{2});
        QVERIFY(m_rebuilt.isEmpty());
        QVERIFY(!m_windows.value(2));
        QVERIFY(!GrafiekInGebruik(2));
        QCOMPARE(AantalGrafieken, 1);
        QVERIFY(!InstellingenGewijzigd);
        // The number is free again.
        m_answerWith = QStringLiteral("ok");
        QCOMPARE(NieuweGrafiek(false, hooks()), 2);
    }

    // While the settings dialog is open for one graph, New only brings it forward.
    void newWhileTheDialogIsOpen()
    {
        useGraphs({1});
        int made = -1;
        // Runs inside the dialog opened below for graph 1: New then returns 0 without loading
        // anything, and cancelling lets the outer call return.
        QTimer::singleShot(0, qApp, [&] {
            made = NieuweGrafiek(false, hooks());
            frmGrafiekInstellen::geopend()->CmdCancel->click();
        });
        ToonGrafiekInstellingen(1);
        QCOMPARE(made, 0);
        QVERIFY(m_loaded.isEmpty());
        QCOMPARE(AantalGrafieken, 1);
    }
};

QTEST_MAIN(TestGraphMenu)
#include "tst_graphmenu.moc"
