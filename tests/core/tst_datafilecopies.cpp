#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafileparse.h"
#include "core/datafilereader.h"
#include "core/conversions.h"
#include "core/safefile.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/registry.h"
#include "support/language.h"
#include "views/table.h"
#include "views/tableedits.h"
#include "testkit/testhome.h"

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include "coretestsupport.h"
#include "syncfaults.h"
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Hoofdmodule;

namespace {

// Where the next rename onto one name stops this program, just before or just after it, as a
// program killed there would stop.
QByteArray stopAtRenameOnto;
bool stopAfterRename = false;
// Where the next rename onto one name is held, just before it, while `whileHeld` runs.
QByteArray holdAtRenameOnto;
std::function<void()> whileHeld;

} // namespace

// The C library's rename(), for the whole test program: it renames as that one does, and stops
// the process, or holds it, where it was told to.
extern "C" int rename(const char *from, const char *to) noexcept
{
    if (!holdAtRenameOnto.isEmpty() && holdAtRenameOnto == to) {
        holdAtRenameOnto.clear();
        whileHeld();
    }
    const bool stop = !stopAtRenameOnto.isEmpty() && stopAtRenameOnto == to;
    if (stop && !stopAfterRename)
        _exit(0);
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (stop)
        _exit(0);
    return result;
}

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString fixture(const QString &name) { return QStringLiteral(QLV2_FIXTURES "/") + name; }

void appendFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A record of the edge-case file's first controller, as another program logging to it writes.
QByteArray appendedRecord(const char *time, const char *remark)
{
    return QByteArray("\"1/5/2026 ") + time + "\",\"9\",\"\xb5S\",\"\",\"\",\"\",\"\",\"\",\"\","
           "\"\",\"----\",\"" + remark + "\"\r\n";
}

// Runs `work` in a copy of this process that stops where stopAtRenameOnto says; true when it
// stopped there.
bool stoppedIn(const std::function<void()> &work)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60); // a copy that hangs ends, and the test fails rather than waits
        work();
        _exit(1); // never came to the rename
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
           && WEXITSTATUS(status) == 0;
}

// Another copy of the program logging to the data file: the test program run as its helper,
// writing records "rec 1", "rec 2"... through the record writer every 2 ms until `stopFile`
// exists (one record when it is empty). It says "ready" before its first record, and at its
// end how many it wrote.
int runOtherCopy(const QString &dataFile, const QString &stopFile)
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qint16 english = 0;
    LaadTaal(english);
    ScriptedDialogProvider dialogs;
    configureT542Slots({1, 3});
    Meetbestandsnaam = dataFile;
    LoggenActief = true;
    if (!DataLog::instance().open())
        return 2;
    QFile out;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    out.write("ready\n");
    int written = 0;
    for (;;) {
        ++written;
        MeetTijdstip = QDateTime(QDate(2026, 1, 6), QTime(0, 0)).addSecs(written);
        if (!SchrijfMeting(QStringLiteral("rec %1").arg(written), 0))
            return 3;
        if (stopFile.isEmpty() || QFile::exists(stopFile))
            break;
        QThread::usleep(2000);
    }
    out.write(QByteArray::number(written) + "\n");
    // Nothing to tell: every record was written, none waited too long.
    return dialogs.requests().isEmpty() ? 0 : 4;
}

// Starts the other copy; null when it did not come to its first record.
std::unique_ptr<QProcess> startOtherCopy(const QString &dataFile, const QString &stopFile)
{
    auto other = std::make_unique<QProcess>();
    other->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--other-copy"), dataFile, stopFile});
    if (!other->waitForStarted())
        return nullptr;
    while (!other->canReadLine())
        if (!other->waitForReadyRead(10000))
            return nullptr;
    return other->readLine() == "ready\n" ? std::move(other) : nullptr;
}

