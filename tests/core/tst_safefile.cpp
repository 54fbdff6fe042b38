#include "core/safefile.h"
#include "core/datafile.h"
#include "core/shared.h"
#include "core/slots.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <optional>

#include "coretestsupport.h"
#include "syncfaults.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Hoofdmodule;

namespace {

const QByteArray oldBytes("\"Time\"\r\n\"1/5/2026 9:00:00 AM\"\r\n");
// More than a page of records: a full disk cannot take them in the room left at the end of
// the file's last block.
const QByteArray newBytes = QByteArray("\"1/5/2026 9:00:10 AM\"\r\n").repeated(300);

// Another holder of a file's lock: its own open file, locked as another copy of the program
// would lock it.
class OtherHolder {
public:
    explicit OtherHolder(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherHolder() { release(); }
    bool locked() const { return m_locked; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_locked = false;
    }

private:
    int m_fd;
    bool m_locked = false;
};

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir *m_dir = nullptr;

    // A folder of its own for a test row, holding data.csv with oldBytes: on a disk of its
    // own when the fault is a full or read-only disk.
    std::optional<FullFileSystem> m_full;
    std::optional<ReadOnlyFileSystem> m_readOnly;
    QString prepareFolder(const QString &fault)
    {
        static int folders = 0;
        const QString folder = m_dir->filePath(QStringLiteral("disk%1").arg(++folders));
        const QList<QPair<QString, QByteArray>> files{{QStringLiteral("data.csv"), oldBytes}};
        if (fault == QLatin1String("full disk")) {
            m_full.emplace(folder, 64 * 1024, files);
            if (!m_full->isValid())
                return QString();
        } else if (fault == QLatin1String("read-only disk")) {
            m_readOnly.emplace(folder, files);
            if (!m_readOnly->isValid())
                return QString();
        } else if (!QDir().mkpath(folder) || !writeBytes(folder + QStringLiteral("/data.csv"), oldBytes)) {
            return QString();
        }
        return folder;
    }
    // What is left in a row's folder besides the file itself and a full disk's filler.
    static QStringList strays(const QString &folder)
    {
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeAll(QStringLiteral("data.csv"));
        left.removeAll(QStringLiteral("filler"));
        return left;
    }

private slots:
    void initTestCase()
    {
        qint16 english = 0;
        LaadTaal(english);
    }

    void init()
    {
        delete m_dir;
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        SafeFile::setLockWaitMs(30000);
    }

    void cleanup()
    {
        SyncFaults::disarm();
        DataLog::instance().close();
        m_full.reset();
        m_readOnly.reset();
    }

    void cleanupTestCase() { delete m_dir; }

    // Both ways of writing, with the disk refusing the data at each point it can: the file
    // keeps its old bytes (or, when only the folder would not keep the new name, holds the
    // new ones), the caller learns why, and no temporary is left beside it.
    void writeRefusedByTheDisk_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error"); // 0: written
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("replace") << "replace" << "" << 0 << newBytes;
        QTest::newRow("replace, the file's sync fails") << "replace" << "file sync" << EIO << oldBytes;
        QTest::newRow("replace, the disk is full at the sync")
            << "replace" << "file sync full" << ENOSPC << oldBytes;
        QTest::newRow("replace, the folder's sync fails")
            << "replace" << "folder sync" << EIO << newBytes;
        QTest::newRow("replace, full disk") << "replace" << "full disk" << ENOSPC << oldBytes;
        QTest::newRow("replace, read-only disk") << "replace" << "read-only disk" << EROFS << oldBytes;
        QTest::newRow("append") << "append" << "" << 0 << oldBytes + newBytes;
        QTest::newRow("append, the sync fails") << "append" << "file sync" << EIO << oldBytes;
        QTest::newRow("append, the disk is full at the sync")
            << "append" << "file sync full" << ENOSPC << oldBytes;
        QTest::newRow("append, full disk") << "append" << "full disk" << ENOSPC << oldBytes;
    }

