/*
 * Tests the help support: helpTopic takes a topic name out of a help request, ToonHelp opens
 * HelpWindow::instance() at a page of the loaded language, and HelpPlace places the window beside
 * its caller. Pages come from one resource folder per language. The tests check the browser's
 * source, title and first lines, and follow links, buttons and history. They switch languages with
 * LaadTaal and expect the shown page and labels to follow. cleanup loads language 0, and each test
 * opens its own page first because the window is one shared instance.
 */
#include "support/helpwindow.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

namespace {

void loadLanguage(int language)
{
    qint16 index = qint16(language);
    LaadTaal(index);
}

// The language folder and file of the shown page: a source path ending in /fr/Settings.htm gives
// "fr/Settings.htm".
QString shownPage()
{
    const QUrl source = HelpWindow::instance().browser()->source();
    return source.path().section(QLatin1Char('/'), -2);
}

// The second line of the page's plain text, compared with the title in opensAtEachTopic.
QString heading()
{
    return HelpWindow::instance().browser()->document()->toPlainText().section(QLatin1Char('\n'), 1, 1);
}

// QVERIFY here returns only from this helper, so a disabled button skips the click and the calling
// test fails at its next compare.
void click(QToolButton *button)
{
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { loadLanguage(0); }

    // A help file path up to "::/", the .htm extension and an anchor are dropped. A plain name
    // passes unchanged, and an empty request gives an empty topic.
    void topicNames_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("topic");
        QTest::newRow("help command") << "/opt/qlv2/Qlv2EN.chm::/Settings.htm" << "Settings";
        QTest::newRow("windows path") << "C:\\Qlv2\\Qlv2FR.chm::/graph_settings.htm" << "graph_settings";
        QTest::newRow("bare topic") << "::/print_window.htm" << "print_window";
        QTest::newRow("plain name") << "SettingsDevice" << "SettingsDevice";
        QTest::newRow("with anchor") << "::/main_window.htm#menus" << "main_window";
        QTest::newRow("empty") << "" << "";
    }
    void topicNames()
    {
        QFETCH(QString, request);
        QFETCH(QString, topic);
        QCOMPARE(helpTopic(request), topic);
    }

