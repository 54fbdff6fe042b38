// Clearing, deleting and annotating logged lines: what the working copy "<data>.new" holds
// afterwards, byte for byte, and what the grids show.
#include "fixture.h"

#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafileparse.h"
#include "core/datafilereader.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "views/remarkdialog.h"
#include "views/tableedits.h"
#include "testkit/testhome.h"
#include "views/table.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace Hoofdmodule;

namespace {

// Time of the record at second 0; the record at second s is logged s seconds later, and with the
// data files below grid row r holds the record of second r - 1.
const QDateTime firstRecord(QDate(2026, 1, 5), QTime(10, 0, 0));

using Changes = QHash<int, QHash<int, QString>>; // record second -> field number -> text

// The fields of the record logged `sec` seconds after the first one, for slots 1 and 3: values
// "<sec>.<k>" with units C (slot 1) and V (slot 3), control "ok", relays "----", no remark.
QStringList recordFields(int sec)
{
    // Field 1 is the time; each block then adds four value/unit pairs plus control, relays and
    // remark, 11 fields, so a record has 23 fields: slot 1 in fields 2 to 12 (remark 12), slot 3
    // in fields 13 to 23 (remark 23).
    QStringList f{DateTimeText::format(firstRecord.addSecs(sec))};
    // Block 0 is slot 1 with values "<sec>.1" to "<sec>.4"; block 1 is slot 3 with "<sec>.5" to
    // "<sec>.8", so second 1 shows 1.2 in value 2 of slot 1 and 1.5 in value 1 of slot 3.
    for (int block = 0; block < 2; ++block) {
        for (int k = 1; k <= 4; ++k)
            f << QStringLiteral("%1.%2").arg(sec).arg(k + 4 * block)
              << (block == 0 ? QStringLiteral("C") : QStringLiteral("V"));
        f << QStringLiteral("ok") << QStringLiteral("----") << QString();
    }
    // Always 23 fields, before any change is applied.
    return f;
}

// A data file: the header, then one line per entry of `secs` (a second may come twice), with
// the fields of `changes` replaced (field 1 is the time) in every line of that second.
QByteArray dataFile(const QList<int> &secs, const Changes &changes = {})
{
    // Every line, the header included, ends in CR LF, and every field is written between double
    // quotes with no escaping, so a changed field must not hold a double quote.
    QByteArray out = "\"Time\",\"Value S1\",\"Unit S1\",\"Remarks\"\r\n";
    for (int sec : secs) {
        QStringList f = recordFields(sec);
        // A second without changes yields an empty hash, and its line is written as generated.
        const QHash<int, QString> changed = changes.value(sec);
        for (auto it = changed.begin(); it != changed.end(); ++it)
            f[it.key() - 1] = it.value();
        QByteArray line;
        for (const QString &field : f)
            line += (line.isEmpty() ? "\"" : ",\"") + field.toLatin1() + '"';
        out += line + "\r\n";
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Sets grid t's selection: rows r1..r2, columns c1..c2 (current cell r1, c1).
void select(frmTabel &table, int t, qint32 r1, qint32 r2, int c1, int c2)
{
    table.setTab(t);
    // The arguments go row, column, row, column, so the first row and column become the current
    // cell.
    table.MSHFlexGrid(t)->data().setSelection(r1, c1, r2, c2);
}

// A row as logging leaves it when its slot became valid later: numbered, no time, no cells.
void makeCatchUpRow(frmTabel &table, qint32 r)
{
    // Grids 0 and 2 hold slots 1 and 3 here, so both are emptied, just as the rows of one moment
    // stand in every grid.
    for (int t : {0, 2}) {
        GridData &g = table.MSHFlexGrid(t)->data();
        // The row keeps its number in column 0; its time and every cell from column 1 on are
        // blanked.
        g.setRowTime(r, QDateTime());
        for (int c = 1; c < g.cols(); ++c)
            g.setTextMatrix(r, c, QString());
    }
}

// The centre of cell (row, col) of a grid, in its viewport.
QPoint cellCentre(Grid *grid, qint32 row, int col)
{
    // Grid rows count from 1 with row 0 as the header, while model rows count from 0, hence the
    // minus one.
    return grid->visualRect(grid->model()->index(row - 1, col)).center();
}

formEditInfo *openRemarkDialog()
{
    // The first visible remark dialog among the top-level widgets, or null; also used to check
    // that the dialog has closed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<formEditInfo *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

// Each test starts from slots 1 and 3 configured by init and shares program-wide state: the data
// file name, the read-only and logging flags and the views, which init and cleanup reset between
// tests.
class TestTableEdits : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    // Becomes the data directory; tests that write files put them in it or in a fresh subdirectory
    // of it.
    QTemporaryDir m_dir;

    // Opens the remark dialog of row 2 of the first grid with `key` and hands it to `act`, which
    // must close it. False when no dialog opened.
    bool remarkOfRow2(frmTabel &table, int key, const std::function<void(formEditInfo *)> &act)
    {
        // The grid's remark request is routed to ToonOpmerking, which shows the remark dialog for
        // that grid and row.
        connect(&table, &frmTabel::opmerkingGevraagd, &table,
                [&table](int grid, qint32 row) { ToonOpmerking(&table, grid, row); });
        table.show();
        table.setTab(0);
        Grid *grid = table.MSHFlexGrid(0);
        // Selection and mouse cell both sit on row 2, column 13, the remark column, so the key
        // press asks for that row's remark.
        grid->data().setSelection(2, 13, 2, 13);
        grid->setMouseCell(2, 13);
        bool opened = false;
        // The timer is queued before the key press and must fire while the key press is still
        // being handled, or `opened` stays false when it is returned; `act` closes the dialog so
        // the key press can return.
        QTimer::singleShot(0, this, [&] {
            if (formEditInfo *dialog = openRemarkDialog()) {
                opened = true;
                act(dialog);
            }
        });
        QTest::keyClick(grid, Qt::Key(key));
        return opened;
    }

    // Loads `data` (written as the data file `name`) into a fresh table with slots 1 and 3.
    void load(frmTabel &table, const QString &path, const QByteArray &data)
    {
        // A failing check here returns from this helper only; the test is already marked failed.
        QVERIFY(writeFile(path, data));
        // Fresh views, so no handler from an earlier test is called; the table is the one the
        // reader fills.
        dataViews() = DataViews();
        dataViews().tabel = &table;
        dataViews().tonenMeting = [](qint16) {};
        // The table is set up before reading so the reader has grids to fill.
        table.StelTabelIn(true);
        QVERIFY(LeesMeetbestand(path));
    }

private slots:
    // Language 0 gives the English texts the expected strings use; the data directory is the
    // temporary one.
    void initTestCase()
    {
        qint16 english = 0;
        LaadTaal(english);
        QVERIFY(m_dir.isValid());
        DataMap = m_dir.path();
    }
    // Slots 1 and 3 are the two slots whose blocks the generated data files carry.
    void init()
    {
        resetViews();
        MetenActief = false;
        AlleenLezen = false;
        configureSlot(1, 4, QStringLiteral("T542"), 11);
        configureSlot(3, 4, QStringLiteral("T542"), 13);
    }
    // Undoes the read-only and logging presets that `edits` sets per row.
    void cleanup()
    {
        dataViews() = DataViews();
        AlleenLezen = false;
        LoggenActief = false;
    }

    // SnapNaarParen widens a column range so that value/unit pairs (3-4, 5-6, 7-8, 9-10) stay
    // whole: 6..7 cuts pairs 5-6 and 7-8 and becomes 5..8. A date alone takes the time with it
    // (1..2), while time, control, relays, remark and the row number column stay as given.
    void snapping_data()
    {
        QTest::addColumn<int>("c1");
        QTest::addColumn<int>("c2");
        QTest::addColumn<int>("snapped1");
        QTest::addColumn<int>("snapped2");
        QTest::newRow("unit to unit") << 6 << 7 << 5 << 8;
        QTest::newRow("relays to remark") << 12 << 13 << 12 << 13;
        QTest::newRow("date alone") << 1 << 1 << 1 << 2;
        QTest::newRow("unit alone") << 4 << 4 << 3 << 4;
        QTest::newRow("value alone") << 3 << 3 << 3 << 4;
        QTest::newRow("time alone") << 2 << 2 << 2 << 2;
        QTest::newRow("control alone") << 11 << 11 << 11 << 11;
        QTest::newRow("from the row number") << 0 << 5 << 0 << 5;
        QTest::newRow("value to relays") << 9 << 12 << 9 << 12;
    }
    void snapping()
    {
        QFETCH(int, c1);
        QFETCH(int, c2);
        QFETCH(int, snapped1);
        QFETCH(int, snapped2);
        QCOMPARE(SnapNaarParen(c1, c2), std::make_pair(snapped1, snapped2));
    }

    // BepBestandskolom gives a grid column's field position within a slot's block: date and time
    // share position 1, and columns 3 to 13 map to column minus 2, so the remark (13) is position
    // 11, field 12 for slot 1.
    void fileColumn_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("position");
        QTest::newRow("date") << 1 << 1;
        QTest::newRow("time") << 2 << 1;
        QTest::newRow("value 1") << 3 << 1;
        QTest::newRow("unit 4") << 10 << 8;
        QTest::newRow("control") << 11 << 9;
        QTest::newRow("relays") << 12 << 10;
        QTest::newRow("remark") << 13 << 11;
    }
    void fileColumn()
    {
        QFETCH(int, col);
        QFETCH(int, position);
        QCOMPARE(frmTabel::BepBestandskolom(col), position);
    }

    // Selection rows `row`..`rowSel` over columns 3 to 4: with m = 0 Geselecteerd gives the number
    // of selected rows (5 down to 2 gives 4); with m > 0 it gives m when row m lies inside, else
    // 0. A selection that touches header row 0 gives 0 either way.
    void selectedOnHeader_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("expected");
        QTest::newRow("header to row 5") << 0 << 5 << 0 << 0;
        QTest::newRow("header, row asked") << 0 << 5 << 3 << 0;
        QTest::newRow("rows 5 up to 2") << 5 << 2 << 0 << 4;
        QTest::newRow("row 3 inside") << 5 << 2 << 3 << 3;
        QTest::newRow("row 6 outside") << 5 << 2 << 6 << 0;
    }
    void selectedOnHeader()
    {
        QFETCH(int, row);
        QFETCH(int, rowSel);
        QFETCH(int, m);
        QFETCH(int, expected);
        frmTabel table;
        table.StelTabelIn(true);
        // Six rows are logged one by one: AantalRijen is the row count and MeetTijdstip the time
        // each appended row gets.
        for (int r = 1; r <= 6; ++r) {
            AantalRijen = r;
            MeetTijdstip = firstRecord.addSecs(r);
            table.VulTabellenAan(QString());
        }
        table.MSHFlexGrid(0)->data().setSelection(row, 3, rowSel, 4);
        QCOMPARE(table.Geselecteerd(0, m), expected);
    }

    // Steps are "clear grid r1 r2 c1 c2", "delete grid r1 r2", "remark grid row text" and "catchup
    // row"; cells are checked after trimming.
    void edits_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");     // the data file's name, "#date#" allowed
        QTest::addColumn<QString>("preset");   // "", "empty new", "read-only", "logging", "gone"
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("expected"); // the working copy; null: there is none
        QTest::addColumn<QStringList>("cells");   // "grid:row:col=text" afterwards
        QTest::addColumn<int>("refusals");        // boxes with text 444

        // Six records, seconds 0 to 5, in grid rows 1 to 6.
        const QList<int> six{0, 1, 2, 3, 4, 5};
        const QByteArray base = dataFile(six);
        // Null, not empty: it asks that no working copy exist, while an empty working copy is
        // written as "".
        const QByteArray none;

        // Row 2 is second 1; columns 1 to 4 clear only value 1 and unit 1 (fields 2 and 3). The
        // date stays shown, value 2 and the slot 3 grid are untouched.
        QTest::newRow("clear columns 1-4 of slot 1")
            << base << "run.csv" << "" << QStringList{"clear 0 2 2 1 4"}
            << dataFile(six, {{1, {{2, ""}, {3, ""}}}})
            << QStringList{"0:2:3=", "0:2:4=", "0:2:5=1.2", "0:2:1=05/01/2026", "2:2:3=1.5"} << 0;
        // Grid 2 columns 5 and 6 are value 2 and unit 2 of slot 3, fields 15 and 16, cleared for
        // rows 1 to 3 (seconds 0 to 2) while slot 1 keeps its values.
        QTest::newRow("clear in the second valid slot")
            << base << "run.csv" << "" << QStringList{"clear 2 1 3 5 6"}
            << dataFile(six, {{0, {{15, ""}, {16, ""}}}, {1, {{15, ""}, {16, ""}}},
                              {2, {{15, ""}, {16, ""}}}})
            << QStringList{"2:1:5=", "2:3:6=", "2:4:5=3.6", "0:1:5=0.2"} << 0;
        // A selection of unit 1 alone in row 4 (second 3) clears that unit and value 2 (fields 3
        // and 4); value 1 stays 3.1 and unit 2 stays C.
        QTest::newRow("keyboard selection from a unit")
            << base << "run.csv" << "" << QStringList{"clear 0 4 4 4 4"}
            << dataFile(six, {{3, {{3, ""}, {4, ""}}}})
            << QStringList{"0:4:3=3.1", "0:4:4=", "0:4:5=", "0:4:6=C"} << 0;
        // Columns 11 to 13 of row 1 are fields 10 to 12; control and relays are cleared and unit 4
        // in column 10 keeps its C.
        QTest::newRow("control, relays and remark")
            << base << "run.csv" << "" << QStringList{"clear 0 1 1 11 13"}
            << dataFile(six, {{0, {{10, ""}, {11, ""}}}})
            << QStringList{"0:1:11=", "0:1:12=", "0:1:10=C"} << 0;
        // Rows 3 to 5 (seconds 2 to 4) leave the working copy; the rows stay in every grid with
        // their numbers but empty, while rows 2 and 6 keep their values.
        QTest::newRow("delete rows 3-5")
            << base << "run.csv" << "" << QStringList{"delete 0 3 5"}
            << dataFile({0, 1, 5})
            << QStringList{"0:3:0=3", "0:3:1=", "0:4:3=", "2:5:13=", "2:5:0=5", "0:2:3=1.1",
                           "0:6:3=5.1", "2:6:3=5.5"}
            << 0;
        // Rows 3 and 4 both hold second 2; columns 3 to 3 snap to the pair, so fields 2 and 3 are
        // cleared in both lines and second 3 in row 5 is kept.
        QTest::newRow("clear two lines of one second")
            << dataFile({0, 1, 2, 2, 3}) << "run.csv" << "" << QStringList{"clear 0 3 4 3 3"}
            << dataFile({0, 1, 2, 2, 3}, {{2, {{2, ""}, {3, ""}}}})
            << QStringList{"0:3:3=", "0:4:4=", "0:5:3=3.1"} << 0;
        // Deleting row 3 removes every line of its second, so row 4 is emptied as well.
        QTest::newRow("delete one of two rows of one second")
            << dataFile({0, 1, 2, 2, 3}) << "run.csv" << "" << QStringList{"delete 0 3 3"}
            << dataFile({0, 1, 3}) << QStringList{"0:3:3=", "0:4:3=", "0:5:3=3.1", "0:2:3=1.1"}
            << 0;
        // After row 3 is deleted and row 2 loses its time, deleting rows 2 to 5 removes only
        // seconds 3 and 4: the timeless row 2 keeps second 1 in the file and the row already
        // deleted is skipped.
        QTest::newRow("delete over a catch-up and a deleted row")
            << base << "run.csv" << "" << QStringList{"delete 0 3 3", "catchup 2", "delete 0 2 5"}
            << dataFile({0, 1, 5})
            << QStringList{"0:4:3=", "0:5:3=", "2:5:3=", "0:6:3=5.1", "0:1:3=0.1", "0:3:0=3"}
            << 0;
        // Row 2 has no time, so only rows 3 and 4 (seconds 2 and 3) are cleared in the file and
        // second 1 keeps its values.
        QTest::newRow("clear over a catch-up row")
            << base << "run.csv" << "" << QStringList{"catchup 2", "clear 0 2 4 3 4"}
            << dataFile(six, {{2, {{2, ""}, {3, ""}}}, {3, {{2, ""}, {3, ""}}}})
            << QStringList{"0:3:3=", "0:4:4=", "0:5:3=4.1"} << 0;
        // The stored remark turns each double quote into a single quote and CR and LF each into a
        // blank, giving two blanks; the remark of slot 3 stays empty.
        QTest::newRow("remark with a quote and a line break")
            << base << "run.csv" << "" << QStringList{"remark 0 2 say \"hi\"\r\nthere"}
            << dataFile(six, {{1, {{12, "say 'hi'  there"}}}})
            << QStringList{"0:2:13=say 'hi'  there", "2:2:13="} << 0;
        // The stored form of "Stop pump" is "Stop' pump", written as field 23, the remark of slot
        // 3.
        QTest::newRow("remark of slot 3 starting with Stop")
            << base << "run.csv" << "" << QStringList{"remark 2 1 Stop pump"}
            << dataFile(six, {{0, {{23, "Stop' pump"}}}}) << QStringList{"2:1:13=Stop' pump"} << 0;
        // Rows 2 and 3 hold second 1, and the remark lands in field 12 of both lines.
        QTest::newRow("remark on two lines of one second")
            << dataFile({0, 1, 1, 2}) << "run.csv" << "" << QStringList{"remark 0 2 both"}
            << dataFile({0, 1, 1, 2}, {{1, {{12, "both"}}}}) << QStringList{"0:2:13=both"} << 0;
        // Each edit works on the working copy the last one left: the cleared pair and the remark
        // of second 0 survive the deletion of second 5.
        QTest::newRow("a second edit starts from the first")
            << base << "run.csv" << "" << QStringList{"clear 0 1 1 3 3", "remark 0 1 n", "delete 0 6 6"}
            << dataFile({0, 1, 2, 3, 4}, {{0, {{2, ""}, {3, ""}, {12, "n"}}}})
            << QStringList{"0:1:3=", "0:1:13=n", "0:6:3="} << 0;
        // With "#date#" in the name, clearing and deleting are each refused with box 444, two
        // boxes in all, the grid keeps its values, and the remark is still written.
        QTest::newRow("date pattern: clear and delete refused, remark kept")
            << base << "run#date#.csv" << "" << QStringList{"clear 0 1 1 3 4", "delete 0 1 1", "remark 0 3 x"}
            << dataFile(six, {{2, {{12, "x"}}}}) << QStringList{"0:1:3=0.1", "0:1:0=1", "0:3:13=x"}
            << 2;
        // The data file name is pointed at a file that does not exist after loading: nothing is
        // written and clear and delete leave the grid, but the remark still shows.
        QTest::newRow("missing data file")
            << base << "run.csv" << "gone" << QStringList{"clear 0 1 1 3 4", "delete 0 1 1", "remark 0 2 x"}
            << none << QStringList{"0:1:3=0.1", "0:1:1=05/01/2026", "0:2:13=x"} << 0;
        // An empty working copy is left empty and the grid keeps its values.
        QTest::newRow("empty working copy")
            << base << "run.csv" << "empty new" << QStringList{"clear 0 1 1 3 4", "delete 0 1 1"}
            << QByteArray("") << QStringList{"0:1:3=0.1", "0:1:4=C"} << 0;
        // Read-only: no working copy, no change in the grid, and the remark is not shown either.
        QTest::newRow("read-only data")
            << base << "run.csv" << "read-only" << QStringList{"clear 0 1 1 3 4", "delete 0 1 1", "remark 0 2 x"}
            << none << QStringList{"0:1:3=0.1", "0:1:4=C", "0:2:13="} << 0;
        QTest::newRow("logging on")
            << base << "run.csv" << "logging" << QStringList{"clear 0 1 1 3 4", "delete 0 1 1", "remark 0 2 x"}
            << none << QStringList{"0:1:3=0.1", "0:1:4=C", "0:2:13="} << 0;
    }
    void edits()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(QString, preset);
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, cells);
        QFETCH(int, refusals);

        // A fresh subdirectory per row, so no working copy from an earlier row is found.
        QTemporaryDir dir(m_dir.filePath(QStringLiteral("XXXXXX")));
        Meetbestandsnaam = dir.filePath(name);
        // The file actually written and read: the name with its date pattern filled in.
        const QString path = VervangDatum(Meetbestandsnaam);
        frmTabel table;
        load(table, path, data);
        // Presets apply after loading, so the table is always filled from the data first.
        if (preset == QLatin1String("empty new"))
            QVERIFY(writeFile(WerkkopieNaam(path), QByteArray()));
        else if (preset == QLatin1String("gone"))
            Meetbestandsnaam = dir.filePath(QStringLiteral("gone.csv"));
        AlleenLezen = preset == QLatin1String("read-only");
        LoggenActief = preset == QLatin1String("logging");

        // Records every box shown and hands out the answers queued on it.
        ScriptedDialogProvider boxes;
        for (const QString &step : steps) {
            // Split on single blanks: w[1] is the grid, except for "catchup", where it is the row.
            const QStringList w = step.split(QLatin1Char(' '));
            const int t = w.value(1).toInt();
            if (w[0] == QLatin1String("clear")) {
                select(table, t, w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt());
                table.WissenSelectie();
            } else if (w[0] == QLatin1String("delete")) {
                // Only column 3 is selected, since a deletion takes whole lines; the Yes is queued
                // before the deletion's question is asked.
                select(table, t, w[2].toInt(), w[3].toInt(), 3, 3);
                boxes.answerMessage(MsgBox::Yes);
                table.ToonLijnSelectie();
                table.VerwijderSelectie();
            } else if (w[0] == QLatin1String("remark")) {
                // Everything after the third blank, so a remark keeps its inner blanks and line
                // breaks.
                const QString text = step.section(QLatin1Char(' '), 3);
                BewaarOpmerking(t, w[2].toInt(), OpmerkingOpslagTekst(text));
            } else if (w[0] == QLatin1String("catchup")) {
                makeCatchUpRow(table, w[1].toInt());
            }
        }

        // Each box with text 444 must carry the data file name as its title and OK/exclamation
        // flags.
        int shown444 = 0;
        for (const auto &request : boxes.requests())
            if (request.kind == QLatin1String("message") && request.text == Taaltekst(444)) {
                QCOMPARE(request.title, Meetbestandsnaam);
                QCOMPARE(request.flags, MsgBox::OkOnly | MsgBox::Exclamation);
                ++shown444;
            }
        QCOMPARE(shown444, refusals);
        QCOMPARE(readAll(path), data); // the data file itself never changes
        // The temporary rewrite file must be gone after every edit, whether it succeeded or not.
        QVERIFY(!QFileInfo::exists(HerschrijfNaam(path)));
        if (expected.isNull())
            QVERIFY(!QFileInfo::exists(WerkkopieNaam(path)));
        else
            QCOMPARE(readAll(WerkkopieNaam(path)), expected);
        // "grid:row:col=text": the text after the first '=' may be empty, meaning the cell must be
        // blank.
        for (const QString &check : cells) {
            const QStringList where = check.section(QLatin1Char('='), 0, 0).split(QLatin1Char(':'));
            const QString text = check.section(QLatin1Char('='), 1);
            const GridData &g = table.MSHFlexGrid(where[0].toInt())->data();
            QCOMPARE(g.textMatrix(where[1].toInt(), where[2].toInt()).trimmed(), text);
        }
    }

    // Press on unit 2 of row 2, drag to value 3 of row 3: the selection snaps to columns 5 to 8,
    // and the copy tool button and menu item are switched on through the view handlers.
    void dragSnapsAndCopyFollows()
    {
        frmTabel table;
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("drag.csv"));
        load(table, Meetbestandsnaam, dataFile({0, 1, 2, 3, 4, 5}));
        QHash<QString, bool> enabled;
        // Keeps the last on/off state reported for each tool button or menu item key.
        dataViews().toolButtonEnabled = [&](const QString &key, bool on) { enabled[key] = on; };
        dataViews().menuItemEnabled = [&](const QString &name, bool on) { enabled[name] = on; };
        table.resize(1000, 400);
        table.show();
        table.setTab(0);
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        Grid *grid = table.MSHFlexGrid(0);
        QWidget *view = grid->viewport();
        const QPoint from = cellCentre(grid, 2, 6), to = cellCentre(grid, 3, 7);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // Built by hand so that the move reports the left button as held, which makes it a drag.
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        const GridData &g = grid->data();
        QCOMPARE(g.selectedRowFirst(), 2);
        QCOMPARE(g.selectedRowLast(), 3);
        QCOMPARE(g.selectedColFirst(), 5);
        QCOMPARE(g.selectedColLast(), 8);
        QCOMPARE(enabled.value(QStringLiteral("tbrCopy")), true);
        QCOMPARE(enabled.value(QStringLiteral("mnuEditCopy")), true);

        // A click on the header of channel 1 selects the column in every row, snapped to the
        // channel's value and unit.
        QHeaderView *header = grid->horizontalHeader();
        // Four pixels into section 3, the header of value 1.
        const QPoint headerAt(header->sectionViewportPosition(3) + 4, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerAt);
        QCOMPARE(g.selectedRowFirst(), 1);
        // Every data row: row 1 to the last one.
        QCOMPARE(g.selectedRowLast(), g.rows() - 1);
        QCOMPARE(g.selectedColFirst(), 3);
        QCOMPARE(g.selectedColLast(), 4);
        QCOMPARE(enabled.value(QStringLiteral("tbrCopy")), true);

        // The header row as the current row: nothing to copy.
        grid->data().setSelection(0, 3, 0, 3);
        // With the header row current, the mouse-up turns copy off in toolbar and menu.
        table.MSHFlexGrid_MouseUp(0, Qt::LeftButton);
        QCOMPARE(enabled.value(QStringLiteral("tbrCopy")), false);
        QCOMPARE(enabled.value(QStringLiteral("mnuEditCopy")), false);
    }

    // A right click always asks for an edit menu refresh, but the menu pops up only when neither
    // logging nor read-only is on.
    void editMenuPopUp_data()
    {
        QTest::addColumn<bool>("logging");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("popUps");
        QTest::newRow("free") << false << false << 1;
        QTest::newRow("logging") << true << false << 0;
        QTest::newRow("read-only") << false << true << 0;
    }
    void editMenuPopUp()
    {
        QFETCH(bool, logging);
        QFETCH(bool, readOnly);
        QFETCH(int, popUps);
        frmTabel table;
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("popup.csv"));
        load(table, Meetbestandsnaam, dataFile({0, 1, 2}));
        table.resize(1000, 400);
        table.show();
        table.setTab(0);
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Set after loading, so the data is read as usual and only the click sees the flags.
        LoggenActief = logging;
        AlleenLezen = readOnly;
        QSignalSpy refreshed(&table, &frmTabel::bewerkMenuBijwerken);
        QSignalSpy popped(&table, &frmTabel::bewerkMenuGevraagd);
        Grid *grid = table.MSHFlexGrid(0);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(grid, 2, 3));
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(popped.size(), popUps);
    }

    // Enter shows the row's time as logged; Space with relative times shows the offset from
    // TijdBasis, "+00:00:01" for second 1.
    void remarkDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Enter, absolute")
            << int(Qt::Key_Return) << false << "No 2, 05/01/2026, 10:00:01" << false;
        QTest::newRow("Space, relative") << int(Qt::Key_Space) << true << "No 2, 0, +00:00:01"
                                         << false;
        QTest::newRow("Cancel") << int(Qt::Key_Return) << false << "No 2, 05/01/2026, 10:00:01"
                                << true;
    }
    void remarkDialog()
    {
        QFETCH(int, key);
        QFETCH(bool, relative);
        QFETCH(QString, label);
        QFETCH(bool, cancel);
        // The device name is padded with blanks, and the caption shows it trimmed as "Oven: Edit
        // info".
        Toestel[1].Naam = QStringLiteral(" Oven ");
        frmTabel table;
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("remark.csv"));
        // No working copy from an earlier run, so the cancel row can check that none is written.
        QFile::remove(WerkkopieNaam(Meetbestandsnaam));
        // Row 2 (second 1) starts with the remark "old", which the dialog shows selected.
        const QByteArray data = dataFile({0, 1, 2}, {{1, {{12, "old"}}}});
        load(table, Meetbestandsnaam, data);
        RelatieveTijd = relative;
        TijdBasis = firstRecord;
        // The time columns are rebuilt after the time mode and base change, so the label follows
        // them.
        table.VernieuwTijden();
        QString caption, shownLabel, selected;
        const bool opened = remarkOfRow2(table, key, [&](formEditInfo *dialog) {
            caption = dialog->windowTitle();
            shownLabel = dialog->LabelInfo->text();
            selected = dialog->TextInfo->selectedText();
            savePicture(*dialog, QStringLiteral("remark-dialog"));
            // The typed text replaces the selected "old"; its double quotes are stored as single
            // quotes, giving "Stop' 'now'".
            QTest::keyClicks(dialog->TextInfo, QStringLiteral("Stop \"now\""));
            if (cancel)
                QTest::mouseClick(dialog->CommandCancel, Qt::LeftButton);
            else
                QTest::keyClick(dialog->TextInfo, Qt::Key_Return);
        });
        Grid *grid = table.MSHFlexGrid(0);
        QVERIFY(opened);
        // Whether accepted or cancelled, the dialog has closed.
        QVERIFY(!openRemarkDialog());
        QCOMPARE(caption, QStringLiteral("Oven: Edit info"));
        QCOMPARE(shownLabel, label);
        QCOMPARE(selected, QStringLiteral("old"));
        if (cancel) {
            QCOMPARE(grid->data().textMatrix(2, 13), QStringLiteral("old"));
            QVERIFY(!QFileInfo::exists(WerkkopieNaam(Meetbestandsnaam)));
        } else {
            QCOMPARE(grid->data().textMatrix(2, 13), QStringLiteral("Stop' 'now'"));
            QCOMPARE(readAll(WerkkopieNaam(Meetbestandsnaam)),
                     dataFile({0, 1, 2}, {{1, {{12, "Stop' 'now'"}}}}));
        }
        QCOMPARE(readAll(Meetbestandsnaam), data);
    }

    // What the remark dialog stores is what the file can hold and its reader reads back: a
    // pasted text with control characters keeps blanks in their place (the file stays a data
    // file), and a remark longer than a cell shows is edited and written whole, also by a save
    // from the table.
    void remarkIsStoredAsTheFileReadsIt_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("pasted"); // null: Enter on the remark as it is
        QTest::addColumn<QString>("stored");
        // Far longer than a cell shows, to check that the remark is neither cut in the edit field
        // nor in the file.
        const QString along(100'000, QLatin1Char('r'));
        QTest::newRow("pasted control characters")
            << "old" << QStringLiteral("ab\x0c" "cd\x07" "ef\tgh") << QStringLiteral("ab cd ef\tgh");
        // A null pasted text means Enter accepts the remark unchanged.
        QTest::newRow("100,000 characters, kept") << along << QString() << along;
    }
    void remarkIsStoredAsTheFileReadsIt()
    {
        QFETCH(QString, old);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        frmTabel table;
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("stored.csv"));
        QFile::remove(WerkkopieNaam(Meetbestandsnaam));
        load(table, Meetbestandsnaam, dataFile({0, 1, 2}, {{1, {{12, old}}}}));
        QString shown;
        QVERIFY(remarkOfRow2(table, Qt::Key_Return, [&](formEditInfo *dialog) {
            shown = dialog->TextInfo->text();
            if (!pasted.isNull())
                dialog->TextInfo->insert(pasted); // as Ctrl+V over the selected text does
            QTest::keyClick(dialog->TextInfo, Qt::Key_Return);
        }));
        // The whole remark reached the edit field, all 100,000 characters in the long row.
        QCOMPARE(shown.size(), old.size());
        QCOMPARE(table.MSHFlexGrid(0)->data().textMatrix(2, 13), stored);
        const QByteArray written = readAll(WerkkopieNaam(Meetbestandsnaam));
        QCOMPARE(written, dataFile({0, 1, 2}, {{1, {{12, stored}}}}));
        QCOMPARE(DataFileParse::foreignByte(written), -1);
        // Accepted, read again and saved from the table: still the same text.
        QVERIFY(MaakBackup(Meetbestandsnaam, WerkkopieNaam(Meetbestandsnaam)));
        load(table, Meetbestandsnaam, written);
        QCOMPARE(table.MSHFlexGrid(0)->data().textMatrix(2, 13), stored);
        const QString saved = m_dir.filePath(QStringLiteral("saved.csv"));
        // A save from the table writes the remark whole as one quoted field.
        QVERIFY(SchrijfMeetbestand(saved));
        QVERIFY(readAll(saved).contains(",\"" + stored.toLatin1() + "\","));
    }

    // Rows selected from 4 up to 2 count as 3; the answer No leaves the working copy unwritten and
    // row 3 still shows 2.1.
    void deleteQuestion()
    {
        frmTabel table;
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("question.csv"));
        QFile::remove(WerkkopieNaam(Meetbestandsnaam));
        load(table, Meetbestandsnaam, dataFile({0, 1, 2, 3, 4}));
        ScriptedDialogProvider boxes;
        boxes.answerMessage(MsgBox::No);
        select(table, 0, 4, 2, 3, 4);
        const int answer = table.VerwijderSelectie();
        QCOMPARE(boxes.requests().size(), 1);
        const auto question = boxes.requests().first();
        const QString text = QStringLiteral(
            "Number of selections: 3\r\n\r\nWARNING:\r\n    All points recorded at the same time "
            "from all tables\r\n    will be erased!\r\n\r\nDo you wish to delete all selected "
            "points?\r\n");
        QCOMPARE(question.text, text);
        QCOMPARE(question.flags, MsgBox::YesNo | MsgBox::Exclamation);
        QCOMPARE(question.title, QStringLiteral("Delete selected lines"));
        QCOMPARE(answer, MsgBox::No);
        QVERIFY(!QFileInfo::exists(WerkkopieNaam(Meetbestandsnaam)));
        QCOMPARE(table.MSHFlexGrid(0)->data().textMatrix(3, 3), QStringLiteral("2.1"));

        // How the program's own box shows it.
        TonenMelding(question.text, question.flags | MsgBox::DoNotWait, question.title);
        const QList<FormMelding *> open = FormMelding::openBoxes();
        QVERIFY(!open.isEmpty());
        savePicture(*open.last(), QStringLiteral("delete-question"));
        open.last()->close();
    }

    // A working copy that cannot be written leaves everything as it was and says so.
    void failedRewrite()
    {
        // The first clear writes the working copy; after that a directory named like the rewrite
        // file makes the clear, the deletion and the remark each fail. Each failure shows a
        // message naming the working copy, three in all, and leaves the working copy, the data
        // file and the grid cells as they were.
        QTemporaryDir dir(m_dir.filePath(QStringLiteral("XXXXXX")));
        Meetbestandsnaam = dir.filePath(QStringLiteral("run.csv"));
        frmTabel table;
        const QByteArray data = dataFile({0, 1, 2});
        load(table, Meetbestandsnaam, data);
        ScriptedDialogProvider boxes;
        select(table, 0, 1, 1, 3, 4);
        table.WissenSelectie();
        const QByteArray first = readAll(WerkkopieNaam(Meetbestandsnaam));
        QCOMPARE(first, dataFile({0, 1, 2}, {{0, {{2, ""}, {3, ""}}}}));

        // A directory in the way of ".newcopy" stops the write even for root.
        QVERIFY(QDir().mkdir(HerschrijfNaam(Meetbestandsnaam)));
        boxes.clear();
        // Rows 2 to 3, value 2 and unit 2, fields 4 and 5.
        select(table, 0, 2, 3, 5, 6);
        table.WissenSelectie();
        boxes.answerMessage(MsgBox::Yes);
        select(table, 0, 3, 3, 3, 3);
        table.VerwijderSelectie();
        BewaarOpmerking(0, 2, QStringLiteral("lost"));

        QCOMPARE(readAll(WerkkopieNaam(Meetbestandsnaam)), first);
        QCOMPARE(readAll(Meetbestandsnaam), data);
        const GridData &g = table.MSHFlexGrid(0)->data();
        QCOMPARE(g.textMatrix(2, 5), QStringLiteral("1.2"));
        QCOMPARE(g.textMatrix(3, 3), QStringLiteral("2.1"));
        QCOMPARE(g.textMatrix(2, 13), QString());
        int failures = 0;
        for (const auto &request : boxes.requests())
            if (request.kind == QLatin1String("message")
                && request.text.contains(QDir::toNativeSeparators(WerkkopieNaam(Meetbestandsnaam))))
                ++failures;
        QCOMPARE(failures, 3);
        // Removes the blocking directory so that no later test meets it.
        QDir().rmdir(HerschrijfNaam(Meetbestandsnaam));
    }
};

QTEST_MAIN(TestTableEdits)
#include "tst_tableedits.moc"