    void writeRefusedByTheDisk()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        QFETCH(int, error);
        QFETCH(QByteArray, after);
        const QString folder = prepareFolder(fault);
        if (folder.isEmpty())
            QSKIP("this process may not mount a file system of its own");
        const QString path = folder + QStringLiteral("/data.csv");
        std::optional<SyncFaults::Armed> armed;
        if (fault.startsWith(QLatin1String("file sync")))
            armed.emplace(folder, SyncFaults::Kind::File, 1, 1, fault.endsWith("full") ? ENOSPC : EIO);
        else if (fault == QLatin1String("folder sync"))
            armed.emplace(folder, SyncFaults::Kind::Folder);
        else
            armed.emplace(folder, SyncFaults::Kind::File, 1000); // counts only

        bool ok = false;
        int failure = 0;
        if (operation == QLatin1String("replace")) {
            const SafeFile::Outcome done = SafeFile::replace(path, newBytes);
            ok = done.ok;
            failure = done.error;
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
            ok = SafeFile::append(file, newBytes, file.size());
            failure = errno;
        }
        QCOMPARE(ok, error == 0);
        if (error != 0)
            QCOMPARE(failure, error);
        QCOMPARE(readAllOrMissing(path), after);
        QCOMPARE(strays(folder), QStringList());
        if (fault.isEmpty()) {
            // Nothing counts as written before it was synced: the file, and the folder that
            // holds the new name.
            QCOMPARE(SyncFaults::seen(SyncFaults::Kind::File), 1);
            QCOMPARE(SyncFaults::seen(SyncFaults::Kind::Folder), operation == "replace" ? 1 : 0);
        }
    }

    // A name that is a symbolic link keeps naming the file it names; that file is replaced,
    // with its permissions.
    void replaceThroughALink()
    {
        const QString real = m_dir->filePath(QStringLiteral("real.csv"));
        const QString link = m_dir->filePath(QStringLiteral("link.csv"));
        QVERIFY(writeBytes(real, oldBytes));
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
        QVERIFY(QFile::link(real, link));
        QVERIFY(SafeFile::replace(link, newBytes).ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAllOrMissing(real), newBytes);
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(real).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
    }

    // A lock held by another is waited for with the event loop running, so the user is never
    // held; the wait ends when it is released, or gives up after the longest wait.
    void lockWaitsWithTheEventLoopRunning_data()
    {
        QTest::addColumn<int>("releaseAfterMs"); // -1: never
        QTest::addColumn<bool>("taken");
        QTest::newRow("released while waiting") << 100 << true;
        QTest::newRow("held too long") << -1 << false;
    }

    void lockWaitsWithTheEventLoopRunning()
    {
        QFETCH(int, releaseAfterMs);
        QFETCH(bool, taken);
        const QString path = m_dir->filePath(QStringLiteral("locked.csv"));
        QVERIFY(writeBytes(path, oldBytes));
        OtherHolder other(path);
        QVERIFY(other.locked());
        SafeFile::setLockWaitMs(400);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(10);
        if (releaseAfterMs >= 0)
            QTimer::singleShot(releaseAfterMs, this, [&] { other.release(); });
        SafeFile::Lock lock;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const bool got = lock.take(file.handle());
        const int failure = errno;
        QCOMPARE(got, taken);
        QCOMPARE(lock.held(), taken);
        if (!taken)
            QCOMPARE(failure, EAGAIN);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    // A file replaced while its lock was waited for is no longer the one the name names: the
    // lock by name follows the name to the new file.
    void lockByNameFollowsAReplace()
    {
        const QString path = m_dir->filePath(QStringLiteral("replaced.csv"));
        QVERIFY(writeBytes(path, oldBytes));
        OtherHolder other(path);
        QVERIFY(other.locked());
        QTimer::singleShot(50, this, [&] {
            QVERIFY(SafeFile::replace(path, newBytes).ok);
            other.release();
        });
        SafeFile::Lock lock;
        QVERIFY(lock.take(path));
        QVERIFY(lock.held());
        QVERIFY(SafeFile::sameFile(lock.handle(), path));
        QCOMPARE(readAllOrMissing(path), newBytes);
    }

    // A record that the disk refuses at its sync is a record not written: cut back off the
    // file, counted and told without waiting; the next one lands.
    void recordRefusedAtItsSync_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("told");
        QTest::newRow("I/O error") << EIO << "The disk reports an error (input/output): %1 cannot be written!";
        QTest::newRow("disk full") << ENOSPC << "The disk is full: %1 cannot be written!";
    }

    void recordRefusedAtItsSync()
    {
        QFETCH(int, error);
        QFETCH(QString, told);
        ScriptedDialogProvider dialogs;
        configureT542Slots({1});
        Toestel[1].Kanaal[1].Waarde = QStringLiteral("21.5");
        const QString path = m_dir->filePath(QStringLiteral("run.csv"));
        Meetbestandsnaam = path;
        LoggenActief = true;
        DataLog &log = DataLog::instance();
        QSignalSpy counts(&log, &DataLog::unwrittenRecordsChanged);
        QSignalSpy resumed(&log, &DataLog::writingResumed);
        QVERIFY(log.open());
        const QByteArray header = Cp1252::encode(KopRegel()) + "\r\n";
        QList<QByteArray> records;
        QList<bool> results;
        QList<bool> resumedAfter;
        {
            SyncFaults::Armed armed(m_dir->path(), SyncFaults::Kind::File, 2, 1, error);
            for (int i = 0; i < 3; ++i) {
                MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 0, i));
                records << Cp1252::encode(MetingRegel(QString(), 0)) + "\r\n";
                results << SchrijfMeting(QString(), 0);
                resumedAfter << log.resumedAt().isValid();
            }
            QCOMPARE(SyncFaults::failed(), 1);
        }
        QCOMPARE(results, (QList<bool>{true, false, true}));
        QCOMPARE(readAllOrMissing(path), header + records[0] + records[2]);
        QCOMPARE(log.unwrittenRecords(), 1);
        QCOMPARE(counts.last().first().toInt(), 1);
        // Writing resumed is known, with the records missing, once the next record lands.
        QCOMPARE(resumedAfter, (QList<bool>{false, false, true}));
        // At the time of the record written again, as the file shows it.
        QCOMPARE(log.resumedAt(), QDateTime(QDate(2026, 1, 5), QTime(9, 0, 2)));
        QCOMPARE(resumed.size(), 1);
        QCOMPARE(resumed.first().first().toInt(), 1);
        QCOMPARE(dialogs.requests().size(), 1);
        QVERIFY(dialogs.requests().first().flags & MsgBox::DoNotWait);
        QCOMPARE(firstLine(dialogs.requests().first().text), told.arg(path));
        LoggenActief = false;
    }

    // A Windows-1252 file that a record does not fit is written again as UTF-8 in the one
    // safe way: a sync the disk refuses leaves the old file, and the record is counted.
    void rewriteAsUtf8RefusedAtItsSync()
    {
        ScriptedDialogProvider dialogs;
        configureT542Slots({1});
        Toestel[1].Kanaal[1].Waarde = QStringLiteral("21.5");
        Toestel[1].Kanaal[1].Eenheid = QString::fromUtf8("Ω");
        const QString path = m_dir->filePath(QStringLiteral("old.csv"));
        const QByteArray old = Cp1252::encode(QString::fromUtf8("\"Time\",\"Value é\"\r\n"));
        QVERIFY(writeBytes(path, old));
        Meetbestandsnaam = path;
        LoggenActief = true;
        QVERIFY(DataLog::instance().open());
        MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0));
        {
            SyncFaults::Armed armed(m_dir->path(), SyncFaults::Kind::File);
            QVERIFY(!SchrijfMeting(QString(), 0));
            QCOMPARE(SyncFaults::failed(), 1);
        }
        QCOMPARE(readAllOrMissing(path), old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.csv")});
        QCOMPARE(DataLog::instance().unwrittenRecords(), 1);
        QCOMPARE(dialogs.requests().size(), 1);
        QVERIFY(SchrijfMeting(QString(), 0));
        QCOMPARE(FileText::decodeFile(readAllOrMissing(path)),
                 Cp1252::decode(old) + MetingRegel(QString(), 0) + QStringLiteral("\r\n"));
        LoggenActief = false;
    }

    // Another copy of the program holding the data file's lock longer than any wait: the
    // record is not written into the file behind its back, but counted and told as a file in
    // use; the next record, the lock released, lands.
    void recordFindsTheFileLockedTooLong()
    {
        ScriptedDialogProvider dialogs;
        configureT542Slots({1});
        const QString path = m_dir->filePath(QStringLiteral("shared.csv"));
        QVERIFY(writeBytes(path, Cp1252::encode(KopRegel()) + "\r\n"));
        const QByteArray before = readAllOrMissing(path);
        Meetbestandsnaam = path;
        LoggenActief = true;
        QVERIFY(DataLog::instance().open());
        MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0));
        SafeFile::setLockWaitMs(200);
        {
            OtherHolder other(path);
            QVERIFY(other.locked());
            QVERIFY(!SchrijfMeting(QString(), 0));
        }
        QCOMPARE(readAllOrMissing(path), before);
        QCOMPARE(DataLog::instance().unwrittenRecords(), 1);
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(firstLine(dialogs.requests().first().text),
                 QStringLiteral("The file is in use, access to %1 is rejected!").arg(path));
        QVERIFY(SchrijfMeting(QString(), 0));
        QCOMPARE(readAllOrMissing(path), before + Cp1252::encode(MetingRegel(QString(), 0)) + "\r\n");
        LoggenActief = false;
    }

    // A replaced file keeps its owner and group (as it keeps its permissions): saved by
    // another user or by root, its owner's own copy of the program must still append to it.
    void replaceKeepsOwnerAndGroup_data()
    {
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        QTest::newRow("another user's file") << 65534u << 65534u << 0640u;
        QTest::newRow("another user's, in the writer's group") << 65534u << 0u << 0664u;
    }

    void replaceKeepsOwnerAndGroup()
    {
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(uint, mode);
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString path = m_dir->filePath(QStringLiteral("owned.csv"));
        QVERIFY(writeBytes(path, oldBytes));
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(::chown(name.constData(), uid_t(owner), gid_t(group)) == 0);
        QVERIFY(::chmod(name.constData(), mode_t(mode)) == 0);
        QVERIFY(SafeFile::replace(path, newBytes).ok);
        QCOMPARE(readAllOrMissing(path), newBytes);
        struct stat st {};
        QVERIFY(::stat(name.constData(), &st) == 0);
        QCOMPARE(uint(st.st_uid), owner);
        QCOMPARE(uint(st.st_gid), group);
        QCOMPARE(uint(st.st_mode & 07777), mode);
    }

    // A folder the user may write in but not read (a drop folder, mode 0333) cannot be opened
    // to be synced: the file is replaced all the same, and that is what the caller hears.
    void replaceInAFolderThatCannotBeOpened()
    {
        if (::geteuid() != 0)
            QSKIP("the test takes another user's part for a moment, which needs root");
        const QString folder = m_dir->filePath(QStringLiteral("drop"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/data.csv");
        QVERIFY(writeBytes(path, oldBytes));
        const uid_t nobody = 65534;
        QVERIFY(::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0333) == 0);
        SafeFile::Outcome done;
        {
            struct AsNobody {
                bool ok = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
                ~AsNobody()
                {
                    (void)::seteuid(0);
                    (void)::setegid(0);
                }
            } asNobody;
            QVERIFY(asNobody.ok);
            done = SafeFile::replace(path, newBytes);
        }
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY2(done.ok, qPrintable(QString::fromLocal8Bit(std::strerror(done.error))));
        QCOMPARE(readAllOrMissing(path), newBytes);
        QCOMPARE(strays(folder), QStringList());
    }

    // What a write killed part-way left beside the file (its temporary) goes when the file is
    // next written; a temporary that another running copy is writing stays, and so does
    // every file that is not such a temporary.
    void staleTemporariesGo_data()
    {
        QTest::addColumn<QString>("writer"); // "gone", "running" (another process), "this"
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("goes");
        QTest::newRow("its writer was killed") << "gone" << false << 5 << true;
        QTest::newRow("its writer was killed long ago") << "gone" << false << 86400 << true;
        QTest::newRow("left by this process") << "this" << false << 5 << true;
        QTest::newRow("another copy is writing it") << "running" << true << 5 << false;
        QTest::newRow("another copy made it just now") << "running" << false << 5 << false;
        QTest::newRow("left long ago under a number now in use")
            << "running" << false << 86400 << true;
    }

    void staleTemporariesGo()
    {
        QFETCH(QString, writer);
        QFETCH(bool, locked);
        QFETCH(int, ageSeconds);
        QFETCH(bool, goes);
        const QString path = m_dir->filePath(QStringLiteral("Qlv2.CFG"));
        QVERIFY(writeBytes(path, oldBytes));
        qint64 pid = QCoreApplication::applicationPid();
        if (writer == QLatin1String("running")) {
            pid = qint64(::getppid());
        } else if (writer == QLatin1String("gone")) {
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(0);
            QVERIFY(child > 0);
            QVERIFY(::waitpid(child, nullptr, 0) == child);
            pid = child;
        }
        const QString temporary = SafeFile::temporaryName(path, pid, 0x4d2e1);
        QVERIFY(writeBytes(temporary, QByteArray(18 * 1024, 'x')));
        const QDateTime made = QDateTime::currentDateTime().addSecs(-ageSeconds);
        {
            QFile touch(temporary);
            QVERIFY(touch.open(QIODevice::ReadWrite));
            QVERIFY(touch.setFileTime(made, QFileDevice::FileModificationTime));
        }
        std::optional<OtherHolder> holder;
        if (locked) {
            holder.emplace(temporary);
            QVERIFY(holder->locked());
        }
        // Names a user or the program gives files of its own beside it are never taken for one.
        const QStringList others{QStringLiteral("Qlv2.CFG.bak"), QStringLiteral("Qlv2.CFG.new"),
                                 QStringLiteral("Qlv2.CFG.~x.tmp"), QStringLiteral("Qlv2.CFG.k3f9a"),
                                 QStringLiteral("Qlv2.CFGX.~1-1.tmp")};
        for (const QString &other : others)
            QVERIFY(writeBytes(m_dir->filePath(other), oldBytes));

        QVERIFY(SafeFile::replace(path, newBytes).ok);
        QCOMPARE(readAllOrMissing(path), newBytes);
        QStringList expected = others;
        expected << QStringLiteral("Qlv2.CFG");
        if (!goes)
            expected << QFileInfo(temporary).fileName();
        expected.sort();
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    // A record that the disk refused, and then refused to let be cut back off the file: what
    // got in stays, told as a damaged end of the file, and the record keeps its place in the
    // table, so that the table and the file count their records alike. The next record is a
    // line of its own.
    void recordWhoseCutIsRefusedToo_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("unwritten");
        QTest::newRow("at its sync: the whole record stays") << "sync" << 0;
        QTest::newRow("part-way (file size limit): a part stays") << "write" << 1;
    }

    void recordWhoseCutIsRefusedToo()
    {
        QFETCH(QString, refused);
        QFETCH(int, unwritten);
        ScriptedDialogProvider dialogs;
        configureT542Slots({1});
        Toestel[1].Kanaal[1].Waarde = QStringLiteral("21.5");
        const QString path = m_dir->filePath(QStringLiteral("run.csv"));
        Meetbestandsnaam = path;
        LoggenActief = true;
        DataLog &log = DataLog::instance();
        QVERIFY(log.open());
        const QByteArray header = Cp1252::encode(KopRegel()) + "\r\n";
        QList<QByteArray> records;
        QList<bool> results;
        qint64 limit = 0;
        for (int i = 0; i < 3; ++i) {
            MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 0, i));
            records << Cp1252::encode(MetingRegel(QString(), 0)) + "\r\n";
            if (i != 1) {
                results << SchrijfMeting(QString(), 0);
                continue;
            }
            SyncFaults::Armed cut(m_dir->path(), SyncFaults::Kind::Cut);
            std::optional<FileSizeLimit> size;
            if (refused == QLatin1String("sync")) {
                SyncFaults::alsoFail(SyncFaults::Kind::File);
            } else {
                limit = QFileInfo(path).size() + 40; // the time field and a little more
                size.emplace(rlim_t(limit));
            }
            results << SchrijfMeting(QString(), 0);
        }
        QCOMPARE(results, (QList<bool>{true, true, true}));
        const QByteArray second = refused == QLatin1String("sync")
                                      ? records[1]
                                      : records[1].left(40) + "\r\n";
        QCOMPARE(readAllOrMissing(path), header + records[0] + second + records[2]);
        QCOMPARE(log.unwrittenRecords(), unwritten);
        QCOMPARE(dialogs.requests().size(), 1);
        QVERIFY(dialogs.requests().first().flags & MsgBox::DoNotWait);
        QVERIFY2(dialogs.requests().first().text.startsWith(
                     QStringLiteral("The end of the data file %1 is damaged").arg(path)),
                 qPrintable(dialogs.requests().first().text));
        LoggenActief = false;
    }
};

QTEST_MAIN(TestSafeFile)
#include "tst_safefile.moc"
