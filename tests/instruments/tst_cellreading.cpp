#include "instruments/cellreading.h"
#include "instruments/protocol.h"

#include <QtTest>

// A table cell of a graph line: the no-reading mark is the cell's own slot's, so a standard
// controller's "99999" on a T57 slot is a number and a T57's "--" elsewhere is not a gap; a
// text that holds the slot's mark is no reading, as the decoders judge it.
class TestCellReading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Protocol::GeenWaardeTeken.fill(QByteArray());
        Protocol::GeenWaardeTeken[3] = "99999";
        Protocol::GeenWaardeTeken[4] = "--";
        Protocol::GeenWaardeTeken[MaxToestellen] = "99999";
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("slot");
        QTest::addColumn<CellReading>("expected");
        QTest::newRow("empty") << "" << 3 << CellReading::None;
        QTest::newRow("the table's blank") << " " << 3 << CellReading::None;
        QTest::newRow("own mark") << "99999" << 3 << CellReading::None;
        QTest::newRow("own mark padded") << "  99999 " << 3 << CellReading::None;
        QTest::newRow("T57 mark") << "--" << 4 << CellReading::None;
        QTest::newRow("last slot's mark") << "99999" << int(MaxToestellen) << CellReading::None;
        QTest::newRow("another slot's mark") << "99999" << 4 << CellReading::Number;
        QTest::newRow("mark of a slot without one") << "--" << 5 << CellReading::Number;
        QTest::newRow("no slot has no mark") << "99999" << 0 << CellReading::Number;
        QTest::newRow("beyond the slots") << "99999" << int(MaxToestellen) + 1
                                          << CellReading::Number;
        QTest::newRow("over range") << "OR.HI" << 3 << CellReading::OverRange;
        QTest::newRow("over range padded") << " OR." << 4 << CellReading::OverRange;
        QTest::newRow("over range needs the point") << "OR" << 3 << CellReading::Number;
        QTest::newRow("number") << "-12.5" << 3 << CellReading::Number;
        // As the decoders judge it: a value that holds the mark is none, padded as it may be.
        QTest::newRow("mark padded with its own digit") << "999999" << 3 << CellReading::None;
        QTest::newRow("T57 mark padded") << "---" << 4 << CellReading::None;
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(int, slot);
        QFETCH(CellReading, expected);
        QCOMPARE(ReadingOf(text, slot), expected);
    }
};

QTEST_MAIN(TestCellReading)
#include "tst_cellreading.moc"
