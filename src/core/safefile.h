#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <cerrno>
#include <functional>

// The one way this program writes a file. Users log for days on PCs that may lose power, and
// the system may find out only at the sync that the disk refused the data: so a file is
// either replaced whole (written to a temporary beside it, synced, renamed over it, its folder
// synced) or appended to one whole record at a time (written, synced, cut back off on any
// failure). A failed sync is a failed write.
namespace SafeFile {

// What a step could not do: the system's error number, and the file it could not write (the
// temporary, the target, or the folder that would not keep the new name).
struct Outcome {
    bool ok = true;
    int error = 0;
    QString file;
    bool made = true; // false when the file could not even be created
    explicit operator bool() const { return ok; }
    static Outcome failed(int error, const QString &file, bool made = true)
    {
        return Outcome{false, error != 0 ? error : EIO, file, made};
    }
};

// Writes `bytes` whole to an unbuffered file; false (errno says why) when it fell short.
bool writeWhole(QFile &out, QByteArrayView bytes);

// Writes a whole new file under `temporary`: it is created empty (any old file of that name
// goes; with the permissions of `like` where that file exists, else the user's default), handed
// open and unbuffered to `write`, which returns false when it could not write (errno says
// why), then synced and closed, each step checked. On any failure the temporary is removed.
Outcome writeTemporary(const QString &temporary, const std::function<bool(QFile &)> &write,
                       const QString &like = QString());

// `from` takes the name `to` in one step (an old `to` goes as it does), and the folders of both
// are synced so that the new name is on the disk too. A failed folder sync is told as a
// failure although the name has already moved: `Outcome::made` is then true and
// QFileInfo::exists(from) false.
Outcome renameOver(const QString &from, const QString &to);

// A whole file replaced in one step by what `write` writes: through writeTemporary (under
// `temporary`, or a new name of its own beside `path` when none is given) and renameOver. A
// name that is a symbolic link keeps naming the file it names, which is the one replaced, with
// its owner, group and permissions where the system allows. On any failure the old file (if
// any) is as it was and no temporary is left. Temporaries of its own that a killed write left
// beside the file are removed first.
Outcome replace(const QString &path, const std::function<bool(QFile &)> &write,
                const QString &temporary = QString());
Outcome replace(const QString &path, const QByteArray &bytes);

// The name of replace()'s own temporary for `path`, made by process `pid`.
QString temporaryName(const QString &path, qint64 pid, quint32 unique);
// Removes the temporaries of replace() beside `path` whose write never ended (their process
// is gone, or they are unlocked and over a minute old); returns how many went. One that
// another running copy of the program is writing stays.
int removeStaleTemporaries(const QString &path);

// Syncs the folder that holds `path`; a file system that cannot sync folders, and a folder
// the user may not open, count as done.
bool syncFolder(const QString &path);

// Appends `bytes` whole to a file open for appending (unbuffered) whose length is `before`,
// and syncs them to the disk. On any failure, the sync's included, the file is cut back to
// `before` and false returned, errno saying why. When the cut itself is refused, `left`
// receives how many of the bytes stay in the file (else 0).
bool append(QFile &file, QByteArrayView bytes, qint64 before, qint64 *left = nullptr);

// How long a lock is waited for, at most (milliseconds of real time).
qint64 lockWaitMs();
void setLockWaitMs(qint64 ms);

// An advisory lock (flock) on a data file, taken by every record's write and by everything
// that replaces a data file while reading it (an accept, a rewrite), so that another copy of
// the program appending to the same file never writes into a file that is being replaced. A
// lock held by another is waited for with the event loop running (the user is never held),
// in short real-time steps, up to lockWaitMs(). The lock is on the file, not its name: whoever
// takes it must then check that the name still names the locked file (sameFile), as a replace
// gives the name to a new file.
class Lock {
public:
    Lock() = default;
    ~Lock() { release(); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    // Locks the file of an open handle (the handle may be closed meanwhile: the lock keeps a
    // handle of its own), named `path` for the user, waiting at most `maxMs` (lockWaitMs()
    // when negative). False (errno EAGAIN when another held it too long) when not taken.
    bool take(int fd, const QString &path = QString(), qint64 maxMs = -1);
    // Locks the file that bears `path` now, and makes sure the name still names it when the
    // lock is had. True with nothing held when no file bears the name; false (errno) when
    // the lock could not be had.
    bool take(const QString &path);
    void release();
    bool held() const { return m_fd >= 0; }
    // The lock's own handle (-1 when none is held).
    int handle() const { return m_fd; }

private:
    int m_fd = -1;
};

// Told with `waiting` true when a wait for a lock has lasted about 2 s (the file waited for,
// held by another program), and with false when that wait ends, had or not.
void setLockWaitWatcher(std::function<void(const QString &file, bool waiting)> watcher);

// Whether the file that bears `path` could be locked now (it is locked and let go at once);
// true when no file bears the name or the file system has no locks.
bool tryLock(const QString &path);

// Whether the open handle and the name are one file (same device and inode).
bool sameFile(int fd, const QString &path);
bool sameFile(int fdA, int fdB);

} // namespace SafeFile
