/*
 * Tests of data-file writing and reading: header and record lines, taking and replacing fields,
 * date markers in names, command-line file names, error texts, the choice of text encoding, and
 * how DataLog behaves when writes fail, when the file loses its name, or when the process is
 * killed. A ManualClock is installed for the whole run, and the data folder is a temporary folder.
 * init() resets the slots, the language and the wall time and switches logging on before each
 * case; cleanup() closes the log. The same program also runs as the crash test's child: given
 * --log-child and a path, main() logs records until it is killed.
 */
#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/shared.h"
#include "core/slots.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QProcess>
#include <cstdio>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "coretestsupport.h"
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace Hoofdmodule;

namespace {


// Sets only the slot's type, address, channel count and active flag; the channel data stay as they
// were.
void setSlot(int d, const char *type, int idno, int channels, bool active)
{
    ToestelGegevens &t = Toestel[d];
    t.Type = QString::fromLatin1(type);
    t.Idno = idno;
    t.Kanalen = qint16(channels);
    t.Actief = active;
}

void setChannel(int d, int k, const QString &value, const QString &unit, const QString &status)
{
    KanaalGegevens &c = Toestel[d].Kanaal[size_t(k)];
    c.Waarde = value;
    c.Eenheid = unit;
    c.Status = status;
}

// Clears every slot's relay text as well, so each case starts from the relays it sets itself.
void resetSlots()
{
    ResetToestellen();
    for (int d = 1; d <= MaxToestellen; ++d)
        Toestel[d].Relais.clear();
}

// Three valid slots (1, 3 and an inactive 4), slot 2 empty.
void configureRun()
{
    // The texts have blanks around them, a comma decimal, an embedded quote and accented names,
    // and slot 3 has four channels with statuses, so each of these goes through the header and
    // record code.
    resetSlots();
    setSlot(1, "T512", 1, 2, true);
    Toestel[1].Kanaal[1].Naam = QString::fromUtf8("Température");
    Toestel[1].Kanaal[2].Naam = QStringLiteral(" RH ");
    setChannel(1, 1, QStringLiteral(" 21.5"), QString::fromUtf8("°C "), QStringLiteral("REL 1"));
    setChannel(1, 2, QStringLiteral("45"), QStringLiteral("%"), QString());
    Toestel[1].Relais = QStringLiteral("1---");
    setSlot(3, "T542", 3, 4, true);
    setChannel(3, 1, QStringLiteral("1,5"), QStringLiteral("bar"), QString());
    setChannel(3, 2, QStringLiteral("12\"3"), QStringLiteral("mm"), QStringLiteral("ALARM"));
    setChannel(3, 3, QStringLiteral("7"), QStringLiteral("V"), QString());
    setChannel(3, 4, QStringLiteral("-0.25"), QStringLiteral("A"), QStringLiteral("STOP"));
    Toestel[3].Relais = QStringLiteral("----");
    setSlot(4, "T552", 4, 1, false);
    setChannel(4, 1, QStringLiteral("3"), QStringLiteral("K"), QString());
    Toestel[4].Relais = QStringLiteral("--3-");
}


// Every line ends in CR LF; the first is the header; every record has the header's number of
// fields and starts with a time. Returns the number of records, or -1 with the reason.
int wholeRecords(const QByteArray &bytes, QString *why)
{
    // An empty file counts as zero records, not as a fault: a child killed before its first write
    // leaves one.
    if (bytes.isEmpty())
        return 0;
    if (!bytes.endsWith("\r\n")) {
        *why = QStringLiteral("the file ends inside a line");
        return -1;
    }
    // Dropping the final LF before splitting leaves no empty last piece: "a\r\nb\r\n" becomes
    // "a\r\nb\r" and splits into "a\r" and "b\r", and each piece must then end in CR.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    int fields = -1;
    int records = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].endsWith('\r')) {
            *why = QStringLiteral("line %1 has no CR LF").arg(i + 1);
            return -1;
        }
        QString line = Cp1252::decode(lines[i].chopped(1));
        // A line of n quoted fields has 2n quotes. The header sets n, and every record must match
        // it; a line cut inside a field has an odd count.
        const int count = int(line.count(QLatin1Char('"')));
        if (count % 2 != 0 || (fields >= 0 && count / 2 != fields)) {
            *why = QStringLiteral("line %1 has %2 quotes").arg(i + 1).arg(count);
            return -1;
        }
        if (i == 0) {
            fields = count / 2;
            continue;
        }
        // The first field of each record must read back as a date and time.
        if (!DateTimeText::parse(NeemVeld(line, 1)).isValid()) {
            *why = QStringLiteral("line %1 does not start with a time").arg(i + 1);
            return -1;
        }
        ++records;
    }
    return records;
}

