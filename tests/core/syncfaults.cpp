/*
 * Stands in for the C library's fsync, fdatasync, ftruncate and ftruncate64 in the test program.
 * Each call first asks failHere, which finds the descriptor's path through /proc/self/fd and
 * counts the call by kind when that path lies inside the armed folder. The call then fails with
 * the error of the first planned fault whose window covers that count; any other call goes
 * straight to the kernel through syscall(). arm() clears every counter and fault before adding its
 * own, and alsoFail() only appends, so it belongs after arm().
 */
#include "syncfaults.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// One planned failure: the calls of `kind` numbered nth up to nth + times - 1 fail with `error`.
struct Fault {
    SyncFaults::Kind kind = SyncFaults::Kind::File;
    int nth = 1;
    int times = 1;
    int error = EIO;
};

// The single plan all replaced calls share; `failed` counts every call this plan made fail, over
// all kinds.
struct Plan {
    bool armed = false;
    QByteArray folder; // with a trailing slash
    QList<Fault> faults;
    int seenFiles = 0;
    int seenFolders = 0;
    int seenCuts = 0;
    int failed = 0;
};

Plan &plan()
{
    static Plan p;
    return p;
}

// The error this sync (or, with `cut`, this ftruncate) fails with; 0 when it is not one the
// plan fails.
int failHere(int fd, bool cut = false)
{
    Plan &p = plan();
    if (!p.armed)
        return 0;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    // The slash added to both sides makes the folder itself and everything under it match, while a
    // sibling does not: "/t/a/" matches "/t/a/x/" but not "/t/ab/".
    const QByteArray path = QByteArray(target, n) + '/';
    if (!path.startsWith(p.folder))
        return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    const SyncFaults::Kind kind = cut                  ? SyncFaults::Kind::Cut
                                  : S_ISDIR(st.st_mode) ? SyncFaults::Kind::Folder
                                                        : SyncFaults::Kind::File;
    // The counter goes up before the faults are checked, so a call that fails still takes its
    // number.
    const int count = kind == SyncFaults::Kind::Cut      ? ++p.seenCuts
                      : kind == SyncFaults::Kind::Folder ? ++p.seenFolders
                                                         : ++p.seenFiles;
    for (const Fault &f : p.faults)
        if (f.kind == kind && count >= f.nth && count < f.nth + f.times) {
            ++p.failed;
            return f.error;
        }
    return 0;
}

} // namespace

namespace SyncFaults {

void arm(const QString &folder, Kind kind, int nth, int times, int error)
{
    Plan &p = plan();
    p = Plan{};
    // Canonical, so that the path matches the form readlink gives, with symbolic links resolved.
    p.folder = QFile::encodeName(QDir(folder).canonicalPath()) + '/';
    p.armed = true;
    alsoFail(kind, nth, times, error);
}

void alsoFail(Kind kind, int nth, int times, int error)
{
    plan().faults.append(Fault{kind, nth, times, error});
}

void disarm() { plan().armed = false; }

int seen(Kind kind)
{
    return kind == Kind::Cut      ? plan().seenCuts
           : kind == Kind::Folder ? plan().seenFolders
                                  : plan().seenFiles;
}

int failed() { return plan().failed; }

} // namespace SyncFaults

extern "C" int fsync(int fd)
{
    if (const int error = failHere(fd)) {
        errno = error;
        return -1;
    }
    // Goes to the kernel by number, so this call does not reach this same replaced function again.
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    if (const int error = failHere(fd)) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}

// Declared by the system as throwing nothing.
extern "C" int ftruncate(int fd, off_t length) noexcept
{
    if (const int error = failHere(fd, true)) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_ftruncate, fd, length));
}

// Forwards to the replaced ftruncate, so a cut made under either name counts as a Cut.
extern "C" int ftruncate64(int fd, __off64_t length) noexcept { return ftruncate(fd, length); }
