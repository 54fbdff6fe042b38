/*
 * Qt Test cases for the table window frmTabel, which keeps one grid per slot on its own tab. They
 * cover which tabs show, the header texts and widths, records appended live or read from a data
 * file, relative times, double clicks, and keeping the user's place while records arrive. Each
 * test sets up slots with configureSlot(slot, channels, ...), builds a frmTabel and calls
 * StelTabelIn(true) before feeding records through logRecord. The tests set shared globals such as
 * RelatieveTijd, TijdBasis, LoggenActief and AlleenLezen directly. init calls resetViews and
 * reloads language 0 before each test.
 */
#include "fixture.h"

#include "core/shared.h"
#include "core/slots.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/registry.h"
#include "support/language.h"
#include "testkit/testhome.h"
#include "views/table.h"

#include <QTabBar>
#include <QHeaderView>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
// Time of record 1; logRecord puts record n at n - 1 seconds later, so row 60 shows 10:00:59.
const QDateTime firstRecord(QDate(2026, 1, 5), QTime(10, 0, 0));

// How the table came by its widths and font before its texts are checked.
enum class Setup { Defaults, NarrowStored, LargerFont };

// Sets the shared record counter and record time that VulTabellenAan reads, then appends the
// record. As the tests expect, tnr 0 fills the grid of each valid slot, while tnr 3 fills only
// slot 3's grid.
void logRecord(frmTabel &table, int row, qint16 tnr = 0, const QString &info = QString())
{
    AantalRijen = row;
    MeetTijdstip = firstRecord.addSecs(row - 1);
    table.VulTabellenAan(info, tnr);
}

// Clicks a data cell of the grid as the user does, Shift held to stretch the selection to it.
void clickCell(Grid &grid, qint32 row, int col, Qt::KeyboardModifiers modifiers = {})
{
    // Data rows are 1-based, and the grid's row 0 is the header, so data row n is model row n - 1.
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, col));
    // A failing QVERIFY2 only returns from this helper, but the failure is still recorded against
    // the test.
    QVERIFY2(grid.viewport()->rect().contains(cell.center()),
             qPrintable(QStringLiteral("row %1 is not on screen").arg(row)));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell.center());
}

// Whether the whole of data row `row` shows in the grid's viewport.
bool rowOnScreen(Grid &grid, qint32 row)
{
    // Column 1 stands for the whole row; an invalid rect means the row has no place in the view.
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, 1));
    return cell.isValid() && grid.viewport()->rect().contains(cell);
}

// What the user sees of a grid's place: its selection and current cell, in the grid's own terms
// and as the view shows them, and the first row on screen.
struct Place {
    // row/col is the current cell and rowSel/colSel the other corner of the selection, both in
    // data-row terms.
    qint32 row, rowSel;
    int col, colSel;
    QModelIndexList shownSelected;
    QModelIndex shownCurrent;
    qint32 top;
    // The defaulted comparison lets a single QCOMPARE check every field, including the shown
    // selection and the first row on screen.
    bool operator==(const Place &) const = default;
};
Place placeOf(Grid &grid)
{
    // As the screen shows it once the events waiting are handled (topRow() would bring the
    // view up to date itself).
    QCoreApplication::processEvents();
    // rowAt returns the model row at the top pixel; adding 1 gives the data row, and an empty view
    // gives 0.
    const qint32 top = grid.rowAt(0) + 1;
    const GridData &g = grid.data();
    QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    // Sorted so the comparison doesn't depend on the order in which the selection model lists its
    // indexes.
    std::sort(selected.begin(), selected.end());
    return {g.row(), g.rowSel(), g.col(), g.colSel(), selected,
            grid.selectionModel()->currentIndex(), top};
}
// QCOMPARE finds this through argument-dependent lookup and prints it when two Places differ. The
// current cell's row is shown 1-based to match the data rows.
char *toString(const Place &p)
{
    return QTest::toString(QStringLiteral("row %1..%2, col %3..%4, %5 cells shown selected, "
                                          "current shown at %6/%7, top row %8")
                               .arg(p.row)
                               .arg(p.rowSel)
                               .arg(p.col)
                               .arg(p.colSel)
                               .arg(p.shownSelected.size())
                               .arg(p.shownCurrent.row() + 1)
                               .arg(p.shownCurrent.column())
                               .arg(p.top));
}
} // namespace

