/*
 * Qt Test case checking that every way of opening the program's help (the Help > Contents menu
 * item, the Help toolbar button, and the Help buttons of the general settings and controller
 * dialogs) shows the help window at the expected topic for the current language. initTestCase
 * points the program's shared globals at a temporary home and writes a settings file with a
 * controller in slot 1. Each test then gets a fresh main window with English loaded and the help
 * window hidden. The help window is a single instance that lives across tests, so each test starts
 * by hiding it. Pages are compared by language folder and file name only.
 */
#include "boxcloser.h"

#include "core/settingsfile.h"
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/controllerdialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/settingsdialog.h"
#include "mainwindow/wiring.h"
#include "platform/dialogs.h"
#include "platform/pump.h"
#include "platform/serialport.h"
#include "support/helpwindow.h"
#include "support/language.h"
#include "testkit/settingsbuilder.h"
#include "testkit/testhome.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Hoofdmodule;

namespace {
// Main window built as the program builds it: linked through KoppelHoofdvenster so that the
// dialogs can reach it, and with the splash screen turned off.
struct ProgramWindow : mdiQLV2 {
    ProgramWindow()
    {
        KoppelHoofdvenster(*this);
        setShowSplash(false);
    }
};

QString shownPage()
{
    // Section -2 keeps the last two segments of the shown URL's path, so a path ending in
    // "/fr/Settings.htm" gives "fr/Settings.htm", which is the form the data rows expect.
    return HelpWindow::instance().browser()->source().path().section(QLatin1Char('/'), -2);
}

// Cancels whichever dialog is still open, then runs the deletions those dialogs posted, so that
// none of them outlives the main window destroyed after it.
void closeDialogs()
{
    if (FormSettingsController *d = FormSettingsController::geopend())
        d->CancelButton_Click();
    if (frmInstellen *d = frmInstellen::geopend())
        d->CancelButton_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// The commands that open the program's help reach the help window at their own topic.
class TestHelpCommands : public QObject {
    Q_OBJECT
    TestHome home;
    // The dialogs reach the main window through its hooks: it outlives them.
    std::unique_ptr<ProgramWindow> main;
    // Answers the program's own message boxes as their Escape button would.
    QTimer boxCloser;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        RegisterNaam = QStringLiteral("QLV2-HELPCOMMANDS");
        InstellingenBestandsnaam = home.filePath(QStringLiteral("Qlv2.CFG"));
        DataMap = home.path();
        Meetbestandsnaam = home.filePath(QStringLiteral("run.csv"));
        SerialPortTable::setRegistryApplication("QLV2-PORTS-helpcommands");
        // The dialogs take slot 1 from the settings the program holds.
        QVERIFY(SettingsFileBuilder()
                    .controller({1, "T512", 1, 2})
                    .port(9)
                    .save(InstellingenBestandsnaam));
        // Message boxes raised during a test are closed on this timer instead of blocking the
        // test.
        closeMessageBoxesEvery(boxCloser);
    }
    void init()
    {
        Pump::setEnding(false);
        // LaadTaal takes its index by reference, so it needs a named qint16 rather than a literal.
        qint16 english = 0;
        LaadTaal(english);
        // The help window is a single instance, so hiding it here stops a visible window left by
        // an earlier test from passing the visibility checks.
        HelpWindow::instance().hide();
        main = std::make_unique<ProgramWindow>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
    void cleanup()
    {
        closeDialogs();
        // Runs after closeDialogs, because the dialogs use the main window while they close.
        main.reset();
    }

    void commandOpensItsTopic_data()
    {
        QTest::addColumn<QString>("command");
        // Language index as LaadTaal takes it: 0, 1 and 2 pick the en, fr and nl folders in the
        // expected pages.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("page");
        QTest::newRow("Help > Contents") << "menu" << 0 << "en/main_window.htm";
        QTest::newRow("Help > Contents, French") << "menu" << 1 << "fr/main_window.htm";
        QTest::newRow("toolbar Help, Dutch") << "toolbar" << 2 << "nl/main_window.htm";
        QTest::newRow("general settings") << "settings" << 0 << "en/Settings.htm";
        QTest::newRow("general settings, Dutch") << "settings" << 2 << "nl/Settings.htm";
        QTest::newRow("controller dialog") << "controller" << 0 << "en/SettingsDevice.htm";
        QTest::newRow("controller dialog, French") << "controller" << 1 << "fr/SettingsDevice.htm";
    }
    void commandOpensItsTopic()
    {
        QFETCH(QString, command);
        QFETCH(int, language);
        QFETCH(QString, page);
        ScriptedDialogProvider dialogs;
        qint16 index = qint16(language);
        LaadTaal(index);
        mdiQLV2 &w = *main;
        if (command == "menu") {
            QAction *item = w.menuItem("mnuHelpContents");
            QVERIFY(item->isVisible());
            // F1 must open the contents page, because this shortcut belongs to the menu item.
            QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F1));
            item->trigger();
        } else if (command == "toolbar") {
            QAction *button = w.toolButton("tbrHelp");
            QVERIFY(button->isVisible());
            button->trigger();
        } else if (command == "settings") {
            frmInstellen *d = frmInstellen::Tonen();
            QVERIFY(d);
            QTest::mouseClick(d->CommandHelp, Qt::LeftButton);
        } else {
            FormSettingsController *d = FormSettingsController::Tonen(1);
            QVERIFY(d);
            QTest::mouseClick(d->CommandHelp, Qt::LeftButton);
        }
        HelpWindow &help = HelpWindow::instance();
        QVERIFY(help.isVisible());
        // Usable while a dialog holds the main window disabled.
        QVERIFY(help.isEnabled());
        QCOMPARE(shownPage(), page);
    }

