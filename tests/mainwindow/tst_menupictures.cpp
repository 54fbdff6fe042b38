/*
 * Builds the program's main window, saves pictures of it with each visible menu open under its
 * title, of its toolbar and of the system-info window in English and Dutch, and checks what can be
 * checked without a person. The checks are that item texts and shortcuts fit a menu's width, that
 * shortcuts sit on the expected items, that each accelerator letter leads to one item per
 * container, and that toolbar icons differ. withMenu joins a grab of the window with a grab of a
 * popped-up menu, placed at its title's bottom-left corner. Tests that call LaadTaal load index 0
 * again before they end, so later tests start from the same language.
 */
#include "core/shared.h"
#include "core/slots.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/menurules.h"
#include "mainwindow/sysinfo.h"
#include "mainwindow/wiring.h"
#include "support/language.h"
#include "views/table.h"
#include "testkit/testhome.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStandardPaths>
#include <QToolBar>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
// Wires the window through KoppelHoofdvenster in its constructor, so each test gets a main window
// whose menus and toolbar are already connected.
struct ProgramWindow : mdiQLV2 {
    ProgramWindow() { KoppelHoofdvenster(*this); }
};

// Every picture is saved under pictureFolder(); initTestCase creates the folder before any test
// saves to it.
QString folder() { return pictureFolder(); }

// The main window with one of its menus open below its title, as one picture.
QImage withMenu(mdiQLV2 &w, QMenu *menu)
{
    // Grabbed first, while no menu is open, so the window's picture is taken before the popup
    // appears.
    const QPixmap window = w.grab();
    QAction *title = menu->menuAction();
    const QRect at = w.menuBar()->actionGeometry(title);
    menu->popup(w.menuBar()->mapToGlobal(at.bottomLeft()));
    // Gives the popup 30 ms to be laid out and shown before it is grabbed.
    QTest::qWait(30);
    const QPixmap open = menu->grab();
    menu->hide();
    // The title's bottom-left corner in the window's coordinates: the same point the menu popped
    // up at on screen, so the menu lands under its title in the picture.
    const QPoint origin = w.menuBar()->mapTo(&w, at.bottomLeft());
    // The picture grows to hold a menu that reaches past the window's right or bottom edge; for
    // example, a 560-pixel-tall window and a 300-pixel-tall menu at y 300 give a picture 600
    // pixels tall.
    QImage picture(qMax(window.width(), origin.x() + open.width()),
                   qMax(window.height(), origin.y() + open.height()), QImage::Format_ARGB32);
    // White fills whatever neither grab covers, since a new QImage's pixels are not initialised.
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.drawPixmap(0, 0, window);
    p.drawPixmap(origin, open);
    return picture;
}
} // namespace

// Pictures of the main window with each menu open and of its toolbar, in English and Dutch,
// for a person to look at; and what can be checked of them without one.
class TestMenuPictures : public QObject {
    Q_OBJECT
    TestHome home;
private slots:
    void initTestCase()
    {
        // mkpath also succeeds when the folder already exists, so repeated runs do not fail here.
        QDir().mkpath(folder());
        // Sets a known device table before any window is built, so every picture starts from the
        // same devices: one active entry at index 1, of type T512 with 2 channels.
        ResetToestellen();
        Toestel[1].Type = QStringLiteral("T512");
        Toestel[1].Idno = 1;
        Toestel[1].Kanalen = 2;
        Toestel[1].Actief = true;
    }

