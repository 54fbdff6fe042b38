#pragma once
// The PDF tests read what a printed file holds through poppler's tools (pdfinfo, pdftotext,
// pdfimages, pdftoppm), as a user's own tools would see it.
#include <QProcess>
#include <QString>
#include <QStringList>

// What `program` printed. A tool that cannot be run or fails gives a text no check expects
// ("<pdfinfo failed>"), so that a check that something is absent cannot pass by it.
inline QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}