// A value of a working copy's note, and the note with that value changed.
QString noteValue(const QString &note, const QString &key)
{
    for (const QByteArray &line : readAllOrMissing(note).split('\n'))
        if (line.startsWith(key.toLatin1() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return QString();
}

void setNoteValue(const QString &note, const QString &key, const QString &value)
{
    QByteArray out;
    for (const QByteArray &line : readAllOrMissing(note).split('\n')) {
        if (line.isEmpty())
            continue;
        out += line.startsWith(key.toLatin1() + '=') ? key.toLatin1() + '=' + value.toUtf8() + "\r"
                                                     : line;
        out += '\n';
    }
    writeFile(note, out);
}

// How many lines of a data file hold the record with that remark.
int linesWith(const QByteArray &file, const QByteArray &remark)
{
    int n = 0;
    for (const QByteArray &line : file.split('\n'))
        if (line.contains("\"" + remark + "\""))
            ++n;
    return n;
}

} // namespace

class TestDataFileCopies : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir *m_dir = nullptr;
    frmTabel *m_tabel = nullptr;
    QString m_run;      // the data file of each test
    QByteArray m_original;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString cell(int slot, int row, int col) const
    {
        return m_tabel->MSHFlexGrid(slot - 1)->data().textMatrix(row, col).trimmed();
    }
    // The edge-case file as the data file, loaded into the table.
    void loadRun()
    {
        configureT542Slots({1, 3});
        Meetbestandsnaam = m_run;
        LaadMeetbestand();
        QCOMPARE(AantalRijen, 3);
    }
    // The edge-case file loaded and its first line given a remark: the working copy's bytes.
    QByteArray loadAndRemark(const QString &remark)
    {
        loadRun();
        return WijzigVeldInMeetbestand(0, 1, 11, remark) ? readAllOrMissing(WerkkopieNaam(m_run))
                                                         : QByteArray();
    }

private slots:
    void initTestCase()
    {
        RegisterNaam = QStringLiteral("QLV2-COPIES-TEST");
    }

    void init()
    {
        home.pinLocale();
        qint16 english = 0;
        LaadTaal(english);
        delete m_dir;
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        DataMap = m_dir->path();
        LaatsteMap = DataMap;
        delete m_tabel;
        m_tabel = new frmTabel;
        dataViews() = DataViews();
        dataViews().tabel = m_tabel;
        RelatieveTijd = false;
        TijdBasis = QDateTime();
        LoggenActief = false;
        AlleenLezen = false;
        DataLog::instance().close();
        m_run = path("run.csv");
        QVERIFY(QFile::copy(fixture("datafile-edge.csv"), m_run));
        m_original = readAllOrMissing(m_run);
        for (int n = 1; n <= 4; ++n)
            Registry::remove(RegisterNaam, "Recent Files", QStringLiteral("RecentFile%1").arg(n));
    }

    void cleanupTestCase()
    {
        DataLog::instance().close();
        dataViews() = DataViews();
        delete m_tabel;
        delete m_dir;
    }

    void backupName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("backup");
        QTest::newRow("lower case") << "/d/run.csv" << "/d/run.bak";
        QTest::newRow("capitals") << "/d/RUN.CSV" << "/d/RUN.bak";
        QTest::newRow("mixed case, twice") << "/d/a.Csv.x.csv" << "/d/a.bak.x.bak";
        QTest::newRow("no .csv: never the file's own name") << "/d/run.txt" << "/d/run.txt.bak";
        QTest::newRow("no extension") << "/d/data" << "/d/data.bak";
    }

    void backupName()
    {
        QFETCH(QString, name);
        QFETCH(QString, backup);
        QCOMPARE(BackupNaam(name), backup);
    }

    void backupOfNameWithoutCsvKeepsTheData()
    {
        const QString data = path("data");
        writeFile(data, "old\r\n");
        writeFile(data + ".new", "new\r\n");
        QVERIFY(MaakBackup(data, data + ".new"));
        QCOMPARE(readAllOrMissing(data), QByteArray("new\r\n"));
        QCOMPARE(readAllOrMissing(data + ".bak"), QByteArray("old\r\n"));
        QVERIFY(!QFile::exists(data + ".new"));
    }

    // The data file's old contents become the backup, in place of an older backup if there
    // is one, with or without a working copy taking the data file's place.
    void backupReplacesTheOldOne_data()
    {
        QTest::addColumn<bool>("oldBackup");
        QTest::addColumn<bool>("workingCopy");
        QTest::newRow("first backup, working copy") << false << true;
        QTest::newRow("older backup, working copy") << true << true;
        QTest::newRow("first backup, data file only") << false << false;
        QTest::newRow("older backup, data file only") << true << false;
    }

    void backupReplacesTheOldOne()
    {
        QFETCH(bool, oldBackup);
        QFETCH(bool, workingCopy);
        const QString backup = path("run.bak");
        if (oldBackup)
            writeFile(backup, "older\r\n");
        if (workingCopy)
            writeFile(m_run + ".new", "new\r\n");
        QVERIFY(MaakBackup(m_run, workingCopy ? m_run + ".new" : QString()));
        QCOMPARE(readAllOrMissing(backup), m_original);
        QCOMPARE(readAllOrMissing(m_run), workingCopy ? QByteArray("new\r\n") : QByteArray("<missing>"));
        QVERIFY(!QFile::exists(m_run + ".new"));
        QVERIFY(!QFile::exists(backup + ".tmp"));
        // The backup is a file of its own: what is later appended to the data file stays out.
        if (workingCopy) {
            QFile data(m_run);
            QVERIFY(data.open(QIODevice::Append));
            data.write("more\r\n");
            data.close();
            QCOMPARE(readAllOrMissing(backup), m_original);
        }
    }

    // The new backup is made before the old one goes: when the working copy cannot take the
    // data file's place, the data file is as it was and a backup of it is there.
    void failedAcceptStillHasABackup()
    {
        const QString backup = path("run.bak");
        writeFile(backup, "older\r\n");
        QVERIFY(QDir().mkpath(m_run + ".new/blocker"));
        QVERIFY(!MaakBackup(m_run, m_run + ".new"));
        QCOMPARE(readAllOrMissing(m_run), m_original);
        QCOMPARE(readAllOrMissing(backup), m_original);
        QVERIFY(QFileInfo(m_run + ".new").isDir());
        QVERIFY(!QFile::exists(backup + ".tmp"));
    }

    // A rewrite's output left by a program stopped in the middle of an edit is cleared when the
    // data file is next opened, before the question on a pending working copy.
    void strayRewriteOutputClearedOnOpen_data()
    {
        QTest::addColumn<bool>("workingCopy");
        QTest::newRow("no working copy") << false;
        QTest::newRow("working copy dropped") << true;
    }

    void strayRewriteOutputClearedOnOpen()
    {
        QFETCH(bool, workingCopy);
        writeFile(m_run + ".newcopy", "half a li");
        ScriptedDialogProvider dialogs;
        if (workingCopy) {
            writeFile(m_run + ".new", m_original);
            dialogs.answerMessage(MsgBox::No);
        }
        loadRun();
        QVERIFY(!QFile::exists(m_run + ".newcopy"));
        QVERIFY(!QFile::exists(m_run + ".new"));
        QCOMPARE(dialogs.messageTexts().size(), workingCopy ? 1 : 0);
        QCOMPARE(readAllOrMissing(m_run), m_original);
    }

    // However the data file was opened, loading it judges it by its permission bits, whatever
    // the file before was; a pending working copy of a writable file can then be accepted.
    void loadSetsReadOnly_data()
    {
        QTest::addColumn<bool>("protectedFile");
        QTest::addColumn<bool>("before");
        QTest::newRow("write-protected after a writable file") << true << false;
        QTest::newRow("write-protected after a write-protected file") << true << true;
        QTest::newRow("writable after a write-protected file") << false << true;
        QTest::newRow("writable after a writable file") << false << false;
    }

    void loadSetsReadOnly()
    {
        QFETCH(bool, protectedFile);
        QFETCH(bool, before);
        if (protectedFile)
            QVERIFY(QFile::setPermissions(m_run, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        AlleenLezen = before;
        loadRun();
        QCOMPARE(AlleenLezen, protectedFile);
        QCOMPARE(WijzigVeldInMeetbestand(0, 1, 11, "note"), !protectedFile);
        if (protectedFile)
            return;
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        AlleenLezen = before;
        LaadMeetbestand();
        QCOMPARE(dialogs.messageTexts().size(), 1);
        QVERIFY(!QFile::exists(m_run + ".new"));
        QCOMPARE(readAllOrMissing(path("run.bak")), m_original);
        QCOMPARE(cell(1, 1, 13), QStringLiteral("note"));
        QVERIFY(!AlleenLezen);
    }

    // The new name of Save as is a file of our own: its data takes edits again.
    void saveAsOfReadOnlyDataTakesEdits()
    {
        loadRun();
        AlleenLezen = true;
        ScriptedDialogProvider dialogs;
        dialogs.answerFile(path("copy.csv"));
        QString name = m_run;
        BewaarMeetbestandAls(name, false);
        QCOMPARE(name, path("copy.csv"));
        QVERIFY(!AlleenLezen);
    }

    // Two remarks: the first edit makes the working copy, the second starts from it; the data
    // file stays as it was until the question is answered.
    void editsThenAcceptOrDrop_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(MsgBox::Yes);
        QTest::newRow("No") << int(MsgBox::No);
        QTest::newRow("Cancel") << int(MsgBox::Cancel);
    }

    void editsThenAcceptOrDrop()
    {
        QFETCH(int, answer);
        loadRun();
        QCOMPARE(VeldVanToestel(2, 11), 23);
        QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, "note A"));
        QVERIFY(WijzigVeldInMeetbestand(2, 3, 11, "note \"B\""));
        QByteArray expected = m_original;
        expected.replace("\"first\"", "\"note A\"");
        expected.replace("\"last\"", "\"note  B \"");
        QCOMPARE(readAllOrMissing(m_run), m_original);
        QCOMPARE(readAllOrMissing(m_run + ".new"), expected);
        QVERIFY(!QFile::exists(m_run + ".newcopy"));

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(answer);
        bool herladen = true;
        HerstelNieuwBestand(m_run, herladen, false);
        QVERIFY(dialogs.requests()[0].text.startsWith("The data tables has been changed."));
        QCOMPARE(dialogs.requests()[0].flags & 7, int(MsgBox::YesNoCancel));
        if (answer == MsgBox::Yes) {
            QVERIFY(!herladen);
            QCOMPARE(readAllOrMissing(m_run), expected);
            QCOMPARE(readAllOrMissing(path("run.bak")), m_original);
            QVERIFY(!QFile::exists(m_run + ".new"));
        } else if (answer == MsgBox::No) {
            QVERIFY(!herladen);
            QCOMPARE(readAllOrMissing(m_run), m_original);
            QVERIFY(!QFile::exists(m_run + ".new"));
            QVERIFY(!QFile::exists(path("run.bak")));
            // Reloaded from the untouched file, and told so.
            QCOMPARE(dialogs.messageTexts().last(), Taaltekst(277));
            QCOMPARE(cell(1, 1, 13), QStringLiteral("first"));
        } else {
            QVERIFY(herladen);
            QCOMPARE(readAllOrMissing(m_run), m_original);
            QCOMPARE(readAllOrMissing(m_run + ".new"), expected);
        }
    }

    void twoRecordsInOneSecondBothChange()
    {
        configureT542Slots({1});
        const QString header = "\"Time\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\"\r\n";
        const QString rec = "\"1/5/2026 9:00:00 AM\",\"1\",\"V\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"%1\"\r\n";
        writeFile(m_run, (header + rec.arg("x") + rec.arg("y")).toLatin1());
        ScriptedDialogProvider dialogs;
        Meetbestandsnaam = m_run;
        LaadMeetbestand();
        QCOMPARE(AantalRijen, 2);
        QVERIFY(WijzigVeldInMeetbestand(0, 2, 11, "both"));
        QCOMPARE(readAllOrMissing(m_run + ".new"), (header + rec.arg("both") + rec.arg("both")).toLatin1());
    }

    // A rewrite that cannot finish leaves the working copy as it was, and says what happened.
    void failedRewriteKeepsWorkingCopy_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("first");
        QTest::newRow("a folder where the output is made")
            << false << "A folder stands in the way: %1 cannot be written!";
        QTest::newRow("disk full part-way") << true << "The disk is full: %1 cannot be written!";
    }

    void failedRewriteKeepsWorkingCopy()
    {
        QFETCH(bool, diskFull);
        QFETCH(QString, first);
        loadRun();
        QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, "kept"));
        const QByteArray before = readAllOrMissing(m_run + ".new");
        ScriptedDialogProvider dialogs;
        bool ok;
        if (diskFull) {
            FileSizeLimit limit(rlim_t(before.size() / 2));
            ok = WijzigVeldInMeetbestand(0, 1, 11, "lost");
        } else {
            QVERIFY(QDir().mkpath(m_run + ".newcopy/blocker"));
            ok = WijzigVeldInMeetbestand(0, 1, 11, "lost");
        }
        QVERIFY(!ok);
        QCOMPARE(readAllOrMissing(m_run + ".new"), before);
        QCOMPARE(readAllOrMissing(m_run), m_original);
        if (diskFull)
            QVERIFY(!QFile::exists(m_run + ".newcopy"));
        QCOMPARE(dialogs.messageTexts().size(), 1);
        QCOMPARE(firstLine(dialogs.messageTexts()[0]), first.arg(m_run + ".new"));
    }

    void readOnlyDataTakesNoEdits()
    {
        loadRun();
        AlleenLezen = true;
        QVERIFY(!WijzigVeldInMeetbestand(0, 1, 11, "never"));
        QVERIFY(!QFile::exists(m_run + ".new"));
    }

    void yesWithReadOnlyDataFileIsTold()
    {
        writeFile(m_run + ".new", "edited\r\n");
        QVERIFY(QFile::setPermissions(m_run, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, true);
        QCOMPARE(dialogs.messageTexts().size(), 2);
        QCOMPARE(firstLine(dialogs.messageTexts()[1]), "No permission to write " + m_run + "!");
        QCOMPARE(readAllOrMissing(m_run), m_original);
        QVERIFY(QFile::exists(m_run + ".new"));
    }

    void saveAsOntoExistingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes: old contents kept as backup") << int(MsgBox::Yes);
        QTest::newRow("No: the dialog comes back") << int(MsgBox::No);
    }

    void saveAsOntoExistingFile()
    {
        QFETCH(int, answer);
        const QString target = path("Other.CSV");
        writeFile(target, "other\r\n");
        Meetbestandsnaam = m_run;
        ScriptedDialogProvider dialogs;
        dialogs.answerFile(target);
        dialogs.answerMessage(answer);
        // After No the dialog comes back and is cancelled.
        QString name = m_run;
        BewaarMeetbestandAls(name, false);
        QCOMPARE(dialogs.requests()[0].kind, QStringLiteral("save"));
        QCOMPARE(dialogs.requests()[0].title, Taaltekst(186));
        QCOMPARE(dialogs.requests()[1].text, Taaltekst(118));
        if (answer == MsgBox::Yes) {
            QCOMPARE(dialogs.requests().size(), 2);
            QCOMPARE(readAllOrMissing(target), m_original);
            QCOMPARE(readAllOrMissing(path("Other.bak")), QByteArray("other\r\n"));
            QCOMPARE(name, target);
            QCOMPARE(Meetbestandsnaam, target);
            QCOMPARE(Antwoord(), qint16(1));
            QCOMPARE(Registry::read(RegisterNaam, "Settings", "LastFile"), target);
            QCOMPARE(RecenteBestanden().value(0), target);
        } else {
            QCOMPARE(dialogs.requests().size(), 3);
            QCOMPARE(dialogs.requests()[2].kind, QStringLiteral("save"));
            QCOMPARE(readAllOrMissing(target), QByteArray("other\r\n"));
            QVERIFY(!QFile::exists(path("Other.bak")));
            QCOMPARE(name, m_run);
            QCOMPARE(Meetbestandsnaam, m_run);
            QCOMPARE(Antwoord(), qint16(2));
            QVERIFY(RecenteBestanden().isEmpty());
        }
        QCOMPARE(readAllOrMissing(m_run), m_original);
    }

    // Save as onto a name that is a symbolic link backs up and writes the file it names; the
    // link stays a link to it.
    void saveAsOntoALinkReplacesTheFileItNames()
    {
        const QString other = path("other.csv");
        const QString link = path("link.csv");
        writeFile(other, "other\r\n");
        QVERIFY(QFile::link(other, link));
        Meetbestandsnaam = m_run;
        ScriptedDialogProvider dialogs;
        dialogs.answerFile(link);
        dialogs.answerMessage(MsgBox::Yes);
        QString name = m_run;
        BewaarMeetbestandAls(name, false);
        QCOMPARE(Antwoord(), qint16(1));
        QCOMPARE(name, link);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAllOrMissing(other), m_original);
        QCOMPARE(readAllOrMissing(path("other.bak")), QByteArray("other\r\n"));
        QVERIFY(!QFile::exists(path("link.bak")));
    }

    // The file in memory is the same file under any spelling of its name: through a linked
    // folder, with "..", or as a second name of one file (as "RUN.CSV" and "run.csv" are on a
    // file system that ignores letter case). Save as asks for another name, and neither the
    // file nor its backup is touched.
    void saveAsWithTheCurrentNameAsksForAnother_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("the same name") << "run.csv";
        QTest::newRow("through a linked folder") << "link/run.csv";
        QTest::newRow("with ..") << "sub/../run.csv";
        QTest::newRow("a second name of the file") << "RUN.CSV";
    }

    void saveAsWithTheCurrentNameAsksForAnother()
    {
        QFETCH(QString, spelling);
        QVERIFY(QFile::link(m_dir->path(), path("link")));
        QVERIFY(QDir().mkpath(path("sub")));
        QCOMPARE(::link(QFile::encodeName(m_run).constData(),
                        QFile::encodeName(path("RUN.CSV")).constData()),
                 0);
        const QByteArray oldBackup = "the backup before\r\n";
        writeFile(path("run.bak"), oldBackup);
        const QString chosen = path(spelling);
        Meetbestandsnaam = m_run;
        ScriptedDialogProvider dialogs;
        dialogs.answerFile(chosen);
        dialogs.answerMessage(MsgBox::Yes);
        dialogs.answerFile(path("second.csv"));
        QString name = m_run;
        BewaarMeetbestandAls(name, false);
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(282)});
        QCOMPARE(dialogs.requests()[1].title, Taaltekst(186) + ": " + chosen);
        QCOMPARE(name, path("second.csv"));
        QCOMPARE(readAllOrMissing(name), m_original);
        QCOMPARE(readAllOrMissing(m_run), m_original);
        QCOMPARE(readAllOrMissing(path("run.bak")), oldBackup);
    }

    // Records another program appended to the data file after the working copy was made are
    // carried into the accepted file.
    void acceptCarriesAppendedRecords_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<bool>("append");
        QTest::newRow("records appended since") << "note A" << true;
        QTest::newRow("nothing appended") << "note A" << false;
        QTest::newRow("appended to a Windows-1252 file, the copy in UTF-8")
            << QString::fromUtf8("note \u03a9") << true;
    }

    void acceptCarriesAppendedRecords()
    {
        QFETCH(QString, remark);
        QFETCH(bool, append);
        const QByteArray edited = loadAndRemark(remark);
        QVERIFY(!edited.isEmpty());
        const QString working = WerkkopieNaam(m_run);
        const bool copyUtf8 = FileText::hasUtf8Bom(edited.left(3));
        QCOMPARE(copyUtf8, remark.contains(QChar(0x3a9)));
        const QByteArray appended = appendedRecord("9:00:20 AM", "appended");
        if (append)
            appendFile(m_run, appended);
        const QByteArray data = readAllOrMissing(m_run);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, true);
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(425)});
        QCOMPARE(readAllOrMissing(path("run.bak")), data);
        QVERIFY(!QFile::exists(working));
        const QByteArray tail = append ? (copyUtf8 ? Cp1252::decode(appended).toUtf8() : appended)
                                       : QByteArray();
        QCOMPARE(readAllOrMissing(m_run), edited + tail);
        Meetbestandsnaam = m_run;
        LaadMeetbestand();
        QCOMPARE(AantalRijen, append ? 4 : 3);
        QCOMPARE(cell(1, 1, 13), remark);
    }

    // An accept tried again, after one that failed or a program stopped in the middle of one,
    // carries each appended record into the data file once, also records appended in between,
    // and also when another data file was edited in between.
    void retriedAcceptCarriesEachRecordOnce_data()
    {
        QTest::addColumn<QString>("stopAt"); // the name renamed onto; "" for a failed backup
        QTest::addColumn<bool>("after");
        QTest::addColumn<bool>("otherEdited");
        QTest::newRow("the backup failed") << "" << false << false;
        QTest::newRow("stopped as the backup was made") << "run.bak" << true << false;
        QTest::newRow("stopped before the data file was replaced") << "run.csv" << false << false;
        QTest::newRow("stopped as the data file was replaced") << "run.csv" << true << false;
        QTest::newRow("the backup failed, another file edited") << "" << false << true;
        QTest::newRow("stopped, another file edited") << "run.bak" << true << true;
    }

    void retriedAcceptCarriesEachRecordOnce()
    {
        QFETCH(QString, stopAt);
        QFETCH(bool, after);
        QFETCH(bool, otherEdited);
        const QByteArray edited = loadAndRemark("note A");
        QVERIFY(!edited.isEmpty());
        const QString working = WerkkopieNaam(m_run);
        const QByteArray first = appendedRecord("9:00:20 AM", "first appended");
        const QByteArray second = appendedRecord("9:00:30 AM", "second appended");
        appendFile(m_run, first);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        if (stopAt.isEmpty()) {
            // A folder stands in the way of the backup's temporary name.
            QVERIFY(QDir().mkpath(path("run.bak.tmp/blocker")));
            HerstelNieuwBestand(m_run, herladen, false);
            QCOMPARE(dialogs.messageTexts().size(), 2);
            // The message names what stood in the way, not the data file.
            QVERIFY2(dialogs.messageTexts().at(1).contains(QStringLiteral("run.bak.tmp")),
                     qPrintable(dialogs.messageTexts().at(1)));
            QCOMPARE(readAllOrMissing(m_run), m_original + first);
            QVERIFY(QDir(path("run.bak.tmp")).removeRecursively());
        } else {
            stopAtRenameOnto = QFile::encodeName(path(stopAt));
            stopAfterRename = after;
            const bool stopped = stoppedIn([&] { HerstelNieuwBestand(m_run, herladen, false); });
            stopAtRenameOnto.clear();
            QVERIFY(stopped);
        }
        if (otherEdited) {
            const QString other = path("other.csv");
            QVERIFY(QFile::copy(fixture("datafile-edge.csv"), other));
            Meetbestandsnaam = other;
            LaadMeetbestand();
            QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("note B")));
            QVERIFY(QFile::exists(WerkkopieNaam(other)));
        }
        // The other program goes on logging; then the data file is opened again and the
        // question answered Yes (unless the accept had come to its end).
        appendFile(m_run, second);
        dialogs.clear();
        dialogs.answerMessage(MsgBox::Yes);
        Meetbestandsnaam = m_run;
        LaadMeetbestand();
        const bool accepted = stopAt == "run.csv" && after;
        QCOMPARE(dialogs.messageTexts(), accepted ? QStringList() : QStringList{Taaltekst(425)});
        QCOMPARE(readAllOrMissing(m_run), edited + first + second);
        QVERIFY(!QFile::exists(working));
        QVERIFY(!QFile::exists(HerschrijfNaam(m_run)));
        // No second link to the old data is left under the backup's temporary name.
        QVERIFY(!QFile::exists(path("run.bak.tmp")));
        QCOMPARE(AantalRijen, 5);
        QCOMPARE(cell(1, 1, 13), QStringLiteral("note A"));
    }

    // A data file changed behind its working copy in any other way than by appended records
    // takes none of the edits, and the edits are not left pending where only No (which throws
    // them away) could end them: they become a data file of their own beside it, and the user
    // is told its name.
    void changedDataFileKeepsTheEditsApart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("earlier"); // edits were kept so before
        QTest::addColumn<QString>("kept");
        QTest::newRow("a byte changed before the end") << "alter" << false << "run (edited).csv";
        QTest::newRow("cut short") << "cut" << false << "run (edited).csv";
        QTest::newRow("edits kept so before") << "alter" << true << "run (edited 2).csv";
    }

    void changedDataFileKeepsTheEditsApart()
    {
        QFETCH(QString, change);
        QFETCH(bool, earlier);
        QFETCH(QString, kept);
        const QByteArray edited = loadAndRemark("note A");
        QVERIFY(!edited.isEmpty());
        const QString working = WerkkopieNaam(m_run);
        QByteArray data = m_original;
        if (change == "alter")
            data[10] = 'X';
        else
            data.chop(10);
        writeFile(m_run, data);
        const QByteArray earlierEdits = "earlier edits\r\n";
        if (earlier)
            writeFile(path("run (edited).csv"), earlierEdits);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QString told = Taaltekst(523);
        told.replace("##", path(kept)).replace("#", m_run);
        QCOMPARE(dialogs.messageTexts(), (QStringList{Taaltekst(424), told}));
        QVERIFY(!herladen);
        QCOMPARE(readAllOrMissing(m_run), data);
        QVERIFY(!QFile::exists(path("run.bak")));
        QCOMPARE(readAllOrMissing(path(kept)), edited);
        if (earlier)
            QCOMPARE(readAllOrMissing(path("run (edited).csv")), earlierEdits);
        // Nothing is pending any more, and the edits open as a data file.
        QVERIFY(!QFile::exists(working));
        dialogs.clear();
        HerstelNieuwBestand(m_run, herladen, false);
        QVERIFY(dialogs.messageTexts().isEmpty());
        Meetbestandsnaam = path(kept);
        LaadMeetbestand();
        QCOMPARE(AantalRijen, 3);
        QCOMPARE(cell(1, 1, 13), QStringLiteral("note A"));
    }

    // Every character 0..255 the program writes as a unit, a channel name or a remark reads
    // back as written, or as the blank the writer puts in its place: the file stays a file
    // its own reader takes whole.
    void everyCharacterReadsBack()
    {
        configureT542Slots({1});
        // `"` is a blank in a field, an apostrophe in a remark; control characters but the tab
        // are blanks.
        auto ruled = [](int code, const QString &quote) {
            if ((code < 0x20 && code != '\t') || code == 0x7F)
                return QStringLiteral(" ");
            return code == '"' ? quote : QString(QChar(code));
        };
        const QString run = path("characters.csv");
        Meetbestandsnaam = run;
        const QDateTime first(QDate(2026, 1, 5), QTime(9, 0));
        KanaalGegevens &channel = Toestel[1].Kanaal[1];
        channel.Waarde = QStringLiteral("1");
        QVERIFY(DataLog::instance().open());
        for (int code = 0; code < 256; ++code) {
            channel.Eenheid = QStringLiteral("u") + QChar(code) + QStringLiteral("v");
            MeetTijdstip = first.addSecs(code);
            QVERIFY(SchrijfMeting(QString(), 0));
        }
        DataLog::instance().close();
        ScriptedDialogProvider dialogs;
        LaadMeetbestand();
        QCOMPARE(AantalRijen, 256);
        for (int code = 0; code < 256; ++code)
            QVERIFY(BewaarOpmerking(0, code + 1,
                                    OpmerkingOpslagTekst(QStringLiteral("r") + QChar(code)
                                                         + QStringLiteral("s"))));
        QVERIFY(MaakBackup(run, WerkkopieNaam(run)));
        QCOMPARE(DataFileParse::foreignByte(readAllOrMissing(run)), qsizetype(-1));
        LaadMeetbestand();
        QCOMPARE(AantalRijen, 256);
        QVERIFY(dialogs.requests().isEmpty());
        const int unit = KolomVanKanaal(1) + 1;
        for (int code = 0; code < 256; ++code) {
            QCOMPARE(cell(1, code + 1, unit), "u" + ruled(code, " ") + "v");
            QCOMPARE(cell(1, code + 1, KolomOpmerking), "r" + ruled(code, "'") + "s");
        }
        for (int code = 0; code < 256; ++code) {
            channel.Naam = QStringLiteral("n") + QChar(code) + QStringLiteral("m");
            Meetbestandsnaam = path(QStringLiteral("name%1.csv").arg(code));
            QVERIFY(DataLog::instance().open());
            QVERIFY(SchrijfMeting(QString(), 0));
            DataLog::instance().close();
            const QByteArray bytes = readAllOrMissing(Meetbestandsnaam);
            QCOMPARE(DataFileParse::foreignByte(bytes), qsizetype(-1));
            QVERIFY(IsDataFileStart(bytes));
            QString header = FileText::decodeFile(bytes).section(QStringLiteral("\r\n"), 0, 0);
            QCOMPARE(NeemVeld(header, 2), "Value n" + ruled(code, " ") + "m");
        }
    }

    void newFileWithTheCurrentNameStartsEmpty()
    {
        Meetbestandsnaam = m_run;
        ScriptedDialogProvider dialogs;
        dialogs.answerFile(m_run);
        dialogs.answerMessage(MsgBox::Yes);
        QString name = m_run;
        BewaarMeetbestandAls(name, true);
        QCOMPARE(dialogs.requests()[0].title, Taaltekst(284));
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(118)});
        QCOMPARE(Antwoord(), qint16(1));
        QCOMPARE(name, m_run);
        QVERIFY(!QFile::exists(m_run)); // logging makes it
        QCOMPARE(readAllOrMissing(path("run.bak")), m_original);
    }

    // An edit that a Windows-1252 file cannot hold makes the working copy UTF-8 behind the
    // mark, every other line's text unchanged; the next edit keeps it so, and Yes accepts it.
    void editBeyondWindows1252()
    {
        loadRun();
        const QString remark = QString::fromUtf8("Piec Ω");
        QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, remark));
        QString expected = Cp1252::decode(m_original);
        expected.replace(QStringLiteral("\"first\""), QLatin1Char('"') + remark + QLatin1Char('"'));
        QByteArray copy = readAllOrMissing(m_run + ".new");
        QVERIFY(FileText::hasUtf8Bom(copy));
        QCOMPARE(FileText::decodeFile(copy), expected);
        QCOMPARE(readAllOrMissing(m_run), m_original);

        QVERIFY(WijzigVeldInMeetbestand(2, 3, 11, QString::fromUtf8("Zürich")));
        expected.replace(QStringLiteral("\"last\""), QString::fromUtf8("\"Zürich\""));
        copy = readAllOrMissing(m_run + ".new");
        QCOMPARE(int(copy.count(FileText::utf8Bom)), 1);
        QCOMPARE(FileText::decodeFile(copy), expected);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QCOMPARE(readAllOrMissing(m_run), copy);
        QCOMPARE(readAllOrMissing(path("run.bak")), m_original);
    }

    // The table written as a whole: Windows-1252 when every text fits (the test below), else
    // UTF-8 behind the mark.
    void saveAsFromTableBeyondWindows1252()
    {
        loadRun();
        const QString remark = QString::fromUtf8("Piec Ω");
        m_tabel->MSHFlexGrid(2)->data().setTextMatrix(2, 13, remark);
        Meetbestandsnaam = path("never.csv");
        ScriptedDialogProvider dialogs;
        dialogs.answerFile(path("fromtable.csv"));
        QString name = Meetbestandsnaam;
        BewaarMeetbestandAls(name, false);
        QCOMPARE(Antwoord(), qint16(1));
        const QByteArray written = readAllOrMissing(path("fromtable.csv"));
        QVERIFY(FileText::hasUtf8Bom(written));
        const QStringList lines = FileText::decodeFile(written).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), KopRegel());
        QCOMPARE(lines.size(), 5); // header, three rows, and the empty text after the last end
        QVERIFY(lines[2].endsWith(QLatin1Char('"') + remark + QLatin1Char('"')));
    }

    // Nothing was logged under the current name: the file is written from the table, with
    // absolute times even while relative times are shown, so it reads back the same.
    void saveAsWithoutDataFileWritesTheTable()
    {
        loadRun();
        RelatieveTijd = true;
        TijdBasis = QDateTime(QDate(2026, 1, 5), QTime(8, 0, 0));
        m_tabel->VernieuwTijden();
        QCOMPARE(cell(1, 1, 2), QStringLiteral("+01:00:00"));
        Meetbestandsnaam = path("never.csv");
        ScriptedDialogProvider dialogs;
        dialogs.answerFile(path("fromtable.csv"));
        QString name = Meetbestandsnaam;
        BewaarMeetbestandAls(name, false);
        QCOMPARE(Antwoord(), qint16(1));
        const QByteArray written = readAllOrMissing(path("fromtable.csv"));
        QVERIFY(written.startsWith(Cp1252::encode(KopRegel()) + "\r\n"));
        QVERIFY(written.contains("\"1/5/2026 9:00:05 AM\",\"1,5\",\"bar\",\"2.75\",\"V\""));

        RelatieveTijd = false;
        TijdBasis = QDateTime();
        Meetbestandsnaam = path("fromtable.csv");
        LaadMeetbestand();
        QCOMPARE(AantalRijen, 3);
        QCOMPARE(cell(1, 2, 2), QStringLiteral("9:00:05 AM"));
        QCOMPARE(cell(1, 2, 13), QStringLiteral("comma, kept"));
        QCOMPARE(cell(3, 3, 3), QStringLiteral("8"));
    }

    // A write that fails leaves no short file under the name and keeps the old name.
    void failedWriteFromTableKeepsOldName_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("first");
        QTest::newRow("cannot be opened") << false << "%1 cannot be written!";
        QTest::newRow("disk full part-way") << true << "The disk is full: %1 cannot be written!";
    }

    void failedWriteFromTableKeepsOldName()
    {
        QFETCH(bool, diskFull);
        QFETCH(QString, first);
        loadRun();
        const QString never = path("never.csv");
        Meetbestandsnaam = never;
        const QString target = diskFull ? path("full.csv") : path("missing/folder.csv");
        ScriptedDialogProvider dialogs;
        dialogs.answerFile(target);
        QString name = never;
        {
            FileSizeLimit limit(diskFull ? 100 : RLIM_INFINITY);
            BewaarMeetbestandAls(name, false);
        }
        QCOMPARE(name, never);
        QCOMPARE(Meetbestandsnaam, never);
        QCOMPARE(Antwoord(), qint16(2));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(dialogs.messageTexts().size(), 1);
        QCOMPARE(firstLine(dialogs.messageTexts()[0]), first.arg(target));
    }

    // The log keeps the data file open from one record to the next. Whatever replaces the file
    // under that name (an accept with or without records carried along, a backup, the data
    // file named through a link), the next record goes to the file that bears the name, never
    // into the backup.
    void recordAfterTheFileWasReplacedGoesToTheDataFile_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("accept, nothing appended") << "accept" << false;
        QTest::newRow("accept, a record logged during the question") << "carry" << false;
        QTest::newRow("accept, logged through a link") << "carry" << true;
        QTest::newRow("backup alone") << "backup" << false;
    }

    void recordAfterTheFileWasReplacedGoesToTheDataFile()
    {
        QFETCH(QString, road);
        QFETCH(bool, throughLink);
        const QString link = path("link.csv");
        QVERIFY(QFile::link(m_run, link));
        const QByteArray edited = loadAndRemark("note A");
        QVERIFY(!edited.isEmpty());
        Meetbestandsnaam = throughLink ? link : m_run;
        LoggenActief = true;
        QVERIFY(DataLog::instance().open());
        QByteArray carried;
        if (road == "carry") {
            MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 0, 30));
            QVERIFY(SchrijfMeting(QString(), 0));
            carried = readAllOrMissing(m_run).mid(m_original.size());
            QVERIFY(carried.startsWith("\"1/5/2026 9:00:30 AM\""));
        }
        const QByteArray before = readAllOrMissing(m_run);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        if (road == "backup") {
            QVERIFY(MaakBackup(Meetbestandsnaam));
        } else {
            bool herladen = false;
            HerstelNieuwBestand(Meetbestandsnaam, herladen, false);
        }
        MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 1, 0));
        QVERIFY(SchrijfMeting(QString(), 0));
        LoggenActief = false;
        DataLog::instance().close();

        QCOMPARE(readAllOrMissing(path("run.bak")), before);
        const QByteArray data = readAllOrMissing(m_run);
        const QByteArray start
            = road == "backup" ? KopRegel().toLatin1() + "\r\n" : edited + carried;
        QVERIFY2(data.startsWith(start), data.constData());
        QVERIFY2(data.mid(start.size()).startsWith("\"1/5/2026 9:01:00 AM\""), data.constData());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFile::exists(path("link.bak")));
    }

    // The note of where a working copy comes from is written before the copy takes its name:
    // a program stopped just before that has no copy and a harmless note, one stopped just
    // after has both. Either way the next Yes carries the records logged since.
    void stopAroundTheFirstEditKeepsRecordsLoggedSince_data()
    {
        QTest::addColumn<bool>("after");
        QTest::newRow("stopped before the copy took its name") << false;
        QTest::newRow("stopped after the copy took its name") << true;
    }

    void stopAroundTheFirstEditKeepsRecordsLoggedSince()
    {
        QFETCH(bool, after);
        loadRun();
        const QString working = WerkkopieNaam(m_run);
        stopAtRenameOnto = QFile::encodeName(working);
        stopAfterRename = after;
        const bool stopped = stoppedIn([] { WijzigVeldInMeetbestand(0, 1, 11, "note A"); });
        stopAtRenameOnto.clear();
        QVERIFY(stopped);
        QCOMPARE(QFile::exists(working), after);
        // The edit is made again where the stop left none.
        if (!after)
            QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("note A")));
        const QByteArray edited = readAllOrMissing(working);
        const QByteArray appended = appendedRecord("9:00:20 AM", "logged since");
        appendFile(m_run, appended);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(424)});
        QCOMPARE(readAllOrMissing(m_run), edited + appended);
        QCOMPARE(readAllOrMissing(path("run.bak")), m_original + appended);
    }

    // A note that cannot be written beside the working copy (a folder stands in its place)
    // refuses the edit, and says why: no working copy is made that could later be put over
    // records logged since.
    void editRefusedWhenTheNoteCannotBeKept()
    {
        loadRun();
        const QString note = WerkkopieNaam(m_run) + QStringLiteral(".note");
        QVERIFY(QDir().mkpath(note + QStringLiteral("/blocker")));
        ScriptedDialogProvider dialogs;
        const bool edited = WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("note A"));
        QVERIFY(QDir(note).removeRecursively());
        QVERIFY(!edited);
        QCOMPARE(dialogs.messageTexts().size(), 1);
        QVERIFY2(dialogs.messageTexts().first().contains(note),
                 qPrintable(dialogs.messageTexts().first()));
        QVERIFY(!QFile::exists(WerkkopieNaam(m_run)));
        QVERIFY(!QFile::exists(HerschrijfNaam(m_run)));
        QCOMPARE(readAllOrMissing(m_run), m_original);
    }

    // The note of what the working copy was made from is there but damaged: nothing can say
    // whether the data file changed since, so the edits are kept apart, and the user is told
    // the note was damaged (not that another program changed the data file).
    void damagedNoteIsToldAsDamaged_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "" keeps the note as written
        QTest::newRow("note whole") << "Hash" << "";
        QTest::newRow("a hash digit changed to a letter beyond f") << "Hash" << "x";
        QTest::newRow("the hash cut short") << "Hash" << "cut";
        QTest::newRow("the hash empty") << "Hash" << "empty";
        QTest::newRow("the size no number") << "Size" << "12a";
        QTest::newRow("the size negative") << "Size" << "-5";
    }

    void damagedNoteIsToldAsDamaged()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray edits = loadAndRemark("note A");
        QVERIFY(!edits.isEmpty());
        const QString note = WerkkopieNaam(m_run) + QStringLiteral(".note");
        QString noted = noteValue(note, key);
        if (value == "x")
            noted[5] = QLatin1Char('x');
        else if (value == "cut")
            noted.chop(2);
        else if (value == "empty")
            noted.clear();
        else if (!value.isEmpty())
            noted = value;
        setNoteValue(note, key, noted);
        const QByteArray data = readAllOrMissing(m_run);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QVERIFY(!QFile::exists(WerkkopieNaam(m_run)));
        if (value.isEmpty()) {
            QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(424)});
            QCOMPARE(readAllOrMissing(m_run), edits);
            return;
        }
        const QString told = QStringLiteral(
            "The note of what the edits of the data file %1 were made from is damaged, so whether "
            "the data file changed since cannot be told. The edits are not applied to it: the data "
            "file stays as it is, and the edits are kept in a data file of their own:\r\n\r\n%2")
                                 .arg(m_run, path("run (edited).csv"));
        QCOMPARE(dialogs.messageTexts(), (QStringList{Taaltekst(424), told}));
        QCOMPARE(readAllOrMissing(m_run), data);
        QCOMPARE(readAllOrMissing(path("run (edited).csv")), edits);
    }

    // A working copy without its note (left by an older program, or by one that could not
    // store it) is never put over a data file that has grown since the copy was made: the
    // edits are kept apart, and the data file keeps every record.
    void copyOfUnknownSource_data()
    {
        QTest::addColumn<QString>("growth");
        QTest::addColumn<bool>("keptApart");
        QTest::newRow("data file as it was") << "none" << false;
        QTest::newRow("a record logged after the last edit") << "after" << true;
        QTest::newRow("a record logged between two edits") << "between" << true;
    }

    void copyOfUnknownSource()
    {
        QFETCH(QString, growth);
        QFETCH(bool, keptApart);
        loadRun();
        QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("note A")));
        const QByteArray appended = appendedRecord("9:00:20 AM", "logged since");
        if (growth == "between") {
            appendFile(m_run, appended);
            QVERIFY(WijzigVeldInMeetbestand(0, 3, 11, QStringLiteral("note B")));
        }
        // The note is gone, as if it had never been stored.
        QVERIFY(QFile::remove(WerkkopieNaam(m_run) + QStringLiteral(".note")));
        const QByteArray edits = readAllOrMissing(WerkkopieNaam(m_run));
        if (growth == "after")
            appendFile(m_run, appended);
        const QByteArray data = readAllOrMissing(m_run);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QVERIFY(!QFile::exists(WerkkopieNaam(m_run)));
        if (keptApart) {
            QString told = Taaltekst(583);
            told.replace("##", path("run (edited).csv")).replace("#", m_run);
            QCOMPARE(dialogs.messageTexts(), (QStringList{Taaltekst(424), told}));
            QCOMPARE(readAllOrMissing(m_run), data);
            QCOMPARE(readAllOrMissing(path("run (edited).csv")), edits);
        } else {
            QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(424)});
            QCOMPARE(readAllOrMissing(m_run), edits);
            QCOMPARE(readAllOrMissing(path("run.bak")), data);
        }
    }

    // A data file edited under two names (its own and a symbolic link) has one working copy:
    // the second name's edits continue the first's, each name's accept takes both with every
    // record appended in between, and the link still names the data file afterwards.
    void twoNamesOfOneFileShareOneWorkingCopy_data()
    {
        QTest::addColumn<bool>("acceptThroughLink");
        QTest::newRow("accepted under the file's own name") << false;
        QTest::newRow("accepted under the link") << true;
    }

    void twoNamesOfOneFileShareOneWorkingCopy()
    {
        QFETCH(bool, acceptThroughLink);
        const QString link = path("link.csv");
        QVERIFY(QFile::link(m_run, link));
        loadRun();
        QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("note A")));
        const QByteArray first = appendedRecord("9:00:20 AM", "first appended");
        appendFile(m_run, first);
        Meetbestandsnaam = link;
        QVERIFY(WijzigVeldInMeetbestand(0, 3, 11, QStringLiteral("note B")));
        QCOMPARE(WerkkopieNaam(link), WerkkopieNaam(m_run));
        QVERIFY(!QFile::exists(link + QStringLiteral(".new")));
        const QByteArray edits = readAllOrMissing(WerkkopieNaam(m_run));
        const QByteArray second = appendedRecord("9:00:30 AM", "second appended");
        appendFile(link, second);

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(acceptThroughLink ? link : m_run, herladen, false);
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(424)});
        QCOMPARE(readAllOrMissing(m_run), edits + first + second);
        QCOMPARE(readAllOrMissing(path("run.bak")), m_original + first + second);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFile::exists(path("link.bak")));
        // Nothing is left pending under either name.
        dialogs.clear();
        HerstelNieuwBestand(acceptThroughLink ? m_run : link, herladen, false);
        QVERIFY(dialogs.messageTexts().isEmpty());
    }

    // After Yes the table shows the data file as it now is: the edits and the records carried
    // along when they were accepted, the file's own lines when the edits were kept apart.
    void tableShowsTheDataFileAfterYes_data()
    {
        QTest::addColumn<bool>("changedStart");
        QTest::newRow("accepted with a record carried along") << false;
        QTest::newRow("kept apart") << true;
    }

    void tableShowsTheDataFileAfterYes()
    {
        QFETCH(bool, changedStart);
        loadRun();
        QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("note A")));
        QVERIFY(VerwijderRijen(0, 2, 2));
        m_tabel->MSHFlexGrid(0)->data().setTextMatrix(1, 13, QStringLiteral("note A"));
        QVERIFY(cell(1, 2, 1).isEmpty());
        if (changedStart) {
            QByteArray data = m_original;
            data[10] = 'X'; // in the header: the records read as before
            writeFile(m_run, data);
        } else {
            appendFile(m_run, appendedRecord("9:00:20 AM", "carried"));
        }

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        dialogs.answerMessage(MsgBox::Ok);
        bool herladen = true; // the caller loads nothing after
        HerstelNieuwBestand(m_run, herladen, false);
        QVERIFY(!herladen);
        QCOMPARE(QFile::exists(path("run (edited).csv")), changedStart);
        if (changedStart) {
            QCOMPARE(AantalRijen, 3);
            QCOMPARE(cell(1, 1, 13), QStringLiteral("first"));
            QVERIFY(!cell(1, 2, 1).isEmpty());
        } else {
            QCOMPARE(AantalRijen, 3); // the deleted record is gone, the carried one is there
            QCOMPARE(cell(1, 1, 13), QStringLiteral("note A"));
            QCOMPARE(cell(1, 3, 13), QStringLiteral("carried"));
        }
    }

    // A failed accept tells the common causes in the user's language alone; the system's own
    // (English) words are kept for the rest.
    void failedAcceptToldInTheUsersLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("French") << 1;
        QTest::newRow("Dutch") << 2;
    }

    void failedAcceptToldInTheUsersLanguage()
    {
        QFETCH(int, language);
        QVERIFY(!loadAndRemark("note A").isEmpty());
        appendFile(m_run, appendedRecord("9:00:20 AM", "appended"));
        qint16 index = qint16(language);
        LaadTaal(index);
        // A folder stands in the way of the backup's temporary name.
        QVERIFY(QDir().mkpath(path("run.bak.tmp/blocker")));
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QCOMPARE(dialogs.messageTexts().size(), 2);
        QString told = Taaltekst(580);
        told.replace(QLatin1Char('#'), path("run.bak.tmp"));
        QCOMPARE(dialogs.messageTexts().at(1), told);
        QVERIFY(QFile::exists(WerkkopieNaam(m_run)));
    }

    // Another copy of the program logs to the data file every 2 ms while this one accepts
    // edits of it, twenty times: every record lands in the data file exactly once, none in a
    // backup only, and every accept takes its edit.
    void recordsAppendedWhileAcceptsRunAreKept()
    {
        configureT542Slots({1, 3});
        const QString stop = path("stop");
        std::unique_ptr<QProcess> other = startOtherCopy(m_run, stop);
        QVERIFY(other);
        for (int accept = 1; accept <= 20; ++accept) {
            const QString remark = QStringLiteral("accept %1").arg(accept);
            QVERIFY(HerschrijfWerkkopie(m_run, [&](QString &line, qint64 number) {
                if (number == 2)
                    VervangVeld(line, 12, remark);
                return true;
            }));
            ScriptedDialogProvider dialogs;
            dialogs.answerMessage(MsgBox::Yes);
            bool herladen = false;
            HerstelNieuwBestand(m_run, herladen, true);
            // Asked, and nothing else: no edits kept apart, no failure.
            QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(425)});
            QVERIFY(!QFile::exists(WerkkopieNaam(m_run)));
            QVERIFY(readAllOrMissing(m_run).contains("\"" + remark.toLatin1() + "\""));
            QThread::msleep(5);
        }
        writeFile(stop, "");
        QVERIFY(other->waitForFinished(30000));
        QCOMPARE(other->exitCode(), 0);
        const int written = other->readAll().trimmed().toInt();
        QVERIFY(written > 20);
        const QByteArray data = readAllOrMissing(m_run);
        for (int i = 1; i <= written; ++i)
            QVERIFY2(linesWith(data, "rec " + QByteArray::number(i)) == 1,
                     qPrintable(QStringLiteral("record %1 of %2").arg(i).arg(written)));
    }

    // The accept held at each of its steps while another copy of the program writes a
    // record: the record waits, and then goes to the file that bears the data file's name,
    // after the accepted edits and the records carried along.
    void recordWaitsForAnAcceptHeldAtEachStep_data()
    {
        QTest::addColumn<bool>("appended"); // records were appended before the accept
        QTest::addColumn<QString>("holdAt"); // the name renamed onto
        QTest::newRow("the backup, records carried") << true << "run.bak";
        QTest::newRow("the data file, records carried") << true << "run.csv";
        QTest::newRow("the backup") << false << "run.bak";
        QTest::newRow("the data file") << false << "run.csv";
    }

    void recordWaitsForAnAcceptHeldAtEachStep()
    {
        QFETCH(bool, appended);
        QFETCH(QString, holdAt);
        const QByteArray edited = loadAndRemark("note A");
        QVERIFY(!edited.isEmpty());
        const QByteArray first = appended ? appendedRecord("9:00:20 AM", "first appended")
                                          : QByteArray();
        appendFile(m_run, first);
        std::unique_ptr<QProcess> other;
        bool held = false;
        holdAtRenameOnto = QFile::encodeName(path(holdAt));
        whileHeld = [&] {
            held = true;
            other = startOtherCopy(m_run, QString());
            // Time enough for the other copy to write, were it not kept waiting.
            QThread::msleep(300);
        };
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, true);
        holdAtRenameOnto.clear();
        QVERIFY(held);
        QVERIFY(other);
        QVERIFY(other->waitForFinished(30000));
        QCOMPARE(other->exitCode(), 0);
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(425)});
        const QByteArray data = readAllOrMissing(m_run);
        QVERIFY2(data.startsWith(edited + first), data.constData());
        const QByteArray rest = data.mid(edited.size() + first.size());
        QCOMPARE(linesWith(rest, "rec 1"), 1);
        QVERIFY(rest.endsWith("\r\n"));
        QCOMPARE(rest.count("\r\n"), 1);
        QCOMPARE(readAllOrMissing(path("run.bak")), m_original + first);
    }

    // The first edit holds the data file only while it reads it: held as its note (and then
    // the copy) takes its name, another copy of the program logging to the file writes its
    // record at once, and the edit's copy holds the data file as it was read.
    void recordNotKeptWaitingByAnEditsNote_data()
    {
        QTest::addColumn<QString>("holdAt"); // the name renamed onto, beside the working copy
        QTest::newRow("the note") << ".note";
        QTest::newRow("the working copy") << "";
    }

    void recordNotKeptWaitingByAnEditsNote()
    {
        QFETCH(QString, holdAt);
        loadRun();
        const QString working = WerkkopieNaam(m_run);
        bool written = false;
        holdAtRenameOnto = QFile::encodeName(working + holdAt);
        whileHeld = [&] {
            std::unique_ptr<QProcess> other = startOtherCopy(m_run, QString());
            // Far less than the other copy would wait for a lock before it gave up.
            written = other && other->waitForFinished(10000) && other->exitCode() == 0;
        };
        QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("note A")));
        holdAtRenameOnto.clear();
        QVERIFY(written);
        QCOMPARE(linesWith(readAllOrMissing(m_run), "rec 1"), 1);
        QCOMPARE(linesWith(readAllOrMissing(working), "rec 1"), 0);
    }

    // Every write of an accept goes through the one safe way: a sync the disk refuses (of the
    // file carrying the appended records, of the folder once the backup or the data file took
    // its name) is told, the data file keeps every record, and the next Yes carries each
    // record once.
    void acceptRefusedAtASync_data()
    {
        QTest::addColumn<int>("kind"); // SyncFaults::Kind
        QTest::addColumn<int>("nth");
        QTest::addColumn<bool>("done"); // the data file had already taken the edits
        QTest::newRow("the carried file's sync")
            << int(SyncFaults::Kind::File) << 1 << false;
        QTest::newRow("the folder's sync after the backup")
            << int(SyncFaults::Kind::Folder) << 1 << false;
        QTest::newRow("the folder's sync after the data file")
            << int(SyncFaults::Kind::Folder) << 2 << true;
    }

    void acceptRefusedAtASync()
    {
        QFETCH(int, kind);
        QFETCH(int, nth);
        QFETCH(bool, done);
        const QByteArray edited = loadAndRemark("note A");
        QVERIFY(!edited.isEmpty());
        const QByteArray first = appendedRecord("9:00:20 AM", "first appended");
        appendFile(m_run, first);
        {
            SyncFaults::Armed armed(m_dir->path(), SyncFaults::Kind(kind), nth);
            ScriptedDialogProvider dialogs;
            dialogs.answerMessage(MsgBox::Yes);
            bool herladen = false;
            HerstelNieuwBestand(m_run, herladen, false);
            QCOMPARE(SyncFaults::failed(), 1);
            QCOMPARE(dialogs.messageTexts().size(), 2);
            QVERIFY2(dialogs.messageTexts().at(1).contains(QStringLiteral("cannot be written")),
                     qPrintable(dialogs.messageTexts().at(1)));
        }
        QCOMPARE(readAllOrMissing(m_run), done ? edited + first : m_original + first);
        QVERIFY(!QFile::exists(HerschrijfNaam(m_run)));
        // Asked again (unless the accept had come to its end), and each record kept once.
        const QByteArray second = appendedRecord("9:00:30 AM", "second appended");
        appendFile(m_run, second);
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QCOMPARE(dialogs.messageTexts(), done ? QStringList() : QStringList{Taaltekst(424)});
        QCOMPARE(readAllOrMissing(m_run), edited + first + second);
        QVERIFY(!QFile::exists(WerkkopieNaam(m_run)));
    }

    // The other writers of data files with the disk refusing the sync: the file they were to
    // write is as it was, no temporary is left, and the user is told.
    void writerRefusedAtItsSync_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("an edit's working copy") << "edit";
        QTest::newRow("Save as, a copy of the data file") << "save as";
        QTest::newRow("the data file written from the table") << "table";
    }

    void writerRefusedAtItsSync()
    {
        QFETCH(QString, writer);
        loadRun();
        const QString target = path("other.csv");
        const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
        ScriptedDialogProvider dialogs;
        bool ok = true;
        {
            SyncFaults::Armed armed(m_dir->path(), SyncFaults::Kind::File);
            if (writer == "edit") {
                ok = WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("note A"));
            } else if (writer == "save as") {
                dialogs.answerFile(target);
                dialogs.answerMessage(MsgBox::Cancel);
                QString name = m_run;
                BewaarMeetbestandAls(name, false);
                ok = Antwoord() == 1;
                QCOMPARE(name, m_run);
            } else {
                ok = SchrijfMeetbestand(m_run);
            }
            QCOMPARE(SyncFaults::failed(), 1);
        }
        QVERIFY(!ok);
        QCOMPARE(readAllOrMissing(m_run), m_original);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
        QCOMPARE(dialogs.messageTexts().size(), 1);
        QVERIFY2(dialogs.messageTexts().first().contains(QStringLiteral("cannot be written")),
                 qPrintable(dialogs.messageTexts().first()));
    }

    // Two copies of the program (two configurations) on one data file: each keeps its own
    // working copy, asks only about its own edits, and its No drops only its own. The second
    // copy's edits of the file with the first's records in it are never put over a data file
    // that no longer begins with what they were made from: they are kept apart and told, and
    // no record is carried twice.
    void twoCopiesKeepTheirOwnEdits_data()
    {
        QTest::addColumn<bool>("aStartsAgain"); // A settles its edits at a start of logging
        QTest::addColumn<bool>("bAcceptsFirst");
        QTest::newRow("A starts logging again, B accepts, then A") << true << true;
        QTest::newRow("A accepts, then B") << false << false;
    }

    void twoCopiesKeepTheirOwnEdits()
    {
        QFETCH(bool, aStartsAgain);
        QFETCH(bool, bAcceptsFirst);
        const QString copyA = QStringLiteral("QLV2-COPIES-TEST");
        const QString copyB = QStringLiteral("QLV2-COPIES-TESTb");
        const auto as = [](const QString &copy) { RegisterNaam = copy; };
        // Whatever happens below, the next test runs as the one copy again.
        const std::unique_ptr<void, void (*)(void *)> back(
            this, [](void *) { RegisterNaam = QStringLiteral("QLV2-COPIES-TEST"); });
        // B gives the first record a remark.
        as(copyB);
        const QByteArray editsB = loadAndRemark("remark B");
        QVERIFY(!editsB.isEmpty());
        const QString workingB = WerkkopieNaam(m_run);
        // A is not asked about B's edits (it would answer No), and they stay.
        as(copyA);
        ScriptedDialogProvider dialogs;
        bool herladen = false;
        if (aStartsAgain) {
            herladen = true;
            HerstelNieuwBestand(m_run, herladen, false);
        }
        QVERIFY(dialogs.messageTexts().isEmpty());
        QVERIFY(!herladen);
        QCOMPARE(readAllOrMissing(workingB), editsB);
        // A logs on, and gives its third record a remark: a working copy of its own.
        const QByteArray logged = appendedRecord("9:00:20 AM", "logged by A");
        appendFile(m_run, logged);
        QVERIFY(WijzigVeldInMeetbestand(0, 3, 11, QStringLiteral("remark A")));
        const QString workingA = WerkkopieNaam(m_run);
        QVERIFY(workingA != workingB);
        const QByteArray editsA = readAllOrMissing(workingA);
        QCOMPARE(editsA.count("remark A"), 1);
        QCOMPARE(editsA.count("remark B"), 0);
        QCOMPARE(readAllOrMissing(workingB), editsB);
        const QByteArray more = appendedRecord("9:00:30 AM", "logged later");
        appendFile(m_run, more);

        const QString first = bAcceptsFirst ? copyB : copyA;
        const QString second = bAcceptsFirst ? copyA : copyB;
        const QByteArray firstEdits = bAcceptsFirst ? editsB : editsA;
        const QByteArray firstCarried = bAcceptsFirst ? logged + more : more;
        const QByteArray secondEdits = bAcceptsFirst ? editsA : editsB;
        as(first);
        dialogs.clear();
        dialogs.answerMessage(MsgBox::Yes);
        herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(424)});
        const QByteArray accepted = firstEdits + firstCarried;
        QCOMPARE(readAllOrMissing(m_run), accepted);
        // The other copy's edits were made from what the data file no longer begins with.
        as(second);
        dialogs.clear();
        dialogs.answerMessage(MsgBox::Yes);
        HerstelNieuwBestand(m_run, herladen, false);
        QString told = Taaltekst(523);
        told.replace("##", path("run (edited).csv")).replace("#", m_run);
        QCOMPARE(dialogs.messageTexts(), (QStringList{Taaltekst(424), told}));
        QCOMPARE(readAllOrMissing(m_run), accepted);
        QCOMPARE(readAllOrMissing(path("run (edited).csv")), secondEdits);
        QCOMPARE(linesWith(accepted, "logged by A"), 1);
        QCOMPARE(linesWith(accepted, "logged later"), 1);
        // Nothing is left pending for either copy.
        for (const QString &copy : {copyA, copyB}) {
            as(copy);
            dialogs.clear();
            HerstelNieuwBestand(m_run, herladen, false);
            QVERIFY(dialogs.messageTexts().isEmpty());
        }
        as(copyA);
        QVERIFY(!QFile::exists(workingA));
        QVERIFY(!QFile::exists(workingB));
        QVERIFY(!QFile::exists(workingA + ".note"));
        QVERIFY(!QFile::exists(workingB + ".note"));
    }

    // A note that does not say what the working copy holds, or what the data file begins with,
    // never carries a record: the edits are kept apart and told, the data file keeps its bytes.
    void noteThatDoesNotMatchCarriesNothing_data()
    {
        QTest::addColumn<QString>("forged");
        QTest::newRow("the source's size forged") << "size";
        QTest::newRow("the working copy replaced by another's") << "copy";
        QTest::newRow("the working copy changed behind its note, then edited again") << "edited";
    }

    void noteThatDoesNotMatchCarriesNothing()
    {
        QFETCH(QString, forged);
        QByteArray edits = loadAndRemark("note A");
        QVERIFY(!edits.isEmpty());
        const QString working = WerkkopieNaam(m_run);
        if (forged == "size") {
            setNoteValue(working + ".note", "Size", "300");
        } else {
            // A copy made from a longer data file: the records after the original's end.
            edits = edits + appendedRecord("9:00:10 AM", "not in the data file");
            writeFile(working, edits);
        }
        if (forged == "edited") {
            QVERIFY(WijzigVeldInMeetbestand(0, 2, 11, QStringLiteral("note B")));
            edits = readAllOrMissing(working);
        }
        appendFile(m_run, appendedRecord("9:00:20 AM", "appended"));
        const QByteArray data = readAllOrMissing(m_run);
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        QCOMPARE(dialogs.messageTexts().size(), 2);
        QVERIFY2(dialogs.messageTexts().at(1).contains(path("run (edited).csv")),
                 qPrintable(dialogs.messageTexts().at(1)));
        QCOMPARE(readAllOrMissing(m_run), data);
        QCOMPARE(readAllOrMissing(path("run (edited).csv")), edits);
        QVERIFY(!QFile::exists(working));
    }

    // Another copy of the program holds the data file (stopped in an accept): a record waits
    // about 2 s for it and no longer, the wait is told until the file can be had, every
    // record due meanwhile is counted without waiting, and the next record after is written.
    void recordsWhileTheFileIsHeldAreCountedOneByOne()
    {
        configureT542Slots({1, 3});
        Meetbestandsnaam = m_run;
        LoggenActief = true;
        QVERIFY(DataLog::instance().open());
        QSignalSpy waits(&DataLog::instance(), &DataLog::lockWaitChanged);
        QSignalSpy counts(&DataLog::instance(), &DataLog::unwrittenRecordsChanged);
        ScriptedDialogProvider dialogs;
        const int held = ::open(QFile::encodeName(m_run).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);
        for (int record = 1; record <= 3; ++record) {
            MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 1, record));
            QVERIFY(!SchrijfMeting(QString(), 0));
            QCOMPARE(DataLog::instance().unwrittenRecords(), record);
            QCOMPARE(waits.size(), 1);
        }
        QCOMPARE(waits.first().at(0).toString(), m_run);
        QCOMPARE(waits.first().at(1).toBool(), true);
        // Told once that the file is in use, not at every record.
        QCOMPARE(dialogs.requests().size(), 1);
        ::close(held);
        QVERIFY(waits.wait(5000));
        QCOMPARE(waits.last().at(1).toBool(), false);
        MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 1, 10));
        QVERIFY(SchrijfMeting(QString(), 0));
        QVERIFY(readAllOrMissing(m_run).mid(m_original.size()).startsWith("\"1/5/2026 9:01:10 AM\""));
        QCOMPARE(readAllOrMissing(m_run).count("\r\n"), m_original.count("\r\n") + 1);
        LoggenActief = false;
        DataLog::instance().close();
    }

    // A command that waits for the data file (an accept) says so after about 2 s, naming the
    // file, and says when the wait ended.
    void commandWaitForTheFileIsTold()
    {
        QVERIFY(!loadAndRemark("note A").isEmpty());
        QStringList told;
        SafeFile::setLockWaitWatcher([&](const QString &file, bool waiting) {
            told << (waiting ? QStringLiteral("waiting ") : QStringLiteral("done ")) + file;
        });
        const qint64 wait = SafeFile::lockWaitMs();
        SafeFile::setLockWaitMs(2600);
        const int held = ::open(QFile::encodeName(m_run).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Yes);
        bool herladen = false;
        HerstelNieuwBestand(m_run, herladen, false);
        ::close(held);
        SafeFile::setLockWaitMs(wait);
        SafeFile::setLockWaitWatcher(nullptr);
        QCOMPARE(told, (QStringList{"waiting " + m_run, "done " + m_run}));
        // Not had in time: told as a file in use, the edits still pending.
        QCOMPARE(dialogs.messageTexts().size(), 2);
        QVERIFY(QFile::exists(WerkkopieNaam(m_run)));
        QCOMPARE(readAllOrMissing(m_run), m_original);
    }

    void saveAsWhileLoggingGoesOnInTheNewFile()
    {
        configureT542Slots({1, 3});
        Meetbestandsnaam = m_run;
        QVERIFY(DataLog::instance().open());
        LoggenActief = true;
        ScriptedDialogProvider dialogs;
        const QString target = path("moved.csv");
        dialogs.answerFile(target);
        QString name = m_run;
        BewaarMeetbestandAls(name, false);
        QCOMPARE(Antwoord(), qint16(1));
        QCOMPARE(DataLog::instance().fileName(), target);
        MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 1, 0));
        QVERIFY(SchrijfMeting(QString(), 0));
        QCOMPARE(readAllOrMissing(m_run), m_original);
        const QByteArray moved = readAllOrMissing(target);
        QVERIFY(moved.startsWith(m_original));
        QVERIFY(moved.mid(m_original.size()).startsWith("\"1/5/2026 9:01:00 AM\""));
        LoggenActief = false;
        DataLog::instance().close();
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--other-copy") {
        QCoreApplication app(argc, argv);
        return runOtherCopy(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    TestDataFileCopies test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datafilecopies.moc"
