// Edit > Clear line, Delete line and Info, and the table's pop-up Edit menu, in the main window.
#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafilereader.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/tableeditmenu.h"
#include "mainwindow/wiring.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "views/table.h"
#include "testkit/testhome.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
// Each test builds its own main window, wired at construction, so no menu state carries over from
// one test to the next.
struct ProgramWindow : mdiQLV2 {
    ProgramWindow() { KoppelHoofdvenster(*this); }
};

// One header line and four records for 10:00:00 to 10:00:03, with values 0.5 to 3.5 °C, each line
// ending in "\r\n". That makes five lines, so after two lines are deleted the working copy holds
// three newlines.
QByteArray dataFile()
{
    QByteArray out = "\"Time\",\"Value\",\"Unit\"\r\n";
    for (int s = 0; s < 4; ++s) {
        out += '"'
            + DateTimeText::format(QDateTime(QDate(2026, 1, 5), QTime(10, 0, s))).toLatin1()
            + "\",\"" + QByteArray::number(s) + ".5\",\"C\",\"\",\"\",\"\",\"\",\"\",\"\","
              "\"ok\",\"----\",\"\"\r\n";
    }
    return out;
}

// Answers the program's next message box with `answer` and notes its text.
void answerNextBox(int answer, QString *text)
{
    // The timer has no parent: it deletes itself once it has answered a box, and until then it
    // looks again every 20 ms.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, text] {
        const QList<FormMelding *> boxes = FormMelding::openBoxes();
        // No box is open yet, so the timer tries again on its next tick.
        if (boxes.isEmpty())
            return;
        *text = boxes.last()->MijnMelding;
        boxes.last()->knop(answer)->click();
        timer->deleteLater();
    });
    timer->start(20);
}
} // namespace

class TestTableEditMenu : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    // Holds the data files and their working copies for the whole run; each test uses a file name
    // of its own.
    QTemporaryDir m_dir;

    // The program's window with a loaded data file and the table window active.
    void prepare(ProgramWindow &w, const QString &name)
    {
        // Controller 1 is set up afresh before the file is read.
        ResetToestellen();
        Toestel[1].Type = QStringLiteral("T542");
        Toestel[1].Idno = 11;
        Toestel[1].Kanalen = 4;
        Toestel[1].Actief = true;
        Meetbestandsnaam = m_dir.filePath(name);
        // The file is written under the name with VervangDatum applied, which is the same name
        // LeesMeetbestand reads.
        QFile f(VervangDatum(Meetbestandsnaam));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dataFile());
        f.close();
        // Removes a working copy left from an earlier run, so a working copy that exists
        // afterwards can only come from an edit in this test.
        QFile::remove(WerkkopieNaam(VervangDatum(Meetbestandsnaam)));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        frmTabel *table = TabelVenster();
        table->StelTabelIn(true);
        LeesMeetbestand(VervangDatum(Meetbestandsnaam));
        // The table's parent widget is its MDI frame; only once that frame is shown and active do
        // the Edit items apply to the table.
        auto *sub = qobject_cast<QMdiSubWindow *>(table->parentWidget());
        sub->show();
        w.mdiArea()->setActiveSubWindow(sub);
        // Grid 0 is the one that every test selects in and clicks on.
        table->setTab(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qint16 english = 0;
        // Loads the English texts, which the refusal check with Taaltekst(444) and the "Number of
        // selections" prefix rely on.
        LaadTaal(english);
    }
    // Resets logging, which itemsFollowTheWindowAndLogging switches on; left on, it would disable
    // the items in every later test.
    void cleanup() { LoggenActief = false; }

    void itemsFollowTheWindowAndLogging()
    {
        ProgramWindow w;
        prepare(w, QStringLiteral("items.csv"));
        for (const char *name : {"mnuClearLine", "mnuDeleteLine", "mnuEditInfo"})
            QVERIFY2(w.menuItem(name)->isVisible(), name);
        TabelBewerkMenu(w);
        for (const char *name : {"mnuClearLine", "mnuDeleteLine", "mnuEditInfo"})
            QVERIFY2(w.menuItem(name)->isEnabled(), name);
        LoggenActief = true;
        TabelBewerkMenu(w);
        for (const char *name : {"mnuClearLine", "mnuDeleteLine", "mnuEditInfo"})
            QVERIFY2(!w.menuItem(name)->isEnabled(), name);
    }

    void clearAndDeleteFromTheMenu()
    {
        ProgramWindow w;
        prepare(w, QStringLiteral("menu.csv"));
        GridData &g = TabelVenster()->MSHFlexGrid(0)->data();
        // A single cell at row 2, column 3; Clear line empties it and writes the working copy.
        g.setSelection(2, 3, 2, 3);
        w.menuItem("mnuClearLine")->trigger();
        QCOMPARE(g.textMatrix(2, 3), QString());
        const QString working = WerkkopieNaam(Meetbestandsnaam);
        QVERIFY(QFileInfo::exists(working));

        // Rows 3 and 4 in column 5. The delete asks first with "Number of selections: 2", and the
        // timer answers Yes.
        g.setSelection(3, 5, 4, 5);
        QString question;
        answerNextBox(MsgBox::Yes, &question);
        w.menuItem("mnuDeleteLine")->trigger();
        QVERIFY(question.startsWith(QStringLiteral("Number of selections: 2\r\n")));
        QCOMPARE(g.textMatrix(3, 1), QString());
        QCOMPARE(g.textMatrix(4, 3), QString());
        QCOMPARE(g.selectedColFirst(), 1); // the lines were selected whole first
        QFile f(working);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count('\n'), 3);
    }

    // A name holding #date# has no single data file, and Info refuses it with text 444.
    void infoRefusedForADateName()
    {
        ProgramWindow w;
        prepare(w, QStringLiteral("run#date#.csv"));
        QString refusal;
        answerNextBox(MsgBox::Ok, &refusal);
        w.menuItem("mnuEditInfo")->trigger();
        QCOMPARE(refusal, Taaltekst(444));
    }

    void popUpAtTheRightButton()
    {
        ProgramWindow w;
        prepare(w, QStringLiteral("popup.csv"));
        Grid *grid = TabelVenster()->MSHFlexGrid(0);
        // Aims at the centre of the cell at row 1, column 3, so the right click lands on a data
        // cell.
        const QPoint at = grid->visualRect(grid->model()->index(1, 3)).center();
        QMenu *edit = w.menu("mnuEdit");
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(w.menuItem("mnuClearLine")->isEnabled());
        // Hides the pop-up, so it does not stay open past the test.
        edit->hide();
    }
};

QTEST_MAIN(TestTableEditMenu)
#include "tst_tableeditmenu.moc"
