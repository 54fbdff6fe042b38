#include "syncfaults.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Plan {
    bool armed = false;
    QByteArray folder; // with a trailing slash
    SyncFaults::Kind kind = SyncFaults::Kind::File;
    int nth = 1;
    int times = 1;
    int error = EIO;
    int seenFiles = 0;
    int seenFolders = 0;
    int failed = 0;
};

Plan &plan()
{
    static Plan p;
    return p;
}

// Whether this sync is one the plan fails.
bool failHere(int fd)
{
    Plan &p = plan();
    if (!p.armed)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    const QByteArray path = QByteArray(target, n) + '/';
    if (!path.startsWith(p.folder))
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const SyncFaults::Kind kind = S_ISDIR(st.st_mode) ? SyncFaults::Kind::Folder
                                                      : SyncFaults::Kind::File;
    const int count = kind == SyncFaults::Kind::Folder ? ++p.seenFolders : ++p.seenFiles;
    if (kind != p.kind || count < p.nth || count >= p.nth + p.times)
        return false;
    ++p.failed;
    return true;
}

} // namespace

namespace SyncFaults {

void arm(const QString &folder, Kind kind, int nth, int times, int error)
{
    Plan &p = plan();
    p = Plan{};
    p.folder = QFile::encodeName(QDir(folder).canonicalPath()) + '/';
    p.kind = kind;
    p.nth = nth;
    p.times = times;
    p.error = error;
    p.armed = true;
}

void disarm() { plan().armed = false; }

int seen(Kind kind) { return kind == Kind::Folder ? plan().seenFolders : plan().seenFiles; }

int failed() { return plan().failed; }

} // namespace SyncFaults

extern "C" int fsync(int fd)
{
    if (failHere(fd)) {
        errno = plan().error;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    if (failHere(fd)) {
        errno = plan().error;
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}
