// What a record paints of the table window in the main window's work area: the rows and bars
// that changed, never the windows behind them, and nothing of a table that is off screen.
#include "fixture.h"

#include "core/shared.h"
#include "core/slots.h"
#include "platform/grid.h"
#include "support/language.h"
#include "testkit/testhome.h"
#include "views/table.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QScrollBar>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
const QDateTime firstRecord(QDate(2026, 1, 5), QTime(10, 0, 0));

void logRecord(frmTabel &table, int row)
{
    AantalRijen = row;
    MeetTijdstip = firstRecord.addSecs(row - 1);
    table.VulTabellenAan(QString());
}

// The region each widget was asked to paint.
class PaintWatch : public QObject {
public:
    void watch(QWidget *top)
    {
        top->installEventFilter(this);
        for (QWidget *w : top->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    QHash<QObject *, QRegion> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted[watched] += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

QString nameOf(QObject *o)
{
    QString name;
    for (; o; o = o->parent())
        name += QStringLiteral("%1 \"%2\" in ")
                    .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName());
    return name;
}
} // namespace

class TestTablePaint : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedKingdom)};
private slots:
    void initTestCase()
    {
        qint16 english = 0;
        LaadTaal(english);
    }

    void recordsPaintWhatChanged_data()
    {
        QTest::addColumn<int>("logged");   // rows before
        QTest::addColumn<int>("scrollTo"); // top row the user scrolled back to; 0: at the end
        QTest::addColumn<int>("away");     // 0 on screen, 1 another tab chosen, 2 minimised
        QTest::addColumn<bool>("rows");    // the grid's rows paint
        QTest::newRow("long table, at the end") << 300 << 0 << 0 << true;
        QTest::newRow("long table, scrolled up") << 300 << 100 << 0 << false;
        QTest::newRow("short table, at the end") << 30 << 0 << 0 << true;
        QTest::newRow("short table, scrolled up") << 30 << 5 << 0 << false;
        QTest::newRow("another tab chosen") << 300 << 0 << 1 << false;
        QTest::newRow("table window minimised") << 300 << 0 << 2 << false;
    }
    void recordsPaintWhatChanged()
    {
        QFETCH(int, logged);
        QFETCH(int, scrollTo);
        QFETCH(int, away);
        QFETCH(bool, rows);
        resetViews();
        configureSlot(1, 2);
        configureSlot(2, 2);
        QMdiArea area;
        area.resize(1000, 600);
        auto *table = new frmTabel;
        QMdiSubWindow *sub = area.addSubWindow(table);
        table->StelTabelIn(true);
        sub->setGeometry(0, 0, 900, 400);
        area.show();
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        table->setTab(0);
        Grid &grid = *table->MSHFlexGrid(0);
        for (int r = 1; r <= logged; ++r)
            logRecord(*table, r);
        QTest::qWait(20);
        if (scrollTo > 0)
            grid.verticalScrollBar()->setValue(scrollTo - 1);
        if (away == 1)
            table->setTab(1);
        else if (away == 2)
            sub->showMinimized();
        QTest::qWait(20);

        PaintWatch watch;
        watch.watch(&area);
        for (int r = logged + 1; r <= logged + 3; ++r) {
            logRecord(*table, r);
            QTest::qWait(5);
        }

        QWidget *const rowsArea = grid.viewport();
        QWidget *const bar = grid.verticalScrollBar();
        const QWidget *header = grid.horizontalHeader()->viewport();
        // With the other tab chosen, its own grid follows its records.
        const Grid &other = *table->MSHFlexGrid(1);
        for (auto it = watch.painted.cbegin(); it != watch.painted.cend(); ++it) {
            QObject *w = it.key();
            // The bars are asked to paint with every change of the rows' range; each paints
            // alone, without the windows behind it.
            const bool allowed = w == rowsArea || w == bar || w == header
                                 || w == grid.horizontalScrollBar()
                                 || (away == 1 && w == other.horizontalScrollBar())
                                 || (away == 1
                                     && (w == other.viewport() || w == other.verticalScrollBar()
                                         || w == other.horizontalHeader()->viewport()));
            QVERIFY2(allowed, qPrintable(QStringLiteral("%1 painted %2")
                                             .arg(nameOf(w))
                                             .arg(it.value().boundingRect().height())));
        }
        // Only the new rows and the row the current cell left, a row each.
        const QRegion rowsPainted = watch.painted.value(rowsArea);
        QCOMPARE(!rowsPainted.isEmpty(), rows);
        if (rows)
            QVERIFY2(rowsPainted.boundingRect().height() <= 3 * grid.rowHeight(0) + 2,
                     qPrintable(QString::number(rowsPainted.boundingRect().height())));
    }
};

QTEST_MAIN(TestTablePaint)
#include "tst_tablepaint.moc"