    // Help read and closed, then two languages tried in the general settings and the last one
    // kept: each command opens the help again, in that language.
    void opensAfterCloseAndTwoLanguages_data()
    {
        QTest::addColumn<QString>("opened"); // where the help was first opened from
        QTest::addColumn<QString>("command");
        QTest::newRow("F1, from the menu") << "menu" << "menu";
        QTest::newRow("from the settings, then the toolbar") << "settings" << "toolbar";
    }
    void opensAfterCloseAndTwoLanguages()
    {
        QFETCH(QString, opened);
        QFETCH(QString, command);
        ScriptedDialogProvider dialogs;
        // Puts the language back to English even when a QVERIFY returns early, so that later tests
        // do not start in Dutch.
        const auto english = qScopeGuard([] { TaalIndex = 0; });
        mdiQLV2 &w = *main;
        HelpWindow &help = HelpWindow::instance();
        if (opened == "menu") {
            w.menuItem("mnuHelpContents")->trigger();
        } else {
            frmInstellen *d = frmInstellen::Tonen();
            QTest::mouseClick(d->CommandHelp, Qt::LeftButton);
        }
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        help.close();
        QTRY_VERIFY(!help.isVisible());
        // When the help was opened from the settings, that dialog is still open and is reused, so
        // a second one is not shown.
        frmInstellen *d = frmInstellen::geopend() ? frmInstellen::geopend() : frmInstellen::Tonen();
        QVERIFY(d);
        for (int language : {1, 2}) {
            d->ComboTaal->setCurrentIndex(language);
            d->ComboTaal_Click(language);
        }
        // Kept as OK keeps it (OK itself would stop at the port, which this test has not).
        TaalIndex = 2;
        d->CancelButton_Click();
        QTRY_VERIFY(!frmInstellen::geopend());
        // Runs the dialog's posted deletion, so that TaalIndex is checked after the dialog is
        // fully gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(TaalIndex, qint16(2));
        QVERIFY(!help.isVisible());
        if (command == "menu")
            w.menuItem("mnuHelpContents")->trigger();
        else
            w.toolButton("tbrHelp")->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY(help.isEnabled());
        // Index 2 was kept, so the help reopens in the nl folder even though it was closed in
        // another language.
        QCOMPARE(shownPage(), "nl/main_window.htm");
        help.close();
    }

    // Trying another language in the general settings brings the help along.
    void settingsLanguageTrialMovesTheHelp()
    {
        ScriptedDialogProvider dialogs;
        frmInstellen *d = frmInstellen::Tonen();
        QTest::mouseClick(d->CommandHelp, Qt::LeftButton);
        QCOMPARE(shownPage(), "en/Settings.htm");
        d->ComboTaal->setCurrentIndex(1);
        d->ComboTaal_Click(1);
        // The trial language moves the open help to French at once, and Cancel returns it to the
        // English page.
        QCOMPARE(shownPage(), "fr/Settings.htm");
        d->CancelButton_Click();
        QCOMPARE(shownPage(), "en/Settings.htm");
    }
};

// QTEST_MAIN supplies main() with an application object, and the moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
