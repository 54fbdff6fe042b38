/*
 * Checks the main window's enabling rules and related helpers through data-driven rows, without
 * building any window. The rules covered are accelerator settling, the Edit, File and Window
 * menus, the toolbar buttons, the choice of the next graph, and the kind taken from a window tag.
 * Each test gives an input struct or a few values to one rule function and compares the result
 * field by field, so a failure names the field that differs. The helpers shown and offered fill in
 * the fields that most rows share.
 */
#include "mainwindow/menurules.h"

#include <QtTest>

// These declarations let the structs serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(EditMenuInput)
Q_DECLARE_METATYPE(EditMenuState)
Q_DECLARE_METATYPE(ButtonInput)
Q_DECLARE_METATYPE(ButtonStates)
Q_DECLARE_METATYPE(FileMenuInput)
Q_DECLARE_METATYPE(FileMenuState)
Q_DECLARE_METATYPE(WindowMenuState)

namespace {
// The edit menu's input with a valid slot and a window shown, as most rows have it.
EditMenuInput shown(EditMenuInput in)
{
    in.slotValid = true;
    in.windowsOpen = true;
    return in;
}

// The toolbar's states: the save button is offered whatever window is active.
ButtonStates offered(ButtonStates s)
{
    s.saveSettings = true;
    return s;
}
} // namespace