    // Every language has every topic; a page's title and first heading say what it is about.
    void opensAtEachTopic_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("title");
        const char *const folders[] = {"en", "fr", "nl"};
        const QStringList titles[] = {
            {"The main window", "General settings", "Controller settings", "Graph settings", "Printing"},
            {"La fenêtre principale", "Paramètres généraux", "Paramètres du régulateur",
             "Paramètres du graphique", "Impression"},
            {"Het hoofdvenster", "Algemene instellingen", "Instellingen van de regelaar",
             "Instellingen van de grafiek", "Afdrukken"}};
        const QStringList topics = {"main_window", "Settings", "SettingsDevice", "graph_settings",
                                    "print_window"};
        // Three languages times five topics give fifteen rows, each named by folder and topic.
        for (int l = 0; l < 3; ++l)
            for (int t = 0; t < topics.size(); ++t)
                QTest::addRow("%s %s", folders[l], qPrintable(topics[t]))
                    << l << topics[t] << titles[l][t];
    }
    void opensAtEachTopic()
    {
        QFETCH(int, language);
        QFETCH(QString, topic);
        QFETCH(QString, title);
        loadLanguage(language);
        ToonHelp(HelpCommando() + "::/" + topic + ".htm");
        HelpWindow &w = HelpWindow::instance();
        QVERIFY(w.isVisible());
        const char *const folders[] = {"en", "fr", "nl"};
        QCOMPARE(shownPage(), QString(folders[language]) + "/" + topic + ".htm");
        QCOMPARE(w.browser()->documentTitle(), title);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(heading(), title);
    }

    // Every link of every page leads to a page of the same language that exists.
    void linksLeadToPagesOfTheirLanguage_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *folder : {"en", "fr", "nl"})
            for (const QString &file : QDir(QString(":/help/") + folder).entryList({"*.htm"}))
                QTest::newRow(qPrintable(QString(folder) + "/" + file))
                    << QString(":/help/") + folder + "/" + file;
    }
    void linksLeadToPagesOfTheirLanguage()
    {
        QFETCH(QString, page);
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Each href is resolved against the page's own folder and must name a file that exists in
        // the resources.
        QRegularExpression link("href=\"([^\"]+)\"");
        int links = 0;
        for (const QRegularExpressionMatch &m : link.globalMatch(text)) {
            ++links;
            const QString target = QFileInfo(page).path() + "/" + m.captured(1);
            QVERIFY2(QFile::exists(target), qPrintable(target));
        }
        // At least four links per page, one to each of the other four topics.
        QVERIFY2(links >= 4, "each page leads to the other topics");
    }

    void followsLinksBackAndForward()
    {
        ToonHelp("::/main_window.htm");
        HelpWindow &w = HelpWindow::instance();
        // History is cleared so Back starts disabled, whatever earlier tests opened in the shared
        // window.
        w.browser()->clearHistory();
        QVERIFY(!w.backButton()->isEnabled());
        // Relative URLs resolve against the shown page, so they stay in the English folder.
        w.browser()->setSource(QUrl("Settings.htm"));
        QCOMPARE(shownPage(), "en/Settings.htm");
        w.browser()->setSource(QUrl("SettingsDevice.htm"));
        QCOMPARE(shownPage(), "en/SettingsDevice.htm");
        click(w.backButton());
        QCOMPARE(shownPage(), "en/Settings.htm");
        click(w.backButton());
        QCOMPARE(shownPage(), "en/main_window.htm");
        QVERIFY(!w.backButton()->isEnabled());
        click(w.forwardButton());
        QCOMPARE(shownPage(), "en/Settings.htm");
        click(w.forwardButton());
        QCOMPARE(shownPage(), "en/SettingsDevice.htm");
        QVERIFY(!w.forwardButton()->isEnabled());
        click(w.homeButton());
        QCOMPARE(shownPage(), "en/main_window.htm");
    }

    // A click on a link in the page itself, as the user does it.
    void clickOnALink()
    {
        ToonHelp("::/Settings.htm");
        HelpWindow &w = HelpWindow::instance();
        QTextDocument *doc = w.browser()->document();
        const QTextCursor found = doc->find("controller settings");
        QVERIFY(!found.isNull());
        QTextCursor at(doc);
        // Two characters into the match, so the cursor sits inside the link rather than on its
        // edge.
        at.setPosition(found.selectionStart() + 2);
        QVERIFY(at.charFormat().isAnchor());
        QTRY_VERIFY(w.isVisible());
        w.browser()->ensureCursorVisible();
        // The text cursor is moved only to measure the link's rectangle, then put back.
        QTextCursor keep = w.browser()->textCursor();
        w.browser()->setTextCursor(at);
        const QRect r = w.browser()->cursorRect();
        w.browser()->setTextCursor(keep);
        // Clicks 2 pixels right of the cursor rectangle's centre, on the link text itself.
        QTest::mouseClick(w.browser()->viewport(), Qt::LeftButton, {}, r.center() + QPoint(2, 0));
        QTRY_COMPARE(shownPage(), "en/SettingsDevice.htm");
    }

    void unknownTopicShowsTheMainPage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("page");
        // An unknown topic and an empty request both open the main page, and a topic given in
        // another case still finds the page of that name.
        QTest::newRow("unknown") << 0 << "::/no_such_window.htm" << "en/main_window.htm";
        QTest::newRow("empty") << 1 << "" << "fr/main_window.htm";
        QTest::newRow("other case") << 2 << "::/settings.HTM" << "nl/Settings.htm";
    }
    void unknownTopicShowsTheMainPage()
    {
        QFETCH(int, language);
        QFETCH(QString, request);
        QFETCH(QString, page);
        loadLanguage(language);
        ToonHelp(request);
        QCOMPARE(shownPage(), page);
        QVERIFY(!HelpWindow::instance().browser()->document()->isEmpty());
    }

    void missingLinkShowsTheMainPage()
    {
        ToonHelp("::/Settings.htm");
        HelpWindow &w = HelpWindow::instance();
        // A link to a page that does not exist also falls back to the main page.
        w.browser()->setSource(QUrl("missing.htm"));
        QCOMPARE(shownPage(), "en/main_window.htm");
    }

    void languageSwitchReloads()
    {
        ToonHelp("::/graph_settings.htm");
        HelpWindow &w = HelpWindow::instance();
        QCOMPARE(w.backButton()->text(), "Back");
        // Language 2 reloads the shown topic from the nl folder and relabels the buttons.
        loadLanguage(2);
        QCOMPARE(shownPage(), "nl/graph_settings.htm");
        QCOMPARE(w.windowTitle(), "Instellingen van de grafiek");
        QCOMPARE(w.backButton()->text(), "Vorige");
        // The English pages are gone from the history: back does not mix languages.
        QVERIFY(!w.backButton()->isEnabled());
        w.browser()->setSource(QUrl("print_window.htm"));
        QCOMPARE(shownPage(), "nl/print_window.htm");
        loadLanguage(1);
        QCOMPARE(shownPage(), "fr/print_window.htm");
        QCOMPARE(w.homeButton()->text(), "Accueil");
        click(w.homeButton());
        QCOMPARE(shownPage(), "fr/main_window.htm");
    }

    // A help window the user closed does not come back when the language is switched; it
    // opens in the new language when asked for again.
    void closedWindowStaysClosedAtALanguageSwitch()
    {
        ToonHelp("::/Settings.htm");
        HelpWindow &w = HelpWindow::instance();
        QVERIFY(w.isVisible());
        w.close();
        loadLanguage(2);
        QVERIFY(!w.isVisible());
        QCOMPARE(shownPage(), "nl/Settings.htm");
        ToonHelp("::/Settings.htm");
        QVERIFY(w.isVisible());
    }

    // Closed in one language, then the language switched twice before help is asked for
    // again: it opens, in the language of that moment, whichever way the switches went.
    void opensAfterCloseAndTwoSwitches_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("page");
        QTest::newRow("French, then Dutch") << 1 << 2 << "nl/main_window.htm";
        QTest::newRow("Dutch, then French") << 2 << 1 << "fr/main_window.htm";
        QTest::newRow("French, then back to English") << 1 << 0 << "en/main_window.htm";
    }
    void opensAfterCloseAndTwoSwitches()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, page);
        ToonHelp("::/main_window.htm");
        HelpWindow &w = HelpWindow::instance();
        // Waits until the window is on screen, so the close applies to a window that is really
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
        QTRY_VERIFY(!w.isVisible());
        loadLanguage(first);
        loadLanguage(second);
        QVERIFY(!w.isVisible());
        ToonHelp("::/main_window.htm");
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.isMinimized());
        // Reopened, it must be on the screen and not minimised, not merely visible.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(w.frameGeometry()));
        QCOMPARE(shownPage(), page);
        w.close();
    }

    // Beside the caller where there is room, so its buttons stay in sight; always on the screen.
    void placeBesideTheCaller_data()
    {
        QTest::addColumn<QRect>("caller");
        QTest::addColumn<QRect>("place");
        // Help is 700x500 on a 1600x1080 screen. A caller at 100 with width 400 puts help at x
        // 500. A caller spanning 1000 to 1500 leaves only 100 on the right, so help goes left to
        // 1000 - 700 = 300. A caller spanning 400 to 1400 fits neither side, so help goes below at
        // y 50 + 300 = 350. A caller at y 800 would put help off the bottom, so it moves up to
        // 1080 - 500 = 580.
        const QSize help(700, 500);
        QTest::newRow("room on the right") << QRect(100, 100, 400, 300) << QRect(QPoint(500, 100), help);
        QTest::newRow("room on the left") << QRect(1000, 100, 500, 300) << QRect(QPoint(300, 100), help);
        QTest::newRow("only below") << QRect(400, 50, 1000, 300) << QRect(QPoint(400, 350), help);
        QTest::newRow("low caller, kept on the screen")
            << QRect(100, 800, 400, 250) << QRect(QPoint(500, 580), help);
        QTest::newRow("no room: over it, on the screen")
            << QRect(0, 0, 1600, 1080) << QRect(QPoint(0, 0), help);
    }
    void placeBesideTheCaller()
    {
        QFETCH(QRect, caller);
        QFETCH(QRect, place);
        const QRect screen(0, 0, 1600, 1080);
        QCOMPARE(HelpPlace(screen, caller, QSize(700, 500)), place);
        // A help size larger than the screen is cut to the screen's size.
        QCOMPARE(HelpPlace(screen, caller, QSize(2000, 1500)).size(), screen.size());
    }

    void looksRight()
    {
        ToonHelp("::/main_window.htm");
        HelpWindow &w = HelpWindow::instance();
        // The picture is saved for a person to look at; the test only checks that the grab and the
        // save succeed.
        const QImage image = w.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(pictureFolder() + "/helpwindow.png"));
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
