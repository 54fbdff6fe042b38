#include "core/safefile.h"

#include "platform/pump.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Long enough for an accept of a large data file in another copy of the program; a record
// that still finds the file locked is counted and told, never lost in silence.
qint64 lockWait = 30000;

QByteArray nativeName(const QString &path) { return QFile::encodeName(path); }

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

// Fills, syncs and closes a temporary just created as `fd`; removes it on any failure.
SafeFile::Outcome fill(int fd, const QString &temporary,
                       const std::function<bool(QFile &)> &write, const QString &like)
{
    struct stat model {};
    // The new file keeps the owner, group and permissions of the one it stands in for: saved
    // by another user (or by root), a file its owner could append to before must stay so.
    // Where the system refuses the owner, the group may still be kept (a member may give it).
    if (!like.isEmpty() && ::stat(nativeName(like).constData(), &model) == 0
        && S_ISREG(model.st_mode)) {
        if (::fchown(fd, model.st_uid, model.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), model.st_gid);
        // After the owner: a change of owner clears the set-id bits.
        ::fchmod(fd, model.st_mode & 07777);
    }
    QFile out;
    bool ok = out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle);
    int failure = errno;
    if (ok) {
        errno = 0;
        ok = write(out);
        failure = errno;
    }
    // The disk may refuse the data only here (a full disk on some file systems, an I/O
    // error): a file not known to be on the disk is not put in any name's place.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failure = errno;
    }
    out.close();
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok)
        return {};
    ::unlink(nativeName(temporary).constData());
    return SafeFile::Outcome::failed(failure, temporary);
}

// Told when a wait for a lock has gone on long enough for the user to notice, and again when
// it ends.
std::function<void(const QString &, bool)> lockWaitWatcher;
constexpr qint64 toldAfterMs = 2000;

// Waits for an exclusive lock on `fd` (the file `path`), the event loop running between tries,
// at most `maxMs`.
bool waitForLock(int fd, const QString &path, qint64 maxMs)
{
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    const auto endWait = [&](bool result) {
        if (told && lockWaitWatcher)
            lockWaitWatcher(path, false);
        return result;
    };
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return endWait(true);
        if (errno == EINTR)
            continue;
        // A file system without locks (some network shares) cannot be locked: the write goes
        // on as it would without another copy of the program.
        if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP)
            return endWait(true);
        if (errno != EWOULDBLOCK)
            return endWait(false);
        if (waited.elapsed() >= maxMs) {
            endWait(false);
            errno = EAGAIN; // told as a file in use
            return false;
        }
        // The user sees the program waiting: which file, and that another holds it.
        if (!told && waited.elapsed() >= toldAfterMs && lockWaitWatcher) {
            told = true;
            lockWaitWatcher(path, true);
        }
        // Short steps: another copy holds the lock for the few milliseconds of a record or
        // the time of an accept. The event loop only runs where there is one, and not while
        // the program unwinds (every wait then returns at once, and this one would spin).
        if (QCoreApplication::instance() && !Pump::ending())
            Pump::waitRealMs(2);
        else
            ::usleep(2000);
    }
}

} // namespace