// The enabling rules of the main window's menus and toolbar, case by case.
class TestMenuRules : public QObject {
    Q_OBJECT
private slots:
    // Texts of one menu, with '*' before the text of an item whose letter the program adds.
    void distinctAccelerators_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("settled");
        // The added 't' of Table clashes with the language's own '&Terminal', so Table takes its
        // next free letter, 'a'; the added letters of Device and Graph are free and stay at the
        // start.
        QTest::newRow("added letter gives way to the language's")
            << QStringList{"*Device", "*Table", "*Graph", "&Terminal"}
            << QStringList{"&Device", "T&able", "&Graph", "&Terminal"};
        // French texts whose added letters clash with nothing come back unchanged, apart from the
        // '*' being settled into '&'.
        QTest::newRow("all free: as given")
            << QStringList{"*Appareil", "*Tableau", "*Graphique", "Te&rminal"}
            << QStringList{"&Appareil", "&Tableau", "&Graphique", "Te&rminal"};
        // Two fixed texts both mark 'p': the first keeps it, and the second moves to the next word
        // start that is free; 'c' of Copier is taken by "&Copier", so it gets 'l' of "les".
        QTest::newRow("second of two fixed letters moves to a word's start")
            << QStringList{"&Paramètres du graphique...", "&Copier", "&Imprimer",
                           "Copier les &paramètres", "&Remplacer les paramètres"}
            << QStringList{"&Paramètres du graphique...", "&Copier", "&Imprimer",
                           "Copier &les paramètres", "&Remplacer les paramètres"};
        // 't' is taken and "Tab" has no second word, so any free letter in order is used: 'a'.
        QTest::newRow("no word start free: any free letter")
            << QStringList{"&Table", "*Tab"} << QStringList{"&Table", "T&ab"};
        // Both 'b' and 'a' are taken, so "Ba" is returned with no marker at all.
        QTest::newRow("every letter taken: none")
            << QStringList{"&Ab", "A&b", "*Ba"} << QStringList{"&Ab", "A&b", "Ba"};
        // "&&" is an escaped ampersand: it neither sets a letter nor is read as one, so Save holds
        // 's' and Send moves on to 'e'.
        QTest::newRow("a plain ampersand is no letter")
            << QStringList{"&Save && quit", "*Send"} << QStringList{"&Save && quit", "S&end"};
    }
    void distinctAccelerators()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, settled);
        QList<bool> added;
        for (QString &t : texts) {
            // A leading '*' is recorded in added and replaced by '&', so the rule receives marked
            // texts plus a flag for each text saying its letter was added; for example, "*Table"
            // becomes "&Table" with true.
            added << t.startsWith(QLatin1Char('*'));
            if (added.last())
                t = QLatin1Char('&') + t.mid(1);
        }
        // The global-scope qualifier calls the free function distinctAccelerators, not this slot
        // of the same name.
        QCOMPARE(::distinctAccelerators(texts, added), settled);
    }

    void editMenu_data()
    {
        QTest::addColumn<EditMenuInput>("in");
        QTest::addColumn<EditMenuState>("expected");
        // A default EditMenuState has every item off; the rows expecting it are the cases that
        // switch the whole menu off: no valid slot, no window shown, an empty kind, or logging.
        const EditMenuState nothing;
        QTest::newRow("no valid slot")
            << EditMenuInput{.windowsOpen = true, .kind = "tabel"} << nothing;
        QTest::newRow("no window shown")
            << EditMenuInput{.slotValid = true, .kind = "tabel"} << nothing;
        QTest::newRow("no active window") << shown({.kind = ""}) << nothing;
        // While logging, a table or graph gets nothing, even when settings have been copied.
        QTest::newRow("table while logging")
            << shown({.logging = true, .kind = "tabel", .copySetGraph = true, .copySetTab = true})
            << nothing;
        QTest::newRow("graph while logging")
            << shown({.logging = true, .kind = "grafi", .copySetGraph = true}) << nothing;
        // Logging still shows the relative-time check mark when it is set, although the item
        // itself stays off.
        QTest::newRow("logging keeps the check mark")
            << shown({.logging = true, .kind = "tabel", .relatieveTijd = true})
            << EditMenuState{.relatieveTijdChecked = true};
        // Rack ("metin") and terminal ("termi") windows offer only Copy; any copied settings are
        // ignored for them.
        QTest::newRow("rack") << shown({.kind = "metin", .copySetGraph = true, .copySetTab = true})
                              << EditMenuState{.copy = true};
        QTest::newRow("terminal")
            << shown({.kind = "termi", .copySetGraph = true, .copySetTab = true})
            << EditMenuState{.copy = true};
        // Graphs use settingsKindEntry 121 and tables 122; Paste settings is offered only when the
        // copied settings are of the active window's kind, so a graph with copySetTab alone gets
        // no paste.
        QTest::newRow("graph, nothing copied")
            << shown({.kind = "grafi"})
            << EditMenuState{.copy = true, .copySettings = true, .settingsKindEntry = 121};
        QTest::newRow("graph, graph copied")
            << shown({.kind = "grafi", .copySetGraph = true})
            << EditMenuState{.copy = true, .copySettings = true, .pasteSettings = true,
                             .settingsKindEntry = 121};
        QTest::newRow("graph, table copied")
            << shown({.kind = "grafi", .copySetTab = true})
            << EditMenuState{.copy = true, .copySettings = true, .settingsKindEntry = 121};
        QTest::newRow("table, nothing copied")
            << shown({.kind = "tabel"})
            << EditMenuState{.copy = true, .info = true, .clearLine = true, .deleteLine = true,
                             .relatieveTijd = true, .copySettings = true,
                             .settingsKindEntry = 122};
        QTest::newRow("table, table copied")
            << shown({.kind = "tabel", .copySetTab = true})
            << EditMenuState{.copy = true, .info = true, .clearLine = true, .deleteLine = true,
                             .relatieveTijd = true, .copySettings = true, .pasteSettings = true,
                             .settingsKindEntry = 122};
        QTest::newRow("table, graph copied")
            << shown({.kind = "tabel", .copySetGraph = true})
            << EditMenuState{.copy = true, .info = true, .clearLine = true, .deleteLine = true,
                             .relatieveTijd = true, .copySettings = true,
                             .settingsKindEntry = 122};
        // Relative time on a table checks the item and enables timeOrigin.
        QTest::newRow("table, relative time")
            << shown({.kind = "tabel", .relatieveTijd = true})
            << EditMenuState{.copy = true, .info = true, .clearLine = true, .deleteLine = true,
                             .relatieveTijd = true, .relatieveTijdChecked = true,
                             .timeOrigin = true, .copySettings = true, .settingsKindEntry = 122};
        // A read-only table loses info, clearLine and deleteLine, but keeps Copy, relative time
        // and Copy settings.
        QTest::newRow("table, read-only file")
            << shown({.kind = "tabel", .readOnly = true})
            << EditMenuState{.copy = true, .relatieveTijd = true, .copySettings = true,
                             .settingsKindEntry = 122};
        // Being read-only blocks neither Paste settings nor the relative-time check and
        // timeOrigin.
        QTest::newRow("table, read-only, relative, copied")
            << shown({.kind = "tabel", .readOnly = true, .copySetTab = true, .relatieveTijd = true})
            << EditMenuState{.copy = true, .relatieveTijd = true, .relatieveTijdChecked = true,
                             .timeOrigin = true, .copySettings = true, .pasteSettings = true,
                             .settingsKindEntry = 122};
        // A read-only graph gets the same state as a writable graph with graph settings copied.
        QTest::newRow("graph, read-only")
            << shown({.kind = "grafi", .readOnly = true, .copySetGraph = true})
            << EditMenuState{.copy = true, .copySettings = true, .pasteSettings = true,
                             .settingsKindEntry = 121};
    }
    void editMenu()
    {
        QFETCH(EditMenuInput, in);
        QFETCH(EditMenuState, expected);
        const EditMenuState got = editMenuRules(in);
        // Each field is compared on its own, so a failure names the field that differs.
        QCOMPARE(got.copy, expected.copy);
        QCOMPARE(got.info, expected.info);
        QCOMPARE(got.clearLine, expected.clearLine);
        QCOMPARE(got.deleteLine, expected.deleteLine);
        QCOMPARE(got.relatieveTijd, expected.relatieveTijd);
        QCOMPARE(got.relatieveTijdChecked, expected.relatieveTijdChecked);
        QCOMPARE(got.timeOrigin, expected.timeOrigin);
        QCOMPARE(got.copySettings, expected.copySettings);
        QCOMPARE(got.pasteSettings, expected.pasteSettings);
        QCOMPARE(got.settingsKindEntry, expected.settingsKindEntry);
    }

    void fileMenu_data()
    {
        QTest::addColumn<FileMenuInput>("in");
        QTest::addColumn<FileMenuState>("expected");
        // Save As depends on readOnly alone and Print on windowsShown alone; the four rows cover
        // every pair.
        QTest::newRow("writable, windows") << FileMenuInput{.readOnly = false, .windowsShown = true}
                                           << FileMenuState{.saveAs = true, .print = true};
        QTest::newRow("writable, no window")
            << FileMenuInput{.readOnly = false, .windowsShown = false}
            << FileMenuState{.saveAs = true, .print = false};
        QTest::newRow("read-only, windows") << FileMenuInput{.readOnly = true, .windowsShown = true}
                                            << FileMenuState{.saveAs = false, .print = true};
        QTest::newRow("read-only, no window")
            << FileMenuInput{.readOnly = true, .windowsShown = false}
            << FileMenuState{.saveAs = false, .print = false};
    }
    void fileMenu()
    {
        QFETCH(FileMenuInput, in);
        QFETCH(FileMenuState, expected);
        const FileMenuState s = fileMenuRules(in);
        QCOMPARE(s.saveAs, expected.saveAs);
        QCOMPARE(s.print, expected.print);
    }

    void windowMenu_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<WindowMenuState>("expected");
        // Font is offered for an active rack, table or terminal, and graph settings only for a
        // graph; with no active window both are off, whatever the kind.
        QTest::newRow("none") << false << QString()
                              << WindowMenuState{.font = false, .graphSettings = false};
        QTest::newRow("rack") << true << "metin"
                              << WindowMenuState{.font = true, .graphSettings = false};
        QTest::newRow("table") << true << "tabel"
                               << WindowMenuState{.font = true, .graphSettings = false};
        QTest::newRow("terminal") << true << "termi"
                                  << WindowMenuState{.font = true, .graphSettings = false};
        QTest::newRow("graph") << true << "grafi"
                               << WindowMenuState{.font = false, .graphSettings = true};
    }
    void windowMenu()
    {
        QFETCH(bool, active);
        QFETCH(QString, kind);
        QFETCH(WindowMenuState, expected);
        const WindowMenuState s = windowMenuRules(active, kind);
        QCOMPARE(s.font, expected.font);
        QCOMPARE(s.graphSettings, expected.graphSettings);
    }

