#pragma once
#include <QByteArrayView>
#include <QString>
#include <functional>

class QFile;

// The file steps the data-file code shares: a data line encoded for the file, the main window's
// message box, renames and copies that leave a whole file under every name at every moment.
namespace DataFileSteps {

// The text of one data line in the file's encoding, with its line end.
QByteArray encodedLine(const QString &line, bool utf8);

// The system message box of the main window.
int systemBox(const QString &text, int flags, const QString &title);

// The file that the last failed step of a backup or an accept could not write, for its message.
extern QString failedFile;

// A name replaced in one step by another file (QFile::rename refuses to), kept on the disk;
// false with errno and failedFile saying what failed.
bool renameOver(const QString &from, const QString &to);

// Hands `take` the bytes of `in` from where it stands, a block at a time, so that a large file
// is never held in memory: up to `limit` bytes, or to the end when `limit` is negative. False
// when the file could not be read that far or `take` refused a block.
bool forEachBlock(QFile &in, qint64 limit, const std::function<bool(QByteArrayView)> &take);

// Copies a file byte for byte to a name that does not exist yet, under the lock of the file
// copied (another copy of the program may be logging to it). The copy may be written to,
// whatever the source's permissions were. False with errno saying why.
bool copyFile(const QString &from, const QString &to);

// Makes `to` hold what `from` holds, `from` staying where it is, and an old `to` being
// replaced only when the new one is whole: a hard link where the file system has them, else a
// synced copy. Both go through a temporary name that then replaces `to` in one step.
bool sharedAs(const QString &from, const QString &to);

} // namespace DataFileSteps