// The en_GB locale of TestHome is what makes record dates read as day/month/year, for example
// 05/01/2026.
class TestTable : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedKingdom)};
private slots:
    // Loads language 0 once, before any view is created.
    void initTestCase()
    {
        qint16 english = 0;
        LaadTaal(english);
    }
    void init()
    {
        // columnsFitTheirTexts loads other languages, so each test starts again from language 0.
        resetViews();
        qint16 english = 0;
        LaadTaal(english);
    }

    // Slots 1 and 3 are valid and show on tabs 0 and 2 (slot n maps to tab n - 1). Slot 5 has an
    // unknown model and gets no tab. A named slot shows its name with the spaces trimmed. An
    // unnamed slot shows its model code and its address padded to three digits.
    void tabsOnlyForValidSlots()
    {
        configureSlot(1, 2);
        configureSlot(3, 4, QStringLiteral("T512"), 4);
        Toestel[1].Naam = QStringLiteral(" Oven ");
        configureSlot(5, 2, QStringLiteral("T999"), 5); // unknown model
        frmTabel table;
        table.StelTabelIn(true);
        QCOMPARE(table.windowTitle(), QStringLiteral("Table"));
        QCOMPARE(table.property("Tag").toString(), QStringLiteral("tabel"));
        for (int i = 0; i < frmTabel::AantalTabellen; ++i) {
            const bool valid = i == 0 || i == 2;
            QCOMPARE(table.SSTab()->isTabVisible(i), valid);
            QCOMPARE(table.SSTab()->isTabEnabled(i), valid);
        }
        QCOMPARE(table.SSTab()->tabText(0), QStringLiteral("Oven"));
        QCOMPARE(table.SSTab()->tabText(2), QStringLiteral("T512 #004"));
        table.show();
        // Only the grid on the chosen tab is visible; the grids on the other tabs stay hidden.
        table.setTab(2);
        for (int i = 0; i < frmTabel::AantalTabellen; ++i)
            QCOMPARE(table.MSHFlexGrid(i)->isVisible(), i == 2);
    }

    void header_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("align");
        QTest::newRow("number") << 0 << "No" << 600 << 7;
        QTest::newRow("date") << 1 << "Date" << 1000 << 7;
        QTest::newRow("time") << 2 << "Time" << 1000 << 7;
        QTest::newRow("CH1") << 3 << "CH1" << 800 << 7;
        QTest::newRow("unit 1") << 4 << "Unit" << 600 << 1;
        QTest::newRow("CH4") << 9 << "CH4" << 800 << 7;
        QTest::newRow("unit 4") << 10 << "Unit" << 600 << 1;
        QTest::newRow("control") << 11 << "Control" << 3000 << 1;
        QTest::newRow("relays") << 12 << "Relays" << 1500 << 1;
        QTest::newRow("remarks keep the default") << 13 << "Remarks" << GridData::DefaultColWidth
                                                  << 1;
    }
    void header()
    {
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, align);
        configureSlot(2, 2);
        frmTabel table;
        table.StelTabelIn(true);
        const GridData &g = table.MSHFlexGrid(1)->data();
        QCOMPARE(g.cols(), 14);
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.textMatrix(0, col), text);
        // At least the usual width; wider where the texts need it (see columnsFitTheirTexts).
        QVERIFY(g.colWidth(col) >= width);
        // Columns 1 and 2 must also hold the locale's date or time text in the grid's font.
        if (col == 1 || col == 2) {
            // Wide enough for the locale's date or time.
            const QDateTime moment(QDate(2026, 12, 28), QTime(23, 58, 58));
            // Pixel advance to twips: for example 80 px at 96 dpi gives 80 * 1440 / 96 = 1200
            // twips.
            const int textTwips = QFontMetrics(g.font()).horizontalAdvance(
                                      TabelTijdTekst(moment, col)) * 1440 /
                                  table.MSHFlexGrid(1)->logicalDpiX();
            QVERIFY(g.colWidth(col) > textTwips);
        }
        QCOMPARE(g.colAlignment(col), align);
        QCOMPARE(g.headerAlignment(col), align);
        // The control and remarks columns are also known by shared constants, which must match the
        // header layout.
        QCOMPARE(KolomRegeling, qint16(11));
        QCOMPARE(KolomOpmerking, qint16(13));
    }

    // Every header text, six-digit row numbers, the dates and the readings fit their columns in each
    // language and with absolute or relative times, also after narrow widths came from a
    // settings file and after a larger font came later (Window > Font, pasted table settings):
    // with relative times the short day counts leave the header the widest text of its column.
    void columnsFitTheirTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("relative");
        const std::pair<Setup, const char *> setups[] = {
            {Setup::Defaults, "defaults"},
            {Setup::NarrowStored, "narrow widths stored"},
            {Setup::LargerFont, "larger font chosen later"}};
        for (int language : {0, 1, 2})
            for (bool relative : {false, true})
                for (const auto &[setup, name] : setups)
                    QTest::addRow("language %d, %s, %s times", language, name,
                                  relative ? "relative" : "absolute")
                        << language << int(setup) << relative;
    }
    // Times are set before the language loads and the table is built, so StelTabelIn sizes the
    // columns for the texts that will show.
    void columnsFitTheirTexts()
    {
        QFETCH(int, language);
        QFETCH(int, setup);
        QFETCH(bool, relative);
        RelatieveTijd = relative;
        TijdBasis = relative ? firstRecord : QDateTime();
        qint16 index = qint16(language);
        LaadTaal(index);
        configureSlot(1, 4);
        frmTabel table;
        table.resize(1400, 300);
        table.StelTabelIn(true);
        GridData &g = table.MSHFlexGrid(0)->data();
        // StelTabelIn(false) keeps stored widths (see widthsKeptWithoutReset), yet the texts must
        // still fit after these 300-twip widths.
        if (Setup(setup) == Setup::NarrowStored) {
            for (int c = 0; c < frmTabel::AantalKolommen; ++c)
                g.setColWidth(c, 300);
            table.StelTabelIn(false);
        }
        // Record 99999 leaves a trailing row numbered 100000, which gives the six-digit row
        // number.
        for (int row : {1, 2, 99999})
            logRecord(table, row);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // The font is changed after the table has been shown, so the widths must grow after setup
        // as well.
        if (Setup(setup) == Setup::LargerFont) {
            QFont font = g.font();
            font.setPointSizeF(font.pointSizeF() * 2);
            font.setBold(true);
            g.setFont(font);
        }
        Grid *grid = table.MSHFlexGrid(0);
        // Scrolls to the newest rows; QTableView's sizeHintForColumn measures only the rows in the
        // viewport, so the widest numbers must be on screen.
        grid->setTopRow(99999);
        QCoreApplication::processEvents();
        // Saves a picture of the table, named after the data row, for looking at by eye.
        savePicture(table, QStringLiteral("table-language-%1-setup%2%3")
                               .arg(language)
                               .arg(setup)
                               .arg(relative ? "-relative" : ""));
        QAbstractItemView *view = grid;
        for (int c = 0; c < frmTabel::AantalKolommen; ++c) {
            const int width = grid->columnWidth(c);
            QVERIFY2(grid->horizontalHeader()->sectionSizeHint(c) <= width,
                     qPrintable(QStringLiteral("header of column %1: %2").arg(c).arg(g.textMatrix(0, c))));
            // The header text and each shown cell must fit the column's actual width.
            QVERIFY2(view->sizeHintForColumn(c) <= width, qPrintable(QStringLiteral("column %1").arg(c)));
        }
    }

    void widthsKeptWithoutReset()
    {
        configureSlot(2, 2);
        frmTabel table;
        table.StelTabelIn(true);
        // A width of 0 hides column 3. StelTabelIn(false) keeps both set widths, while
        // StelTabelIn(true) brings column 3 back to 800 and still keeps the remarks column's 2500.
        table.MSHFlexGrid(1)->data().setColWidth(13, 2500);
        table.MSHFlexGrid(1)->data().setColWidth(3, 0);
        table.StelTabelIn(false);
        QCOMPARE(table.MSHFlexGrid(1)->data().colWidth(13), 2500);
        QCOMPARE(table.MSHFlexGrid(1)->data().colWidth(3), 0);
        table.StelTabelIn(true);
        QCOMPARE(table.MSHFlexGrid(1)->data().colWidth(13), 2500);
        QCOMPARE(table.MSHFlexGrid(1)->data().colWidth(3), 800);
    }

    // Slot 1 has two channels and slot 2 has four. The relays text and the status of channels 1
    // and 3 appear in the control and relays columns of slot 2's grid.
    void recordAppendedLive()
    {
        configureSlot(1, 2);
        configureSlot(2, 4);
        Toestel[2].Kanaal[1].Status = QStringLiteral("A");
        Toestel[2].Kanaal[3].Status = QStringLiteral("B");
        Toestel[2].Relais = QStringLiteral("1-3-");
        frmTabel table;
        table.StelTabelIn(true);
        table.resize(900, 400);
        table.show();
        table.setTab(0);
        logRecord(table, 1);
        const GridData &g = table.MSHFlexGrid(0)->data();
        // Three rows: the header, record 1 and an empty trailing row.
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.textMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("05/01/2026"));
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("10:00:00"));
        QCOMPARE(g.textMatrix(1, 3), QStringLiteral("12.5"));
        QCOMPARE(g.textMatrix(1, 4), QStringLiteral("°C"));
        QCOMPARE(g.textMatrix(1, 7), QStringLiteral(" ")); // a two-channel slot
        QCOMPARE(g.textMatrix(1, 10), QStringLiteral(" "));
        QCOMPARE(g.textMatrix(2, 0), QStringLiteral("2")); // the trailing row is numbered
        QCOMPARE(g.textMatrix(2, 3), QString());
        const GridData &g2 = table.MSHFlexGrid(1)->data();
        QCOMPARE(g2.textMatrix(1, 9), QStringLiteral("15.5"));
        QCOMPARE(g2.textMatrix(1, 11), QStringLiteral("A  B"));
        QCOMPARE(g2.textMatrix(1, 12), QStringLiteral("1-3-"));
        // The grid keeps each row's full time apart from its text, which VernieuwTijden later
        // uses.
        QCOMPARE(g2.rowTime(1), firstRecord);

        for (int r = 2; r <= 60; ++r)
            logRecord(table, r);
        // After 60 records: 60 rows plus the header and trailing rows gives 62, and the current
        // cell has moved to row 60.
        QCOMPARE(g.rows(), 62);
        QCOMPARE(g.textMatrix(60, 2), QStringLiteral("10:00:59"));
        QVERIFY(table.MSHFlexGrid(0)->topRow() > 1); // scrolled to the newest rows
        QCOMPARE(g.row(), 60);
        savePicture(table, QStringLiteral("table_live"));
        // The hidden grid shows its newest rows when its tab is chosen.
        table.setTab(1);
        QVERIFY(table.MSHFlexGrid(1)->topRow() > 1);
    }

    // A record with info "Stop" shows its date but no values or relays. A record for slot 3 alone
    // (tnr 3) leaves slot 1's row empty of values.
    void stopAndSingleSlotRecords()
    {
        configureSlot(1, 1);
        configureSlot(3, 1);
        frmTabel table;
        table.StelTabelIn(true);
        logRecord(table, 1, 0, QStringLiteral("Stop"));
        const GridData &g1 = table.MSHFlexGrid(0)->data();
        QCOMPARE(g1.textMatrix(1, 1), QStringLiteral("05/01/2026"));
        QCOMPARE(g1.textMatrix(1, 3), QString());
        QCOMPARE(g1.textMatrix(1, 12), QString());
        logRecord(table, 2, 3);
        QCOMPARE(g1.textMatrix(2, 3), QString());
        QCOMPARE(table.MSHFlexGrid(2)->data().textMatrix(2, 3), QStringLiteral("12.5"));
    }

    // With a nonzero error counter, values show as a space, the control column reads "Reading
    // error" and the relays stay empty.
    void readingErrorShowsNoRelays()
    {
        configureSlot(1, 2);
        Toestel[1].FoutTeller = 1;
        Toestel[1].Relais = QStringLiteral("12--");
        frmTabel table;
        table.StelTabelIn(true);
        logRecord(table, 1);
        const GridData &g = table.MSHFlexGrid(0)->data();
        QCOMPARE(g.textMatrix(1, 3), QStringLiteral(" "));
        QCOMPARE(g.textMatrix(1, 11), QStringLiteral("Reading error"));
        QCOMPARE(g.textMatrix(1, 12), QString());
        // The row only reads the slot: the poll loop clears the relays when it hands the
        // record over.
        QCOMPARE(Toestel[1].Relais, QStringLiteral("12--"));
    }

    // Slot 2 becomes valid after five records. StelTabelIn(false) gives its grid the five earlier
    // rows, numbered but without dates, and record 6 then fills normally. This makes 8 rows: the
    // header, 6 records and the trailing row.
    void lateSlotCatchesUp()
    {
        configureSlot(1, 1);
        frmTabel table;
        table.StelTabelIn(true);
        for (int r = 1; r <= 5; ++r)
            logRecord(table, r);
        configureSlot(2, 1);
        table.StelTabelIn(false);
        logRecord(table, 6);
        const GridData &g = table.MSHFlexGrid(1)->data();
        QCOMPARE(g.rows(), 8);
        for (int r = 1; r <= 5; ++r) {
            QCOMPARE(g.textMatrix(r, 0), QString::number(r));
            QCOMPARE(g.textMatrix(r, 1), QString());
        }
        QCOMPARE(g.textMatrix(6, 3), QStringLiteral("12.5"));
    }

    // A slot's validity follows its model code and address from record to record, also
    // without the table being set up again.
    void slotChangedBetweenRecords_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("idno");
        QTest::addColumn<bool>("filled");
        QTest::newRow("unchanged") << "T542" << 17 << true;
        QTest::newRow("model code cleared") << "" << 17 << false;
        QTest::newRow("unknown model code") << "X999" << 17 << false;
        QTest::newRow("address out of range") << "T542" << 0 << false;
        QTest::newRow("other valid address") << "T542" << 18 << true;
    }
    // The slot's model code and address are changed after record 1, without calling StelTabelIn
    // again, and record 2 shows values only if the slot is still valid.
    void slotChangedBetweenRecords()
    {
        QFETCH(QString, type);
        QFETCH(int, idno);
        QFETCH(bool, filled);
        configureSlot(1, 1);
        frmTabel table;
        table.StelTabelIn(true);
        logRecord(table, 1);
        Toestel[1].Type = type;
        Toestel[1].Idno = idno;
        logRecord(table, 2);
        const GridData &g = table.MSHFlexGrid(0)->data();
        QCOMPARE(g.textMatrix(2, 3), filled ? QStringLiteral("12.5") : QString());
        // A slot that was never valid starts filling once it is.
        configureSlot(3, 1);
        logRecord(table, 3);
        QCOMPARE(table.MSHFlexGrid(2)->data().textMatrix(3, 3), QStringLiteral("12.5"));
        QCOMPARE(table.MSHFlexGrid(2)->data().textMatrix(2, 0), QStringLiteral("2"));
    }

    // Times are milliseconds after the first record. Rows logged live hold milliseconds: the
    // relative time is the difference of the seconds the rows show.
    void relativeTime_data()
    {
        QTest::addColumn<qint64>("base");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // Example: an offset of 90061000 ms is 1 day, 1 h, 1 min and 1 s, which gives the date
        // "+1" and the time "+01:01:01". Whole seconds are subtracted, so a base of 700 ms and an
        // offset of 14000 ms give +14 s, not the 13.3 s between them.
        QTest::newRow("origin") << qint64(0) << qint64(0) << "0" << "+00:00:00";
        QTest::newRow("a day and more") << qint64(0) << qint64(90061000) << "+1" << "+01:01:01";
        QTest::newRow("before") << qint64(0) << qint64(-30000) << "0" << "-00:00:30";
        QTest::newRow("reference later in its second")
            << qint64(700) << qint64(14000) << "0" << "+00:00:14";
        QTest::newRow("row later in its second") << qint64(0) << qint64(5300) << "0" << "+00:00:05";
        QTest::newRow("row before, later in its second")
            << qint64(5000) << qint64(700) << "0" << "-00:00:05";
        QTest::newRow("last second of the first day")
            << qint64(0) << qint64(86399000) << "0" << "+23:59:59";
        QTest::newRow("a whole day") << qint64(0) << qint64(86400000) << "+1" << "+00:00:00";
        QTest::newRow("a day and an hour before")
            << qint64(0) << qint64(-90000000) << "-1" << "-01:00:00";
        QTest::newRow("ten days before") << qint64(0) << qint64(-864000000) << "-10" << "-00:00:00";
    }
    // Column 1 gives the signed day count and column 2 the signed time within the day. A zero day
    // count is written "0" without a sign.
    void relativeTime()
    {
        QFETCH(qint64, base);
        QFETCH(qint64, offset);
        QFETCH(QString, date);
        QFETCH(QString, time);
        RelatieveTijd = true;
        TijdBasis = firstRecord.addMSecs(base);
        QCOMPARE(TabelTijdTekst(firstRecord.addMSecs(offset), 1), date);
        QCOMPARE(TabelTijdTekst(firstRecord.addMSecs(offset), 2), time);
        // An empty TijdBasis falls back to clock time even while RelatieveTijd is set.
        TijdBasis = QDateTime();
        QCOMPARE(TabelTijdTekst(firstRecord, 2), QStringLiteral("10:00:00"));
    }

    // VernieuwTijden rewrites the time text of rows already logged from their stored times, which
    // themselves stay unchanged.
    void switchingToRelativeRerendersOldRows()
    {
        configureSlot(1, 1);
        frmTabel table;
        table.StelTabelIn(true);
        logRecord(table, 1);
        logRecord(table, 2);
        RelatieveTijd = true;
        TijdBasis = firstRecord;
        table.VernieuwTijden();
        const GridData &g = table.MSHFlexGrid(0)->data();
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("+00:00:00"));
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("+00:00:01"));
        QCOMPARE(g.rowTime(2), firstRecord.addSecs(1));
    }

    // For a two-channel slot, the call takes eleven quoted fields from the front of the line.
    // These are four value and unit pairs, the control text, the relays and the remarks, whose
    // comma lies inside quotes. The call leaves the rest of the line starting with its separating
    // comma.
    void rowFromDataFile()
    {
        configureSlot(1, 2);
        configureSlot(2, 2);
        frmTabel table;
        table.StelTabelIn(true);
        AantalRijen = 1;
        MeetTijdstip = firstRecord;
        QString line = QStringLiteral(
            "\"1.5\",\"bar\",\"2.5\",\"%\",\"\",\"\",\"\",\"\",\"ALARM\",\"1---\",\"a, b\","
            "\"7\",\"x\"");
        table.VulEnkeleTabelAanUitBestand(1, line);
        QCOMPARE(line, QStringLiteral(",\"7\",\"x\""));
        const GridData &g = table.MSHFlexGrid(0)->data();
        QCOMPARE(g.textMatrix(1, 4), QStringLiteral("bar"));
        QCOMPARE(g.textMatrix(1, 7), QStringLiteral(" "));
        QCOMPARE(g.textMatrix(1, 11), QStringLiteral("ALARM"));
        QCOMPARE(g.textMatrix(1, 13), QStringLiteral("a, b"));
        // Reading from a file leaves the grid of a table never shown still hidden.
        QVERIFY(table.MSHFlexGrid(0)->isHidden());
        QString rest = line;
        // A slot that isn't valid consumes nothing, so the next slot reads from the same place.
        table.VulEnkeleTabelAanUitBestand(9, rest); // invalid slot: line untouched
        QCOMPARE(rest, line);
    }

    void closedAndReopened()
    {
        RegisterNaam = QStringLiteral("QLV2-TEST");
        configureSlot(1, 1);
        configureSlot(2, 1);
        frmTabel table;
        table.StelTabelIn(true);
        table.show();
        table.setTab(1);
        logRecord(table, 1);
        InstellingenGewijzigd = false;
        // close() is refused and the window hides instead. It marks the settings as changed and
        // stores the chosen tab under the "Table" key of RegisterNaam.
        QVERIFY(!table.close());
        QVERIFY(table.isHidden());
        QVERIFY(InstellingenGewijzigd);
        QCOMPARE(Registry::read(RegisterNaam, QStringLiteral("Table"), QStringLiteral("Tab")),
                 QStringLiteral("1"));
        // The rows logged before the close are still there when the window is shown again.
        table.show();
        QCOMPARE(table.MSHFlexGrid(1)->data().textMatrix(1, 3), QStringLiteral("12.5"));
        QVERIFY(table.MSHFlexGrid(1)->isVisible());
    }

    void doubleClick_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("logging");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("remarks");
        QTest::addColumn<int>("fonts");
        QTest::newRow("remark cell") << 1 << 13 << false << false << 1 << 0;
        QTest::newRow("remark cell while logging") << 1 << 13 << true << false << 0 << 1;
        QTest::newRow("remark cell of read-only data") << 1 << 13 << false << true << 0 << 0;
        QTest::newRow("remark of the trailing row") << 2 << 13 << false << false << 0 << 0;
        QTest::newRow("value cell") << 1 << 3 << false << false << 0 << 1;
        QTest::newRow("value cell of read-only data") << 1 << 3 << false << true << 0 << 1;
    }
    // Double-clicking a data row's remark cell asks for a remark, but not while logging, on
    // read-only data or on the trailing row. As the rows expect, a value cell, or a remark cell
    // while logging, requests a font dialog from the scripted provider.
    void doubleClick()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, logging);
        QFETCH(bool, readOnly);
        QFETCH(int, remarks);
        QFETCH(int, fonts);
        ScriptedDialogProvider dialogs;
        configureSlot(1, 1);
        frmTabel table;
        table.StelTabelIn(true);
        logRecord(table, 1);
        LoggenActief = logging;
        AlleenLezen = readOnly;
        QSignalSpy remark(&table, &frmTabel::opmerkingGevraagd);
        table.MSHFlexGrid(0)->setMouseCell(row, col);
        table.MSHFlexGrid_DblClick(0);
        // Set back before the checks, since a failed QCOMPARE returns from the test early.
        AlleenLezen = false;
        QCOMPARE(remark.count(), remarks);
        int fontRequests = 0;
        for (const auto &r : dialogs.requests())
            fontRequests += r.kind == QStringLiteral("font");
        QCOMPARE(fontRequests, fonts);
    }

    // Double-clicking the header of column 11 restores its default width, puts the current cell on
    // header row 0 of that column and leaves the selection count at 0.
    void headerDoubleClickRestoresDefaultWidth()
    {
        configureSlot(1, 1);
        frmTabel table;
        table.StelTabelIn(true);
        table.MSHFlexGrid(0)->setMouseCell(0, 11);
        table.MSHFlexGrid_DblClick(0);
        const GridData &g = table.MSHFlexGrid(0)->data();
        QCOMPARE(g.colWidth(11), GridData::DefaultColWidth);
        QCOMPARE(g.row(), 0);
        QCOMPARE(g.col(), 11);
        QCOMPARE(table.Geselecteerd(0), 0);
    }

    // While records come, the user's place in the table stays: rows selected to be copied, a
    // cell chosen and a view scrolled back to older rows. A view at the bottom follows the new
    // rows, and a current cell that sat alone on the newest row goes along with it.
    void placeKeptWhileRecordsCome_data()
    {
        QTest::addColumn<int>("scrollTo"); // the top row the user scrolls back to; 0: none
        QTest::addColumn<int>("first");    // the row clicked; 0: none
        QTest::addColumn<int>("last");     // the row Shift-clicked to stretch to; 0: none
        QTest::addColumn<int>("col");      // the column clicked
        QTest::addColumn<int>("away");     // while the records come: 0 on screen, 1 another
                                           // tab chosen, 2 the table window minimised
        QTest::addColumn<bool>("follows");
        QTest::addColumn<bool>("cursorFollows");
        QTest::newRow("rows selected, scrolled up") << 3 << 5 << 8 << 3 << 0 << false << false;
        QTest::newRow("a cell chosen, scrolled up") << 2 << 6 << 0 << 12 << 0 << false << false;
        QTest::newRow("scrolled up, nothing chosen") << 1 << 0 << 0 << 3 << 0 << false << false;
        QTest::newRow("rows selected at the bottom") << 0 << 35 << 38 << 3 << 0 << true << false;
        QTest::newRow("an older cell chosen at the bottom") << 0 << 36 << 0 << 12 << 0 << true << false;
        QTest::newRow("a value on the newest row chosen at the bottom")
            << 0 << 40 << 0 << 3 << 0 << true << false;
        QTest::newRow("the relays of the newest row chosen at the bottom")
            << 0 << 40 << 0 << 12 << 0 << true << false;
        QTest::newRow("at the bottom, nothing chosen") << 0 << 0 << 0 << 3 << 0 << true << true;
        QTest::newRow("rows selected, scrolled up, another tab meanwhile")
            << 3 << 5 << 8 << 3 << 1 << false << false;
        QTest::newRow("rows selected at the bottom, another tab meanwhile")
            << 0 << 35 << 38 << 3 << 1 << true << false;
        QTest::newRow("rows selected, scrolled up, minimised meanwhile")
            << 3 << 5 << 8 << 3 << 2 << false << false;
        QTest::newRow("rows selected at the bottom, minimised meanwhile")
            << 0 << 35 << 38 << 3 << 2 << true << false;
    }
    // Forty records fill the grid, the user scrolls, clicks or Shift-clicks, and five more records
    // arrive. A view at the bottom moves its top row down by five, for example from 20 to 25. A
    // scrolled-up view keeps its top row. Apart from the top row, the place stays exactly as it
    // was, unless nothing was chosen at the bottom, in which case the current cell moves to row 45
    // in the same column.
    void placeKeptWhileRecordsCome()
    {
        QFETCH(int, scrollTo);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, col);
        QFETCH(int, away);
        QFETCH(bool, follows);
        QFETCH(bool, cursorFollows);
        constexpr int Logged = 40, More = 5;
        configureSlot(1, 2);
        configureSlot(2, 2);
        // In the main window's work area, as the program shows it.
        QMdiArea area;
        area.resize(1000, 400);
        // addSubWindow makes the area the window's parent, so the area deletes it.
        auto *window = new frmTabel;
        frmTabel &table = *window;
        QMdiSubWindow *sub = area.addSubWindow(window);
        table.StelTabelIn(true);
        sub->resize(900, 300);
        area.show();
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        table.setTab(0);
        Grid &grid = *table.MSHFlexGrid(0);
        for (int r = 1; r <= Logged; ++r)
            logRecord(table, r);
        QCoreApplication::processEvents();
        QVERIFY(rowOnScreen(grid, Logged)); // a live table shows its newest rows

        // The user's doing: the scroll bar dragged back to older rows, a click on a cell, Shift
        // and a click on the unit of a row further down.
        if (scrollTo > 0)
            grid.verticalScrollBar()->setValue(scrollTo - 1);
        if (first > 0)
            clickCell(grid, first, col);
        if (last > 0)
            clickCell(grid, last, col + 1, Qt::ShiftModifier);
        const Place before = placeOf(grid);
        if (first > 0)
            QCOMPARE(before.row, qint32(first)); // the clicks reached the grid
        if (last > 0)
            QCOMPARE(before.rowSel, qint32(last));

        if (away == 1)
            table.setTab(1);
        else if (away == 2)
            sub->showMinimized();
        QCoreApplication::processEvents();
        // When the user is away, the five records arrive while the grid is hidden.
        QCOMPARE(grid.isVisible(), away == 0);
        for (int r = Logged + 1; r <= Logged + More; ++r) {
            logRecord(table, r);
            QCoreApplication::processEvents();
        }
        if (away == 1)
            table.setTab(0);
        else if (away == 2)
            sub->showNormal();
        QCoreApplication::processEvents();
        QVERIFY(grid.isVisible());
        const qint32 newest = Logged + More;
        const Place after = placeOf(grid);
        QCOMPARE(grid.data().textMatrix(newest, 3), QStringLiteral("12.5"));
        QCOMPARE(rowOnScreen(grid, newest), follows);
        // Top row expected to move by the five new records exactly when the view follows them.
        QCOMPARE(after.top, follows ? before.top + More : before.top);
        if (cursorFollows) {
            QCOMPARE(after.row, newest);
            QCOMPARE(after.rowSel, newest);
            QCOMPARE(after.col, before.col);
            QCOMPARE(after.shownCurrent, grid.model()->index(newest - 1, before.col));
        } else {
            // Only the top row may differ; the selection, current cell and what the view shows of
            // them must be unchanged.
            Place expected = before;
            expected.top = after.top;
            QCOMPARE(after, expected);
        }
    }

    // Selected rows 2 to 40001 give 40000, more than a qint16 holds. As the rows expect, a second
    // argument of 35000 yields 35000 and of 1 yields 0. After DeselecteerAlles the count is 1.
    void selectionCountsBeyond16Bits()
    {
        configureSlot(1, 1);
        frmTabel table;
        table.StelTabelIn(true);
        GridData &g = table.MSHFlexGrid(0)->data();
        g.setRows(40002);
        g.setSelection(40001, 1, 2, 13);
        QCOMPARE(table.Geselecteerd(0), qint32(40000));
        QCOMPARE(table.Geselecteerd(0, 35000), qint32(35000));
        QCOMPARE(table.Geselecteerd(0, 1), qint32(0));
        table.DeselecteerAlles(0);
        QCOMPARE(table.Geselecteerd(0), qint32(1));
    }
};

// Builds the test's main function, which runs every private slot of TestTable.
QTEST_MAIN(TestTable)
#include "tst_table.moc"
