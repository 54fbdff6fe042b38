/*
 * Exercises the measurement-file reader end to end under Qt Test. Each test sets the slot
 * configuration with configureT542Slots, points Meetbestandsnaam at a fixture or at a file it
 * writes into the temporary folder, and calls LaadMeetbestand, OpenMeetbestand or LeesMeetbestand.
 * It then checks the shared globals AantalRijen, Antwoord, LadenBezig and AfbrekenLaden, the
 * trimmed grid cells, and the dialog requests that a ScriptedDialogProvider recorded and answered.
 * init restores those globals, a fresh frmTabel and English texts before every test, because the
 * reader writes into whatever table dataViews holds and each test depends on its starting state.
 * Two pure helpers, DataFileParse::estimateRows and StrayBytesMessage, are checked directly
 * against bounds and exact texts.
 */
#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafileparse.h"
#include "core/datafilereader.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/progress.h"
#include "views/table.h"
#include "testkit/testhome.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "coretestsupport.h"

using namespace Hoofdmodule;

namespace {

// Builds a path under the fixture folder; QLV2_FIXTURES must expand to a string literal, since it
// is joined to "/" by literal concatenation inside QStringLiteral.
QString fixture(const QString &name) { return QStringLiteral(QLV2_FIXTURES "/") + name; }

} // namespace

class TestDataFileReader : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedStates)};
    // Temporary folder that becomes DataMap and receives every file the tests write; it is removed
    // together with the test object.
    QTemporaryDir m_dir;
    // Owned here: it is replaced in init before each test and deleted in cleanupTestCase.
    frmTabel *m_tabel = nullptr;

    // Slots are numbered from 1 but grids from 0, so cell(3, 2, 13) reads grid 2, row 2, column
    // 13; trimming keeps the expectations independent of any padding in the grid text.
    QString cell(int slot, int row, int col) const
    {
        return m_tabel->MSHFlexGrid(slot - 1)->data().textMatrix(row, col).trimmed();
    }

