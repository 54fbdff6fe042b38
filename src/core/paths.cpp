/*
 * Splits a path into its folder, tests a file's permission bits, sets the shared AlleenLezen flag
 * from both, and shortens a path for display. ZetAlleenLezen calls SplitsPad only for its network
 * test, so a file on a share counts as read-only even when its bits allow writing.
 */
#include "core/paths.h"

#include "core/shared.h"

#include <QFile>
#include <QFileInfo>

using namespace Hoofdmodule;

namespace {

bool isNetworkFolder(const QString &folder)
{
    return folder.startsWith(QLatin1String("\\\\")) || folder.startsWith(QLatin1String("//"));
}

} // namespace

QString SplitsPad(const QString &pad, bool *netwerk)
{
    // The last of '/', '\\' or ':' ends the folder: for "C:file.dat" the cut is at 1, giving "C:"
    // and then "C:/".
    const qsizetype cut = qMax(qMax(pad.lastIndexOf(QLatin1Char('/')),
                                    pad.lastIndexOf(QLatin1Char('\\'))),
                               pad.lastIndexOf(QLatin1Char(':')));
    QString folder;
    if (cut < 0) {
        folder = DataMap;
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
    } else {
        folder = pad.left(cut + 1);
        if (folder.endsWith(QLatin1Char(':')))
            folder += QLatin1Char('/');
    }
    if (netwerk)
        *netwerk = isNetworkFolder(folder);
    return folder;
}

bool IsAlleenLezen(const QString &bestandsnaam)
{
    const QFileInfo info(bestandsnaam);
    if (!info.exists())
        return false;
    // The mode bits, not isWritable() or the "user" bits: those ask whether we may write, and
    // the administrator may write anything.
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return (info.permissions() & write) == 0;
}

void ZetAlleenLezen(const QString &pad)
{
    bool netwerk = false;
    SplitsPad(pad, &netwerk);
    AlleenLezen = netwerk || IsAlleenLezen(pad);
}

QString KortPad(const QString &pad, qint16 lengte)
{
    if (lengte < 6)
        lengte = 25;
    if (pad.size() <= lengte)
        return pad;
    // With lengte 25 this keeps the first 5 and the last 16 characters around "...", 24 in all.
    return pad.left(lengte / 4 - 1) + QStringLiteral("...") + pad.right(3 * lengte / 4 - 2);
}
