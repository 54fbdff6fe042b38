/*
 * Holds the file steps the data-file code shares, most of them run through SafeFile. On failure,
 * renameOver and sharedAs leave errno and failedFile set, and copyFile leaves errno set, so the
 * caller can word its message. forEachBlock streams a file in 1 MiB blocks for both copyFile and
 * sharedAs. sharedAs builds a temporary link or copy and then renames it over the target.
 */
#include "core/filesteps.h"

#include "core/safefile.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "support/mainlink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace DataFileSteps {

// Every data line ends in CR LF, whatever the encoding.
const QByteArray lineEnd("\r\n");

QByteArray encodedLine(const QString &line, bool utf8)
{
    return FileText::encode(line, utf8 ? FileText::Encoding::Utf8 : FileText::Encoding::Cp1252)
           + lineEnd;
}

int systemBox(const QString &text, int flags, const QString &title)
{
    return DialogProvider::current().messageBox(MainLink::mainWindow(), text, flags, title);
}

QString failedFile;

bool renameOver(const QString &from, const QString &to)
{
    const SafeFile::Outcome renamed = SafeFile::renameOver(from, to);
    if (!renamed) {
        failedFile = renamed.file;
        // errno is set as after a system call; failedFile changes only on failure, so after a
        // success it still holds the last failed name.
        errno = renamed.error;
    }
    return renamed.ok;
}

bool forEachBlock(QFile &in, qint64 limit, const std::function<bool(QByteArrayView)> &take)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 left = limit; left != 0;) {
        // With a limit of 2.5 MiB the reads ask for 1 MiB, 1 MiB and 0.5 MiB; left then reaches 0
        // and the loop ends with true. A limit of 0 reads nothing and returns true.
        const qint64 wanted = left < 0 ? block.size() : qMin<qint64>(left, block.size());
        const qint64 got = in.read(block.data(), wanted);
        if (got <= 0)
            return got == 0 && left < 0;
        if (!take(QByteArrayView(block.constData(), got)))
            return false;
        if (left > 0)
            left -= got;
    }
    return true;
}

bool copyFile(const QString &from, const QString &to)
{
    SafeFile::Lock lock;
    QFile in(from);
    // The lock is taken before the source is opened and stays in scope through the whole copy.
    if (!lock.take(from) || !in.open(QIODevice::ReadOnly))
        return false;
    const SafeFile::Outcome copied = SafeFile::replace(to, [&](QFile &out) {
        return forEachBlock(in, -1, [&](QByteArrayView bytes) { return SafeFile::writeWhole(out, bytes); });
    });
    errno = copied.error;
    return copied.ok;
}

bool sharedAs(const QString &from, const QString &to)
{
    const QString temporary = to + QStringLiteral(".tmp");
    // A temporary left by an earlier stop is removed first, since link() fails on a name that
    // exists.
    QFile::remove(temporary);
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // link() fails across file systems and where hard links are not supported; the copy below
    // takes over then.
    bool made = ::link(fromName.constData(), temporaryName.constData()) == 0;
    if (!made) {
        QFile in(from);
        made = in.open(QIODevice::ReadOnly)
               && SafeFile::writeTemporary(temporary, [&](QFile &out) {
                      return forEachBlock(in, -1, [&](QByteArrayView bytes) {
                          return SafeFile::writeWhole(out, bytes);
                      });
                  }, from).ok;
    }
    if (made && renameOver(temporary, to)) {
        // rename() of a name onto another link of the same file does nothing: an accept tried
        // again after a stop finds the backup already a link to the data file, and the
        // temporary name would stay behind as one more.
        QFile::remove(temporary);
        return true;
    }
    // errno is kept across the removes, which may change it.
    const int failure = errno;
    QFile::remove(temporary);
    // When the rename failed, renameOver has already set failedFile.
    if (!made)
        failedFile = temporary;
    errno = failure;
    return false;
}

} // namespace DataFileSteps
