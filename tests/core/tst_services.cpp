/*
 * Exercises the data-file and window services: path shortening and splitting, the search for a
 * free data-file name, window tags, interval bounds, the device slot search, read-only detection,
 * the file, colour and font dialogs, the save-settings question, the recent-files list, toolbar
 * buttons and the progress window. ScriptedDialogProvider answers dialogs in the order the answers
 * were scripted and records each request. A test therefore scripts its answers before the call and
 * checks the recorded titles and texts after it. Program state lives in globals such as
 * LaatsteMap, AlleenLezen and InstellingenGewijzigd, and init resets them and the recent-file
 * registry keys before each test. Tests that need menus or toolbar buttons build an mdiQLV2 and
 * wire it with KoppelDataDiensten before calling the service.
 */
#include "core/conversions.h"
#include "core/datafile.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/wiring.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/progress.h"
#include "testkit/testhome.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace Hoofdmodule;

class TestServices : public QObject {
    Q_OBJECT
    TestHome home;
    // Temporary folder used as DataMap for the whole run; several tests create files in it, so
    // each test uses names of its own.
    QTemporaryDir m_dir;

    // Lists the recent-file registry entries as "key=value", so a test can check both order and
    // contents in one comparison.
    QStringList recentKeys() const
    {
        QStringList out;
        for (int n = 1; n <= 4; ++n) {
            const QString key = QStringLiteral("RecentFile%1").arg(n);
            // Missing keys are skipped rather than read as empty, so a shorter list shows up as
            // fewer entries; this is how removed entries are seen to be gone from the registry.
            if (Registry::contains(RegisterNaam, "Recent Files", key))
                out << key + "=" + Registry::read(RegisterNaam, "Recent Files", key);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // A registry name used only here keeps the keys these tests write and remove apart from
        // any stored under another name.
        RegisterNaam = QStringLiteral("QLV2-SERVICES-TEST");
        QVERIFY(m_dir.isValid());
        DataMap = m_dir.path();
        // Language 0 is loaded so that the texts compared through Taaltekst are the English ones.
        qint16 english = 0;
        LaadTaal(english);
    }

    void init()
    {
        // Each test starts with no recent files, empty data views, the last folder at DataMap, and
        // neither read-only data nor changed settings, whatever the previous test left.
        for (int n = 1; n <= 4; ++n)
            Registry::remove(RegisterNaam, "Recent Files", QStringLiteral("RecentFile%1").arg(n));
        dataViews() = DataViews();
        LaatsteMap = DataMap;
        AlleenLezen = false;
        InstellingenGewijzigd = false;
    }

    void kortPad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("result");
        const QString forty = "C:\\data\\measurements\\2026\\january\\r1.csv";
        // The 40-character path at length 25 keeps its first 5 and last 16 characters around
        // "...", 24 characters in all; the next row expects a length under 6 to act as 25.
        QTest::newRow("40 characters at 25") << forty << 25 << forty.left(5) + "..." + forty.right(16);
        QTest::newRow("length below 6 becomes 25") << forty << 3 << forty.left(5) + "..." + forty.right(16);
        // An 8-character path is shorter than the length and comes back unchanged.
        QTest::newRow("short path unchanged") << "C:\\a.csv" << 25 << "C:\\a.csv";
    }

    void kortPad()
    {
        QFETCH(QString, path);
        QFETCH(int, length);
        QFETCH(QString, result);
        QCOMPARE(KortPad(path, qint16(length)), result);
    }