private slots:
    void initTestCase()
    {
        // A registry name used only by this suite, so the recent-file entries that init removes
        // and missingFile adds stay under their own key.
        RegisterNaam = QStringLiteral("QLV2-READER-TEST");
        QVERIFY(m_dir.isValid());
        // Points the data folder at the temporary directory.
        DataMap = m_dir.path();
    }

    void init()
    {
        home.pinLocale();
        qint16 english = 0;
        // English texts are loaded so that messages compared by their literal text, such as the
        // read error and the missing-file message, match.
        LaadTaal(english);
        // The old table is deleted and dataViews reset before the new table is registered; the
        // reset also drops callbacks set by earlier tests, whose lambdas captured locals of
        // functions that have already returned.
        delete m_tabel;
        m_tabel = new frmTabel;
        dataViews() = DataViews();
        dataViews().tabel = m_tabel;
        // Globals the reader consults are reset so that no test inherits relative time, a time
        // base, active logging or read-only mode.
        RelatieveTijd = false;
        TijdBasis = QDateTime();
        LoggenActief = false;
        AlleenLezen = false;
        // Clears the answer so that each test's Antwoord check sees only what its own load set.
        ZetAntwoord(0);
        // Removes the four recent-file entries so that missingFile starts from an empty list.
        for (int n = 1; n <= 4; ++n)
            Registry::remove(RegisterNaam, QStringLiteral("Recent Files"),
                             QStringLiteral("RecentFile%1").arg(n));
    }

    void cleanupTestCase()
    {
        // dataViews is emptied before the table is deleted, so it never holds a dangling table
        // pointer.
        dataViews() = DataViews();
        delete m_tabel;
    }

    // Each file is read with a configuration; cells are "slot/row/column=text" (trimmed).
    void readsEdgeCaseFiles_data()
    {
        // valid lists the configured slots, rows gives the expected AantalRijen, and cells holds
        // the expectations in slot/row/column=text form.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("valid");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("cells");

        // Three records. The expected cells show that a comma inside a value or remark stays in
        // the text, that slot 3 is blank across row 2, and that the time field fills both column 1
        // with the date and column 2 with the time.
        QTest::newRow("blank, second header, text line, short record, comma")
            << "datafile-edge.csv" << QList<int>{1, 3} << 3
            << QStringList{"1/1/1=1/5/2026", "1/1/2=9:00:00 AM", "1/1/3=1.5", "1/1/4=bar",
                           "1/1/5=2.5", "1/1/11=OK", "1/1/12=1---", "1/1/13=first",
                           "3/1/3=7", "3/1/12=--3-",
                           "1/2/2=9:00:05 AM", "1/2/3=1,5", "1/2/11=HI LO",
                           "1/2/13=comma, kept", "3/2/3=", "3/2/12=", "3/2/13=",
                           "1/3/3=1.25", "3/3/3=8", "3/3/13=last"};
        // Header only: no rows are counted, and row 1 stays empty.
        QTest::newRow("header only") << "datafile-header-only.csv" << QList<int>{1, 3} << 0
                                     << QStringList{"1/1/3="};
        // Two rows are counted and row 3 stays empty, so the first line is not counted as a row.
        QTest::newRow("first line is a record, taken as the header")
            << "datafile-no-header.csv" << QList<int>{1, 3} << 2
            << QStringList{"1/1/3=4", "3/1/3=6", "1/2/3=7", "3/2/3=9", "1/3/3="};
        // Values fill the configured slots in order: read with slots 1 and 3, the value 22 that
        // slot 2 shows under the full configuration lands in slot 3.
        QTest::newRow("written with slot 2, read without it")
            << "datafile-three-slots.csv" << QList<int>{1, 3} << 2
            << QStringList{"1/1/3=11", "3/1/3=22", "3/1/4=A", "3/1/13=two", "3/2/3=23"};
        QTest::newRow("same configuration")
            << "datafile-three-slots.csv" << QList<int>{1, 2, 3} << 2
            << QStringList{"2/1/3=22", "3/1/3=33", "3/1/13=three", "3/2/3=34"};
    }

    // Each successful load must leave answer 1, no dialog, LadenBezig false and the progress
    // window closed.
    void readsEdgeCaseFiles()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, valid);
        QFETCH(int, rows);
        QFETCH(QStringList, cells);
        configureT542Slots(valid);
        ScriptedDialogProvider dialogs;
        Meetbestandsnaam = fixture(file);
        QVERIFY(LaadMeetbestand());
        QCOMPARE(AantalRijen, rows);
        QCOMPARE(Antwoord(), qint16(1));
        QVERIFY(dialogs.requests().isEmpty());
        QVERIFY(!LadenBezig);
        QVERIFY(!FrmVoortgang::isLoaded());
        for (const QString &c : cells) {
            // The spec is split at the first '=' only: "1/2/13=comma, kept" compares slot 1, row
            // 2, column 13 with "comma, kept", and an empty right side expects an empty cell.
            const QStringList parts = c.section('=', 0, 0).split('/');
            QCOMPARE(cell(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()),
                     c.section('=', 1));
        }
    }

    void cancelPartwayKeepsRowsRead()
    {
        configureT542Slots({1});
        const QString path = m_dir.filePath("long.csv");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\"Time\"\r\n");
            const QDateTime start(QDate(2026, 1, 5), QTime(0, 0, 0));
            // Writes 20000 records one second apart; the value field is the record's own number,
            // so a row's column 3 equals its row number and shows file order.
            for (int i = 0; i < 20000; ++i)
                f.write(QStringLiteral("\"%1\",\"%2\",\"V\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
                            .arg(DateTimeText::format(start.addSecs(i)))
                            .arg(i + 1)
                            .toLatin1());
        }
        bool sawWindow = false;
        QString caption;
        QTimer cancel;
        cancel.setInterval(0);
        // The zero-interval timer fires whenever the load processes events. It records the
        // progress window and clicks Cancel only once at least 10000 rows are in, so the cancel
        // falls partway through the file.
        connect(&cancel, &QTimer::timeout, this, [&] {
            if (!FrmVoortgang::isLoaded())
                return;
            sawWindow = true;
            caption = FrmVoortgang::instance().windowTitle();
            if (AantalRijen >= 10000)
                QTest::mouseClick(FrmVoortgang::instance().CommandCancel, Qt::LeftButton);
        });
        cancel.start();
        Meetbestandsnaam = path;
        const bool read = LaadMeetbestand();
        cancel.stop();
        QVERIFY(sawWindow);
        QCOMPARE(caption, path);
        // Cancelling stops before the end, yet LaadMeetbestand still returns true, with
        // AfbrekenLaden set and the loading state cleared.
        QVERIFY2(AantalRijen >= 10000 && AantalRijen < 20000, qPrintable(QString::number(AantalRijen)));
        QVERIFY(AfbrekenLaden);
        QVERIFY(read);
        QVERIFY(!FrmVoortgang::isLoaded());
        QVERIFY(!LadenBezig);
        // Every row counted is in the table, in file order, and none after it.
        QCOMPARE(cell(1, AantalRijen, 3), QString::number(AantalRijen));
        // The row after the last counted one holds nothing.
        QCOMPARE(cell(1, AantalRijen + 1, 3), QString());
    }

    // Record times read back exactly in each locale's own form, around noon and midnight too,
    // more lines than the reader checks against the full parser.
    void recordTimesReadBack_data()
    {
        // The rows cover a 12-hour locale, a 24-hour locale, French and the C locale; each becomes
        // the default before the file is written and read.
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US, 12-hour") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("nl_NL, 24-hour") << QLocale(QLocale::Dutch, QLocale::Netherlands);
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
        QTest::newRow("C") << QLocale::c();
    }

    void recordTimesReadBack()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        configureT542Slots({1});
        const QString path = m_dir.filePath("times.csv");
        QList<QDateTime> times;
        // The first 200 times, seven seconds apart from 11:58:00, run past noon to 12:21:13; the
        // next 200, three seconds apart from 23:58:00, run past midnight to 00:07:57 the next day.
        for (int i = 0; i < 200; ++i)
            times << QDateTime(QDate(2026, 1, 5), QTime(11, 58, 0)).addSecs(i * 7);
        for (int i = 0; i < 200; ++i)
            times << QDateTime(QDate(2026, 1, 5), QTime(23, 58, 0)).addSecs(i * 3);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\"Time\"\r\n");
            for (const QDateTime &t : times)
                f.write("\"" + DateTimeText::format(t).toUtf8() + "\",\"1\"\r\n");
        }
        Meetbestandsnaam = path;
        LaadMeetbestand();
        QCOMPARE(AantalRijen, times.size());
        const GridData &g = m_tabel->MSHFlexGrid(0)->data();
        // Grid row 1 holds the first record, hence rowTime(i + 1); each time must match exactly,
        // seconds included.
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(g.rowTime(i + 1), times[i]);
    }

    // A file with the UTF-8 mark is read as UTF-8, any other as Windows-1252.
    void readsBothEncodings_data()
    {
        // bytes is the whole file; unit and remark are the texts expected back in columns 4 and
        // 13.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("remark");
        // The time field fills columns 1 and 2, so the value, the third field and the twelfth
        // field land in columns 3, 4 and 13; the multi-argument arg fills %1 in both header names.
        const QString text = QStringLiteral("\"Time\",\"Value %1\",\"Unit %1\"\r\n"
                                            "\"1/5/2026 9:00:00 AM\",\"1.5\",\"%2\",\"\",\"\",\"\","
                                            "\"\",\"\",\"\",\"\",\"\",\"%3\"\r\n");
        QTest::newRow("UTF-8 behind its mark")
            << QByteArray(FileText::utf8Bom)
                   + text.arg(u"Ciśnienie", u"µS", u"Piec Ω").toUtf8()
            << QStringLiteral("µS") << QStringLiteral("Piec Ω");
        // Cp1252::encode yields bytes without the mark, so the reader must fall back to
        // Windows-1252 to read °, € and é.
        QTest::newRow("Windows-1252 without a mark")
            << Cp1252::encode(text.arg(u"Druck", u"°C", u"Ofen € été"))
            << QStringLiteral("°C") << QStringLiteral("Ofen € été");
    }

    void readsBothEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, unit);
        QFETCH(QString, remark);
        configureT542Slots({1});
        const QString path = m_dir.filePath("encoding.csv");
        QVERIFY(writeBytes(path, bytes));
        ScriptedDialogProvider dialogs;
        Meetbestandsnaam = path;
        LaadMeetbestand();
        QVERIFY(dialogs.requests().isEmpty());
        QCOMPARE(AantalRijen, 1);
        QCOMPARE(cell(1, 1, 4), unit);
        QCOMPARE(cell(1, 1, 13), remark);
    }

    // A file written under one locale opens under every other, the C locale included.
    void readsTimesOfOtherLocales_data()
    {
        QTest::addColumn<QLocale>("written");
        QTest::addColumn<QLocale>("read");
        const QList<std::pair<const char *, QLocale>> locales{
            {"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
            {"nl_NL", QLocale(QLocale::Dutch, QLocale::Netherlands)},
            {"fr_FR", QLocale(QLocale::French, QLocale::France)},
            {"C", QLocale::c()}};
        // Every ordered pair of the four locales, 16 rows, including each locale read back by
        // itself.
        for (const auto &[wName, w] : locales)
            for (const auto &[rName, r] : locales)
                QTest::addRow("written %s, read %s", wName, rName) << w << r;
    }

    void readsTimesOfOtherLocales()
    {
        QFETCH(QLocale, written);
        QFETCH(QLocale, read);
        configureT542Slots({1});
        const QString path = m_dir.filePath("locale.csv");
        QList<QDateTime> times;
        // Steps of 1801 seconds advance the seconds field by one each time and span about 24.5
        // hours from 11:59, crossing both noon and midnight.
        for (int i = 0; i < 50; ++i)
            times << QDateTime(QDate(2026, 1, 5), QTime(11, 59, 0)).addSecs(i * 1801);
        QByteArray bytes = "\"Time\",\"Value CH1\"\r\n";
        for (const QDateTime &t : times)
            bytes += "\"" + DateTimeText::format(t, written).toUtf8() + "\",\"1\"\r\n";
        QVERIFY(writeBytes(path, bytes));
        // The reading locale becomes the default only after the file is written, with the writing
        // locale passed explicitly to format.
        QLocale::setDefault(read);
        ScriptedDialogProvider dialogs;
        Meetbestandsnaam = path;
        QVERIFY(LaadMeetbestand());
        QVERIFY(dialogs.requests().isEmpty());
        QCOMPARE(AantalRijen, times.size());
        const GridData &g = m_tabel->MSHFlexGrid(0)->data();
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(g.rowTime(i + 1), times[i]);
    }

    // Records whose times no known form reads are told, not shown as an empty table.
    void unreadableTimesAreTold()
    {
        configureT542Slots({1});
        const QString path = m_dir.filePath("german.csv");
        // Day.month.year with dots is the form that is expected to be unreadable here.
        QVERIFY(writeBytes(path, "\"Time\",\"Value CH1\"\r\n\"05.01.2026 09:00:00\",\"1\"\r\n"
                                 "\"05.01.2026 09:00:01\",\"2\"\r\n"));
        ScriptedDialogProvider dialogs;
        Meetbestandsnaam = path;
        QVERIFY(!LaadMeetbestand());
        QCOMPARE(AantalRijen, 0);
        // Exactly one message, text 506 in the loaded language; the next check makes sure that
        // text is not empty, so an empty message could not pass.
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(506)});
        QVERIFY(!Taaltekst(506).isEmpty());
    }

    // Rows made ahead of a load are spread from the records seen, never from lines alone.
    void rowsEstimate_data()
    {
        // least and most bound the estimate for a file of fileBytes bytes, of which bytesSeen were
        // read and held records records, with validSlots slots configured.
        QTest::addColumn<qint64>("fileBytes");
        QTest::addColumn<qint64>("bytesSeen");
        QTest::addColumn<qint64>("records");
        QTest::addColumn<int>("validSlots");
        QTest::addColumn<qint64>("least");
        QTest::addColumn<qint64>("most");
        // No record seen yet: nothing is made ahead, however large the file.
        QTest::newRow("1 MB of empty lines first") << qint64(20'000'000) << qint64(1 << 20)
                                                   << qint64(0) << 3 << qint64(0) << qint64(0);
        // A single record in the first MiB: the estimate must stay between 1 and 40.
        QTest::newRow("one record, then empty lines")
            << qint64(20'000'000) << qint64(1 << 20) << qint64(1) << 3 << qint64(1) << qint64(40);
        // 3600 records in the first 1,000,000 of 100,000,000 bytes scale to 360,000; anything up
        // to 370,000 is accepted.
        QTest::newRow("records all through") << qint64(100'000'000) << qint64(1'000'000)
                                             << qint64(3600) << 3 << qint64(360'000)
                                             << qint64(370'000);
        // When all bytes have been seen, the estimate is exactly the record count.
        QTest::newRow("whole file seen") << qint64(5000) << qint64(5000) << qint64(20) << 3
                                         << qint64(20) << qint64(20);
        // The upper bound divides the file size by 23 bytes plus 33 per slot. For 31 slots that is
        // 1046 bytes, giving at most 19121 rows, well below the 200,000 a straight proportion
        // would give.
        QTest::newRow("short records, many slots: as long as a record of them can be")
            << qint64(20'000'000) << qint64(1'000'000) << qint64(10'000) << 31 << qint64(10'000)
            << qint64(20'000'000 / (23 + 33 * 31) + 1);
        // A 100 GB file is capped at exactly MaxRowsAhead.
        QTest::newRow("fixed upper bound") << qint64(100'000'000'000) << qint64(1'000'000)
                                           << qint64(10'000) << 1 << DataFileParse::MaxRowsAhead
                                           << DataFileParse::MaxRowsAhead;
    }

    void rowsEstimate()
    {
        QFETCH(qint64, fileBytes);
        QFETCH(qint64, bytesSeen);
        QFETCH(qint64, records);
        QFETCH(int, validSlots);
        QFETCH(qint64, least);
        QFETCH(qint64, most);
        const qint64 rows = DataFileParse::estimateRows(fileBytes, bytesSeen, records, validSlots);
        QVERIFY2(rows >= least && rows <= most, qPrintable(QString::number(rows)));
    }

    // A file that starts with empty lines holds the table to what its records need.
    void emptyLinesFirstKeepMemorySmall()
    {
        configureT542Slots({1, 3});
        const QString path = m_dir.filePath("blank-first.csv");
        QByteArray bytes = "\"Time\"\r\n";
        // Two million empty lines come before the ten records.
        bytes += QByteArray(2'000'000, '\n');
        for (int i = 0; i < 10; ++i)
            bytes += "\"1/5/2026 9:00:0" + QByteArray::number(i) + " AM\",\"" + QByteArray::number(i)
                + "\"\r\n";
        QVERIFY(writeBytes(path, bytes));
        Meetbestandsnaam = path;
        LaadMeetbestand();
        QCOMPARE(AantalRijen, 10);
        qint64 used = 0;
        for (int slot : {1, 3})
            used += m_tabel->MSHFlexGrid(slot - 1)->data().store().bytesUsed();
        // The stores of both grids together must use less than four times the file's byte count.
        QVERIFY2(used < 4 * bytes.size(), qPrintable(QString::number(used)));
    }

    // A file is judged by its header and its records: one that is no data file never becomes
    // the data file and is not read; stray bytes in a data file do not refuse it.
    void foreignBytesRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        // A fixed seed keeps the random bytes the same on every run.
        QByteArray random(20'000, Qt::Uninitialized);
        QRandomGenerator generator(1234);
        for (char &c : random)
            c = char(generator.bounded(256));
        // A valid header and record whose value holds a tab; the accepted rows below append stray
        // bytes to it.
        const QByteArray data = "\"Time\",\"Value CH1\"\r\n\"1/5/2026 9:00:00 AM\",\"1\tx\"\r\n";
        QTest::newRow("20 KB of random bytes") << random << true;
        QTest::newRow("another program's file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                                << true;
        QTest::newRow("notes") << QByteArray("shopping list\r\nmilk, bread\r\n") << true;
        QTest::newRow("a data file with a NUL far on")
            << data + QByteArray(3'000'000, ' ') + QByteArray(1, '\0') << false;
        QTest::newRow("a data file with an escape") << data + "\x1b[0m" << false;
        QTest::newRow("a data file with tabs and bare line feeds") << data + "\n\n" << false;
        // An empty file is accepted and gives no rows.
        QTest::newRow("an empty file") << QByteArray() << false;
    }

    void foreignBytesRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        configureT542Slots({1});
        const QString path = m_dir.filePath("chosen.csv");
        QVERIFY(writeBytes(path, bytes));
        const QString old = m_dir.filePath("logged.csv");
        // A previous name that the refused cases must leave in place.
        Meetbestandsnaam = old;
        ScriptedDialogProvider dialogs;
        // The scripted file dialog answers with the chosen file.
        dialogs.answerFile(path);
        QString naam = Meetbestandsnaam;
        // OpenMeetbestand succeeds only for accepted files; refused ones keep the old name and
        // show message 312.
        QCOMPARE(OpenMeetbestand(naam), !refused);
        QCOMPARE(Meetbestandsnaam, refused ? old : path);
        QCOMPARE(dialogs.messageTexts().contains(Taaltekst(312)), refused);
        // Neither outcome alters the bytes of the chosen file.
        QCOMPARE(readAllOrMissing(path), bytes);
        // An accepted file with content gives its one record, and the empty file gives none.
        if (!refused)
            QCOMPARE(AantalRijen, bytes.isEmpty() ? 0 : 1);
    }

    // What a load tells of stray bytes: the file on a line of its own, what it holds, then one
    // short line per count that is not 0, in the singular or the plural, in the language loaded.
    void strayBytesMessage_data()
    {
        // language is the index passed to LaadTaal; the expected texts show 0 as English, 1 as
        // French and 2 as Dutch.
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("cleaned");
        QTest::addColumn<QString>("text");
        // Native separators are used because the expected text shows the path in the platform's
        // own form.
        const QString file = QDir::toNativeSeparators("/d/run.csv");
        QTest::newRow("one skipped") << 0 << 1 << 0
            << file + "\r\nholds stray control characters:\r\n1 damaged line that is not a record was skipped.";
        QTest::newRow("one cleaned") << 0 << 0 << 1
            << file + "\r\nholds stray control characters:\r\n1 record was read with blanks in their place.";
        // Counts above one take the plural forms, each on its own line after the two fixed lines.
        QTest::newRow("both, plural") << 0 << 2 << 6500
            << file + "\r\nholds stray control characters:\r\n"
                      "2 damaged lines that are not records were skipped.\r\n"
                      "6500 records were read with blanks in their place.";
        QTest::newRow("Dutch") << 2 << 3 << 1
            << file + "\r\nbevat losse stuurtekens:\r\n"
                      "3 beschadigde regels die geen meting zijn werden overgeslagen.\r\n"
                      "1 meting werd gelezen met spaties op hun plaats.";
        QTest::newRow("French") << 1 << 1 << 2
            << file + "\r\ncontient des caractères de contrôle parasites :\r\n"
                      "1 ligne endommagée qui n'est pas une mesure a été ignorée.\r\n"
                      "2 mesures ont été lues avec des espaces à leur place.";
    }
    void strayBytesMessage()
    {
        QFETCH(int, language);
        QFETCH(int, skipped);
        QFETCH(int, cleaned);
        QFETCH(QString, text);
        qint16 index = qint16(language);
        LaadTaal(index);
        const QString made = StrayBytesMessage("/d/run.csv", skipped, cleaned);
        // English is restored before the comparison, because a failing QCOMPARE returns at once
        // and would otherwise leave later tests in another language.
        qint16 english = 0;
        LaadTaal(english);
        QCOMPARE(made, text);
    }

    // A stray control byte is read as a blank wherever it stands, zeros a power loss left at
    // the end included, and what was skipped or cleaned is told once, in one message, also
    // when the file is read again.
    void strayBytesAreReadAsBlanks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("remarks");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("cleaned");
        const QByteArray header = "\"Time\",\"Value CH1\"\r\n";
        // Builds a twelve-field record at 9:00:0<second> with "----" in field 11 and the given
        // remark in field 12; second must be a single digit.
        auto record = [](int second, const QByteArray &remark) {
            return "\"1/5/2026 9:00:0" + QByteArray::number(second)
                   + " AM\",\"1\",\"V\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"----\",\"" + remark + "\"\r\n";
        };
        // The NUL becomes a blank, and one record counts as cleaned.
        QTest::newRow("a NUL inside one remark")
            << header + record(0, "a") + record(1, QByteArray("b\0c", 3)) + record(2, "d")
            << QStringList{"a", "b c", "d"} << 0 << 1;
        // Trailing zeros after a complete record form one skipped line.
        QTest::newRow("zeros a power loss left at the end")
            << header + record(0, "a") + record(1, "b") + QByteArray(70'000, '\0')
            << QStringList{"a", "b"} << 1 << 0;
        // chopped(2) drops the record's CRLF, so the zeros join its line and the record counts as
        // cleaned instead.
        QTest::newRow("zeros right after the last record's text")
            << header + record(0, "a") + record(1, "b").chopped(2) + QByteArray(70'000, '\0')
            << QStringList{"a", "b"} << 0 << 1;
        // The zeros share a line with the following record, which is read as cleaned.
        QTest::newRow("zeros with records after them")
            << header + record(0, "a") + QByteArray(70'000, '\0') + record(1, "b")
            << QStringList{"a", "b"} << 0 << 1;
        // Zeros alone give no header and no rows, and count as one skipped line.
        QTest::newRow("nothing but zeros") << QByteArray(5'000, '\0') << QStringList{} << 1 << 0;
        // The literal is split after \x07 because a hex escape keeps consuming hex digits and
        // would swallow the c; the trailing form feed becomes a blank that trimming removes.
        QTest::newRow("a line of control bytes, a bell and a form feed in a remark")
            << header + record(0, "a") + QByteArray("\0\1\2\r\n", 5) + record(1, "b\x07" "c\x0c")
            << QStringList{"a", "b c"} << 1 << 1;
    }

    void strayBytesAreReadAsBlanks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, remarks);
        QFETCH(int, skipped);
        QFETCH(int, cleaned);
        configureT542Slots({1});
        // The data tag is part of the file name, so each row writes its own file.
        const QString path = m_dir.filePath(QStringLiteral("stray-%1.csv").arg(QTest::currentDataTag()));
        QVERIFY(writeBytes(path, bytes));
        ScriptedDialogProvider dialogs;
        Meetbestandsnaam = path;
        // The file is loaded twice to show that the message is not repeated when the same file is
        // read again.
        for (int load = 0; load < 2; ++load) {
            QVERIFY(LaadMeetbestand());
            QCOMPARE(Antwoord(), qint16(1));
            QCOMPARE(AantalRijen, remarks.size());
            for (int r = 0; r < remarks.size(); ++r)
                QCOMPARE(cell(1, r + 1, KolomOpmerking), remarks[r]);
        }
        // After both loads there is exactly one message, built by StrayBytesMessage from the same
        // counts, or none when nothing was skipped or cleaned.
        QCOMPARE(dialogs.messageTexts(), skipped + cleaned ? QStringList{StrayBytesMessage(path, skipped, cleaned)}
                                                           : QStringList{});
        QCOMPARE(Meetbestandsnaam, path);
        QVERIFY(!LadenBezig);
        QVERIFY(!FrmVoortgang::isLoaded());
    }

    void relativeTimeTakesFirstRecordAsBase()
    {
        configureT542Slots({1, 3});
        // With relative time on, the time base becomes the first record's time.
        RelatieveTijd = true;
        Meetbestandsnaam = fixture("datafile-edge.csv");
        LaadMeetbestand();
        QCOMPARE(TijdBasis, QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0)));
        // The third record is shown ten seconds after the base.
        QCOMPARE(cell(1, 3, 2), QStringLiteral("+00:00:10"));
    }

    void missingFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("told");
        // A plain missing name is reported and dropped from the recent list; a #date# name is not
        // reported, and the list keeps both entries.
        QTest::newRow("plain name") << "gone.csv" << true;
        QTest::newRow("#date# name for a day without a file") << "run_#date#.csv" << false;
    }

    void missingFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, told);
        configureT542Slots({1});
        ScriptedDialogProvider dialogs;
        const QString path = m_dir.filePath(name);
        // other.csv is added first, so removing path leaves exactly that one entry.
        ToevoegenRecentBestand(m_dir.filePath("other.csv"));
        ToevoegenRecentBestand(path);
        Meetbestandsnaam = path;
        LaadMeetbestand();
        QCOMPARE(dialogs.requests().size(), told ? 1 : 0);
        // The reported case also ends with answer 2, not 1.
        if (told) {
            QVERIFY(dialogs.requests()[0].text.startsWith("Non-existing file!"));
            QVERIFY(dialogs.requests()[0].text.contains(path));
            QCOMPARE(Antwoord(), qint16(2));
            QCOMPARE(RecenteBestanden(), QStringList{m_dir.filePath("other.csv")});
        } else {
            QCOMPARE(Antwoord(), qint16(1));
            QCOMPARE(RecenteBestanden().size(), 2);
        }
        QCOMPARE(Meetbestandsnaam, path);
    }

    void readErrorIsTold()
    {
        configureT542Slots({1});
        ScriptedDialogProvider dialogs;
        // A folder exists but cannot be read as a file.
        const QString path = m_dir.filePath("folder.csv");
        QVERIFY(QDir().mkpath(path));
        // LeesMeetbestand is called directly and must fail with the fixed English read error,
        // leaving the loading state cleared.
        QVERIFY(!LeesMeetbestand(path));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{"An error is encountered when reading this data file!"});
        QVERIFY(!LadenBezig);
        QVERIFY(!FrmVoortgang::isLoaded());
    }

    // A working copy left from an earlier session is settled before the file is read.
    void leftoverWorkingCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes takes the edits") << int(MsgBox::Yes);
        QTest::newRow("No keeps the original") << int(MsgBox::No);
    }

    void leftoverWorkingCopy()
    {
        QFETCH(int, answer);
        configureT542Slots({1, 3});
        const QString path = m_dir.filePath("pending.csv");
        // Leftovers from the previous data row use the same names, so they are removed first.
        QFile::remove(path);
        QFile::remove(path + ".new");
        QFile::remove(BackupNaam(path));
        QVERIFY(QFile::copy(fixture("datafile-edge.csv"), path));
        QByteArray edited = readAllOrMissing(path);
        // The working copy changes the first remark, so the table shows which version was read.
        edited.replace("\"first\"", "\"edited\"");
        {
            QFile f(path + ".new");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(edited);
        }
        // The original, read after the copy, is what a backup must hold.
        const QByteArray original = readAllOrMissing(path);
        ScriptedDialogProvider dialogs;
        // The scripted message box answers Yes or No.
        dialogs.answerMessage(answer);
        Meetbestandsnaam = path;
        LaadMeetbestand();
        QCOMPARE(dialogs.requests().size(), 1);
        QVERIFY(dialogs.requests()[0].text.startsWith("This file has previously been changed"));
        // The low three bits of the flags hold the button set.
        QCOMPARE(dialogs.requests()[0].flags & 7, int(MsgBox::YesNo)); // no Cancel here
        QVERIFY(!QFile::exists(path + ".new"));
        // Either way the working copy is removed. Yes replaces the file and keeps the old one as a
        // backup; No leaves the file as it was and makes no backup.
        if (answer == MsgBox::Yes) {
            QCOMPARE(readAllOrMissing(path), edited);
            QCOMPARE(readAllOrMissing(BackupNaam(path)), original);
            QCOMPARE(cell(1, 1, 13), QStringLiteral("edited"));
        } else {
            QCOMPARE(readAllOrMissing(path), original);
            QVERIFY(!QFile::exists(BackupNaam(path)));
            QCOMPARE(cell(1, 1, 13), QStringLiteral("first"));
        }
    }

    void loadingStopsLogging()
    {
        configureT542Slots({1, 3});
        int stops = 0;
        // Counts how often the load calls the connection stop while logging is active.
        dataViews().stopVerbinding = [&] { ++stops; };
        LoggenActief = true;
        Meetbestandsnaam = fixture("datafile-edge.csv");
        LaadMeetbestand();
        // Loading while logging stops the connection exactly once, clears LoggenActief, closes the
        // data log and still reads all three rows.
        QCOMPARE(stops, 1);
        QVERIFY(!LoggenActief);
        QVERIFY(!DataLog::instance().isOpen());
        QCOMPARE(AantalRijen, 3);
    }

    void emptiesGraphsInUse()
    {
        configureT542Slots({1});
        QList<int> emptied, rebuilt;
        // Records which graphs are emptied and which are reloaded.
        dataViews().wisGrafiekGegevens = [&](int g) { emptied << g; };
        dataViews().ladenGrafiek = [&](int g) { rebuilt << g; };
        // Graph 2 is in use; graph 5 exists with index 0 and must be skipped.
        WindowSettings::graph[2].GrafiekIndex = 2;
        WindowSettings::graph[5].GrafiekIndex = 0; // created, not in use
        Meetbestandsnaam = fixture("datafile-no-header.csv");
        LaadMeetbestand();
        // Reset before the comparisons, so a failure cannot leave graph 2 marked in use for later
        // tests.
        WindowSettings::graph[2].GrafiekIndex = 0;
        QCOMPARE(emptied, QList<int>{2});
        QCOMPARE(rebuilt, QList<int>{2});
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestDataFileReader)
#include "tst_datafilereader.moc"