// A row names only the buttons it decides; the others are left empty, which keeps them as they
// were.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    void toolbar_data()
    {
        QTest::addColumn<ButtonInput>("in");
        QTest::addColumn<ButtonStates>("expected");
        // Even with a table kind, no window shown turns graph settings and font off.
        QTest::newRow("no window shown")
            << ButtonInput{.windowsShown = false, .kind = "tabel", .aantalGrafieken = 1}
            << offered({.graphSettings = false, .font = false});
        QTest::newRow("rack, idle")
            << ButtonInput{.windowsShown = true, .kind = "metin", .aantalGrafieken = 1}
            << offered({.graphSettings = false, .font = true, .receiveButton = true,
                        .transferButton = true, .receiveItem = true, .transferItem = true});
        // Measuring on a rack or table leaves receive and transfer unnamed, whereas idle turns all
        // four on.
        QTest::newRow("rack, measuring")
            << ButtonInput{.windowsShown = true, .kind = "metin", .measuring = true,
                           .aantalGrafieken = 1}
            << offered({.graphSettings = false, .font = true});
        QTest::newRow("table, idle")
            << ButtonInput{.windowsShown = true, .kind = "tabel", .aantalGrafieken = 1}
            << offered({.graphSettings = false, .font = true, .receiveButton = true,
                        .transferButton = true, .receiveItem = true, .transferItem = true});
        QTest::newRow("table, measuring")
            << ButtonInput{.windowsShown = true, .kind = "tabel", .measuring = true,
                           .aantalGrafieken = 1}
            << offered({.graphSettings = false, .font = true});
        // A graph window with aantalGrafieken 0 gets neither graph settings nor font, like a
        // window of an unknown kind.
        QTest::newRow("graph, none counted")
            << ButtonInput{.windowsShown = true, .kind = "grafi", .aantalGrafieken = 0}
            << offered({.graphSettings = false, .font = false});
        // An idle graph offers transfer but never receive, as a button or as an item.
        QTest::newRow("graph, idle")
            << ButtonInput{.windowsShown = true, .kind = "grafi", .aantalGrafieken = 1}
            << offered({.graphSettings = true, .font = false, .receiveButton = false,
                        .transferButton = true, .receiveItem = false, .transferItem = true});
        QTest::newRow("graph, measuring")
            << ButtonInput{.windowsShown = true, .kind = "grafi", .measuring = true,
                           .aantalGrafieken = 1}
            << offered({.graphSettings = true, .font = false, .receiveButton = false,
                        .receiveItem = false});
        QTest::newRow("terminal, idle")
            << ButtonInput{.windowsShown = true, .kind = "termi", .aantalGrafieken = 1}
            << offered({.graphSettings = false, .font = true, .receiveButton = false,
                        .transferButton = true, .receiveItem = false, .transferItem = true});
        // The terminal reverses the others: idle offers transfer only, while measuring offers
        // receive and transfer together.
        QTest::newRow("terminal, measuring")
            << ButtonInput{.windowsShown = true, .kind = "termi", .measuring = true,
                           .aantalGrafieken = 1}
            << offered({.graphSettings = false, .font = true, .receiveButton = true,
                        .transferButton = true, .receiveItem = true, .transferItem = true});
        // An unknown kind such as "about" gets only the save button from offered.
        QTest::newRow("other kind")
            << ButtonInput{.windowsShown = true, .kind = "about", .aantalGrafieken = 1}
            << offered({.graphSettings = false, .font = false});
    }