    void splitsPad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("network");
        QTest::newRow("drive and folder") << "C:\\data\\run.csv" << "C:\\data\\" << false;
        QTest::newRow("Linux folder") << "/home/u/run.csv" << "/home/u/" << false;
        // A bare name and an empty path both give DataMap with a slash appended.
        QTest::newRow("name alone") << "run.csv" << "<data>/" << false;
        QTest::newRow("empty") << "" << "<data>/" << false;
        // A share written with backslashes and one written with forward slashes both set the
        // network flag; drive and Linux folders clear it.
        QTest::newRow("network share") << "\\\\server\\share\\run.csv" << "\\\\server\\share\\" << true;
        QTest::newRow("network share, slashes") << "//server/share/run.csv" << "//server/share/" << true;
    }

    void splitsPad()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(bool, network);
        // The flag starts at the opposite of the expected value, so the check below proves that
        // SplitsPad writes it in every row, not only when it sets it to true.
        bool flag = !network;
        folder.replace("<data>", DataMap);
        QCOMPARE(SplitsPad(path, &flag), folder);
        QCOMPARE(flag, network);
    }

    // File > New offers a name nothing uses: neither a file nor edits waiting for one.
    void freeDataFileName_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("offered");
        QTest::newRow("nothing there: the name itself") << "run.csv" << QStringList{} << "run.csv";
        QTest::newRow("the data file") << "run.csv" << QStringList{"run.csv"} << "run (2).csv";
        // A waiting edit file, the name with ".new" appended, takes the name just as the data file
        // itself does.
        QTest::newRow("only its edits, the data file gone")
            << "run.csv" << QStringList{"run.csv.new"} << "run (2).csv";
        // Numbering counts up from (2) and skips every number taken either by a file or by its
        // .new edits.
        QTest::newRow("numbered names and their edits taken")
            << "run.csv" << QStringList{"run.csv", "run (2).csv", "run (3).csv.new"}
            << "run (4).csv";
        // Only the name itself and name.new count; a file with another suffix, such as .bak, does
        // not.
        QTest::newRow("a backup alone is no use") << "run.csv" << QStringList{"run.bak"} << "run.csv";
        // The number goes before the suffix, and the suffix keeps its letter case.
        QTest::newRow("suffix in other letter case") << "Run.CSV" << QStringList{"Run.CSV"}
                                                     << "Run (2).CSV";
        QTest::newRow("no suffix") << "run" << QStringList{"run"} << "run (2)";
        // The number is placed after the #date# placeholder, and the offered name has the date
        // filled in by VervangDatum.
        QTest::newRow("dated name") << "run#date#.csv"
                                    << QStringList{VervangDatum("run#date#.csv")}
                                    << VervangDatum("run#date# (2).csv");
        // With only the undated run.csv present, the dated name is free and comes back with its
        // placeholder unfilled.
        QTest::newRow("dated name, free today") << "run#date#.csv" << QStringList{"run.csv"}
                                                << "run#date#.csv";
    }
    void freeDataFileName()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, present);
        QFETCH(QString, offered);
        // Each row gets its own empty folder, so the files of one row take no names in the next.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString &name : present) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The save dialog opens in the folder used last, whatever folder the name has.
        LaatsteMap = folder.path();
        // The name is passed inside m_dir but is looked up in LaatsteMap, and the expected path
        // below follows that split.
        const QString result = ::freeDataFileName(m_dir.filePath(current));
        // A free name comes back as the exact path passed in; a taken one comes back as the
        // numbered name in LaatsteMap.
        const QString expected = offered == current ? m_dir.filePath(current)
                                                    : folder.filePath(offered);
        QCOMPARE(result, expected);
    }

    void vensterSoort_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("kind");
        // The number after the tag's word is the kind; a tag without a number, such as tabel or
        // terminal, gives 0.
        QTest::newRow("rack") << "meting12" << 12;
        QTest::newRow("graph") << "grafiek3" << 3;
        QTest::newRow("table") << "tabel" << 0;
        QTest::newRow("terminal") << "terminal" << 0;
    }

    void vensterSoort()
    {
        QFETCH(QString, tag);
        QFETCH(int, kind);
        QCOMPARE(VensterSoort(tag), kind);
    }

    void controleerTussentijd_data()
    {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        // Values outside 1 to 86400 become 1: zero, negatives, and one second past a day. 86400
        // itself is kept.
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("86401") << 86401 << 1;
        QTest::newRow("86400") << 86400 << 86400;
        QTest::newRow("negative") << -5 << 1;
    }

    void controleerTussentijd()
    {
        QFETCH(int, in);
        QFETCH(int, out);
        QCOMPARE(ControleerTussentijd(in), out);
    }

    void volgendToestel()
    {
        // Clears every slot so the search sees no device.
        ResetToestellen();
        qint16 slot = 0;
        // With no device, the search returns false, stops with slot at 32 and leaves the device
        // count at 0.
        QVERIFY(!VolgendToestel(slot));
        QCOMPARE(slot, qint16(32));
        QCOMPARE(AantalToestellen(), 0);
        // Type, Idno and Kanalen are set on slots 4 and 9; the count of 2 checked below shows
        // these fields make a slot count as a device.
        for (int d : {4, 9}) {
            Toestel[d].Type = "T542";
            Toestel[d].Idno = d;
            Toestel[d].Kanalen = 1;
        }
        slot = 0;
        // Starting from 0, the search finds slot 4 and returns true.
        QVERIFY(VolgendToestel(slot));
        QCOMPARE(slot, qint16(4));
        // Starting from 5, the call returns false and leaves slot at 6.
        slot = 5;
        QVERIFY(!VolgendToestel(slot));
        QCOMPARE(slot, qint16(6));
        QCOMPARE(AantalToestellen(), 2);
        // The slots are cleared again so that later tests do not meet these two devices.
        ResetToestellen();
    }

    void readOnlyByPermissionBits()
    {
        // The file is first created empty and writable, so the first check covers the plain case
        // before any permission bit changes.
        const QString path = m_dir.filePath("ro.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!IsAlleenLezen(path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(IsAlleenLezen(path)); // also when we are root and could write it
        // A file that does not exist does not count as read-only.
        QVERIFY(!IsAlleenLezen(m_dir.filePath("missing.csv")));

        ScriptedDialogProvider dialogs;
        dialogs.answerFile(path);
        QCOMPARE(KiesBestandOpenen("x.csv", ".csv", 182), path);
        // Choosing a file moves LaatsteMap to that file's folder.
        QCOMPARE(LaatsteMap, m_dir.path());
        QCOMPARE(dialogs.requests()[0].title, Taaltekst(187));
        // Choosing only names the file; File > Open, which opens it as the data file, sets the
        // flag.
        QVERIFY(!AlleenLezen);
        // OpenMeetbestand asks the file dialog again, so a second answer is scripted. It replaces
        // the name passed in with the chosen path and sets AlleenLezen from the file's permission
        // bits.
        dialogs.answerFile(path);
        QString name = m_dir.filePath("x.csv");
        OpenMeetbestand(name);
        QCOMPARE(Meetbestandsnaam, path);
        QVERIFY(AlleenLezen);
    }

    void openCancelled()
    {
        ScriptedDialogProvider dialogs;
        // No answer is scripted, so the dialog reports a cancel and KiesBestandOpenen returns an
        // empty string.
        QCOMPARE(KiesBestandOpenen("x.csv", ".csv", 182), QString());
        QString name = "/keep/this.csv";
        Meetbestandsnaam = name;
        // A cancelled open returns false and leaves the data file's name as it was.
        QVERIFY(!OpenMeetbestand(name));
        QCOMPARE(Meetbestandsnaam, QStringLiteral("/keep/this.csv"));
    }

    void saveDialogRefusesNetworkFolders_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Retry, then a local folder") << int(MsgBox::Retry);
        QTest::newRow("Cancel") << int(MsgBox::Cancel);
    }

    void saveDialogRefusesNetworkFolders()
    {
        QFETCH(int, answer);
        ScriptedDialogProvider dialogs;
        // The answers are taken in order: a network path, then the reply to the refusal message,
        // then a local file for the dialog that is opened again on Retry.
        dialogs.answerFile("//server/share/run.csv");
        dialogs.answerMessage(answer);
        dialogs.answerFile(m_dir.filePath("local.csv"));
        // AlleenLezen starts as true, so the later check shows that the save dialog leaves it
        // untouched.
        AlleenLezen = true;
        const FileChoice chosen = KiesBestandOpslaan("run.csv", ".csv", 182, 186, 0);
        // Both rows show exactly one message, the refusal of the network folder.
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(189)});
        if (answer == MsgBox::Retry) {
            QCOMPARE(chosen.name, m_dir.filePath("local.csv"));
            QVERIFY(chosen.chosen);
            // The dialog names a file, it does not open one: the data's read-only state is
            // left to whoever takes the name as the data file (Data > Transfer does not).
            QVERIFY(AlleenLezen);
        } else {
            // On Cancel the name falls back to Untitled.csv rather than the third scripted answer,
            // and chosen is false.
            QCOMPARE(chosen.name, QStringLiteral("Untitled.csv"));
            QVERIFY(!chosen.chosen);
        }
    }

    void colourDialog()
    {
        ScriptedDialogProvider dialogs;
        // The first call receives a colour and the second receives a cancel, given as nullopt.
        dialogs.answerColour(QColor(1, 2, 3));
        dialogs.answerColour(std::nullopt);
        qint32 kleur = 0xFF0000; // blue
        QVERIFY(KiesKleur(kleur));
        // The colour is stored with red in the low byte: 1 + 2×256 + 3×65536 = 197121, which
        // RoodDeel, GroenDeel and BlauwDeel split back into 1, 2 and 3.
        QCOMPARE(kleur, 1 + 2 * 256 + 3 * 65536);
        // A cancel returns false and leaves the value as it was.
        QVERIFY(!KiesKleur(kleur));
        QCOMPARE(kleur, 1 + 2 * 256 + 3 * 65536);
        QCOMPARE(RoodDeel(kleur), 1);
        QCOMPARE(GroenDeel(kleur), 2);
        QCOMPARE(BlauwDeel(kleur), 3);
    }

    void fontDialog_data()
    {
        QTest::addColumn<bool>("effects");
        QTest::addColumn<bool>("freeSize");
        QTest::addColumn<bool>("richText");
        QTest::newRow("fixed size, no effects") << false << false << false;
        QTest::newRow("free size with effects") << true << true << false;
        QTest::newRow("fixed size with effects") << true << false << false;
        QTest::newRow("rich-text box keeps its colour") << true << true << true;
    }

    void fontDialog()
    {
        QFETCH(bool, effects);
        QFETCH(bool, freeSize);
        QFETCH(bool, richText);
        // A wired main window is needed so that KiesLettertype can enable its save-settings
        // toolbar button.
        mdiQLV2 main;
        KoppelDataDiensten(main);
        // The button starts disabled, so finding it enabled at the end shows that the font change
        // marked the settings as changed.
        main.toolButton("tbrSaveSettings")->setEnabled(false);
        int stops = 0;
        // stopVerbinding is replaced by a counter; each KiesLettertype call runs it once, whether
        // the dialog is answered or cancelled.
        dataViews().stopVerbinding = [&] { ++stops; };
        QLabel label;
        QTextEdit box;
        // A QTextEdit stands for a rich-text box and a QLabel for plain text; the colour is
        // handled differently for the two.
        QWidget &target = richText ? static_cast<QWidget &>(box) : label;
        QFont start("DejaVu Sans", 10);
        target.setFont(start);
        // A starting colour different from the dialog's red makes any colour change visible.
        const QColor startColour(0, 0, 128);
        QPalette palette = target.palette();
        palette.setColor(QPalette::WindowText, startColour);
        target.setPalette(palette);
        QFont chosen("DejaVu Serif", 20);
        chosen.setBold(true);
        chosen.setUnderline(true);
        ScriptedDialogProvider dialogs;
        // Only one answer is scripted, so the second KiesLettertype call below finds none and is
        // cancelled.
        dialogs.answerFontChoice(FontChoice{chosen, QColor(Qt::red)});
        KiesLettertype(&target, effects, freeSize);
        QCOMPARE(stops, 1);

        // The dialog is told what it may offer.
        QCOMPARE(dialogs.requests().size(), 1);
        const FontRequest &asked = dialogs.requests().constFirst().font;
        QCOMPARE(asked.title, QStringLiteral("Change Font"));
        QCOMPARE(asked.font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(asked.sizeLocked, !freeSize);
        QCOMPARE(asked.effects, effects);
        // A rich-text box is offered no colour (an invalid QColor); any other widget offers its
        // WindowText colour.
        QCOMPARE(asked.colour, richText ? QColor() : startColour);

        QCOMPARE(target.font().family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(target.font().bold());
        // The chosen size is applied only when the size is free; otherwise the starting 10 points
        // stay.
        QCOMPARE(target.font().pointSize(), freeSize ? 20 : 10);
        QCOMPARE(target.font().underline(), effects);
        // The dialog's colour is applied only when effects are on and the widget is plain;
        // otherwise the starting colour stays.
        const QColor expected = effects && !richText ? QColor(Qt::red) : startColour;
        QCOMPARE(target.palette().color(QPalette::WindowText), expected);
        QVERIFY(InstellingenGewijzigd);
        QVERIFY(main.toolButton("tbrSaveSettings")->isEnabled());

        // Cancel changes nothing, but logging was stopped all the same.
        InstellingenGewijzigd = false;
        KiesLettertype(&target, effects, freeSize);
        QCOMPARE(stops, 2);
        QCOMPARE(target.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(target.palette().color(QPalette::WindowText), expected);
        QVERIFY(!InstellingenGewijzigd);
    }

    void askToSaveSettings_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cancelled");
        // Unchanged settings ask nothing and return 0. Changed settings ask once, with Yes, No and
        // Cancel, and only Cancel sets the cancel flag.
        QTest::newRow("unchanged: no question") << false << 0 << false;
        QTest::newRow("No") << true << int(MsgBox::No) << false;
        QTest::newRow("Cancel") << true << int(MsgBox::Cancel) << true;
    }

    void askToSaveSettings()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, cancelled);
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(answer);
        InstellingenGewijzigd = changed;
        bool cancel = false;
        const int given = VraagBewarenInstellingen(&cancel);
        QCOMPARE(cancel, cancelled);
        QCOMPARE(dialogs.requests().size(), changed ? 1 : 0);
        QCOMPARE(given, changed ? answer : 0);
        if (changed)
            QCOMPARE(dialogs.requests()[0].flags, MsgBox::YesNoCancel | MsgBox::Question);
    }

    void recentFiles()
    {
        mdiQLV2 main;
        KoppelDataDiensten(main);
        // Each added file goes to the top, so after five additions e.csv leads and a.csv, the
        // oldest, has dropped off the four-entry list.
        for (const char *n : {"a.csv", "b.csv", "c.csv", "d.csv", "e.csv"})
            ToevoegenRecentBestand(n);
        QCOMPARE(recentKeys(), (QStringList{"RecentFile1=e.csv", "RecentFile2=d.csv",
                                            "RecentFile3=c.csv", "RecentFile4=b.csv"}));
        ToevoegenRecentBestand("d.csv"); // no look for duplicates
        // d.csv now appears twice; b.csv, then fourth, was pushed off the list.
        QCOMPARE(RecenteBestanden(), (QStringList{"d.csv", "e.csv", "d.csv", "c.csv"}));
        // Removing e.csv closes the gap, so the registry keys renumber from 1 and no fourth key is
        // left.
        VerwijderRecentBestand("e.csv");
        QCOMPARE(recentKeys(), (QStringList{"RecentFile1=d.csv", "RecentFile2=d.csv",
                                            "RecentFile3=c.csv"}));
        QVERIFY(main.menuItem("SeparatorRecentFiles")->isVisible());
        // Menu items count from 0: items 0, 1 and 2 show d.csv, d.csv and c.csv, and item 3 is
        // hidden.
        QCOMPARE(main.menuItem("mnuRecentFile2")->text(), QStringLiteral("c.csv"));
        QVERIFY(!main.menuItem("mnuRecentFile3")->isVisible());
        // One call removes both copies of d.csv; otherwise the list would not be empty after c.csv
        // is removed.
        VerwijderRecentBestand("d.csv");
        VerwijderRecentBestand("c.csv");
        // An emptied list leaves no stale entry on the menu.
        QVERIFY(recentKeys().isEmpty());
        QVERIFY(!main.menuItem("SeparatorRecentFiles")->isVisible());
        QVERIFY(!main.menuItem("mnuRecentFile0")->isVisible());
    }

    void toolbarButtonsByIndex()
    {
        mdiQLV2 main;
        KoppelDataDiensten(main);
        // Buttons are addressed by their position on the toolbar: 13 is tbrMeasure and 6 is
        // tbrCopy.
        WerkbalkKnoppenUit(13);
        QVERIFY(!main.toolButton("tbrMeasure")->isEnabled());
        WerkbalkKnoppenAan(13);
        QVERIFY(main.toolButton("tbrMeasure")->isEnabled());
        WerkbalkKnoppenUit(6);
        QVERIFY(!main.toolButton("tbrCopy")->isEnabled());
        WerkbalkKnoppenUit(5); // a separator: nothing
        // With zero rows and no active window, InstellenWerkbalk leaves copy disabled on both the
        // toolbar and the menu.
        AantalRijen = 0;
        InstellenWerkbalk(); // no active window
        QVERIFY(!main.toolButton("tbrCopy")->isEnabled());
        QVERIFY(!main.menuItem("mnuEditCopy")->isEnabled());
    }

    void progressWindow()
    {
        ToonVoortgang(0, 100, 0, "Working");
        // After this call the progress window is loaded and shows the label text.
        QVERIFY(FrmVoortgang::isLoaded());
        QCOMPARE(FrmVoortgang::instance().LabelVoortgang->text(), QStringLiteral("Working"));
        bool cancelled = true;
        StapVoortgang(140, &cancelled); // a growing file passes its first length
        QVERIFY(!cancelled);
        // A step beyond the end is shown as 100 and does not cancel.
        QCOMPARE(FrmVoortgang::instance().ProgressBar->value(), 100);
        // The click is queued, so it only runs if StapVoortgang processes events; it then arrives
        // during the step, as a user's click during loading would.
        QTimer::singleShot(0, [] {
            QTest::mouseClick(FrmVoortgang::instance().CommandCancel, Qt::LeftButton);
        });
        StapVoortgang(50, &cancelled);
        QVERIFY(cancelled);
        QVERIFY(AfbrekenLaden);
        SluitVoortgang();
        QVERIFY(!FrmVoortgang::isLoaded());
        // Showing the window again clears the AfbrekenLaden flag left set by the cancel.
        ToonVoortgang(0, 10, 0, "Again");
        QVERIFY(!AfbrekenLaden);
        SluitVoortgang();
    }
};

// QTEST_MAIN creates a QApplication, which the widgets, menus and toolbar buttons built in these
// tests need.
QTEST_MAIN(TestServices)
#include "tst_services.moc"