// The child of the crash test: logs records as fast as it can until it is killed.
int runLoggingChild(const QString &path)
{
    // A fresh process, so it sets the same locale and language as the test's init() before
    // logging.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qint16 english = 0;
    LaadTaal(english);
    ManualClock clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
    Clock::install(&clock);
    ScriptedDialogProvider dialogs;
    configureRun();
    Meetbestandsnaam = path;
    if (!DataLog::instance().open())
        return 1;
    // Each pass moves the clock and the wall time one second on and writes one record. The loop
    // never returns; only the parent's kill ends it.
    for (;;) {
        clock.advance(1000);
        clock.setWall(clock.now().addSecs(1));
        MeetTijdstip = clock.now();
        SchrijfMeting(QStringLiteral("remark, with a comma"), 0);
    }
}

} // namespace

class TestDataFile : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedStates)};
private slots:
    void initTestCase()
    {
        // Installed once for the whole test case; each init() only sets its wall time again.
        Clock::install(&m_clock);
    }
    void cleanupTestCase() { Clock::install(nullptr); }
    void init()
    {
        home.pinLocale();
        qint16 english = 0;
        LaadTaal(english);
        resetSlots();
        m_clock.setWall(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
        MeetTijdstip = m_clock.now();
        // Every case starts with logging on; folderVanishes checks that it is switched off.
        LoggenActief = true;
        QVERIFY(m_dir.isValid());
        DataMap = m_dir.path();
    }
    void cleanup() { DataLog::instance().close(); }

    // A logging run over midnight into a "#date#" file: header, records, a controller in
    // error, the day change with its own header, and the stop record.
    void loggingRun()
    {
        ScriptedDialogProvider dialogs;
        configureRun();
        QDir(m_dir.path()).mkpath(QStringLiteral("run"));
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("run/run_#date#.csv"));
        // Opened just before midnight, so "#date#" takes the first day's digits, as the name check
        // below shows.
        m_clock.setWall(QDateTime(QDate(2026, 1, 5), QTime(23, 59, 50)));
        QVERIFY(DataLog::instance().open());
        QCOMPARE(DataLog::instance().fileName(), m_dir.filePath("run/run_260105.csv"));

        auto record = [&](const QTime &time, const QString &text, const QDate &date) {
            m_clock.setWall(QDateTime(date, time));
            MeetTijdstip = m_clock.now();
            return SchrijfMeting(text, 0);
        };
        const QDate day1(2026, 1, 5), day2(2026, 1, 6);
        QVERIFY(record(QTime(23, 59, 50), QString(), day1));
        // A failing count on slot 3 for this one record. The remark also carries CR LF, quotes and
        // outer blanks, which the writer has to turn into one field.
        Toestel[3].FoutTeller = 1;
        QVERIFY(record(QTime(23, 59, 55), QStringLiteral(" Checked\r\nby \"Ann\" "), day1));
        // The record leaves the failed slot's relays out but only reads the slot: the poll loop
        // clears them when it hands the record over.
        QCOMPARE(Toestel[3].Relais, QStringLiteral("----"));
        Toestel[3].FoutTeller = 0;
        Toestel[3].Relais = QStringLiteral("-2--");
        // Due just after midnight: still the file opened before it.
        QVERIFY(record(QTime(0, 0, 2), QString(), day2));
        QVERIFY(record(QTime(0, 0, 7), QString(), day2));
        QVERIFY(record(QTime(0, 0, 9), QStringLiteral("Stop"), day2));
        QVERIFY(dialogs.requests().isEmpty());
        QCOMPARE(DataLog::instance().unwrittenRecords(), 0);

        // Both day files are compared byte for byte with stored fixtures.
        for (const char *name : {"run_260105.csv", "run_260106.csv"}) {
            const QString fixture = QStringLiteral(QLV2_FIXTURES "/data_") + QLatin1String(name);
            const QByteArray written = readFile(m_dir.filePath(QStringLiteral("run/") + name));
            // With QLV2_WRITE_FIXTURES set, the current output first overwrites the fixture, so
            // the compare passes and the fixture is refreshed.
            if (qEnvironmentVariableIsSet("QLV2_WRITE_FIXTURES"))
                QVERIFY(writeBytes(fixture, written));
            QCOMPARE(written, readFile(fixture));
        }
    }

    void lines_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("record");
        const QString t = QStringLiteral("\"1/5/2026 10:00:00 AM\"");
        // With no valid slot the header and the record hold only the time field.
        QTest::newRow("no valid slot") << "none" << "" << 0 << "\"Time\"" << t;
        // Channel 1 is named A in the setup; the other channels show CH2 to CH4 here. Four value
        // and unit pairs appear even though slot 5 has three channels.
        const QString header = "\"Time\",\"Value A\",\"Unit A\",\"Value CH2\",\"Unit CH2\","
                               "\"Value CH3\",\"Unit CH3\",\"Value CH4\",\"Unit CH4\","
                               "\"Control\",\"Relays\",\"Remarks\"";
        // The control field joins the three statuses "a", "" and "c" with blanks, giving "a  c";
        // the relays " 12-- " lose their outer blanks.
        QTest::newRow("three channels of four, empty status in the middle")
            << "slot 5" << "" << 0 << header
            << t + ",\"1\",\"g\",\"2\",\"kg\",\"3\",\"t\",\"\",\"\",\"a  c\",\"12--\",\"\"";
        QTest::newRow("record of that slot") << "slot 5" << "x" << 5 << header
            << t + ",\"1\",\"g\",\"2\",\"kg\",\"3\",\"t\",\"\",\"\",\"a  c\",\"12--\",\"x\"";
        // A record for slot 7 leaves slot 5's readings and control empty but keeps its relays and
        // the remark.
        QTest::newRow("record of another slot") << "slot 5" << "x" << 7 << header
            << t + ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"12--\",\"x\"";
        // "Stop" empties the readings, and the remark field stays empty as well.
        QTest::newRow("stop record") << "slot 5" << "Stop" << 0 << header
            << t + ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"12--\",\"\"";
        QTest::newRow("inactive") << "slot 5 inactive" << "" << 0 << header
            << t + ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"12--\",\"\"";
        // A failed read puts "Reading error" in the control field and leaves the relays empty.
        QTest::newRow("read failed") << "slot 5 failed" << "" << 0 << header
            << t + ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"Reading error\",\"\",\"\"";
    }
    void lines()
    {
        QFETCH(QString, setup);
        QFETCH(QString, text);
        QFETCH(int, slot);
        QFETCH(QString, header);
        QFETCH(QString, record);
        if (setup.startsWith(QLatin1String("slot 5"))) {
            setSlot(5, "T512", 5, 3, setup != "slot 5 inactive");
            Toestel[5].Kanaal[1].Naam = QStringLiteral("A");
            setChannel(5, 1, QStringLiteral("1"), QStringLiteral("g"), QStringLiteral("a"));
            setChannel(5, 2, QStringLiteral("2"), QStringLiteral("kg"), QString());
            setChannel(5, 3, QStringLiteral("3"), QStringLiteral("t"), QStringLiteral("c"));
            Toestel[5].Relais = QStringLiteral(" 12-- ");
            Toestel[5].FoutTeller = setup == "slot 5 failed" ? 1 : 0;
        }
        QCOMPARE(KopRegel(), header);
        QCOMPARE(MetingRegel(text, slot), record);
    }

    void neemVeld_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("second, comma inside") << 2 << "b,c";
        QTest::newRow("third, empty") << 3 << "";
        QTest::newRow("fourth, missing") << 4 << "";
        QTest::newRow("first") << 1 << "a";
    }
    // Taking a field by number leaves the line as it was; a field past the end gives an empty
    // text.
    void neemVeld()
    {
        QFETCH(int, field);
        QFETCH(QString, expected);
        QString line = QStringLiteral("\"a\",\"b,c\",\"\"");
        QCOMPARE(NeemVeld(line, field), expected);
        QCOMPARE(line, QStringLiteral("\"a\",\"b,c\",\"\""));
    }
    // Without a number each call takes the front field off the line, until the line is empty.
    void neemVeldWalksTheLine()
    {
        QString line = QStringLiteral("\"a\",\"b,c\",\"\"");
        QCOMPARE(NeemVeld(line), QStringLiteral("a"));
        QCOMPARE(NeemVeld(line), QStringLiteral("b,c"));
        QCOMPARE(NeemVeld(line), QString());
        QVERIFY(line.isEmpty());
    }

    void vervangVeld_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("third") << "\"a\",\"b,c\",\"\"" << 3 << "new" << "\"a\",\"b,c\",\"new\"";
        // Field 0 is treated as field 1.
        QTest::newRow("zero counts as one") << "\"a\",\"b\"" << 0 << "z" << "\"z\",\"b\"";
        // Each quote, CR and LF becomes one blank: "say \"hi\"\r\n" gives "say  hi   ", with three
        // blanks at the end for the closing quote, CR and LF.
        QTest::newRow("quote and line break become blanks")
            << "\"a\",\"b\"" << 2 << "say \"hi\"\r\n" << "\"a\",\"say  hi   \"";
        QTest::newRow("unclosed field gets its quote") << "\"a\",\"b" << 2 << "c" << "\"a\",\"c\"";
        QTest::newRow("text after the last field stays") << "\"a\"x" << 1 << "b" << "\"b\"x";
    }
    void vervangVeld()
    {
        QFETCH(QString, line);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        VervangVeld(line, field, text);
        QCOMPARE(line, expected);
    }

    void vervangDatum_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Only the lowercase marker is replaced, every time it occurs, by the clock's day as six
        // digits with the year first.
        QTest::newRow("marker") << "/d/run_#date#.csv" << "/d/run_260105.csv";
        QTest::newRow("twice") << "#date#/#date#.csv" << "260105/260105.csv";
        QTest::newRow("capitals stay") << "/d/run_#DATE#.csv" << "/d/run_#DATE#.csv";
        QTest::newRow("none") << "/d/run.csv" << "/d/run.csv";
    }
    void vervangDatum()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(VervangDatum(name), expected);
    }

    void commandLineFile_data()
    {
        QTest::addColumn<QString>("text");
        // Answer 1: the folder exists and no message is shown; answer 2: the folder is missing and
        // one message is shown. An empty text gives an empty path.
        QTest::addColumn<QString>("expected"); // relative to the temporary folder
        QTest::addColumn<int>("answer");
        // A bare name lands in the data folder with ".csv" added; outer blanks are trimmed, and a
        // given extension keeps its case.
        QTest::newRow("bare name goes to the data folder") << "Test" << "Test.csv" << 1;
        QTest::newRow("relative folder, case kept") << " sub/Run.CSV " << "sub/Run.CSV" << 1;
        QTest::newRow("absolute") << "@/sub/run" << "sub/run.csv" << 1;
        QTest::newRow("missing folder") << "nowhere/run" << "nowhere/run.csv" << 2;
        QTest::newRow("empty") << "" << "" << 1;
    }
    void commandLineFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, answer);
        ScriptedDialogProvider dialogs;
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        const QString started = QDir::currentPath();
        // The temporary folder is made current so relative names resolve there; it is restored
        // before the checks so that a failing compare does not leave it changed.
        QDir::setCurrent(m_dir.path());
        text.replace(QLatin1Char('@'), m_dir.path());
        const CommandLineFile result = BestandUitCommando(text);
        QDir::setCurrent(started);
        QCOMPARE(result.path, expected.isEmpty() ? QString() : m_dir.filePath(expected));
        QCOMPARE(result.folderExists, answer == 1);
        QCOMPARE(dialogs.messageTexts().size(), answer == 2 ? 1 : 0);
        // File dialogs change the current folder later; the name must not depend on it.
        QVERIFY(result.path.isEmpty() || QFileInfo(result.path).isAbsolute());
    }

    // A write that fails part-way is cut back off the file, counted and told once without
    // waiting; logging goes on by itself when there is room again.
    void failedWriteIsCutBack()
    {
        ScriptedDialogProvider dialogs;
        configureRun();
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("full.csv"));
        QFile::remove(Meetbestandsnaam);
        DataLog &log = DataLog::instance();
        QSignalSpy counts(&log, &DataLog::unwrittenRecordsChanged);
        QVERIFY(log.open());
        QVERIFY(SchrijfMeting(QString(), 0));
        QVERIFY(SchrijfMeting(QString(), 0));
        const QByteArray good = readFile(Meetbestandsnaam);
        // One record's encoded size plus its CR LF.
        const qint64 recordSize = Cp1252::encode(MetingRegel(QString(), 0)).size() + 2;
        {
            // Allows half a record past the good bytes, so the write fails part-way. For example,
            // 300 good bytes and a 100-byte record give a limit of 350.
            FileSizeLimit limit(rlim_t(good.size() + recordSize / 2));
            QVERIFY(!SchrijfMeting(QString(), 0));
            QVERIFY(!SchrijfMeting(QString(), 0));
        }
        // The half-written bytes have been cut back off: the file is exactly what it was before
        // the failures.
        QCOMPARE(readFile(Meetbestandsnaam), good);
        QCOMPARE(log.unwrittenRecords(), 2);
        // Two failed records bring a single message, and the message does not wait for the user.
        QCOMPARE(dialogs.requests().size(), 1);
        QVERIFY(dialogs.requests().first().flags & MsgBox::DoNotWait);
        QCOMPARE(firstLine(dialogs.requests().first().text),
                 QStringLiteral("The disk is full: %1 cannot be written!").arg(Meetbestandsnaam));
        QVERIFY(LoggenActief);
        // With the limit lifted, the next record is written and the file holds three whole
        // records.
        QVERIFY(SchrijfMeting(QString(), 0));
        QString why;
        QCOMPARE(wholeRecords(readFile(Meetbestandsnaam), &why), 3);
        // The failure count stays at 2 after a successful write; it counts records lost, and a
        // success does not reset it.
        QCOMPARE(log.unwrittenRecords(), 2);
        QCOMPARE(counts.size(), 3); // 0 at the start, then 1 and 2
        QCOMPARE(counts.last().first().toInt(), 2);
    }

    // The first line says what happened, in the user's language; the system's (English) words
    // follow only for an error the language tables do not name.
    void writeErrorText_data()
    {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("first");
        const QString disk = QStringLiteral("The disk is full: /d/run.csv cannot be written!");
        const QString denied = QStringLiteral("No permission to write /d/run.csv!");
        const QString inUse = QStringLiteral("The file is in use, access to /d/run.csv is rejected!");
        QTest::newRow("no space") << ENOSPC << 0 << disk;
        QTest::newRow("quota") << EDQUOT << 0 << disk;
        QTest::newRow("file size limit") << EFBIG << 0 << disk;
        const QString folder
            = QStringLiteral("A folder stands in the way: /d/run.csv cannot be written!");
        QTest::newRow("permission") << EACCES << 0 << denied;
        QTest::newRow("read-only file system")
            << EROFS << 0
            << QStringLiteral("/d/run.csv is on a disk that can only be read: it cannot be written!");
        QTest::newRow("a folder of that name") << EISDIR << 0 << folder;
        QTest::newRow("a folder with files in it, renamed onto") << ENOTEMPTY << 0 << folder;
        QTest::newRow("busy") << EBUSY << 0 << inUse;
        // An error number of 0 gets the in-use text.
        QTest::newRow("unknown") << 0 << 0 << inUse;
        QTest::newRow("input/output error")
            << EIO << 0
            << QStringLiteral("The disk reports an error (input/output): /d/run.csv cannot be written!");
        // ESTALE is not named by the language tables, so the generic first line is followed by a
        // blank line and the system's own words.
        QTest::newRow("other") << ESTALE << 0 << QStringLiteral("/d/run.csv cannot be written!");
        // The common refusals of a disk, named in French and Dutch as in English.
        QTest::newRow("French, no space")
            << ENOSPC << 1 << QString::fromUtf8("Le disque est plein : impossible d'écrire /d/run.csv !");
        QTest::newRow("French, input/output error")
            << EIO << 1
            << QString::fromUtf8("Le disque signale une erreur (entrée/sortie) : impossible d'écrire /d/run.csv !");
        QTest::newRow("French, permission")
            << EACCES << 1 << QStringLiteral("Pas d'autorisation d'écrire /d/run.csv !");
        QTest::newRow("French, read-only disk")
            << EROFS << 1
            << QString::fromUtf8("/d/run.csv se trouve sur un disque en lecture seule : impossible de l'écrire !");
        QTest::newRow("Dutch, no space")
            << ENOSPC << 2 << QStringLiteral("De schijf is vol: /d/run.csv kan niet geschreven worden!");
        QTest::newRow("Dutch, input/output error")
            << EIO << 2
            << QStringLiteral("De schijf meldt een fout (invoer/uitvoer): /d/run.csv kan niet geschreven worden!");
        QTest::newRow("Dutch, permission")
            << EACCES << 2 << QStringLiteral("Geen toestemming om /d/run.csv te schrijven!");
        QTest::newRow("Dutch, read-only disk")
            << EROFS << 2
            << QStringLiteral("/d/run.csv staat op een schijf die alleen gelezen kan worden: het kan niet geschreven worden!");
    }

    void writeErrorText()
    {
        QFETCH(int, errnum);
        QFETCH(int, language);
        QFETCH(QString, first);
        qint16 taal = qint16(language);
        LaadTaal(taal);
        const QString text = SchrijfFoutTekst(QStringLiteral("/d/run.csv"), errnum);
        qint16 english = 0;
        // English is loaded again before any compare, so a failing row does not leave another
        // language for the cases after it.
        LaadTaal(english);
        QCOMPARE(firstLine(text), first);
        if (errnum != ESTALE)
            QCOMPARE(text, first);
        else
            QVERIFY(text.endsWith(QStringLiteral("\n\n") + QString::fromLocal8Bit(std::strerror(errnum))));
    }

    // Windows-1252 while every text fits, byte for byte as before; UTF-8 behind the mark
    // otherwise. An old file that a record does not fit is rewritten once, its text unchanged.
    void fileEncoding_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("utf8");
        // An old file in Windows-1252, with characters that fit that encoding.
        const QByteArray old = Cp1252::encode(QString::fromUtf8(
            "\"Time\",\"Value Température\"\r\n\"1/4/2026 9:00:00 AM\",\"20 °C\"\r\n"));
        const QByteArray oldUtf8 = QByteArray(FileText::utf8Bom)
            + QString::fromUtf8("\"Time\",\"Value Ciśnienie\"\r\n").toUtf8();
        const QString ohm = QString::fromUtf8("Ω");
        QTest::newRow("new file, texts fit") << QByteArray() << "Température" << "°C" << false;
        // "ś" has no Windows-1252 byte, so a new file with that name starts as UTF-8 behind the
        // mark.
        QTest::newRow("new file, a name beyond") << QByteArray() << "Ciśnienie" << "bar" << true;
        QTest::newRow("new file, a unit beyond") << QByteArray() << "T" << ohm << true;
        QTest::newRow("old file, record fits") << old << "T" << "°C" << false;
        QTest::newRow("old file, record beyond") << old << "T" << ohm << true;
        QTest::newRow("UTF-8 file, record fits") << oldUtf8 << "T" << "°C" << true;
        QTest::newRow("UTF-8 file, record beyond") << oldUtf8 << "T" << ohm << true;
    }

    void fileEncoding()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(bool, utf8);
        ScriptedDialogProvider dialogs;
        resetSlots();
        setSlot(1, "T512", 1, 1, true);
        Toestel[1].Kanaal[1].Naam = name;
        setChannel(1, 1, QStringLiteral("21.5"), unit, QString());
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("encoding.csv"));
        QFile::remove(Meetbestandsnaam);
        if (!existing.isEmpty())
            QVERIFY(writeBytes(Meetbestandsnaam, existing));
        QVERIFY(DataLog::instance().open());
        QVERIFY(SchrijfMeting(QString(), 0));
        // The second record checks appending to the file as the first record left it, possibly
        // converted.
        QVERIFY(SchrijfMeting(QString(), 0)); // the second into the file as it now is
        DataLog::instance().close();

        const QByteArray bytes = readFile(Meetbestandsnaam);
        const QString record = MetingRegel(QString(), 0) + QStringLiteral("\r\n");
        const QString before = existing.isEmpty() ? KopRegel() + QStringLiteral("\r\n")
                                                  : FileText::decodeFile(existing);
        // Whatever the encoding, the decoded text is the old content or a new header, followed by
        // the two records.
        QCOMPARE(FileText::decodeFile(bytes), before + record + record);
        QCOMPARE(FileText::hasUtf8Bom(bytes), utf8);
        // The mark appears exactly once, even after a Windows-1252 file is converted.
        QCOMPARE(int(bytes.count(FileText::utf8Bom)), utf8 ? 1 : 0);
        // A file that stays Windows-1252 is byte for byte what that encoding gives; an existing
        // UTF-8 file keeps its old bytes as the start.
        if (!utf8)
            QCOMPARE(bytes, Cp1252::encode(before + record + record));
        else if (FileText::hasUtf8Bom(existing))
            QVERIFY(bytes.startsWith(existing));
        QVERIFY(dialogs.requests().isEmpty());
    }

    // A full disk while an old file is rewritten leaves it as it was; the record is counted.
    void rewriteOnFullDisk()
    {
        ScriptedDialogProvider dialogs;
        resetSlots();
        setSlot(1, "T512", 1, 1, true);
        setChannel(1, 1, QStringLiteral("21.5"), QString::fromUtf8("Ω"), QString());
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("rewrite.csv"));
        QByteArray old = Cp1252::encode(QString::fromUtf8("\"Time\",\"Value é\"\r\n"));
        // Fifty lines make the old file long enough that converting it (a mark added, and "é" and
        // "°" growing to two bytes each) needs more than the 10 spare bytes the limit allows.
        for (int i = 0; i < 50; ++i)
            old += Cp1252::encode(QString::fromUtf8("\"1/4/2026 9:00:00 AM\",\"20 °C\"\r\n"));
        QVERIFY(writeBytes(Meetbestandsnaam, old));
        QVERIFY(DataLog::instance().open());
        {
            FileSizeLimit limit(rlim_t(old.size() + 10));
            QVERIFY(!SchrijfMeting(QString(), 0));
        }
        // The failed rewrite leaves the original bytes untouched.
        QCOMPARE(readFile(Meetbestandsnaam), old);
        QCOMPARE(DataLog::instance().unwrittenRecords(), 1);
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(firstLine(dialogs.requests().first().text),
                 QStringLiteral("The disk is full: %1 cannot be written!").arg(Meetbestandsnaam));
        QDir dir(m_dir.path());
        // Only the data file itself is left: no partly written file of the rewrite remains.
        QCOMPARE(dir.entryList(QDir::Files).filter(QStringLiteral("rewrite")),
                 QStringList{QStringLiteral("rewrite.csv")});
        // With room again the next record converts the file and lands.
        QVERIFY(SchrijfMeting(QString(), 0));
        QCOMPARE(FileText::decodeFile(readFile(Meetbestandsnaam)),
                 Cp1252::decode(old) + MetingRegel(QString(), 0) + QStringLiteral("\r\n"));
    }

    void fullDevice()
    {
        ScriptedDialogProvider dialogs;
        configureRun();
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("devfull.csv"));
        QFile::remove(Meetbestandsnaam);
        // A link to /dev/full: every write through it fails with ENOSPC.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), Meetbestandsnaam));
        QVERIFY(DataLog::instance().open());
        // Three failures bring one message and three counted records, and logging stays on.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!SchrijfMeting(QString(), 0));
        QCOMPARE(DataLog::instance().unwrittenRecords(), 3);
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(firstLine(dialogs.requests().first().text),
                 QStringLiteral("The disk is full: %1 cannot be written!").arg(Meetbestandsnaam));
        QVERIFY(LoggenActief);
    }

    // The folder disappears under an open file: the record still lands in the open file, the
    // reopen asks Retry or Cancel, and Cancel switches logging off where it can be seen.
    void folderVanishes()
    {
        ScriptedDialogProvider dialogs;
        configureRun();
        const QString folder = m_dir.filePath(QStringLiteral("stick"));
        QDir().mkpath(folder);
        Meetbestandsnaam = folder + QStringLiteral("/run.csv");
        DataLog &log = DataLog::instance();
        QSignalSpy off(&log, &DataLog::loggingSwitchedOff);
        QVERIFY(log.open());
        QVERIFY(QDir(folder).removeRecursively());
        // The answers are queued in order: the first dialog gets Retry, the second Cancel.
        dialogs.answerMessage(MsgBox::Retry);
        dialogs.answerMessage(MsgBox::Cancel);
        // Returns true because the record still lands in the file that was already open; only the
        // reopen afterwards fails.
        QVERIFY(SchrijfMeting(QString(), 0));
        QCOMPARE(dialogs.requests().size(), 2);
        QCOMPARE(dialogs.requests().first().flags, MsgBox::RetryCancel | MsgBox::Exclamation);
        QCOMPARE(dialogs.requests().first().title, Meetbestandsnaam);
        QVERIFY(dialogs.requests().first().text.contains(Meetbestandsnaam));
        QVERIFY(!LoggenActief);
        QCOMPARE(off.size(), 1);
        QVERIFY(!log.isOpen());
        // A record that still arrives is counted, not lost in silence.
        QVERIFY(!SchrijfMeting(QString(), 0));
        QCOMPARE(log.unwrittenRecords(), 1);
    }

    // Another program renames, moves, deletes or replaces the file being logged: the next
    // record goes to a file of the data file's name, and the user is told so once, without
    // waiting, naming where the records so far went. A name the program itself moved on (a
    // backup made), another copy's accept that carried every record into the file now under
    // the name, and a file left alone say nothing.
    void fileThatLostItsNameIsTold_data()
    {
        QTest::addColumn<QString>("change");
        // movedTo and told fill %2 and %1 of the message; the status text uses the same markers.
        QTest::addColumn<QString>("movedTo"); // where the first records end up; "" when gone
        QTest::addColumn<QString>("told");    // the message, "" for none
        QTest::addColumn<QString>("status");
        QTest::newRow("left alone") << "none" << "" << "" << "";
        const QString renamed = QStringLiteral(
            "The data file\r\n    %1\r\nwas renamed or moved to\r\n    %2\r\nwhile logging.\r\n\r\n"
            "The records logged so far are in\r\n    %2\r\nthe next records go to\r\n    %1");
        const QString moved = QStringLiteral("Data file moved to %2; logging goes on in %1");
        QTest::newRow("renamed in its folder") << "rename" << "run-old.csv" << renamed << moved;
        QTest::newRow("moved to another folder") << "rename" << "kept/run.csv" << renamed << moved;
        const QString replaced = QStringLiteral(
            "The data file %1 was replaced by another program while logging: a new file bears "
            "its name. The records logged so far are in %2; the next records go to the new file "
            "%1.");
        QTest::newRow("renamed, another file put in its place")
            << "replace" << "run-old.csv" << replaced << moved;
        // Another copy of the program's Save as, or New, over the file: it becomes the backup,
        // and a file without its records takes the name.
        QTest::newRow("made the backup by another copy's Save as")
            << "replace" << "run.bak" << replaced << moved;
        // The backup holds the records, and the new file under the name has all of them plus a
        // remark, so nothing is lost and nothing is told.
        QTest::newRow("made the backup by another copy's accept, the records carried")
            << "accept" << "run.bak" << "" << "";
        const QString gone = QStringLiteral("Data file deleted or moved away; logging goes on in %1");
        QTest::newRow("deleted") << "delete" << ""
                                 << QStringLiteral(
                                        "The data file\r\n    %1\r\nwas deleted, or moved to "
                                        "another disk, while logging:\r\nthe records logged so "
                                        "far are no longer under that name.\r\n\r\nThe next "
                                        "records go to a new file\r\n    %1")
                                 << gone;
        const QString replacedStatus
            = QStringLiteral("Data file replaced by another program; logging goes on in %1");
        QTest::newRow("saved over by an editor, every record in the new file")
            << "editor" << ""
            << QStringLiteral("The data file %1 was replaced by another program with a new file "
                              "of that name, which holds the records logged so far. The next "
                              "records go to it.")
            << replacedStatus;
        QTest::newRow("saved over by an editor, the last record left out")
            << "editor cut" << ""
            << QStringLiteral("The data file %1 was replaced by another program with a new file "
                              "of that name, without the last records logged; the file that held "
                              "them is gone. The next records go to the new file %1.")
            << replacedStatus;
        // MaakBackup moves the name on itself, which is not reported.
        QTest::newRow("made the backup by the program") << "backup" << "run.bak" << "" << "";
    }

    void fileThatLostItsNameIsTold()
    {
        QFETCH(QString, change);
        QFETCH(QString, movedTo);
        QFETCH(QString, told);
        QFETCH(QString, status);
        ScriptedDialogProvider dialogs;
        configureRun();
        QDir(m_dir.path()).mkpath(QStringLiteral("kept"));
        const QString name = m_dir.filePath(QStringLiteral("run.csv"));
        const QString moved = movedTo.isEmpty() ? QString() : m_dir.filePath(movedTo);
        QFile::remove(name);
        if (!moved.isEmpty())
            QFile::remove(moved);
        Meetbestandsnaam = name;
        DataLog &log = DataLog::instance();
        QSignalSpy spy(&log, &DataLog::dataFileMoved);
        QVERIFY(log.open());
        QVERIFY(SchrijfMeting(QString(), 0));
        // The last record differs from the one before, as the records of a run do.
        MeetTijdstip = MeetTijdstip.addSecs(1);
        QVERIFY(SchrijfMeting(QString(), 0));
        const QByteArray before = readFile(name);
        // What takes the name: another data file, the records with the last one given a
        // remark (as an accept carries them), or an editor's save of them (all, or all but
        // the last), written aside and renamed over the name.
        QByteArray put = Cp1252::encode(KopRegel()) + "\r\n";
        if (change == "accept") {
            put = before;
            // The last record ends in an empty remark, quote-quote-CR-LF. Chopping 3 bytes leaves
            // the opening quote, and "remark\"\r\n" fills the field in.
            put.chop(3); // the closing quote of the last record's empty remark, and CRLF
            put += "remark\"\r\n";
        } else if (change == "editor") {
            put = before;
        } else if (change == "editor cut") {
            // Searching back from before the final CR LF finds the CR LF that ends the record
            // before the last; keeping 2 bytes past it drops exactly the last record.
            put = before.left(before.lastIndexOf("\r\n", before.size() - 3) + 2);
        }
        if (change == "rename" || change == "replace" || change == "accept")
            QVERIFY(QFile::rename(name, moved));
        if (change == "replace" || change == "accept")
            QVERIFY(writeBytes(name, put));
        if (change.startsWith("editor")) {
            QVERIFY(writeBytes(name + ".tmp", put));
            // std::rename, because QFile::rename refuses an existing target. The file is written
            // aside and renamed over the name, as an editor saves.
            QVERIFY(std::rename(QFile::encodeName(name + ".tmp"), QFile::encodeName(name)) == 0);
        }
        if (change == "delete")
            QVERIFY(QFile::remove(name));
        if (change == "backup")
            QVERIFY(MaakBackup(name));
        QVERIFY(SchrijfMeting(QString(), 0));
        // A second record into the same file must bring no second message.
        QVERIFY(SchrijfMeting(QString(), 0)); // the same file, nothing more to tell

        const QString record = MetingRegel(QString(), 0) + QStringLiteral("\r\n");
        const QByteArray records = Cp1252::encode(record + record);
        if (change == "none") {
            QCOMPARE(readFile(name), before + records);
        } else {
            // The file that took the records so far holds exactly the bytes from before the
            // change.
            if (!moved.isEmpty())
                QCOMPARE(readFile(moved), before);
            // The name now holds what was put there, followed by the two new records.
            QCOMPARE(readFile(name), put + records);
        }
        if (told.isEmpty()) {
            QVERIFY(dialogs.requests().isEmpty());
            QCOMPARE(spy.size(), 0);
            return;
        }
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests().first().text, told.arg(name, moved));
        QVERIFY(dialogs.requests().first().flags & MsgBox::DoNotWait);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).toString(), name);
        QCOMPARE(spy.first().at(1).toString(), moved);
        // The third signal argument is the NameLoss kind; the status text is built from it and
        // compared with the row's text, markers filled in.
        QCOMPARE(dataFileMovedStatus(name, moved, NameLoss(spy.first().at(2).toInt())),
                 QString(status).replace("%1", name).replace("%2", moved));
    }

    void partialLineIsNotJoined()
    {
        ScriptedDialogProvider dialogs;
        configureRun();
        Meetbestandsnaam = m_dir.filePath(QStringLiteral("partial.csv"));
        // The file ends in the middle of a record with no CR LF.
        const QByteArray start = Cp1252::encode(KopRegel()) + "\r\n\"1/5/2026 9:";
        QVERIFY(writeBytes(Meetbestandsnaam, start));
        QVERIFY(DataLog::instance().open());
        QVERIFY(SchrijfMeting(QString(), 0));
        // The writer ends the broken line first, so the new record starts a line of its own and
        // the partial text is left as it is.
        QCOMPARE(readFile(Meetbestandsnaam),
                 start + "\r\n" + Cp1252::encode(MetingRegel(QString(), 0)) + "\r\n");
    }

    // A logging process killed at random moments leaves only whole records.
    void killedWhileLogging()
    {
        // A fixed seed, so the kill moments, between 2 and 60 milliseconds after start, are the
        // same on every run.
        QRandomGenerator random(20260105);
        for (int run = 0; run < 40; ++run) {
            const QString path = m_dir.filePath(QStringLiteral("crash%1.csv").arg(run));
            QProcess child;
            // Runs this same program in its child mode, writing to a file of its own for each run.
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--log-child"), path});
            QVERIFY(child.waitForStarted());
            QThread::usleep(random.bounded(2000, 60000));
            child.kill();
            QVERIFY(child.waitForFinished());
            QString why;
            const int records = wholeRecords(readFile(path), &why);
            // A missing or empty file gives zero records and passes; any cut line or bad record
            // fails with its reason.
            QVERIFY2(records >= 0, qPrintable(QStringLiteral("run %1: %2").arg(run).arg(why)));
        }
    }

private:
    ManualClock m_clock;
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    // Child mode is checked before QTest sees the arguments; it needs exactly the flag and one
    // path.
    if (argc == 3 && QByteArray(argv[1]) == "--log-child") {
        QCoreApplication app(argc, argv);
        return runLoggingChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestDataFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datafile.moc"