#pragma GCC diagnostic pop
    void toolbar()
    {
        QFETCH(ButtonInput, in);
        QFETCH(ButtonStates, expected);
        const ButtonStates got = buttonRules(in);
        QCOMPARE(got.graphSettings, expected.graphSettings);
        QCOMPARE(got.font, expected.font);
        QCOMPARE(got.saveSettings, expected.saveSettings);
        QCOMPARE(got.receiveButton, expected.receiveButton);
        QCOMPARE(got.transferButton, expected.transferButton);
        QCOMPARE(got.receiveItem, expected.receiveItem);
        QCOMPARE(got.transferItem, expected.transferItem);
    }

    void nextGraph_data()
    {
        QTest::addColumn<QList<int>>("inUse");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("expected");
        // The search runs upward from active+1, wraps to 1 after the maximum of 32, and returns
        // the first number in use; with {2,5,9} and active 9, the numbers 10 to 32 are not in use,
        // so it wraps and finds 2.
        QTest::newRow("after the last, the first") << QList<int>{2, 5, 9} << 9 << 2;
        QTest::newRow("the next one") << QList<int>{2, 5, 9} << 5 << 9;
        // Active 0 stands for no graph, so the search starts at 1.
        QTest::newRow("no graph active") << QList<int>{2, 5, 9} << 0 << 2;
        // When the active graph is the only one in use, the search comes round to it again.
        QTest::newRow("only the active one") << QList<int>{7} << 7 << 7;
        // 32, the maximum passed in, is itself a number the search can return.
        QTest::newRow("number 32 reached") << QList<int>{1, 32} << 1 << 32;
        // With no graph in use, the search stops after one round and returns 0.
        QTest::newRow("none in use: one round, nothing") << QList<int>{} << 3 << 0;
    }
    void nextGraph()
    {
        QFETCH(QList<int>, inUse);
        QFETCH(int, active);
        QFETCH(int, expected);
        // The lambda answers whether a number is in use, so the rule is tested without any graph
        // window.
        QCOMPARE(volgendeGrafiek(active, 32, [&](int g) { return inUse.contains(g); }), expected);
    }

    void kindOfTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("kind");
        // Each row's kind is the tag's first five letters in lower case: "meting12" gives "metin",
        // "Tabel" gives "tabel", and an empty tag gives an empty kind.
        QTest::newRow("rack") << "meting12" << "metin";
        QTest::newRow("graph") << "grafiek3" << "grafi";
        QTest::newRow("table") << "tabel" << "tabel";
        QTest::newRow("terminal") << "terminal" << "termi";
        QTest::newRow("upper case") << "Tabel" << "tabel";
        QTest::newRow("none") << "" << "";
    }
    void kindOfTag()
    {
        QFETCH(QString, tag);
        QFETCH(QString, kind);
        QCOMPARE(vensterKind(tag), kind);
    }
};

// QTEST_GUILESS_MAIN runs without a GUI application, since no widget is created here.
QTEST_GUILESS_MAIN(TestMenuRules)
#include "tst_menurules.moc"