namespace SafeFile {

bool writeWhole(QFile &out, QByteArrayView bytes)
{
    errno = 0;
    if (out.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    if (errno == 0)
        errno = EIO;
    return false;
}

Outcome writeTemporary(const QString &temporary, const std::function<bool(QFile &)> &write,
                       const QString &like)
{
    const QByteArray name = nativeName(temporary);
    // A stale temporary may be a second link to a file that must not change (a backup made
    // by a link): it goes, and the new one is a file of its own.
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Outcome::failed(errno, temporary, false);
    return fill(fd, temporary, write, like);
}

bool syncFolder(const QString &path)
{
    const int fd = ::open(nativeName(folderOf(path)).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may write in but not read (a drop folder) cannot be opened to be
    // synced: the name is there, and keeping it on the disk is left to the system.
    if (fd < 0)
        return errno == EACCES || errno == EPERM;
    const int result = ::fsync(fd);
    const int failure = errno;
    ::close(fd);
    errno = failure;
    return result == 0 || failure == EINVAL || failure == EOPNOTSUPP;
}

Outcome renameOver(const QString &from, const QString &to)
{
    if (std::rename(nativeName(from).constData(), nativeName(to).constData()) != 0)
        return Outcome::failed(errno, to);
    // The new name is on the disk only once its folder is: a power cut could otherwise bring
    // back the old file, or no file at all.
    if (!syncFolder(to))
        return Outcome::failed(errno, to);
    if (folderOf(from) != folderOf(to) && !syncFolder(from))
        return Outcome::failed(errno, to);
    return {};
}

QString temporaryName(const QString &path, qint64 pid, quint32 unique)
{
    return path + QStringLiteral(".~%1-%2.tmp").arg(pid).arg(unique, 0, 36);
}

int removeStaleTemporaries(const QString &path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QStringLiteral(".~");
    const QString suffix = QStringLiteral(".tmp");
    const QDir folder = info.absoluteDir();
    int removed = 0;
    const QStringList names = folder.entryList({prefix + QStringLiteral("*") + suffix},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // Only names this writer makes: the process number, a dash and a number of its own.
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        const qsizetype dash = middle.indexOf(QLatin1Char('-'));
        bool numbered = false, unique = false;
        const qint64 pid = middle.left(dash).toLongLong(&numbered);
        middle.mid(dash + 1).toUInt(&unique, 36);
        if (dash <= 0 || !numbered || !unique || pid <= 0)
            continue;
        const QString full = folder.filePath(name);
        const int fd = ::open(nativeName(full).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // One that is being written is locked by its writer. One that is not was left by a
        // write that never ended, unless its writer has only just made it: then that writer
        // still runs, and it is young.
        struct stat st {};
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const bool writerGone = ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        const bool old = ::fstat(fd, &st) == 0
                         && QDateTime::currentSecsSinceEpoch() - qint64(st.st_mtime) > 60;
        if (free && (writerGone || old || pid == QCoreApplication::applicationPid())
            && ::unlink(nativeName(full).constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

Outcome replace(const QString &path, const std::function<bool(QFile &)> &write,
                const QString &temporary)
{
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString named = info.canonicalFilePath();
        target = named.isEmpty() ? info.symLinkTarget() : named;
    }
    Outcome written;
    QString made = temporary;
    if (!temporary.isEmpty()) {
        written = writeTemporary(temporary, write, target);
    } else {
        // What a killed or crashed write left beside the file goes before a new one is made.
        removeStaleTemporaries(target);
        // A name of its own beside the file, so that two copies of the program writing one
        // file never share a temporary; locked while it is written, so that the other copy
        // knows it is no leftover.
        for (int tries = 0;; ++tries) {
            made = temporaryName(target, QCoreApplication::applicationPid(),
                                 QRandomGenerator::global()->generate() % 0x1000000);
            const int fd = ::open(nativeName(made).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::flock(fd, LOCK_EX | LOCK_NB);
                written = fill(fd, made, write, target);
                break;
            }
            if (errno != EEXIST || tries >= 100) {
                written = Outcome::failed(errno, target, false);
                break;
            }
        }
    }
    if (!written)
        return written;
    const Outcome renamed = renameOver(made, target);
    if (!renamed && QFileInfo::exists(made))
        ::unlink(nativeName(made).constData());
    return renamed;
}

Outcome replace(const QString &path, const QByteArray &bytes)
{
    return replace(path, [&](QFile &out) { return writeWhole(out, bytes); });
}

bool append(QFile &file, QByteArrayView bytes, qint64 before, qint64 *left)
{
    if (left)
        *left = 0;
    bool ok = writeWhole(file, bytes);
    int failure = errno;
    // A record counts as written once it is on the disk, not in the system's cache. A device
    // that cannot be synced (not a file) has nothing to keep.
    if (ok && ::fdatasync(file.handle()) != 0 && !(errno == EINVAL && file.isSequential())) {
        ok = false;
        failure = errno;
    }
    if (ok)
        return true;
    // Cut back to the last whole record, so nothing half (or unsynced) is left for the next
    // one to join; the cut itself goes to the disk as far as it can.
    if (!file.isSequential()) {
        if (::ftruncate(file.handle(), before) == 0) {
            ::fdatasync(file.handle());
        } else if (left) {
            struct stat st {};
            *left = ::fstat(file.handle(), &st) == 0 ? qMax<qint64>(0, st.st_size - before)
                                                     : qint64(bytes.size());
        }
    }
    errno = failure != 0 ? failure : EIO;
    return false;
}

qint64 lockWaitMs() { return lockWait; }
void setLockWaitMs(qint64 ms) { lockWait = ms; }

void setLockWaitWatcher(std::function<void(const QString &file, bool waiting)> watcher)
{
    lockWaitWatcher = std::move(watcher);
}

bool tryLock(const QString &path)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool had = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    ::close(fd);
    return had;
}

bool Lock::take(int fd, const QString &path, qint64 maxMs)
{
    release();
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return false;
    if (!waitForLock(own, path, maxMs < 0 ? lockWait : maxMs)) {
        const int failure = errno;
        ::close(own);
        errno = failure;
        return false;
    }
    m_fd = own;
    return true;
}

bool Lock::take(const QString &path)
{
    release();
    const QByteArray name = nativeName(path);
    for (int tries = 0;; ++tries) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT;
        if (!waitForLock(fd, path, lockWait)) {
            const int failure = errno;
            ::close(fd);
            errno = failure;
            return false;
        }
        // Locked, but the name may have gone to a new file while this one waited.
        if (sameFile(fd, path)) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
        if (tries >= 100) {
            errno = EAGAIN;
            return false;
        }
    }
}

void Lock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool sameFile(int fd, const QString &path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(nativeName(path).constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool sameFile(int fdA, int fdB)
{
    struct stat a {}, b {};
    return ::fstat(fdA, &a) == 0 && ::fstat(fdB, &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

} // namespace SafeFile
