#include "core/datafilenames.h"


#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

// The path that names a file whatever way it is spelled (a symbolic link, a linked folder, "..",
// letter case on a file system that ignores it): the canonical path where the file is, else
// its folder's.
QString DataFileRealPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

bool IsSameFile(const QString &a, const QString &b)
{
    if (DataFileRealPath(a) == DataFileRealPath(b))
        return true;
    // Two names of one file on a file system that ignores letter case, or two hard links.
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
           && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

QString BackupNaam(const QString &naam)
{
    static const QRegularExpression csv(QStringLiteral("\\.csv"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!naam.contains(csv))
        return naam + QStringLiteral(".bak");
    QString out = naam;
    out.replace(csv, QStringLiteral(".bak"));
    return out;
}