    void menus_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        // The first column is the index given to LaadTaal; the second is the suffix of the saved
        // file names.
        QTest::newRow("English") << 0 << "en";
        QTest::newRow("Dutch") << 2 << "nl";
    }
    void menus()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        qint16 index = qint16(language);
        LaadTaal(index);
        ProgramWindow w;
        w.resize(900, 560);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Sets up the table window and makes its MDI child the active one, so the menus are
        // pictured while a table window is active.
        TabelVenster()->StelTabelIn(false);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(TabelVenster()->parentWidget())) {
            sub->show();
            w.mdiArea()->setActiveSubWindow(sub);
        }
        // Titles hidden in the menu bar are skipped, so their menus are neither pictured nor
        // checked.
        for (QAction *title : w.menuBar()->actions()) {
            QMenu *menu = title->menu();
            if (!title->isVisible())
                continue;
            const QImage picture = withMenu(w, menu);
            QVERIFY(picture.save(folder() + "/menu-" + menu->objectName() + "-" + code + ".png"));
            // Every item's text and shortcut fit in the menu's width.
            const QFontMetrics metrics(menu->font());
            for (QAction *a : menu->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                QString text = a->text();
                // '&' marks are not drawn, so they are left out of the measured width; for
                // example, "&Open" is measured as "Open".
                text.remove(QLatin1Char('&'));
                const int need = metrics.horizontalAdvance(text)
                    + metrics.horizontalAdvance(a->shortcut().toString(QKeySequence::NativeText));
                // The width must be strictly greater than the text plus the shortcut, which leaves
                // room between them; a failure names the item's objectName.
                QVERIFY2(menu->actionGeometry(a).width() > need, qPrintable(a->objectName()));
            }
        }
        // The toolbar is found by its object name "Toolbar".
        QToolBar *bar = w.findChild<QToolBar *>("Toolbar");
        QVERIFY(bar->grab().save(folder() + "/toolbar-" + code + ".png"));
        // The returned window is grabbed, then closed so that it does not outlive this row.
        SysteemInfoVenster *info = ToonSysteemInfo(&w);
        QVERIFY(info->grab().save(folder() + "/sysinfo-" + code + ".png"));
        info->close();
        // Index 0 is loaded again, so the next row and later tests start from the same language.
        index = 0;
        LaadTaal(index);
    }

    void shortcutsAreShown_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("keys");
        // Each pair holds an item's object name and the key sequence it must carry; each row is
        // named after its item.
        const char *rows[][2] = {{"mnuFileNew", "Ctrl+N"},   {"mnuFileOpen", "Ctrl+O"},
                                 {"mnuFileSaveAs", "Ctrl+W"}, {"mnuFileSettings", "Ctrl+U"},
                                 {"mnuFileSaveSettings", "Ctrl+S"}, {"mnuFilePrint", "Ctrl+P"},
                                 {"mnuFileExit", "Ctrl+X"},  {"mnuEditCopy", "Ctrl+C"},
                                 {"mnuEditInfo", "Ctrl+E"},  {"mnuDataMeasure", "Ctrl+M"},
                                 {"mnuDatalogging", "Ctrl+L"}, {"mnuWindowToolbar", "F5"},
                                 {"mnuHelpContents", "F1"},  {"mnuHelpInfo", "F2"}};
        for (auto &r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
    }
    void shortcutsAreShown()
    {
        QFETCH(QString, item);
        QFETCH(QString, keys);
        ProgramWindow w;
        // Compared as key sequences, so the expected text is parsed rather than matched character
        // by character.
        QCOMPARE(w.menuItem(item)->shortcut(), QKeySequence(keys));
    }

    // Each letter leads to one item of a menu (or one menu of the bar) in every language,
    // whatever items a menu shows at the moment: the graph's pop-up shows more of its menu.
    void acceleratorsDistinct_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        // A third language at index 1, checked here although it is not pictured.
        QTest::newRow("French") << 1;
        QTest::newRow("Dutch") << 2;
    }
    void acceleratorsDistinct()
    {
        QFETCH(int, language);
        ProgramWindow w;
        qint16 index = qint16(language);
        LaadTaal(index);
        // The scope guard loads index 0 again however the test ends, including when a failed
        // QVERIFY returns early.
        const auto english = qScopeGuard([] { qint16 first = 0; LaadTaal(first); });
        // The menu bar's titles form one container and every QMenu found beneath the bar forms
        // another, so letters are compared only within the same menu or within the bar.
        QList<QPair<QString, QList<QAction *>>> containers{{"menu bar", w.menuBar()->actions()}};
        for (QMenu *menu : w.menuBar()->findChildren<QMenu *>())
            containers.append({menu->objectName(), menu->actions()});
        QStringList clashes;
        for (const auto &[name, actions] : containers) {
            // A fresh table for each container, so the same letter used in two different menus is
            // no clash.
            QHash<QChar, QString> seen;
            for (const QAction *a : actions) {
                const QChar letter = acceleratorOf(a->text());
                // Separators are skipped, and so are items whose text yields a null letter,
                // because they have no accelerator.
                if (a->isSeparator() || letter.isNull())
                    continue;
                // Each clash adds a line naming the container and both texts; all the lines are
                // gathered so that one failure lists every clash.
                if (seen.contains(letter))
                    clashes << QStringLiteral("%1: \"%2\" and \"%3\"").arg(name, seen[letter], a->text());
                // insert overwrites, so a third item with the same letter is reported against the
                // second one, not the first.
                seen.insert(letter, a->text());
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
        // The View menu's items keep letters of their own names.
        for (const char *item : {"mnuDataRack", "mnuDataTabel", "mnuViewGraph", "mnuExtraTerminal"})
            QVERIFY2(!acceleratorOf(w.menuItem(item)->text()).isNull(), item);
    }

    void toolbarPicturesDiffer()
    {
        ProgramWindow w;
        QList<QImage> seen;
        // Separators carry no picture; every other button needs a non-null 24x24 image that
        // differs from each one seen before it.
        for (QAction *b : w.findChild<QToolBar *>("Toolbar")->actions()) {
            if (b->isSeparator())
                continue;
            const QImage image = b->icon().pixmap(24, 24).toImage();
            QVERIFY2(!image.isNull(), qPrintable(b->objectName()));
            // contains uses QImage equality, which compares size, format and pixels, so two icons
            // drawn alike are caught whatever their source.
            QVERIFY2(!seen.contains(image), qPrintable(b->objectName() + " looks like another button"));
            seen << image;
        }
    }
};

// QTEST_MAIN creates a full GUI application, which the window grabs and menu popups need.
QTEST_MAIN(TestMenuPictures)
#include "tst_menupictures.moc"
